// The square inspection line: the coordinates, and in floor mode the description of
// every square code and effect square on row 23, including parameters that name
// nothing.
#include <string>
#include <utility>
#include <vector>

#include "editor/map/inspection.h"
#include "editor_fixture.h"

namespace {

using editor_test::EditorTest;

// One piece of expected text. Several of them describe a row whose parts are drawn at separate
// columns, so the gaps between them are checked as blanks too.
struct Fragment {
  // A screen column, not an index into the compared text: column 13 is index 8, since the
  // comparison begins at column 5.
  int col;
  std::string text;
};

// Row 23 from column 5 to 46 as the fragments would leave it on a blank stretch.
std::string lineOf(const std::vector<Fragment>& fragments) {
  std::string line(42, ' ');
  // Bytes stand for columns here, because a full-width character takes two of each. A later
  // fragment overwrites an earlier one, and one that runs past column 46 makes the line longer
  // than 42, so it can no longer equal what describe returns.
  for (const Fragment& p : fragments) line.replace(size_t(p.col - 5), p.text.size(), p.text);
  return line;
}

// Fills the name tables at their first useful and last entries, so that the tests can tell a
// parameter that names something from one just outside its table.
class InspectionTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // The tables are indexed differently. Item 5 is IX[5] and item 0 names nothing; message 2 is
    // MSX[1]; a monster parameter of 2 picks MX[2], and where no name exists the number shown is
    // one higher than the parameter.
    s->IX[5][0] = "ロングソード";
    s->IX[7][0] = "Aあいうえおかきくけ";  // 19 bytes: a cut at 16 would part く
    s->IX[120][0] = "最後の品";
    s->MX[2][0] = "スライム";
    s->MX[119][0] = "最後の魔物";
    s->MSX[1] = "はじめのことば";
    s->MSX[4] = "五番目";
    s->currentFloor = 2;
  }
  // The square (6, 9) holds these four plane values; row 23 from column 5 after it is
  // inspected in floor mode.
  std::string describe(float f0, float f1 = 1, float f2 = 1, float f3 = 0) {
    // A plane value packs a parameter times 100 plus a two-digit code: 524 is code 24 with
    // parameter 5. The defaults of 1 therefore carry parameter 0.
    s->F[6][9] = {f0, f1, f2, f3};
    editor::showSquareInfo(*s, {6, 9}, editor::kMapModeFloor);
    return con::rowText(23).substr(5, 42);
  }
};

// All cases share one screen that is not cleared between them, so text left over from the case
// before would also fail the comparison.
TEST_F(InspectionTest, EachSquareCodeIsDescribedAtItsColumns) {
  const std::string monster = "スライム";
  struct Case {
    const char* what;
    int floor;
    std::array<float, 4> planes;
    std::vector<Fragment> want;
  };
  // Some texts combine several parameters. The shop price joins three: 101, 2301 and 4500 give 1,
  // 23 and 45, hence 1 * 10000 + 23 * 100 + 45 = 12345. The riddle splits 32 into 3 and 2 and 175
  // into 17 and 5. File names use the number in hexadecimal: 26 becomes 1A and 200 becomes C8.
  const std::vector<Case> cases = {
      {"up staircase on floor 1", 1, {7, 301, 1201, 0}, {{13, "街へ戻る"}}},
      {"up staircase deeper", 2, {7, 301, 1201, 0}, {{11, "北へ 12 "}, {21, "東へ 3 "}}},
      {"down staircase", 1, {8, 1700, 401, 0}, {{11, "北へ 4 "}, {21, "東へ 17 "}}},
      {"elevator", 2, {202, 501, 1, 0}, {{11, " 2 階  -  5 階"}}},
      {"warp to the town", 2, {9, 0, 1, 0}, {{13, "街へ戻る"}}},
      {"chute to the town", 2, {18, 1, 0, 0}, {{13, "街へ戻る"}}},
      {"warp to floor 3, north 0, east 0", 2, {309, 1, 1, 0}, {{10, " 3 階"}, {17, "北へ 0 "}, {25, "東へ 0 "}}},
      {"warp to floor 0 with coordinates", 2, {9, 501, 601, 0}, {{10, " 0 階"}, {17, "北へ 6 "}, {25, "東へ 5 "}}},
      {"item-gated warp to the town", 2, {12, 1, 0, 700}, {{9, "Aあいうえおかきくけ  街へ戻る"}}},
      {"item-gated warp to a floor", 2, {416, 301, 901, 700}, {{5, "Aあいうえおかき  4 階 北へ 9  東へ 3 "}}},
      {"entry monster", 2, {210, 501, 1, 12000}, {{9, monster + "   5  0  120 "}}},
      {"search monster", 2, {215, 1, 1, 0}, {{9, monster + "   0  0  0 "}}},
      {"returning monster", 2, {220, 1, 1, 0}, {{9, monster + "   0  0  0 "}}},
      {"once-only monster", 2, {223, 101, 201, 300}, {{9, monster + "   1  2  3  一度"}}},
      {"free item", 2, {511, 1, 1, 0}, {{13, "ロングソード"}}},
      {"shop for a million", 2, {524, 10001, 1, 0}, {{13, "ロングソード     1000000 "}}},
      {"shop for 12345", 2, {524, 101, 2301, 4500}, {{13, "ロングソード     12345 "}}},
      {"message", 2, {219, 801, 1, 0}, {{5, "はじめのことば"}, {35, "西と北"}}},
      {"altar", 2, {13, 701, 501, 0}, {{9, "Aあいうえおかき  ロングソード"}}},
      {"picture", 2, {2622, 1, 1, 0}, {{11, " 26   (1AG.BMP)"}, {35, "全方向"}}},
      {"anti-magic on the floor", 2, {5, 1, 1, 0}, {{13, "その階すべて"}}},
      {"anti-magic on the square", 2, {105, 1, 1, 0}, {{13, "その地点のみ"}}},
      {"fountain 5", 2, {514, 1, 1, 0}, {{11, "敏捷度が変化する"}}},
      {"fountain 13", 2, {1314, 301, 201, 500}, {{11, "ＭＰが回復する"}}},
      {"riddle", 2, {3225, 17501, 1, 0}, {{7, " 2  5  17  3  0  0 "}}},
      {"pit", 2, {3, 1, 1, 0}, {{13, "落とし穴"}}},
      {"cave-in", 2, {26, 1, 1, 0}, {{13, "落盤"}}},
      {"poison pool", 2, {27, 1, 1, 0}, {{13, "毒の池"}}},
      {"poison fog", 2, {28, 1, 1, 0}, {{13, "毒の霧"}}},
      {"item-absent monster", 2, {229, 1, 1, 900}, {{9, monster + "   0  9  無"}}},
      {"item-held monster", 2, {230, 501, 1, 900}, {{9, monster + "   5  9  有"}}},
      {"message file 26", 2, {2631, 1401, 1, 0}, {{10, " 26   (1AC.DAT)"}, {35, "西と北と東"}}},
      {"message file 200", 2, {20031, 901, 1, 0}, {{10, " 200   (C8C.DAT)"}, {35, "北と南"}}},
  };
  for (const Case& c : cases) {
    // Must be set before the call, as the same up staircase reads as the way to the town on floor
    // 1 and as coordinates on floor 2.
    s->currentFloor = c.floor;
    EXPECT_EQ(describe(c.planes[0], c.planes[1], c.planes[2], c.planes[3]), lineOf(c.want)) << c.what;
  }
  // Column 13 lies inside the last case's text, which starts at column 10.
  EXPECT_EQ(colour(13, 23), 6);
  EXPECT_EQ(con::currentColor(), 6);
}

