/*
 * Turns diagnostics into terminal text in two forms. The one-line form gives the file, the line, a
 * label and the message. The fuller form quotes the source line under a numbered gutter, with a
 * caret marking the field. It runs from diagnostic_message, which builds a located_message, to
 * append_message, which repacks that into message_parts and writes it; ANSI colour codes go in
 * only when `colour` asks. reading_stops and next_content_line find, for each file, the first line
 * past an error that reading never reached, and reading_stop_note reports it.
 */
#include "pipeline/report.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "model/error_codes.h"
#include "model/kilometres.h"
#include "model/text_8bit.h"

namespace scenario {

namespace {

constexpr char bold[] = "\033[1m";
constexpr char red[] = "\033[1;31m";
constexpr char magenta[] = "\033[1;35m";
constexpr char green[] = "\033[1;32m";
constexpr char plain[] = "\033[0m";

// Appends `n` in decimal.
void append_number(std::string& s, int n) {
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
  s.append(digits, static_cast<size_t>(end - digits));
}

// The gutter of the source lines: the line number right-aligned in at least
// five columns (no number on the caret's line), then " | ".
void append_gutter(std::string& s, int line, bool numbered) {
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, line);
  const auto width = static_cast<size_t>(end - digits);
  const size_t shown = numbered ? width : 0;
  s.append(std::max<size_t>(5, width) - shown, ' ');
  s.append(digits, shown);
  s += " | ";
}

// The caret under the field: the source's tabs are kept before it so that
// it lines up whatever the tab width. Each byte of the 8-bit line shows as
// one character, so one pad per byte lines the caret up under the character.
void append_caret_line(std::string& s, const message_parts& at) {
  // Column is 1-based, in bytes. At column 4 of "\tab" the pad is a tab and two spaces, and length
  // 3 then draws "^~~"; beyond the end of the source the pad is spaces.
  const size_t before = static_cast<size_t>(std::max(at.column - 1, 0));
  for (size_t i = 0; i < before; ++i) {
    s += i < at.source.size() && at.source[i] == '\t' ? '\t' : ' ';
  }
  s += '^';
  if (at.length > 1) s.append(static_cast<size_t>(at.length - 1), '~');
}

}  // namespace

std::string format_diagnostic(const diagnostic& d, bool file_name_only,
                              const translator& tr) {
  std::string s;
  if (!d.file.empty()) {
    // With `file_name_only`, "/data/line.txt" shows as "line.txt"; a non-positive line leaves out
    // ":line".
    s += file_name_only ? std::filesystem::path(d.file).filename().string()
                        : d.file;
    if (d.line > 0) s += ":" + std::to_string(d.line);
    s += ": ";
  }
  const diagnostic_description about = describe(d, tr);
  // The text passes through utf8_to_printable, so control characters in a description cannot act
  // on the terminal.
  s += about.label + ": " + utf8_to_printable(about.text());
  if (about.position_m) {
    s += tr.format(" (position %s m)", *about.position_m);
  }
  return s;
}

void report_diagnostics(const scenario_model& m, std::ostream& err,
                        bool file_name_only, const translator& tr) {
  for (const diagnostic& d : m.diagnostics) {
    err << format_diagnostic(d, file_name_only, tr) << '\n';
  }
  err.flush();
}

std::string position_note(std::optional<int32_t> metres, const translator& tr) {
  if (!metres) return {};
  return tr.format(" (position %s, %s m)", format_km(*metres), *metres);
}

located_message diagnostic_message(const diagnostic& d, const translator& tr) {
  located_message msg;
  msg.file = d.file;
  msg.at = {d.line, d.column, d.length, d.source_line};
  const diagnostic_description about = describe(d, tr);
  msg.label = about.label;
  msg.text = about.text() + position_note(about.position_m, tr);
  return msg;
}

std::string render_message(const located_message& msg, bool colour) {
  std::string s;
  append_message(s, msg, colour);
  return s;
}

void append_message(std::string& s, const located_message& msg, bool colour) {
  append_message(
      s,
      message_parts{msg.file, msg.at.line, msg.at.column, msg.at.length,
                    msg.at.text, msg.is_error, msg.label, msg.text},
      colour);
}

