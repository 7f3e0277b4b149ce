// The town menu, the hub between expeditions, and the small prompts the town
// facilities share: retirement, the waiting and party numbers, "誰が入りますか ?" and
// the rule screens.
#include <array>

#include "console/console.h"
#include "player/detail.h"
#include "player/routines.h"
#include "player/screens.h"
#include "player/town/facility.h"

namespace player {

namespace {

bool firstRowEmpty(const State& st) { return whole(st.C[0][kCStatus]) == kStatusEmpty; }
bool noParty(const State& st) { return partySize(st) == 0; }

// A roster character in town, in the party or not, who is able to act.
bool ableCharacterInTown(const State& st) {
  for (int c = 0; c < scenario::kRoster; ++c) {
    if (ableToAct(st.C[c][kCStatus]) && st.C[c][kCFloorLevel] < 1000) return true;
  }
  return false;
}

// Entry 1 refused: in the dungeon or the first row empty decide at once; only then is
// the roster searched.
bool entryOneRefused(const State& st) {
  if (partyInDungeon(st) || firstRowEmpty(st)) return true;
  return !ableCharacterInTown(st);
}

void drawMenu(const State& st) {
  con::color(6);
  con::printAt(31, 1, "どこへ行きますか ?");
  const int one = entryOneRefused(st) ? 2 : 6;
  const int facilities = (one == 2 || noParty(st)) ? 2 : 6;
  static const std::array<const char*, 5> kDigits = {"１　", "２　", "３　", "４　", "５　"};
  for (int k = 1; k <= 5; ++k) {
    con::printAt(15, 2 + 2 * k, std::string(kDigits[k - 1]) + st.SN[k], k == 1 ? one : facilities);
  }
  con::printAt(41, 4, "６　冒険者ギルド", 6);
  con::printAt(41, 6, "７　地下迷宮に入る", (noParty(st) || partyInDungeon(st)) ? 2 : 6);
  con::printAt(41, 8, "８　迷宮内でＳＡＶＥしたところから再開", partyInDungeon(st) ? 6 : 2);
  con::printAt(41, 10, "９　シナリオの基本設定データを見る", 6);
  con::printAt(41, 12, "０　ＳＡＶＥしてプログラムを終了する", 6);
  con::printAt(32, 14, "Hit 0 - 9 Key", 6);
}

void prepareFacility(State& st) {
  st.FS = {0, 2, 1, 0};
  for (int k = kPPosition; k <= kPLimitedLight; ++k) st.P[k] = 0;
}

void prepareNewDescent(State& st) {
  st.resumeFlag = 0;
  st.currentFloor = 1;
  st.P[kPPosition] = 100;
  for (int k = kPSquare; k <= kPLimitedLight; ++k) st.P[k] = 0;
}

constexpr std::array<Screen, 6> kFacilities = {Screen::End,  Screen::PartyAssembly, Screen::Shop,
                                               Screen::Inn, Screen::Temple,        Screen::Castle};

// The key loop: refused keys are ignored without a sound; accepted ones lead on.
Screen judgeKeys(State& st) {
  for (;;) {
    const int key = con::waitKey();
    st.key = std::string(1, static_cast<char>(key));
    if (key == '0') {
      // A roster that could not be written was reported: back to the town, so the
      // player can mend the disk and save again.
      return CHWRT(st) ? Screen::QuitPlayer : Screen::TownMenu;
    }
    const int k = town::keyValue(key);
    if (k < 1 || k > 9) continue;
    if (k <= 5 && (partyInDungeon(st) || firstRowEmpty(st))) continue;
    if (noParty(st) && (k == 2 || k == 3 || k == 4 || k == 5 || k == 7 || k == 8)) continue;
    if (k == 1 && !ableCharacterInTown(st)) continue;
    if (k == 7 && (partyInDungeon(st) || firstRowEmpty(st))) continue;
    if (k == 8 && !partyInDungeon(st)) continue;
    switch (k) {
      case 6:
        if (!screenAvailable(Screen::TrainingGrounds)) continue;
        return Screen::TrainingGrounds;
      case 7:
        if (!screenAvailable(Screen::EnterDungeonNew)) continue;
        prepareNewDescent(st);
        return Screen::EnterDungeonNew;
      case 8:
        if (!screenAvailable(Screen::EnterDungeonResume)) continue;
        return Screen::EnterDungeonResume;
      case 9:
        return Screen::TownRuleScreens;
      default:
        prepareFacility(st);
        return kFacilities[k];
    }
  }
}

}  // namespace

Screen townMenu(State& st) {
  con::cls();
  con::color(6);
  con::box(64, 286, 600, 18 * std::clamp(whole(st.S[30]), 0, kPartySlots) + 287, 13);
  st.TT[kTTDisplayMode] = kDisplayOverlay;
  if (partySize(st) > 0) {
    st.TT[kTTPanelRow] = 15;
    HYOJI(st);
  }
  return townMenuSecond(st);
}

Screen townMenuSecond(State& st) {
  drawMenu(st);
  return judgeKeys(st);
}

Screen townRuleScreens(State& st) {
  SETUMEI(st);
  return Screen::TownMenu;
}

void retirementCheck(State& st) {
  st.retired = 0;
  const int c = argumentRow(st);
  const int64_t days = whole64(st.C[c][kCAge]) + 32000;
  const int race = digit(st.C[c][kCType], 3);
  const int lifespan = whole(st.S[2]) == 0 && race < scenario::kRaces ? whole(st.G[race][10]) : 80;
  if (days / 365 + 15 <= lifespan) return;
  st.retired = 1;
  con::cls();
  con::printAt(23, 12, st.CX[c] + " は高齢のため");
  con::printAt(27, 14, "引退しました");
  st.C[c][kCStatus] = kStatusLost;
  con::printAt(25, 16, "Hit Any Key");
  st.key = std::string(1, static_cast<char>(con::waitKey()));
  // The retired member leaves the party.
  removePartySlot(st, st.chosenSlot);
}

bool waitingInTown(const State& st, int r) {
  if (whole(st.C[r][kCStatus]) != kStatusNormal) return false;
  if (whole(st.C[r][kCFloorLevel]) / 1000 != 0) return false;
  const int slots = std::clamp(whole(st.S[30]), 0, kPartySlots);
  for (int s = 1; s <= slots; ++s)
    if (whole(st.P[s]) == r + 1) return false;
  return true;
}

void listWaitingCharacters(State& st) {
  st.waitingCount = 0;
  for (int c = 0; c < scenario::kRoster; ++c) {
    if (!waitingInTown(st, c)) continue;
    ++st.waitingCount;
    con::printAt(0, st.waitingCount, fieldText(st.waitingCount, 2));
  }
}

void showPartyNumbers(State& st) {
  for (int i = 1; i <= partySize(st); ++i) con::printAt(45, 2 * i + 2, fieldText(i, 2));
}

void askWhoEnters(State& st) {
  con::printAt(28, 9, "誰が入りますか ?");
  con::printAt(32, 11, "Hit 0 -" + numberText(partySize(st)) + "Key");
}

}  // namespace player
