/*
 * Reads a rolling-stock JSON text into a consist. It parses the text, checks the top-level keys,
 * reads every vehicle into a map keyed by id, checks the keys of every train, and then forms only
 * the first train from its formation list. A reader carries the translator and the `why` string:
 * each of its checks writes the JSON path and a translated complaint, then returns false, so every
 * caller just passes false upward. form_consist sums the chosen vehicles into the consist, and
 * add_tables merges their effort tables through consist::table_effort_n, which with resistance_n
 * gives the consist's force laws.
 */
#include "running/rolling_stock.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "running/curves.h"
#include "running/train.h"

namespace scenario {
namespace {

using nlohmann::json;

// One m/s is 3.6 km/h: the force laws multiply m/s by it to reach their km/h tables, and
// add_tables divides by it to call them.
constexpr double kmh_per_ms = 3.6;
// The most vehicles a train may be formed of.
constexpr size_t most_vehicles = 200;

enum class vehicle_kind { traction_unit, multiple_unit, passenger, freight };

// One vehicle as the file gives it, with these defaults for keys left out; read_vehicle replaces
// the rotation default of 1 by the train_parameters factor for its kind.
struct vehicle {
  vehicle_kind kind = vehicle_kind::passenger;
  double length_m = 0, mass_t = 0, load_t = 0, traction_t = 0;
  std::optional<double> speed_limit_kmh;
  double rotation = 1;
  double base = 0, rolling = 0, air = 0;  // per mille
  std::vector<effort_point> effort;
  // The file gives it as a negative figure from -1.5 to -0.05; read_vehicle stores it negated, so
  // -0.5 becomes 0.5.
  std::optional<double> a_braking_ms2;  // positive

  bool traction() const {
    return kind == vehicle_kind::traction_unit ||
           kind == vehicle_kind::multiple_unit;
  }
};

// Lets refusals be written as `return fail(...)`; `why` is dereferenced, so it must not be null.
bool fail(std::string* why, std::string text) {
  *why = std::move(text);
  return false;
}

// Reads one file: each refusal names the JSON path of its key.
class reader {
 public:
  explicit reader(const translator& tr, std::string* why)
      : tr_(tr), why_(why) {}

  // The path leads the message, as in "vehicles[2].mass: must be from 1 to 2000; it is 2500".
  bool refuse(const std::string& path, const std::string& what) {
    return fail(why_, path + ": " + what);
  }

  // A number from `least` to `most` at `path`.
  bool number(const json& v, const std::string& path, double least, double most,
              double& out) {
    // Tested first because get<double> throws on a value that is not a number.
    if (!v.is_number()) return refuse(path, tr_("must be a number"));
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < least || d > most) {
      return refuse(
          path, tr_.format("must be from %s to %s; it is %s", value_text(least),
                           value_text(most), value_text(d)));
    }
    // `out` is written only when the value is accepted, so a refused field never overwrites it.
    out = d;
    return true;
  }

  bool text(const json& v, const std::string& path, std::string& out) {
    if (!v.is_string()) return refuse(path, tr_("must be a text"));
    out = v.get<std::string>();
    return true;
  }

  bool effort_table(const json& v, const std::string& path,
                    std::vector<effort_point>& out) {
    // A table needs at least one point, since table_effort_n reads its front and back.
    if (!v.is_array() || v.empty()) {
      return refuse(path, tr_("must be a list of [km/h, N] pairs"));
    }
    for (size_t i = 0; i < v.size(); ++i) {
      const std::string at = path + "[" + std::to_string(i) + "]";
      if (!v[i].is_array() || v[i].size() != 2) {
        return refuse(at, tr_("must be a pair [km/h, N]"));
      }
      effort_point p;
      if (!number(v[i][0], at + "[0]", 0, 500, p.kmh) ||
          !number(v[i][1], at + "[1]", 0, 2e6, p.n)) {
        return false;
      }
      // Speeds must rise strictly because table_effort_n divides by the gap between neighbouring
      // speeds, which a repeated speed would make zero; [[0, 300000], [0, 250000]] is refused at
      // [1][0].
      if (!out.empty() && p.kmh <= out.back().kmh) {
        return refuse(at + "[0]", tr_("the speeds of the table must rise"));
      }
      out.push_back(p);
    }
    return true;
  }

