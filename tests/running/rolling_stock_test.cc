// A train described by its vehicles: the resistance formulas of traction
// units and of passenger (Sauthoff) and freight (Strahl) cars, a constant
// tractive effort run against its resistance and the balance speed it
// reaches, set against their closed forms, two locomotives starting a
// train, the order of the sources, and files refused by their key's path.
#include "running/rolling_stock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "model/exit_status.h"
#include "running/running_time.h"
#include "running/train_values.h"

namespace scenario {
namespace {

constexpr double g = 9.81;

// A file of one train formed of `formation`, with `vehicles` (JSON
// objects, comma-separated).
std::string stock_file(const std::string& vehicles,
                       const std::string& formation) {
  return R"({"schema": "rolling-stock",
             "schema_version": "2022.05",
             "trains": [{"id": "t1", "name": "test", "formation": [)" +
         formation + R"(]}], "vehicles": [)" + vehicles + "]}";
}

// The parameters a file gives, settled as every tool settles them.
running_parameters settled(const std::string& file,
                           const train_options& options = {},
                           const std::string* params = nullptr) {
  running_parameters p;
  train_sources s{.rolling_stock_json = &file,
                  .rolling_stock_name = "stock.json",
                  .params_json = params,
                  .params_name = "params.json",
                  .options = options};
  std::string why;
  EXPECT_EQ(settle_parameters(s, p, translator(), &why), 0) << why;
  return p;
}

// A level, straight line of `metres` with a limit of `kmh`, stops at both
// ends.
running_line level_line(int64_t metres, float kmh) {
  running_line l;
  l.line_limit_kmh = step_profile(metres + 1, kmh);
  l.slowdown_kmh = step_profile(metres + 1, 0);
  l.gradient_permille = step_profile(metres + 1, 0);
  l.curve_radius_m = step_profile(metres + 1, 0);
  l.curves_known = true;
  l.points = {{1, "A", 0, 3600, 0, true}, {2, "B", metres, 7200, 0, true}};
  return l;
}

// A locomotive of 80 t, all driven, with no air term (so that its
// resistance is constant), a constant tractive effort of `effort_n`, and
// ten freight cars of 20 t carrying 60 t each (Strahl: 1.0 + 5.0 (v/100)^2
// per mille of 800 t).
std::string freight_train(double effort_n) {
  return stock_file(
      R"({"id": "loco", "vehicle_type": "traction unit", "length": 20,
          "mass": 80, "mass_traction": 80, "speed_limit": 200,
          "base_resistance": 2.5, "rolling_resistance": 1.5,
          "air_resistance": 0, "tractive_effort": [[0, )" +
          std::to_string(effort_n) + R"(]]},
         {"id": "wagon", "vehicle_type": "freight", "length": 15, "mass": 20,
          "load_limit": 60, "speed_limit": 300, "base_resistance": 1.0,
          "air_resistance": 5.0})",
      R"("loco", "wagon", "wagon", "wagon", "wagon", "wagon", "wagon",
          "wagon", "wagon", "wagon", "wagon")");
}

// That train's resistance A + B v^2 and accelerated mass, by hand.
struct closed_form {
  double a_n = g * (2.5 * 80 + 1.0 * 800);
  double b_n_per_ms2 = g * 800 * 5.0 / 1000 * std::pow(3.6 / 100, 2) * 1000;
  // Rotating masses: 1.15 for the locomotive, 1.04 for the cars (their
  // defaults), weighted by the empty masses, over the loaded 880 t.
  double mass_kg = 880e3 * (80 * 1.15 + 200 * 1.04) / 280;
};

TEST(rolling_stock, a_constant_effort_on_the_level_runs_its_closed_form) {
  const double f = 100000;
  const running_parameters p = settled(freight_train(f));
  const closed_form c;
  EXPECT_DOUBLE_EQ(p.train.mass_t(), 880);
  EXPECT_DOUBLE_EQ(p.train.length_m(), 170);
  EXPECT_NEAR(p.train.resistance_n(0), c.a_n, 1e-6);
  // m dv/dt = F - A - B v^2: v^2 = V^2 (1 - exp(-2 B x / m)) and
  // t = m / sqrt(B (F - A)) * acosh(exp(B x / m)), V^2 = (F - A) / B.
  const double top2 = (f - c.a_n) / c.b_n_per_ms2;
  const double k = std::sqrt(c.b_n_per_ms2 * (f - c.a_n)) / c.mass_kg;
  const running_result r =
      run_fastest(level_line(20000, 300), p, /*step_m=*/0.25);
  for (const double x : {100.0, 500.0, 1000.0, 2000.0}) {
    const auto node = static_cast<size_t>(x / 0.25);
    const double v =
        std::sqrt(top2 * (1 - std::exp(-2 * c.b_n_per_ms2 * x / c.mass_kg)));
    const double t = std::acosh(std::exp(c.b_n_per_ms2 * x / c.mass_kg)) / k;
    EXPECT_NEAR(r.speed_ms[node], v, 0.002 * v) << "at " << x << " m";
    EXPECT_NEAR(r.time_s[node], t, 0.002 * t) << "at " << x << " m";
  }
}

TEST(rolling_stock, a_strahl_train_reaches_its_balance_speed) {
  const double f = 60000;
  const running_parameters p = settled(freight_train(f));
  const closed_form c;
  const double balance = std::sqrt((f - c.a_n) / c.b_n_per_ms2);  // 113 km/h
  ASSERT_LT(balance * 3.6, 120);
  const running_result r = run_fastest(level_line(80000, 200), p);
  double top = 0;
  for (double v : r.speed_ms) top = std::max(top, v);
  EXPECT_LE(top, balance * (1 + 1e-9));
  EXPECT_GT(top, balance * 0.998);
  // The top speed is the least of the vehicles': the locomotive's 200.
  EXPECT_EQ(p.train.max_speed_kmh, 200);
}

TEST(rolling_stock, resistance_of_sauthoff_cars_and_a_traction_unit) {
  // Two passenger cars whose coefficients average to 1.5, 1.0 and 2.0 per
  // mille, each 40 t with 5 t of load; at 100 km/h Sauthoff gives
  // 1.5 + 1.0 + 2.0 * 1.15^2 = 5.145 per mille of 90 t.
  const std::string cars =
      R"({"id": "a", "vehicle_type": "passenger", "length": 26.4, "mass": 40,
          "load_limit": 5, "base_resistance": 1.0, "rolling_resistance": 0.5,
          "air_resistance": 1.5},
         {"id": "b", "vehicle_type": "passenger", "length": 26.4, "mass": 40,
          "load_limit": 5, "base_resistance": 2.0, "rolling_resistance": 1.5,
          "air_resistance": 2.5})";
  const double sauthoff = 90e3 * g * 5.145 / 1000;
  const std::string idle_loco =
      R"({"id": "l", "vehicle_type": "traction unit", "length": 16,
          "mass": 80, "base_resistance": 0, "rolling_resistance": 0,
          "air_resistance": 0})";
  const running_parameters only_cars =
      settled(stock_file(idle_loco + "," + cars, R"("l", "a", "b")"));
  EXPECT_NEAR(only_cars.train.resistance_n(100 / 3.6), sauthoff, 1e-6);
  // A traction unit of 60 t driven and 20 t carried: 2.5 per mille of the
  // driven, 1.5 of the carried, 3.0 * 1.15^2 of the whole.
  const std::string loco =
      R"({"id": "l", "vehicle_type": "traction unit", "length": 16,
          "mass": 80, "mass_traction": 60, "base_resistance": 2.5,
          "rolling_resistance": 1.5, "air_resistance": 3.0})";
  const running_parameters both =
      settled(stock_file(loco + "," + cars, R"("l", "a", "b")"));
  const double unit = g * (2.5 * 60 + 1.5 * 20 + 3.0 * 80 * 1.15 * 1.15);
  EXPECT_NEAR(both.train.resistance_n(100 / 3.6), unit + sauthoff, 1e-6);
  // The loaded 170 t count for the gradient; the passenger train brakes at
  // the planning 0.375 m/s^2, no vehicle giving its own.
  EXPECT_DOUBLE_EQ(both.train.mass_t(), 170);
  EXPECT_DOUBLE_EQ(both.train.deceleration_ms2(), 0.375);
}

