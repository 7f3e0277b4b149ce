// Whole runs of the editor through the headless console: the top menu, creating and
// opening a scenario, the PIN roads, refused files, the edit menu and its entries.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "editor_flow.h"
#include "scenario/datafiles.h"

namespace {

using namespace editor_flow;

// The log line of a print at (col, row) in `colour`, as the console writes it.
std::string printed(int col, int row, int colour, const char8_t* text, const char* what = "print") {
  return std::string(what) + " " + std::to_string(col) + " " + std::to_string(row) + " " +
         std::to_string(colour) + " " + utf8(text);
}
// The same for a print with a line end.
std::string printedLine(int col, int row, int colour, const char8_t* text) {
  return printed(col, row, colour, text, "printline");
}

bool isEditMenu(const Dump& s) {
  return s.has(27, 6, "どれを変更しますか ?      ") && s.has(29, 8, "１　ＳＹＳＴＥＭ") &&
         s.has(29, 20, "０  ＳＡＶＥ(ＭＡＰ以外) および ＥＤＩＴ 終了") && s.has(31, 23, "Hit 0 - 6 Key");
}
bool isTopMenu(const Dump& s) {
  return s.has(29, 10, "どれにしますか ?") && s.has(31, 21, "Hit 0 - 2 Key");
}

// Number of lines of a file written one value per line, after checking its ending:
// every line ends in CR LF, and one 0x1A byte follows the last.
size_t valueLines(const std::vector<unsigned char>& b) {
  if (b.empty() || b.back() != 0x1A) return 0;
  size_t lines = 0;
  for (size_t i = 0; i + 1 < b.size(); ++i) {
    if (b[i] == '\n') {
      if (i == 0 || b[i - 1] != '\r') return 0;
      ++lines;
    }
  }
  return b[b.size() - 2] == '\n' ? lines : 0;
}

class EditorShellFlow : public EditorFlow {
 protected:
  // Creates scenario `letter` with the PIN answer and stops at the edit menu.
  void create(const std::string& letter, const std::string& pin = "", unsigned seed = 1) {
    Outcome r = run("1" + letter + "{enter}" + pin + "{enter}", seed);
    ASSERT_EQ(r.status, 3) << r.stderrText;
    ASSERT_TRUE(isEditMenu(r.screen));
  }
};

TEST_F(EditorShellFlow, TitleBlockAndTopMenuAtTheirPlacesAndColours) {
  Outcome r = run("");
  ASSERT_EQ(r.status, 3);
  const Dump& s = r.screen;
  ASSERT_TRUE(s.valid());
  struct Text {
    int col, row;
    const char* text;
    char colour;
  };
  const Text expected[] = {
      {17, 2, "ＯＳＫＥＲＲＡ", '3'},          {27, 4, "ＷＯＲＫＢＥＮＣＨ", '3'},
      {63, 3, "Version 1.0", '7'},              {65, 5, "by OSK Project", '4'},
      {35, 6, "for  WINDOWS 95", '6'},          {29, 10, "どれにしますか ?", '6'},
      {25, 14, "１　シナリオの新規作成", '6'},  {25, 16, "２　既成シナリオの変更", '6'},
      {25, 18, "０　プログラムを終了する", '6'}, {31, 21, "Hit 0 - 2 Key", '6'},
  };
  for (const Text& t : expected) {
    SCOPED_TRACE(t.text);
    EXPECT_TRUE(s.has(t.col, t.row, t.text));
    EXPECT_EQ(s.colourSet(t.col, t.row, std::string_view(t.text).size()), std::set<char>{t.colour});
  }
  // Nothing else on the screen: every other row is blank.
  for (int row : {0, 1, 7, 8, 9, 11, 12, 13, 15, 17, 19, 20, 22, 23}) EXPECT_TRUE(s.rowBlank(row)) << row;
}

TEST_F(EditorShellFlow, TopMenuIgnoresEveryKeyButTheThreeAndZeroEndsAtOnce) {
  Outcome r = run("3 9a{right}{esc}{enter}{bs}0");
  EXPECT_EQ(r.status, 0);
  size_t menu = r.find(printedLine(31, 21, 6, u8"Hit 0 - 2 Key"));
  ASSERT_NE(menu, std::string::npos);
  size_t zero = r.find("key 48", menu);
  ASSERT_NE(zero, std::string::npos);
  // The ignored keys draw nothing.
  for (size_t i = menu + 1; i < zero; ++i) EXPECT_EQ(r.log[i].rfind("key ", 0), 0u) << r.log[i];
  EXPECT_EQ(zero - menu - 1, 8u);
  // At the first visit "0" ends the program: no comparison, no warning, no file.
  for (size_t i = zero + 1; i < r.log.size(); ++i) EXPECT_EQ(r.log[i].rfind("print", 0), std::string::npos);
  EXPECT_TRUE(files().empty());
}

TEST_F(EditorShellFlow, CreateWithoutPinWritesExactlySeventeenFilesThenOpensAgain) {
  Outcome r = run("1Z{enter}{enter}");
  ASSERT_EQ(r.status, 3) << r.stderrText;
  EXPECT_EQ(files(), scenarioFiles("Z"));
  EXPECT_TRUE(r.logged(printed(29, 10, 6, u8"暗証番号は ?  ")));
  size_t making = r.find(printed(23, 11, 6, u8"ただいま ＤＡＴＡ ＦＩＬＥ 作成中"));
  ASSERT_NE(making, std::string::npos);
  EXPECT_EQ(r.log[making + 1], printed(30, 15, 6, u8"しばらくお待ち下さい"));
  // Both progress lines stay until the edit menu clears the screen.
  EXPECT_EQ(r.log[making + 2], "cls");
  EXPECT_TRUE(isEditMenu(r.screen));
  // The question hides the title block's last line.
  EXPECT_EQ(r.screen.text(27, 6, 26), "どれを変更しますか ?      ");
  EXPECT_EQ(valueLines(bytes("Z-S.DAT")), size_t(scenario::kDefinitionLines));
  EXPECT_EQ(valueLines(bytes("Z-C.DAT")), size_t(scenario::kRosterLines));
  for (const char* f : {"Z-1F.DAT", "Z-9F.DAT", "Z-AF.DAT", "Z-FF.DAT"})
    EXPECT_EQ(valueLines(bytes(f)), size_t(scenario::kFloorLines)) << f;

  Outcome open = run("2Z{enter}");
  ASSERT_EQ(open.status, 3) << open.stderrText;
  EXPECT_TRUE(open.logged(printedLine(25, 11, 6, u8"ただいま ＤＡＴＡ 読み込み中")));
  EXPECT_FALSE(open.logged(printed(29, 11, 6, u8"暗証番号は ?  ")));  // no PIN: not asked
  EXPECT_TRUE(isEditMenu(open.screen));
  EXPECT_EQ(files(), scenarioFiles("Z"));
}

TEST_F(EditorShellFlow, CreatingReplacesStrayFilesOfAFreeName) {
  std::ofstream(work / "Y-C.DAT") << "left over";
  std::ofstream(work / "Y-3F.DAT") << "left over";
  create("Y");
  EXPECT_EQ(files(), scenarioFiles("Y"));
  EXPECT_EQ(valueLines(bytes("Y-C.DAT")), size_t(scenario::kRosterLines));
  EXPECT_EQ(valueLines(bytes("Y-3F.DAT")), size_t(scenario::kFloorLines));
}

TEST_F(EditorShellFlow, NameInUseIsAskedAgainAndNoSuchScenarioReturnsToThePrompt) {
  create("Z");
  std::vector<unsigned char> before = bytes("Z-S.DAT");
  Outcome r = run("1Z{enter}0{enter}0");
  EXPECT_EQ(r.status, 0);
  size_t inUse = r.find(printed(23, 12, 3, u8"その名のシナリオは既に存在しています"));
  ASSERT_NE(inUse, std::string::npos);
  EXPECT_EQ(r.log[inUse + 1], "sleep 1000");
  EXPECT_EQ(r.log[inUse + 2], "print 21 12 3 " + std::string(50, ' '));
  // Asked again without the help texts being drawn again.
  EXPECT_EQ(r.count(printed(23, 14, 6, u8"数字または英字１文字 (半角に限る)")), 1u);
  EXPECT_EQ(r.count(printed(21, 10, 7, u8"作成するシナリオのファイル名は ?  ")), 2u);
  EXPECT_EQ(bytes("Z-S.DAT"), before);

  Outcome missing = run("2Q{enter}0{enter}0");
  EXPECT_EQ(missing.status, 0);
  size_t none = missing.find(printed(23, 11, 3, u8"その名のシナリオはありません"));
  ASSERT_NE(none, std::string::npos);
  EXPECT_EQ(missing.log[none + 1], "sleep 1000");
  // The whole change prompt again, title block included.
  EXPECT_EQ(missing.log[none + 2], "cls");
  EXPECT_EQ(missing.count(printed(21, 10, 7, u8"変更するシナリオのファイル名は ?  ")), 2u);
  EXPECT_EQ(files(), scenarioFiles("Z"));
}

TEST_F(EditorShellFlow, OnlyAHalfWidthLetterOrDigitNamesAScenario) {
  // Create: the samples' names, blanks, signs, dots, an empty answer and a full-width
  // character are all asked again, help texts included; "0" leaves.
  Outcome c = run(utf8(u8"11{enter}3x{enter}/{enter}.{enter}{enter}アイ{enter}-{enter}0{enter}0"));
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.count(printed(21, 10, 7, u8"作成するシナリオのファイル名は ?  ")), 8u);
  EXPECT_EQ(c.count(printed(23, 14, 6, u8"数字または英字１文字 (半角に限る)")), 8u);
  EXPECT_FALSE(c.logged(printed(29, 10, 6, u8"暗証番号は ?  ")));
  // Change: "1" and "2" and the same non-names are asked again, the help texts stay.
  Outcome m = run(utf8(u8"21{enter}2{enter}/{enter}{enter}ア{enter}0{enter}0"));
  EXPECT_EQ(m.status, 0);
  EXPECT_EQ(m.count(printed(21, 10, 7, u8"変更するシナリオのファイル名は ?  ")), 6u);
  EXPECT_EQ(m.count(printed(23, 13, 6, u8"数字または英字１文字 (半角に限る)")), 1u);
  EXPECT_FALSE(m.logged(printedLine(25, 11, 6, u8"ただいま ＤＡＴＡ 読み込み中")));
  EXPECT_TRUE(files().empty());
}

