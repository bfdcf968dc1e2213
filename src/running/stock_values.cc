/*
 * Takes a train from a rolling-stock JSON text into the train parameters, then refuses scenario
 * values and command-line options that its vehicles or tables already give. take_rolling_stock
 * checks that the text parses, reads the consist and stores it in t.stock. stock_leaves tests one
 * JSON key against the two lists of replaced names, and stock_leaves_options runs it for each
 * option that was given, naming the option by its flag. The checks refuse nothing until
 * take_rolling_stock has stored a stock, so it must run first.
 */
#include "running/stock_values.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "running/rolling_stock.h"

namespace scenario {
namespace {

// Stores the message and returns false, so each failure is a single return; `why` must point at a
// string.
bool fail(std::string* why, std::string text) {
  *why = std::move(text);
  return false;
}

// The values of the locomotive-and-cars train, which a rolling-stock file
// describes by its vehicles instead, by JSON name; the power and the
// maximum effort, which its tables replace when it has them.
constexpr std::string_view replaced_by_vehicles[] = {"cars",
                                                     "loco_mass_t",
                                                     "loco_length_m",
                                                     "car_mass_t",
                                                     "car_length_m",
                                                     "davis_a_n_per_t",
                                                     "davis_b_n_per_t_per_ms",
                                                     "air_front_n_per_ms2",
                                                     "air_per_car_n_per_ms2",
                                                     "loco_inertia_factor",
                                                     "car_inertia_factor"};
// Refused only when the consist gives its effort by tables, as stock_leaves checks before this
// list.
constexpr std::string_view replaced_by_tables[] = {"power_kw",
                                                   "max_tractive_effort_kn"};

// The options of those values, with the JSON name each sets.
struct option_name {
  // A pointer to member: the loop reads o.*given, so one table covers all the options without
  // naming each field.
  std::optional<double> train_options::*given;
  std::string_view option, key;
};
// Both --train-mass and --car-mass map to car_mass_t, so either is refused as the cars' mass.
constexpr option_name options_of_train[] = {
    {&train_options::cars, "--cars", "cars"},
    {&train_options::train_mass, "--train-mass", "car_mass_t"},
    {&train_options::loco_mass, "--loco-mass", "loco_mass_t"},
    {&train_options::car_mass, "--car-mass", "car_mass_t"},
    {&train_options::loco_length, "--loco-length", "loco_length_m"},
    {&train_options::car_length, "--car-length", "car_length_m"},
    {&train_options::power, "--power", "power_kw"},
    {&train_options::max_tractive_effort, "--max-tractive-effort",
     "max_tractive_effort_kn"},
};

}  // namespace

bool take_rolling_stock(const std::string& text, train_parameters& t,
                        const translator& tr, std::string* why) {
  // The syntax is checked first, so a malformed text gets the unreadable-JSON message rather than
  // whatever read_rolling_stock reports.
  if (!nlohmann::json::accept(text))
    return fail(why, unreadable_json(text, tr));
  // The consist is read into a local, so `t` is left untouched whenever reading fails.
  consist c;
  if (!read_rolling_stock(text, c, tr, why)) return false;
  // A top speed of zero or less counts as not given and keeps the scenario's maximum speed.
  if (c.top_speed_kmh > 0) t.max_speed_kmh = c.top_speed_kmh;
  t.stock = std::move(c);
  return true;
}

bool stock_leaves(const train_parameters& t, std::string_view key,
                  const std::string& shown, const translator& tr,
                  std::string* why) {
  // Without rolling stock nothing is replaced, so every key passes.
  if (!t.stock) return true;
  for (std::string_view k : replaced_by_vehicles) {
    if (k == key) {
      return fail(why, tr.format("%s describes the train that the "
                                 "rolling-stock file describes by its "
                                 "vehicles; give one of them",
                                 shown));
    }
  }
  // Power and maximum effort clash only when the stock brings effort tables.
  if (!t.effort_from_table()) return true;
  for (std::string_view k : replaced_by_tables) {
    if (k == key) {
      return fail(why, tr.format("%s limits the tractive effort that the "
                                 "rolling-stock file gives by its tables; "
                                 "give one of them",
                                 shown));
    }
  }
  return true;
}

bool stock_leaves_options(const train_options& o, const train_parameters& t,
                          const translator& tr, std::string* why) {
  for (const option_name& n : options_of_train) {
    // Only options that hold a value are checked; the first refusal ends the loop with its message
    // in `why`.
    if ((o.*n.given) &&
        !stock_leaves(t, n.key, std::string(n.option), tr, why)) {
      return false;
    }
  }
  return true;
}

}  // namespace scenario
