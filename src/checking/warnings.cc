/*
 * Holds the table of every named warning with its rationale, and the checks that raise the
 * warnings compiled from the records as read and the compiled model. warning_run calls each
 * enabled check in a fixed order and hands the timetable warnings on last. Each check builds a
 * raised_warning from an English pattern and text arguments made by `say`, and passes it to the
 * sink; placement uses the record's description and field place. apply_warning_switch edits the
 * disabled set and warnings_as_errors for one -W value, and accepts only names found in the table.
 */
#include "checking/warnings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <type_traits>
#include <unordered_set>

#include "checking/timetable_warnings.h"
#include "compiler/train_compiler.h"
#include "format/cell_packing.h"
#include "model/kilometres.h"
#include "model/text_8bit.h"
#include "model/translation.h"
#include "railway/record_railway.h"
#include "railway/rules.h"
#include "running/curves.h"
#include "running/running_line.h"
#include "running/train.h"

namespace scenario {
namespace {

// all_warnings() returns this table, and apply_warning_switch accepts only names found in it. The
// names must match the strings the checks pass to `on` and to `options.enabled`, and the array's
// size must match its number of entries.
constexpr std::array<warning_info, 17> warnings = {{
    {"tunnel-board", N_("a tunnel board (\"GALLERIA\") must state the length "
                        "of the tunnel span "
                        "that follows it")},
    {"station-order",
     N_("stations are listed in their order along the line, so that each "
        "follows the one before it")},
    {"station-overlap",
     N_("two station zones must not share track: the train cannot be in both")},
    {"station-time",
     N_("the timetable runs forward: a station further along is not timed "
        "earlier")},
    {"speed-board-missing", N_("every change of the speed limit is announced "
                               "by a speed board near it")},
    {"speed-board-unmatched",
     N_("a speed board announces a speed-limit change that follows it")},
    {"signal-spacing",
     N_("consecutive signals stand at least a braking distance apart at the "
        "speed in force (0.5 m/s^2)")},
    {"curve-speed",
     N_("the speed in force through a curve is one its cant and the allowed "
        "cant deficiency admit (100 mm and 130 mm, as scenario timing takes "
        "them)")},
    {"beyond-line",
     N_("records stand between the start of the line and its length")},
    {"duplicate-record", N_("the same record written twice is a slip")},
    {"unknown-key",
     N_("a line shaped like a record (a key, a comma, a number) has a key "
        "the compiler knows where it stands, or the record is dropped")},
    {"stray-record",
     N_("a section head or a note holds no record's key word, or the "
        "compiler reads it as that record")},
    {"timetable-impossible",
     N_("a timed station is reached no sooner than the fastest run of the "
        "train allows (scenario timing shows the run)")},
    {"timetable-tight",
     N_("a timed station leaves the train at least its regularity margin over "
        "the fastest run")},
    {"utf8-text",
     N_("descriptions are Windows-1252 text: a file saved as UTF-8 shows its "
        "accented letters garbled in every tool and in the simulator")},
    {"timetable-brakes",
     N_("wherever the fastest run must hold the train at a limit or brake it "
        "on a fall, its brakes hold it against the fall")},
    {"train-values",
     N_("the train description's number of cars and braked-mass percentage "
        "are ones scenario timing can run (0 to 100 cars, 1 to 250 %)")},
}};

// Limits of the warnings, in metres.
constexpr int64_t board_before_change_m = 1500;  // advance boards
// A board may stand up to this far after the change it announces, and up to board_before_change_m
// before it.
constexpr int64_t board_after_change_m = 100;
// A stated tunnel length within 50 m of the real one passes: a stated 550 m accepts a tunnel of
// 500 to 600 m.
constexpr int64_t tunnel_length_tolerance_m = 50;

bool is(const record_as_read& r, record_kind k) { return r.kind == k; }

std::string km(int64_t m) { return format_km(m); }

// Rounds to the nearest whole number: 79.6 gives "80 km/h".
std::string kmh(double v) { return std::to_string(std::lround(v)) + " km/h"; }

// One argument of a message: text as it stands, an integer in digits.
template <typename T>
std::string argument_text(const T& v) {
  // Integers are written in digits; anything else must convert to string_view, as strings and C
  // strings do.
  if constexpr (std::is_integral_v<T>) {
    return std::to_string(v);
  } else {
    return std::string(std::string_view(v));
  }
}

// A message: its English pattern and its arguments as text, filled in the
// language of whoever shows it.
template <typename... Args>
message_arguments say(const char* pattern, const Args&... args) {
  // The empty first element keeps the array non-empty when there are no arguments; subspan(1)
  // drops it.
  const std::string texts[] = {std::string(), argument_text(args)...};
  return {pattern, std::span<const std::string>(texts).subspan(1)};
}

// The speed limit in force at position `p`, from the compiled cells (their
// layer rule: cell p / 50), in km/h; none without cells.
std::optional<int64_t> speed_at(const scenario_model& m, int64_t p) {
  if (!m.has_cells()) return std::nullopt;
  const int64_t last = static_cast<int64_t>(m.celle.size()) - 1;
  // The cell index is clamped to the cells that exist, so positions before the start or past the
  // end read the first or last cell.
  const int64_t k =
      std::clamp<int64_t>(div_round_even(p, cell_length_m), 0, last);
  return speed_limit_kmh(m.celle[static_cast<size_t>(k)].velocita_limite);
}

// The highest speed in force from `from` to `to`.
std::optional<int64_t> top_speed(const scenario_model& m, int64_t from,
                                 int64_t to) {
  std::optional<int64_t> top;
  // Samples one position per cell step from `from`; `to` is checked on its own below, since the
  // stride can step past it (0 to 120 samples 0, 50, 100, then 120).
  for (int64_t p = from; p <= to; p += cell_length_m) {
    const auto v = speed_at(m, p);
    if (v && (!top || *v > *top)) top = v;
  }
  const auto end = speed_at(m, to);
  if (end && (!top || *end > *top)) top = end;
  return top;
}

// Holds only references to its inputs, so it must not outlive the run_warnings call that builds
// it.
class warning_run {
 public:
  warning_run(const record_list& records, const scenario_model& m,
              const warning_options& options, const translator& tr,
              const warning_sink& sink, std::string_view train_text)
      : records_(records),
        m_(m),
        options_(options),
        tr_(tr),
        sink_(sink),
        train_text_(train_text) {}

