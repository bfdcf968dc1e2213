// What holds a taken cell: a compilation that keeps the cells' owners adds
// to each occupied-cell code the object there, its position and the line
// that wrote it, and compiles the same cells as one that does not.
#include "compiler/cell_owners.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/compiler.h"

namespace scenario {
namespace {

// Wraps a file name and body into a description_text, leaving its third member empty.
description_text text(const char* file, std::string body) {
  return {file, std::move(body), {}};
}

// Records from line 4 of each description.
scenario_model compile(const std::string& line_records,
                       const std::string& train_records, cell_owners* owners) {
  scenario_model m;
  reset(m, 1);
  compile_descriptions(
      m,
      text("dir/line.txt",
           "[generale]\r\nlunghezza percorso,    10000\r\n"
           "[x]\r\n" +
               line_records + "[fine]\r\n"),
      text("dir/train.txt", "[generale]\r\nnumero vetture, 7\r\n[x]\r\n" +
                                train_records + "[fine]\r\n"),
      {.keep_going = true, .owners = owners});
  return m;
}

// A signal at p metres with every other field fixed, so cases differ only by position.
std::string signal(int p) {
  return "segnale, " + std::to_string(p) + ", 1,4,1, 0, 0, 0, 0,0,0, 0\r\n";
}

// Each case puts two things on one cell. The second one written reports the diagnostic at its own
// line, and the detail names the first holder, its position and the file:line that wrote it. The
// slowdown at 3000 with 200 holds cells at 3200 (its end), at 1800 (its warning) and, with the
// approach flag set, at 1750, yet each detail gives 3+000.
TEST(cell_owners, occupied_cell_codes_name_what_holds_the_cell) {
  const std::string board =
      "indicatori_vmax,  1000,  90,  95,  95,  0,  ,  ,  ,  0\r\n";
  const std::string slowdown = "rallentamento, 3000, 30, 200, 0, 0, 0\r\n";
  const std::string approach = "rallentamento, 3000, 30, 200, 0, 1, 0\r\n";
  const std::string station =
      "stazione, 2000, 12, 400, 1, 1, 0, 4,1,0, 2,1,1, 0, 0,0,0, A\r\n";
  const struct {
    const char* name;
    std::string line, train;
    int code;
    const char* file;
    int at;
    // A speed point at 1000 meets a signal at 950, and one at 1050 meets a signal at 1000, so its
    // cell lies 50 m short of its written position.
    const char* detail;
  } cases[] = {
      {"a signal on a signal", "", signal(1000) + signal(1000), 16, "train", 5,
       "the cell holds the signal at 1+000, written at train.txt:4"},
      {"a signal on a speed board", board, signal(1000), 16, "train", 4,
       "the cell holds the maximum-speed board at 1+000, written at "
       "line.txt:4"},
      {"a signal on a direction board", "cartello_indicatore, 1000, (A)\r\n",
       signal(1000), 16, "train", 4,
       "the cell holds the direction board at 1+000, written at line.txt:4"},
      {"a signal on a slowdown's start", "", slowdown + signal(3000), 16,
       "train", 5,
       "the cell holds the start of the slowdown at 3+000, written at "
       "train.txt:4"},
      {"a signal on a slowdown's end", "", slowdown + signal(3200), 16, "train",
       5,
       "the cell holds the end of the slowdown at 3+000, written at "
       "train.txt:4"},
      {"a signal on a slowdown's warning", "", slowdown + signal(1800), 16,
       "train", 5,
       "the cell holds the warning of the slowdown at 3+000, written at "
       "train.txt:4"},
      {"a signal on an approach cell", "", approach + signal(1750), 16, "train",
       5,
       "the cell holds an approach cell of the slowdown at 3+000, written at "
       "train.txt:4"},
      {"a signal on a speed point", "",
       "abbattimento, 1000, 50\r\n" + signal(950), 16, "train", 5,
       "the cell holds the speed point at 1+000, written at train.txt:4"},
      {"a signal on a station's zone end", "", station + signal(2100), 16,
       "train", 5,
       "the cell holds the zone end of the station at 2+000, written at "
       "train.txt:4"},
      {"a board on a board", board + board, "", 21, "line", 5,
       "the cell holds the maximum-speed board at 1+000, written at "
       "line.txt:4"},
      {"a slowdown's warning on a signal", "", signal(1800) + slowdown, 17,
       "train", 5,
       "the cell holds the signal at 1+800, written at train.txt:4"},
      {"a slowdown's approach on a signal", "", signal(1750) + approach, 20,
       "train", 5,
       "the cell holds the signal at 1+750, written at train.txt:4"},
      {"a speed point on a signal", "",
       signal(1000) + "abbattimento, 1050, 50\r\n", 7, "train", 5,
       "the cell holds the signal at 1+000, written at train.txt:4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cell_owners owners;
    const scenario_model named = compile(c.line, c.train, &owners);
    const scenario_model plain = compile(c.line, c.train, nullptr);
    // Exactly one diagnostic is expected, so a case that raised a second clash would fail here
    // rather than pass on the wrong one.
    ASSERT_EQ(named.diagnostics.size(), 1u);
    const diagnostic& d = named.diagnostics[0];
    EXPECT_EQ(d.codice, c.code);
    EXPECT_EQ(d.file, std::string("dir/") + c.file + ".txt");
    EXPECT_EQ(d.line, c.at);
    EXPECT_EQ(d.detail, c.detail);
    EXPECT_NE(d.worded.pattern, nullptr);
    // Without owners the code is as it always was; the cells are the same.
    ASSERT_EQ(plain.diagnostics.size(), 1u);
    // Without owners, detail stays empty and pattern null, and celle and voci must equal the named
    // run's, so keeping owners changes only the wording of the diagnostic.
    EXPECT_EQ(plain.diagnostics[0].detail, "");
    EXPECT_EQ(plain.diagnostics[0].worded.pattern, nullptr);
    EXPECT_EQ(named.celle, plain.celle);
    EXPECT_EQ(named.voci, plain.voci);
  }
}

}  // namespace
}  // namespace scenario
