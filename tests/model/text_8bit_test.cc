#include "model/text_8bit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace scenario {
namespace {

TEST(windows1252_to_utf8, every_byte_becomes_its_code_point) {
  const std::pair<std::string, std::string> cases[] = {
      {"LUVEA", "LUVEA"},
      {"CITT\xC0", "CITT\xC3\x80"},                // A grave
      {"\x80 5", "\xE2\x82\xAC 5"},                // euro sign
      {"\x93x\x94", "\xE2\x80\x9Cx\xE2\x80\x9D"},  // curly quotes
      {"\x81", "\xC2\x81"},                        // undefined: U+0081
      {"\xFF", "\xC3\xBF"},                        // y diaeresis
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(windows1252_to_utf8(in), out);
  }
}

TEST(utf8_to_windows1252, every_byte_comes_back_from_its_code_point) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::vector<unencodable_char> bad;
  EXPECT_EQ(utf8_to_windows1252(windows1252_to_utf8(all), &bad), all);
  EXPECT_TRUE(bad.empty());
}

// Every byte between runs of plain text converts as it does alone: the
// runs copied whole end exactly where a byte needs converting.
TEST(text_8bit, every_byte_between_plain_runs_converts_as_alone) {
  // Plain runs are taken eight bytes at a time: the byte stands at every
  // place of a run longer than two words, and at both ends of it.
  const std::string plain = "LUVEA 12+345 km~ !zZ";
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = windows1252_to_utf8(byte);
    const std::string shown = windows1252_to_printable(byte);
    for (size_t at = 0; at <= plain.size(); ++at) {
      const std::string before = plain.substr(0, at);
      const std::string after = plain.substr(at);
      const std::string in = before + byte + after + byte + byte;
      EXPECT_EQ(windows1252_to_utf8(in), before + utf8 + after + utf8 + utf8)
          << b << " at " << at;
      EXPECT_EQ(utf8_to_windows1252(windows1252_to_utf8(in), nullptr), in)
          << b << " at " << at;
      EXPECT_EQ(windows1252_to_printable(in),
                before + shown + after + shown + shown)
          << b << " at " << at;
      std::string appended = "> ";
      append_printable(appended, in);
      EXPECT_EQ(appended, "> " + windows1252_to_printable(in))
          << b << " at " << at;
    }
  }
}

// Control characters other than tab and the line ends, and the bytes
// Windows-1252 leaves undefined, show as U+FFFD; the rest as they are.
TEST(windows1252_to_printable, shows_control_bytes_as_the_replacement) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc\x01"
       "def",
       "abc\xEF\xBF\xBD"
       "def"},
      {"\t\r\n~", "\t\r\n~"},
      {"\x7F", "\xEF\xBF\xBD"},
      {"g\x81h", "g\xEF\xBF\xBDh"},
      {"CITT\xC0", "CITT\xC3\x80"},
      {"\x80", "\xE2\x82\xAC"},
      {std::string("a\0b", 3),
       "a\xEF\xBF\xBD"
       "b"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(windows1252_to_printable(in), out) << in;
  }
}

TEST(utf8_to_windows1252, latin1_control_characters_keep_their_byte) {
  // An editor that read the file as Latin-1 sends U+0080 for the byte 0x80.
  std::string latin1;
  for (char32_t c = 0x80; c < 0xA0; ++c) append_utf8(latin1, c);
  std::string bytes;
  for (int b = 0x80; b < 0xA0; ++b) bytes += static_cast<char>(b);
  EXPECT_EQ(utf8_to_windows1252(latin1, nullptr), bytes);
}

TEST(utf8_to_windows1252, characters_without_a_byte_are_listed_where_found) {
  const struct {
    std::string in;
    std::string out;
    std::vector<std::pair<size_t, char32_t>> bad;
  } cases[] = {
      {"A\xE2\x86\x92"
       "B",
       "A?B",
       {{1, 0x2192}}},  // an arrow
      // Beyond U+FFFF: two UTF-16 units, two bytes.
      {"\xF0\x9F\x9A\x82!",
       "??"
       "!",
       {{0, 0x1F682}}},
      {"x\xFFy", "x?y", {{1, 0xFFFD}}},  // no UTF-8
      {"\xC3", "?", {{0, 0xFFFD}}},      // cut short
      // An overlong form: each byte is refused.
      {"\xE0\x80\x80", "???", {{0, 0xFFFD}, {1, 0xFFFD}, {2, 0xFFFD}}},
      {"CITT\xC3\x80 \xE2\x82\xAC", "CITT\xC0 \x80", {}},
  };
  for (const auto& c : cases) {
    std::vector<unencodable_char> bad;
    EXPECT_EQ(utf8_to_windows1252(c.in, &bad), c.out) << c.in;
    ASSERT_EQ(bad.size(), c.bad.size()) << c.in;
    for (size_t i = 0; i < bad.size(); ++i) {
      EXPECT_EQ(bad[i].offset, c.bad[i].first) << c.in;
      EXPECT_EQ(bad[i].code_point, c.bad[i].second) << c.in;
    }
  }
}

