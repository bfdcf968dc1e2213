/*
 * Looks records up in the format's table for hover and completion, keeping only those whose block
 * belongs to the asked description. It also turns a record into a completion snippet or a field
 * list.
 */
#include "editing/record_help.h"

namespace scenario::editing {
namespace {

bool belongs_to(const record_help& r, description in) {
  return description_of(r.block) == in;
}

}  // namespace

const record_help* help_for_key(std::string_view key, description in) {
  // A key containing '[' matches no record, whatever the table holds.
  if (key.find('[') != std::string_view::npos) return nullptr;
  for (const record_help& r : all_records()) {
    if (belongs_to(r, in) && key_matches(r, key)) return &r;
  }
  return nullptr;
}

std::vector<const record_help*> keys_for_section(std::string_view section,
                                                 description in) {
  std::vector<const record_help*> out;
  for (const record_help& r : all_records()) {
    if (belongs_to(r, in) && r.section == section) out.push_back(&r);
  }
  // An unknown section, or none, finds nothing above, so every record of the description is
  // offered instead.
  if (out.empty()) {
    for (const record_help& r : all_records()) {
      if (belongs_to(r, in)) out.push_back(&r);
    }
  }
  return out;
}

std::string snippet(const record_help& r) {
  const bool curve = r.id == record_id::curve;
  std::string s(curve ? "curva${1|d1,d2,d3,d4,d5,d6,s1,s2,s3,s4,s5,s6|}"
                      : r.key);
  // For a curve the first placeholder is the choice of curve codes, so fields start at 2: fields a
  // and b give "curva${1|...|}, ${2:a}, ${3:b}".
  int n = curve ? 2 : 1;
  for (const field_help& f : r.fields) {
    s += ", ${" + std::to_string(n++) + ":" + std::string(f.name) + "}";
  }
  return s;
}

std::string field_list(const record_help& r) {
  std::string s;
  for (const field_help& f : r.fields) {
    if (!s.empty()) s += ", ";
    s += f.name;
    if (!f.unit.empty()) s += " (" + std::string(f.unit) + ")";
  }
  return s;
}

}  // namespace scenario::editing
