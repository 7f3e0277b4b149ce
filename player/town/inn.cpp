// The inn: one member rests in the lobby for a night or in a room week after week.
#include "console/console.h"
#include "player/detail.h"
#include "player/routines.h"
#include "player/screens.h"
#include "player/town/facility.h"

namespace player {

namespace {

using town::readKeyValue;
using town::readMemberKey;
using town::showMemberChoice;

void drawRoomMenu(const State& st, int c) {
  con::cls();
  con::printAt(27, 2, st.CX[c] + " はどこで休みますか ?");
  con::printAt(54, 4, "所持金   " + scenario::integerText(st.ZC[c][kZCGold]));
  con::printAt(33, 5, "ＨＰ   " + numberText(st.C[c][kCHp]) + "/" + numberText(st.C[c][kCMaxHp]));
  con::printAt(65, 6, "宿泊料");
  con::printAt(19, 8, "１ 　呪文の回復のためにロビーで休息するだけ   " + fieldText(st.S[15], 4));
  con::printAt(19, 10, "２ 　大部屋      (１週に  1 ＨＰ回復)         " + fieldText(st.S[16], 4));
  con::printAt(19, 12, "３ 　二人部屋");
  con::printAt(19, 14, "４ 　個室");
  con::printAt(19, 16, "５ 　特別室");
  for (int k = 1; k <= 3; ++k) {
    con::printAt(36, 2 * k + 10,
                 "(１週に " + fieldText(st.S[40 + k], 2) + " ＨＰ回復)         " + fieldText(st.S[16 + k], 4));
  }
  con::printAt(19, 18, "０ 　外に出る");
  con::printAt(33, 21, "Hit 0 - 5 Key");
}

// ---- the inn's flow -----------------------------------------------------------------

enum class Step { MemberChoice, RoomMenu, Stay, Leave };

// What the inn keeps while the party is inside (the guest is st.chosenSlot, which
// the retirement check reads).
struct Inn {
  State& st;
  int room = 0;  // the key of the stay chosen: 1 lobby, 2-5 rooms
  Screen next = Screen::TownMenu;
};

Step memberChoice(Inn& f) {
  State& st = f.st;
  if (partySize(st) == 1) {
    st.chosenSlot = 1;
    return Step::RoomMenu;
  }
  con::cls();
  con::printAt(town::centredColumn(st.SN[3], 38), 4, st.SN[3]);
  showMemberChoice(st, 14);
  const int v = readMemberKey(st);
  if (v == 0) return Step::Leave;
  st.chosenSlot = v;
  return Step::RoomMenu;
}

// Out of the inn for a party of one; the next guest's choice otherwise.
Step afterTheGuest(const Inn& f) { return partySize(f.st) == 1 ? Step::Leave : Step::MemberChoice; }

// The room menu, drawn again after the gold message.
Step roomMenu(Inn& f) {
  State& st = f.st;
  const int c = memberRow(st, st.chosenSlot);
  st.TT[kTTRow] = static_cast<float>(c);
  drawRoomMenu(st, c);
  for (;;) {
    const int k = readKeyValue(st);
    if (k > 5) continue;
    if (k >= 2 && st.C[c][kCHp] == st.C[c][kCMaxHp]) continue;
    if (k == 0) return afterTheGuest(f);
    f.room = k;
    return Step::Stay;
  }
}

// One stay (1 lobby, 2-5 rooms), night by night or week by week until it ends.
Step stay(Inn& f) {
  State& st = f.st;
  const int k = f.room;
  const int c = memberRow(st, st.chosenSlot);
  const int64_t fee = whole64(st.S[14 + k]);
  const int weekly = k == 1 ? 0 : k == 2 ? 1 : whole(st.S[38 + k]);
  for (;;) {
    if (st.ZC[c][kZCGold] < fee) {
      con::printAt(23, 21, st.CX[c] + " の所持金では足りません");
      TMWAIT(st);
      return Step::RoomMenu;
    }
    st.ZC[c][2] = st.ZC[c][3];
    st.ZC[c][4] = st.ZC[c][5];
    st.ZC[c][kZCGold] = static_cast<int32_t>(st.ZC[c][kZCGold] - fee);
    st.C[c][kCAge] += k == 1 ? 1 : 7;
    retirementCheck(st);
    if (st.retired == 1 || k == 1) return afterTheGuest(f);
    st.C[c][kCHp] += static_cast<float>(weekly);
    if (st.C[c][kCHp] >= st.C[c][kCMaxHp]) {
      st.C[c][kCHp] = st.C[c][kCMaxHp];
      return Step::MemberChoice;
    }
  }
}

con::StepFn<Step, Inn> innStep(Step s) {
  switch (s) {
    case Step::MemberChoice: return memberChoice;
    case Step::RoomMenu: return roomMenu;
    case Step::Stay: return stay;
    case Step::Leave: return nullptr;
  }
  return nullptr;
}

}  // namespace

Screen innMenu(State& st) {
  Inn inn{st};
  con::runSteps(inn, Step::MemberChoice, innStep);
  return inn.next;
}

}  // namespace player
