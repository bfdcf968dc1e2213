/*
 * Keeps findings small and words their messages only when shown. A file name is shared through one
 * reference-counted block, a warning name is held as a 1-based index into all_warnings(), a
 * position fits in five bytes, and message arguments are packed, each after its length, into one
 * small_bytes. compiler_error stores a diagnostic's detail, source line, reason indices and
 * wording arguments in `details` at fixed indices. finding::message rebuilds the diagnostic from
 * them. message_writer keeps the last translated pattern, error meaning and decoded English
 * pattern between findings, so the text it returns is valid only until its next call.
 */
#include "checking/finding.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <limits>

#include "checking/warnings.h"
#include "model/error_codes.h"
#include "model/text_8bit.h"

namespace scenario {
namespace {

// Lengths are written seven bits a byte, lowest first, the high bit set on
// every byte but the last.
void put_length(std::string& out, size_t n) {
  // Example: n = 300 (0x12C) writes 0xAC, which is the low seven bits 0x2C with the high bit set,
  // then 0x02; any n below 0x80 takes one byte.
  while (n >= 0x80) {
    out += static_cast<char>((n & 0x7F) | 0x80);
    n >>= 7;
  }
  out += static_cast<char>(n);
}

size_t get_length(std::string_view in, size_t& at) {
  size_t n = 0;
  // Reads until a byte without the high bit or the end of `in`, leaving `at` just past the length
  // so the caller reads the argument from there; 0xAC, 0x02 gives 0x2C | 2 << 7 = 300.
  for (int shift = 0; at < in.size(); shift += 7) {
    const auto byte = static_cast<unsigned char>(in[at++]);
    n |= static_cast<size_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) break;
  }
  return n;
}

}  // namespace

struct file_name::held {
  std::atomic<long> refs;
  const std::string name;
};

// The count starts at 1, for this owner.
file_name::file_name(std::string name)
    : held_(new held{{1}, std::move(name)}) {}

file_name::file_name(const file_name& other) noexcept : held_(other.held_) {
  // A default or moved-from file_name has a null block and counts nothing.
  if (held_ != nullptr) held_->refs.fetch_add(1, std::memory_order_relaxed);
}

file_name& file_name::operator=(const file_name& other) noexcept {
  // Comparing blocks rather than objects also makes assigning a copy of the same name do nothing,
  // so the count never drops to zero on the way.
  if (held_ != other.held_) {
    release();
    held_ = other.held_;
    if (held_ != nullptr) held_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  return *this;
}

file_name& file_name::operator=(file_name&& other) noexcept {
  if (this != &other) {
    release();
    held_ = other.held_;
    other.held_ = nullptr;
  }
  return *this;
}

file_name::~file_name() { release(); }

// fetch_sub returns the old count, so only the last owner (seeing 1) deletes; acq_rel orders other
// threads' last reads before the delete.
void file_name::release() noexcept {
  if (held_ != nullptr &&
      held_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete held_;
  }
  held_ = nullptr;
}

std::string_view file_name::view() const {
  return held_ != nullptr ? std::string_view(held_->name) : std::string_view();
}

warning_name::warning_name(std::string_view name) {
  const std::span<const warning_info> all = all_warnings();
  // Kept as i + 1 so that 0 stays free for none; a name not found leaves index_ at 0.
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].name == name) {
      index_ = static_cast<uint16_t>(i + 1);
      return;
    }
  }
}

std::string_view warning_name::view() const {
  return index_ == 0 ? std::string_view() : all_warnings()[index_ - 1u].name;
}

position_metres::position_metres(std::optional<int64_t> m) {
  if (!m) return;
  // A value outside 32 bits is clamped: 5,000,000,000 is held as 2,147,483,647.
  const auto held = static_cast<int32_t>(
      std::clamp<int64_t>(*m, std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max()));
  // Little end first: -1 is stored as four 0xFF bytes, and bytes_[4] = 1 marks the value as known.
  auto bits = static_cast<uint32_t>(held);
  for (int i = 0; i < 4; ++i, bits >>= 8) {
    bytes_[i] = static_cast<char>(bits & 0xFF);
  }
  bytes_[4] = 1;
}

