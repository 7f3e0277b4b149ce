// The map editor's floor prompt, the opened floor's mode menu, the floor and room
// modes with their key loops, the cursor, the grid views and the square inspection.
#include <cmath>
#include <limits>
#include <string>

#include "console/console.h"
#include "editor/lists.h"
#include "editor/map/map_editor.h"
#include "editor/map/map_flow.h"
#include "editor/shell.h"
#include "scenario/basic.h"
#include "scenario/squares.h"
#include "scenario/view.h"

namespace editor {

using namespace scenario::codes;

// ---- the floor prompt ------------------------------------------------------------------------

Screen mapEditorFloorPrompt(State& s) {
  con::cls();
  con::color(7);
  con::printAt(29, 3, "ＭＡＰ　ＥＤＩＴＯＲ");
  con::color(6);
  const int deepest = static_cast<int>(s.S[kSFloors]);
  con::printAt(23, 12, "0 -" + scenario::numberText(deepest) + "    (MAIN MENU に戻るには 0)");
  con::printAt(23, 16, "地下迷宮の全ＭＡＰを自動作成する時は 999");
  con::printAt(21, 18, "(従来の ＭＡＰ ＤＡＴＡ はすべて削除されます)");

  map::Question ask(27, 9, "地下何階を変更しますか ?   ");
  double floor;
  for (;;) {
    floor = ask.whole();
    // 999 regenerates every floor with the maze generator, which is not part of the
    // program yet: until then it is asked again like an answer out of range.
    if (floor >= 0 && floor <= deepest) break;
  }
  for (int row = 9; row <= 18; ++row) map::blanks(20, row, 50);
  if (floor == 0) return Screen::EditMenu;

  s.currentFloor = static_cast<int>(floor);
  con::printAt(26, 11, "ただいまＤＡＴＡ読み込み中", 6);
  readFloorFile(s);
  return Screen::ShowOpenedFloor;
}

Screen mapEditorOpenedFloor(State& s) { return map::runMapFlow(s, map::Step::ShowOpenedFloor); }

namespace map {

int MapWork::deepest() const { return static_cast<int>(s.S[kSFloors]); }

// ---- answers -------------------------------------------------------------------------------

void blanks(int col, int row, int n) { con::printAt(col, row, std::string(size_t(n), ' ')); }

std::string Question::line() {
  if (shown_ > 0) blankAnswer(col_, row_, shown_);
  con::locate(col_, row_);
  std::string answer = con::inputText(prompt_);
  shown_ = prompt_.size() + answer.size();
  return answer;
}

double Question::whole() {
  std::optional<double> v = numberValue(line());
  if (!v || !std::isfinite(*v)) return -1e18;
  return scenario::INT(*v);
}

int64_t Question::rounded() {
  std::optional<double> v = numberValue(line());
  std::optional<int32_t> r = v ? scenario::roundHalfEven(*v) : std::nullopt;
  return r ? *r : std::numeric_limits<int32_t>::min();
}

// ---- the flow --------------------------------------------------------------------------------

namespace {

con::StepFn<Step, MapWork> stepTable(Step step) {
  switch (step) {
    case Step::ShowOpenedFloor: return showOpenedFloor;
    case Step::ModeMenu: return modeMenu;
    case Step::FloorMode: return floorModeScreen;
    case Step::FloorKeys: return floorKeys;
    case Step::FloorKeyWait: return floorKeyWait;
    case Step::RedrawFloorMode: return redrawFloorMode;
    case Step::RoomMode: return roomMode;
    case Step::Elevator: return elevatorDialog;
    case Step::Trap: return trapDialog;
    case Step::MonsterM: return monsterSquareDialogM;
    case Step::MonsterH: return monsterSquareDialogH;
    case Step::MonsterB: return monsterSquareDialogB;
    case Step::Fountain: return fountainDialog;
    case Step::Altar: return altarDialog;
    case Step::ItemSquare: return itemSquareDialog;
    case Step::AntiMagic: return antiMagicDialog;
    case Step::UpStairs: return upStairsDialog;
    case Step::DownStairs: return downStairsDialog;
    case Step::Warp: return warpDialog;
    case Step::Chute: return chuteDialog;
    case Step::ItemWarpK: return itemWarpDialogK;
    case Step::ItemWarpJ: return itemWarpDialogJ;
    case Step::Message: return messageSquareDialog;
    case Step::Riddle: return riddleDialog;
    case Step::Picture: return pictureSquareDialog;
    case Step::EndSquareDialog: return endSquareDialog;
    case Step::Finish: return finishFloor;
    case Step::FloorDoneMenu: return floorDoneMenu;
    case Step::Leave: break;
  }
  return [](MapWork&) { return Step::Leave; };
}

}  // namespace

Screen runMapFlow(State& s, Step first) {
  MapWork w(s);
  con::runSteps(w, first, stepTable);
  return w.next;
}

// ---- the opened floor and the mode menu -------------------------------------------------------

Step showOpenedFloor(MapWork& w) {
  con::cls();
  drawFloorGrid(w.s);
  return Step::ModeMenu;
}

Step modeMenu(MapWork& w) {
  clearWorkArea(w);
  blanks(0, 23, 47);
  // In the colour in force: 7 after the grid was drawn, or what the mode left.
  con::locate(49, 7);
  con::print("どれにしますか ?");
  con::locate(49, 10);
  con::print("１　壁の変更");
  con::locate(49, 12);
  con::print("２　床の変更");
  con::locate(49, 14);
  con::print("３　部屋の変更");
  con::locate(49, 16);
  con::print("Hit 1 - 3 Key ");
  for (;;) {
    int mode = keyDigit(con::waitKey());
    // The wall mode ("1") is not part of the program yet: its key is ignored like
    // "4" to "9".
    if (mode == 1 || mode > 3) continue;
    w.editMode = mode;
    return mode == 2 ? Step::FloorMode : Step::RoomMode;
  }
}

// ---- the floor mode ---------------------------------------------------------------------------

namespace {

struct LegendLine {
  int col, row;
  const char* text;
};
constexpr LegendLine kFloorLegend[] = {
    {12, 1, "- 変更箇所(カーソルキーで移動)"},
    {47, 0, "O - MENU に戻る(他の項目の変更)"},
    {47, 1, "Q - この階の修正終了(ＳＡＶＥ)"},
    {49, 2, "- 単なる床 (Z Key)"},
    {47, 3, "U･D - 登り階段･下り階段"},
    {47, 4, "E - エレベーター"},
    {47, 5, "W - ワープ"},
    {47, 6, "S - シュート"},
    {47, 7, "K - アイテム無いとワープ"},
    {47, 8, "J - アイテム有るとワープ"},
    {47, 9, "M - モンスター(侵入すると出現)"},
    {47, 10, "H - モンスター(探索すると出現)"},
    {47, 11, "B - モンスター(条件により出現)"},
    {47, 12, "X - モンスター(ランダム)"},
    {47, 13, "I - アイテム"},
    {47, 14, "P - トラップ"},
    {47, 15, "T - 回転床"},
    {47, 16, "? - 暗黒地帯 (Y Key)"},
    {47, 17, "A - 魔法封じ"},
    {47, 18, "# - 岩 (R Key)"},
    {47, 19, "G - 祭壇"},
    {47, 20, "F - 泉"},
    {47, 21, "N - 泥沼"},
    {47, 22, "V - グラフィック"},
    {47, 23, "C･L - メッセージ･問答"},
};

void printAxisNumbers() {
  for (int k = 0; k < scenario::kMapSize; ++k) {
    con::locate(2 * k + 2, 22);
    con::print(scenario::fieldText(k, 2));
  }
  for (int k = 0; k < scenario::kMapSize; ++k) {
    con::locate(0, 21 - k);
    con::print(scenario::fieldText(k, 2));
  }
}

}  // namespace

Step floorModeScreen(MapWork& w) {
  w.cursorMode = 0;
  w.editMode = 2;
  for (int row = 0; row <= 22; ++row) blanks(47, row, 33);
  blanks(47, 23, 32);  // the last cell of the screen is never written
  for (int y = 0; y < scenario::kMapSize; ++y)
    for (int x = 0; x < scenario::kMapSize; ++x) drawSquareSymbol(w.s, x, y);
  con::color(6);
  printAxisNumbers();
  con::fillBox(82, 23, 88, 29, 11);
  con::color(6);
  for (const LegendLine& l : kFloorLegend) {
    con::locate(l.col, l.row);
    con::print(l.text);
  }
  return Step::FloorKeys;
}

Step redrawFloorMode(MapWork& w) {
  con::cls();
  drawFloorGrid(w.s);
  return Step::FloorMode;
}

Step floorKeys(MapWork& w) {
  drawCursorBox(w);
  return floorKeyWait(w);
}

Step floorKeyWait(MapWork& w) {
  for (;;) {
    int key = moveCursor(w);
    int plain = -1;  // a code set without a dialog
    switch (upper(key)) {
      case 'Z': plain = kSquareFloor; break;
      case 'U': return Step::UpStairs;
      case 'D':
        if (w.floor() < w.deepest()) return Step::DownStairs;
        break;  // no floor below the deepest
      case 'E':
        // An elevator needs a floor below its highest one.
        if (w.deepest() > 1) return Step::Elevator;
        break;
      case 'P': return Step::Trap;
      case 'T': plain = kSquareSpinner; break;
      case 'M': return Step::MonsterM;
      case 'B': return Step::MonsterB;
      case 'H': return Step::MonsterH;
      case 'A': return Step::AntiMagic;
      case 'Y': plain = kSquareDarkness; break;
      case 'W': return Step::Warp;
      case 'K': return Step::ItemWarpK;
      case 'J': return Step::ItemWarpJ;
      case 'I': return Step::ItemSquare;
      case 'R': plain = kSquareRock; break;
      case 'N': plain = kSquareSwamp; break;
      case 'G': return Step::Altar;
      case 'O': return Step::ModeMenu;
      case 'Q': return Step::Finish;
      case 'F': return Step::Fountain;
      case 'S': return Step::Chute;
      case 'C':
        w.at(kPlaneSquare) = kSquareMessage;
        return Step::Message;
      case 'X': plain = kSquareRandomMonster; break;
      case 'V': return Step::Picture;
      case 'L':
        w.at(kPlaneSquare) = kSquareRiddle;
        return Step::Message;
      case '+': showRoomMarks(w); break;
      case '*': showFloorSymbols(w); break;
      default: break;
    }
    if (plain < 0) continue;
    w.at(kPlaneSquare) = static_cast<float>(plain);
    for (int plane = kPlaneWest; plane <= kPlaneRoom; ++plane) scenario::clearSquareParameter(w.at(plane));
    drawSquareSymbol(w.s, w.cursorX, w.cursorY);
    drawCursorBox(w);
  }
}

// ---- the room mode ---------------------------------------------------------------------------

namespace {

constexpr LegendLine kRoomLegend[] = {
    {49, 0, "- 変更箇所(カーソルキーで移動)"},
    {47, 1, "O - MENU に戻る(他の項目の変更)"},
    {47, 2, "Q - この階の修正終了(ＳＡＶＥ)"},
    {49, 4, "- 廊下 (C Key)"},
    {47, 5, "+ - 部屋 (R Key)"},
    {47, 7, "床を表示する (* Key)"},
    {47, 8, "部屋表示に戻す (+ Key)"},
    {49, 11, "部屋に初めて入ると必ず"},
    {47, 12, "モンスターが出現します"},
    {49, 13, "一度モンスターを倒すと"},
    {47, 14, "部屋は廊下に変わりますが"},
    {47, 15, "他の階へ行ってからまた来ると"},
    {47, 16, "ふたたび部屋に戻っています"},
};

const char* roomMark(float room) { return scenario::digit(room, 0) != 0 ? "+" : " "; }

void printRoomMark(const MapWork& w, int x, int y) {
  con::locate(2 * x + 3, 21 - y);
  con::print(roomMark(w.s.F[size_t(x)][size_t(y)][kPlaneRoom]));
}

}  // namespace

Step roomMode(MapWork& w) {
  clearWorkArea(w);
  drawCursorBox(w);
  con::fillBox(378, 5, 384, 11, 11);
  w.cursorMode = 2;
  con::color(6);
  for (const LegendLine& l : kRoomLegend) {
    con::locate(l.col, l.row);
    con::print(l.text);
  }
  for (int y = 0; y < scenario::kMapSize; ++y)
    for (int x = 0; x < scenario::kMapSize; ++x) printRoomMark(w, x, y);
  drawCursorBox(w);
  for (;;) {
    int key = moveCursor(w);
    float& room = w.at(kPlaneRoom);
    switch (upper(key)) {
      case 'R': scenario::setPair(room, 0, kRoomGuarded); break;
      case 'C': scenario::setPair(room, 0, kRoomCorridor); break;
      case 'O': return Step::ModeMenu;
      case 'Q': return Step::Finish;
      case '+': showRoomMarks(w); break;
      case '*': showFloorSymbols(w); break;
      default: break;
    }
    printRoomMark(w, w.cursorX, w.cursorY);
  }
}

// ---- the grid --------------------------------------------------------------------------------

std::string_view squareSymbol(int code) {
  static constexpr const char* kSymbols[scenario::kSquareCodes] = {
      " ", "#", "E", "P", "T", "A", "?", "U", "D", "W", "M", "I", "K", "G", "F", "H",
      "J", "N", "S", "C", "B", "X", "V", "B", "I", "L", "P", "P", "P", "B", "B", "C"};
  return scenario::isSquareCode(code) ? kSymbols[code] : "!";
}

void drawSquareSymbol(const State& s, int x, int y) {
  con::locate(2 * x + 3, 21 - y);
  int code = scenario::pair(s.F[size_t(x)][size_t(y)][kPlaneSquare], 0);
  con::color(6);
  if (scenario::isSquareCode(code)) {
    con::print(squareSymbol(code));
  } else {
    con::color(3);
    con::print("!");
    con::color(6);
  }
}

namespace {

// The south half of drawWall: the wall on pixel row Y + 17 of the square's band.
void drawSouthWall(int x, int y, int code) {
  const int Y = 18 * (21 - y), L = 16 * x + 20, R = 16 * x + 36, row = Y + 17;
  con::fillBox(16 * x + 23, Y + 15, 16 * x + 31, Y + 19, 0);
  con::line(L, row, R, row, 0);
  auto full = [&](int colour) { con::line(L, row, R, row, colour); };
  auto glyph = [&](int y1, int y2) { con::box(16 * x + 23, Y + y1, 16 * x + 31, Y + y2, 15); };
  switch (code) {
    case kWallNone: break;
    case kWallSolid: full(15); break;
    case kWallDoor: full(15), glyph(15, 19); break;
    case kWallHiddenDoor: full(15), glyph(16, 18); break;
    case kWallDoorNorth: full(15), glyph(17, 19); break;
    case kWallDoorSouth: full(15), glyph(15, 17); break;
    case kWallClearNorth:
      con::line(16 * x + 23, row, 16 * x + 31, row, 15);
      con::box(16 * x + 25, Y + 18, 16 * x + 29, Y + 19, 15);
      break;
    case kWallClearSouth:
      con::line(16 * x + 23, row, 16 * x + 31, row, 15);
      con::box(16 * x + 25, Y + 15, 16 * x + 29, Y + 16, 15);
      break;
    case kWallHiddenNorth: full(15), glyph(17, 18); break;
    case kWallHiddenSouth: full(15), glyph(16, 17); break;
    case kWallClear:
      for (int a : {20, 26, 32}) con::line(16 * x + a, row, 16 * x + a + 3, row, 15);
      break;
    default: full(7); break;  // the east and west one-way codes and values beyond the set
  }
}

}  // namespace

void drawWall(const State& s, int x, int y, int side) {
  const int code = scenario::pair(s.F[size_t(x % 20)][size_t(y % 20)][size_t(side)], 0);
  if (side == kPlaneSouth) return drawSouthWall(x, y, code);
  const int X = 16 * x + 19, Y = 18 * (21 - y);
  con::fillBox(X - 2, Y + 3, X + 2, Y + 14, 0);
  con::line(X, Y, X, Y + 17, 0);
  auto full = [&] { con::line(X, Y, X, Y + 17, 15); };
  auto glyph = [&](int x1, int x2) { con::box(X + x1, Y + 4, X + x2, Y + 13, 15); };
  switch (code) {
    case kWallNone: break;
    case kWallDoor: full(), glyph(-2, 2); break;
    case kWallHiddenDoor: full(), glyph(-1, 1); break;
    case kWallDoorEast: full(), glyph(-2, 0); break;
    case kWallDoorWest: full(), glyph(0, 2); break;
    case kWallClearEast:
      con::line(X, Y + 4, X, Y + 13, 15);
      con::box(X - 2, Y + 6, X - 1, Y + 11, 15);
      break;
    case kWallClearWest:
      con::line(X, Y + 4, X, Y + 13, 15);
      con::box(X + 1, Y + 6, X + 2, Y + 11, 15);
      break;
    case kWallHiddenEast: full(), glyph(-1, 0); break;
    case kWallHiddenWest: full(), glyph(0, 1); break;
    case kWallClear:
      for (int a : {1, 7, 13}) con::line(X, Y + a, X, Y + a + 3, 15);
      break;
    default: full(); break;  // a wall, and the codes that show as one on a west side
  }
}

void drawFloorGrid(const State& s) {
  printAxisNumbers();  // in the colour in force
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x <= 20; ++x) drawWall(s, x, y, kPlaneWest);
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y <= 20; ++y) drawWall(s, x, y, kPlaneSouth);
  con::color(7);
  con::locate(7, 0);
  con::print("地下" + scenario::numberText(s.currentFloor) + "階");
}

