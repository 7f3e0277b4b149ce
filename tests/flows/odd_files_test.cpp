// Both programs facing files that are not what they seem: a link to a device, a FIFO, a
// file far too large, links to files kept elsewhere, the leftovers of killed saves, and
// values of millions that must survive a save.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "console/file_helpers.h"
#include "editor_flow.h"
#include "player_flow.h"

using namespace player_flow;

namespace {

class OddFilesFlow : public PlayerFlow {
 protected:
  void SetUp() override {
    PlayerFlow::SetUp();
    auto t = scenarioTables("Z", 1234);
    character(*t, 0, u8"アリス");
    save(*t);
  }
  // Whether each program takes scenario Z for one that is not there.
  void expectNoSuchScenarioInBoth() {
    const Played play = run("Z{enter}{snap}x");
    ASSERT_EQ(play.snaps.size(), 1u);
    EXPECT_TRUE(play.snaps[0].at(23, 11, u8"その名のシナリオはありません")) << play.snaps[0].dump();
    const Played open = runEditor("2Z{enter}0{enter}0");
    EXPECT_EQ(open.status, 0) << open.stderrText;
    EXPECT_TRUE(open.logged(printed(23, 11, 3, u8"その名のシナリオはありません")));
  }
  // Whether each program refuses scenario Z as a damaged one.
  void expectDamagedInBoth() {
    const Played play = run("Z{enter}{snap}x");
    ASSERT_EQ(play.snaps.size(), 1u);
    EXPECT_TRUE(play.snaps[0].at(28, 15, u8"   ＤＡＴＡが違います")) << play.snaps[0].dump();
    const Played open = runEditor("2Z{enter}{snap}0");
    EXPECT_EQ(open.status, 0) << open.stderrText;
    EXPECT_TRUE(open.logged(printed(29, 15, 6, u8"  ＤＡＴＡが違います  ")));
  }
};

TEST_F(OddFilesFlow, ADeviceOrAFifoUnderTheNameIsNoScenarioAndNothingWaits) {
  fs::rename(file("Z-C.DAT"), root / "Z-C.DAT");
  fs::create_symlink("/dev/zero", file("Z-C.DAT"));
  expectNoSuchScenarioInBoth();

  fs::rename(file("Z-S.DAT"), root / "Z-S.DAT");
  ASSERT_EQ(::mkfifo(file("Z-S.DAT").c_str(), 0644), 0);
  expectNoSuchScenarioInBoth();
  // The name is free to the editor: creating Z puts real files in place of both.
  const Played create = runEditor("1Z{enter}{enter}");
  ASSERT_EQ(create.status, 3) << create.stderrText;
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file("Z-S.DAT"))));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file("Z-C.DAT"))));
  scenario::Tables back;
  EXPECT_EQ(reload("Z", back), scenario::Check::Ok);
}

TEST_F(OddFilesFlow, AFileFarTooLargeIsADamagedOne) {
  std::ofstream(file("Z-C.DAT"), std::ios::binary | std::ios::app) << std::string(size_t(5) << 20, ' ');
  expectDamagedInBoth();
}

TEST_F(OddFilesFlow, AnEmptyFileIsADamagedOne) {
  for (const char* name : {"Z-S.DAT", "Z-C.DAT"}) {
    SCOPED_TRACE(name);
    const auto kept = flow::readBytes(file(name));
    std::ofstream(file(name), std::ios::binary | std::ios::trunc);
    expectDamagedInBoth();
    EXPECT_TRUE(fs::is_empty(file(name)));
    std::ofstream(file(name), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(kept.data()), static_cast<std::streamsize>(kept.size()));
  }
}