int64_t position_metres::operator*() const {
  uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) {
    bits = bits << 8 | static_cast<unsigned char>(bytes_[i]);
  }
  // Going back through int32_t restores the sign of a negative position.
  return static_cast<int32_t>(bits);
}

small_bytes::small_bytes(std::string_view s) {
  // Up to 15 bytes stay in place with their count in bytes_[15]; no such count reaches on_heap
  // (0xFF), so the two layouts are never confused.
  if (s.size() < sizeof bytes_) {
    std::memcpy(bytes_, s.data(), s.size());
    bytes_[15] = static_cast<char>(s.size());
    return;
  }
  // Longer than any line a description may hold is cut at 4 GiB.
  const auto n = static_cast<uint32_t>(
      std::min<size_t>(s.size(), std::numeric_limits<uint32_t>::max()));
  char* heap = new char[n];
  std::memcpy(heap, s.data(), n);
  // The pointer and the 32-bit count are copied in byte by byte; together they fit before
  // bytes_[15].
  std::memcpy(bytes_, &heap, sizeof heap);
  std::memcpy(bytes_ + sizeof heap, &n, sizeof n);
  bytes_[15] = static_cast<char>(on_heap);
}

small_bytes::small_bytes(small_bytes&& other) noexcept {
  // The whole 16 bytes, heap pointer included, change hands; zeroing the source leaves it empty in
  // place, so its release frees nothing.
  std::memcpy(bytes_, other.bytes_, sizeof bytes_);
  std::memset(other.bytes_, 0, sizeof other.bytes_);
}

small_bytes& small_bytes::operator=(const small_bytes& other) {
  // The copy is made into a temporary first and then moved in, so this object's old heap buffer is
  // freed only after the copy exists.
  if (this != &other) *this = small_bytes(other.view());
  return *this;
}

small_bytes& small_bytes::operator=(small_bytes&& other) noexcept {
  if (this != &other) {
    release();
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    std::memset(other.bytes_, 0, sizeof other.bytes_);
  }
  return *this;
}

small_bytes::~small_bytes() { release(); }

void small_bytes::release() {
  if (!is_on_heap()) return;
  char* heap = nullptr;
  std::memcpy(&heap, bytes_, sizeof heap);
  delete[] heap;
  // Zeroed afterwards, the object reads as empty rather than holding a freed pointer.
  std::memset(bytes_, 0, sizeof bytes_);
}

std::string_view small_bytes::view() const {
  if (!is_on_heap()) {
    return {bytes_,
            static_cast<size_t>(static_cast<unsigned char>(bytes_[15]))};
  }
  const char* heap = nullptr;
  uint32_t n = 0;
  std::memcpy(&heap, bytes_, sizeof heap);
  std::memcpy(&n, bytes_ + sizeof heap, sizeof n);
  return {heap, n};
}

message_arguments::message_arguments(const char* pattern,
                                     std::span<const std::string> args)
    : pattern_(pattern) {
  std::string packed;
  // Each argument is written as its length, then its bytes: ("A", "BC") packs to 01 'A' 02 'B'
  // 'C'.
  for (const std::string& a : args) {
    put_length(packed, a.size());
    packed += a;
  }
  packed_ = small_bytes(packed);
}

std::vector<std::string> message_arguments::arguments() const {
  std::vector<std::string> args;
  const std::string_view in = packed_.view();
  size_t at = 0;
  while (at < in.size()) {
    const size_t n = get_length(in, at);
    args.emplace_back(in.substr(at, n));
    at += n;
  }
  return args;
}

std::string_view message_arguments::argument(size_t i) const {
  const std::string_view in = packed_.view();
  size_t at = 0;
  // `i` counts down once per argument, and the argument read when it reaches 0 is returned; an
  // index past the last, like an empty argument, gives an empty view.
  for (; at < in.size(); --i) {
    const size_t n = get_length(in, at);
    if (i == 0) return in.substr(at, n);
    at += n;
  }
  return {};
}

std::string message_arguments::text(const translator& tr) const {
  if (pattern_ == nullptr) return {};
  std::string out;
  std::string scratch;
  append_text(out, tr(pattern_), scratch);
  return out;
}

