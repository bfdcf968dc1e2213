/*
 * Runs a JSON-RPC language server over a message stream. run takes batches of messages until a
 * check falls due, handles each as a request or notification, then runs the checks whose debounce
 * has passed. Open documents live in documents_ keyed by path, and each change schedules a check
 * of every pair the path belongs to. check_pair stores an analysis for the line and the train,
 * tagged with the versions it checked. Requests read analyses_ through analysis_of, which checks
 * again without publishing when a version is stale; initialize must come first, and after shutdown
 * only exit acts.
 */
#include "editing/server.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <future>
#include <system_error>

#include "editing/completion.h"
#include "editing/diagnostics.h"
#include "editing/formatter.h"
#include "editing/hover.h"
#include "editing/outline.h"
#include "editing/pair_check.h"
#include "editing/pair_request.h"
#include "editing/picture.h"
#include "editing/quick_fixes.h"
#include "editing/request_params.h"

namespace scenario::editing {
namespace {

using clock = std::chrono::steady_clock;

// In the Language Server Protocol, sync kind 2 means incremental changes, which did_change applies
// as ranged edits.
constexpr int sync_incremental = 2;

// Ids compare by their JSON text, so the number 1 and the string "1" stay distinct keys.
std::string id_key(const json& id) { return id.dump(); }

long long ms_since(clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() -
                                                               start)
      .count();
}

// The method a message names, or empty.
std::string method_of(const json& body) {
  if (!body.is_object() || !body.contains("method") ||
      !body["method"].is_string()) {
    return {};
  }
  return body["method"].get<std::string>();
}

}  // namespace

server::server(std::shared_ptr<std::istream> in, std::ostream& out,
               std::ostream& log, server_options options)
    : input_(std::move(in)),
      out_(out),
      log_(log),
      options_(std::move(options)) {}

server::~server() = default;

void server::inject(json message) { input_.inject(std::move(message)); }

int server::run() {
  input_.start();
  while (!exited_) {
    // With nothing pending, the wait for input ends after a day; otherwise it ends at the earliest
    // due check, so debounced checks run on time even when no message comes.
    clock::time_point until = clock::now() + std::chrono::hours(24);
    for (const pending_check& p : pending_) until = std::min(until, p.due);
    std::deque<read_message> batch = input_.take_batch(until);
    // A request cancelled before it is served is answered as cancelled.
    std::set<std::string> cancelled;
    // Cancellations are gathered from the whole batch first, so a request is refused even when its
    // cancellation comes after it in the same batch.
    for (const read_message& m : batch) {
      if (m.what == read_message::kind::message &&
          method_of(m.body) == "$/cancelRequest" && m.body.contains("params") &&
          m.body["params"].is_object() && m.body["params"].contains("id")) {
        cancelled.insert(id_key(m.body["params"]["id"]));
      }
    }
    for (read_message& m : batch) {
      // The end of input stops the loop as exit does, and the rest of the batch is not handled.
      if (m.what == read_message::kind::end) {
        exited_ = true;
        break;
      }
      handle(m, cancelled);
      if (exited_) break;
    }
    if (!exited_) run_due_checks();
  }
  // The exit code is 0 only when shutdown came before exit or before the end of input.
  return shut_down_ ? 0 : 1;
}

void server::handle(read_message& m, const std::set<std::string>& cancelled) {
  if (m.what == read_message::kind::malformed) {
    log("malformed message: " + m.error);
    send(make_error(nullptr, parse_error, m.error));
    return;
  }
  const json& b = m.body;
  // A body that is not an object, or lacks "jsonrpc": "2.0", is answered with its id when it has
  // one, else with a null id.
  if (!b.is_object() || b.value("jsonrpc", json()) != "2.0") {
    const json id = b.is_object() && b.contains("id") ? b["id"] : json();
    send(make_error(id, invalid_request, "not a JSON-RPC 2.0 message"));
    return;
  }
  if (!b.contains("method")) return;  // an answer to no request of ours
  const bool is_request = b.contains("id");
  if (!b["method"].is_string() ||
      (is_request && !b["id"].is_number_integer() && !b["id"].is_string())) {
    send(make_error(is_request ? b["id"] : json(), invalid_request,
                    "a message needs a method name and a number or string id"));
    return;
  }
  const std::string method = b["method"];
  // Moved out of the message, which is done with once handled: a
  // document's text is never copied whole.
  json params =
      b.contains("params") ? std::move(m.body["params"]) : json::object();
  // A notification gets no answer, so a failure in one, such as a missing field read with at(), is
  // only logged.
  if (!is_request) {
    try {
      handle_notification(method, params);
    } catch (const std::exception& e) {
      log(method + ": " + e.what());
    }
    return;
  }
  const json& id = b["id"];
  if (cancelled.count(id_key(id)) > 0) {
    send(make_error(id, request_cancelled, "cancelled"));
    return;
  }
  handle_request(id, method, params);
}