// A column counted in bytes of the 8-bit text is the column in characters
// and in UTF-16 code units of the decoded text: every byte decodes to one
// code point, and none lies beyond U+FFFF (four UTF-8 bytes).
// Whether `utf8` is one well-formed character of at most three bytes (one
// UTF-16 code unit).
bool one_bmp_character(const std::string& utf8) {
  if (!is_valid_utf8(utf8) || utf8.empty() || utf8.size() > 3) return false;
  for (size_t i = 1; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

TEST(windows1252_to_utf8, every_byte_is_one_character_of_one_utf16_unit) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    EXPECT_TRUE(one_bmp_character(windows1252_to_utf8(byte))) << b;
    EXPECT_TRUE(one_bmp_character(windows1252_to_printable(byte))) << b;
  }
}

TEST(windows1252_to_printable, control_characters_show_as_replacement) {
  const std::pair<std::string, std::string> cases[] = {
      {"CITT\xC0", "CITT\xC3\x80"},
      {"a\tb", "a\tb"},                // tab kept for carets
      {"\x1B[2J", "\xEF\xBF\xBD[2J"},  // escape
      {"\x7F", "\xEF\xBF\xBD"},        // delete
      {"\x81\x8D\x8F\x90\x9D",         // the undefined bytes
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\x80\x9B", "\xE2\x82\xAC\xE2\x80\xBA"},  // defined: kept
      {std::string("a\0b", 3),
       "a\xEF\xBF\xBD"
       "b"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(windows1252_to_printable(in), out) << in;
  }
}

// Paths are bytes: well-formed UTF-8 stands, each ill-formed sequence
// (its longest valid prefix, or one byte) becomes one U+FFFD.
TEST(utf8_with_replacement, ill_formed_sequences_become_replacements) {
  const std::string r = "\xEF\xBF\xBD";
  const struct {
    std::string in, out;
    bool valid;
  } cases[] = {
      {"out/line.txt", "out/line.txt", true},
      {"citt\xC3\xA0/\xE2\x82\xAC/\xF0\x9F\x9A\x86",
       "citt\xC3\xA0/\xE2\x82\xAC/\xF0\x9F\x9A\x86", true},
      {"CITT\xC0.txt", "CITT" + r + ".txt", false},  // 8-bit text
      {"\xC0\x80", r + r, false},                    // overlong NUL
      {"\xE0\x80\xAF", r + r + r, false},            // overlong
      {"\xED\xA0\x80", r + r + r, false},            // surrogate
      {"\xF4\x90\x80\x80", r + r + r + r, false},    // above U+10FFFF
      {"\xE2\x82", r, false},                        // cut short
      {"\xE2\x82x", r + "x", false},                 // cut short
      {"\xF0\x9F\x9A", r, false},                    // cut short
      {"\x80\xBF", r + r, false},                    // lone continuations
      {"\xFE\xFF", r + r, false},
      {"a\x1B\xC2\x85", "a\x1B\xC2\x85", true},  // controls: for JSON
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_with_replacement(c.in), c.out) << c.in;
    EXPECT_EQ(is_valid_utf8(c.in), c.valid) << c.in;
    EXPECT_TRUE(is_valid_utf8(utf8_with_replacement(c.in))) << c.in;
  }
}

TEST(path_to_printable, ill_formed_and_control_characters_show_as_replacement) {
  const std::string r = "\xEF\xBF\xBD";
  const std::pair<std::string, std::string> cases[] = {
      {"out/citt\xC3\xA0", "out/citt\xC3\xA0"},
      {"out/CITT\xC0", "out/CITT" + r},
      {"a\x1B[2Jb", "a" + r + "[2Jb"},
      {"a\xC2\x85\xC2\x9F"
       "b\xC2\xA0",
       "a" + r + r + "b\xC2\xA0"},  // C1
      {"a\tb", "a\tb"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(path_to_printable(in), out) << in;
  }
}

}  // namespace
}  // namespace scenario

