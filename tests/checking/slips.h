// Author slips on keys, each a small pair that differs from a clean one by
// one line: where the key warnings must point, what they must suggest, and
// how the strict compilation ends on it.
#ifndef SCENARIO_TESTS_CHECKING_SLIPS_H_
#define SCENARIO_TESTS_CHECKING_SLIPS_H_

#include <string>
#include <vector>

namespace scenario::testing {

// The clean pair, a line per entry.
inline std::vector<std::string> clean_line() {
  return {"[generale]",                   // 1
          "lunghezza percorso,    5000",  // 2
          "sfondo uno,    0",             // 3
          "[curve]",                      // 4
          "pendenza,   0,    0",          // 5
          "pendenza,   1000,    5",       // 6
          "[fine]"};
}
inline std::vector<std::string> clean_train() {
  return {"[generale]",             // 1
          "numero vetture,    7",   // 2
          "[vel_limite]",           // 3
          "velocita,   0,    100",  // 4
          "[stazioni]",             // 5
          "stazione,     200, 12,  700,  1, 1, 1,  4,1,0,  2,1,1,    1,   7, "
          "5, 0, TARVENA",                                        // 6
          "[segnali]",                                            // 7
          "segnale,    2400,   1, 4, 1,  0, 0,    0,  0,0,0, 0",  // 8
          "[fine]"};
}

struct slip {
  const char* name;
  bool in_line;         // the slip is in the line description
  int line;             // 1-based line of the slip, replaced or inserted
  bool insert;          // inserted before `line` rather than replacing it
  std::string text;     // the slipped line
  const char* warning;  // the warning it gives, at the line's first column
  std::string says;     // part of its message
  std::string fix;      // the key the quick fix writes; empty for none
  // The strict compilation reads the slipped record as the clean pair
  // without that line: the compiler drops it.
  bool dropped;
};

inline std::vector<slip> key_slips() {
  return {
      {"misspelled signal", false, 8, false,
       "segnlae,    2400,   1, 4, 1,  0, 0,    0,  0,0,0, 0", "unknown-key",
       "did you mean \"segnale\"?", "segnale", true},
      {"misspelled station", false, 6, false,
       "stazoine,     200, 12,  700,  1, 1, 1,  4,1,0,  2,1,1,    1,   7, 5, "
       "0, TARVENA",
       "unknown-key", "did you mean \"stazione\"?", "stazione", true},
      {"misspelled gradient", true, 6, false, "pendneza,   1000,    5",
       "unknown-key", "did you mean \"pendenza\"?", "pendenza", true},
      {"misspelled line length", true, 2, false, "lunghezza percoso,    5000",
       "unknown-key",
       "the general block has no \"lunghezza percorso\" record: \"lunghezza "
       "percoso\" looks like it",
       "lunghezza percorso", true},
      {"misspelled background", true, 3, false, "sfondo uo,    0",
       "unknown-key", "did you mean \"sfondo uno\"?", "sfondo uno", true},
      {"far from any key", false, 8, true, "xyzzy,  12,  4", "unknown-key",
       "\"xyzzy\" is no record key here", "", true},
      {"body record in the general block", true, 3, true, "pendenza,   0,    0",
       "unknown-key", "\"pendenza\" is read only after the general block", "",
       true},
      {"key word in a section head", false, 3, false, "[velocita]",
       "stray-record", "holds the key word of \"velocita\"", "", false},
      {"key word in a later section head", true, 6, true, "[curva]",
       "stray-record", "holds the key word of \"curva\"", "", false},
      {"key word in a note", false, 7, true, "la nuova stazione di Luvea",
       "stray-record", "holds the key word of \"stazione\"", "", false},
  };
}

// The clean pair with the slip applied to its description.
inline std::vector<std::string> with_slip(std::vector<std::string> lines,
                                          const slip& s) {
  if (s.insert) {
    lines.insert(lines.begin() + (s.line - 1), s.text);
  } else {
    lines[static_cast<size_t>(s.line - 1)] = s.text;
  }
  return lines;
}

// The clean pair without the slipped line.
inline std::vector<std::string> without_slip(std::vector<std::string> lines,
                                             const slip& s) {
  if (!s.insert) lines.erase(lines.begin() + (s.line - 1));
  return lines;
}

}  // namespace scenario::testing

#endif  // SCENARIO_TESTS_CHECKING_SLIPS_H_
