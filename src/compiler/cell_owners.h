// Who gave each cell its kind, kept while a compilation that names the
// occupants of cells runs (the checker's): the record, by its description,
// line and position, that last stamped an object into the cell. A record
// refused for an occupied cell then says what holds the cell and where it
// was written.
#ifndef SCENARIO_COMPILER_CELL_OWNERS_H_
#define SCENARIO_COMPILER_CELL_OWNERS_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/policy.h"
#include "model/model.h"

namespace scenario {

class cell_owners {
 public:
  // The file name the diagnostics give description `in`.
  void name_file(description in, const std::string& file);
  // The record at `line` of `in`, placed at `position`, stamped `cell`.
  void claim(int64_t cell, description in, int line, int32_t position);
  // What holds `cell` of `m` and where it was written, as the detail of an
  // occupied-cell code; no pattern when the cell has no known owner.
  worded_detail occupant(const scenario_model& m, int64_t cell) const;

 private:
  struct owner {
    int line = 0;  // 0: none
    int32_t position = 0;
    description in = description::line;
  };
  std::vector<owner> owners_;  // by cell
  std::array<std::string, 2> files_;
};

// Adds to the last code of `m`, an occupied-cell code at `cell`, what holds
// the cell, when `owners` is given and knows it.
void name_occupant(scenario_model& m, const cell_owners* owners, int64_t cell);

}  // namespace scenario

#endif  // SCENARIO_COMPILER_CELL_OWNERS_H_
