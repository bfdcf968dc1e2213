// The slips of an author's first hour, each a small pair, through the
// subcommands that read descriptions: a folder, a missing or unreadable
// file, a pair given the other way round, a signal on a speed board's cell
// and a failing record followed by a slowdown. Each is said at its place
// with what to do, with the right status, no stray warning and, where
// nothing can be compiled, no file written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/process.h"
#include "testing/temp_dir.h"

namespace scenario {
namespace {

using nlohmann::json;
using testing::process_result;
using testing::read_file;
using testing::temp_dir;
using testing::write_file;

// A speed board at 1000 m on the line; on the train a signal in that
// board's cell (line 6), then a slowdown (line 7).
const char* const board_line =
    "[generale]\r\n"                                              // 1
    "lunghezza percorso,    5000\r\n"                             // 2
    "[cartelli]\r\n"                                              // 3
    "indicatori_vmax,  1000,  90,  95,  95,  0,  ,  ,  ,  0\r\n"  // 4
    "[fine]\r\n";                                                 // 5
const char* const signal_train =
    "[generale]\r\n"                                           // 1
    "numero vetture,    7\r\n"                                 // 2
    "[vel_limite]\r\n"                                         // 3
    "velocita,   0,    90\r\n"                                 // 4
    "[segnali]\r\n"                                            // 5
    "segnale,    1000,   1, 4, 1,  0, 0,    0,  0,0,0, 0\r\n"  // 6
    "rallentamento,  3000,  30,  200,  0,  0,  0\r\n"          // 7
    "[fine]\r\n";                                              // 8
// The same train with its signal clear of the board.
const char* const clean_train =
    "[generale]\r\n"
    "numero vetture,    7\r\n"
    "[vel_limite]\r\n"
    "velocita,   0,    90\r\n"
    "[segnali]\r\n"
    "segnale,    2000,   1, 4, 1,  0, 0,    0,  0,0,0, 0\r\n"
    "[fine]\r\n";

struct pair_on_disk {
  temp_dir dir;
  std::string line = (dir / "line.txt").string();
  std::string train = (dir / "train.txt").string();
  std::string out = (dir / "out").string();
  std::string page = (dir / "page.html").string();
  pair_on_disk(const char* line_text, const char* train_text) {
    write_file(line, line_text);
    write_file(train, train_text);
  }
};

process_result tool(std::vector<std::string> args,
                    const testing::process_options& options = {}) {
  args.insert(args.begin(), SCENARIO_TOOL_PATH);
  return testing::run_program(args, options);
}

// Each subcommand that reads a pair, with the pair LINE TRAIN.
std::vector<std::vector<std::string>> readers(const pair_on_disk& f,
                                              const std::string& line,
                                              const std::string& train) {
  return {{"check", line, train},
          {"check", "--format", "json", line, train},
          {"compile", line, train, "-o", f.out},
          {"timing", line, train},
          {"report", line, train, "-o", f.page}};
}

// Nothing is written when the inputs are wrong: no compiled file, no page.
void expect_nothing_written(const pair_on_disk& f) {
  EXPECT_FALSE(std::filesystem::exists(f.out));
  EXPECT_FALSE(std::filesystem::exists(f.page));
}

TEST(author_slips, wrong_files_are_named_with_what_they_are_and_status_66) {
  pair_on_disk f(board_line, clean_train);
  const std::string folder = (f.dir / "adir").string();
  std::filesystem::create_directory(folder);
  const std::string nowhere = (f.dir / "nowhere.txt").string();
  struct slip {
    const char* name;
    std::string line, train;
    std::string said;  // the whole standard error after "scenario CMD: "
    bool compile_too;  // false: compile reports it by its code (below)
  };
  const std::vector<slip> slips = {
      {"a folder as the train", f.line, folder,
       folder + " is a folder, not a file\n", true},
      {"a folder as the line", folder, f.train,
       folder + " is a folder, not a file\n", true},
      {"a missing train", f.line, nowhere, nowhere + ": no such file\n", false},
      {"a missing line", nowhere, f.train, nowhere + ": no such file\n", false},
  };
  for (const slip& s : slips) {
    for (const auto& args : readers(f, s.line, s.train)) {
      if (args[0] == "compile" && !s.compile_too) continue;
      SCOPED_TRACE(std::string(s.name) + ": " + args[0]);
      const process_result r = tool(args);
      EXPECT_EQ(r.status, 66);
      // The one message, and no warning nor code besides.
      EXPECT_EQ(r.err, "scenario " + args[0] + ": " + s.said);
      EXPECT_EQ(r.out, "");
      expect_nothing_written(f);
    }
  }
  // `scenario compile` reports a missing description by the compiler's
  // code, as the builder does, and no warning.
  process_result r = tool({"compile", f.line, nowhere, "-o", f.out});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind(nowhere + ": error 25: ", 0), 0u) << r.err;
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
}

TEST(author_slips, an_unreadable_description_is_status_66_with_its_reason) {
  pair_on_disk f(board_line, clean_train);
  // Run as the user nobody, for whom the file's permissions hold.
  std::filesystem::permissions(f.dir.path(),
                               std::filesystem::perms::owner_all |
                                   std::filesystem::perms::others_read |
                                   std::filesystem::perms::others_exec);
  std::filesystem::permissions(f.line, std::filesystem::perms::others_read,
                               std::filesystem::perm_options::add);
  std::filesystem::permissions(f.train, std::filesystem::perms::none);
  testing::process_options as_nobody;
  as_nobody.without_root = true;
  for (const auto& args : readers(f, f.line, f.train)) {
    SCOPED_TRACE(args[0]);
    const process_result r = tool(args, as_nobody);
    EXPECT_EQ(r.status, 66);
    EXPECT_EQ(r.err, "scenario " + args[0] + ": " + f.train +
                         " cannot be read: Permission denied\n");
    expect_nothing_written(f);
  }
}

TEST(author_slips, a_pair_given_the_other_way_round_is_said_to_be_so) {
  pair_on_disk f(board_line, clean_train);
  struct slip {
    const char* name;
    std::string line, train;
    std::string said;
  };
  const std::vector<slip> slips = {
      {"swapped", f.train, f.line,
       "the descriptions are given in swapped order: " + f.train +
           " is a train description (its records from line 2 are a "
           "train's) and " +
           f.line +
           " a line description (its length at line 2); give the line "
           "description first, then the train\n"},
      {"the train twice", f.train, f.train,
       f.train +
           ", given as the line description, is a train description (it has "
           "no line length, and a train's record at line 2); the line "
           "description comes first, then the train\n"},
      {"the line twice", f.line, f.line,
       f.line +
           ", given as the train description, is a line description (its "
           "length at line 2, and no train's record); the line description "
           "comes first, then the train\n"},
  };
  for (const slip& s : slips) {
    for (const auto& args : readers(f, s.line, s.train)) {
      SCOPED_TRACE(std::string(s.name) + ": " + args[0]);
      const process_result r = tool(args);
      EXPECT_EQ(r.status, 64);
      EXPECT_EQ(r.err, "scenario " + args[0] + ": " + s.said);
      expect_nothing_written(f);
    }
  }
  // In order, the same pair compiles cleanly.
  const process_result r = tool({"compile", f.line, f.train, "-o", f.out});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

// A signal on the board's cell: the check names the board and where it was
// written; compile keeps its one line, and both say that the slowdown after
// the signal is not compiled.
TEST(author_slips, an_occupied_cell_names_its_occupant_and_what_was_not_read) {
  pair_on_disk f(board_line, signal_train);
  const std::string error_block =
      ":6:13: error 16: signal on an occupied cell%s(position 1+000, 1000 m)\n"
      "    6 | segnale,    1000,   1, 4, 1,  0, 0,    0,  0,0,0, 0\n"
      "      |             ^~~~\n";
  const auto block = [&](const std::string& detail) {
    std::string b = error_block;
    b.replace(b.find("%s"), 2, detail);
    return f.train + b;
  };

  process_result r = tool({"check", f.line, f.train});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(block(" (the cell holds the maximum-speed board at "
                             "1+000, written at line.txt:4) ") +
                       f.train +
                       ":7: note: nothing from this line on is compiled into "
                       "the scenario: the error at line 6 ends the reading of "
                       "the file (the check reads on)\n"),
            std::string::npos)
      << r.err;

  r = tool({"check", "--format", "json", f.line, f.train});
  EXPECT_EQ(r.status, 1);
  int signals = 0;
  const json found = json::parse(r.out);
  for (const json& x : found["findings"]) {
    if (x["code"] != 16) {
      EXPECT_FALSE(x.contains("stops_compilation")) << x.dump();
      continue;
    }
    ++signals;
    EXPECT_EQ(x["line"], 6);
    EXPECT_EQ(x["message"],
              "signal on an occupied cell (the cell holds the maximum-speed "
              "board at 1+000, written at line.txt:4)");
    EXPECT_EQ(x["stops_compilation"], json({{"not_compiled_from_line", 7},
                                            {"train_not_compiled", false}}));
  }
  EXPECT_EQ(signals, 1);

  // compile: the code as before, then where the reading stopped; the
  // files are written (status 1) with the board and without the slowdown.
  const std::string compiled =
      block(" ") + f.train +
      ":7: note: nothing from this line on was compiled: the error at line 6 "
      "ended the reading of the file\n";
  r = tool({"compile", f.line, f.train, "-o", f.out});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, compiled);
  r = tool({"inspect", f.out});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("Slowdowns (1)"), std::string::npos) << r.out;

  // report prints the codes as compile does; timing too, and refuses.
  r = tool({"report", f.line, f.train, "-o", f.page});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, compiled);
  r = tool({"timing", f.line, f.train});
  EXPECT_EQ(r.status, 65);
  EXPECT_EQ(r.err.rfind(compiled, 0), 0u) << r.err;

  // With the signal clear of the board, the slowdown is there.
  std::string clear = signal_train;
  clear.replace(clear.find("1000"), 4, "2000");
  write_file(f.train, clear);
  r = tool({"compile", f.line, f.train, "-o", f.out});
  EXPECT_EQ(r.status, 0) << r.err;
  r = tool({"inspect", f.out});
  EXPECT_NE(r.out.find("Slowdowns (1)"), std::string::npos) << r.out;
}

