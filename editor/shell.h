// The editor's shell: start-up, the top menu and the edit menu, the scenario name
// prompts, creating and opening a scenario, the character list, the PIN change, the
// save-and-end screen, the quit path and the error handler.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/files.h"
#include "console/flow.h"
#include "editor/state.h"

namespace editor {

// ---- start-up and the dispatcher ----------------------------------------------------------

// Runs the editor from start-up to its end on an already opened console; returns
// normally when the program ends (endEditor). Console Quit and FatalError pass through.
void runEditor(State& s);

// The function of a screen; nullptr for a screen that is not part of the program yet.
using ScreenFn = Screen (*)(State&);
ScreenFn screenFunction(Screen id);

// ---- routines of the shell -----------------------------------------------------------------

void TEIGI(State& s);       // seeds the generator, fills the fixed name tables
void TITLE();               // clears the screen, draws the title block, leaves colour 6
void HYOJI4();              // the PIN help text, in the current colour
void showPleaseWait();      // "しばらくお待ち下さい" at column 30, row 15

// The error handler, installed for the whole run; returns to ask for a retry or throws
// con::ResumeAt<Screen>.
void editorErrorHandler(State& s, const con::FileError& e);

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
void saveMainData(State& s);
// Writes the floor file of floor TT(8) from F, FS and the floor messages; the tables
// are not changed. A write that cannot be completed leaves through the error handler
// for the caller's s.failedWriteResume, with the previous file unchanged.
void writeFloorFile(State& s);
// Reads the floor file of currentFloor into F, FS and the floor messages. A floor file
// that fails its checks leaves for the floor mismatch screen instead of returning.
void readFloorFile(State& s);

// Marks a write under way for the error handler, for the life of the object: a write
// that cannot be completed resumes at `resume`.
class WriteUnderWay {
 public:
  WriteUnderWay(State& s, Screen resume)
      : s_(s), wasWriting_(s.writing), previous_(s.failedWriteResume) {
    s.writing = true;
    s.failedWriteResume = resume;
  }
  ~WriteUnderWay() {
    s_.writing = wasWriting_;
    s_.failedWriteResume = previous_;
  }
  WriteUnderWay(const WriteUnderWay&) = delete;
  WriteUnderWay& operator=(const WriteUnderWay&) = delete;

 private:
  State& s_;
  bool wasWriting_;
  Screen previous_;
};

// ---- line input of the shell ----------------------------------------------------------------

// A PIN answer: the first 8 bytes of a masked line input, read as a number and taken to
// the nearest whole number. Answers that are negative or carry an exponent are asked
// again at the same place, so the value is always 0 to 99 999 999.
int32_t askPin(int col, int row);

// Blanks what a line input at (col, row) showed: `length` bytes of prompt and answer,
// to the end of the row and over the rows the answer wrapped onto.
void blankAnswer(int col, int row, size_t length);

// The number value of a typed text, as every answer of the editor is read; empty for a
// number beyond the range of the numbers (such an answer is asked again).
std::optional<double> numberValue(std::string_view text);
// True when the number the text begins with is written with an exponent.
bool numberHasExponent(std::string_view text);

}  // namespace editor
