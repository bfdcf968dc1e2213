// `scenario check` as an author and an editor use it: every problem in one
// pass with its caret, the exit statuses, the warning switches, and the JSON
// and SARIF outputs (the SARIF checked by the format's reference validator).
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "checking/faulty_pair.h"
#include "checking/warnings.h"
#include "testing/process.h"
#include "testing/sarif_validator.h"
#include "testing/temp_dir.h"

namespace scenario {
namespace {

using nlohmann::json;
using testing::process_result;
using testing::read_file;
using testing::temp_dir;
using testing::write_file;

// Every test here runs the tool through this, so args[0] is always the subcommand; run_tool
// prepends the build's tool path and runs it without a display.
process_result tool(std::vector<std::string> args) {
  return testing::run_tool(std::move(args));
}

// A clean pair but for one duplicated speed record (a warning only).
const char* const warned_line =
    "[generale]\r\n"
    "lunghezza percorso,    5000\r\n"
    "[curve]\r\n"
    "pendenza,   0,    0\r\n"
    "[fine]\r\n";
const char* const warned_train =
    "[generale]\r\n"
    "velocita,   0,    30\r\n"
    "velocita,   0,    30\r\n"
    "[fine]\r\n";

// Each instance gets its own temporary folder holding the texts under the fixed names line.txt and
// train.txt; messages such as "written at train.txt:9" quote these names, so renaming them changes
// the expected text.
struct pair_on_disk {
  temp_dir dir;
  std::string line = (dir / "line.txt").string();
  std::string train = (dir / "train.txt").string();
  pair_on_disk(const char* line_text, const char* train_text) {
    write_file(line, line_text);
    write_file(train, train_text);
  }
};

// The check reads on past each error, so one run lists all nine errors of the faulty pair, while
// compile on the same pair prints only the first.
TEST(check_command, lists_every_error_while_compile_stops_at_the_first) {
  pair_on_disk f(testing::faulty_line, testing::faulty_train);
  const process_result r = tool({"check", f.line, f.train});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  for (const std::string& want : {
           f.line + ":3:34: error 3: ",
           f.line + ":5:1: error 103: ",
           f.line + ":8:19: error 21: ",
           f.line + ":10:23: error 15: ",
           f.line + ":12:23: error 6: ",
           f.train + ":2:20: error 25: ",
           f.train + ":6:15: error 8: ",
           f.train + ":7:25: error 9: ",
           f.train + ":10:13: error 16: ",
       }) {
    // Prefixing "\n" to both the output and the wanted text makes each match only at the start of
    // a line, the first line included.
    EXPECT_NE(("\n" + r.err).find("\n" + want), std::string::npos)
        << want << r.err;
  }
  // The caret block of error 16: the source line after its number right-aligned in a five-wide
  // column, and below it a caret at column 13 with tildes over the rest of the four characters of
  // 1500.
  EXPECT_NE(r.err.find("(position 1+500, 1500 m)\n"
                       "   10 | segnale,    1500,   2, 4, 1,  0, 0,    0,  "
                       "0,0,0, 0\n"
                       "      |             ^~~~\n"),
            std::string::npos)
      << r.err;
  // Only the error count of the summary is fixed; the warning count after it may vary.
  EXPECT_NE(r.err.find("\n9 errors, "), std::string::npos) << r.err;
  EXPECT_EQ(read_file(f.line), testing::faulty_line);

  const process_result c =
      tool({"compile", f.line, f.train, "-o", (f.dir / "out").string()});
  EXPECT_EQ(c.status, 1);
  // rfind(x, 0) == 0 tests that the output starts with x: compile stops at the first error of the
  // line description.
  EXPECT_EQ(c.err.rfind(f.line + ":3:34: error 3: ", 0), 0u) << c.err;
  // A second search starting just past the first ": error " finds nothing, so compile printed
  // exactly one error.
  EXPECT_EQ(c.err.find(": error ", 1 + c.err.find(": error ")),
            std::string::npos)
      << c.err;
}

TEST(check_command, statuses_and_warning_switches) {
  pair_on_disk f(warned_line, warned_train);
  // Later switches override earlier ones: -Wduplicate-record after -Wno-duplicate-record brings
  // the warning back, while -Werror does not revive a warning already switched off.
  const struct {
    std::vector<std::string> extra;
    int status;
    std::string in_err;  // empty: no warning at all
  } cases[] = {
      {{},
       0,
       ":3:1: warning: the same record as line 2 (position 0+000, 0 m) "
       "[-Wduplicate-record]\n"},
      {{"-Werror"},
       1,
       ":3:1: error: the same record as line 2 (position 0+000, 0 m) "
       "[-Werror=duplicate-record]\n"},
      {{"-Wno-duplicate-record"}, 0, ""},
      {{"-Wno-duplicate-record", "-Wduplicate-record"},
       0,
       "[-Wduplicate-record]"},
      {{"-Wno-duplicate-record", "-Werror"}, 0, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"check", f.line, f.train};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const process_result r = tool(args);
    SCOPED_TRACE(::testing::PrintToString(c.extra));
    EXPECT_EQ(r.status, c.status) << r.err;
    // With no warning expected, standard error must be exactly the summary line and nothing else.
    if (c.in_err.empty()) {
      EXPECT_EQ(r.err, "0 errors, 0 warnings\n");
    } else {
      EXPECT_NE(r.err.find(c.in_err), std::string::npos) << r.err;
    }
  }

  // Switches may also stand before the files.
  EXPECT_EQ(tool({"check", "-Werror", f.line, f.train}).status, 1);

  // Each is a usage error (a missing train file, an unknown warning name, an unknown format, an
  // unknown option), so status 64 and a message naming the program.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"check", f.line},
        {"check", f.line, f.train, "-Wno-such-warning"},
        {"check", f.line, f.train, "--format", "xml"},
        {"check", f.line, f.train, "--bogus"}}) {
    const process_result r = tool(bad);
    EXPECT_EQ(r.status, 64) << ::testing::PrintToString(bad) << r.err;
    EXPECT_NE(r.err.find("scenario"), std::string::npos) << r.err;
  }
}

