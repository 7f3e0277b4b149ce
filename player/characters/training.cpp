// The training grounds (TRAIN): the menu, the roster list and the character menu with
// viewing, renaming, deleting and reordering, deleting all characters and a new game.
#include "player/characters/training.h"

#include "console/console.h"
#include "console/flow.h"
#include "player/characters/characters.h"
#include "player/characters/common.h"
#include "player/routines.h"

namespace player {

namespace chars {

namespace {

constexpr int kNameBytes = 12;

bool rowUsed(const State& st, int r) { return whole(st.C[r][kCStatus]) != kStatusEmpty; }
// The field packs floor x 1000 + level: 3012 is level 12 on floor 3, and a value below 1000
// belongs to a character in town.
bool inDungeon(const State& st, int r) { return whole(st.C[r][kCFloorLevel]) / 1000 > 0; }

// ---- the menu -----------------------------------------------------------------------

TrainStep menu(Training& t) {
  State& st = t.st;
  con::cls();
  con::color(6);
  con::printAt(30, 5, "どれにしますか ?");
  if (rowUsed(st, 19)) con::color(2);
  con::printAt(23, 8, "１　キャラクターを新規に作成する");
  // state rules which keys the loop below takes. 0: row 0 is used and 0 to 5 all work. 2: the
  // roster is empty and D holds nothing above 0, so 2, 4 and 5 are refused. 1: the roster is empty
  // but D has an entry, so only 2 and 4 are refused. Looking at row 0 alone is enough while used
  // rows stand together from the top, which deleteCharacter keeps up by closing the gap.
  int state = 0;
  if (!rowUsed(st, 0)) {
    con::color(2);
    state = 2;
  } else {
    con::color(6);
  }
  con::printAt(23, 10, "２　既成のキャラクターを操作する");
  con::color(6);
  con::printAt(23, 12, "３  レベルアップに必要な経験値を見る");
  if (state == 2) con::color(2);
  con::printAt(23, 14, "４　既成のキャラクターをすべて削除する");
  if (state == 2) {
    // The break leaves only the inner loop, so the outer condition tests state again to stop at
    // the first entry found.
    for (int y = 0; y < scenario::kMapSize && state == 2; ++y)
      for (int x = 0; x < scenario::kMapSize; ++x)
        if (st.D[x][y][0] > 0) {
          con::color(6);
          state = 1;
          break;
        }
  }
  con::printAt(23, 16, "５　ゲームを最初から新規に始める");
  con::color(6);
  con::printAt(23, 18, "０  街に戻る");
  con::printAt(32, 22, "Hit 0 - 5 Key");
  for (;;) {
    const int v = readDigitKey(st);
    if (v > 5) continue;
    if (state != 0 && (v == 2 || v == 4)) continue;
    if (state == 2 && v == 5) continue;
    switch (v) {
      case 0: return TrainStep::Leave;
      case 1: return TrainStep::Create;
      case 2: return TrainStep::RosterList;
      case 3: return TrainStep::ExperienceTable;
      case 4: return TrainStep::DeleteAll;
      default: return TrainStep::NewGame;
    }
  }
}

// Clears the screen, shows "Input Y - N" and leaves the cursor where the question goes.
void yesNoQuestionScreen() {
  con::cls();
  con::printAt(31, 15, "Input Y - N");
  con::locate(19, 11);
}

// ---- the roster list and the character menu -------------------------------------------

std::string statusWord(const State& st, int c) {
  const int x = whole(st.C[c][kCStatus]);
  // The order of the tests decides the word: the floor first, so a dead character in the dungeon
  // shows SX(9), then the three exact codes, and only then the range and digit tests that such a
  // code might also match.
  if (inDungeon(st, c)) return st.SX[9];
  if (x == kStatusLost) return st.SX[8];
  if (x == kStatusSpirit) return st.SX[7];
  if (x == kStatusDead) return st.SX[6];
  if (x > 9999) return st.SX[5];
  if (digit(x, 2) == 1) return st.SX[3];
  if (digit(x, 3) == 1) return st.SX[4];
  return st.SX[1];
}

TrainStep rosterList(Training& t) {
  State& st = t.st;
  con::cls();
  t.sheetShown = false;
  con::color(7);
  con::printAt(3, 0, "キャラクター名　　クラス　    　      　レベル      ＨＰ");
  t.listed = 0;
  for (int c = 0; c < scenario::kRoster; ++c) {
    if (!rowUsed(st, c)) continue;
    // Row r is listed as number r + 1 on screen line r + 1; askCharacter and renameCharacter rely
    // on both.
    const int row = c + 1;
    con::printAt(0, row, fieldText(c + 1, 2), 7);
    con::color(6);
    ++t.listed;
    con::printAt(3, row, st.CX[c]);
    if (whole(st.S[3]) == 1) con::printAt(17, row, alignmentLetter(st, c));
    con::printAt(20, row, st.LX[classOf(st, c)]);
    if (whole(st.S[2]) == 0) con::printAt(32, row, st.GX[digit(st.C[c][kCType], 3) % scenario::kRaces]);
    con::printAt(44, row, fieldText(whole(st.C[c][kCFloorLevel]) % 1000, 3));
    con::printAt(51, row, fieldText(st.C[c][kCHp], 4) + " /");
    con::printAt(57, row, numberField(st.C[c][kCMaxHp], 10));
    con::printAt(67, row, statusWord(st, c));
  }
  return TrainStep::AskCharacter;
}

TrainStep askCharacter(Training& t) {
  State& st = t.st;
  con::printAt(19, 22, blanks(55));
  con::printAt(19, 23, blanks(55));
  for (;;) {
    con::printAt(25, 23, "0 -" + numberText(t.listed) + "     0  MENU に戻る");
    const int v = answerNumber(askLine(st, 19, 22, "どのキャラクターですか ?  "));
    if (v < 0 || v > t.listed) continue;
    if (v == 0) return TrainStep::Menu;
    t.chosen = v - 1;
    if (!rowUsed(st, t.chosen)) return TrainStep::AskCharacter;
    return TrainStep::CharacterMenu;
  }
}

TrainStep characterMenu(Training& t) {
  State& st = t.st;
  con::color(6);
  con::printAt(9, 22, blanks(70));
  con::printAt(9, 23, blanks(70));
  const bool changeAllowed = whole(st.S[36]) == 0;
  con::printAt(5, 22, "Name " + st.CX[t.chosen] + "      どれにしますか ?      Hit 0 -" +
                          numberText(5 - whole(st.S[36])) + "Key");
  con::printAt(3, 23, "1 データ確認  2 名前の変更  3 削除  4 登録順の変更");
  con::printAt(55, 23, changeAllowed ? "5 クラスの変更  0 戻る" : "0 戻る");
  for (;;) {
    const int v = readDigitKey(st);
    if (v > 5) continue;
    if (v == 5 && (!changeAllowed || inDungeon(st, t.chosen))) continue;
    // showSheet serves both key 1 and key 5 and reads this to tell them apart.
    t.choice = v;
    switch (v) {
      case 0: return TrainStep::RosterList;
      case 1: return TrainStep::ShowSheet;
      case 2: return TrainStep::Rename;
      case 3: return TrainStep::Delete;
      case 4: return TrainStep::Reorder;
      default: return TrainStep::ShowSheet;
    }
  }
}

TrainStep showSheet(Training& t) {
  State& st = t.st;
  st.TT[kTTRow] = static_cast<float>(t.chosen);
  // Lasts until rosterList redraws the list; renameCharacter uses it to find where the name
  // stands.
  t.sheetShown = true;
  LOOK(st);
  con::printAt(0, 4, blanks(80));
  if (t.choice == 5) return TrainStep::ClassChange;
  con::printAt(29, 23, "Hit Any Key", 6);
  readDigitKey(st);
  return TrainStep::CharacterMenu;
}

TrainStep renameCharacter(Training& t) {
  State& st = t.st;
  blankRows(21, 23);
  con::printAt(21, 23, "１２字（全角６字）以内       現在  " + st.CX[t.chosen]);
  const std::string answer = askLine(st, 19, 22, "新しい名前は何にしますか ?  ");
  if (answer.empty()) return TrainStep::CharacterMenu;
  st.CX[t.chosen] = cutText(answer, kNameBytes);
  const int col = t.sheetShown ? 38 : 3;
  const int row = t.sheetShown ? 0 : t.chosen + 1;
  con::printAt(col, row, blanks(kNameBytes));
  con::printAt(col, row, st.CX[t.chosen]);
  return TrainStep::CharacterMenu;
}

// ---- deleting -------------------------------------------------------------------------

TrainStep deleteCharacter(Training& t) {
  State& st = t.st;
  const int c = t.chosen;
  blankRows(21, 23);
  const int status = whole(st.C[c][kCStatus]);
  if (status != kStatusLost || st.C[c][kCFloorLevel] >= 1000) {
    con::printAt(19, 22, status != kStatusLost ? "削除できるのは消失したキャラクターだけです !"
                                               : "削除できるのは街にいるキャラクターだけです !");
    con::printAt(29, 23, "Hit Any Key");
    readDigitKey(st);
    return TrainStep::CharacterMenu;
  }
  for (;;) {
    blankRows(21, 23);
    con::printAt(23, 22, st.CX[c]);
    con::printAt(55, 22, "Input Y - N");
    const Answer a = yesNoAnswer(askLine(st, 19, 23, "本当に削除してもいいですか ?  "));
    if (a == Answer::No) return TrainStep::AskCharacter;
    if (a == Answer::Yes) break;
  }
  // Closes the gap by moving each later row up one place, so used rows stay together from the top
  // and list numbers keep matching rows.
  for (int r = c; r < scenario::kRoster - 1; ++r) {
    st.CX[r] = st.CX[r + 1];
    // The abilities field is split between two owners: its multiple of 10000 stays with the roster
    // row and the remainder moves with the character. With 12345 in this row and 678 in the next,
    // this row becomes 10678.
    for (int k = 0; k < scenario::kCharFields; ++k)
      if (k != kCAbilities) st.C[r][k] = st.C[r + 1][k];
    st.C[r][kCAbilities] = static_cast<float>(whole64(st.C[r][kCAbilities]) / 10000 * 10000 +
                                              whole64(st.C[r + 1][kCAbilities]) % 10000);
    st.ZC[r] = st.ZC[r + 1];
  }
  st.CX[19].clear();
  st.C[19].fill(0);
  st.ZC[19].fill(0);

  const int size = partySize(st);
  int slot = 0;
  // Party entries are roster row + 1, so they must follow the move. Deleting row 4 from a party of
  // 2, 5, 7 first gives 2, 5, 6 with slot 2 noted; the shift below then leaves 2, 6, a cleared
  // third entry and a size of 2.
  for (int i = 1; i <= size; ++i) {
    const int m = whole(st.P[i]);
    if (m == c + 1) slot = i;
    if (m > c + 1) st.P[i] = static_cast<float>(m - 1);
  }
  if (slot > 0) {
    for (int j = slot; j < size; ++j) st.P[j] = st.P[j + 1];
    st.P[size] = 0;
    st.P[kPSize] = static_cast<float>(size - 1);
  }
  return TrainStep::RosterList;
}

void clearRosterAndParty(State& st) {
  for (int r = 0; r < scenario::kRoster; ++r) blankRosterRow(st, r);
  // P also holds the party's size, position and square, so these go to 0 together with the
  // members.
  st.P.fill(0);
}

TrainStep deleteAll(Training& t) {
  State& st = t.st;
  for (;;) {
    yesNoQuestionScreen();
    const Answer a = yesNoAnswer(askLine(st, 19, 11, "本当に全員削除してよろしいですか ?  "));
    if (a == Answer::No) return TrainStep::Menu;
    if (a == Answer::Yes) break;
  }
  // blankRosterRow keeps each row's 10000 flag, so deleting everyone does not reset it; newGame
  // does.
  clearRosterAndParty(st);
  return TrainStep::Menu;
}

TrainStep newGame(Training& t) {
  State& st = t.st;
  for (;;) {
    yesNoQuestionScreen();
    const Answer a = yesNoAnswer(askLine(st, 19, 11, "本当にすべて更新してよろしいですか ?  "));
    if (a == Answer::No) return TrainStep::Menu;
    if (a == Answer::Yes) break;
  }
  for (auto& plane : st.D)
    for (auto& column : plane) column.fill(0);
  // Must come before clearRosterAndParty: blankRosterRow looks at this field to decide whether to
  // keep the 10000 flag, and at 0 the flag is dropped.
  for (int r = 0; r < scenario::kRoster; ++r) st.C[r][kCAbilities] = 0;
  // Starts at 1 because B(0) is no item: it takes the message pause setting, which a new game
  // leaves alone.
  for (int i = 1; i < scenario::kItems; ++i) st.B[i] = st.BO[i];
  clearRosterAndParty(st);
  return TrainStep::Menu;
}

// ---- reordering -------------------------------------------------------------------------

TrainStep reorder(Training& t) {
  State& st = t.st;
  const int c = t.chosen;
  // n becomes the number of used rows, found as the index of the first empty one, and is the
  // highest number accepted; with one character there is nobody to change with.
  int n = scenario::kRoster;
  for (int r = 0; r < scenario::kRoster; ++r)
    if (!rowUsed(st, r)) {
      n = r;
      break;
    }
  if (n <= 1) return TrainStep::CharacterMenu;
  con::printAt(0, 22, blanks(79));
  con::printAt(0, 23, blanks(79));
  con::printAt(11, 22, st.CX[c]);
  con::color(6);
  con::printAt(32, 23, "Input 0 -" + numberText(n) + "     0  MENU に戻る");
  int v = 0;
  for (;;) {
    v = answerNumber(askLine(st, 30, 22, "誰と変更しますか ?  "));
    if (v >= 0 && v <= n) break;
  }
  if (v == 0) return TrainStep::CharacterMenu;
  const int d = v - 1;
  std::swap(st.CX[c], st.CX[d]);
  for (int k = 0; k < scenario::kCharFields; ++k)
    if (k != kCAbilities) std::swap(st.C[c][k], st.C[d][k]);
  // Both values are read before either is written. As in deleteCharacter, the multiple of 10000
  // stays with the row: 12345 and 678 become 10678 and 2345.
  const int64_t ec = whole64(st.C[c][kCAbilities]), ed = whole64(st.C[d][kCAbilities]);
  st.C[c][kCAbilities] = static_cast<float>(ec / 10000 * 10000 + ed % 10000);
  st.C[d][kCAbilities] = static_cast<float>(ed / 10000 * 10000 + ec % 10000);
  std::swap(st.ZC[c], st.ZC[d]);
  for (int i = 1; i <= partySize(st); ++i) {
    // The tests use the saved m, not P, so an entry just changed is not changed back: exchanging
    // rows 1 and 3 turns a party of 2, 4 into 4, 2.
    const int m = whole(st.P[i]);
    st.TT[i + 1] = static_cast<float>(m);
    if (m == c + 1) st.P[i] = static_cast<float>(d + 1);
    if (m == d + 1) st.P[i] = static_cast<float>(c + 1);
  }
  return TrainStep::RosterList;
}

con::StepFn<TrainStep, Training> stepFor(TrainStep s) {
  switch (s) {
    case TrainStep::Menu: return menu;
    case TrainStep::Create: return createCharacter;
    case TrainStep::RosterList: return rosterList;
    case TrainStep::AskCharacter: return askCharacter;
    case TrainStep::CharacterMenu: return characterMenu;
    case TrainStep::ShowSheet: return showSheet;
    case TrainStep::Rename: return renameCharacter;
    case TrainStep::Delete: return deleteCharacter;
    case TrainStep::Reorder: return reorder;
    case TrainStep::ClassChange: return classChange;
    case TrainStep::ExperienceTable: return experienceTable;
    case TrainStep::DeleteAll: return deleteAll;
    case TrainStep::NewGame: return newGame;
    case TrainStep::Leave: break;
  }
  return menu;
}

}  // namespace

Answer yesNoAnswer(std::string_view line) {
  if (line == "Y" || line == "y" || line == "+") return Answer::Yes;
  if (line == "N" || line == "n" || line == "-") return Answer::No;
  return Answer::Other;
}

void blankRosterRow(State& st, int r) {
  const bool flag = st.C[r][kCAbilities] > 9999;
  st.CX[r].clear();
  st.C[r].fill(0);
  st.C[r][kCAge] = -32000;
  st.C[r][kCAbilities] = flag ? 10000 : 0;
  st.ZC[r].fill(0);
}

}  // namespace chars

Screen trainingGrounds(State& st) {
  chars::Training t{st};
  con::runSteps(t, chars::TrainStep::Menu, chars::stepFor);
  return Screen::TownMenu;
}

}  // namespace player
