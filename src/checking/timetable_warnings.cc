/*
 * Judges the timetable against the fastest run the train can make. The checks that are off and a
 * model with no cells end it first, and so do fewer than two timed stations. Then it settles the
 * train's values and raises train-values, pointing at the refused value in the train text, if they
 * are refused. Only then does it build the running line from the compiled model and the curve
 * stretches, and run every leg. Each finding on a leg is raised on the time field (field 13) of
 * the arrival station's accepted record, and a leg whose arrival has no such record is passed
 * over.
 */
#include "checking/timetable_warnings.h"

#include <cmath>

#include "model/kilometres.h"
#include "model/text_8bit.h"
#include "running/curves.h"
#include "running/timing_report.h"
#include "running/train_values.h"

namespace scenario {
namespace {

// The accepted station record of a timed point: same position and name.
const record_as_read* record_of(const record_list& records,
                                const timed_point& p) {
  // A linear scan in which the first match wins; refused records and other kinds never match, so a
  // timed point with no accepted record gives nullptr.
  for (const record_as_read& r : records) {
    if (r.kind == record_kind::station && r.accepted &&
        r.number(0) == p.position_m && r.text() == p.name) {
      return &r;
    }
  }
  return nullptr;
}

std::string train_summary(const train_parameters& t, const translator& tr) {
  // The numbers are filled in the translator's language and the result is turned from UTF-8 into
  // the 8-bit text that messages carry; "%%" gives a literal percent sign.
  return utf8_to_windows1252(
      tr.format("%s t, %s kW, braking %s m/s^2 (braked mass %s %%)",
                tr.number(t.mass_t(), 0), tr.number(t.power_kw, 0),
                tr.number(t.deceleration_ms2(), 2),
                tr.number(t.braked_mass_percent, 0)),
      nullptr);
}

// A message: its English pattern and its arguments, 8-bit text (station
// names are 8-bit already), filled in the language of whoever shows it.
template <typename... Args>
message_arguments say(const char* pattern, const Args&... args) {
  // The leading empty string keeps the array from having zero length when there are no arguments,
  // and subspan(1) leaves it out.
  const std::string texts[] = {std::string(), std::string(args)...};
  return {pattern, std::span<const std::string>(texts).subspan(1)};
}

std::string kilometres(double m, const translator& tr) {
  // Metres to kilometres with one decimal, so 2500 m shows as "2.5 km".
  return tr.number(m / 1000, 1) + " km";
}

// The train's values the running time refuses, at the line of the value:
// the number of cars when it is out of range, else the braked mass.
void refuse_values(const scenario_model& m, std::string_view train_text,
                   const std::string& why, const warning_sink& out) {
  // With 0 to 100 cars the car count is acceptable, so the refused value is taken to be the braked
  // mass; otherwise the car count's line is looked up.
  const int32_t cars = m.voci[voce_index::treno_generale].posizione;
  const bool braked = cars >= 0 && cars <= 100;
  const int line = train_value_line(train_text, braked);
  field_place at;
  // A line of 0 or below means the value was not found: `at` stays empty and the warning carries
  // no place.
  if (line > 0) {
    // The value: the first field after the key's comma.
    size_t start = 0;
    for (int l = 1; l < line; ++l) start = train_text.find('\n', start) + 1;
    const std::string_view row =
        train_text.substr(start, train_text.find('\n', start) - start);
    const size_t comma = row.find(',');
    const size_t value = row.find_first_not_of(" \t", comma + 1);
    // The comma and a value after it must both be found. The column is 1-based, the length runs to
    // the next blank, CR or comma (or to the row's end), and the last member is the value's offset
    // in the whole train text.
    if (comma != std::string_view::npos && value != std::string_view::npos) {
      const size_t end = row.find_first_of(" \t\r,", value);
      at = {line, static_cast<int>(value) + 1,
            static_cast<int>(
                (end == std::string_view::npos ? row.size() : end) - value),
            start + value};
    }
  }
  // The train-values warning belongs to the train description and carries no position along the
  // line.
  out({"train-values",
       say(N_("the train cannot be timed: %s; the timetable is not judged"),
           utf8_to_windows1252(why, nullptr)),
       description::train, at, std::nullopt});
}

}  // namespace

std::vector<curve_stretch> curve_stretches(const record_list& records) {
  std::vector<curve_stretch> v;
  for (const record_as_read& r : records) {
    // Only accepted curve records whose key yields a class radius count; field 0 is the start and
    // field 1 the length.
    if (r.kind != record_kind::curve || !r.accepted) continue;
    if (const auto radius = curve_radius_m(r.key())) {
      v.push_back({r.number(0), r.number(1), *radius});
    }
  }
  return v;
}

void timetable_warnings(const record_list& records, const scenario_model& m,
                        const warning_options& options, const translator& tr,
                        const warning_sink& out, std::string_view train_text) {
  const bool impossible = options.enabled("timetable-impossible");
  const bool tight = options.enabled("timetable-tight");
  const bool values = options.enabled("train-values");
  if ((!impossible && !tight && !values &&
       !options.enabled("timetable-brakes")) ||
      !m.has_cells()) {
    return;
  }
  // Without two timed stations there is no leg to judge: the line need not
  // be read metre by metre.
  if (timed_points(m).size() < 2) return;
  running_parameters p;
  train_sources sources{.scenario = &m};
  std::string why;
  // A nonzero result means the train's values were refused; `why` holds the reason. No timetable
  // judgement is possible, so the function returns whether or not train-values is on.
  if (settle_parameters(sources, p, tr, &why) != 0) {
    if (values) refuse_values(m, train_text, why, out);
    return;
  }
  const bool brakes = options.enabled("timetable-brakes");
  // train-values needed only the settling step; the leg checks need one of the other three
  // switches.
  if (!impossible && !tight && !brakes) return;
  const std::vector<curve_stretch> curves = curve_stretches(records);
  const running_line line = read_running_line(m, &curves, tr);
  // A line with fewer than two points, or with any damage reported by the reader, is not judged at
  // all.
  if (line.points.size() < 2 || !line.damage.empty()) return;
  const running_result r = run_legs(line, p);  // leg times alone
  for (const leg& l : r.legs) {
    // `l.unheld` indexes `r.unheld`. The gradient is negative on a fall, so it is negated for the
    // message: a -25 per mille fall shows as 25, and its pull as gravity_ms2 × 0.025.
    if (l.unheld && brakes) {
      if (const record_as_read* rec = record_of(records, line.points[l.to])) {
        const unheld_spot& u = r.unheld[*l.unheld];
        out({"timetable-brakes",
             say(N_("the brakes cannot hold %s km/h on the %s per mille fall "
                    "from %s (%s m/s^2 against gravity's %s m/s^2): the leg "
                    "from %s cannot be run within its limits; train %s"),
                 tr.number(std::floor(u.speed_kmh), 0),
                 tr.number(-u.gradient_permille, 0),
                 utf8_to_windows1252(format_km(u.fall_from_m), nullptr),
                 tr.number(u.braking_ms2, 2),
                 tr.number(-gravity_ms2 * u.gradient_permille / 1000, 3),
                 line.points[l.from].name, train_summary(p.train, tr)),
             rec->in, rec->place(13), line.points[l.to].position_m});
      }
    }
    // A leg impossible by its brakes alone is told by timetable-brakes.
    const bool too_short = l.scheduled_s < l.fastest_s;
    // Only legs scheduled faster than the fastest run, or judged tight, go further.
    if (!too_short && l.judged != verdict::tight) continue;
    const bool is_impossible = too_short;
    // Each kind is raised only when its own switch is on.
    if (!(is_impossible ? impossible : tight)) continue;
    const timed_point& from = line.points[l.from];
    const timed_point& to = line.points[l.to];
    const record_as_read* rec = record_of(records, to);
    if (rec == nullptr) continue;
    const std::string scheduled = format_duration(l.scheduled_s, tr);
    const std::string distance = kilometres(l.distance_m, tr);
    const std::string train = train_summary(p.train, tr);
    message_arguments message;
    // The tight message gives the slack over the fastest run and the margin as with_margin_s −
    // fastest_s.
    if (!is_impossible) {
      message = say(N_("station %s is reached %s after leaving %s (%s on): "
                       "%s over the fastest run (%s), less than the "
                       "regularity margin of %s; train %s"),
                    to.name, scheduled, from.name, distance,
                    format_duration(l.slack_s(), tr),
                    format_duration(l.fastest_s, tr),
                    format_duration(l.with_margin_s - l.fastest_s, tr), train);
    } else if (std::isfinite(l.fastest_s)) {
      // A finite fastest time can be quoted; a non-finite one means the train cannot run the leg
      // at all.
      message = say(N_("station %s is reached %s after leaving %s (%s on), "
                       "but the fastest run takes %s; train %s"),
                    to.name, scheduled, from.name, distance,
                    format_duration(l.fastest_s, tr), train);
    } else {
      message = say(N_("station %s is reached %s after leaving %s (%s on), "
                       "but the train cannot run the leg; train %s"),
                    to.name, scheduled, from.name, distance, train);
    }
    // The warning is placed on the arrival record's time field (13), with the arrival's position
    // along the line.
    out({is_impossible ? "timetable-impossible" : "timetable-tight",
         std::move(message), rec->in, rec->place(13), to.position_m});
  }
}

}  // namespace scenario
