// Start-up, the dispatcher, the title block, the top menu, the edit menu and the ways
// out of the editor.
#include "editor/shell.h"

#include <cstdio>
#include <iterator>

#include "console/console.h"
#include "editor/close.h"
#include "editor/lists.h"
#include "editor/map/map_editor.h"
#include "editor/rules/rules.h"
#include "editor/tables/tables.h"
#include "scenario/basic.h"
#include "scenario/names.h"

namespace editor {

namespace {

// The whole part of a key's numeric value: a digit's value, 0 for any other key.
int keyValue(int key) { return (key >= '0' && key <= '9') ? key - '0' : 0; }

// What is open as the dispatcher enters `next`: while a scenario is being chosen,
// opened or created nothing is (the tables are the previous scenario's or half read);
// a floor is open from when the map editor shows it until it leaves it.
void noteOpenWork(State& s, Screen next) {
  switch (next) {
    case Screen::EditorTitle:
    case Screen::AskScenarioToCreate:
    case Screen::CreateScenario:
    case Screen::AskScenarioToModify:
    case Screen::LoadDefinitionFile:
    case Screen::LoadRosterFile:
    case Screen::CheckPinOnOpen:
    case Screen::VerifyMainData:
    case Screen::DataMismatch:
      forgetSavedMainData(s);
      break;
    case Screen::ShowOpenedFloor:
      rememberSavedFloor(s);
      break;
    default:
      forgetSavedFloor(s);
      break;
  }
}

}  // namespace

// ---- start-up and the dispatcher ----------------------------------------------------------

void runEditor(State& s) {
  // The work tables are part of State and start as zeros and empty texts.
  {
    con::HandlerScope handler([&s](const con::FileError& e) { return editorErrorHandler(s, e); });
    con::timerEvents(false);
    TEIGI(s);

    // The close button asks first while there is unsaved work (editor/close.h).
    con::CloseHandlerScope closing([&s] { askBeforeClosing(s); });

    Screen next = Screen::EditorTitle;
    while (next != Screen::End) {
      try {
        ScreenInfo screen = screenInfo(next);
        noteOpenWork(s, next);
        // A screen of an editor that is not part of the program yet is never entered
        // through the menus; should anything resume there, the edit menu stands in.
        const Screen now = next;
        next = screen.built ? screen.fn(s) : Screen::EditMenu;
        // The opening's checks kept the tables as read (rememberMainFiles) on the way.
        if (now == Screen::VerifyMainData && next == Screen::EditMenu) rememberSavedMainDataAsSeen(s);
      } catch (const con::ResumeAt<Screen>& r) {
        next = r.screen;
      } catch (const con::FileError& e) {
        // A numbered error raised outside a file operation (a number beyond what the
        // tables hold): the handler's general road, which cannot retry anything.
        next = Screen::QuitEditor;
        try {
          editorErrorHandler(s, e);
        } catch (const con::ResumeAt<Screen>& r) {
          next = r.screen;
        }
      }
    }
  }  // the error handler is removed before the end
  endEditor(s);
}

ScreenInfo screenInfo(Screen id) {
  constexpr ScreenInfo notBuilt{nullptr, false};
  auto built = [](ScreenFn fn) { return ScreenInfo{fn, true}; };
  switch (id) {
    case Screen::EditorTitle: return built(editorTitle);
    case Screen::AskScenarioToCreate: return built(askScenarioToCreate);
    case Screen::CreateScenario: return built(createScenario);
    case Screen::AskScenarioToModify: return built(askScenarioToModify);
    case Screen::LoadDefinitionFile: return built(loadDefinitionFile);
    case Screen::LoadRosterFile: return built(loadRosterFile);
    case Screen::CheckPinOnOpen: return built(checkPinOnOpen);
    case Screen::VerifyMainData: return built(verifyMainData);
    case Screen::DataMismatch: return built(editorDataMismatch);
    case Screen::FloorDataMismatch: return built(floorDataMismatch);
    case Screen::EditMenu: return built(editMenu);
    case Screen::SaveAndEndMenu: return built(saveAndEndMenu);
    // The editors of the scenario's parts, each still to come. Their screens run the
    // editor's routine and go back where they were opened from: SYSTM to the edit
    // menu; MONST and ITEM clear the screen first, then back to the edit menu; LOOK
    // (roster row TT(8)) and PARTY back to the character list, which draws itself anew.
    case Screen::RulesEditor: return built(rulesEditor);
    case Screen::MapEditor: return built(mapEditorFloorPrompt);
    case Screen::MapEditorFloorPrompt: return built(mapEditorFloorPrompt);
    case Screen::ShowOpenedFloor: return built(mapEditorOpenedFloor);  // the floor read or created
    case Screen::MonsterEditor: return built(monsterEditor);
    case Screen::ItemEditor: return built(itemEditor);
    case Screen::CharacterEditor: return built(characterEditor);
    case Screen::PartyPosition: return built(partyPosition);
    case Screen::MissingFloor: return built(missingFloor);
    case Screen::CharacterList: return built(characterList);
    case Screen::ChangePin: return built(changePin);
    case Screen::QuitEditor: return built(quitEditor);
    case Screen::End: return notBuilt;
  }
  return notBuilt;
}

// ---- name tables, title block, help ---------------------------------------------------------

void TEIGI(State& s) {
  con::randomize(static_cast<uint32_t>(con::localSeconds()));
  scenario::fillNames(s.TP, scenario::kMonsterTypeNames);
  scenario::fillNames(s.MR, scenario::kMiracleNames);
  scenario::fillNames(s.N, scenario::kAbilityNames);
  scenario::fillNames(s.SX, scenario::kStatusNames);
  scenario::fillNames(s.A, scenario::kAlignmentLetters);
  scenario::fillNames(s.facingNames, scenario::kFacingNames);
}

void TITLE() {
  con::cls();
  con::printAt(17, 2, "ＯＳＫＥＲＲＡ", 3);
  con::printAt(27, 4, "ＷＯＲＫＢＥＮＣＨ", 3);
  con::printAt(63, 3, "Version 1.0", 7);
  con::printAt(65, 5, "by OSK Project", 4);
  con::printAt(35, 6, "for  WINDOWS 95", 6);
  con::color(6);
}

void HYOJI4() {
  con::printAt(29, 13, "８桁以下の正の整数です");
  con::printAt(23, 16, "設定しないときは０を入力して下さい");
  con::printAt(21, 19, "一度暗証番号を設定すると,その数字を忘れた場合");
  con::printAt(19, 20, "シナリオの修正はできなくなりますので注意して下さい");
}

void showPleaseWait() { con::printAt(30, 15, "しばらくお待ち下さい"); }

// ---- the top menu -----------------------------------------------------------------------------

Screen editorTitle(State&) {
  con::flushKeys();
  TITLE();
  con::printAt(29, 10, "どれにしますか ?");
  con::printAt(25, 14, "１　シナリオの新規作成");
  con::printAt(25, 16, "２　既成シナリオの変更");
  con::printAt(25, 18, "０　プログラムを終了する");
  con::locate(31, 21);
  con::printLine("Hit 0 - 2 Key");
  for (;;) {
    switch (con::waitKey()) {
      case '0': return Screen::QuitEditor;
      case '1': return Screen::AskScenarioToCreate;
      case '2': return Screen::AskScenarioToModify;
      default: break;  // every other key is ignored
    }
  }
}

// ---- the edit menu ----------------------------------------------------------------------------

Screen editMenu(State& s) {
  s.TT[kTTScenarioOpen] = 1;
  TITLE();
  con::printAt(27, 6, "どれを変更しますか ?      ");
  con::printAt(29, 8, "１　ＳＹＳＴＥＭ");
  con::printAt(29, 10, "２　ＭＡＰ");
  con::printAt(29, 12, "３　ＭＯＮＳＴＥＲ");
  con::printAt(29, 14, "４  ＩＴＥＭ");
  con::printAt(29, 16, "５  ＣＨＡＲＡＣＴＥＲ");
  con::printAt(29, 18, "６  暗証番号の変更");
  con::printAt(29, 20, "０  ＳＡＶＥ(ＭＡＰ以外) および ＥＤＩＴ 終了");
  con::printAt(31, 23, "Hit 0 - 6 Key");
  for (;;) {
    // A key that is not a digit counts as 0, the save-and-end entry; "7" to "9" and
    // the entries of editors not yet in the program are ignored.
    size_t key = static_cast<size_t>(keyValue(con::waitKey()));
    if (key < std::size(kEditMenuEntries) && isBuilt(kEditMenuEntries[key]))
      return kEditMenuEntries[key];
  }
}

// ---- the save-and-end screen --------------------------------------------------------------------

Screen saveAndEndMenu(State& s) {
  saveMainData(s);
  con::busyPointer(false);
  con::cls();
  con::color(6);
  con::printAt(25, 9, "１　ＭＥＮＵに戻る");
  con::printAt(25, 12, "０　プログラムを終了する");
  con::printAt(29, 16, "Hit 0 - 1 Key");
  for (;;) {
    switch (keyValue(con::waitKey())) {
      case 0: return Screen::QuitEditor;
      case 1:
        s.savedFloorRestrictions = s.TL;
        return Screen::EditMenu;
      default: break;  // "2" to "9"
    }
  }
}

// ---- the character list -------------------------------------------------------------------------

Screen characterList(State& s) {
  // Drawn anew each time it is entered: LOOK and PARTY come back here, and either may
  // have changed a name or a status.
  con::cls();
  for (int r = 0; r < scenario::kRoster; ++r) {
    char number[4];
    std::snprintf(number, sizeof number, "%2d", r + 1);
    con::printAt(28, r + 4, number, 7);
    con::printAt(33, r + 4, s.C[r][scenario::kCStatus] == scenario::kStatusEmpty ? std::string("未登録") : s.CX[r], 6);
  }
  con::printAt(29, 2, "戻るときは 0");
  for (;;) {
    static constexpr std::string_view kPrompt = "誰を変更しますか ?  ";
    con::locate(27, 1);
    std::string answer = con::inputNumberText(kPrompt);
    // Compared as a real number: an answer too large for any table is only out of
    // range, and asked again like one.
    std::optional<double> v = numberValue(answer);
    double n = v ? scenario::INT(*v) : -1;
    if (n == 0) return Screen::EditMenu;
    if (n == 99 && isBuilt(Screen::PartyPosition)) return Screen::PartyPosition;
    if (n >= 1 && n <= 20 && isBuilt(Screen::CharacterEditor)) {
      s.TT[kTTRosterRow] = static_cast<float>(n - 1);
      return Screen::CharacterEditor;
    }
    // Asked again in place; the previous answer is blanked first.
    blankAnswer(27, 1, kPrompt.size() + answer.size());
  }
}

// ---- the PIN change ---------------------------------------------------------------------------

Screen changePin(State& s) {
  con::cls();
  HYOJI4();
  s.ZP[0] = askPin(29, 10);
  con::cls();
  showPleaseWait();
  saveMainData(s);
  return Screen::EditMenu;
}

// ---- the quit path ------------------------------------------------------------------------------

Screen quitEditor(State& s) {
  if (s.TT[kTTScenarioOpen] == 0) return Screen::End;
  if (s.TL == s.savedFloorRestrictions) {
    // Work that only memory holds (a save not written over another program's) is
    // asked about as at the close button; going on leads back to the edit menu.
    if (!mayEnd(s)) return Screen::EditMenu;
    con::cls();
    return Screen::End;
  }
  con::cls();
  // In the colour selected last: after the error handler, its colour 3.
  con::locate(19, 9);
  con::print("ＭＡＰのＳＹＳＴＥＭ領域を変更しています");
  con::locate(19, 12);
  con::print("ＭＡＩＮ ＤＡＴＡをＳＡＶＥしてください");
  con::locate(31, 16);
  con::print("Hit Any Key");
  con::waitKey();
  return Screen::EditMenu;
}

void endEditor(State&) {
  con::busyPointer(false);
  con::cls();
}

}  // namespace editor
