// A finding keeps its message as pattern and arguments: the text made when
// it is shown must be the one a message filled at once would be, in either
// language, whatever bytes the arguments hold.
#include "checking/finding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "checking/warnings.h"
#include "model/error_codes.h"
#include "model/text_8bit.h"

namespace scenario {
namespace {

TEST(message_arguments, give_back_every_argument_whatever_its_bytes) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {""},
      {"7"},
      {"", "a", ""},
      {std::string("NUL\0inside", 10), "\x80\xFF\xE8"},
      {std::string(127, 'x'), std::string(128, 'y'), std::string(20000, 'z')},
  };
  for (const std::vector<std::string>& args : cases) {
    const message_arguments m("%s", args);
    EXPECT_EQ(m.arguments(), args);
    for (size_t i = 0; i < args.size(); ++i) {
      EXPECT_EQ(m.argument(i), args[i]) << i;
    }
    EXPECT_EQ(m.argument(args.size()), "");
  }
}

// Fifteen bytes stay in place, sixteen go to the heap: copies and moves on
// either side of that edge keep every byte, and a moved-from value is empty.
TEST(small_bytes, keeps_its_bytes_through_copies_and_moves) {
  for (const size_t n : {0, 1, 14, 15, 16, 17, 100000}) {
    SCOPED_TRACE(n);
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 7 + 1);
    const small_bytes kept(bytes);
    EXPECT_EQ(kept.view(), bytes);
    small_bytes copy(kept);
    EXPECT_EQ(copy.view(), bytes);
    small_bytes moved(std::move(copy));
    EXPECT_EQ(moved.view(), bytes);
    EXPECT_EQ(copy.view(), "");  // NOLINT: moved from on purpose
    small_bytes assigned(std::string(40, 'q'));
    assigned = moved;
    EXPECT_EQ(assigned.view(), bytes);
    small_bytes short_one(std::string("ab"));
    short_one = std::move(assigned);
    EXPECT_EQ(short_one.view(), bytes);
    const small_bytes& same = short_one;
    short_one = same;
    EXPECT_EQ(short_one.view(), bytes);
  }
}

TEST(message_arguments, text_is_the_translated_pattern_filled_in_utf8) {
  const translator italian = translator::for_locale("it");
  const std::vector<std::string> args = {"CITT\xC0", "3"};  // 8-bit station
  const char* pattern =
      "station %s comes after %s in the file but stands "
      "before it on the line";
  const message_arguments m(pattern, args);
  for (const translator& tr : {translator(), italian}) {
    // The station's 8-bit name is decoded as it enters the message.
    const std::string want = fill_message(
        tr(pattern), std::vector<std::string>{"CITT\xC3\x80", "3"});
    EXPECT_EQ(m.text(tr), want) << tr.language();
  }
  EXPECT_NE(m.text(italian), m.text(translator()));
  EXPECT_EQ(m.text(translator()),
            "station CITT\xC3\x80 comes after 3 in the file but stands before "
            "it on the line");
}

// Many findings worded through one writer read as each finding words
// itself: patterns repeated, changed and back, with few and many arguments,
// and errors of every kind between them.
TEST(message_writer, words_each_finding_as_the_finding_itself) {
  const auto warning = [](const char* pattern, std::vector<std::string> args) {
    finding f;
    f.is_error = false;
    f.warning = "duplicate-record";
    f.details = message_arguments(pattern, args);
    return f;
  };
  const char* same = N_("the same record as line %s");
  const char* order =
      N_("station %s comes after %s in the file but stands before it on the "
         "line");
  std::vector<finding> findings = {
      warning(same, {"7"}),
      warning(same, {"12"}),
      warning(order, {"CITT\xC0", "LUVEA"}),
      warning(same, {"7"}),
      warning("%9$s/%1$s %s %s %s %s %s %s %s %s %s",
              {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}),
  };
  finding code_only;
  code_only.code = 16;
  findings.push_back(code_only);
  diagnostic d;
  d.codice = 25;
  d.detail = "\"sette\" is not a whole number";
  d.worded = {"\"%s\" is not a whole number", {"sette"}, {}};
  findings.push_back(compiler_error(std::move(d), file_name("t.txt")));
  findings.push_back(warning(order, {"A", "B"}));
  for (const translator& tr : {translator(), translator::for_locale("it")}) {
    message_writer writer(tr);
    for (const finding& f : findings) {
      EXPECT_EQ(writer.message(f), f.message(tr)) << tr.language();
    }
  }
  EXPECT_EQ(message_writer(translator()).message(findings[4]),
            "9/1 1 2 3 4 5 6 7 8 9");
}

