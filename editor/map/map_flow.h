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

#include "editor/map/check_view.h"
#include "editor/map/inspection.h"
#include "editor/map/wall_symbols.h"
#include "editor/state.h"
#include "scenario/view.h"

namespace editor::map {

enum class Step {
  ShowOpenedFloor,  // the screen cleared, the grid drawn, then the mode menu
  ModeMenu,         // the mode menu over the grid already drawn
  FloorMode,        // the floor mode screen, then its key loop
  FloorKeys,        // the key loop, cursor box drawn first
  FloorKeyWait,     // the key loop, waiting at once
  RedrawFloorMode,  // the screen cleared and the grid drawn, then the floor mode screen
  RoomMode,
  WallMode,         // the wall mode with its legend, then its key loop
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
  scenario::Square cursor{};  // the grid cursor: x east, y north
  // The mode flag (kMapModeFloor, kMapModeWall, kMapModeRoom): set by each mode when it
  // starts; the cursor's erase and the inspection line read it.
  int mode = kMapModeFloor;
  bool checkOn = false;  // wall mode's 3-D check is shown
  ViewCells U{};         // the check's view cells
  int riddleQuestion = 0;    // handed from the message dialog to the riddle dialog
  Screen next = Screen::EditMenu;  // where the program goes when the flow leaves

  float& at(int plane) { return s.F[size_t(cursor.x)][size_t(cursor.y)][size_t(plane)]; }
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
Step wallMode(MapWork& w);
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

// Whether the open floor has an up staircase: floor 1 is saved only with one (the player
// starts every expedition on floor 1's first up staircase).
bool hasUpStaircase(const State& s);

// ---- routines of the grid ----------------------------------------------------------------
// The one-character symbol of a square code ("!" for a value that is none).
std::string_view squareSymbol(int code);
void drawSquareSymbol(const State& s, int x, int y);
void drawFloorGrid(const State& s);
void clearWorkArea(const MapWork& w);
// The cursor marker taken off its square, and what the mode shows there put back: the
// square's symbol in floor mode, its "+" in room mode when it is a room, nothing in
// wall mode.
void eraseCursorBox(MapWork& w);
// The grid's text cells blanked (rows 2-21 from column 2) and the cursor marker drawn.
void clearGridText(const MapWork& w);
void showFloorSymbols(MapWork& w);
void showRoomMarks(MapWork& w);
// The key reader of the three modes: waits for a key; a cursor key ("8"/up, "6"/right,
// "4"/left, "2"/down) moves the grid cursor one square, wrapping at the edges, and shows
// the square (showSquareInfo). Returns the key, whether it moved the cursor or not.
int moveGridCursor(MapWork& w);
// The two coordinate questions of the staircases and the riddle square: north at
// (47, 11), east at (47, 13), each 0-19, the row blanked before every ask.
long askNorthCoordinate();
long askEastCoordinate();

// ---- answers ------------------------------------------------------------------------------
// A typed answer at one place, asked again at the same place: each ask first takes
// the previous answer off the screen, so a shorter answer never shows the digits of
// the one before behind it.
class Question {
 public:
  Question(int col, int row, std::string_view prompt) : col_(col), row_(row), prompt_(prompt) {}
  // The line typed, in the number form (a character of a number or a blank in either
  // width as the half-width one): leading and trailing blanks dropped, a quoted answer
  // without its quotes; commas and colons are kept, never refused.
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
