/*
 * Settles the running parameters from their sources in a fixed order: the scenario's two values,
 * then a JSON file, then command-line options, with each later source overriding the earlier ones.
 * The train_numbers table ties each numeric field to its JSON name, its option, its inclusive
 * range and its unit through member pointers. Reading, applying options and the final check all
 * walk that one table. Every value is checked as it is set. The deceleration and the totals are
 * checked once all sources are in. settle_parameters returns exit codes that separate faulty data
 * from faulty use, with translated messages written through `why`.
 */
#include "running/train_values.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "compiler/record_reader.h"
#include "model/exit_status.h"

namespace scenario {
namespace {

using nlohmann::json;

std::string num(double v) { return value_text(v); }

// A value of the train by its JSON name and its option, with the range it
// must keep.
struct named_number {
  std::string_view name, option;
  // The member of train_parameters that the value is written to.
  double train_parameters::*field;
  // The inclusive range that in_range enforces.
  double least, most;
  std::string_view unit;
  // The option's member in train_options. It is nullptr for entries that have no option, whose
  // option text is empty; apply_options skips those entries.
  std::optional<double> train_options::*given;
};

// apply_train_value, apply_options and valid all walk this table, so a new numeric field needs one
// entry here to be readable, settable and checked.
constexpr named_number train_numbers[] = {
    {"loco_mass_t", "--loco-mass", &train_parameters::loco_mass_t, 1, 500, "t",
     &train_options::loco_mass},
    {"loco_length_m", "--loco-length", &train_parameters::loco_length_m, 0, 100,
     "m", &train_options::loco_length},
    {"power_kw", "--power", &train_parameters::power_kw, 10, 50000, "kW",
     &train_options::power},
    {"max_tractive_effort_kn", "--max-tractive-effort",
     &train_parameters::max_tractive_effort_kn, 1, 2000, "kN",
     &train_options::max_tractive_effort},
    {"adhesion", "--adhesion", &train_parameters::adhesion, 0.01, 0.6, "",
     &train_options::adhesion},
    {"max_speed_kmh", "--max-speed", &train_parameters::max_speed_kmh, 5, 500,
     "km/h", &train_options::max_speed},
    {"car_mass_t", "--car-mass", &train_parameters::car_mass_t, 0, 200, "t",
     &train_options::car_mass},
    {"car_length_m", "--car-length", &train_parameters::car_length_m, 0, 100,
     "m", &train_options::car_length},
    {"davis_a_n_per_t", "", &train_parameters::davis_a_n_per_t, 0, 200, "N/t",
     nullptr},
    {"davis_b_n_per_t_per_ms", "", &train_parameters::davis_b_n_per_t_per_ms, 0,
     50, "N/t per m/s", nullptr},
    {"air_front_n_per_ms2", "", &train_parameters::air_front_n_per_ms2, 0, 200,
     "N per (m/s)^2", nullptr},
    {"air_per_car_n_per_ms2", "", &train_parameters::air_per_car_n_per_ms2, 0,
     50, "N per (m/s)^2", nullptr},
    {"loco_inertia_factor", "", &train_parameters::loco_inertia_factor, 1, 2,
     "", nullptr},
    {"car_inertia_factor", "", &train_parameters::car_inertia_factor, 1, 2, "",
     nullptr},
    {"curve_resistance_k", "", &train_parameters::curve_resistance_k, 0, 2000,
     "", nullptr},
    // Real trains carry up to about 250 % (passenger stock with magnetic
    // track brakes); beyond, the deceleration would be none a train gives.
    {"braked_mass_percent", "--braked-mass",
     &train_parameters::braked_mass_percent, 1, 250, "%",
     &train_options::braked_mass},
    {"deceleration_at_100_ms2", "--deceleration",
     &train_parameters::deceleration_at_100_ms2, 0.05, 1.5, "m/s^2",
     &train_options::deceleration},
    {"cant_mm", "--cant", &train_parameters::cant_mm, 0, 200, "mm",
     &train_options::cant},
    {"cant_deficiency_mm", "--cant-deficiency",
     &train_parameters::cant_deficiency_mm, 10, 300, "mm",
     &train_options::cant_deficiency},
};

// The same limit applies to the JSON file, the options, the scenario and the final check.
constexpr int most_cars = 100;
// The planning deceleration on the level (lambda times the figure at
// 100 %) stays within what service and emergency brakes give.
constexpr double least_deceleration_ms2 = 0.05;
constexpr double most_deceleration_ms2 = 1.5;
// Beyond this a number is taken as too large to name.
constexpr double too_large = 1e15;

// Names of earlier versions, with what took their place.
struct retired_name {
  std::string_view name, instead;
};
// Keys that are refused with a pointer to their replacement rather than as unknown. N_ marks the
// text for translation; it is translated where it is used.
constexpr retired_name retired_names[] = {
    {"max_acceleration_ms2",
     N_("the starting force comes from \"adhesion\" and "
        "\"max_tractive_effort_kn\"")},
    {"inertia_factor",
     N_("use \"loco_inertia_factor\" and \"car_inertia_factor\"")},
    {"davis_c_n_per_t_per_ms2",
     N_("use \"air_front_n_per_ms2\" and \"air_per_car_n_per_ms2\"")},
};

// Stores the message and returns false, so callers can write `return fail(...)`. `why` must not be
// null.
bool fail(std::string* why, std::string text) {
  *why = std::move(text);
  return false;
}

// "NAME must be from LEAST to MOST [UNIT]; it is VALUE", in words that fit
// a value that is no number or too large to name.
std::string out_of_range(std::string_view name, double least, double most,
                         std::string_view unit, double value,
                         const translator& tr) {
  // The unit is attached only to the upper bound, for the two wordings below that name no value.
  const std::string range =
      unit.empty() ? num(most) : num(most) + " " + std::string(unit);
  // NaN compares false with everything, so it gets its own wording instead of a printed "nan".
  if (std::isnan(value)) {
    return tr.format("%s must be from %s to %s; it is not a number", name,
                     num(least), range);
  }
  // Huge values and infinities are called too large rather than printed.
  if (std::fabs(value) >= too_large) {
    return tr.format("%s must be from %s to %s; it is too large", name,
                     num(least), range);
  }
  return unit.empty() ? tr.format("%s must be from %s to %s; it is %s", name,
                                  num(least), num(most), num(value))
                      : tr.format("%s must be from %s to %s %s; it is %s", name,
                                  num(least), num(most), unit, num(value));
}

bool in_range(const named_number& n, double v) {
  // isfinite rejects NaN and infinities; both bounds are inclusive.
  return std::isfinite(v) && v >= n.least && v <= n.most;
}

// "NAME must be a whole number from 0 to 100", with what the value is.
std::string cars_refusal(std::string_view name, double v,
                         const translator& tr) {
  // NaN, infinities and huge numbers are worded by out_of_range.
  if (!std::isfinite(v) || std::fabs(v) >= too_large) {
    return out_of_range(name, 0, most_cars, "", v, tr);
  }
  // A fraction such as 7.5 is named as not whole.
  if (v != std::floor(v)) {
    return tr.format(
        "%s must be a whole number from 0 to %d; %s is not a "
        "whole number",
        name, most_cars, num(v));
  }
  // What remains is a whole number out of range, such as -1 or 120.
  return tr.format("%s must be a whole number from 0 to %d; it is %s", name,
                   most_cars, num(v));
}

bool read_number(const json& v, std::string_view name, double& out,
                 const translator& tr, std::string* why) {
  if (!v.is_number()) {
    return fail(why, tr.format("\"%s\" must be a number", name));
  }
  // Only the type is checked here; each caller checks the range.
  out = v.get<double>();
  return true;
}

// A whole number of cars, checked before it is narrowed.
bool read_cars(const json& v, int& out, const translator& tr,
               std::string* why) {
  if (!v.is_number()) {
    return fail(why, tr.format("\"cars\" must be a whole number from 0 to %d",
                               most_cars));
  }
  // The value is read as a double so that 3.0, fractions and 1e300 can be judged before the cast.
  // Converting an out-of-range double to int is undefined.
  const double n = v.get<double>();
  // The condition is negated as a whole so that NaN fails as well.
  if (!(n >= 0 && n <= most_cars && n == std::floor(n))) {
    return fail(why, cars_refusal("\"cars\"", n, tr));
  }
  out = static_cast<int>(n);
  return true;
}

bool read_bands(const json& v, std::vector<margin_band>& out,
                const translator& tr, std::string* why) {
  // The bands are built in a local vector, and `out` is replaced only when every pair is well
  // formed. For example, [[140,4],[null,7]] becomes {140,4},{1e9,7}.
  if (!v.is_array() || v.empty()) {
    return fail(why,
                tr("\"bands\" must be a list of [up to km/h, percent] pairs"));
  }
  std::vector<margin_band> bands;
  for (const json& b : v) {
    if (!b.is_array() || b.size() != 2 ||
        !(b[0].is_number() || b[0].is_null()) || !b[1].is_number()) {
      return fail(why,
                  tr("each band is a pair [up to km/h, percent], with null "
                     "for every speed above"));
    }
    bands.push_back({b[0].is_null() ? any_speed_kmh : b[0].get<double>(),
                     b[1].get<double>()});
  }
  out = std::move(bands);
  return true;
}

// The percentage is checked before the speed. In each, NaN comes first because it would slip past
// the later comparisons.
bool valid_bands(const std::vector<margin_band>& bands, const translator& tr,
                 std::string* why) {
  if (bands.empty()) return fail(why, tr("the margin needs a band"));
  for (size_t i = 0; i < bands.size(); ++i) {
    const margin_band& b = bands[i];
    if (std::isnan(b.percent)) {
      return fail(why, tr("margin percentages must be from 0 to 100; one is "
                          "not a number"));
    }
    if (b.percent >= too_large) {
      return fail(why, tr("margin percentages must be from 0 to 100; one is "
                          "too large"));
    }
    if (b.percent < 0 || b.percent > 100) {
      return fail(why,
                  tr.format("margin percentages must be from 0 to 100; one "
                            "is %s",
                            num(b.percent)));
    }
    if (std::isnan(b.up_to_kmh)) {
      return fail(why, tr("a margin band's speed must be above 0 km/h; one "
                          "is not a number"));
    }
    // Speeds from 1e15 up are called too large; those between 1e9 and 1e15 are printed by the next
    // check.
    if (b.up_to_kmh >= too_large) {
      return fail(why,
                  tr.format("a margin band's speed is at most %s km/h, which "
                            "stands for every speed above; one is too large",
                            num(any_speed_kmh)));
    }
    if (b.up_to_kmh > any_speed_kmh) {
      return fail(why,
                  tr.format("a margin band's speed is at most %s km/h, which "
                            "stands for every speed above; %s is above the "
                            "largest margin band",
                            num(any_speed_kmh), num(b.up_to_kmh)));
    }
    if (b.up_to_kmh <= 0) {
      return fail(why,
                  tr.format("a margin band's speed must be above 0 km/h; one "
                            "is %s",
                            num(b.up_to_kmh)));
    }
    // Limits must rise strictly, so two bands at 140 are refused.
    if (i > 0 && b.up_to_kmh <= bands[i - 1].up_to_kmh) {
      return fail(why, tr("the margin bands must rise in speed"));
    }
  }
  return true;
}

bool valid_minutes(double v, std::string_view name, const translator& tr,
                   std::string* why) {
  // Zero to sixty minutes, inclusive. `name` is the JSON key or the option, so the message names
  // what the user wrote.
  if (std::isfinite(v) && v >= 0 && v <= 60) return true;
  return fail(why, out_of_range(name, 0, 60, "", v, tr));
}

bool valid_slack(double v, std::string_view name, const translator& tr,
                 std::string* why) {
  if (std::isfinite(v) && v >= 1 && v <= 100) return true;
  return fail(why, out_of_range(name, 1, 100, "", v, tr));
}

bool valid_margin(const margin_parameters& m, const translator& tr,
                  std::string* why) {
  return valid_bands(m.bands, tr, why) &&
         valid_minutes(m.minutes_per_100km, "minutes_per_100km", tr, why) &&
         valid_slack(m.slack_factor, "slack_factor", tr, why);
}

bool apply_margin(const json& j, margin_parameters& m, const translator& tr,
                  std::string* why) {
  if (!j.is_object()) return fail(why, tr("\"margin\" must be an object"));
  // Keys are applied in the object's order, and the first bad or unknown key stops the whole
  // reading.
  for (const auto& [key, v] : j.items()) {
    if (key == "minutes_per_100km") {
      if (!read_number(v, key, m.minutes_per_100km, tr, why) ||
          !valid_minutes(m.minutes_per_100km, key, tr, why)) {
        return false;
      }
    } else if (key == "slack_factor") {
      if (!read_number(v, key, m.slack_factor, tr, why) ||
          !valid_slack(m.slack_factor, key, tr, why)) {
        return false;
      }
    } else if (key == "bands") {
      if (!read_bands(v, m.bands, tr, why) || !valid_bands(m.bands, tr, why)) {
        return false;
      }
    } else {
      return fail(why, tr.format("unknown margin parameter \"%s\"", key));
    }
  }
  return true;
}

bool apply_train_value(const std::string& key, const json& v,
                       train_parameters& t, const translator& tr,
                       std::string* why) {
  // The count of cars is an int and has its own reader; every other value is looked up by name in
  // the table.
  if (key == "cars") return read_cars(v, t.cars, tr, why);
  for (const named_number& n : train_numbers) {
    if (n.name != key) continue;
    // The value is written straight into the parameter through the member pointer and then
    // range-checked there.
    if (!read_number(v, key, t.*n.field, tr, why)) return false;
    if (!in_range(n, t.*n.field)) {
      return fail(
          why, out_of_range(n.name, n.least, n.most, n.unit, t.*n.field, tr));
    }
    return true;
  }
  for (const retired_name& r : retired_names) {
    if (r.name == key) {
      return fail(why, tr.format("\"%s\" is no longer a value: %s", key,
                                 tr(r.instead.data())));
    }
  }
  return fail(why, tr.format("unknown train parameter \"%s\"", key));
}

// The JSON key whose value starts at `at` in `text`, or empty.
std::string key_before(std::string_view text, size_t at) {
  // Scans back from the value to the nearest colon and then to the two quotes before it. In
  // {"power_kw": 1e400}, for the offset of "1e400", this returns power_kw. Any miss gives an empty
  // key.
  const size_t colon = text.rfind(':', at);
  if (colon == std::string_view::npos) return {};
  const size_t close = text.rfind('"', colon);
  // Requiring close > 0 keeps close - 1 from wrapping around.
  if (close == std::string_view::npos || close == 0) return {};
  const size_t open = text.rfind('"', close - 1);
  if (open == std::string_view::npos) return {};
  return std::string(text.substr(open + 1, close - open - 1));
}

// Why a text is no JSON object, in words that fit: a number too large for
// a double is named with its key.
std::string unreadable(std::string_view text, const translator& tr) {
  // The text is parsed a second time with exceptions, only to learn why it failed. out_of_range is
  // the library's exception for a number that overflows a double.
  try {
    const json parsed = json::parse(text);
    (void)parsed;
  } catch (const json::out_of_range& e) {
    // "number overflow parsing '1e400'": the number between the quotes.
    const std::string what = e.what();
    // The number is taken as the text between the first and last single quotes of the message.
    const size_t open = what.find('\'');
    const size_t close = what.rfind('\'');
    if (open != std::string::npos && close > open) {
      const std::string number = what.substr(open + 1, close - open - 1);
      // The first occurrence of that text in the input is taken as the value's place.
      const size_t at = text.find(number);
      const std::string key =
          at == std::string_view::npos ? std::string() : key_before(text, at);
      return key.empty()
                 ? tr.format("the number %s is too large", number)
                 : tr.format("\"%s\": the number %s is too large", key, number);
    }
  } catch (const json::exception&) {
  }
  return tr("not a JSON object");
}

// The scenario's two values, each checked where it stands.
bool take_scenario(const train_sources& s, train_parameters& t,
                   const translator& tr, std::string* why) {
  // posizione carries the number of cars and inizio the braked-mass percentage, which
  // take_from_scenario copies. A 0 in either leaves the default.
  const voce& general = s.scenario->voci[voce_index::treno_generale];
  // Prefixes the place in the scenario where the value stands, when one is known.
  auto at = [](const std::string& place, std::string text) {
    return place.empty() ? text : place + ": " + text;
  };
  if (general.posizione < 0 || general.posizione > most_cars) {
    return fail(
        why, at(s.cars_at, tr.format("numero vetture is %d; a train has from 0 "
                                     "to %d cars",
                                     general.posizione, most_cars)));
  }
  if (general.inizio < 0 || general.inizio > 250) {
    return fail(why, at(s.braked_mass_at,
                        tr.format("percentuale massa frenata is %d %%; a "
                                  "train is braked from 1 to 250 %%",
                                  general.inizio)));
  }
  take_from_scenario(*s.scenario, t);
  return true;
}

// The options over the values so far, each checked as it is set.
bool apply_options(const train_options& o, running_parameters& p,
                   const translator& tr, std::string* why) {
  train_parameters& t = p.train;
  // Options are applied in a fixed order: cars, the table's values, the margin, and the train mass
  // last. The train mass must come last because it divides by the final number of cars and
  // subtracts the final locomotive mass.
  if (o.cars) {
    const double n = *o.cars;
    if (!(n >= 0 && n <= most_cars && n == std::floor(n))) {
      return fail(why, cars_refusal("--cars", n, tr));
    }
    t.cars = static_cast<int>(n);
  }
  for (const named_number& n : train_numbers) {
    // The check skips entries that have no option and options not given.
    if (n.given == nullptr || !(o.*n.given)) continue;
    const double v = *(o.*n.given);
    if (!in_range(n, v)) {
      return fail(why, out_of_range(n.option, n.least, n.most, n.unit, v, tr));
    }
    t.*n.field = v;
  }
  if (o.per_100km) {
    if (!valid_minutes(*o.per_100km, "--margin-per-100km", tr, why)) {
      return false;
    }
    p.margin.minutes_per_100km = *o.per_100km;
  }
  if (o.slack_factor) {
    if (!valid_slack(*o.slack_factor, "--slack-factor", tr, why)) return false;
    p.margin.slack_factor = *o.slack_factor;
  }
  if (o.margin) {
    std::vector<margin_band> bands;
    if (!parse_margin_bands(*o.margin, bands, tr, why) ||
        !valid_bands(bands, tr, why)) {
      *why = "--margin: " + *why;
      return false;
    }
    p.margin.bands = std::move(bands);
  }
  if (o.train_mass) {
    if (o.car_mass) {
      return fail(why, tr("--train-mass and --car-mass both give the cars' "
                          "mass; give one of them"));
    }
    // The whole train's mass: the cars share what the locomotive leaves.
    const double whole = *o.train_mass;
    // With cars present, NaN or a huge mass is reported as out of range: from the locomotive's
    // mass up to 200 t more per car.
    if (t.cars > 0 && (std::isnan(whole) || std::fabs(whole) >= too_large)) {
      return fail(why,
                  out_of_range("--train-mass", t.loco_mass_t,
                               t.loco_mass_t + 200.0 * t.cars, "t", whole, tr));
    }
    // The mass must be finite and strictly above the locomotive's mass, and there must be at least
    // one car, which also keeps the division below from dividing by zero.
    if (!std::isfinite(whole) || !(whole > t.loco_mass_t) || t.cars <= 0) {
      return fail(why, tr.format("--train-mass must exceed the locomotive's "
                                 "mass (%s t), with at least one car",
                                 num(t.loco_mass_t)));
    }
    // For example, --train-mass 360 with an 80 t locomotive and 7 cars gives 40 t per car. 1600 t
    // would give about 217 t, which the next check refuses.
    const double each = (whole - t.loco_mass_t) / t.cars;
    if (each > 200) {
      return fail(why, tr.format("--train-mass %s t leaves %s t for each of "
                                 "the %d cars; a car weighs at most 200 t",
                                 num(whole), num(each), t.cars));
    }
    t.car_mass_t = each;
  }
  return true;
}

bool valid_deceleration(const train_parameters& t, const translator& tr,
                        std::string* why) {
  // The deceleration comes from deceleration_ms2, so a rolling stock's braking is checked by the
  // same range. For example, 5 % of 0.5 m/s^2 is 0.025 and is refused.
  const double b = t.deceleration_ms2();
  if (b >= least_deceleration_ms2 && b <= most_deceleration_ms2) return true;
  return fail(
      why, tr.format("the deceleration on the level "
                     "(braked_mass_percent %s %% of %s m/s^2) is %s "
                     "m/s^2; it must be from %s to %s m/s^2",
                     num(t.braked_mass_percent), num(t.deceleration_at_100_ms2),
                     num(b), num(least_deceleration_ms2),
                     num(most_deceleration_ms2)));
}

// The totals the values make: finite and within what the calculation
// takes for a train.
bool valid_totals(const train_parameters& t, const translator& tr,
                  std::string* why) {
  if (!valid_deceleration(t, tr, why)) return false;
  // The tractive effort at standstill is included, so a non-finite force limit is caught here.
  // Every total must be finite and not negative.
  const double totals[] = {t.mass_t(), t.length_m(), t.accelerated_mass_t(),
                           t.air_n_per_ms2(), t.tractive_effort_n(0)};
  for (double v : totals) {
    if (!std::isfinite(v) || v < 0) {
      return fail(why, tr.format("the train's totals are out of range (mass "
                                 "%s t, length %s m)",
                                 num(t.mass_t()), num(t.length_m())));
    }
  }
  return true;
}

}  // namespace

// Returns the 1-based number of the last line whose text before the first comma matches through
// contains_nocase: "frenata" and "massa" when braked_mass is set, else "vetture". Returns 0 when
// no line matches. Lines are split on '\n' only.
int train_value_line(std::string_view text, bool braked_mass) {
  int found = 0, line = 0;
  size_t at = 0;
  while (at < text.size()) {
    ++line;
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view row = text.substr(at, end - at);
    const std::string_view key = row.substr(0, row.find(','));
    if (braked_mass
            ? contains_nocase(key, "frenata") && contains_nocase(key, "massa")
            : contains_nocase(key, "vetture")) {
      found = line;
    }
    at = end + 1;
  }
  return found;
}

namespace {

// The values of a JSON text, each checked as it is read; the totals are
// left to the caller.
bool apply_json_values(std::string_view json_text, running_parameters& p,
                       const translator& tr, std::string* why,
                       std::vector<std::string>* set) {
  // Parsing is done without exceptions. On failure, unreadable parses the text again to word the
  // reason.
  const json j = json::parse(json_text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) return fail(why, unreadable(json_text, tr));
  if (!j.is_object()) return fail(why, tr("not a JSON object"));
  for (const auto& [key, v] : j.items()) {
    if (key == "margin") {
      if (!apply_margin(v, p.margin, tr, why)) return false;
    } else if (!apply_train_value(key, v, p.train, tr, why)) {
      return false;
    }
    // Keys are recorded only after they have been applied, so settle_parameters learns which
    // values the file gave.
    if (set != nullptr) set->push_back(key);
  }
  return true;
}

}  // namespace

bool apply_json_overrides(std::string_view json_text, running_parameters& p,
                          const translator& tr, std::string* why,
                          std::vector<std::string>* set) {
  // After the values are read, the whole set is checked, totals and margin included.
  return apply_json_values(json_text, p, tr, why, set) && valid(p, tr, why);
}

// Reads text such as "140:4,*:7" into {140,4},{1e9,7}. A trailing comma leaves nothing more to
// read and ends the list.
bool parse_margin_bands(std::string_view text, std::vector<margin_band>& out,
                        const translator& tr, std::string* why) {
  std::vector<margin_band> bands;
  auto number = [](std::string_view t, double& v) {
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars must use up the whole item, and an empty item fails, so "140x:4" and ":4" are
    // both refused.
    return r.ec == std::errc{} && r.ptr == t.data() + t.size() && !t.empty();
  };
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{}
                                           : text.substr(comma + 1);
    const size_t colon = item.find(':');
    margin_band b;
    if (colon == std::string_view::npos ||
        !number(item.substr(colon + 1), b.percent) ||
        !(item.substr(0, colon) == "*"
              ? (b.up_to_kmh = any_speed_kmh, true)
              : number(item.substr(0, colon), b.up_to_kmh))) {
      return fail(why, tr.format("\"%s\" is no band; write SPEED:PERCENT, "
                                 "e.g. 140:4,*:7",
                                 item));
    }
    // Only the order is checked here; ranges are left to valid_bands, which apply_options calls
    // next.
    if (!bands.empty() && b.up_to_kmh <= bands.back().up_to_kmh) {
      return fail(why, tr("the bands must rise in speed"));
    }
    bands.push_back(b);
  }
  if (bands.empty()) return fail(why, tr("no margin band"));
  out = std::move(bands);
  return true;
}

