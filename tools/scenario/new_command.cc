// scenario new: writes a starter pair of descriptions for a route and a train
// the author names, under the names `scenario compile` and the builder use
// (ROUTE_linea.txt, ROUTE_TRAIN-.txt), never over a file that is there.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "commands.h"
#include "model/system_reasons.h"
#include "shell/arguments.h"
#include "sources/source_names.h"
#include "sources/starter_pair.h"

namespace scenario::tool {
namespace {

// A name taken, or a file that cannot be created.
constexpr int exit_not_written = exit_cannot_create;

struct new_arguments {
  std::string route;
  std::string train;
  std::string out_dir = ".";
};

// Why `name` cannot name files, in the language of `tr`; empty when it can:
// it becomes part of a file name, so it is no path and holds no control
// character.
std::string name_problem(const std::string& name, const translator& tr) {
  if (name.empty()) return tr("is empty");
  for (const char c : name) {
    if (c == '/' || c == '\\') {
      return tr("holds a folder separator: it names files, not a path");
    }
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      return tr("holds a control character");
    }
  }
  return {};
}

// The path as a person types it again: quoted when it holds a blank.
std::string shown(const std::filesystem::path& p) {
  const std::string s = p.string();
  return s.find_first_of(" \t'") == std::string::npos ? s : "\"" + s + "\"";
}

int run_new(const new_arguments& args, const translator& tr) {
  for (const auto& [what, name] :
       {std::pair{"ROUTE", &args.route}, std::pair{"TRAIN", &args.train}}) {
    if (const std::string why = name_problem(*name, tr); !why.empty()) {
      std::cerr << "scenario new: " << what << " \"" << *name << "\" " << why
                << '\n';
      return exit_usage;
    }
  }
  const std::filesystem::path dir = path_argument(args.out_dir);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::cerr << "scenario new: "
              << tr.format("cannot create %s: %s", args.out_dir,
                           system_reason(ec.message(), tr))
              << '\n';
    return exit_not_written;
  }
  starter_failure failure;
  if (!write_starter_pair(dir, args.route, args.train, &failure)) {
    std::cerr << "scenario new: ";
    if (failure.exists) {
      std::cerr << tr.format(
          "%s is there already; nothing written (choose other names, or "
          "another folder with -o)",
          failure.file.string());
    } else {
      std::cerr << tr.format("cannot write %s: %s; nothing written",
                             failure.file.string(),
                             system_reason(failure.reason, tr));
    }
    std::cerr << '\n';
    return exit_not_written;
  }
  const std::filesystem::path line = linea_txt_path(dir, args.route);
  const std::filesystem::path train =
      treno_txt_path(dir, args.route, args.train);
  std::cout << tr.format("wrote %s", line.string()) << '\n'
            << tr.format("wrote %s", train.string()) << '\n'
            << tr("check them, then time and compile them:") << '\n'
            << "  scenario check " << shown(line) << ' ' << shown(train) << '\n'
            << "  scenario timing " << shown(line) << ' ' << shown(train)
            << '\n';
  return 0;
}

}  // namespace

command add_new_command(CLI::App& tool, const translator& tr) {
  auto args = std::make_shared<new_arguments>();
  CLI::App* app = tool.add_subcommand(
      "new",
      tr("Writes a starter pair of descriptions for a route and a train: a "
         "small commented line and train that use every record kind and "
         "compile with no error and no warning"));
  app->footer(tr(
      "Writes ROUTE_linea.txt and ROUTE_TRAIN-.txt, the names scenario "
      "compile and the builder use, into DIR (created when missing). Never "
      "writes over anything: when either name is taken, nothing is written.\n"
      "Exit status: 0 written; 64 bad arguments (an empty name, or one that "
      "holds a folder separator or a control character); 70 an internal "
      "fault; 73 a file of either name is there already, or a file or the "
      "folder cannot be created (nothing written)."));
  app->add_option("ROUTE", args->route,
                  tr("route identifier, first part of both file names"))
      ->required();
  app->add_option("TRAIN", args->train, tr("train identifier"))->required();
  app->add_option("-o,--output", args->out_dir,
                  tr("directory that receives the two descriptions (created "
                     "when missing)"))
      ->capture_default_str();
  return {app, [args, tr] { return run_new(*args, tr); }};
}

}  // namespace scenario::tool
