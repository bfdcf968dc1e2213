// The description format in one place: every record with the words its key
// is recognised by, in the order the compiler tests them, the block and
// section it stands in, its fields (name, unit, range, meaning) and what
// the compiler makes of it. The compiler dispatches from this table; the
// editor's help, the checker and the manual's field tables read it.
#ifndef SCENARIO_FORMAT_RECORD_KINDS_H_
#define SCENARIO_FORMAT_RECORD_KINDS_H_

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace scenario {

// The record kinds of the descriptions' bodies, as the compiler's handlers
// read them and its observers are told of them.
enum class record_kind {
  // Line description.
  line_length,      // length
  gradient,         // position, gradient
  curve,            // start, length (the key names the class)
  tunnel,           // inizio, fine, tipo
  speed_board,      // position and eight values
  direction_board,  // position, text
  // Train description.
  speed_limit,  // position, speed
  adhesion,     // position, value
  signal,       // posizione and ten values
  slowdown,     // x, v, l, f_tt, f_ta, d_v
  speed_point,  // position, value
  station,      // 16 numbers, then the name
};

enum class description { line, train };

// Where a record is recognised: the line's general block (from
// "[generale]" to the first section head), the line's body after it, or
// the whole train description after "[generale]".
enum class record_block { line_general, line_body, train };

// Every record of both descriptions, one per row of the table.
enum class record_id {
  line_length,
  reference_tre,
  reference_due,
  reference_uno,
  background_uno,
  background_due,
  background_tre,
  signal_repetition,
  gradient,
  curve,
  tunnel,
  speed_board,
  direction_board,
  braking_mass,
  cars,
  speed_limit,
  adhesion,
  clock,
  sand,
  signal,
  slowdown,
  speed_point,
  station,
};

// Key tests: does `key` contain `word`, ignoring ASCII letter case or
// exactly. Bytes above 127 never change case, whatever the machine's locale.
bool contains_nocase(std::string_view key, std::string_view word);
bool contains_exact(std::string_view key, std::string_view word);

// One word a key must contain, and whether letter case counts.
struct key_word {
  std::string_view word;
  bool exact = false;
};

// How a field is read: a whole number of 32, 16 or 8 bits (0 to 255), or a
// text to the end of its field.
enum class field_width { int32, int16, int8, text };

struct field_format {
  std::string_view name;  // as the manual and the hover call it
  std::string_view unit;  // empty when it has none
  field_width width;
  std::string_view range;    // what the compiler accepts, in English
  std::string_view meaning;  // what the compiler does with it, in English
  bool is_position = false;  // metres from the start of the line
};

struct record_format {
  record_id id;
  record_block block;
  std::string_view key;  // as the build's writers write it
  // The words the key must contain, all of them; the second may be empty.
  std::array<key_word, 2> words;
  std::string_view section;  // the section it is written in
  std::string_view meaning;  // what it is, in English
  std::span<const field_format> fields;
  std::string_view compiler;  // what the compiler does with it, in English
  // How the compiler's handlers report it; none for the general records.
  std::optional<record_kind> kind;
};

// Every record, block by block, each block in the compiler's order of tests.
std::span<const record_format> all_records();

// The records of `b`, in the order the compiler tests a key against them.
std::span<const record_format> records_of(record_block b);

const record_format& record_of(record_id id);

// Whether `key` passes the record's key test, exactly as the compiler
// applies it (a curve is also read only when the line has a plan).
bool key_matches(const record_format& r, std::string_view key);

// The records `key` triggers in `b`, in the order the compiler handles
// them: a key may hold the words of several.
std::vector<const record_format*> records_for_key(std::string_view key,
                                                  record_block b);

// The block a description's records are read in after its general block
// (the line's body or the train).
record_block body_block(description in);
description description_of(record_block b);

// Reading rules every block shares.
// The key a description's records start after (ignoring case).
inline constexpr std::string_view general_head = "[generale]";
// A key that holds a dash is a comment: the next field is read as the key
// instead, at most this many times in a row.
inline constexpr int general_dash_repeats = 10;
inline constexpr int body_dash_repeats = 2;
bool is_dash_comment(std::string_view key);
// The key that closes the line's general block: a section head (it holds
// "[" and "]") that does not begin with a dash.
bool ends_general_block(std::string_view key);

// The reading range of a field width, in English ("0 to 255"); empty for a
// text.
std::string_view width_range(field_width w);

}  // namespace scenario

#endif  // SCENARIO_FORMAT_RECORD_KINDS_H_
