// The server driven in-process through pipes: diagnostics of a pair, the
// stale-result rule, configuration and the requests' answers.
#include "editing/server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>

#include "checking/check.h"
#include "editing/features.h"
#include "editing/formatter.h"
#include "model/text_8bit.h"
#include "testing/lsp_client.h"
#include "testing/lsp_fixture.h"

namespace scenario::editing {
namespace {

using scenario::testing::build_pair_files;
using scenario::testing::change_document;
using scenario::testing::line_starting;
using scenario::testing::lsp_client;
using scenario::testing::open_document;
using scenario::testing::with_code;

// Options with a zero debounce, so a check starts as soon as a text arrives and each test can wait
// on its publication without a delay.
server_options quick() {
  server_options o;
  o.debounce = std::chrono::milliseconds(0);
  return o;
}

// The initialize parameters name the fixture's temporary directory as the workspace root, as a
// file URI, so the server can find the partner file on disk.
json root_of(const build_pair_files& f) {
  return {{"rootUri", uri_of_path(f.dir.path().string())}};
}

TEST(server_diagnostics,
     a_fix_in_the_train_clears_the_problem_it_caused_in_the_line) {
  build_pair_files f;
  lsp_client c(quick());
  c.initialize(root_of(f));
  // The speed limit of 95 km/h moved from 850 m to 5850 m: the board at
  // 850 m announces nothing, and the change at 5850 m has no board.
  const int speed = line_starting(f.train_text, "velocita,     850,");
  const int board = line_starting(f.line_text, "indicatori_vmax,  850,");
  // line_starting gives a negative value when no line has the prefix; stopping here keeps later
  // lookups off a line that does not exist.
  ASSERT_GE(speed, 0);
  ASSERT_GE(board, 0);
  std::string moved = f.train_text;
  // The 18 characters replaced become 18 again ("velocita," then four spaces then "5850,"), so
  // every column keeps its place: the new number sits at characters 13 to 16, the range asserted
  // below.
  moved.replace(moved.find("velocita,     850,"), 18, "velocita,    5850,");
  open_document(c, f.train_uri, moved);

  // Only the train was opened, yet the line's diagnostics change too: a check covers the pair and
  // publishes for both files.
  json line = c.diagnostics_for(f.line_uri);
  json unmatched = with_code(line, "speed-board-unmatched");
  ASSERT_EQ(unmatched.size(), 1u) << line.dump();
  EXPECT_EQ(unmatched[0]["range"]["start"]["line"], board);
  // Character 18 is where "850" begins on the board line: the fifteen letters of the key, the
  // comma, then two spaces.
  EXPECT_EQ(unmatched[0]["range"]["start"]["character"], 18);
  EXPECT_EQ(unmatched[0]["severity"], 2);
  json train = c.diagnostics_for(f.train_uri);
  // Version 1 is what open_document gave the train, so this publication belongs to the text just
  // opened.
  EXPECT_EQ(train["version"], 1);
  json missing = with_code(train, "speed-board-missing");
  // Two boards are missing: the moved limit at 5850 m and the one at 99100 m that the unchanged
  // build already lacks, as the later count of one shows.
  ASSERT_EQ(missing.size(), 2u) << train.dump();
  EXPECT_EQ(missing[0]["range"]["start"],
            json({{"line", speed}, {"character", 13}}));
  EXPECT_EQ(missing[0]["range"]["end"],
            json({{"line", speed}, {"character", 17}}));

  // Typed back: both files clear of what the move caused.
  change_document(c, f.train_uri, 2, speed, 13, 14, " ");
  // The change wrote a space over the single character at column 13, the "5", which restores "
  // 850", the original text, as version 2.
  line = c.diagnostics_for(f.line_uri);
  EXPECT_TRUE(with_code(line, "speed-board-unmatched").empty()) << line.dump();
  EXPECT_EQ(with_code(line, "beyond-line").size(), 2u);  // the build's own
  train = c.diagnostics_for(f.train_uri);
  EXPECT_EQ(train["version"], 2);
  EXPECT_EQ(with_code(train, "speed-board-missing").size(), 1u);  // 99100 m
}

TEST(server_diagnostics,
     columns_count_utf16_units_after_accented_and_wide_characters) {
  build_pair_files f;
  lsp_client c(quick());
  c.initialize(root_of(f));
  // The second signal's key holds an accented letter (one unit) and a
  // locomotive (two units, and no Windows-1252 byte); its position takes
  // the first signal's cell.
  const int second = line_starting(f.train_text, "segnale,    4900,");
  std::string text = f.train_text;
  // The 17 replaced characters are "segnale,    4900,"; after the key's seven letters come one
  // unit for the accented letter and two for the locomotive, so the comma is at 10 and, after four
  // spaces, the position 2400 starts at 15.
  text.replace(text.find("segnale,    4900,"), 17,
               "segnale\xC3\xA8\xF0\x9F\x9A\x82,    2400,");
  open_document(c, f.train_uri, text);
  const json d = c.diagnostics_for(f.train_uri);
  // This code is matched as the number 16, not as a name; it is an error (severity 1) at the start
  // of the moved position.
  const json occupied = with_code(d, 16);
  ASSERT_EQ(occupied.size(), 1u) << d.dump();
  EXPECT_EQ(occupied[0]["range"]["start"],
            json({{"line", second}, {"character", 15}}));
  EXPECT_EQ(occupied[0]["severity"], 1);
  const json encoding = with_code(d, "encoding");
  ASSERT_EQ(encoding.size(), 1u) << d.dump();
  // The encoding range covers only the locomotive, units 8 and 9: the end is 10 when counted in
  // UTF-16 units, where a count of UTF-8 bytes would give 13.
  EXPECT_EQ(encoding[0]["range"]["start"],
            json({{"line", second}, {"character", 8}}));
  EXPECT_EQ(encoding[0]["range"]["end"],
            json({{"line", second}, {"character", 10}}));
  // The message names the offending character by its code point.
  EXPECT_NE(encoding[0]["message"].get<std::string>().find("U+1F682"),
            std::string::npos);
}

TEST(server_diagnostics, the_partner_open_in_the_editor_is_read_from_there) {
  build_pair_files f;
  lsp_client c(quick());
  c.initialize(root_of(f));
  // Unsaved: the line shortened to 90 km; the file on disk still says
  // 99.5 km, and so does the train's warning about its terminus.
  std::string shorter = f.line_text;
  // Five characters replace five, so only the line's length changes and every other column matches
  // the file on disk.
  shorter.replace(shorter.find("99500"), 5, "90000");
  open_document(c, f.line_uri, shorter);
  // Waiting for the line's own publication makes sure its unsaved text reached the server before
  // the train is opened.
  c.diagnostics_for(f.line_uri);
  open_document(c, f.train_uri, f.train_text);
  // Gives the first beyond-line message, or an empty string when there is none, so the find below
  // fails instead of indexing an empty array.
  const auto beyond = [](const json& d) {
    const json w = with_code(d, "beyond-line");
    return w.empty() ? std::string() : w[0]["message"].get<std::string>();
  };
  // The train's own version: what the check made once it was open.
  json train;
  // Publications without a version, made for the train as the partner before it was open, are
  // passed over; a null result ends the loop as well.
  do {
    train = c.diagnostics_for(f.train_uri);
  } while (!train.is_null() && !train.contains("version"));
  EXPECT_NE(beyond(train).find("at 90+000"), std::string::npos) << train.dump();
  // Closed unsaved, the line is read from disk again (checks made before
  // the close may still come first).
  c.notify("textDocument/didClose", {{"textDocument", {{"uri", f.line_uri}}}});
  // At most three publications are read, since the first may still come from a check made while
  // the line was open and say 90+000.
  bool from_disk = false;
  for (int i = 0; i < 3 && !from_disk; ++i) {
    train = c.diagnostics_for(f.train_uri);
    from_disk = beyond(train).find("at 99+500") != std::string::npos;
  }
  EXPECT_TRUE(from_disk) << train.dump();
}

TEST(server_diagnostics, a_result_for_an_older_text_is_never_published) {
  build_pair_files f;
  std::atomic<int> checks = 0;
  // The hook needs the client, which is built only after the options that carry the hook; the
  // pointer is filled in right after construction.
  lsp_client* client = nullptr;
  const int first = line_starting(f.train_text, "segnale,    2400,");
  server_options o = quick();
  // The text changes while the first check runs.
  o.after_check = [&] {
    // Only the first check injects, so the second check, on version 2, runs undisturbed and the
    // hook cannot feed itself.
    if (checks++ == 0) {
      // Columns 12 to 16 hold "2400" in "segnale,    2400,"; writing 4900 puts the first signal at
      // the second signal's position, so version 2 yields one error with code 16.
      const json range = {{"start", {{"line", first}, {"character", 12}}},
                          {"end", {{"line", first}, {"character", 16}}}};
      json change = {{"range", range}, {"text", "4900"}};
      json params = {{"textDocument", {{"uri", f.train_uri}, {"version", 2}}},
                     {"contentChanges", json::array({change})}};
      // Injected straight into the server's input, the change arrives while the first check is
      // still running, not after its result.
      client->in_process()->inject({{"jsonrpc", "2.0"},
                                    {"method", "textDocument/didChange"},
                                    {"params", params}});
    }
  };
  lsp_client c(o);
  client = &c;
  c.initialize(root_of(f));
  open_document(c, f.train_uri, f.train_text, 1);
  // The first publication waited for must already be for version 2: the result computed on version
  // 1 was dropped.
  const json d = c.diagnostics_for(f.train_uri);
  EXPECT_EQ(d["version"], 2);
  EXPECT_EQ(with_code(d, 16).size(), 1u) << d.dump();
  // At least two checks ran: the one whose result went stale and the one for the injected text.
  EXPECT_GE(checks, 2);
  // skipped holds the messages passed over while waiting; none of them may carry version 1 either.
  for (const json& m : c.skipped) {
    EXPECT_NE(m["params"].value("version", 0), 1) << m.dump();
  }
}

TEST(server_diagnostics, warnings_follow_the_configured_switches) {
  build_pair_files f;
  lsp_client c(quick());
  json init = root_of(f);
  // "no-beyond-line" turns that warning off and "error" raises the remaining warnings to errors.
  init["initializationOptions"] = {{"warnings", {"no-beyond-line", "error"}}};
  c.initialize(init);
  open_document(c, f.train_uri, f.train_text);
  json d = c.diagnostics_for(f.train_uri);
  EXPECT_TRUE(with_code(d, "beyond-line").empty()) << d.dump();
  // Under "error" the warnings are errors.
  ASSERT_EQ(with_code(d, "speed-board-missing").size(), 1u);
  EXPECT_EQ(with_code(d, "speed-board-missing")[0]["severity"], 1);
  // An empty list under the "scenario" section restores the defaults: the warning is back and its
  // severity returns to 2.
  c.notify("workspace/didChangeConfiguration",
           {{"settings", {{"scenario", {{"warnings", json::array()}}}}}});
  d = c.diagnostics_for(f.train_uri);
  EXPECT_EQ(with_code(d, "beyond-line").size(), 1u) << d.dump();
  EXPECT_EQ(with_code(d, "speed-board-missing")[0]["severity"], 2);
  // An unknown name is said to the person, and changes nothing else.
  c.notify("workspace/didChangeConfiguration",
           {{"settings", {{"warnings", {"no-such-warning"}}}}});
  // Here the unknown name comes as a top-level "warnings" key rather than under "scenario"; the
  // loop waits up to five seconds per message and stops at the first showMessage.
  bool told = false;
  while (std::optional<json> m = c.next(std::chrono::seconds(5))) {
    if (m->value("method", "") == "window/showMessage") {
      told = m->dump().find("no-such-warning") != std::string::npos;
      break;
    }
  }
  EXPECT_TRUE(told);
}

TEST(server_diagnostics,
     a_request_before_the_check_is_due_makes_that_check_and_publishes_it) {
  build_pair_files f;
  // What the check publishes when it comes at its moment.
  json expected;
  {
    // A session without a debounce gives the publication to compare against below.
    lsp_client c(quick());
    c.initialize(root_of(f));
    open_document(c, f.train_uri, f.train_text);
    expected = c.diagnostics_for(f.train_uri);
  }
  std::atomic<int> checks = 0;
  server_options o;
  // A 600 ms debounce is long enough that the documentSymbol request arrives before the check
  // would start on its own.
  o.debounce = std::chrono::milliseconds(600);
  o.after_check = [&] { ++checks; };
  lsp_client c(o);
  c.initialize(root_of(f));
  open_document(c, f.train_uri, f.train_text);
  // The outline needs the check at once; the check waiting is not made
  // again once due.
  c.request(2, "textDocument/documentSymbol",
            {{"textDocument", {{"uri", f.train_uri}}}});
  EXPECT_FALSE(c.answer(2).empty());
  // Published before the answer.
  json d;
  // The publication came before the answer, so it sits among the skipped messages; the last one
  // for the train is kept.
  for (const json& m : c.skipped) {
    if (m.value("method", "") == "textDocument/publishDiagnostics" &&
        m["params"]["uri"] == f.train_uri) {
      d = m["params"];
    }
  }
  // Equal to the undelayed session's publication, version and all, so the forced check is the same
  // check.
  ASSERT_EQ(d, expected);
  EXPECT_FALSE(with_code(d, "speed-board-missing").empty()) << d.dump();
  bool again = false;
  // Listening for 1200 ms, twice the debounce, would catch a second publication if the waiting
  // check still ran when due.
  while (std::optional<json> m = c.next(std::chrono::milliseconds(1200))) {
    again =
        again || m->value("method", "") == "textDocument/publishDiagnostics";
  }
  EXPECT_FALSE(again);
  // Exactly one check ran in this session.
  EXPECT_EQ(checks, 1);
}

TEST(server_requests,
     a_request_cancelled_before_it_is_served_gets_minus_32800) {
  build_pair_files f;
  lsp_client c(quick());
  c.initialize(root_of(f));
  open_document(c, f.train_uri, f.train_text);
  // Sent in one write: the cancellation is read before the request is served.
  const auto hover = [&](int id) {
    json params = {{"textDocument", {{"uri", f.train_uri}}},
                   {"position", {{"line", 1}, {"character", 2}}}};
    json m = {{"jsonrpc", "2.0"}, {"id", id}};
    m["method"] = "textDocument/hover";
    m["params"] = params;
    return scenario::testing::frame_of(m);
  };
  json cancel = {{"jsonrpc", "2.0"}, {"method", "$/cancelRequest"}};
  cancel["params"] = {{"id", 7}};
  // A single write puts all three messages in the input together, so the reader meets the
  // cancellation of 7 before serving it; request 8 follows to show serving goes on.
  c.write_raw(hover(7) + scenario::testing::frame_of(cancel) + hover(8));
  const json cancelled = c.answer(7);
  // -32800 is the LSP code for a cancelled request.
  EXPECT_EQ(cancelled["error"]["code"], -32800) << cancelled.dump();
  const json served = c.answer(8);
  EXPECT_NE(served["result"]["contents"]["value"].get<std::string>().find(
                "the train's cars"),
            std::string::npos)
      << served.dump();
}

TEST(server_requests, outline_hover_and_definition_on_the_build_line) {
  build_pair_files f;
  lsp_client c(quick());
  c.initialize(root_of(f));
  open_document(c, f.line_uri, f.line_text);
  const int board = line_starting(f.line_text, "cartello_indicatore,  8850,");
  const int tunnel = line_starting(f.line_text, "montagna,   8900,");
  // Character 30 lies past "cartello_indicatore,  8850," (27 characters); from there the
  // definition leads to the tunnel's record.
  c.request(1, "textDocument/definition",
            {{"textDocument", {{"uri", f.line_uri}}},
             {"position", {{"line", board}, {"character", 30}}}});
  const json to = c.answer(1)["result"];
  ASSERT_EQ(to.size(), 1u) << to.dump();
  EXPECT_EQ(to[0]["uri"], f.line_uri);
  EXPECT_EQ(to[0]["range"]["start"]["line"], tunnel);
  c.request(2, "textDocument/hover",
            {{"textDocument", {{"uri", f.line_uri}}},
             {"position", {{"line", tunnel}, {"character", 1}}}});
  const std::string h = c.answer(2)["result"]["contents"]["value"];
  EXPECT_NE(h.find("named VALDORMIA"), std::string::npos) << h;
  c.request(3, "textDocument/documentSymbol",
            {{"textDocument", {{"uri", f.line_uri}}}});
  const json symbols = c.answer(3)["result"];
  std::vector<std::string> sections;
  // Top-level symbols are the sections in file order; "[montagne]" is the fourth, index 3, and its
  // first child is the tunnel.
  for (const json& s : symbols) sections.push_back(s["name"]);
  EXPECT_EQ(sections, (std::vector<std::string>{
                          "[generale]", "[curve]", "[pendenze]", "[montagne]",
                          "[cartelli]", "[indicazioni]", "[fine]"}));
  EXPECT_EQ(symbols[3]["children"][0]["name"], "tunnel 3+650 to 3+750");
}

// The text a formatting answer leaves: its edits applied to `text`.
std::string formatted_by(lsp_client& c, int id, const std::string& uri,
                         std::string text) {
  c.request(id, "textDocument/formatting",
            {{"textDocument", {{"uri", uri}}},
             {"options", {{"tabSize", 4}, {"insertSpaces", true}}}});
  const json edits = c.answer(id)["result"];
  // Edits are applied from last to first, so that each leaves the ranges of the earlier ones in
  // place when the server lists them in text order.
  for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
    const json& r = (*it)["range"];
    apply_edit(text,
               {{r["start"]["line"], r["start"]["character"]},
                {r["end"]["line"], r["end"]["character"]}},
               (*it)["newText"].get<std::string>());
  }
  return text;
}

TEST(server_requests,
     formatting_gives_the_formatters_text_in_the_editors_characters) {
  build_pair_files f;
  lsp_client c(quick());
  c.initialize(root_of(f));
  // A badly spaced copy with an accented name; the editor read the file as
  // Latin-1, so the byte 0x80 of the name is U+0080.
  std::string spaced = f.train_text;
  spaced.replace(spaced.find("TARVENA"), 7, "T\xC3\x80RV\xC2\x80NA");
  // Each ",  " becomes a comma and five spaces; the index skips the six inserted characters, which
  // begin with ",  " again and would otherwise be matched without end.
  for (size_t at = 0; (at = spaced.find(",  ", at)) != std::string::npos;) {
    spaced.replace(at, 3, ",     ");
    at += 6;
  }
  open_document(c, f.train_uri, spaced);
  // The editor's text goes back to the file's bytes; formatting those and widening each byte to
  // one character gives what the editor shows of the formatted file.
  const std::string bytes = utf8_to_windows1252(spaced, nullptr);
  std::string canonical;
  for (unsigned char b : format_description(bytes)) append_utf8(canonical, b);
  // Were the copy already canonical, the equality below would pass with no edits at all.
  ASSERT_NE(canonical, spaced);
  const std::string once = formatted_by(c, 1, f.train_uri, spaced);
  EXPECT_EQ(once, canonical);
  // The accented name comes through the round trip over the file's bytes unchanged.
  EXPECT_NE(once.find("T\xC3\x80RV\xC2\x80NA"), std::string::npos);
  // Formatted text asks for no edit.
  c.notify("textDocument/didChange",
           {{"textDocument", {{"uri", f.train_uri}, {"version", 2}}},
            {"contentChanges", json::array({{{"text", once}}})}});
  c.request(2, "textDocument/formatting",
            {{"textDocument", {{"uri", f.train_uri}}},
             {"options", {{"tabSize", 4}, {"insertSpaces", true}}}});
  // An empty array, not null: formatted text yields no edits.
  EXPECT_EQ(c.answer(2)["result"], json::array());
}

TEST(server_requests,
     formatting_is_refused_while_the_text_holds_what_the_file_cannot) {
  build_pair_files f;
  lsp_client c(quick());
  c.initialize(root_of(f));
  // A badly spaced record (so that formatting would change the text) and
  // a name with an emoji, which Windows-1252 has no byte for.
  std::string text = f.train_text;
  text.replace(text.find("TARVENA"), 7, "TARVENA \xF0\x9F\x9A\x86");
  // The 15 characters "numero vetture," gain six trailing spaces, which formatting would change.
  text.replace(text.find("numero vetture,"), 15, "numero vetture,      ");
  open_document(c, f.train_uri, text);
  // The emoji is reported once, as an encoding error.
  EXPECT_EQ(with_code(c.diagnostics_for(f.train_uri), "encoding").size(), 1u);
  c.request(1, "textDocument/formatting",
            {{"textDocument", {{"uri", f.train_uri}}},
             {"options", {{"tabSize", 4}, {"insertSpaces", true}}}});
  const json refused = c.answer(1);
  EXPECT_FALSE(refused.contains("result")) << refused.dump();
  // -32803 is the LSP code for a failed request; the message carries the reason.
  EXPECT_EQ(refused["error"]["code"], -32803);
  const std::string why = refused["error"]["message"];
  EXPECT_NE(why.find("Windows-1252 cannot store"), std::string::npos) << why;
  EXPECT_NE(why.find("U+1F686"), std::string::npos) << why;
  // Once the character is gone, the same text formats.
  const std::string plain = text.substr(0, text.find(" \xF0\x9F")) +
                            text.substr(text.find("\xF0\x9F") + 4);
  // The text without the space and the four emoji bytes is sent whole as version 2; the extra
  // spaces stay, so formatting now returns edits.
  c.notify("textDocument/didChange",
           {{"textDocument", {{"uri", f.train_uri}, {"version", 2}}},
            {"contentChanges", json::array({{{"text", plain}}})}});
  EXPECT_NE(formatted_by(c, 2, f.train_uri, plain), plain);
}

TEST(server_requests, parameters_of_the_wrong_type_get_minus_32602) {
  build_pair_files f;
  lsp_client c(quick());
  c.initialize(root_of(f));
  open_document(c, f.train_uri, f.train_text);
  const json doc = {{"uri", f.train_uri}};
  const json at = {{"line", 1}, {"character", 2}};
  // Each case has a real method with params wrong in one place: a line that is a string, boolean,
  // fraction or negative, a numeric or null uri, a missing or null position, params as an array, a
  // range end that is a number, a textDocument given as a string.
  const struct {
    const char* method;
    json params;
  } cases[] = {
      {"textDocument/hover",
       {{"textDocument", doc},
        {"position", {{"line", "1"}, {"character", 2}}}}},
      {"textDocument/hover",
       {{"textDocument", doc},
        {"position", {{"line", true}, {"character", 2}}}}},
      {"textDocument/hover",
       {{"textDocument", doc},
        {"position", {{"line", 1.5}, {"character", 2}}}}},
      {"textDocument/hover",
       {{"textDocument", doc}, {"position", {{"line", -1}, {"character", 2}}}}},
      {"textDocument/hover",
       {{"textDocument", {{"uri", 5}}}, {"position", at}}},
      {"textDocument/hover", {{"textDocument", doc}}},
      {"textDocument/hover", json::array({doc, at})},
      // Not open: still refused for its position, not answered with null.
      {"textDocument/completion",
       {{"textDocument", {{"uri", "file:///nowhere-.txt"}}},
        {"position", {{"line", "x"}, {"character", 0}}}}},
      {"textDocument/definition",
       {{"textDocument", doc}, {"position", nullptr}}},
      {"textDocument/codeAction",
       {{"textDocument", doc}, {"range", {{"start", at}, {"end", 3}}}}},
      {"textDocument/documentSymbol", {{"textDocument", "file:///x-.txt"}}},
      {"textDocument/formatting", {{"textDocument", {{"uri", nullptr}}}}},
  };
  // Ids rise from 10 with each case, so every answer is matched to its own case.
  int id = 10;
  for (const auto& k : cases) {
    c.request(id, k.method, k.params);
    const json a = c.answer(id++);
    EXPECT_FALSE(a.contains("result")) << k.method << k.params.dump();
    // -32602 is the JSON-RPC code for invalid params.
    EXPECT_EQ(a["error"]["code"], -32602) << k.method << k.params.dump();
  }
  // The server goes on serving.
  c.request(id, "textDocument/hover",
            {{"textDocument", doc}, {"position", at}});
  EXPECT_TRUE(c.answer(id)["result"].is_object());
}

TEST(server_requests, snippets_only_for_a_client_that_takes_them) {
  build_pair_files f;
  // One fresh session without snippet support and one with it.
  for (const bool snippets : {false, true}) {
    lsp_client c(quick());
    json init = root_of(f);
    if (snippets) {
      init["capabilities"]["textDocument"]["completion"]["completionItem"]
          ["snippetSupport"] = true;
    }
    c.initialize(init);
    open_document(c, f.train_uri, f.train_text);
    const int signal = line_starting(f.train_text, "segnale,");
    ASSERT_GE(signal, 0);
    // Character 3 lies inside the key "segnale", where a key can be completed.
    c.request(1, "textDocument/completion",
              {{"textDocument", {{"uri", f.train_uri}}},
               {"position", {{"line", signal}, {"character", 3}}}});
    const json items = c.answer(1)["result"]["items"];
    ASSERT_FALSE(items.empty()) << snippets;
    for (const json& i : items) {
      // In LSP's InsertTextFormat 1 is plain text and 2 a snippet; placeholders appear as "${"
      // only in snippets.
      EXPECT_EQ(i["insertTextFormat"], snippets ? 2 : 1) << i.dump();
      const std::string text = i["insertText"];
      EXPECT_EQ(text.find("${") != std::string::npos, snippets) << text;
    }
    // In the middle of a field no key can stand.
    c.request(2, "textDocument/completion",
              {{"textDocument", {{"uri", f.train_uri}}},
               {"position", {{"line", signal}, {"character", 12}}}});
    // An empty list, not null.
    EXPECT_EQ(c.answer(2)["result"]["items"], json::array());
  }
}

TEST(server_diagnostics, a_document_publishes_at_most_a_thousand_and_a_count) {
  build_pair_files f;
  // Each repeated adhesion record is a warning of its own.
  std::string train = f.train_text;
  std::string repeated;
  // 1500 copies of one record, each a warning of its own.
  for (int i = 0; i < 1500; ++i) repeated += "aderenza,   0,    100\r\n";
  const size_t adhesion = train.find("[aderenze]\r\n");
  ASSERT_NE(adhesion, std::string::npos);
  // 12 is the length of "[aderenze]\r\n", so the copies go right after the section's heading.
  train.insert(adhesion + 12, repeated);
  // Checking the pair directly, outside the server, counts every finding of the train, to compare
  // with what is published.
  const check_result all = check_descriptions(
      {"line.txt", utf8_to_windows1252(f.line_text, nullptr), {}},
      {"train.txt", utf8_to_windows1252(train, nullptr), {}}, {}, translator());
  size_t in_train = 0;
  for (const finding& x : all.findings) in_train += x.file == "train.txt";
  ASSERT_GT(in_train, 1500u);

  lsp_client c(quick());
  c.initialize(root_of(f));
  open_document(c, f.train_uri, train);
  const json d = c.diagnostics_for(f.train_uri)["diagnostics"];
  // The server keeps 1000 diagnostics and appends one more that counts the rest.
  ASSERT_EQ(d.size(), 1001u);
  const json& more = d.back();
  EXPECT_EQ(more["code"], "more-problems");
  const std::string message = more["message"];
  // The message starts with the number left out: with 1503 findings it begins "503 more problems";
  // rfind at position 0 tests only the prefix.
  EXPECT_EQ(
      message.rfind(std::to_string(in_train - 1000) + " more problems", 0), 0u)
      << message;
  EXPECT_EQ(more["severity"], 2);  // only warnings are left out
}

// The session speaks the language of the `locale` the client sends at
// initialize, English without one or for a language it has no words for:
// hovers, the outline, quick-fix titles, the server's own diagnostics and
// its refusals; the codes and the source stay as they are.
TEST(server_requests, the_session_speaks_the_locale_sent_at_initialize) {
  // Per case, the locale sent and the text each answer must hold; "fr" gets English, and "it-IT"
  // gets the same Italian as "it".
  const struct {
    std::optional<std::string> locale;
    const char* hover;     // on the tunnel named by its board
    const char* tunnel;    // its outline name
    const char* fix;       // the quick fix of a repeated record
    const char* encoding;  // the diagnostic of an emoji
    const char* refusal;   // why formatting is refused
  } cases[] = {
      {std::nullopt, "named VALDORMIA", "tunnel 3+650 to 3+750",
       "Remove the repeated record", "has no Windows-1252 byte",
       "Windows-1252 cannot store"},
      {"fr", "named VALDORMIA", "tunnel 3+650 to 3+750",
       "Remove the repeated record", "has no Windows-1252 byte",
       "Windows-1252 cannot store"},
      {"it", "di nome VALDORMIA", "galleria da 3+650 a 3+750",
       "Togli il record ripetuto", "non ha un byte Windows-1252",
       "Windows-1252 non pu\xC3\xB2 memorizzare"},
      {"it-IT", "di nome VALDORMIA", "galleria da 3+650 a 3+750",
       "Togli il record ripetuto", "non ha un byte Windows-1252",
       "Windows-1252 non pu\xC3\xB2 memorizzare"},
  };
  for (const auto& c : cases) {
    const std::string which = c.locale.value_or("(none)");
    // A fresh fixture and session per case, so nothing carries over from one locale to the next.
    build_pair_files f;
    lsp_client client(quick());
    json init = root_of(f);
    if (c.locale) init["locale"] = *c.locale;
    client.initialize(init);

    open_document(client, f.line_uri, f.line_text);
    const int tunnel = line_starting(f.line_text, "montagna,   8900,");
    client.request(1, "textDocument/hover",
                   {{"textDocument", {{"uri", f.line_uri}}},
                    {"position", {{"line", tunnel}, {"character", 1}}}});
    const std::string h = client.answer(1)["result"]["contents"]["value"];
    EXPECT_NE(h.find(c.hover), std::string::npos) << which << ": " << h;
    client.request(2, "textDocument/documentSymbol",
                   {{"textDocument", {{"uri", f.line_uri}}}});
    EXPECT_EQ(client.answer(2)["result"][3]["children"][0]["name"], c.tunnel)
        << which;

    // A repeated adhesion record (a warning with a fix) and an emoji in a
    // station's name (an error of the server's own).
    std::string train = f.train_text;
    const size_t adhesion = train.find("[aderenze]\r\n");
    ASSERT_NE(adhesion, std::string::npos);
    // Two copies right after the heading make a repeated record.
    train.insert(adhesion + 12,
                 "aderenza,   0,    100\r\naderenza,   0,    100\r\n");
    train.replace(train.find("TARVENA"), 7, "TARVENA \xF0\x9F\x9A\x86");
    open_document(client, f.train_uri, train);
    const json d = client.diagnostics_for(f.train_uri);
    const json encoding = with_code(d, "encoding");
    ASSERT_EQ(encoding.size(), 1u) << which << ": " << d.dump();
    // The source stays "scenario" whatever the language.
    EXPECT_EQ(encoding[0]["source"], "scenario");
    EXPECT_NE(encoding[0]["message"].get<std::string>().find(c.encoding),
              std::string::npos)
        << which << ": " << encoding.dump();
    const json repeated = with_code(d, "duplicate-record");
    ASSERT_FALSE(repeated.empty()) << which << ": " << d.dump();
    const int line = repeated[0]["range"]["start"]["line"];
    // The context lists no diagnostics, so the server finds the action from its own diagnostics at
    // that line.
    client.request(3, "textDocument/codeAction",
                   {{"textDocument", {{"uri", f.train_uri}}},
                    {"range",
                     {{"start", {{"line", line}, {"character", 0}}},
                      {"end", {{"line", line}, {"character", 0}}}}},
                    {"context", {{"diagnostics", json::array()}}}});
    const json actions = client.answer(3)["result"];
    ASSERT_EQ(actions.size(), 1u) << which << ": " << actions.dump();
    EXPECT_EQ(actions[0]["title"], c.fix) << which;
    EXPECT_EQ(actions[0]["diagnostics"][0]["code"], "duplicate-record");

    client.request(4, "textDocument/formatting",
                   {{"textDocument", {{"uri", f.train_uri}}},
                    {"options", {{"tabSize", 4}, {"insertSpaces", true}}}});
    const json refused = client.answer(4);
    EXPECT_EQ(refused["error"]["code"], -32803) << which;
    EXPECT_NE(refused["error"]["message"].get<std::string>().find(c.refusal),
              std::string::npos)
        << which << ": " << refused.dump();
  }
}

// A train saved as UTF-8 and opened as Windows-1252, as the extension opens
// descriptions: the warning at the first garbled line, and the quick fix
// whose edits give the editor the meant letters, which it saves as the
// Windows-1252 bytes `scenario fmt --from-utf8` writes.
TEST(server_actions, a_file_saved_as_utf8_is_converted_by_a_quick_fix) {
  build_pair_files f;
  lsp_client c(quick());
  c.initialize(root_of(f));
  const int luvea = line_starting(f.train_text, "stazione,   17600,");
  ASSERT_GE(luvea, 0);
  // Each UTF-8 byte of the meant name becomes one character, as an editor reading the bytes as
  // Windows-1252 shows them.
  std::string text = f.train_text;
  // What the editor shows of the UTF-8 bytes of "CITTÀ D'ESÈ".
  text.replace(text.find("LUVEA"), 5,
               windows1252_to_utf8("CITT\xC3\x80 D'ES\xC3\x88"));
  open_document(c, f.train_uri, text);
  const json d = c.diagnostics_for(f.train_uri);
  const json w = with_code(d, "utf8-text");
  ASSERT_EQ(w.size(), 1u) << d.dump();
  // Back in file bytes each character is one byte, so the byte index on the line is the column;
  // the range spans that byte and the next, the first garbled letter.
  const int column = static_cast<int>(
      line_text(utf8_to_windows1252(text, nullptr), luvea).find('\xC3'));
  EXPECT_EQ(w[0]["range"]["start"],
            json({{"line", luvea}, {"character", column}}));
  EXPECT_EQ(w[0]["range"]["end"],
            json({{"line", luvea}, {"character", column + 2}}));
  EXPECT_EQ(w[0]["severity"], 2);
  // The message shows the name as it was meant.
  EXPECT_NE(
      w[0]["message"].get<std::string>().find("CITT\xC3\x80 D'ES\xC3\x88"),
      std::string::npos)
      << w.dump();

  c.request(1, "textDocument/codeAction",
            {{"textDocument", {{"uri", f.train_uri}}},
             {"range",
              {{"start", {{"line", luvea}, {"character", 0}}},
               {"end", {{"line", luvea}, {"character", 0}}}}},
             {"context", {{"diagnostics", json::array()}}}});
  const json actions = c.answer(1)["result"];
  ASSERT_EQ(actions.size(), 1u) << actions.dump();
  EXPECT_EQ(actions[0]["title"], "Convert the file from UTF-8 to Windows-1252");
  EXPECT_EQ(actions[0]["diagnostics"][0]["code"], "utf8-text");
  const json edits = actions[0]["edit"]["changes"][f.train_uri];
  // The conversion arrives as exactly two edits to the train.
  ASSERT_EQ(edits.size(), 2u) << edits.dump();
  // Applied last first, so that the earlier ranges still hold.
  std::string fixed = text;
  for (auto e = edits.rbegin(); e != edits.rend(); ++e) {
    const json& r = (*e)["range"];
    apply_edit(fixed,
               {{r["start"]["line"], r["start"]["character"]},
                {r["end"]["line"], r["end"]["character"]}},
               (*e)["newText"].get<std::string>());
  }
  // Expected: the fixture with LUVEA replaced by the meant name.
  std::string meant = f.train_text;
  meant.replace(meant.find("LUVEA"), 5, "CITT\xC3\x80 D'ES\xC3\x88");
  EXPECT_EQ(fixed, meant);

  // Elsewhere, or with a character Windows-1252 lacks, nothing is offered.
  c.request(2, "textDocument/codeAction",
            {{"textDocument", {{"uri", f.train_uri}}},
             {"range",
              {{"start", {{"line", 0}, {"character", 0}}},
               {"end", {{"line", 0}, {"character", 0}}}}},
             {"context", {{"diagnostics", json::array()}}}});
  EXPECT_TRUE(c.answer(2)["result"].empty());
  // Inserts, as version 2, a comment line before "[fine]" holding a character Windows-1252 lacks,
  // its UTF-8 bytes read one by one.
  change_document(c, f.train_uri, 2, line_starting(text, "[fine]"), 0, 0,
                  windows1252_to_utf8("-- \xE2\x86\x92\r\n"));
  // The garbled-text warning remains with the new line.
  EXPECT_EQ(with_code(c.diagnostics_for(f.train_uri), "utf8-text").size(), 1u);
  c.request(3, "textDocument/codeAction",
            {{"textDocument", {{"uri", f.train_uri}}},
             {"range",
              {{"start", {{"line", luvea}, {"character", 0}}},
               {"end", {{"line", luvea}, {"character", 0}}}}},
             {"context", {{"diagnostics", json::array()}}}});
  const json none = c.answer(3);
  // Yet no conversion is offered, even at the garbled station.
  EXPECT_TRUE(none["result"].empty()) << none.dump();
}

}  // namespace
}  // namespace scenario::editing
