// The editor's close button: at once with nothing unsaved; with changes, a one-line
// question whose answers save and end, end without saving, or go on.
#include <fstream>

#include "editor_flow.h"
#include "editor_rules_decode.h"
#include "floor_layout.h"

namespace {

using namespace editor_flow;

const char8_t* const kQuestion =
    u8"変更をＳＡＶＥしていません  Y:ＳＡＶＥして終了  N:ＳＡＶＥしないで終了  Z:戻る";

class EditorClose : public EditorFlow {
 protected:
  void SetUp() override {
    EditorFlow::SetUp();
    ASSERT_EQ(run("1Z{enter}{enter}").status, 3);
    definition = readBytes(work / "Z-S.DAT");
    roster = readBytes(work / "Z-C.DAT");
    floor2 = readBytes(work / "Z-2F.DAT");
  }
  void putFilesBack() const {
    std::ofstream(work / "Z-S.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(definition.data()), std::streamsize(definition.size()));
    std::ofstream(work / "Z-C.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(roster.data()), std::streamsize(roster.size()));
    std::ofstream(work / "Z-2F.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(floor2.data()), std::streamsize(floor2.size()));
  }
  bool filesAsMade() const {
    return readBytes(work / "Z-S.DAT") == definition && readBytes(work / "Z-C.DAT") == roster &&
           readBytes(work / "Z-2F.DAT") == floor2;
  }
  std::string monsterName() const {
    return rules_decode::Definition(work / "Z-S.DAT").MX(1, 0);
  }
  std::vector<unsigned char> definition, roster, floor2;
};

// Monster 2 renamed ORC, the monster editor waiting for the next field.
const std::string kRenamed = "2Z{enter}" "3" "99{enter}" "1{enter}ORC{enter}";
// A pit on square (0, 0) of floor 2, the floor mode waiting for the next key.
const std::string kPit = "2Z{enter}" "22{enter}2" "P1{enter}";

TEST_F(EditorClose, NothingUnsavedEndsAtOnce) {
  for (const char* keys : {"{close}x", "2Z{enter}{close}x", "2Z{enter}3{close}x",
                           "2Z{enter}" "22{enter}2" "{close}x", "1Y{close}x"}) {
    SCOPED_TRACE(keys);
    Outcome r = run(keys);
    EXPECT_EQ(r.status, 0) << r.stderrText;
    EXPECT_TRUE(r.logged("close"));
    EXPECT_EQ(r.countContaining(utf8(u8"変更をＳＡＶＥしていません")), 0u);
    EXPECT_TRUE(filesAsMade());
  }
}

TEST_F(EditorClose, TheQuestionShowsOnOneLineAndEachAnswerDoesWhatItSays) {
  // N: the files stay as they were.
  Outcome r = run(kRenamed + "{close}{snap}n");
  EXPECT_EQ(r.status, 0) << r.stderrText;
  ASSERT_EQ(r.snaps.size(), 1u);
  EXPECT_TRUE(r.snaps[0].has(1, 23, kQuestion)) << r.snaps[0].all();
  EXPECT_EQ(r.snaps[0].colourSet(0, 23, 80), std::set<char>{'6'});
  EXPECT_TRUE(filesAsMade());

  // Y: the main save, then the end.
  r = run(kRenamed + "{close}y");
  EXPECT_EQ(r.status, 0) << r.stderrText;
  EXPECT_EQ(monsterName(), "ORC             ");
  EXPECT_EQ(readBytes(work / "Z-2F.DAT"), floor2);
  // The saved scenario opens again (its checks pass) with nothing unsaved.
  r = run("2Z{enter}{close}x");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.countContaining(utf8(u8"変更をＳＡＶＥしていません")), 0u);
}

TEST_F(EditorClose, GoingOnPutsTheScreenBackAndTheWorkCarriesOn) {
  for (const char* back : {"z", "{esc}"}) {
    SCOPED_TRACE(back);
    putFilesBack();
    // Keys that are no answer are ignored; then back, the screen as before, and the
    // editor goes on: the next field, then the edit menu's save and end.
    Outcome r = run(kRenamed + "{snap}{close}q1" + back + "{snap}" "0{enter}" "00");
    EXPECT_EQ(r.status, 0) << r.stderrText;
    ASSERT_EQ(r.snaps.size(), 2u);
    EXPECT_EQ(r.snaps[1].rows, r.snaps[0].rows);
    EXPECT_EQ(r.snaps[1].colours, r.snaps[0].colours);
    EXPECT_EQ(monsterName(), "ORC             ");
  }
}

// A double click on the close button comes as two close requests: the second, while
// the question shows, is no answer, and only Y, N or Z decide.
TEST_F(EditorClose, ADoubleClickIsNoAnswer) {
  // The question stands as it was; N then ends without saving.
  Outcome r = run(kRenamed + "{close}{snap}{close}{snap}n");
  EXPECT_EQ(r.status, 0) << r.stderrText;
  EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "close"), 2);
  ASSERT_EQ(r.snaps.size(), 2u);
  EXPECT_TRUE(r.snaps[1].has(1, 23, kQuestion)) << r.snaps[1].all();
  EXPECT_EQ(r.snaps[1].rows, r.snaps[0].rows);
  EXPECT_EQ(r.snaps[1].colours, r.snaps[0].colours);
  EXPECT_TRUE(filesAsMade());

