/*
 * Compiles a train description into the scenario model, on top of cells that the line description
 * has already built. Records after "[generale]" go through records_loop, and each key is
 * dispatched to a handler. The handlers fill general entries, extend the speed-limit and adhesion
 * layers, stamp signals, slowdowns, speed points and station marks into cells, and fill station
 * entries. Each handler reads all of its record's fields before checking them, so a refused record
 * is consumed to its end. The layers advance through speed_pointer_ and adhesion_pointer_, and
 * stations through station_; these stay as members across records, and closing_steps fills both
 * layers up to near the last cell. The policy decides whether a refusal stops the compilation, and
 * whether an observer and an owner table are told about records and claimed cells.
 */
#include "compiler/train_compiler.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "compiler/cell_owners.h"
#include "compiler/line_compiler.h"
#include "compiler/run_time_failure.h"
#include "compiler/stamping.h"
#include "format/cell_packing.h"
#include "model/error_codes.h"
#include "model/kilometres.h"

namespace scenario {

namespace {

constexpr int32_t station_position_step_m = 50;
constexpr int32_t station_length_step_m = 100;
// A station shorter than this has its flag5 cleared in station_zone_and_marks.
constexpr int32_t short_station_m = 600;  // shorter: flag5 is cleared
// Zones of kinds 5 and 6 end this far past the station position, whatever the length.
constexpr int32_t platform_tail_m = 150;  // zone end of kinds 5 and 6
constexpr int32_t flag4_extension_m = 50;
// A station's zone start minus this must not fall below the previous station's zone end.
constexpr int32_t station_spacing_m = 350;
constexpr uint8_t first_unmarked_kind = 25;  // 25 and above: no marks
// Approach marks are stored as 81 to 84, 81 in the cell nearest the end mark.
constexpr uint8_t approach_mark_base = 80;
constexpr int approach_marks = 4;
constexpr int closing_free_cells = 2;  // the last three cells keep 0

// Keeps only the low bits, e.g. low8(300) is 44 and low16(70000) is 4464.
uint8_t low8(int64_t v) { return static_cast<uint8_t>(v & 0xFF); }
int16_t low16(int64_t v) {
  return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF));
}

// A 32-bit result that does not fit is a run-time failure.
// `pattern` names the value, which fills it.
int32_t checked32(int64_t v, const char* pattern) {
  // The out-of-range value, in decimal, fills the pattern's %s.
  if (v < INT32_MIN || v > INT32_MAX) {
    throw run_time_failure(pattern, {std::to_string(v)});
  }
  return static_cast<int32_t>(v);
}

// Negative multiples also pass, since -100 % 50 is 0.
bool is_multiple(int32_t v, int32_t step) { return v % step == 0; }

}  // namespace

// The reader owns a moved-in copy of the text.
train_compiler::train_compiler(scenario_model& m, std::string file,
                               std::string text, int board_entry,
                               compile_policy policy)
    : m_(m),
      file_(std::move(file)),
      reader_(std::move(text)),
      policy_(policy),
      board_entry_(board_entry) {
  start();
}

// Here the reader reads the caller's string in place, so that string must outlive this compiler.
train_compiler::train_compiler(scenario_model& m, std::string file,
                               const std::string* text, int board_entry,
                               compile_policy policy)
    : m_(m),
      file_(std::move(file)),
      reader_(text),
      policy_(policy),
      board_entry_(board_entry) {
  start();
}

void train_compiler::start() {
  // Fields are logged only when an observer exists, because notify hands it the logged fields.
  reader_.set_logging(policy_.observer != nullptr);
  if (policy_.owners != nullptr) {
    // The owner table learns the file's name so that later claims can be traced back to it.
    policy_.owners->name_file(description::train, file_);
  }
}

source_span train_compiler::failure_span() const {
  // Once reading has ended, a failure (such as one in the closing steps) concerns no field, so an
  // empty span is given.
  return reading_ ? reader_.span(reader_.last_field()) : source_span{};
}

