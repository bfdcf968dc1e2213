/*
 * Holds the helpers the subcommands share: loading a compiled folder, telling a folder from a
 * description pair, checking that descriptions are readable files given in line-then-train order,
 * noting where reading stopped, and applying -W switches. Each helper that can fail writes
 * "scenario COMMAND: ..." to standard error and returns a status that the caller can return as it
 * is. load_description_pair chains the others in order: the file check, then loading, then the
 * order check. description_slip_of sorts a path into a slip, and description_slip_message puts
 * that slip into words.
 */
#include "plumbing.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "model/system_reasons.h"
#include "pipeline/description_order.h"
#include "pipeline/report.h"
#include "shell/arguments.h"

namespace scenario::tool {

int load_compiled(const std::string& dir,
                  const std::optional<std::string>& route,
                  const std::optional<std::string>& train, scenario_model& m,
                  const translator& tr, scenario_names* names) {
  const std::filesystem::path folder = path_argument(dir);
  // A run writing into the folder is waited for, and said so once.
  const reader_wait wait{
      .wait = std::chrono::seconds(60), .notice = &std::cerr, .tr = tr};
  scenario_names found;
  decode_result r = find_scenario(folder, route, train, found, wait);
  // The decode runs only when the scenario was found, so r always holds the first failure, and its
  // message and status are the ones reported.
  if (r.ok()) r = decode_scenario(folder, found.percorso, found.treno, m, wait);
  if (!r.ok()) {
    std::cerr << r.message << '\n';
    return r.status;
  }
  // `names` is filled only on success; after a failure it keeps whatever the caller put there.
  if (names != nullptr) *names = std::move(found);
  return 0;
}

int choose_inputs(std::string_view command,
                  const std::vector<std::string>& inputs, input_form& form,
                  const translator& tr) {
  std::error_code ec;
  std::vector<bool> is_dir;
  for (const std::string& in : inputs) {
    // The non-throwing is_directory returns false on any error, so a path that cannot be examined
    // counts as not a folder.
    is_dir.push_back(std::filesystem::is_directory(path_argument(in), ec));
  }
  // A single input must be a folder. For example, an existing file "a.txt" gives exit_usage, and a
  // name that is not there gives exit_no_input.
  if (inputs.size() == 1) {
    if (is_dir[0]) {
      form = input_form::folder;
      return 0;
    }
    const bool there = std::filesystem::exists(path_argument(inputs[0]), ec);
    std::cerr << "scenario " << command << ": "
              << (there ? tr.format("%s is not a folder; give a folder of "
                                    "compiled files, or a LINE and a TRAIN "
                                    "description",
                                    inputs[0])
                        : tr.format("%s: no such folder", inputs[0]))
              << '\n';
    return there ? exit_usage : exit_no_input;
  }
  // One folder among two inputs is a description given wrongly: the
  // descriptions' own check names it.
  if (inputs.size() != 2 || (is_dir[0] && is_dir[1])) {
    // This covers no inputs, three or more, or two folders. The size test comes first, so is_dir
    // is never indexed past its end.
    std::cerr << "scenario " << command << ": "
              << tr("with two arguments both are descriptions (LINE TRAIN); "
                    "a folder of compiled files comes alone")
              << '\n';
    return exit_usage;
  }
  // Two inputs with at most one folder among them go on as descriptions, and
  // check_description_files later names the folder.
  form = input_form::descriptions;
  return 0;
}

description_slip description_slip_of(const std::string& path,
                                     std::string* reason) {
  const std::filesystem::path p = path_argument(path);
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(p, ec);
  // Any status other than not found or directory falls through to the open attempt below.
  if (status.type() == std::filesystem::file_type::not_found) {
    return description_slip::missing;
  }
  if (status.type() == std::filesystem::file_type::directory) {
    return description_slip::folder;
  }
  // errno is cleared so that an older error is not reported as this open's reason.
  errno = 0;
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    const int err = errno;
    // An empty reason makes description_slip_message leave out the ": why" part.
    if (reason != nullptr) *reason = err != 0 ? std::strerror(err) : "";
    return description_slip::unreadable;
  }
  // The file is only opened, never read, so a read failure later is not caught here.
  return description_slip::none;
}

