#include "sources/starter_pair.h"

#include <iterator>
#include <system_error>

#include "output/native_file.h"
#include "sources/source_names.h"

namespace scenario {
namespace {

// A line of 6 km: a climb through a 400 m tunnel, two curves, two speed
// boards and the tunnel's direction board.
// clang-format off
constexpr std::string_view starter_linea[] = {
    "Starter line description, written by scenario new: 6 km of single track",
    "with a climb through one tunnel. The compiler skips everything before the",
    "general head below, so notes may stand here. After it the file is read",
    "as records: a key, then its fields, each ended by a comma or by the end of",
    "a line. A key that holds a dash is a comment, and a section head such as",
    "[curve] is a key that matches no record. The manual page",
    "docs/descriptions.md walks through this file and its train.",
    "[generale]",
    "-- the line's length in metres: the cells and the plan reach 7000 m beyond it",
    "lunghezza percorso, 6000",
    "-- three kilometric references (start and end in metres and a switch)",
    "progressiva chilometrica uno, 0, 0, 0",
    "progressiva chilometrica due, 0, 0, 0",
    "progressiva chilometrica tre, 0, 0, 0",
    "-- the three background selectors",
    "sfondo uno, 0",
    "sfondo due, 1",
    "sfondo tre, 0",
    "-- signal repetition: off while its second number is 0",
    "ripetizione segnali 4 codici, 0, 0",
    "[curve]",
    "-- the digit in the key is the class (1 wide to 6 tight); s turns left",
    "curvad3, 1000, 400",
    "curvas4, 3700, 300",
    "[pendenze]",
    "-- per mille from the position on: climbing is positive and falling negative",
    "pendenza,    0,  0",
    "pendenza, 1500,  6",
    "pendenza, 3500, -4",
    "pendenza, 5000,  0",
    "[montagne]",
    "-- start and end in metres and the kind (11: kind 1 with markers)",
    "montagna, 2500, 2900, 11",
    "[cartelli]",
    "-- position; three speeds and the stripes on the left; the same on the right",
    "indicatori_vmax,  800, 95, 100, 100, 0, , , , 0",
    "indicatori_vmax, 4600, 55,  60,  60, 0, , , , 0",
    "[indicazioni]",
    "-- 50 m before the tunnel it names with its length",
    "cartello_indicatore, 2450, (GALLERIA)(VALLE)(m.400)",
    "[fine]",
};

// A train of four cars over that line: three stations, six signals, a
// slowdown and a speed point, and the speed limits the boards announce.
constexpr std::string_view starter_treno[] = {
    "Starter train description, written by scenario new: a train of four cars",
    "from MONTEVALLE (8:00) to FONDOVALLE (8:08) with one stop on the way. The",
    "compiler skips everything before the general head below. Its records are",
    "recognised anywhere after it; the section heads only group them for the eye.",
    "The manual page docs/descriptions.md walks through this file and its line.",
    "[generale]",
    "numero vetture, 4",
    "percentuale massa frenata, 100",
    "sabbia, 0",
    "-- the clock at the start: hours minutes seconds",
    "orologio, 7 59 0",
    "[aderenze]",
    "aderenza, 0, 100",
    "[vel_limite]",
    "-- from the position on: km/h in steps of 5",
    "velocita,    0,  60",
    "velocita,  800, 100",
    "velocita, 5300,  60",
    "[stazioni]",
    "-- position and kind and zone length; flags and values; dwell in seconds;",
    "-- departure time (the arrival at the last); name",
    "stazione,  300, 12, 400, 1, 1, 1, 4, 1, 0, 2, 1, 1,  1, 8, 0, 0, MONTEVALLE",
    "stazione, 3200, 12, 400, 0, 0, 1, 1, 1, 0, 2, 1, 1, 30, 8, 5, 0, BORGO",
    "stazione, 5600,  4, 400, 1, 1, 1, 1, 1, 0, 2, 1, 1,  0, 8, 8, 0, FONDOVALLE",
    "[rallentamenti]",
    "-- start and speed and length; two flags; a second speed (0: none)",
    "rallentamento, 4000, 60, 300, 1, 1, 0",
    "[segnali]",
    "-- position; left side kind and values; a code; right side; time value",
    "segnale,  700, 2, 4, 1, 0, 0, 0, 0, 0, 0, 0",
    "segnale, 1700, 1, 4, 1, 0, 0, 0, 0, 0, 0, 0",
    "segnale, 2550, 2, 2, 3, 0, 0, 0, 0, 0, 0, 0",
    "segnale, 3600, 2, 5, 1, 0, 0, 0, 0, 0, 0, 0",
    "segnale, 4500, 1, 4, 1, 0, 0, 0, 0, 0, 0, 0",
    "segnale, 5300, 2, 2, 3, 0, 0, 0, 0, 0, 0, 0",
    "[abbattimenti]",
    "-- a speed point: position and km/h",
    "abbattimento, 5250, 60",
    "[fine]",
};
// clang-format on

// Creates `path` with `text`; false with the failure filled when the name is
// taken or the file cannot be written whole (what was created is removed).
bool create_with(const std::filesystem::path& path, const std::string& text,
                 starter_failure* failure) {
  native::failure why;
  const native::file_handle h = native::create_new(path, &why);
  bool ok = h != native::no_file;
  if (ok) {
    ok = native::write_all(h, text.data(), text.size(), &why);
    // A failed write's reason is the one told; a failed close's otherwise.
    native::failure on_close;
    if (!native::close(h, &on_close) && ok) {
      ok = false;
      why = on_close;
    }
    if (!ok) native::remove_file(path);
  }
  if (!ok) *failure = {path, why.reason, why.exists};
  return ok;
}

}  // namespace

std::span<const std::string_view> starter_linea_lines() {
  return starter_linea;
}

std::span<const std::string_view> starter_treno_lines() {
  return starter_treno;
}

std::string starter_text(std::span<const std::string_view> lines) {
  std::string text;
  for (std::string_view l : lines) {
    text += l;
    text += "\r\n";
  }
  return text;
}

bool write_starter_pair(const std::filesystem::path& dir,
                        const std::string& percorso, const std::string& treno,
                        starter_failure* failure) {
  const std::filesystem::path linea = linea_txt_path(dir, percorso);
  const std::filesystem::path train = treno_txt_path(dir, percorso, treno);
  // Both names are looked at before anything is written, so that a taken
  // second name leaves no first file behind.
  for (const std::filesystem::path& p : {linea, train}) {
    std::error_code ec;
    const std::filesystem::file_type type =
        std::filesystem::symlink_status(p, ec).type();
    if (type == std::filesystem::file_type::not_found) continue;
    // A name that cannot be looked at (too long, say) is not a taken one.
    if (type == std::filesystem::file_type::none) {
      *failure = {p, ec.message(), false};
    } else {
      *failure = {p, {}, true};
    }
    return false;
  }
  if (!create_with(linea, starter_text(starter_linea), failure)) return false;
  if (!create_with(train, starter_text(starter_treno), failure)) {
    native::remove_file(linea);
    return false;
  }
  return true;
}

}  // namespace scenario
