// A new player's first game walked end to end through the two programs' own keys only:
// the editor makes the scenario and its first floor, the player creates and assembles
// the characters, descends, walks, camps and saves, and a restart goes on where the
// party stopped. Each program reads only what the other one wrote.
#include "player_flow.h"
#include "floor_layout.h"
#include "scenario/datafiles.h"
#include "scenario/view.h"

using namespace player_flow;
using namespace scenario::codes;

namespace {

class UserJourney : public PlayerFlow {};

// The editor: create scenario Z without a PIN, floor 1's special squares, an up
// staircase on (2, 3) and north of it a monster square of monster 1 with no prize, the
// floor saved, then the main data saved and the program ended.
const std::string kMakeScenario =
    "1Z{enter}{enter}" "2" "1{enter}" "2" "66888U" "8M1{enter}0{enter}" "QY0" "0" "0";

// The player: the training grounds create Alice (good) and Bob (neutral), each the first
// class; the tavern puts both in the party; town key 7 enters on the staircase (which
// is not climbed), a turn east away from the monster and two steps, then the camp saves
// and ends the game.
std::string firstGame() {
  return "Z{enter}" "6" "1Alice{enter}1y{enter}1{enter}" "1Bob{enter}2y{enter}1{enter}" "0"
         "1" "21{enter}" "21{enter}" "0"
         "7{snap}0N688" "z{snap}6Y";
}

TEST_F(UserJourney, AScenarioMadeInTheEditorIsPlayedFromTheFirstCharacterToTheResume) {
  const Played made = runEditor(kMakeScenario);
  ASSERT_EQ(made.status, 0) << made.stderrText << made.screen.dump();
  EXPECT_EQ(made.stderrText, "");
  const floor_layout::FloorFile f = floor_layout::decodeFloorFile(flow::readBytes(file("Z-1F.DAT")));
  ASSERT_EQ(f.F[2][3][0], kSquareUpStairs);
  EXPECT_EQ(f.F[2][4][0], kSquareMonster);  // monster 1, stored as 0
  EXPECT_EQ(f.F[2][4][1], 0);               // no prize

  const Played played = run(firstGame());
  ASSERT_EQ(played.status, 0) << played.stderrText << played.screen.dump();
  EXPECT_EQ(played.stderrText, "");
  ASSERT_EQ(played.snaps.size(), 2u);
  for (const Screen& camp : played.snaps) {
    EXPECT_TRUE(camp.at(23, 16, u8"パーティーは休息しています")) << camp.dump();
    EXPECT_TRUE(camp.at(13, 4, u8"Alice")) << camp.dump();
    EXPECT_TRUE(camp.at(13, 5, u8"Bob"));
  }
  EXPECT_EQ(played.countContaining(flow::utf8(u8"通れません ！")), 0u);

  // The roster as scenario/'s reader takes it: both characters, in the party, on floor
  // 1 at (4, 3) facing east.
  scenario::Tables saved;
  ASSERT_EQ(reload("Z", saved), scenario::Check::Ok);
  EXPECT_EQ(saved.CX[0], "Alice");
  EXPECT_EQ(saved.CX[1], "Bob");
  EXPECT_EQ(saved.P[0], 2);
  EXPECT_EQ(saved.P[1], 1);
  EXPECT_EQ(saved.P[2], 2);
  EXPECT_EQ(saved.P[9], 100 + kEast);
  EXPECT_EQ(saved.P[10], 403);
  EXPECT_EQ(saved.C[0][2], 1001);  // level 1, in the dungeon on floor 1
  EXPECT_EQ(saved.C[1][2], 1001);

  // A restart: town key 8 resumes in the camp; leaving it, the walk goes on from (4, 3)
  // facing east: about, west to (3, 3), north to (3, 4), west onto the monster square
  // (2, 4), where the fight with monster 1 begins.
  const Played resumed = run("Z{enter}8{snap}0" "28" "68" "48{snap}");
  ASSERT_EQ(resumed.status, 3) << resumed.stderrText << resumed.screen.dump();
  EXPECT_EQ(resumed.stderrText, "");
  ASSERT_EQ(resumed.snaps.size(), 2u);
  EXPECT_TRUE(resumed.snaps[0].at(23, 16, u8"パーティーは休息しています")) << resumed.snaps[0].dump();
  EXPECT_TRUE(resumed.snaps[0].at(13, 4, u8"Alice"));
  const Screen& fight = resumed.snaps[1];
  EXPECT_TRUE(fight.at(19, 6, u8"Alice は どうしますか ?")) << fight.dump();
  EXPECT_TRUE(fight.at(27, 8, u8"1  直接戦闘  (F key)"));
  EXPECT_EQ(resumed.countContaining(flow::utf8(u8"通れません ！")), 0u);
}

// The editor reopens the scenario the player saved in the dungeon, its character
// editor renames the first character and changes her gold, and the main data is saved;
// the player resumes the same expedition with the changed character.
TEST_F(UserJourney, ACharacterChangedInTheEditorIsPlayedChanged) {
  ASSERT_EQ(runEditor(kMakeScenario).status, 0);
  ASSERT_EQ(run(firstGame()).status, 0);

  const Played edited =
      runEditor("2Z{enter}" "5" "1{enter}" "1{enter}Carol{enter}" "20{enter}500{enter}" "0{enter}" "0{enter}" "0" "0");
  ASSERT_EQ(edited.status, 0) << edited.stderrText << edited.screen.dump();
  EXPECT_EQ(edited.stderrText, "");
  scenario::Tables changed;
  ASSERT_EQ(reload("Z", changed), scenario::Check::Ok);
  EXPECT_EQ(changed.CX[0], "Carol");
  EXPECT_EQ(changed.CX[1], "Bob");
  EXPECT_EQ(changed.P[0], 2);  // the expedition is left as it was
  EXPECT_EQ(changed.P[10], 403);

  // The camp lists her under the new name; her sheet shows the gold.
  const Played resumed = run("Z{enter}8{snap}1" "1{snap}" "00" "6Y");
  ASSERT_EQ(resumed.status, 0) << resumed.stderrText << resumed.screen.dump();
  EXPECT_EQ(resumed.stderrText, "");
  ASSERT_EQ(resumed.snaps.size(), 2u);
  EXPECT_TRUE(resumed.snaps[0].at(13, 4, u8"Carol")) << resumed.snaps[0].dump();
  EXPECT_TRUE(resumed.snaps[0].at(13, 5, u8"Bob"));
  const Screen& sheet = resumed.snaps[1];
  EXPECT_TRUE(sheet.at(31, 0, u8"Name   Carol")) << sheet.dump();
  EXPECT_TRUE(sheet.rowHas(5, u8"所持金　 500 ")) << sheet.dump();
  scenario::Tables after;
  ASSERT_EQ(reload("Z", after), scenario::Check::Ok);
  EXPECT_EQ(after.CX[0], "Carol");
}

TEST_F(UserJourney, CharactersMadeBeforeADescentWithNoStaircaseAreKept) {
  // A scenario whose floor 1 was never drawn has no up staircase: the descent is
  // refused with the mismatch, and the characters just made must not be lost with it.
  const Played made = runEditor("1Z{enter}{enter}" "0" "0");
  ASSERT_EQ(made.status, 0) << made.stderrText << made.screen.dump();
  const Played played = run("Z{enter}" "6" "1Alice{enter}1y{enter}1{enter}" "0" "1" "21{enter}" "0" "7");
  EXPECT_EQ(played.countContaining(flow::utf8(u8"ＤＡＴＡが違います")), 1u) << played.screen.dump();
  scenario::Tables saved;
  ASSERT_EQ(reload("Z", saved), scenario::Check::Ok);
  EXPECT_EQ(saved.CX[0], "Alice");
  EXPECT_EQ(saved.P[0], 1);   // the party formed in the tavern
  EXPECT_EQ(saved.P[9], 0);   // still in town
  EXPECT_EQ(saved.C[0][2], 1);  // level 1, in town
}

}  // namespace
