/*
 * Describes every record a scenario description may hold, and matches keys to them through one
 * table of rows grouped into the line's general block, the line's body and the train block. Each
 * row lists the words a key must contain, each tested either byte for byte or with ASCII case
 * folded, along with its section, its fields in reading order and what the compiler does with it.
 * records_of slices the table by block using fixed counts, record_of indexes it by id, and
 * records_for_key filters one block's rows with key_matches. The row order, the block counts and
 * the record_id values therefore have to change together.
 */
#include "format/record_kinds.h"

#include <algorithm>

#include "model/translation.h"

namespace scenario {
namespace {

using w = field_width;

// ASCII case folding only: the keys are plain ASCII words, and bytes above
// 127 must not change meaning with the machine's locale.
char fold_case(char c) {
  // Only the 26 capitals move, by 32: 'Q' (81) becomes 'q' (113), while digits, '_', spaces and
  // every byte of 128 and up come back unchanged.
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A key word matched with ASCII case folded; only the word must appear, so nocase("velocit")
// accepts "VELOCITA" as well as "velocita".
constexpr key_word nocase(std::string_view word) { return {word, false}; }
// A key word matched byte for byte: exact("tre") accepts "... tre" but not "... TRE", so the
// numbered reference and background rows only answer lower-case words.
constexpr key_word exact(std::string_view word) { return {word, true}; }

// ---------------------------------------------------------------------------
// The fields of each record, in the order they are read.

constexpr field_format length_fields[] = {
    {"lunghezza", "m", w::int32, N_("at most 1000000 (code 1 above)"),
     N_("the line's length: the compiler makes one cell per 50 m up to "
        "7000 m past it, and the plan, one point per metre"),
     true},
};

// Shared by all three kilometric reference rows. By the descriptions, scatto 1 turns a second
// number of 1500 into 1600, while scatto 2 leaves it at 1500.
constexpr field_format reference_fields[] = {
    {"inizio", "m", w::int32, N_("a multiple of 50 once ordered (code 2)"),
     N_("first number of the kilometric reference; after the block the "
        "three references are put in order by it, the greatest to \"tre\""),
     true},
    {"fine", "m", w::int32, N_("a multiple of 50 once ordered (code 2)"),
     N_("second number of the kilometric reference"), true},
    {"scatto", "", w::int32, "",
     N_("a switch: 1 adds 100 m to the second number once ordered; any "
        "other value adds nothing"),
     false},
};

// One field shared by the three background rows; which part of entry 85 the number lands in
// depends on the row (see background_compiler), not on this list.
constexpr field_format background_fields[] = {
    {"sfondo", "", w::int32, "",
     N_("the background the simulator shows, stored in entry 85 as read; "
        "the build writes 0, 1 and 0"),
     false},
};

constexpr field_format repetition_fields[] = {
    {"inizio", "m", w::int32, N_("a multiple of 50 (code 3)"),
     N_("start of the stretch with signal repetition"), true},
    {"fine", "m", w::int32, N_("a multiple of 50 (code 4)"),
     N_("end of the stretch; 0 for no repetition at all"), true},
};

// The range note follows from the stored value: the compiler writes gradient + 100, and the cell
// reads back 0 to 255, so -100 maps to 0 and 155 to 255. A record at posizione 2530 takes effect
// from cell 50.
constexpr field_format gradient_fields[] = {
    {"posizione", "m", w::int32, "",
     N_("where the gradient takes effect: from cell position / 50 on, up "
        "to the next gradient record"),
     true},
    {"pendenza", "per mille", w::int32, N_("-100 to 155 to read back"),
     N_("the gradient in the direction of travel: positive climbs, "
        "negative falls; the line is level before the first record"),
     false},
};

// The key, not a field, carries the side and the class: "curvas2" is a left curve of class 2.
constexpr field_format curve_fields[] = {
    {"inizio", "m", w::int32, "",
     N_("where the curve starts; curves come in order, the plan runs "
        "straight from one to the next"),
     true},
    {"lunghezza", "m", w::int32, "", N_("length of the curve"), false},
};

// Worked case: inizio 1000, fine 1500, tipo 12 gives cells 20 to 29 kind 2, with a tunnel marker
// in every fourth of them.
constexpr field_format tunnel_fields[] = {
    {"inizio", "m", w::int32, "", N_("entrance of the tunnel"), true},
    {"fine", "m", w::int32, "",
     N_("exit of the tunnel: the cells from inizio / 50 to fine / 50 - 1 "
        "get the tunnel's kind"),
     true},
    {"tipo", "", w::int32, N_("1 to 3, or 11 to 13 with markers"),
     N_("tunnel kind; above 10 it is kind tipo - 10 with a tunnel marker "
        "in every fourth cell; a tunnel that starts 150 m or less after "
        "the one before gets kind 3"),
     false},
};

// Left side then right side. With pack_board_speeds, vas 60 and vad 40 give (6000 + 40) / 5 =
// 1208, which reads back as 1208 / 20 = 60 and 1208 % 20 x 5 = 40. The right speed sits in a
// remainder of 0 to 19, hence multiples of 5 up to 95.
constexpr field_format speed_board_fields[] = {
    {"posizione", "m", w::int32, "",
     N_("where the board stands; it claims the cell position / 50 + 1 "
        "(code 21 when taken)"),
     true},
    {"vas", "km/h", w::int32, "",
     N_("left side: speed a, the first of the board's three speeds; "
        "packed as left x 20 + right / 5"),
     false},
    {"vbs", "km/h", w::int32, "",
     N_("left side: speed b, the second speed, packed alike"), false},
    {"vcs", "km/h", w::int32, "",
     N_("left side: speed c, the third speed, packed alike"), false},
    {"strisces", "", w::int32, N_("0 to 9 to read back"),
     N_("left side: stripe count, packed as left x 10 + right"), false},
    {"vad", "km/h", w::int32, N_("multiples of 5 up to 95 to read back"),
     N_("right side: speed a; empty for none (0)"), false},
    {"vbd", "km/h", w::int32, N_("multiples of 5 up to 95 to read back"),
     N_("right side: speed b"), false},
    {"vcd", "km/h", w::int32, N_("multiples of 5 up to 95 to read back"),
     N_("right side: speed c"), false},
    {"strisced", "", w::int32, N_("0 to 9 to read back"),
     N_("right side: stripe count"), false},
};

// A board at posizione 990 claims cell 19 + 1 = 20; its text is read whole, not as a number.
constexpr field_format direction_board_fields[] = {
    {"posizione", "m", w::int32, "",
     N_("where the board stands; it claims the cell position / 50 + 1 "
        "(code 6 when taken)"),
     true},
    {"testo", "", w::text, "",
     N_("the board's text, stored in an entry counted down from 80; "
        "\"(GALLERIA)(NAME)(m.LENGTH)\" names the tunnel that starts 0 to "
        "200 m after it"),
     false},
};

constexpr field_format braking_mass_fields[] = {
    {"massa", "%", w::int32, "",
     N_("braked-mass percentage of the train, stored in entry 84"), false},
};

constexpr field_format cars_fields[] = {
    {"vetture", "", w::int32, "",
     N_("number of cars of the train, stored in entry 84"), false},
};

// The 0 to 1277 range comes from pack_speed_limit and a byte. 1277 / 5 = 255.4 rounds to 255 and
// reads back as 1275 km/h, while 1278 rounds to 256, which no byte holds. A limit of 62 km/h is
// stored as 12 and reads back as 60.
constexpr field_format speed_limit_fields[] = {
    {"posizione", "m", w::int32, "",
     N_("where the limit takes effect: from cell position / 50 on, up to "
        "the next speed-limit record"),
     true},
    {"velocita", "km/h", w::int32, N_("0 to 1277"),
     N_("the line's speed limit, stored in steps of 5 km/h (rounded to the "
        "nearest, a half to even)"),
     false},
};

// Adhesion is stored unscaled, so its note is one byte's range; a record at posizione 4000 rules
// from cell 80 on.
constexpr field_format adhesion_fields[] = {
    {"posizione", "m", w::int32, "",
     N_("where the adhesion takes effect: from cell position / 50 on, up "
        "to the next adhesion record"),
     true},
    {"aderenza", "%", w::int32, N_("0 to 255 to read back"),
     N_("the rail's adhesion, stored in each cell as read (the build "
        "writes 100)"),
     false},
};

constexpr field_format clock_fields[] = {
    {"ore", "h", w::int16, "", N_("hours of the clock at the start"), false},
    {"minuti", "min", w::int16, "", N_("minutes of the clock at the start"),
     false},
    {"secondi", "s", w::int16, "", N_("seconds of the clock at the start"),
     false},
};

constexpr field_format sand_fields[] = {
    {"sabbia", "", w::int16, "",
     N_("the sand the train carries, stored in entry 86 as read for the "
        "simulator; the build writes 0"),
     false},
};

// Read in the listed order even though the packing pairs sx with dx and sN with dN. With sx 2, dx
// 1, rapp 3, dato4 = 30 + 6 + 1 = 37, which reads back as rapp 3, left kind 7 / 3 = 2 and right
// kind 7 % 3 = 1. The third approach marker is 7 x 10 + 3 = 73.
constexpr field_format signal_fields[] = {
    {"posizione", "m", w::int32, "",
     N_("where the signal stands; it claims the cell position / 50 + 1 "
        "(code 16 when taken) and marks the cells 100, 200, 300 and 400 m "
        "before it"),
     true},
    {"sx", "", w::int32, N_("0 to 2 with dx to read back"),
     N_("kind of the left side; packed with dx as sx x 3 + dx into the "
        "cell and its approach markers; only kind 2 keeps the time value"),
     false},
    {"s1", "", w::int32, "",
     N_("left side: first value, packed as s1 x 10 + d1"), false},
    {"s2", "", w::int32, "",
     N_("left side: second value, packed as s2 x 10 + d2"), false},
    {"s3", "", w::int32, "",
     N_("left side: third value, packed as s3 x 10 + d3"), false},
    {"rapp", "", w::int32, "",
     N_("a further code, packed as rapp x 10 + sx x 3 + dx"), false},
    {"dx", "", w::int32, N_("0 to 2 to read back"),
     N_("kind of the right side"), false},
    {"d1", "", w::int32, N_("0 to 9 to read back"),
     N_("right side: first value"), false},
    {"d2", "", w::int32, N_("0 to 9 to read back"),
     N_("right side: second value"), false},
    {"d3", "", w::int32, N_("0 to 9 to read back"),
     N_("right side: third value"), false},
    {"tempo", "", w::int32, "",
     N_("time value, kept only when sx is 2: 1 to 100 become 101, 0 keeps "
        "none"),
     false},
};

// Worked case: x 3000 and l 600 put the start cell at 3000, the end at 3600 and the warning at
// 1800; with x at 1400 no warning is made.
constexpr field_format slowdown_fields[] = {
    {"x", "m", w::int32, "",
     N_("start of the slowdown: its start cell, and its warning 1200 m "
        "before (only when x is above 1500 m)"),
     true},
    {"v", "km/h", w::int32, "",
     N_("speed of the slowdown, written into its start, end and warning"),
     false},
    {"l", "m", w::int32, "", N_("length: the end cell is at x + l"), false},
    {"f_tt", "", w::int32, "",
     N_("value for the start and end cells, stored for the simulator"), false},
    {"f_ta", "", w::int32, "",
     N_("not 0: the four cells before the warning get approach marks"), false},
    {"d_v", "km/h", w::int32, "", N_("second speed; 0 for none"), false},
};

// Unlike boards and signals, a speed point claims cell position / 50 itself, so posizione 1230
// takes cell 24 where a signal would take 25.
constexpr field_format speed_point_fields[] = {
    {"posizione", "m", w::int32, "",
     N_("where the speed point stands; it claims the cell position / 50 "
        "(code 7 when taken)"),
     true},
    {"velocita", "km/h", w::int32, "",
     N_("the speed the point sets; below 1 makes a point without a speed"),
     false},
};

// Seventeen fields, ending with the name, which takes the rest of the line. For posizione 5000 and
// lunghezza 400, most kinds get a zone of 4800 to 5200, kinds 5 and 6 get 4600 to 5150, and kinds
// 7 and 8 get 4600 to 5400. The end mark for 5200 goes in cell 5200 / 50 - 1 = 103.
constexpr field_format station_fields[] = {
    {"posizione", "m", w::int32, N_("a multiple of 50 (code 8)"),
     N_("where the station stands, the middle of its zone for most kinds; "
        "it must lie 800 m inside the cells"),
     true},
    {"tipo", "", w::int8, "",
     N_("station kind: 5 and 6 make the zone run from posizione - "
        "lunghezza to posizione + 150, 7 and 8 from posizione - lunghezza "
        "to posizione + lunghezza; 25 and above leave no mark in the cells "
        "(the build uses 26 for small stations); any other kind (the build "
        "uses 4, 12 and 22) is stored for the simulator"),
     false},
    {"lunghezza", "m", w::int32, N_("a multiple of 100 (code 9)"),
     N_("length of the station's zone, from posizione - lunghezza / 2 to "
        "posizione + lunghezza / 2; zones must be 350 m apart (code 22)"),
     false},
    {"flag1", "", w::int8, "",
     N_("stored in the station's entry for the simulator; the tools read "
        "nothing from it (the build writes 1 at the first and the last "
        "station)"),
     false},
    {"flag5", "", w::int8, "",
     N_("stored for the simulator; cleared for a zone shorter than 600 m "
        "and for the first station"),
     false},
    {"flag4", "", w::int8, "",
     N_("not 0: the zone ends 50 m further; then cleared for kinds 5 to 8 "
        "and for the first station, whose zone keeps the 50 m"),
     false},
    {"num1", "", w::int16, "",
     N_("stored in the station's entry for the simulator; the compiler "
        "and the tools do nothing else with it"),
     false},
    {"num2", "", w::int16, "",
     N_("stored in the station's entry for the simulator; the compiler "
        "and the tools do nothing else with it"),
     false},
    {"flag2", "", w::int8, "",
     N_("stored in the station's entry for the simulator; the compiler "
        "and the tools do nothing else with it"),
     false},
    {"num3", "", w::int16, "",
     N_("stored in the station's entry for the simulator; the compiler "
        "and the tools do nothing else with it"),
     false},
    {"num4", "", w::int16, "",
     N_("stored in the station's entry for the simulator; the compiler "
        "and the tools do nothing else with it"),
     false},
    {"num5", "", w::int16, "",
     N_("stored in the station's entry for the simulator; the compiler "
        "and the tools do nothing else with it"),
     false},
    {"flag3", "s", w::int8, "",
     N_("the dwell: not 0 makes the station a stop; 0 a pass, unless it "
        "is the first or the last station with a time"),
     false},
    {"ore", "h", w::int32, "",
     N_("hours of the station's time (its departure; the arrival at the "
        "last station); 0 0 0 for none"),
     false},
    {"minuti", "min", w::int32, "", N_("minutes of the station's time"), false},
    {"secondi", "s", w::int32, "", N_("seconds of the station's time"), false},
    {"nome", "", w::text, "", N_("the station's name, to the end of the line"),
     false},
};

// ---------------------------------------------------------------------------
// The records, block by block, each block in the compiler's order of tests.

using b = record_block;
using id = record_id;
using k = record_kind;

// Shared by the three reference rows, which differ only in id, sample key and the exact word that
// picks uno, due or tre.
constexpr const char* reference_meaning =
    N_("a kilometric reference of the line");
constexpr const char* reference_compiler =
    N_("stores its three numbers in the reference's entry (81 to 83); "
       "after the block the three are put in order");
constexpr const char* background_meaning = N_("a background of the line");
constexpr const char* background_compiler =
    N_("stores the number in entry 85: \"uno\" in inizio, \"due\" in "
       "posizione, \"tre\" in fine");

// Each row gives: id, block, a sample key, the words a key must hold, its section, its meaning,
// its fields, the compiler's effect, and a record_kind or nullopt. records_of relies on the
// line_general rows coming first, then the line_body rows, then the train rows. record_of relies
// on each row sitting at its id's value.
const record_format records[] = {
    // The line's general block.
    {id::line_length,
     b::line_general,
     "lunghezza percorso",
     {nocase("percorso"), nocase("lunghezza")},
     "[generale]",
     N_("the length of the line"),
     length_fields,
     N_("creates the cells and the plan; a second length record creates "
        "them again, empty"),
     k::line_length},
    {id::reference_tre,
     b::line_general,
     "progressiva chilometrica tre",
     {exact("tre"), exact("progressiva")},
     "[generale]",
     reference_meaning,
     reference_fields,
     reference_compiler,
     std::nullopt},
    {id::reference_due,
     b::line_general,
     "progressiva chilometrica due",
     {exact("due"), exact("progressiva")},
     "[generale]",
     reference_meaning,
     reference_fields,
     reference_compiler,
     std::nullopt},
    {id::reference_uno,
     b::line_general,
     "progressiva chilometrica uno",
     {exact("uno"), exact("progressiva")},
     "[generale]",
     reference_meaning,
     reference_fields,
     reference_compiler,
     std::nullopt},
    {id::background_uno,
     b::line_general,
     "sfondo uno",
     {exact("sfondo"), exact("uno")},
     "[generale]",
     background_meaning,
     background_fields,
     background_compiler,
     std::nullopt},
    {id::background_due,
     b::line_general,
     "sfondo due",
     {exact("sfondo"), exact("due")},
     "[generale]",
     background_meaning,
     background_fields,
     background_compiler,
     std::nullopt},
    {id::background_tre,
     b::line_general,
     "sfondo tre",
     {exact("sfondo"), exact("tre")},
     "[generale]",
     background_meaning,
     background_fields,
     background_compiler,
     std::nullopt},
    {id::signal_repetition,
     b::line_general,
     "ripetizione segnali 4 codici",
     {exact("segnali"), exact("ripetizione")},
     "[generale]",
     N_("the stretch with signal repetition (4 or 9 codes, named in the "
        "key)"),
     repetition_fields,
     N_("stores the stretch in entry 86 with the number of codes the key "
        "names, 4 or 9 (code 5 with neither)"),
     std::nullopt},
    // The line's body.
    {id::gradient,
     b::line_body,
     "pendenza",
     {nocase("pendenza"), {}},
     "[pendenze]",
     N_("a gradient change, in force up to the next"),
     gradient_fields,
     N_("writes the gradient in force, plus 100, into every cell up to "
        "position / 50"),
     k::gradient},
    {id::curve,
     b::line_body,
     "curva",
     {nocase("curva"), {}},
     "[curve]",
     N_("a curve: \"curvas\" left, \"curvad\" right, and its class 1 to 6 "
        "(curvad1 to curvas6)"),
     curve_fields,
     N_("draws the curve into the plan: the key's first digit 1 to 6 is "
        "its class, of radius about 10000, 5000, 2500, 1000, 500 and 333 m "
        "(code 103 without one), an \"s\" turns it left; without a plan "
        "the record is not read"),
     k::curve},
    {id::tunnel,
     b::line_body,
     "montagna",
     {nocase("montagna"), {}},
     "[montagne]",
     N_("a tunnel span"),
     tunnel_fields,
     N_("writes the tunnel kind into every cell of the span; at most 80 "
        "tunnels"),
     k::tunnel},
    {id::speed_board,
     b::line_body,
     "indicatori_vmax",
     {nocase("indicatori_v"), {}},
     "[cartelli]",
     N_("a maximum-speed indicator board"),
     speed_board_fields,
     N_("stamps the board into its cell with its speeds and stripes "
        "packed"),
     k::speed_board},
    {id::direction_board,
     b::line_body,
     "cartello_indicatore",
     {nocase("cartello"), nocase("indicat")},
     "[indicazioni]",
     N_("a direction board; \"(GALLERIA)(NAME)(m.LENGTH)\" announces a "
        "tunnel"),
     direction_board_fields,
     N_("stamps the board into its cell and its text into an entry of the "
        "table"),
     k::direction_board},
    // The train description.
    {id::braking_mass,
     b::train,
     "percentuale massa frenata",
     {nocase("frenata"), nocase("massa")},
     "[generale]",
     N_("the braking mass"),
     braking_mass_fields,
     N_("stores the percentage in entry 84"),
     std::nullopt},
    {id::cars,
     b::train,
     "numero vetture",
     {nocase("vetture"), {}},
     "[generale]",
     N_("the train's cars"),
     cars_fields,
     N_("stores the count in entry 84"),
     std::nullopt},
    {id::speed_limit,
     b::train,
     "velocita",
     {nocase("velocit"), {}},
     "[vel_limite]",
     N_("a speed-limit change, in force up to the next"),
     speed_limit_fields,
     N_("writes the limit in force, in steps of 5 km/h, into every cell up "
        "to position / 50"),
     k::speed_limit},
    {id::adhesion,
     b::train,
     "aderenza",
     {nocase("aderenza"), {}},
     "[aderenze]",
     N_("an adhesion change, in force up to the next"),
     adhesion_fields,
     N_("writes the adhesion in force into every cell up to position / 50"),
     k::adhesion},
    {id::clock,
     b::train,
     "orologio",
     {nocase("orologio"), {}},
     "[generale]",
     N_("the clock at the start"),
     clock_fields,
     N_("stores the time in entry 86"),
     std::nullopt},
    {id::sand,
     b::train,
     "sabbia",
     {nocase("sabbia"), {}},
     "[generale]",
     N_("the sand"),
     sand_fields,
     N_("stores the value in entry 86"),
     std::nullopt},
    {id::signal,
     b::train,
     "segnale",
     {nocase("segnale"), {}},
     "[segnali]",
     N_("a signal"),
     signal_fields,
     N_("stamps the signal into its cell with its values packed, and its "
        "approach markers into the four cells before it"),
     k::signal},
    {id::slowdown,
     b::train,
     "rallentamento",
     {nocase("rallentamento"), {}},
     "[rallentamenti]",
     N_("a slowdown"),
     slowdown_fields,
     N_("stamps its warning, start and end cells (codes 17 to 19 when "
        "taken) and, with f_ta, four approach cells (code 20); speed points "
        "of 180 km/h are added around it"),
     k::slowdown},
    {id::speed_point,
     b::train,
     "abbattimento",
     {nocase("abbattimento"), {}},
     "[segnali]",
     N_("a speed point"),
     speed_point_fields,
     N_("stamps the point into its cell"),
     k::speed_point},
    {id::station,
     b::train,
     "stazione",
     {nocase("stazione"), {}},
     "[stazioni]",
     N_("a station of the timetable"),
     station_fields,
     N_("fills the station's entry (from 1 upward), reckons its zone, and "
        "for a kind below 25 puts its end mark into cell (end of the zone) "
        "/ 50 - 1 and approach marks into the four cells below"),
     k::station},
};

// The line_general rows at the table's head: length, three references, three backgrounds and
// repetition; adding a row there means raising this count.
constexpr size_t general_count = 8;
// The line_body rows that follow: gradient, curve, tunnel, speed board and direction board. The
// ten train rows after them need no count, since records_of takes the rest.
constexpr size_t body_count = 5;

}  // namespace

// Case-folded substring test over bytes: contains_nocase("Curvad3", "curva") is true because 'C'
// folds to 'c'.
bool contains_nocase(std::string_view key, std::string_view word) {
  // An empty word matches any key, even an empty one; std::search would report it as missing in an
  // empty key, failing rows whose second word is {}.
  if (word.empty()) return true;
  return std::search(key.begin(), key.end(), word.begin(), word.end(),
                     [](char a, char b) {
                       return fold_case(a) == fold_case(b);
                     }) != key.end();
}

// Byte-for-byte substring test; an empty word is found at 0 in any key, so it matches too.
bool contains_exact(std::string_view key, std::string_view word) {
  return key.find(word) != std::string_view::npos;
}

std::span<const record_format> all_records() { return records; }

// Slices the table by the fixed counts: line_general is rows 0 to 7, line_body is rows 8 to 12,
// and train is rows 13 to the end.
std::span<const record_format> records_of(record_block block) {
  const std::span<const record_format> all(records);
  switch (block) {
    case record_block::line_general:
      return all.first(general_count);
    case record_block::line_body:
      return all.subspan(general_count, body_count);
    case record_block::train:
      return all.subspan(general_count + body_count);
  }
  return {};
}

// Indexes the table directly by the id's numeric value, so each record_id must equal its row's
// position; moving a row without the enum hands back the wrong format.
const record_format& record_of(record_id which) {
  return records[static_cast<size_t>(which)];
}

// A key fits a row when every word is present, each by its own test: "sfondo due" fits
// background_due, while "Sfondo due" fits none because both words are exact.
bool key_matches(const record_format& r, std::string_view key) {
  return std::all_of(r.words.begin(), r.words.end(), [&](const key_word& kw) {
    return kw.exact ? contains_exact(key, kw.word)
                    : contains_nocase(key, kw.word);
  });
}

// Every row of the block that the key fits, in table order, so a key can yield several rows or
// none: "sfondo uno due" yields background_uno, then background_due.
std::vector<const record_format*> records_for_key(std::string_view key,
                                                  record_block block) {
  std::vector<const record_format*> out;
  for (const record_format& r : records_of(block)) {
    if (key_matches(r, key)) out.push_back(&r);
  }
  return out;
}

// The line's body for a line; any other description gets the train block.
record_block body_block(description in) {
  return in == description::line ? record_block::line_body
                                 : record_block::train;
}

// Both line blocks belong to the line; only the train block belongs to the train.
description description_of(record_block block) {
  return block == record_block::train ? description::train : description::line;
}

// A '-' anywhere counts, not only a leading one: "pendenza - vecchia" is a dash comment too.
bool is_dash_comment(std::string_view key) { return contains_exact(key, "-"); }

// True when the key holds both brackets and its first non-blank character is not '-': "[pendenze]"
// and "x [y]" end the block, while "  -[pendenze]" does not.
bool ends_general_block(std::string_view key) {
  if (!contains_exact(key, "[") || !contains_exact(key, "]")) return false;
  const size_t first = key.find_first_not_of(" \t");
  return first == std::string_view::npos || key[first] != '-';
}

// A readable range for each storage width, marked for translation. Text has no numeric range, so
// it gets an empty view.
std::string_view width_range(field_width width) {
  switch (width) {
    case field_width::int32:
      return N_("any 32-bit whole number");
    case field_width::int16:
      return N_("-32768 to 32767");
    case field_width::int8:
      return N_("0 to 255");
    case field_width::text:
      return {};
  }
  // A width outside the four named ones also yields the empty range.
  return {};
}

}  // namespace scenario
