// The close question while a save has stopped on a disk error: the failed step holds
// nothing while its message or disk prompt shows, so the question offers the save too
// (the disk may be right again by then); going on returns to the stopped save.
#include "editor/close.h"
#include "editor_fixture.h"

namespace {

using namespace editor_test;

class CloseDuringASave : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    makeScenario("Z");
    s->CX[0] = "Ann";  // an edit since the save
    definition = readBytes(work / "Z-S.DAT");
    roster = readBytes(work / "Z-C.DAT");
  }
  std::vector<unsigned char> definition, roster;
};

const char8_t* const kQuestion =
    u8"変更をＳＡＶＥしていません  Y:ＳＡＶＥして終了  N:ＳＡＶＥしないで終了  Z:戻る";

}  // namespace

TEST_F(CloseDuringASave, TheQuestionOffersTheSaveAndGoingOnReturnsToTheWait) {
  EXPECT_TRUE(editor::mainDataUnsaved(*s));
  // The disk is write-protected once: the handler waits for a key to try again, and
  // the close button is pressed there. Z goes back to the wait, whose key retries the
  // save.
  startConsole("{close}z" "k" "1");
  con::CloseHandlerScope closing([this] { editor::askBeforeClosing(*s); });
  con::injectWriteFault(con::kErrWriteProtected, 0);
  EXPECT_EQ(go(editor::saveAndEndMenu), Screen::EditMenu);
  EXPECT_EQ(countLog("print 1 23 6 " + utf8(kQuestion)), 1u);
  EXPECT_NE(readBytes(work / "Z-S.DAT"), definition);  // the retry wrote it
  EXPECT_FALSE(editor::mainDataUnsaved(*s));
}

TEST_F(CloseDuringASave, YSavesOnceTheDiskIsRightAndEnds) {
  // The close at the disk prompt of a write-protected disk; the disk is right again
  // when Y is pressed.
  startConsole("{close}y");
  con::CloseHandlerScope closing([this] { editor::askBeforeClosing(*s); });
  con::injectWriteFault(con::kErrWriteProtected, 0);
  EXPECT_THROW(go(editor::saveAndEndMenu), con::Quit);
  EXPECT_EQ(countLog("print 1 23 6 " + utf8(kQuestion)), 1u);
  EXPECT_NE(readBytes(work / "Z-S.DAT"), definition);
  EXPECT_FALSE(editor::mainDataUnsaved(*s));
}

TEST_F(CloseDuringASave, EndingWithoutSavingLeavesTheFiles) {
  startConsole("{close}n");
  con::CloseHandlerScope closing([this] { editor::askBeforeClosing(*s); });
  con::injectWriteFault(con::kErrWriteProtected, 0);
  EXPECT_THROW(go(editor::saveAndEndMenu), con::Quit);
  EXPECT_EQ(readBytes(work / "Z-S.DAT"), definition);
  EXPECT_EQ(readBytes(work / "Z-C.DAT"), roster);
}
