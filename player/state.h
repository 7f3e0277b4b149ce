// The player's program state: the scenario tables plus the player's own tables and the
// few variables of its main flow, all living for the whole run. Names and shapes are
// the tables' own, indexed from 0, so a rule reads straight onto the code:
// C(c,4) is st.C[c][4], TT(22) is st.TT[kTTPause], A(s,9) is st.A[s][kAArmour].
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scenario/codes.h"
#include "scenario/saved.h"
#include "scenario/tables.h"

namespace player {

namespace combat {
struct CombatTables;
}

using scenario::Cube;
using scenario::Grid;

constexpr int kPartySlots = 8;      // rows of the party combat values
constexpr int kCombatValues = 33;   // A(s, 0..32)
constexpr int kArgSlots = 32;       // TT(0..31)
constexpr int kGroups = 4;          // monster groups of a fight
constexpr int kGroupSize = 9;       // monsters of one group

// ---- argument block TT: the slots that several routines share ---------------------
// One slot may carry different things to different routines; each use has a name.
constexpr int kTTRow = 1;           // roster row handed to a routine (1000: silent floor load)
constexpr int kTTSexMod = 2;        // TT(2..9): SEI's modifier of ability k in TT(2 + k)
constexpr int kTTEncounter = 9;     // encounter kind handed to combat (1-4)
constexpr int kTTViewCell = 10;     // CALC: the view cell to evaluate
constexpr int kTTLevel = 11;        // SPM: the level to learn for
constexpr int kTTItemSlot = 11;     // ITBR: the item slot, counted from 1
constexpr int kTTOutcome = 11;      // outcome code of a fight or a spell
constexpr int kTTPriceMode = 13;    // HYOJI2: 0 sale, 1 identification, 2 uncursing
constexpr int kTTPanelRow = 15;     // HYOJI, HYOJI3: member s is drawn on row TT(15) + s
constexpr int kTTListed = 17;       // HYOJI2: number of items listed
constexpr int kTTSpmMode = 20;      // SPM: 0 learning pass, 1 recompute only
constexpr int kTTLoadPhase = 21;    // 2 while a floor file is loaded, 0 otherwise
constexpr int kTTPause = 22;        // message pause setting (0, 1-9999 timed, 10000 key, 777 not set)
constexpr int kTTAbilityMax = 23;   // normal ability maximum, set at every load, never below 1
constexpr int kTTDoorMove = 24;     // combat: the party came through a door
constexpr int kTTPictureGroups = 27;  // monster groups whose pictures are shown
constexpr int kTTDiscardAsk = 28;   // 1: discarding an item is not confirmed
constexpr int kTTMapVisited = 29;   // XMAP: 1 shows only the visited squares
constexpr int kTTFloorMsgRow = 30;  // FLREAD: where its message stands
constexpr int kTTDisplayMode = 31;  // 0 overlaid, 1 party first, 2 dungeon first, 5 draw once

constexpr int kPauseNotSet = 777;
constexpr int kPauseKey = 10000;

// Display modes in TT(31).
constexpr int kDisplayOverlay = 0;
constexpr int kDisplayPartyFirst = 1;
constexpr int kDisplayDungeonFirst = 2;
constexpr int kDisplayDrawOnce = 5;

// The record fields and code sets both programs share (kCStatus, kPPosition,
// kStatusDead ...) are scenario's; they read here as the player's own.
using namespace scenario::codes;

// The 32-bit caps the player holds experience and gold to.
constexpr int64_t kCounterCap = 1000000000;
// The most gold one member may hold where gold is handed out or shared in the
// dungeon: the camp's sharing and the chests use this one limit.
constexpr int64_t kGoldLimit = kCounterCap - 1;

// ---- party combat values A(s, 0..32) -----------------------------------------------
constexpr int kAAction = 0;
constexpr int kATarget = 1;
constexpr int kASpell = 2;
constexpr int kAWeapon = 3;         // A(s,3..8): equipped item of kind 0..5
constexpr int kAArmour = 9;         // armour class from equipment and class
constexpr int kAAbility = 10;       // A(s,10..17): effective ability k
constexpr int kAItemHp = 18;        // net HP change of the carried items
constexpr int kAResist = 19;
constexpr int kASealed = 20;
constexpr int kALostLevels = 21;
constexpr int kADamageBonus = 22;
constexpr int kAHitBonus = 23;
constexpr int kABoost = 24;         // A(s,24..31): boost of ability k
constexpr int kABoots = 32;

// ---- name tables, set at every start of a scenario ----------------------------------
constexpr int kStatusNames = 10;    // SX(1..9)

struct State : scenario::Tables {
  // Argument block.
  std::array<float, kArgSlots> TT{};