TEST_F(EditorShellFlow, PinRoads) {
  struct Case {
    const char* letter;
    const char* created;   // keys typed at the PIN prompt of the create road
    const char* typed;     // at the PIN check on opening
    bool opens;
  };
  const Case cases[] = {
      {"P", "1234", "1234", true},
      {"P", "1234", "1235", false},
      {"P", "1234", "", false},
      {"P", "1234", "01234xyz", true},         // zeros before, letters after
      {"H", "12.5", "12", true},               // halves go to the even neighbour
      {"T", "13.5", "14", true},
      {"T", "13.5", "13", false},
      {"N", "123456789", "12345678", true},    // the first eight bytes count
      {"N", "123456789", "123456780", true},
      {"K", "-5{enter}1E3{enter}&H10", "16", true},  // negative, exponent: asked again
      {"K", "-5{enter}1E3{enter}&H10", "-16{enter}1.6E1{enter}15", false},
      {"L", "50000", "50000", true},           // lower half 0, upper half not
  };
  std::set<std::string> made;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.letter) + " " + c.typed);
    if (made.insert(c.letter).second) {
      Outcome r = run(std::string("1") + c.letter + "{enter}" + c.created + "{enter}");
      ASSERT_TRUE(isEditMenu(r.screen)) << r.stderrText;
      EXPECT_TRUE(r.logged("input ****"));  // the PIN is echoed masked
    }
    Outcome r = run(std::string("2") + c.letter + "{enter}" + c.typed + "{enter}{snap}");
    ASSERT_TRUE(r.logged(printed(29, 11, 6, u8"暗証番号は ?  ")));
    if (c.opens) {
      EXPECT_TRUE(r.logged(printed(35, 15, 6, u8"ＯＫ")));
      EXPECT_TRUE(isEditMenu(r.screen));
    } else {
      size_t wrong = r.find(printed(33, 15, 6, u8"違います !"));
      ASSERT_NE(wrong, std::string::npos);
      EXPECT_EQ(r.log[wrong + 1], "sleep 1000");
      EXPECT_TRUE(isTopMenu(r.screen));
    }
  }
  // The refused answers were asked again at the same place.
  Outcome again = run("1R{enter}-5{enter}2e1{enter}7{enter}");
  EXPECT_EQ(again.count(printed(29, 10, 6, u8"暗証番号は ?  ")), 3u);
  EXPECT_TRUE(isEditMenu(again.screen));
  EXPECT_TRUE(isEditMenu(run("2R{enter}7{enter}").screen));
}

