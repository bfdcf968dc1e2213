/*
 * Writes the result of a timing run in three forms: a translated text report, a JSON document and
 * a CSV file. All three take the same context, line, parameters and result. The JSON and CSV also
 * take profile rows, which profile_rows or a profile_sampler thins to one node every
 * profile_spacing_m plus the last node. parameters_json feeds both the JSON and the CSV, so a key
 * added there shows in each; with rolling stock, put_rolling_stock swaps the locomotive and car
 * keys for the vehicles. Leg times that are not finite become "-" in text, null in JSON and an
 * empty cell in CSV.
 */
#include "running/timing_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

#include "model/kilometres.h"
#include "model/text_8bit.h"
#include "running/curves.h"
#include "running/stock_report.h"
#include "running/train.h"

namespace scenario {
namespace {

using nlohmann::ordered_json;

// printf's %.*f takes the decimals as an argument, so fixed(12.5, 2) gives "12.50"; 64 bytes hold
// the values written here.
std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string signed_fixed(double v, int decimals) {
  // Only a positive value gets a "+", a negative one keeps printf's "-" and zero has no sign:
  // signed_fixed(3.5, 1) gives "+3.5".
  return (v > 0 ? "+" : "") + fixed(v, decimals);
}

// `v` to a whole number of `unit` (0.01, 0.001, ...), written as the
// nearest double to that decimal.
double rounded(double v, double unit) {
  // Dividing by a whole count of units per 1, rather than multiplying by `unit`, keeps an inexact
  // unit such as 0.01 out of the result: rounded(12.3456, 0.01) has per_unit 100, rounds 1234.56
  // to 1235 and returns 12.35.
  const double per_unit = std::round(1 / unit);
  return std::round(v * per_unit) / per_unit;
}

// A speed or a limit as every output shows it: to 0.01 km/h, never above
// what it is, so that a limit is never shown raised nor a speed above it.
double shown_kmh(double kmh) { return std::floor(kmh * 100 + 1e-9) / 100; }

// The stations of the outputs in order along the line: the timed points
// (by index) and the stops without a time (by index, flagged).
struct listed_station {
  // Points into line.points or line.untimed_stops, so it is valid only while that line lives and
  // its vectors stay unchanged.
  const timed_point* p;
  bool timed;
};
// The stable sort keeps a timed point ahead of an untimed stop at the same position, and keeps
// each list's own order among equal positions.
std::vector<listed_station> listed_stations(const running_line& line) {
  std::vector<listed_station> out;
  for (const timed_point& p : line.points) out.push_back({&p, true});
  for (const timed_point& p : line.untimed_stops) out.push_back({&p, false});
  std::stable_sort(out.begin(), out.end(),
                   [](const listed_station& a, const listed_station& b) {
                     return a.p->position_m < b.p->position_m;
                   });
  return out;
}

size_t display_width(const std::string& utf8) {
  size_t n = 0;
  // Counts bytes that are not UTF-8 continuation bytes (10xxxxxx), that is code points: a 7-byte
  // name with one two-byte letter has width 6.
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// A time of day as h:mm:ss, the day dropped.
std::string clock_text(int64_t s) {
  // The double modulo maps negative and next-day times into 0 to 86399: -60 becomes 86340, shown
  // as 23:59:00, and 90000 becomes 3600, shown as 1:00:00.
  s = ((s % 86400) + 86400) % 86400;
  char buf[32];
  std::snprintf(
      buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
      static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  return buf;
}

std::string name_of(const running_line& line, size_t point) {
  // Names are held in Windows-1252 and are converted for every output.
  return windows1252_to_utf8(line.points[point].name);
}

std::string slack_text(const leg& l, const translator& tr) {
  // A leg with no finite fastest time has no slack to show.
  if (!std::isfinite(l.fastest_s)) return "-";
  return (l.slack_s() > 0 ? "+" : "") + format_duration(l.slack_s(), tr);
}

std::string slack_percent_text(const leg& l, const translator& tr) {
  // A fastest time of zero or less also gets "-", since the percentage is taken against it.
  if (!std::isfinite(l.fastest_s) || l.fastest_s <= 0) return "-";
  return tr.decimal(signed_fixed(l.slack_percent(), 1)) + " %";
}

// A table of text cells; the columns flagged in `right` are right-aligned.
std::string table(const std::vector<std::vector<std::string>>& rows,
                  const std::vector<bool>& right) {
  // Each column is as wide as its widest cell in display width, header row included.
  std::vector<size_t> width(right.size(), 0);
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      width[i] = std::max(width[i], display_width(row[i]));
    }
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) {
      // Never negative, since each width is at least the width of every cell in its column.
      const std::string pad(width[i] - display_width(row[i]), ' ');
      if (i > 0) line += "  ";
      line += right[i] ? pad + row[i] : row[i] + pad;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

// "on the level", "on a climb of 40 per mille", "on a fall of ...".
std::string grade_words(double permille, const translator& tr) {
  // Rounding to a tenth first makes -0.04 read as level rather than "a fall of 0", and keeps the
  // words in step with the tenth that value_text writes.
  const double shown = std::round(permille * 10) / 10;
  if (shown == 0) return tr("on the level");
  return shown > 0 ? tr.format("on a climb of %s per mille", value_text(shown))
                   : tr.format("on a fall of %s per mille", value_text(-shown));
}

// Translated words for the text report; the empty string covers a value outside the enumeration.
const char* force_words(stand_detail::force f, const translator& tr) {
  switch (f) {
    case stand_detail::force::adhesion:
      return tr("its adhesion");
    case stand_detail::force::tractive_effort:
      return tr("its tractive effort");
    case stand_detail::force::power:
      return tr("its power");
  }
  return "";
}

// Fixed, untranslated names for the JSON and CSV outputs.
const char* force_name(stand_detail::force f) {
  switch (f) {
    case stand_detail::force::adhesion:
      return "adhesion";
    case stand_detail::force::tractive_effort:
      return "tractive_effort";
    case stand_detail::force::power:
      return "power";
  }
  return "";
}

const char* cause_name(stand_detail::cause c) {
  switch (c) {
    case stand_detail::cause::no_start:
      return "no_start";
    case stand_detail::cause::stall:
      return "stall";
    case stand_detail::cause::closed:
      return "closed";
  }
  return "";
}

// Newtons to kilonewtons with one decimal: 12345 N gives "12.3".
std::string kilonewtons(double n) { return fixed(n / 1000, 1); }

std::string unheld_text(const running_line& line, const unheld_spot& u,
                        const leg& l, const translator& tr) {
  // The fall is shown positive by negating the gradient, and gravity's share is gravity_ms2 times
  // the fall per mille over 1000, also positive for a fall.
  return tr.format(
      "The brakes cannot hold %s km/h on the %s per mille fall from %s: they "
      "give %s m/s^2 against gravity's %s m/s^2; the leg from %s to %s cannot "
      "be run within its limits.",
      value_text(std::floor(u.speed_kmh)), value_text(-u.gradient_permille),
      format_km(u.fall_from_m), value_text(u.braking_ms2),
      fixed(-gravity_ms2 * u.gradient_permille / 1000, 3),
      name_of(line, l.from), name_of(line, l.to));
}

ordered_json unheld_json(const running_result& r, const leg& l) {
  // A leg whose brakes hold its speeds gets null.
  if (!l.unheld) return nullptr;
  const unheld_spot& u = r.unheld[*l.unheld];
  return {{"position_m", rounded(u.position_m, 0.001)},
          {"speed_kmh", shown_kmh(u.speed_kmh)},
          {"gradient_permille", u.gradient_permille},
          {"fall_from_m", u.fall_from_m},
          {"braking_ms2", rounded(u.braking_ms2, 1e-6)}};
}

std::string stand_text(const running_result& r, const translator& tr) {
  std::string out;
  for (const stand_detail& d : r.stands) {
    // The position is floored to whole metres before format_km writes it.
    const std::string at =
        format_km(static_cast<int64_t>(std::floor(d.position_m)));
    if (d.why == stand_detail::cause::closed) {
      out += tr.format(
          "The train comes to a stand at %s before a limit of 0 "
          "km/h; the legs across it cannot be run.",
          at);
    } else {
      // Clamped at zero, so the shortfall is never shown negative.
      const std::string shortfall =
          kilonewtons(std::max(d.needed_n - d.available_n, 0.0));
      // Both patterns take the same six arguments in the same order, so a single format call
      // serves either cause.
      const char* pattern =
          d.why == stand_detail::cause::no_start
              ? N_("The train cannot start at %s %s: it needs %s kN against "
                   "its resistance and the gradient, and %s gives %s kN, %s "
                   "kN short; the legs across it cannot be run.")
              : N_("The train stalls at %s %s: it needs %s kN against its "
                   "resistance and the gradient, and %s gives %s kN, %s kN "
                   "short; the legs across it cannot be run.");
      out += tr.format(pattern, at, grade_words(d.grade_permille, tr),
                       kilonewtons(d.needed_n), force_words(d.short_force, tr),
                       kilonewtons(d.available_n), shortfall);
    }
    out += "\n";
  }
  return out;
}

// The line under the table: how many legs, and how many of each verdict.
std::string leg_counts(size_t legs, const int (&count)[4],
                       const translator& tr) {
  // `count` is indexed by each verdict's integer value, as format_timing_text fills it; `legs`
  // picks the singular or plural pattern and is also the first number written.
  return tr.format_plural("%s leg: %s impossible, %s tight, %s ok, %s slack.",
                          "%s legs: %s impossible, %s tight, %s ok, %s slack.",
                          legs, legs, count[0], count[1], count[2], count[3]) +
         "\n";
}

size_t nodes_between_rows(double step_m) {
  // The number of nodes between profile rows is the spacing over the step, rounded; a step more
  // than twice the spacing gives 0, which profile_sampler raises to 1.
  return static_cast<size_t>(std::llround(profile_spacing_m / step_m));
}

ordered_json parameters_json(const running_parameters& p, double step_m) {
  const train_parameters& t = p.train;
  ordered_json bands = ordered_json::array();
  for (const margin_band& b : p.margin.bands) {
    // A band reaching any_speed_kmh or beyond has no upper bound and is written null.
    bands.push_back({b.up_to_kmh >= any_speed_kmh ? ordered_json(nullptr)
                                                  : ordered_json(b.up_to_kmh),
                     b.percent});
  }
  // The keys keep this order in the JSON and set the order of the CSV's parameter rows.
  ordered_json out = {{"loco_mass_t", t.loco_mass_t},
                      {"loco_length_m", t.loco_length_m},
                      {"power_kw", t.power_kw},
                      {"max_tractive_effort_kn", t.max_tractive_effort_kn},
                      {"adhesion", t.adhesion},
                      {"max_speed_kmh", t.max_speed_kmh},
                      {"cars", t.cars},
                      {"car_mass_t", t.car_mass_t},
                      {"car_length_m", t.car_length_m},
                      {"mass_t", rounded(t.mass_t(), 1e-6)},
                      {"length_m", rounded(t.length_m(), 1e-6)},
                      {"starting_tractive_effort_kn",
                       rounded(t.tractive_effort_n(0) / 1000, 1e-3)},
                      {"davis_a_n_per_t", t.davis_a_n_per_t},
                      {"davis_b_n_per_t_per_ms", t.davis_b_n_per_t_per_ms},
                      {"air_front_n_per_ms2", t.air_front_n_per_ms2},
                      {"air_per_car_n_per_ms2", t.air_per_car_n_per_ms2},
                      {"loco_inertia_factor", t.loco_inertia_factor},
                      {"car_inertia_factor", t.car_inertia_factor},
                      {"curve_resistance_k", t.curve_resistance_k},
                      {"cant_mm", t.cant_mm},
                      {"cant_deficiency_mm", t.cant_deficiency_mm},
                      {"braked_mass_percent", t.braked_mass_percent},
                      {"deceleration_at_100_ms2", t.deceleration_at_100_ms2},
                      {"deceleration_ms2", rounded(t.deceleration_ms2(), 1e-6)},
                      {"margin",
                       {{"bands", bands},
                        {"minutes_per_100km", p.margin.minutes_per_100km},
                        {"slack_factor", p.margin.slack_factor}}},
                      {"step_m", step_m}};
  // The vehicles take the place of the locomotive and its cars.
  if (t.stock) put_rolling_stock(t, out);
  return out;
}

// "records", "plan", or null when no curve is known.
ordered_json curves_from(const running_line& line) {
  // Null when no curve is known; otherwise the source of the curves.
  if (!line.curves_known) return nullptr;
  return line.curves_from_plan ? "plan" : "records";
}

ordered_json finite_or_null(double v, double unit) {
  // JSON has no infinity, so a non-finite value becomes null.
  return std::isfinite(v) ? ordered_json(rounded(v, unit))
                          : ordered_json(nullptr);
}

}  // namespace

// Runs every node through one sampler built on the result's step, so these rows match what a
// sampler fed node by node would give.
std::vector<run_node> profile_rows(const running_result& r) {
  profile_sampler rows(r.step_m);
  for (size_t k = 0; k < r.nodes(); ++k) {
    rows.take({k, r.position(k), r.permitted_kmh[k], r.speed_ms[k], r.time_s[k],
               r.margin_time_s[k]});
  }
  return rows.rows();
}

// Kept at least 1 so that the modulo in take never divides by zero.
profile_sampler::profile_sampler(double step_m)
    : every_(std::max<size_t>(nodes_between_rows(step_m), 1)) {}

void profile_sampler::take(const run_node& n) {
  // Rows are picked by node index, so node 0 is always a row when it is taken.
  if (n.k % every_ == 0) {
    rows_.push_back(n);
  }
  // The latest node is kept so that rows() can end the profile with it.
  last_ = n;
  any_ = true;
}

std::vector<run_node> profile_sampler::rows() const {
  std::vector<run_node> out = rows_;
  // Works on a copy, so rows() can be called again and take can go on; the last node is added
  // unless it is already the last row or nothing was taken.
  if (any_ && (out.empty() || out.back().k != last_.k)) out.push_back(last_);
  return out;
}

std::string format_duration(double seconds, const translator& tr) {
  if (!std::isfinite(seconds)) return tr("never");
  // The magnitude is rounded to whole seconds, and "-" is written only when that is nonzero, so
  // -0.4 shows as "0:00": 3725 gives "1:02:05", 125 gives "2:05" and -90 gives "-1:30".
  const long long s = std::llround(std::fabs(seconds));
  char buf[48];
  if (s >= 3600) {
    std::snprintf(buf, sizeof buf, "%s%lld:%02lld:%02lld",
                  seconds < 0 && s > 0 ? "-" : "", s / 3600, s / 60 % 60,
                  s % 60);
  } else {
    std::snprintf(buf, sizeof buf, "%s%lld:%02lld",
                  seconds < 0 && s > 0 ? "-" : "", s / 60, s % 60);
  }
  return buf;
}

std::string describe_curves(const running_line& line, const train_parameters& t,
                            const translator& tr) {
  // Three cases: no curves known, curves read from the plan, or curves from the curve records.
  if (!line.curves_known) {
    return tr(
        "Curves: not known (the compiled files hold no plan; time the "
        "descriptions to include them).");
  }
  if (line.curves_from_plan) {
    return tr.format(
        "Curves: read from the plan of the compiled files, each canted %s mm, "
        "run with at most %s mm of cant deficiency.",
        fixed(t.cant_mm, 0), fixed(t.cant_deficiency_mm, 0));
  }
  return tr.format(
      "Curves: from the curve records, each canted %s mm, run with at most "
      "%s mm of cant deficiency.",
      fixed(t.cant_mm, 0), fixed(t.cant_deficiency_mm, 0));
}

std::string describe_next_days(const running_line& line, const translator& tr) {
  std::string out;
  // Each listed index needs a point before it, since the note names the previous departure.
  for (size_t i : line.backwards) {
    const timed_point& p = line.points[i];
    out += tr.format(
               "Note: the arrival at %s (%s) comes before the departure "
               "from %s (%s): the time goes backwards, an error of the "
               "timetable; its leg cannot be run.",
               name_of(line, i), clock_text(p.arrival_s()),
               name_of(line, i - 1), clock_text(line.points[i - 1].time_s)) +
           "\n";
  }
  for (const timed_point& b : line.blank_at_midnight) {
    out += tr.format(
               "Note: %s (%s) is timed 0:00:00 between times around "
               "midnight, which reads as no time; for midnight write "
               "24:00:00.",
               windows1252_to_utf8(b.name), format_km(b.position_m)) +
           "\n";
  }
  // These times were read as the next day's, so the note names the earlier point before each.
  for (size_t i : line.next_day) {
    out += tr.format(
               "Note: %s is timed earlier than %s; its time is read as the "
               "next day's.",
               name_of(line, i), name_of(line, i - 1)) +
           "\n";
  }
  return out;
}

const char* verdict_words(verdict v, const translator& tr) {
  switch (v) {
    case verdict::impossible:
      return tr("impossible");
    case verdict::tight:
      return tr("tight");
    case verdict::ok:
      return tr("ok");
    case verdict::slack:
      return tr("slack");
  }
  // A value outside the enumeration falls back to its untranslated name.
  return verdict_name(v);
}

std::string format_timing_text(const timing_context& c,
                               const running_line& line,
                               const running_parameters& p,
                               const running_result& r, const translator& tr) {
  // The source is named in the title only when it is not empty.
  std::string out = c.from_source.empty()
                        ? tr.format("Timing of %s \u00b7 %s", c.route, c.train)
                        : tr.format("Timing of %s \u00b7 %s, %s", c.route,
                                    c.train, c.from_source);
  out += "\n" + describe(p, tr) + "\n" + describe_curves(line, p.train, tr) +
         "\n" + describe_next_days(line, tr);
  for (const timed_point& u : line.untimed_stops) {
    out +=
        tr.format(
            "Note: %s (%s) has a dwell of %s s and no time: the run "
            "stops there, inside the leg that holds it.",
            windows1252_to_utf8(u.name), format_km(u.position_m), u.dwell_s) +
        "\n";
  }
  out += "\n";
  // Returns after the notes, so a line with fewer than two timed points still gets its heading and
  // notes.
  if (r.legs.empty()) {
    return out + tr("Fewer than two timed stations: there is no leg to time.") +
           "\n";
  }
  std::vector<std::vector<std::string>> rows = {
      {tr("from"), tr("to"), tr("km"), tr("scheduled"), tr("fastest"),
       tr("with margin"), tr.context("column", "slack"), tr("slack %"),
       tr("verdict")}};
  // One counter per verdict, indexed by its integer value, for the line under the table.
  int count[4] = {0, 0, 0, 0};
  for (const leg& l : r.legs) {
    ++count[static_cast<int>(l.judged)];
    rows.push_back({name_of(line, l.from), name_of(line, l.to),
                    tr.number(l.distance_m / 1000, 1),
                    format_duration(l.scheduled_s, tr),
                    format_duration(l.fastest_s, tr),
                    format_duration(l.with_margin_s, tr), slack_text(l, tr),
                    slack_percent_text(l, tr), verdict_words(l.judged, tr)});
  }
  // The distance and time columns are right-aligned; the names and the verdict stay left-aligned.
  out += table(rows, {false, false, true, true, true, true, true, true, false});
  out += "\n" + leg_counts(r.legs.size(), count, tr);
  for (const leg& l : r.legs) {
    if (l.unheld) out += unheld_text(line, r.unheld[*l.unheld], l, tr) + "\n";
  }
  // Stand sentences follow only when the run has a stand position.
  if (r.stand_m) out += stand_text(r, tr);
  return out;
}

std::string format_timing_json(const timing_context& c,
                               const running_line& line,
                               const running_parameters& p,
                               const running_result& r,
                               const std::vector<run_node>& rows,
                               const translator& tr) {
  ordered_json legs = ordered_json::array();
  for (const leg& l : r.legs) {
    // Times that are not finite become null; the scheduled time and distance are written as held.
    legs.push_back({{"from", name_of(line, l.from)},
                    {"to", name_of(line, l.to)},
                    {"from_m", line.points[l.from].position_m},
                    {"to_m", line.points[l.to].position_m},
                    {"distance_m", l.distance_m},
                    {"scheduled_s", l.scheduled_s},
                    {"fastest_s", finite_or_null(l.fastest_s, 0.01)},
                    {"with_margin_s", finite_or_null(l.with_margin_s, 0.01)},
                    {"slack_s", finite_or_null(l.slack_s(), 0.01)},
                    {"slack_percent", finite_or_null(l.slack_percent(), 0.01)},
                    {"verdict", verdict_name(l.judged)},
                    {"brakes_cannot_hold", unheld_json(r, l)}});
  }
  // The timed stations, each a stop or passed at its time, and the stops
  // without a time.
  ordered_json stations = ordered_json::array();
  // Untimed stops get a null time but keep their dwell and stop flag.
  for (const listed_station& l : listed_stations(line)) {
    stations.push_back({{"name", windows1252_to_utf8(l.p->name)},
                        {"position_m", l.p->position_m},
                        {"time_s", l.timed ? ordered_json(l.p->time_s)
                                           : ordered_json(nullptr)},
                        {"dwell_s", l.p->dwell_s},
                        {"stop", l.p->stop}});
  }
  ordered_json stands = ordered_json::array();
  for (const stand_detail& d : r.stands) {
    // A stand before a closed limit has no force to compare, so its force values are null.
    const bool closed = d.why == stand_detail::cause::closed;
    stands.push_back(
        {{"position_m", rounded(d.position_m, 0.001)},
         {"cause", cause_name(d.why)},
         {"short_force", closed ? ordered_json(nullptr)
                                : ordered_json(force_name(d.short_force))},
         {"needed_kn", closed ? ordered_json(nullptr)
                              : ordered_json(rounded(d.needed_n / 1000, 0.1))},
         {"available_kn",
          closed ? ordered_json(nullptr)
                 : ordered_json(rounded(d.available_n / 1000, 0.1))},
         {"grade_permille", rounded(d.grade_permille, 0.1)}});
  }
  ordered_json next_day = ordered_json::array();
  for (size_t i : line.next_day) next_day.push_back(name_of(line, i));
  ordered_json backwards = ordered_json::array();
  for (size_t i : line.backwards) backwards.push_back(name_of(line, i));
  ordered_json blanks = ordered_json::array();
  for (const timed_point& b : line.blank_at_midnight) {
    blanks.push_back(windows1252_to_utf8(b.name));
  }
  ordered_json profile = ordered_json::array();
  for (const run_node& n : rows) {
    // Speeds go from m/s to km/h by 3.6 and are floored by shown_kmh, like the limits.
    profile.push_back({{"position_m", rounded(n.position_m, 0.001)},
                       {"speed_kmh", shown_kmh(n.speed_ms * 3.6)},
                       {"permitted_kmh", shown_kmh(n.permitted_kmh)},
                       {"time_s", rounded(n.time_s, 0.01)},
                       {"margin_time_s", rounded(n.margin_time_s, 0.01)}});
  }
  const ordered_json j = {
      {"route", c.route},
      {"train", c.train},
      {"source", c.source},
      {"parameters", parameters_json(p, r.step_m)},
      {"description", describe(p, tr)},
      {"curves_known", line.curves_known},
      {"curves_from", curves_from(line)},
      {"curves", describe_curves(line, p.train, tr)},
      {"next_day", next_day},
      {"backwards", backwards},
      {"blank_at_midnight", blanks},
      {"legs", legs},
      {"stations", stations},
      {"stand_m", r.stand_m ? ordered_json(rounded(*r.stand_m, 0.001))
                            : ordered_json(nullptr)},
      {"stands", stands},
      {"profile", profile}};
  // Compact JSON on a single line, ending with a newline.
  return j.dump() + "\n";
}

std::string format_timing_csv(const timing_context& c, const running_line& line,
                              const running_parameters& p,
                              const running_result& r,
                              const std::vector<run_node>& rows) {
  // CSV quoting doubles each inner quote: a"b becomes "a""b".
  auto quoted = [](const std::string& s) {
    std::string q = "\"";
    for (char ch : s) {
      if (ch == '"') q += '"';
      q += ch;
    }
    return q + "\"";
  };
  std::string out = "parameter,value\n";
  out += "route," + quoted(c.route) + "\ntrain," + quoted(c.train) + "\n";
  const ordered_json values = parameters_json(p, r.step_m);
  for (const auto& [key, value] : values.items()) {
    // The margin is written after the loop, as its own rows.
    if (key == "margin") continue;
    if (key == "rolling_stock") {
      for (const auto& [k, v] : value.items()) {
        // Array values are quoted, since their dump holds commas; other values are written as
        // JSON, strings with their quotes.
        out += "rolling_stock_" + k + "," +
               (v.is_array() ? quoted(v.dump()) : v.dump()) + "\n";
      }
      continue;
    }
    // value.dump writes strings with their JSON quotes and numbers as JSON numbers.
    out += key + "," + value.dump() + "\n";
  }
  // The margin's minutes and factor are written with three decimals, and its bands as quoted JSON.
  out += "margin_bands," + quoted(values["margin"]["bands"].dump()) +
         "\nminutes_per_100km," + fixed(p.margin.minutes_per_100km, 3) +
         "\nslack_factor," + fixed(p.margin.slack_factor, 3) +
         "\ncurves_known," + (line.curves_known ? "true" : "false") +
         "\ncurves_from," + curves_from(line).dump() + "\n";
  std::string next_day;
  for (size_t i : line.next_day) {
    // Names are joined by "; " and quoted as a single cell.
    next_day += (next_day.empty() ? "" : "; ") + name_of(line, i);
  }
  std::string backwards, blanks;
  for (size_t i : line.backwards) {
    backwards += (backwards.empty() ? "" : "; ") + name_of(line, i);
  }
  for (const timed_point& b : line.blank_at_midnight) {
    blanks += (blanks.empty() ? "" : "; ") + windows1252_to_utf8(b.name);
  }
  out += "next_day," + quoted(next_day) + "\nbackwards," + quoted(backwards) +
         "\nblank_at_midnight," + quoted(blanks) + "\n\n";
  out +=
      "from,to,from_m,to_m,distance_m,scheduled_s,fastest_s,with_margin_s,"
      "slack_s,slack_percent,verdict,brakes_cannot_hold_at_m\n";
  // A value that is not finite gives an empty cell.
  auto cell = [](double v) {
    return std::isfinite(v) ? fixed(v, 2) : std::string();
  };
  for (const leg& l : r.legs) {
    out += quoted(name_of(line, l.from)) + "," + quoted(name_of(line, l.to)) +
           "," + std::to_string(line.points[l.from].position_m) + "," +
           std::to_string(line.points[l.to].position_m) + "," +
           fixed(l.distance_m, 0) + "," + fixed(l.scheduled_s, 0) + "," +
           cell(l.fastest_s) + "," + cell(l.with_margin_s) + "," +
           cell(l.slack_s()) + "," + cell(l.slack_percent()) + "," +
           verdict_name(l.judged) + "," +
           (l.unheld ? fixed(r.unheld[*l.unheld].position_m, 3) : "") + "\n";
  }
  out += "\nname,position_m,time_s,dwell_s,stop\n";
  // Untimed stops leave the time cell empty.
  for (const listed_station& l : listed_stations(line)) {
    out += quoted(windows1252_to_utf8(l.p->name)) + "," +
           std::to_string(l.p->position_m) + "," +
           (l.timed ? std::to_string(l.p->time_s) : std::string()) + "," +
           std::to_string(l.p->dwell_s) + "," + (l.p->stop ? "true" : "false") +
           "\n";
  }
  out +=
      "\nstand_position_m,cause,short_force,needed_kn,available_kn,"
      "grade_permille\n";
  for (const stand_detail& d : r.stands) {
    const bool closed = d.why == stand_detail::cause::closed;
    // A closed stand leaves its force, needed and available cells empty.
    out += fixed(d.position_m, 3) + "," + cause_name(d.why) + "," +
           (closed ? "" : force_name(d.short_force)) + "," +
           (closed ? "" : fixed(d.needed_n / 1000, 1)) + "," +
           (closed ? "" : fixed(d.available_n / 1000, 1)) + "," +
           fixed(d.grade_permille, 1) + "\n";
  }
  out += "\nposition_m,speed_kmh,permitted_kmh,time_s,margin_time_s\n";
  // The profile uses the same flooring and rounding as the JSON profile, written with fixed
  // decimals.
  for (const run_node& n : rows) {
    out += fixed(n.position_m, 3) + "," +
           fixed(shown_kmh(n.speed_ms * 3.6), 2) + "," +
           fixed(shown_kmh(n.permitted_kmh), 2) + "," +
           fixed(rounded(n.time_s, 0.01), 2) + "," +
           fixed(rounded(n.margin_time_s, 0.01), 2) + "\n";
  }
  return out;
}

}  // namespace scenario
