// The editor's program state: the shared scenario tables plus the editor's own
// argument block, work tables and name tables, owned by one object for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scenario/codes.h"
#include "scenario/datafiles.h"
#include "scenario/saved.h"
#include "scenario/tables.h"

namespace editor {

// ---- the argument block TT ---------------------------------------------------------------
//
// Routines take their inputs from numbered slots and leave their outputs there. The
// slots the shell uses have names; one slot serves several protocols.
constexpr int kTTSlots = 17;
enum TTSlot : int {
  kTTFloorNumber = 8,           // floor whose file writeFloorFile writes (1-15)
  kTTRosterKey = 8,             // the roster file's masking key handed to WRTCAL
  kTTRosterRow = 8,             // the roster row (0-19) handed to LOOK
  kTTScenarioOpen = 14,         // 1 once the edit menu has been shown
  kTTFloorSettingsChanged = 15, // set by the map editor, cleared by a main save
};

// ---- error context -----------------------------------------------------------------------
//
// Which file step is under way, as editorErrorHandler reads it: set for the length of
// one step by a ReadingFor scope (editor/shell.h), none outside them.
enum ErrorContext : int {
  kContextNone = -1,        // no file is being read
  kContextCreating = 0,     // the new scenario's name is tested: a missing file means it is free
  kContextOpening = 1,      // a scenario to change is read: a missing file means no such scenario
  kContextFloor = 2,        // a floor file is read: the floor file is missing
};

// ---- screens -----------------------------------------------------------------------------
//
// Every label of the main flow that is jumped to and never returns. A screen function
// returns the next screen; `run` dispatches, so the stack stays flat.
enum class Screen : int {
  EditorTitle,
  AskScenarioToCreate,
  CreateScenario,
  AskScenarioToModify,
  LoadDefinitionFile,
  LoadRosterFile,
  CheckPinOnOpen,
  VerifyMainData,
  DataMismatch,          // main data refused: back to the top menu
  FloorDataMismatch,     // a floor file refused: back to the map editor's floor prompt
  EditMenu,
  SaveAndEndMenu,
  RulesEditor,
  MapEditor,
  MapEditorFloorPrompt,
  MissingFloor,          // a floor file is missing: offer to create it
  ShowOpenedFloor,
  MonsterEditor,
  ItemEditor,
  CharacterList,
  CharacterEditor,       // LOOK on roster row TT(8), then the list again
  PartyPosition,         // PARTY, then the list again
  ChangePin,
  QuitEditor,
  End,
};

// The program state: the shared scenario tables (as the base, so a table reads `s.C`
// as in the player) and what the editor keeps for the whole run. Data that lives for
// one flow only (the map editor's work on one floor, say) belongs in that flow's own
// struct, built when the flow starts, not here.
// The main data as a save left them, or an open found them: the tables (a copy of the
// scenario's) and the PIN typed (ZP(0)).
struct SavedMainData {
  scenario::Tables tables;
  int32_t pin = 0;
};
// A floor as its file held it: the floor's tables (F, FS and MSX as they stood in
// memory), and the identity (RD(0)) and the floor's number written with them.
struct SavedFloor {
  scenario::Cube<float, scenario::kMapSize, scenario::kMapSize, 4> F{};
  std::array<float, 4> FS{};
  std::array<std::string, 5> MSX{};
  float identity = 0;
  int number = 0;
};

struct State : scenario::Tables {
  std::array<float, kTTSlots> TT{};
  std::array<int32_t, 1> ZP{};        // ZP(0): the scenario PIN, 0 = none

  std::string currentFileName;        // the scenario file being opened or written

  // ---- work tables, created at start-up for the whole run
  std::array<std::string, 4> facingNames{};                 // facing codes 0-3
  // TL as the scenario definition file on disk holds it: set when a scenario has been
  // opened and by every completed main save; the quit path compares TL with it.
  scenario::Grid<float, scenario::kFloors, 2> savedFloorRestrictions{};
  // The floor messages are MSX; the floor file layer keeps their stored byte codes
  // and the masking keys of the floor files to itself.

  // ---- the two main files between their reading and their checks: the definition
  // file's identity number, PIN halves and growth factor parts and the roster header,
  // still masked, with every other number read
  scenario::MainFiles mainFiles;

  // ---- the two main files as this editor last read or wrote them: the fingerprints
  // of their bytes, and the tables that went with them. A save compares the disk with
  // them, so that what another program saved meanwhile is not written over unseen.
  uint64_t definitionSeen = 0;
  uint64_t rosterSeen = 0;
  // The tables then (the PIN typed as the definition's), of which the fingerprint
  // (scenario::definitionFingerprint) is made when a save first needs it: only when
  // another program has saved the definition since.
  std::shared_ptr<const SavedMainData> definitionTablesSeen;
  mutable std::optional<uint64_t> definitionFingerprintSeen;
  scenario::Roster rosterAsSeen{};
  // The settings S as the definition file then held them: the rules changed since,
  // which only a roster without characters allows, are found by them.
  std::array<float, scenario::kSettings> settingsSeen{};
  // What changes of the definition since then did to the roster (the slots of a
  // renumbered item, the known spells of a moved spell ...), in order: done again to
  // a roster that another program saved meanwhile, so that it agrees with the new
  // definition. Changes made to the roster itself (the character editor, the party
  // position) are not here.
  std::vector<std::function<void(scenario::Tables&)>> rosterFollowUps;
  // The same for the floor file the map editor last read or wrote (0: none).
  int floorSeenNumber = 0;
  uint64_t floorSeen = 0;
  scenario::Floor floorAsSeen{};

  int currentFloor = 0;               // the floor the map editor works on
  // The new scenario's name was taken by another program while its PIN was asked for:
  // the create prompt refuses it when it comes back.
  bool createdNameTaken = false;
  // The question whether to end with unsaved work is showing (editor/close.h).
  bool askingToEnd = false;

  // What the files hold of the open work, compared with the tables when the window is
  // asked to close (editor/close.h): the main data as the last open or main save left
  // them (the tables and the PIN typed), and the floor the map editor has open as read
  // or last written (its tables, the identity and the floor's number its file holds).
  // Kept as the tables stood, made into images only when compared. Empty while no
  // scenario, or no floor, is open.
  std::shared_ptr<const SavedMainData> savedMainData;
  std::optional<SavedFloor> savedFloor;

  // ---- the error context: what the error handler reads to decide. Only the scope
  // objects of editor/shell.h (ReadingFor, WriteUnderWay) set these, each for the
  // length of one file step, and put the previous values back when the step ends.
  ErrorContext errorContext = kContextNone;
  bool writing = false;                           // a write is under way
  Screen failedWriteResume = Screen::EditMenu;    // where a write that cannot be completed leaves
  int diskKeyWaits = 0;                           // disk key waits within the current step

  // ---- fixed name tables (TEIGI)
  std::array<std::string, 15> TP{};   // monster type names
  std::array<std::string, 11> MR{};   // miracle kinds 1-10 (0 empty)
  std::array<std::string, 8> N{};     // ability names
  std::array<std::string, 10> SX{};   // status names 1-9 (0 empty)
  std::array<std::string, 4> A{};     // alignment letters 1-3 (0 empty)
};

}  // namespace editor
