// Whole-program runs into the dungeon: a new descent from the town, a few steps, a
// saved and suspended game resumed after the program was started again, the floor
// map, and floor files that are missing or belong to another scenario.
#include <sys/stat.h>

#include "editor_rules_decode.h"
#include "player_flow.h"
#include "scenario/codes.h"
#include "scenario/datafiles.h"

using namespace player_flow;

namespace {

class DungeonFlow : public PlayerFlow {
 protected:
  void SetUp() override {
    PlayerFlow::SetUp();
    if (HasFatalFailure()) return;
    t = scenarioTables("A", 1234);
    character(*t, 0, u8"アリス");
    character(*t, 1, u8"ボブ");
    party(*t, {0, 1});
    t->S[1] = 0;     // no wandering monsters
    t->S[28] = 2;
    t->B[0] = 0;     // no message pauses
    t->BO[0] = 1;    // the map key
    save(*t);
  }
  // Floor f of the scenario with an up staircase at (2,15) and a wall north of (2,17).
  void writeFloor(int f, int identity = 1234) {
    scenario::Tables floor = *t;
    for (auto& col : floor.F)
      for (auto& sq : col) sq.fill(0);
    floor.F[2][15][0] = 7;
    floor.F[2][18][2] = 1;
    if (f == 1) floor.F[3][15][0] = scenario::kSquareDownStairs;  // to (0, 0) of floor 2
    floor.RD[0] = static_cast<float>(identity);
    flow::InFolder in(work);
    scenario::writeFloorFile(floor, f);
  }
  std::unique_ptr<scenario::Tables> t;
};

TEST_F(DungeonFlow, ANewDescentSuspendedAndResumedAfterARestart) {
  writeFloor(1);
  // Town key 7, the camp, staying on the up staircase, two steps north and one refused,
  // a turn east, the camp again: save and end.
  const Played first = run("A{enter}7{snap}0{snap}N888{snap}6z6Y");
  ASSERT_EQ(first.status, 0) << first.screen.dump();
  ASSERT_GE(first.snaps.size(), 3u);
  EXPECT_TRUE(first.snaps[0].at(23, 16, u8"パーティーは休息しています")) << first.snaps[0].dump();
  EXPECT_TRUE(first.snaps[1].at(13, 16, u8"アリス")) << first.snaps[1].dump();
  EXPECT_TRUE(first.snaps[2].at(13, 17, u8"ボブ"));
  EXPECT_EQ(first.countContaining(utf8(u8"通れません ！")), 1u);  // the wall north of (2,17)
  scenario::Tables saved;
  ASSERT_EQ(reload("A", saved), scenario::Check::Ok);
  EXPECT_EQ(saved.P[9], 101);   // floor 1, facing east
  EXPECT_EQ(saved.P[10], 217);
  EXPECT_EQ(saved.C[0][2], 1001);
  EXPECT_EQ(saved.C[1][3], 10217);

  // The next start offers the resume; the camp opens first, then the walk goes on
  // where it stopped; the map shows the squares walked.
  const Played second = run("A{enter}8{snap}0v{snap} ");
  ASSERT_EQ(second.status, 3) << second.screen.dump();
  ASSERT_EQ(second.snaps.size(), 2u);
  EXPECT_TRUE(second.snaps[0].at(23, 16, u8"パーティーは休息しています"));
  EXPECT_TRUE(second.snaps[1].at(54, 8, u8"地下 1 階")) << second.snaps[1].dump();
  EXPECT_TRUE(second.snaps[1].at(54, 10, u8"北に 17 "));
  EXPECT_TRUE(second.snaps[1].at(54, 14, u8"東を向いています"));
  EXPECT_TRUE(second.screen.at(13, 16, u8"アリス"));
}

TEST_F(DungeonFlow, AHeadlessWalkLoadsNoWindowLibraries) {
  // The move words are drawn in the TrueType font in the window; a headless run that
  // writes no picture of its screen draws them without it, and loads neither the font's
  // libraries nor the window's. The loader's own record of what it loaded tells.
  writeFloor(1);
  ::setenv("LD_DEBUG", "files", 1);
  const Played r = run("A{enter}70N888{snap}66");
  ::unsetenv("LD_DEBUG");
  ASSERT_EQ(r.status, 3) << r.screen.dump();
  ASSERT_EQ(r.snaps.size(), 1u);
  EXPECT_TRUE(r.snaps[0].at(13, 16, u8"アリス"));
  EXPECT_NE(r.stderrText.find("file=libc.so"), std::string::npos) << "no record of the loader";
  for (const char* module : {"osk-ttf.so", "osk-sdl.so", "libSDL2", "libSDL2_ttf"})
    EXPECT_EQ(r.stderrText.find(module), std::string::npos) << module;
}

TEST_F(DungeonFlow, ATrueTypeFontThatCannotBeUsedIsNamedOnce) {
  // The move words are the player's text in the TrueType font; a PNG screen file has a
  // headless run draw them so. A font file named by OSK_FONT_TTF that is missing or is
  // no font is named on standard error, once, and the walk goes on (the words drawn in
  // the bitmap glyphs: see the console's tests); the real font is taken without a word.
  writeFloor(1);
  const std::string fifo = (root / "fifo.ttf").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(root / "folder.ttf");
  std::ofstream(root / "text.ttf") << "root:x:0:0:root:/root:/bin/bash\n";
  auto walk = [&](const char* font) {
    save(*t);  // each run from the files as saved
    if (font) ::setenv("OSK_FONT_TTF", font, 1);
    const Played r = flow::run<Screen>(QUORLE_BIN, work, root, "A{enter}70N888{snap}66", 1, 0,
                                       {"--png", (root / "walk.png").string()});
    ::unsetenv("OSK_FONT_TTF");
    EXPECT_EQ(r.status, 3) << r.screen.dump();
    EXPECT_EQ(r.snaps.size(), 1u);
    return r.stderrText;
  };
  EXPECT_EQ(walk(nullptr), "");
  for (const std::string& path : {(root / "missing.ttf").string(), (root / "text.ttf").string(),
                                  (root / "folder.ttf").string(), fifo}) {
    SCOPED_TRACE(path);
    const std::string err = walk(path.c_str());
    const std::string line = "console: cannot use the font " + path + " (";
    ASSERT_NE(err.find(line), std::string::npos) << err;
    EXPECT_EQ(err.find(line, err.find(line) + 1), std::string::npos) << "named more than once: " << err;
    EXPECT_NE(err.find("using the bitmap font"), std::string::npos) << err;
  }
}

TEST_F(DungeonFlow, AMissingOrForeignFloorFileLeavesTheRosterAsItWas) {
  writeFloor(1);
  ASSERT_EQ(run("A{enter}7{snap}6Y").status, 0);
  const auto before = flow::readBytes(file("A-C.DAT"));
  fs::remove(file("A-1F.DAT"));
  const Played missing = run("A{enter}8{snap}n");
  EXPECT_EQ(missing.status, 0);
  ASSERT_EQ(missing.snaps.size(), 1u);
  EXPECT_TRUE(missing.snaps[0].at(19, 11, u8"移動先のマップデータファイルがありません"));
  EXPECT_TRUE(flow::readBytes(file("A-C.DAT")) == before);
  writeFloor(1, 999);
  const Played foreign = run("A{enter}8{snap}n");
  EXPECT_EQ(foreign.status, 0);
  ASSERT_EQ(foreign.snaps.size(), 1u);
  EXPECT_TRUE(foreign.snaps[0].at(31, 11, u8"ＤＡＴＡが違います"));
  EXPECT_TRUE(flow::readBytes(file("A-C.DAT")) == before);
}

// Floor 2's file belongs to another scenario. The party walks down the staircase one
// step east of the start: the program names the fault, offers the save and ends. Y
// saves the party on the staircase it left (read back by the roster's own layout), N
// ends leaving the descent's save as it was.
TEST_F(DungeonFlow, AForeignFloorDownTheStairsOffersTheSaveOnTheSquareLeft) {
  struct Case { const char* answer; double position, square; };
  // Y: on the staircase down, facing east; n: the descent's save, on the up staircase.
  for (const Case& c : {Case{"Y", 101, 315}, Case{"n", 100, 215}}) {
    SCOPED_TRACE(c.answer);
    save(*t);
    writeFloor(1);
    writeFloor(2, 999);
    // The descent, out of the camp, not up the staircase, a step east, down.
    const Played r = run(std::string("A{enter}7" "0" "N" "68" "Y{snap}") + c.answer);
    EXPECT_EQ(r.status, 0) << r.screen.dump();
    ASSERT_EQ(r.snaps.size(), 1u);
    EXPECT_TRUE(r.snaps[0].at(31, 11, u8"ＤＡＴＡが違います")) << r.snaps[0].dump();
    EXPECT_TRUE(r.snaps[0].at(23, 13, u8"プログラムを終了します"));
    EXPECT_TRUE(r.snaps[0].at(15, 16, u8"ここまでのキャラクターデータをＳＡＶＥしますか ?"));
    EXPECT_TRUE(r.snaps[0].at(33, 18, u8"Hit Y - N Key"));
    const rules_decode::Roster roster(file("A-C.DAT"));
    EXPECT_EQ(roster.P(0), 2);
    EXPECT_EQ(roster.P(9), c.position);
    EXPECT_EQ(roster.P(10), c.square);
  }
}

}  // namespace
