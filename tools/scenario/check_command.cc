// scenario check: every problem of a pair of descriptions in one pass, the
// compiler's codes and the consistency warnings, as text (standard error),
// JSON or SARIF (standard output). Writes nothing and never changes its
// inputs.
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "checking/check.h"
#include "checking/formats.h"
#include "commands.h"
#include "compiler/compiler.h"
#include "pipeline/report.h"
#include "plumbing.h"
#include "shell/arguments.h"

namespace scenario::tool {
namespace {

// Filled in by the options bound in add_check_command; empty path strings mean the positional
// argument was not given, and each -W value lands in switches in command-line order.
struct check_arguments {
  std::string linea;
  std::string treno;
  std::string format = "text";
  std::vector<std::string> switches;
  bool list_warnings = false;
};

// --list-warnings is answered before the paths are required, and bad switches are rejected before
// any description is opened.
int run_check(const check_arguments& args, const translator& tr) {
  if (args.list_warnings) {
    std::cout << format_warning_list(tr) << std::flush;
    return 0;
  }
  // The paths are not marked required on the command line because --list-warnings must run without
  // them, so their absence is checked here and gives exit_usage.
  if (args.linea.empty() || args.treno.empty()) {
    std::cerr << "scenario check: " << tr("LINE and TRAIN are required")
              << '\n';
    return exit_usage;
  }
  warning_options options;
  if (!apply_warning_switches("check", args.switches, options, tr)) {
    return exit_usage;
  }
  // A nonzero status from the file checks is returned as it is, before anything is loaded.
  if (const int status =
          check_description_files("check", {args.linea, args.treno}, tr)) {
    return status;
  }
  description_text linea = load_description(path_argument(args.linea));
  description_text treno = load_description(path_argument(args.treno));
  // The order check needs both texts; when either failed to load it is skipped and the
  // descriptions go to check_descriptions as loaded.
  if (linea.text && treno.text) {
    if (const int status = check_description_order(
            "check", args.linea, *linea.text, args.treno, *treno.text, tr)) {
      return status;
    }
  }
  const check_result r =
      check_descriptions(std::move(linea), std::move(treno), options, tr);
  // Machine formats go to standard output and text to standard error, each flushed before the exit
  // status is returned.
  if (args.format == "json") {
    write_json(std::cout, r, tr);
    std::cout << std::flush;
  } else if (args.format == "sarif") {
    write_sarif(std::cout, r, tr);
    std::cout << std::flush;
  } else {
    write_text(std::cerr, r, use_colour(), tr);
    std::cerr << std::flush;
  }
  return check_status(r);
}

}  // namespace

command add_check_command(CLI::App& tool, const translator& tr) {
  // Held by shared pointer so the storage the options write into outlives this function and is
  // shared with the run action.
  auto args = std::make_shared<check_arguments>();
  CLI::App* app = tool.add_subcommand(
      "check",
      tr("Lists every problem of a line and a train description in one "
         "pass: the compiler's errors and the consistency warnings"));
  app->footer(
      tr("Warnings: -W<name> enables one, -Wno-<name> disables it, -Werror "
         "makes warnings errors; --list-warnings lists them. Text goes to "
         "standard error, JSON and SARIF 2.1.0 to standard output.\n"
         "Exit status: 0 no error (warnings allowed); 1 errors, or warnings "
         "under -Werror; 64 bad arguments, or the line and the train "
         "descriptions given the other way round; 66 a description that does "
         "not exist, is a folder or cannot be read."));
  app->add_option("LINE", args->linea, tr("line description (text)"));
  app->add_option("TRAIN", args->treno,
                  tr("train and service description (text)"));
  app->add_option("--format", args->format, tr("text, json or sarif"))
      ->check(CLI::IsMember({"text", "json", "sarif"}))
      ->capture_default_str();
  // Each -W takes exactly one value, so `-W foo LINE` cannot swallow the positional arguments.
  app->add_option("-W", args->switches,
                  tr("switch the warnings: -W<name>, -Wno-<name>, -Werror"))
      ->allow_extra_args(false);
  app->add_flag("--list-warnings", args->list_warnings,
                tr("list every warning with its rationale and exit"));
  return {app, [args, tr] { return run_check(*args, tr); }};
}

}  // namespace scenario::tool