void server::handle_request(const json& id, const std::string& method,
                            const json& params) {
  // After shutdown every request is refused, and before initialize only initialize is taken; a
  // second initialize is refused.
  if (shut_down_) {
    send(make_error(id, invalid_request, "the server is shut down"));
    return;
  }
  if (!initialized_ && method != "initialize") {
    send(make_error(id, server_not_initialized, "not initialized"));
    return;
  }
  if (initialized_ && method == "initialize") {
    send(make_error(id, invalid_request, "already initialized"));
    return;
  }
  try {
    json result;
    if (method == "initialize") {
      result = initialize(params);
    } else if (method == "shutdown") {
      // shutdown answers with a null result and only sets the flag; the loop ends on a later exit.
      shut_down_ = true;
    } else if (method == "textDocument/hover") {
      result = hover(params);
    } else if (method == "textDocument/completion") {
      result = completion(params);
    } else if (method == "textDocument/documentSymbol") {
      result = symbols(params);
    } else if (method == "textDocument/formatting") {
      result = formatting(params);
    } else if (method == "textDocument/codeAction") {
      result = code_action(params);
    } else if (method == "textDocument/definition") {
      result = definition(params);
    } else if (method == picture_method) {
      result = picture(params);
    } else if (method == pair_method) {
      result = pair(params);
    } else {
      send(make_error(id, method_not_found, "no method " + method));
      return;
    }
    send(make_response(id, std::move(result)));
  } catch (const json::exception& e) {
    send(make_error(id, invalid_params, e.what()));
  } catch (const request_refused& r) {
    send(make_error(id, r.code, r.what()));
  }
}

void server::handle_notification(const std::string& method, json& params) {
  if (method == "exit") {
    exited_ = true;
    return;
  }
  // Before initialize or after shutdown, every notification except exit is dropped.
  if (!initialized_ || shut_down_) return;
  if (method == "textDocument/didOpen") {
    did_open(params);
  } else if (method == "textDocument/didChange") {
    did_change(params);
  } else if (method == "textDocument/didClose") {
    did_close(params);
  } else if (method == "textDocument/didSave") {
    const std::string path = path_of_document(
        params.at("textDocument").at("uri").get<std::string>());
    // An open file is checked from its edited text on each change, so a save schedules a check
    // only for a file that documents_ does not hold.
    if (!documents_.count(path)) schedule(path);
  } else if (method == "workspace/didChangeConfiguration") {
    configure(params.value("settings", json::object()));
  }
}