  void run() {
    if (on("tunnel-board")) tunnel_boards();
    // Called whatever the switches: stations() tests each station warning's switch itself.
    stations();
    if (on("speed-board-missing") || on("speed-board-unmatched")) {
      speed_boards();
    }
    if (on("signal-spacing")) signal_spacing();
    if (on("curve-speed")) curve_speed();
    if (on("beyond-line")) beyond_line();
    if (on("duplicate-record")) duplicates();
    // The timetable warnings test their own switches, so they are always called.
    timetable_warnings(records_, m_, options_, tr_, sink_, train_text_);
  }

 private:
  bool on(std::string_view name) const { return options_.enabled(name); }

  void raise(std::string_view name, const record_as_read& r, field_place at,
             std::optional<int64_t> position, message_arguments message) {
    sink_({name, std::move(message), r.in, at, position});
  }

  std::vector<const record_as_read*> accepted(record_kind k) const {
    std::vector<const record_as_read*> v;
    for (const record_as_read& r : records_) {
      if (is(r, k) && r.accepted) v.push_back(&r);
    }
    return v;
  }

  // A board whose text names a tunnel ("GALLERIA") and states a length
  // ("m.550") must be followed, within the railway's board reach, by a
  // tunnel of that length.
  void tunnel_boards() {
    const railway::record_railway rail(records_);
    for (const railway::direction_board_fact& b : rail.direction_boards()) {
      if (!b.stated_length) continue;
      const int64_t stated = *b.stated_length;
      const record_as_read& board = *b.record;
      const int64_t p = board.number(0);
      // A null `reaches` means no tunnel starts within the railway's board reach after the board.
      if (b.reaches == nullptr) {
        raise("tunnel-board", board, board.text_at(), p,
              say(N_("tunnel board states %s m, but no tunnel starts within "
                     "%s m after it"),
                  stated, railway::tunnel_board_reach_m));
        continue;
      }
      const record_as_read* next = b.reaches;
      // A tunnel record holds its start and end, so its length is the end minus the start.
      const int64_t length = next->number(1) - next->number(0);
      if (std::llabs(length - stated) > tunnel_length_tolerance_m) {
        raise("tunnel-board", board, board.text_at(), p,
              say(N_("tunnel board states %s m, but the tunnel that follows "
                     "from %s (line %s) is %s m long"),
                  stated, km(next->number(0)), next->key_at().line, length));
      }
    }
  }