void clearWorkArea(const MapWork& w) {
  con::fillBox(378, 5, 384, 11, 0);
  con::fillBox(82, 23, 88, 29, 0);
  con::fillBox(w.boxX(), w.boxY(), w.boxX() + 6, w.boxY() + 6, 0);
  for (int row = 1; row <= 23; ++row)
    if (row != 22) blanks(2, row, 40);
  for (int row = 0; row <= 22; ++row) blanks(45, row, 35);
  blanks(0, 23, 79);
}

void drawCursorBox(const MapWork& w) { con::fillBox(w.boxX(), w.boxY(), w.boxX() + 6, w.boxY() + 6, 11); }

void eraseCursorBox(MapWork& w) {
  con::fillBox(w.boxX(), w.boxY(), w.boxX() + 6, w.boxY() + 6, 0);
  if (w.editMode == 1) return;
  if (w.editMode == 2) return drawSquareSymbol(w.s, w.cursorX, w.cursorY);
  if (scenario::digit(w.at(kPlaneRoom), 0) == 1) {
    con::locate(2 * w.cursorX + 3, 21 - w.cursorY);
    con::print("+");
  }
}

namespace {
void clearGridArea(const MapWork& w) {
  for (int row = 2; row <= 21; ++row) blanks(2, row, 40);
  drawCursorBox(w);
}
}  // namespace