TEST_F(EditorShellFlow, ARosterFromAnotherScenarioIsRefused) {
  create("A", "", 1);
  create("B", "", 2);
  fs::copy_file(work / "B-C.DAT", work / "A-C.DAT", fs::copy_options::overwrite_existing);
  Outcome r = run("2A{enter}0");
  EXPECT_EQ(r.status, 0);
  size_t bad = r.find(printed(29, 15, 6, u8"  ＤＡＴＡが違います  "));
  ASSERT_NE(bad, std::string::npos);
  EXPECT_EQ(r.log[bad + 1], "sleep 1000");
  // Back at the top menu, where "0" ends the editor: the scenario was never open.
  EXPECT_TRUE(r.find(printed(29, 10, 6, u8"どれにしますか ?"), bad) != std::string::npos);
}

TEST_F(EditorShellFlow, AMissingRosterIsANameThatDoesNotExist) {
  create("Z");
  fs::remove(work / "Z-C.DAT");
  Outcome r = run("2Z{enter}0{enter}0");
  EXPECT_EQ(r.status, 0);
  size_t loading = r.find(printedLine(25, 11, 6, u8"ただいま ＤＡＴＡ 読み込み中"));
  size_t none = r.find(printed(23, 11, 3, u8"その名のシナリオはありません"));
  ASSERT_NE(loading, std::string::npos);
  ASSERT_NE(none, std::string::npos);
  EXPECT_LT(loading, none);
  EXPECT_EQ(r.count(printed(21, 10, 7, u8"変更するシナリオのファイル名は ?  ")), 2u);
}

