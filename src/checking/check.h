// Checks a pair of descriptions in one pass: every code the compiler would
// record (it compiles with the keep-going policy, so a rejected record is
// reported and skipped), then the railway consistency warnings on the
// records as read. Works on descriptions held in memory, writes nothing and
// never throws; `scenario check` prints what it returns.
#ifndef SCENARIO_CHECKING_CHECK_H_
#define SCENARIO_CHECKING_CHECK_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checking/finding.h"
#include "checking/warnings.h"
#include "compiler/compiler.h"
#include "model/model.h"
#include "model/translation.h"
#include "running/running_time.h"

namespace scenario {

// Where the strict compilation, the one that writes the simulator's files,
// stops reading a description: the error at `error_line` of `file` ends it,
// and nothing from `next_line` on reaches the files (0 when nothing but
// blanks or "[fine]" follows). `train_skipped`: that error ends the whole
// compilation, so the train description is not compiled at all.
struct compile_stop {
  file_name file;
  int error_line = 0;
  int next_line = 0;
  bool train_skipped = false;
};

struct check_result {
  std::vector<finding> findings;  // in file order, then line and column
  // At most one a description, the line's first.
  std::vector<compile_stop> stops;
  int errors = 0;
  int warnings = 0;  // counted as errors instead under -Werror
  // Given up at the caller's word (check_outputs::abandon): nothing else
  // is filled.
  bool abandoned = false;
  // The descriptions checked, whose lines the findings point at; no text
  // when the caller asked for none.
  file_name line_file;
  file_name train_file;
  std::shared_ptr<const std::string> line_text;
  std::shared_ptr<const std::string> train_text;
  // Where the lines of each text start.
  line_index line_lines;
  line_index train_lines;

  // The line `f` points at, without its line end; empty when it has none.
  std::string_view source_of(const finding& f) const;
  // Indexes the lines of the texts kept, for source_of.
  void index_lines();
};

// Compiles `linea` and `treno` with the keep-going policy and runs the
// enabled warnings. Under options.warnings_as_errors every warning is a
// finding with is_error set. Messages are in the language of `tr`.
struct check_outputs {
  // The compilation is made in this model (whose route and train names the
  // caller has set) and left there: everything the check accepted, for
  // drawing.
  scenario_model* compiled = nullptr;
  // The curves of the line's curve records as read (running diagrams).
  std::vector<curve_stretch>* curves = nullptr;
  // The records as the compiler read them, for whoever explains them (the
  // editor's hovers and outline).
  record_list* records = nullptr;
  // False when nobody shows the findings' source lines: the result then
  // keeps no copy of the texts.
  bool keep_texts = true;
  // Asked now and then while the check compiles into a model of its own;
  // true gives the check up (an editor's text changed meanwhile).
  std::function<bool()> abandon = nullptr;
};
check_result check_descriptions(const description_text& linea,
                                const description_text& treno,
                                const warning_options& options,
                                const translator& tr,
                                const check_outputs& outputs = {});
// The same, keeping the texts without a copy.
check_result check_descriptions(description_text&& linea,
                                description_text&& treno,
                                const warning_options& options,
                                const translator& tr,
                                const check_outputs& outputs = {});

// The stop of the strict compilation at finding `f`, an error the compiler
// recorded; null when it is none.
const compile_stop* stop_at(const check_result& r, const finding& f);

// The exit status of a check: 0 when no error, 1 otherwise.
int check_status(const check_result& r);

}  // namespace scenario

#endif  // SCENARIO_CHECKING_CHECK_H_