// An error of the line description ends the whole compilation: the check
// says that the train description is not compiled at all.
TEST(author_slips, a_line_error_leaves_the_train_uncompiled) {
  const std::string line =
      std::string(board_line)
          .insert(std::string(board_line).find("[fine]"),
                  "indicatori_vmax,  1000,  80,  95,  95,  0,  ,  ,  ,  0\r\n"
                  "pendenza,  2000,  5\r\n");
  pair_on_disk f(line.c_str(), clean_train);
  process_result r = tool({"check", f.line, f.train});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(f.line +
                       ":5:19: error 21: maximum-speed board on an occupied "
                       "cell (the cell holds the maximum-speed board at 1+000, "
                       "written at line.txt:4) (position 1+000, 1000 m)\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("|                   ^~~~\n" + f.line +
                       ":6: note: nothing from this line on is compiled into "
                       "the scenario: the error at line 5 ends the reading of "
                       "the file (the check reads on)\n" +
                       f.train +
                       ": note: the train description is not compiled into "
                       "the scenario: the error at line 5 of the line "
                       "description ends the compilation (the check reads "
                       "on)\n"),
            std::string::npos)
      << r.err;
  r = tool({"check", "--format", "json", f.line, f.train});
  bool stopped = false;
  const json found = json::parse(r.out);
  for (const json& x : found["findings"]) {
    if (x.contains("stops_compilation")) {
      stopped = true;
      EXPECT_EQ(x["code"], 21);
      EXPECT_EQ(x["stops_compilation"], json({{"not_compiled_from_line", 6},
                                              {"train_not_compiled", true}}));
    }
  }
  EXPECT_TRUE(stopped);
}

