// What an editor needs to run `scenario compile` or `scenario timing` on the
// pair a description belongs to: the route and train the pair's file names
// give, the two files, the folder the compilation writes into, and what
// each exit status of `scenario compile` means, in the client's language.
#ifndef SCENARIO_EDITING_PAIR_REQUEST_H_
#define SCENARIO_EDITING_PAIR_REQUEST_H_

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "editing/pairs.h"
#include "model/translation.h"

namespace scenario::editing {

// The route and train a builder's pair names ("R_linea.txt" and "R_T-.txt");
// other names stand for themselves. UTF-8.
struct scenario_names {
  std::string route;
  std::string train;
};
scenario_names names_of_pair(const fs::path& line, const fs::path& train);

// What a status of `scenario compile` means, in the words of `tr`; empty
// for a status it does not end with.
std::string compile_status_meaning(int status, const translator& tr);

// {"route", "train",
//  "lineFile": {"path", "uri"}, "trainFile": {"path", "uri"},
//  "compileFolder": PATH,
//  "compileStatuses": {"0": meaning, "1": ..., "75": ...}}
// for a pair with both files. `compile_folder` is where the compilation
// writes: the setting when given, else the line's folder.
nlohmann::json pair_answer(const description_pair& pair,
                           const fs::path& compile_folder,
                           const translator& tr);

}  // namespace scenario::editing

#endif  // SCENARIO_EDITING_PAIR_REQUEST_H_
