#include "editor/map/inspection.h"

#include <cstdint>
#include <string>

#include "console/console.h"
#include "editor/map/check_view.h"
#include "scenario/basic.h"
#include "scenario/codes.h"
#include "scenario/squares.h"

namespace editor {

namespace {

using scenario::integerText;

constexpr int kLine = 23;

// A description stops at the end of the row: the bottom row must never wrap and scroll
// the screen, whatever a damaged name or parameter holds.
void at(int col, const std::string& text) { con::printAt(col, kLine, scenario::cutText(text, con::kCols - col)); }

std::string num(int64_t v) { return integerText(v); }

// Upper-case hexadecimal without leading zeros; a negative number keeps its sign.
std::string hex(int64_t v) {
  const char* digits = "0123456789ABCDEF";
  uint64_t m = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
  std::string out;
  do {
    out.insert(out.begin(), digits[m % 16]);
    m /= 16;
  } while (m != 0);
  return v < 0 ? "-" + out : out;
}

// An item's true name, or the number itself when it names no item. `cut` bytes at
// most, never parting a double-byte character.
std::string itemName(const State& s, int64_t item, long cut = -1) {
  if (item < 1 || item > 120) return num(item);
  const std::string& name = s.IX[size_t(item)][0];
  return cut < 0 ? name : scenario::cutText(name, cut);
}

// The true name of the monster a monster square holds as its number minus 1.
std::string monsterName(const State& s, int64_t stored) {
  const int64_t monster = stored + 1;
  if (monster < 1 || monster > scenario::kMonsters) return num(monster);
  return s.MX[size_t(stored)][0];
}

std::string messageText(const State& s, int64_t message) {
  if (message < 1 || message > 5) return num(message);
  return scenario::shownMessage(s.MSX[size_t(message - 1)]);
}

// The stored facing combination follows a message, picture or message file square.
void showFacingCombination(const State& s, int64_t stored) { at(35, facingCombinationText(s, long(stored))); }

}  // namespace

std::string facingCombinationText(const State& s, long stored) {
  const long c = stored + 1;
  auto name = [&](long f) { return s.facingNames[size_t(scenario::wrapFacing(int(f)))]; };
  if (c < 1 || c > scenario::kFacingCombinations) return num(c);
  if (c >= 2 && c <= 5) return name(c - 2);
  if (c >= 6 && c <= 9) return name(c - 6) + "と" + name(c - 5);
  if (c == 10) return "北と南";
  if (c == 11) return "東と西";
  if (c >= 12 && c <= 15) return name(c - 12) + "と" + name(c - 11) + "と" + name(c - 10);
  return "全方向";
}

std::string fountainEffectText(const State& s, long effect) {
  if (effect >= 1 && effect <= 8) return s.N[size_t(effect - 1)] + "度が変化する";
  switch (effect) {
    case 9: return "クラスが変化する";
    case 10: return "年齢が変化する";
    case 11: return "性格が変化する";
    case 12: return "ＨＰが回復する";
    case 13: return "ＭＰが回復する";
    case 14: return "状態が変化する";
    default: return num(effect);
  }
}

void showSquareInfo(const State& s, scenario::Square cursor, int mode) {
  con::color(7);
  con::printAt(27, 0, scenario::fieldText(cursor.y, 2) + "   " + scenario::fieldText(cursor.x, 2));
  con::color(6);
  if (mode > kMapModeFloor) {
    drawCursorMarker(cursor);
    return;
  }
  // Wide enough for the longest description (a once-only monster with a 16-byte name
  // reaches column 46), so nothing of an earlier one stays behind.
  at(5, std::string(42, ' '));

  const auto& square = s.F[size_t(cursor.x)][size_t(cursor.y)];
  const int code = scenario::lowCode(square[scenario::kPlaneSquare]);
  const int64_t p0 = scenario::whole64(square[0] / 100.0), p1 = scenario::whole64(square[1] / 100.0),
                p2 = scenario::whole64(square[2] / 100.0), p3 = scenario::whole64(square[3] / 100.0);
  const int floor = s.currentFloor;
  using namespace scenario;

  const bool toTown = p0 == 0 && p1 == 0 && p2 == 0;
  if ((code == kSquareUpStairs && floor == 1) || ((code == kSquareWarp || code == kSquareChute) && toTown)) {
    at(13, "街へ戻る");
  } else if ((code == kSquareWarpWithout || code == kSquareWarpWith) && toTown) {
    at(9, itemName(s, p3) + "  街へ戻る");
  } else {
    switch (code) {
      case kSquareElevator: at(11, num(p0) + "階  - " + num(p1) + "階"); break;
      case kSquareUpStairs:
      case kSquareDownStairs:
        at(11, "北へ" + num(p2));
        at(21, "東へ" + num(p1));
        break;
      case kSquareWarp:
      case kSquareChute:
        at(10, num(p0) + "階");
        at(17, "北へ" + num(p2));
        at(25, "東へ" + num(p1));
        break;
      case kSquareMonster:
      case kSquareHiddenMonster:
      case kSquareReturningMonster:
      case kSquareOnceMonster:
        at(9, monsterName(s, p0) + "  " + num(p1) + num(p2) + num(p3) + (code == kSquareOnceMonster ? " 一度" : ""));
        break;
      case kSquareSearch: at(13, itemName(s, p0)); break;
      case kSquareShop: at(13, itemName(s, p0) + "    " + num(p1 * 10000 + p2 * 100 + p3)); break;
      case kSquareWarpWithout:
      case kSquareWarpWith:
        at(5, itemName(s, p3, 16) + " " + num(p0) + "階 北へ" + num(p2) + " 東へ" + num(p1));
        break;
      case kSquareMessage:
        at(5, messageText(s, p0));
        showFacingCombination(s, p1);
        break;
      case kSquareAltar: at(9, itemName(s, p1, 16) + "  " + itemName(s, p2, 16)); break;
      case kSquarePicture:
        at(11, num(p0) + "  (" + hex(p0) + "G.BMP)");
        showFacingCombination(s, p1);
        break;
      case kSquareAntiMagic: at(13, p0 == 0 ? "その階すべて" : p0 == 1 ? "その地点のみ" : num(p0)); break;
      case kSquareFountain: at(11, fountainEffectText(s, long(p0))); break;
      case kSquareRiddle:
        at(7, num(p0 % 10) + num(p1 % 10) + num(p1 / 10) + num(p0 / 10) + num(p3) + num(p2));
        break;
      case kSquarePit: at(13, "落とし穴"); break;
      case kSquareCaveIn: at(13, "落盤"); break;
      case kSquarePoisonPool: at(13, "毒の池"); break;
      case kSquarePoisonMist: at(13, "毒の霧"); break;
      case kSquareMonsterWithout:
      case kSquareMonsterWith:
        at(9, monsterName(s, p0) + "  " + num(p1) + num(p3) + (code == kSquareMonsterWithout ? " 無" : " 有"));
        break;
      case kSquareMessageFile:
        at(10, num(p0) + "  (" + hex(p0) + "C.DAT)");
        showFacingCombination(s, p1);
        break;
      default: break;  // plain floor, rock, spinner, darkness, swamp, random monster
    }
  }
  drawCursorMarker(cursor);
}

}  // namespace editor