void message_arguments::append_text(std::string& out, std::string_view pattern,
                                    std::string& decoded, size_t first) const {
  // The arguments are the descriptions' 8-bit texts: each is decoded into
  // one buffer as it enters the message. Most messages take a few
  // arguments: those are read with no allocation but the buffer's.
  constexpr size_t in_place = 8;
  // Only end offsets are recorded while decoding, and views are cut after the loop, because
  // appending to `decoded` may reallocate it and move the earlier bytes.
  decoded.clear();
  size_t ends[in_place];
  std::vector<size_t> more_ends;
  const std::string_view in = packed_.view();
  decoded.reserve(in.size());
  size_t count = 0;
  for (size_t at = 0, i = 0; at < in.size(); ++i) {
    const size_t n = get_length(in, at);
    const std::string_view arg = in.substr(at, n);
    at += n;
    if (i < first) continue;
    append_windows1252_as_utf8(decoded, arg);
    // The first eight ends go in the stack array; only a ninth and later ones use more_ends.
    if (count < in_place) {
      ends[count] = decoded.size();
    } else {
      more_ends.push_back(decoded.size());
    }
    ++count;
  }
  std::string_view few[in_place];
  // `many` is sized only when there are more than eight arguments; otherwise the views go in
  // `few`.
  std::vector<std::string_view> many(count > in_place ? count : 0);
  const std::span<std::string_view> args =
      count > in_place ? std::span<std::string_view>(many)
                       : std::span<std::string_view>(few, count);
  for (size_t i = 0, start = 0; i < count; ++i) {
    const size_t end = i < in_place ? ends[i] : more_ends[i - in_place];
    // Example: decoded "ABCDE" with ends 2 and 5 gives "AB" and "CDE".
    args[i] = std::string_view(decoded).substr(start, end - start);
    start = end;
  }
  append_filled(out, pattern, args);
}

const std::string& message_writer::message(const finding& f) {
  // text_ is reused, keeping its capacity; the reference returned is overwritten by the next call.
  text_.clear();
  append_message(text_, f);
  return text_;
}

// A compiler error's details are its detail, its source line, the indices
// of the wording's arguments that are the system's reasons (one byte each),
// then the wording's arguments; the wording's pattern is the details' own.
constexpr size_t compiler_detail_at = 0;
constexpr size_t compiler_source_at = 1;
constexpr size_t compiler_reasons_at = 2;
constexpr size_t compiler_wording_at = 3;

// A file may hold a finding on every line: 800,000 take 45 MB.
static_assert(sizeof(finding) <= 56);

void message_writer::append_message(std::string& out, const finding& f) {
  if (f.from_compiler) {
    append_compiler_message(out, f);
    return;
  }
  const char* pattern = f.details.pattern();
  // A finding that is not from the compiler and has no pattern is worded by finding::message,
  // which describes its code.
  if (pattern == nullptr) {
    out += f.message(tr_);
    return;
  }
  // Patterns are compared by pointer: the same pattern keeps its translation, while another
  // pointer to equal text is translated again.
  if (pattern != pattern_) {
    pattern_text_ = tr_(pattern);
    pattern_ = pattern;
  }
  f.details.append_text(out, pattern_text_, decoded_);
}

// Words what finding::message words, with no copy of the arguments: the
// meaning of a code is looked up once a run of one code. A wording with
// system reasons among its arguments, which are translated one by one,
// goes the long way.
void message_writer::append_compiler_message(std::string& out,
                                             const finding& f) {
  // Any reason index means some wording arguments must be translated one by one, which only the
  // path through describe does.
  if (!f.details.argument(compiler_reasons_at).empty()) {
    out += f.message(tr_);
    return;
  }
  // The empty check also forces a lookup for the first finding, whose code may equal the initial
  // code_.
  if (f.code != code_ || meaning_.empty()) {
    meaning_ = error_meaning(f.code, tr_);
    code_ = f.code;
  }
  const char* pattern = f.details.pattern();
  const std::string_view recorded = f.details.argument(compiler_detail_at);
  detail_.clear();
  if (pattern == nullptr || tr_.language() == "en") {
    // English is the detail as recorded, decoded; one left out as its
    // wording filled is filled again, with the pattern decoded byte by
    // byte as the recorded detail would have been.
    if (!recorded.empty() || pattern == nullptr) {
      append_windows1252_as_utf8(detail_, recorded);
    } else {
      // The decoded English pattern is cached by pointer, like pattern_ below.
      if (pattern != english_pattern_) {
        english_pattern_text_ = windows1252_to_utf8(pattern);
        english_pattern_ = pattern;
      }
      // Index 3 on skips the detail, source line and reasons, filling the pattern with the
      // wording's own arguments.
      f.details.append_text(detail_, english_pattern_text_, decoded_,
                            compiler_wording_at);
    }
  } else {
    if (pattern != pattern_) {
      pattern_text_ = tr_(pattern);
      pattern_ = pattern;
    }
    f.details.append_text(detail_, pattern_text_, decoded_,
                          compiler_wording_at);
  }
  out += meaning_;
  // With nothing recorded and nothing to fill, only the meaning is written, with no empty
  // parentheses.
  if (!detail_.empty()) {
    out += " (";
    out += detail_;
    out += ')';
  }
}