// The files take the descriptions' names when they follow the builder's
// pattern; otherwise the build's names, and the tool says so.
TEST(author_slips, compile_names_the_files_after_the_descriptions) {
  temp_dir dir;
  const std::string out = (dir / "out").string();
  write_file(dir / "Prova_linea.txt", board_line);
  write_file(dir / "Prova_T1-.txt", clean_train);
  write_file(dir / "line.txt", board_line);
  write_file(dir / "train.txt", clean_train);
  const std::string prova_line = (dir / "Prova_linea.txt").string();
  const std::string prova_train = (dir / "Prova_T1-.txt").string();
  const std::string line = (dir / "line.txt").string();
  const std::string train = (dir / "train.txt").string();
  const std::string told =
      "scenario compile: the files are named for route Tarvena_Olmisco and "
      "train IR 4518 (Tarvena_Olmisco_IR 4518.*): the descriptions are not "
      "named ROUTE_linea.txt and ROUTE_TRAIN-.txt; choose other names with "
      "--route and --train\n";
  struct naming {
    std::vector<std::string> args;
    std::vector<std::string> written;
    std::string out;
  };
  const std::vector<naming> cases = {
      {{prova_line, prova_train},
       {"Prova_T1.dat", "Prova_T1.sim", "Prova_linea.dat"},
       ""},
      {{line, train},
       {"Tarvena_Olmisco_IR 4518.dat", "Tarvena_Olmisco_IR 4518.sim",
        "Tarvena_Olmisco_linea.dat"},
       told},
      // A train of another route does not name the pair.
      {{prova_line, train},
       {"Tarvena_Olmisco_IR 4518.dat", "Tarvena_Olmisco_IR 4518.sim",
        "Tarvena_Olmisco_linea.dat"},
       told},
      {{line, train, "--route", "Valle", "--train", "R 12"},
       {"Valle_R 12.dat", "Valle_R 12.sim", "Valle_linea.dat"},
       ""},
      {{prova_line, prova_train, "--train", "R 12"},
       {"Prova_R 12.dat", "Prova_R 12.sim", "Prova_linea.dat"},
       ""},
  };
  for (const naming& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::filesystem::remove_all(out);
    std::vector<std::string> args = {"compile"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", out});
    const process_result r = tool(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, c.out);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(out)) {
      const std::string name = e.path().filename().string();
      if (name.ends_with(".dat") || name.ends_with(".sim")) {
        names.push_back(name);
      }
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.written);
  }
}

