/*
 * Turns a compiled model's cells and entries into views of its railway objects: stations, tunnels,
 * signals, direction boards, speed boards and points, slowdowns, and runs of speed limit, gradient
 * and adhesion. read_railway_objects drives it by passing over the cells once, handing each object
 * cell to its reader and every other cell to a slowdown_reader, which pairs the marks as it goes
 * and sorts them when finished. The layer runs are read on a separate pass each. Stations and
 * direction boards hold pointers into the model's entries, so the model must outlive the result.
 */
#include "railway/railway_objects.h"

#include <algorithm>
#include <utility>

#include "format/cell_packing.h"
#include "model/kilometres.h"
#include "railway/rules.h"

namespace scenario {
namespace {

// Each of dato1 to dato3 gives one value for each side, and dato4 gives the two kinds and the rapp
// value.
signal_view read_signal(const cella& c, int64_t cell) {
  signal_view s;
  s.cell = cell;
  s.left_kind = signal_left_kind(c.dato4);
  s.right_kind = signal_right_kind(c.dato4);
  s.left = {signal_left_value(c.dato1), signal_left_value(c.dato2),
            signal_left_value(c.dato3)};
  s.right = {signal_right_value(c.dato1), signal_right_value(c.dato2),
             signal_right_value(c.dato3)};
  s.rapp = signal_rapp(c.dato4);
  s.tempo = c.tempo;
  return s;
}

// Copies the two sides that railway::read_board unpacks, so boards read the same way here as in
// the checks.
speed_board_view read_speed_board(const cella& c, int64_t cell) {
  const railway::board_sides sides = railway::read_board(c);
  speed_board_view b;
  b.cell = cell;
  b.left = sides.left.speeds_kmh;
  b.right = sides.right.speeds_kmh;
  b.left_stripes = sides.left.stripes;
  b.right_stripes = sides.right.stripes;
  return b;
}

// Pairs the slowdown marks by the railway's rule, and each start with the
// warning 24 cells before it.
class slowdown_reader {
 public:
  explicit slowdown_reader(const scenario_model& m) : m_(m) {}

  // Marks must come in increasing cell order, because start() only looks back for warnings that
  // have already been marked.
  void mark(int64_t i) {
    const cella& c = m_.celle[i];
    switch (c.tipo) {
      case tipo_cella::avviso_rallentamento:
        warnings_.push_back(i);
        break;
      case tipo_cella::inizio_rallentamento:
        // A start while another is open first closes the open one at its own cell, and only then
        // opens the new one.
        if (pairing_.start(i)) close(*open_->start_cell);
        open_ = start(i);
        break;
      case tipo_cella::fine_rallentamento:
        // end() always returns a pair; start_cell is set only when a start was open, otherwise the
        // end stands alone.
        if (pairing_.end(i)->start_cell) {
          close(i);
        } else {
          slowdown_view d;
          d.end_cell = i;
          d.speed = c.dato1;
          d.second_speed = c.dato2;
          d.f_tt = c.dato3;
          list_.push_back(d);
        }
        break;
      default:
        break;
    }
  }

  // Call once, after the last cell. It closes any start still open, adds the unmatched warnings,
  // and sorts everything by first_cell.
  std::vector<slowdown_view> finish() {
    if (pairing_.finish()) close(*open_->start_cell);
    // Only warnings that no start claimed are left here, so each of them becomes a slowdown with a
    // warning and nothing else.
    for (int64_t w : warnings_) {
      slowdown_view d;
      d.warning_cell = w;
      d.speed = railway::warning_speed_kmh(m_.celle[w]);
      d.second_speed = m_.celle[w].dato2;
      d.approach = has_approach(w);
      list_.push_back(d);
    }
    // Stable, so entries that share a first cell keep the order in which they were pushed.
    std::stable_sort(list_.begin(), list_.end(),
                     [](const slowdown_view& x, const slowdown_view& y) {
                       return x.first_cell() < y.first_cell();
                     });
    return std::move(list_);
  }

