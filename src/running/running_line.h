// The line as the running-time calculation reads it, once, out of a
// compiled scenario: the speed limits, slowdowns and gradients of its
// cells, the curves of the curve records when the descriptions are at
// hand (else of the plan polyline of the compiled files), and the timed
// stations of the entry table in order along the line.
#ifndef SCENARIO_RUNNING_RUNNING_LINE_H_
#define SCENARIO_RUNNING_RUNNING_LINE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/translation.h"
#include "running/step_profile.h"

namespace scenario {

// A stretch of curve along the line, from a curve record.
struct curve_stretch {
  int64_t start_m = 0;
  int64_t length_m = 0;
  double radius_m = 0;
};

// A station with a scheduled time. `time_s` is the time of day the train
// leaves it (for the last, the time it arrives); it arrives `dwell_s`
// earlier. The first and the last timed stations and every one with a
// dwell are stops; a timed station without a dwell is passed at its time.
struct timed_point {
  int entry = 0;     // index in the entry table
  std::string name;  // 8-bit, as stored
  int64_t position_m = 0;
  // In 64 bits: the times of a damaged file may be any 32-bit values, and
  // a timetable that runs past midnight adds a day.
  int64_t time_s = 0;
  int32_t dwell_s = 0;
  bool stop = false;

  int64_t arrival_s() const { return time_s - dwell_s; }
};

// A slowdown of 0 km/h in the slowdown profile (0 there stands for none).
constexpr float closed_slowdown_kmh = -1;

// The line by metre [m, m + 1), m from 0 to metres() - 1; its four
// profiles have the same length.
struct running_line {
  step_profile line_limit_kmh;  // the speed limit layer
  // 0 where no slowdown; closed_slowdown_kmh where a slowdown of 0 km/h
  // stops every train, as a limit of 0 km/h does.
  step_profile slowdown_kmh;
  step_profile gradient_permille;
  step_profile curve_radius_m;      // 0 where straight
  std::vector<timed_point> points;  // in order along the line
  // The stations without a time that the railway rule calls stops (those
  // with a dwell), in order along the line: the run stops at those between
  // the first and the last point, inside the leg that holds them.
  std::vector<timed_point> untimed_stops;
  // Where the curves come from: the curve records, or the plan of compiled
  // files, read back into the same stretches; neither when the compiled
  // files hold no plan.
  bool curves_known = false;
  bool curves_from_plan = false;
  // The points whose time, earlier than the one before, is read as the
  // next day (time_rule::next_day), and those whose arrival falls before
  // the departure before them by less (time_rule::backwards): an error of
  // the timetable, left on its day, so that its leg is impossible.
  std::vector<size_t> next_day, backwards;
  // The stations timed 0:00:00, which reads as no time, between two timed
  // stations across midnight: most likely meant for midnight.
  std::vector<timed_point> blank_at_midnight;
  // Why the stations cannot be read in order (a timed station off the
  // line): then nothing is timed. Empty for a sound line.
  std::string damage;

  size_t metres() const { return static_cast<size_t>(line_limit_kmh.metres()); }
};

// How an arrival reads against the departure before it, both times of
// day in seconds. An arrival before the departure is the next day's when
// that puts it less than 12 hours after the departure (23:55, then 0:04);
// otherwise the time goes backwards (7:05, then 7:03), an error of the
// timetable. `scenario timing` and `scenario check` read times by this one
// rule.
enum class time_rule { forward, next_day, backwards };
constexpr int64_t longest_midnight_step_s = 12 * 3600;
time_rule read_arrival(int64_t departure_s, int64_t arrival_s);

// The timed stations of the entry table within the cells, in order along
// the line, each a stop or a pass by the railway rule; the first and the
// last are where the run starts and ends, stops without dwell.
std::vector<timed_point> timed_points(const scenario_model& m);

// The curves the plan polyline was drawn with: each metre turns the step
// before it by the tangent of its curvature, so the turn between two steps
// gives the curvature back, and the curve records' stretches and radii
// (1 / curvature) are read again out of the compiled plan. A turn below
// half the gentlest class is rounding, not a curve; none without a plan.
std::vector<curve_stretch> plan_curve_stretches(const tracciato_t& plan);

// Reads the limits, slowdowns and gradients of the compiled cells and the
// timed stations of the entry table; `curves` come from the curve records
// when the descriptions are at hand, and without them from the plan of the
// compiled files when they hold one. A timed station off the line sets
// `damage`, told in the language of `tr`; a time earlier than the one
// before is read as the next day.
running_line read_running_line(const scenario_model& m,
                               const std::vector<curve_stretch>* curves,
                               const translator& tr);

}  // namespace scenario

#endif  // SCENARIO_RUNNING_RUNNING_LINE_H_