void showFloorSymbols(MapWork& w) {
  clearGridArea(w);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) drawSquareSymbol(w.s, x, y);
}

void showRoomMarks(MapWork& w) {
  clearGridArea(w);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) printRoomMark(w, x, y);
}

int moveCursor(MapWork& w) {
  int key = con::waitKey();
  int dx = 0, dy = 0;
  switch (key) {
    case '8': case con::kKeyUp: dy = 1; break;
    case '2': case con::kKeyDown: dy = -1; break;
    case '6': case con::kKeyRight: dx = 1; break;
    case '4': case con::kKeyLeft: dx = -1; break;
    default: return key;
  }
  eraseCursorBox(w);
  w.cursorX = scenario::wrapCoord(w.cursorX + dx);
  w.cursorY = scenario::wrapCoord(w.cursorY + dy);
  squareInspection(w);
  return key;
}

// ---- the square inspection line ------------------------------------------------------------

namespace {

// The printed number form of a parameter.
std::string num(long v) { return scenario::numberText(double(v)); }

// A name from a table, or "!" when the number indexes no row of it.
template <class Names>
std::string nameOr(const Names& names, long row) {
  if (row < 0 || row >= long(names.size())) return "!";
  return names[size_t(row)][0];
}

std::string hex(long v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%lX", static_cast<unsigned long>(v < 0 ? 0 : v));
  return buf;
}

const char* const kFacingTexts[scenario::kFacingCombinations] = {
    "全方向", "北", "東", "南", "西", "北と東", "東と南", "南と西",
    "西と北", "北と南", "東と西", "北と東と南", "東と南と西", "南と西と北", "西と北と東"};

void showFacingCombination(long stored) {
  con::locate(35, 23);
  con::print(stored >= 0 && stored < scenario::kFacingCombinations ? kFacingTexts[stored] : kFacingTexts[0]);
}

void at(int col, std::string_view text) {
  con::locate(col, 23);
  con::print(text);
}

}  // namespace

