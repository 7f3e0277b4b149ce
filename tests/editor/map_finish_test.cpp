// Finishing a floor: the settings screen and its changes, the confirm menu's four
// answers, the restrictions in TL, the main-data warning, the floor-1 rule and a write
// that fails.
#include <filesystem>

#include "editor/close.h"
#include "editor/map_fixture.h"

namespace map_test {
namespace {

class MapFinish : public MapTest {
 protected:
  // Opens `floor` from its file in floor mode, types `edits` there, then Q and `finish`.
  Screen finish(int floor, const std::string& edits, const std::string& finishKeys) {
    return inFloorMode(floor, edits + "Q" + finishKeys);
  }
  std::vector<unsigned char> fileBytes(int floor) { return flow::readBytes(work / floorName(floor)); }
  // Puts FS into floor `floor`'s file (as a finished floor would have it).
  void storeSettings(int floor, std::array<float, 4> fs) {
    s->FS = fs;
    s->currentFloor = floor;
    s->TT[editor::kTTFloorNumber] = float(floor);
    editor::writeFloorFile(*s);
  }
};

TEST_F(MapFinish, SettingsScreen) {
  storeSettings(3, {0, 1, 1, 0});
  s->S[kSAlignments] = 1;
  EXPECT_EQ(finish(3, "", ""), Screen::End);
  EXPECT_TRUE(hasU(29, 0, u8"地下 3 階"));
  EXPECT_TRUE(hasU(17, 3, u8"１　この階ではすべての魔法が使えない"));
  EXPECT_TRUE(hasU(64, 3, u8"Ｎｏ"));
  EXPECT_TRUE(hasU(64, 5, u8"座標のみ可"));
  EXPECT_TRUE(hasU(64, 7, u8"Ｙｅｓ"));
  EXPECT_TRUE(hasU(17, 9, u8"４　この階には特定の性格の者しか来られない"));
  EXPECT_TRUE(hasU(64, 9, u8"Ｎｏ"));
  EXPECT_TRUE(hasU(25, 15, u8"Hit Y - N - P - Z Key"));
  EXPECT_TRUE(hasU(19, 17, u8"Ｙ Ｋｅｙ     この階のデータをＳＡＶＥする"));
  EXPECT_TRUE(hasU(19, 23, u8"Ｚ Ｋｅｙ　　 この階のデータ修正に戻る"));
  EXPECT_EQ(colours(17, 3, 10), std::set<int>{6});

  struct Case { float fs1, fs3; const char8_t* row5; const char8_t* row9; };
  for (Case c : {Case{2, 6, u8"Ｙｅｓ", u8"善と悪のみ"}, Case{0, 5, u8"Ｎｏ", u8"悪と中立のみ"},
                 Case{0, 9, u8"Ｎｏ", u8"善と悪のみ"}}) {
    storeSettings(3, {0, c.fs1, 0, c.fs3});
    EXPECT_EQ(finish(3, "", ""), Screen::End);
    EXPECT_TRUE(hasU(64, 5, c.row5)) << c.fs1;
    EXPECT_TRUE(hasU(64, 9, c.row9)) << c.fs3;
  }
  // Without alignments the fourth line stays empty and FS(3) becomes 0 at once.
  storeSettings(3, {0, 0, 0, 3});
  s->S[kSAlignments] = 0;
  EXPECT_EQ(finish(3, "", ""), Screen::End);
  EXPECT_TRUE(rowBlank(9));
  EXPECT_EQ(s->FS[kFSAlignment], 0);
  // Keys that are none of Y, N, P, Z change nothing.
  EXPECT_EQ(finish(3, "", "Q5{enter}{up}"), Screen::End);
  EXPECT_TRUE(hasU(23, 13, u8"以上の設定でよろしいですか ?"));
}

TEST_F(MapFinish, ChangingSettings) {
  // Without alignments: three settings, the key 4 ignored.
  s->S[kSAlignments] = 0;
  EXPECT_EQ(finish(3, "", "N"), Screen::End);
  EXPECT_TRUE(hasU(27, 18, u8"Hit 1 - 3 Key    0 で戻る "));
  EXPECT_TRUE(hasU(17, 3, u8"１　この階"));  // the summary stays above
  EXPECT_TRUE(rowBlank(13));
  EXPECT_EQ(finish(3, "", "N4"), Screen::End);
  EXPECT_TRUE(hasU(25, 15, u8"どの設定を変更しますか ?    "));

  s->S[kSAlignments] = 1;
  EXPECT_EQ(finish(3, "", "N"), Screen::End);
  EXPECT_TRUE(hasU(27, 18, u8"Hit 1 - 4 Key    0 で戻る "));
  // A letter goes back unchanged; 1 and 3 flip; the menus set their choice - 1.
  s->TT[editor::kTTFloorSettingsChanged] = 0;
  EXPECT_EQ(finish(3, "", "NaN91N3N20x3N4089a7"), Screen::End);
  EXPECT_EQ(s->FS[kFSNoMagic], 1);
  EXPECT_EQ(s->FS[kFSNoTeleportIn], 1);
  EXPECT_EQ(s->FS[kFSLocation], 2);
  EXPECT_EQ(s->FS[kFSAlignment], 6);
  EXPECT_EQ(s->TT[editor::kTTFloorSettingsChanged], 1);
  EXPECT_TRUE(hasU(64, 9, u8"善と悪のみ"));
  EXPECT_TRUE(hasU(23, 13, u8"以上の設定でよろしいですか ?"));

  // Choosing the value a setting has leaves the flag as it was; flipping twice sets it.
  s->TT[editor::kTTFloorSettingsChanged] = 0;
  EXPECT_EQ(finish(3, "", "N21"), Screen::End);
  EXPECT_EQ(s->TT[editor::kTTFloorSettingsChanged], 0);
  EXPECT_EQ(finish(3, "", "N1N1"), Screen::End);
  EXPECT_EQ(s->FS[kFSNoMagic], 0);
  EXPECT_EQ(s->TT[editor::kTTFloorSettingsChanged], 1);

  // A switch that holds neither 0 nor 1 (a damaged file) shows "Ｎｏ" and turns on.
  storeSettings(3, {7, 0, 0, 0});
  EXPECT_EQ(finish(3, "", "N1"), Screen::End);
  EXPECT_EQ(s->FS[kFSNoMagic], 1);
  EXPECT_TRUE(hasU(64, 3, u8"Ｙｅｓ"));
}

TEST_F(MapFinish, SavingCopiesTheRestrictionsAndWarnsOnlyWhenTheyChanged) {
  s->S[kSAlignments] = 1;
  // Nothing changed since the main data was saved: written, no warning.
  EXPECT_EQ(finish(5, "R", "Y0"), Screen::EditMenu);
  EXPECT_EQ(floorFile(5).sq(0, 0, 0), 1);
  EXPECT_FALSE(logHas(u8"ＭＡＰのＳＹＳＴＥＭ領域を変更していますので"));
  EXPECT_FALSE(logHas(u8"pointer busy"));

  // Teleport-in ban and alignment restriction 4: copied into TL, written, warned about.
  EXPECT_EQ(finish(5, "", "N3N45Yx1"), Screen::End);
  EXPECT_TRUE(hasU(29, 3, u8"ＭＡＰ　ＥＤＩＴＯＲ"));  // "1": another floor
  EXPECT_EQ(s->TL[4][kTLNoTeleportIn], 1);
  EXPECT_EQ(s->TL[4][kTLAlignment], 4);
  FloorFile f = floorFile(5);
  EXPECT_EQ(f.FS[kFSNoTeleportIn], 1);
  EXPECT_EQ(f.FS[kFSAlignment], 4);
  EXPECT_EQ(f.floor, 5);
  EXPECT_EQ(f.identity, s->RD[0]);
  EXPECT_TRUE(logHas(u8"pointer busy"));
  EXPECT_TRUE(logHas(u8"print 15 9 6 ＭＡＰのＳＹＳＴＥＭ領域を変更していますので"));
  EXPECT_TRUE(logHas(u8"print 15 12 6 必ずＭＡＩＮ ＤＡＴＡをＳＡＶＥしてください"));

  // After the main data was saved the warning stays away again...
  s->savedFloorRestrictions = s->TL;
  s->TT[editor::kTTFloorSettingsChanged] = 0;
  EXPECT_EQ(finish(5, "", "Y0"), Screen::EditMenu);
  EXPECT_FALSE(logHas(u8"pointer busy"));
  // ...unless another floor's row differs from the saved copy,
  s->TL[7][kTLAlignment] = 2;
  EXPECT_EQ(finish(5, "", "Yx0"), Screen::EditMenu);
  EXPECT_TRUE(logHas(u8"pointer busy"));
  s->TL[7][kTLAlignment] = 0;
  // or a setting was switched on and off again.
  EXPECT_EQ(finish(5, "", "N1N1Yx0"), Screen::EditMenu);
  EXPECT_TRUE(logHas(u8"pointer busy"));
  EXPECT_EQ(s->TL, s->savedFloorRestrictions);
}

// Opening a floor builds no floor file and its save one, the file it writes: the floor
// as read or written is kept as it stood and made into the file's form only when the
// close question compares it, and that still tells an edit from the file.
TEST_F(MapFinish, OpeningAFloorBuildsNoFileAndItsSaveOne) {
  storeSettings(5, {0, 0, 0, 0});
  unsigned long before = scenario::floorFilesBuilt();
  EXPECT_EQ(runMap("5{enter}"), Screen::End);  // the floor shown, the modes asked for
  editor::rememberSavedFloor(*s);               // as the dispatcher does when it is shown
  EXPECT_EQ(scenario::floorFilesBuilt() - before, 0u);
  EXPECT_FALSE(editor::floorUnsaved(*s));
  F(7, 7, 0) += 1;
  EXPECT_TRUE(editor::floorUnsaved(*s));
  before = scenario::floorFilesBuilt();
  EXPECT_EQ(finish(5, "R", "Y"), Screen::End);
  EXPECT_EQ(scenario::floorFilesBuilt() - before, 1u);
  EXPECT_EQ(floorFile(5).sq(0, 0, 0), 1);
}

TEST_F(MapFinish, WithoutAlignmentsTheRestrictionIsSavedAsNone) {
  storeSettings(4, {0, 0, 0, 3});
  s->TL[3][kTLAlignment] = 3;
  s->savedFloorRestrictions = s->TL;
  s->S[kSAlignments] = 0;
  EXPECT_EQ(finish(4, "", "Yx0"), Screen::EditMenu);
  EXPECT_EQ(s->TL[3][kTLAlignment], 0);
  EXPECT_EQ(floorFile(4).FS[kFSAlignment], 0);
  EXPECT_EQ(s->TT[editor::kTTFloorSettingsChanged], 0);
  EXPECT_TRUE(logHas(u8"pointer busy"));  // TL now differs from the saved copy
  // P or Z leave the file holding the old restriction.
  storeSettings(4, {0, 0, 0, 3});
  EXPECT_EQ(finish(4, "", "P"), Screen::End);
  EXPECT_EQ(floorFile(4).FS[kFSAlignment], 3);
  EXPECT_EQ(s->FS[kFSAlignment], 0);
}

TEST_F(MapFinish, LeavingWithoutSavingAndGoingBack) {
  const std::vector<unsigned char> before = fileBytes(6);
  s->TT[editor::kTTFloorSettingsChanged] = 1;
  // P: nothing written, TL unchanged, no warning, the menu after the floor.
  EXPECT_EQ(finish(6, "R", "N3P"), Screen::End);
  EXPECT_TRUE(hasU(25, 9, u8"１　他の階を修正する"));
  EXPECT_TRUE(hasU(25, 11, u8"０　ＭＥＮＵに戻る"));
  EXPECT_TRUE(hasU(29, 14, u8"Hit 0 - 1 Key"));
  EXPECT_EQ(fileBytes(6), before);
  EXPECT_EQ(s->TL[5][kTLNoTeleportIn], 0);
  EXPECT_EQ(s->FS[kFSNoTeleportIn], 1);  // the change stays in memory
  EXPECT_FALSE(logHas(u8"pointer busy"));
  // P drops the floor's edits without asking: opened again, the rock is gone.
  EXPECT_EQ(finish(6, "R", "P1" "6{enter}2"), Screen::End);
  EXPECT_EQ(s->F[0][0][0], 0);
  EXPECT_EQ(text(3, 21, 1), " ");

  // Z: back to the mode menu over a fresh grid, nothing written; again and again.
  EXPECT_EQ(finish(6, "R", "N1ZZ"), Screen::End);  // the second Z opens the room mode
  EXPECT_EQ(fileBytes(6), before);
  EXPECT_EQ(finish(6, "R", "N1Z2Q"), Screen::End);
  EXPECT_TRUE(hasU(64, 3, u8"Ｙｅｓ"));  // the change made before Z is shown at the next Q
  EXPECT_EQ(s->F[0][0][0], 1);
  EXPECT_EQ(fileBytes(6), before);
}

TEST_F(MapFinish, FloorOneNeedsAnUpStaircaseToBeSaved) {
  const std::vector<unsigned char> before = fileBytes(1);
  // Y without an up staircase: the message, then the floor mode screen, nothing written.
  EXPECT_EQ(finish(1, "6R", "Y{snap}x"), Screen::End);
  EXPECT_TRUE(logHas(u8"print 19 11 6 地下１階では必ず登り階段を設定して下さい"));
  EXPECT_TRUE(hasU(47, 0, u8"O - MENU に戻る(他の項目の変更)"));
  EXPECT_EQ(px(40, 384), graphicsColour(11));  // the cursor where it was
  EXPECT_EQ(text(5, 21, 1), "#");
  EXPECT_EQ(fileBytes(1), before);
  // Refused the same way when Q comes from the room mode.
  EXPECT_EQ(runMap("1{enter}3QYx"), Screen::End);
  EXPECT_TRUE(hasU(47, 0, u8"O - MENU に戻る(他の項目の変更)"));
  // Leaving without saving and going back stay open.
  EXPECT_EQ(finish(1, "", "P0"), Screen::EditMenu);
  EXPECT_EQ(finish(1, "", "Z"), Screen::End);
  EXPECT_TRUE(hasU(49, 7, u8"どれにしますか ?"));
  // An up staircase anywhere, carrying parameters or not, lets it be saved.
  EXPECT_EQ(finish(1, "{left}{down}U", "Y0"), Screen::EditMenu);
  EXPECT_EQ(floorFile(1).sq(19, 19, 0), 7);
}

TEST_F(MapFinish, AFailedWriteKeepsTheOldFileAndTheEdits) {
  const std::vector<unsigned char> before = fileBytes(7);
  for (int error : {int(con::kErrDiskFull), int(con::kErrAccess)}) {
    writeFault = error;
    EXPECT_EQ(finish(7, "6E3{enter}9{enter}", "N3Y"), Screen::End) << error;
    EXPECT_EQ(fileBytes(7), before) << error;
    EXPECT_EQ(s->TL[6][kTLNoTeleportIn], 0) << error;  // TL follows the file only
    // Back in the floor mode with the elevator still on the grid and in memory.
    EXPECT_TRUE(hasU(47, 0, u8"O - MENU に戻る(他の項目の変更)")) << error;
    EXPECT_EQ(text(5, 21, 1), "E") << error;
    EXPECT_EQ(s->F[1][0][0], 302) << error;
    EXPECT_EQ(s->FS[kFSNoTeleportIn], 1) << error;
    EXPECT_TRUE(logHas(error == con::kErrDiskFull ? u8"print 23 11 3 ＤＩＳＫにスペースがないです"
                                                 : u8"print 23 11 3 ＤＩＳＫが書き込み禁止です　"));
  }
}

}  // namespace
}  // namespace map_test