TEST(rolling_stock, two_locomotives_start_a_train_with_both_efforts) {
  const std::string vehicles =
      R"({"id": "loco", "vehicle_type": "traction unit", "length": 19,
          "mass": 84, "base_resistance": 2.5, "rolling_resistance": 1.5,
          "air_resistance": 4.0,
          "tractive_effort": [[0, 150000], [40, 150000], [120, 70000]]},
         {"id": "w", "vehicle_type": "freight", "length": 15, "mass": 25,
          "load_limit": 65, "base_resistance": 1.2, "air_resistance": 6.0,
          "a_braking": -0.3})";
  std::string wagons;
  for (int i = 0; i < 20; ++i) wagons += R"(, "w")";
  const running_parameters one =
      settled(stock_file(vehicles, R"("loco")" + wagons));
  const running_parameters two =
      settled(stock_file(vehicles, R"("loco", "loco")" + wagons));
  EXPECT_EQ(two.train.traction_units(), 2);
  EXPECT_DOUBLE_EQ(two.train.driven_mass_t(), 168);
  // The tables add, and are held: 300 kN from rest, 140 kN beyond 120.
  EXPECT_DOUBLE_EQ(two.train.tractive_effort_n(0), 300000);
  EXPECT_DOUBLE_EQ(two.train.tractive_effort_n(80 / 3.6), 220000);
  EXPECT_DOUBLE_EQ(two.train.tractive_effort_n(150 / 3.6), 140000);
  EXPECT_DOUBLE_EQ(two.train.deceleration_ms2(), 0.3);
  // From rest on the level: a = (F - A) / m over the first 10 m, where the
  // speed stays low enough for the air term to be small.
  for (const running_parameters* p : {&one, &two}) {
    const train_parameters& t = p->train;
    const double a = (t.tractive_effort_n(0) - t.resistance_n(0)) /
                     (t.accelerated_mass_t() * 1000);
    const running_result r = run_fastest(level_line(5000, 100), *p, 0.25);
    const double v = r.speed_ms[40];  // at 10 m
    EXPECT_NEAR(v, std::sqrt(2 * a * 10), 0.005 * v)
        << t.traction_units() << " locomotives";
  }
  const running_result r1 = run_fastest(level_line(5000, 100), one, 0.25);
  const running_result r2 = run_fastest(level_line(5000, 100), two, 0.25);
  EXPECT_LT(r2.legs[0].fastest_s, r1.legs[0].fastest_s);
}

