// How recorded codes reach a person. The builder prints one line per code:
//   FILE:LINE: error CODE: meaning (position N m)
// and the author's tools print them as compilers do, with the column of the
// field, the position also in kilometres, the source line and a caret:
//   FILE:LINE:COLUMN: error CODE: meaning (position 2+400, 2400 m)
//      42 | segnale,    2400,   1, ...
//         |             ^~~~
// The same rendering serves the checker's warnings. Paths are named as the
// bytes they are; messages are UTF-8, the source line is the description's
// 8-bit text, decoded here for the terminal.
#ifndef SCENARIO_PIPELINE_REPORT_H_
#define SCENARIO_PIPELINE_REPORT_H_

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/model.h"
#include "model/translation.h"

namespace scenario {

// With `file_name_only`, the description is named without its directory.
// Words in the language of `tr`.
std::string format_diagnostic(const diagnostic& d, bool file_name_only,
                              const translator& tr);

void report_diagnostics(const scenario_model& m, std::ostream& err,
                        bool file_name_only, const translator& tr);

// A message about a field of a description, in the compiler's form.
struct located_message {
  std::string file;  // empty when the message has no file
  source_span at;    // at.line 0 when it has no place
  bool is_error = true;
  std::string label;  // "error 16", "warning"
  std::string text;   // what is wrong, with its position
};

// The same message as views of its parts, for showing many without copying
// them.
struct message_parts {
  std::string_view file;
  int line = 0;  // 0 when it has no place
  int column = 0;
  int length = 0;
  std::string_view source;  // the line, without its line end (8-bit)
  bool is_error = true;
  std::string_view label;
  std::string_view text;
};

// Colour (ANSI escapes) only when asked for; see use_colour().
std::string render_message(const located_message& msg, bool colour);
// The same, appended to `out`.
void append_message(std::string& out, const located_message& msg, bool colour);
void append_message(std::string& out, const message_parts& msg, bool colour);

// " (position 2+400, 2400 m)", or nothing without a position.
std::string position_note(std::optional<int32_t> metres, const translator& tr);

// The compiler's form of a recorded code.
located_message diagnostic_message(const diagnostic& d, const translator& tr);

// The compiler's form of every recorded code.
void report_diagnostics_with_source(const scenario_model& m, std::ostream& err,
                                    bool colour, const translator& tr);

// Where the strict compilation (the simulator's build, `scenario compile`)
// stopped reading a description: the code recorded at `error_line` of
// `file` ended it, and nothing from `next_line` on was compiled (0 when
// nothing but blanks or the closing "[fine]" follows).
struct reading_stop {
  std::string file;
  int error_line = 0;
  int next_line = 0;
};

// The first line after `line` of `text` that holds more than blanks or the
// closing "[fine]"; 0 when none does.
int next_content_line(std::string_view text, int line);

// The stops of a strict compilation: each description whose reading a
// recorded code ended at one of its lines, found in `texts` by its file
// name (one that is not there is skipped).
std::vector<reading_stop> reading_stops(
    const scenario_model& m,
    std::span<const std::pair<std::string, std::string_view>> texts);

// The note of a stop after which more follows, in the compiler's form:
//   FILE:NEXT: note: nothing from this line on was compiled: ...
// Empty when nothing follows.
std::string reading_stop_note(const reading_stop& stop, bool colour,
                              const translator& tr);

// Colour suits a terminal on standard error, unless NO_COLOR is set.
bool use_colour();

}  // namespace scenario

#endif  // SCENARIO_PIPELINE_REPORT_H_
