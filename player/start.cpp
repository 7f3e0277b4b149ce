// The start of a scenario: the name tables, the title screen and the scenario prompt,
// reading and checking the two main files, and the load-time corrections that bring
// the tables into the form the rest of the player expects.
#include "console/console.h"
#include "console/files.h"
#include "player/detail.h"
#include "player/routines.h"
#include "player/screens.h"
#include "scenario/datafiles.h"
#include "scenario/names.h"

namespace player {

void setNameTables(State& st) {
  scenario::fillNames(st.SX, scenario::kStatusNames);
  scenario::fillNames(st.DX, scenario::kFacingNames);
  scenario::fillNames(st.AX, scenario::kAlignmentLetters);
  scenario::fillNames(st.N, scenario::kAbilityNames);
}

namespace {

void drawTitle() {
  con::cls();
  con::printAt(17, 2, "ＯＳＫＥＲＲＡ", 5);
  con::printAt(27, 4, "ＷＯＲＫＢＥＮＣＨ", 5);
  con::printAt(34, 6, "for WINDOWS 95", 6);
  con::printAt(63, 3, "Version 1.0", 7);
  con::printAt(65, 5, "Quorle", 4);
  con::locate(23, 14);
  con::color(6);
  con::printLine("数字または英字１文字 (半角に限る)");
}

void showTitleLine(State& st) {
  if (st.SN[0].empty()) return;
  st.SN[0] = cutText(st.SN[0], 60);
  const int n = static_cast<int>(st.SN[0].size());
  con::printAt(33 - n / 2, 17, "シナリオ名   " + st.SN[0], 7);
}

// The normal ability maximum: the absolute limit, or, relative to the races, the
// second-highest distinct base value of the races in use plus the margin. Never below
// 1, since the price rates and the random tests divide by it or scale with it.
int normalAbilityMaximum(const State& st) {
  const int limit = whole(st.S[13]);
  int value = limit;
  if (!(whole(st.S[2]) == 1 || limit < 40)) {
    int highest = 0;
    for (int r = 0; r < scenario::kRaces; ++r) {
      if (st.G[r][0] == 0) continue;
      for (int k = 1; k <= 8; ++k) highest = std::max(highest, whole(st.G[r][k]));
    }
    int second = 0;
    for (int r = 0; r < scenario::kRaces; ++r) {
      if (st.G[r][0] == 0) continue;
      for (int k = 1; k <= 8; ++k) {
        const int g = whole(st.G[r][k]);
        if (g > second && g < highest) second = g;
      }
    }
    value = second + limit - 50;
  }
  return std::max(value, 1);
}

void applyCorrections(State& st) {
  st.mapKey = 1;
  const int special = whole(st.S[14]);
  for (int c = 0; c < scenario::kRoster; ++c) {
    auto& rec = st.C[c];
    if (rec[kCHp] > rec[kCMaxHp]) rec[kCHp] = rec[kCMaxHp];
    if (c > 0 && rec[kCStatus] < kStatusDead) st.mapKey = 0;
    const int race = digit(rec[kCType], 3);
    // A race digit that names no race (an empty row of a damaged roster) takes the
    // absolute limit.
    const bool relative = special > 40 && race < scenario::kRaces;
    for (int j = 0; j < 4; ++j) {
      float& e = rec[kCAbilities + j];
      const int hundredsCap = relative ? whole(st.G[race][2 * j + 1]) + special - 50 : special;
      const int unitsCap = relative ? whole(st.G[race][2 * j + 2]) + special - 50 : special;
      if (pair(e, 0) > unitsCap) setPair(e, 0, unitsCap);
      if (pair(e, 2) > hundredsCap) setPair(e, 2, hundredsCap);
    }
  }
  st.TT[kTTPause] = st.B[0];
  if (st.TT[kTTPause] < 0 || st.TT[kTTPause] > 10000) st.TT[kTTPause] = kPauseNotSet;
  if (st.BO[0] > 0) st.mapKey = 1;
  if (whole(st.S[13]) == 99) st.S[13] = 60;
  if (whole(st.S[14]) == 99) st.S[14] = 65;
  for (int s = 1; s < scenario::kSpells; ++s) {
    float& w = st.W[s][1];
    if (w < 1000) w += static_cast<float>(digit(w, 0) * 1000);
  }
  st.TT[kTTAbilityMax] = static_cast<float>(normalAbilityMaximum(st));
}

}  // namespace

Screen loadScenario(State& st) {
  con::Scoped context(st.errorContext, State::ErrorContext::ScenarioLoad);
  scenario::MainFiles files;
  scenario::Check definition = scenario::Check::Ok, roster = scenario::Check::Ok;
  con::guarded([&] { definition = scenario::readDefinitionFile(st, files); });
  showTitleLine(st);
  con::guarded([&] { roster = scenario::readRosterFile(st, files); });
  if (definition != scenario::Check::Ok || roster != scenario::Check::Ok) return Screen::DataMismatch;
  if (scenario::verifyMainData(st, files) != scenario::Check::Ok) return Screen::DataMismatch;
  st.rosterSeen = files.rosterHash;
  st.rosterRead = scenario::rosterOf(st);
  st.definitionSeen = files.definitionHash;
  st.definitionRead = scenario::rosterBasisOf(st);
  applyCorrections(st);
  st.rosterAsSeen = scenario::rosterOf(st);
  st.rosterAsSeen.B[kBMessagePause] = st.TT[kTTPause];
  return Screen::TownMenu;
}

Screen startScenario(State& st) {
  setNameTables(st);
  drawTitle();
  con::color(7);
  con::locate(24, 11);
  // The answer is read as typed (only its first byte counts): a comma or a colon in it
  // is just another character.
  const std::string typed = con::inputRaw("シナリオのファイル名は ?  ");
  const std::string answer = typed.substr(std::min(typed.find_first_not_of(' '), typed.size()));
  st.DA1 = answer.substr(0, 1);
  con::color(7);
  con::printAt(9, 14, blanks(65));
  con::printAt(24, 11, "   ただいまＤＡＴＡ読み込み中      ");
  st.TT[kTTLoadPhase] = 0;
  // Anything but one half-width letter or digit names no scenario.
  if (!scenario::isScenarioLetter(st.DA1)) {
    con::Scoped context(st.errorContext, State::ErrorContext::ScenarioLoad);
    playerErrorHandler(st, con::kErrNotFound);
  }
  return loadScenario(st);
}

}  // namespace player
