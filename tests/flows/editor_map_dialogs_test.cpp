// Every square dialog of the map editor's floor mode, run through the whole program:
// a new scenario, a floor opened, the square placed, the floor saved, and the floor
// file decoded by its layout. Answers outside a parameter's range are asked again.
#include "editor_flow.h"
#include "floor_layout.h"
#include "scenario/datafiles.h"

namespace {

using namespace editor_flow;
using floor_layout::FloorFile;

struct Case {
  const char* name;
  const char* keys;     // in the floor mode of floor 2, the cursor on square (0, 0)
  double p0, p1, p2, p3;  // the four plane values of square (0, 0) in the file
};

class EditorMapDialogs : public EditorFlow {
 protected:
  // Creates scenario Z, opens floor 2 in floor mode, types `keys`, then saves the floor.
  FloorFile placed(const std::string& keys, Outcome* out = nullptr) {
    for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
    Outcome r = run("1Z{enter}{enter}" "22{enter}2" + keys + "QY0");
    EXPECT_EQ(r.status, 3) << r.stderrText;
    EXPECT_TRUE(r.screen.has(31, 23, u8"Hit 0 - 6 Key")) << keys << "\n" << r.screen.all();
    if (out) *out = r;
    return floor_layout::decodeFloorFile(readBytes(work / "Z-2F.DAT"));
  }
};

const Case kCases[] = {
    // elevator: highest floor 1 to S(28) - 1, lowest above it up to S(28)
    {"elevator", "E0{enter}15{enter}14{enter}14{enter}16{enter}15{enter}", 1402, 1500, 0, 0},
    {"elevator fraction", "E3.9{enter}3{enter}4{enter}", 302, 400, 0, 0},
    // traps write plane 0 alone: what planes 1-3 held stays
    {"trap", "P0{enter}5{enter}abc{enter}2.7{enter}", 26, 0, 0, 0},
    {"pit", "P1{enter}", 3, 0, 0, 0},
    {"trap over prizes", "M1{enter}5{enter}6{enter}7{enter}P4{enter}", 28, 500, 600, 700},
    // monster squares
    {"entry monster", "M0{enter}121{enter}x{enter}1.9{enter}5{enter}0{enter}", 10, 500, 0, 0},
    {"search monster", "H120{enter}0{enter}", 11915, 0, 0, 0},
    {"returning monster", "B913{enter}00{enter}{enter}4{enter}5{enter}6{enter}", 220, 400, 500, 600},
    {"once-only monster", "B223{enter}0{enter}", 2223, 0, 0, 0},
    {"once-only refused on its own square", "B223{enter}1{enter}0{enter}B2", 2223, 100, 0, 0},
    {"monster without an item", "B3120{enter}7{enter}0{enter}121{enter}2.7{enter}", 11929, 700, 0, 200},
    {"monster with an item, no prize", "B41{enter}0{enter}5{enter}", 30, 0, 0, 500},
    {"prizes replaced", "M1{enter}5{enter}6{enter}7{enter}B42{enter}9{enter}8{enter}", 130, 900, 0, 800},
    // fountains
    {"fountain ability", "O3RO2F0{enter}15{enter}5{enter}11{enter}7{enter}4{enter}3{enter}", 514, 700, 300, 1},
    {"fountain class", "F9{enter}3{enter}1{enter}16{enter}5{enter}1{enter}", 914, 0, 100, 0},
    {"fountain class 4", "F9{enter}1{enter}4{enter}", 914, 0, 100, 300},
    {"fountain status", "F14{enter}1{enter}7{enter}6{enter}", 1414, 0, 100, 600},
    {"fountain alignment at random", "F11{enter}2{enter}", 1114, 0, 200, 0},
    {"fountain alignment 3", "F11{enter}1{enter}4{enter}3{enter}", 1114, 0, 100, 300},
    {"fountain HP", "M1{enter}5{enter}6{enter}7{enter}F12.9{enter}", 1214, 0, 0, 0},
    {"fountain age", "F10{enter}0{enter}10.9{enter}0{enter}2{enter}", 1014, 1000, 200, 0},
    // altar, item and shop squares, anti-magic
    {"altar", "G0{enter}121{enter}120{enter}3{enter}", 13, 12000, 300, 0},
    {"free item", "I7.9{enter}x{enter}Y", 711, 0, 0, 0},
    {"shop, price rounded", "I5{enter}n0.4{enter}2.5{enter}", 524, 0, 0, 200},
    {"shop, top price", "I5{enter}N1000000.6{enter}2000000{enter}1000000.4{enter}", 524, 10000, 0, 0},
    {"shop, lowest price", "I1{enter}N1{enter}", 124, 0, 0, 100},
    {"shop, price split", "I5{enter}N123456{enter}", 524, 1200, 3400, 5600},
    {"free item over a shop", "I5{enter}N123456{enter}I6{enter}y", 611, 0, 0, 0},
    {"anti-magic here", "A03x1", 105, 0, 0, 0},
    {"anti-magic floor", "A2", 5, 0, 0, 0},
    // stairs, warps, chutes, item-gated warps
    {"up stairs", "U20{enter}-1{enter}5{enter}7{enter}", 7, 700, 500, 0},
    {"down stairs", "D19{enter}{enter}", 8, 0, 1900, 0},
    {"warp", "W16{enter}-1{enter}3{enter}20{enter}5{enter}7.9{enter}", 309, 700, 500, 0},
    {"warp to town", "M1{enter}5{enter}6{enter}7{enter}W{enter}", 9, 0, 0, 0},
    {"chute", "S15{enter}19{enter}0{enter}", 1518, 0, 1900, 0},
    {"warp unless carried, to town", "K0{enter}121{enter}5{enter}0{enter}", 12, 0, 0, 500},
    {"warp if carried", "J120{enter}3{enter}19{enter}0{enter}", 316, 0, 1900, 12000},
    // messages, message files, riddles, pictures
    {"message", "C7a3ABC{enter}0{enter}16{enter}1{enter}", 319, 0, 0, 0},
    {"message file", "C6201{enter}0{enter}200{enter}15{enter}", 20031, 1400, 0, 0},
    {"message file from L", "L612.9{enter}2{enter}", 1231, 100, 0, 0},
    {"riddle", "L2QUESTION{enter}9x5ANSWER{enter}19{enter}19{enter}20{enter}0{enter}3{enter}", 19225, 19500, 300,
     0},
    {"riddle over a warp", "W3{enter}5{enter}7{enter}L11{enter}12{enter}3{enter}4{enter}5{enter}6{enter}", 4125,
     3100, 600, 500},
    {"picture cancelled", "C1{enter}1{enter}V{enter}V0.5{enter}", 119, 0, 0, 0},
    {"picture, last number and combination", "V200{enter}15{enter}", 20022, 1400, 0, 0},
    {"picture", "V201{enter}12.9{enter}0{enter}9{enter}", 1222, 800, 0, 0},
};

TEST_F(EditorMapDialogs, EveryDialogWritesItsDigitFields) {
  for (const Case& c : kCases) {
    FloorFile f = placed(c.keys);
    EXPECT_EQ(f.sq(0, 0, 0), c.p0) << c.name;
    EXPECT_EQ(f.sq(0, 0, 1), c.p1) << c.name;
    EXPECT_EQ(f.sq(0, 0, 2), c.p2) << c.name;
    EXPECT_EQ(f.sq(0, 0, 3), c.p3) << c.name;
    EXPECT_EQ(f.floor, 2) << c.name;
    // The file passes the checks the player makes when it loads the floor.
    scenario::Tables t;
    t.RD[0] = float(f.identity);
    EXPECT_EQ(scenario::parseFloorFile(readBytes(work / "Z-2F.DAT"), t, 2), scenario::Check::Ok) << c.name;
  }
}

TEST_F(EditorMapDialogs, ANumberEndsAtACommaOrAColonAndNoAnswerIsRefusedForOne) {
  struct Typed {
    const char* name;
    const char* keys;
    double p0, p1, p2, p3;
  };
  const Typed cases[] = {
      {"staircase north 7, east 3", "D7,8{enter}3:4{enter}", 8, 300, 700, 0},
      {"shop price 12", "I5{enter}N12,345{enter}", 524, 0, 0, 1200},
      {"warp to floor 3, quoted", "W\"3,1\"{enter}  4:{enter}5,{enter}", 309, 500, 400, 0},
      {"an item of ,5 is 0: asked again", "I,5{enter}6{enter}y", 611, 0, 0, 0},
  };
  for (const Typed& c : cases) {
    Outcome r;
    FloorFile f = placed(c.keys, &r);
    EXPECT_EQ(f.sq(0, 0, 0), c.p0) << c.name;
    EXPECT_EQ(f.sq(0, 0, 1), c.p1) << c.name;
    EXPECT_EQ(f.sq(0, 0, 2), c.p2) << c.name;
    EXPECT_EQ(f.sq(0, 0, 3), c.p3) << c.name;
    EXPECT_EQ(r.countContaining(utf8(u8"もう一度入力してください")), 0u) << c.name;
  }
}

TEST_F(EditorMapDialogs, OnlyOneOnceOnlyMonsterPerFloor) {
  Outcome r;
  FloorFile f = placed("B223{enter}0{enter}6B2{snap}", &r);
  EXPECT_EQ(f.sq(0, 0, 0), 2223);
  EXPECT_EQ(f.sq(1, 0, 0), 0);
  ASSERT_FALSE(r.snaps.empty());
  EXPECT_TRUE(r.countContaining(utf8(u8"シナリオに一度しか出現しないモンスターは")) == 1);
  EXPECT_TRUE(r.logged("sleep 1000"));
  // Once the square has another code, another once-only monster may be placed.
  f = placed("B223{enter}0{enter}Z6B25{enter}0{enter}");
  EXPECT_EQ(f.sq(0, 0, 0), 0);
  EXPECT_EQ(f.sq(1, 0, 0), 423);
}

TEST_F(EditorMapDialogs, FloorMessagesAreCutAtACharacterAndFilledWithBlanks) {
  FloorFile f = placed("C1" + std::string(30, 'x') + "{enter}1{enter}");
  EXPECT_EQ(f.messages[0], std::string(28, 'x'));
  // Thirteen full-width characters, a half-width one and one more full-width one: 29
  // bytes. The last character does not fit, and none of its bytes is kept.
  f = placed(utf8(u8"C2あいうえおかきくけこさしすaせ{enter}1{enter}"));
  EXPECT_EQ(f.messages[1], flow::sjis(u8"あいうえおかきくけこさしすa") + " ");
  // An empty line keeps a text; a new scenario's texts are 28 blanks.
  f = placed("C3{enter}1{enter}");
  EXPECT_EQ(f.messages[2], std::string(28, ' '));
  // The riddle's question and answer are floor messages too.
  f = placed("L2QUESTION{enter}5ANSWER{enter}1{enter}1{enter}1{enter}1{enter}");
  EXPECT_EQ(f.messages[1], "QUESTION" + std::string(20, ' '));
  EXPECT_EQ(f.messages[4], "ANSWER" + std::string(22, ' '));
  EXPECT_EQ(f.messages[0], std::string(28, ' '));
}

TEST_F(EditorMapDialogs, ALongTypedLineLeavesTheFloorScreenInPlace) {
  // A message and a riddle typed far past the end of their row: the floor mode comes
  // back as it was (its title, the axis, the key list), only the squares' symbols new,
  // and what is stored is cut as ever.
  const std::string line(130, 'x');
  Outcome r = run("1Z{enter}{enter}" "22{enter}2" "{snap}"
                  "C1" + line + "{enter}1{enter}{snap}"
                  "6L2" + line + "{enter}5" + line + "{enter}1{enter}1{enter}1{enter}1{enter}{snap}");
  ASSERT_EQ(r.snaps.size(), 3u) << r.stderrText;
  const Dump& before = r.snaps[0];
  for (size_t n = 1; n < r.snaps.size(); ++n) {
    EXPECT_EQ(r.snaps[n].text(0, 0, 20), before.text(0, 0, 20)) << n;
    EXPECT_EQ(r.snaps[n].text(47, 0, 33), before.text(47, 0, 33)) << n;
    for (int row = 1; row < 24; ++row)
      if (row != 21) {
        EXPECT_EQ(r.snaps[n].text(0, row, 80), before.text(0, row, 80)) << n << " row " << row;
      }
  }
  EXPECT_EQ(r.snaps[2].text(0, 21, 6), " 0 C L");
  FloorFile f = placed("C1" + line + "{enter}1{enter}");
  EXPECT_EQ(f.messages[0], std::string(28, 'x'));
}

TEST_F(EditorMapDialogs, DialogScreens) {
  Outcome r = run("1Z{enter}{enter}" "22{enter}2"
                  "E{snap}1{enter}3{enter}"          // 1: the elevator's first question
                  "P{snap}1{enter}"                  // 2: the trap choices
                  "F{snap}12{enter}"                 // 3: the fountain effects
                  "C{snap}1"                         // 4: the message list
                  "{snap}{enter}"                    // 5: the text step
                  "{snap}1{enter}"                   // 6: the facing list
                  "I{snap}5{enter}{snap}Y"           // 7, 8: the item list, free or not
                  "W{snap}0{enter}{snap}");          // 9: the warp, 10: back in the floor mode
  ASSERT_EQ(r.snaps.size(), 10u) << r.stderrText;
  EXPECT_TRUE(r.snaps[0].has(47, 11, u8"地下何階から  ?  "));
  EXPECT_TRUE(r.snaps[1].has(49, 16, u8"1 落とし穴"));
  EXPECT_TRUE(r.snaps[1].has(51, 13, u8"Input 1 - 4"));
  EXPECT_TRUE(r.snaps[1].has(47, 11, u8"トラップはどれにしますか ?  "));
  EXPECT_TRUE(r.snaps[2].has(48, 7, u8"5 敏捷度が変化する"));
  EXPECT_EQ(r.snaps[2].colour(48, 7), '7');
  EXPECT_TRUE(r.snaps[2].has(48, 11, u8"9 クラスが変化する"));
  EXPECT_EQ(r.snaps[2].colour(48, 11), '7');  // four classes in use
  EXPECT_TRUE(r.snaps[2].has(47, 16, u8"14 状態が変化する"));
  EXPECT_TRUE(r.snaps[2].has(47, 18, u8"泉に入ると何が起きますか ?  "));
  EXPECT_TRUE(r.snaps[2].has(51, 20, u8"Input 1 - 14"));
  EXPECT_TRUE(r.snaps[3].has(47, 6, "1 " + std::string(28, ' ')));
  EXPECT_TRUE(r.snaps[3].has(47, 13, u8"何番のメッセージを表示しますか ?"));
  EXPECT_TRUE(r.snaps[3].has(51, 17, u8"外部ファイルの使用は 6"));
  EXPECT_TRUE(r.snaps[4].has(49, 17, u8"メッセージの内容は何ですか ?"));
  EXPECT_TRUE(r.snaps[4].has(51, 19, u8"２８字（全角１４字）以内"));
  EXPECT_TRUE(r.snaps[4].has(49, 20, u8"変更しない時は Hit Return Key"));
  EXPECT_TRUE(r.snaps[5].has(47, 9, u8"どの方向を向いている時に"));
  EXPECT_TRUE(r.snaps[5].has(49, 14, u8"1  全方向　　 9　西と北"));
  EXPECT_TRUE(r.snaps[5].has(49, 21, u8"8  南と西"));
  EXPECT_TRUE(r.snaps[6].has(21, 21, u8"どのアイテムが得られますか ?  "));
  EXPECT_EQ(r.snaps[6].colour(21, 21), '7');
  EXPECT_TRUE(r.snaps[7].has(21, 21, u8"アイテムは無料で手に入りますか ?"));
  EXPECT_TRUE(r.snaps[7].has(29, 23, u8"Hit Y - N Key"));
  EXPECT_TRUE(r.snaps[8].has(47, 9, u8"ワープ先を指定してください"));
  EXPECT_TRUE(r.snaps[8].has(49, 13, u8"（街へ戻るときは０）"));
  EXPECT_TRUE(r.snaps[8].has(47, 11, u8"地下何階に出現しますか ?  "));
  // Each dialog ends in the floor mode with the square's new symbol.
  EXPECT_TRUE(r.snaps[9].has(47, 0, u8"O - MENU に戻る(他の項目の変更)"));
  EXPECT_TRUE(r.snaps[9].has(3, 21, "W"));
}

TEST_F(EditorMapDialogs, ANewScenarioOffersEveryFountainEffect) {
  Outcome r = run("1Z{enter}{enter}" "22{enter}2" "F{snap}");
  ASSERT_EQ(r.snaps.size(), 1u);
  for (int row = 3; row <= 16; ++row) EXPECT_NE(r.snaps[0].colour(48, row), '2') << row;
  EXPECT_EQ(r.snaps[0].text(47, 22, 30), std::string(30, ' '));  // no note on the classes
}

}  // namespace
