// What a program knows of the scenario files it last read or wrote, so that a save
// never writes over what another program (the other one, or a second copy of the
// same one, on the same folder) has saved since, without the user knowing.
//
// A program keeps, for each main file, the fingerprint of the bytes it last read or
// wrote (contentHash; every save draws a new masking key, so two saves of the same
// tables differ on the disk) and the plain tables that went with them. Just before a
// save it compares the file on the disk with the fingerprint: when they differ another
// program has saved the file meanwhile, and the tables tell whether this program has
// anything of its own to put into it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "scenario/datafiles.h"
#include "scenario/tables.h"

namespace scenario {

// The fingerprint of the file of this name as it stands (the letter case rule of the
// readers applies); 0 when there is no regular file of the name. A file that is there
// but cannot be read, or is larger than any scenario file, has a fingerprint of its
// own that matches no file a program wrote.
uint64_t fileHash(const std::string& name);

// The tables of the roster file: what a roster save writes.
struct Roster {
  std::array<std::string, kRoster> CX{};
  Grid<float, kRoster, kCharFields> C{};
  Grid<int32_t, kRoster, kCounters> ZC{};
  Cube<float, kMapSize, kMapSize, 3> D{};
  std::array<float, kPartyRecord> P{};
  std::array<float, kItems> B{};
  bool operator==(const Roster&) const = default;
};
Roster rosterOf(const Tables& t);
void putRoster(Tables& t, const Roster& r);

// A fingerprint of the definition file's tables (the texts and the plain numbers, the
// masking key left out) with the PIN `pin` in place of the stored halves: equal for
// two states of the tables that a save writes alike.
uint64_t definitionFingerprint(const Tables& t, int32_t pin);

// The roster file of t.DA1 as it stands on the disk, read into `out` and checked
// against the definition held in `t`, as the next load will check it: Check::Ok and
// the roster's plain tables in `out`, or the first failed check (`out` unchanged).
// `hash` gets the bytes' fingerprint. con::FileError 63 when the file is missing.
Check readRosterAgainst(const Tables& t, Roster& out, uint64_t& hash);

}  // namespace scenario