  bool kind(const json& v, const std::string& path, vehicle_kind& out) {
    // Names are matched exactly and with case, so "Freight" is refused.
    static const std::pair<const char*, vehicle_kind> kinds[] = {
        {"traction unit", vehicle_kind::traction_unit},
        {"multiple unit", vehicle_kind::multiple_unit},
        {"passenger", vehicle_kind::passenger},
        {"freight", vehicle_kind::freight}};
    std::string name;
    if (!text(v, path, name)) return false;
    for (const auto& [word, k] : kinds) {
      if (name == word) {
        out = k;
        return true;
      }
    }
    return refuse(path, tr_.format("\"%s\" is no vehicle type; write "
                                   "\"traction unit\", \"multiple unit\", "
                                   "\"passenger\" or \"freight\"",
                                   name));
  }

  // A field of a vehicle; false when refused.
  bool vehicle_field(const std::string& key, const json& v,
                     const std::string& path, vehicle& out) {
    double d = 0;
    // These keys are checked only for being texts and are otherwise dropped; read_vehicle takes
    // "id" after the loop.
    if (key == "id" || key == "name" || key == "description" ||
        key == "picture" || key == "power_type" || key == "UUID") {
      return v.is_string() ? true : refuse(path, tr_("must be a text"));
    }
    if (key == "vehicle_type") return kind(v, path, out.kind);
    if (key == "length") return number(v, path, 1, 500, out.length_m);
    if (key == "mass") return number(v, path, 1, 2000, out.mass_t);
    if (key == "load_limit") return number(v, path, 0, 2000, out.load_t);
    if (key == "mass_traction") {
      return number(v, path, 0, 2000, out.traction_t);
    }
    if (key == "speed_limit") {
      if (!number(v, path, 5, 500, d)) return false;
      out.speed_limit_kmh = d;
      return true;
    }
    if (key == "rotation_mass") return number(v, path, 1, 2, out.rotation);
    if (key == "base_resistance") return number(v, path, 0, 50, out.base);
    if (key == "rolling_resistance") {
      return number(v, path, 0, 50, out.rolling);
    }
    if (key == "air_resistance") return number(v, path, 0, 50, out.air);
    if (key == "tractive_effort") return effort_table(v, path, out.effort);
    if (key == "a_braking") {
      if (!number(v, path, -1.5, -0.05, d)) return false;
      out.a_braking_ms2 = -d;
      return true;
    }
    // Any other key refuses the whole file rather than being skipped.
    return refuse(path, tr_("is no key of a vehicle"));
  }

