// Starting quorle: the title and the prompt, a missing scenario, and the files it
// refuses before the town.
#include "player_flow.h"

using namespace player_flow;

namespace {

bool promptShown(const Screen& s) { return s.at(24, 11, u8"シナリオのファイル名は ?  "); }

}  // namespace

TEST_F(PlayerFlow, TitleScreenAndPrompt) {
  const Played r = run("");
  EXPECT_EQ(r.status, 3);
  ASSERT_TRUE(r.screen.valid());
  EXPECT_TRUE(r.screen.at(17, 2, u8"ＯＳＫＥＲＲＡ"));
  EXPECT_EQ(r.screen.colour(17, 2), 5);
  EXPECT_TRUE(r.screen.at(27, 4, u8"ＷＯＲＫＢＥＮＣＨ"));
  EXPECT_TRUE(r.screen.at(34, 6, u8"for WINDOWS 95"));
  EXPECT_EQ(r.screen.colour(34, 6), 6);
  EXPECT_TRUE(promptShown(r.screen));
  EXPECT_EQ(r.screen.colour(24, 11), 7);
  EXPECT_TRUE(r.screen.at(23, 14, u8"数字または英字１文字 (半角に限る)"));
}

TEST_F(PlayerFlow, MissingScenarioAndNamesThatAreNoScenario) {
  auto t = scenarioTables("A", 1234);
  save(*t);
  fs::remove(file("A-C.DAT"));  // a definition file without its roster file is missing too
  for (const std::string& typed : {std::string("A{enter}"), std::string("Q{enter}"), std::string("{enter}"),
                                   std::string("*{enter}"), utf8(u8"Ａ{enter}")}) {
    const Played r = run(typed + "{snap}x");
    ASSERT_EQ(r.snaps.size(), 1u) << typed;
    const Screen& s = r.snaps[0];
    EXPECT_TRUE(s.at(23, 11, u8"その名のシナリオはありません")) << typed << "\n" << s.dump();
    EXPECT_TRUE(s.at(33, 15, u8"Hit Any Key")) << typed;
    EXPECT_EQ(s.colour(23, 11), 6);
    EXPECT_TRUE(s.blankRow(2)) << typed;  // on a cleared screen
    EXPECT_TRUE(promptShown(r.screen)) << typed;  // the key leads back to the prompt
  }
}

TEST_F(PlayerFlow, OnlyTheFirstCharacterNamesTheScenario) {
  auto t = scenarioTables("A", 1234);
  save(*t);
  const Played r = run("A12{enter}");
  EXPECT_TRUE(townShown(r.screen)) << r.screen.dump();
}

TEST_F(PlayerFlow, RefusedFilesShowTheMismatchAndReturnToThePrompt) {
  auto a = scenarioTables("A", 1234);
  auto b = scenarioTables("B", 5678);
  save(*a);
  save(*b);
  const auto rosterA = fileLines("A-C.DAT");

  struct Case {
    const char* what;
    std::vector<std::string> roster;
  };
  std::vector<Case> cases;
  cases.push_back({"roster of another scenario", fileLines("B-C.DAT")});
  {
    // One auto-map value changed: the roster checksum refuses it.
    auto lines = rosterA;
    const size_t mapLine = 20 + 800 + 120 + 3;
    lines[mapLine] = " " + std::to_string(std::stol(lines[mapLine]) + 1) + " ";
    cases.push_back({"tampered auto-map", lines});
  }
  {
    // A character record value changed: the row's check value refuses it.
    auto lines = rosterA;
    const size_t recordLine = 20 + 40 * 3 + 4;
    lines[recordLine] = " " + std::to_string(std::stol(lines[recordLine]) + 1) + " ";
    cases.push_back({"tampered character", lines});
  }
  cases.push_back({"short roster", std::vector<std::string>(rosterA.begin(), rosterA.begin() + 100)});
  {
    auto lines = rosterA;
    lines[25] = "x";
    cases.push_back({"text where a number stands", lines});
  }
  for (const Case& c : cases) {
    writeLines("A-C.DAT", c.roster);
    const Played r = run("A{enter}{snap}x");
    ASSERT_EQ(r.snaps.size(), 1u) << c.what;
    const Screen& s = r.snaps[0];
    EXPECT_TRUE(s.at(28, 15, u8"   ＤＡＴＡが違います")) << c.what << "\n" << s.dump();
    EXPECT_EQ(s.colour(31, 15), 7) << c.what;
    EXPECT_TRUE(s.at(24, 11, u8"   ただいまＤＡＴＡ読み込み中      ")) << c.what;
    EXPECT_TRUE(promptShown(r.screen)) << c.what << "\n" << r.screen.dump();
    EXPECT_EQ(r.status, 3);
  }
  // Loading the good scenario after a refusal in the same run works.
  writeLines("A-C.DAT", cases[0].roster);
  const Played again = run("A{enter}xB{enter}");
  EXPECT_TRUE(townShown(again.screen)) << again.screen.dump();
}

TEST_F(PlayerFlow, MismatchStaysReadableWithoutMessagePauses) {
  auto a = scenarioTables("A", 1234);
  auto b = scenarioTables("B", 5678);
  save(*a);
  save(*b);
  fs::copy_file(file("B-C.DAT"), file("A-C.DAT"), fs::copy_options::overwrite_existing);
  // No key during the report: it stands one second, then the prompt comes back.
  const Played r = run("A{enter}");
  bool waited = false;
  for (const auto& l : r.log) waited = waited || l == "end of keys";
  EXPECT_TRUE(waited);
  EXPECT_TRUE(r.screen.at(28, 15, u8"   ＤＡＴＡが違います")) << r.screen.dump();
}

TEST_F(PlayerFlow, TitleLineShowsTheScenarioNameCentredAndCut) {
  auto t = scenarioTables("A", 1234);
  t->SN[0] = std::string(36, 'T');
  save(*t);
  // The title line stands while the files are read; a refused roster keeps it on the
  // screen under the mismatch report.
  auto other = scenarioTables("B", 99);
  save(*other);
  fs::copy_file(file("B-C.DAT"), file("A-C.DAT"), fs::copy_options::overwrite_existing);
  const Played refused = run("A{enter}{snap}x");
  ASSERT_EQ(refused.snaps.size(), 1u);
  EXPECT_TRUE(refused.snaps[0].at(15, 17, u8"シナリオ名   TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT"))
      << refused.snaps[0].dump();
  EXPECT_EQ(refused.snaps[0].colour(15, 17), 7);
}
