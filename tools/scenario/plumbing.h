// What the subcommands share: loading a compiled scenario from its folder,
// telling a folder from a description pair among the inputs, making sure
// the descriptions are files that can be read and given in their order, and
// reading the -W switches. Each reports on standard error and returns the
// status.
#ifndef SCENARIO_TOOLS_SCENARIO_PLUMBING_H_
#define SCENARIO_TOOLS_SCENARIO_PLUMBING_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checking/warnings.h"
#include "compiler/compiler.h"
#include "decoding/decoder.h"
#include "model/exit_status.h"
#include "model/model.h"

namespace scenario::tool {

// Reads the compiled scenario of folder `dir` (named by route and train, or
// the one scenario there) into `m`, waiting up to 60 s for a run writing
// there and saying so once. Fills `names` when given. On failure writes the
// decoder's message and returns its status; 0 when read.
int load_compiled(const std::string& dir,
                  const std::optional<std::string>& route,
                  const std::optional<std::string>& train, scenario_model& m,
                  const translator& tr, scenario_names* names = nullptr);

// What the inputs of a subcommand that reads either form name.
enum class input_form {
  folder,        // DIR: one folder of compiled files
  descriptions,  // LINE TRAIN: two description files
};

// Tells DIR from LINE TRAIN among one or two inputs. Returns 0 with `form`
// set, or, after saying why as "scenario COMMAND: ...", exit_no_input for a
// missing folder and exit_usage for any other mix.
int choose_inputs(std::string_view command,
                  const std::vector<std::string>& inputs, input_form& form,
                  const translator& tr);

// What keeps a description from being read.
enum class description_slip {
  none,
  missing,     // nothing by that name
  folder,      // a folder, not a file
  unreadable,  // there, but it cannot be opened for reading
};

// Whether `path` names a description that can be read; `reason` gets the
// system's words when it cannot be opened.
description_slip description_slip_of(const std::string& path,
                                     std::string* reason);

// What a slip of `path` says, as "PATH is a folder, not a file".
std::string description_slip_message(const std::string& path,
                                     description_slip slip,
                                     const std::string& reason,
                                     const translator& tr);

// Makes sure that every one of `paths` is a description file that can be
// read, saying as "scenario COMMAND: PATH is a folder, not a file" for
// each one that is not. Returns 0, or exit_no_input. With `missing_too`
// false, a file that does not exist passes: `scenario compile` reports it
// as the compiler's code, as the builder does.
int check_description_files(std::string_view command,
                            const std::vector<std::string>& paths,
                            const translator& tr, bool missing_too = true);

// Makes sure that the line description `line` and the train description
// `train` (their texts) are not given the other way round, judged by the
// records each holds; otherwise says so as "scenario COMMAND: ..." and
// returns exit_usage. 0 when in order or when either cannot tell.
int check_description_order(std::string_view command,
                            const std::string& line_path, std::string_view line,
                            const std::string& train_path,
                            std::string_view train, const translator& tr);

// Loads the pair `paths` (line, then train) into `linea` and `treno` after
// check_description_files and check_description_order have passed them;
// returns 0 or the status they gave.
int load_description_pair(std::string_view command,
                          const std::vector<std::string>& paths,
                          description_text& linea, description_text& treno,
                          const translator& tr);

// After the codes of a strict compilation of `linea` and `treno`, says
// where each description stopped being read when more of it follows, as
// `scenario compile` does.
void note_reading_stops(const scenario_model& m, const description_text& linea,
                        const description_text& treno, const translator& tr);

// Applies each -W switch in order. Returns false after saying which one is
// wrong and why as "scenario COMMAND: -WSWITCH: why".
bool apply_warning_switches(std::string_view command,
                            const std::vector<std::string>& switches,
                            warning_options& o, const translator& tr);

}  // namespace scenario::tool

#endif  // SCENARIO_TOOLS_SCENARIO_PLUMBING_H_