json server::initialize(const json& params) {
  // The flag is set first, so the session counts as initialized even if a later step throws.
  initialized_ = true;
  std::string root;
  // rootUri is preferred over rootPath; with neither, the root stays empty and pair_finder is
  // given an empty path.
  if (params.contains("rootUri") && params["rootUri"].is_string()) {
    root = path_of_uri(params["rootUri"].get<std::string>());
  } else if (params.contains("rootPath") && params["rootPath"].is_string()) {
    root = params["rootPath"];
  }
  // The language of the session's texts: the editor's, or English.
  tr_ = translator();
  if (params.contains("locale") && params["locale"].is_string()) {
    tr_ = translator::for_locale(params["locale"].get<std::string>());
  }
  snippet_support_ = false;
  if (const json* s =
          member_at(params, {"capabilities", "textDocument", "completion",
                             "completionItem", "snippetSupport"})) {
    // Snippets are used only when the client sends a boolean true; any other value leaves them
    // off.
    snippet_support_ = s->is_boolean() && s->get<bool>();
  }
  root_ = path_of_utf8(root);
  pairs_ = pair_finder(root_);
  if (!pairs_.problem().empty()) log(pairs_.problem());
  // Options are read after root_ is set, because configure resolves a relative compileFolder
  // against it.
  if (params.contains("initializationOptions")) {
    configure(params["initializationOptions"]);
  }
  return {
      {"capabilities",
       {{"textDocumentSync",
         {{"openClose", true}, {"change", sync_incremental}, {"save", true}}},
        {"hoverProvider", true},
        {"completionProvider", {{"triggerCharacters", json::array()}}},
        {"documentSymbolProvider", true},
        {"documentFormattingProvider", true},
        {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
        {"definitionProvider", true}}},
      {"serverInfo", {{"name", "scenario lsp"}}}};
}

// {"warnings": ["no-signal-spacing", "error"]}: the -W switches' values, at
// the top or under "scenario".
void server::configure(const json& settings) {
  const json* s = &settings;
  if (settings.is_object() && settings.contains("scenario")) {
    s = &settings["scenario"];
  }
  if (s->is_object() && s->contains("compileFolder") &&
      (*s)["compileFolder"].is_string()) {
    const fs::path folder =
        path_of_utf8((*s)["compileFolder"].get<std::string>());
    // A relative folder is joined to the root, while an absolute one stands alone, as
    // std::filesystem's operator/ does. An empty string clears the setting, so pair_answer falls
    // back to the line's folder.
    compile_folder_ = folder.empty() ? folder : root_ / folder;
  }
  // Without a warnings entry the earlier warning options stay, and nothing is checked again.
  if (!s->is_object() || !s->contains("warnings")) return;
  // Options start from their defaults each time, so a switch dropped from the list no longer
  // applies. A bad switch is logged and shown to the user, and the loop goes on to the rest.
  warning_options o;
  for (const json& w : (*s)["warnings"]) {
    std::string why;
    if (!w.is_string() ||
        !apply_warning_switch(o, w.get<std::string>(), &why, tr_)) {
      log("warning switch " + w.dump() + ": " + why);
      send(make_notification(
          "window/showMessage",
          {{"type", 2}, {"message", "scenario: -W" + w.dump() + ": " + why}}));
    }
  }
  warnings_ = std::move(o);
  // Every open document is checked again under the new warnings.
  schedule_all();
}

void server::did_open(json& params) {
  json& td = params.at("textDocument");
  document d;
  d.uri = td.at("uri").get<std::string>();
  d.path = path_of_document(d.uri);
  // A URI that gives no file path keys the document by the URI itself; find falls back the same
  // way, so both agree.
  if (d.path.empty()) d.path = d.uri;
  d.version = td.value("version", 0);
  // The text is moved out of the message, so a large document is not copied.
  d.text = std::move(td.at("text").get_ref<std::string&>());
  const std::string path = d.path;
  documents_[path] = std::move(d);
  schedule(path);
}

void server::did_change(json& params) {
  document* d = find(params.at("textDocument"));
  if (d == nullptr) return;
  // Changes apply in order, each to the text left by the one before: a ranged change edits it in
  // place, and one without a range replaces it whole.
  for (json& c : params.at("contentChanges")) {
    if (c.contains("range")) {
      apply_edit(d->text, range_param(c["range"]),
                 c.at("text").get<std::string>());
    } else {
      d->text = std::move(c.at("text").get_ref<std::string&>());
    }
  }
  // Without a version in the message the version still goes up by one, so analyses stored for the
  // old text no longer match.
  d->version = params["textDocument"].value("version", d->version + 1);
  schedule(d->path);
}

void server::did_close(const json& params) {
  document* d = find(params.at("textDocument"));
  if (d == nullptr) return;
  const std::string path = d->path;
  const std::string uri = d->uri;
  // The buffer and its analysis are erased before scheduling, so pairs_of and text_of now read the
  // file from disk.
  documents_.erase(path);
  analyses_.erase(path);
  // The file on disk is what counts now for its partner.
  schedule(path);
  // An empty list clears what the editor shows for the closed file now; a later check of its
  // partner may publish findings read from disk.
  send(make_notification("textDocument/publishDiagnostics",
                         {{"uri", uri}, {"diagnostics", json::array()}}));
}

document* server::find(const json& text_document) {
  const json& uri = text_document.at("uri");
  // A uri that is not a string is refused with a message that shows the value sent.
  if (!uri.is_string()) {
    throw request_refused{
        invalid_params, "textDocument.uri must be a string, not " + uri.dump()};
  }
  std::string path = path_of_document(uri.get<std::string>());
  if (path.empty()) path = uri.get<std::string>();
  const auto it = documents_.find(path);
  // Null when the document is not open; callers then answer with null or an empty list.
  return it == documents_.end() ? nullptr : &it->second;
}

std::vector<fs::path> server::open_paths() const {
  std::vector<fs::path> v;
  for (const auto& [path, d] : documents_) v.push_back(path_of_utf8(path));
  return v;
}

std::vector<description_pair> server::pairs_of(const std::string& path) const {
  bool train_text = false;
  const auto it = documents_.find(path);
  if (it != documents_.end()) {
    // Whether the text looks like a train decides how pair_finder places the path. An open buffer
    // is judged as edited and a closed file from disk; an unreadable file counts as no train.
    train_text = looks_like_train(it->second.text);
  } else {
    const description_text t = load_description(path_of_utf8(path));
    train_text = t.text && looks_like_train(*t.text);
  }
  return pairs_.pairs_of(path_of_utf8(path), train_text, open_paths());
}

void server::schedule(const std::string& path) {
  // Each pair gets at most one pending entry: a new change moves its due time later instead of
  // queueing a second check, so steady typing keeps putting it off by the debounce.
  const clock::time_point due = clock::now() + options_.debounce;
  for (const description_pair& p : pairs_of(path)) {
    const auto it = std::find_if(pending_.begin(), pending_.end(),
                                 [&](const auto& c) { return c.pair == p; });
    if (it != pending_.end()) {
      it->due = due;
    } else {
      pending_.push_back({p, due});
    }
  }
}

void server::schedule_all() {
  std::vector<std::string> paths;
  for (const auto& [path, d] : documents_) paths.push_back(path);
  for (const std::string& p : paths) schedule(p);
}

void server::run_due_checks() {
  const clock::time_point now = clock::now();
  std::vector<description_pair> due;
  // Checks due now are removed and collected before any runs; those due later stay queued.
  std::erase_if(pending_, [&](const pending_check& c) {
    if (c.due > now) return false;
    due.push_back(c.pair);
    return true;
  });
  for (const description_pair& p : due) check_pair(p, true);
}

bool server::change_queued_for(const description_pair& pair) {
  // Only peeks at unread messages. A textDocument/did… notification other than didSave that names
  // either file of the pair counts; a message whose uri cannot be read does not.
  return input_.any_waiting([&](const read_message& m) {
    if (m.what != read_message::kind::message) return false;
    const std::string method = method_of(m.body);
    if (!method.starts_with("textDocument/did") ||
        method == "textDocument/didSave") {
      return false;
    }
    try {
      const std::string path = path_of_document(
          m.body.at("params").at("textDocument").at("uri").get<std::string>());
      return path == utf8_of_path(pair.line) ||
             path == utf8_of_path(pair.train);
    } catch (const json::exception&) {
      return false;
    }
  });
}

description_text server::text_of(const fs::path& p,
                                 std::vector<unencodable_char>* bad) const {
  // An open document gives its edited text in 8 bits and lists in bad the characters that have no
  // byte; a closed file is loaded from disk, and bad stays untouched.
  const auto it = documents_.find(utf8_of_path(p));
  if (it == documents_.end()) {
    description_text t = load_description(p);
    t.file = utf8_of_path(p);
    return t;
  }
  return {utf8_of_path(p), it->second.text_8bit(bad), {}};
}

void server::check_pair(const description_pair& pair, bool publish) {
  const auto version_of = [&](const fs::path& p) {
    const auto it = documents_.find(utf8_of_path(p));
    return it == documents_.end() ? -1 : it->second.version;
  };
  // Versions are read before checking, with -1 for a file that is not open, so a text that changes
  // during the check is caught below and the result dropped.
  const int line_version = version_of(pair.line);
  const int train_version = version_of(pair.train);
  std::vector<unencodable_char> line_bad;
  std::vector<unencodable_char> train_bad;
  description_text linea = text_of(pair.line, &line_bad);
  description_text treno;
  // With no train, the train text stays empty and only its name is set, made from the line's path.
  if (pair.train.empty()) {
    treno.file = utf8_of_path(pair.line) + " (no train)";
  } else {
    treno = text_of(pair.train, &train_bad);
  }
  // A line with several trains shows what its first pair finds.
  bool fills_line = false;
  // fills_line is true for the first of the line's pairs, or when the line now belongs to none;
  // any other pair stores only its train.
  if (!pair.line.empty()) {
    const std::vector<description_pair> of_line =
        pairs_of(utf8_of_path(pair.line));
    fills_line = of_line.empty() || of_line.front() == pair;
  }
  // A change already waiting makes this check out of date before it
  // starts, and handling it schedules the next one; a check made in the
  // meantime is dropped too.
  const auto out_of_date = [&] {
    if (!publish || !change_queued_for(pair)) return false;
    log("a check of " + utf8_of_path(pair.line) +
        " is dropped: its text changed");
    return true;
  };
  if (out_of_date()) return;
  // What this check replaces is let go first, so that a file with a great
  // many records and findings is not held twice; one asked for before the
  // next check is made again. Freeing hundreds of thousands of them takes
  // a while, which another thread spends while this one checks.
  std::vector<decltype(analyses_)::node_type> replaced;
  if (fills_line) {
    // extract gives an empty node when the path has no analysis, and clearing that frees nothing.
    replaced.push_back(analyses_.extract(utf8_of_path(pair.line)));
  }
  if (!pair.train.empty()) {
    replaced.push_back(analyses_.extract(utf8_of_path(pair.train)));
  }
  // The future returned by std::async waits for the freeing thread when it is destroyed, so all is
  // freed before check_pair returns.
  std::future<void> freed;
  try {
    freed = std::async(std::launch::async,
                       [old = std::move(replaced)]() mutable { old.clear(); });
  } catch (const std::system_error&) {
    // No thread to spare: the lambda holding them freed them here.
  }
  // A change that comes while the check runs gives it up at once: a large
  // file is not checked twice over before its first diagnostics.
  pair_check checked_pair(pair, linea, treno, warnings_, tr_,
                          [&] { return publish && change_queued_for(pair); });
  if (options_.after_check) options_.after_check();
  if (out_of_date()) return;
  // A result is stored only for the versions read at the start; any difference drops it.
  if (version_of(pair.line) != line_version ||
      version_of(pair.train) != train_version) {
    return;
  }
  // Asked for by a request while the check of this change waits for its
  // moment, it is that check: published now, it is not made twice.
  const auto waiting =
      std::find_if(pending_.begin(), pending_.end(),
                   [&](const pending_check& c) { return c.pair == pair; });
  if (!publish && waiting != pending_.end() && !change_queued_for(pair)) {
    pending_.erase(waiting);
    publish = true;
  }
  const auto fill = [&](const fs::path& path, description in,
                        description_text& t,
                        const std::vector<unencodable_char>& bad, int version) {
    // This creates the entry or overwrites it; the old analysis was already extracted, so only the
    // new one is held here.
    checked& c = analyses_[utf8_of_path(path)];
    c.version = version;
    // The line takes before the train, because take hands each record and finding to the first
    // description that claims it.
    c.a = checked_pair.take(in, t);
    if (publish) publish_diagnostics(path, c.a, bad);
  };
  if (fills_line) {
    fill(pair.line, description::line, linea, line_bad, line_version);
  }
  if (!pair.train.empty()) {
    fill(pair.train, description::train, treno, train_bad, train_version);
  }
}

void server::publish_diagnostics(const fs::path& path, const analysis& a,
                                 const std::vector<unencodable_char>& bad) {
  json params;
  const auto it = documents_.find(utf8_of_path(path));
  // An open file's diagnostics carry its version and the unencodable characters of its buffer; a
  // closed file's carry neither.
  if (it != documents_.end()) {
    params = {{"uri", it->second.uri}, {"version", it->second.version}};
    params["diagnostics"] = diagnostics_json(a, bad, it->second.text, tr_,
                                             options_.max_diagnostics);
  } else {
    params = {{"uri", uri_of_path(utf8_of_path(path))}};
    params["diagnostics"] =
        diagnostics_json(a, {}, {}, tr_, options_.max_diagnostics);
  }
  send(make_notification("textDocument/publishDiagnostics", params));
}

const analysis& server::analysis_of(const document& d) {
  auto it = analyses_.find(d.path);
  // A missing or stale analysis starts an unpublished check of each pair of the path, and the
  // request then reads what that stored.
  if (it == analyses_.end() || it->second.version != d.version) {
    for (const description_pair& p : pairs_of(d.path)) check_pair(p, false);
    it = analyses_.find(d.path);
    if (it == analyses_.end()) {
      // No pair showed what it finds here: its text alone.
      checked& c = analyses_[d.path];
      c.version = d.version;
      // This entry holds only the text, with no records or findings, and carries the current
      // version, so it serves until the next change.
      c.a.text = d.text_8bit(nullptr);
      return c.a;
    }
  }
  return it->second.a;
}

json server::hover(const json& params) {
  // The parameters are read whole before anything is looked up, so that a
  // wrong one is refused even for a text that is not open.
  const text_position p = position_param(params.at("position"));
  document* d = find(params.at("textDocument"));
  // A document that is not open gets a null hover, not an error.
  if (d == nullptr) return nullptr;
  return hover_at(analysis_of(*d), p, tr_);
}

json server::completion(const json& params) {
  const text_position p = position_param(params.at("position"));
  document* d = find(params.at("textDocument"));
  if (d == nullptr) return nullptr;
  return completion_at(analysis_of(*d), p, snippet_support_, tr_);
}

json server::symbols(const json& params) {
  document* d = find(params.at("textDocument"));
  if (d == nullptr) return json::array();
  return document_symbols(analysis_of(*d), tr_);
}

json server::formatting(const json& params) {
  document* d = find(params.at("textDocument"));
  if (d == nullptr) return json::array();
  std::vector<unencodable_char> bad;
  const std::string bytes = d->text_8bit(&bad);
  // The 8-bit form stands a '?' for each such character: formatting it
  // would put the '?' in the editor's text.
  if (!bad.empty()) {
    throw request_refused{
        request_failed,
        tr_.format("not formatted: %s; remove or replace them first",
                   unstorable_summary(*d, bad, tr_))};
  }
  const std::string formatted = format_description(bytes);
  // An unchanged text gives no edits; otherwise one edit replaces the whole document, from its
  // start to the end of its text.
  if (formatted == bytes) return json::array();
  const text_range whole{{0, 0}, position_of(d->text, d->text.size())};
  return json::array({{{"range", range_json(whole)},
                       {"newText", to_editor_text(*d, formatted)}}});
}

json server::code_action(const json& params) {
  // The range is parsed before the lookup, so a bad range is refused even for a text that is not
  // open.
  const text_range r = range_param(params.at("range"));
  document* d = find(params.at("textDocument"));
  if (d == nullptr) return json::array();
  const analysis& a = analysis_of(*d);
  json actions = code_actions(a, d->uri, r, tr_);
  json conversion = utf8_conversion_action(a, *d, r, tr_);
  // The UTF-8 conversion follows the warning fixes, and only when it applies.
  if (!conversion.is_null()) actions.push_back(std::move(conversion));
  return actions;
}

json server::definition(const json& params) {
  const text_position p = position_param(params.at("position"));
  document* d = find(params.at("textDocument"));
  if (d == nullptr) return nullptr;
  json out = json::array();
  for (const text_range& r : definition_at(analysis_of(*d), p)) {
    // Definitions lie in the same document, so every location carries that document's uri.
    out.push_back({{"uri", d->uri}, {"range", range_json(r)}});
  }
  return out;
}

// The picture of the pair a description belongs to, drawn from the same
// texts the diagnostics are checked from.
json server::picture(const json& params) {
  const clock::time_point start = clock::now();
  const std::string path =
      path_of_uri(params.at("textDocument").at("uri").get<std::string>());
  const std::vector<description_pair> pairs = pairs_of(path);
  // Only the first pair is drawn; a path with no pair, or whose first pair has no line, gives
  // null.
  if (pairs.empty() || pairs.front().line.empty()) return nullptr;
  const description_pair& pair = pairs.front();
  description_text treno;
  if (pair.train.empty()) {
    // Here the no-train name uses the native path string, where check_pair uses the UTF-8 form.
    treno.file = pair.line.string() + " (no train)";
  } else {
    treno = text_of(pair.train, nullptr);
  }
  // Drawing reads the texts and warnings directly, not the stored analyses, so each request checks
  // and compiles again.
  json drawn = picture_of(text_of(pair.line, nullptr), treno, warnings_, tr_);
  log("picture of " + path + " drawn in " + std::to_string(ms_since(start)) +
      " ms");
  return drawn;
}

// What compiling the pair of a description takes: its names, files, folder
// and the meanings of the statuses.
json server::pair(const json& params) {
  const std::string path =
      path_of_uri(params.at("textDocument").at("uri").get<std::string>());
  const std::vector<description_pair> pairs = pairs_of(path);
  // Compiling needs both files, so a pair that lacks either gives null.
  if (pairs.empty() || pairs.front().line.empty() ||
      pairs.front().train.empty()) {
    return nullptr;
  }
  return pair_answer(pairs.front(), compile_folder_, tr_);
}

void server::send(const json& message) { write_message(out_, message); }

void server::log(const std::string& line) {
  // Each line is flushed as written, so it shows in the log at once.
  log_ << "scenario lsp: " << line << '\n';
  log_.flush();
}

}  // namespace scenario::editing
