// The train's values when a rolling-stock file describes it: the file's
// train taken over the scenario's, and the values of a locomotive and its
// cars refused after it, since they would contradict its vehicles.
#ifndef SCENARIO_RUNNING_STOCK_VALUES_H_
#define SCENARIO_RUNNING_STOCK_VALUES_H_

#include <string>
#include <string_view>

#include "model/translation.h"
#include "running/train.h"
#include "running/train_values.h"

namespace scenario {

// Reads the first train of a rolling-stock JSON text into `t`: its
// vehicles, and their top speed when they give one. False with `why` (the
// JSON path of the bad key) when the text does not match.
bool take_rolling_stock(const std::string& text, train_parameters& t,
                        const translator& tr, std::string* why);

// False, with `why`, when the value of JSON name `key` (shown to the user
// as `shown`) gives what the rolling stock of `t` already gives: the
// locomotive's and the cars' values, and with tables the power and the
// maximum tractive effort. True without rolling stock.
bool stock_leaves(const train_parameters& t, std::string_view key,
                  const std::string& shown, const translator& tr,
                  std::string* why);

// The same for the options given.
bool stock_leaves_options(const train_options& o, const train_parameters& t,
                          const translator& tr, std::string* why);

}  // namespace scenario

#endif  // SCENARIO_RUNNING_STOCK_VALUES_H_