TEST_F(EditorShellFlow, ADamagedDefinitionFileIsRefusedLikeAFailedCheck) {
  create("Z");
  std::vector<unsigned char> b = bytes("Z-S.DAT");
  b.resize(b.size() / 2);  // cut short in the middle of the numbers
  std::ofstream(work / "Z-S.DAT", std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  Outcome r = run("2Z{enter}{snap}0");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.logged(printed(29, 15, 6, u8"  ＤＡＴＡが違います  ")));
  ASSERT_EQ(r.snaps.size(), 1u);
  EXPECT_TRUE(isTopMenu(r.snaps[0]));
}

TEST_F(EditorShellFlow, EditMenuTakesAnyNonDigitAsSaveAndIgnoresOtherDigits) {
  create("Z");
  std::vector<unsigned char> before = bytes("Z-S.DAT");
  // 7-9 and the entries of editors not yet in the program are ignored; "x" is entry 0.
  Outcome r = run("2Z{enter}789x{snap}5231{snap}00");
  EXPECT_EQ(r.status, 0);
  size_t menu = r.find(printed(31, 23, 6, u8"Hit 0 - 6 Key"));
  ASSERT_NE(menu, std::string::npos);
  EXPECT_EQ(r.log[menu + 1], "key 55");
  EXPECT_EQ(r.log[menu + 2], "key 56");
  EXPECT_EQ(r.log[menu + 3], "key 57");
  EXPECT_EQ(r.log[menu + 4], "key 120");
  ASSERT_EQ(r.snaps.size(), 2u);
  const Dump& save = r.snaps[0];
  EXPECT_TRUE(save.has(25, 9, "１　ＭＥＮＵに戻る"));
  EXPECT_TRUE(save.has(25, 12, "０　プログラムを終了する"));
  EXPECT_TRUE(save.has(29, 16, "Hit 0 - 1 Key"));
  EXPECT_EQ(save.colourSet(25, 9, 18), std::set<char>{'6'});
  EXPECT_NE(bytes("Z-S.DAT"), before);  // saved, under a new key
  // "5", "2" and "3" are ignored on the two-choice screen; "1" is the edit menu again.
  size_t choice = r.find(printed(29, 16, 6, u8"Hit 0 - 1 Key"));
  EXPECT_EQ(r.log[choice + 1], "snap 1");
  EXPECT_EQ(r.log[choice + 2], "key 53");
  EXPECT_EQ(r.log[choice + 5], "key 49");
  EXPECT_TRUE(isEditMenu(r.snaps[1]));
  EXPECT_TRUE(r.logged("pointer arrow"));
  // After the completed save "0" ends the program without a warning.
  EXPECT_FALSE(r.logged(printed(19, 9, 6, u8"ＭＡＰのＳＹＳＴＥＭ領域を変更しています")));
  EXPECT_TRUE(r.screen.rowBlank(9));
}