TEST_F(InspectionTest, SquaresWithoutADescriptionLeaveTheLineBlank) {
  // -86 is 14 - 100, yet it must not be described as the fountain, code 14.
  for (float code : {0.f, 1.f, 4.f, 6.f, 17.f, 21.f, 32.f, -86.f}) {
    // Puts a long description on the row first, so that a blank result proves the row was cleared.
    describe(223, 101, 201, 300);
    EXPECT_EQ(describe(code), std::string(42, ' ')) << code;
  }
}

// A parameter that names nothing in its table is shown as a number.
TEST_F(InspectionTest, ParametersOutsideTheirTablesAreShownAsNumbers) {
  const std::string monster = "スライム";
  EXPECT_EQ(describe(12010), lineOf({{9, " 121    0  0  0 "}}));             // monster 121
  EXPECT_EQ(describe(11910), lineOf({{9, "最後の魔物   0  0  0 "}}));         // monster 120
  EXPECT_EQ(describe(11), lineOf({{13, " 0 "}}));                            // item 0
  EXPECT_EQ(describe(12124), lineOf({{13, " 121      0 "}}));                // item 121
  EXPECT_EQ(describe(12011), lineOf({{13, "最後の品"}}));
  // Negative parameters round downwards: -299 is -3 * 100 + 1, so it shows -3 and not -2.
  EXPECT_EQ(describe(13, -299, -499), lineOf({{9, "-3   -5 "}}));          // negative items
  EXPECT_EQ(describe(12, 1, 0, -500), lineOf({{9, "-5   街へ戻る"}}));
  EXPECT_EQ(describe(619), lineOf({{5, " 6 "}, {35, "全方向"}}));           // message 6
  EXPECT_EQ(describe(19), lineOf({{5, " 0 "}, {35, "全方向"}}));            // message 0
  EXPECT_EQ(describe(519), lineOf({{5, "五番目"}, {35, "全方向"}}));
  EXPECT_EQ(describe(1514), lineOf({{11, " 15 "}}));                        // fountain 15
  EXPECT_EQ(describe(14), lineOf({{11, " 0 "}}));
  // Facing parameters count from 0 but are shown from 1: 1501 holds 15 and prints 16, and -199
  // holds -2 and prints -1.
  EXPECT_EQ(describe(222, 1501), lineOf({{11, " 2   (2G.BMP)"}, {35, " 16 "}}));  // facing 16
  EXPECT_EQ(describe(222, -199), lineOf({{11, " 2   (2G.BMP)"}, {35, "-1 "}}));
  EXPECT_EQ(describe(705), lineOf({{13, " 7 "}}));  // anti-magic 7: neither scope
}