// The final check on the settled values: every table field, the count of cars, the totals and the
// margin.
bool valid(const running_parameters& p, const translator& tr,
           std::string* why) {
  const train_parameters& t = p.train;
  for (const named_number& n : train_numbers) {
    if (!in_range(n, t.*n.field)) {
      return fail(
          why, out_of_range(n.name, n.least, n.most, n.unit, t.*n.field, tr));
    }
  }
  if (t.cars < 0 || t.cars > most_cars) {
    return fail(why, cars_refusal("cars", t.cars, tr));
  }
  return valid_totals(t, tr, why) && valid_margin(p.margin, tr, why);
}

int settle_parameters(const train_sources& s, running_parameters& p,
                      const translator& tr, std::string* why) {
  // A scenario value out of range is a data error.
  if (s.scenario != nullptr && !take_scenario(s, p.train, tr, why)) {
    return exit_data;
  }
  // Whether the user gave a value the braking on the level depends on.
  bool braking_given = s.options.braked_mass || s.options.deceleration;
  if (s.params_json != nullptr) {
    std::vector<std::string> set;
    // A bad JSON file is a usage error, and its name is prefixed to the message.
    if (!apply_json_values(*s.params_json, p, tr, why, &set)) {
      *why = s.params_name + ": " + *why;
      return exit_usage;
    }
    for (const std::string& k : set) {
      braking_given |=
          k == "braked_mass_percent" || k == "deceleration_at_100_ms2";
    }
  }
  if (!apply_options(s.options, p, tr, why)) return exit_usage;
  // The deceleration is checked before valid so that it can be blamed on its source. If the user
  // gave the braked mass or the deceleration at 100 %, a bad deceleration is a usage error.
  // Otherwise it is a data error, prefixed with the scenario's place when one is known.
  if (!valid_deceleration(p.train, tr, why)) {
    if (braking_given) return exit_usage;
    if (s.scenario != nullptr && !s.braked_mass_at.empty()) {
      *why = s.braked_mass_at + ": " + *why;
    }
    return exit_data;
  }
  // Returns 0 when every check passes.
  return valid(p, tr, why) ? 0 : exit_usage;
}

}  // namespace scenario
