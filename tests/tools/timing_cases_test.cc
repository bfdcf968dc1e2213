// Small lines, one per case the running time must not judge quietly: each
// goes through `scenario timing` in its three forms and through `scenario
// check`, and the two tools must agree on it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/process.h"
#include "testing/temp_dir.h"

namespace scenario {
namespace {

using nlohmann::json;
using testing::process_result;
using testing::temp_dir;
using testing::write_file;

process_result tool(std::vector<std::string> args) {
  return testing::run_tool(std::move(args));
}

// A line of `length` metres with gradient records "position, per mille".
std::string line_of(int length, const std::vector<std::string>& gradients) {
  // Lines end in CRLF, and the sections appear in the order that the tools read them.
  std::string s = "[generale]\r\nlunghezza percorso,    " +
                  std::to_string(length) + "\r\n[pendenze]\r\n";
  for (const std::string& g : gradients) s += "pendenza,   " + g + "\r\n";
  return s + "[fine]\r\n";
}

// at is in metres, dwell is in seconds, and h:m is the timetabled time. 0:00 with a dwell gives an
// untimed stop, as the cases below rely on.
struct station {
  int at, dwell, h, m;
  const char* name;
};

// A train: cars and braked mass (line 2 and 3), speed records, slowdown
// records, stations.
std::string train_of(int cars, int braked,
                     const std::vector<std::string>& speeds,
                     const std::vector<station>& stations,
                     const std::vector<std::string>& slowdowns = {}) {
  std::string s = "[generale]\r\nnumero vetture,    " + std::to_string(cars) +
                  "\r\npercentuale massa frenata,    " +
                  std::to_string(braked) + "\r\n[vel_limite]\r\n";
  for (const std::string& v : speeds) s += "velocita,   " + v + "\r\n";
  s += "[rallentamenti]\r\n";
  for (const std::string& r : slowdowns) s += "rallentamento,  " + r + "\r\n";
  s += "[stazioni]\r\n";
  for (const station& st : stations) {
    // Only position, dwell, time and name vary; every other field of the station record is fixed.
    s += "stazione,  " + std::to_string(st.at) +
         ", 12,  300,  1, 1, 1,  4,1,0,  2,1,1,  " + std::to_string(st.dwell) +
         ",  " + std::to_string(st.h) + ", " + std::to_string(st.m) + ", 0, " +
         st.name + "\r\n";
  }
  return s + "[fine]\r\n";
}

const std::string level = line_of(12000, {"0, 0"});
const std::vector<station> two_stations = {{200, 0, 10, 0, "ALFA"},
                                           {11800, 0, 10, 12, "BETA"}};

// dir is declared first, so it exists before the constructor body builds paths in it. It lives as
// long as the pair. The fixed names LINEA.txt and TRENO.txt are what the expected messages quote.
struct pair_files {
  temp_dir dir;
  std::string line, train;
  pair_files(const std::string& l, const std::string& t) {
    line = (dir / "LINEA.txt").string();
    train = (dir / "TRENO.txt").string();
    write_file(line, l);
    write_file(train, t);
  }
};

// The train's values of the description are refused by both tools alike,
// at their line: timing with status 65 and no output, check with a warning
// of its own and no timetable judged with them.
TEST(timing_cases, values_the_description_gives_out_of_range_are_data) {
  const struct {
    const char* name;
    int cars, braked;
    const char* timing_says;
    int line;
  } cases[] = {
      {"150 cars", 150, 100,
       "TRENO.txt:2: numero vetture is 150; a train has from 0 to 100 cars", 2},
      {"lambda 300", 7, 300,
       "TRENO.txt:3: percentuale massa frenata is 300 %; a train is braked "
       "from 1 to 250 %",
       3},
      {"lambda 5", 7, 5,
       "TRENO.txt:3: the deceleration on the level (braked_mass_percent 5 % "
       "of 0.5 m/s^2) is 0.025 m/s^2; it must be from 0.05 to 1.5 m/s^2",
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pair_files p(level, train_of(c.cars, c.braked, {"0, 100"}, two_stations));
    // All three output forms must refuse alike: status 65, the reason on standard error, and
    // nothing on standard output.
    for (const char* format : {"text", "json", "csv"}) {
      const process_result r =
          tool({"timing", p.line, p.train, "--format", format});
      EXPECT_EQ(r.status, 65) << r.err;
      EXPECT_NE(r.err.find(c.timing_says), std::string::npos) << r.err;
      EXPECT_EQ(r.out, "");
    }
    const process_result k =
        tool({"check", p.line, p.train, "--format", "json"});
    const json doc = json::parse(k.out);
    int refused = 0;
    // Errors carry a null warning and are skipped. No warning whose name starts with timetable-
    // may appear, because no timetable is judged with refused values.
    for (const json& f : doc["findings"]) {
      if (f["warning"].is_null()) continue;
      EXPECT_EQ(f["warning"].get<std::string>().rfind("timetable-", 0),
                std::string::npos)
          << f.dump();
      if (f["warning"] == "train-values") {
        ++refused;
        EXPECT_EQ(f["line"], c.line) << f.dump();
      }
    }
    // Exactly one train-values warning, at the line that the timing message cites.
    EXPECT_EQ(refused, 1) << k.out;
  }
}

// The same description value is usable once the user's own value makes the
// total sound, and a total the user makes is the user's: status 64.
TEST(timing_cases, a_total_is_blamed_on_whoever_made_it) {
  pair_files p(level, train_of(7, 5, {"0, 100"}, two_stations));
  const process_result usable =
      tool({"timing", p.line, p.train, "--deceleration", "1"});
  EXPECT_LE(usable.status, 1) << usable.err;
  EXPECT_NE(usable.out.find("braked mass 5 %, deceleration 0.05 m/s^2"),
            std::string::npos)
      << usable.out;
  // 200 % of 1 m/s^2 is 2 m/s^2, above 1.5. The user's value made that total, so it is a usage
  // error, status 64, not a data error, 65.
  pair_files q(level, train_of(7, 200, {"0, 100"}, two_stations));
  const process_result r =
      tool({"timing", q.line, q.train, "--deceleration", "1"});
  EXPECT_EQ(r.status, 64) << r.err;
  EXPECT_NE(r.err.find("the deceleration on the level"), std::string::npos);
}

// The warnings `scenario check` gives a pair, by name, in order.
std::vector<std::string> warnings_of(const pair_files& p) {
  const process_result k = tool({"check", p.line, p.train, "--format", "json"});
  std::vector<std::string> names;
  const json doc = json::parse(k.out);
  for (const json& f : doc["findings"]) {
    // Errors have no warning name and are skipped. speed-board-missing is dropped, so each case
    // lists only the other warnings.
    if (f["warning"].is_string() && f["warning"] != "speed-board-missing") {
      names.push_back(f["warning"]);
    }
  }
  return names;
}

// Each run that cannot happen as timetabled: timing's status, what its text
// says, the verdicts of its JSON legs, what its CSV holds, and the warnings
// of check, which judges the same.
TEST(timing_cases, no_tool_calls_a_run_that_cannot_happen_ok) {
  // fall drops 20 per mille over 20 km. climb rises 40 per mille between 3000 and 6000 m.
  const std::string fall = line_of(20000, {"0, -20"});
  const std::string climb = line_of(12000, {"0, 0", "3000, 40", "6000, 0"});
  const struct {
    const char* name;
    std::string line, train;
    int status;
    const char* text_says;
    std::vector<std::string> verdicts;
    const char* csv_says;
    std::vector<std::string> check_says;
  } cases[] = {
      {"a 20 per mille fall with lambda 30 %",
       fall,
       train_of(7, 30, {"0, 140", "10000, 60"},
                {{200, 0, 10, 0, "ALFA"}, {19800, 0, 10, 20, "BETA"}}),
       1,
       "The brakes cannot hold 121 km/h on the 20 per mille fall from 0+000: "
       "they give 0.15 m/s^2 against gravity's 0.196 m/s^2",
       {"impossible"},
       ",impossible,",
       {"timetable-brakes"}},
      {"an untimed stop",
       level,
       train_of(7, 100, {"0, 100"},
                {{200, 0, 10, 0, "ALFA"},
                 {5000, 30, 0, 0, "MEZZO"},
                 {11800, 0, 10, 12, "BETA"}}),
       0,
       "Note: MEZZO (5+000) has a dwell of 30 s and no time",
       {"ok"},
       "\n\"MEZZO\",5000,,30,true\n",
       {}},
      {"0:00:00 between 23:50 and 0:08",
       level,
       train_of(7, 100, {"0, 100"},
                {{200, 0, 23, 50, "ALFA"},
                 {5000, 60, 0, 0, "MEZZANOTTE"},
                 {11800, 0, 0, 8, "BETA"}}),
       0,
       "MEZZANOTTE (5+000) is timed 0:00:00 between times around midnight",
       {"ok"},
       "blank_at_midnight,\"MEZZANOTTE\"",
       {"station-time"}},
      {"a time that goes backwards",
       level,
       train_of(7, 100, {"0, 100"},
                {{200, 0, 7, 5, "ALFA"},
                 {5000, 60, 7, 3, "MEZZO"},
                 {11800, 0, 7, 20, "BETA"}}),
       1,
       "Note: the arrival at MEZZO (7:02:00) comes before the departure from "
       "ALFA (7:05:00)",
       {"impossible", "slack"},
       "backwards,\"MEZZO\"",
       {"station-time", "timetable-impossible"}},
      {"a genuine midnight crossing",
       level,
       train_of(7, 100, {"0, 100"},
                {{200, 0, 23, 55, "ALFA"},
                 {5000, 60, 0, 2, "MEZZO"},
                 {11800, 0, 0, 10, "BETA"}}),
       0,
       "Note: MEZZO is timed earlier than ALFA; its time is read as the "
       "next day's.",
       {"ok", "ok"},
       "next_day,\"MEZZO\"",
       {}},
      {"a 0 km/h slowdown",
       level,
       train_of(7, 100, {"0, 100"}, two_stations,
                {"5000,  0,  500,  0,  0,  0"}),
       1,
       "The train comes to a stand at 5+000 before a limit of 0 km/h",
       {"impossible"},
       "\n5000.000,closed,,,,",
       {"timetable-impossible"}},
      {"a stand followed by a later stop",
       climb,
       train_of(20, 100, {"0, 100"},
                {{200, 0, 10, 0, "ALFA"},
                 {2500, 60, 10, 5, "BRAVO"},
                 {8000, 60, 10, 20, "CARLO"},
                 {11800, 0, 10, 30, "DELTA"}}),
       1,
       "The train stalls at 4+151 on a climb of 40 per mille: it needs 353.1 "
       "kN against its resistance and the gradient, and its tractive effort "
       "gives 250.0 kN, 103.1 kN short",
       {"ok", "impossible", "slack"},
       ",stall,tractive_effort,353.1,250.0,",
       {"timetable-impossible"}},
  };
  // Each case must agree across the text, JSON and CSV statuses and check's warnings. In the
  // table, every case with an impossible leg expects status 1, and the others expect 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pair_files p(c.line, c.train);
    const process_result text = tool({"timing", p.line, p.train});
    EXPECT_EQ(text.status, c.status) << text.err << text.out;
    EXPECT_NE(text.out.find(c.text_says), std::string::npos) << text.out;
    const process_result j =
        tool({"timing", p.line, p.train, "--format", "json"});
    EXPECT_EQ(j.status, c.status) << j.err;
    std::vector<std::string> verdicts;
    const json doc = json::parse(j.out);
    // One verdict per leg: an untimed stop or a 0:00 time around midnight does not split a leg,
    // but MEZZO at 0:02 does, which gives two legs.
    for (const json& l : doc["legs"]) {
      verdicts.push_back(l["verdict"]);
    }
    EXPECT_EQ(verdicts, c.verdicts);
    const process_result csv =
        tool({"timing", p.line, p.train, "--format", "csv"});
    EXPECT_EQ(csv.status, c.status) << csv.err;
    EXPECT_NE(csv.out.find(c.csv_says), std::string::npos) << csv.out;
    EXPECT_EQ(warnings_of(p), c.check_says);
  }
}

// Whichever description is missing, the status is 66 and the message names the missing file.
TEST(timing_cases, a_missing_description_is_a_missing_input) {
  pair_files p(level, train_of(7, 100, {"0, 100"}, two_stations));
  for (const auto& args :
       {std::vector<std::string>{"timing", p.line, (p.dir / "no.txt").string()},
        std::vector<std::string>{"timing", (p.dir / "no.txt").string(),
                                 p.train}}) {
    const process_result r = tool(args);
    EXPECT_EQ(r.status, 66) << r.err;
    EXPECT_NE(r.err.find("no.txt: no such file"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace scenario
