// The starter pair: written under the names compile and the builder use,
// never over anything already there (the folder then left as it was), and
// a pair that uses every record kind of both descriptions, each accepted,
// with no error and no warning.
#include "sources/starter_pair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "checking/check.h"
#include "editing/formatter.h"
#include "sources/source_names.h"
#include "testing/process.h"
#include "testing/temp_dir.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;
using testing::names_in;
using testing::read_file;
using testing::temp_dir;
using testing::write_file;

TEST(starter_pair, is_written_under_the_names_compile_uses) {
  temp_dir dir;
  starter_failure failure;
  ASSERT_TRUE(write_starter_pair(dir.path(), "Valle", "R 123", &failure))
      << failure.reason;
  EXPECT_EQ(names_in(dir.path()),
            (std::set<std::string>{"Valle_linea.txt", "Valle_R 123-.txt"}));
  const std::string line = read_file(linea_txt_path(dir.path(), "Valle"));
  const std::string train =
      read_file(treno_txt_path(dir.path(), "Valle", "R 123"));
  EXPECT_EQ(line, starter_text(starter_linea_lines()));
  EXPECT_EQ(train, starter_text(starter_treno_lines()));
  // CR LF after every line, no bare LF, and 8-bit text of plain ASCII.
  for (const std::string& text : {line, train}) {
    size_t lf = 0, crlf = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') ++lf;
      if (text[i] == '\n' && i > 0 && text[i - 1] == '\r') ++crlf;
      EXPECT_LT(static_cast<unsigned char>(text[i]), 0x80) << i;
    }
    EXPECT_EQ(lf, crlf);
    EXPECT_EQ(text.substr(text.size() - 8), "[fine]\r\n");
  }
}

// A file, a folder or a link on either name: nothing is written, and what
// was there is left as it was.
TEST(starter_pair, refuses_any_name_already_taken) {
  enum class taken_by { file, folder, dangling_link };
  for (const bool train_taken : {false, true}) {
    for (const taken_by by :
         {taken_by::file, taken_by::folder, taken_by::dangling_link}) {
      SCOPED_TRACE(std::to_string(train_taken) + " " +
                   std::to_string(static_cast<int>(by)));
      temp_dir dir;
      const fs::path taken = train_taken
                                 ? treno_txt_path(dir.path(), "Valle", "R 1")
                                 : linea_txt_path(dir.path(), "Valle");
      switch (by) {
        case taken_by::file:
          write_file(taken, "mine\r\n");
          break;
        case taken_by::folder:
          fs::create_directory(taken);
          break;
        case taken_by::dangling_link:
          fs::create_symlink(dir.path() / "nowhere", taken);
          break;
      }
      starter_failure failure;
      EXPECT_FALSE(write_starter_pair(dir.path(), "Valle", "R 1", &failure));
      EXPECT_TRUE(failure.exists);
      EXPECT_EQ(failure.file, taken);
      EXPECT_EQ(names_in(dir.path()),
                std::set<std::string>{taken.filename().string()});
      if (by == taken_by::file) {
        EXPECT_EQ(read_file(taken), "mine\r\n");
      }
    }
  }
}

// A folder that cannot be written leaves nothing behind either.
TEST(starter_pair, a_folder_that_is_not_there_fails_without_a_trace) {
  temp_dir dir;
  starter_failure failure;
  EXPECT_FALSE(
      write_starter_pair(dir.path() / "missing", "Valle", "R 1", &failure));
  EXPECT_FALSE(failure.exists);
  EXPECT_FALSE(failure.reason.empty());
  EXPECT_TRUE(names_in(dir.path()).empty());
}

// A name too long for the file system is no taken name: its reason is told.
TEST(starter_pair, a_name_too_long_is_told_as_such) {
  temp_dir dir;
  starter_failure failure;
  EXPECT_FALSE(
      write_starter_pair(dir.path(), std::string(300, 'R'), "T", &failure));
  EXPECT_FALSE(failure.exists);
  EXPECT_FALSE(failure.reason.empty());
  EXPECT_TRUE(names_in(dir.path()).empty());
}

TEST(starter_pair, uses_every_record_kind_with_no_error_and_no_warning) {
  record_list records;
  const check_result r = check_descriptions(
      {"Valle_linea.txt", starter_text(starter_linea_lines()), {}},
      {"Valle_R 123-.txt", starter_text(starter_treno_lines()), {}}, {},
      translator(), {.records = &records});
  for (const finding& f : r.findings) {
    ADD_FAILURE() << f.file << ":" << f.at.line << ": "
                  << f.message(translator());
  }
  EXPECT_EQ(r.errors, 0);
  EXPECT_EQ(r.warnings, 0);
  std::set<record_kind> kinds;
  for (const record_as_read& rec : records) {
    EXPECT_TRUE(rec.accepted) << rec.key_at().line;
    kinds.insert(rec.kind);
  }
  const std::set<record_kind> every = {
      record_kind::line_length, record_kind::gradient,
      record_kind::curve,       record_kind::tunnel,
      record_kind::speed_board, record_kind::direction_board,
      record_kind::speed_limit, record_kind::adhesion,
      record_kind::signal,      record_kind::slowdown,
      record_kind::speed_point, record_kind::station};
  EXPECT_EQ(kinds, every);
  // The general records, which set values rather than place objects.
  const std::string line = starter_text(starter_linea_lines());
  const std::string train = starter_text(starter_treno_lines());
  for (const char* key :
       {"\nprogressiva chilometrica uno,", "\nprogressiva chilometrica due,",
        "\nprogressiva chilometrica tre,", "\nsfondo uno,", "\nsfondo due,",
        "\nsfondo tre,", "\nripetizione segnali 4 codici,"}) {
    EXPECT_NE(line.find(key), std::string::npos) << key;
  }
  for (const char* key : {"\nnumero vetture,", "\npercentuale massa frenata,",
                          "\nsabbia,", "\norologio,"}) {
    EXPECT_NE(train.find(key), std::string::npos) << key;
  }
}

// The pair is laid out as `scenario fmt` lays it out, so that formatting an
// untouched starter changes nothing.
TEST(starter_pair, is_already_formatted) {
  for (const auto lines : {starter_linea_lines(), starter_treno_lines()}) {
    const std::string text = starter_text(lines);
    EXPECT_EQ(editing::format_description(text), text);
  }
}

}  // namespace
}  // namespace scenario
