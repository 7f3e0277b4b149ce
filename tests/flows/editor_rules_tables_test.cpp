// Whole runs of the editor: the monster, item and character editors and the party
// position, from the edit menu to the saved files, decoded independently.
#include "editor_flow.h"
#include "editor_rules_decode.h"
#include "flow_scenario.h"
#include "scenario/datafiles.h"
#include "scenario/defaults.h"

namespace {

using namespace editor_flow;
using rules_decode::Definition;
using rules_decode::Roster;

class EditorTablesFlow : public EditorFlow {
 protected:
  void SetUp() override {
    EditorFlow::SetUp();
    ASSERT_EQ(run("1Z{enter}{enter}").status, 3);
  }
  // Opens Z, types `keys` at the edit menu, saves and ends.
  Outcome edit(const std::string& keys) { return run("2Z{enter}" + keys + "00"); }
  Definition definition() const { return Definition(work / "Z-S.DAT"); }
  Roster roster() const { return Roster(work / "Z-C.DAT"); }
};

TEST_F(EditorTablesFlow, MonsterFieldsReachTheFile) {
  // Monster 2: name, type 7, level 12, 3 attacks, attack 2 of 6 sides, 2 dice, 4;
  // AC 99 (always fails), experience 500, companion 120, poison flipped.
  Outcome r = edit(
      "3" "99{enter}" "1{enter}ORC{enter}" "3{enter}16{enter}7{enter}" "4{enter}12{enter}"
      "7{enter}3{enter}" "9{enter}6{enter}2{enter}4{enter}" "23{enter}99{enter}" "34{enter}500{enter}"
      "32{enter}120{enter}" "14{enter}" "{snap}0{enter}");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  ASSERT_EQ(r.snaps.size(), 1u);
  const Dump& screen = r.snaps[0];
  EXPECT_TRUE(screen.has(0, 0, u8"Monster No    2"));
  EXPECT_TRUE(screen.has(1, 1, u8"1 名称　　　　ORC"));
  EXPECT_TRUE(screen.has(1, 3, u8"3 Ｔｙｐｅ  　ドラゴン"));
  EXPECT_TRUE(screen.has(55, 2, u8" 攻撃不能"));
  EXPECT_EQ(screen.colour(1, 1), '7');
  EXPECT_EQ(screen.colour(15, 1), '6');
  Definition d = definition();
  EXPECT_EQ(d.MX(1, 0), "ORC             ");
  EXPECT_EQ(d.M(1, 0), 500 - 30000);
  EXPECT_EQ(d.M(1, 1), 6301);   // type 7 (6), 3 attacks, attack 1 sides 1
  EXPECT_EQ(d.M(1, 2), 1201);
  EXPECT_EQ(d.M(1, 3), 0);      // pair 0: every attack fails; size and constant 0
  EXPECT_EQ(d.M(1, 4), 106);    // HP constant 1, attack 2 sides 6
  EXPECT_EQ(d.M(1, 5), 10102);  // poison, HP sides 1, attack 2 dice 2
  EXPECT_EQ(d.M(1, 6), 104);
  EXPECT_EQ(d.M(1, 17), 11900);
  // Every other monster keeps the default record.
  for (int m : {0, 2, 119})
    for (int j = 0; j < 20; ++j) EXPECT_EQ(d.M(m, j), scenario::kDefaultMonsterRecord[j]) << m << "," << j;
}

TEST_F(EditorTablesFlow, ItemFieldsReachTheFile) {
  Outcome r = edit(
      "4" "99{enter}" "1{enter}SWORD{enter}" "20{enter}1" "38{enter}12345678{enter}" "39{enter}9999{enter}"
      "40{enter}8{enter}2{enter}3{enter}" "21{enter}-5{enter}" "44{enter}3{enter}" "19{enter}" "0{enter}");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  Definition d = definition();
  Roster c = roster();
  EXPECT_EQ(d.IX(2, 0), "SWORD");
  EXPECT_EQ(d.I(2, 0), 14500);  // cursed, AC -5, weapon
  EXPECT_EQ(d.I(2, 4), 802);
  EXPECT_EQ(d.I(2, 5), 353);
  EXPECT_EQ(d.I(2, 14), 5678);
  EXPECT_EQ(d.I(2, 15), 1234);
  EXPECT_EQ(d.BO(2), 9999);
  EXPECT_EQ(c.B(2), 9999);
  EXPECT_EQ(d.IX(1, 0), "Broken Item");
  for (int j = 0; j < 16; ++j) EXPECT_EQ(d.I(3, j), scenario::kDefaultItemRecord[j]) << j;
}

TEST_F(EditorTablesFlow, CharacterAndPartyReachTheRoster) {
  // Row 3 becomes a character: status normal, name, level 7, HP 40, age 20, gold;
  // then the party position (no party: only P(9), P(10)).
  Outcome r = edit(
      "5" "4{enter}" "9{enter}1" "1{enter}" + flow::utf8(u8"アリス") + "{enter}" "6{enter}7{enter}" "7{enter}40{enter}"
      "8{enter}20{enter}" "20{enter}1234.5{enter}" "11{enter}15{enter}" "0{enter}"
      "99{enter}" "2{enter}19{enter}3{enter}" "0{enter}");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  Roster c = roster();
  EXPECT_EQ(c.CX(3), flow::sjis(u8"アリス"));
  EXPECT_EQ(c.C(3, 0), 1);
  EXPECT_EQ(c.C(3, 1), 100);
  EXPECT_EQ(c.C(3, 2), 7);
  EXPECT_EQ(c.C(3, 4), 40);
  EXPECT_EQ(c.C(3, 5), 40);
  EXPECT_EQ(c.C(3, 6), 5 * 365 - 32000);
  EXPECT_EQ(c.C(3, 10), 15);
  EXPECT_EQ(c.ZC(3, 1), 1234);  // halves to even
  EXPECT_EQ(c.P(9), 200);
  EXPECT_EQ(c.P(10), 319);
  EXPECT_EQ(c.C(2, 0), 0);
  EXPECT_EQ(c.C(4, 0), 0);
}

// A new scenario, as the editor makes it: its default ranges, goal item and treasure
// ranks name empty records only, so monster 1 and item 2 can be deleted and items
// inserted at once; the inserted monster is the default record.
TEST_F(EditorTablesFlow, ANewScenarioDeletesAndInsertsWithoutARefusal) {
  Outcome r = edit("3" "66{enter}2Y" "66{enter}3Y" "0{enter}"
                   "4" "J{enter}5{enter}66{enter}3Y" "J{enter}2{enter}66{enter}2Y" "0{enter}");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  EXPECT_EQ(r.countContaining(utf8(u8"できません")), 0u);
  Definition d = definition();
  // Monster 1 alone after the deletion; it followed its record to 2 on the insertion.
  for (int f = 0; f < 15; ++f)
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(d.E(f, k), 1) << f << " " << k;
  for (int k = 0; k < 20; ++k) EXPECT_EQ(d.M(0, k), scenario::kDefaultMonsterRecord[size_t(k)]) << k;
  EXPECT_EQ(d.S(33), 119);  // item 120, kept by the insertion, followed the deletion down
  for (int q = 15; q < 30; ++q) {
    EXPECT_EQ(d.Q(q, 7), 1) << q;
    EXPECT_EQ(d.Q(q, 8), 201) << q;
  }
}

// A scenario whose monsters and items are named from every place: the encounter table,
// companions, successors, the goal item, treasure ranges, the shop stock, the roster's
// slots and a floor file. A deletion renumbers what it can and is refused, with its
// reason, while the floor names a record that would move.
TEST_F(EditorTablesFlow, DeletingKeepsEveryReferenceOrIsRefused) {
  auto t = std::make_unique<scenario::Tables>();
  t->DA1 = "Z";
  {
    flow::InFolder in(work);
    ASSERT_EQ(scenario::loadMainData(*t), scenario::Check::Ok);
    for (int m = 0; m < 120; ++m) t->MX[m][0] = "M" + std::to_string(m + 1);
    for (int i = 2; i <= 120; ++i) t->IX[i][0] = "I" + std::to_string(i);
    for (auto& e : t->E) e = {4, 49, 59, 49, 59, 49, 59};  // monsters 50-60
    t->M[69][17] = 5400, t->M[69][18] = 5000;           // monster 70 calls monster 55
    t->I[80][13] = 5600;                                 // item 80 breaks into item 56
    t->S[33] = 90;
    for (int r = 15; r < 30; ++r) t->Q[r][8] = 5001, t->Q[r][7] = 10;  // items 50-59
    t->B[51] = 7, t->B[52] = 8;
    flow::character(*t, 0, u8"A", 0, 1, 5, 5, 10);
    t->C[0][14] = 10051, t->C[0][15] = 11052;
    scenario::saveMainData(*t, 0);
    // Floor 2: a monster square with monster 40 and item 40.
    t->F = {};
    t->F[3][4][0] = 3910, t->F[3][4][1] = 4000;
    scenario::writeFloorFile(*t, 2);
  }
  // Monster 51 and item 51 deleted, monster 30 refused (the floor names monster 40).
  Outcome r = edit("3J{enter}51{enter}66{enter}2YJ{enter}30{enter}66{enter}2Y{snap}x0{enter}"
                   "4J{enter}51{enter}66{enter}2Y0{enter}");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  ASSERT_EQ(r.snaps.size(), 1u);
  EXPECT_TRUE(r.snaps[0].rowHas(21, u8"地下2階 (4,3) のモンスター40番の参照があるので削除できません"));
  Definition d = definition();
  Roster c = roster();
  EXPECT_EQ(d.MX(50, 0), "M52");
  EXPECT_EQ(d.MX(29, 0), "M30");  // the refused deletion moved nothing
  for (int f = 0; f < 15; ++f) {
    EXPECT_EQ(d.E(f, 1), 49);
    EXPECT_EQ(d.E(f, 2), 58);
  }
  EXPECT_EQ(d.M(68, 17), 5300);    // still monster "M55", now number 54
  EXPECT_EQ(d.MX(53, 0), "M55");
  EXPECT_EQ(d.IX(51, 0), "I52");
  EXPECT_EQ(d.I(79, 13), 5500);    // the former item 81 names I56, now 55
  EXPECT_EQ(d.IX(55, 0), "I56");
  EXPECT_EQ(d.S(33), 89);
  EXPECT_EQ(d.Q(20, 8), 5001);
  EXPECT_EQ(d.Q(20, 7), 9);
  EXPECT_EQ(c.C(0, 14), 11051);    // slot of item 51 gone, item 52 moved up as 51
  EXPECT_EQ(c.C(0, 15), 0);
  EXPECT_EQ(c.B(51), 8);
  // The floor file was not touched.
  auto floor = std::make_unique<scenario::Tables>();
  floor->DA1 = "Z";
  {
    flow::InFolder in(work);
    ASSERT_EQ(scenario::readFloorFile(*floor, 2, false), scenario::Check::Ok);
  }
  EXPECT_EQ(floor->F[3][4][0], 3910);
}

}  // namespace
