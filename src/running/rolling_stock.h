// A train described by its vehicles, as planners keep rolling stock: a
// JSON file of vehicles (masses, length, top speed, rotating mass,
// resistance coefficients, a tractive-effort table, a braking figure) and
// trains formed of them, read and checked key by key into the totals and
// laws of force the running-time calculation takes.
#ifndef SCENARIO_RUNNING_ROLLING_STOCK_H_
#define SCENARIO_RUNNING_ROLLING_STOCK_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/translation.h"

namespace scenario {

// One point of a tractive-effort table: at `kmh`, `n` newtons.
struct effort_point {
  double kmh = 0;
  double n = 0;
};

// The train a rolling-stock file forms, reduced to what the run needs.
struct consist {
  std::string train_id;  // as the file names it
  int vehicles = 0;
  int traction_units = 0;  // traction units and multiple units
  bool freight = false;    // its cars are freight cars (Strahl)
  double length_m = 0;
  double empty_mass_t = 0;
  double loaded_mass_t = 0;  // the train runs loaded
  double driven_mass_t = 0;  // on the driven axles of every traction unit
  // The rotating-mass factor of the train, weighted by empty masses.
  double rotation_factor = 1;
  double top_speed_kmh = 0;  // the least of the vehicles'
  // Traction units: sums of coefficient (per mille) times mass (t) of
  // f_Rtd0 on the driven mass, f_Rtc0 on the carried mass and f_Rt2 on both.
  double traction_base_permille_t = 0;
  double traction_air_permille_t = 0;
  // Cars: their loaded mass and their coefficients averaged over them
  // (f_Rw0, f_Rw1 of Sauthoff, f_Rw2), per mille.
  double cars_loaded_mass_t = 0;
  double car_base_permille = 0;
  double car_rolling_permille = 0;
  double car_air_permille = 0;
  // The traction units' tables added into one; empty when none gives one.
  std::vector<effort_point> effort;
  // The least service deceleration a vehicle gives (`a_braking`), m/s^2,
  // positive; none when no vehicle gives one.
  std::optional<double> a_braking_ms2;

  // The resistance to motion on the level and straight at `v_ms`, N.
  double resistance_n(double v_ms) const;
  // The tables' tractive effort at `v_ms`, N: linear between points, held
  // before the first and beyond the last.
  double table_effort_n(double v_ms) const;
};

// The allowance for head wind in the air term (delta v_air) and the
// reference speed v00 of the resistance formulas, km/h.
constexpr double head_wind_kmh = 15;
constexpr double reference_speed_kmh = 100;

// The service deceleration used when no vehicle gives one, m/s^2: the
// usual planning figures for a passenger and a freight train.
constexpr double passenger_planning_braking_ms2 = 0.375;
constexpr double freight_planning_braking_ms2 = 0.225;

// Reads the first train of a rolling-stock JSON text. False with `why`
// (the JSON path of the bad key and what is wrong, in the language of
// `tr`) for a text that does not match the format.
bool read_rolling_stock(std::string_view json_text, consist& out,
                        const translator& tr, std::string* why);

}  // namespace scenario

#endif  // SCENARIO_RUNNING_ROLLING_STOCK_H_