  bool read_vehicle(const json& v, const std::string& path, std::string& id,
                    vehicle& out) {
    if (!v.is_object()) return refuse(path, tr_("must be an object"));
    // Required keys are checked before any field is read, so a missing key is reported ahead of a
    // bad value.
    for (const char* needed : {"id", "vehicle_type", "length", "mass"}) {
      if (!v.contains(needed)) {
        return refuse(path + "." + needed, tr_("is missing"));
      }
    }
    bool traction_given = false, rotation_given = false;
    // The flags record whether a key was present, because the kind, which decides the defaults and
    // checks below, is known only after every key is read.
    for (const auto& [key, value] : v.items()) {
      if (!vehicle_field(key, value, path + "." + key, out)) return false;
      traction_given |= key == "mass_traction";
      rotation_given |= key == "rotation_mass";
    }
    // Safe to get as a string: the loop above already refused an "id" that is not a text.
    id = v["id"].get<std::string>();
    if (out.traction()) {
      // A traction unit's own mass lies on its driven axles unless it says
      // how much does.
      if (!traction_given) out.traction_t = out.mass_t;
      // With mass 80 t, a mass_traction of 90 or 0 is refused; leaving it out gives 80.
      if (out.traction_t <= 0 || out.traction_t > out.mass_t) {
        return refuse(path + ".mass_traction",
                      tr_.format("must be above 0 and at most the mass, %s t",
                                 value_text(out.mass_t)));
      }
      if (!rotation_given)
        out.rotation = train_parameters{}.loco_inertia_factor;
    } else {
      // A car may state a mass_traction of 0, but nothing above it.
      if (traction_given && out.traction_t > 0) {
        return refuse(path + ".mass_traction",
                      tr_("a car has no driven axles"));
      }
      if (!out.effort.empty()) {
        return refuse(path + ".tractive_effort",
                      tr_("a car gives no tractive effort"));
      }
      if (!rotation_given) out.rotation = train_parameters{}.car_inertia_factor;
    }
    return true;
  }

  bool read_formation(const json& train, const std::string& path,
                      const std::map<std::string, vehicle>& vehicles,
                      std::vector<const vehicle*>& out) {
    // Checked first because the const operator[] below requires the key to exist.
    if (!train.contains("formation")) {
      return refuse(path + ".formation", tr_("is missing"));
    }
    const json& f = train["formation"];
    if (!f.is_array() || f.empty() || f.size() > most_vehicles) {
      return refuse(path + ".formation",
                    tr_.format("must be a list of 1 to %d vehicle ids",
                               static_cast<int>(most_vehicles)));
    }
    for (size_t i = 0; i < f.size(); ++i) {
      const std::string at = path + ".formation[" + std::to_string(i) + "]";
      std::string id;
      if (!text(f[i], at, id)) return false;
      const auto found = vehicles.find(id);
      if (found == vehicles.end()) {
        return refuse(at, tr_.format("no vehicle has the id \"%s\"", id));
      }
      // Points into the map, whose nodes stay put while it lives; an id may appear several times,
      // and each occurrence is a vehicle of the train.
      out.push_back(&found->second);
    }
    return true;
  }

  // Checks only the keys and their types; the formation is read apart, and only for the first
  // train. Without an "id" key, `id` is left as it was.
  bool read_train(const json& t, const std::string& path, std::string& id) {
    if (!t.is_object()) return refuse(path, tr_("must be an object"));
    for (const auto& [key, value] : t.items()) {
      if (key == "formation") continue;
      if (key != "id" && key != "name" && key != "description" &&
          key != "UUID") {
        return refuse(path + "." + key, tr_("is no key of a train"));
      }
      if (!value.is_string()) {
        return refuse(path + "." + key, tr_("must be a text"));
      }
    }
    if (t.contains("id")) id = t["id"].get<std::string>();
    return true;
  }

