// A train described by its vehicles as the timing outputs write it: its
// object among the JSON parameters, in place of the values of a locomotive
// and its cars, which it replaces.
#ifndef SCENARIO_RUNNING_STOCK_REPORT_H_
#define SCENARIO_RUNNING_STOCK_REPORT_H_

#include <nlohmann/json.hpp>

#include "running/train.h"

namespace scenario {

// Replaces, in the JSON `parameters` of a train with rolling stock, the
// locomotive's and cars' values (and with tables the power and maximum
// effort) by a "rolling_stock" object: its vehicles, masses, resistance
// coefficients, tractive-effort table and braking.
void put_rolling_stock(const train_parameters& t,
                       nlohmann::ordered_json& parameters);

}  // namespace scenario

#endif  // SCENARIO_RUNNING_STOCK_REPORT_H_
