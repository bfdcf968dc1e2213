// The table of records against the compiler: for every key the compiler
// recognises, and for near misses (capitals, dashes, keys inside longer
// words, keys holding several records' words), the table's key test gives
// the records the compiler's own chain of tests gave, in the same order;
// and the compiler, dispatching from the table, reads the records it names.
#include "format/record_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "compiler/fixtures/descriptions.h"
#include "pipeline/compile.h"

namespace scenario {
namespace {

using testing::line_description;
using testing::train_description;
using id = record_id;

// The key tests as the compiler wrote them out, one after the other, before
// it read them from the table; kept here, with case folding of their own,
// as the reference the table must keep to.
bool has(std::string_view key, std::string_view word) {
  // Case-sensitive substring test, so "progressiva chilometrica UNO" holds "progressiva" but not
  // "uno", and the general chain gives no reference record for it.
  return key.find(word) != std::string_view::npos;
}
bool has_nocase(std::string_view key, std::string_view word) {
  // Both strings are copied and only ASCII A to Z are folded, so the result does not depend on the
  // locale. For example, has_nocase("LUNGHEZZA PERCORSO", "percorso") is true where has would be
  // false.
  std::string k(key), w(word);
  for (char& c : k) c = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
  for (char& c : w) c = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
  return k.find(w) != std::string::npos;
}

// The order of the pushes is the order the table must report. One key can give several records:
// "tresfondouno" passes the sfondo+uno test and the sfondo+tre test, and gives background_uno and
// then background_tre.
std::vector<id> former_general_chain(std::string_view key) {
  std::vector<id> out;
  // Only this test folds case. The reference and background tests are case-sensitive, so "sfondo
  // Due" gives nothing.
  if (has_nocase(key, "percorso") && has_nocase(key, "lunghezza")) {
    out.push_back(id::line_length);
  }
  // These are substring tests with no word boundaries. "progressivatre" holds both "tre" and
  // "progressiva", so it gives reference_tre.
  if (has(key, "tre") && has(key, "progressiva")) {
    out.push_back(id::reference_tre);
  }
  if (has(key, "due") && has(key, "progressiva")) {
    out.push_back(id::reference_due);
  }
  if (has(key, "uno") && has(key, "progressiva")) {
    out.push_back(id::reference_uno);
  }
  if (has(key, "sfondo") && has(key, "uno")) out.push_back(id::background_uno);
  if (has(key, "sfondo") && has(key, "due")) out.push_back(id::background_due);
  if (has(key, "sfondo") && has(key, "tre")) out.push_back(id::background_tre);
  // Both words are needed, in either order. "ripetizione segnali 9 codici" and "ripetizione
  // segnali" match; "Ripetizione Segnali 4" does not, because this test keeps case.
  if (has(key, "segnali") && has(key, "ripetizione")) {
    out.push_back(id::signal_repetition);
  }
  return out;
}

std::vector<id> former_body_chain(std::string_view key) {
  std::vector<id> out;
  // "pendenzamontagna" gives gradient and then tunnel. "curvas2" and "CURVAD6" hold "curva" and
  // give curve, while "curv" and "[curve]" do not.
  if (has_nocase(key, "pendenza")) out.push_back(id::gradient);
  if (has_nocase(key, "curva")) out.push_back(id::curve);
  if (has_nocase(key, "montagna")) out.push_back(id::tunnel);
  // The underscore is part of the word, so "indicatori_vmax" matches and "indicatori v" does not.
  if (has_nocase(key, "indicatori_v")) out.push_back(id::speed_board);
  // "cartello_indicatore" and "CARTELLO INDICAT" give direction_board; "cartello" or "indicatore"
  // alone gives nothing.
  if (has_nocase(key, "cartello") && has_nocase(key, "indicat")) {
    out.push_back(id::direction_board);
  }
  return out;
}

std::vector<id> former_train_chain(std::string_view key) {
  std::vector<id> out;
  // "massa" or "frenata" alone gives no braking_mass.
  if (has_nocase(key, "frenata") && has_nocase(key, "massa")) {
    out.push_back(id::braking_mass);
  }
  if (has_nocase(key, "vetture")) out.push_back(id::cars);
  // "velocit" matches "velocita_limite" and "[velocita]" but not "vel_limite".
  if (has_nocase(key, "velocit")) out.push_back(id::speed_limit);
  if (has_nocase(key, "aderenza")) out.push_back(id::adhesion);
  if (has_nocase(key, "orologio")) out.push_back(id::clock);
  if (has_nocase(key, "sabbia")) out.push_back(id::sand);
  // "segnalerallentamento" gives signal and then slowdown. "sottostazioneelettrica" holds
  // "stazione" and gives station. Misspellings such as "segnlae" give nothing.
  if (has_nocase(key, "segnale")) out.push_back(id::signal);
  if (has_nocase(key, "rallentamento")) out.push_back(id::slowdown);
  if (has_nocase(key, "abbattimento")) out.push_back(id::speed_point);
  if (has_nocase(key, "stazione")) out.push_back(id::station);
  return out;
}

std::vector<id> former_chain(std::string_view key, record_block b) {
  switch (b) {
    case record_block::line_general:
      return former_general_chain(key);
    case record_block::line_body:
      return former_body_chain(key);
    case record_block::train:
      return former_train_chain(key);
  }
  // Reached only for a value outside the three enumerators handled above.
  return {};
}

std::vector<id> table_chain(std::string_view key, record_block b) {
  std::vector<id> out;
  // The ids are kept in the order records_for_key returns them, so the comparison checks both
  // which records match and their order.
  for (const record_format* r : records_for_key(key, b)) out.push_back(r->id);
  return out;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(c));
  return s;
}

std::string title(std::string s) {
  // The guard keeps s[0] from being read on an empty key; only the first character is raised.
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(s[0]));
  return s;
}

