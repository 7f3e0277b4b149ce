#include "scenario/saved.h"

#include <memory>

#include "console/files.h"
#include "scenario/codes.h"

namespace scenario {

namespace {
// Above any scenario file, as the readers bound them.
constexpr size_t kMaxBytes = size_t(4) << 20;
// The fingerprint of a file that is there but cannot be read.
constexpr uint64_t kUnreadable = 2;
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

uint64_t definitionFingerprint(const Tables& t, int32_t pin) {
  auto copy = std::make_unique<Tables>(t);
  PinHalves h = pinHalves(pin);
  copy->RD[kRDPinFirst] = float(h.first);
  copy->RD[kRDPinSecond] = float(h.second);
  return contentHash(definitionFileBytes(*copy, 3000));
}

Check readRosterAgainst(const Tables& t, Roster& out, uint64_t& hash) {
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
  Check c = parseDefinitionFile(definitionFileBytes(t, 3000), *scratch, f);
  if (c == Check::Ok) c = parseRosterFile(bytes, *scratch, f);
  if (c == Check::Ok) c = verifyMainData(*scratch, f);
  if (c == Check::Ok) out = rosterOf(*scratch);
  return c;
}

}  // namespace scenario
