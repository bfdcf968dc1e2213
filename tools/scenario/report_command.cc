// scenario report: draws a scenario as one self-contained HTML page. With one
// argument, a folder, it draws the compiled files there; with two, a line
// and a train description, it checks them as `scenario check` does (writing
// no binary file) and draws what compiled with every finding, marking the
// code where the strict compilation stops.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "checking/check.h"
#include "commands.h"
#include "compiler/compiler.h"
#include "decoding/decoder.h"
#include "drawing/report_file.h"
#include "drawing/report_findings.h"
#include "drawing/report_page.h"
#include "model/text_8bit.h"
#include "pipeline/report.h"
#include "plumbing.h"
#include "shell/arguments.h"
#include "shell/run.h"

namespace scenario::tool {
namespace {

struct report_arguments {
  std::vector<std::string> inputs;
  std::string output;
  std::optional<std::string> route;
  std::optional<std::string> train;
  std::vector<std::string> switches;
};

// Renders the page from the model and writes it in one step, so the drawing exists only in memory
// until it reaches the file. A failed write prints the translated failure message and gives
// exit_file_system; a written page gives exit_clean.
int write(const scenario_model& m, const drawing::page_options& page,
          const std::string& output, const translator& tr) {
  file_failure failure;
  if (!drawing::write_page(drawing::render_report(m, page, tr),
                           path_argument(output), &failure)) {
    std::cerr << tr("error") << ": " << failure.message(tr) << '\n';
    return exit_file_system;
  }
  return exit_clean;
}

// The folder form: inputs[0] is the folder. load_compiled fills both the model and the 8-bit
// names, and any non-zero status ends the command before anything is drawn, so no page is written
// for missing or damaged compiled files.
int report_folder(const report_arguments& args, const translator& tr) {
  const std::filesystem::path dir = path_argument(args.inputs[0]);
  scenario_names names;
  scenario_model m;
  if (int status =
          load_compiled(args.inputs[0], args.route, args.train, m, tr, &names);
      status != 0) {
    return status;
  }
  // In the folder form only the source line is set on the page: no findings and no curve stretches
  // are passed to the drawing.
  drawing::page_options page;
  // The names are 8-bit text like the entries that hold them; the folder's
  // path is bytes.
  page.source = tr.format("Drawn from the compiled files of %s / %s in %s",
                          windows1252_to_printable(names.percorso),
                          windows1252_to_printable(names.treno),
                          path_to_printable(dir.string()));
  return write(m, page, args.output, tr);
}

// The strict compilation gives the statuses and the codes on standard
// error, as `scenario compile` does; the check gives the drawing (what it
// accepted) and every finding on the page.
int report_descriptions(const report_arguments& args,
                        const warning_options& warnings, const translator& tr) {
  // load_description_pair reads the two descriptions in the order given and returns a non-zero
  // status when it cannot, for instance when they are swapped or one is a folder.
  description_text linea, treno;
  if (const int status =
          load_description_pair("report", args.inputs, linea, treno, tr)) {
    return status;
  }
  scenario_model strict;
  strict.percorso = args.route.value_or(build_percorso);
  strict.treno = args.train.value_or(build_treno);
  // The status of the strict compilation is kept and returned at the end, so the page is still
  // written when the strict build records codes.
  const int status = compile_in_memory(strict, 1, linea, treno);
  report_diagnostics_with_source(strict, std::cerr, use_colour(), tr);
  note_reading_stops(strict, linea, treno, tr);

  // A second model receives what the check accepted, under the same route and train names as the
  // strict one. The page draws this model, while the strict model contributes only its
  // diagnostics.
  scenario_model checked;
  checked.percorso = strict.percorso;
  checked.treno = strict.treno;
  std::vector<curve_stretch> curves;  // for the running diagrams
  // check_descriptions fills the checked model and the curve stretches through the pointers it is
  // given, and returns the findings.
  const check_result findings = check_descriptions(
      linea, treno, warnings, tr, {.compiled = &checked, .curves = &curves});
  drawing::page_options page;
  page.source = tr.format(
      "Drawn from the descriptions %s and %s, checked in memory",
      path_to_printable(args.inputs[0]), path_to_printable(args.inputs[1]));
  // The check's findings are joined with the strict diagnostics, so the page can mark the code
  // where the strict compilation stops.
  page.findings = drawing::problems_of_check(findings, strict.diagnostics, tr);
  // The page holds a pointer to the local vector. This is sound only because the page is written
  // below, inside this same call.
  page.curves = &curves;
  const int written = write(checked, page, args.output, tr);
  // A failed write takes precedence; otherwise the strict compilation's status is returned. For
  // example, a page written after a compilation that recorded codes gives 1, not 0.
  return written != exit_clean ? written : status;
}

// The -W switches are checked before the inputs are sorted, so a bad switch gives exit_usage even
// in the folder form, where the switches are otherwise unused.
int run_report(const report_arguments& args, const translator& tr) {
  warning_options warnings;
  if (!apply_warning_switches("report", args.switches, warnings, tr)) {
    return exit_usage;
  }
  input_form form;
  // choose_inputs decides from the inputs whether they are a folder or a pair of descriptions, and
  // returns a non-zero status when they are neither.
  if (int status = choose_inputs("report", args.inputs, form, tr);
      status != 0) {
    return status;
  }
  return form == input_form::folder ? report_folder(args, tr)
                                    : report_descriptions(args, warnings, tr);
}

}  // namespace

command add_report_command(CLI::App& tool, const translator& tr) {
  // The arguments live in shared ownership, because the options bound below write into them and
  // the run callback reads them after parsing. Both therefore see the same object for as long as
  // the command exists.
  auto args = std::make_shared<report_arguments>();
  CLI::App* app = tool.add_subcommand(
      "report",
      tr("Draws a scenario as one self-contained HTML page: plan, profiles, "
         "timetable and problems"));
  app->footer(tr(
      "Forms: scenario report DIR -o FILE.html [--route R] [--train T]; "
      "scenario report LINE TRAIN -o FILE.html [--route R] [--train T].\n"
      "One argument is a folder of compiled files (ROUTE_TRAIN.sim, "
      "ROUTE_TRAIN.dat and, when there, ROUTE_linea.dat); without --route "
      "and --train the folder's one .sim file names the scenario (its "
      "names come from its entries), with one of them the one .sim file "
      "that fits it. Two "
      "arguments are a line and a train description: they are checked in "
      "memory as `scenario check` checks them, nothing is written beside the "
      "page, and the page draws what compiled with every finding (errors and "
      "warnings, switched with -W as for check), marking the code where the "
      "strict compilation, the simulator's build, stops (its codes are "
      "printed on standard error as `scenario compile` prints them).\n"
      "Exit status: 0 page written (and, for descriptions, a clean "
      "compilation); for descriptions the statuses of `scenario compile` (1 "
      "codes recorded, 2 no cells, 3 a slot in use), the page being written "
      "all the same; 4 the page could not be written; 64 bad arguments, or "
      "the line and the train descriptions given the other way round; 65 "
      "damaged compiled files; 66 missing files, or a description that is a "
      "folder or cannot be read; 75 a run kept the folder busy past the "
      "wait."));
  app->add_option("INPUTS", args->inputs,
                  tr("DIR (compiled files) or LINE TRAIN (descriptions)"))
      ->required()
      ->expected(1, 2);
  app->add_option("-o,--output", args->output, tr("the HTML page to write"))
      ->required();
  app->add_option(
      "--route", args->route,
      tr.format("route identifier (descriptions: default %s)", build_percorso));
  app->add_option(
      "--train", args->train,
      tr.format("train identifier (descriptions: default %s)", build_treno));
  app->add_option("-W", args->switches,
                  tr("switch the warnings (for descriptions): -W<name>, "
                     "-Wno-<name>, -Werror"))
      ->allow_extra_args(false);
  return {app, [args, tr] { return run_report(*args, tr); }};
}

}  // namespace scenario::tool
