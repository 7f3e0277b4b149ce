// The question a close request asks when there is unsaved work, and the save it offers.
#include "editor/close.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/files.h"
#include "console/flow.h"
#include "editor/map/map_flow.h"
#include "editor/shell.h"
#include "scenario/codes.h"
#include "scenario/datafiles.h"

namespace editor {

namespace {

using Bytes = std::vector<unsigned char>;

// Any fixed key: both sides of a comparison are made with it.
constexpr int32_t kCompareKey = 1;

// What a main save would write of tables `t` with the PIN `pin` (the PIN halves it
// takes from ZP(0) included), as images of the two files: comparing them tells the same
// as comparing the files, without building the files.
Bytes mainDataBytes(const scenario::Tables& t, int32_t pin) {
  Bytes out = scenario::definitionImage(
      t, {static_cast<int32_t>(t.RD[scenario::kRDPinFirst]), static_cast<int32_t>(t.RD[scenario::kRDPinSecond])});
  Bytes roster = scenario::rosterImage(t);
  out.insert(out.end(), roster.begin(), roster.end());
  const auto p = static_cast<uint32_t>(pin);
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<unsigned char>(p >> (8 * b)));
  return out;
}

// Floor `number`'s file from the floor's tables and the identity of `t`, in one form
// for every save of them (one key).
Bytes floorBytes(const scenario::Tables& t, int number) {
  try {
    return scenario::floorFileBytes(t, number, kCompareKey);
  } catch (const con::FileError&) {
    return {};
  }
}
Bytes floorBytes(const SavedFloor& f) {
  auto t = std::make_unique<scenario::Tables>();
  t->F = f.F;
  t->FS = f.FS;
  t->MSX = f.MSX;
  t->RD[scenario::kRDIdentity] = f.identity;
  return floorBytes(*t, f.number);
}

constexpr std::string_view kQuestion =
    "変更をＳＡＶＥしていません  Y:ＳＡＶＥして終了  N:ＳＡＶＥしないで終了  Z:戻る";
constexpr std::string_view kQuestionWhileWriting =
    "変更をＳＡＶＥしていません  N:ＳＡＶＥしないで終了  Z:戻る";

constexpr int kQuestionRow = 23;
constexpr int kQuestionColour = 6;

void showLine(std::string_view text) {
  // What the line covers is the question's alone: a drawing under it (a frame, a
  // map) would run through its letters.
  constexpr int kCells = con::kCols - 1;
  con::fillBox(0, kQuestionRow * con::kCellH, kCells * con::kCellW - 1,
               (kQuestionRow + 1) * con::kCellH - 1, 0);
  con::printAt(0, kQuestionRow, std::string(kCells, ' '), kQuestionColour);
  con::printAt((con::kCols - static_cast<int>(text.size())) / 2, kQuestionRow, text,
               kQuestionColour);
}

// Why the save cannot be made now, shown until a key.
void tell(std::string_view why) {
  showLine(std::string(why) + "  Hit Any Key");
  con::waitKey();
}

int upperKey(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

// The floor's save of the map editor (its Y), then the edit menu's main save. False,
// with the reason shown, when either cannot be made; the tables and the argument
// block are then as the screen under the question left them, but for the floor's
// restrictions copied into TL once the floor file holds them, as the floor's own save
// does.
bool saveBeforeEnding(State& s, bool floorToo) {
  // Each file must be one the editor opens again: tables that an editor is still
  // filling in (a value not yet in range) are not written.
  if (floorToo && scenario::floorRangeProblem(s, s.currentFloor)) {
    tell("この階のＤＡＴＡは今ＳＡＶＥできません");
    return false;
  }
  if (floorToo && s.currentFloor == 1 && !map::hasUpStaircase(s)) {
    tell("地下１階では必ず登り階段を設定して下さい");
    return false;
  }
  if (scenario::rangeProblem(s)) {
    tell("ＭＡＩＮ ＤＡＴＡは今ＳＡＶＥできません");
    return false;
  }
  // The screen under the question may be using the slots and the name the saves set.
  const float slot = s.TT[kTTFloorNumber];
  const std::string fileName = s.currentFileName;
  try {
    if (floorToo) {
      const int floor = s.currentFloor;
      s.TT[kTTFloorNumber] = static_cast<float>(floor);
      // As the floor's own save: another editor's save of the floor since it was
      // opened is written over only when the author says so.
      bool written = false;
      for (uint64_t basis = 0; !written && mayWriteFloor(s, floor, basis);) {
        WriteUnderWay writing(s, Screen::ShowOpenedFloor);
        written = writeFloorFile(s, std::optional<uint64_t>(basis));
      }
      if (written) {
        rememberSavedFloor(s);
        using namespace scenario::codes;
        s.TL[size_t(floor - 1)][kTLNoTeleportIn] = s.FS[kFSNoTeleportIn];
        s.TL[size_t(floor - 1)][kTLAlignment] = s.FS[kFSAlignment];
      }
      s.TT[kTTFloorNumber] = slot;
    }
    saveMainData(s);
  } catch (const con::ResumeAt<Screen>&) {
    // The error handler has said why; the work goes on where it was.
    s.TT[kTTFloorNumber] = slot;
    s.currentFileName = fileName;
    return false;
  }
  // A save the author chose not to write over another program's leaves the work in
  // memory only: that is no save, and ending still loses it.
  return !(floorToo && floorUnsaved(s)) && !mainDataUnsaved(s);
}

}  // namespace

// The tables are kept as they stand; images are made of them only when compared (the
// close question), which an opening or a save seldom leads to.
void rememberSavedMainData(State& s) {
  s.savedMainData = std::make_shared<const SavedMainData>(SavedMainData{s, s.ZP[0]});
}
void rememberSavedMainDataAsSeen(State& s) {
  if (!s.definitionTablesSeen) return rememberSavedMainData(s);
  s.savedMainData = s.definitionTablesSeen;
}
void forgetSavedMainData(State& s) {
  s.savedMainData.reset();
  s.savedFloor.reset();
}
void rememberSavedFloor(State& s) {
  s.savedFloor = SavedFloor{s.F, s.FS, s.MSX, s.RD[scenario::kRDIdentity], s.currentFloor};
}
void forgetSavedFloor(State& s) { s.savedFloor.reset(); }

bool mainDataUnsaved(const State& s) {
  return s.savedMainData &&
         mainDataBytes(s.savedMainData->tables, s.savedMainData->pin) != mainDataBytes(s, s.ZP[0]);
}
bool floorUnsaved(const State& s) {
  return s.savedFloor && floorBytes(*s.savedFloor) != floorBytes(s, s.currentFloor);
}

bool mayEnd(State& s) {
  const bool floorChanged = floorUnsaved(s);
  if (!floorChanged && !mainDataUnsaved(s)) return true;
  // While a save is under way (its question to write over another program's save is
  // showing) nothing can be saved from here: the author may end without saving or go
  // back to it.
  const bool canSave = !s.writing;
  con::Scoped asking(s.askingToEnd, true);
  con::SavedScreen under;
  for (;;) {
    showLine(canSave ? kQuestion : kQuestionWhileWriting);
    int key;
    do key = upperKey(con::waitKey());  // every other key is ignored
    while (key != 'N' && key != 'Z' && key != con::kKeyEsc && !(key == 'Y' && canSave));
    if (key == 'N') return true;
    if (key != 'Y') break;
    if (saveBeforeEnding(s, floorChanged && floorUnsaved(s))) return true;
  }
  under.restore();
  return false;
}

void askBeforeClosing(State& s) {
  // The question already shows (asked on the way out): a close of the window is no
  // answer to it, an interrupt ends at once.
  if (s.askingToEnd) {
    if (con::closeByInterrupt()) throw con::Quit{0};
    return;
  }
  if (mayEnd(s)) throw con::Quit{0};
}

}  // namespace editor
