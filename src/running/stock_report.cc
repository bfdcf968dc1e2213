/*
 * Builds the "rolling_stock" object of a train's JSON parameters from its consist and swaps it in
 * for the locomotive-and-cars keys. put_rolling_stock first erases those keys, and also the power
 * and maximum effort when the consist has an effort table. It then stores the object built by
 * stock_json under "rolling_stock". Masses and coefficients are rounded to a millionth, and the
 * tractive-effort table becomes a list of pairs.
 */
#include "running/stock_report.h"

#include <cmath>

namespace scenario {
namespace {

using nlohmann::ordered_json;

// A total to a millionth, without the float noise of its sums.
double millionths(double v) { return std::round(v * 1e6) / 1e6; }

// Dereferences t.stock without a check, so call it only for a train that has rolling stock, as
// put_rolling_stock's callers do.
ordered_json stock_json(const train_parameters& t) {
  const consist& c = *t.stock;
  ordered_json effort = ordered_json::array();
  // Each point becomes a two-element array [e.kmh, e.n], so the table is an array of pairs in the
  // consist's order rather than of objects.
  for (const effort_point& e : c.effort) effort.push_back({e.kmh, e.n});
  // Keys come out in this order because the object is ordered_json; a braking acceleration the
  // consist lacks is written as null rather than left out.
  return {{"train", c.train_id},
          {"vehicles", c.vehicles},
          {"traction_units", c.traction_units},
          {"freight", c.freight},
          {"empty_mass_t", millionths(c.empty_mass_t)},
          {"driven_mass_t", millionths(c.driven_mass_t)},
          {"rotation_factor", millionths(c.rotation_factor)},
          {"traction_base_permille_t", millionths(c.traction_base_permille_t)},
          {"traction_air_permille_t", millionths(c.traction_air_permille_t)},
          {"cars_loaded_mass_t", millionths(c.cars_loaded_mass_t)},
          {"car_base_permille", millionths(c.car_base_permille)},
          {"car_rolling_permille", millionths(c.car_rolling_permille)},
          {"car_air_permille", millionths(c.car_air_permille)},
          {"tractive_effort", effort},
          {"a_braking_ms2", c.a_braking_ms2 ? ordered_json(*c.a_braking_ms2)
                                            : ordered_json(nullptr)},
          {"braking_of_stock", t.braking_of_stock()},
          {"passenger_deceleration_ms2", t.passenger_deceleration_ms2},
          {"freight_deceleration_ms2", t.freight_deceleration_ms2}};
}

}  // namespace

void put_rolling_stock(const train_parameters& t, ordered_json& parameters) {
  for (const char* replaced :
       {"loco_mass_t", "loco_length_m", "cars", "car_mass_t", "car_length_m",
        "davis_a_n_per_t", "davis_b_n_per_t_per_ms", "air_front_n_per_ms2",
        "air_per_car_n_per_ms2", "loco_inertia_factor", "car_inertia_factor"}) {
    // Erasing a key that is absent does nothing, so any parameters object can be passed.
    parameters.erase(replaced);
  }
  // Without an effort table the power and maximum effort stay, since they still shape the train's
  // effort.
  if (t.effort_from_table()) {
    parameters.erase("power_kw");
    parameters.erase("max_tractive_effort_kn");
  }
  parameters["rolling_stock"] = stock_json(t);
}

}  // namespace scenario
