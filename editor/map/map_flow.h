// The map editor's work on one opened floor: its steps, the data they share and the
// routines of the grid that the modes and the dialogs call.
//
// The floor itself (F, FS, MSX) and the floor being edited (State::currentFloor) live
// in the State: the floor file layer reads and writes them there. What lasts only as
// long as one floor is open (the cursor, the mode) lives in MapWork, built when the
// floor is shown and gone when the flow leaves to the floor prompt or the edit menu.
//
// Every mode, dialog and menu is one step: it runs to its end and returns the step
// that follows, so the author can pass between the floor mode and its dialogs any
// number of times without anything building up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/state.h"

namespace editor::map {

enum class Step {
  ShowOpenedFloor,  // the screen cleared, the grid drawn, then the mode menu
  ModeMenu,         // the mode menu over the grid already drawn
  FloorMode,        // the floor mode screen, then its key loop
  FloorKeys,        // the key loop, cursor box drawn first
  FloorKeyWait,     // the key loop, waiting at once
  RedrawFloorMode,  // the screen cleared and the grid drawn, then the floor mode screen
  RoomMode,
  Elevator,
  Trap,
  MonsterM,
  MonsterH,
  MonsterB,
  Fountain,
  Altar,
  ItemSquare,
  AntiMagic,
  UpStairs,
  DownStairs,
  Warp,
  Chute,
  ItemWarpK,
  ItemWarpJ,
  Message,
  Riddle,
  Picture,
  EndSquareDialog,
  Finish,
  FloorDoneMenu,
  Leave,
};

struct MapWork {
  explicit MapWork(State& state) : s(state) {}
  State& s;
  int cursorX = 0, cursorY = 0;  // the cursor square, east and north
  // The key of the mode menu (1 walls, 2 floor, any other value rooms); the floor mode
  // screen sets 2. The cursor box's erase restores what the mode shows.
  int editMode = 0;
  int cursorMode = 0;        // 0 floor mode, 1 wall mode, 2 room mode
  int riddleQuestion = 0;    // handed from the message dialog to the riddle dialog
  Screen next = Screen::EditMenu;  // where the program goes when the flow leaves

  // The top-left pixel of the cursor box.
  int boxX() const { return 24 + 16 * cursorX; }
  int boxY() const { return 384 - 18 * cursorY; }
  float& at(int plane) { return s.F[size_t(cursorX)][size_t(cursorY)][size_t(plane)]; }
  int floor() const { return s.currentFloor; }
  int deepest() const;
};

// Runs the flow from `first`; returns the screen the program goes to afterwards.
Screen runMapFlow(State& s, Step first);

// ---- steps (one function each) ---------------------------------------------------------
Step showOpenedFloor(MapWork& w);
Step modeMenu(MapWork& w);
Step floorModeScreen(MapWork& w);
Step floorKeys(MapWork& w);
Step floorKeyWait(MapWork& w);
Step redrawFloorMode(MapWork& w);
Step roomMode(MapWork& w);
Step elevatorDialog(MapWork& w);
Step trapDialog(MapWork& w);
Step monsterSquareDialogM(MapWork& w);
Step monsterSquareDialogH(MapWork& w);
Step monsterSquareDialogB(MapWork& w);
Step fountainDialog(MapWork& w);
Step altarDialog(MapWork& w);
Step itemSquareDialog(MapWork& w);
Step antiMagicDialog(MapWork& w);
Step upStairsDialog(MapWork& w);
Step downStairsDialog(MapWork& w);
Step warpDialog(MapWork& w);
Step chuteDialog(MapWork& w);
Step itemWarpDialogK(MapWork& w);
Step itemWarpDialogJ(MapWork& w);
Step messageSquareDialog(MapWork& w);
Step riddleDialog(MapWork& w);
Step pictureSquareDialog(MapWork& w);
Step endSquareDialog(MapWork& w);
Step finishFloor(MapWork& w);
Step floorDoneMenu(MapWork& w);

// ---- routines of the grid ----------------------------------------------------------------
// The one-character symbol of a square code ("!" for a value that is none).
std::string_view squareSymbol(int code);
void drawSquareSymbol(const State& s, int x, int y);
void drawFloorGrid(const State& s);
void drawWall(const State& s, int x, int y, int side);
void clearWorkArea(const MapWork& w);
void drawCursorBox(const MapWork& w);
void eraseCursorBox(MapWork& w);
void showFloorSymbols(MapWork& w);
void showRoomMarks(MapWork& w);
void squareInspection(MapWork& w);
// The inspection text of fountain effect 1-14 ("!" for any other value).
std::string fountainEffectText(const State& s, long effect);
// Waits for a key; a movement key moves the cursor (and shows where it stands).
// Returns the key.
int moveCursor(MapWork& w);
// The two coordinate questions of the staircases and the riddle square: north at
// (47, 11), east at (47, 13), each 0-19, the row blanked before every ask.
long askNorthCoordinate();
long askEastCoordinate();
// The facing list of message and picture squares, for the question at (65, 10).
void HYOJI3();

// ---- answers ------------------------------------------------------------------------------
// A typed answer at one place, asked again at the same place: each ask first takes
// the previous answer off the screen, so a shorter answer never shows the digits of
// the one before behind it.
class Question {
 public:
  Question(int col, int row, std::string_view prompt) : col_(col), row_(row), prompt_(prompt) {}
  // The line typed (as the console's text input hands it back).
  std::string line();
  // The number typed, taken down to the whole number at or below it (0 when the line
  // begins with no number); a number beyond what any answer may be reads as -1e18, an
  // answer outside every range.
  double whole();
  // The same, rounded to the nearest whole number (halves to even) as a 32-bit number;
  // one too large for it reads as the most negative one.
  int64_t rounded();
  // Forget the previous answer (its row has been blanked or redrawn).
  void forget() { shown_ = 0; }

 private:
  int col_, row_;
  std::string_view prompt_;
  size_t shown_ = 0;
};

// The whole part of a key's numeric value: a digit's value, 0 for any other key.
inline int keyDigit(int key) { return key >= '0' && key <= '9' ? key - '0' : 0; }
inline int upper(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

// n blanks from (col, row).
void blanks(int col, int row, int n);

}  // namespace editor::map
