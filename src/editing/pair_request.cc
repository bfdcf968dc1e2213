/*
 * Builds what an editor needs to compile a line-and-train pair. It reads the route and train names
 * off the two file stems, gives the path and URI of each file and the folder the compilation
 * writes into, and maps each exit status to its translated meaning. pair_answer calls
 * names_of_pair once, and calls compile_status_meaning once for each status in its fixed list.
 */
#include "editing/pair_request.h"

#include <initializer_list>

#include "editing/document.h"
#include "model/exit_status.h"
#include "model/file_uri.h"

namespace scenario::editing {

using json = nlohmann::json;

scenario_names names_of_pair(const fs::path& line, const fs::path& train) {
  const std::string stem = utf8_of_path(line.stem());
  std::string t = utf8_of_path(train.stem());
  const std::string suffix = "_linea";
  scenario_names n;
  // Only a stem ending in "_linea" loses that suffix: "R_linea" gives route "R", while a stem such
  // as "R" stays whole.
  n.route = stem.ends_with(suffix) ? stem.substr(0, stem.size() - suffix.size())
                                   : stem;
  // The route prefix is stripped first and then one trailing "-". With route "R", the stem "R_T-"
  // gives "T", while "X_T-" keeps its prefix and gives "X_T".
  if (t.starts_with(n.route + "_")) t = t.substr(n.route.size() + 1);
  if (t.ends_with("-")) t.pop_back();
  n.train = t;
  return n;
}

std::string compile_status_meaning(int status, const translator& tr) {
  switch (status) {
    case exit_clean:
      return tr("compiled cleanly");
    case exit_recorded:
      return tr("compiled, with codes recorded");
    case exit_no_cells:
      return tr("not compiled: the line has no cells");
    case exit_errore:
      return tr("not compiled: a slot is in use");
    case exit_file_system:
      return tr("not compiled: a file could not be written");
    case exit_usage:
      return tr("not compiled: the command was wrong");
    case exit_folder_busy:
      return tr("not compiled: another run kept the folder busy");
    default:
      return {};
  }
}

json pair_answer(const description_pair& pair, const fs::path& compile_folder,
                 const translator& tr) {
  const scenario_names n = names_of_pair(pair.line, pair.train);
  const auto file = [](const fs::path& p) {
    return json{{"path", utf8_of_path(p)},
                {"uri", uri_of_path(utf8_of_path(p))}};
  };
  // Keys are the statuses as decimal strings, since JSON keys are strings; only the statuses
  // listed here reach the answer.
  json statuses = json::object();
  for (const int s : std::initializer_list<int>{
           exit_clean, exit_recorded, exit_no_cells, exit_errore,
           exit_file_system, exit_usage, exit_folder_busy}) {
    statuses[std::to_string(s)] = compile_status_meaning(s, tr);
  }
  return {{"route", n.route},
          {"train", n.train},
          {"lineFile", file(pair.line)},
          {"trainFile", file(pair.train)},
          {"compileFolder",
           utf8_of_path(compile_folder.empty() ? pair.line.parent_path()
                                               : compile_folder)},
          {"compileStatuses", std::move(statuses)}};
}

}  // namespace scenario::editing
