#include "pipeline/description_order.h"

#include <cctype>

#include "compiler/record_reader.h"

namespace scenario {
namespace {

// The key of a line shaped like a record (a key, a comma, then a number
// after blanks), or nothing.
std::string_view record_key(std::string_view line) {
  const size_t comma = line.find(',');
  if (comma == std::string_view::npos) return {};
  size_t i = comma + 1;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i == line.size()) return {};
  const unsigned char c = static_cast<unsigned char>(line[i]);
  if (std::isdigit(c) == 0 && c != '-' && c != '+') return {};
  return line.substr(0, comma);
}

bool is_line_key(std::string_view key) {
  return contains_nocase(key, "lunghezza") && contains_nocase(key, "percorso");
}

bool is_train_key(std::string_view key) {
  for (std::string_view word :
       {"stazione", "segnale", "rallentamento", "vetture"}) {
    if (contains_nocase(key, word)) return true;
  }
  return false;
}

}  // namespace

description_look look_of(std::string_view text) {
  description_look look;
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
    const std::string_view key = record_key(text.substr(start, end - start));
    if (!key.empty()) {
      if (look.line_record == 0 && is_line_key(key)) look.line_record = number;
      if (look.train_record == 0 && is_train_key(key)) {
        look.train_record = number;
      }
      if (look.line_record > 0 && look.train_record > 0) break;
    }
    start = next;
  }
  return look;
}

}  // namespace scenario