namespace scenario {
namespace {

// A file an editor saved as UTF-8 is found at its first byte above 0x7F;
// ASCII and genuine Windows-1252 text (which is no UTF-8) are not.
TEST(first_utf8_sequence, finds_utf8_text_and_leaves_windows1252_alone) {
  const struct {
    std::string text;
    std::optional<size_t> first;
  } cases[] = {
      {"[generale]\r\nstazione, 0, CITTA\r\n", std::nullopt},
      {"", std::nullopt},
      {"stazione, CITT\xC3\x80\r\n", 14},              // A grave
      {"a\xE2\x80\x94long dash", 1},                   // em dash
      {"stazione, CITT\xC0\r\n", std::nullopt},        // Windows-1252
      {"CITT\xC3\x80 and CITT\xC0", std::nullopt},     // mixed: no UTF-8
      {"stazione, FORL\xC3\x8C, \xE2\x82\xAC 5", 14},  // I grave, euro
      {std::string(40, 'x') + "\xC3\xA8", 40},         // past a word
      {"x\xC3", std::nullopt},                         // cut sequence
  };
  for (const auto& c : cases) {
    EXPECT_EQ(first_utf8_sequence(c.text), c.first) << c.text;
  }
}

// Every character Windows-1252 holds comes back to its byte, whatever its
// neighbours; the text round-trips through the code page unchanged.
TEST(utf8_description_to_windows1252, round_trips_every_byte_of_the_code_page) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    // The bytes the code page leaves undefined stand for C1 controls,
    // which a UTF-8 file does not hold for them.
    if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) continue;
    all += static_cast<char>(b);
  }
  std::vector<unencodable_char> lacking;
  EXPECT_EQ(utf8_description_to_windows1252(windows1252_to_utf8(all), &lacking),
            all);
  EXPECT_TRUE(lacking.empty());
  const std::string meant = "stazione, 0, CITT\xC0 \x80 \x93x\x94\r\n";
  EXPECT_EQ(
      utf8_description_to_windows1252(windows1252_to_utf8(meant), nullptr),
      meant);
  // The mark an editor puts before UTF-8 text is dropped, there only.
  EXPECT_EQ(utf8_description_to_windows1252(
                "\xEF\xBB\xBF" + windows1252_to_utf8(meant), &lacking),
            meant);
  EXPECT_TRUE(lacking.empty());
}

// A character the code page lacks, a C1 control it does not define and a
// byte that is no UTF-8 are each listed where they stand.
TEST(utf8_description_to_windows1252, lists_what_the_code_page_lacks) {
  const std::string text =
      "a\xE2\x86\x92"      // U+2192 at 1
      "b\xC2\x85"          // U+0085, a C1 control, at 5
      "c\xF0\x9F\x9A\x86"  // U+1F686 at 8
      "d\xFF"              // no UTF-8, at 13
      "\xC3\xA0";          // a grave: converts
  std::vector<unencodable_char> lacking;
  EXPECT_EQ(utf8_description_to_windows1252(text, &lacking), "a?b?c?d?\xE0");
  ASSERT_EQ(lacking.size(), 4u);
  const size_t offsets[] = {1, 5, 8, 13};
  const char32_t code_points[] = {0x2192, 0x85, 0x1F686, 0xFFFD};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(lacking[i].offset, offsets[i]) << i;
    EXPECT_EQ(lacking[i].code_point, code_points[i]) << i;
  }
}

TEST(utf8_place_of, counts_lines_and_characters) {
  const std::string text =
      "ab\r\nc\xC3\xA0"
      "d\ne\rf";
  const struct {
    size_t offset;
    int line, column;
  } cases[] = {{0, 1, 1}, {2, 1, 3}, {4, 2, 1},  {5, 2, 2},
               {7, 2, 3}, {9, 3, 1}, {11, 4, 1}, {99, 4, 2}};
  for (const auto& c : cases) {
    const text_place p = utf8_place_of(text, c.offset);
    EXPECT_EQ(p.line, c.line) << c.offset;
    EXPECT_EQ(p.column, c.column) << c.offset;
  }
  EXPECT_EQ(valid_utf8_prefix("ok\xC3\xA0z\xC3"), 5u);
  EXPECT_EQ(valid_utf8_prefix("ok"), 2u);
}

}  // namespace
}  // namespace scenario
