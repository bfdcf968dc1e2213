#include "editing/json_rpc.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "model/text_8bit.h"

namespace scenario::editing {
namespace {

constexpr size_t max_header_line = 8192;

// One header line without its CR LF; false at the end of the input.
// An over-long line is cut (and so malformed) but consumed whole.
bool read_header_line(std::istream& in, std::string& line, bool& too_long) {
  line.clear();
  too_long = false;
  int c;
  while ((c = in.get()) != std::char_traits<char>::eof()) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    if (line.size() < max_header_line) {
      line += static_cast<char>(c);
    } else {
      too_long = true;
    }
  }
  return !line.empty();
}

bool equals_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char ch) {
      return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

// What the header lines of one message said.
struct message_header {
  bool ended = false;       // the input ended before the blank line
  bool any_header = false;  // a header line was read
  bool have_length = false;
  size_t length = 0;
  std::string error;  // why the header cannot frame a body
};

// Takes one non-blank header line into `h`: only Content-Length counts.
void take_header_line(std::string& line, bool too_long, message_header& h) {
  // After a message whose body could not be found, the next header may
  // follow what is left of that body on the same line.
  const size_t resync = line.find("Content-Length:");
  if (resync != std::string::npos && resync > 0) {
    line.erase(0, resync);
    h.error.clear();
  }
  const size_t colon = line.find(':');
  if (too_long || colon == std::string::npos) {
    h.error = "a header line is no \"Name: value\"";
    return;
  }
  const std::string_view name = trim(std::string_view(line).substr(0, colon));
  const std::string_view value = trim(std::string_view(line).substr(colon + 1));
  if (!equals_nocase(name, "Content-Length")) return;
  size_t n = 0;
  const auto [end, ec] =
      std::from_chars(value.data(), value.data() + value.size(), n);
  if (ec != std::errc() || end != value.data() + value.size() ||
      value.empty()) {
    h.error = "Content-Length is no number";
  } else if (n > max_body_bytes) {
    h.error = "Content-Length is beyond the largest message";
  } else {
    h.have_length = true;
    h.length = n;
  }
}

// Headers up to the blank line; blank lines before any header are skipped.
message_header read_header(std::istream& in) {
  message_header h;
  std::string line;
  bool too_long = false;
  for (;;) {
    if (!read_header_line(in, line, too_long)) {
      h.ended = true;
      return h;
    }
    if (line.empty()) {
      if (h.any_header) return h;
      continue;
    }
    h.any_header = true;
    take_header_line(line, too_long, h);
  }
}

// Reads `length` bytes as they come, so that a length the input never
// fills costs no memory; false when the input ends first.
bool read_body(std::istream& in, size_t length, std::string& body) {
  constexpr size_t chunk = size_t{1} << 16;
  // The header's length is at most max_body_bytes: room for it is made at
  // once, and pages a shorter body leaves unused are never touched.
  body.reserve(length);
  while (body.size() < length) {
    const size_t want = std::min(chunk, length - body.size());
    const size_t had = body.size();
    body.resize(had + want);
    in.read(body.data() + had, static_cast<std::streamsize>(want));
    if (static_cast<size_t>(in.gcount()) != want) return false;
  }
  return true;
}

// A body holding a string this long (a document's text) has it read here
// rather than by the JSON library, whose reader keeps two growing copies of
// every string it reads besides the one it makes: some 80 MB more for a
// 20 MB text.
constexpr size_t long_string_bytes = size_t{1} << 16;

// Where the longest string of `body` stands, quotes included; none when a
// string is left open.
std::optional<std::pair<size_t, size_t>> longest_string(std::string_view body) {
  std::pair<size_t, size_t> longest{0, 0};
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '"') continue;
    const size_t begin = i++;
    while (i < body.size() && body[i] != '"') i += body[i] == '\\' ? 2 : 1;
    if (i >= body.size()) return std::nullopt;
    if (i + 1 - begin > longest.second - longest.first)
      longest = {begin, i + 1};
  }
  return longest;
}

// Four hexadecimal digits at `at` of `s`, or -1.
long hex4(std::string_view s, size_t at) {
  if (at + 4 > s.size()) return -1;
  long v = 0;
  const auto [end, ec] =
      std::from_chars(s.data() + at, s.data() + at + 4, v, 16);
  return ec == std::errc() && end == s.data() + at + 4 && s[at] != '-' &&
                 s[at] != '+'
             ? v
             : -1;
}