// The internal-fault status among the others of a help, in their order.
void expect_status_70(const std::string& help) {
  const size_t list = help.find("\nExit status: 0 ");
  const size_t at = help.find("; 70 an internal fault (a bug to report)");
  EXPECT_NE(list, std::string::npos) << help;
  ASSERT_NE(at, std::string::npos) << help;
  EXPECT_LT(list, at);
  EXPECT_LT(help.find("; 64 "), at) << help;
  const size_t busy = help.find("; 75 ");
  if (busy != std::string::npos) {
    EXPECT_LT(at, busy) << help;
  }
}

// Every program's help lists the internal-fault status with the others.
TEST(author_slips, every_help_lists_status_70) {
  const std::vector<std::vector<std::string>> helps = {
      {"--help"},         {"compile", "--help"}, {"check", "--help"},
      {"fmt", "--help"},  {"timing", "--help"},  {"inspect", "--help"},
      {"diff", "--help"}, {"report", "--help"},  {"lsp", "--help"}};
  for (const auto& args : helps) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const process_result r = tool(args);
    EXPECT_EQ(r.status, 0);
    expect_status_70(r.out);
  }
  const process_result b =
      testing::run_program({SCENARIO_BUILDER_PATH, "--help"});
  expect_status_70(b.out);
}

}  // namespace
}  // namespace scenario