// Without tables, adhesion bounds the effort on the driven mass of every
// unit, and each unit gives the power and the maximum effort.
TEST(rolling_stock, without_tables_adhesion_on_the_driven_mass_bounds) {
  const std::string vehicles =
      R"({"id": "m", "vehicle_type": "multiple unit", "length": 70,
          "mass": 120, "mass_traction": 60, "load_limit": 15,
          "speed_limit": 160, "base_resistance": 2, "rolling_resistance": 1,
          "air_resistance": 5})";
  train_options o;
  o.max_tractive_effort = 1000;  // kN: adhesion binds
  const running_parameters p = settled(stock_file(vehicles, R"("m", "m")"), o);
  EXPECT_NEAR(p.train.tractive_effort_n(0), 0.33 * 120e3 * g, 1e-6);
  EXPECT_DOUBLE_EQ(p.train.mass_t(), 270);
  EXPECT_DOUBLE_EQ(p.train.length_m(), 140);
  const running_parameters weak = settled(stock_file(vehicles, R"("m", "m")"));
  // Two units of at most 250 kN each: 500 kN, above the 388 kN adhesion.
  EXPECT_NEAR(weak.train.tractive_effort_n(0), 0.33 * 120e3 * g, 1e-6);
  EXPECT_NEAR(weak.train.tractive_effort_n(100 / 3.6), 2 * 3000e3 / (100 / 3.6),
              1e-6);
}