TEST_F(OddFilesFlow, SavesThroughLinksKeepTheLinksAndWriteTheFilesTheyName) {
  fs::create_directories(root / "store");
  for (const char* name : {"Z-S.DAT", "Z-C.DAT"}) {
    fs::rename(file(name), root / "store" / name);
    fs::create_symlink(fs::path("..") / "store" / name, file(name));
  }
  const auto definition = flow::readBytes(root / "store" / "Z-S.DAT");
  const auto roster = flow::readBytes(root / "store" / "Z-C.DAT");
  const Played edit = runEditor("2Z{enter}00");
  EXPECT_EQ(edit.status, 0) << edit.stderrText;
  EXPECT_NE(flow::readBytes(root / "store" / "Z-S.DAT"), definition);  // saved, under a new key
  const auto edited = flow::readBytes(root / "store" / "Z-C.DAT");
  EXPECT_NE(edited, roster);
  const Played play = run("Z{enter}0");
  EXPECT_EQ(play.status, 0) << play.stderrText;
  EXPECT_NE(flow::readBytes(root / "store" / "Z-C.DAT"), edited);  // the player's save on quitting
  for (const char* name : {"Z-S.DAT", "Z-C.DAT"}) EXPECT_TRUE(fs::is_symlink(file(name))) << name;
  std::set<std::string> stored;
  for (const auto& e : fs::directory_iterator(root / "store")) stored.insert(e.path().filename().string());
  EXPECT_EQ(stored, (std::set<std::string>{"Z-S.DAT", "Z-C.DAT"}));
  scenario::Tables back;
  EXPECT_EQ(reload("Z", back), scenario::Check::Ok);
}

TEST_F(OddFilesFlow, OpeningOrSavingAScenarioRemovesTheLeftoversOfKilledSaves) {
  const pid_t child = file_helpers::endedProcessId();
  ASSERT_GT(child, 0);
  const std::string tail = "." + std::to_string(child) + ".3.tmp";
  auto leave = [&](const std::vector<std::string>& names) {
    for (const auto& n : names) std::ofstream(file(n)) << "partial";
  };
  // This test's own number is a running process's but not the program's: the program
  // opens the scenario under its save lock, so no save of its files can be under way.
  const std::string running = "." + std::to_string(::getpid()) + ".4.set";
  const std::vector<std::string> theirs = {".Z-S.DAT" + tail, ".Z-C.DAT" + tail, ".Z-2F.DAT" + tail,
                                           ".Z-C.DAT" + running};
  leave(theirs);
  const std::vector<std::string> others = {".Y-S.DAT" + tail, ".Y-S.DAT" + running};  // another scenario's
  leave(others);
  const Played play = run("Z{enter}");
  EXPECT_TRUE(townShown(play.screen)) << play.screen.dump();
  for (const auto& n : theirs) EXPECT_FALSE(fs::exists(file(n))) << n;
  EXPECT_TRUE(fs::exists(file(".Y-S.DAT" + tail)));
  EXPECT_TRUE(fs::exists(file(".Y-S.DAT" + running)));

  leave(theirs);
  const Played edit = runEditor("2Z{enter}00");
  EXPECT_EQ(edit.status, 0) << edit.stderrText;
  for (const auto& n : theirs) EXPECT_FALSE(fs::exists(file(n))) << n;
}

TEST_F(OddFilesFlow, ValuesOfMillionsSurviveEachProgramsSave) {
  scenario::Tables t;
  ASSERT_EQ(reload("Z", t), scenario::Check::Ok);
  t.C[0][7] = 9999999;  // kills, as another tool may have written them
  t.C[0][5] = 16777216;
  save(t);
  for (int round = 0; round < 2; ++round) {
    const Played play = run("Z{enter}0");
    EXPECT_EQ(play.status, 0) << play.stderrText;
    const Played edit = runEditor("2Z{enter}00");
    EXPECT_EQ(edit.status, 0) << edit.stderrText;
  }
  const Played again = run("Z{enter}");
  EXPECT_TRUE(townShown(again.screen)) << again.screen.dump();
  scenario::Tables back;
  ASSERT_EQ(reload("Z", back), scenario::Check::Ok);
  EXPECT_EQ(back.C[0][7], 9999999);
  EXPECT_EQ(back.C[0][5], 16777216);
}

}  // namespace
