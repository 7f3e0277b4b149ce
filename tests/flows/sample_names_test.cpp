// Both programs in a folder holding the three sample scenarios' files, as the play
// folder holds them: the editor keeps the names 1, 2 and 3 from new scenarios and 1 and
// 2 from changes, opens 3, and what it saves of 3 the player opens; the player opens
// all three.
#include <map>

#include "editor_flow.h"
#include "player_flow.h"

using namespace player_flow;

namespace {

class SampleFolder : public PlayerFlow {
 protected:
  void SetUp() override {
    PlayerFlow::SetUp();
    // A monster picture two samples share is one file (its name has no scenario letter).
    for (const char* n : {"1", "2", "3"})
      for (const auto& e : fs::directory_iterator(fs::path(OSK_SAMPLES_DIR) / n / "files"))
        fs::copy_file(e.path(), work / e.path().filename(), fs::copy_options::skip_existing);
    kept = contents();
  }
  // Every file of the folder with its bytes.
  std::map<std::string, std::vector<unsigned char>> contents() const {
    std::map<std::string, std::vector<unsigned char>> out;
    for (const std::string& name : files()) out[name] = bytes(name);
    return out;
  }
  std::map<std::string, std::vector<unsigned char>> kept;
};

}  // namespace

// The samples' names are refused for a new scenario before the folder is looked at (no
// "already there" message although the files are there), and 1 and 2 for a change before
// anything is read; "0" leaves each prompt. Nothing in the folder changes.
TEST_F(SampleFolder, TheEditorKeepsTheSamplesNames) {
  const Played create = runEditor("11{enter}2{enter}3{enter}0{enter}0");
  EXPECT_EQ(create.status, 0) << create.stderrText;
  EXPECT_EQ(create.count(printed(21, 10, 7, u8"作成するシナリオのファイル名は ?  ")), 4u);
  EXPECT_FALSE(create.logged(printed(23, 12, 3, u8"その名のシナリオは既に存在しています")));
  EXPECT_FALSE(create.logged(printed(29, 10, 6, u8"暗証番号は ?  ")));

  const Played change = runEditor("21{enter}2{enter}0{enter}0");
  EXPECT_EQ(change.status, 0) << change.stderrText;
  EXPECT_EQ(change.count(printed(21, 10, 7, u8"変更するシナリオのファイル名は ?  ")), 3u);
  EXPECT_EQ(change.countContaining(utf8(u8"ＤＡＴＡ 読み込み中")), 0u);
  EXPECT_EQ(contents(), kept);
}

// Sample 3 opens for changing: a monster renamed in the monster editor is saved with
// the scenario, the player then opens the changed scenario and reaches its town, and
// the file holds the new name. Samples 1 and 2 stay as they were.
TEST_F(SampleFolder, SampleThreeIsChangedInTheEditorAndPlayedChanged) {
  const Played edit = runEditor(utf8(u8"23{enter}{snap}" "3" "1{enter}まがいもの{enter}" "0{enter}" "00"));
  ASSERT_EQ(edit.status, 0) << edit.stderrText << edit.screen.dump();
  ASSERT_EQ(edit.snaps.size(), 1u);
  EXPECT_TRUE(editMenuShown(edit.snaps[0])) << edit.snaps[0].dump();

  scenario::Tables t;
  ASSERT_EQ(reload("3", t), scenario::Check::Ok);
  EXPECT_EQ(t.MX[0][0], sjis(u8"まがいもの") + std::string(6, ' '));
  for (const auto& [name, content] : kept)
    if (name[0] != '3') {
      EXPECT_EQ(bytes(name), content) << name;
    }
  EXPECT_NE(bytes("3-S.DAT"), kept.at("3-S.DAT"));

  const Played play = run("3{enter}");
  EXPECT_EQ(play.status, 3);
  EXPECT_TRUE(townShown(play.screen)) << play.screen.dump();
}

// The player keeps no name from anyone: each sample opens to its town.
TEST_F(SampleFolder, ThePlayerOpensEachSample) {
  for (const char* n : {"1", "2", "3"}) {
    const Played play = run(std::string(n) + "{enter}");
    EXPECT_EQ(play.status, 3) << n;
    EXPECT_TRUE(townShown(play.screen)) << n << "\n" << play.screen.dump();
    EXPECT_FALSE(play.countContaining(utf8(u8"ＤＡＴＡが違います"))) << n;
  }
  // Only looking: the files are as they were.
  EXPECT_EQ(contents(), kept);
}

// Sample 3 plays at once: its three ready characters form a party in the tavern, the
// party enters on floor 1's up staircase, and the two steps north show the floor's two
// messages that say what the scenario is for.
TEST_F(SampleFolder, SampleThreesReadyCharactersEnterAndReadItsMessages) {
  const Played play = run("3{enter}" "1" "21{enter}" "21{enter}" "21{enter}" "0" "7" "0" "N"
                          "8{snap}x" "8{snap}x");
  EXPECT_EQ(play.status, 3);
  ASSERT_EQ(play.snaps.size(), 2u) << play.screen.dump();
  for (const Screen& s : play.snaps) {
    EXPECT_TRUE(s.at(13, 16, u8"アルド")) << s.dump();
    EXPECT_TRUE(s.at(13, 17, u8"ミナ"));
    EXPECT_TRUE(s.at(13, 18, u8"ゴウ"));
  }
  EXPECT_TRUE(play.snaps[0].at(26, 9, u8"ここは改造用の見本の迷宮です")) << play.snaps[0].dump();
  EXPECT_TRUE(play.snaps[1].at(26, 9, u8"エディタで自由に変えて下さい")) << play.snaps[1].dump();
  EXPECT_EQ(play.countContaining(utf8(u8"通れません ！")), 0u);
}
