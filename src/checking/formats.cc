#include "checking/formats.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "model/error_codes.h"
#include "model/file_uri.h"
#include "model/kilometres.h"
#include "model/text_8bit.h"
#include "pipeline/report.h"

namespace scenario {
namespace {

using nlohmann::json;

std::string error_rule_id(int code) { return "E" + std::to_string(code); }

std::string rule_id(const finding& f) {
  return f.warning.empty() ? error_rule_id(f.code) : std::string(f.warning);
}

// `text` laid out `depth` spaces deeper: every line but the first.
std::string indented(const std::string& text, size_t depth) {
  std::string out;
  out.reserve(text.size() + depth * 8);
  for (const char c : text) {
    out += c;
    if (c == '\n') out.append(depth, ' ');
  }
  return out;
}

// The notes of the strict compilation's stop at an error, in the
// compiler's form.
void append_stop_notes(std::string& out, const check_result& r,
                       const compile_stop& stop, bool colour,
                       const translator& tr) {
  located_message note;
  note.is_error = false;
  note.label = tr("note");
  if (stop.next_line > 0) {
    note.file = stop.file.str();
    note.at.line = stop.next_line;
    note.text = tr.format(
        "nothing from this line on is compiled into the scenario: the error "
        "at line %d ends the reading of the file (the check reads on)",
        stop.error_line);
    append_message(out, note, colour);
  }
  if (stop.train_skipped && !r.train_file.empty()) {
    note.file = r.train_file.str();
    note.at = {};
    note.text = tr.format(
        "the train description is not compiled into the scenario: the error "
        "at line %d of the line description ends the compilation (the check "
        "reads on)",
        stop.error_line);
    append_message(out, note, colour);
  }
}

// What the stop at a finding means, for the JSON and SARIF forms.
json stop_object(const compile_stop& stop) {
  return {{"not_compiled_from_line",
           stop.next_line > 0 ? json(stop.next_line) : json(nullptr)},
          {"train_not_compiled", stop.train_skipped}};
}

std::string counts(const check_result& r, const translator& tr) {
  return tr.format_plural("%s error", "%s errors",
                          static_cast<uint64_t>(r.errors), r.errors) +
         ", " +
         tr.format_plural("%s warning", "%s warnings",
                          static_cast<uint64_t>(r.warnings), r.warnings);
}

}  // namespace

std::string format_text(const check_result& r, bool colour,
                        const translator& tr) {
  std::ostringstream s;
  write_text(s, r, colour, tr);
  return std::move(s).str();
}

void write_text(std::ostream& out, const check_result& r, bool colour,
                const translator& tr) {
  // Written in pieces of some size: standard error has no buffer of its own.
  std::string piece;
  // One message is filled in place for every finding, and the labels are
  // worded once: a file may hold hundreds of thousands of findings.
  const std::string error_label = tr("error");
  const std::string warning_label = tr("warning");
  int labelled_code = -1;
  std::string code_label;
  // Findings on one object share its position: its note is worded once.
  std::optional<int64_t> noted_at;
  std::string note;
  message_writer messages(tr);
  std::string text;
  const compile_stop* noted_stop = nullptr;
  for (const finding& f : r.findings) {
    if (piece.size() >= 1 << 16) {
      out << piece;
      piece.clear();
    }
    std::string_view label;
    if (!f.warning.empty()) {
      label = f.is_error ? error_label : warning_label;
    } else {
      if (f.code != labelled_code) {
        code_label = tr.format("error %d", f.code);
        labelled_code = f.code;
      }
      label = code_label;
    }
    text.clear();
    messages.append_message(text, f);
    if (f.position_m) {
      if (noted_at != *f.position_m) {
        note = position_note(static_cast<int32_t>(*f.position_m), tr);
        noted_at = *f.position_m;
      }
      text += note;
    }
    if (!f.warning.empty()) {
      text += f.is_error ? " [-Werror=" : " [-W";
      text += f.warning;
      text += ']';
    }
    append_message(piece,
                   message_parts{f.file, f.at.line, f.at.column, f.at.length,
                                 r.source_of(f), f.is_error, label, text},
                   colour);
    if (const compile_stop* stop = stop_at(r, f);
        stop != nullptr && stop != noted_stop) {
      append_stop_notes(piece, r, *stop, colour, tr);
      noted_stop = stop;
    }
  }
  out << piece << counts(r, tr) << '\n';
}

std::string format_json(const check_result& r, const translator& tr) {
  std::ostringstream s;
  write_json(s, r, tr);
  return std::move(s).str();
}

// As the whole document's dump(2) would lay it out, one finding at a time,
// so that many findings are never held as JSON at once.
void write_json(std::ostream& out, const check_result& r,
                const translator& tr) {
  out << "{\n  \"errors\": " << r.errors << ",\n  \"findings\": [";
  bool first = true;
  message_writer messages(tr);
  for (const finding& f : r.findings) {
    json j;
    j["severity"] = f.is_error ? "error" : "warning";
    j["code"] = f.warning.empty() ? json(f.code) : json(nullptr);
    j["warning"] =
        f.warning.empty() ? json(nullptr) : json(std::string(f.warning));
    j["message"] = messages.message(f);
    j["file"] =
        f.file.empty() ? json(nullptr) : json(utf8_with_replacement(f.file));
    if (f.at.line > 0) {
      j["line"] = f.at.line;
      j["column"] = f.at.column;
      j["length"] = f.at.length;
      j["source"] = windows1252_to_utf8(r.source_of(f));
    } else {
      j["line"] = nullptr;
      j["column"] = nullptr;
      j["length"] = nullptr;
      j["source"] = nullptr;
    }
    if (f.position_m) {
      j["position_m"] = *f.position_m;
      j["position_km"] = format_km(*f.position_m);
    } else {
      j["position_m"] = nullptr;
      j["position_km"] = nullptr;
    }
    if (const compile_stop* stop = stop_at(r, f); stop != nullptr) {
      j["stops_compilation"] = stop_object(*stop);
    }
    // Two levels deeper than a document of its own.
    out << (first ? "\n    " : ",\n    ") << indented(j.dump(2), 4);
    first = false;
  }
  out << (first ? "]" : "\n  ]") << ",\n  \"warnings\": " << r.warnings
      << "\n}\n";
}

std::string format_sarif(const check_result& r, const translator& tr) {
  std::ostringstream s;
  write_sarif(s, r, tr);
  return std::move(s).str();
}

// As the whole log's dump(2) would lay it out (its keys in order: the run's
// results come before its tool), one result at a time, so that many
// findings are never held as JSON at once.
void write_sarif(std::ostream& out, const check_result& r,
                 const translator& tr) {
  json rules = json::array();
  std::map<std::string, size_t> rule_index;
  for (const error_code_info& info : all_error_codes()) {
    const int code = code_number(info.code);
    rule_index[error_rule_id(code)] = rules.size();
    rules.push_back({{"id", error_rule_id(code)},
                     {"shortDescription",
                      {{"text", std::string(error_meaning(code, tr)) + "."}}},
                     {"defaultConfiguration", {{"level", "error"}}}});
  }
  for (const warning_info& w : all_warnings()) {
    rule_index[std::string(w.name)] = rules.size();
    rules.push_back({{"id", std::string(w.name)},
                     {"shortDescription",
                      {{"text", std::string(tr(w.rationale.data())) + "."}}},
                     {"defaultConfiguration", {{"level", "warning"}}}});
  }

  out << "{\n  \"$schema\": "
      << json("https://json.schemastore.org/sarif-2.1.0.json").dump()
      << ",\n  \"runs\": [\n    {\n"
      // Columns count bytes of the 8-bit source, one character each once
      // decoded, all below U+10000: code points and UTF-16 units alike.
      << "      \"columnKind\": \"unicodeCodePoints\",\n"
      << "      \"language\": " << json(std::string(tr.language())).dump()
      << ",\n      \"results\": [";
  bool first = true;
  message_writer messages(tr);
  for (const finding& f : r.findings) {
    const std::string id = rule_id(f);
    json result = {{"ruleId", id},
                   {"ruleIndex", rule_index.at(id)},
                   {"level", f.is_error ? "error" : "warning"}};
    std::string text = messages.message(f);
    if (f.position_m) {
      text += position_note(static_cast<int32_t>(*f.position_m), tr);
      result["properties"] = {{"positionMetres", *f.position_m},
                              {"positionKilometres", format_km(*f.position_m)}};
    }
    if (const compile_stop* stop = stop_at(r, f); stop != nullptr) {
      result["properties"]["stopsCompilation"] = stop_object(*stop);
    }
    result["message"] = {{"text", text + "."}};
    if (!f.file.empty()) {
      json physical = {
          {"artifactLocation", {{"uri", uri_of_path(f.file.str())}}}};
      if (f.at.line > 0) {
        json region = {
            {"startLine", f.at.line},
            {"snippet", {{"text", windows1252_to_utf8(r.source_of(f))}}}};
        if (f.at.column > 0) {
          region["startColumn"] = f.at.column;
          region["endColumn"] = f.at.column + std::max(f.at.length, 1);
        }
        physical["region"] = std::move(region);
      }
      result["locations"] = json::array({{{"physicalLocation", physical}}});
    }
    out << (first ? "\n        " : ",\n        ")
        << indented(result.dump(2), 8);
    first = false;
  }
  out << (first ? "]" : "\n      ]") << ",\n      \"tool\": "
      << indented(
             json{{"driver",
                   {{"name", "scenario check"}, {"rules", std::move(rules)}}}}
                 .dump(2),
             6)
      << "\n    }\n  ],\n  \"version\": \"2.1.0\"\n}\n";
}

std::string format_warning_list(const translator& tr) {
  std::string s;
  for (const warning_info& w : all_warnings()) {
    std::string name(w.name);
    name.resize(std::max<size_t>(name.size() + 2, 24), ' ');
    s += "-W" + name + tr(w.rationale.data()) + "\n";
  }
  return s;
}

}  // namespace scenario