std::string description_slip_message(const std::string& path,
                                     description_slip slip,
                                     const std::string& reason,
                                     const translator& tr) {
  switch (slip) {
    case description_slip::missing:
      return tr.format("%s: no such file", path);
    case description_slip::folder:
      return tr.format("%s is a folder, not a file", path);
    case description_slip::unreadable:
      if (reason.empty()) return tr.format("%s cannot be read", path);
      return tr.format("%s cannot be read: %s", path,
                       system_reason(reason, tr));
    case description_slip::none:
      break;
  }
  return {};
}

int check_description_files(std::string_view command,
                            const std::vector<std::string>& paths,
                            const translator& tr, bool missing_too) {
  int status = 0;
  for (const std::string& path : paths) {
    std::string reason;
    const description_slip slip = description_slip_of(path, &reason);
    // With missing_too false, a missing file is skipped without a message.
    if (slip == description_slip::none ||
        (slip == description_slip::missing && !missing_too)) {
      continue;
    }
    std::cerr << "scenario " << command << ": "
              << description_slip_message(path, slip, reason, tr) << '\n';
    // The loop goes on, so each bad path gets its own line, and one bad path is enough to make the
    // result exit_no_input.
    status = exit_no_input;
  }
  return status;
}

int check_description_order(std::string_view command,
                            const std::string& line_path, std::string_view line,
                            const std::string& train_path,
                            std::string_view train, const translator& tr) {
  const description_look as_line = look_of(line);
  const description_look as_train = look_of(train);
  std::string why;
  // Both descriptions are tested first, so a swapped pair gets one combined message rather than
  // two separate ones.
  if (as_line.reads_as_train() && as_train.reads_as_line()) {
    why = tr.format(
        "the descriptions are given in swapped order: %s is a train "
        "description (its records from line %d are a train's) and %s a line "
        "description (its length at line %d); give the line description "
        "first, then the train",
        line_path, as_line.train_record, train_path, as_train.line_record);
  } else if (as_line.reads_as_train()) {
    why = tr.format(
        "%s, given as the line description, is a train description (it has "
        "no line length, and a train's record at line %d); the line "
        "description comes first, then the train",
        line_path, as_line.train_record);
  } else if (as_train.reads_as_line()) {
    why = tr.format(
        "%s, given as the train description, is a line description (its "
        "length at line %d, and no train's record); the line description "
        "comes first, then the train",
        train_path, as_train.line_record);
  } else {
    // When neither text reads as the other kind, including when look_of cannot tell, the order
    // passes.
    return 0;
  }
  std::cerr << "scenario " << command << ": " << why << '\n';
  return exit_usage;
}

int load_description_pair(std::string_view command,
                          const std::vector<std::string>& paths,
                          description_text& linea, description_text& treno,
                          const translator& tr) {
  if (const int status = check_description_files(command, paths, tr)) {
    return status;
  }
  // paths[0] and paths[1] are indexed directly, so the caller must pass at least two paths.
  linea = load_description(path_argument(paths[0]));
  treno = load_description(path_argument(paths[1]));
  // When either text could not be loaded, the order check is skipped and 0 is returned; the
  // loading failure is left to the caller.
  if (!linea.text || !treno.text) return 0;
  return check_description_order(command, paths[0], *linea.text, paths[1],
                                 *treno.text, tr);
}

void note_reading_stops(const scenario_model& m, const description_text& linea,
                        const description_text& treno, const translator& tr) {
  const auto text = [](const description_text& d) {
    // An absent text becomes an empty view, so reading_stops still gets both files.
    return d.text ? std::string_view(*d.text) : std::string_view();
  };
  const std::pair<std::string, std::string_view> texts[] = {
      {linea.file, text(linea)}, {treno.file, text(treno)}};
  for (const reading_stop& stop : reading_stops(m, texts)) {
    std::cerr << reading_stop_note(stop, use_colour(), tr);
  }
  std::cerr.flush();
}

bool apply_warning_switches(std::string_view command,
                            const std::vector<std::string>& switches,
                            warning_options& o, const translator& tr) {
  for (const std::string& s : switches) {
    std::string why;
    // This stops at the first bad switch, and the switches before it stay applied to `o`.
    if (!apply_warning_switch(o, s, &why, tr)) {
      std::cerr << "scenario " << command << ": -W" << s << ": " << why << '\n';
      return false;
    }
  }
  return true;
}

}  // namespace scenario::tool
