#include "running/running_line.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "compiler/plan.h"
#include "format/cell_packing.h"
#include "model/kilometres.h"
#include "railway/railway_objects.h"
#include "railway/rules.h"

namespace scenario {
namespace {

// The slowdowns the cells mark, each from its start cell to its end cell at
// the start's speed, paired by the railway's rule; a start that is its own
// end, a start with a negative speed and an end alone limit nothing.
void read_slowdowns(const scenario_model& m, step_profile& out) {
  const auto at = [&](int64_t i) {
    return cell_position_m(m.celle[static_cast<size_t>(i)], i);
  };
  const auto lower = [&](const std::optional<railway::slowdown_pair>& p) {
    if (!p || !p->start_cell) return;
    const int16_t speed = m.celle[static_cast<size_t>(*p->start_cell)].dato1;
    // A slowdown of 0 km/h closes the line: the train stops before it.
    if (speed >= 0) {
      out.lower(at(*p->start_cell), at(p->end_cell),
                speed > 0 ? static_cast<float>(speed) : closed_slowdown_kmh);
    }
  };
  railway::slowdown_pairing pairing;
  for (size_t i = 0; i < m.celle.size(); ++i) {
    const auto cell = static_cast<int64_t>(i);
    if (m.celle[i].tipo == tipo_cella::inizio_rallentamento) {
      lower(pairing.start(cell));
    } else if (m.celle[i].tipo == tipo_cella::fine_rallentamento) {
      lower(pairing.end(cell));
    }
  }
  lower(pairing.finish());
}

constexpr int64_t day_s = 24 * 3600;

// Refuses a timed station off the line (the compiled files are damaged:
// dropping it would charge its minute and dwell to a neighbour), and reads
// a time earlier than the one before as the next day's.
void settle_points(running_line& line, const translator& tr) {
  const auto metres = static_cast<int64_t>(line.metres());
  for (const timed_point& p : line.points) {
    if (p.position_m < 0 || p.position_m >= metres) {
      line.damage = tr.format(
          "the timed station in entry %d stands at %d m, off the line (0 to "
          "%d m): the stations cannot be read in order",
          p.entry, p.position_m, metres);
      return;
    }
  }
  int64_t days = 0;
  for (size_t i = 0; i < line.points.size(); ++i) {
    timed_point& p = line.points[i];
    p.time_s += days;
    if (i == 0) continue;
    switch (read_arrival(line.points[i - 1].time_s, p.arrival_s())) {
      case time_rule::forward:
        break;
      case time_rule::next_day:
        days += day_s;
        p.time_s += day_s;
        line.next_day.push_back(i);
        break;
      case time_rule::backwards:
        line.backwards.push_back(i);
        break;
    }
  }
}

// The stations without a time between two timed points across midnight:
// 0:00:00 there is most likely midnight, which the format reads as no time.
void find_blanks_at_midnight(const scenario_model& m, running_line& line) {
  for (size_t i : line.next_day) {
    const int64_t from = line.points[i - 1].position_m;
    const int64_t to = line.points[i].position_m;
    for (const station_view& s : stations(m)) {
      const voce& v = *s.v;
      if (v.orario == 0 && v.posizione > from && v.posizione < to) {
        line.blank_at_midnight.push_back(
            {s.entry, v.nome, v.posizione, 0, v.flag3, s.stops});
      }
    }
  }
}

// The tangent of the turn from the step a -> b to the step b -> c of the
// plan (its sign dropped), or none where a point is missing or the line
// turns back.
std::optional<double> plan_turn(const tracciato_t& plan, int64_t b) {
  constexpr int x = 0, y = 1;
  for (int64_t m = b - 1; m <= b + 1; ++m) {
    if (plan.kind(m, x) == tracciato_t::genere::vuoto ||
        plan.kind(m, y) == tracciato_t::genere::vuoto) {
      return std::nullopt;
    }
  }
  const double dx1 = plan.value(b, x) - plan.value(b - 1, x);
  const double dy1 = plan.value(b, y) - plan.value(b - 1, y);
  const double dx2 = plan.value(b + 1, x) - plan.value(b, x);
  const double dy2 = plan.value(b + 1, y) - plan.value(b, y);
  const double dot = dx1 * dx2 + dy1 * dy2;
  if (!(dot > 0)) return std::nullopt;
  return std::fabs(dx1 * dy2 - dy1 * dx2) / dot;
}

}  // namespace

std::vector<curve_stretch> plan_curve_stretches(const tracciato_t& plan) {
  std::vector<curve_stretch> out;
  // Half the curvature of the gentlest class: below it a turn is the
  // rounding of the drawing's doubles.
  static const double least_curve = *curvature_of("1") / 2;
  // Metre m runs from point m to point m + 1: it is curved when the step
  // into point m + 1 turned from the one into point m.
  for (int64_t m = 1; m + 1 < plan.size(); ++m) {
    const std::optional<double> k = plan_turn(plan, m);
    if (!k || *k < least_curve) continue;
    const double radius = 1.0 / *k;
    curve_stretch* last = out.empty() ? nullptr : &out.back();
    // Metres of one class continue its stretch; the drawing's rounding
    // leaves their radii equal to far better than a metre.
    if (last != nullptr && last->start_m + last->length_m == m &&
        std::fabs(last->radius_m - radius) < 1e-6 * radius) {
      ++last->length_m;
    } else {
      out.push_back({m, 1, radius});
    }
  }
  return out;
}

time_rule read_arrival(int64_t departure_s, int64_t arrival_s) {
  if (arrival_s >= departure_s) return time_rule::forward;
  return arrival_s + day_s - departure_s < longest_midnight_step_s
             ? time_rule::next_day
             : time_rule::backwards;
}

std::vector<timed_point> timed_points(const scenario_model& m) {
  std::vector<timed_point> points;
  // A station off the line stays a point: settle_points refuses it by name.
  for (const station_view& s : stations(m)) {
    const voce& v = *s.v;
    if (v.orario == 0) continue;
    points.push_back(
        {s.entry, v.nome, v.posizione, v.orario, v.flag3, s.stops});
  }
  std::stable_sort(points.begin(), points.end(),
                   [](const timed_point& a, const timed_point& b) {
                     return a.position_m < b.position_m;
                   });
  if (!points.empty()) {
    // The run starts from a stand and ends at one, wherever the cells leave
    // its first and last station.
    points.front().stop = true;
    points.front().dwell_s = 0;  // the run starts at its departure
    points.back().stop = true;
    points.back().dwell_s = 0;  // its time is the arrival
  }
  return points;
}

running_line read_running_line(const scenario_model& m,
                               const std::vector<curve_stretch>* curves,
                               const translator& tr) {
  running_line line;
  const auto metres = static_cast<int64_t>(m.celle.size()) * cell_length_m;
  std::vector<step_profile::change> limits, gradients;
  limits.reserve(m.celle.size());
  gradients.reserve(m.celle.size());
  for (size_t i = 0; i < m.celle.size(); ++i) {
    const cella& c = m.celle[i];
    const int64_t from = static_cast<int64_t>(i) * cell_length_m;
    limits.push_back(
        {from, static_cast<float>(speed_limit_kmh(c.velocita_limite))});
    gradients.push_back({from, static_cast<float>(int{c.pendenza} - 100)});
  }
  line.line_limit_kmh = step_profile(metres, std::move(limits));
  line.gradient_permille = step_profile(metres, std::move(gradients));
  line.slowdown_kmh = step_profile(metres, 0);
  read_slowdowns(m, line.slowdown_kmh);
  line.curve_radius_m = step_profile(metres, 0);
  std::vector<curve_stretch> of_plan;
  if (curves == nullptr && m.tracciato.exists()) {
    of_plan = plan_curve_stretches(m.tracciato);
    curves = &of_plan;
    line.curves_from_plan = true;
  }
  if (curves != nullptr) {
    line.curves_known = true;
    for (const curve_stretch& c : *curves) {
      line.curve_radius_m.lower(c.start_m, c.start_m + c.length_m,
                                static_cast<float>(c.radius_m));
    }
  }
  line.points = timed_points(m);
  for (const station_view& s : stations(m)) {
    const voce& v = *s.v;
    if (v.orario == 0 && s.stops && v.flag3 > 0) {
      line.untimed_stops.push_back(
          {s.entry, v.nome, v.posizione, 0, v.flag3, true});
    }
  }
  std::stable_sort(line.untimed_stops.begin(), line.untimed_stops.end(),
                   [](const timed_point& a, const timed_point& b) {
                     return a.position_m < b.position_m;
                   });
  settle_points(line, tr);
  if (line.damage.empty()) find_blanks_at_midnight(m, line);
  return line;
}

}  // namespace scenario