 private:
  const translator& tr_;
  std::string* why_;
};

// The tables of the traction units added: piecewise linear and held beyond
// their ends, their sum is linear between the union of their speeds.
std::vector<effort_point> add_tables(
    const std::vector<const std::vector<effort_point>*>& tables) {
  // With A = {0: 300 kN, 100: 200 kN} and B = {50: 100 kN}, the speeds 0, 50 and 100 give sums of
  // 400, 350 and 300 kN. Between those speeds every table is linear or held, so these points give
  // the sum exactly.
  std::vector<double> speeds;
  for (const auto* t : tables) {
    for (const effort_point& p : *t) speeds.push_back(p.kmh);
  }
  std::sort(speeds.begin(), speeds.end());
  // Dropping repeated speeds keeps the summed table strictly rising, as table_effort_n needs.
  speeds.erase(std::unique(speeds.begin(), speeds.end()), speeds.end());
  std::vector<effort_point> sum;
  for (double kmh : speeds) {
    double n = 0;
    for (const auto* t : tables) {
      // A throwaway consist lends its interpolation to each table alone.
      consist one;
      one.effort = *t;
      n += one.table_effort_n(kmh / kmh_per_ms);
    }
    sum.push_back({kmh, n});
  }
  return sum;
}

// The totals of a formation: masses, length, resistance, effort, braking.
bool form_consist(const std::vector<const vehicle*>& formation,
                  const std::string& path, consist& c, reader& r,
                  const translator& tr) {
  double rotation_weighted = 0;
  int cars = 0, freight_cars = 0, with_table = 0;
  double car_base = 0, car_rolling = 0, car_air = 0;
  std::vector<const std::vector<effort_point>*> tables;
  // 0 stands for no limit yet, so the first given limit is taken; it stays 0 when no vehicle gives
  // one.
  c.top_speed_kmh = 0;
  for (const vehicle* v : formation) {
    ++c.vehicles;
    c.length_m += v->length_m;
    c.empty_mass_t += v->mass_t;
    c.loaded_mass_t += v->mass_t + v->load_t;
    rotation_weighted += v->rotation * v->mass_t;
    if (v->speed_limit_kmh &&
        (c.top_speed_kmh == 0 || *v->speed_limit_kmh < c.top_speed_kmh)) {
      c.top_speed_kmh = *v->speed_limit_kmh;
    }
    // The least deceleration over the vehicles is kept, so the weakest brake governs the train.
    if (v->a_braking_ms2 &&
        (!c.a_braking_ms2 || *v->a_braking_ms2 < *c.a_braking_ms2)) {
      c.a_braking_ms2 = v->a_braking_ms2;
    }
    if (v->traction()) {
      ++c.traction_units;
      // The base coefficient acts on the mass over driven axles, the rolling coefficient on the
      // rest, and the air coefficient on the whole mass.
      const double carried = v->mass_t - v->traction_t;
      c.driven_mass_t += v->traction_t;
      c.traction_base_permille_t +=
          v->base * v->traction_t + v->rolling * carried;
      c.traction_air_permille_t += v->air * v->mass_t;
      if (!v->effort.empty()) {
        ++with_table;
        tables.push_back(&v->effort);
      }
    } else {
      ++cars;
      freight_cars += v->kind == vehicle_kind::freight ? 1 : 0;
      c.cars_loaded_mass_t += v->mass_t + v->load_t;
      car_base += v->base;
      car_rolling += v->rolling;
      car_air += v->air;
    }
  }
  // Before the trains' other rules: only a train with a traction unit can run at all.
  if (c.traction_units == 0) {
    return r.refuse(path, tr("a train needs a traction unit or a multiple "
                             "unit"));
  }
  // A summed table missing some units would understate the effort, so tables must come from every
  // traction unit or from none.
  if (with_table != 0 && with_table != c.traction_units) {
    return r.refuse(path, tr("either every traction unit of the train gives "
                             "a tractive_effort table or none does"));
  }
  // A train without cars passes this check and counts as passenger.
  if (freight_cars != 0 && freight_cars != cars) {
    return r.refuse(path, tr("a train's cars are all passenger cars or all "
                             "freight cars"));
  }
  c.freight = freight_cars > 0;
  // empty_mass_t is at least 1 t here, since the formation is not empty and every mass is at least
  // 1.
  c.rotation_factor = rotation_weighted / c.empty_mass_t;
  // Plain averages per car, not weighted by mass; with no cars they stay 0, as does
  // cars_loaded_mass_t.
  if (cars > 0) {
    c.car_base_permille = car_base / cars;
    c.car_rolling_permille = car_rolling / cars;
    c.car_air_permille = car_air / cars;
  }
  if (!tables.empty()) c.effort = add_tables(tables);
  return true;
}

}  // namespace

