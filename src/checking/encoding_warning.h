// The warning on a description saved as UTF-8: the tools read every byte as
// Windows-1252, so its accented letters come out garbled in every tool and in
// the simulator. Raised once per file, at its first line that shows it.
#ifndef SCENARIO_CHECKING_ENCODING_WARNING_H_
#define SCENARIO_CHECKING_ENCODING_WARNING_H_

#include <string_view>

#include "checking/warnings.h"

namespace scenario {

// The warning's name.
inline constexpr std::string_view utf8_text_warning = "utf8-text";

// Hands `sink` the warning when `text` (the description `in`) is UTF-8 with
// bytes above 0x7F: at the first such byte, for the run of such bytes there,
// with the field that holds it as its author meant it ("CITTÀ").
void encoding_warning(std::string_view text, description in,
                      const warning_sink& sink);

}  // namespace scenario

#endif  // SCENARIO_CHECKING_ENCODING_WARNING_H_