finding compiler_error(diagnostic&& d, const file_name& file,
                       std::optional<std::string_view> text_line) {
  finding f;
  f.is_error = true;
  f.from_compiler = true;
  f.code = d.codice;
  // A position is kept only when the diagnostic has one and its code is one that carries a
  // position.
  if (d.posizione && error_has_position(d.codice)) f.position_m = *d.posizione;
  f.file = file;
  std::string reasons;
  for (size_t i : d.worded.system_reasons) {
    // Each reason index takes one byte; an index above 255 is kept as 255.
    reasons += static_cast<char>(std::min<size_t>(i, 0xFF));
  }
  // A file may hold an error on every line: what can be found again is
  // not kept twice.
  if (d.worded.pattern != nullptr &&
      d.detail == fill_message(d.worded.pattern, d.worded.args)) {
    // A detail equal to its filled wording is dropped; finding::message and
    // append_compiler_message fill it again from the pattern and arguments.
    d.detail.clear();
  }
  // d.line > 0 keeps a placeless diagnostic from taking a text line; a matching source is then
  // read from the checked text through `at`.
  if (text_line && d.line > 0 && *text_line == d.source_line) {
    f.source_in_text = true;
    d.source_line.clear();
  }
  // This order must match the compiler_*_at indices: detail 0, source 1, reasons 2, then the
  // wording's arguments from 3 on.
  std::vector<std::string> kept = {std::move(d.detail),
                                   std::move(d.source_line), reasons};
  for (std::string& a : d.worded.args) kept.push_back(std::move(a));
  f.details = message_arguments(d.worded.pattern, kept);
  f.at = {d.line, d.column, d.length};
  return f;
}

std::string finding::message(const translator& tr) const {
  if (!from_compiler) {
    // A warning or a patterned message is its filled pattern; anything else is worded from its
    // code alone.
    if (details.pattern() != nullptr || !warning.empty()) {
      return details.text(tr);
    }
    diagnostic d;
    d.codice = code;
    return describe(d, tr).text();
  }
  std::vector<std::string> args = details.arguments();
  // Padded to three so that indices 0 to 2 can be read however few arguments were packed.
  args.resize(std::max(args.size(), compiler_wording_at));
  diagnostic d;
  d.codice = code;
  d.detail = std::move(args[compiler_detail_at]);
  d.worded.pattern = details.pattern();
  for (char i : args[compiler_reasons_at]) {
    d.worded.system_reasons.push_back(static_cast<unsigned char>(i));
  }
  d.worded.args.assign(
      std::make_move_iterator(args.begin() + compiler_wording_at),
      std::make_move_iterator(args.end()));
  if (d.detail.empty() && d.worded.pattern != nullptr) {
    // The detail that compiler_error dropped is rebuilt from the pattern and arguments before
    // describe words it.
    d.detail = fill_message(d.worded.pattern, d.worded.args);
  }
  return describe(d, tr).text();
}

std::string_view finding::compiler_source() const {
  // This is also empty when compiler_error found the line in the checked text and did not copy it
  // (source_in_text).
  return from_compiler ? details.argument(compiler_source_at)
                       : std::string_view();
}

}  // namespace scenario
