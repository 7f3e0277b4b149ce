// The camp: its menu, the reorder, the search for characters left on the square, the
// gold sharing, disbanding and suspending, and the settings menu. It runs as a
// routine of the walk; leaving the dungeon from here names the screen to go to.
#include "player/dungeon/camp.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "player/characters/characters.h"
#include "player/detail.h"
#include "player/routines.h"
#include "player/spells/spr.h"

namespace player::dungeon {

namespace {

// A single-key menu takes a digit's value; every other key counts as 0.
int keyValue(int key) { return key >= '0' && key <= '9' ? key - '0' : 0; }
// Leaves the pressed character in st.key as well as returning its value. Since a letter or Enter
// also gives 0, such a key acts like 0 in the menus below: it resumes the walk in the camp and
// goes back in the settings.
int readValue(State& st) {
  const int key = con::waitKey();
  st.key = std::string(1, static_cast<char>(key));
  return keyValue(key);
}

void clearRows(int from, int to) {
  for (int r = from; r <= to; ++r) con::printAt(0, r, blanks(79));
}

// The position holds the floor above its last two digits: 305 gives floor 3, and a value below 100
// gives 0, which the camp treats as the town.
int floorOf(const State& st) { return whole(st.P[kPPosition] / 100.0); }

// Entries that cannot be used now are drawn in colour 2 instead of 6. The same conditions make
// campMenu ignore their keys, so a change to one needs the same change in the other.
void campScreen(State& st) {
  con::cls();
  con::color(6);
  st.TT[kTTPanelRow] = 3;
  HYOJI(st);
  CCHEC3(st);
  const int n = partySize(st);
  const bool one = n == 1, full = n == whole(st.S[kSMaxParty]);
  con::printAt(23, 16, "パーティーは休息しています", 6);
  con::printAt(29, 18, "何をしますか ?", 6);
  con::printAt(9, 20, "0 行動を再開する       1 キャラクターを見る", 6);
  con::printAt(56, 20, "2 順番を変える", one ? 2 : 6);
  con::printAt(9, 21, "3 パーティを解散する", 6);
  con::printAt(32, 21, "4 キャラクターを探す", full ? 2 : 6);
  con::printAt(56, 21, "5 呪文の効果を見る", 6);
  con::printAt(9, 22, "6 現在の状態をＳＡＶＥしゲームを中断する       7 罠の効果を見る", 6);
  con::printAt(9, 23, "8 設定を変更する", 6);
  con::printAt(32, 23, "9 所持金を分配する", one ? 2 : 6);
  con::printAt(56, 23, "Hit 0 - 9 Key", 6);
}

// Rebuilds the party from copies, because P and A are overwritten place by place: the A rows wait
// in orderWork, the P values in TT(2) to TT(n+1). With P = 5, 8, 3 and the keys 3, 1, 2, P becomes
// 3, 5, 8 and each A row moves with its member.
void reorder(State& st) {
  const int n = partySize(st);
  clearRows(15, 23);
  for (int s = 0; s < n; ++s) st.orderWork[s] = st.A[s];
  for (int k = 1; k <= n; ++k) st.TT[k + 1] = st.P[k];
  for (int i = 1; i <= n; ++i) {
    con::printAt(19, 18, numberText(i) + "番目は誰にしますか ?");
    con::printAt(25, 20, "Hit 1 -" + numberText(n) + "Key");
    int k = 0;
    // A member's P value is the roster row plus 1, so 0 in the copy can mark one already placed.
    // Such a key is read again, and there is no way out before all n places are filled.
    do {
      k = readValue(st);
    } while (k < 1 || k > n || st.TT[k + 1] == 0);
    st.P[i] = st.TT[k + 1];
    st.TT[k + 1] = 0;
    st.A[i - 1] = st.orderWork[k - 1];
    con::printAt(55, 15 + i, numberText(i) + " " + st.CX[memberRow(st, i)]);
  }
  CCHEC2(st);
  CCHEC3(st);
}

// The members are recorded as left on this square, facing the party's way.
void leaveMembersHere(State& st) {
  // Needs P and the party slots as they are in the dungeon, so it has to run before anything
  // clears them. charactersHere reads these two fields back.
  const int floor = floorOf(st);
  for (int i = 1; i <= partySize(st); ++i) {
    auto& rec = st.C[memberRow(st, i)];
    // Only the thousands change: on floor 3 a stored 2012 becomes 3012, and the low three digits
    // stay.
    rec[kCFloorLevel] = static_cast<float>(floor * 1000 + whole(rec[kCFloorLevel]) % 1000);
    // Packs the last two digits of the position in front of the four-digit square: position 302
    // and square 1507 give 21507.
    rec[kCLeftAt] = static_cast<float>((whole(st.P[kPPosition]) % 100) * 10000 + whole(st.P[kPSquare]));
  }
}

bool isMember(const State& st, int r) {
  for (int i = 1; i <= partySize(st); ++i)
    if (memberRow(st, i) == r) return true;
  return false;
}

// Returns roster rows in ascending order, so the numbers in the search list follow the roster.
std::vector<int> charactersHere(const State& st) {
  const int x = whole(st.P[kPSquare] / 100.0), y = whole(st.P[kPSquare]) % 100;
  std::vector<int> found;
  for (int c = 0; c < scenario::kRoster; ++c) {
    // Undoes the packing of leaveMembersHere: for 21507, 215 % 100 gives x = 15 and 21507 % 100
    // gives y = 7. Joining the party does not erase the record, so members have to be left out by
    // isMember.
    const int left = whole(st.C[c][kCLeftAt]);
    if (whole(st.C[c][kCFloorLevel] / 1000.0) == floorOf(st) && (left / 100) % 100 == x &&
        left % 100 == y && !isMember(st, c)) {
      found.push_back(c);
    }
  }
  return found;
}

void search(State& st) {
  con::cls();
  const std::vector<int> found = charactersHere(st);
  const int count = static_cast<int>(found.size());
  for (int n = 1; n <= count; ++n) con::printAt(19, n, numberText(n) + "  " + st.CX[found[n - 1]]);
  if (count == 0) {
    con::color(7);
    con::printAt(27, 20, "だれも見つかりません");
    TMWAIT(st);
    return;
  }
  con::color(7);
  con::printAt(27, 20, numberText(count) + " 人見つかりました");
  con::color(6);
  con::printAt(25, 22, "どうしますか ?     Hit 0 - 1 Key");
  con::printAt(29, 23, "1  パーティーに加える  　0  放置する");
  for (;;) {
    const int v = readValue(st);
    if (v == 0) return;
    if (v == 1) break;
  }
  for (;;) {
    con::printAt(25, 22, "    だれを加えますか ?                  ");
    con::printAt(29, 23, "      0 -" + numberText(count) + "   0  放置する          ");
    con::locate(53, 22);
    st.key = con::inputRaw("");
    // The answer stays a double until its range is checked: +infinity from an oversized number
    // fails v > count and is asked again, and only a value from 1 to count is turned into an
    // index.
    const double v = answerValue(st.key);
    if (v == 0) return;
    if (v < 1 || v > count) continue;
    // A full party never reaches here: the entry is refused while it is full.
    const int size = partySize(st);
    if (size >= kPartySlots) return;
    st.P[kPSize] = static_cast<float>(size + 1);
    // The list counts from 1 and P stores row + 1. With rows 2 and 7 found, the answer 2 takes
    // found[1] = 7 and stores 8.
    st.P[size + 1] = static_cast<float>(found[static_cast<size_t>(v) - 1] + 1);
    return;
  }
}

void shareGold(State& st) {
  const int n = partySize(st);
  if (n == 0) return;
  // The sum is kept in 64 bits because several members' 32-bit amounts together could pass the
  // range of one.
  int64_t total = 0;
  for (int i = 1; i <= n; ++i) total += st.ZC[memberRow(st, i)][kZCGold];
  // When the total is more than n members may hold at the limit, no split can keep everyone within
  // it, so all amounts stay unchanged.
  if (total > n * kGoldLimit) return;
  const int64_t share = total / n;
  for (int i = 1; i < n; ++i) st.ZC[memberRow(st, i)][kZCGold] = static_cast<int32_t>(share);
  // The last member takes the share plus the remainder, so no gold disappears: 100 among three
  // gives 33, 33 and 34.
  st.ZC[memberRow(st, n)][kZCGold] = static_cast<int32_t>(total - (n - 1) * share);
}

// Disbanding (3) and suspending (6). Empty when the player said no, or when the
// roster could not be written (the camp then stays, so nothing is lost).
std::optional<Screen> leaveDungeon(State& st, int entry) {
  con::color(7);
  con::printAt(25, 22, "本当に中断してよろしいですか ?");
  // Written over the word for suspending in the question above, which starts at the same column
  // 31, so one prompt serves both entries.
  if (entry == 3) con::printAt(31, 22, "解散");
  con::printAt(31, 23, "Hit Y - N Key");
  con::color(6);
  if (askYesNo(st) != 'Y') return std::nullopt;
  leaveMembersHere(st);
  if (entry == 6) {
    if (!saveRosterAndReturn(st)) return std::nullopt;
    return Screen::QuitPlayer;
  }
  // The bonus is reached through the party slots, so this comes before clearPartyAndSave empties
  // them.
  for (int i = 1; i <= partySize(st); ++i) st.C[memberRow(st, i)][kCAcBonus] = 0;
  for (auto& row : st.A) row.fill(0);
  clearPartyAndSave(st);
  return Screen::TownMenu;
}

}  // namespace

CharacterActions characterActions() { return CHARA; }

std::optional<Screen> afterCharacterActions(const State& st) {
  switch (whole(st.TT[kTTOutcome])) {
    case kOutcomeOffFloor: return Screen::PartyInRock;
    case kOutcomeAboveGround: return Screen::PartyWipedOut;
    default: break;
  }
  if (floorOf(st) == 0) return Screen::TownMenu;
  return std::nullopt;
}

// Each pass redraws the whole camp and reads the party size afresh, since a search may have added
// a member. An entry that returns no screen falls back into the loop; only key 0 or a screen to go
// to ends it.
std::optional<Screen> campMenu(State& st) {
  for (;;) {
    campScreen(st);
    const int n = partySize(st);
    int v = 0;
    for (;;) {
      v = readValue(st);
      // A party of one has nothing to reorder or share.
      if ((v == 2 || v == 9) && n == 1) continue;
      if (v == 4 && n == whole(st.S[kSMaxParty])) continue;
      if (v == 1 && !characterActions()) continue;
      break;
    }
    if (v == 0) {
      // The lost-level counts in A last until the camp is left by key 0; the other ways out do not
      // pass here.
      for (int s = 0; s < n; ++s) st.A[s][kALostLevels] = 0;
      con::cls();
      return std::nullopt;
    }
    if (v >= 3) clearRows(20, 23);
    if (v == 1 || v == 2) {
      st.TT[kTTPanelRow] = 3;
      HYOJI3(st);
    }
    switch (v) {
      case 1:
        clearRows(15, 20);
        characterActions()(st);
        if (auto leave = afterCharacterActions(st)) return leave;
        break;
      case 2: reorder(st); break;
      case 3:
      case 6:
        if (auto leave = leaveDungeon(st, v)) return leave;
        break;
      case 4: search(st); break;
      case 5: SPR(st); break;
      case 7: WND(st); break;
      case 8: campSettingsMenu(st); break;
      case 9: shareGold(st); break;
      default: break;
    }
  }
}

void campSettingsMenu(State& st) {
  const bool pictures = whole(st.S[kSMonsterPictures]) == 1;
  // The highest key accepted: 4 with monster pictures in use, otherwise 3, so case 4 cannot be
  // reached without them.
  const int last = 3 + (pictures ? 1 : 0);
  for (;;) {
    clearRows(16, 23);
    con::printAt(27, 18, "どれを変更しますか ?");
    con::printAt(9, 21, "1 メッセージ表示時間             2 画面表示モード");
    con::printAt(9, 22, "3 アイテムを捨てるときの確認");
    if (pictures) con::printAt(42, 22, "4 モンスターグラフィック表示");
    con::printAt(23, 23, "Hit 0 -" + numberText(last) + "Key     (0 MENU に戻る)");
    int v = 0;
    do {
      v = readValue(st);
    } while (v > last);
    if (v == 0) return;
    clearRows(18, 23);
    switch (v) {
      case 1:
        TWC(st);
        break;
      case 2: {
        con::printAt(24, 19, "画面表示モードはどれにしますか ?");
        con::printAt(26, 20, "1 重ね合わせ表示");
        con::printAt(26, 21, "2 パーティの状態を優先して表示");
        con::printAt(26, 22, "3 迷宮のグラフィックを優先して表示");
        // The mode is stored as 0 to 2 but shown and chosen as 1 to 3: key 2 stores 1, and the
        // prompt then shows 2 as the current mode.
        con::printAt(24, 23, "Hit 1 - 3 Key    (現在は" + numberText(st.TT[kTTDisplayMode] + 1) + ")");
        int m = 0;
        do {
          m = readValue(st);
        } while (m < 1 || m > 3);
        st.TT[kTTDisplayMode] = static_cast<float>(m - 1);
        break;
      }
      case 3:
        con::printAt(19, 21, "アイテムを捨てるときに確認をしますか ?");
        con::printAt(29, 23, "Hit Y - N Key");
        // The flag is inverted: 1 means discard without asking, and it is set only by the answer
        // N.
        st.TT[kTTDiscardAsk] = askYesNo(st) == 'N' ? 1 : 0;
        break;
      case 4: {
        con::printAt(19, 21, "何番目までのモンスターのグラフィックを表示しますか ?");
        con::printAt(25, 23, "Hit 0 - 4 Key    (表示しない時は 0)");
        int g = 0;
        do {
          // Any key that is no digit reads as 0 here and so turns the pictures off.
          g = readValue(st);
        } while (g > 4);
        st.TT[kTTPictureGroups] = static_cast<float>(g);
        break;
      }
      default: break;
    }
  }
}

}  // namespace player::dungeon