  // Stations: every station record as read, refused ones too, since these
  // warnings say why the compiler refused them.
  struct station {
    const record_as_read* r;
    int64_t posizione, inizio, fine, orario;
  };

  std::vector<station> station_list() const {
    std::vector<station> v;
    for (const record_as_read& r : records_) {
      // Station records with fewer than 16 numbers are skipped, since the checks below read fields
      // up to 13 and the zone needs fields 0, 1, 2 and 5.
      if (!is(r, record_kind::station) || r.number_count() < 16) continue;
      const station_zone z =
          zone_of_station(r.number(0), r.number(1), r.number(2), r.number(5));
      v.push_back(
          {&r, r.number(0), z.inizio, z.fine, railway::station_time_s(r)});
    }
    return v;
  }

  static std::string clock(int64_t s) {
    // Wraps any second count into one day: -3600 gives 82800, shown as 23:00:00, and 90000 gives
    // 1:00:00.
    s = (s % 86400 + 86400) % 86400;  // an arrival may fall the day before
    char buf[32];
    std::snprintf(
        buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
        static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    return buf;
  }

  // An argument of another message: 8-bit text, as arguments are kept.
  std::string named(const station& s) const {
    // The filled text is converted to 8-bit so that it can itself be an argument of the enclosing
    // message.
    return utf8_to_windows1252(say(N_("%s (%s, line %s)"), s.r->text(),
                                   km(s.posizione), s.r->key_at().line)
                                   .text(tr_),
                               nullptr);
  }

  void stations() {
    const std::vector<station> in_file = station_list();
    if (on("station-order")) {
      const station* furthest = nullptr;
      for (const station& s : in_file) {
        // `furthest` is the station furthest along seen so far in file order. Any later station
        // standing before it is flagged, and one at the same position is not.
        if (furthest != nullptr && s.posizione < furthest->posizione) {
          raise("station-order", *s.r, s.r->place(0), s.posizione,
                say(N_("station %s comes after %s in the file but stands "
                       "before it on the line"),
                    s.r->text(), named(*furthest)));
        }
        // Equal positions also move `furthest`, so later stations are compared with the most
        // recent of them.
        if (furthest == nullptr || s.posizione >= furthest->posizione) {
          furthest = &s;
        }
      }
    }
    std::vector<station> along = in_file;
    // The stable sort keeps file order among stations at the same position.
    std::stable_sort(along.begin(), along.end(),
                     [](const station& a, const station& b) {
                       return a.posizione < b.posizione;
                     });
    if (on("station-overlap")) {
      const station* reach = nullptr;  // the zone that reaches furthest
      for (const station& s : along) {
        // A zone is compared with the furthest-reaching zone so far, not only the previous one, so
        // a long zone can be overlapped by several later ones; zones that merely touch (inizio ==
        // fine) do not overlap.
        if (reach != nullptr && s.inizio < reach->fine) {
          raise("station-overlap", *s.r, s.r->place(0), s.posizione,
                say(N_("the zone of station %s (%s to %s) overlaps the zone "
                       "of %s (%s to %s)"),
                    s.r->text(), km(s.inizio), km(s.fine), named(*reach),
                    km(reach->inizio), km(reach->fine)));
        }
        if (reach == nullptr || s.fine > reach->fine) reach = &s;
      }
    }
    if (on("station-time")) station_times(along);
  }

  // The times along the line by the running time's rule: an arrival before
  // the departure before it is the next day's across midnight and an error
  // otherwise; 0:00:00 between times across midnight reads as no time.
  void station_times(const std::vector<station>& along) {
    const station* latest = nullptr;  // the last timed station
    std::vector<const station*> blanks;
    for (const station& s : along) {
      // A time of 0 is no time. Such stations are collected only once a timed station has been
      // met, and are reported only if the next timed station crosses midnight.
      if (s.orario == 0) {
        if (latest != nullptr) blanks.push_back(&s);
        continue;
      }
      if (latest != nullptr) {
        // The arrival is the station's time less its field 12.
        const int64_t arrival = s.orario - s.r->number(12);
        // read_arrival compares the arrival with the last timed departure and says whether the
        // arrival went backwards or falls on the next day.
        const time_rule rule = read_arrival(latest->orario, arrival);
        if (rule == time_rule::backwards) {
          raise("station-time", *s.r, s.r->place(13), s.posizione,
                say(N_("station %s arrives at %s, before the departure from "
                       "%s at %s: the time goes backwards"),
                    s.r->text(), clock(arrival), named(*latest),
                    clock(latest->orario)));
        } else if (rule == time_rule::next_day) {
          for (const station* b : blanks) {
            raise("station-time", *b->r, b->r->place(13), b->posizione,
                  say(N_("station %s is timed 0:00:00 between %s and %s, "
                         "which reads as no time; for midnight write "
                         "24:00:00"),
                      b->r->text(), clock(latest->orario), clock(s.orario)));
          }
        }
      }
      // Blanks are cleared whatever the rule, so each stretch of blanks is judged only against the
      // two timed stations around it.
      blanks.clear();
      latest = &s;
    }
  }

  // A speed-limit change is a speed record whose speed differs from the one
  // in force before it (the first record sets the speed, it changes none).
  // A board announces a change when one of its six speeds is the new speed
  // and it stands from 1500 m before the change to 100 m after it.
  void speed_boards() {
    const auto boards = accepted(record_kind::speed_board);
    struct change {
      const record_as_read* r;
      int64_t at, speed;
    };
    std::vector<change> changes;
    std::optional<int64_t> in_force;
    for (const record_as_read* r : accepted(record_kind::speed_limit)) {
      // Speed records are taken in record order, not sorted. The first one only sets in_force:
      // speeds 100, 100, 80 give one change, at the third record, to 80.
      if (in_force && *in_force != r->number(1)) {
        changes.push_back({r, r->number(0), r->number(1)});
      }
      in_force = r->number(1);
    }
    auto announces = [](const record_as_read& b, const change& c) {
      const int64_t p = b.number(0);
      // The board must stand within [change − 1500, change + 100]; for a change at 6000, a board
      // at 5000 counts and one at 6150 does not.
      if (p < c.at - board_before_change_m || p > c.at + board_after_change_m) {
        return false;
      }
      // Fields 1, 2, 3, 5, 6 and 7 hold the board's speeds; field 4 is not compared.
      for (size_t i : {1, 2, 3, 5, 6, 7}) {
        if (b.number(i) == c.speed) return true;
      }
      return false;
    };
    if (on("speed-board-missing")) {
      for (const change& c : changes) {
        const bool announced = std::any_of(
            boards.begin(), boards.end(),
            [&](const record_as_read* b) { return announces(*b, c); });
        if (!announced) {
          raise("speed-board-missing", *c.r, c.r->place(0), c.at,
                say(N_("the speed limit changes to %s with no speed board "
                       "for it from %s m before to %s m after"),
                    kmh(c.speed), board_before_change_m, board_after_change_m));
        }
      }
    }
    if (on("speed-board-unmatched")) {
      for (const record_as_read* b : boards) {
        const bool used =
            std::any_of(changes.begin(), changes.end(),
                        [&](const change& c) { return announces(*b, c); });
        if (!used) {
          // The message shows the first three speeds. The limits are passed after-first, since a
          // change up to 100 m before the board and up to 1500 m after it is one the board
          // announces.
          raise("speed-board-unmatched", *b, b->place(0), b->number(0),
                say(N_("speed board for %s km/h announces no speed-limit "
                       "change from %s m before it to %s m after it"),
                    std::to_string(b->number(1)) + "/" +
                        std::to_string(b->number(2)) + "/" +
                        std::to_string(b->number(3)),
                    board_after_change_m, board_before_change_m));
        }
      }
    }
  }

  // Braking distance v^2 / 2a at the highest speed in force between two
  // consecutive signals along the line.
  void signal_spacing() {
    auto signals = accepted(record_kind::signal);
    // Signals are ordered by position, so each is checked against its neighbour along the line
    // rather than in the file.
    std::stable_sort(signals.begin(), signals.end(),
                     [](const record_as_read* a, const record_as_read* b) {
                       return a->number(0) < b->number(0);
                     });
    for (size_t i = 1; i < signals.size(); ++i) {
      const int64_t from = signals[i - 1]->number(0);
      const int64_t to = signals[i]->number(0);
      const auto v = top_speed(m_, from, to);
      // A stretch with no speed, or a zero speed, needs no braking distance.
      if (!v || *v <= 0) continue;
      // For 100 km/h: 27.78 m/s, and with 0.5 m/s² as the message states, 27.78² / 1 ≈ 772 m;
      // signals closer than that are flagged.
      const double ms = static_cast<double>(*v) / 3.6;
      const double braking = ms * ms / (2 * service_braking_ms2);
      if (static_cast<double>(to - from) < braking) {
        raise("signal-spacing", *signals[i], signals[i]->place(0), to,
              say(N_("signal stands %s m after the one at %s (line %s); "
                     "braking from %s at 0.5 m/s^2 takes %s m"),
                  to - from, km(from), signals[i - 1]->key_at().line,
                  kmh(static_cast<double>(*v)), std::lround(braking)));
      }
    }
  }

  // The radius of a curve class is 1 / curvature; the speed it allows is
  // the one rule of curve_rule, with the default cant and deficiency.
  void curve_speed() {
    const curve_rule rule;
    for (const record_as_read* c : accepted(record_kind::curve)) {
      const std::optional<double> r = curve_radius_m(c->key());
      if (!r) continue;
      const double radius = *r;
      // limit_ms gives m/s; × 3.6 turns it into km/h to compare with the cells' limits.
      const double allowed = rule.limit_ms(radius) * 3.6;
      // A curve runs from field 0 over a length in field 1.
      const auto v = top_speed(m_, c->number(0), c->number(0) + c->number(1));
      if (!v || static_cast<double>(*v) <= allowed) continue;
      raise("curve-speed", *c, c->key_at(), c->number(0),
            say(N_("curve of radius about %s m is run at %s; %s mm of cant "
                   "and %s mm of cant deficiency allow %s"),
                std::lround(radius), kmh(static_cast<double>(*v)),
                std::lround(rule.cant_mm), std::lround(rule.cant_deficiency_mm),
                kmh(allowed)));
    }
  }

  // Where a record starts and ends along the line, when it has a place.
  static std::optional<std::pair<int64_t, int64_t>> extent(
      const record_as_read& r) {
    // The line length record has no place. Curves and slowdowns add a length field to their start,
    // a tunnel holds start and end, and every other kind is a single point.
    switch (r.kind) {
      case record_kind::line_length:
        return std::nullopt;
      case record_kind::curve:
        return std::pair{r.number(0), r.number(0) + r.number(1)};
      case record_kind::tunnel:
        return std::pair{r.number(0), r.number(1)};
      case record_kind::slowdown:
        return std::pair{r.number(0), r.number(0) + r.number(2)};
      default:
        return std::pair{r.number(0), r.number(0)};
    }
  }

  void beyond_line() {
    std::optional<int64_t> length;
    // If several accepted length records exist, the last one wins.
    for (const record_as_read* r : accepted(record_kind::line_length)) {
      length = r->number(0);
    }
    if (!length) return;
    for (const record_as_read& r : records_) {
      if (!r.accepted) continue;
      const auto e = extent(r);
      if (!e) continue;
      // A start before 0 is reported first; otherwise a record past the end is told apart as lying
      // wholly beyond (start past the length) or only ending beyond it.
      if (e->first < 0) {
        raise("beyond-line", r, r.place(0), e->first,
              say(N_("record starts %s m before the start of the line"),
                  -e->first));
      } else if (e->second > *length) {
        raise("beyond-line", r, r.place(0), e->first,
              say(e->first > *length
                      ? N_("record lies beyond the end of the line at %s "
                           "(\"lunghezza percorso\")")
                      : N_("record ends beyond the end of the line at %s "
                           "(\"lunghezza percorso\")"),
                  km(*length)));
      }
    }
  }

  // The same key (ignoring case and blanks at its ends) with the same
  // fields, in the same description. Records are compared where they are
  // kept, through a hash of their fields, with no key built for each.
  static char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  static void mix(size_t& h, size_t v) {
    // The hash_combine mixing step as Boost writes it, folding `v` into `h`.
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  }
  struct record_hash {
    size_t operator()(const record_as_read* r) const {
      // Description and kind seed the hash; the key (lower-cased), each number and any text are
      // mixed in after it.
      size_t h = static_cast<size_t>(r->in) * 64 + static_cast<size_t>(r->kind);
      mix(h, key_hash(r->key()));
      for (size_t i = 0; i < r->number_count(); ++i) {
        mix(h, std::hash<int64_t>()(r->number(i)));
      }
      if (r->has_text()) mix(h, std::hash<std::string_view>()(r->text()));
      return h;
    }
    // Records of one kind follow each other and share their key's text
    // where it is kept: its hash is made once for the run.
    size_t key_hash(std::string_view key) const {
      // The cache is keyed on the text's address: records whose key views share storage hash it
      // once, and a new address recomputes it.
      if (key.data() != hashed_key_) {
        hashed_key_ = key.data();
        key_hash_ = key.size();
        for (char c : key) mix(key_hash_, static_cast<unsigned char>(lower(c)));
      }
      return key_hash_;
    }
    mutable const char* hashed_key_ = nullptr;
    mutable size_t key_hash_ = 0;
  };
  struct same_record {
    bool operator()(const record_as_read* a, const record_as_read* b) const {
      // The cheap fields are compared first, then numbers, key and text.
      return a->in == b->in && a->kind == b->kind &&
             a->number_count() == b->number_count() && same_numbers(*a, *b) &&
             same_key(a->key(), b->key()) && a->text() == b->text();
    }
    static bool same_key(std::string_view a, std::string_view b) {
      // A key's text is kept once: the same view is the same key.
      return a.data() == b.data() ||
             std::ranges::equal(
                 a, b, [](char x, char y) { return lower(x) == lower(y); });
    }
    static bool same_numbers(const record_as_read& a, const record_as_read& b) {
      for (size_t i = 0; i < a.number_count(); ++i) {
        if (a.number(i) != b.number(i)) return false;
      }
      return true;
    }
  };

  void duplicates() {
    std::unordered_set<const record_as_read*, record_hash, same_record> seen;
    for (const record_as_read& r : records_) {
      const auto [it, fresh] = seen.insert(&r);
      if (!fresh) {
        const auto e = extent(r);
        // The position is the record's start when it has a place along the line, and none
        // otherwise.
        raise("duplicate-record", r, r.key_at(),
              e ? std::optional{e->first} : std::nullopt,
              say(N_("the same record as line %s"), (*it)->key_at().line));
      }
    }
  }

  const record_list& records_;
  const scenario_model& m_;
  const warning_options& options_;
  const translator& tr_;
  const warning_sink& sink_;
  std::string_view train_text_;
};

}  // namespace

std::span<const warning_info> all_warnings() { return warnings; }

bool apply_warning_switch(warning_options& o, std::string_view value,
                          std::string* why, const translator& tr) {
  // "error" and "no-error" are tested before the "no-" prefix is split off; they switch
  // warnings_as_errors and name no warning.
  if (value == "error") {
    o.warnings_as_errors = true;
    return true;
  }
  if (value == "no-error") {
    o.warnings_as_errors = false;
    return true;
  }
  // "no-curve-speed" adds curve-speed to the disabled set and "curve-speed" removes it. An unknown
  // name sets `why`, returns false and leaves the options unchanged.
  const bool off = value.starts_with("no-");
  const std::string_view name = off ? value.substr(3) : value;
  const bool known =
      std::any_of(warnings.begin(), warnings.end(),
                  [&](const warning_info& w) { return w.name == name; });
  if (!known) {
    *why = tr.format(
        "unknown warning \"%s\" (scenario check --list-warnings lists them)",
        name);
    return false;
  }
  if (off) {
    o.disabled.emplace(name);
  } else {
    o.disabled.erase(std::string(name));
  }
  return true;
}

void run_warnings(const record_list& records, const scenario_model& m,
                  const warning_options& options, const translator& tr,
                  const warning_sink& sink, std::string_view train_text) {
  // A temporary warning_run lives only for this call, which keeps its references valid.
  warning_run(records, m, options, tr, sink, train_text).run();
}

}  // namespace scenario
