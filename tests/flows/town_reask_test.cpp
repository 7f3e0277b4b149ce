// The facilities' typed questions asked again: the echo after the prompt is only what
// was typed this time, and a comma or colon in an answer is just part of the text.
#include "flows/town_flow.h"

using namespace town_flow;

namespace {

class ReaskFlow : public TownFlow {
 protected:
  void SetUp() override {
    TownFlow::SetUp();
    character(0, u8"アレン");
    party({0});
    t->ZC[0][1] = 5;  // too little for any fee: every chosen line is refused
    item(1, u8"ソード", 0, 1000, 9999, u8"剣？");
  }
};

}  // namespace

TEST_F(ReaskFlow, AQuestionAskedAgainShowsOnlyTheNewAnswer) {
  struct Case {
    const char* what;
    std::string keys;       // into the question, a refused answer, then the short one
    int col, row;           // where the answer's echo starts
  } cases[] = {
      // "だれを助けますか ?  " at (19, 20); -1 is out of range.
      {"temple help", "41-1{enter}1{snap}{bs}0{enter}0", 39, 20},
      // "どのアイテムを鑑別しますか ?    " at (20, 21); 12 names no line.
      {"identify", "2412{enter}1{snap}{bs}0{enter}0", 52, 21},
      // "どのアイテムを解呪しますか ?  " at (23, 19); 12 names no line.
      {"uncurse", "4212{enter}1{snap}{bs}0{enter}0", 53, 19},
      // A comma neither ends the answer nor makes the console ask again: "1,5" is 1,
      // a line the fee refuses.
      {"identify, comma", "241,5{enter}1{snap}{bs}0{enter}0", 52, 21},
  };
  for (const Case& c : cases) {
    character(1, u8"ボブ", 0, 1);
    t->C[1][0] = 2;               // asleep: listed at the temple
    t->C[0][14] = 1;              // an unidentified sword, for the shop
    t->C[0][15] = 0;
    if (std::string(c.what) == "uncurse") t->C[0][14] = 10001;
    const Outcome o = run(c.keys + "0");
    ASSERT_EQ(o.status, 0) << c.what << o.stderrText;
    ASSERT_EQ(o.snaps.size(), 1u) << c.what;
    EXPECT_EQ(o.snaps[0].text(c.col, c.row, 4), "1   ") << c.what << "\n" << o.snaps[0].all();
    EXPECT_EQ(o.count(utf8(u8"もう一度")), 0u) << c.what;
  }
}
