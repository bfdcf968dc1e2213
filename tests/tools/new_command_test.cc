// `scenario new` as an author starts with it, and the example pairs the
// repository ships: the starter checks with no error and no warning, times
// with every leg ok and formats to itself; nothing is ever written over; the
// build's pair in examples/ is byte for byte what the builder writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "sources/dati_linea.h"
#include "sources/dati_treno.h"
#include "sources/source_names.h"
#include "sources/starter_pair.h"
#include "testing/build_paths.h"
#include "testing/process.h"
#include "testing/temp_dir.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::names_in;
using testing::process_result;
using testing::read_file;
using testing::temp_dir;
using testing::write_file;

process_result tool(std::vector<std::string> args) {
  return testing::run_tool(std::move(args));
}

const fs::path examples = SCENARIO_EXAMPLES_DIR;

// A pair that checks with no finding at all, times with every leg ok, and
// is laid out as fmt lays it out.
void expect_clean(const fs::path& line, const fs::path& train) {
  const process_result check = tool({"check", line.string(), train.string()});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.err, "0 errors, 0 warnings\n");
  EXPECT_EQ(check.out, "");

  const process_result timing =
      tool({"timing", line.string(), train.string(), "--format", "json"});
  EXPECT_EQ(timing.status, 0) << timing.err;
  const json t = json::parse(timing.out);
  ASSERT_EQ(t["legs"].size(), 2u) << timing.out;
  for (const json& leg : t["legs"]) {
    EXPECT_EQ(leg["verdict"], "ok") << leg.dump();
  }
  EXPECT_TRUE(t["stand_m"].is_null());
  EXPECT_EQ(t["stations"].size(), 3u);

  const process_result fmt =
      tool({"fmt", "--check", line.string(), train.string()});
  EXPECT_EQ(fmt.status, 0) << fmt.out << fmt.err;
}

TEST(new_command, writes_a_starter_that_checks_times_and_compiles_cleanly) {
  temp_dir dir;
  const fs::path out = dir / "my scenarios";
  const process_result r = tool({"new", "Valle", "R 123", "-o", out.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const fs::path line = out / "Valle_linea.txt";
  const fs::path train = out / "Valle_R 123-.txt";
  EXPECT_EQ(names_in(out),
            (std::set<std::string>{"Valle_linea.txt", "Valle_R 123-.txt"}));
  EXPECT_NE(r.out.find("wrote " + line.string() + "\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("scenario check \"" + line.string() + "\" \"" +
                       train.string() + "\"\n"),
            std::string::npos)
      << r.out;
  expect_clean(line, train);

  const process_result compiled =
      tool({"compile", line.string(), train.string(), "-o",
            (dir / "out").string(), "--route", "Valle", "--train", "R 123"});
  EXPECT_EQ(compiled.status, 0) << compiled.err;
  EXPECT_EQ(names_in(dir / "out"),
            (std::set<std::string>{"Valle_linea.dat", "Valle_R 123.sim",
                                   "Valle_R 123.dat"}));
}

// Either name taken: status 73, the reason on standard error, and the
// folder exactly as it was.
TEST(new_command, refuses_to_overwrite_and_leaves_the_file_untouched) {
  temp_dir dir;
  const fs::path train = dir / "Valle_R 1-.txt";
  write_file(train, "my own train\r\n");
  const process_result r =
      tool({"new", "Valle", "R 1", "-o", dir.path().string()});
  EXPECT_EQ(r.status, 73);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "scenario new: " + train.string() +
                       " is there already; nothing written (choose other "
                       "names, or another folder with -o)\n");
  EXPECT_EQ(read_file(train), "my own train\r\n");
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"Valle_R 1-.txt"});

  // The second time over a pair it wrote itself, too.
  EXPECT_EQ(tool({"new", "Monte", "R 1", "-o", dir.path().string()}).status, 0);
  const std::string written = read_file(dir / "Monte_linea.txt");
  write_file(dir / "Monte_linea.txt", "edited\r\n");
  EXPECT_EQ(tool({"new", "Monte", "R 1", "-o", dir.path().string()}).status,
            73);
  EXPECT_EQ(read_file(dir / "Monte_linea.txt"), "edited\r\n");
  EXPECT_NE(written, "edited\r\n");
}

TEST(new_command, names_that_cannot_name_files_are_bad_arguments) {
  temp_dir dir;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"new", "", "R 1"},
        std::vector<std::string>{"new", "Valle", "R/1"},
        std::vector<std::string>{"new", "..\\Valle", "R 1"},
        std::vector<std::string>{"new", "Valle", "R\t1"},
        std::vector<std::string>{"new", "Valle"}}) {
    std::vector<std::string> with_dir = args;
    with_dir.insert(with_dir.end(), {"-o", dir.path().string()});
    const process_result r = tool(with_dir);
    EXPECT_EQ(r.status, 64) << ::testing::PrintToString(args) << r.err;
    EXPECT_NE(r.err.find("scenario"), std::string::npos) << r.err;
  }
  EXPECT_TRUE(names_in(dir.path()).empty());
}

// The starter example is the pair `scenario new` writes, and is clean.
TEST(examples, the_starter_is_what_new_writes_and_is_clean) {
  const fs::path line = examples / "Valle" / "Valle_linea.txt";
  const fs::path train = examples / "Valle" / "Valle_R 123-.txt";
  EXPECT_EQ(read_file(line), starter_text(starter_linea_lines()));
  EXPECT_EQ(read_file(train), starter_text(starter_treno_lines()));
  EXPECT_EQ(names_in(examples / "Valle"),
            (std::set<std::string>{"Valle_linea.txt", "Valle_R 123-.txt"}));
  expect_clean(line, train);
}

// The build's own pair as the builder writes it (and deletes once compiled).
TEST(examples, the_builds_pair_is_byte_for_byte_what_the_builder_writes) {
  temp_dir dir;
  file_failure failure;
  ASSERT_TRUE(dati_linea(dir.path(), build_percorso, &failure));
  ASSERT_TRUE(dati_treno(dir.path(), build_percorso, build_treno, &failure));
  const fs::path shipped = examples / build_percorso;
  EXPECT_EQ(names_in(shipped), names_in(dir.path()));
  for (const fs::path& written :
       {linea_txt_path(dir.path(), build_percorso),
        treno_txt_path(dir.path(), build_percorso, build_treno)}) {
    EXPECT_EQ(read_file(shipped / written.filename()), read_file(written))
        << written.filename();
  }
  // It is the pair whose five warnings the page of scenario check explains.
  const process_result r =
      tool({"check", linea_txt_path(shipped, build_percorso).string(),
            treno_txt_path(shipped, build_percorso, build_treno).string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("0 errors, 5 warnings\n"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace scenario