// The scenario's values, then the file, then --params, then the options.
TEST(rolling_stock, sources_take_their_turns_and_contradictions_are_refused) {
  const std::string file = freight_train(100000);
  scenario_model m;
  m.voci[voce_index::treno_generale].posizione = 12;  // cars
  m.voci[voce_index::treno_generale].inizio = 80;     // braked mass
  running_parameters p;
  std::string why;
  train_sources s{.scenario = &m,
                  .rolling_stock_json = &file,
                  .rolling_stock_name = "stock.json"};
  ASSERT_EQ(settle_parameters(s, p, translator(), &why), 0) << why;
  // The file's vehicles and braking, not the scenario's 12 cars and 80 %.
  EXPECT_DOUBLE_EQ(p.train.mass_t(), 880);
  EXPECT_DOUBLE_EQ(p.train.deceleration_ms2(), 0.225);
  EXPECT_NE(describe(p, translator()).find("planning figure of a freight"),
            std::string::npos);

  const std::string params =
      R"({"max_speed_kmh": 90, "braked_mass_percent": 60})";
  train_options o;
  o.freight_deceleration = 0.3;
  o.cant = 120;
  const running_parameters q = settled(file, o, &params);
  EXPECT_EQ(q.train.max_speed_kmh, 90);
  EXPECT_EQ(q.train.cant_mm, 120);
  // A braked mass given after the file brakes by lambda again.
  EXPECT_DOUBLE_EQ(q.train.deceleration_ms2(), 0.5 * 0.6);
  train_options faster;
  faster.max_speed = 70;
  EXPECT_EQ(settled(file, faster, &params).train.max_speed_kmh, 70);
  train_options planning;
  planning.freight_deceleration = 0.3;
  EXPECT_DOUBLE_EQ(settled(file, planning).train.deceleration_ms2(), 0.3);

  // Each refused: a params file, or an option (none when null) of `value`.
  const struct {
    const char* params;
    std::optional<double> train_options::*option;
    const char* says;
  } refused[] = {
      {R"({"cars": 5})", nullptr, "params.json: \"cars\" describes the train"},
      {R"({"davis_a_n_per_t": 5})", nullptr, "\"davis_a_n_per_t\" describes"},
      {R"({"power_kw": 5000})", nullptr,
       "\"power_kw\" limits the tractive effort"},
      {"{}", &train_options::cars, "--cars describes the train"},
      {"{}", &train_options::train_mass, "--train-mass describes the train"},
      {"{}", &train_options::loco_mass, "--loco-mass describes the train"},
      {"{}", &train_options::max_tractive_effort,
       "--max-tractive-effort limits"},
  };
  for (const auto& c : refused) {
    running_parameters r;
    const std::string json = c.params;
    train_sources bad{.rolling_stock_json = &file,
                      .rolling_stock_name = "stock.json",
                      .params_json = &json,
                      .params_name = "params.json"};
    if (c.option != nullptr) bad.options.*c.option = 3;
    EXPECT_EQ(settle_parameters(bad, r, translator(), &why), exit_usage)
        << c.says;
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
  }
}

