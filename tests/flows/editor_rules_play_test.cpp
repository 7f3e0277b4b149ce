// Rules set in the editor, saved, and then played: the player loads the scenario and
// follows them (a class, a race, a fee, a spell cost); the encounter table and the
// growth factor come back from the file as they were typed.
#include <cmath>

#include "editor_rules_decode.h"
#include "flow_scenario.h"
#include "player_flow.h"

using namespace player_flow;

namespace {

class RulesPlayFlow : public PlayerFlow {
 protected:
  void SetUp() override {
    PlayerFlow::SetUp();
    ASSERT_EQ(runEditor("1Z{enter}{enter}").status, 3);
  }
};

TEST_F(RulesPlayFlow, GrowthFactorKeepsSixDecimals) {
  Played r = runEditor("2Z{enter}" "12" "3{enter}5" "1.234567{enter}" "0" "0{enter}" "0" "00");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  rules_decode::Definition d(work / "Z-S.DAT");
  EXPECT_NEAR(d.ZL(2), 1.234567, 1e-9);
  scenario::Tables t;
  ASSERT_EQ(reload("Z", t), scenario::Check::Ok);
  EXPECT_NEAR(t.ZL[2], 1.234567, 1e-12);
  // Opened again, the class page shows the six decimals.
  Played again = runEditor("2Z{enter}12");
  EXPECT_TRUE(again.screen.at(67, 6, u8" 1.234567 "));
}

TEST_F(RulesPlayFlow, TheRulesSetHereArePlayed) {
  const std::string keys =
      "2Z{enter}" "1"
      "2" "5{enter}" "1" "2SAMURAI{enter}" "0" "0{enter}"
      "4" "1Y" "1" "1" "2ELF{enter}" "430{enter}" "0" "0" "0"
      "5" "2" "125{enter}" "0" "0"
      "8" "99{enter}" "1{enter}" "2{enter}" "5{enter}7{enter}" "5{enter}7{enter}" "5{enter}7{enter}" "0{enter}"
      "1" "14{enter}2" "0{enter}"
      "6" "1" "1{enter}" "1" "2HEAL{enter}" "812{enter}" "0" "0{enter}" "0"
      "0"
      "5" "1{enter}" "9{enter}1" "1{enter}BOB{enter}" "2{enter}5{enter}" "5{enter}1" "8{enter}31{enter}"
      "20{enter}1000{enter}" "23{enter}1{enter}0{enter}" "0{enter}"
      "2{enter}" "9{enter}1" "1{enter}KIM{enter}" "6{enter}3{enter}" "0{enter}" "0{enter}"
      "00";
  Played edited = runEditor(keys);
  ASSERT_EQ(edited.status, 0) << edited.stderrText;
  scenario::Tables t;
  ASSERT_EQ(reload("Z", t), scenario::Check::Ok);
  EXPECT_EQ(t.L[4][0], 11001);
  EXPECT_EQ(t.LX[4], "SAMURAI");
  EXPECT_EQ(t.GX[0], "ELF");
  EXPECT_EQ(t.S[20], 25);
  EXPECT_EQ(t.S[39], 2);
  EXPECT_EQ(t.W[1][1], 12001);
  EXPECT_EQ(t.E[0], (std::array<float, 7>{2, 4, 6, 4, 6, 4, 6}));
  EXPECT_EQ(t.C[0][1], 104);  // good, race 1, class 5
  EXPECT_EQ(t.C[0][24], 1);   // knows spell 1
  // The party and a poisoning come from play, which the editor does not set.
  party(t, {0});
  t.C[1][0] = 1001;
  save(t);

  Played temple = run("Z{enter}41{snap}1{enter}{snap}");
  ASSERT_EQ(temple.snaps.size(), 2u) << temple.stderrText;
  EXPECT_TRUE(temple.snaps[1].rowHas(10, u8"回復のための祈祷料は  75  です")) << temple.snaps[1].dump();

  Played inn = run("Z{enter}31{snap}");
  ASSERT_EQ(inn.snaps.size(), 1u) << inn.stderrText;
  EXPECT_TRUE(inn.snaps[0].at(23, 12, u8"BOB は高齢のため")) << inn.snaps[0].dump();

  Played rules = run("Z{enter}9{snap}k{snap}");
  ASSERT_EQ(rules.snaps.size(), 2u) << rules.stderrText;
  EXPECT_TRUE(rules.snaps[1].at(4, 11, u8"SAMURAI")) << rules.snaps[1].dump();

  Played book = run("Z{enter}14{snap}1{enter}{snap}");
  ASSERT_EQ(book.snaps.size(), 2u) << book.stderrText;
  EXPECT_TRUE(book.snaps[1].at(57, 22, u8"必要ＭＰ 12 ")) << book.snaps[1].dump();
}

}  // namespace
