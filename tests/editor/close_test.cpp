// The close question while a save is under way: the save cannot be made from there, so
// the question offers only to end without saving or to go back to the save.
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

const char8_t* const kWhileWriting = u8"変更をＳＡＶＥしていません  N:ＳＡＶＥしないで終了  Z:戻る";

}  // namespace

TEST_F(CloseDuringASave, TheQuestionLeavesOutSavingAndGoingOnReturnsToTheSave) {
  EXPECT_TRUE(editor::mainDataUnsaved(*s));
  // The disk is write-protected once: the handler waits for a key to try again, and
  // the close button is pressed there. Y is no answer now; Z goes back to the wait,
  // whose key retries the save.
  startConsole("{close}yz" "k" "1");
  con::CloseHandlerScope closing([this] { editor::askBeforeClosing(*s); });
  con::injectWriteFault(con::kErrWriteProtected, 0);
  EXPECT_EQ(go(editor::saveAndEndMenu), Screen::EditMenu);
  EXPECT_EQ(countLog("print 11 23 6 " + utf8(kWhileWriting)), 1u);
  EXPECT_NE(readBytes(work / "Z-S.DAT"), definition);  // the retry wrote it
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
