// Finishing a floor: the floor settings screen with its change dialogs, the floor-1
// rule, the write of the floor file, the restrictions copied into TL, the warning that
// the main data must be saved, and the menu after the floor.
#include <string>

#include "console/console.h"
#include "editor/close.h"
#include "editor/map/map_flow.h"
#include "editor/shell.h"
#include "scenario/basic.h"
#include "scenario/codes.h"
#include "scenario/digits.h"

namespace editor::map {

using namespace scenario::codes;

namespace {

// ---- the settings screen --------------------------------------------------------------------

void floorSettingsScreen(MapWork& w) {
  State& s = w.s;
  con::cls();
  con::color(6);
  con::printAt(29, 0, "地下" + scenario::numberText(w.floor()) + "階");
  auto& FS = s.FS;
  con::printAt(17, 3, "１　この階ではすべての魔法が使えない");
  con::printAt(64, 3, FS[kFSNoMagic] == 1 ? "Ｙｅｓ" : "Ｎｏ");
  con::printAt(17, 5, "２　この階では位置確認の魔法が使えない");
  con::printAt(64, 5, FS[kFSLocation] == 2 ? "Ｙｅｓ" : FS[kFSLocation] == 1 ? "座標のみ可" : "Ｎｏ");
  con::printAt(17, 7, "３　この階にはテレポートの魔法では来られない");
  con::printAt(64, 7, FS[kFSNoTeleportIn] == 1 ? "Ｙｅｓ" : "Ｎｏ");
  if (s.S[kSAlignments] == 0) {
    FS[kFSAlignment] = 0;  // a scenario without alignments restricts none
  } else {
    static constexpr const char* kRestrictions[] = {"Ｎｏ", "善のみ", "中立のみ", "悪のみ",
                                                    "善と中立のみ", "悪と中立のみ"};
    float a = FS[kFSAlignment];
    con::printAt(17, 9, "４　この階には特定の性格の者しか来られない");
    con::printAt(64, 9, a >= 0 && a <= 5 && a == int(a) ? kRestrictions[int(a)] : "善と悪のみ");
  }
  con::printAt(23, 13, "以上の設定でよろしいですか ?");
  con::printAt(25, 15, "Hit Y - N - P - Z Key");
  con::printAt(19, 17, "Ｙ Ｋｅｙ     この階のデータをＳＡＶＥする");
  con::printAt(19, 19, "Ｎ Ｋｅｙ　　 設定を変更する");
  con::printAt(19, 21, "Ｐ Ｋｅｙ　　 ＳＡＶＥしないで終了する");
  con::printAt(19, 23, "Ｚ Ｋｅｙ　　 この階のデータ修正に戻る");
}

// The answer of the confirm menu: 'Y', 'N', 'P' or 'Z'.
int confirmKey() {
  for (;;) {
    int key = upper(con::waitKey());
    if (key == 'Y' || key == 'N' || key == 'P' || key == 'Z') return key;
  }
}

void blankLowerHalf() {
  for (int row = 13; row <= 23; ++row) blanks(9, row, 65);
}

// A menu choice 1 to n: every other key is ignored.
int menuChoice(int n) {
  for (;;) {
    int c = keyDigit(con::waitKey());
    if (c >= 1 && c <= n) return c;
  }
}

void setSetting(State& s, int setting, int value) {
  if (s.FS[size_t(setting)] != value) s.TT[kTTFloorSettingsChanged] = 1;
  s.FS[size_t(setting)] = static_cast<float>(value);
}

// One change made through N; the settings screen is shown again afterwards.
void changeFloorSetting(State& s) {
  blankLowerHalf();
  con::printAt(25, 15, "どの設定を変更しますか ?    ");
  const int choices = 3 + (s.S[kSAlignments] == 1 ? 1 : 0);
  con::printAt(27, 18, "Hit 1 -" + scenario::numberText(choices) + "Key    0 で戻る ");
  int c;
  for (;;) {
    c = keyDigit(con::waitKey());
    if (c == 0) return;  // back, nothing changed
    if (c <= choices) break;
  }
  switch (c) {
    case 1:
    case 3: {
      // A switch: on when it was anything but on (the summary shows any value other
      // than 1 as off, so a damaged value never flips into a second wrong one).
      int setting = c == 1 ? kFSNoMagic : kFSNoTeleportIn;
      s.FS[size_t(setting)] = s.FS[size_t(setting)] == 1 ? 0 : 1;
      s.TT[kTTFloorSettingsChanged] = 1;
      return;
    }
    case 2:
      blankLowerHalf();
      con::printAt(21, 15, "制限はどれにしますか ?     Hit 1 - 3 Key");
      con::printAt(27, 18, "１　制限なし");
      con::printAt(27, 20, "２　座標のみで地図は不可");
      con::printAt(27, 22, "３  すべて不可");
      setSetting(s, kFSLocation, menuChoice(3) - 1);
      return;
    default:
      blankLowerHalf();
      con::printAt(23, 15, "侵入可能な性格は ?     Hit 1 - 7 Key");
      con::printAt(29, 17, "１　制限なし");
      con::printAt(29, 18, "２　善のみ");
      con::printAt(29, 19, "３  中立のみ");
      con::printAt(29, 20, "４  悪のみ");
      con::printAt(29, 21, "５  善と中立のみ");
      con::printAt(28, 22, "６  悪と中立のみ");
      con::printAt(29, 23, "７  善と悪のみ");
      setSetting(s, kFSAlignment, menuChoice(7) - 1);
      return;
  }
}

// Floor 1 without an up staircase cannot be saved: the player starts every expedition
// on floor 1's first up staircase.
Step refuseFloorOne() {
  con::cls();
  con::printAt(19, 11, "地下１階では必ず登り階段を設定して下さい");
  con::printAt(31, 17, "Hit Any Key");
  con::waitKey();
  return Step::RedrawFloorMode;
}

enum class FloorWrite { Written, Failed, Stale };

// Writes the floor file while it still has the fingerprint `basis` (mayWriteFloor's).
// Failed when it could not be written: the error handler has shown why, the previous
// file stands as it was and the floor stays in memory. Stale when another program
// saved it after the decision: nothing is written.
FloorWrite writeFloor(MapWork& w, uint64_t basis) {
  State& s = w.s;
  s.TT[kTTFloorNumber] = static_cast<float>(w.floor());
  try {
    WriteUnderWay writing(s, Screen::ShowOpenedFloor);
    if (!writeFloorFile(s, std::optional<uint64_t>(basis))) return FloorWrite::Stale;
  } catch (const con::ResumeAt<Screen>& r) {
    if (r.screen != Screen::ShowOpenedFloor) throw;
    return FloorWrite::Failed;
  }
  return FloorWrite::Written;
}

}  // namespace

bool hasUpStaircase(const State& s) {
  for (const auto& column : s.F)
    for (const auto& square : column)
      if (scenario::pair(square[kPlaneSquare], 0) == kSquareUpStairs) return true;
  return false;
}

Step finishFloor(MapWork& w) {
  State& s = w.s;
  for (;;) {
    floorSettingsScreen(w);
    switch (confirmKey()) {
      case 'N': changeFloorSetting(s); continue;
      case 'P': return Step::FloorDoneMenu;  // nothing written, nothing copied
      case 'Z':
        con::cls();
        drawFloorGrid(s);
        return Step::ModeMenu;
      default: break;  // 'Y'
    }
    break;
  }
  if (w.floor() == 1 && !hasUpStaircase(s)) return refuseFloorOne();
  for (;;) {
    // Another editor's save of this floor that the author chose to keep: nothing is
    // written or copied, as when the floor is left without saving.
    uint64_t basis = 0;
    try {
      if (!mayWriteFloor(s, w.floor(), basis)) return Step::FloorDoneMenu;
    } catch (const con::ResumeAt<Screen>& r) {
      // The floor's file could not be looked at: said as a failed write is.
      if (r.screen != Screen::ShowOpenedFloor) throw;
      return Step::RedrawFloorMode;
    }
    const FloorWrite written = writeFloor(w, basis);
    if (written == FloorWrite::Failed) return Step::RedrawFloorMode;
    if (written == FloorWrite::Written) break;
    // Another editor saved the floor after the decision: decided anew.
  }
  rememberSavedFloor(s);
  // TL follows the floor file: copied only once the file holds these settings.
  s.TL[size_t(w.floor() - 1)][kTLNoTeleportIn] = s.FS[kFSNoTeleportIn];
  s.TL[size_t(w.floor() - 1)][kTLAlignment] = s.FS[kFSAlignment];
  if (s.TT[kTTFloorSettingsChanged] == 1 || s.TL != s.savedFloorRestrictions) {
    con::busyPointer(true);
    con::cls();
    con::color(6);
    con::printAt(15, 9, "ＭＡＰのＳＹＳＴＥＭ領域を変更していますので");
    con::printAt(15, 12, "必ずＭＡＩＮ ＤＡＴＡをＳＡＶＥしてください");
    con::printAt(31, 17, "Hit Any Key");
    con::waitKey();
  }
  return Step::FloorDoneMenu;
}

Step floorDoneMenu(MapWork& w) {
  // The floor is saved, or the author chose to leave it unsaved: nothing of it is
  // left to lose.
  forgetSavedFloor(w.s);
  con::cls();
  con::color(6);
  con::printAt(25, 9, "１　他の階を修正する");
  con::printAt(25, 11, "０　ＭＥＮＵに戻る");
  con::printAt(29, 14, "Hit 0 - 1 Key");
  for (;;) {
    switch (con::waitKey()) {
      case '1': w.next = Screen::MapEditorFloorPrompt; return Step::Leave;
      case '0': w.next = Screen::EditMenu; return Step::Leave;
      default: break;
    }
  }
}

}  // namespace editor::map