// Every key the writers write, in its variants, and the near misses an
// author makes.
std::vector<std::string> keys_to_try() {
  // These are hand-written near misses: misspellings, swapped words, section headers, dash
  // comments, and keys run together with other records' words.
  std::vector<std::string> keys = {
      "segnlae",
      "stazoine",
      "lunghezza percoso",
      "percorso lunghezza",
      "LUNGHEZZA PERCORSO",
      "Progressiva chilometrica uno",
      "progressiva chilometrica UNO",
      "sfondo Due",
      "ripetizione segnali",
      "ripetizione segnali 9 codici",
      "Ripetizione Segnali 4",
      "[velocita]",
      "[curve]",
      "[curva]",
      "[segnali]",
      "[stazioni]",
      "[pendenze]",
      "[generale]",
      "[fine]",
      "-- segnale",
      "--stazione",
      "curvas2",
      "CURVAD6",
      "curv",
      "indicatori_vmax",
      "indicatori v",
      "cartello",
      "indicatore",
      "cartello_indicatore",
      "CARTELLO INDICAT",
      "massa",
      "frenata",
      "velocit",
      "velocita_limite",
      "vel_limite",
      "segnalerallentamento",
      "tresfondouno",
      "progressivatre",
      "sottostazioneelettrica",
      "pendenzamontagna",
      "aderenze",
      "orologi",
      "sabbie",
      "abbattimenti",
      "",
      " ",
      "0",
      "-",
  };
  std::vector<std::string> writers;
  // Each row's key is copied into a std::string so that the variants below can be built from it.
  for (const record_format& r : all_records()) {
    writers.emplace_back(r.key);
  }
  // Each writer key k gives six variants, plus k joined by a space to every writer key, itself
  // included. With N rows this adds N*(N+6) keys, so every pair of records' words is tried.
  for (const std::string& k : writers) {
    keys.push_back(k);
    keys.push_back(upper(k));
    keys.push_back(title(k));
    keys.push_back("-" + k);
    keys.push_back("x" + k + "y");
    // The key cut by its last character is a near miss: a test that needs the whole word should
    // reject it.
    keys.push_back(k.substr(0, k.size() - 1));
    for (const std::string& other : writers) keys.push_back(k + " " + other);
  }
  return keys;
}

TEST(RecordKinds, KeyTestsGiveTheCompilersRecordsInItsOrder) {
  for (record_block b : {record_block::line_general, record_block::line_body,
                         record_block::train}) {
    // Every key is tried in each of the three blocks, because the same key must give different
    // records depending on the block.
    for (const std::string& key : keys_to_try()) {
      EXPECT_EQ(table_chain(key, b), former_chain(key, b))
          << "key \"" << key << "\" in block " << static_cast<int>(b);
    }
  }
}

TEST(RecordKinds, RowsStandInTheOrderOfTheirIdsAndBlocks) {
  const auto all = all_records();
  for (size_t i = 0; i < all.size(); ++i) {
    // Each row stands at the index of its id, and record_of returns that very row, not a copy.
    EXPECT_EQ(static_cast<size_t>(all[i].id), i) << all[i].key;
    EXPECT_EQ(&record_of(all[i].id), &all[i]);
    EXPECT_FALSE(all[i].fields.empty()) << all[i].key;
    // The writers' own key passes its test.
    EXPECT_TRUE(key_matches(all[i], all[i].key)) << all[i].key;
  }
  size_t total = 0;
  for (record_block b : {record_block::line_general, record_block::line_body,
                         record_block::train}) {
    for (const record_format& r : records_of(b)) EXPECT_EQ(r.block, b);
    total += records_of(b).size();
  }
  // Every row of a block reports that block, and the block sizes add up to the table's size.
  EXPECT_EQ(total, all.size());
}

