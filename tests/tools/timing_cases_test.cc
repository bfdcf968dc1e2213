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
  std::string s = "[generale]\r\nlunghezza percorso,    " +
                  std::to_string(length) + "\r\n[pendenze]\r\n";
  for (const std::string& g : gradients) s += "pendenza,   " + g + "\r\n";
  return s + "[fine]\r\n";
}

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
    EXPECT_EQ(refused, 1) << k.out;
  }
}

// The same description value is usable once the user's own value makes the
// total sound, and a total the user makes is the user's: status 64.
TEST(timing_cases, a_total_is_blamed_on_whoever_made_it) {
  pair_files p(level, train_of(7, 5, {"0, 100"}, two_stations));
  EXPECT_EQ(tool({"timing", p.line, p.train, "--deceleration", "1"}).status, 0);
  pair_files q(level, train_of(7, 200, {"0, 100"}, two_stations));
  const process_result r =
      tool({"timing", q.line, q.train, "--deceleration", "1"});
  EXPECT_EQ(r.status, 64) << r.err;
  EXPECT_NE(r.err.find("the deceleration on the level"), std::string::npos);
}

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
