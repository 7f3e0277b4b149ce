// Small scenarios for the player's whole-program tests, written into the test's folder
// through scenario/'s own writer and read back through its reader.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "console/files.h"
#include "flow_harness.h"
#include "scenario/datafiles.h"
#include "scenario/defaults.h"
#include "scenario/tables.h"

namespace flow {

// scenario/ reads and writes in the current folder: this moves there for as long as it
// lives.
struct InFolder {
  fs::path saved;
  explicit InFolder(const fs::path& p) : saved(fs::current_path()) { fs::current_path(p); }
  ~InFolder() { fs::current_path(saved); }
};

// A new scenario's tables under `letter` with identity number `identity`.
inline std::unique_ptr<scenario::Tables> newScenario(const char* letter, int identity) {
  auto t = std::make_unique<scenario::Tables>();
  scenario::fillDefaultTables(*t);
  t->DA1 = letter;
  t->RD = {static_cast<float>(identity), 0, 0};
  return t;
}

// Roster row c: a character in town, status 1, class `cls`, level `level`, HP hp of
// maxHp, every ability `ability`, age 20 years.
inline void character(scenario::Tables& t, int c, const char8_t* name, int cls, int level, int hp,
                      int maxHp, int ability) {
  auto& r = t.C[c];
  r.fill(0);
  r[0] = 1;
  r[1] = static_cast<float>(200 + cls);
  r[2] = static_cast<float>(level);
  r[4] = static_cast<float>(hp);
  r[5] = static_cast<float>(maxHp);
  r[6] = 5 * 365 - 32000;
  for (int e = 10; e <= 13; ++e) r[e] = static_cast<float>(ability * 100 + ability);
  t.CX[c] = sjis(name);
}

// The party: these roster rows, in order.
inline void party(scenario::Tables& t, const std::vector<int>& rows) {
  t.P.fill(0);
  t.P[0] = static_cast<float>(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) t.P[i + 1] = static_cast<float>(rows[i] + 1);
}

// Both main files of the scenario, written in `work`.
inline void saveScenario(const fs::path& work, scenario::Tables& t) {
  InFolder in(work);
  scenario::saveMainData(t, 0);
}

// Both main files of `letter` in `work` read back and checked.
inline scenario::Check loadScenario(const fs::path& work, const char* letter, scenario::Tables& into) {
  into.DA1 = letter;
  InFolder in(work);
  return scenario::loadMainData(into);
}

// The main save of scenario `letter` in `work`, its tables as `change` leaves them,
// stopped as a kill would stop it: its record and its new definition in place, its
// roster still staged, so that an opening that does not finish it reads the new
// definition beside the old roster (`step` 3: stopped before its first rename, nothing
// renamed in). False when the scenario does not open or the save did not stop there.
inline bool stopAMainSave(const fs::path& work, const char* letter,
                          const std::function<void(scenario::Tables&)>& change, int step = 4) {
  InFolder in(work);
  auto t = std::make_unique<scenario::Tables>();
  t->DA1 = letter;
  if (scenario::loadMainData(*t) != scenario::Check::Ok) return false;
  change(*t);
  // Two files: steps 0 and 1 stage them, 2 writes the record, 3 and 4 rename.
  con::injectCommitStop(step);
  bool stopped = false;
  try {
    scenario::saveMainData(*t, 0);
  } catch (const con::SimulatedKill&) {
    stopped = true;
  }
  con::injectCommitStop(-1);
  return stopped && fs::exists(scenario::commitRecordName(letter));
}

}  // namespace flow