TEST(RecordKinds, DashAndSectionRulesAreTheReadersOnes) {
  EXPECT_TRUE(is_dash_comment("-- tunnels of the valley"));
  // A dash anywhere counts, not only at the start: "segnale-bis" is a dash comment, "segnale" is
  // not.
  EXPECT_TRUE(is_dash_comment("segnale-bis"));
  EXPECT_FALSE(is_dash_comment("segnale"));
  EXPECT_TRUE(ends_general_block("[curve]"));
  // Leading spaces are allowed before the bracket, but any other leading character, or a missing
  // bracket at either end, does not end the block.
  EXPECT_TRUE(ends_general_block("  [x]"));
  EXPECT_FALSE(ends_general_block("-[curve]"));
  EXPECT_FALSE(ends_general_block("[curve"));
  EXPECT_FALSE(ends_general_block("curve]"));
}

// The kinds the compiler reported, in order, for one pair.
class kinds_seen : public record_observer {
 public:
  // The kinds are appended in the order the compiler reports its records, so a test can compare
  // both count and order.
  void on_record(const record_event& e) override { kinds.push_back(e.kind); }
  std::vector<record_kind> kinds;
};

std::vector<record_kind> compiled_kinds(const std::string& line,
                                        const std::string& train,
                                        int32_t with_plan) {
  scenario_model m;
  kinds_seen seen;
  compile_policy policy;
  // keep_going lets the compiler report the later records even after an earlier one fails.
  policy.keep_going = true;
  policy.observer = &seen;
  compile_in_memory(m, with_plan, {"l.txt", line, ""}, {"t.txt", train, ""},
                    policy);
  return seen.kinds;
}

// Numbers enough for any record after the key, positions inside a 20 km
// line and on the grid; a station's name closes the line.
std::string fields_for(const std::vector<const record_format*>& rs) {
  std::string out;
  // The first record's leading number is 3000 and each later record's is 3000 more. For example,
  // "segnale rallentamento" puts signal at 3000 and slowdown at 6000, both inside the 20000 line
  // that compiled_kinds builds.
  int at = 3000;
  for (const record_format* r : rs) {
    for (size_t i = 0; i < r->fields.size(); ++i) {
      const field_format& f = r->fields[i];
      if (f.width == field_width::text) {
        out += ", NOME";
      } else if (i == 0) {
        out += ", " + std::to_string(at);
      } else {
        // Only a station's third field becomes 400; every other non-text field after the first is
        // 0.
        out += r->id == record_id::station && i == 2 ? ", 400" : ", 0";
      }
    }
    at += 3000;
  }
  return out;
}

TEST(RecordKinds, CompilerReadsTheRecordsTheTableNames) {
  std::vector<std::string> keys;
  for (const record_format& r : all_records()) {
    // Rows of the general block are skipped; only body and train records are placed into
    // descriptions here.
    if (r.block == record_block::line_general) continue;
    keys.emplace_back(r.key);
    keys.push_back(upper(std::string(r.key)));
  }
  keys.insert(keys.end(), {"segnale rallentamento", "stazione abbattimento",
                           "pendenza montagna", "curvad2 pendenza",
                           "velocita aderenza", "segnlae", "[velocita]"});
  for (const std::string& key : keys) {
    for (record_block b : {record_block::line_body, record_block::train}) {
      for (int32_t with_plan : {0, 1}) {
        const auto rs = records_for_key(key, b);
        // Without a plan a curve key is no record.
        std::vector<record_kind> expected = {record_kind::line_length};
        for (const record_format* r : rs) {
          // A row without a kind is expected to report nothing, and a curve only counts when
          // compiled with a plan.
          if (r->kind && (with_plan != 0 || r->id != record_id::curve)) {
            expected.push_back(*r->kind);
          }
        }
        const std::string record = key + fields_for(rs);
        const bool in_line = b == record_block::line_body;
        // The record goes into the line description for the body block and into the train
        // description otherwise; the other description gets no records.
        const auto seen = compiled_kinds(
            line_description(20000, in_line ? std::vector{record}
                                            : std::vector<std::string>{}),
            train_description(in_line ? std::vector<std::string>{}
                                      : std::vector{record}),
            with_plan);
        // The whole sequence is compared, so an extra, missing or reordered record fails the test.
        EXPECT_EQ(seen, expected) << record << " plan " << with_plan;
      }
    }
  }
}

}  // namespace
}  // namespace scenario
