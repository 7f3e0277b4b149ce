// Sample scenario 2 as it is kept: the player opens it, takes its four ready characters
// into one party under its rules (races, alignments that may not mix, spell schools,
// spell points), enters the generated first floor and meets its greeting.
#include <filesystem>

#include "player_flow.h"

using namespace player_flow;

namespace {

class Sample2 : public PlayerFlow {
 protected:
  void SetUp() override {
    PlayerFlow::SetUp();
    // The test data lie in tests/data; the samples beside tests/.
    const fs::path kept = fs::path(OSK_TEST_DATA).parent_path().parent_path() / "samples" / "2" / "files";
    ASSERT_TRUE(fs::is_directory(kept)) << kept;
    for (const auto& e : fs::directory_iterator(kept)) fs::copy_file(e.path(), work / e.path().filename());
  }
};

// The tavern takes the four (two good, two neutral) one after another, in the order
// that puts the fighter and the thief in front and the mage last; town key 7 enters
// floor 1 on its arrival staircase and shows the camp. The priest's record shows her
// school and her spell points; leaving the camp, the party stays below (N), steps north
// onto the greeting, and the camp saves and ends the game.
TEST_F(Sample2, TheReadyCharactersFormOnePartyAndEnterTheFirstFloor) {
  const Played played = run("2{enter}" "1" "21{enter}21{enter}21{enter}21{enter}" "0"
                            "7{snap}" "13{snap}00" "0N" "8{snap}{enter}" "z6Y");
  ASSERT_EQ(played.status, 0) << played.stderrText << played.screen.dump();
  EXPECT_EQ(played.stderrText, "");
  ASSERT_EQ(played.snaps.size(), 3u);

  const Screen& camp = played.snaps[0];
  EXPECT_TRUE(camp.at(23, 16, u8"パーティーは休息しています")) << camp.dump();
  const char8_t* const names[] = {u8"ゴウ", u8"ハヤテ", u8"ミサキ", u8"リン"};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(camp.at(13, 4 + i, names[i])) << camp.dump();

  const Screen& priest = played.snaps[1];
  EXPECT_TRUE(priest.anywhere(u8"系統   神 1")) << priest.dump();
  EXPECT_TRUE(priest.anywhere(u8"ＭＰ     9  /  9")) << priest.dump();
  EXPECT_TRUE(priest.anywhere(u8"癒しの光")) << priest.dump();

  EXPECT_TRUE(played.snaps[2].anywhere(u8"深淵の底に竜が眠る")) << played.snaps[2].dump();
  EXPECT_EQ(played.countContaining(flow::utf8(u8"通れません ！")), 0u);

  // The roster as saved: the four in the party, in the dungeon on floor 1.
  scenario::Tables saved;
  ASSERT_EQ(reload("2", saved), scenario::Check::Ok);
  EXPECT_EQ(saved.P[0], 4);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(static_cast<int>(saved.C[c][2]), 1003) << c;  // floor 1, level 3
}

// The training grounds make an evil human thief under the sample's rules (sex and race
// modifiers, all 13 bonus points spent on agility and dexterity, the one class open to
// him offered); the tavern then refuses him beside the good fighter, asking again, and
// takes the neutral thief instead.
TEST_F(Sample2, AnEvilNewcomerMayNotJoinTheGoodFighterButANeutralOneMay) {
  // The keys are UTF-8, as a keys file is; a plain literal would be Shift-JIS here.
  const Played played = run("2{enter}" "6" + flow::utf8(u8"1ケン{enter}") + "3" "1" "1" "5" "11111" "0" "6" "11111111" "0"
                            "0Y{enter}" "4{enter}" "0"
                            "1" "21{enter}" "24{enter}{snap}0{enter}" "21{enter}{snap}" "00",
                            5);
  ASSERT_EQ(played.status, 0) << played.stderrText << played.screen.dump();
  ASSERT_EQ(played.snaps.size(), 2u);
  const Screen& refused = played.snaps[0];
  EXPECT_TRUE(refused.at(19, 22, u8"誰をパーティーに加えますか ?")) << refused.dump();
  EXPECT_TRUE(refused.at(3, 4, u8"ケン         盗賊   Ｅ LV.  1")) << refused.dump();
  EXPECT_TRUE(refused.at(46, 4, u8"1 ゴウ")) << refused.dump();
  EXPECT_FALSE(refused.rowHas(6, u8"2 ")) << refused.dump();
  const Screen& taken = played.snaps[1];
  EXPECT_TRUE(taken.at(46, 6, u8"2 ハヤテ")) << taken.dump();

  scenario::Tables saved;
  ASSERT_EQ(reload("2", saved), scenario::Check::Ok);
  EXPECT_EQ(saved.CX[4], flow::sjis(u8"ケン"));
  EXPECT_EQ(static_cast<int>(saved.C[4][1]), 303);  // male, human, evil, the thief class
  EXPECT_EQ(static_cast<int>(saved.C[4][12]), 1417);  // agility 9 + 5, dexterity 9 + 8
  EXPECT_EQ(saved.P[0], 2);
  EXPECT_EQ(saved.P[1], 1);
  EXPECT_EQ(saved.P[2], 2);
}

}  // namespace
