// One finding of a check, kept small however many a file holds: its code or
// warning name, its place, its position along the line and the arguments of
// its message, whose text is made only when the finding is shown.
#ifndef SCENARIO_CHECKING_FINDING_H_
#define SCENARIO_CHECKING_FINDING_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "model/translation.h"

namespace scenario {

// A description's file name shared by all the findings in it: one copy of
// the name, however many findings point into the file, held through one
// pointer. Copies may be dropped on any thread.
class file_name {
 public:
  file_name() = default;
  explicit file_name(std::string name);
  file_name(const file_name& other) noexcept;
  file_name(file_name&& other) noexcept : held_(other.held_) {
    other.held_ = nullptr;
  }
  file_name& operator=(const file_name& other) noexcept;
  file_name& operator=(file_name&& other) noexcept;
  ~file_name();

  std::string_view view() const;
  std::string str() const { return std::string(view()); }
  bool empty() const { return view().empty(); }
  operator std::string_view() const { return view(); }  // NOLINT

  friend bool operator==(const file_name& a, const file_name& b) {
    return a.held_ == b.held_ || a.view() == b.view();
  }
  friend bool operator==(const file_name& a, std::string_view b) {
    return a.view() == b;
  }
  friend std::ostream& operator<<(std::ostream& out, const file_name& f) {
    return out << f.view();
  }

 private:
  struct held;
  void release() noexcept;
  held* held_ = nullptr;
};

// Where a finding points: 1-based line and byte column of the field, and
// its length. The line's text is found from its number when shown.
struct finding_place {
  int line = 0;  // 0 when the finding has no place
  int column = 0;
  int length = 0;
};

// A warning's name, kept as its place among all the warnings: two bytes
// instead of a view. Converts to the name; empty for none.
class warning_name {
 public:
  warning_name() = default;
  // `name` must be one of the warnings' names; another is kept as none.
  warning_name(std::string_view name);  // NOLINT
  warning_name(const char* name)        // NOLINT
      : warning_name(std::string_view(name)) {}
  std::string_view view() const;
  bool empty() const { return index_ == 0; }
  operator std::string_view() const { return view(); }  // NOLINT
  friend bool operator==(warning_name a, std::string_view b) {
    return a.view() == b;
  }
  friend std::ostream& operator<<(std::ostream& out, warning_name w) {
    return out << w.view();
  }

 private:
  uint16_t index_ = 0;  // one past the warning's place; 0 for none
};

// A position along the line in metres, when known, in five bytes: the
// railway's positions are 32-bit (a wider value is held at the nearest
// 32-bit one). Reads like std::optional<int64_t>.
class position_metres {
 public:
  position_metres() = default;
  position_metres(std::optional<int64_t> m);  // NOLINT
  position_metres(int64_t m) : position_metres(std::optional<int64_t>(m)) {}
  position_metres(std::nullopt_t) {}  // NOLINT

  bool has_value() const { return bytes_[4] != 0; }
  explicit operator bool() const { return has_value(); }
  int64_t operator*() const;
  operator std::optional<int64_t>() const {  // NOLINT
    return has_value() ? std::optional<int64_t>(**this) : std::nullopt;
  }
  friend bool operator==(const position_metres& a, const position_metres& b) {
    return std::optional<int64_t>(a) == std::optional<int64_t>(b);
  }

 private:
  char bytes_[5] = {};  // the value, little end first; then whether known
};

// Bytes kept in 16: up to 15 in place, more on the heap. Most findings'
// arguments are a few short words, so most findings allocate nothing.
class small_bytes {
 public:
  small_bytes() = default;
  explicit small_bytes(std::string_view s);
  small_bytes(const small_bytes& other) : small_bytes(other.view()) {}
  small_bytes(small_bytes&& other) noexcept;
  small_bytes& operator=(const small_bytes& other);
  small_bytes& operator=(small_bytes&& other) noexcept;
  ~small_bytes();

  std::string_view view() const;

