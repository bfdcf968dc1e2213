#include "checking/encoding_warning.h"

#include <algorithm>
#include <string>

#include "model/text_8bit.h"

namespace scenario {
namespace {

// The meant text shown in the message stops here: a field longer than that
// is shown up to it, with an ellipsis.
constexpr size_t longest_shown = 80;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// What editors write first in a file they save as "UTF-8 with BOM".
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// A file whose only trace of UTF-8 is the mark before its first line.
void mark_warning(description in, const warning_sink& sink) {
  field_place place;
  place.line = 1;
  place.column = 1;
  place.length = static_cast<int>(byte_order_mark.size());
  place.offset = 0;
  sink({utf8_text_warning,
        message_arguments(
            N_("the file starts with the mark of UTF-8 text (a byte-order "
               "mark), which descriptions do not hold: every tool and the "
               "simulator read it as three characters; `scenario fmt "
               "--from-utf8 -w` removes it"),
            {}),
        in, place, std::nullopt});
}

}  // namespace

void encoding_warning(std::string_view text, description in,
                      const warning_sink& sink) {
  const size_t mark =
      text.starts_with(byte_order_mark) ? byte_order_mark.size() : 0;
  const std::optional<size_t> after_mark =
      first_utf8_sequence(text.substr(mark));
  if (!after_mark) {
    if (mark > 0) mark_warning(in, sink);
    return;
  }
  const size_t at = *after_mark + mark;
  const size_t before = text.find_last_of("\r\n", at);
  const size_t line_start = before == std::string_view::npos ? 0 : before + 1;
  const size_t line_end = std::min(text.find_first_of("\r\n", at), text.size());
  const auto above_ascii = [&](size_t i) {
    return static_cast<unsigned char>(text[i]) > 0x7F;
  };
  size_t run_end = at;
  while (run_end < line_end && above_ascii(run_end)) ++run_end;
  // The field that holds the run (between the commas around it on its
  // line), as meant, in the 8-bit text messages are filled with.
  const std::string_view line = text.substr(line_start, line_end - line_start);
  const size_t comma_before = line.find_last_of(',', at - line_start);
  const size_t field_start =
      comma_before == std::string_view::npos ? 0 : comma_before + 1;
  const size_t field_end =
      std::min(line.find(',', run_end - line_start), line.size());
  std::string_view field = line.substr(field_start, field_end - field_start);
  if (line_start == 0 && field_start == 0) field.remove_prefix(mark);
  while (!field.empty() && is_blank(field.front())) field.remove_prefix(1);
  while (!field.empty() && is_blank(field.back())) field.remove_suffix(1);
  std::string meant = utf8_to_windows1252(field, nullptr);
  if (meant.size() > longest_shown) {
    meant = meant.substr(0, longest_shown) + "...";
  }

  int line_number = 1;
  for (size_t i = 0; i < line_start; ++i) {
    if (text[i] == '\n' ||
        (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      ++line_number;
    }
  }
  field_place place;
  place.line = line_number;
  place.column = static_cast<int>(at - line_start) + 1;
  place.length = static_cast<int>(run_end - at);
  place.offset = at;
  const std::string args[] = {meant};
  sink({utf8_text_warning,
        message_arguments(
            N_("the file is saved as UTF-8, but descriptions are Windows-1252 "
               "text: \"%s\" shows garbled in every tool and the simulator; "
               "`scenario fmt --from-utf8 -w` converts the file"),
            args),
        in, place, std::nullopt});
}

}  // namespace scenario
