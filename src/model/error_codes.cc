/*
 * Holds every error code with its English meaning and whether it is recorded with a position, and
 * turns a recorded diagnostic into the text a person reads. Lookups by number scan the one table
 * in order. describe() joins a label, the translated meaning, the detail worded in the
 * translator's language and a position, kept only for codes listed as carrying one. The 8-bit
 * texts the compiler recorded are decoded to UTF-8 here, on their way into the detail.
 */
#include "model/error_codes.h"

#include <array>

#include "model/kilometres.h"
#include "model/system_reasons.h"
#include "model/text_8bit.h"

namespace scenario {
namespace {

using enum error_code;

// Listed in the order a reader meets them, not by number. Adding a code means raising the count
// too: more initialisers than 28 do not compile.
constexpr std::array<error_code_info, 28> codes = {{
    {line_missing, false, N_("the line description does not exist")},
    {line_ends_early, false,
     N_("the line description ends before \"[generale]\"")},
    {line_too_long, false, N_("line length above 1000000 m")},
    {first_repetition, false,
     N_("first signal-repetition value is not a multiple of 50")},
    {second_repetition, false,
     N_("second signal-repetition value is not a multiple of 50")},
    {repetition_key, false,
     N_("the signal-repetition key names neither 4 nor 9 codes")},
    {curve_key, false,
     N_("curve key names no class 1 to 6, or the plan passes metre 1000000")},
    {direction_board_occupied, true, N_("direction board on an occupied cell")},
    {beyond_cells, true, N_("record lies beyond the end of the cell array")},
    {signal_occupied, true, N_("signal on an occupied cell")},
    {warning_occupied, true,
     // The distance is filled in from its one constant when shown.
     N_("slowdown warning cell (%d m before the start) is occupied")},
    {slowdown_start_occupied, true, N_("slowdown start cell is occupied")},
    {slowdown_end_occupied, true, N_("slowdown end cell is occupied")},
    {approach_occupied, true,
     N_("one of the four cells before a slowdown warning is occupied")},
    {speed_board_occupied, true, N_("maximum-speed board on an occupied cell")},
    {speed_point_occupied, true, N_("speed point on an occupied cell")},
    {station_off_grid, true, N_("station position is not a multiple of 50")},
    {station_length_off_grid, true,
     N_("station length is not a multiple of 100")},
    {station_near_line_start, false,
     N_("station end too close to the start of the line")},
    {stations_too_close, true,
     N_("station starts less than 350 m after the end of the previous one")},
    {entry_table_full, false,
     N_("entry table full: the stations would reach the direction-board "
        "texts")},
    {reference_off_grid, false,
     N_("a kilometric reference is not a multiple of 50 after ordering")},
    {reading_failure, false, N_("reading or run-time failure while compiling")},
    {no_point_before_warning, true,
     N_("no room for a speed point next to a signal ahead of a slowdown "
        "warning")},
    {no_point_before_start, true,
     N_("no free cell in a speed-point window before a slowdown start")},
    {no_point_in_slowdown, true,
     N_("no free cell for a speed point inside a slowdown or next to the first "
        "signal after it")},
    {marker_slot_used, false, N_("the format marker slot is already in use")},
    {checksum_slot_used, false, N_("the checksum slot is already in use")},
}};

}  // namespace

std::span<const error_code_info> all_error_codes() { return codes; }

// Linear scan, first match wins, so a duplicated number would hide the later entry. Numbers no
// code uses, such as 14 or 23, give null.
const error_code_info* find_error_code(int code) {
  for (const error_code_info& c : codes) {
    if (code_number(c.code) == code) return &c;
  }
  return nullptr;
}

std::string error_meaning(int code, const translator& tr) {
  const error_code_info* c = find_error_code(code);
  if (c == nullptr) return tr("unknown error");
  // Every pattern is passed the slowdown warning distance; only the warning_occupied pattern holds
  // a %d for it.
  return tr.format(c->meaning.data(), slowdown_warning_distance_m);
}

bool error_has_position(int code) {
  // A number that is no code counts as having no position.
  const error_code_info* c = find_error_code(code);
  return c != nullptr && c->has_position;
}

std::string diagnostic_description::text() const {
  // A meaning "signal on an occupied cell" with detail "x" gives "signal on an occupied cell (x)";
  // with no detail, just the meaning.
  return detail.empty() ? meaning : meaning + " (" + detail + ")";
}

namespace {

// The detail in the language of `tr`, UTF-8: its pattern translated, the
// system's reasons among its arguments too, the recorded 8-bit texts
// decoded as they enter it.
std::string worded_text(const diagnostic& d, const translator& tr) {
  const worded_detail& w = d.worded;
  // English is the detail as recorded.
  if (w.pattern == nullptr || tr.language() == "en") {
    return windows1252_to_utf8(d.detail);
  }
  std::vector<std::string> args;
  args.reserve(w.args.size());
  for (const std::string& a : w.args) args.push_back(windows1252_to_utf8(a));
  // An index past the arguments is skipped. The reason is worded from the raw recorded argument,
  // not from its decoded copy.
  for (size_t i : w.system_reasons) {
    if (i < args.size()) args[i] = system_reason(w.args[i], tr);
  }
  return fill_message(tr(w.pattern), args);
}

}  // namespace

diagnostic_description describe(const diagnostic& d, const translator& tr) {
  diagnostic_description out;
  out.label = tr.format("error %d", d.codice);
  out.meaning = error_meaning(d.codice, tr);
  out.detail = worded_text(d, tr);
  // A position is kept only when the diagnostic holds one and its code is listed as carrying one.
  if (d.posizione && error_has_position(d.codice)) out.position_m = d.posizione;
  return out;
}

}  // namespace scenario
