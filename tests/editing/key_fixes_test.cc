// The key warnings in the editor: each slip is a diagnostic at its line and
// key, and a slip with a key meant offers the change as a quick fix that
// mends the key and leaves the warning gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checking/check.h"
#include "checking/slips.h"
#include "compiler/fixtures/descriptions.h"
#include "editing/diagnostics.h"
#include "editing/document.h"
#include "editing/features.h"
#include "editing/quick_fixes.h"

namespace scenario::editing {
namespace {

using scenario::testing::clean_line;
using scenario::testing::clean_train;
using scenario::testing::crlf;
using scenario::testing::key_slips;
using scenario::testing::slip;

// Checks the two texts together as a pair, then keeps only what belongs to `in`: its text, its
// records and the findings whose file is the name given to it here. A slip planted in the train is
// therefore never looked for among the line's findings.
analysis analyse(const std::string& line, const std::string& train,
                 description in) {
  record_list records;
  const description_text l{"line.txt", line, {}};
  const description_text t{"train.txt", train, {}};
  // The check fills `records` through the pointer in its options, and `records` is read for `in`
  // only after the call returns.
  const check_result r =
      check_descriptions(l, t, {}, translator(), {.records = &records});
  analysis a;
  a.in = in;
  a.text = in == description::line ? line : train;
  a.records = records.of(in);
  for (const finding& f : r.findings) {
    if (f.file == (in == description::line ? l.file : t.file)) {
      a.findings.push_back(f);
    }
  }
  return a;
}

// Only these two codes count as a key warning, so any other finding left after a fix does not fail
// the test.
bool has_key_warning(const analysis& a) {
  for (const finding& f : a.findings) {
    if (f.warning == "unknown-key" || f.warning == "stray-record") return true;
  }
  return false;
}

TEST(key_fixes, each_slip_is_a_diagnostic_and_a_meant_key_a_fix) {
  for (const slip& s : key_slips()) {
    SCOPED_TRACE(s.name);
    // Only the description the slip belongs to carries it; the other stays clean, and both get
    // CRLF line ends.
    const std::string line =
        crlf(s.in_line ? with_slip(clean_line(), s) : clean_line());
    const std::string train =
        crlf(s.in_line ? clean_train() : with_slip(clean_train(), s));
    const description in = s.in_line ? description::line : description::train;
    const analysis a = analyse(line, train, in);

    const json diagnostics = diagnostics_json(a, {}, {}, translator());
    bool seen = false;
    for (const json& d : diagnostics) {
      // Only diagnostics with the slip's code are checked, and each must start at column 0 of the
      // slip's line, which the slip counts from 1 and the range from 0.
      if (d["code"] != s.warning) continue;
      seen = true;
      EXPECT_EQ(d["range"]["start"]["line"], s.line - 1);
      EXPECT_EQ(d["range"]["start"]["character"], 0);
      EXPECT_NE(d["message"].get<std::string>().find(s.says), std::string::npos)
          << d.dump();
    }
    EXPECT_TRUE(seen) << diagnostics.dump(1);

    // The range asked for is empty, at the start of the slip's line, as an editor sends for a bare
    // cursor.
    const json actions = code_actions(
        a, "file:///x", {{s.line - 1, 0}, {s.line - 1, 0}}, translator());
    // A slip with no meant key gives no action at all, and the mending below is skipped for it.
    if (s.fix.empty()) {
      EXPECT_TRUE(actions.empty()) << actions.dump(1);
      continue;
    }
    ASSERT_EQ(actions.size(), 1u) << actions.dump(1);
    EXPECT_EQ(actions[0]["title"], "Change the key to \"" + s.fix + "\"");
    const json& edit = actions[0]["edit"]["changes"]["file:///x"][0];
    EXPECT_EQ(edit["newText"], s.fix);
    // The mended pair has no key warning left.
    std::string mended = a.text;
    // The edit's columns are taken as offsets from where the slip's text is found. For example,
    // text found at byte 300 with an edit from 4 to 9 replaces bytes 304 to 308 with the fix.
    const size_t start = mended.find(s.text);
    ASSERT_NE(start, std::string::npos);
    const int from = edit["range"]["start"]["character"];
    const int to = edit["range"]["end"]["character"];
    mended.replace(start + static_cast<size_t>(from),
                   static_cast<size_t>(to - from), s.fix);
    // Only the planted description is mended; the other is passed again unchanged, with the same
    // `in`.
    const analysis after =
        s.in_line ? analyse(mended, train, in) : analyse(line, mended, in);
    EXPECT_FALSE(has_key_warning(after)) << mended;
  }
}

}  // namespace
}  // namespace scenario::editing
