#include "scenario/saved.h"

#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "console/files.h"
#include "scenario/codes.h"

namespace scenario {

namespace {
// Above any scenario file, as the readers bound them.
constexpr size_t kMaxBytes = size_t(4) << 20;
// The fingerprint of a file that is there but cannot be read.
constexpr uint64_t kUnreadable = 2;
// Any valid key: files made only to be compared are all made with this one.
constexpr int32_t kCompareKey = 3000;

std::function<void()> g_beforeLock;
}  // namespace

namespace {
// A scenario file as a look at it finds it: not there, or read whole (`bytes`, unless
// it holds more than any scenario file: then it is no file of ours, told by its size).
// A look that fails is con::FileError: it is never taken for either answer.
struct Found {
  bool there = false;
  bool tooLarge = false;
  std::vector<unsigned char> bytes;
  uint64_t hash = 0;
};
Found readWhole(const std::string& name) {
  Found out;
  try {
    out.bytes = con::readFile(name, kMaxBytes);
    out.hash = contentHash(out.bytes);
  } catch (const con::FileError& e) {
    // Only a missing file is not there: a look that failed says nothing of the file.
    if (e.number == con::kErrNotFound && !e.disksOwn()) return out;
    if (e.number != con::kErrTooLarge) throw;
    out.tooLarge = true;
    out.hash = kUnreadable;
  }
  out.there = true;
  return out;
}
}  // namespace

uint64_t fileHash(const std::string& name) { return readWhole(name).hash; }

Roster rosterOf(const Tables& t) { return Roster{t.CX, t.C, t.ZC, t.D, t.P, t.B}; }

void putRoster(Tables& t, const Roster& r) {
  t.CX = r.CX;
  t.C = r.C;
  t.ZC = r.ZC;
  t.D = r.D;
  t.P = r.P;
  t.B = r.B;
}

uint64_t definitionFingerprint(const Tables& t, PinHalves pin) {
  // The tables as a save writes them, without building the file (a save builds it once).
  return contentHash(definitionImage(t, pin));
}

namespace {
// The roster file's bytes checked against the definition held in `t` (readRosterAgainst).
Check rosterAgainst(const Tables& t, const Found& file, Roster& out, int32_t* key) {
  if (file.tooLarge) return Check::Malformed;
  // The definition in memory, as its file would hold it, so that the roster is
  // checked exactly as the next load will check it.
  auto scratch = std::make_unique<Tables>(t);
  MainFiles f;
  Check c = parseDefinitionFile(definitionFileBytes(t, kCompareKey), *scratch, f);
  if (c == Check::Ok) c = parseRosterFile(file.bytes, *scratch, f);
  if (c == Check::Ok) c = verifyMainData(*scratch, f);
  if (c == Check::Ok) {
    out = rosterOf(*scratch);
    if (key) *key = f.rosterKey;
  }
  return c;
}
}  // namespace

Check readRosterAgainst(const Tables& t, Roster& out, uint64_t& hash, int32_t* key) {
  const Found file = readWhole(rosterFileName(t.DA1));
  if (!file.there) throw con::FileError{con::kErrNotFound, rosterFileName(t.DA1)};
  hash = file.hash;
  return rosterAgainst(t, file, out, key);
}

Floor floorOf(const Tables& t) {
  Floor f{t.F, t.FS, t.MSX};
  for (auto& m : f.MSX) m = floorMessageAsStored(m);
  return f;
}

bool floorChangedOnDisk(const Tables& t, int floor, uint64_t seen, const Floor& read) {
  const std::string name = floorFileName(t.DA1, floor);
  if (seen == 0 || name.empty()) return false;
  const Found file = readWhole(name);
  if (!file.there || file.hash == seen) return false;
  if (file.tooLarge) return true;
  auto scratch = std::make_unique<Tables>(t);
  if (parseFloorFile(file.bytes, *scratch, floor) != Check::Ok) return true;
  return floorOf(*scratch) != read;
}

OnDisk rosterOnDisk(const Tables& t, uint64_t seen, const Roster& read) {
  OnDisk out;
  const Found file = readWhole(rosterFileName(t.DA1));
  out.hash = file.hash;
  if (seen == 0 || !file.there || file.hash == seen) return out;
  out.opens = rosterAgainst(t, file, out.roster, &out.key) == Check::Ok;
  out.changed = !out.opens || out.roster != read;
  return out;
}

namespace {
// The definition file's bytes unmasked as a load does, into `scratch` (a copy of t),
// beside the roster in memory (whose checks do not matter here: the load leaves every
// table plain whatever they find): whether they read as a definition.
bool definitionOpens(const Tables& t, std::span<const unsigned char> bytes, Tables& scratch) {
  MainFiles f;
  Check c = parseDefinitionFile(bytes, scratch, f);
  if (c == Check::Ok) c = parseRosterFile(rosterFileBytes(t, kCompareKey), scratch, f);
  if (c == Check::Ok) verifyMainData(scratch, f);
  return c == Check::Ok;
}
// And as this scenario's: another scenario's definition numbers nothing of this roster.
bool sameScenario(const Tables& t, const Tables& scratch) {
  return scratch.RD[kRDIdentity] == t.RD[kRDIdentity];
}
}  // namespace

OnDisk definitionOnDisk(const Tables& t, uint64_t seen, const std::function<uint64_t()>& read) {
  OnDisk out;
  const Found file = readWhole(definitionFileName(t.DA1));
  out.hash = file.hash;
  if (seen == 0 || !file.there || file.hash == seen) return out;
  auto scratch = std::make_unique<Tables>(t);
  out.opens = !file.tooLarge && definitionOpens(t, file.bytes, *scratch);
  if (!out.opens) {
    out.changed = true;
    return out;
  }
  const PinHalves pin{int32_t(scratch->RD[kRDPinFirst]), int32_t(scratch->RD[kRDPinSecond])};
  out.changed = definitionFingerprint(*scratch, pin) != read();
  if (sameScenario(t, *scratch)) {
    out.basis = rosterBasisOf(*scratch);
    out.pin = pinOf(pin);
  }
  return out;
}

std::optional<RosterBasis> definitionBasisOnDisk(const Tables& t, uint64_t seen, const RosterBasis& read) {
  const Found file = readWhole(definitionFileName(t.DA1));
  if (seen == 0 || !file.there || file.hash == seen) return read;
  auto scratch = std::make_unique<Tables>(t);
  if (!file.tooLarge && definitionOpens(t, file.bytes, *scratch) && sameScenario(t, *scratch))
    return rosterBasisOf(*scratch);
  return std::nullopt;
}

void injectBeforeSaveLock(std::function<void()> pause) { g_beforeLock = std::move(pause); }

bool writeIfUnchanged(std::string_view letter, const std::vector<Fingerprint>& basis,
                      const std::function<void()>& write) {
  if (g_beforeLock) std::exchange(g_beforeLock, {})();
  std::optional<con::SaveLock> lock;
  if (isScenarioLetter(letter)) lock.emplace(commitRecordName(letter), false, scenarioFileRule(letter));
  for (const Fingerprint& f : basis)
    if (fileHash(f.name) != f.hash) return false;
  write();
  return true;
}

}  // namespace scenario
