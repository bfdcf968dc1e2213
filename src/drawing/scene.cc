/*
 * Turns a compiled scenario model into the plain scene a drawing needs, and supplies helpers the
 * drawings share. read_scene converts the model's layer stretches from cells to metres and
 * integrates the gradient into elevations. It also copies signals, slowdowns, boards, tunnels and
 * stations out of the railway objects, and turns diagnostics into printable problems. The plan
 * helpers read per-metre coordinates and thin them with a Douglas-Peucker pass. The remaining
 * helpers format clock times, number repeated station names and tag a page element with a
 * problem's source place.
 */
#include "drawing/scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "drawing/markup.h"
#include "model/error_codes.h"
#include "model/kilometres.h"
#include "model/text_8bit.h"
#include "railway/railway_objects.h"

namespace scenario::drawing {
namespace {

// The railway model's stretches of one layer, in metres.
std::vector<layer_run> layer_runs(const std::vector<layer_stretch>& stretches) {
  std::vector<layer_run> runs;
  runs.reserve(stretches.size());
  for (const layer_stretch& r : stretches) {
    // Each stretch keeps its value; only its cell bounds become metre positions.
    runs.push_back(
        {layer_position_m(r.from_cell), layer_position_m(r.to_cell), r.value});
  }
  return runs;
}

// The elevation at every cell boundary of the gradient's stretches, summed
// in millimetres (a cell of g per mille climbs 50 g mm), so that a long line
// gathers no rounding.
std::vector<double> elevation_of(const std::vector<layer_stretch>& gradient) {
  std::vector<double> elevation = {0};
  int64_t mm = 0;
  // Pushes one elevation per cell after the starting 0, so the vector has one more entry than the
  // stretches have cells; a cell of value 12 adds 12 × 50 = 600 mm, or 0.6 m.
  for (const layer_stretch& r : gradient) {
    for (int64_t i = r.from_cell; i < r.to_cell; ++i) {
      mm += int64_t{r.value} * cell_length_m;
      elevation.push_back(static_cast<double>(mm) / 1000);
    }
  }
  return elevation;
}

std::string speed_triple(const std::array<int, 3>& v) {
  return std::to_string(v[0]) + "/" + std::to_string(v[1]) + "/" +
         std::to_string(v[2]);
}

// The slowdowns as the railway model pairs them; a mark whose companions
// are missing stands alone at its own position.
void read_slowdowns(const railway_objects& o, scene& s) {
  for (const slowdown_view& d : o.slowdowns) {
    slowdown w;
    if (d.warning_cell) w.warning_m = object_position_m(*d.warning_cell);
    w.start_m = object_position_m(d.first_cell());
    // Without an end mark, the slowdown ends where it starts.
    w.end_m = d.end_cell ? object_position_m(*d.end_cell) : w.start_m;
    w.speed_kmh = d.speed;
    w.second_speed_kmh = d.second_speed;
    s.slowdowns.push_back(w);
  }
}

void read_objects(const scenario_model& m, const railway_objects& o, scene& s) {
  for (const signal_view& g : o.signals) {
    // The signal's cell supplies the three values that are joined, space-separated, into its
    // aspects text.
    const cella& c = m.celle[static_cast<size_t>(g.cell)];
    s.signals.push_back(
        {object_position_m(g.cell), g.left_kind, g.right_kind, g.rapp,
         std::to_string(c.dato1) + " " + std::to_string(c.dato2) + " " +
             std::to_string(c.dato3)});
  }
  read_slowdowns(o, s);
  for (const speed_board_view& b : o.speed_boards) {
    std::string speeds = speed_triple(b.left);
    // Adds the right-hand speeds only when at least one of them is non-zero.
    if (b.right != std::array<int, 3>{})
      speeds += " | " + speed_triple(b.right);
    s.speed_boards.push_back(
        {object_position_m(b.cell), speeds, b.left_stripes, b.right_stripes});
  }
  for (const speed_point_view& p : o.speed_points) {
    s.speed_points.push_back({layer_position_m(p.cell), p.speed});
  }
  for (const direction_board_view& b : o.direction_boards) {
    s.direction_boards.push_back(
        {object_position_m(b.cell), b.v ? from_8bit(b.v->nome) : ""});
  }
  for (const tunnel_view& t : o.tunnels) {
    s.tunnels.push_back({t.from_m, t.to_m, t.kind, from_8bit(t.name)});
  }
  for (const station_view& st : o.stations) {
    const voce& v = *st.v;
    s.stations.push_back({st.entry, from_8bit(v.nome), v.tipo, v.posizione,
                          v.inizio, v.fine, v.orario, st.stops});
  }
}

}  // namespace

scene read_scene(const scenario_model& m, const translator& tr) {
  scene s;
  s.route = from_8bit(m.percorso);
  s.train = from_8bit(m.treno);
  s.line_length_m = m.voci[voce_index::treno_generale].fine;
  s.has_cells = m.has_cells();
  const railway_objects o = read_railway_objects(m);
  s.speed_limit = layer_runs(o.speed_limits);
  s.gradient = layer_runs(o.gradient);
  // The extent is where the last gradient run ends, or 0 when there is no gradient.
  s.extent_m = s.gradient.empty() ? 0 : s.gradient.back().end_m;
  s.elevation_m = elevation_of(o.gradient);
  read_objects(m, o, s);
  for (const diagnostic& d : m.diagnostics) {
    const diagnostic_description about = describe(d, tr);
    std::optional<int64_t> at;
    // Copies the position only when the description found one.
    if (about.position_m) at = *about.position_m;
    s.problems.push_back({d.codice, at, path_to_printable(d.file), d.line,
                          utf8_to_printable(about.meaning),
                          utf8_to_printable(about.detail)});
  }
  return s;
}

std::optional<plan_point> plan_point_at(const tracciato_t& plan,
                                        int64_t metre) {
  // Any metre outside the plan, or with either coordinate empty, has no point.
  if (metre < 0 || metre >= plan.size()) return std::nullopt;
  if (plan.kind(metre, 0) == tracciato_t::genere::vuoto ||
      plan.kind(metre, 1) == tracciato_t::genere::vuoto) {
    return std::nullopt;
  }
  return plan_point{plan.value(metre, 0), plan.value(metre, 1)};
}

std::vector<plan_point> simplified_plan(const tracciato_t& plan,
                                        double tolerance) {
  // The computed metres run from 0 without a gap.
  int64_t count = 0;
  while (count < plan.size() && plan_point_at(plan, count)) ++count;
  if (count == 0) return {};
  auto at = [&](int64_t i) {
    return plan_point{plan.value(i, 0), plan.value(i, 1)};
  };
  // Douglas-Peucker with an explicit stack: keep the farthest metre of a
  // span from its chord while it lies beyond the tolerance.
  std::vector<bool> keep(static_cast<size_t>(count), false);
  // Both ends are kept; with a single metre they are the same element, and its span is skipped
  // below.
  keep.front() = keep.back() = true;
  std::vector<std::pair<int64_t, int64_t>> spans = {{0, count - 1}};
  const double tol2 = tolerance * tolerance;
  while (!spans.empty()) {
    const auto [a, b] = spans.back();
    spans.pop_back();
    // A span of fewer than three metres has no inner metre to test.
    if (b - a < 2) continue;
    const plan_point pa = at(a), pb = at(b);
    const double dx = pb.x - pa.x, dy = pb.y - pa.y;
    const double len2 = dx * dx + dy * dy;
    double worst = -1;
    int64_t worst_i = a;
    for (int64_t i = a + 1; i < b; ++i) {
      const plan_point p = at(i);
      const double ex = p.x - pa.x, ey = p.y - pa.y;
      double d2;
      if (len2 == 0) {
        d2 = ex * ex + ey * ey;
      } else {
        // The squared cross product over the chord's squared length is the squared perpendicular
        // distance from the line through a and b; when a and b coincide, the distance to a is used
        // instead.
        const double cross = dx * ey - dy * ex;
        d2 = cross * cross / len2;
      }
      if (d2 > worst) {
        worst = d2;
        worst_i = i;
      }
    }
    // Comparing squared values avoids square roots; a metre beyond the tolerance is kept and both
    // halves are examined again.
    if (worst > tol2) {
      keep[static_cast<size_t>(worst_i)] = true;
      spans.push_back({a, worst_i});
      spans.push_back({worst_i, b});
    }
  }
  std::vector<plan_point> out;
  // Collects the kept metres in metre order, whatever order the stack visited the spans in.
  for (int64_t i = 0; i < count; ++i) {
    if (keep[static_cast<size_t>(i)]) out.push_back(at(i));
  }
  return out;
}

std::string format_time_of_day(int32_t seconds) {
  // Hours are not reduced modulo 24, so 90000 s prints as 25:00; 25530 s gives 7:05:30 and 25500 s
  // gives 7:05.
  const int32_t h = seconds / 3600, mi = seconds / 60 % 60, se = seconds % 60;
  char text[32];
  if (se != 0) {
    std::snprintf(text, sizeof text, "%d:%02d:%02d", h, mi, se);
  } else {
    std::snprintf(text, sizeof text, "%d:%02d", h, mi);
  }
  return text;
}

std::vector<int> station_occurrences(const std::vector<station>& stations) {
  std::map<std::string, int> seen;
  std::vector<int> nth;
  nth.reserve(stations.size());
  // The map starts each new name at 0 and the post-increment numbers its repeats: names A, B, A
  // give 0, 0, 1.
  for (const station& st : stations) nth.push_back(seen[st.name]++);
  return nth;
}

void source_place(markup& out, const problem& p) {
  // A problem with no file gets no attributes, and a column is written only together with a line.
  if (p.file.empty()) return;
  out.attr("data-file", p.file);
  if (p.line > 0) out.attr("data-line", std::to_string(p.line));
  if (p.line > 0 && p.column > 0) {
    out.attr("data-column", std::to_string(p.column));
  }
}

}  // namespace scenario::drawing
