// The map editor's floor prompt, the opened floor's mode menu, the floor and room
// modes with their key loops, the cursor, the grid views and the square inspection.
#include <cmath>
#include <limits>
#include <string>

#include "console/console.h"
#include "console/sjis.h"
#include "editor/lists.h"
#include "editor/map/map_editor.h"
#include "editor/map/map_flow.h"
#include "editor/map/maze.h"
#include "editor/shell.h"
#include "scenario/basic.h"
#include "scenario/squares.h"
#include "scenario/view.h"

namespace editor {

using namespace scenario::codes;

namespace {
// The floor prompt's answer that generates every floor.
constexpr double kGenerateAllFloors = 999;
}  // namespace

// ---- the floor prompt ------------------------------------------------------------------------

Screen mapEditorFloorPrompt(State& s) {
  con::cls();
  con::color(7);
  con::printAt(29, 3, "ＭＡＰ　ＥＤＩＴＯＲ");
  con::color(6);
  // S holds its numbers as stored values, so the depth is cut to a whole number once and used both
  // for the prompt and for the range check below.
  const int deepest = static_cast<int>(s.S[kSFloors]);
  con::printAt(23, 12, "0 -" + scenario::numberText(deepest) + " (MAIN MENU に戻るには 0)");
  con::printAt(23, 16, "地下迷宮の全ＭＡＰを自動作成する時は 999");
  con::printAt(21, 18, "(従来の ＭＡＰ ＤＡＴＡ はすべて削除されます)");

  // One Question serves the whole loop, since it remembers how much of the last answer is on the
  // screen and the next ask blanks that much.
  map::Question ask(27, 9, "地下何階を変更しますか ? ");
  double floor;
  for (;;) {
    // whole() rounds down before the tests: 2.7 opens floor 2, while -0.5 becomes -1 and is asked
    // again. A line that begins with no number counts as 0 and so leads back to the edit menu.
    floor = ask.whole();
    // The prompt has said that every floor is replaced: the run asks nothing more.
    if (floor == kGenerateAllFloors) {
      // 999 is tested before the range, so it is accepted although it may lie far beyond the
      // deepest floor.
      generateAllFloors(s);
      return Screen::MapEditorFloorPrompt;
    }
    if (floor >= 0 && floor <= deepest) break;
  }
  // Takes the question and both hints off before the loading message is printed at row 11 or the
  // edit menu follows.
  for (int row = 9; row <= 18; ++row) map::blanks(20, row, 50);
  if (floor == 0) return Screen::EditMenu;

  // The floor number has to be in the State before the read: readFloorFile gets nothing but the
  // State and finds there which floor is meant.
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

namespace {
// The typed line as an answer, in the number form where a character of a number or a
// blank means the same in either width ("０" is "0"): leading blanks skipped, a quoted
// answer taken without its quotes, trailing blanks dropped. A comma or a colon is
// kept: the number the text begins with ends before it ("7,8" is 7), and no answer is
// refused for it.
std::string answerText(const std::string& typed) {
  // Converted first, so that the searches below need to look for the half-width blank only.
  const std::string raw = con::sjis::halfWidthNumber(typed);
  size_t i = raw.find_first_not_of(' ');
  // An empty line and a line of blanks both give an empty answer.
  if (i == std::string::npos) return {};
  // Blanks inside the quotes are kept and whatever follows the closing quote is dropped. With one
  // blank before "ab" in quotes, i is 1 and close is 4, so 4 - 1 - 1 = 2 characters are taken.
  // Without a closing quote the rest of the line is the answer, trailing blanks included.
  if (raw[i] == '"') {
    const size_t close = raw.find('"', i + 1);
    return raw.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
  }
  // raw[i] is not a blank, so at least one character remains. Two blanks, a 7 and one blank give i
  // = 2 and end going from 4 to 3, which leaves "7".
  size_t end = raw.size();
  while (end > i && raw[end - 1] == ' ') --end;
  return raw.substr(i, end - i);
}
}  // namespace

std::string Question::line() {
  if (shown_ > 0) blankAnswer(col_, row_, shown_);
  con::locate(col_, row_);
  const std::string raw = con::inputRaw(prompt_);
  // Counts the line as typed and not the trimmed answer, because blanks and quotes take up room on
  // the screen too. The prompt is counted with it, as inputRaw prints it again at the next ask.
  shown_ = prompt_.size() + raw.size();
  return answerText(raw);
}

double Question::whole() {
  std::optional<double> v = numberValue(line());
  // Infinity and NaN are stopped here, before INT. The result fails a test such as floor >= 0, so
  // the caller simply asks again.
  if (!v || !std::isfinite(*v)) return -1e18;
  return scenario::INT(*v);
}

int64_t Question::rounded() {
  std::optional<double> v = numberValue(line());
  // Both failures, no value from numberValue and a value that roundHalfEven cannot fit in 32 bits,
  // end as an empty r and give the same lowest number. A typed 2.5 gives 2 and 3.5 gives 4.
  std::optional<int32_t> r = v ? scenario::roundHalfEven(*v) : std::nullopt;
  return r ? *r : std::numeric_limits<int32_t>::min();
}

// ---- the flow --------------------------------------------------------------------------------

namespace {

// Ties each Step to its function. There is no default case, so a compiler that checks switches
// over enums can report a Step added without an entry here.
con::StepFn<Step, MapWork> stepTable(Step step) {
  switch (step) {
    case Step::ShowOpenedFloor: return showOpenedFloor;
    case Step::ModeMenu: return modeMenu;
    case Step::FloorMode: return floorModeScreen;
    case Step::FloorKeys: return floorKeys;
    case Step::FloorKeyWait: return floorKeyWait;
    case Step::RedrawFloorMode: return redrawFloorMode;
    case Step::RoomMode: return roomMode;
    case Step::WallMode: return wallMode;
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
  // Leave has no work of its own: its function only answers Leave again.
  return [](MapWork&) { return Step::Leave; };
}

}  // namespace

Screen runMapFlow(State& s, Step first) {
  // Built anew for each run, so the cursor, the mode and the check do not carry over from one
  // opened floor to the next. The State, with the floor's data, outlives it.
  MapWork w(s);
  con::runSteps(w, first, stepTable);
  // Set by the step that ends the flow, as floorDoneMenu does before it returns Leave; if no step
  // sets it, it is still the edit menu.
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
    // A key that is not a digit counts as 0, and 0 and 3 open the room mode alike.
    const int key = keyDigit(con::waitKey());
    // Only 4 to 9 get here, since keyDigit turns letters and other keys into 0.
    if (key > 3) continue;
    return key == 1 ? Step::WallMode : key == 2 ? Step::FloorMode : Step::RoomMode;
  }
}

// ---- the floor mode ---------------------------------------------------------------------------

namespace {

struct LegendLine {
  int col, row;
  const char* text;
};
// The letters are the ones that floorKeyWait's switch acts on, so a key changed there has to be
// changed here too. The first line stands above the grid, beside the small box that
// floorModeScreen paints.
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

// Numbers the squares 0 to 19 along the bottom and up the left side. Each square is two columns
// wide, and y grows northwards while rows grow downwards: y = 0 is on row 21 and y = 19 on row 2.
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
  w.mode = kMapModeFloor;
  for (int row = 0; row <= 22; ++row) blanks(47, row, 33);
  blanks(47, 23, 32);  // the last cell of the screen is never written
  // Each square prints one character, a blank for plain floor, so marks left by another view are
  // overwritten without clearing the grid first.
  for (int y = 0; y < scenario::kMapSize; ++y)
    for (int x = 0; x < scenario::kMapSize; ++x) drawSquareSymbol(w.s, x, y);
  con::color(6);
  printAxisNumbers();
  // Must keep the same corners as the box that clearWorkArea paints out in colour 0, or a remnant
  // would stay on the screen.
  con::fillBox(82, 23, 88, 29, 11);
  con::color(6);
  for (const LegendLine& l : kFloorLegend) {
    con::locate(l.col, l.row);
    con::print(l.text);
  }
  return Step::FloorKeys;
}

// For returning after the screen was given to something else, such as the refusal to save floor 1.
// The MapWork is kept, so the cursor is still on the same square.
Step redrawFloorMode(MapWork& w) {
  con::cls();
  drawFloorGrid(w.s);
  return Step::FloorMode;
}

Step floorKeys(MapWork& w) {
  drawCursorMarker(w.cursor);
  return floorKeyWait(w);
}

Step floorKeyWait(MapWork& w) {
  for (;;) {
    // A cursor key has already been dealt with when it is returned; its digit or code matches no
    // case below and the loop just waits again.
    int key = moveGridCursor(w);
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
        // C and L lead to the same step, and the square itself carries which of the two was
        // chosen, so its code is written before the dialog starts.
        w.at(kPlaneSquare) = kSquareMessage;
        return Step::Message;
      case 'X': plain = kSquareRandomMonster; break;
      case 'V': return Step::Picture;
      case 'L':
        w.at(kPlaneSquare) = kSquareRiddle;
        return Step::Message;
      // + and * change only what the grid shows; the squares and w.mode stay as they are.
      case '+': showRoomMarks(w); break;
      case '*': showFloorSymbols(w); break;
      default: break;
    }
    if (plain < 0) continue;
    w.at(kPlaneSquare) = static_cast<float>(plain);
    // Parameters belonging to the square's former kind must not stay behind with the new code. The
    // planes are not simply set to 0, because they hold other data as well: the room plane has the
    // mark that room mode writes.
    for (int plane = kPlaneWest; plane <= kPlaneRoom; ++plane) scenario::clearSquareParameter(w.at(plane));
    drawSquareSymbol(w.s, w.cursor.x, w.cursor.y);
    // The marker shares the square with the symbol just printed, so it is drawn again afterwards.
    drawCursorMarker(w.cursor);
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

// The corridor's mark is a blank and not an empty string, so that it wipes out a "+" printed
// earlier.
const char* roomMark(float room) { return scenario::digit(room, 0) != 0 ? "+" : " "; }

void printRoomMark(const MapWork& w, int x, int y) {
  con::locate(2 * x + 3, 21 - y);
  con::print(roomMark(w.s.F[size_t(x)][size_t(y)][kPlaneRoom]));
}

}  // namespace

Step roomMode(MapWork& w) {
  clearWorkArea(w);
  drawCursorMarker(w.cursor);
  con::fillBox(378, 5, 384, 11, 11);
  w.mode = kMapModeRoom;
  con::color(6);
  for (const LegendLine& l : kRoomLegend) {
    con::locate(l.col, l.row);
    con::print(l.text);
  }
  for (int y = 0; y < scenario::kMapSize; ++y)
    for (int x = 0; x < scenario::kMapSize; ++x) printRoomMark(w, x, y);
  // The marks were printed over the cursor's square too, so the marker is put back.
  drawCursorMarker(w.cursor);
  for (;;) {
    int key = moveGridCursor(w);
    // Taken anew after each key: moveGridCursor may have moved the cursor, and a reference from
    // before it would change the square just left.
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
    // Done after each key that stays in this mode, whether or not it changed the room.
    printRoomMark(w, w.cursor.x, w.cursor.y);
  }
}

// ---- the grid --------------------------------------------------------------------------------

std::string_view squareSymbol(int code) {
  // Indexed by the square code, so the order must follow the codes: code 2 prints "E". Several
  // codes share a letter, for instance 3, 26, 27 and 28 all print "P", so a symbol cannot be
  // turned back into its code.
  static constexpr const char* kSymbols[scenario::kSquareCodes] = {
      " ", "#", "E", "P", "T", "A", "?", "U", "D", "W", "M", "I", "K", "G", "F", "H",
      "J", "N", "S", "C", "B", "X", "V", "B", "I", "L", "P", "P", "P", "B", "B", "C"};
  return scenario::isSquareCode(code) ? kSymbols[code] : "!";
}

void drawSquareSymbol(const State& s, int x, int y) {
  // Square (0, 0) is at column 3, row 21 and square (19, 19) at column 41, row 2.
  con::locate(2 * x + 3, 21 - y);
  int code = scenario::pair(s.F[size_t(x)][size_t(y)][kPlaneSquare], 0);
  con::color(6);
  if (scenario::isSquareCode(code)) {
    con::print(squareSymbol(code));
  } else {
    con::color(3);
    con::print("!");
    // Colour 6 is in force on return in both branches, so a bad square does not colour the text
    // printed after it.
    con::color(6);
  }
}

void drawFloorGrid(const State& s) {
  printAxisNumbers();  // in the colour in force
  // Twenty squares in a row have 21 wall lines, so both passes run to 20: the east side of square
  // 19 is drawn as the west side of 20, and the north edge likewise as a south side.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x <= 20; ++x) drawWall(s.F, x, y, kSideWest);
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y <= 20; ++y) drawWall(s.F, x, y, kSideSouth);
  con::color(7);
  con::locate(7, 0);
  con::print("地下" + scenario::numberText(s.currentFloor) + "階");
}

// Clears the work of the last mode but keeps the frame of the grid: row 0 with the floor's name
// above it, columns 0 and 1 and row 22 with the axis numbers. The boxes and the marker are painted
// over in colour 0, the text with blanks.
void clearWorkArea(const MapWork& w) {
  con::fillBox(378, 5, 384, 11, 0);
  con::fillBox(82, 23, 88, 29, 0);
  drawCursorMarker(w.cursor, 0);
  for (int row = 1; row <= 23; ++row)
    if (row != 22) blanks(2, row, 40);
  for (int row = 0; row <= 22; ++row) blanks(45, row, 35);
  // 79 cells and not 80, which leaves out the last cell of the screen.
  blanks(0, 23, 79);
}

void eraseCursorBox(MapWork& w) {
  drawCursorMarker(w.cursor, 0);
  if (w.mode == kMapModeWall) return;
  if (w.mode == kMapModeFloor) return drawSquareSymbol(w.s, w.cursor.x, w.cursor.y);
  // A corridor square needs nothing put back, as its mark is a blank.
  if (scenario::digit(w.at(kPlaneRoom), 0) == kRoomGuarded) {
    con::locate(2 * w.cursor.x + 3, 21 - w.cursor.y);
    con::print("+");
  }
}

void clearGridText(const MapWork& w) {
  for (int row = 2; row <= 21; ++row) blanks(2, row, 40);
  drawCursorMarker(w.cursor);
}

void showFloorSymbols(MapWork& w) {
  clearGridText(w);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) drawSquareSymbol(w.s, x, y);
}

void showRoomMarks(MapWork& w) {
  clearGridText(w);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) printRoomMark(w, x, y);
}

int moveGridCursor(MapWork& w) {
  const int key = con::waitKey();
  int direction;
  switch (key) {
    case '8': case con::kKeyUp: direction = scenario::kNorth; break;
    case '6': case con::kKeyRight: direction = scenario::kEast; break;
    case '4': case con::kKeyLeft: direction = scenario::kWest; break;
    case '2': case con::kKeyDown: direction = scenario::kSouth; break;
    default: return key;
  }
  // Must come before the step: the marker is erased at w.cursor, which still names the old square
  // here.
  eraseCursorBox(w);
  // Wraps round: a step east from (19, 5) arrives at (0, 5).
  w.cursor = scenario::stepFrom(w.cursor, direction);
  showSquareInfo(w.s, w.cursor, w.mode);
  return key;
}

}  // namespace map
}  // namespace editor
