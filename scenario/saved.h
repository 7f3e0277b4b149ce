// What a program knows of the scenario files it last read or wrote, so that a save
// never writes over what another program (the other one, or a second copy of the
// same one, on the same folder) has saved since, without the user knowing.
//
// A program keeps, for each file it saves, the fingerprint of the bytes it last read
// or wrote (contentHash) and the plain tables that went with them. Just before a save
// it compares the file on the disk with the fingerprint; when they differ it reads the
// file, and only other tables count as another program's save (every save draws a new
// masking key, so two saves of the same tables differ byte for byte). The tables kept
// also tell whether this program has anything of its own to put into the file.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/datafiles.h"
#include "scenario/renumber.h"
#include "scenario/tables.h"

namespace scenario {

// The fingerprint of the file of this name as it stands (the letter case rule of the
// readers applies); 0 when there is no regular file of the name. A file larger than any
// scenario file has a fingerprint of its own that matches no file a program wrote.
//
// Every look at the disk here has three answers: the file is not there, it was read
// whole, or the look failed. A failed one (a call that fails, a read that gives back
// less than the file) is con::FileError with the disk's error, never taken for "no
// such file", "unchanged" or "holds nobody's game": the save that looked is refused as
// a failed write is.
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

// Roster `r`, numbered against the definition `from`, numbered against `to` as the
// editor's own changes from the one to the other would have carried it: its items
// (itemMovesBetween: an item gone leaves the slots, the worn and other flag digits
// stay) and the shop's stock follow their items, an item new or with a new initial
// stock is stocked as the definition says, the known spells follow their spells, the
// characters are neutral when alignments were switched on, and their spell capacity
// is in points when use counts were switched to points. `r` itself when the two number
// a roster alike.
Roster carryRoster(const Roster& r, const RosterBasis& from, const RosterBasis& to);

// A fingerprint of the definition file's tables (the texts and the plain numbers, the
// masking key left out) with the PIN halves `pin` in place of RD(1), RD(2): equal for
// two states of the tables that a save writes alike.
uint64_t definitionFingerprint(const Tables& t, PinHalves pin);

// The roster file of t.DA1 as it stands on the disk, read into `out` and checked
// against the definition held in `t`, as the next load will check it: Check::Ok and
// the roster's plain tables in `out`, or the first failed check (`out` unchanged).
// `hash` gets the bytes' fingerprint, `key` (when given) the file's masking key on
// Check::Ok. con::FileError 63 when the file is missing, the disk's error when the
// look fails.
Check readRosterAgainst(const Tables& t, Roster& out, uint64_t& hash, int32_t* key = nullptr);

// The tables of a floor file: what a floor save writes, the messages in the form the
// file gives them back (floorMessageAsStored).
struct Floor {
  Cube<float, kMapSize, kMapSize, 4> F{};
  std::array<float, 4> FS{};
  std::array<std::string, 5> MSX{};
  bool operator==(const Floor&) const = default;
};
Floor floorOf(const Tables& t);

// What became of a main file since a program last read or wrote it, when the bytes
// then had the fingerprint `seen` and held the plain tables the program kept. A new
// save of the same tables (under a new key) is no change: only other tables are.
struct OnDisk {
  uint64_t hash = 0;     // the fingerprint of the file as it was found (0: no file)
  bool changed = false;  // other tables than those seen
  bool opens = false;    // the file opens (the roster file: and passes the checks, and
                         // `roster` holds it)
  Roster roster{};
  int32_t key = 0;       // the roster file that opens: its masking key
  // The definition file that was read (its bytes no longer those seen) and opens as
  // the scenario's: what the roster beside it is numbered against, and its PIN (none
  // when its halves are those of no PIN a user could type).
  std::optional<RosterBasis> basis;
  std::optional<int32_t> pin;
};
// The roster file of t.DA1, checked against the definition in `t`, read once. A file
// that is gone, or a `seen` of 0 (tables no read gave), is no change; one that reads
// whole but does not open holds nobody's game. A failed look is con::FileError.
OnDisk rosterOnDisk(const Tables& t, uint64_t seen, const Roster& read);
// The definition file of t.DA1, compared by definitionFingerprint with `read()`, which
// is asked only when the file's bytes are no longer those seen. A failed look is
// con::FileError.
OnDisk definitionOnDisk(const Tables& t, uint64_t seen, const std::function<uint64_t()>& read);
// What the roster is to be numbered against when it is written now: `read`, the
// definition the roster was read beside, while the definition file of t.DA1 still has
// the bytes `seen` (or is gone); else that file (rosterBasisOf) when it opens as this
// scenario's definition. Nothing when it changed and is none (damaged, cut short,
// another scenario's): no roster is to be written beside it. A failed look is
// con::FileError.
std::optional<RosterBasis> definitionBasisOnDisk(const Tables& t, uint64_t seen, const RosterBasis& read);
// Whether floor `floor`'s file of t.DA1 holds other tables than `read` (its bytes had
// the fingerprint `seen` then): a file that is gone is no change, one that does not
// open is. A failed look is con::FileError.
bool floorChangedOnDisk(const Tables& t, int floor, uint64_t seen, const Floor& read);

// A save's last step. The decision to write (and any question it asked) was made on the
// files as they stood then, with the fingerprints `basis` holds; another program may
// have saved since. Under the scenario's save lock (which the saves that `write` makes
// share, and which no other program's save gets meanwhile) every file of `basis` is
// compared with its fingerprint again, and `write` runs only when none has changed:
// true. False, with nothing written and the lock let go, when one has: the caller
// decides anew on what stands now. A look that fails is con::FileError, nothing written. A FileError of `write` leaves the lock before it
// reaches a handler, so no handler ever waits for the user under the lock.
struct Fingerprint {
  std::string name;
  uint64_t hash = 0;  // fileHash of the name when the decision was made
};
bool writeIfUnchanged(std::string_view letter, const std::vector<Fingerprint>& basis,
                      const std::function<void()>& write);

// For tests: the next writeIfUnchanged calls `pause` once, after the caller's decision
// and before it takes the lock (another process can save meanwhile). Empty: off.
void injectBeforeSaveLock(std::function<void()> pause);

}  // namespace scenario