// On a terminal (a pseudo-terminal made by script(1)) the report is
// coloured, unless NO_COLOR is set; through a pipe it never is.
TEST(check_command, colour_only_on_a_terminal_without_no_color) {
  pair_on_disk f(warned_line, warned_train);
  for (const bool no_color : {false, true}) {
    // env -u NO_COLOR removes the variable outright, so only the terminal decides the colour in
    // the first pass.
    const std::string command =
        std::string(no_color ? "NO_COLOR=1 " : "env -u NO_COLOR ") +
        SCENARIO_TOOL_PATH + " check '" + f.line + "' '" + f.train + "'";
    // script runs the command on a pseudo-terminal, discards its typescript into /dev/null and
    // passes the command's terminal output on its own standard output, hence r.out.
    const process_result r =
        testing::run_program({"/usr/bin/script", "-qec", command, "/dev/null"},
                             /*without_display=*/true);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[-Wduplicate-record]"), std::string::npos) << r.out;
    // The warning label is wrapped in the bold-magenta ANSI sequence exactly when NO_COLOR is
    // absent.
    EXPECT_EQ(r.out.find("\033[1;35mwarning:\033[0m") != std::string::npos,
              !no_color)
        << r.out;
  }
  // Through run_tool's pipe no escape byte may appear at all.
  EXPECT_EQ(tool({"check", f.line, f.train}).err.find('\033'),
            std::string::npos);
}

TEST(check_command, list_warnings_gives_every_name_and_its_rationale) {
  const process_result r = tool({"check", "--list-warnings"});
  EXPECT_EQ(r.status, 0);
  for (const char* name :
       {"tunnel-board", "station-order", "station-overlap", "station-time",
        "speed-board-missing", "speed-board-unmatched", "signal-spacing",
        "curve-speed", "beyond-line", "duplicate-record",
        "timetable-impossible", "timetable-tight", "utf8-text",
        "timetable-brakes", "train-values"}) {
    // The trailing space keeps one name from matching as the prefix of a longer one.
    const size_t at = r.out.find(std::string("-W") + name + " ");
    ASSERT_NE(at, std::string::npos) << name;
    const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
    // More than twenty characters past the name means a rationale follows, not the bare name
    // alone.
    EXPECT_GT(line.size(), std::string(name).size() + 20) << line;
  }
  // Figures quoted from the rationales of particular warnings, so their wording is checked too.
  EXPECT_NE(r.out.find("0.5 m/s^2"), std::string::npos);
  EXPECT_NE(r.out.find("cant deficiency admit (100 mm and 130 mm"),
            std::string::npos);
}

