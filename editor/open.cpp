// Opening a scenario to change: reading its two main files, the PIN check, the
// integrity checks and the load-time correction, and the refusal of a scenario whose
// files do not belong together.
#include <string>

#include "console/console.h"
#include "editor/shell.h"
#include "scenario/basic.h"
#include "scenario/datafiles.h"

namespace editor {

namespace {

// The stored title is cut to this many bytes, never in the middle of a character.
constexpr long kTitleBytes = 36;

}  // namespace

Screen loadDefinitionFile(State& s) {
  TITLE();
  con::locate(25, 11);
  con::printLine("ただいま ＤＡＴＡ 読み込み中");
  showPleaseWait();
  ReadingFor reading(s, kContextOpening);
  s.currentFileName = scenario::definitionFileName(s.DA1);
  scenario::Check c = con::guardedValue<scenario::Check>(
      [&] { return scenario::readDefinitionFile(s, s.mainFiles); });
  // A file too short, or with a line that holds no number where one belongs, is not
  // this scenario's definition file.
  if (c != scenario::Check::Ok) return Screen::DataMismatch;

  std::string& title = s.SN[0];
  if (!title.empty()) {
    title = scenario::cutText(title, kTitleBytes);
    int w = static_cast<int>(title.size() / 2);
    con::locate(33 - w, 19);
    con::print("シナリオ名   " + title);
  }
  return Screen::LoadRosterFile;
}

Screen loadRosterFile(State& s) {
  ReadingFor reading(s, kContextOpening);
  s.currentFileName = scenario::rosterFileName(s.DA1);
  scenario::Check c = con::guardedValue<scenario::Check>(
      [&] { return scenario::readRosterFile(s, s.mainFiles); });
  if (c != scenario::Check::Ok) return Screen::DataMismatch;
  return Screen::CheckPinOnOpen;
}

Screen checkPinOnOpen(State& s) {
  scenario::PinHalves stored = scenario::unmaskIdentityAndPin(s, s.mainFiles);
  if (!scenario::pinIsSet(stored)) {
    s.ZP[0] = 0;
    return Screen::VerifyMainData;
  }
  con::cls();
  int32_t typed = askPin(29, 11);
  if (scenario::pinMatches(stored, typed)) {
    s.ZP[0] = typed;
    con::printAt(35, 15, "ＯＫ");
    return Screen::VerifyMainData;
  }
  con::printAt(33, 15, "違います !");
  con::sleep10(100);
  return Screen::EditorTitle;
}

Screen verifyMainData(State& s) {
  s.TT[kTTRosterKey] = static_cast<float>(s.mainFiles.rosterKey);
  if (scenario::verifyMainData(s, s.mainFiles) != scenario::Check::Ok)
    return Screen::DataMismatch;
  s.savedFloorRestrictions = s.TL;

  // A spell stored without a cost (W(s,1) below 1000) costs as many points as its
  // level; its school and level digits stay. Made in memory only, until the next save.
  for (int spell = 1; spell <= 80; ++spell) {
    float& w = s.W[spell][1];
    if (w >= 1000) continue;
    std::optional<int32_t> whole = scenario::roundHalfEven(w);
    if (!whole) return Screen::DataMismatch;  // a value no table can hold
    int32_t level = scenario::MOD(*whole, 10);
    int32_t rest = scenario::MOD(*whole, 1000);
    w = static_cast<float>(1000 * level + rest);
  }
  rememberMainFiles(s, s.mainFiles.definitionHash, s.mainFiles.rosterHash);
  return Screen::EditMenu;
}

namespace {
void showMismatch() {
  con::locate(29, 15);
  con::print("  ＤＡＴＡが違います  ");
  con::sleep10(100);
}
}  // namespace

Screen editorDataMismatch(State&) {
  showMismatch();
  return Screen::EditorTitle;
}

// A floor file of another scenario or another floor: the scenario stays open, so the
// author goes back to the floor prompt rather than to the top menu with unsaved edits.
Screen floorDataMismatch(State&) {
  showMismatch();
  return Screen::MapEditorFloorPrompt;
}

}  // namespace editor