TEST(finding, a_compiler_error_reads_as_the_describer_says_it) {
  const translator italian = translator::for_locale("it");
  diagnostic plain;
  plain.codice = 16;
  diagnostic detailed;
  detailed.codice = 25;
  detailed.detail = "\"sette\" is not a whole number";
  detailed.worded = {"\"%s\" is not a whole number", {"sette"}, {}};
  diagnostic reason;
  reason.codice = 25;
  reason.detail = "cannot open the file: No such file or directory";
  reason.worded = {
      "cannot open the file: %s", {"No such file or directory"}, {0}};
  // A detail recorded apart from its wording is kept as recorded.
  diagnostic own_detail = detailed;
  own_detail.detail = "not as the wording fills it";
  for (const diagnostic& d : {plain, detailed, reason, own_detail}) {
    diagnostic kept = d;
    kept.source_line = "aderenza, x";
    const finding f = compiler_error(std::move(kept), file_name("t.txt"));
    EXPECT_TRUE(f.from_compiler);
    EXPECT_FALSE(f.source_in_text);
    EXPECT_EQ(f.compiler_source(), "aderenza, x");
    for (const translator& tr : {translator(), italian}) {
      EXPECT_EQ(f.message(tr), describe(d, tr).text()) << d.detail;
      // Many in a row, and the same one again, word alike.
      message_writer writer(tr);
      EXPECT_EQ(writer.message(f), describe(d, tr).text()) << d.detail;
      EXPECT_EQ(writer.message(f), describe(d, tr).text()) << d.detail;
    }
  }
  // A source line that is the checked text's own line is not copied; one
  // that differs is.
  const struct {
    std::optional<std::string_view> text_line;
    bool in_text;
  } sources[] = {{"aderenza, x", true}, {"aderenza, y", false}, {{}, false}};
  for (const auto& c : sources) {
    diagnostic kept = detailed;
    kept.line = 3;
    kept.source_line = "aderenza, x";
    const finding f =
        compiler_error(std::move(kept), file_name("t.txt"), c.text_line);
    EXPECT_EQ(f.source_in_text, c.in_text);
    EXPECT_EQ(f.compiler_source(), c.in_text ? "" : "aderenza, x");
    EXPECT_EQ(f.message(translator()), describe(detailed, translator()).text());
  }
  // The Italian wording is not the English one, so the wording was kept.
  diagnostic kept = detailed;
  const finding f = compiler_error(std::move(kept), file_name("t.txt"));
  EXPECT_NE(f.message(italian).find("non \xC3\xA8 un numero intero"),
            std::string::npos);
}

TEST(file_name, compares_by_its_text_and_shares_one_copy) {
  const file_name a("dir/R_linea.txt");
  const file_name b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, "dir/R_linea.txt");
  EXPECT_EQ(a, file_name("dir/R_linea.txt"));
  EXPECT_NE(a, file_name("dir/R_T-.txt"));
  EXPECT_TRUE(file_name().empty());
  EXPECT_EQ(file_name(), "");
  EXPECT_EQ(a.str(), "dir/R_linea.txt");
}

TEST(file_name, outlives_the_copy_it_came_from_whatever_the_order) {
  file_name kept;
  {
    file_name first("R_T-.txt");
    file_name moved = std::move(first);
    kept = moved;
    moved = file_name("other");
    EXPECT_EQ(moved, "other");
  }
  EXPECT_EQ(kept, "R_T-.txt");
  kept = kept;  // NOLINT: assigning a name to itself keeps it
  EXPECT_EQ(kept, "R_T-.txt");
  kept = file_name();
  EXPECT_TRUE(kept.empty());
}

TEST(warning_name, keeps_any_warning_and_refuses_what_is_none) {
  for (const warning_info& w : all_warnings()) {
    const warning_name kept(w.name);
    EXPECT_EQ(kept.view(), w.name);
    EXPECT_FALSE(kept.empty());
  }
  EXPECT_TRUE(warning_name("no-such-warning").empty());
  EXPECT_TRUE(warning_name().empty());
  EXPECT_EQ(warning_name().view(), "");
}

TEST(position_metres, reads_back_what_was_kept) {
  const std::vector<std::optional<int64_t>> cases = {
      std::nullopt, 0, 1, -1, 100000, -2400, 0x7FFFFFFF, -0x7FFFFFFF - 1};
  for (const std::optional<int64_t>& m : cases) {
    const position_metres kept(m);
    EXPECT_EQ(std::optional<int64_t>(kept), m);
    EXPECT_EQ(kept.has_value(), m.has_value());
  }
  // Past the railway's 32-bit positions: the nearest one that is held.
  EXPECT_EQ(*position_metres(int64_t{1} << 40), 0x7FFFFFFF);
  EXPECT_EQ(*position_metres(-(int64_t{1} << 40)), -0x7FFFFFFF - 1);
}

}  // namespace
}  // namespace scenario