TEST_F(EditorShellFlow, OnTheTwoChoiceScreenAnyNonDigitEnds) {
  create("Z");
  for (const char* key : {"{esc}", "{enter}", " ", "q", "{up}"}) {
    SCOPED_TRACE(key);
    Outcome r = run(std::string("2Z{enter}0") + key);
    EXPECT_EQ(r.status, 0);
  }
}

TEST_F(EditorShellFlow, CharacterListAnswers) {
  create("Z");
  // 21, -1, 98 and 100 are not answers the list takes; an answer too large for any
  // number is asked again too.
  Outcome r = run("2Z{enter}5{snap}21{enter}-1{enter}98{enter}100{enter}1e999{enter}abc{enter}{snap}");
  ASSERT_EQ(r.status, 3) << r.stderrText;
  ASSERT_EQ(r.snaps.size(), 2u);
  const Dump& list = r.snaps[0];
  for (int row = 0; row < 20; ++row) {
    char number[3];
    std::snprintf(number, sizeof number, "%2d", row + 1);
    EXPECT_EQ(list.text(28, row + 4, 2), number);
    EXPECT_EQ(list.colourSet(28, row + 4, 2), std::set<char>{'7'});
    EXPECT_TRUE(list.has(33, row + 4, "未登録"));
    EXPECT_EQ(list.colourSet(33, row + 4, 6), std::set<char>{'6'});
  }
  EXPECT_TRUE(list.has(29, 2, "戻るときは 0"));
  EXPECT_TRUE(list.has(27, 1, "誰を変更しますか ?  "));
  // Asked again in place: the list is drawn once, the question six times.
  size_t first = r.find(printed(27, 1, 6, u8"誰を変更しますか ?  "));
  EXPECT_EQ(r.count(printed(27, 1, 6, u8"誰を変更しますか ?  ")), 6u);
  EXPECT_EQ(r.count(printed(33, 4, 6, u8"未登録")), 1u);
  EXPECT_EQ(r.find("cls", first), r.find(printed(17, 2, 3, u8"ＯＳＫＥＲＲＡ"), first) - 1);
  EXPECT_TRUE(isEditMenu(r.snaps[1]));  // "abc" is 0: back to the edit menu
  // Nothing was written.
  EXPECT_EQ(files(), scenarioFiles("Z"));
}

TEST_F(EditorShellFlow, PinChangeSavesAtOnceAndTheNewPinGuardsOpening) {
  create("Z");
  Outcome r = run("2Z{enter}6{snap}4321{enter}{snap}");
  ASSERT_EQ(r.status, 3) << r.stderrText;
  ASSERT_EQ(r.snaps.size(), 2u);
  const Dump& help = r.snaps[0];
  EXPECT_TRUE(help.has(29, 13, "８桁以下の正の整数です"));
  EXPECT_TRUE(help.has(23, 16, "設定しないときは０を入力して下さい"));
  EXPECT_TRUE(help.has(21, 19, "一度暗証番号を設定すると,その数字を忘れた場合"));
  EXPECT_TRUE(help.has(19, 20, "シナリオの修正はできなくなりますので注意して下さい"));
  EXPECT_TRUE(help.has(29, 10, "暗証番号は ?  "));
  EXPECT_TRUE(r.logged(printed(30, 15, 6, u8"しばらくお待ち下さい")));
  EXPECT_TRUE(isEditMenu(r.snaps[1]));

  EXPECT_TRUE(run("2Z{enter}4321{enter}").logged(printed(35, 15, 6, u8"ＯＫ")));
  Outcome wrong = run("2Z{enter}{enter}");
  EXPECT_TRUE(wrong.logged(printed(33, 15, 6, u8"違います !")));
  // Changing back to no PIN: opened without the question.
  run("2Z{enter}4321{enter}6{enter}");
  EXPECT_FALSE(run("2Z{enter}").logged(printed(29, 11, 6, u8"暗証番号は ?  ")));
}

}  // namespace
