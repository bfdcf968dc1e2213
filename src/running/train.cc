#include "running/train.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace scenario {

std::string value_text(double v) {
  char buf[64];
  // A whole number is written whole while every digit is exact.
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", v == 0 ? 0.0 : v);
    return buf;
  }
  if (v != 0 && (std::fabs(v) >= 1e9 || std::fabs(v) < 1e-3)) {
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
  }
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
  return adhesion * (7.5 / (v_ms * 3.6 + 44) + 0.161) / at_rest;
}

double train_parameters::tractive_effort_n(double v_ms) const {
  if (effort_from_table()) return stock->table_effort_n(v_ms);
  const double grip = adhesion_at(v_ms) * driven_mass_t() * 1000 * gravity_ms2;
  const int units = traction_units();
  double f = std::min(grip, units * max_tractive_effort_kn * 1000);
  if (v_ms > 0) f = std::min(f, units * power_kw * 1000 / v_ms);
  return f;
}

double train_parameters::resistance_n(double v_ms) const {
  if (stock) return stock->resistance_n(v_ms);
  return (davis_a_n_per_t + davis_b_n_per_t_per_ms * v_ms) * mass_t() +
         air_n_per_ms2() * v_ms * v_ms;
}

double margin_parameters::percent_at(double kmh) const {
  for (const margin_band& b : bands) {
    if (kmh <= b.up_to_kmh) return b.percent;
  }
  return bands.empty() ? 0 : bands.back().percent;
}

void take_from_scenario(const scenario_model& m, train_parameters& t) {
  const voce& general = m.voci[voce_index::treno_generale];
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

// The train of a rolling-stock file: its vehicles, effort, resistance and
// rotating masses.
std::string describe_stock(const train_parameters& t, const translator& tr) {
  const auto num = [&tr](double v) { return tr.decimal(scenario::num(v)); };
  const consist& c = *t.stock;
  const std::string effort =
      t.effort_from_table()
          ? tr.format(
                "tractive effort from a table of %d points, %s kN at "
                "rest",
                static_cast<int>(c.effort.size()),
                num(c.effort.front().n / 1000))
          : tr.format(
                "%s kW, at most %s kN, adhesion %s at rest on the driven "
                "mass, falling with speed (Curtius-Kniffler)",
                num(t.power_kw), num(t.max_tractive_effort_kn),
                num(t.adhesion));
  // Per mille times tonnes is kilograms; times g, newtons.
  const double kn = gravity_ms2 / 1000;
  const std::string cars =
      c.cars_loaded_mass_t <= 0 ? tr("no cars")
      : c.freight               ? tr.format(
                                      "freight cars (Strahl) %s + %s (v/100)^2 per mille of "
                                                    "%s t",
                                      num(c.car_base_permille), num(c.car_air_permille),
                                      num(c.cars_loaded_mass_t))
                  : tr.format(
                        "passenger cars (Sauthoff) %s + %s v/100 + %s ((v + "
                        "15)/100)^2 per mille of %s t",
                        num(c.car_base_permille), num(c.car_rolling_permille),
                        num(c.car_air_permille), num(c.cars_loaded_mass_t));
  return tr.format(
             "Train: %s of the rolling-stock file (vehicles: %d, "
             "traction units: %d), %s t loaded (%s t empty), %s m, "
             "driven mass %s t; %s; top speed %s km/h;",
             c.train_id, c.vehicles, c.traction_units, num(c.loaded_mass_t),
             num(c.empty_mass_t), num(c.length_m), num(c.driven_mass_t), effort,
             num(t.max_speed_kmh)) +
         tr.format(
             " resistance: traction units %s kN + %s kN ((v + 15)/100)^2, "
             "%s; rotating masses %s;",
             num(c.traction_base_permille_t * kn),
             num(c.traction_air_permille_t * kn), cars, num(c.rotation_factor));
}

// The braking: the rolling stock's, or lambda's.
std::string describe_braking(const train_parameters& t, const translator& tr) {
  const auto num = [&tr](double v) { return tr.decimal(scenario::num(v)); };
  if (!t.braking_of_stock()) {
    return tr.format("braked mass %s %%, deceleration %s m/s^2 on the level",
                     num(t.braked_mass_percent), num(t.deceleration_ms2()));
  }
  return t.stock->a_braking_ms2
             ? tr.format(
                   "deceleration %s m/s^2 on the level (the vehicles' "
                   "a_braking)",
                   num(t.deceleration_ms2()))
         : t.stock->freight
             ? tr.format(
                   "deceleration %s m/s^2 on the level (the planning "
                   "figure of a freight train)",
                   num(t.deceleration_ms2()))
             : tr.format(
                   "deceleration %s m/s^2 on the level (the planning "
                   "figure of a passenger train)",
                   num(t.deceleration_ms2()));
}

}  // namespace

std::string describe(const running_parameters& p, const translator& tr) {
  // Numbers in the reader's language.
  const auto num = [&tr](double v) { return tr.decimal(scenario::num(v)); };
  const train_parameters& t = p.train;
  if (t.stock) {
    return describe_stock(t, tr) +
           tr.format(
               " curves %s/R per mille, cant %s mm, cant deficiency %s "
               "mm; %s, less g*i downhill.",
               num(t.curve_resistance_k), num(t.cant_mm),
               num(t.cant_deficiency_mm), describe_braking(t, tr)) +
           " " + describe_margin(p.margin, tr);
  }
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