void train_compiler::reject(error_code code, std::optional<int32_t> posizione,
                            const field_place& at) {
  record_error(m_, code_number(code), posizione, file_, reader_.span(at));
}

// Keeping going turns every refusal into a plain step to the next record.
train_compiler::step train_compiler::after_rejection(step strict) const {
  return policy_.keep_going ? step::next : strict;
}

void train_compiler::claim(int64_t cell, int32_t position,
                           const field_place& at) {
  if (policy_.owners == nullptr) return;
  policy_.owners->claim(cell, description::train, at.line, position);
}

void train_compiler::notify(record_kind kind, size_t first, bool accepted) {
  if (policy_.observer == nullptr) return;
  const auto& fields = reader_.record_fields();
  // `first` is the count of fields logged before this record was read, so the observer sees only
  // this record's fields.
  policy_.observer->on_record(
      {kind, description::train, key_, reader_.record_key(),
       std::span<const read_field>(fields).subspan(first), accepted});
}

bool train_compiler::in_range(int32_t p, int32_t margin,
                              const field_place& at) {
  // record_fits decides with the given margin; a refusal is recorded as beyond_cells at the
  // field's place.
  if (record_fits(m_, p, margin)) return true;
  reject(error_code::beyond_cells, p, at);
  return false;
}

bool train_compiler::compile() {
  reading_ = true;
  // A file without "[generale]" simply holds no records.
  search_generale(reader_, m_.riga);
  // A reject ends the compilation without closing steps, while stop_records still lets them run.
  if (!records()) return false;
  reading_ = false;
  closing_steps();
  return true;
}

// When keeping going, a reading failure is recorded and reading resumes at
// the next line (the cells exist: the line description made them).
bool train_compiler::records() {
  bool go_on = true;
  std::function<bool(const run_time_failure&)> recover;
  if (policy_.keep_going) {
    // Every reading failure is recorded with the last field's span, and the loop always resumes.
    recover = [&](const run_time_failure& e) {
      record_failure(m_, file_, failure_span(), e);
      return true;
    };
  }
  records_loop(
      reader_, m_.riga, body_dash_repeats, true,
      [&](std::string& key) {
        const step s = record(key);
        // Only step::reject fails the compilation; stop_records just ends the loop.
        if (s == step::reject) go_on = false;
        return s == step::next;
      },
      recover);
  return go_on;
}

// The key is tested against the train's records in the table's order; it
// may match several, each read in turn until one ends the records or the
// compiler.
train_compiler::step train_compiler::record(const std::string& key) {
  // The key is kept only for the observer's records.
  if (policy_.observer != nullptr) key_ = key;
  // Every matching format is handled in turn, and each handler reads its own fields from the
  // reader.
  for (const record_format& r : records_of(record_block::train)) {
    if (!key_matches(r, key)) continue;
    const step s = handle(r.id);
    if (s != step::next) return s;
  }
  return step::next;
}

train_compiler::step train_compiler::handle(record_id which) {
  switch (which) {
    case record_id::braking_mass:
      voce_at(m_, voce_index::treno_generale).inizio = reader_.read_int32();
      return step::next;
    case record_id::cars:
      voce_at(m_, voce_index::treno_generale).posizione = reader_.read_int32();
      return step::next;
    case record_id::speed_limit:
      return speed_limit();
    case record_id::adhesion:
      return adhesion();
    // The three 16-bit values go into num3, num4 and num5 in the order read.
    case record_id::clock: {
      voce& general = voce_at(m_, voce_index::segnali_generale);
      general.num3 = reader_.read_int16();
      general.num4 = reader_.read_int16();
      general.num5 = reader_.read_int16();
      return step::next;
    }
    case record_id::sand:
      voce_at(m_, voce_index::segnali_generale).num1 = reader_.read_int16();
      return step::next;
    case record_id::signal:
      return signal();
    case record_id::slowdown:
      return slowdown();
    case record_id::speed_point:
      return speed_point();
    case record_id::station:
      return station();
    default:
      return step::next;
  }
}