TEST_F(InspectionTest, FacingCombinationsAndFountainEffectsHaveTheirTexts) {
  const char* facings[] = {"全方向", "北", "東", "南", "西", "北と東", "東と南", "南と西",
                           "西と北", "北と南", "東と西", "北と東と南", "東と南と西", "南と西と北", "西と北と東"};
  for (long v = 0; v < 15; ++v) EXPECT_EQ(editor::facingCombinationText(*s, v), facings[v]) << v;
  EXPECT_EQ(editor::facingCombinationText(*s, 15), " 16 ");  // no combination: its number
  EXPECT_EQ(editor::facingCombinationText(*s, 99), " 100 ");
  const char* fountains[] = {"体力度が変化する", "健康度が変化する", "知識度が変化する", "信仰度が変化する",
                             "敏捷度が変化する", "器用度が変化する", "幸運度が変化する", "魅力度が変化する",
                             "クラスが変化する", "年齢が変化する",   "性格が変化する",   "ＨＰが回復する",
                             "ＭＰが回復する",   "状態が変化する"};
  // Effects count from 1, unlike the facings above, and a number outside the list is printed
  // unchanged.
  for (long e = 1; e <= 14; ++e) EXPECT_EQ(editor::fountainEffectText(*s, e), fountains[e - 1]) << e;
  EXPECT_EQ(editor::fountainEffectText(*s, -2), "-2 ");
}

TEST_F(InspectionTest, ADescriptionStopsAtTheEndOfTheRow) {
  con::printAt(0, 0, "top row");
  s->IX[5][0] = std::string(60, 'N') + "名前";  // 64 bytes
  // Columns 13 to 46 hold 34 of the 60 letters.
  EXPECT_EQ(describe(524, 10001, 1, 0), lineOf({{13, std::string(34, 'N')}}));
  // From column 13 the row has 67 columns. The name takes 64, leaving three blanks and no room for
  // the price's digits.
  EXPECT_EQ(con::rowText(23).substr(13), std::string(60, 'N') + "名前" + "   ");
  // Text running on past the row's end must not disturb the rest of the screen, for instance by
  // scrolling it.
  EXPECT_TRUE(has(0, 0, "top row"));
  s->IX[5][0] = std::string(66, 'N') + "名前";  // the cut keeps whole characters
  describe(511);
  // 66 letters leave one column, too narrow for a two-byte character, so it stays blank.
  EXPECT_EQ(con::rowText(23).substr(13), std::string(66, 'N') + " ");
}

// The longest descriptions reach column 46; the next one leaves nothing of them.
TEST_F(InspectionTest, TheLineIsBlankedToColumn46BeforeEachDescription) {
  s->MX[2][0] = "ドラゴンゾンビ王";  // 16 bytes
  EXPECT_EQ(con::rowText(23).size(), 80u);
  // The text is 16 + 22 = 38 bytes long, so from column 9 it ends exactly at column 46.
  EXPECT_EQ(describe(223, 12001, 11901, 11800), lineOf({{9, "ドラゴンゾンビ王   120  119  118  一度"}}));
  EXPECT_EQ(con::rowText(23).substr(41, 6), "  一度");
  EXPECT_EQ(describe(3), lineOf({{13, "落とし穴"}}));
  // The short text ends at column 20; everything after it must be blank.
  EXPECT_EQ(con::rowText(23).substr(21, 59), std::string(59, ' '));
}

TEST_F(InspectionTest, OtherModesShowOnlyTheCoordinatesAndEveryPathDrawsTheMarker) {
  con::printAt(5, 23, "earlier text");
  s->F[3][12] = {8, 1, 1, 0};
  for (int mode : {editor::kMapModeWall, editor::kMapModeRoom}) {
    editor::showSquareInfo(*s, {3, 12}, mode);
    // The second coordinate is printed first, so square (3, 12) reads 12, then 3.
    EXPECT_TRUE(has(27, 0, "12    3"));
    EXPECT_EQ(colour(27, 0), 7);
    EXPECT_TRUE(has(5, 23, "earlier text"));
    // A square is 16 pixels wide and 18 high, with y growing upwards: 24 + 3 * 16 = 72 and 384 -
    // 12 * 18 = 168.
    EXPECT_EQ(con::pixelAt(24 + 48, 384 - 216), 0x00FFFFu);
    EXPECT_EQ(con::currentColor(), 6);
  }
  for (float code : {0.f, 7.f, 9.f, 12.f, 19.f, 25.f}) {
    // Wipes the marker of the previous round, so each code has to draw its own.
    con::fillBox(0, 0, 639, 431, 0);
    s->F[0][19] = {code, 1, 1, 0};
    editor::showSquareInfo(*s, {0, 19}, editor::kMapModeFloor);
    EXPECT_EQ(con::pixelAt(24, 42), 0x00FFFFu) << code;
    EXPECT_EQ(con::pixelAt(30, 48), 0x00FFFFu) << code;
    EXPECT_TRUE(has(27, 0, "19    0"));
  }
}

}  // namespace
