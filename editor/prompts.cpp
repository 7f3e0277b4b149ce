// The scenario name prompts and the road that creates a new scenario.
#include <string>
#include <utility>

#include "console/console.h"
#include "editor/shell.h"
#include "scenario/basic.h"
#include "scenario/datafiles.h"
#include "scenario/defaults.h"

namespace editor {

namespace {

const std::string kBlanks50(50, ' ');

// The scenario letter: the first byte of the answer, or none.
std::string firstByte(const std::string& answer) { return answer.substr(0, 1); }

// The answer area of both prompts: 50 blanks, then the question in colour 7.
std::string askName(std::string_view prompt) {
  con::printAt(21, 10, kBlanks50);
  con::locate(21, 10);
  con::color(7);
  return con::inputText(prompt);
}

}  // namespace

Screen askScenarioToModify(State& s) {
  s.TT[kTTScenarioOpen] = 0;
  TITLE();
  con::printAt(23, 13, "数字または英字１文字 (半角に限る)", 6);
  con::printAt(20, 21, "ＭＥＮＵに戻るときは 0 を入力して下さい");
  con::printAt(11, 17, "（サンプルシナリオ 1 , 2 , 3 のうち変更できるのは 3 だけです）");
  for (;;) {
    s.DA1 = firstByte(askName("変更するシナリオのファイル名は ?  "));
    if (s.DA1 == "0") return Screen::EditorTitle;
    // The samples 1 and 2 may not be changed; the third help text says why.
    if (s.DA1 == "1" || s.DA1 == "2" || !scenario::isScenarioLetter(s.DA1)) continue;
    return Screen::LoadDefinitionFile;
  }
}

namespace {
// A name in use: told for a second, then the answer area is asked again.
void refuseNameInUse() {
  con::color(3);
  con::printAt(23, 12, "その名のシナリオは既に存在しています");
  con::sleep10(100);
  con::printAt(21, 12, kBlanks50);
}
}  // namespace

Screen askScenarioToCreate(State& s) {
  TITLE();
  for (;;) {
    con::printAt(23, 14, "数字または英字１文字 (半角に限る)", 6);
    con::printAt(25, 17, "ただし 1 , 2 , 3 は使えません");
    con::printAt(19, 20, "ＭＥＮＵに戻るときは 0 を入力して下さい");
    // A name taken while its PIN was asked for is refused here, as a name in use.
    if (std::exchange(s.createdNameTaken, false)) refuseNameInUse();
    for (;;) {
      s.DA1 = firstByte(askName("作成するシナリオのファイル名は ?  "));
      if (s.DA1 == "0") return Screen::EditorTitle;
      if (s.DA1 == "1" || s.DA1 == "2" || s.DA1 == "3" ||
          !scenario::isScenarioLetter(s.DA1))
        break;  // asked again, help texts included
      // The name is free when its scenario definition file cannot be found: the error
      // handler then goes on at createScenario.
      {
        ReadingFor reading(s, kContextCreating);
        s.currentFileName = scenario::definitionFileName(s.DA1);
        con::guarded([&] { con::readFile(s.currentFileName); });
      }
      refuseNameInUse();
    }
  }
}

Screen createScenario(State& s) {
  TITLE();
  // The new scenario's PIN, its identity number, then every table's default.
  s.ZP[0] = askPin(29, 10);
  s.RD[0] = static_cast<float>(1000 + scenario::INT(con::rnd() * 8000));
  scenario::fillDefaultTables(s);
  s.RD[1] = 0;
  s.RD[2] = 0;

  // The whole scenario goes to disk before the author changes anything, so every
  // later road finds all its files.
  con::cls();
  con::printAt(23, 11, "ただいま ＤＡＴＡ ＦＩＬＥ 作成中");
  showPleaseWait();
  if (!createScenarioFiles(s)) {
    s.createdNameTaken = true;
    return Screen::AskScenarioToCreate;
  }
  return Screen::EditMenu;
}

}  // namespace editor
