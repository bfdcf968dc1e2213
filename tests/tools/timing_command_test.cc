// `scenario timing` on the build's own scenario (its table reviewed: see the
// notes of each leg), its JSON and CSV forms with the profile every 10 m,
// the train options, and its statuses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "decoding/decoder.h"
#include "output/binary_files.h"
#include "shell/run.h"
#include "sources/dati_linea.h"
#include "sources/dati_treno.h"
#include "sources/source_names.h"
#include "testing/process.h"
#include "testing/temp_dir.h"

namespace scenario {
namespace {

using nlohmann::json;
using testing::process_result;
using testing::read_file;
using testing::temp_dir;
using testing::write_file;

// Every test except the Italian runs starts the tool through here. The Italian runs call
// testing::run_program with SCENARIO_TOOL_PATH themselves so that they can set the environment.
process_result tool(std::vector<std::string> args) {
  return testing::run_tool(std::move(args));
}

// Writes the line and train descriptions of build_percorso and build_treno into a fresh temporary
// folder and keeps their paths. Both writes share one file_failure. The paths are filled in even
// when a write fails, so a test then fails on the tool's output rather than here.
struct build_pair {
  temp_dir dir;
  std::string line, train;
  build_pair() {
    file_failure failure;
    EXPECT_TRUE(dati_linea(dir.path(), build_percorso, &failure));
    EXPECT_TRUE(dati_treno(dir.path(), build_percorso, build_treno, &failure));
    line = linea_txt_path(dir.path(), build_percorso).string();
    train = treno_txt_path(dir.path(), build_percorso, build_treno).string();
  }
};

// The table from its header on.
std::string table_of(const std::string& out) {
  // Cuts off the title and the parameter lines above the table by searching for the newline before
  // the header. For example, "Timing...\nfrom ..." yields "from ...". If the header opens the
  // output, there is no preceding newline, so the whole output comes back unchanged.
  const size_t at = out.find("\nfrom ");
  return at == std::string::npos ? out : out.substr(at + 1);
}

// The build's 7 timed stations, 6 legs. Reviewed against hand estimates:
// TARVENA-BRENOLA starts at 30 km/h for 850 m plus the train's 201 m, then
// 95 km/h (about 6:15 with the start and the stop); BRENOLA-LUVEA gives
// 15 minutes for 10.7 km at 95 km/h (7:38), almost twice the need, but
// within twice the run with margin; ROCCAFERRA-ALBAREDO climbs no grade but
// runs 9.6 km at 70 km/h, then 120 and 95: 16:03 against 17:00, 6.0 %
// where the margin asks about 6 %: tight; ALBAREDO-OLMISCO ends with 2.1 km
// at 30 km/h. Every leg starts from a stop, where 250 kN over the train's
// 383 t of accelerated mass (0.65 m/s^2) starts it more briskly than the
// 0.5 m/s^2 taken before: each leg is 2 to 4 s faster than that gave.
TEST(timing_command, times_the_builds_timetable_leg_by_leg) {
  build_pair p;
  const process_result r = tool({"timing", p.line, p.train});
  EXPECT_EQ(r.status, 0) << r.err;
  // Compares the whole table exactly, so any change to a column's width, a rounding or a verdict
  // fails here.
  EXPECT_EQ(
      table_of(r.out),
      "from        to            km  scheduled  fastest  with margin  slack  "
      "slack %  verdict\n"
      "TARVENA     BRENOLA      6.7       8:00     6:11         6:32  +1:49  "
      "+29.4 %  ok\n"
      "BRENOLA     LUVEA       10.7      15:00     7:38         8:06  +7:22  "
      "+96.6 %  ok\n"
      "LUVEA       SAVIGNE     11.2      10:00     7:57         8:26  +2:03  "
      "+25.9 %  ok\n"
      "SAVIGNE     ROCCAFERRA  11.3      12:00     8:49         9:21  +3:11  "
      "+36.0 %  ok\n"
      "ROCCAFERRA  ALBAREDO    22.4      17:00    16:03        17:01  +0:57  "
      " +6.0 %  tight\n"
      "ALBAREDO    OLMISCO     38.7      32:00    28:05        29:48  +3:55  "
      "+13.9 %  ok\n"
      "\n"
      "6 legs: 0 impossible, 1 tight, 5 ok, 0 slack.\n");
  // These header lines are checked only as substrings. In "7 cars of 40 t and 26.4 m (360 t, 200.8
  // m)", the cars account for 280 t and 7 × 26.4 = 184.8 m, which leaves 80 t and 16 m for the
  // rest of the train.
  for (const char* said :
       {"Timing of Tarvena_Olmisco \u00b7 IR 4518, from the descriptions ",
        "7 cars of 40 t and 26.4 m (360 t, 200.8 m)",
        "braked mass 100 %, deceleration 0.5 m/s^2",
        "Curves: from the curve records"}) {
    EXPECT_NE(r.out.find(said), std::string::npos) << said;
  }
}

// Checks a few parameters and legs, then the profile's shape row by row. The CSV run must carry
// the same tables under header lines.
TEST(timing_command, json_and_csv_carry_values_legs_and_profile) {
  build_pair p;
  const process_result j =
      tool({"timing", p.line, p.train, "--format", "json"});
  ASSERT_EQ(j.status, 0) << j.err;
  const json doc = json::parse(j.out);
  EXPECT_EQ(doc["parameters"]["power_kw"], 3000.0);
  EXPECT_EQ(doc["parameters"]["cars"], 7);
  EXPECT_EQ(doc["parameters"]["length_m"], 200.8);
  ASSERT_EQ(doc["legs"].size(), 6u);
  EXPECT_EQ(doc["legs"][4]["to"], "ALBAREDO");
  EXPECT_EQ(doc["legs"][4]["verdict"], "tight");
  const json& profile = doc["profile"];
  // From TARVENA at 200 m to OLMISCO at 101200 m, every 10 m.
  ASSERT_EQ(profile.size(), 10101u);
  EXPECT_EQ(profile[0]["position_m"], 200.0);
  EXPECT_EQ(profile[0]["speed_kmh"], 0.0);
  EXPECT_EQ(profile[1]["position_m"], 210.0);
  // Starting last_time at -1 lets the first row, at time 0, pass the non-decreasing check. The
  // 1e-9 tolerance allows a speed equal to the permitted one up to floating rounding.
  double last_time = -1, top = 0;
  for (const json& row : profile) {
    EXPECT_GE(row["time_s"].get<double>(), last_time);
    EXPECT_LE(row["speed_kmh"].get<double>(),
              row["permitted_kmh"].get<double>() + 1e-9);
    last_time = row["time_s"];
    top = std::max(top, row["speed_kmh"].get<double>());
  }
  EXPECT_EQ(profile.back()["position_m"], 101200.0);
  EXPECT_EQ(profile.back()["speed_kmh"], 0.0);
  // The peak has to fall between 119 and 120 km/h, so reaching the 120 km/h section and never
  // exceeding it are both checked.
  EXPECT_GT(top, 119);  // the 120 km/h stretch is reached
  EXPECT_LE(top, 120);

  const process_result c = tool({"timing", p.line, p.train, "--format", "csv"});
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_NE(c.out.find("\npower_kw,3000.0\n"), std::string::npos);
  // The same tables as the JSON: the stations and the stands too.
  EXPECT_NE(c.out.find("\nname,position_m,time_s,dwell_s,stop\n\"TARVENA\","
                       "200,25500,0,true\n"),
            std::string::npos)
      << c.out.substr(0, 3000);
  // The stand header is followed directly by a blank line and the profile header, so this train
  // must produce no stand rows at all.
  EXPECT_NE(c.out.find("\nstand_position_m,cause,short_force,needed_kn,"
                       "available_kn,grade_permille\n\nposition_m,"),
            std::string::npos);
  // The ROCCAFERRA–ALBAREDO row runs from 40100 m to 62500 m, which is 22400 m, the 22.4 km of the
  // table. Its 1020 s is the 17:00 scheduled.
  EXPECT_NE(c.out.find("\n\"ROCCAFERRA\",\"ALBAREDO\",40100,62500,22400,1020,"),
            std::string::npos);
  // The profile starts at TARVENA's 200 m at standstill under the 30 km/h limit the first leg
  // starts with.
  EXPECT_NE(c.out.find("\nposition_m,speed_kmh,permitted_kmh,time_s,"
                       "margin_time_s\n200.000,0.00,30.00,0.00,0.00\n"
                       "210.000,"),
            std::string::npos);
}

TEST(timing_command, options_and_a_json_file_change_the_train) {
  build_pair p;
  const std::string params = (p.dir / "train.json").string();
  // The file's values and the command-line options combine. An 80 % braked mass gives 0.5 × 0.8 =
  // 0.4 m/s², and "100:3,*:5" means 3 % up to 100 km/h and 5 % above it.
  write_file(params, "{\"power_kw\": 800, \"cars\": 9}");
  const process_result r =
      tool({"timing", p.line, p.train, "--params", params, "--braked-mass",
            "80", "--margin", "100:3,*:5"});
  // A weaker train with a longer braking: the legs get harder.
  EXPECT_EQ(r.status, 1) << r.err;
  for (const char* said :
       {"800 kW, at most 250 kN", "; 9 cars of 40 t",
        "braked mass 80 %, deceleration 0.4 m/s^2",
        "Margin: 3 % to 100 km/h, 5 % above 100 km/h", " impossible\n"}) {
    EXPECT_NE(r.out.find(said), std::string::npos) << said << "\n" << r.out;
  }
  // 500 t less the 80 t left outside the cars is 420 t, which over 7 cars is 60 t each.
  const process_result mass =
      tool({"timing", p.line, p.train, "--train-mass", "500"});
  EXPECT_NE(mass.out.find("7 cars of 60 t"), std::string::npos) << mass.out;
}

// Each case names its expected status and a fragment of its error. A lone argument must be a
// compiled folder, and a folder followed by a file is refused as a missing input (66). Two folders
// are a usage error (64).
TEST(timing_command, refuses_what_it_cannot_time) {
  build_pair p;
  const std::string params = (p.dir / "bad.json").string();
  write_file(params, "{\"power\": 1200}");
  const struct {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"timing", p.line, p.train, "--params", params},
       64,
       "unknown train parameter \"power\""},
      {{"timing", p.line, p.train, "--margin", "fast"}, 64, "--margin"},
      {{"timing", p.line, p.train, "--train-mass", "50"}, 64, "--train-mass"},
      {{"timing", (p.dir / "none").string()}, 66, "no such folder"},
      {{"timing", p.line}, 64, "is not a folder"},
      {{"timing", p.dir.path().string(), p.train},
       66,
       "is a folder, not a file"},
      {{"timing", p.dir.path().string(), p.dir.path().string()},
       64,
       "both are descriptions"},
  };
  for (const auto& c : cases) {
    const process_result r = tool(c.args);
    // The last argument is printed so that a failing case can be identified.
    EXPECT_EQ(r.status, c.status) << c.args.back() << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// A compiled folder alone can be timed, but without curve records. It must still reach the same
// verdicts as the descriptions.
TEST(timing_command, a_compiled_folder_is_timed_without_its_curves) {
  build_pair p;
  const std::string out = (p.dir / "out").string();
  ASSERT_EQ(tool({"compile", p.line, p.train, "-o", out}).status, 0);
  const process_result r = tool({"timing", out});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Curves: not known"), std::string::npos);
  EXPECT_NE(r.out.find("6 legs: 0 impossible, 1 tight, 5 ok, 0 slack."),
            std::string::npos)
      << r.out;
}

// Hostile values, from the options and from a --params file: each is
// refused with 64 naming the value, and none is timed.
TEST(timing_command, refuses_hostile_values_naming_them) {
  // Each case gives options, or a JSON body for a --params file, or both, along with the fragment
  // the refusal must contain.
  build_pair p;
  const struct {
    std::vector<std::string> options;
    const char* json;  // written to a --params file when given
    const char* says;
  } cases[] = {
      {{"--car-length", "2e18"},
       nullptr,
       "--car-length must be from 0 to 100 m; it is too large"},
      {{"--car-mass", "1e308"},
       nullptr,
       "--car-mass must be from 0 to 200 t; it is too large"},
      {{"--power", "nan"},
       nullptr,
       "--power must be from 10 to 50000 kW; it "
       "is not a number"},
      {{"--loco-mass", "inf"}, nullptr, "--loco-mass"},
      {{"--braked-mass", "1000"},
       nullptr,
       "--braked-mass must be from 1 to 250 %; it is 1000"},
      {{"--braked-mass", "251"},
       nullptr,
       "--braked-mass must be from 1 to 250"},
      {{"--max-speed", "0"}, nullptr, "--max-speed must be from 5"},
      {{"--adhesion", "-0.3"}, nullptr, "--adhesion must be from 0.01 to 0.6"},
      {{"--cant-deficiency", "0"}, nullptr, "--cant-deficiency"},
      {{"--deceleration", "1.5", "--braked-mass", "250"},
       nullptr,
       "the deceleration on the level"},
      {{"--cars", "4294967297"},
       nullptr,
       "--cars must be a whole number from 0 to 100; it is 4294967297"},
      {{"--cars", "2.5"},
       nullptr,
       "--cars must be a whole number from 0 to 100; 2.5 is not a whole "
       "number"},
      {{"--margin", "2e9:5"},
       nullptr,
       "2000000000 is above the largest margin band"},
      {{"--margin", "nan:5"},
       nullptr,
       "a margin band's speed must be above 0 km/h; one is not a number"},
      {{"--margin", "100:1e308"},
       nullptr,
       "margin percentages must be from 0 to 100; one is too large"},
      {{"--train-mass", "nan"},
       nullptr,
       "--train-mass must be from 80 to 1480 t; it is not a number"},
      {{"--train-mass", "1e308"},
       nullptr,
       "--train-mass must be from 80 to 1480 t; it is too large"},
      {{"--margin-per-100km", "61"},
       nullptr,
       "--margin-per-100km must be from 0 to 60; it is 61"},
      {{"--train-mass", "2000"},
       nullptr,
       "--train-mass 2000 t leaves 274.286 t for each of the 7 cars; a car "
       "weighs at most 200 t"},
      {{"--train-mass", "500", "--car-mass", "40"},
       nullptr,
       "--train-mass and --car-mass both give the cars' mass"},
      {{}, R"({"cars": 4294967297})", "\"cars\" must be a whole number"},
      {{}, R"({"cars": -1})", "\"cars\" must be a whole number"},
      {{}, R"({"cars": 2.5})", "2.5 is not a whole number"},
      {{}, R"({"car_mass_t": 1e308})", "car_mass_t must be from 0 to 200"},
      {{}, R"({"loco_inertia_factor": 1e300})", "loco_inertia_factor"},
      {{}, R"({"power_kw": 1e-300})", "power_kw must be from 10"},
      {{},
       R"({"power_kw": 1e400})",
       "hostile.json: \"power_kw\": the number 1e400 is too large"},
      {{}, R"({"max_acceleration_ms2": 0.5})", "no longer a value"},
      {{},
       R"({"margin": {"bands": [[160, 5], [140, 4]]}})",
       "the margin bands must rise in speed"},
      {{},
       R"({"margin": {"slack_factor": 1e309}})",
       "hostile.json: \"slack_factor\": the number 1e309 is too large"},
  };
  // The hostile.json file is rewritten for each case at the same path, so messages that quote
  // "hostile.json" match whichever case is running.
  for (const auto& c : cases) {
    std::vector<std::string> args = {"timing", p.line, p.train};
    args.insert(args.end(), c.options.begin(), c.options.end());
    if (c.json != nullptr) {
      const std::string params = (p.dir / "hostile.json").string();
      write_file(params, c.json);
      args.insert(args.end(), {"--params", params});
    }
    const process_result r = tool(args);
    // Every case without JSON has at least one option, so options[0] always exists there.
    const std::string what = c.json != nullptr ? c.json : c.options[0];
    EXPECT_EQ(r.status, 64) << what << ": " << r.err << r.out;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << what << ": " << r.err;
    // Empty standard output shows that the refusal came before any table was printed.
    EXPECT_EQ(r.out, "") << what;
  }
}

// A missing --params file counts as a missing input (66), like a missing folder, and not as a
// usage error.
TEST(timing_command, a_missing_params_file_is_a_missing_input) {
  build_pair p;
  const process_result r = tool(
      {"timing", p.line, p.train, "--params", (p.dir / "none.json").string()});
  EXPECT_EQ(r.status, 66) << r.err;
  EXPECT_NE(r.err.find("no such file"), std::string::npos) << r.err;
}

// The build's timetable moved 16 hours on: ROCCAFERRA at 23:54, ALBAREDO at
// 0:12. The legs are the build's own; ALBAREDO is read as the next day.
TEST(timing_command, a_timetable_past_midnight_runs_into_the_next_day) {
  build_pair p;
  const std::string train = read_file(p.train);
  std::string moved;
  // The loop splits the train text into lines and keeps each newline. On a last line without one,
  // end − at + 1 wraps to a huge count and substr takes the rest of the text.
  for (size_t at = 0; at < train.size();) {
    const size_t end = train.find('\n', at);
    std::string line = train.substr(at, end - at + 1);
    at = end == std::string::npos ? train.size() : end + 1;
    // Only lines starting with "stazione" are touched, and only at the first match of each
    // pattern. 7:xx becomes 23:xx and 8:xx becomes 0:xx, both 16 hours later modulo 24.
    for (const auto& [from, to] :
         {std::pair{"   7,", "  23,"}, {"   8,", "   0,"}}) {
      const size_t hours = line.find(from);
      if (line.rfind("stazione", 0) == 0 && hours != std::string::npos) {
        line.replace(hours, 5, to);
      }
    }
    moved += line;
  }
  // Proves that the rewrite hit ROCCAFERRA. Without it, an unchanged timetable would pass the
  // later checks.
  ASSERT_NE(moved.find("  23,54, 0, ROCCAFERRA"), std::string::npos);
  write_file(p.train, moved);
  const process_result r = tool({"timing", p.line, p.train});
  EXPECT_NE(r.out.find("Note: ALBAREDO is timed earlier than ROCCAFERRA; its "
                       "time is read as the next day's."),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("6 legs: 0 impossible"), std::string::npos) << r.out;
  // A leg read without the next day would show a negative slack or schedule near −23 hours.
  EXPECT_EQ(r.out.find("-23:"), std::string::npos) << r.out;
  const process_result j =
      tool({"timing", p.line, p.train, "--format", "json"});
  const json doc = json::parse(j.out);
  // Only ALBAREDO is listed. OLMISCO also moved past midnight but comes after ALBAREDO's 0:12, so
  // it is not earlier than the station before it.
  EXPECT_EQ(doc["next_day"], json::array({"ALBAREDO"}));
  // 18 minutes separate the two listed times. Less 60 s, that gives the same 1020 s (17:00) as the
  // untouched timetable.
  EXPECT_EQ(doc["legs"][4]["scheduled_s"], 18 * 60 - 60);
}

// A compiled folder whose timed station stands beyond the line: the
// stations cannot be read in order, so nothing is timed.
TEST(timing_command, a_station_off_the_line_in_a_compiled_folder_is_damage) {
  build_pair p;
  const std::string out = (p.dir / "out").string();
  ASSERT_EQ(tool({"compile", p.line, p.train, "-o", out}).status, 0);
  // The compiled folder is decoded, LUVEA's entry is moved far past the line's end, and the files
  // are written back. Only the position changes.
  scenario_model m;
  ASSERT_TRUE(decode_scenario(out, build_percorso, build_treno, m).ok());
  bool moved = false;
  for (voce& v : m.voci) {
    if (v.nome == "LUVEA") {
      v.posizione = 5000000;
      moved = true;
    }
  }
  // Fails the test if no LUVEA entry was found, so it cannot pass without the damage.
  ASSERT_TRUE(moved);
  file_failure failure;
  ASSERT_TRUE(write_binary_files(m, out, &failure)) << failure.message();
  const process_result r = tool({"timing", out});
  // Status 65 marks damaged data, unlike 64 for bad options and 66 for missing inputs. Nothing is
  // printed on standard output.
  EXPECT_EQ(r.status, 65) << r.err << r.out;
  EXPECT_NE(r.err.find("stands at 5000000 m, off the line"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "");

  // The same refusal, with the same status, in Italian.
  const process_result it =
      testing::run_program({SCENARIO_TOOL_PATH, "timing", out},
                           {.environment = {"LANGUAGE", "LC_ALL", "LC_MESSAGES",
                                            "LANG=it_IT.UTF-8"}});
  EXPECT_EQ(it.status, 65) << it.err;
  EXPECT_NE(it.err.find("la stazione con orario della voce "),
            std::string::npos)
      << it.err;
  EXPECT_NE(it.err.find(" sta a 5000000 m, fuori dalla linea (da 0 a "),
            std::string::npos)
      << it.err;
  EXPECT_EQ(it.out, "");
}

// A train that cannot get going never reaches the stations: the table says
// so in the reader's language, with the same status.
TEST(timing_command, legs_the_train_never_runs_read_never_in_either_language) {
  // An adhesion of 0.01 on a train of 100 cars leaves it unable to get going, so every leg reads
  // "never" and the status is 1.
  build_pair p;
  const std::vector<std::string> args = {
      "timing", p.line, p.train, "--adhesion", "0.01", "--cars", "100"};
  const process_result en = tool(args);
  EXPECT_EQ(en.status, 1) << en.err;
  EXPECT_NE(en.out.find("  never  "), std::string::npos) << en.out;
  std::vector<std::string> italian = args;
  italian.insert(italian.begin(), SCENARIO_TOOL_PATH);
  const process_result it = testing::run_program(
      italian, {.environment = {"LANGUAGE", "LC_ALL", "LC_MESSAGES",
                                "LANG=it_IT.UTF-8"}});
  EXPECT_EQ(it.status, 1) << it.err;
  EXPECT_NE(it.out.find("  mai  "), std::string::npos) << it.out;
  // Not a single English "never" may remain in the Italian table.
  EXPECT_EQ(it.out.find("never"), std::string::npos) << it.out;
}

}  // namespace
}  // namespace scenario
