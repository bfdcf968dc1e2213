// What reads the format outside the code keeps to the table of records:
// the field tables of the manual's page on descriptions are the table's,
// and the editor's grammar colours the records the table describes (its
// key words, the station's and the clock's fields, the dash comment).
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "format/record_kinds.h"
#include "testing/build_paths.h"

namespace scenario {
namespace {

std::string read_source(const std::string& relative) {
  std::ifstream in(std::string(SCENARIO_SOURCE_DIR) + "/" + relative,
                   std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The field table of the records that share `fields`, as the manual
// writes it: their keys as a heading, then a row per field.
std::string field_table(std::span<const field_format> fields) {
  std::string keys;
  for (const record_format& r : all_records()) {
    if (r.fields.data() != fields.data()) continue;
    if (!keys.empty()) keys += ", ";
    keys += "`" + std::string(r.key) + "`";
  }
  std::string t = "#### " + keys + "\n\n";
  t += "| field | unit | range | what the compiler does with it |\n";
  t += "|---|---|---|---|\n";
  for (const field_format& f : fields) {
    const std::string_view range = !f.range.empty() ? f.range
                                   : f.width == field_width::text
                                       ? std::string_view("text")
                                       : width_range(f.width);
    t += "| `" + std::string(f.name) + "` | " +
         (f.unit.empty() ? std::string("-") : std::string(f.unit)) + " | " +
         std::string(range) + " | " + std::string(f.meaning) + " |\n";
  }
  return t;
}

TEST(FormatReaders, ManualShowsEveryRecordsFieldsAsTheTableHasThem) {
  const std::string page = read_source("docs/descriptions.md");
  ASSERT_FALSE(page.empty());
  const field_format* shown = nullptr;
  std::string expected;
  for (const record_format& r : all_records()) {
    if (r.fields.data() == shown) continue;
    shown = r.fields.data();
    const std::string table = field_table(r.fields);
    if (page.find(table) == std::string::npos) expected += table + "\n";
  }
  EXPECT_EQ(expected, "")
      << "docs/descriptions.md lacks these field tables as written here";
}

nlohmann::json grammar() {
  return nlohmann::json::parse(read_source(
      "editors/vscode/syntaxes/scenario-description.tmLanguage.json"));
}

// A record as the writers write it, with `value` in every number field.
std::string written(const record_format& r, const std::string& value) {
  std::string line(r.key);
  for (const field_format& f : r.fields) {
    line +=
        ", " + (f.width == field_width::text ? std::string("TARVENA") : value);
  }
  return line;
}

TEST(FormatReaders, GrammarColoursTheStationAndTheClockByTheirFields) {
  const nlohmann::json g = grammar();
  const std::regex station(
      g["repository"]["station"]["match"].get<std::string>());
  const record_format& st = record_of(record_id::station);
  // The key word of the pattern is the table's.
  EXPECT_NE(g["repository"]["station"]["match"].get<std::string>().find(
                std::string(st.words[0].word)),
            std::string::npos);
  std::smatch m;
  const std::string line = written(st, "7");
  ASSERT_TRUE(std::regex_search(line, m, station)) << line;
  // The time of day is the table's hours, minutes and seconds, and the name
  // its last field.
  size_t hours = 0;
  while (st.fields[hours].name != "ore") ++hours;
  EXPECT_EQ(hours, 13u);
  EXPECT_EQ(m[6].str(), "TARVENA");
  EXPECT_EQ(st.fields.size(), hours + 4);
  // Without its name, a station is not coloured as one.
  std::string unnamed(st.key);
  for (size_t i = 1; i < st.fields.size(); ++i) unnamed += ", 7";
  EXPECT_FALSE(std::regex_search(unnamed, m, station)) << unnamed;

  const record_format& clock = record_of(record_id::clock);
  const std::string clock_pattern =
      g["repository"]["clock"]["match"].get<std::string>();
  EXPECT_NE(clock_pattern.find(std::string(clock.words[0].word)),
            std::string::npos);
  const std::regex clock_re(clock_pattern);
  const std::string clock_line = "orologio,    7   5   30";
  ASSERT_TRUE(std::regex_search(clock_line, m, clock_re));
  EXPECT_EQ(clock.fields.size(), 3u);
  EXPECT_EQ(m[3].str(), "7");
  EXPECT_EQ(m[5].str(), "30");
}

TEST(FormatReaders, GrammarTakesADashedKeyForAComment) {
  const std::regex comment(
      grammar()["repository"]["comment"]["match"].get<std::string>());
  for (const std::string key :
       {"-- gallerie della valle", "segnale-bis", "  --stazione, 1, 2"}) {
    EXPECT_EQ(std::regex_search(key, comment), is_dash_comment(key)) << key;
  }
  for (const record_format& r : all_records()) {
    const std::string line = written(r, "0");
    EXPECT_FALSE(std::regex_search(line, comment)) << line;
  }
}

}  // namespace
}  // namespace scenario

namespace scenario {
namespace {

// The fuzzers' dictionary offers every record's key as the writers write
// it (a curve by its own keys, curvad1 and the like).
TEST(FormatReaders, FuzzDictionaryHoldsEveryRecordsKey) {
  const std::string dict = read_source("fuzz/records.dict");
  ASSERT_FALSE(dict.empty());
  for (const record_format& r : all_records()) {
    const std::string entry = r.id == record_id::curve
                                  ? "\"" + std::string(r.key)
                                  : "\"" + std::string(r.key) + ",\"";
    EXPECT_NE(dict.find(entry), std::string::npos) << entry;
  }
}

}  // namespace
}  // namespace scenario
