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

// A write that cannot be completed: the message stays a second, then the editor goes
// back to the work it came from, with the previous files and the tables as they were.
[[noreturn]] void abandonWrite(State& s, const char* message) {
  con::print(message);
  con::sleep10(100);
  resumeAt(s.failedWriteResume);
}

// A file that is there but cannot be read (`message` says why). The scenario or the
// floor cannot be opened, or the new scenario's name cannot be told free; the author is
// told so and asked again, and nothing that was open is lost.
[[noreturn]] void unreadable(State& s, const char* message = "ＤＡＴＡが違います") {
  if (s.errorContext == kContextNone) resumeAt(Screen::QuitEditor);
  con::print(message);
  con::sleep10(100);
  resumeAt(s.errorContext == kContextFloor      ? Screen::MapEditorFloorPrompt
           : s.errorContext == kContextCreating ? Screen::AskScenarioToCreate
                                                : Screen::AskScenarioToModify);
}

}  // namespace

con::HandlerAnswer editorErrorHandler(State& s, const con::FileError& e) {
  // The failed step has let go of its files and of the scenario's lock before coming
  // here: while its message or its disk prompt shows, nothing of it is under way, so
  // a close request may offer to save (the disk may be right again by then).
  const bool writing = s.writing;
  // A stopped save that an opening could not finish, or a name that could not be looked
  // for: nothing read is damaged, so the author hears the disk's message, as for a save
  // that fails, and is asked again (a stopped save stays, for the next opening to
  // finish; a new scenario's name is not taken for a free one).
  const bool finishing = e.disksOwn() && !writing;
  con::Scoped stopped(s.writing, false);
  // The loading and waiting texts of the interrupted step go; messages come at row 11.
  con::printAt(23, 11, std::string(50, ' '));
  con::printAt(23, 15, std::string(40, ' '));
  con::locate(23, 11);
  con::color(3);

  switch (e.number) {
    case con::kErrNotFound:
      if (writing || finishing) break;
      switch (s.errorContext) {
        case kContextCreating:  // no scenario of that name: the name is free
          resumeAt(Screen::CreateScenario);
        case kContextOpening:
          con::print("その名のシナリオはありません");
          con::sleep10(100);
          resumeAt(Screen::AskScenarioToModify);
        case kContextFloor:
          con::print("ＤＡＴＡがありません");
          resumeAt(Screen::MissingFloor);
        case kContextNone:
          break;
      }
      resumeAt(Screen::QuitEditor);
    case con::kErrExists:  // a file in the way of a write: removed, then written again
      // Not a file the author's step writes: the one to open stays.
      if (finishing) break;
      con::deleteFile(s.currentFileName);
      return con::HandlerAnswer::Retry;
    case con::kErrNotReady:
    case con::kErrWriteProtected: {
      const char* message = e.number == con::kErrNotReady ? "ＤＩＳＫがセットされてません"
                                                           : "ＤＩＳＫが書き込み禁止です　";
      // The author gets one key wait per step to put the disk right. When the step
      // fails again, a write is given up as on a full disk and a read as a file that
      // cannot be read: trying for ever would hold the author in this message with no
      // way out but closing the window, and the edits would be lost.
      if (s.diskKeyWaits == 0) {
        con::print(message);
        keyWait();
        ++s.diskKeyWaits;
        return con::HandlerAnswer::Retry;
      }
      if (writing) abandonWrite(s, message);
      // A read that still fails is not damage: the author hears what it is.
      if (s.errorContext != kContextCreating || finishing) unreadable(s, message);
      break;
    }
    case con::kErrBeingSaved: {
      // Another program's save holds the scenario (or has stopped half-way): nothing
      // is wrong with the files, and the author may try again later.
      const char* message = "他のプログラムがＳＡＶＥ中です　後でもう一度どうぞ";
      if (writing) abandonWrite(s, message);
      if (s.errorContext != kContextCreating) unreadable(s, message);
      break;
    }
    case con::kErrDiskFull:
      // A save that cannot be completed keeps the files it would have replaced and
      // the tables as they were: the author goes back to the work, not out of it.
      if (writing) abandonWrite(s, "ＤＩＳＫにスペースがないです");
      if (finishing) unreadable(s, "ＤＩＳＫにスペースがないです");
      con::print("ＤＩＳＫにスペースがないです");
      con::sleep10(100);
      resumeAt(Screen::QuitEditor);
    default:
      break;
  }
  // The folder or the file may not be written.
  if (writing) abandonWrite(s, "ＤＩＳＫが書き込み禁止です　");
  if (finishing) unreadable(s, "ＤＩＳＫが書き込み禁止です　");
  // The new scenario's name is tested by reading its definition file: one that is
  // there but cannot be read still holds the name.
  if (s.errorContext == kContextCreating) return con::HandlerAnswer::Skip;
  unreadable(s);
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
    // The name is looked at again under the save lock, as a new scenario's is: a floor
    // file that is there after all (a look that met a disk's passing error, another
    // editor's save meanwhile) is never written over by an empty floor. The author asks
    // for the floor again and it opens.
    WriteUnderWay writing(s, Screen::MapEditorFloorPrompt);
    if (!writeFloorFile(s, std::optional<uint64_t>(0))) return Screen::MapEditorFloorPrompt;
  }
  // The empty floor as a read of its file gives it: messages of 28 NUL bytes.
  for (auto& message : s.MSX) message = scenario::floorMessageAsStored(message);
  return Screen::ShowOpenedFloor;
}

}  // namespace editor