// ---------------------------------------------------------------------------
// Speed limit and adhesion layers

void train_compiler::write_speed() {
  const int64_t units = pack_speed_limit(speed_);
  // The packed speed must fit the one-byte layer; otherwise the failure names the speed in km/h.
  if (units < 0 || units > 255) {
    throw run_time_failure(
        N_("speed %s km/h does not fit the speed limit byte"),
        {std::to_string(speed_)});
  }
  // Writes the speed in force into the next layer cell; cell_at refuses a pointer outside the
  // array.
  cell_at(m_, speed_pointer_).velocita_limite = static_cast<uint8_t>(units);
  ++speed_pointer_;
}

void train_compiler::write_adhesion() {
  cell_at(m_, adhesion_pointer_).aderenza = low8(adhesion_);
  ++adhesion_pointer_;
}

// The speed in force reaches up to the cell before p / 50; the new speed
// takes effect from there.
train_compiler::step train_compiler::speed_limit() {
  const size_t first = fields_so_far();
  const int32_t p = reader_.read_int32();
  const field_place at = reader_.last_field();
  // The value is read before the range check so that a refused record leaves no field unread.
  const int32_t v = reader_.read_int32();
  if (!in_range(p, record_margin_m, at)) {
    notify(record_kind::speed_limit, first, false);
    return after_rejection(step::stop_records);
  }
  notify(record_kind::speed_limit, first, true);
  const int64_t k = layer_cell(p);
  if (k > 0) {
    // Writes at least one cell whenever the pointer is still inside the array, even when it
    // already stands at or past k. For example, with the pointer at 10 and k at 12, cells 10 and
    // 11 are written.
    while (speed_pointer_ < m_.numero_celle) {
      write_speed();
      if (speed_pointer_ >= k) break;
    }
  }
  // The new speed is written only by later calls, from the cell the pointer now stands at.
  speed_ = v;
  return step::next;
}

train_compiler::step train_compiler::adhesion() {
  const size_t first = fields_so_far();
  const int32_t p = reader_.read_int32();
  const field_place at = reader_.last_field();
  const int32_t a = reader_.read_int32();
  if (!in_range(p, record_margin_m, at)) {
    notify(record_kind::adhesion, first, false);
    return after_rejection(step::stop_records);
  }
  notify(record_kind::adhesion, first, true);
  const int64_t k = layer_cell(p);
  if (k > 0) {
    // As with the speed, at least one cell is written; with the pointer at 10 and k at 12, cells
    // 10 and 11 get the old adhesion.
    do {
      write_adhesion();
    } while (adhesion_pointer_ < k);
  }
  adhesion_ = a;
  return step::next;
}

// ---------------------------------------------------------------------------
// Objects stamped into the cells

// The stamping operations report a conflict by setting a code of their own;
// a 15 left by the line description is no conflict.
train_compiler::step train_compiler::signal() {
  const size_t first = fields_so_far();
  // The position comes first; the ten values follow in memo_segnale's parameter order.
  int32_t f[11];
  f[0] = reader_.read_int32();
  const field_place at = reader_.last_field();
  for (int i = 1; i < 11; ++i) f[i] = reader_.read_int32();
  if (!in_range(f[0], record_margin_m, at)) {
    notify(record_kind::signal, first, false);
    return after_rejection(step::stop_records);
  }
  // Isolates a code set by this stamp from one already in force, so an earlier 15 is not taken as
  // a conflict.
  const int32_t code = stamp_conflict(m_, [&] {
    memo_segnale(m_, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9],
                 f[10]);
  });
  if (code > 0) {
    // The stamping codes are code_number values, so they map back to error_code.
    reject(static_cast<error_code>(code), f[0], at);
    name_occupant(m_, policy_.owners, ordinary_cell(f[0]));
    notify(record_kind::signal, first, false);
    return after_rejection(step::reject);
  }
  // The cell is claimed only after the signal has been stamped without conflict.
  claim(ordinary_cell(f[0]), f[0], at);
  notify(record_kind::signal, first, true);
  return step::next;
}

