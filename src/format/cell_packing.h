// How the compiler packs values into a cell and how every tool reads them
// back, side by side: a signal's sides and kinds, a speed board's speeds and
// stripes, the speed-limit layer, and the speed of the points the closing
// pass adds around slowdowns. A change to one half is made next to the other.
#ifndef SCENARIO_FORMAT_CELL_PACKING_H_
#define SCENARIO_FORMAT_CELL_PACKING_H_

#include <cstdint>

namespace scenario {

// A signal: each of dato1 to dato3 holds a left value and a right value
// (s1 and d1, ...) as left x 10 + right; dato4 holds rapp x 10 + the kinds
// sx x 3 + dx; the approach markers hold the kinds x 10 + their number
// (1 nearest the signal).
constexpr int64_t pack_signal_values(int64_t left, int64_t right) {
  return left * 10 + right;
}
constexpr int64_t pack_signal_kinds(int64_t rapp, int64_t sx, int64_t dx) {
  return rapp * 10 + sx * 3 + dx;
}
constexpr int64_t pack_signal_marker(int64_t sx, int64_t dx, int number) {
  return (sx * 3 + dx) * 10 + number;
}
constexpr int signal_left_value(int16_t dato) { return dato / 10; }
constexpr int signal_right_value(int16_t dato) { return dato % 10; }
constexpr int signal_rapp(int16_t dato4) { return dato4 / 10; }
constexpr int signal_left_kind(int16_t dato4) { return dato4 % 10 / 3; }
constexpr int signal_right_kind(int16_t dato4) { return dato4 % 10 % 3; }

// A speed board: each of dato1 to dato3 holds a left and a right speed as
// left x 20 + right / 5, rounded to the nearest (exact in whole numbers as
// (left x 100 + right) / 5); dato4 holds the stripes as left x 10 + right.
// The caller refuses a value outside 16 bits.
int64_t pack_board_speeds(int64_t left_kmh, int64_t right_kmh);
constexpr int64_t pack_board_stripes(int64_t left, int64_t right) {
  return left * 10 + right;
}
constexpr int board_left_speed_kmh(int16_t dato) { return dato / 20; }
constexpr int board_right_speed_kmh(int16_t dato) { return dato % 20 * 5; }
constexpr int board_left_stripes(int16_t dato4) { return dato4 / 10; }
constexpr int board_right_stripes(int16_t dato4) { return dato4 % 10; }

// The speed-limit layer: each cell holds the speed in force in steps of
// 5 km/h, rounded to the nearest (a half to even); what does not fit a byte
// (0 to 255, so up to 1277 km/h) cannot be stored.
constexpr int32_t speed_limit_step_kmh = 5;
int64_t pack_speed_limit(int64_t kmh);
constexpr int speed_limit_kmh(uint8_t velocita_limite) {
  return int{velocita_limite} * speed_limit_step_kmh;
}

// The speed of every point the closing pass adds around a slowdown, and
// the cap it puts on a faster point next to a signal there: the tools know
// such points by it.
constexpr int16_t added_point_kmh = 180;

}  // namespace scenario

#endif  // SCENARIO_FORMAT_CELL_PACKING_H_
