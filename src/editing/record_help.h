// What each record of the descriptions holds, for the editor: the format's
// table of records (its key, section, meaning and fields) looked up as the
// compiler looks keys up. Hover and completion read it; the editor keeps no
// list of keys of its own.
#ifndef SCENARIO_EDITING_RECORD_HELP_H_
#define SCENARIO_EDITING_RECORD_HELP_H_

#include <string>
#include <string_view>
#include <vector>

#include "format/record_kinds.h"

namespace scenario::editing {

using record_help = record_format;
using field_help = field_format;

// The record a key stands for in `in`, matched as the compiler matches it:
// the first record of the description whose key test it passes.
const record_help* help_for_key(std::string_view key, description in);

// The keys written in `section` ("[segnali]"), or every key of `in` when the
// section is unknown or none.
std::vector<const record_help*> keys_for_section(std::string_view section,
                                                 description in);

// The snippet that writes a record: its key, then one named placeholder
// per field ("segnale, ${1:posizione}, ${2:sx}, ...").
std::string snippet(const record_help& r);

// The record's fields in order, for a key's hover: "posizione (m), sx, ...".
std::string field_list(const record_help& r);

}  // namespace scenario::editing

#endif  // SCENARIO_EDITING_RECORD_HELP_H_
