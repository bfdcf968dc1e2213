// Which description a text reads like, from the records only one of the two
// holds, as the tools tell a pair given the other way round.
#include "pipeline/description_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scenario {
namespace {

TEST(description_order, the_records_of_each_description_are_found_by_line) {
  struct shape {
    const char* name;
    std::string text;
    int line_record;
    int train_record;
  };
  const std::vector<shape> shapes = {
      {"a line", "[generale]\r\nlunghezza percorso,    5000\r\n[fine]\r\n", 2,
       0},
      {"a train", "[generale]\r\nnumero vetture, 7\r\n[segnali]\r\n", 0, 2},
      {"keys tested as the compiler tests them, in any case",
       "[x]\nLUNGHEZZA DEL PERCORSO, 100\nla mia stazione,  100, 1\n", 2, 3},
      {"each kind of train record", "\n\nsegnale, 1\n", 0, 3},
      {"a slowdown", "rallentamento,   -3000, 30\n", 0, 1},
      // Signal repetition belongs to the line: "segnali" is no "segnale".
      {"the line's signal repetition", "ripetizione segnali 4 codici, 0, 0\n",
       0, 0},
      // Prose and heads are no records: no number follows the comma.
      {"prose", "la stazione, poi il segnale\n[stazioni]\n", 0, 0},
      {"a key with no number", "stazione,\nlunghezza percorso, x\n", 0, 0},
      {"lines ended by CR alone", "\r\r\rstazione, 5\r", 0, 4},
      {"empty", "", 0, 0},
  };
  for (const shape& s : shapes) {
    SCOPED_TRACE(s.name);
    const description_look look = look_of(s.text);
    EXPECT_EQ(look.line_record, s.line_record);
    EXPECT_EQ(look.train_record, s.train_record);
    EXPECT_EQ(look.reads_as_line(), s.line_record > 0 && s.train_record == 0);
    EXPECT_EQ(look.reads_as_train(), s.train_record > 0 && s.line_record == 0);
  }
}

}  // namespace
}  // namespace scenario
