// The one validation of the train's values, for every tool that runs a
// train: the scenario's own (entry 84: cars and braked-mass percentage),
// then a rolling-stock file (`--rolling-stock`), then a JSON object of
// values (`--params`), then the options of the
// command line, each checked where it comes in and named as its source
// names it, and the totals they make checked once at the end. A value out
// of range from the scenario is data (status 65, with its file and line);
// one the user typed is usage (status 64, with the option or JSON key).
#ifndef SCENARIO_RUNNING_TRAIN_VALUES_H_
#define SCENARIO_RUNNING_TRAIN_VALUES_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "model/translation.h"
#include "running/train.h"

namespace scenario {

// The options of the command line, each when given. `cars` is read as a
// number, so that a fraction is refused in words of its own.
struct train_options {
  std::optional<double> cars, train_mass, loco_mass, car_mass, loco_length,
      car_length, power, max_tractive_effort, adhesion, max_speed, braked_mass,
      deceleration, passenger_deceleration, freight_deceleration, cant,
      cant_deficiency, per_100km, slack_factor;
  std::optional<std::string> margin;
};

// Where the values come from. `cars_at` and `braked_mass_at` say where the
// scenario's two values stand ("TRAIN.txt:2", "DIR, entry 84"), to open a
// message on them; empty, the message names the value alone.
struct train_sources {
  const scenario_model* scenario = nullptr;
  std::string cars_at = {}, braked_mass_at = {};
  // The text of a rolling-stock file and its name, for messages.
  const std::string* rolling_stock_json = nullptr;
  std::string rolling_stock_name = {};
  const std::string* params_json = nullptr;  // the text of a params file
  std::string params_name = {};              // the file, for messages
  train_options options = {};
};

// Settles `p` from its defaults and the sources: 0 when every value and
// total is within range, else the status to refuse with (exit_data for a
// value of the scenario, exit_usage for one the user gave) and `why`, in
// the language of `tr`.
int settle_parameters(const train_sources& s, running_parameters& p,
                      const translator& tr, std::string* why);

// The train description's line (from 1) of the record that gives the
// number of cars (`braked_mass` false) or the braked-mass percentage: the
// last whose key holds "vetture", or "frenata" and "massa", as the
// compiler takes the last; 0 when none does.
int train_value_line(std::string_view train_text, bool braked_mass);

// Why `text` cannot be read as JSON, in words that fit: a number too large
// for a double is named with its key ("\"power_kw\": the number 1e400 is too
// large"); else "not a JSON object".
std::string unreadable_json(std::string_view text, const translator& tr);

// Applies a JSON object of overrides, e.g. {"power_kw": 2000, "cars": 5,
// "margin": {"bands": [[140, 4], [null, 7]], "minutes_per_100km": 1.5}};
// the names are those of train_parameters and margin_parameters. Each
// value is checked as it is read; returns false with `why` for malformed
// text, an unknown name or a value out of range. The messages are in the
// language of `tr`, as are those below; the names in them stay as the
// JSON writes them. `set`, when given, receives each name set.
bool apply_json_overrides(std::string_view json_text, running_parameters& p,
                          const translator& tr, std::string* why,
                          std::vector<std::string>* set = nullptr);

// Parses a list of margin bands "140:4,160:5,200:6,*:7" (speed band upper
// bound in km/h, then percent; "*" for every speed above).
bool parse_margin_bands(std::string_view text, std::vector<margin_band>& out,
                        const translator& tr, std::string* why);

// Checks that every value, and every total derived from them, is a finite
// number within the range the manual states. Returns false with `why`
// naming the value and its range otherwise.
bool valid(const running_parameters& p, const translator& tr, std::string* why);

}  // namespace scenario

#endif  // SCENARIO_RUNNING_TRAIN_VALUES_H_
