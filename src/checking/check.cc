#include "checking/check.h"

#include <algorithm>
#include <compare>

#include "checking/encoding_warning.h"
#include "checking/key_warnings.h"
#include "checking/timetable_warnings.h"
#include "compiler/cell_owners.h"
#include "model/error_codes.h"
#include "pipeline/compile.h"
#include "pipeline/report.h"
#include "sources/source_names.h"

namespace scenario {
namespace {

// The findings' file names are shared: one copy per description.
struct shared_names {
  file_name line;
  file_name train;
  const file_name& of(const std::string& name) {
    if (name == line) return line;
    if (name == train) return train;
    others.emplace_back(name);
    return others.back();
  }
  std::vector<file_name> others;
};

// File order: the line description, the train description, then what
// belongs to neither; within a file, by line and column, the order found
// kept among equals. The order is found on small keys and then applied in
// place, so that sorting needs no second copy of the findings; findings
// found in order already need no keys at all.
void sort_in_file_order(std::vector<finding>& findings,
                        const file_name& line_file,
                        const file_name& train_file) {
  // File, line and column in one number: two bits, then 31 bits each.
  const auto order_of = [&](const finding& f) {
    const uint64_t file = f.file.empty()         ? 2
                          : f.file == line_file  ? 0
                          : f.file == train_file ? 1
                                                 : 2;
    const auto bits = [](int n) {
      return static_cast<uint64_t>(std::max(n, 0)) & 0x7FFFFFFFu;
    };
    return file << 62 | bits(f.at.line) << 31 | bits(f.at.column);
  };
  if (std::is_sorted(findings.begin(), findings.end(),
                     [&](const finding& a, const finding& b) {
                       return order_of(a) < order_of(b);
                     })) {
    return;
  }
  struct key {
    uint64_t order;
    size_t index;
    auto operator<=>(const key&) const = default;
  };
  std::vector<key> keys;
  keys.reserve(findings.size());
  for (size_t i = 0; i < findings.size(); ++i) {
    keys.push_back({order_of(findings[i]), i});
  }
  std::sort(keys.begin(), keys.end());
  // Each cycle of the permutation is followed once.
  std::vector<bool> placed(findings.size(), false);
  for (size_t start = 0; start < findings.size(); ++start) {
    if (placed[start] || keys[start].index == start) continue;
    finding held = std::move(findings[start]);
    size_t at = start;
    while (keys[at].index != start) {
      findings[at] = std::move(findings[keys[at].index]);
      placed[at] = true;
      at = keys[at].index;
    }
    findings[at] = std::move(held);
    placed[at] = true;
  }
}

// The first code recorded at a line of `file`, or null.
const diagnostic* first_at_a_line(const scenario_model& m,
                                  std::string_view file) {
  for (const diagnostic& d : m.diagnostics) {
    if (d.line > 0 && d.file == file) return &d;
  }
  return nullptr;
}

// The first error the compiler recorded at a line of `file`, among the
// findings, or null.
const finding* first_at_a_line(const std::vector<finding>& findings,
                               const file_name& file) {
  for (const finding& f : findings) {
    if (f.from_compiler && f.at.line > 0 && f.file == file) return &f;
  }
  return nullptr;
}

// Where the strict compilation stops reading each description. Up to its
// first code, the checker's compilation (which keeps going) does what the
// strict one does, so the first code of the line description is where the
// strict one stops. All but a 15 there end the whole compilation; after a
// 15 the strict compilation reads the train description with less of the
// line, so it is compiled again to find where it stops in the train.
std::vector<compile_stop> strict_stops(const scenario_model& m,
                                       const std::vector<finding>& errors,
                                       const description_text& linea,
                                       const description_text& treno,
                                       const shared_names& names) {
  std::vector<compile_stop> stops;
  const auto text = [](const description_text& d) {
    return d.text ? std::string_view(*d.text) : std::string_view();
  };
  const finding* in_line = first_at_a_line(errors, names.line);
  if (in_line != nullptr) {
    const bool ends_all =
        in_line->code != code_number(error_code::beyond_cells);
    stops.push_back({names.line, in_line->at.line,
                     next_content_line(text(linea), in_line->at.line),
                     ends_all});
    if (ends_all) return stops;
  }
  const finding* in_train = first_at_a_line(errors, names.train);
  if (in_train == nullptr) return stops;
  int train_line = in_train->at.line;
  if (in_line != nullptr) {
    scenario_model strict;
    strict.percorso = m.percorso;
    strict.treno = m.treno;
    compile_in_memory(strict, 1, linea, treno);
    const diagnostic* strict_train = first_at_a_line(strict, treno.file);
    if (strict_train == nullptr) return stops;
    train_line = strict_train->line;
  }
  stops.push_back({names.train, train_line,
                   next_content_line(text(treno), train_line), false});
  return stops;
}

// Lines of a text found by number, walking on from the last one found:
// the compiler records its codes mostly in the order of their lines.
class line_cursor {
 public:
  explicit line_cursor(std::string_view text) : text_(text) {}
  // Line `n` (1-based) without its line end; empty past the last.
  std::string_view line(int n) {
    if (n < line_) {
      line_ = 1;
      start_ = 0;
    }
    while (line_ < n && start_ < text_.size()) {
      size_t end = line_end(start_);
      if (end < text_.size() && text_[end] == '\r' && end + 1 < text_.size() &&
          text_[end + 1] == '\n') {
        ++end;
      }
      start_ = end + 1;
      ++line_;
    }
    if (line_ != n || start_ > text_.size()) return {};
    return text_.substr(start_, line_end(start_) - start_);
  }

