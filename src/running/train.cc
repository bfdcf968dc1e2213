/*
 * Formats numbers for messages and holds the train's force laws: adhesion falling with speed,
 * tractive effort as the least of three limits, and resistance to motion as a per-tonne term plus
 * an air term. percent_at picks a margin percentage from the ordered bands. take_from_scenario
 * copies two values from a compiled model without checking them. describe and describe_margin
 * build one translated sentence from every parameter, passing each number through value_text and
 * then the translator's decimal form.
 */
#include "running/train.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace scenario {

// Three cases. Whole numbers below 1e15 print with no decimals, so 80 gives "80" and any_speed_kmh
// gives "1000000000". Other nonzero values of magnitude 1e9 or more, or below 1e-3, use %g, so
// 0.0005 gives "0.0005". Everything else uses three decimals with trailing zeros and a bare point
// cut off, so 0.26 gives "0.26".
std::string value_text(double v) {
  char buf[64];
  // A whole number is written whole while every digit is exact.
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    // Writing 0.0 in place of v turns negative zero into "0" rather than "-0".
    std::snprintf(buf, sizeof buf, "%.0f", v == 0 ? 0.0 : v);
    return buf;
  }
  if (v != 0 && (std::fabs(v) >= 1e9 || std::fabs(v) < 1e-3)) {
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
  }
  // Rounds to three places, so 0.1234 becomes "0.123" before the trimming.
  std::snprintf(buf, sizeof buf, "%.3f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

namespace {

std::string num(double v) { return value_text(v); }

}  // namespace

double train_parameters::adhesion_at(double v_ms) const {
  // Curtius and Kniffler, scaled to start at `adhesion`.
  constexpr double at_rest = 7.5 / 44 + 0.161;
  // at_rest is the curve's value at 0 km/h (about 0.3315), so the ratio is 1 at standstill. At 100
  // km/h (27.78 m/s) the curve gives about 0.2131, a ratio of about 0.643; with adhesion 0.33 that
  // yields about 0.212.
  return adhesion * (7.5 / (v_ms * 3.6 + 44) + 0.161) / at_rest;
}

double train_parameters::tractive_effort_n(double v_ms) const {
  // The grip limit uses the locomotive's mass in kg times gravity.
  const double grip = adhesion_at(v_ms) * loco_mass_t * 1000 * gravity_ms2;
  double f = std::min(grip, max_tractive_effort_kn * 1000);
  // At standstill the power limit is skipped, which avoids dividing by zero. With the defaults at
  // 20 m/s, 3000 kW gives 150 kN, below the 250 kN cap.
  if (v_ms > 0) f = std::min(f, power_kw * 1000 / v_ms);
  return f;
}

double train_parameters::resistance_n(double v_ms) const {
  // With the defaults the mass is 360 t and the v^2 coefficient is 10.6. At 20 m/s this gives (8.8
  // + 5.2) * 360 + 10.6 * 400 = 5040 + 4240 = 9280 N.
  return (davis_a_n_per_t + davis_b_n_per_t_per_ms * v_ms) * mass_t() +
         air_n_per_ms2() * v_ms * v_ms;
}

double margin_parameters::percent_at(double kmh) const {
  // The bands are taken in order and the first whose limit covers the speed wins. With the
  // defaults, 150 km/h gives 5 %.
  for (const margin_band& b : bands) {
    if (kmh <= b.up_to_kmh) return b.percent;
  }
  // Speeds above every band take the last band's percentage; with no bands the percentage is 0.
  return bands.empty() ? 0 : bands.back().percent;
}

void take_from_scenario(const scenario_model& m, train_parameters& t) {
  const voce& general = m.voci[voce_index::treno_generale];
  // Zero or negative values leave the default in place.
  if (general.posizione > 0) t.cars = general.posizione;
  if (general.inizio > 0) t.braked_mass_percent = general.inizio;
}

namespace {

std::string describe_margin(const margin_parameters& m, const translator& tr) {
  // Numbers in the reader's language.
  const auto num = [&tr](double v) { return tr.decimal(scenario::num(v)); };
  std::string bands;
  double from = 0;
  for (const margin_band& b : m.bands) {
    if (!bands.empty()) bands += ", ";
    // A band reaching any_speed_kmh is written as "above" the previous band's limit, which `from`
    // carries (0 for the first band). With the defaults the text ends "7 % above 200 km/h".
    bands +=
        b.up_to_kmh >= any_speed_kmh
            ? tr.format("%s %% above %s km/h", num(b.percent), num(from))
            : tr.format("%s %% to %s km/h", num(b.percent), num(b.up_to_kmh));
    from = b.up_to_kmh;
  }
  return tr.format(
      "Margin: %s, plus %s min per 100 km; slack beyond %s times the run "
      "with margin.",
      bands, num(m.minutes_per_100km), num(m.slack_factor));
}

}  // namespace

std::string describe(const running_parameters& p, const translator& tr) {
  // Numbers in the reader's language.
  const auto num = [&tr](double v) { return tr.decimal(scenario::num(v)); };
  const train_parameters& t = p.train;
  return tr.format(
             "Train: locomotive %s t, %s m, %s kW, at most %s kN, "
             "adhesion %s at rest falling with speed (Curtius-Kniffler); "
             "%s cars of %s t and %s m (%s t, %s m); top speed %s km/h;",
             num(t.loco_mass_t), num(t.loco_length_m), num(t.power_kw),
             num(t.max_tractive_effort_kn), num(t.adhesion),
             std::to_string(t.cars), num(t.car_mass_t), num(t.car_length_m),
             num(t.mass_t()), num(t.length_m()), num(t.max_speed_kmh)) +
         tr.format(
             " resistance %s + %s v N/t + (%s + %s per car) v^2 N; "
             "rotating masses %s (locomotive), %s (cars);",
             num(t.davis_a_n_per_t), num(t.davis_b_n_per_t_per_ms),
             num(t.air_front_n_per_ms2), num(t.air_per_car_n_per_ms2),
             num(t.loco_inertia_factor), num(t.car_inertia_factor)) +
         tr.format(
             " curves %s/R per mille, cant %s mm, cant deficiency %s "
             "mm; braked mass %s %%, deceleration %s m/s^2 on the level, "
             "less g*i downhill.",
             num(t.curve_resistance_k), num(t.cant_mm),
             num(t.cant_deficiency_mm), num(t.braked_mass_percent),
             num(t.deceleration_ms2())) +
         " " + describe_margin(p.margin, tr);
}

}  // namespace scenario
