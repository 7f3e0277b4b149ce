// The player's shared routines: called, they return to their caller. Each takes the
// program state and its inputs from the argument block TT and the tables, and leaves
// its outputs there, as the slot names in player/state.h say.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "player/state.h"

namespace player {

// ---- small readings shared by many routines -----------------------------------------

// Able to act: the status is exactly 1 (normal) or 1001 (poisoned and nothing else).
bool ableToAct(double status);
// Roster row of the member in party slot s (1 to P(0)).
int memberRow(const State& st, int slot);
// Whether the party stands in the dungeon: INT(P(9) / 100) > 0.
bool partyInDungeon(const State& st);

// Item price: (I(i,15) MOD 10000) x 10000 + (I(i,14) MOD 10000).
int64_t itemPrice(const State& st, int item);
// The facility rate of roster row c in price mode 0 (sale), 1 (identification) or
// 2 (uncursing), a whole percentage, with the charm adjustment of ability 7.
int facilityRate(const State& st, int c, int mode);
// The amount of a price at a rate: INT(x * p / 100) below 20,000,000, else INT((x / 100) * p).
int64_t facilityAmount(int64_t price, int rate);

// The fixed name tables SX, DX, AX and N (set at every start of a scenario).
void setNameTables(State& st);

// ---- message pause and yes/no key ---------------------------------------------------

void TMWAIT(State& st);      // pauses as TT(22) says
void TWC(State& st);         // asks for TT(22) on rows 21-23; leaves colour 7
// Waits for y/Y/+ or n/N/-; leaves "Y" or "N" in st.key and returns 'Y' or 'N'.
char askYesNo(State& st);

// ---- party panel and item lists -----------------------------------------------------

void HYOJI(State& st);       // whole panel from base row TT(15); runs CCHEC3 first
void HYOJI1(State& st);      // refreshes HP and the worst conditions (base row 15)
void HYOJI2(State& st);      // priced item list of TT(1) in price mode TT(13); TT(17) = count
void HYOJI3(State& st);      // member numbers at column 10 from base row TT(15)
void HYOJI4(State& st);      // the missing-floor question screen
// The same question for a floor that cannot be entered for another reason: `cause`
// centred on row 11 where HYOJI4 names the missing file.
void floorSaveQuestion(std::string_view cause);
void IHYJ(State& st);        // item list of the character sheet of TT(1)

// ---- upkeep --------------------------------------------------------------------------

void CCHEC(State& st);       // per-step / per-round HP upkeep
void CCHEC2(State& st);      // lost members out, fallen and unable members to the rear
void CCHEC3(State& st);      // rebuilds the party combat values A
void CCHEC4(State& st);      // restores the order saved in TR
void SEI(State& st);         // sex modifiers of TT(1) into TT(2..9)
void NCHEC(State& st);       // switched-off abilities of TT(1) take their partners' values

// ---- items, levels, gold -------------------------------------------------------------

void ITBR(State& st);        // the item in slot TT(11) of TT(1) becomes its successor
void LVCALC(State& st);      // ZT(0) = experience TT(1) needs for the next level
void GTAK(State& st);        // pools the party's gold into roster row TT(1)

// ---- roster file, town return, information screens -----------------------------------

// Writes the roster file (B(0) = TT(22) first). A failed write leaves the previous
// roster file as it was, says why ("ＤＩＳＫにスペースがないです", ...) and returns
// false, so the caller goes on where the save was asked. True when written.
bool CHWRT(State& st);
// Why a file that is there could not be read, in the words of the scenario prompt's
// report: a disk that is not ready, files another program is saving, else damaged data.
std::string readFailureText(int errorNumber);
void KIKAN(State& st);       // the party returns to town
void SETUMEI(State& st);     // the two rule screens
void WND(State& st);         // the chest trap screen

// ---- town prompts ---------------------------------------------------------------------

// TT(1) = roster row, st.chosenSlot = its party slot; sets st.retired.
void retirementCheck(State& st);
void listWaitingCharacters(State& st);   // sets st.waitingCount
void showPartyNumbers(State& st);
void askWhoEnters(State& st);

// ---- saving from the camp -------------------------------------------------------------

bool clearPartyAndSave(State& st);       // P(0..18) = 0, then the roster file (CHWRT's result)
bool saveRosterAndReturn(State& st);     // the roster file only (CHWRT's result)

}  // namespace player