 private:
  size_t line_end(size_t from) const {
    return std::min(text_.find_first_of("\r\n", from), text_.size());
  }
  std::string_view text_;
  int line_ = 1;
  size_t start_ = 0;  // where line `line_` starts
};

// Thrown out of the compilation when the caller gives the check up.
struct check_abandoned {};

// Watches the records go by for the collector and, after each, turns the
// codes the compiler recorded so far into findings (when `drains`): a file
// with a code on every line never holds them all in the compiler's larger
// form. Now and then asks whether the check is given up.
class code_drain : public record_observer {
 public:
  code_drain(record_collector& collector, scenario_model& m,
             std::vector<finding>& findings, shared_names& names,
             const description_text& linea, const description_text& treno,
             const check_outputs& outputs, bool drains)
      : collector_(collector),
        m_(m),
        findings_(findings),
        names_(names),
        linea_(linea),
        treno_(treno),
        abandon_(drains ? outputs.abandon : nullptr),
        drains_(drains) {
    if (outputs.keep_texts && linea.text) line_.emplace(*linea.text);
    if (outputs.keep_texts && treno.text) train_.emplace(*treno.text);
  }

  void on_record(const record_event& e) override {
    collector_.on_record(e);
    // Some ten milliseconds of records between two questions.
    constexpr unsigned asked_every = 8192;
    if (abandon_ && ++records_ % asked_every == 0 && abandon_()) {
      throw check_abandoned{};
    }
    if (drains_) drain();
  }

  // Every code recorded so far, in order, out of the model.
  void drain() {
    for (diagnostic& d : m_.diagnostics) {
      std::optional<std::string_view> text_line;
      if (d.line > 0) {
        if (line_ && d.file == linea_.file) {
          text_line = line_->line(d.line);
        } else if (train_ && d.file == treno_.file) {
          text_line = train_->line(d.line);
        }
      }
      const file_name& file = names_.of(d.file);
      findings_.push_back(compiler_error(std::move(d), file, text_line));
    }
    m_.diagnostics.clear();
  }

