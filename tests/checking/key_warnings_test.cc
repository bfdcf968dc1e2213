// The key warnings: each author slip on a key is found at its line and
// column with what it triggered and the key meant, in the text and JSON
// forms, while the strict compilation reads the pair exactly as before;
// clean lines, prose, comments and section heads stay quiet.
#include "checking/key_warnings.h"

#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "checking/check.h"
#include "checking/formats.h"
#include "checking/slips.h"
#include "compiler/fixtures/descriptions.h"
#include "pipeline/compile.h"

namespace scenario {
namespace {

using testing::clean_line;
using testing::clean_train;
using testing::crlf;
using testing::key_slips;
using testing::slip;

check_result check_pair(const std::string& line, const std::string& train,
                        const warning_options& options = {}) {
  return check_descriptions({"line.txt", line, {}}, {"train.txt", train, {}},
                            options, translator());
}

std::vector<const finding*> key_findings(const check_result& r) {
  std::vector<const finding*> out;
  for (const finding& f : r.findings) {
    if (f.warning == "unknown-key" || f.warning == "stray-record") {
      out.push_back(&f);
    }
  }
  return out;
}

struct compiled {
  int status;
  int code;
  std::vector<cella> cells;
  std::array<voce, voci_count> entries;
};

// As `scenario compile` compiles, with the plan.
compiled compile_pair(const std::string& line, const std::string& train) {
  scenario_model m;
  const int status =
      compile_in_memory(m, 1, {"line.txt", line, {}}, {"train.txt", train, {}});
  return {status, m.codice_errore, m.celle, m.voci};
}

TEST(key_warnings, the_clean_pair_gives_none) {
  EXPECT_TRUE(key_findings(check_pair(crlf(clean_line()), crlf(clean_train())))
                  .empty());
}

TEST(key_warnings, each_slip_is_found_at_its_line_with_the_key_meant) {
  for (const slip& s : key_slips()) {
    SCOPED_TRACE(s.name);
    const std::string line =
        crlf(s.in_line ? with_slip(clean_line(), s) : clean_line());
    const std::string train =
        crlf(s.in_line ? clean_train() : with_slip(clean_train(), s));
    const check_result r = check_pair(line, train);
    const auto found = key_findings(r);
    ASSERT_EQ(found.size(), 1u) << format_text(r, false, translator());
    const finding& f = *found[0];
    EXPECT_EQ(f.warning, s.warning);
    EXPECT_FALSE(f.is_error);
    EXPECT_EQ(f.file, s.in_line ? "line.txt" : "train.txt");
    EXPECT_EQ(f.at.line, s.line);
    EXPECT_EQ(f.at.column, 1);
    const std::string key = s.text.substr(0, s.text.find(','));
    EXPECT_EQ(f.at.length, static_cast<int>(key.size()));
    EXPECT_NE(f.message(translator()).find(s.says), std::string::npos)
        << f.message(translator());

    // The text form: file, line and column, the name, the message.
    const std::string text = format_text(r, false, translator());
    const std::string where =
        std::string(s.in_line ? "line.txt" : "train.txt") + ":" +
        std::to_string(s.line) + ":1: warning: ";
    EXPECT_NE(text.find(where), std::string::npos) << text;
    EXPECT_NE(text.find(s.says), std::string::npos) << text;
    EXPECT_NE(text.find("[-W" + std::string(s.warning) + "]"),
              std::string::npos)
        << text;

    // The JSON form holds the same finding.
    const nlohmann::json j =
        nlohmann::json::parse(format_json(r, translator()));
    bool in_json = false;
    for (const nlohmann::json& jf : j["findings"]) {
      if (!jf.contains("warning") || !jf["warning"].is_string() ||
          jf["warning"] != s.warning) {
        continue;
      }
      in_json = true;
      EXPECT_EQ(jf["line"], s.line);
      EXPECT_EQ(jf["column"], 1);
      EXPECT_NE(jf["message"].get<std::string>().find(s.says),
                std::string::npos);
    }
    EXPECT_TRUE(in_json) << j.dump(1);

    // Switched off, it is gone.
    warning_options off;
    off.disabled.emplace(s.warning);
    EXPECT_TRUE(key_findings(check_pair(line, train, off)).empty());

    // The strict compilation drops a record with an unknown key, just as
    // if its line were not there.
    const compiled slipped = compile_pair(line, train);
    if (s.dropped) {
      const compiled without = compile_pair(
          crlf(s.in_line ? without_slip(clean_line(), s) : clean_line()),
          crlf(s.in_line ? clean_train() : without_slip(clean_train(), s)));
      EXPECT_EQ(slipped.status, without.status);
      EXPECT_EQ(slipped.code, without.code);
      EXPECT_TRUE(slipped.cells == without.cells);
      EXPECT_TRUE(slipped.entries == without.entries);
    } else {
      // A key word outside a record makes a record of it: a reading
      // failure, as before.
      EXPECT_EQ(slipped.code, 25);
    }
  }
}

TEST(key_warnings, prose_comments_heads_and_the_end_stay_quiet) {
  std::vector<std::string> train = clean_train();
  train.insert(train.begin(), {"Treno della valle, rifatto nel 2020",
                               "velocita massima, 120"});  // before [generale]
  train.insert(train.end() - 1,
               {"-- commento, 12, 4", "Nota: vedi sopra, poi", "", "   ",
                "[rallentamenti]", "\"quoted text\"", "[fine]"});
  std::vector<std::string> line = clean_line();
  line.insert(line.end() - 1, {"[montagne]", "-- gallerie, 100, 200",
                               "una nota senza parole chiave"});
  const check_result r = check_pair(crlf(line), crlf(train));
  EXPECT_TRUE(key_findings(r).empty()) << format_text(r, false, translator());
}

// A record whose fields run on over the next lines: those lines hold no
// keys, whatever they look like.
TEST(key_warnings, fields_on_the_next_lines_are_no_keys) {
  std::vector<std::string> train = clean_train();
  train[7] = "segnale,    2400,   1, 4, 1,  0, 0,";
  train.insert(train.begin() + 8, "    0,  0,0,0, 0");
  const check_result r = check_pair(crlf(clean_line()), crlf(train));
  EXPECT_TRUE(key_findings(r).empty()) << format_text(r, false, translator());
}

TEST(key_warnings, the_nearest_key_is_a_close_one_of_the_block) {
  const struct {
    const char* key;
    record_block block;
    const char* meant;  // empty: none close enough
  } cases[] = {
      {"segnlae", record_block::train, "segnale"},
      {"SEGNALR", record_block::train, "segnale"},
      {"numero vettrue", record_block::train, "numero vetture"},
      {"percentuale massa frenatta", record_block::train,
       "percentuale massa frenata"},
      {"curvda2", record_block::line_body, "curva2"},
      {"lunghezza percoso", record_block::line_general, "lunghezza percorso"},
      {"ripetizione segnalli 4 codici", record_block::line_general,
       "ripetizione segnali 4 codici"},
      // Too far, or close to a key of another block only.
      {"xyzzy", record_block::train, ""},
      {"sgl", record_block::train, ""},
      {"segnlae", record_block::line_body, ""},
  };
  for (const auto& c : cases) {
    const auto meant = nearest_key(c.key, c.block);
    EXPECT_EQ(meant.value_or(""), c.meant) << c.key;
  }
}

}  // namespace
}  // namespace scenario
