// The training grounds through the whole program: the experience table's pages against
// the next-level experience the player uses, and a class change seen on the sheet.
#include "flows/characters_flow.h"
#include "player/routines.h"

using namespace chars_flow;

TEST_F(CharactersFlow, ExperienceTablePagesShowWhatLevellingUses) {
  t->L[0][12] = 5000;  // grows past the 32-bit range at level 14
  t->ZL[0] = 3;
  t->L[1][12] = 100;
  t->ZL[1] = 1.5;
  t->L[9][0] = 111;    // a class of the second page in use
  t->L[9][12] = 115;
  t->ZL[9] = 1.5;
  t->LX[9] = sjis(u8"長い名前のクラス");
  const Outcome o = run("63{snap}x{snap}x0");
  ASSERT_EQ(o.status, 3) << o.stderrText;
  ASSERT_EQ(o.snaps.size(), 2u);

  player::State st;
  static_cast<scenario::Tables&>(st) = *t;
  st.C[0][0] = 1;
  st.TT[player::kTTRow] = 0;
  for (int page = 0; page < 2; ++page) {
    const Dump& d = o.snaps[size_t(page)];
    EXPECT_TRUE(d.has(0, 0, u8"LEVEL"));
    EXPECT_TRUE(d.has(29, 22, u8"Hit Any Key"));
    for (int k = page * 8; k <= (page == 0 ? 7 : 14); ++k) {
      const int p = k % 8;
      const bool used = int(t->L[k][0]) % 10 == 1;
      for (int v = 2; v <= 20; ++v) {
        // A ten-digit value of the column to the left runs into this column's first cell.
        st.C[0][1] = float(200 + k - 1);
        st.C[0][2] = float(v - 1);
        player::LVCALC(st);
        const bool spilled = p > 0 && st.ZT[0] >= 1000000000;
        st.C[0][1] = float(200 + k);
        player::LVCALC(st);
        const int from = 9 * p + 6 + (spilled ? 1 : 0);
        const std::string shown = d.text(from, v, (st.ZT[0] >= 1000000000 ? 10 : 9) - (spilled ? 1 : 0));
        EXPECT_EQ(std::stoll(shown), st.ZT[0]) << "class " << k << " level " << v;
        EXPECT_EQ(d.colour(9 * p + 14, v), used ? '6' : '0') << k;
      }
    }
  }
  const Dump& first = o.snaps[0];
  EXPECT_TRUE(first.has(6, 14, u8"2147483647"));  // whole, ten digits
  EXPECT_TRUE(first.has(15, 6, u8"      507"));   // the rounded 338 grown again
  EXPECT_TRUE(first.has(15, 5, u8"      338"));   // 337.5 to the even neighbour
  EXPECT_TRUE(o.snaps[1].has(18, 0, u8"長い名前"));  // cut to 8 bytes
  EXPECT_EQ(o.snaps[1].colour(18, 0), '7');
  EXPECT_TRUE(o.snaps[1].has(15, 3, u8"      172"));
}

TEST_F(CharactersFlow, ClassChangeShowsTheChangedSheetThenTheMenu) {
  character(0, u8"アレン", 0, 6);
  t->ZC[0][0] = 3000;
  t->S[68] = 10;
  t->S[63] = 1;  // 0 to 729 days older
  const Outcome o = run("621{enter}5{snap}2{enter}{snap}x{snap}0");
  ASSERT_EQ(o.snaps.size(), 3u);
  const Dump& list = o.snaps[0];
  EXPECT_TRUE(list.has(5, 0, u8"Character  No.  1"));
  EXPECT_TRUE(list.has(15, 9, u8"0  戻る"));
  EXPECT_TRUE(list.has(14, 10, u8" 1 戦士"));
  EXPECT_TRUE(list.has(14, 11, u8" 2 僧侶"));
  EXPECT_TRUE(list.has(39, 14, u8"新しいクラスは何にしますか ?  "));
  EXPECT_TRUE(list.rowBlank(4));
  const Dump& sheet = o.snaps[1];
  EXPECT_TRUE(sheet.has(1, 1, u8"クラス  僧侶"));
  EXPECT_TRUE(sheet.has(1, 2, u8"レベル     1"));
  EXPECT_TRUE(sheet.has(14, 5, u8"経験値　 300 "));
  EXPECT_TRUE(sheet.has(29, 23, u8"Hit Any Key"));
  EXPECT_TRUE(o.snaps[2].has(5, 22, u8"Name アレン      どれにしますか ?      Hit 0 - 5 Key"));
  o.status == 3 ? void() : ADD_FAILURE() << o.stderrText;
}
