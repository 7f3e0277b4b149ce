// The special squares: the events that the arrival and the square dispatch of the walk
// hand a square to, by square code (squareHandler in walk.cpp), and what they share:
// the square message box, the member question, and the looks into the party's packs.
#pragma once

#include <string>

#include "player/dungeon/walk.h"
#include "player/state.h"

namespace player::dungeon {

// ---- the square message box ----------------------------------------------------------

// drawMessageBox: the frame in colour 13 round a black field in the middle of the view.
void drawMessageBox();
// showPartyForChoice: the party panel from row 15 with the member numbers, then the box.
void showPartyForChoice(State& st);
// Blanks the member numbers beside the panel once a member has been chosen.
void blankMemberNumbers(const State& st);
// Reads a whole number at (col, row) after the prompt, asking again at the same place
// until it lies in lo to hi (a text that is no number counts as 0).
int askNumberIn(int col, int row, const char* prompt, int lo, int hi);

// ---- squares' parameters and the party's packs -----------------------------------------

// INT(F(x,y,plane) / 100) of the party's square.
long squareParam(const Walk& w, int plane);
// An item number a square names, or 0 when the square's data names none (1-120 only).
int squareItem(long parameter);
// The first empty item slot (14 to 13 + S(37)) of roster row r, or -1.
int firstFreeSlot(const State& st, int r);
// Whether any member carries the item, in any slot, whatever the member's state.
bool partyCarries(const State& st, int item);
// Whether some member can still act.
bool someoneCanAct(const State& st);
// A square event that may leave nobody able to act ends here: CCHEC2 puts the party in
// order and the walk is left for the party-loss screen; otherwise `otherwise`.
Step unlessWipedOut(Walk& w, Step otherwise);

// The name of a file a square names by number k: k in upper-case hexadecimal and the
// suffix, no scenario letter ("C.DAT" for message files, "G.BMP" for pictures). Empty
// for a number outside 1 to 200, which names no file.
std::string squareFileName(long k, const char* suffix);

// ---- the events ---------------------------------------------------------------------

Step upStairsSquare(Walk& w);
Step downStairsSquare(Walk& w);
Step elevatorSquare(Walk& w);
Step trapSquare(Walk& w);
Step searchSquare(Walk& w);
Step shopSquare(Walk& w);
Step warpSquare(Walk& w);
Step itemConditionSquare(Walk& w);
Step messageSquare(Walk& w);      // codes 19, 25 and 31
Step pictureSquare(Walk& w);
Step altarSquare(Walk& w);
Step fountainSquare(Walk& w);
Step hiddenMonsterSquare(Walk& w);

// The floor messages as the riddle and message squares show them.
std::string floorMessage(const State& st, int number);

// Fountain effects (the code set 1-14), carried out on roster row c with the
// square's amount a, mode and fixed result.
void fountainEffect(State& st, int c, int effect, int amount, int mode, long modeElement,
                    int result);

}  // namespace player::dungeon

namespace player {
// The main flow's resumption points of the square picture and the square message file.
Screen endSquarePicture(State& st);
Screen squareMessageEnd(State& st);
}  // namespace player