train_compiler::step train_compiler::slowdown() {
  const size_t first = fields_so_far();
  int32_t f[6];
  f[0] = reader_.read_int32();
  const field_place at = reader_.last_field();
  for (int i = 1; i < 6; ++i) f[i] = reader_.read_int32();
  if (!in_range(f[0], record_margin_m, at)) {
    notify(record_kind::slowdown, first, false);
    return after_rejection(step::stop_records);
  }
  const int32_t code = stamp_conflict(
      m_, [&] { memo_rallentamento(m_, f[0], f[1], f[2], f[3], f[4], f[5]); });
  // Owners are updated before the refusal is handled, because a refusal for a taken approach cell
  // still leaves warning, start and end stamped.
  if (policy_.owners != nullptr) slowdown_owners(f[0], f[2], f[4], code, at);
  if (code > 0) {
    reject(static_cast<error_code>(code), f[0], at);
    if (policy_.owners != nullptr) {
      name_occupant(m_, policy_.owners, taken_slowdown_cell(f[0], f[2], code));
    }
    notify(record_kind::slowdown, first, false);
    return after_rejection(step::reject);
  }
  notify(record_kind::slowdown, first, true);
  return step::next;
}

// The cells a slowdown stamped, whether it was refused for a taken approach
// cell (20: the rest stays stamped) or not refused at all.
void train_compiler::slowdown_owners(int32_t x, int32_t l, int32_t f_ta,
                                     int32_t code, const field_place& at) {
  const int32_t approach = code_number(error_code::approach_occupied);
  if (code != 0 && code != approach) return;
  const slowdown_cells cells = cells_of_slowdown(x, l);
  if (cells.with_warning) claim(cells.warning, x, at);
  claim(cells.start, x, at);
  claim(cells.end, x, at);
  // Approach cells are claimed only when they were written: with no conflict, a warning and f_ta
  // set, since memo_rallentamento clears f_ta when there is no warning.
  if (code == 0 && cells.with_warning && f_ta != 0) {
    for (int j = 0; j < 4; ++j) claim(cells.last_approach - j, x, at);
  }
}

// The cell whose occupant refused a slowdown with `code`.
int64_t train_compiler::taken_slowdown_cell(int32_t x, int32_t l,
                                            int32_t code) const {
  const slowdown_cells cells = cells_of_slowdown(x, l);
  switch (static_cast<error_code>(code)) {
    case error_code::warning_occupied:
      return cells.warning;
    case error_code::slowdown_start_occupied:
      return cells.start;
    case error_code::slowdown_end_occupied:
      return cells.end;
    case error_code::approach_occupied:
      // The approach cells were never bounds-checked as a group, so each index is tested against
      // the array. The first taken cell found from the highest down is returned.
      for (int j = 0; j < 4; ++j) {
        const int64_t cell = cells.last_approach - j;
        if (cell >= 0 && cell < static_cast<int64_t>(m_.celle.size()) &&
            !is_free(m_.celle[static_cast<size_t>(cell)])) {
          return cell;
        }
      }
      return -1;
    default:
      // -1 means no single cell can be named.
      return -1;
  }
}

// A speed point claims cell p / 50 (no + 1); a value below 1 makes a point
// without a speed.
train_compiler::step train_compiler::speed_point() {
  const size_t first = fields_so_far();
  const int32_t p = reader_.read_int32();
  const field_place at = reader_.last_field();
  const int32_t w = reader_.read_int32();
  if (!in_range(p, record_margin_m, at)) {
    notify(record_kind::speed_point, first, false);
    return after_rejection(step::stop_records);
  }
  // The layer cell is taken without the + 1 of an ordinary cell.
  cella& c = cell_at(m_, layer_cell(p));
  if (!is_free(c)) {
    reject(error_code::speed_point_occupied, p, at);
    name_occupant(m_, policy_.owners, layer_cell(p));
    notify(record_kind::speed_point, first, false);
    return after_rejection(step::reject);
  }
  claim(layer_cell(p), p, at);
  // Zero and negative values both make a point without a speed.
  if (w < 1) {
    c.tipo = tipo_cella::punto_senza_velocita;
  } else {
    c.tipo = tipo_cella::punto_velocita;
    c.dato1 = low16(w);
  }
  notify(record_kind::speed_point, first, true);
  return step::next;
}

