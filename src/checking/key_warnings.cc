#include "checking/key_warnings.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

namespace scenario {
namespace {

constexpr std::string_view unknown_key = "unknown-key";
constexpr std::string_view stray_record = "stray-record";

// At most this many letters apart, and at most one in four of the word's
// letters, for a key to be "close" to a known one.
constexpr size_t closest_distance = 2;
constexpr size_t letters_per_slip = 4;
// How many different slips a scan remembers the nearest key of.
constexpr size_t remembered_slips = 1024;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

char folded(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Keys longer than this are never close to a known one.
constexpr size_t longest_compared = 64;

// Letters apart, ignoring case, a swap of two neighbours counting one; more
// than closest_distance when the lengths alone say so.
size_t distance(std::string_view a, std::string_view b) {
  const size_t n = a.size(), m = b.size();
  if (n > longest_compared || m > longest_compared ||
      (n > m ? n - m : m - n) > closest_distance) {
    return closest_distance + 1;
  }
  // Three rows: the one before the last, the last and the one in hand.
  std::array<std::array<size_t, longest_compared + 1>, 3> rows;
  auto* before = &rows[0];
  auto* last = &rows[1];
  auto* row = &rows[2];
  for (size_t j = 0; j <= m; ++j) (*last)[j] = j;
  for (size_t i = 1; i <= n; ++i) {
    (*row)[0] = i;
    for (size_t j = 1; j <= m; ++j) {
      const size_t cost = folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1;
      (*row)[j] =
          std::min({(*last)[j] + 1, (*row)[j - 1] + 1, (*last)[j - 1] + cost});
      if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) &&
          folded(a[i - 2]) == folded(b[j - 1])) {
        (*row)[j] = std::min((*row)[j], (*before)[j - 2] + 1);
      }
    }
    std::swap(before, last);
    std::swap(last, row);
  }
  return (*last)[m];
}

bool close_to(std::string_view known, size_t d) {
  return d > 0 && d <= closest_distance && d * letters_per_slip <= known.size();
}

// The words of a key: runs of letters (digits, blanks and the rest part
// them), each with where it starts.
struct word_at {
  std::string_view word;
  size_t at;
};
std::vector<word_at> words_of(std::string_view key) {
  std::vector<word_at> out;
  size_t i = 0;
  while (i < key.size()) {
    const auto letter = [&](size_t j) {
      const char c = folded(key[j]);
      return c >= 'a' && c <= 'z';
    };
    if (!letter(i)) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < key.size() && letter(i)) ++i;
    out.push_back({key.substr(start, i - start), start});
  }
  return out;
}

// One line of a description as the key warnings see it.
struct key_line {
  int number = 0;
  std::string_view key;   // the first field, blanks trimmed
  size_t key_column = 0;  // 0-based
  bool has_comma = false;
  bool number_follows = false;  // a number after the key's comma
};

key_line read_line(std::string_view line, int number) {
  key_line out;
  out.number = number;
  size_t i = 0;
  while (i < line.size() && is_blank(line[i])) ++i;
  out.key_column = i;
  size_t end = i;
  if (i < line.size() && line[i] == '"') {
    const size_t close = line.find('"', i + 1);
    end = close == std::string_view::npos ? line.size() : close + 1;
    const size_t comma = line.find(',', end);
    out.key = line.substr(i, end - i);
    end = comma == std::string_view::npos ? line.size() : comma;
  } else {
    const size_t comma = line.find(',', i);
    end = comma == std::string_view::npos ? line.size() : comma;
    size_t last = end;
    while (last > i && is_blank(line[last - 1])) --last;
    out.key = line.substr(i, last - i);
  }
  if (end < line.size() && line[end] == ',') {
    out.has_comma = true;
    size_t j = end + 1;
    while (j < line.size() && is_blank(line[j])) ++j;
    if (j < line.size() && (line[j] == '-' || line[j] == '+')) ++j;
    out.number_follows = j < line.size() && line[j] >= '0' && line[j] <= '9';
  }
  return out;
}

bool is_number(std::string_view key) {
  size_t i = 0;
  if (i < key.size() && (key[i] == '-' || key[i] == '+')) ++i;
  return i < key.size() && key[i] >= '0' && key[i] <= '9';
}