 private:
  record_collector& collector_;
  scenario_model& m_;
  std::vector<finding>& findings_;
  shared_names& names_;
  const description_text& linea_;
  const description_text& treno_;
  const std::function<bool()> abandon_;
  const bool drains_;
  unsigned records_ = 0;
  std::optional<line_cursor> line_;
  std::optional<line_cursor> train_;
};

check_result check_with_texts(const description_text& linea,
                              const description_text& treno,
                              const warning_options& options,
                              const translator& tr,
                              const check_outputs& outputs, check_result r) {
  record_collector collector;
  const size_t text_bytes = (linea.text ? linea.text->size() : 0) +
                            (treno.text ? treno.text->size() : 0);
  collector.expect(text_bytes);
  // Room for an error and a warning a record: a file with findings on
  // every line needs no second, larger copy of them as it grows, and the
  // pages of the room a file with few findings leaves unused are never
  // touched. A record and its line end take 16 bytes at the least.
  r.findings.reserve(text_bytes / 8);
  scenario_model own;
  own.percorso = build_percorso;
  own.treno = build_treno;
  scenario_model& m = outputs.compiled != nullptr ? *outputs.compiled : own;
  shared_names names{r.line_file, r.train_file, {}};
  // The compiler's codes are moved out of a model nobody else reads as
  // they are recorded; a caller's model keeps its own.
  const bool own_model = outputs.compiled == nullptr;
  code_drain drain(collector, m, r.findings, names, linea, treno, outputs,
                   own_model);
  // A record refused for an occupied cell names what holds it.
  cell_owners owners;
  try {
    compile_in_memory(
        m, 1, linea, treno,
        {.keep_going = true, .observer = &drain, .owners = &owners});
  } catch (const check_abandoned&) {
    r.findings = {};
    r.abandoned = true;
    return r;
  }
  if (own_model) {
    drain.drain();
    m.diagnostics = {};
  } else {
    for (const diagnostic& d : m.diagnostics) {
      r.findings.push_back(compiler_error(diagnostic(d), names.of(d.file)));
    }
  }

  if (outputs.curves != nullptr) {
    *outputs.curves = curve_stretches(collector.records());
  }

  r.stops = strict_stops(m, r.findings, linea, treno, names);
  // Warnings come in runs of one name: it is looked up once a run.
  std::string_view named;
  warning_name name;
  const warning_sink take = [&](raised_warning&& w) {
    const description_text& d = w.in == description::line ? linea : treno;
    if (w.name.data() != named.data() || w.name != named) {
      named = w.name;
      name = w.name;
    }
    finding& f = r.findings.emplace_back();
    f.is_error = options.warnings_as_errors;
    f.warning = name;
    f.details = std::move(w.message);
    f.position_m = w.position_m;
    f.file = w.in == description::line ? names.line : names.train;
    if (d.text && w.at.line > 0) f.at = {w.at.line, w.at.column, w.at.length};
  };
  run_warnings(collector.records(), m, options, tr, take,
               treno.text ? std::string_view(*treno.text) : std::string_view());
  if (options.enabled(utf8_text_warning)) {
    if (linea.text) encoding_warning(*linea.text, description::line, take);
    if (treno.text) encoding_warning(*treno.text, description::train, take);
  }
  if (linea.text) {
    run_key_warnings(*linea.text, description::line, collector.records(),
                     options, take);
  }
  if (treno.text) {
    run_key_warnings(*treno.text, description::train, collector.records(),
                     options, take);
  }
  sort_in_file_order(r.findings, r.line_file, r.train_file);
  if (outputs.records != nullptr) *outputs.records = collector.take_records();
  for (const finding& f : r.findings) {
    if (f.is_error) {
      ++r.errors;
    } else {
      ++r.warnings;
    }
  }
  return r;
}

}  // namespace

check_result check_descriptions(const description_text& linea,
                                const description_text& treno,
                                const warning_options& options,
                                const translator& tr,
                                const check_outputs& outputs) {
  check_result r;
  r.line_file = file_name(linea.file);
  r.train_file = file_name(treno.file);
  if (outputs.keep_texts) {
    if (linea.text)
      r.line_text = std::make_shared<const std::string>(*linea.text);
    if (treno.text)
      r.train_text = std::make_shared<const std::string>(*treno.text);
  }
  r = check_with_texts(linea, treno, options, tr, outputs, std::move(r));
  r.index_lines();
  return r;
}

check_result check_descriptions(description_text&& linea,
                                description_text&& treno,
                                const warning_options& options,
                                const translator& tr,
                                const check_outputs& outputs) {
  check_result r;
  r.line_file = file_name(linea.file);
  r.train_file = file_name(treno.file);
  r = check_with_texts(linea, treno, options, tr, outputs, std::move(r));
  // The texts checked are kept as they are: no copy is made.
  if (outputs.keep_texts) {
    if (linea.text) {
      r.line_text = std::make_shared<const std::string>(std::move(*linea.text));
    }
    if (treno.text) {
      r.train_text =
          std::make_shared<const std::string>(std::move(*treno.text));
    }
  }
  r.index_lines();
  return r;
}

std::string_view check_result::source_of(const finding& f) const {
  if (f.at.line <= 0) return {};
  // An error keeps its own line, as the compiler showed it, unless that is
  // the text's own.
  if (f.from_compiler && !f.source_in_text) return f.compiler_source();
  if (f.file == line_file && line_text) {
    return line_lines.line(*line_text, f.at.line);
  }
  if (f.file == train_file && train_text) {
    return train_lines.line(*train_text, f.at.line);
  }
  return {};
}

void check_result::index_lines() {
  // Indexed once the records are gone, so that the index never adds to
  // the check's largest size.
  if (line_text) line_lines = line_index(*line_text);
  if (train_text) train_lines = line_index(*train_text);
}

const compile_stop* stop_at(const check_result& r, const finding& f) {
  if (!f.from_compiler || f.at.line <= 0) return nullptr;
  for (const compile_stop& s : r.stops) {
    if (s.file == f.file && s.error_line == f.at.line) return &s;
  }
  return nullptr;
}

int check_status(const check_result& r) { return r.errors > 0 ? 1 : 0; }

}  // namespace scenario