// ---------------------------------------------------------------------------
// Stations

// The columns are stored into the station's entry as they are read. When
// keeping going, a rejected station is still read to its end and its entry
// is given back as it was.
train_compiler::step train_compiler::station() {
  const size_t first = fields_so_far();
  // The station's columns are written straight into the entry that station_ selects; a copy is
  // kept only when a refusal must restore it.
  voce& v = voce_at(m_, station_);
  std::optional<voce> saved;
  if (policy_.keep_going) saved = v;
  bool rejected = false;
  v.posizione = reader_.read_int32();
  const field_place at = reader_.last_field();
  // in_range has already recorded the refusal.
  if (!in_range(v.posizione, station_margin_m, at)) {
    if (!policy_.keep_going) return step::stop_records;
    rejected = true;
  } else if (!is_multiple(v.posizione, station_position_step_m)) {
    reject(error_code::station_off_grid, v.posizione, at);
    if (!policy_.keep_going) return step::reject;
    rejected = true;
  }
  v.tipo = reader_.read_int8();
  const int32_t length = reader_.read_int32();
  const field_place length_at = reader_.last_field();
  // The length is checked only for a station not yet refused, so each station records at most one
  // refusal here.
  if (!rejected && !is_multiple(length, station_length_step_m)) {
    reject(error_code::station_length_off_grid, v.posizione, length_at);
    if (!policy_.keep_going) return step::reject;
    rejected = true;
  }
  v.flag1 = reader_.read_int8();
  v.flag5 = reader_.read_int8();
  v.flag4 = reader_.read_int8();
  v.num1 = reader_.read_int16();
  v.num2 = reader_.read_int16();
  v.flag2 = reader_.read_int8();
  v.num3 = reader_.read_int16();
  v.num4 = reader_.read_int16();
  v.num5 = reader_.read_int16();
  v.flag3 = reader_.read_int8();
  const int64_t hours = reader_.read_int32();
  const int64_t minutes = reader_.read_int32();
  const int64_t seconds = reader_.read_int32();
  // For example, 8, 30 and 15 give (8 × 60 + 30) × 60 + 15 = 30615 seconds.
  v.orario = checked32((hours * 60 + minutes) * 60 + seconds,
                       N_("time of day %s lies outside 32 bits"));
  v.nome = reader_.read_text();
  if (rejected) {
    // Only keeping going reaches this point with a refusal, so the saved entry exists, and the
    // loop goes on.
    v = *saved;
    notify(record_kind::station, first, false);
    return step::next;
  }
  const step s = station_zone_and_marks(v, length, at);
  // rejected_ reports a refusal inside station_zone_and_marks and is cleared for the next station.
  notify(record_kind::station, first, s == step::next && !rejected_);
  rejected_ = false;
  return s;
}

// For example, at 10000 m with length 400, kinds 5 and 6 span 9600 to 10150 and kinds 7 and 8 span
// 9600 to 10400. An ordinary station of length 600 with flag4 set spans 9700 to 10350.
station_zone zone_of_station(int64_t posizione, int64_t kind, int64_t length,
                             int64_t flag4) {
  // flag4 lengthens the zone of an ordinary station before it is cleared
  // for the first one.
  if (kind == 5 || kind == 6) {
    return {posizione - length, posizione + platform_tail_m};
  }
  if (kind == 7 || kind == 8) return {posizione - length, posizione + length};
  const int64_t half = length / 2;  // exact: a multiple of 100
  return {posizione - half,
          posizione + half + (flag4 != 0 ? flag4_extension_m : 0)};
}

