// scenario timing: the fastest run of the scenario's train along its line,
// stopping at every timed stop, set against the timetable leg by leg, with
// the regularity margin and a verdict per leg. Reads a folder of compiled
// files or compiles a line and a train description in memory.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "checking/timetable_warnings.h"
#include "checking/warnings.h"
#include "commands.h"
#include "compiler/compiler.h"
#include "decoding/decoder.h"
#include "model/text_8bit.h"
#include "pipeline/report.h"
#include "plumbing.h"
#include "running/running_time.h"
#include "running/timing_report.h"
#include "running/train.h"
#include "running/train_values.h"
#include "shell/arguments.h"
#include "shell/run.h"

namespace scenario::tool {
namespace {

// The parsed command line. format starts as "text", and options carries the train values given on
// the command line, which settle last.
struct timing_arguments {
  std::vector<std::string> inputs;
  std::string format = "text";
  std::optional<std::string> route;
  std::optional<std::string> train;
  std::optional<std::string> params_file;
  train_options options;
};

// What either loader gives the run. curves stays empty for a folder, which has no curve record,
// and is filled from descriptions. source and from_source name the origin in messages and in the
// output.
struct loaded {
  scenario_model m;
  std::optional<std::vector<curve_stretch>> curves;
  std::string source;
  std::string from_source;
  // Where the scenario's cars and braked mass stand.
  std::string cars_at, braked_mass_at;
};

// The folder form. Both the car count and the braked mass are located at entry 84 of the folder,
// so a refused value is named there.
int load_folder(const timing_arguments& args, loaded& out,
                const translator& tr) {
  const int status =
      load_compiled(args.inputs[0], args.route, args.train, out.m, tr);
  if (status != 0) return status;
  const std::string dir = path_argument(args.inputs[0]).string();
  out.source = tr.format("the compiled files in %s", dir);
  out.from_source = tr.format("from the compiled files in %s", dir);
  // One string is written to both fields, because in the compiled files the two values stand in
  // the same entry.
  out.cars_at = out.braked_mass_at = tr.format("%s, entry 84", dir);
  return 0;
}

int load_descriptions(const timing_arguments& args, loaded& out,
                      const translator& tr) {
  description_text linea, treno;
  if (const int status =
          load_description_pair("timing", args.inputs, linea, treno, tr)) {
    return status;
  }
  out.m.percorso = args.route.value_or(build_percorso);
  out.m.treno = args.train.value_or(build_treno);
  record_collector records;
  if (treno.text) {
    // Where the train's own values stand, to name them if they are refused.
    for (const auto& [place, braked] :
         {std::pair{&out.cars_at, false}, {&out.braked_mass_at, true}}) {
      if (const int at = train_value_line(*treno.text, braked)) {
        *place = args.inputs[1] + ":" + std::to_string(at);
      }
    }
  }
  // The compilation stops at the first problem, and the observer gathers the records from which
  // the curve stretches are taken.
  const int status = compile_in_memory(
      out.m, 1, linea, treno, {.keep_going = false, .observer = &records});
  report_diagnostics_with_source(out.m, std::cerr, use_colour(), tr);
  note_reading_stops(out.m, linea, treno, tr);
  // Unlike the report command, any status other than clean ends the run with exit_data, so nothing
  // is timed from descriptions that fail to compile.
  if (status != exit_clean) {
    std::cerr << "scenario timing: "
              << tr("the descriptions do not compile cleanly; nothing is "
                    "timed")
              << '\n';
    return exit_data;
  }
  out.curves = curve_stretches(records.records());
  out.source =
      tr.format("the descriptions %s and %s", args.inputs[0], args.inputs[1]);
  out.from_source = tr.format("from the descriptions %s and %s", args.inputs[0],
                              args.inputs[1]);
  return 0;
}

// The JSON file of values: a missing one is status 66, a bad one 64.
int read_params_file(const std::string& file, std::string& out,
                     const translator& tr) {
  std::error_code ec;
  const auto path = path_argument(file);
  std::ifstream in(path, std::ios::binary);
  // A directory is refused explicitly, even if the stream happened to open. A path that exists but
  // cannot be read gives exit_usage (64), and a missing one gives exit_no_input (66). The
  // error_code keeps the filesystem calls from throwing.
  if (!in || std::filesystem::is_directory(path, ec)) {
    const bool there = std::filesystem::exists(path, ec);
    std::cerr << "scenario timing: --params: "
              << (there ? tr.format("cannot read %s", file)
                        : tr.format("cannot read %s: no such file", file))
              << '\n';
    return there ? exit_usage : exit_no_input;
  }
  // The whole file is read into the string unparsed; settle_parameters does the parsing.
  std::stringstream text;
  text << in.rdbuf();
  out = text.str();
  return 0;
}

// The scenario's values, then the JSON file, then the options, settled
// once: 0, or the status to end with.
int parameters_of(const timing_arguments& a, const loaded& l,
                  running_parameters& p, const translator& tr) {
  // The order of settling is the scenario's values, then the JSON text, then the options. The
  // locations cars_at and braked_mass_at let a refused scenario value be named by where it stands.
  train_sources s{.scenario = &l.m,
                  .cars_at = l.cars_at,
                  .braked_mass_at = l.braked_mass_at,
                  .options = a.options};
  std::string params;
  if (a.params_file) {
    if (const int status = read_params_file(*a.params_file, params, tr)) {
      return status;
    }
    // params_json points at the local string, which stays alive only until settle_parameters
    // returns below.
    s.params_json = &params;
    s.params_name = *a.params_file;
  }
  std::string why;
  const int status = settle_parameters(s, p, tr, &why);
  // The reason is printed only when settling fails, and its status becomes the command's status.
  if (status != 0) std::cerr << "scenario timing: " << why << '\n';
  return status;
}

int run_timing(const timing_arguments& args, const translator& tr) {
  loaded l;
  input_form form;
  int status = choose_inputs("timing", args.inputs, form, tr);
  if (status != 0) return status;
  status = form == input_form::folder ? load_folder(args, l, tr)
                                      : load_descriptions(args, l, tr);
  if (status != 0) return status;
  running_parameters p;
  if (const int bad = parameters_of(args, l, p, tr)) return bad;
  // A folder passes no curves (a null pointer), so its curves do not limit the speed. Damage found
  // while reading the line is reported against the source with exit_data.
  const running_line line =
      read_running_line(l.m, l.curves ? &*l.curves : nullptr, tr);
  if (!line.damage.empty()) {
    std::cerr << "scenario timing: " << l.source << ": " << line.damage << '\n';
    return exit_data;
  }
  const timing_context c{windows1252_to_utf8(l.m.percorso),
                         windows1252_to_utf8(l.m.treno), l.source,
                         l.from_source};
  running_result r;
  if (args.format == "text") {
    // The text output needs no profile, so the run is made without a node callback.
    r = run_legs(line, p);
    std::cout << format_timing_text(c, line, p, r, tr) << std::flush;
  } else {
    // The profile is printed every 10 m: the run keeps those nodes alone.
    profile_sampler rows(1);
    // Each node of the run is handed to the sampler, which keeps only the rows the JSON and CSV
    // outputs print.
    r = run_legs(line, p, 1, [&rows](const run_node& n) { rows.take(n); });
    std::cout << (args.format == "json"
                      ? format_timing_json(c, line, p, r, rows.rows(), tr)
                      : format_timing_csv(c, line, p, r, rows.rows()))
              << std::flush;
  }
  // Any leg judged impossible gives status 1, and so does a non-zero stand_m. Otherwise the status
  // is 0, whatever the other verdicts.
  for (const leg& g : r.legs) {
    if (g.judged == verdict::impossible) return 1;
  }
  return r.stand_m ? 1 : 0;
}

}  // namespace

command add_timing_command(CLI::App& tool, const translator& tr) {
  auto args = std::make_shared<timing_arguments>();
  CLI::App* app = tool.add_subcommand(
      "timing",
      tr("Times the scenario's train along its line: the fastest run, the run "
         "with the regularity margin and a verdict for every leg of the "
         "timetable"));
  app->footer(
      tr("Forms: scenario timing DIR [options]; scenario timing LINE TRAIN "
         "[options]. A folder of compiled files carries no curve record, so "
         "its curves are not limited; descriptions are compiled in memory "
         "(writing nothing) and their curves count.\n"
         "The train's values come from the scenario (cars, braked-mass "
         "percentage), then --params FILE.json, then the options; every output "
         "states the values used.\n"
         "Exit status: 0 every leg can be run in its time; 1 a leg cannot; 64 "
         "bad arguments, or the line and the train descriptions given the "
         "other way round; 65 damaged compiled files or descriptions that do "
         "not compile; 66 missing files, or a description that is a folder or "
         "cannot be read; 75 a run kept the folder busy past the wait."));
  app->add_option("INPUTS", args->inputs,
                  tr("DIR (compiled files) or LINE TRAIN (descriptions)"))
      ->required()
      ->expected(1, 2);
  app->add_option("--format", args->format, tr("text, json or csv"))
      ->check(CLI::IsMember({"text", "json", "csv"}))
      ->capture_default_str();
  app->add_option("--route", args->route, tr("route identifier"));
  app->add_option("--train", args->train, tr("train identifier"));
  app->add_option("--params", args->params_file,
                  tr("a JSON object of train and margin values"));
  // These options fill train_options, which settle_parameters applies after the scenario's values
  // and the JSON file, so a value given here has the final say.
  app->add_option("--cars", args->options.cars, tr("number of cars"));
  app->add_option("--train-mass", args->options.train_mass,
                  tr("whole train's mass, t (the cars share what the "
                     "locomotive leaves)"));
  app->add_option("--loco-mass", args->options.loco_mass,
                  tr("locomotive mass, t"));
  app->add_option("--car-mass", args->options.car_mass, tr("mass per car, t"));
  app->add_option("--loco-length", args->options.loco_length,
                  tr("locomotive length, m"));
  app->add_option("--car-length", args->options.car_length,
                  tr("length per car, m"));
  app->add_option("--power", args->options.power, tr("power at the wheel, kW"));
  app->add_option("--max-tractive-effort", args->options.max_tractive_effort,
                  tr("the locomotive's maximum tractive effort, kN"));
  app->add_option("--adhesion", args->options.adhesion,
                  tr("coefficient of adhesion at rest (falls with speed)"));
  app->add_option("--max-speed", args->options.max_speed,
                  tr("top speed of the rolling stock, km/h"));
  app->add_option("--braked-mass", args->options.braked_mass,
                  tr("braked-mass percentage"));
  app->add_option("--deceleration", args->options.deceleration,
                  tr("service deceleration at 100 % braked mass, m/s^2"));
  app->add_option("--cant", args->options.cant, tr("cant of every curve, mm"));
  app->add_option("--cant-deficiency", args->options.cant_deficiency,
                  tr("cant deficiency the train may run with, mm"));
  app->add_option("--margin", args->options.margin,
                  tr("margin per speed band, e.g. 140:4,160:5,200:6,*:7"));
  app->add_option("--margin-per-100km", args->options.per_100km,
                  tr("margin minutes per 100 km"));
  app->add_option("--slack-factor", args->options.slack_factor,
                  tr("a leg is slack beyond this times the run with margin"));
  // The callback shares the parsed arguments and keeps its own copy of the translator, so it stays
  // valid after this function returns.
  return {app, [args, tr] { return run_timing(*args, tr); }};
}

}  // namespace scenario::tool
