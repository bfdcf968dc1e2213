// The request for what compiling a description's pair takes: the names its
// files give, the two files, the folder the compilation writes into, and
// the meanings of the statuses in the client's language.
#include "editing/pair_request.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editing/document.h"
#include "editing/server.h"
#include "model/exit_status.h"
#include "testing/lsp_client.h"
#include "testing/lsp_fixture.h"

namespace scenario::editing {
namespace {

using scenario::testing::build_pair_files;
using scenario::testing::lsp_client;

// Sends the pair request for `uri` and returns the whole answer with the same id, so the caller
// checks `result` or `error` itself.
json pair_request(lsp_client& c, int id, const std::string& uri) {
  c.request(id, pair_method, {{"textDocument", {{"uri", uri}}}});
  return c.answer(id);
}

// The line's stem without `_linea` gives the route. The train's stem drops its trailing `-`, and
// also a leading route and underscore when it has them, so `B_X-` beside route `A` gives `B_X`.
// Folders play no part, and names of any other shape stand for themselves.
TEST(pair_names, come_from_the_builders_file_names_or_stand_for_themselves) {
  struct {
    const char* line;
    const char* train;
    const char* route;
    const char* train_name;
  } cases[] = {
      {"d/Tarvena_Olmisco_linea.txt", "d/Tarvena_Olmisco_IR 4518-.txt",
       "Tarvena_Olmisco", "IR 4518"},
      {"lines/valley.txt", "trains/ir.txt", "valley", "ir"},
      {"A_linea.txt", "B_X-.txt", "A", "B_X"},
      {"Citt\xC3\xA0_linea.txt", "Citt\xC3\xA0_R 1-.txt", "Citt\xC3\xA0",
       "R 1"},
  };
  for (const auto& c : cases) {
    // The last case shows that UTF-8 names keep their bytes through path_of_utf8 and back into the
    // names.
    const scenario_names n =
        names_of_pair(path_of_utf8(c.line), path_of_utf8(c.train));
    EXPECT_EQ(n.route, c.route) << c.line;
    EXPECT_EQ(n.train, c.train_name) << c.train;
  }
}

TEST(pair_request, gives_names_files_folder_and_status_meanings) {
  build_pair_files f;
  lsp_client c{server_options{}};
  c.initialize({{"rootUri", uri_of_path(f.dir.path().string())}});
  const json from_train = pair_request(c, 1, f.train_uri);
  ASSERT_TRUE(from_train.contains("result")) << from_train.dump();
  const json& r = from_train["result"];
  EXPECT_EQ(r["route"], "Tarvena_Olmisco");
  EXPECT_EQ(r["train"], "IR 4518");
  EXPECT_EQ(r["lineFile"]["uri"], f.line_uri);
  EXPECT_EQ(r["lineFile"]["path"], f.line.string());
  EXPECT_EQ(r["trainFile"]["uri"], f.train_uri);
  EXPECT_EQ(r["trainFile"]["path"], f.train.string());
  // With no compileFolder setting, the folder is the one holding the pair's files.
  EXPECT_EQ(r["compileFolder"], f.dir.path().string());
  EXPECT_EQ(r["compileStatuses"]["0"], "compiled cleanly");
  EXPECT_EQ(r["compileStatuses"]["75"],
            "not compiled: another run kept the folder busy");
  // Every status `scenario compile` ends with has its meaning.
  for (const int s : {0, 1, 2, 3, 4, 64, 75}) {
    // The statuses are keys written as decimal strings, because JSON object keys are strings.
    EXPECT_TRUE(r["compileStatuses"].contains(std::to_string(s))) << s;
  }
  // Asked from the line, the same pair.
  EXPECT_EQ(pair_request(c, 2, f.line_uri)["result"], r);
}

TEST(pair_request, follows_the_compile_folder_setting_and_the_language) {
  build_pair_files f;
  lsp_client c{server_options{}};
  c.initialize({{"rootUri", uri_of_path(f.dir.path().string())},
                {"locale", "it"},
                {"initializationOptions", {{"compileFolder", "out"}}}});
  json r = pair_request(c, 1, f.train_uri)["result"];
  // A relative setting is joined to the folder of the pair's files, so `out` becomes that folder's
  // `out`.
  EXPECT_EQ(r["compileFolder"], (f.dir.path() / "out").string());
  // The `locale` given at initialize picks the language of the meanings.
  EXPECT_EQ(r["compileStatuses"]["0"], "compilato senza errori");
  EXPECT_EQ(r["compileStatuses"]["1"], "compilato, con codici registrati");

  // An absolute folder stands as it is; an empty one is the pair's again.
  const std::string elsewhere = (f.dir.path() / "x" / "y").string();
  // A configuration change under the `scenario` section stands in for the initialization option on
  // later requests.
  c.notify("workspace/didChangeConfiguration",
           {{"settings", {{"scenario", {{"compileFolder", elsewhere}}}}}});
  r = pair_request(c, 2, f.train_uri)["result"];
  EXPECT_EQ(r["compileFolder"], elsewhere);
  c.notify("workspace/didChangeConfiguration",
           {{"settings", {{"scenario", {{"compileFolder", ""}}}}}});
  r = pair_request(c, 3, f.train_uri)["result"];
  EXPECT_EQ(r["compileFolder"], f.dir.path().string());
}

TEST(pair_request, a_line_without_a_train_or_a_bad_request_has_no_pair) {
  build_pair_files f;
  std::filesystem::remove(f.train);
  lsp_client c{server_options{}};
  c.initialize({{"rootUri", uri_of_path(f.dir.path().string())}});
  // With the train file removed, the line has no pair, and the answer is a null result rather than
  // an error.
  const json alone = pair_request(c, 1, f.line_uri);
  EXPECT_TRUE(alone.contains("result") && alone["result"].is_null())
      << alone.dump();
  // A uri that is not a string is refused with -32602, JSON-RPC's code for invalid params.
  c.request(2, pair_method, {{"textDocument", {{"uri", 5}}}});
  EXPECT_EQ(c.answer(2)["error"]["code"], -32602);
}

TEST(compile_status_meaning, is_empty_for_a_status_compile_never_ends_with) {
  const translator en;
  // exit_data is a status the command never ends with, so its meaning is an empty string, while
  // exit_errore has a meaning of its own.
  EXPECT_EQ(compile_status_meaning(exit_data, en), "");
  EXPECT_EQ(compile_status_meaning(exit_errore, en),
            "not compiled: a slot is in use");
}

}  // namespace
}  // namespace scenario::editing
