/*
 * Keeps, for each cell, the line, position and description of the record that last stamped it,
 * plus a short file name per description. `occupant` joins that owner with the cell's kind in the
 * compiled model to give a translatable pattern and its arguments. `name_occupant` attaches this
 * wording to the model's last diagnostic. `name_file` must come before `occupant` for the file
 * argument to be set, and claims must precede the rejection that reports them.
 */
#include "compiler/cell_owners.h"

#include <filesystem>
#include <utility>

#include "model/kilometres.h"
#include "model/text_8bit.h"
#include "model/translation.h"

namespace scenario {
namespace {

// The words of an occupant, by the kind its record gave the cell.
const char* occupant_pattern(uint8_t kind) {
  // Every pattern takes the position, file and line, in the order `occupant` supplies them; a kind
  // with no pattern makes `occupant` return no detail.
  switch (kind) {
    case tipo_cella::segnale:
      return N_("the cell holds the signal at %s, written at %s:%s");
    case tipo_cella::fine_rallentamento:
      return N_(
          "the cell holds the end of the slowdown at %s, written at "
          "%s:%s");
    case tipo_cella::inizio_rallentamento:
      return N_(
          "the cell holds the start of the slowdown at %s, written at "
          "%s:%s");
    case tipo_cella::avviso_rallentamento:
      return N_(
          "the cell holds the warning of the slowdown at %s, written "
          "at %s:%s");
    case tipo_cella::preavviso_rallentamento:
      return N_(
          "the cell holds an approach cell of the slowdown at %s, "
          "written at %s:%s");
    case tipo_cella::indicatore_vmax:
      return N_(
          "the cell holds the maximum-speed board at %s, written at "
          "%s:%s");
    case tipo_cella::fine_stazione:
      return N_(
          "the cell holds the zone end of the station at %s, written "
          "at %s:%s");
    case tipo_cella::punto_velocita:
    case tipo_cella::punto_senza_velocita:
      return N_("the cell holds the speed point at %s, written at %s:%s");
    case tipo_cella::cartello_indicatore:
      return N_(
          "the cell holds the direction board at %s, written at "
          "%s:%s");
    default:
      return nullptr;
  }
}

// Slot 0 of `files_` is the line description, slot 1 any other.
size_t index_of(description in) { return in == description::line ? 0 : 1; }

}  // namespace

void cell_owners::name_file(description in, const std::string& file) {
  // The file's own name is enough to tell the two descriptions apart.
  files_[index_of(in)] = utf8_to_windows1252(
      std::filesystem::path(file).filename().string(), nullptr);
}

void cell_owners::claim(int64_t cell, description in, int line,
                        int32_t position) {
  // Negative cells are ignored; the table grows on demand, and a later claim of the same cell
  // replaces the earlier one.
  if (cell < 0) return;
  const auto at = static_cast<size_t>(cell);
  if (at >= owners_.size()) owners_.resize(at + 1);
  owners_[at] = {line, position, in};
}

worded_detail cell_owners::occupant(const scenario_model& m,
                                    int64_t cell) const {
  if (cell < 0 || static_cast<size_t>(cell) >= owners_.size() ||
      static_cast<size_t>(cell) >= m.celle.size()) {
    return {};
  }
  const owner& o = owners_[static_cast<size_t>(cell)];
  const char* pattern =
      occupant_pattern(m.celle[static_cast<size_t>(cell)].tipo);
  if (o.line == 0 || pattern == nullptr) return {};
  return {
      pattern,
      {format_km(o.position), files_[index_of(o.in)], std::to_string(o.line)},
      {}};
}

void name_occupant(scenario_model& m, const cell_owners* owners, int64_t cell) {
  // Both the filled detail and the worded form are stored, so the diagnostic can be shown filled
  // or translated.
  if (owners == nullptr || m.diagnostics.empty()) return;
  worded_detail w = owners->occupant(m, cell);
  if (w.pattern == nullptr) return;
  diagnostic& d = m.diagnostics.back();
  d.detail = fill_message(w.pattern, w.args);
  d.worded = std::move(w);
}

}  // namespace scenario
