// The quick fixes an editor offers for the checker's warnings where one
// edit plainly mends them: a tunnel board's stated length, a repeated
// record, a record beyond the line, a file saved as UTF-8.
#ifndef SCENARIO_EDITING_QUICK_FIXES_H_
#define SCENARIO_EDITING_QUICK_FIXES_H_

#include <string>

#include "editing/features.h"

namespace scenario::editing {

json code_actions(const analysis& a, const std::string& uri, text_range r,
                  const translator& tr);

// The conversion of a description an editor saved as UTF-8, offered on its
// `utf8-text` warning when `r` reaches it: each run of bytes above 0x7F
// becomes the characters it meant, as `scenario fmt --from-utf8` converts
// it. Null when no such warning is in `r` or a character has no
// Windows-1252 byte.
json utf8_conversion_action(const analysis& a, const document& d, text_range r,
                            const translator& tr);

}  // namespace scenario::editing

#endif  // SCENARIO_EDITING_QUICK_FIXES_H_
