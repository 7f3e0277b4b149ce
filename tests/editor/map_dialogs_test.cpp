// Square dialogs whose choices depend on the scenario's settings, run in-process so
// that the settings can be set directly; and the walls the grid draws.
#include "editor/map_fixture.h"

namespace map_test {
namespace {

class MapDialogs : public MapTest {
 protected:
  Screen inMemory(const std::string& keys, int floor = 2) {
    s->currentFloor = floor;
    return runMap("2" + keys, Screen::ShowOpenedFloor);
  }
};

TEST_F(MapDialogs, ElevatorRangeFollowsTheDeepestFloor) {
  s->S[kSFloors] = 10;
  // 10 would leave no lowest floor: asked again; 3, then 3 and 11 refused, 4 taken.
  F(0, 0, 1) = 1702;  // a door on the west, an old parameter
  F(0, 0, 3) = 901;
  EXPECT_EQ(inMemory("E10{enter}3{enter}3{enter}11{enter}4{enter}"), Screen::End);
  EXPECT_EQ(F(0, 0, 0), 302);
  EXPECT_EQ(F(0, 0, 1), 402);
  EXPECT_EQ(F(0, 0, 3), 1);
  EXPECT_EQ(inMemory("E9{enter}10{enter}"), Screen::End);
  EXPECT_EQ(F(0, 0, 0), 902);
  EXPECT_EQ(F(0, 0, 1), 1002);
}

// The answers read either width alike: "０" ends the prizes as "0" does, and a
// full-width blank in front is a blank.
TEST_F(MapDialogs, AnswersReadEitherWidthAlike) {
  for (const std::string& keys : {flow::utf8(u8"M1{enter}5{enter}0{enter}7{enter}"),
                                 flow::utf8(u8"M　１{enter}５{enter}０{enter}7{enter}"),
                                 flow::utf8(u8"M１{enter}　５　{enter}\"０\"{enter}7{enter}")}) {
    EXPECT_EQ(inMemory(keys), Screen::End) << keys;
    EXPECT_EQ(F(0, 0, 0), 10) << keys;
    EXPECT_EQ(F(0, 0, 1), 500) << keys;
    EXPECT_EQ(F(0, 0, 2), 0) << keys;  // the 7 came after the prizes had ended
  }
}

TEST_F(MapDialogs, FountainEffectsTheSettingsRefuse) {
  s->S[kSAlignments] = 0;
  s->S[kSAbilityUsed + 2] = 0;  // ability 3 not used
  for (int c = 0; c < 15; ++c) s->L[size_t(c)][0] = c == 0 ? 1 : 20;  // one class in use
  EXPECT_EQ(inMemory("F"), Screen::End);
  EXPECT_TRUE(hasU(48, 5, u8"3 知識度が変化する"));
  EXPECT_EQ(colour(48, 5), 2);
  EXPECT_EQ(colour(48, 4), 7);
  EXPECT_EQ(colour(48, 11), 2);  // 9: one class
  EXPECT_EQ(colour(47, 13), 2);  // 11: no alignments
  EXPECT_EQ(colour(47, 12), 7);
  // 3, 9 and 11 refused; 10 taken.
  EXPECT_EQ(inMemory("F3{enter}9{enter}11{enter}0{enter}15{enter}10{enter}1{enter}1{enter}"), Screen::End);
  EXPECT_EQ(F(0, 0, 0), 1014);

  // Spells in schools: the note, and the class change refused whatever the classes.
  s->S[kSSchools] = 1;
  for (int c = 0; c < 15; ++c) s->L[size_t(c)][0] = 1;
  EXPECT_EQ(inMemory("F9{enter}"), Screen::End);
  EXPECT_TRUE(hasU(49, 22, u8"呪文に系統がある場合は"));
  EXPECT_TRUE(hasU(47, 23, u8"クラスは変更できません"));
  EXPECT_EQ(colour(48, 11), 2);
  EXPECT_TRUE(hasU(47, 18, u8"泉に入ると何が起きますか ?  "));  // asked again
  EXPECT_EQ(F(0, 0, 0), 1014);

  // Two classes in use without schools: 9 taken, the classes listed on their rows.
  s->S[kSSchools] = 0;
  for (int c = 0; c < 15; ++c) s->L[size_t(c)][0] = (c == 2 || c == 11) ? 101 : 0;
  s->LX[11] = "Sage";
  EXPECT_EQ(inMemory("F9{enter}1{enter}"), Screen::End);
  EXPECT_TRUE(has(48, 12, "12 Sage"));
  EXPECT_EQ(text(48, 2, 2), "  ");  // class 2 is not in use: its row stays empty
  EXPECT_EQ(inMemory("F9{enter}1{enter}2{enter}12{enter}"), Screen::End);
  EXPECT_EQ(F(0, 0, 0), 914);
  EXPECT_EQ(F(0, 0, 2), 100);
  EXPECT_EQ(F(0, 0, 3), 1100);
}

TEST_F(MapDialogs, TheGridDrawsEveryWallAndItsCopyAtTheFarEdge) {
  F(0, 0, 1) = 1201;  // a wall on the west side of (0, 0), with a parameter
  F(0, 0, 2) = 2;     // a door on its south side
  F(5, 5, 1) = 16;    // a transparent wall
  EXPECT_EQ(inMemory(""), Screen::End);
  const uint32_t c15 = graphicsColour(15), c0 = graphicsColour(0);
  // West wall of (0, 0): the line X = 19 over rows 378-395, and again at X = 339.
  // (The bottom pixel of a west line lies on the south wall line of the square to its
  // west, which the grid draws afterwards.)
  for (int y : {378, 386, 394}) {
    EXPECT_EQ(px(19, y), c15) << y;
    EXPECT_EQ(px(339, y), c15) << y;
  }
  // South door of (0, 0): the line on row 395, its box from (23, 393) to (31, 397);
  // its copy on the grid's top edge, row 35.
  EXPECT_EQ(px(28, 395), c15);
  EXPECT_EQ(px(23, 397), c15);
  EXPECT_EQ(px(27, 397), c15);
  EXPECT_EQ(px(28, 35), c15);
  EXPECT_EQ(px(23, 33), c15);
  // The transparent wall of (5, 5): three pieces with gaps between them.
  const int X = 16 * 5 + 19, Y = 18 * 16;
  EXPECT_EQ(px(X, Y + 2), c15);
  EXPECT_EQ(px(X, Y + 5), c0);
  EXPECT_EQ(px(X, Y + 8), c15);
  EXPECT_EQ(px(X, Y + 0), c0);
  // No wall elsewhere.
  EXPECT_EQ(px(16 * 7 + 19, 18 * 10 + 5), c0);
}

}  // namespace
}  // namespace map_test