train_compiler::step train_compiler::station_zone_and_marks(
    voce& v, int32_t length, const field_place& at) {
  const station_zone zone =
      zone_of_station(v.posizione, v.tipo, length, v.flag4);
  // The zone is computed with the flags as read; they are cleared only afterwards.
  v.inizio =
      checked32(zone.inizio, N_("station zone start %s lies outside 32 bits"));
  v.fine = checked32(zone.fine, N_("station zone end %s lies outside 32 bits"));
  if (v.tipo >= 5 && v.tipo <= 8) v.flag4 = 0;
  if (length < short_station_m) v.flag5 = 0;
  if (station_ == voce_index::prima_stazione) {
    v.flag4 = 0;
    v.flag5 = 0;
  }

  // Approach marks in the four cells before the end mark, whatever they hold.
  const int64_t fine = v.fine;
  // With a zone end of 10350, the marks 81 to 84 land in cells 205 down to 202, just below the end
  // mark in cell 206.
  if (v.tipo < first_unmarked_kind && v.tipo != 5 && v.tipo != 6) {
    for (int i = 1; i <= approach_marks; ++i) {
      // fine / 50 - i - 1 > 1, exactly.
      const int64_t numerator = fine - cell_length_m * (i + 1);
      if (numerator > cell_length_m) {
        cell_at(m_, div_round_even(numerator, cell_length_m)).avviso =
            static_cast<uint8_t>(approach_mark_base + i);
      }
    }
  }
  // End mark in cell fine / 50 - 1, whatever it held.
  if (v.tipo < first_unmarked_kind) {
    const int64_t numerator = fine - cell_length_m;
    // A refusal here comes after the approach marks have been written, and they stay.
    if (numerator <= cell_length_m) {
      reject(error_code::station_near_line_start, std::nullopt, at);
      rejected_ = true;
      return after_rejection(step::reject);
    }
    const int64_t end_cell = div_round_even(numerator, cell_length_m);
    cella& c = cell_at(m_, end_cell);
    c.tipo = tipo_cella::fine_stazione;
    // The end mark holds the index of the station's entry.
    c.dato1 = static_cast<int16_t>(station_);
    claim(end_cell, v.posizione, at);
  }

  // For example, a previous end of 10350 refuses a new zone starting at 10600, since 10600 - 350 =
  // 10250 is below 10350. This check runs after the end mark was stamped and claimed.
  if (station_ > voce_index::prima_stazione &&
      static_cast<int64_t>(v.inizio) - station_spacing_m <
          voce_at(m_, station_ - 1).fine) {
    reject(error_code::stations_too_close, v.posizione, at);
    rejected_ = true;
    return after_rejection(step::reject);
  }
  // station_ moves to the next entry only for an accepted station, and board_entry_ is the first
  // entry stations may not take.
  ++station_;
  if (station_ >= board_entry_) {
    reject(error_code::entry_table_full, std::nullopt, at);
    rejected_ = true;
    // Keeping going, each further station takes the last free entry and is
    // refused alike.
    if (policy_.keep_going) --station_;
    return after_rejection(step::reject);
  }
  return step::next;
}

// ---------------------------------------------------------------------------
// Closing steps

void train_compiler::closing_steps() {
  // Both layers are filled with the last value read, from their pointers up to two cells before
  // the end. Each writes at least one cell, even when its pointer is already there.
  do {
    write_speed();
  } while (speed_pointer_ < m_.numero_celle - closing_free_cells);
  do {
    write_adhesion();
  } while (adhesion_pointer_ < m_.numero_celle - closing_free_cells);

  // The three reference entries are checked in this order; the first whose start or end is off the
  // 50 m grid (say 1025) is recorded with no place, and the rest are not checked.
  for (int entry : {voce_index::progressiva_tre, voce_index::progressiva_due,
                    voce_index::progressiva_uno}) {
    const voce& v = voce_at(m_, entry);
    if (!is_multiple(v.inizio, cell_length_m) ||
        !is_multiple(v.fine, cell_length_m)) {
      reject(error_code::reference_off_grid, std::nullopt, {});
      return;
    }
  }
}

}  // namespace scenario