bool is_head(std::string_view key) {
  return key.find('[') != std::string_view::npos &&
         key.find(']') != std::string_view::npos;
}

// The lines whose first field the compiler read as a field of a record
// (its key on an earlier line): walked in step with the lines.
class covered_lines {
 public:
  covered_lines(const record_list& records, description in) {
    for (const record_as_read& r : records) {
      if (r.in != in) continue;
      int last = r.key_at().line;
      if (r.number_count() > 0) {
        last = std::max(last, r.place(r.number_count() - 1).line);
      }
      if (r.has_text()) last = std::max(last, r.text_at().line);
      if (last > r.key_at().line) spans_.push_back({r.key_at().line, last});
    }
  }
  // Lines must be asked in rising order.
  bool covered(int line) {
    while (next_ < spans_.size() && spans_[next_].first < line) {
      reach_ = std::max(reach_, spans_[next_].second);
      ++next_;
    }
    return line <= reach_;
  }

 private:
  std::vector<std::pair<int, int>> spans_;
  size_t next_ = 0;
  int reach_ = 0;
};

// The block's records in words, for a message: the first record's key.
std::string_view first_key(const std::vector<const record_format*>& rs) {
  return rs.empty() ? std::string_view() : rs.front()->key;
}

// The warnings of one description, line by line.
class key_scan {
 public:
  key_scan(description in, const record_list& records,
           const warning_options& options, const warning_sink& sink)
      : in_(in),
        covered_(records, in),
        unknown_on_(options.enabled(unknown_key)),
        stray_on_(options.enabled(stray_record)),
        sink_(sink) {}

  void line(const key_line& l) {
    if (before_general_) {
      if (contains_nocase(l.key, general_head)) {
        before_general_ = false;
        block_ = in_ == description::line ? record_block::line_general
                                          : record_block::train;
      }
      return;
    }
    if (covered_.covered(l.number)) return;
    if (l.key.empty() || is_number(l.key) || is_dash_comment(l.key)) return;
    const auto matched = records_for_key(l.key, block_);
    if (block_ == record_block::line_general) {
      for (const record_format* r : matched) present_.push_back(r->id);
    }
    if (!matched.empty() && !l.has_comma &&
        (is_head(l.key) || l.key.find(' ') != std::string_view::npos)) {
      stray(l, matched);
    } else if (matched.empty() && l.has_comma && l.number_follows) {
      unknown(l);
    }
    if (block_ == record_block::line_general && ends_general_block(l.key)) {
      end_general_block();
      block_ = record_block::line_body;
      nearest_.clear();
    }
  }

  void finish() {
    if (block_ == record_block::line_general) end_general_block();
  }

 private:
  raised_warning warning(std::string_view name, const key_line& l,
                         message_arguments message) const {
    raised_warning w{name, std::move(message), in_, {}, std::nullopt};
    w.at.line = l.number;
    w.at.column = static_cast<int>(l.key_column) + 1;
    w.at.length = static_cast<int>(l.key.size());
    return w;
  }

  void stray(const key_line& l, const std::vector<const record_format*>& rs) {
    if (!stray_on_) return;
    const std::string args[] = {std::string(l.key), std::string(first_key(rs))};
    sink_(warning(stray_record, l,
                  {N_("\"%s\" is no record, but it holds the key word of "
                      "\"%s\": the compiler reads it as that record and "
                      "takes its fields from the lines after it; leave the "
                      "key word out of it"),
                   args}));
  }

