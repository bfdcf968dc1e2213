// The starter pair `scenario new` writes for an author's own route and train:
// a small commented line and train that use every record kind, compile with
// no code and no warning and time cleanly (the repository ships the same
// pair in examples/). Written only where no file has either name.
#ifndef SCENARIO_SOURCES_STARTER_PAIR_H_
#define SCENARIO_SOURCES_STARTER_PAIR_H_

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "output/replace_file.h"

namespace scenario {

// The lines of the two descriptions, without their line ends. They name
// neither the route nor the train: the file names do.
std::span<const std::string_view> starter_linea_lines();
std::span<const std::string_view> starter_treno_lines();

// `lines` as the file holds them: each followed by CR LF.
std::string starter_text(std::span<const std::string_view> lines);

// Why the pair was not written: the file, the system's reason, and whether
// it was there already.
struct starter_failure {
  std::filesystem::path file;
  std::string reason;
  bool exists = false;
};

// Writes ROUTE_linea.txt and ROUTE_TRAIN-.txt into `dir` (which must exist).
// When either name is taken (by a file, a folder or a link) nothing is
// written; a file is created only where none was, and one created before a
// failure is removed again, so that the folder is left as it was found.
bool write_starter_pair(const std::filesystem::path& dir,
                        const std::string& percorso, const std::string& treno,
                        starter_failure* failure);

}  // namespace scenario

#endif  // SCENARIO_SOURCES_STARTER_PAIR_H_
