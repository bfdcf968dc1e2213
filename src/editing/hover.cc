/*
 * Builds Markdown hover texts and go-to-definition ranges for a position in a scenario
 * description. hover_at finds the record under the cursor and the field within it. It joins the
 * key's help text, the field's help text with its value, and a line describing the railway object
 * that a record-level railway built from all of the analysis's records derives from it. Lines that
 * no record covers fall back to reading the key and counting commas in the raw text. definition_at
 * uses the same railway to jump between a tunnel and the record naming it.
 */
#include "editing/hover.h"

#include <algorithm>
#include <string>

#include "decoding/readout.h"
#include "editing/record_help.h"
#include "model/kilometres.h"
#include "model/text_8bit.h"
#include "railway/record_railway.h"

namespace scenario::editing {
namespace {

// The cell is computed from the record's kind and its first number, the position every described
// record carries.
int64_t cell_of(const record_as_read& r) {
  return railway::record_cell(r.kind, r.number(0));
}

std::string describe_station(const railway::record_railway& rail,
                             const record_as_read& r, const translator& tr) {
  // A non-positive time prints as "-". A null station fact means the railway refused the record;
  // otherwise the fact says whether the train stops.
  const int64_t time = railway::station_time_s(r);
  const railway::station_fact* st = rail.station(r);
  return tr.format(
      "**station %s** at %s (cell %d)\n\ntype %d, %d m long, "
      "time %s, %s",
      windows1252_to_utf8(r.text()), format_km(r.number(0)), cell_of(r),
      r.number(1), r.number(2), time > 0 ? format_time(time) : "-",
      st == nullptr ? tr("refused by the compiler")
      : st->stops   ? tr("the train stops")
                    : tr("passed"));
}

std::string describe_signal(const record_as_read& r, const translator& tr) {
  return tr.format(
      "**signal** at %s (cell %d)\n\nleft: kind %d, values %d %d %d; "
      "rapp %d; right: kind %d, values %d %d %d; tempo %d",
      format_km(r.number(0)), cell_of(r), r.number(1), r.number(2), r.number(3),
      r.number(4), r.number(5), r.number(6), r.number(7), r.number(8),
      r.number(9), r.number(10));
}

std::string describe_speed_board(const railway::record_railway& rail,
                                 const record_as_read& r,
                                 const translator& tr) {
  const railway::speed_board_fact* b = rail.speed_board(r);
  // With no speed-board fact only the position and cell are shown; the speed and stripe detail
  // comes from the fact, not the raw numbers.
  if (b == nullptr) {
    return tr.format("**speed board** at %s (cell %d)", format_km(r.number(0)),
                     cell_of(r));
  }
  const railway::board_side& left = b->sides.left;
  const railway::board_side& right = b->sides.right;
  return tr.format(
      "**speed board** at %s (cell %d)\n\nleft: %d/%d/%d km/h, stripes "
      "%d; right: %d/%d/%d km/h, stripes %d",
      format_km(r.number(0)), cell_of(r), left.speeds_kmh[0],
      left.speeds_kmh[1], left.speeds_kmh[2], left.stripes, right.speeds_kmh[0],
      right.speeds_kmh[1], right.speeds_kmh[2], right.stripes);
}

std::string describe_tunnel(const railway::record_railway& rail,
                            const record_as_read& r, const translator& tr) {
  // The length is the second number less the first: from 1200 to 1550 gives 350 m.
  const int64_t p = r.number(0);
  const railway::tunnel_fact* t = rail.tunnel(r);
  if (t == nullptr) {
    return tr.format("**tunnel** %s to %s, %d m", format_km(p),
                     format_km(r.number(1)), r.number(1) - p);
  }
  std::string s = tr.format("**tunnel** %s to %s, %d m, kind %d", format_km(p),
                            format_km(r.number(1)), r.number(1) - p, t->kind);
  if (t->markers) s += tr(" with tunnel markers");
  if (!t->name.empty()) {
    s += "\n\n" + tr.format("named %s", windows1252_to_utf8(t->name));
  }
  return s;
}

// The railway object a record makes, as the record-level railway reads it;
// empty for a record that makes none worth a line.
std::string describe_object(const analysis& a, const record_as_read& r,
                            const translator& tr) {
  // Signals are described from their raw numbers alone. Stations, speed boards and tunnels each
  // build a fresh record_railway over every record to find their fact.
  switch (r.kind) {
    case record_kind::station:
      return describe_station(railway::record_railway(a.records), r, tr);
    case record_kind::signal:
      return describe_signal(r, tr);
    case record_kind::speed_board:
      return describe_speed_board(railway::record_railway(a.records), r, tr);
    case record_kind::tunnel:
      return describe_tunnel(railway::record_railway(a.records), r, tr);
    default:
      return {};
  }
}

std::string describe_value(const record_as_read& r, const field_help& f,
                           int64_t v, const translator& tr) {
  // A value 1250 with unit "m" becomes "1250 m". A position field also gains its kilometre form
  // and the cell that position falls in for this record's kind.
  std::string s = std::to_string(v);
  if (!f.unit.empty()) s += " " + std::string(f.unit);
  if (f.is_position) {
    s += tr.format(" · %s · cell %d", format_km(v),
                   railway::record_cell(r.kind, v));
  }
  return s;
}

// A key's hover: what its record is, what the compiler does with it, and
// its fields.
std::string key_hover(const record_help& h, const translator& tr) {
  // The field list comes from field_list over every field of the help entry, not only the ones
  // this record fills.
  return "**" + std::string(h.key) + "**: " + tr(h.meaning.data()) + "\n\n" +
         tr(h.compiler.data()) + "\n\n" +
         tr.format("fields: %s", field_list(h));
}

// A field's hover: its name, unit, meaning and the range the compiler
// accepts.
std::string field_hover(const field_help& f, const translator& tr) {
  std::string s = "**" + std::string(f.name) + "**" +
                  (f.unit.empty() ? "" : " (" + std::string(f.unit) + ")") +
                  ": " + tr(f.meaning.data());
  // When a field names no range of its own, one is derived from its width. When both are empty the
  // range paragraph is left out.
  const std::string_view range =
      f.range.empty() ? width_range(f.width) : f.range;
  if (!range.empty()) {
    s += "\n\n" + tr.format("range: %s", tr(range.data()));
  }
  return s;
}

// The key of a line and where it ends: the text before its first comma.
std::string_view key_of_line(std::string_view line) {
  const size_t comma = line.find(',');
  // "KEY,10,20" gives "KEY"; a line with no comma is all key.
  return line.substr(0, comma == std::string_view::npos ? line.size() : comma);
}

// A hover on a line that no record covers (the general block): the key's
// fields, or the field under the cursor counted by commas.
json hover_by_text(const analysis& a, text_position p, const translator& tr) {
  const std::string_view line = line_text(a.text, p.line);
  const std::string_view key = key_of_line(line);
  const record_help* h = help_for_key(key, a.in);
  if (h == nullptr) return nullptr;
  // The cursor is clamped to the line's end, so a position past it counts every comma. In
  // "K,10,20" with the cursor at character 3, one comma lies before it, which picks field 0.
  const int at = std::min<int>(p.character, static_cast<int>(line.size()));
  const int commas =
      static_cast<int>(std::count(line.begin(), line.begin() + at, ','));
  // Zero commas means the cursor is on the key. More commas than the help lists fields also falls
  // back to the key's hover.
  if (commas == 0 || commas > static_cast<int>(h->fields.size())) {
    return markdown(key_hover(*h, tr));
  }
  return markdown(field_hover(h->fields[commas - 1], tr));
}

}  // namespace

json hover_at(const analysis& a, text_position p, const translator& tr) {
  int field = 0;
  // `field` comes back negative when the cursor is on the key rather than a field.
  const record_as_read* r = record_at(a, p, &field);
  if (r == nullptr) return hover_by_text(a, p, tr);
  const record_help* h = help_for_key(r->key(), a.in);
  if (h == nullptr) return nullptr;
  if (field < 0) {
    std::string s = key_hover(*h, tr);
    const std::string object = describe_object(a, *r, tr);
    if (!object.empty()) s += "\n\n" + object;
    return markdown(s);
  }
  // A field the help entry does not list gets no hover (JSON null).
  if (field >= static_cast<int>(h->fields.size())) return nullptr;
  const field_help& f = h->fields[field];
  std::string s = field_hover(f, tr) + "\n\n" + tr("value: ");
  // The first `number_count()` fields are numeric and are described as values. Any later index
  // shows the record's text, converted from Windows-1252 to UTF-8.
  if (field < static_cast<int>(r->number_count())) {
    s += describe_value(*r, f, r->number(static_cast<size_t>(field)), tr);
  } else {
    s += "\"" + windows1252_to_utf8(r->text()) + "\"";
  }
  // A refused record is still described field by field, with this note added.
  if (!r->accepted) {
    s += "\n\n" + std::string(tr("(the compiler refused this record)"));
  }
  return markdown(s);
}

std::vector<text_range> definition_at(const analysis& a, text_position p) {
  std::vector<text_range> out;
  int field = 0;
  const record_as_read* r = record_at(a, p, &field);
  if (r == nullptr) return out;
  const railway::record_railway rail(a.records);
  const record_as_read* to = nullptr;
  // A direction board leads to the record it reaches, but only when it names a tunnel. A tunnel
  // leads to the record that names it. Any other record gives an empty list.
  if (const railway::direction_board_fact* b = rail.direction_board(*r)) {
    if (!b->tunnel_name.empty()) to = b->reaches;
  } else if (const railway::tunnel_fact* t = rail.tunnel(*r)) {
    to = t->named_by;
  }
  // The target is the whole line holding the target record's key.
  if (to != nullptr) out.push_back(line_range(a, to->key_at().line - 1));
  return out;
}

}  // namespace scenario::editing
