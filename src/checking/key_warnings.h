// The warnings on keys, found in the texts the way the compiler finds keys:
// a line shaped like a record whose key matches no record where it stands
// (unknown-key, with the nearest known key when one is close), and a section
// head or a note that holds a record's key word, which the compiler reads
// as that record, taking its fields from the lines after it (stray-record).
#ifndef SCENARIO_CHECKING_KEY_WARNINGS_H_
#define SCENARIO_CHECKING_KEY_WARNINGS_H_

#include <optional>
#include <string>
#include <string_view>

#include "checking/warnings.h"
#include "format/record_kinds.h"
#include "railway/records.h"

namespace scenario {

// The key of block `b` nearest `key`, as the key an author meant to write
// (`key` with its mistyped word mended, or a record's key), when one is
// close; none otherwise.
std::optional<std::string> nearest_key(std::string_view key, record_block b);

// Runs the enabled key warnings on `text`, the description `in`, whose
// records as the compiler read them are among `records` (their fields'
// lines are no keys), and hands each to `sink`.
void run_key_warnings(std::string_view text, description in,
                      const record_list& records,
                      const warning_options& options, const warning_sink& sink);

}  // namespace scenario

#endif  // SCENARIO_CHECKING_KEY_WARNINGS_H_
