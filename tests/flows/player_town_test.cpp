// The town menu with its greying and refusals, the rule screens, and saving on quit.
#include "player_flow.h"

using namespace player_flow;

namespace {

// Colours of the entries 1 to 9 and 0 as drawn.
std::vector<int> entryColours(const Screen& s) {
  std::vector<int> out;
  for (int k = 1; k <= 5; ++k) out.push_back(s.colour(15, 2 + 2 * k));
  for (int row : {4, 6, 8, 10, 12}) out.push_back(s.colour(41, row));
  return out;
}

}  // namespace

TEST_F(PlayerFlow, TownWithoutAPartyOpensOnlyTheGuildTheRulesAndQuit) {
  auto t = scenarioTables("A", 1234);
  save(*t);
  // Every refused key leaves the menu as it is; the log shows no other screen.
  const Played r = run("A{enter}1234578abc+- {up}{enter}");
  ASSERT_TRUE(townShown(r.screen)) << r.screen.dump();
  EXPECT_EQ(entryColours(r.screen), (std::vector<int>{2, 2, 2, 2, 2, 6, 2, 2, 6, 6}));
  EXPECT_TRUE(r.screen.at(15, 4, u8"１　居酒屋"));
  EXPECT_TRUE(r.screen.at(15, 12, u8"５　宮殿"));
  EXPECT_TRUE(r.screen.at(41, 4, u8"６　冒険者ギルド"));
  EXPECT_TRUE(r.screen.at(41, 8, u8"８　迷宮内でＳＡＶＥしたところから再開"));
  EXPECT_TRUE(r.screen.at(41, 12, u8"０　ＳＡＶＥしてプログラムを終了する"));
  EXPECT_TRUE(r.screen.at(32, 14, u8"Hit 0 - 9 Key"));
  EXPECT_TRUE(r.screen.blankRow(16));  // no panel
  size_t clears = 0;
  for (const auto& l : r.log) clears += l == "cls";
  EXPECT_EQ(clears, 2u);  // the title, the town: nothing after the refused keys
}

TEST_F(PlayerFlow, TownWithAPartyInTown) {
  auto t = scenarioTables("A", 1234);
  character(*t, 0, u8"アリス", 7, 12);
  character(*t, 1, u8"ボブ");
  t->S[30] = 4;
  party(*t, {1, 0});
  save(*t);
  const Played r = run("A{enter}8");
  ASSERT_TRUE(townShown(r.screen)) << r.screen.dump();
  EXPECT_EQ(entryColours(r.screen), (std::vector<int>{6, 6, 6, 6, 6, 6, 6, 2, 6, 6}));
  EXPECT_TRUE(r.screen.at(13, 16, u8"ボブ"));
  EXPECT_TRUE(r.screen.at(13, 17, u8"アリス"));
  EXPECT_TRUE(r.screen.at(31, 17, u8"Ｎ"));
  EXPECT_TRUE(r.screen.at(55, 17, u8"   7 / 12 "));
  EXPECT_TRUE(r.screen.text(69, 17, 8) == std::string(8, ' '));  // no conditions in town
}

TEST_F(PlayerFlow, TownWithPartyMembersUnableToAct) {
  // A party in town whose members are all dead, nobody else able: entry 1 greyed and
  // refused, 2-5 greyed but open, 7 drawn open.
  auto t = scenarioTables("A", 1234);
  character(*t, 0, u8"A");
  character(*t, 1, u8"B");
  t->C[0][0] = 20000;
  t->C[1][0] = 1011;  // asleep and poisoned: not able
  party(*t, {0, 1});
  save(*t);
  const Played r = run("A{enter}1");
  ASSERT_TRUE(townShown(r.screen)) << r.screen.dump();
  EXPECT_EQ(entryColours(r.screen), (std::vector<int>{2, 2, 2, 2, 2, 6, 6, 2, 6, 6}));
}

TEST_F(PlayerFlow, TownWithThePartyInTheDungeon) {
  auto t = scenarioTables("A", 1234);
  character(*t, 0, u8"A", 3, 9);
  character(*t, 1, u8"B");
  character(*t, 2, u8"C");  // waits in town, able
  t->C[0][0] = 1001;
  t->C[1][0] = 20000;
  for (int c : {0, 1}) t->C[c][2] = 2001;
  party(*t, {0, 1});
  t->P[9] = 201;
  t->P[10] = 1005;
  save(*t);
  const Played r = run("A{enter}12345");
  ASSERT_TRUE(townShown(r.screen)) << r.screen.dump();
  EXPECT_EQ(entryColours(r.screen), (std::vector<int>{2, 2, 2, 2, 2, 6, 2, 6, 6, 6}));
  EXPECT_TRUE(r.screen.at(68, 16, u8"-毒"));
  EXPECT_TRUE(r.screen.at(69, 17, u8"死亡"));
}