  void unknown(const key_line& l) {
    if (!unknown_on_) return;
    const std::optional<std::string>& near = nearest_of(l.key);
    const record_block other =
        block_ == record_block::line_general ? record_block::line_body
        : block_ == record_block::line_body  ? record_block::line_general
                                             : record_block::train;
    const auto elsewhere = other == block_ ? std::vector<const record_format*>{}
                                           : records_for_key(l.key, other);
    if (!elsewhere.empty()) {
      const std::string args[] = {std::string(l.key)};
      sink_(warning(unknown_key, l,
                    {other == record_block::line_general
                         ? N_("\"%s\" is read only in the general block, "
                              "before the first section head: here the "
                              "compiler drops it")
                         : N_("\"%s\" is read only after the general block: "
                              "here the compiler drops it"),
                     args}));
      return;
    }
    if (!near) {
      const std::string args[] = {std::string(l.key)};
      sink_(warning(unknown_key, l,
                    {N_("\"%s\" is no record key here: the compiler drops "
                        "it and reads its fields as keys"),
                     args}));
      return;
    }
    const std::string args[] = {std::string(l.key), *near};
    raised_warning w =
        warning(unknown_key, l,
                {N_("\"%s\" is no record key here: the compiler drops it "
                    "and reads its fields as keys; did you mean \"%s\"?"),
                 args});
    if (block_ == record_block::line_general) {
      held_.push_back({std::move(w), *near});
    } else {
      sink_(std::move(w));
    }
  }

  // A general record that is missing is named at the line that looks like
  // it; the other slips of the block are told as they are.
  void end_general_block() {
    for (held_warning& h : held_) {
      const auto meant = records_for_key(h.meant, record_block::line_general);
      const bool missing =
          !meant.empty() && std::find(present_.begin(), present_.end(),
                                      meant.front()->id) == present_.end();
      if (missing) {
        const std::string args[] = {std::string(meant.front()->key),
                                    h.w.message.arguments().front(), h.meant};
        h.w.message = {N_("the general block has no \"%s\" record: \"%s\" "
                          "looks like it, but the compiler drops it; did "
                          "you mean \"%s\"?"),
                       args};
      }
      sink_(std::move(h.w));
    }
    held_.clear();
  }

  struct held_warning {
    raised_warning w;
    std::string meant;
  };

  // The nearest key of each slip met, looked up once: a file may repeat
  // one slip on every line.
  // A file of many different slips keeps only the first ones.
  const std::optional<std::string>& nearest_of(std::string_view key) {
    if (const auto known = nearest_.find(std::string(key));
        known != nearest_.end()) {
      return known->second;
    }
    if (nearest_.size() >= remembered_slips) {
      spare_ = nearest_key(key, block_);
      return spare_;
    }
    return nearest_.emplace(std::string(key), nearest_key(key, block_))
        .first->second;
  }

  description in_;
  covered_lines covered_;
  bool unknown_on_;
  bool stray_on_;
  const warning_sink& sink_;
  bool before_general_ = true;
  record_block block_ = record_block::line_general;
  std::vector<record_id> present_;
  std::vector<held_warning> held_;
  std::unordered_map<std::string, std::optional<std::string>> nearest_;
  std::optional<std::string> spare_;
};

}  // namespace

std::optional<std::string> nearest_key(std::string_view key, record_block b) {
  std::optional<std::string> best;
  size_t best_distance = closest_distance + 1;
  const auto consider = [&](std::string candidate, size_t d,
                            std::string_view known) {
    if (!close_to(known, d) || d >= best_distance) return;
    // Only a mended key that the compiler would read counts.
    if (records_for_key(candidate, b).empty()) return;
    best = std::move(candidate);
    best_distance = d;
  };
  for (const record_format& r : records_of(b)) {
    consider(std::string(r.key), distance(key, r.key), r.key);
    for (const key_word& kw : r.words) {
      if (kw.word.empty()) continue;
      for (const word_at& w : words_of(key)) {
        std::string mended(key);
        mended.replace(w.at, w.word.size(), kw.word);
        consider(std::move(mended), distance(w.word, kw.word), kw.word);
      }
    }
  }
  return best;
}

void run_key_warnings(std::string_view text, description in,
                      const record_list& records,
                      const warning_options& options,
                      const warning_sink& sink) {
  if (!options.enabled(unknown_key) && !options.enabled(stray_record)) return;
  key_scan scan(in, records, options, sink);
  int number = 1;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    scan.line(read_line(text.substr(start, end - start), number));
    if (end >= text.size()) break;
    // CR LF ends one line, as a lone CR or LF does.
    start = end +
            (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n'
                 ? 2
                 : 1);
    ++number;
  }
  scan.finish();
}

}  // namespace scenario