  // Party combat values; the camp's party order work table of the same shape.
  Grid<float, kPartySlots, kCombatValues> A{};
  Grid<float, kPartySlots, kCombatValues> orderWork{};

  // The party order when a fight began, and ZT(0) the next level's experience
  // (LVCALC), ZT(1) a fight's experience pool. The party order routines and LVCALC
  // work on them in and out of fights; the rest of the fight's tables live in the
  // fight's own object (player/combat/fight.h).
  std::array<float, kPartySlots> TR{};
  std::array<int32_t, 2> ZT{};

  // View cells: U(0..19) view classes, U(20..39) square codes.
  std::array<float, 40> U{};

  // Fixed name tables.
  std::array<std::string, kStatusNames> SX{};  // 1 正常 .. 9 迷宮内
  std::array<std::string, 4> DX{};             // facing names 北 東 南 西
  std::array<std::string, 4> AX{};             // alignment letters 1-3
  std::array<std::string, 8> N{};              // ability names

  // ---- variables of the main flow ----
  std::string key;          // main key string: last key read or answer typed
  int chosenSlot = 0;       // party slot of the member a facility serves
  int retired = 0;          // retirement flag set by retirementCheck
  int waitingCount = 0;     // set by listWaitingCharacters
  int currentFloor = 0;     // the floor the party is on in the dungeon
  int resumeFlag = 0;       // dungeon entry: 1 resumed, 0 new descent
  int mapKey = 0;           // 1: the dungeon's map key is available
  int lossStatus = 0;       // 20000 wiped out, 30000 caught in rock

  // What the main flow's error handler reads to decide: which file the flow is
  // reading. Set only through con::Scoped, so it falls back when that stretch ends.
  enum class ErrorContext {
    None,           // no file the handler knows of
    ScenarioLoad,   // the scenario's two main files, just named at the prompt
    SquarePicture,  // a square's picture file
    SquareMessage,  // a square's message file
  };
  ErrorContext errorContext = ErrorContext::None;

  // The error the fatal error screen shows: its number and the place it happened.
  int errorNumber = 0;
  int errorLine = 0;

  // Dungeon services the spell routines call: the floor load FLREAD (floor
  // INT(P(9) / 100), message row by TT(30)) and the position report and map XMAP (mode
  // TT(29)). The program installs the dungeon's at start; tests may put their own.
  std::function<void(State&)> floorReader;
  std::function<void(State&)> mapViewer;

  // The tables of the fight in progress (monster groups and records), null outside a
  // fight: they live as long as one fight and belong to it.
  combat::CombatTables* fight = nullptr;

  // The dungeon's floor-change guard: 1 after a floor change, counted down by the
  // next step; no encounter test while it is above 0. A slot of its own, so no
  // routine's scratch use of the argument block can keep encounters away.
  int floorGuard = 0;

  // The roster file as the last load or roster write left it, compared with the tables
  // when the window is asked to close (player/close.h): the roster's tables, the
  // identity written with them and the message pause setting (B(0) in the file), made
  // into an image only when compared. Empty while no game is open.
  struct SavedRoster {
    scenario::Roster roster;
    float identity = 0;
    float pause = 0;
  };
  std::optional<SavedRoster> savedRoster;
  // The question whether to end with unsaved play is showing (player/close.h).
  bool askingToEnd = false;

  // The roster file as this program last read or wrote it: the fingerprint of its
  // bytes, its plain tables, and the tables as the game then stood in memory (after
  // the load-time corrections, B(0) as the message pause setting). A save compares
  // the disk with the first two and the game with the third, so that a roster another
  // program saved meanwhile is not written over unseen.
  uint64_t rosterSeen = 0;
  scenario::Roster rosterRead{};
  scenario::Roster rosterAsSeen{};
  // The definition file as the load read it: the fingerprint of its bytes and what the
  // roster's numbers follow in it (before the load-time corrections). The game's roster
  // stays numbered against it; a roster written beside a definition another program
  // has saved since is numbered against that one.
  uint64_t definitionSeen = 0;
  scenario::RosterBasis definitionRead{};
};

}  // namespace player