TEST(rolling_stock, a_file_that_does_not_match_is_refused_at_its_key) {
  const std::string loco =
      R"({"id": "l", "vehicle_type": "traction unit", "length": 16,
          "mass": 80, "base_resistance": 2, "rolling_resistance": 1,
          "air_resistance": 3})";
  const std::string car =
      R"({"id": "c", "vehicle_type": "passenger", "length": 26, "mass": 40,
          "base_resistance": 1.5, "air_resistance": 2})";
  const struct {
    std::string file;
    const char* says;
  } cases[] = {
      {"{", "stock.json: not a JSON object"},
      {"[1]", "stock.json: not a JSON object"},
      {stock_file(R"({"id": "l", "vehicle_type": "traction unit",
                      "length": 16, "mass": 1e400})",
                  R"("l")"),
       "stock.json: \"mass\": the number 1e400 is too large"},
      {R"({"trains": [], "vehicles": []})",
       "stock.json: trains: must be a list"},
      {R"({"trains": [{"formation": ["l"]}], "vehicles": [)" + loco +
           R"(], "owner": "x"})",
       "stock.json: owner: is no key of a rolling-stock file"},
      {stock_file(R"({"id": "l", "vehicle_type": "traction unit",
                      "length": 16})",
                  R"("l")"),
       "stock.json: vehicles[0].mass: is missing"},
      {stock_file(loco + R"(, {"id": "c", "vehicle_type": "tender",
                              "length": 9, "mass": 30})",
                  R"("l", "c")"),
       "stock.json: vehicles[1].vehicle_type: \"tender\" is no vehicle type"},
      {stock_file(loco + R"(, {"id": "c", "vehicle_type": "passenger",
                              "length": "long", "mass": 30})",
                  R"("l", "c")"),
       "stock.json: vehicles[1].length: must be a number"},
      {stock_file(loco + R"(, {"id": "c", "vehicle_type": "passenger",
                              "length": 26, "mass": 30, "colour": "red"})",
                  R"("l", "c")"),
       "stock.json: vehicles[1].colour: is no key of a vehicle"},
      {stock_file(R"({"id": "l", "vehicle_type": "traction unit",
                      "length": 16, "mass": 80,
                      "tractive_effort": [[0, 2e5], [60, 1e5], [50, 9e4]]})",
                  R"("l")"),
       "stock.json: vehicles[0].tractive_effort[2][0]: the speeds of the "
       "table must rise"},
      {stock_file(R"({"id": "l", "vehicle_type": "traction unit",
                      "length": 16, "mass": 80, "tractive_effort": [[0]]})",
                  R"("l")"),
       "stock.json: vehicles[0].tractive_effort[0]: must be a pair"},
      {stock_file(R"({"id": "l", "vehicle_type": "traction unit",
                      "length": 16, "mass": 80, "a_braking": 0.5})",
                  R"("l")"),
       "stock.json: vehicles[0].a_braking: must be from -1.5 to -0.05; it is "
       "0.5"},
      {stock_file(R"({"id": "l", "vehicle_type": "traction unit",
                      "length": 16, "mass": 80, "mass_traction": 90})",
                  R"("l")"),
       "stock.json: vehicles[0].mass_traction: must be above 0 and at most"},
      {stock_file(loco + "," + loco, R"("l")"),
       "stock.json: vehicles[1].id: another vehicle has the id \"l\""},
      {stock_file(loco + "," + car, R"("l", "x")"),
       "stock.json: trains[0].formation[1]: no vehicle has the id \"x\""},
      {stock_file(car, R"("c")"),
       "stock.json: trains[0].formation: a train needs a traction unit"},
      {stock_file(loco + "," + car + R"(, {"id": "f", "vehicle_type":
                   "freight", "length": 14, "mass": 25})",
                  R"("l", "c", "f")"),
       "stock.json: trains[0].formation: a train's cars are all passenger"},
      {stock_file(loco + R"(, {"id": "m", "vehicle_type": "traction unit",
                   "length": 16, "mass": 80, "tractive_effort": [[0, 1e5]]})",
                  R"("l", "m")"),
       "stock.json: trains[0].formation: either every traction unit"},
      {stock_file(loco + R"(, {"id": "c", "vehicle_type": "passenger",
                   "length": 26, "mass": 40, "tractive_effort": [[0, 1e5]]})",
                  R"("l", "c")"),
       "stock.json: vehicles[1].tractive_effort: a car gives no tractive"},
      {R"({"trains": [{"id": "t", "formation": []}], "vehicles": [)" + loco +
           "]}",
       "stock.json: trains[0].formation: must be a list of 1 to 200"},
      {R"({"trains": [{"id": "t", "formation": ["l"], "speed": 3}],
          "vehicles": [)" +
           loco + "]}",
       "stock.json: trains[0].speed: is no key of a train"},
  };
  for (const auto& c : cases) {
    running_parameters p;
    std::string why;
    train_sources s{.rolling_stock_json = &c.file,
                    .rolling_stock_name = "stock.json"};
    EXPECT_EQ(settle_parameters(s, p, translator(), &why), exit_usage)
        << c.says;
    EXPECT_EQ(why.substr(0, std::string(c.says).size()), c.says) << why;
  }
}

}  // namespace
}  // namespace scenario