  // Y saves and ends.
  r = run(kRenamed + "{close}{close}y");
  EXPECT_EQ(r.status, 0) << r.stderrText;
  EXPECT_EQ(monsterName(), "ORC             ");

  // Z and Esc go back: the screen as before the close, and the work carries on to the
  // edit menu's save.
  for (const char* back : {"z", "{esc}"}) {
    SCOPED_TRACE(back);
    putFilesBack();
    r = run(kRenamed + "{snap}{close}{close}" + back + "{snap}" "0{enter}" "00");
    EXPECT_EQ(r.status, 0) << r.stderrText;
    ASSERT_EQ(r.snaps.size(), 2u);
    EXPECT_EQ(r.snaps[1].rows, r.snaps[0].rows);
    EXPECT_EQ(r.snaps[1].colours, r.snaps[0].colours);
    EXPECT_EQ(monsterName(), "ORC             ");
  }
}

TEST_F(EditorClose, AnOpenFloorChangedIsSavedWithTheMainData) {
  Outcome r = run(kPit + "{close}{snap}n");
  EXPECT_EQ(r.status, 0) << r.stderrText;
  ASSERT_EQ(r.snaps.size(), 1u);
  EXPECT_TRUE(r.snaps[0].has(1, 23, kQuestion));
  EXPECT_TRUE(filesAsMade());

  r = run(kPit + "{close}y");
  EXPECT_EQ(r.status, 0) << r.stderrText;
  EXPECT_EQ(floor_layout::decodeFloorFile(readBytes(work / "Z-2F.DAT")).sq(0, 0, 0), 3);
  // Leaving the floor without saving it (P) leaves nothing unsaved.
  putFilesBack();
  r = run(kPit + "QP{close}x");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.countContaining(utf8(u8"変更をＳＡＶＥしていません")), 0u);
}

TEST_F(EditorClose, FloorOneWithoutAnUpStaircaseIsNotSaved) {
  const std::vector<unsigned char> floor1 = readBytes(work / "Z-1F.DAT");
  Outcome r = run("2Z{enter}" "21{enter}2" "P1{enter}" "{close}y{snap}{enter}n");
  EXPECT_EQ(r.status, 0) << r.stderrText;
  ASSERT_EQ(r.snaps.size(), 1u);
  EXPECT_TRUE(r.snaps[0].rowHas(23, u8"地下１階では必ず登り階段を設定して下さい  Hit Any Key"))
      << r.snaps[0].all();
  EXPECT_EQ(readBytes(work / "Z-1F.DAT"), floor1);
  EXPECT_TRUE(filesAsMade());
}

TEST_F(EditorClose, ASaveThatFailsSaysWhyAndAsksAgain) {
  const std::vector<unsigned char> floor1 = readBytes(work / "Z-1F.DAT");
  // No file may grow past 30 000 bytes: the definition file does not fit, as on a full
  // disk (the run's log and screens do).
  Outcome r = flow::run(ZINTAK_BIN, work, root, kRenamed + "{close}y{snap}n", 1, 30000);
  EXPECT_EQ(r.status, 0) << r.stderrText;
  EXPECT_TRUE(r.logged(utf8(u8"print 23 11 3 ＤＩＳＫにスペースがないです")));
  ASSERT_EQ(r.snaps.size(), 1u);
  EXPECT_TRUE(r.snaps[0].has(1, 23, kQuestion)) << r.snaps[0].all();
  EXPECT_TRUE(filesAsMade());
  EXPECT_EQ(readBytes(work / "Z-1F.DAT"), floor1);
}

}  // namespace
