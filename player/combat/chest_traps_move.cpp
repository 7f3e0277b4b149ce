// The teleport trap: the party to a random square of the first floor, from the fight's
// own floor upwards, that it may enter by teleport. A move to another floor is a floor
// change like any other: the floor-change guard is set, the previous square is the one
// the party left, and the loaded floor's alignment restriction may send it to town.
#include "console/console.h"
#include "player/combat/chest_detail.h"

namespace player::chest::traps {

namespace {

// Whether a member of alignment a may not enter a floor of restriction code r.
bool barredBy(int a, int r) {
  switch (a) {
    case kGood: return r == 2 || r == 3 || r == 5;
    case kNeutral: return r == 1 || r == 3 || r == 6;
    case kEvil: return r == 1 || r == 2 || r == 4;
    default: return false;
  }
}

bool anyMemberBarred(const State& st, int r) {
  if (r == kRestrictNone) return false;
  for (int i = 1; i <= partySize(st); ++i)
    if (barredBy(digit(st.C[memberRow(st, i)][kCType], 2), r)) return true;
  return false;
}

bool floorAccepted(const State& st, int f) {
  if (whole(st.TL[f - 1][kTLNoTeleportIn]) == 1) return false;
  return !anyMemberBarred(st, whole(st.TL[f - 1][kTLAlignment]));
}

bool rock(const State& st, int x, int y) { return whole(st.F[x][y][kPlaneSquare]) % 100 == kSquareRock; }

bool anyOpenSquare(const State& st) {
  for (int x = 0; x < scenario::kMapSize; ++x)
    for (int y = 0; y < scenario::kMapSize; ++y)
      if (!rock(st, x, y)) return true;
  return false;
}

// FLREAD through the dungeon's hook, its message on the chest screen (row 11).
void readFloor(State& st) {
  if (!st.floorReader) return;
  const float row = st.TT[kTTRow], msgRow = st.TT[kTTFloorMsgRow];
  if (row > 999) st.TT[kTTRow] = 0;
  st.TT[kTTFloorMsgRow] = 0;
  st.floorReader(st);
  st.TT[kTTRow] = row;
  st.TT[kTTFloorMsgRow] = msgRow;
}

}  // namespace

void teleport(State& st, int floor, TrapOutcome& out) {
  const int current = std::clamp(floor, 0, scenario::kFloors);
  int f = current;
  while (f >= 1 && !floorAccepted(st, f)) --f;
  if (f < 1) return;

  const float before9 = st.P[kPPosition], before10 = st.P[kPSquare];
  const float before14 = st.P[kPPrevPosition], before15 = st.P[kPPrevSquare];
  const int beforeGuard = st.floorGuard;
  st.P[kPPosition] = static_cast<float>(f * 100 + whole(st.P[kPPosition]) % 100);
  if (f != current) {
    st.floorGuard = 1;
    st.P[kPPrevPosition] = before9;
    st.P[kPPrevSquare] = before10;
    readFloor(st);
    out.floorChanged = true;
    if (anyMemberBarred(st, whole(st.FS[kFSAlignment]))) {
      KIKAN(st);
      out.sentToTown = true;
      return;
    }
  }
  if (!anyOpenSquare(st)) {
    // A floor of nothing but rock has no square to land on: the party stays where it was.
    st.P[kPPosition] = before9;
    st.P[kPSquare] = before10;
    st.P[kPPrevPosition] = before14;
    st.P[kPPrevSquare] = before15;
    st.floorGuard = beforeGuard;
    if (out.floorChanged) {
      readFloor(st);
      out.floorChanged = false;
    }
    return;
  }
  // Never into rock: a rock square is drawn again.
  int x, y;
  do {
    x = whole(con::rnd() * 20);
    y = whole(con::rnd() * 20);
  } while (rock(st, x, y));
  st.P[kPSquare] = static_cast<float>(x * 100 + y);
  st.P[kPPrevSquare] = st.P[kPSquare];
  st.P[kPPrevPosition] = st.P[kPPosition];
}

}  // namespace player::chest::traps
