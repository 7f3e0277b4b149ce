// The editor's file routines: the main save and the floor files, each operation under
// the error handler.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/files.h"
#include "editor/close.h"
#include "editor/rules/rules.h"
#include "editor/shell.h"
#include "editor/tables/ask.h"
#include "scenario/codes.h"
#include "scenario/datafiles.h"
#include "scenario/saved.h"

namespace editor {

namespace {

// The roster file another program saved, kept as it stands: a save with nothing of its
// own to add to it writes the definition alone.
struct RosterLeft {
  uint64_t hash = 0;
  int32_t key = 0;
};

// The two main files from the tables, and the files `more` adds, as one save that
// lands whole or not at all, under the write scope of the caller. `basis`: the files
// as the decision to save found them; false, with nothing written, when another
// program has saved one of them since (scenario::writeIfUnchanged). With `left`, the
// roster file is not written: the tables hold what it holds. `pin`: the PIN written,
// when it is not the one in memory (which it becomes once written).
bool writeMainFiles(State& s, const std::vector<scenario::Fingerprint>& basis,
                    const std::function<void(con::FileSet&)>& more = {},
                    std::optional<RosterLeft> left = std::nullopt, std::optional<int32_t> pin = std::nullopt) {
  const int32_t pinWritten = pin.value_or(s.ZP[0]);
  bool stale = false;
  scenario::WrittenHashes written;
  con::guarded([&] {
    s.currentFileName = scenario::definitionFileName(s.DA1);
    try {
      stale = !scenario::writeIfUnchanged(s.DA1, basis, [&] {
        if (left) {
          scenario::saveDefinitionFile(s, pinWritten, &written.definition);
          written.roster = left->hash;
          s.TT[kTTRosterKey] = static_cast<float>(left->key);
        } else {
          s.TT[kTTRosterKey] = static_cast<float>(scenario::saveMainData(s, pinWritten, more, &written));
        }
      });
    } catch (const con::FileError& e) {
      s.currentFileName = e.fileName;
      throw;
    }
  });
  if (stale) return false;
  s.ZP[0] = pinWritten;
  s.savedFloorRestrictions = s.TL;
  s.TT[kTTFloorSettingsChanged] = 0;
  rememberMainFiles(s, written.definition, written.roster);
  rememberSavedMainDataAsSeen(s);
  return true;
}

// Another program has saved what this save would write over: the author decides.
bool askWriteOver() {
  con::cls();
  con::color(6);
  con::printAt(16, 11, "他のプログラムがＳＡＶＥしました　上書きしますか ?");
  con::printAt(33, 14, "Hit Y - N Key");
  const bool yes = waitYesNo() == 'Y';
  con::cls();
  return yes;
}

// A roster with the definition's follow-ups since the last read or write done to it.
scenario::Roster followedUp(const State& s, const scenario::Roster& r) {
  auto t = std::make_unique<scenario::Tables>();
  scenario::putRoster(*t, r);
  for (const auto& change : s.rosterFollowUps) change(*t);
  return scenario::rosterOf(*t);
}

// A save the rules do not allow with the roster it would write: said for a second, then
// the editor goes back to the work, as after a write that cannot be completed, with
// nothing written and the tables as they were.
[[noreturn]] void refuseSave(State& s, std::string_view why) {
  // Centred: the rules editor's reasons run up to 58 bytes.
  con::printAt(0, 11, std::string(con::kCols - 1, ' '));
  con::printAt(23, 15, std::string(40, ' '));
  con::color(3);
  con::printAt((con::kCols - static_cast<int>(why.size())) / 2, 11, why);
  con::sleep10(100);
  con::resumeAt(s.failedWriteResume);
}

uint64_t definitionFingerprint(const scenario::Tables& t, int32_t pin) {
  return scenario::definitionFingerprint(t, scenario::pinHalves(pin));
}
uint64_t definitionFingerprint(const State& s) { return definitionFingerprint(s, s.ZP[0]); }

// The fingerprint of the definition's tables as the editor last read or wrote them,
// made at the first need.
uint64_t definitionFingerprintSeen(const State& s) {
  if (!s.definitionFingerprintSeen)
    s.definitionFingerprintSeen =
        s.definitionTablesSeen ? definitionFingerprint(s.definitionTablesSeen->tables, s.definitionTablesSeen->pin) : 0;
  return *s.definitionFingerprintSeen;
}

}  // namespace

void followInRoster(State& s, std::function<void(scenario::Tables&)> change) {
  change(s);
  s.rosterFollowUps.push_back(std::move(change));
}

void rememberMainFiles(State& s, uint64_t definitionHash, uint64_t rosterHash) {
  s.definitionSeen = definitionHash;
  s.rosterSeen = rosterHash;
  s.definitionTablesSeen = std::make_shared<const SavedMainData>(SavedMainData{s, s.ZP[0]});
  s.definitionFingerprintSeen.reset();
  s.rosterAsSeen = scenario::rosterOf(s);
  s.settingsSeen = s.S;
  s.rosterFollowUps.clear();
}

namespace {
// The roster in memory put back as it was unless the save went through: a save that
// stops at a failed look or write leaves the work as the author had it.
struct RosterKept {
  State& s;
  scenario::Roster mine;
  bool done = false;
  ~RosterKept() {
    if (!done) scenario::putRoster(s, mine);
  }
};
}  // namespace

void saveMainData(State& s) {
  WriteUnderWay writing(s, Screen::EditMenu);
  RosterKept kept{s, scenario::rosterOf(s)};
  for (;;) {
    // The looks at the disk are part of the save: one that fails is the disk's error, as
    // a failed write is (the handler says so and the editor goes back to the work).
    scenario::OnDisk definition, roster;
    // The roster on the disk is numbered against the definition beside it, which
    // another editor may have changed: the roster as this editor last saw it is compared
    // with it numbered alike, so that the other editor's carrying of its own changes
    // into the roster is no game saved; and a roster kept from the disk is numbered
    // against the definition this editor last saw before its own changes follow.
    std::optional<scenario::RosterBasis> seenBasis, diskBasis;
    const auto asOnDisk = [&](const scenario::Roster& r) {
      return diskBasis ? scenario::carryRoster(r, *seenBasis, *diskBasis) : r;
    };
    const auto asSeen = [&](const scenario::Roster& r) {
      return diskBasis ? scenario::carryRoster(r, *diskBasis, *seenBasis) : r;
    };
    const bool looked = con::guarded([&] {
      s.currentFileName = scenario::definitionFileName(s.DA1);
      definition = scenario::definitionOnDisk(s, s.definitionSeen, [&s] { return definitionFingerprintSeen(s); });
      seenBasis.reset();
      diskBasis.reset();
      if (definition.basis && s.definitionTablesSeen) {
        seenBasis = scenario::rosterBasisOf(s.definitionTablesSeen->tables);
        if (*seenBasis != *definition.basis) diskBasis = definition.basis;
      }
      s.currentFileName = scenario::rosterFileName(s.DA1);
      roster = scenario::rosterOnDisk(s, s.rosterSeen, asOnDisk(s.rosterAsSeen));
    });
    if (!looked) return;
    // Whether the author changed a character (or the party, the map memory, the stock):
    // the definition's follow-ups done to the roster are no such change. And whether
    // another program saved a roster meanwhile (one that does not open holds nobody's
    // game).
    const bool ownRoster = scenario::rosterOf(s) != followedUp(s, s.rosterAsSeen);
    const bool theirRoster = roster.changed && roster.opens;
    enum class Plan { Ours, TheirRoster, Nothing } plan = Plan::Ours;
    bool asked = false;
    if (definition.changed) {
      // Another editor's definition: written over only when the author says so. The
      // roster goes with it only when the author changed it; else the one on the disk
      // (the other editor's, or a game saved since) stays.
      const bool ownChanges =
          definitionFingerprint(s) != definitionFingerprintSeen(s) || scenario::rosterOf(s) != s.rosterAsSeen;
      asked = ownChanges;
      if (!ownChanges || !askWriteOver()) plan = Plan::Nothing;
      else if (theirRoster && !ownRoster) plan = Plan::TheirRoster;
    } else if (theirRoster) {
      // A game saved while the author worked on the definition: kept, unless the
      // author changed the roster too and chooses to write over it.
      asked = ownRoster;
      plan = ownRoster && askWriteOver() ? Plan::Ours : Plan::TheirRoster;
    }
    // A save made while the author was answering is another save: asked about anew.
    bool again = false;
    if (asked && !con::guarded([&] {
          again = scenario::fileHash(scenario::definitionFileName(s.DA1)) != definition.hash ||
                  scenario::fileHash(scenario::rosterFileName(s.DA1)) != roster.hash;
        }))
      return;
    if (again) continue;
    if (plan == Plan::Nothing) return;
    const scenario::Roster& mine = kept.mine;
    std::optional<RosterLeft> left;
    if (plan == Plan::TheirRoster) {
      // The rules were held to this editor's roster as they were changed; the roster
      // written is the other program's, and they must hold for it too.
      auto written = std::make_unique<scenario::Tables>();
      const scenario::Roster theirs = followedUp(s, asSeen(roster.roster));
      scenario::putRoster(*written, theirs);
      if (const char* why = rosterRefusal(s, *written, diskBasis ? &diskBasis->S : nullptr)) refuseSave(s, why);
      scenario::putRoster(s, theirs);
      // Nothing of this editor's to add to it: the file stays byte for byte.
      if (theirs == roster.roster) left = RosterLeft{roster.hash, roster.key};
    }
    // Written over, the other editor's PIN stays unless this editor changed its own.
    std::optional<int32_t> pin;
    if (definition.changed && definition.pin && s.definitionTablesSeen && s.ZP[0] == s.definitionTablesSeen->pin)
      pin = definition.pin;
    if (writeMainFiles(s, {{scenario::definitionFileName(s.DA1), definition.hash},
                           {scenario::rosterFileName(s.DA1), roster.hash}}, {}, left, pin)) {
      kept.done = true;
      return;
    }
    // Another program saved after the decision and before the write: decided anew on
    // what it left, from the editor's own tables.
    scenario::putRoster(s, mine);
  }
}

bool createScenarioFiles(State& s) {
  // Every floor of a new scenario starts empty.
  for (auto& column : s.F)
    for (auto& square : column) square.fill(0);
  for (auto& message : s.MSX) message.assign(28, ' ');
  s.FS.fill(0);
  // A new scenario that cannot be written whole does not exist: the seventeen files
  // are one save, and the author starts again from the top menu when it fails.
  // The name was found free before the PIN question, which may stand for minutes:
  // another editor may have made a scenario of the name since. It is looked at again
  // under the scenario's save lock, held on to the end of the write, so that no save of
  // the name comes between (a missing file has the fingerprint 0).
  WriteUnderWay writing(s, Screen::EditorTitle);
  const bool written =
      writeMainFiles(s, {{scenario::definitionFileName(s.DA1), 0}}, [&](con::FileSet& set) {
        for (int floor = 1; floor <= scenario::kFloors; ++floor)
          set.add(scenario::floorFileName(s.DA1, floor),
                  scenario::floorFileBytes(s, floor, scenario::drawMaskingKey()));
      });
  if (!written) return false;
  s.TT[kTTFloorNumber] = static_cast<float>(scenario::kFloors);
  s.currentFloor = scenario::kFloors + 1;
  return true;
}

namespace {
// The floor in memory as its file now holds it: the file of the fingerprint `hash`,
// from the bytes just read or written.
void rememberFloor(State& s, int floor, uint64_t hash) {
  s.floorSeenNumber = floor;
  s.floorSeen = hash;
  s.floorAsSeen = scenario::floorOf(s);
}

// A look at the floor's file before its save, under the error handler as the write is:
// one that fails is the disk's error, and the floor stays in memory.
void lookAtFloor(State& s, const std::string& name, const std::function<void()>& look) {
  WriteUnderWay writing(s, Screen::ShowOpenedFloor);
  s.currentFileName = name;
  if (!con::guarded(look)) con::resumeAt(Screen::ShowOpenedFloor);
}
}  // namespace

bool mayWriteFloor(State& s, int floor, uint64_t& basis) {
  const std::string name = scenario::floorFileName(s.DA1, floor);
  for (;;) {
    uint64_t found = 0;
    bool changed = false;
    lookAtFloor(s, name, [&] {
      found = scenario::fileHash(name);
      changed = floor == s.floorSeenNumber && scenario::floorChangedOnDisk(s, floor, s.floorSeen, s.floorAsSeen);
    });
    basis = found;
    if (!changed) return true;
    if (scenario::floorOf(s) == s.floorAsSeen) return false;
    const bool yes = askWriteOver();
    // A save made while the author was answering is another save: asked about anew.
    uint64_t now = 0;
    lookAtFloor(s, name, [&] { now = scenario::fileHash(name); });
    if (now == found) return yes;
  }
}

bool writeFloorFile(State& s, std::optional<uint64_t> basis) {
  int floor = static_cast<int>(s.TT[kTTFloorNumber]);
  bool stale = false;
  uint64_t written = 0;
  con::guarded([&] {
    const std::string name = s.currentFileName = scenario::floorFileName(s.DA1, floor);
    std::vector<scenario::Fingerprint> seen;
    if (basis) seen.push_back({name, *basis});
    stale = !scenario::writeIfUnchanged(s.DA1, seen, [&] { scenario::writeFloorFile(s, floor, &written); });
  });
  if (stale) return false;
  rememberFloor(s, floor, written);
  return true;
}

void writeFloorFiles(State& s, const std::vector<int>& floors,
                     std::vector<std::vector<unsigned char>> contents) {
  con::guarded([&] {
    con::FileSet set = scenario::scenarioFileSet(s.DA1);
    for (size_t i = 0; i < floors.size(); ++i)
      set.add(scenario::floorFileName(s.DA1, floors[i]), std::move(contents[i]));
    s.currentFileName = floors.empty() ? std::string() : scenario::floorFileName(s.DA1, floors.front());
    try {
      set.commit();
    } catch (const con::FileError& e) {
      s.currentFileName = e.fileName;
      throw;
    }
  });
  // No floor stands in memory as its file holds it now.
  s.floorSeenNumber = 0;
}

void readFloorFile(State& s) {
  ReadingFor reading(s, kContextFloor);
  s.currentFileName = scenario::floorFileName(s.DA1, s.currentFloor);
  uint64_t hash = 0;
  scenario::Check c = con::guardedValue<scenario::Check>(
      [&] { return scenario::readFloorFile(s, s.currentFloor, true, &hash); });
  // A square value outside its table still leaves the whole floor read: the floor is
  // opened, the grid and the description show such a value for what it is, and the
  // author can replace the square. Another scenario's floor, another floor's file or
  // one that does not read as a floor is refused.
  if (c != scenario::Check::Ok && c != scenario::Check::SquareValue)
    con::resumeAt(Screen::FloorDataMismatch);
  rememberFloor(s, s.currentFloor, hash);
}

}  // namespace editor