std::string fountainEffectText(const State& s, long effect) {
  static constexpr const char* kFixed[] = {"クラスが変化する", "年齢が変化する", "性格が変化する",
                                           "ＨＰが回復する", "ＭＰが回復する", "状態が変化する"};
  if (effect >= 1 && effect <= 8) return s.N[size_t(effect - 1)] + "度が変化する";
  if (effect >= 9 && effect <= 14) return kFixed[effect - 9];
  return "!";
}

void squareInspection(MapWork& w) {
  con::color(7);
  con::locate(27, 0);
  con::print(scenario::fieldText(w.cursorY, 2) + "   " + scenario::fieldText(w.cursorX, 2));
  con::color(6);
  if (w.cursorMode > 0) return drawCursorBox(w);
  blanks(5, 23, 40);
  const State& s = w.s;
  const int code = scenario::pair(w.at(kPlaneSquare), 0);
  const long p0 = scenario::squareParameter(w.at(kPlaneSquare));
  const long p1 = scenario::squareParameter(w.at(kPlaneWest));
  const long p2 = scenario::squareParameter(w.at(kPlaneSouth));
  const long p3 = scenario::squareParameter(w.at(kPlaneRoom));
  const bool toTown = p0 == 0 && p1 == 0 && p2 == 0;
  auto item = [&](long i) { return nameOr(s.IX, i); };
  auto item16 = [&](long i) { return scenario::LEFT(item(i), 16); };
  switch (code) {
    case kSquareUpStairs:
    case kSquareDownStairs:
      if (code == kSquareUpStairs && w.floor() == 1) {
        at(13, "街へ戻る");
        break;
      }
      at(11, "北へ" + num(p2));
      at(21, "東へ" + num(p1));
      break;
    case kSquareWarp:
    case kSquareChute:
      if (toTown) {
        at(13, "街へ戻る");
        break;
      }
      at(10, num(p0) + "階");
      at(17, "北へ" + num(p2));
      at(25, "東へ" + num(p1));
      break;
    case kSquareWarpWithout:
    case kSquareWarpWith:
      if (toTown) {
        at(9, item(p3) + "  街へ戻る");
        break;
      }
      at(5, item16(p3) + " " + num(p0) + "階 北へ" + num(p2) + " 東へ" + num(p1));
      break;
    case kSquareElevator: at(11, num(p0) + "階  - " + num(p1) + "階"); break;
    case kSquareMonster:
    case kSquareHiddenMonster:
    case kSquareReturningMonster:
    case kSquareOnceMonster:
      at(9, nameOr(s.MX, p0) + "  " + num(p1) + num(p2) + num(p3) + (code == kSquareOnceMonster ? " 一度" : ""));
      break;
    case kSquareSearch: at(13, item(p0)); break;
    case kSquareShop: at(13, item(p0) + "    " + num(scenario::joinShopPrice(p1, p2, p3))); break;
    case kSquareMessage:
      at(5, p0 >= 1 && p0 <= scenario::kFloorMessages ? scenario::shownMessage(s.MSX[size_t(p0 - 1)]) : "!");
      showFacingCombination(p1);
      break;
    case kSquareAltar: at(9, item16(p1) + "  " + item16(p2)); break;
    case kSquarePicture:
      at(11, num(p0) + "  (" + hex(p0) + "G.BMP)");
      showFacingCombination(p1);
      break;
    case kSquareAntiMagic: at(13, p0 == 0 ? "その階すべて" : "その地点のみ"); break;
    case kSquareFountain: at(11, fountainEffectText(s, p0)); break;
    case kSquareRiddle:
      at(7, num(p0 % 10) + num(p1 % 10) + num(p1 / 10) + num(p0 / 10) + num(p3) + num(p2));
      break;
    case kSquarePit: at(13, "落とし穴"); break;
    case kSquareCaveIn: at(13, "落盤"); break;
    case kSquarePoisonPool: at(13, "毒の池"); break;
    case kSquarePoisonMist: at(13, "毒の霧"); break;
    case kSquareMonsterWithout:
    case kSquareMonsterWith:
      at(9, nameOr(s.MX, p0) + "  " + num(p1) + num(p3) + (code == kSquareMonsterWithout ? " 無" : " 有"));
      break;
    case kSquareMessageFile:
      at(10, num(p0) + "  (" + hex(p0) + "C.DAT)");
      showFacingCombination(p1);
      break;
    default: break;  // no details: plain floor, rock, spinner, darkness, swamp, random monster
  }
  drawCursorBox(w);
}

void HYOJI3() {
  con::printAt(47, 9, "どの方向を向いている時に");
  con::printAt(45, 10, "表示しますか ?");
  con::printAt(53, 12, "Input 1 - 15");
  static constexpr const char* kLines[] = {
      "1  全方向　　 9　西と北", "2  北        10  北と南", "3  東        11  東と西",
      "4  南        12  北と東と南", "5  西        13  東と南と西", "6  北と東    14  南と西と北",
      "7  東と南    15  西と北と東", "8  南と西"};
  for (int i = 0; i < 8; ++i) con::printAt(49, 14 + i, kLines[i]);
}

}  // namespace map
}  // namespace editor