// A station named in UTF-8: the warning at its line and column in text (the
// source line as the tools read it, garbled) and in JSON (the meant name as
// UTF-8), switched off by its name; the same name in Windows-1252 is quiet.
TEST(check_command, a_utf8_name_is_reported_at_its_line_in_text_and_json) {
  const std::string train =
      std::string(warned_train)
          .replace(std::string(warned_train).find("[fine]"), 0,
                   "stazione, 200, 12, 700, 1,1,1, 4,1,0, 2,1,1, 1, 7,5,0, "
                   "CITT\xC3\x80\r\n");
  pair_on_disk f(warned_line, train.c_str());
  const process_result text = tool({"check", f.line, f.train});
  // A warning only, so status 0.
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_NE(
      text.err.find(
          f.train +
          ":4:60: warning: the file is saved as UTF-8, but descriptions are "
          "Windows-1252 text: \"CITT\xC3\x80\" shows garbled in every tool "
          "and the simulator; `scenario fmt --from-utf8 -w` converts the file "
          "[-Wutf8-text]\n"),
      std::string::npos)
      << text.err;
  // The source line shows the bytes as read: Ã€ under a caret of two.
  EXPECT_NE(text.err.find("CITT\xC3\x83\xE2\x82\xAC\n"), std::string::npos)
      << text.err;

  const process_result j = tool({"check", "--format", "json", f.line, f.train});
  int found = 0;
  const json findings = json::parse(j.out)["findings"];
  for (const json& x : findings) {
    if (x["warning"] != "utf8-text") continue;
    ++found;
    EXPECT_EQ(x["file"], f.train);
    EXPECT_EQ(x["line"], 4);
    EXPECT_EQ(x["column"], 60);
    // The length counts both bytes of the sequence.
    EXPECT_EQ(x["length"], 2);
    EXPECT_NE(x["message"].get<std::string>().find("\"CITT\xC3\x80\""),
              std::string::npos)
        << x.dump();
  }
  EXPECT_EQ(found, 1) << j.out;

  // The warning is switched off by its own name.
  EXPECT_EQ(
      tool({"check", f.line, f.train, "-Wno-utf8-text"}).err.find("utf8-text"),
      std::string::npos);
  // The one-byte form of the same name, which the descriptions' encoding expects, raises no
  // utf8-text warning.
  write_file(f.train,
             std::string(warned_train)
                 .replace(std::string(warned_train).find("[fine]"), 0,
                          "stazione, 200, 12, 700, 1,1,1, 4,1,0, 2,1,1, 1, "
                          "7,5,0, CITT\xC0\r\n"));
  EXPECT_EQ(tool({"check", f.line, f.train}).err.find("utf8-text"),
            std::string::npos);
}

TEST(check_command, json_lists_the_findings_with_places_and_positions) {
  pair_on_disk f(testing::faulty_line, testing::faulty_train);
  const process_result r = tool({"check", "--format", "json", f.line, f.train});
  EXPECT_EQ(r.status, 1);
  const json j = json::parse(r.out);
  EXPECT_EQ(j["errors"], 9);
  int errors = 0;
  bool saw_signal = false;
  for (const json& x : j["findings"]) {
    if (x["severity"] == "error") ++errors;
    if (x["code"] == 16) {
      saw_signal = true;
      EXPECT_EQ(x["file"], f.train);
      EXPECT_EQ(x["line"], 10);
      EXPECT_EQ(x["column"], 13);
      EXPECT_EQ(x["length"], 4);
      // position_km writes the same place as kilometres, then metres after the plus: 1500 m is
      // 1+500.
      EXPECT_EQ(x["position_m"], 1500);
      EXPECT_EQ(x["position_km"], "1+500");
      EXPECT_EQ(x["message"],
                "signal on an occupied cell (the cell holds the signal at "
                "1+500, written at train.txt:9)");
    }
  }
  EXPECT_EQ(errors, 9);
  EXPECT_TRUE(saw_signal);
  // Every finding that is not one of the nine errors is counted as a warning.
  EXPECT_EQ(j["warnings"], j["findings"].size() - 9);
}

