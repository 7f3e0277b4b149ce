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

uint64_t fileHash(const std::string& name) {
  if (!con::fileExists(name)) return 0;
  try {
    return contentHash(con::readFile(name, kMaxBytes));
  } catch (const con::FileError& e) {
    return e.number == con::kErrNotFound ? 0 : kUnreadable;
  }
}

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

Check readRosterAgainst(const Tables& t, Roster& out, uint64_t& hash, int32_t* key) {
  std::vector<unsigned char> bytes;
  try {
    bytes = con::readFile(rosterFileName(t.DA1), kMaxBytes);
  } catch (const con::FileError& e) {
    if (e.number != con::kErrTooLarge) throw;
    hash = kUnreadable;
    return Check::Malformed;
  }
  hash = contentHash(bytes);
  // The definition in memory, as its file would hold it, so that the roster is
  // checked exactly as the next load will check it.
  auto scratch = std::make_unique<Tables>(t);
  MainFiles f;
  Check c = parseDefinitionFile(definitionFileBytes(t, kCompareKey), *scratch, f);
  if (c == Check::Ok) c = parseRosterFile(bytes, *scratch, f);
  if (c == Check::Ok) c = verifyMainData(*scratch, f);
  if (c == Check::Ok) {
    out = rosterOf(*scratch);
    if (key) *key = f.rosterKey;
  }
  return c;
}

Floor floorOf(const Tables& t) {
  Floor f{t.F, t.FS, t.MSX};
  for (auto& m : f.MSX) m = floorMessageAsStored(m);
  return f;
}

bool floorChangedOnDisk(const Tables& t, int floor, uint64_t seen, const Floor& read) {
  const std::string name = floorFileName(t.DA1, floor);
  const uint64_t now = seen == 0 || name.empty() ? 0 : fileHash(name);
  if (now == 0 || now == seen) return false;
  auto scratch = std::make_unique<Tables>(t);
  try {
    if (parseFloorFile(con::readFile(name, kMaxBytes), *scratch, floor) != Check::Ok) return true;
  } catch (const con::FileError&) {
    return true;
  }
  return floorOf(*scratch) != read;
}

OnDisk rosterOnDisk(const Tables& t, uint64_t seen, const Roster& read) {
  OnDisk out;
  const uint64_t now = out.hash = fileHash(rosterFileName(t.DA1));
  if (seen == 0 || now == 0 || now == seen) return out;
  uint64_t hash = 0;
  try {
    out.opens = readRosterAgainst(t, out.roster, hash, &out.key) == Check::Ok;
  } catch (const con::FileError&) {
    out.opens = false;
  }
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
  const uint64_t now = out.hash = fileHash(definitionFileName(t.DA1));
  if (seen == 0 || now == 0 || now == seen) return out;
  std::vector<unsigned char> bytes;
  try {
    bytes = con::readFile(definitionFileName(t.DA1), kMaxBytes);
  } catch (const con::FileError&) {
    out.changed = true;
    return out;
  }
  auto scratch = std::make_unique<Tables>(t);
  out.opens = definitionOpens(t, bytes, *scratch);
  const PinHalves pin{int32_t(scratch->RD[kRDPinFirst]), int32_t(scratch->RD[kRDPinSecond])};
  out.changed = !out.opens || definitionFingerprint(*scratch, pin) != read();
  if (out.opens && sameScenario(t, *scratch)) {
    out.basis = rosterBasisOf(*scratch);
    out.pin = pinOf(pin);
  }
  return out;
}

RosterBasis definitionBasisOnDisk(const Tables& t, uint64_t seen, const RosterBasis& read) {
  const std::string name = definitionFileName(t.DA1);
  const uint64_t now = fileHash(name);
  if (seen == 0 || now == 0 || now == seen) return read;
  try {
    auto scratch = std::make_unique<Tables>(t);
    if (definitionOpens(t, con::readFile(name, kMaxBytes), *scratch) && sameScenario(t, *scratch))
      return rosterBasisOf(*scratch);
  } catch (const con::FileError&) {
  }
  return read;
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
