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

enum class After { MemberChoice, RoomMenu, Leave };

// One stay of key K (1 lobby, 2-5 rooms) for roster row c, night by night or week by
// week until it ends.
After stay(State& st, int c, int k) {
  const int64_t fee = whole64(st.S[14 + k]);
  const int weekly = k == 1 ? 0 : k == 2 ? 1 : whole(st.S[38 + k]);
  for (;;) {
    if (st.ZC[c][kZCGold] < fee) {
      con::printAt(23, 21, st.CX[c] + " の所持金では足りません");
      TMWAIT(st);
      return After::RoomMenu;
    }
    st.ZC[c][2] = st.ZC[c][3];
    st.ZC[c][4] = st.ZC[c][5];
    st.ZC[c][kZCGold] = static_cast<int32_t>(st.ZC[c][kZCGold] - fee);
    st.C[c][kCAge] += k == 1 ? 1 : 7;
    retirementCheck(st);
    if (st.retired == 1) return After::Leave;
    if (k == 1) return After::Leave;
    st.C[c][kCHp] += static_cast<float>(weekly);
    if (st.C[c][kCHp] >= st.C[c][kCMaxHp]) {
      st.C[c][kCHp] = st.C[c][kCMaxHp];
      return After::MemberChoice;
    }
  }
}

}  // namespace

Screen innMenu(State& st) {
  for (;;) {
    // Member choice.
    if (partySize(st) == 1) {
      st.chosenSlot = 1;
    } else {
      con::cls();
      con::printAt(town::centredColumn(st.SN[3], 38), 4, st.SN[3]);
      showMemberChoice(st, 14);
      const int v = readMemberKey(st);
      if (v == 0) return Screen::TownMenu;
      st.chosenSlot = v;
    }

    // Room menu, drawn again after the gold message.
    After after = After::RoomMenu;
    while (after == After::RoomMenu) {
      const int c = memberRow(st, st.chosenSlot);
      st.TT[kTTRow] = static_cast<float>(c);
      drawRoomMenu(st, c);
      int k = 0;
      for (;;) {
        k = readKeyValue(st);
        if (k == 0 || k == 1) break;
        if (k > 5) continue;
        if (st.C[c][kCHp] == st.C[c][kCMaxHp]) continue;
        break;
      }
      after = k == 0 ? After::Leave : stay(st, c, k);
    }
    if (after == After::Leave && partySize(st) == 1) return Screen::TownMenu;
  }
}

}  // namespace player
