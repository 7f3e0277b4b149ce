// The editor's one error handler, and the offer to create a floor whose file is missing.
#include <string>

#include "console/console.h"
#include "editor/shell.h"
#include "scenario/datafiles.h"

namespace editor {

namespace {

[[noreturn]] void resumeAt(Screen screen) { con::resumeAt(screen); }

// Errors 72 and 73: the author puts the disk right, then the failed operation runs again.
void keyWait() {
  con::printAt(24, 15, "Hit Any Key");
  con::waitKey();
  con::printAt(23, 11, std::string(40, ' '));
  con::printAt(24, 15, std::string(30, ' '));
}

}  // namespace

void editorErrorHandler(State& s, const con::FileError& e) {
  // The loading and waiting texts of the interrupted step go; messages come at row 11.
  con::printAt(23, 11, std::string(50, ' '));
  con::printAt(23, 15, std::string(40, ' '));
  con::locate(23, 11);
  con::color(3);

  switch (e.number) {
    case con::kErrNotFound:
      if (s.writing) break;
      switch (s.errorContext) {
        case kContextCreating:  // no scenario of that name: the name is free
          resumeAt(Screen::CreateScenario);
        case kContextOpening:
          con::print("その名のシナリオはありません");
          con::sleep10(100);
          resumeAt(Screen::AskScenarioToModify);
        default:  // kContextFloor
          con::print("ＤＡＴＡがありません");
          resumeAt(Screen::MissingFloor);
      }
    case con::kErrExists:  // a file in the way of a write: removed, then written again
      con::deleteFile(s.currentFileName);
      return;
    case con::kErrNotReady:
      con::print("ＤＩＳＫがセットされてません");
      keyWait();
      return;
    case con::kErrWriteProtected:
      con::print("ＤＩＳＫが書き込み禁止です　");
      keyWait();
      return;
    case con::kErrDiskFull:
      con::print("ＤＩＳＫにスペースがないです");
      con::sleep10(100);
      // A save that cannot be completed keeps the files it would have replaced and
      // the tables as they were: the author goes back to the work, not out of it.
      resumeAt(s.writing ? s.failedWriteResume : Screen::QuitEditor);
    default:
      break;
  }
  if (s.writing) {
    // The folder or the file may not be written.
    con::print("ＤＩＳＫが書き込み禁止です　");
    con::sleep10(100);
    resumeAt(s.failedWriteResume);
  }
  resumeAt(Screen::QuitEditor);
}

// Reached from the error handler when the floor file the map editor asked for is missing.
Screen missingFloor(State& s) {
  con::color(6);
  con::printAt(21, 16, "ＭＡＰ ＤＡＴＡ を作成しますか ?");
  con::printAt(27, 18, "Hit Y - N Key");
  int key = con::waitKey();
  if (key == 'N' || key == 'n') return Screen::MapEditorFloorPrompt;

  for (auto& column : s.F)
    for (auto& square : column) square.fill(0);
  s.FS.fill(0);
  for (auto& message : s.MSX) message.clear();
  s.TT[kTTFloorNumber] = static_cast<float>(s.currentFloor);
  {
    WriteUnderWay writing(s, Screen::MapEditorFloorPrompt);
    writeFloorFile(s);
  }
  // The empty floor as a read of its file gives it: messages of 28 NUL bytes.
  for (auto& message : s.MSX) message = scenario::floorMessageAsStored(message);
  return Screen::ShowOpenedFloor;
}

}  // namespace editor