 private:
  slowdown_view start(int64_t i) {
    const cella& c = m_.celle[i];
    slowdown_view d;
    d.start_cell = i;
    d.speed = c.dato1;
    d.second_speed = c.dato2;
    d.f_tt = c.dato3;
    // Only the warning exactly warning_cells_before_start cells back matches: a start at 100 takes
    // a warning at 100 minus that count, and no warning nearer or farther.
    auto w = std::find(warnings_.begin(), warnings_.end(),
                       i - railway::warning_cells_before_start);
    if (w != warnings_.end()) {
      d.warning_cell = *w;
      d.approach = has_approach(*w);
      // Removed so that finish() does not list the same warning again as a slowdown of its own.
      warnings_.erase(w);
    }
    return d;
  }
  void close(int64_t end) {
    open_->end_cell = end;
    list_.push_back(*open_);
    open_.reset();
  }
  bool has_approach(int64_t warning) const {
    // Only the cell right before the warning counts; the k >= 0 test keeps a warning at cell 0
    // from reading index -1.
    const int64_t k = warning - 1;
    return k >= 0 && m_.celle[k].tipo == tipo_cella::preavviso_rallentamento &&
           m_.celle[k].dato1 == 1;
  }

  const scenario_model& m_;
  std::vector<int64_t> warnings_;  // not yet matched to a start
  std::optional<slowdown_view> open_;
  railway::slowdown_pairing pairing_;
  std::vector<slowdown_view> list_;
};

// Splits cells 0 to last_layer_cell into runs of equal value, with to_cell exclusive. For example,
// values 80, 80, 60 give {0, 2, 80} and {2, 3, 60}.
template <typename F>
std::vector<layer_stretch> layer_stretches(const scenario_model& m, F value) {
  std::vector<layer_stretch> runs;
  if (m.celle.empty()) return runs;
  const int64_t last = last_layer_cell(m);
  for (int64_t i = 0; i <= last; ++i) {
    const int v = value(m.celle[i]);
    if (runs.empty() || runs.back().value != v) {
      runs.push_back({i, i + 1, v});
    } else {
      runs.back().to_cell = i + 1;
    }
  }
  return runs;
}

}  // namespace

// Sorting key: the start's cell if there is one, else the end's, else the warning's, else 0.
int64_t slowdown_view::first_cell() const {
  if (start_cell) return *start_cell;
  if (end_cell) return *end_cell;
  return warning_cell.value_or(0);
}

// The last four cells are left out, and the result is clamped at 0: 10 cells give 6, and 3 cells
// give 0.
int64_t last_layer_cell(const scenario_model& m) {
  return std::max<int64_t>(0, static_cast<int64_t>(m.celle.size()) - 4);
}

// Entries run from prima_stazione up to the exclusive limit given by station_entry_limit. Stop
// flags come from railway::station_stops, indexed in step with the list.
std::vector<station_view> stations(const scenario_model& m) {
  const int limit = railway::station_entry_limit(m);
  std::vector<station_view> list;
  std::vector<railway::station_timing> timings;
  for (int k = voce_index::prima_stazione; k < limit; ++k) {
    // The first entry that equals an empty voce ends the stations, even when the limit is further
    // on.
    if (m.voci[k] == voce{}) break;
    list.push_back({k, &m.voci[k], false});
    timings.push_back({m.voci[k].orario, m.voci[k].flag3});
  }
  const std::vector<bool> stops = railway::station_stops(timings);
  for (size_t s = 0; s < list.size(); ++s) list[s].stops = stops[s];
  for (size_t i = 0; i < m.celle.size(); ++i) {
    const cella& c = m.celle[i];
    if (c.tipo != tipo_cella::fine_stazione) continue;
    for (station_view& s : list) {
      // Only the lowest cell that marks an entry's end is kept; later ones find end_mark_cell
      // already set.
      if (s.entry == c.dato1 && s.end_mark_cell < 0) {
        s.end_mark_cell = static_cast<int64_t>(i);
      }
    }
  }
  return list;
}

// A tunnel is a run of cells sharing a nonzero montagna kind. It spans from the run's first cell
// to the cell just past it. A board names it when railway::naming_boards picks that board for the
// tunnel's entrance.
std::vector<tunnel_view> tunnels(const scenario_model& m) {
  std::vector<tunnel_view> list;
  const int64_t n = static_cast<int64_t>(m.celle.size());
  for (int64_t i = 0; i < n;) {
    const uint8_t kind = m.celle[i].montagna;
    int64_t j = i + 1;
    while (j < n && m.celle[j].montagna == kind) ++j;
    if (kind != 0) {
      list.push_back({layer_position_m(i), layer_position_m(j), kind, {}, -1});
    }
    i = j;
  }
  std::vector<int64_t> boards, board_cells, entrances;
  std::vector<std::string> names;
  for (int64_t i = 0; i < n; ++i) {
    const cella& c = m.celle[i];
    // Boards whose entry index is out of range have no text to read, so they are skipped.
    if (c.tipo != tipo_cella::cartello_indicatore || c.dato1 < 0 ||
        c.dato1 >= voci_count) {
      continue;
    }
    std::string name = railway::tunnel_name_of_board(m.voci[c.dato1].nome);
    if (name.empty()) continue;
    boards.push_back(object_position_m(i));
    board_cells.push_back(i);
    names.push_back(std::move(name));
  }
  for (const tunnel_view& t : list) entrances.push_back(t.from_m);
  // The result is indexed by tunnel and holds an index into the parallel vectors boards,
  // board_cells and names.
  const std::vector<int> named = railway::naming_boards(boards, entrances);
  for (size_t t = 0; t < list.size(); ++t) {
    if (named[t] < 0) continue;
    list[t].name = names[static_cast<size_t>(named[t])];
    list[t].board_cell = board_cells[static_cast<size_t>(named[t])];
  }
  return list;
}

railway_objects read_railway_objects(const scenario_model& m) {
  railway_objects o;
  o.stations = stations(m);
  o.tunnels = tunnels(m);
  slowdown_reader slowdowns(m);
  for (size_t n = 0; n < m.celle.size(); ++n) {
    const int64_t i = static_cast<int64_t>(n);
    const cella& c = m.celle[n];
    switch (c.tipo) {
      case tipo_cella::segnale:
        o.signals.push_back(read_signal(c, i));
        break;
      case tipo_cella::cartello_indicatore: {
        // A board with an out-of-range entry is still listed, but without its voce.
        const bool known = c.dato1 >= 0 && c.dato1 < voci_count;
        o.direction_boards.push_back(
            {i, c.dato1, known ? &m.voci[c.dato1] : nullptr});
        break;
      }
      case tipo_cella::indicatore_vmax:
        o.speed_boards.push_back(read_speed_board(c, i));
        break;
      case tipo_cella::punto_velocita:
        o.speed_points.push_back({i, c.dato1});
        break;
      case tipo_cella::punto_senza_velocita:
        o.speed_points.push_back({i, std::nullopt});
        break;
      default:
        // Every cell that is not one of the types above goes to the slowdown reader, which ignores
        // types that are not slowdown marks.
        slowdowns.mark(i);
        break;
    }
  }
  o.slowdowns = slowdowns.finish();
  o.speed_limits = layer_stretches(
      m, [](const cella& c) { return speed_limit_kmh(c.velocita_limite); });
  // The stored gradient is offset by 100: a stored 103 reads 3, and 97 reads -3.
  o.gradient =
      layer_stretches(m, [](const cella& c) { return int{c.pendenza} - 100; });
  o.adhesion =
      layer_stretches(m, [](const cella& c) { return int{c.aderenza}; });
  return o;
}

}  // namespace scenario