TEST_F(PlayerFlow, FloorNamedWithoutAPartyIsDrawnOpenButRefused) {
  auto t = scenarioTables("A", 1234);
  character(*t, 0, u8"A");
  t->P[9] = 300;
  save(*t);
  const Played r = run("A{enter}8");
  ASSERT_TRUE(townShown(r.screen)) << r.screen.dump();
  EXPECT_EQ(entryColours(r.screen), (std::vector<int>{2, 2, 2, 2, 2, 6, 2, 6, 6, 6}));
}

TEST_F(PlayerFlow, RuleScreensThenTheTownAgain) {
  auto t = scenarioTables("A", 1234);
  character(*t, 0, u8"A");
  party(*t, {0});
  t->S[28] = 5;
  save(*t);
  const Played r = run("A{enter}9{snap}x{snap}y");
  ASSERT_EQ(r.snaps.size(), 2u);
  EXPECT_TRUE(r.snaps[0].at(21, 1, u8"地下迷宮")) << r.snaps[0].dump();
  EXPECT_TRUE(r.snaps[0].at(41, 1, u8"地下 5 階まで"));
  EXPECT_TRUE(r.snaps[0].at(33, 23, u8"Hit Any Key"));
  EXPECT_TRUE(r.snaps[1].at(1, 0, u8"選択可能なクラス")) << r.snaps[1].dump();
  EXPECT_TRUE(r.snaps[1].at(29, 23, u8"Hit Any Key"));
  ASSERT_TRUE(townShown(r.screen)) << r.screen.dump();
  EXPECT_TRUE(r.screen.at(13, 16, u8"A"));  // the whole town again, panel included
}

TEST_F(PlayerFlow, QuitWritesTheRosterWithANewKeyAndThePauseSetting) {
  struct Case { float stored; float saved; };
  for (Case c : {Case{2000, 2000}, Case{-5, 777}, Case{10001, 777}, Case{0, 0}}) {
    auto t = scenarioTables("A", 1234);
    character(*t, 3, u8"Dora", 4, 9);
    t->ZC[3][1] = 123456789;
    t->D[4][5][1] = 3;
    t->B[0] = c.stored;
    t->B[7] = 12;
    save(*t);
    const auto before = fileLines("A-C.DAT");
    const Played r = run("A{enter}0");
    EXPECT_EQ(r.status, 0) << c.stored;
    const auto after = fileLines("A-C.DAT");
    ASSERT_EQ(after.size(), static_cast<size_t>(scenario::kRosterLines)) << c.stored;
    EXPECT_NE(after[940], before[940]);  // the masking key, drawn anew
    scenario::Tables back;
    ASSERT_EQ(reload("A", back), scenario::Check::Ok) << c.stored;
    EXPECT_EQ(back.B[0], c.saved);
    EXPECT_EQ(back.CX[3], t->CX[3]);
    EXPECT_EQ(back.C[3][4], 4);
    EXPECT_EQ(back.ZC[3][1], 123456789);
    EXPECT_EQ(back.D[4][5][1], 3);
    EXPECT_EQ(back.B[7], 12);
    EXPECT_TRUE(r.screen.blankRow(1));
  }
}

TEST_F(PlayerFlow, FailedRosterWriteKeepsTheOldFileAndSaysSo) {
  auto t = scenarioTables("A", 1234);
  save(*t);
  const auto before = fileLines("A-C.DAT");
  // A disk that fills up while the roster is written: the old roster stays, the
  // player hears why and is back in the town with the game still in memory.
  const Played r = run("A{enter}0{snap}k", 1, 12000);
  EXPECT_EQ(fileLines("A-C.DAT"), before);
  EXPECT_TRUE(r.snaps[0].at(23, 11, u8"ＤＩＳＫにスペースがないです")) << r.snaps[0].dump();
  EXPECT_TRUE(r.snaps[0].at(33, 15, u8"Hit Any Key"));
  EXPECT_TRUE(townShown(r.screen)) << r.screen.dump();
  EXPECT_EQ(r.status, 3);  // the keys ran out in the town, not on a fatal screen
}
