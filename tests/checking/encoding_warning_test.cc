// The warning on a description saved as UTF-8: once per file, at the first
// line whose bytes read as UTF-8, with the text as its author meant it;
// plain ASCII and genuine Windows-1252 descriptions stay quiet.
#include "checking/encoding_warning.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "checking/check.h"
#include "sources/sources.h"

namespace scenario {
namespace {

std::string crlf_text(std::span<const std::string_view> lines) {
  std::string text;
  for (std::string_view l : lines) {
    text += l;
    text += "\r\n";
  }
  return text;
}

// The build's pair with `from` replaced by `to` in the train.
check_result check_train_with(std::string_view from, std::string_view to,
                              const warning_options& options = {}) {
  std::string train = crlf_text(treno_lines());
  for (size_t at = train.find(from); at != std::string::npos;
       at = train.find(from, at + to.size())) {
    train.replace(at, from.size(), to);
  }
  return check_descriptions({"l.txt", crlf_text(linea_lines()), {}},
                            {"t.txt", std::move(train), {}}, options,
                            translator());
}

std::vector<const finding*> utf8_warnings(const check_result& r) {
  std::vector<const finding*> v;
  for (const finding& f : r.findings) {
    if (f.warning == utf8_text_warning) v.push_back(&f);
  }
  return v;
}

int line_of(const std::string& text, std::string_view what) {
  const size_t at = text.find(what);
  int line = 1;
  for (size_t i = 0; i < at; ++i) line += text[i] == '\n' ? 1 : 0;
  return line;
}

TEST(encoding_warning, a_utf8_name_is_reported_once_at_its_first_line) {
  // Two stations renamed in UTF-8: one warning, at the first, under the
  // garbled bytes, saying what was meant.
  std::string train = crlf_text(treno_lines());
  const int luvea = line_of(train, "LUVEA");
  ASSERT_GT(luvea, 1);
  const check_result r = check_train_with("LUVEA", "CITT\xC3\x80 D'ES\xC3\x88");
  const check_result also = check_train_with("TARVENA", "T\xC3\x80RVENA");
  const std::vector<const finding*> w = utf8_warnings(r);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]->file, "t.txt");
  EXPECT_EQ(w[0]->at.line, luvea);
  EXPECT_FALSE(w[0]->is_error);
  const std::string_view source = r.source_of(*w[0]);
  EXPECT_EQ(source.substr(w[0]->at.column - 1, w[0]->at.length), "\xC3\x80");
  // The message says what was meant, in UTF-8 like every message.
  const std::string message = w[0]->message(translator());
  EXPECT_NE(message.find("CITT\xC3\x80 D'ES\xC3\x88\""), std::string::npos)
      << message;
  EXPECT_NE(message.find("scenario fmt --from-utf8"), std::string::npos);
  // The rest of the check is as before.
  EXPECT_EQ(r.errors, 0);
  EXPECT_EQ(r.warnings, check_train_with("LUVEA", "LUVEA").warnings + 1);
  EXPECT_EQ(utf8_warnings(also).size(), 1u);
}

TEST(encoding_warning, ascii_and_windows1252_descriptions_are_quiet) {
  for (const std::string_view name :
       {"LUVEA", "CITT\xC0 D'ES\xC8", "\x80 \x93x\x94 \xFF",
        // Windows-1252 next to a UTF-8 sequence: the file is no UTF-8.
        "CITT\xC3\x80 CITT\xC0"}) {
    const check_result r = check_train_with("LUVEA", name);
    EXPECT_TRUE(utf8_warnings(r).empty()) << name;
  }
}

TEST(encoding_warning, is_switched_off_by_its_name_and_raised_in_both_files) {
  warning_options off;
  off.disabled.insert(std::string(utf8_text_warning));
  EXPECT_TRUE(
      utf8_warnings(check_train_with("LUVEA", "CITT\xC3\x80", off)).empty());

  std::string line = crlf_text(linea_lines());
  const size_t board = line.find("(VALDORMIA)");
  ASSERT_NE(board, std::string::npos);
  line.replace(board, 11, "(VALD\xC3\x92RMIA)");
  const check_result r = check_descriptions(
      {"l.txt", line, {}}, {"t.txt", crlf_text(treno_lines()), {}}, {},
      translator());
  const std::vector<const finding*> w = utf8_warnings(r);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]->file, "l.txt");
  EXPECT_EQ(w[0]->at.line, line_of(line, "(VALD"));
}

// The warning's own place: lines ended by CR LF, LF or a lone CR; the meant
// text is the field that holds the first run, trimmed, a long one cut.
TEST(encoding_warning, points_at_the_run_of_utf8_bytes_on_its_line) {
  const struct {
    std::string text;
    int line, column, length;
    std::string meant;
  } cases[] = {
      {"[generale]\r\nstazione, CITT\xC3\x80  \r\n", 2, 15, 2, "CITT\xC0"},
      {"stazione, 1, CITT\xC3\x80 D'ES\xC3\x88 , 2\r\n", 1, 18, 2,
       "CITT\xC0 D'ES\xC8"},
      {"a\nb\rc\r\n  d \xE2\x82\xAC\xC3\xA8 e", 4, 5, 5, "d \x80\xE8 e"},
      {"\xE2\x86\x92 x", 1, 1, 3, "? x"},
      {std::string(100, 'x') + "\xC3\xA0", 1, 101, 2,
       std::string(80, 'x') + "..."},
      // After a byte-order mark the warning stands on the accented text,
      // and the mark is no part of what was meant.
      {"\xEF\xBB\xBF"
       "CITT\xC3\x80, 1\r\n",
       1, 8, 2, "CITT\xC0"},
      {"\xEF\xBB\xBFtitle\r\nstazione, CITT\xC3\x80\r\n", 2, 15, 2, "CITT\xC0"},
  };
  for (const auto& c : cases) {
    std::vector<raised_warning> got;
    encoding_warning(c.text, description::train,
                     [&](raised_warning&& w) { got.push_back(std::move(w)); });
    ASSERT_EQ(got.size(), 1u) << c.text;
    EXPECT_EQ(got[0].name, utf8_text_warning);
    EXPECT_EQ(got[0].in, description::train);
    EXPECT_EQ(got[0].at.line, c.line) << c.text;
    EXPECT_EQ(got[0].at.column, c.column) << c.text;
    EXPECT_EQ(got[0].at.length, c.length) << c.text;
    EXPECT_EQ(got[0].message.argument(0), c.meant) << c.text;
  }
}

// A file whose only UTF-8 is the mark before its first line is told so,
// at the mark; the mark does not stop a warning on genuine Windows-1252.
TEST(encoding_warning, a_byte_order_mark_alone_is_named) {
  for (const std::string& text :
       {std::string("\xEF\xBB\xBF[generale]\r\nx, 1\r\n"),
        std::string("\xEF\xBB\xBFstazione, CITT\xC0\r\n")}) {
    std::vector<raised_warning> got;
    encoding_warning(text, description::line,
                     [&](raised_warning&& w) { got.push_back(std::move(w)); });
    ASSERT_EQ(got.size(), 1u) << text;
    EXPECT_EQ(got[0].at.line, 1);
    EXPECT_EQ(got[0].at.column, 1);
    EXPECT_EQ(got[0].at.length, 3);
    EXPECT_NE(got[0].message.text(translator()).find("byte-order mark"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace scenario