double consist::resistance_n(double v_ms) const {
  const double kmh = v_ms * kmh_per_ms;
  // At 25 m/s, that is 90 km/h, windy is 1.05 and still is 0.9.
  const double windy = (kmh + head_wind_kmh) / reference_speed_kmh;
  const double still = kmh / reference_speed_kmh;
  // Per mille times tonnes is kilograms: times g, newtons.
  const double traction =
      traction_base_permille_t + traction_air_permille_t * windy * windy;
  // Freight cars take no linear term and no head wind; passenger cars take both.
  const double cars = freight
                          ? car_base_permille + car_air_permille * still * still
                          : car_base_permille + car_rolling_permille * still +
                                car_air_permille * windy * windy;
  // The car coefficients are per tonne of the cars' loaded mass, while the traction sums already
  // include their masses.
  return (traction + cars * cars_loaded_mass_t) * gravity_ms2;
}

double consist::table_effort_n(double v_ms) const {
  // Without a table the effort is 0.
  if (effort.empty()) return 0;
  const double kmh = v_ms * kmh_per_ms;
  if (kmh <= effort.front().kmh) return effort.front().n;
  if (kmh >= effort.back().kmh) return effort.back().n;
  // kmh lies strictly between the first and last speeds here, so `after` is never the first or the
  // end point and after - 1 exists; between (0, 300 kN) and (100, 200 kN), 50 km/h gives 250 kN.
  const auto after = std::upper_bound(
      effort.begin(), effort.end(), kmh,
      [](double k, const effort_point& p) { return k < p.kmh; });
  const effort_point& b = *after;
  const effort_point& a = *(after - 1);
  return a.n + (b.n - a.n) * (kmh - a.kmh) / (b.kmh - a.kmh);
}

bool read_rolling_stock(std::string_view json_text, consist& out,
                        const translator& tr, std::string* why) {
  // Bad text yields a discarded value instead of an exception.
  const json j = json::parse(json_text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) {
    return fail(why, tr("not a JSON object"));
  }
  reader r(tr, why);
  for (const auto& [key, value] : j.items()) {
    // Schema keys need only be texts; their content is not read.
    if (key == "schema" || key == "schema_version") {
      if (!value.is_string()) return r.refuse(key, tr("must be a text"));
    } else if (key != "trains" && key != "vehicles") {
      return r.refuse(key, tr("is no key of a rolling-stock file"));
    }
  }
  // Both lists must exist and hold at least one element before j[needed] and the index loops below
  // use them.
  for (const char* needed : {"trains", "vehicles"}) {
    if (!j.contains(needed) || !j[needed].is_array() || j[needed].empty()) {
      return r.refuse(needed, tr("must be a list of at least one"));
    }
  }
  std::map<std::string, vehicle> vehicles;
  for (size_t i = 0; i < j["vehicles"].size(); ++i) {
    const std::string path = "vehicles[" + std::to_string(i) + "]";
    std::string id;
    vehicle v;
    if (!r.read_vehicle(j["vehicles"][i], path, id, v)) return false;
    // On a repeated id the first vehicle stays in the map and the file is refused.
    if (!vehicles.emplace(id, v).second) {
      return r.refuse(path + ".id",
                      tr.format("another vehicle has the id \"%s\"", id));
    }
  }
  // Every train's keys are checked, but only the first train's formation is read, so a later train
  // naming an unknown vehicle still passes.
  for (size_t i = 0; i < j["trains"].size(); ++i) {
    std::string id;
    if (!r.read_train(j["trains"][i], "trains[" + std::to_string(i) + "]",
                      id)) {
      return false;
    }
  }
  // The first train is the one run.
  std::vector<const vehicle*> formation;
  // Built apart and moved in only on success, so `out` is left untouched when the file is refused.
  consist c;
  if (!r.read_train(j["trains"][0], "trains[0]", c.train_id) ||
      !r.read_formation(j["trains"][0], "trains[0]", vehicles, formation) ||
      !form_consist(formation, "trains[0].formation", c, r, tr)) {
    return false;
  }
  out = std::move(c);
  return true;
}

}  // namespace scenario