 private:
  static constexpr unsigned char on_heap = 0xFF;
  bool is_on_heap() const {
    return static_cast<unsigned char>(bytes_[15]) == on_heap;
  }
  void release();

  // In place: the bytes, then their count in the last byte. On the heap:
  // the pointer, then the 32-bit count, and `on_heap` in the last byte.
  alignas(8) char bytes_[16] = {};
};

// A message kept as its English pattern and the 8-bit texts that fill it,
// turned into UTF-8 text in a translator's language when shown. The arguments
// are packed into one string, each preceded by its length.
class message_arguments {
 public:
  message_arguments() = default;
  message_arguments(const char* pattern, std::span<const std::string> args);

  // The pattern, null for a message made otherwise (an error's meaning).
  const char* pattern() const { return pattern_; }
  // The text of the message in the language of `tr`, UTF-8: the
  // translated pattern filled with the arguments, decoded.
  std::string text(const translator& tr) const;
  // The same, filling `pattern` (a translated pattern) and appending to
  // `out`; `decoded` is room for the decoded arguments.
  void append_text(std::string& out, std::string_view pattern,
                   std::string& decoded) const {
    append_text(out, pattern, decoded, 0);
  }
  // The same with the arguments from the `first` on.
  void append_text(std::string& out, std::string_view pattern,
                   std::string& decoded, size_t first) const;
  // The arguments, in order.
  std::vector<std::string> arguments() const;
  // Argument `i`, empty past the last.
  std::string_view argument(size_t i) const;

 private:
  const char* pattern_ = nullptr;
  small_bytes packed_;
};

// One problem found: an error (a compiler code) or a warning (by name).
// Laid out in 56 bytes: a file may hold a finding on every line.
struct finding {
  bool is_error = true;
  // An error the compiler recorded: `details` holds its detail, the line it
  // points at and the detail's wording (see `compiler_error`).
  bool from_compiler = false;
  warning_name warning;        // empty for errors
  int16_t code = 0;            // the error code; 0 for a warning
  position_metres position_m;  // where along the line, when known
  // A compiler error whose source line is the line `at` names in the
  // checked text, kept there rather than copied (see `compiler_error`).
  bool source_in_text = false;
  finding_place at;
  message_arguments details;  // the warning's message; an error's detail
  file_name file;             // the description, empty when none

  // What is wrong, without the position, as UTF-8 text in the language of
  // `tr`: an error's meaning and detail, or the warning's message.
  std::string message(const translator& tr) const;
  // The line a compiler error points at, as the compiler showed it; empty
  // for other findings.
  std::string_view compiler_source() const;
};

// Worded messages of many findings in one language: each pattern is
// translated once, and one text is reused.
class message_writer {
 public:
  explicit message_writer(const translator& tr) : tr_(tr) {}
  // The message of `f`, as finding::message words it; valid until the
  // next call.
  const std::string& message(const finding& f);
  // The same, appended to `out`.
  void append_message(std::string& out, const finding& f);

 private:
  void append_compiler_message(std::string& out, const finding& f);

  const translator& tr_;
  const char* pattern_ = nullptr;  // the pattern turned last
  std::string pattern_text_;
  std::string decoded_;
  // An error code's meaning, and an English wording decoded, kept for the
  // next finding.
  int code_ = 0;
  std::string meaning_;
  const char* english_pattern_ = nullptr;
  std::string english_pattern_text_;
  std::string detail_;
  std::string text_;
};

// The finding of an error the compiler recorded in `d`, whose detail and
// source line are moved in; its meaning and detail are worded when shown,
// in the reader's language. A detail the compiler filled from its wording
// is filled again when shown rather than kept. `text_line`, when given, is
// line `d.line` of the text checked: a source line equal to it is not
// copied, and the finding reads it from the text (`source_in_text`).
finding compiler_error(diagnostic&& d, const file_name& file,
                       std::optional<std::string_view> text_line = {});

}  // namespace scenario

#endif  // SCENARIO_CHECKING_FINDING_H_