void append_message(std::string& s, const message_parts& msg, bool colour) {
  if (!msg.file.empty()) {
    if (colour) s += bold;
    s += msg.file;
    if (msg.line > 0) {
      s += ':';
      append_number(s, msg.line);
    }
    if (msg.line > 0 && msg.column > 0) {
      s += ':';
      append_number(s, msg.column);
    }
    s += ':';
    if (colour) s += plain;
    s += ' ';
  }
  if (colour) s += msg.is_error ? red : magenta;
  s += msg.label;
  s += ':';
  if (colour) s += plain;
  s += ' ';
  // The message is UTF-8 while the quoted source is 8-bit text, so each takes its own printable
  // conversion. The source keeps one character per byte, which keeps the caret aligned.
  append_utf8_printable(s, msg.text);
  s += '\n';
  // The quoted source and caret need both a line and a column; otherwise only the header line is
  // written.
  if (msg.line > 0 && msg.column > 0) {
    append_gutter(s, msg.line, true);
    append_printable(s, msg.source);
    s += '\n';
    append_gutter(s, msg.line, false);
    if (colour) s += green;
    append_caret_line(s, msg);
    if (colour) s += plain;
    s += '\n';
  }
}

void report_diagnostics_with_source(const scenario_model& m, std::ostream& err,
                                    bool colour, const translator& tr) {
  for (const diagnostic& d : m.diagnostics) {
    err << render_message(diagnostic_message(d, tr), colour);
  }
  err.flush();
}

int next_content_line(std::string_view text, int line) {
  int number = 0;
  for (size_t start = 0; start < text.size();) {
    // CR LF, CR or LF ends a line, as the reader counts them.
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const size_t next = end + (end + 1 < text.size() && text[end] == '\r' &&
                                       text[end + 1] == '\n'
                                   ? 2
                                   : 1);
    ++number;
    if (number > line) {
      std::string_view l = text.substr(start, end - start);
      const size_t first = l.find_first_not_of(" \t\r");
      if (first != std::string_view::npos) {
        l = l.substr(first, l.find_last_not_of(" \t\r") - first + 1);
        const bool closing =
            l.size() == 6 && (l[0] == '[') && (l[5] == ']') &&
            std::equal(l.begin() + 1, l.end() - 1, "fine", [](char a, char b) {
              return (a | 0x20) == b;  // ASCII letters, any case
            });
        if (!closing) return number;
      }
    }
    start = next;
  }
  return 0;
}

std::vector<reading_stop> reading_stops(
    const scenario_model& m,
    std::span<const std::pair<std::string, std::string_view>> texts) {
  std::vector<reading_stop> stops;
  for (const diagnostic& d : m.diagnostics) {
    if (d.file.empty() || d.line <= 0) continue;
    const bool seen =
        std::any_of(stops.begin(), stops.end(),
                    [&](const reading_stop& s) { return s.file == d.file; });
    // The first diagnostic of each file, in the model's order, fixes that file's stop and later
    // ones are ignored; a file missing from `texts` gets no stop.
    if (seen) continue;
    for (const auto& [file, text] : texts) {
      if (file != d.file) continue;
      stops.push_back({d.file, d.line, next_content_line(text, d.line)});
      break;
    }
  }
  return stops;
}

std::string reading_stop_note(const reading_stop& stop, bool colour,
                              const translator& tr) {
  // 0 means only blanks and end markers follow the error, so nothing unread is left to report.
  if (stop.next_line == 0) return {};
  located_message msg;
  msg.file = stop.file;
  msg.at.line = stop.next_line;
  msg.is_error = false;
  msg.label = tr("note");
  msg.text = tr.format(
      "nothing from this line on was compiled: the error at line %d "
      "ended the reading of the file",
      stop.error_line);
  return render_message(msg, colour);
}

bool use_colour() {
  const char* no_color = std::getenv("NO_COLOR");
  // A non-empty NO_COLOR turns colour off, and an empty one counts as unset; otherwise colour
  // follows whether standard error is a terminal.
  if (no_color != nullptr && no_color[0] != '\0') return false;
  return isatty(STDERR_FILENO) != 0;
}

}  // namespace scenario
