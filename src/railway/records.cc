#include "railway/records.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace scenario {

// A field kept in 12 bytes: its number (a key's or a text's index among the
// store's texts) and where it stands; its offset is its line's start plus
// its column. A column or a length past 16 bits is kept aside.
struct stored_field {
  int32_t value = 0;
  int32_t line = 0;
  uint16_t column = 0;
  uint16_t length = 0;
};

// Fields in blocks of a fixed power of two: growing never copies them nor
// holds twice their room, and finding one is a shift and a mask.
class field_blocks {
 public:
  const stored_field& operator[](size_t i) const {
    return blocks_[i >> block_bits][i & (block_size - 1)];
  }
  size_t size() const { return size_; }
  void push_back(const stored_field& f) {
    if ((size_ & (block_size - 1)) == 0) {
      blocks_.emplace_back(new stored_field[block_size]);
    }
    blocks_.back()[size_ & (block_size - 1)] = f;
    ++size_;
  }

 private:
  static constexpr size_t block_bits = 12;
  static constexpr size_t block_size = size_t{1} << block_bits;
  std::vector<std::unique_ptr<stored_field[]>> blocks_;
  size_t size_ = 0;
};

// The fields of every record of a list, the offsets at which their lines
// start, and each key and text once.
class record_store {
 public:
  // The fields in order.
  const stored_field& field(size_t i) const { return fields_[i]; }
  size_t field_count() const { return fields_.size(); }

  void add(description in, const field_place& at, int32_t value) {
    if (at.line > 0) {
      line_starts_[index(in)].note(
          at.line, at.offset - static_cast<size_t>(at.column - 1));
    }
    stored_field f{value, at.line, static_cast<uint16_t>(at.column),
                   static_cast<uint16_t>(at.length)};
    if (!fits(at.column) || !fits(at.length)) {
      f.column = f.length = kept_aside;
      wide_.emplace(fields_.size(), std::pair{at.column, at.length});
    }
    fields_.push_back(f);
  }

  field_place place(description in, size_t i) const {
    const stored_field& f = fields_[i];
    field_place at{f.line, f.column, f.length, 0};
    if (f.column == kept_aside) {
      std::tie(at.column, at.length) = wide_.at(i);
    }
    if (const auto start = line_starts_[index(in)].start_of(f.line)) {
      at.offset = *start + static_cast<size_t>(std::max(at.column - 1, 0));
    }
    return at;
  }

  void expect_lines(size_t n) {
    for (line_table& t : line_starts_) t.reserve(n);
  }

  int32_t intern(std::string_view s) {
    // Records of one kind follow each other: their key is the last one's.
    if (last_id_ >= 0 && text(last_id_) == s) return last_id_;
    last_id_ = find_or_add(s);
    return last_id_;
  }

  std::string_view text(int32_t id) const {
    return text_views_[static_cast<size_t>(id)];
  }

 private:
  int32_t find_or_add(std::string_view s) {
    const auto it = ids_.find(s);
    if (it != ids_.end()) return it->second;
    const int32_t id = static_cast<int32_t>(texts_.size());
    texts_.emplace_back(s);
    text_views_.push_back(texts_.back());
    ids_.emplace(texts_.back(), id);
    return id;
  }

  static size_t index(description in) {
    return in == description::line ? 0 : 1;
  }

  // Where the lines that hold a field start, in line order: the reader
  // goes forward, so a line is almost always noted after those before it.
  // Blank lines take no room.
  class line_table {
   public:
    void note(int line, size_t start) {
      if (start > std::numeric_limits<uint32_t>::max() &&
          wide_starts_.empty()) {
        wide_starts_.assign(starts_.begin(), starts_.end());
        starts_ = {};
      }
      if (lines_.empty() || line > lines_.back()) {
        lines_.push_back(line);
        push_start(lines_.size() - 1, start);
        return;
      }
      if (line == lines_.back()) return;  // the fields of one line
      const auto it = std::lower_bound(lines_.begin(), lines_.end(), line);
      if (*it == line) return;
      const auto at = static_cast<size_t>(it - lines_.begin());
      lines_.insert(it, line);
      push_start(at, start);
    }
    void reserve(size_t n) {
      lines_.reserve(n);
      starts_.reserve(n);
    }
    std::optional<size_t> start_of(int line) const {
      if (lines_.empty()) return std::nullopt;
      // With no blank line before it, a line stands at its number's place
      // counted from the first: looked at there before being searched for.
      const int64_t guess = int64_t{line} - lines_.front();
      size_t at = 0;
      if (guess >= 0 && static_cast<size_t>(guess) < lines_.size() &&
          lines_[static_cast<size_t>(guess)] == line) {
        at = static_cast<size_t>(guess);
      } else {
        const auto it = std::lower_bound(lines_.begin(), lines_.end(), line);
        if (it == lines_.end() || *it != line) return std::nullopt;
        at = static_cast<size_t>(it - lines_.begin());
      }
      return wide_starts_.empty() ? starts_[at] : wide_starts_[at];
    }

