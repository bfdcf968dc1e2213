/*
 * Tests how diagnostics are written for a person. The short compiler-style line and the author
 * form are checked, the author form with its column, kilometre position, source line and caret
 * under the field. Colour must only wrap the same text in escape sequences. The file also checks
 * that report_diagnostics writes one line per recorded error in recording order, that each known
 * code has a meaning, and how next_content_line finds where a description goes on after a record.
 */
#include "pipeline/report.h"

#include <gtest/gtest.h>

#include <sstream>

#include "model/error_codes.h"
#include "model/kilometres.h"

namespace scenario {
namespace {

TEST(report, diagnostics_read_like_compiler_errors) {
  const struct {
    diagnostic d;
    bool names_only;
    const char* want;
  } cases[] = {
      {{16,
        2400,
        "/some/dir/Tarvena_Olmisco_IR 4518-.txt",
        42,
        "",
        0,
        0,
        "",
        {}},
       true,
       "Tarvena_Olmisco_IR 4518-.txt:42: error 16: signal on an occupied "
       "cell (position 2400 m)"},
      {{16, 2400, "lines/train.txt", 42, "", 0, 0, "", {}},
       false,
       "lines/train.txt:42: error 16: signal on an occupied cell (position "
       "2400 m)"},
      // Codes that record no position never show one.
      {{10, 2400, "t.txt", 7, "", 0, 0, "", {}},
       false,
       "t.txt:7: error 10: entry table full: the stations would reach the "
       "direction-board texts"},
      {{101, std::nullopt, "l.txt", 0, "", 0, 0, "", {}},
       false,
       "l.txt: error 101: the line description does not exist"},
      {{25,
        std::nullopt,
        "t.txt",
        3,
        "\"abc\" is not a whole number",
        0,
        0,
        "",
        {}},
       false,
       "t.txt:3: error 25: reading or run-time failure while compiling "
       "(\"abc\" is not a whole number)"},
      // The warning distance in the meaning is the compiler's constant.
      {{17, 9800, "t.txt", 12, "", 0, 0, "", {}},
       false,
       "t.txt:12: error 17: slowdown warning cell (1200 m before the start) "
       "is occupied (position 9800 m)"},
      // Post-processing codes carry no file.
      {{12, 5000, "", 0, "", 0, 0, "", {}},
       true,
       "error 12: no free cell in a speed-point window before a slowdown "
       "start (position 5000 m)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_diagnostic(c.d, c.names_only, translator()), c.want);
  }
}

// The author form adds the column after the line and shows the position as kilometres plus metres
// before the metres. It prints the source under a gutter with the line number right-aligned to
// five places, wider when the number needs more. The caret line copies each tab before the field,
// puts a caret at the column counted from one and a tilde for each further character of the width.
// Column 13 and width 4 put ^~~~ under the 2400 of the signal line.
TEST(report, author_form_shows_column_kilometres_source_and_caret) {
  const std::string signal_line =
      "segnale,    2400,   1, 4, 1,  0, 0,    0,  0,0,0, 0";
  const struct {
    const char* name;
    diagnostic d;
    const char* want;
  } cases[] = {
      {"a rejected record",
       {16, 2400, "train.txt", 42, "", 13, 4, signal_line, {}},
       "train.txt:42:13: error 16: signal on an occupied cell (position "
       "2+400, 2400 m)\n"
       "   42 | segnale,    2400,   1, 4, 1,  0, 0,    0,  0,0,0, 0\n"
       "      |             ^~~~\n"},
      {"tabs before the field stay tabs under it",
       {6, 50, "l.txt", 7, "", 5, 2, "\t\tx\t50", {}},
       "l.txt:7:5: error 6: direction board on an occupied cell (position "
       "0+050, 50 m)\n"
       "    7 | \t\tx\t50\n"
       "      | \t\t \t^~\n"},
      {"an empty field gets a lone caret",
       {25, std::nullopt, "t.txt", 1234567, "x", 5, 0, "a,  ,", {}},
       "t.txt:1234567:5: error 25: reading or run-time failure while "
       "compiling (x)\n"
       "1234567 | a,  ,\n"
       "        |     ^\n"},
      {"no place, no source",
       {101, std::nullopt, "l.txt", 0, "", 0, 0, "", {}},
       "l.txt: error 101: the line description does not exist\n"},
      {"no file",
       {12, 5000, "", 0, "", 0, 0, "", {}},
       "error 12: no free cell in a speed-point window before a slowdown "
       "start (position 5+000, 5000 m)\n"},
  };
  // diagnostic_message builds the message first, and render_message with false writes it with no
  // escape codes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(render_message(diagnostic_message(c.d, translator()), false),
              c.want);
  }
}

TEST(report, colour_only_paints_around_the_same_text) {
  const diagnostic d{16, 2400, "t.txt", 3, "", 2, 1, " 2400", {}};
  const std::string plain =
      render_message(diagnostic_message(d, translator()), false);
  std::string coloured =
      render_message(diagnostic_message(d, translator()), true);
  EXPECT_EQ(plain.find('\033'), std::string::npos);
  EXPECT_NE(coloured.find("\033[1;31merror 16:\033[0m"), std::string::npos)
      << coloured;
  // Each escape sequence runs from ESC to the next 'm', so erasing those spans must give back the
  // plain text exactly.
  for (size_t at; (at = coloured.find('\033')) != std::string::npos;) {
    coloured.erase(at, coloured.find('m', at) - at + 1);
  }
  EXPECT_EQ(coloured, plain);
}

TEST(report, every_recorded_code_gets_one_line) {
  scenario_model m;
  // record_error takes the file and line as optional trailing arguments. report_diagnostics writes
  // the errors in the order recorded, one short-form line each, each ending in a newline.
  record_error(m, 15, 99900, "l.txt", 120);
  record_error(m, 13, 3000);
  std::ostringstream err;
  report_diagnostics(m, err, false, translator());
  EXPECT_EQ(err.str(),
            "l.txt:120: error 15: record lies beyond the end of the cell "
            "array (position 99900 m)\n"
            "error 13: no free cell for a speed point inside a slowdown or "
            "next to the first signal after it (position 3000 m)\n");
}

TEST(error_codes, every_code_has_a_meaning) {
  for (int code :
       {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  11,  12,  13,   15,
        16, 17, 18, 19, 20, 21, 22, 24, 25, 101, 102, 103, 1250, 1251}) {
    EXPECT_NE(error_meaning(code), "unknown error") << code;
  }
  // 14 is the only gap in the list above, and it must read as "unknown error", the text
  // error_meaning gives a code it does not know.
  EXPECT_EQ(error_meaning(14), "unknown error");
}

// Code 17 states the distance the compiler sets the warning before the
// start, so a change of that distance changes the text with it.
TEST(error_codes, code_17_states_the_warning_distance) {
  // Because the check uses slowdown_warning_distance_m, the 1200 m in code 17's expected text
  // above follows that constant.
  const std::string distance =
      "(" + std::to_string(slowdown_warning_distance_m) + " m before";
  EXPECT_NE(error_meaning(17).find(distance), std::string_view::npos)
      << error_meaning(17);
}

}  // namespace
}  // namespace scenario

namespace scenario {
namespace {

// Where a description goes on past a record: blanks and the closing
// "[fine]" are no more of it.
TEST(report, the_next_line_with_content_follows_blanks_and_not_the_end) {
  const struct {
    const char* text;
    int after;
    int want;
  } cases[] = {
      {"a\r\nb\r\nc\r\n", 1, 2},
      {"a\r\n\r\n  \t\r\nc\r\n", 1, 4},
      {"a\r\n[fine]\r\n", 1, 0},
      {"a\r\n  [FINE] \r\n\r\n", 1, 0},
      {"a\r\n[fine]\r\nb\r\n", 1, 3},
      {"a\r\n[fine] x\r\n", 1, 2},
      {"a\rb\rc", 2, 3},
      {"a\nb", 2, 0},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(next_content_line(c.text, c.after), c.want)
        << ::testing::PrintToString(std::string(c.text)) << " after "
        << c.after;
  }
}

}  // namespace
}  // namespace scenario
