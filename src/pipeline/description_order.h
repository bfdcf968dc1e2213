// Which of the two descriptions a text reads like, from the records it
// holds: only a line description gives the line's length, only a train
// description its stations, signals, slowdowns and number of cars. Lets the
// tools say that a pair was given the wrong way round, before compiling it
// into a riddle.
#ifndef SCENARIO_PIPELINE_DESCRIPTION_ORDER_H_
#define SCENARIO_PIPELINE_DESCRIPTION_ORDER_H_

#include <string_view>

namespace scenario {

// Where the first record of each description's own kinds stands: a line
// that starts with a key, a comma and a number, the key tested as the
// compiler tests it. 0 when there is none.
struct description_look {
  int line_record = 0;   // the line's length
  int train_record = 0;  // a station, signal, slowdown or number of cars

  // Records of one description and none of the other.
  bool reads_as_line() const { return line_record > 0 && train_record == 0; }
  bool reads_as_train() const { return train_record > 0 && line_record == 0; }
};

description_look look_of(std::string_view text);

}  // namespace scenario

#endif  // SCENARIO_PIPELINE_DESCRIPTION_ORDER_H_