   private:
    void push_start(size_t at, size_t start) {
      const auto where = static_cast<std::ptrdiff_t>(at);
      if (wide_starts_.empty()) {
        starts_.insert(starts_.begin() + where, static_cast<uint32_t>(start));
      } else {
        wide_starts_.insert(wide_starts_.begin() + where, start);
      }
    }

    std::vector<int> lines_;
    // In 32 bits until a line starts past them, in 64 from then on.
    std::vector<uint32_t> starts_;
    std::vector<size_t> wide_starts_;
  };

  static constexpr uint16_t kept_aside = 0xFFFF;
  static bool fits(int n) { return n >= 0 && n < kept_aside; }

  field_blocks fields_;
  // The columns and lengths of the fields that do not fit in 16 bits.
  std::unordered_map<size_t, std::pair<int, int>> wide_;
  // For each description; a deque keeps each text where it is as more
  // come, so the index may point into them.
  line_table line_starts_[2];
  std::deque<std::string> texts_;
  std::vector<std::string_view> text_views_;  // texts_, found by index
  std::unordered_map<std::string_view, int32_t> ids_;
  int32_t last_id_ = -1;
};

std::string_view record_as_read::key() const {
  return store_ ? store_->text(store_->field(first_).value)
                : std::string_view();
}

field_place record_as_read::key_at() const {
  return store_ ? store_->place(in, first_) : field_place();
}

int64_t record_as_read::number(size_t i) const {
  return i < numbers_ ? store_->field(first_ + 1 + i).value : 0;
}

field_place record_as_read::place(size_t i) const {
  return i < numbers_ ? store_->place(in, first_ + 1 + i) : key_at();
}

std::string_view record_as_read::text() const {
  return has_text_ ? store_->text(store_->field(first_ + 1 + numbers_).value)
                   : std::string_view();
}

field_place record_as_read::text_at() const {
  return has_text_ ? store_->place(in, first_ + 1 + numbers_) : field_place();
}

record_list record_list::of(description in) const {
  record_list l;
  l.store_ = store_;
  for (const record_as_read& r : records_) {
    if (r.in == in) l.records_.push_back(r);
  }
  return l;
}

record_list record_list::take(description in) {
  record_list l;
  l.store_ = store_;
  const auto ours = [in](const record_as_read& r) { return r.in == in; };
  if (std::all_of(records_.begin(), records_.end(), ours)) {
    l.records_.swap(records_);  // the whole list, without a copy
    return l;
  }
  l.records_.reserve(static_cast<size_t>(
      std::count_if(records_.begin(), records_.end(), ours)));
  std::copy_if(records_.begin(), records_.end(), std::back_inserter(l.records_),
               ours);
  std::erase_if(records_, ours);
  return l;
}

record_collector::record_collector()
    : store_(std::make_shared<record_store>()) {
  list_.store_ = store_;
}

record_collector::~record_collector() = default;

void record_collector::expect(size_t text_bytes) {
  // A record and its line end take 16 bytes at the least that matters.
  const size_t room = text_bytes / 16;
  list_.records_.reserve(room);
  store_->expect_lines(room);
}

void record_collector::on_record(const record_event& e) {
  static_assert(sizeof(record_as_read) <= 24);
  record_store& s = *store_;
  record_as_read r;
  r.kind = e.kind;
  r.in = e.in;
  r.accepted = e.accepted;
  r.store_ = store_.get();
  r.first_ = static_cast<uint32_t>(s.field_count());
  s.add(e.in, e.key_at, s.intern(e.key));
  const read_field* text = nullptr;
  for (const read_field& f : e.fields) {
    if (f.is_text) {
      text = &f;  // a record has one text field; the last one read counts
    } else {
      // The reader's widest field is 32 bits.
      s.add(e.in, f.at, static_cast<int32_t>(f.number));
      ++r.numbers_;
    }
  }
  if (text != nullptr) {
    s.add(e.in, text->at, s.intern(text->text));
    r.has_text_ = true;
  }
  list_.records_.push_back(r);
}

record_list record_collector::take_records() {
  record_list l = std::move(list_);
  store_ = std::make_shared<record_store>();
  list_ = record_list();
  list_.store_ = store_;
  return l;
}

}  // namespace scenario