// JSON and SARIF are written a finding at a time, laid out as the whole
// document's two-space dump would be: with many findings, one, and none.
TEST(check_command, json_and_sarif_are_laid_out_as_one_document) {
  const char* const clean_line =
      "[generale]\r\nlunghezza percorso,    5000\r\n[fine]\r\n";
  const char* const clean_train = "[generale]\r\n[fine]\r\n";
  const struct {
    const char* line;
    const char* train;
  } pairs[] = {{testing::faulty_line, testing::faulty_train},
               {warned_line, warned_train},
               {clean_line, clean_train}};
  // The faulty pair gives many findings, the warned pair one and the clean pair none, covering
  // every layout of the findings array.
  for (const auto& p : pairs) {
    pair_on_disk f(p.line, p.train);
    for (const char* format : {"json", "sarif"}) {
      const process_result r =
          tool({"check", "--format", format, f.line, f.train});
      SCOPED_TRACE(std::string(format) + "\n" + p.train);
      ASSERT_TRUE(json::accept(r.out)) << r.out;
      // Reparsing and dumping with an indent of two must reproduce the output byte for byte, so
      // findings written one at a time match a whole-document dump.
      EXPECT_EQ(r.out, json::parse(r.out).dump(2) + "\n");
    }
  }
}

TEST(check_command, sarif_passes_the_reference_validator) {
  // ASSERT ends the test here, since every later step needs the validator.
  ASSERT_TRUE(testing::sarif_validator_installed())
      << "the SARIF validator is missing: run scripts/setup";
  pair_on_disk f(testing::faulty_line, testing::faulty_train);
  const process_result r =
      tool({"check", "--format", "sarif", f.line, f.train});
  EXPECT_EQ(r.status, 1);
  const json log = json::parse(r.out);
  EXPECT_EQ(log["version"], "2.1.0");
  const json& run = log["runs"][0];
  const json& rules = run["tool"]["driver"]["rules"];
  // Every code and every warning.
  EXPECT_EQ(rules.size(), 28u + all_warnings().size());
  bool saw_signal = false;
  for (const json& res : run["results"]) {
    // ruleIndex must point at the rule whose id equals ruleId.
    EXPECT_EQ(rules[res["ruleIndex"].get<size_t>()]["id"], res["ruleId"]);
    if (res["ruleId"] != "E16") continue;
    saw_signal = true;
    const json& where = res["locations"][0]["physicalLocation"];
    EXPECT_EQ(where["artifactLocation"]["uri"], "file://" + f.train);
    EXPECT_EQ(where["region"]["startLine"], 10);
    EXPECT_EQ(where["region"]["startColumn"], 13);
    // endColumn is one past the last character: start 13 plus the length of four gives 17.
    EXPECT_EQ(where["region"]["endColumn"], 17);
  }
  EXPECT_TRUE(saw_signal);

  temp_dir dir;
  const std::filesystem::path ours = dir / "check.sarif";
  write_file(ours, r.out);
  EXPECT_EQ(testing::sarif_validator_errors(ours), std::vector<std::string>{});

  // The validator does look: the same log with a line 0 fails it.
  json broken = log;
  // SARIF lines count from 1, so a startLine of 0 must be rejected; an empty error list for this
  // log would mean the validator checks nothing.
  broken["runs"][0]["results"][0]["locations"][0]["physicalLocation"]["region"]
        ["startLine"] = 0;
  const std::filesystem::path bad = dir / "broken.sarif";
  write_file(bad, broken.dump(2));
  EXPECT_FALSE(testing::sarif_validator_errors(bad).empty());
}

}  // namespace
}  // namespace scenario