// The value of a JSON string, quotes excluded; none for what the JSON
// library refuses too (a control character, an unknown escape, a lone
// surrogate, bytes that are no UTF-8), which is then left to it.
std::optional<std::string> string_value(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t plain = i;
    while (plain < s.size() && s[plain] != '\\' &&
           static_cast<unsigned char>(s[plain]) >= 0x20) {
      ++plain;
    }
    out.append(s, i, plain - i);
    i = plain;
    if (i == s.size()) break;
    if (s[i] != '\\' || i + 1 == s.size()) return std::nullopt;
    const char e = s[i + 1];
    i += 2;
    switch (e) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case '/':
        out += '/';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        long c = hex4(s, i);
        i += 4;
        if (c < 0 || (c >= 0xDC00 && c <= 0xDFFF)) return std::nullopt;
        if (c >= 0xD800 && c <= 0xDBFF) {
          const long low = i + 1 < s.size() && s[i] == '\\' && s[i + 1] == 'u'
                               ? hex4(s, i + 2)
                               : -1;
          if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
          c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
          i += 6;
        }
        append_utf8(out, static_cast<char32_t>(c));
        break;
      }
      default:
        return std::nullopt;
    }
  }
  if (!is_valid_utf8(out)) return std::nullopt;
  return out;
}

// The string values of `j` equal to `s`, at any depth.
void find_strings(json& j, const std::string& s, std::vector<json*>& found) {
  if (j.is_string()) {
    if (j.get_ref<const std::string&>() == s) found.push_back(&j);
  } else if (j.is_structured()) {
    for (json& child : j) find_strings(child, s, found);
  }
}

// `body` parsed, its longest string read apart when it is long: the body is
// parsed with a stand-in there, which is then replaced by the string.
// Discarded when the body is no JSON.
json parsed(std::string body) {
  const auto longest = longest_string(body);
  if (longest && longest->second - longest->first >= long_string_bytes) {
    const auto [begin, end] = *longest;
    std::optional<std::string> value =
        string_value(std::string_view(body).substr(begin + 1, end - begin - 2));
    // A string no message holds: NUL, a mark, NUL.
    const std::string stand_in =
        std::string(1, '\0') + "scenario long string" + std::string(1, '\0');
    if (value) {
      std::string rest = body.substr(0, begin) +
                         "\"\\u0000scenario long string\\u0000\"" +
                         body.substr(end);
      json j = json::parse(rest, nullptr, false);
      std::vector<json*> found;
      if (!j.is_discarded()) find_strings(j, stand_in, found);
      if (found.size() == 1) {
        *found[0] = std::move(*value);
        return j;
      }
    }
  }
  return json::parse(body, nullptr, false);
}

}  // namespace

read_message message_reader::next() {
  read_message m;
  const message_header h = read_header(in_);
  if (h.ended) {
    if (h.any_header) {
      m.what = read_message::kind::malformed;
      m.error = "the input ended inside a message's header";
    }
    return m;
  }
  m.what = read_message::kind::malformed;
  if (!h.error.empty() || !h.have_length) {
    // Without a length the body cannot be found: what follows is read as
    // the next header.
    m.error = h.error.empty() ? "no Content-Length header" : h.error;
    return m;
  }
  std::string body;
  if (!read_body(in_, h.length, body)) {
    m.error = "the input ended inside a message's body";
    return m;
  }
  m.body = parsed(std::move(body));
  if (m.body.is_discarded()) {
    m.body = json();
    m.error = "the body is no JSON";
    return m;
  }
  m.what = read_message::kind::message;
  return m;
}

bool message_reader::more_buffered() const {
  return in_.rdbuf() != nullptr && in_.rdbuf()->in_avail() > 0;
}

std::string frame(const json& message) {
  const std::string body =
      message.dump(-1, ' ', false, json::error_handler_t::replace);
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

void write_message(std::ostream& out, const json& message) {
  out << frame(message);
  out.flush();
}

json make_response(const json& id, json result) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

json make_error(const json& id, int code, const std::string& message) {
  return {{"jsonrpc", "2.0"},
          {"id", id},
          {"error", {{"code", code}, {"message", message}}}};
}

json make_notification(const std::string& method, json params) {
  return {
      {"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

fd_streambuf::fd_streambuf(int fd, bool for_output)
    : fd_(fd), output_(for_output), buffer_(size_t{1} << 16) {
  if (output_) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  } else {
    setg(buffer_.data(), buffer_.data(), buffer_.data());
  }
}

fd_streambuf::~fd_streambuf() {
  if (output_) flush_out();
}

fd_streambuf::int_type fd_streambuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n > 0) {
      setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
      return traits_type::to_int_type(*gptr());
    }
    if (n < 0 && errno == EINTR) continue;
    return traits_type::eof();
  }
}

bool fd_streambuf::flush_out() {
  const char* p = pbase();
  while (p < pptr()) {
    const ssize_t n = ::write(fd_, p, static_cast<size_t>(pptr() - p));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return true;
}

fd_streambuf::int_type fd_streambuf::overflow(int_type c) {
  if (!flush_out()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int fd_streambuf::sync() { return output_ && !flush_out() ? -1 : 0; }

}  // namespace scenario::editing
