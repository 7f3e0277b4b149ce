// The editor's shell: start-up, the top menu and the edit menu, the scenario name
// prompts, creating and opening a scenario, the character list, the PIN change, the
// save-and-end screen, the quit path and the error handler.
//
// How the editor is put together (read this before adding a screen or an editor):
// - A screen (a place the program jumps to and never returns from) is a function
//   `Screen f(State&)` that returns the next screen; runEditor() dispatches, so the
//   stack stays flat. A screen never calls the next one.
// - screenInfo() below is the one table of screens: for every value of the Screen enum
//   (editor/state.h) its function and whether it is built. The menus ask it whether an
//   entry may be opened (isBuilt), so a new editor lands by writing its screen function
//   and filling in its line of the table; nothing else needs to change.
// - A routine that is called and returns (the lists, the file routines) is an ordinary
//   function. An editor with sub-screens of its own (the map editor's modes and
//   dialogs) is a flow: its own Step enum ending in Leave, a struct for the data that
//   lives as long as the flow (the map editor's work on one floor), a step table, and
//   con::runSteps (console/flow.h).
// - File operations run under con::guarded with editorErrorHandler installed for the
//   whole run. The handler answers Retry (the operation runs again), Skip (guarded()
//   returns false and the step goes on) or leaves by throwing con::ResumeAt<Screen>,
//   which unwinds to the dispatcher. What it reads to decide is set by the scope
//   objects ReadingFor and WriteUnderWay around each file step, never by hand.
// - State holds what lives for the whole run (the scenario tables it inherits, the
//   argument block TT, the work and name tables); data of one flow goes in the flow's
//   struct, built when the flow starts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/files.h"
#include "console/flow.h"
#include "editor/state.h"

