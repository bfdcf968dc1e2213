/*
 * Writes metre counts as kilometre-plus-metre text and picks, by a cell's type, which grid its
 * position is measured on.
 */
#include "model/kilometres.h"

#include <charconv>

namespace scenario {

// The metres always take three digits: 7 gives "0+007", -1500 gives "-1+500".
std::string format_km(int64_t metres) {
  const bool negative = metres < 0;
  // Work on the magnitude as unsigned so that the most negative value has one.
  const uint64_t m = negative ? 0 - static_cast<uint64_t>(metres)
                              : static_cast<uint64_t>(metres);
  char text[32];
  char* at = text;
  if (negative) *at++ = '-';
  at = std::to_chars(at, text + sizeof text, m / 1000).ptr;
  const auto rest = static_cast<unsigned>(m % 1000);
  *at++ = '+';
  *at++ = static_cast<char>('0' + rest / 100);
  *at++ = static_cast<char>('0' + rest / 10 % 10);
  *at++ = static_cast<char>('0' + rest % 10);
  return std::string(text, at);
}

// Signals, slowdown markers, speed boards, station ends and direction boards take the object
// position; every other cell type takes the layer position.
int64_t cell_position_m(const cella& c, int64_t cell) {
  switch (c.tipo) {
    case tipo_cella::segnale:
    case tipo_cella::fine_rallentamento:
    case tipo_cella::inizio_rallentamento:
    case tipo_cella::avviso_rallentamento:
    case tipo_cella::preavviso_rallentamento:
    case tipo_cella::indicatore_vmax:
    case tipo_cella::fine_stazione:
    case tipo_cella::cartello_indicatore:
      return object_position_m(cell);
    default:
      return layer_position_m(cell);
  }
}

}  // namespace scenario
