// The rules' refusals that guard the roster, shared by the rules editor's pages and
// by the save that keeps a roster another program saved.
#include <algorithm>

#include "editor/rules/rules.h"
#include "editor/tables/ask.h"
#include "scenario/codes.h"
#include "scenario/digits.h"

namespace editor {

using namespace scenario::codes;

bool charactersExist(const scenario::Tables& t) {
  // Every row counts: a character in any row holds capacity, slots and a school.
  for (const auto& row : t.C)
    if (row[0] > 0) return true;
  return false;
}

int lowestFloors(const scenario::Tables& t) {
  int lowest = 1;
  if (t.P[kPSize] > 0) lowest = std::max(lowest, static_cast<int>(readDigits(t.P[kPPosition], {2, 0})));
  for (const auto& C : t.C)
    if (C[kCStatus] != 0) lowest = std::max(lowest, static_cast<int>(readDigits(C[kCFloorLevel], {3, 0})));
  return lowest;
}

bool classHeld(const scenario::Tables& t, int c) {
  for (const auto& C : t.C)
    if (scenario::pair(C[kCType], 0) == c && readDigits(C[kCFloorLevel], {0, 3}) > 0) return true;
  return false;
}

const char* rosterRefusal(const State& s, const scenario::Tables& written,
                          const std::array<float, scenario::kSettings>* otherSettings) {
  const auto& S = s.S;
  if (S[kSFloors] < lowestFloors(written) && S[kSFloors] >= lowestFloors(s))
    return kRefuseFewerFloors;
  if (S[kSMaxParty] < written.P[kPSize] && S[kSMaxParty] >= s.P[kPSize])
    return kRefuseSmallerParty;
  for (int c = 0; c < 15; ++c)
    if (scenario::digit(s.L[c][0], 0) != 1 && classHeld(written, c) && !classHeld(s, c))
      return kRefuseClassOutOfUse;
  // The changes that only a roster without characters allows: made by this editor,
  // whose own roster had none, or between the definition the roster stood beside and
  // this editor's.
  if (charactersExist(written) && (!charactersExist(s) || otherSettings)) {
    const auto& seen = otherSettings ? *otherSettings : s.settingsSeen;
    if (S[kSItemSlots] < seen[kSItemSlots]) return kRefuseFewerSlots;
    if (S[kSSpellUse] == 1 && seen[kSSpellUse] != 1) return kRefuseUseCounts;
    if (S[kSSchools] != seen[kSSchools]) return kRefuseSchools;
  }
  return nullptr;
}

}  // namespace editor
