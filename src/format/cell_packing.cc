/*
 * Packs board speeds and speed limits into cell values, dividing by 5 and rounding to nearest.
 */
#include "format/cell_packing.h"

#include "model/kilometres.h"

namespace scenario {

int64_t pack_board_speeds(int64_t left_kmh, int64_t right_kmh) {
  return div_round_even(left_kmh * 100 + right_kmh, 5);
}

int64_t pack_speed_limit(int64_t kmh) {
  return div_round_even(kmh, speed_limit_step_kmh);
}

}  // namespace scenario
