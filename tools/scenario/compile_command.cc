// scenario compile: compiles any pair of descriptions into the simulator's
// three binary files, for scenario authors. Never deletes or changes its
// inputs; reports each recorded code as FILE:LINE:COLUMN: error CODE:
// meaning, with the source line and a caret under the field.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "commands.h"
#include "model/system_reasons.h"
#include "output/binary_files.h"
#include "pipeline/report.h"
#include "plumbing.h"
#include "shell/arguments.h"
#include "shell/run.h"
#include "shell/window.h"

namespace scenario::tool {
namespace {

struct compile_arguments {
  std::string linea;
  std::string treno;
  std::string out_dir;
  std::optional<std::string> route;
  std::optional<std::string> train;
  bool no_plan = false;
  double wait_seconds =
      std::chrono::duration<double>(default_folder_wait).count();
};

// The route and train names of a pair named as the builder names its
// descriptions, ROUTE_linea.txt and ROUTE_TRAIN-.txt; nothing otherwise.
std::optional<std::pair<std::string, std::string>> names_of_pair(
    const std::string& linea, const std::string& treno) {
  const std::string line_name = path_argument(linea).filename().string();
  const std::string train_name = path_argument(treno).filename().string();
  constexpr std::string_view line_end = "_linea.txt";
  constexpr std::string_view train_end = "-.txt";
  if (line_name.size() <= line_end.size() || !line_name.ends_with(line_end)) {
    return std::nullopt;
  }
  const std::string route =
      line_name.substr(0, line_name.size() - line_end.size());
  const std::string train_start = route + "_";
  if (train_name.size() <= train_start.size() + train_end.size() ||
      !train_name.starts_with(train_start) ||
      !train_name.ends_with(train_end)) {
    return std::nullopt;
  }
  return std::pair{
      route, train_name.substr(
                 train_start.size(),
                 train_name.size() - train_start.size() - train_end.size())};
}

// The names the files get: each one given, else the pair's own, else the
// build's, saying which were taken and how to choose others when the
// build's were.
std::pair<std::string, std::string> scenario_names_for(
    const compile_arguments& args, const translator& tr) {
  const auto named = names_of_pair(args.linea, args.treno);
  std::string route =
      args.route.value_or(named ? named->first : build_percorso);
  std::string train = args.train.value_or(named ? named->second : build_treno);
  if (!named && (!args.route || !args.train)) {
    // On standard output: standard error holds the compiler's codes alone.
    std::cout << "scenario compile: "
              << tr.format(
                     "the files are named for route %s and train %s (%s_%s.*): "
                     "the descriptions are not named ROUTE_linea.txt and "
                     "ROUTE_TRAIN-.txt; choose other names with --route and "
                     "--train",
                     route, train, route, train)
              << std::endl;
  }
  return {std::move(route), std::move(train)};
}

// A folder or an unreadable file given as a description, and a pair given
// the other way round, are said before anything is compiled: nothing is
// written. A missing description is the compiler's to report, by its code.
int check_inputs(const compile_arguments& args, const translator& tr) {
  if (const int status = check_description_files(
          "compile", {args.linea, args.treno}, tr, /*missing_too=*/false)) {
    return status;
  }
  const description_text linea = load_description(path_argument(args.linea));
  const description_text treno = load_description(path_argument(args.treno));
  if (!linea.text || !treno.text) return 0;
  return check_description_order("compile", args.linea, *linea.text, args.treno,
                                 *treno.text, tr);
}

// After a code that ended the reading of a description, where the records
// that were not compiled start.
void note_stops(const scenario_model& m, const compile_inputs& in,
                const translator& tr) {
  const bool any = std::any_of(m.diagnostics.begin(), m.diagnostics.end(),
                               [](const diagnostic& d) { return d.line > 0; });
  if (!any) return;
  note_reading_stops(m, load_description(in.linea), load_description(in.treno),
                     tr);
}

int run_compile(const compile_arguments& args, const translator& tr) {
  if (const int status = check_inputs(args, tr)) return status;
  const std::pair<std::string, std::string> names =
      scenario_names_for(args, tr);
  const std::string& route = names.first;
  const std::string& train = names.second;
  const std::filesystem::path out_dir = path_argument(args.out_dir);
  std::error_code ec;
  std::filesystem::create_directories(out_dir, ec);
  if (ec) {
    std::cerr << tr.format("error: cannot create %s: %s", args.out_dir,
                           system_reason(ec.message(), tr))
              << '\n';
    return exit_file_system;
  }

  const std::chrono::milliseconds wait(std::llround(args.wait_seconds * 1000));
  const auto outputs = binary_outputs(out_dir, route, train);
  const auto work = [&] {
    scenario_model m;
    m.percorso = route;
    m.treno = train;
    const compile_inputs in{path_argument(args.linea),
                            path_argument(args.treno),
                            /*delete_sources=*/false};
    auto console = make_console_window();
    const int status = memorizza_percorso(m, args.no_plan ? 0 : 1, in, out_dir,
                                          *console, std::cerr,
                                          {.file_names_only = false,
                                           .with_source = true,
                                           .colour = use_colour(),
                                           .tr = tr});
    note_stops(m, in, tr);
    return status;
  };
  return with_folder_locked(out_dir, wait, std::cerr, outputs, work, tr);
}

// A wait in seconds: a plain number from 0 to a million (NaN and infinity
// would pass a range check).
CLI::Validator seconds_validator(const translator& tr) {
  return CLI::Validator(
      [tr](std::string& text) -> std::string {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (end == text.c_str() || *end != '\0' || !(v >= 0 && v <= 1e6)) {
          return tr.format(
              "expected a number of seconds from 0 to 1000000, got %s", text);
        }
        return {};
      },
      "SECONDS");
}

}  // namespace

command add_compile_command(CLI::App& tool, const translator& tr) {
  auto args = std::make_shared<compile_arguments>();
  CLI::App* app = tool.add_subcommand(
      "compile",
      tr("Compiles a line and a train description into the simulator's three "
         "binary files"));
  app->footer(tr(
      "Writes the plan (ROUTE_linea.dat), the entry table (ROUTE_TRAIN.sim) "
      "and the cell array (ROUTE_TRAIN.dat), replaced together as one set. "
      "The inputs are never changed. One run at a time writes into a "
      "directory; another one waits for it.\n"
      "Exit status: 0 clean; 1 codes recorded, files written; 2 compilation "
      "ended before the cell array existed, nothing written; 3 an output slot "
      "was in use, nothing written; 4 a file could not be written; 64 bad "
      "arguments, or the line and the train descriptions given the other way "
      "round, nothing written; 66 a description that is a folder or cannot "
      "be read, nothing written; 75 the directory stayed in use for the "
      "whole wait."));
  app->add_option("LINE", args->linea, tr("line description (text)"))
      ->required();
  app->add_option("TRAIN", args->treno,
                  tr("train and service description (text)"))
      ->required();
  app->add_option("-o,--output", args->out_dir,
                  tr("directory that receives the binary files (created when "
                     "missing)"))
      ->required();
  app->add_option(
      "--route", args->route,
      tr.format("route identifier, first part of every file name (default: "
                "ROUTE of a line description named ROUTE_linea.txt, else %s)",
                build_percorso));
  app->add_option("--train", args->train,
                  tr.format("train identifier (default: TRAIN of a train "
                            "description named ROUTE_TRAIN-.txt, else %s)",
                            build_treno));
  app->add_flag(
      "--no-plan", args->no_plan,
      tr("do not build or write the plan polyline (ROUTE_linea.dat)"));
  app->add_option("--wait", args->wait_seconds,
                  tr("seconds to wait for another run writing into the "
                     "directory before giving up (0: do not wait)"))
      ->capture_default_str()
      ->check(seconds_validator(tr));
  return {app, [args, tr] { return run_compile(*args, tr); }};
}

}  // namespace scenario::tool