namespace editor {

// ---- start-up and the dispatcher ----------------------------------------------------------

// Runs the editor from start-up to its end on an already opened console; returns
// normally when the program ends (endEditor). Console Quit and FatalError pass through.
void runEditor(State& s);

// ---- the table of screens ------------------------------------------------------------------

using ScreenFn = Screen (*)(State&);
struct ScreenInfo {
  ScreenFn fn;  // nullptr while the screen is not built
  bool built;
};
// For every screen, its function and whether it is part of the program yet. Screen::End
// has no function: the dispatcher stops there.
ScreenInfo screenInfo(Screen id);
inline bool isBuilt(Screen id) { return screenInfo(id).built; }

// The screens the edit menu's keys "0" to "6" open (a key that is no digit counts as
// "0"). A key whose screen is not built is ignored.
inline constexpr Screen kEditMenuEntries[7] = {
    Screen::SaveAndEndMenu, Screen::RulesEditor,   Screen::MapEditor,  Screen::MonsterEditor,
    Screen::ItemEditor,     Screen::CharacterList, Screen::ChangePin,
};

// ---- routines of the shell -----------------------------------------------------------------

void TEIGI(State& s);       // seeds the generator, fills the fixed name tables
void TITLE();               // clears the screen, draws the title block, leaves colour 6
void HYOJI4();              // the PIN help text, in the current colour
void showPleaseWait();      // "しばらくお待ち下さい" at column 30, row 15

// The error handler, installed for the whole run: answers Retry or Skip, or throws
// con::ResumeAt<Screen>.
con::HandlerAnswer editorErrorHandler(State& s, const con::FileError& e);

// Ends the program: the caller's dispatcher stops after this.
void endEditor(State& s);

// ---- screens -------------------------------------------------------------------------------

Screen editorTitle(State& s);
Screen askScenarioToCreate(State& s);
Screen createScenario(State& s);
Screen askScenarioToModify(State& s);
Screen loadDefinitionFile(State& s);
Screen loadRosterFile(State& s);
Screen checkPinOnOpen(State& s);
Screen verifyMainData(State& s);
Screen editorDataMismatch(State& s);
Screen floorDataMismatch(State& s);
Screen missingFloor(State& s);
Screen editMenu(State& s);
Screen saveAndEndMenu(State& s);
Screen characterList(State& s);
Screen changePin(State& s);
Screen quitEditor(State& s);

// ---- the file routines of the main flow -----------------------------------------------------

// Writes the scenario definition file and the roster file from the tables. Returns
// only when both are written; a write that cannot be completed leaves through the
// error handler (to the edit menu), with the previous files and the tables unchanged.
// When another program has saved other tables into either file since the editor read
// or wrote it:
// - the roster only: when the author has not changed the roster, the roster on the
//   disk is kept (taken into memory, with the definition's follow-ups done to it) and
//   the new definition written beside it (the roster file is written again only when
//   the follow-ups changed it: else it stays byte for byte); when the author has, the
//   author is asked: yes writes the editor's roster, no keeps the one on the disk as
//   above; a roster on the disk that the rules changed since would strand
//   (rosterRefusal) is not kept: the save is refused with the rules editor's reason,
//   as a write that cannot be completed, and nothing is written;
// - the definition: with nothing of its own changed the editor writes nothing; else
//   the author is asked: no writes nothing; yes writes the editor's definition (with
//   the PIN on the disk, unless the author changed the PIN), and its roster when the
//   author changed the roster, else the roster that another program saved meanwhile is
//   kept as above (refusal included).
// The roster on the disk is numbered against the definition on the disk: it is compared
// with the roster this editor last saw carried over to that definition (so that another
// editor's carrying of its own changes is no other game), and a roster kept from it is
// carried back to the definition this editor last saw before its own follow-ups.
void saveMainData(State& s);
// The roster's part of a change of the definition: done to the roster in memory now,
// and kept so that a save can do it again to a roster another program saved since
// the editor read it. `change` touches only the roster's tables (CX, C, ZC, D, P, B)
// and carries with it whatever of the definition it depends on.
void followInRoster(State& s, std::function<void(scenario::Tables&)> change);
// Takes the main files just read (s.mainFiles) or just written, with the tables as they
// stand, as what the next save compares the disk with.
void rememberMainFiles(State& s, uint64_t definitionHash, uint64_t rosterHash);

// Whether the map editor may write floor `floor` now: yes, unless another program has
// saved that floor's file since the editor read or wrote it; then no when the floor in
// memory is as it was (the other save stays), else the author is asked. `basis` gets
// the fingerprint of the floor file the answer was given on, for writeFloorFile. A look
// at the file that fails leaves through the error handler as a failed write does, for
// Screen::ShowOpenedFloor, the floor kept in memory.
bool mayWriteFloor(State& s, int floor, uint64_t& basis);

// Writes the floor file of floor TT(8) from F, FS and the floor messages; the tables
// are not changed. A write that cannot be completed leaves through the error handler
// for the caller's s.failedWriteResume, with the previous file unchanged. With a
// `basis` (mayWriteFloor's), the file is written only while it still has that
// fingerprint: false, with nothing written, when another program saved it after the
// decision (the caller asks mayWriteFloor again).
bool writeFloorFile(State& s, std::optional<uint64_t> basis = {});
// The files of `floors` (contents[i] for floors[i]) as one save that lands whole or
// not at all (con::FileSet), under the caller's write scope.
void writeFloorFiles(State& s, const std::vector<int>& floors,
                     std::vector<std::vector<unsigned char>> contents);
// Reads the floor file of currentFloor into F, FS and the floor messages. A floor file
// that fails its checks leaves for the floor mismatch screen instead of returning.
void readFloorFile(State& s);

// Writes the new scenario's seventeen files: the two main files, then the fifteen empty
// floors. All or none: when one cannot be written, every file this call wrote is taken
// back (a file that stood under one of the names before gets its old content again;
// anything that is no regular file is never touched) and the error handler leaves for
// the top menu after its message. False, with nothing written, when a scenario of the
// name has been made since the name was found free.
bool createScenarioFiles(State& s);

// ---- the error context ------------------------------------------------------------------------

// A file of the given context is read for the life of the object.
class ReadingFor {
 public:
  ReadingFor(State& s, ErrorContext context)
      : context_(s.errorContext, context), waits_(s.diskKeyWaits, 0) {}

 private:
  con::Scoped<ErrorContext> context_;
  con::Scoped<int> waits_;
};

// Marks a write under way for the life of the object: a write that cannot be completed
// resumes at `resume`.
class WriteUnderWay {
 public:
  WriteUnderWay(State& s, Screen resume)
      : writing_(s.writing, true), resume_(s.failedWriteResume, resume), waits_(s.diskKeyWaits, 0) {}

 private:
  con::Scoped<bool> writing_;
  con::Scoped<Screen> resume_;
  con::Scoped<int> waits_;
};

// ---- line input of the shell ----------------------------------------------------------------

// A PIN answer: the first 8 bytes of a masked line input, read as a number and taken to
// the nearest whole number. Answers that are negative or carry an exponent are asked
// again at the same place, so the value is always 0 to 99 999 999.
int32_t askPin(int col, int row);

// Blanks what a line input at (col, row) showed (`length` bytes of prompt and answer;
// nothing when 0): to the end of the row, where the echo of a typed line ends.
void blankAnswer(int col, int row, size_t length);

// The number value of a typed text, as every answer of the editor is read; empty for a
// number beyond the range of the numbers (such an answer is asked again).
std::optional<double> numberValue(std::string_view text);
// True when the number the text begins with is written with an exponent.
bool numberHasExponent(std::string_view text);

}  // namespace editor
