// The shell's menus, the quit path and the error handler, driven in-process.
#include "console/files.h"
#include "console/sjis.h"
#include "editor/lists.h"
#include "editor_fixture.h"
#include "scenario/basic.h"
#include "scenario/datafiles.h"
#include "scenario/squares.h"
#include "scenario/test_support.h"

#include <variant>

namespace {

using namespace editor_test;

TEST_F(EditorTest, OnlyTheTopMenuDiscardsKeysTypedAhead) {
  // A "1" typed ahead at the top menu is dropped; the script's "2" chooses.
  startConsole("2");
  con::testing::type("1");
  EXPECT_EQ(go(editor::editorTitle), Screen::AskScenarioToModify);

  // The edit menu takes a key already waiting as its choice.
  startConsole("");
  con::testing::type("5");
  EXPECT_EQ(go(editor::editMenu), Screen::CharacterList);
  EXPECT_EQ(s->TT[editor::kTTScenarioOpen], 1);

  // The name prompts keep what was typed ahead, too.
  startConsole("");
  con::testing::type("0\r");
  EXPECT_EQ(go(editor::askScenarioToModify), Screen::EditorTitle);
  EXPECT_EQ(s->TT[editor::kTTScenarioOpen], 0);
}

TEST_F(EditorTest, QuitPathEndsAtOnceUntilAScenarioIsOpen) {
  s->TL[3][1] = 2;  // differs from the saved copy, but nothing was ever open
  EXPECT_EQ(go(editor::quitEditor), Screen::End);
  EXPECT_EQ(countLog("cls"), 0u);

  s->TT[editor::kTTScenarioOpen] = 1;
  s->savedFloorRestrictions = s->TL;
  EXPECT_EQ(go(editor::quitEditor), Screen::End);
}

TEST_F(EditorTest, QuitPathWarnsWhenTheFloorRestrictionsAreNotSaved) {
  s->TT[editor::kTTScenarioOpen] = 1;
  s->TL[14][0] = 1;
  con::color(3);  // the colour the error handler leaves
  con::testing::type("x");
  EXPECT_EQ(go(editor::quitEditor), Screen::EditMenu);
  EXPECT_TRUE(has(19, 9, "ＭＡＰのＳＹＳＴＥＭ領域を変更しています"));
  EXPECT_TRUE(has(19, 12, "ＭＡＩＮ ＤＡＴＡをＳＡＶＥしてください"));
  EXPECT_TRUE(has(31, 16, "Hit Any Key"));
  EXPECT_EQ(colours(19, 9, 38), std::set<int>{3});
  EXPECT_EQ(con::testing::queuedKeys(), 0u);  // it waited for the key

  // Set back to the value on disk: nothing is lost, the program ends.
  s->TL[14][0] = 0;
  EXPECT_EQ(go(editor::quitEditor), Screen::End);
}

TEST_F(EditorTest, ErrorHandlerByNumberAndContext) {
  using editor::kContextCreating, editor::kContextOpening, editor::kContextFloor,
      editor::kContextNone;
  constexpr auto Retry = con::HandlerAnswer::Retry, Skip = con::HandlerAnswer::Skip;
  struct Case {
    int number;
    editor::ErrorContext context;
    bool writing;
    bool failedBefore;  // the same step has already had its key wait
    std::variant<Screen, con::HandlerAnswer> outcome;
    const char* message;  // at column 23, row 11, colour 3
    bool keyWait, pause;  // "Hit Any Key" and a key; a pause of 1 second
    bool finishing = false;  // from finishing a stopped save as the scenario opens
  };
  const Case cases[] = {
      {63, kContextCreating, false, false, Screen::CreateScenario, "", false, false},
      {63, kContextOpening, false, false, Screen::AskScenarioToModify, "その名のシナリオはありません", false, true},
      {63, kContextFloor, false, false, Screen::MissingFloor, "ＤＡＴＡがありません", false, false},
      {63, kContextNone, false, false, Screen::QuitEditor, "", false, false},
      {72, kContextFloor, true, false, Retry, "ＤＩＳＫがセットされてません", true, false},
      {73, kContextOpening, false, false, Retry, "ＤＩＳＫが書き込み禁止です　", true, false},
      // The retry fails again: a write goes back to the work, a read to the name or
      // floor prompt, each saying what failed.
      {73, kContextNone, true, true, Screen::EditMenu, "ＤＩＳＫが書き込み禁止です　", false, true},
      {72, kContextNone, true, true, Screen::EditMenu, "ＤＩＳＫがセットされてません", false, true},
      {72, kContextOpening, false, true, Screen::AskScenarioToModify, "ＤＩＳＫがセットされてません", false, true},
      {72, kContextFloor, false, true, Screen::MapEditorFloorPrompt, "ＤＩＳＫがセットされてません", false, true},
      // Another program's save holds the scenario: no key wait, the step may be tried
      // again later.
      {90, kContextOpening, false, false, Screen::AskScenarioToModify, "他のプログラムがＳＡＶＥ中です　後でもう一度どうぞ", false, true},
      {90, kContextFloor, false, false, Screen::MapEditorFloorPrompt, "他のプログラムがＳＡＶＥ中です　後でもう一度どうぞ", false, true},
      {90, kContextNone, true, false, Screen::EditMenu, "他のプログラムがＳＡＶＥ中です　後でもう一度どうぞ", false, true},
      {67, kContextCreating, true, false, Screen::EditMenu, "ＤＩＳＫにスペースがないです", false, true},
      {67, kContextOpening, false, false, Screen::QuitEditor, "ＤＩＳＫにスペースがないです", false, true},
      {70, kContextOpening, true, false, Screen::EditMenu, "ＤＩＳＫが書き込み禁止です　", false, true},
      // A file that is there but cannot be read: reported, then asked for again; as the
      // new scenario's name it is in use.
      {70, kContextOpening, false, false, Screen::AskScenarioToModify, "ＤＡＴＡが違います", false, true},
      {75, kContextFloor, false, false, Screen::MapEditorFloorPrompt, "ＤＡＴＡが違います", false, true},
      {54, kContextOpening, false, false, Screen::AskScenarioToModify, "ＤＡＴＡが違います", false, true},
      {70, kContextCreating, false, false, Skip, "", false, false},
      {70, kContextNone, false, false, Screen::QuitEditor, "", false, false},
      // A stopped save that the opening cannot finish: nothing read is damaged, and the
      // disk's error is told as a save's is; nothing is removed to make way.
      {70, kContextOpening, false, false, Screen::AskScenarioToModify, "ＤＩＳＫが書き込み禁止です　", false, true, true},
      {75, kContextOpening, false, false, Screen::AskScenarioToModify, "ＤＩＳＫが書き込み禁止です　", false, true, true},
      {64, kContextOpening, false, false, Screen::AskScenarioToModify, "ＤＩＳＫが書き込み禁止です　", false, true, true},
      {67, kContextOpening, false, false, Screen::AskScenarioToModify, "ＤＩＳＫにスペースがないです", false, true, true},
      {73, kContextOpening, false, false, Retry, "ＤＩＳＫが書き込み禁止です　", true, false, true},
      {73, kContextOpening, false, true, Screen::AskScenarioToModify, "ＤＩＳＫが書き込み禁止です　", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.number << " in context " << c.context
                                      << (c.writing ? " writing" : "") << (c.finishing ? " finishing" : ""));
    startConsole("");
    s->currentFileName = "Z-S.DAT";
    std::ofstream(work / "Z-S.DAT") << "definition";
    con::testing::type("k");
    con::printAt(30, 15, "しばらくお待ち下さい", 6);
    std::variant<Screen, con::HandlerAnswer> outcome = Retry;
    try {
      std::optional<editor::ReadingFor> reading;
      std::optional<editor::WriteUnderWay> writing;
      if (c.context != kContextNone) reading.emplace(*s, c.context);
      if (c.writing) writing.emplace(*s, Screen::EditMenu);
      if (c.failedBefore) s->diskKeyWaits = 1;
      outcome = editor::editorErrorHandler(*s, con::FileError{c.number, "Z-S.DAT", c.finishing});
    } catch (const con::ResumeAt<Screen>& r) {
      outcome = r.screen;
    }
    EXPECT_EQ(outcome, c.outcome);
    if (c.finishing) {
      EXPECT_TRUE(fs::exists(work / "Z-S.DAT"));
    }
    // Every scope ended: the context is as before the step.
    EXPECT_FALSE(s->writing);
    EXPECT_EQ(s->errorContext, kContextNone);
    EXPECT_EQ(s->diskKeyWaits, 0);
    if (c.keyWait)
      EXPECT_EQ(countLog("print 23 11 3 " + con::sjis::toUtf8(c.message)), 1u);
    else
      EXPECT_TRUE(has(23, 11, c.message));
    if (*c.message && !c.keyWait) {
      EXPECT_EQ(colours(23, 11, std::string_view(c.message).size()), std::set<int>{3});
    }
    EXPECT_EQ(countLog("print 24 15 3 Hit Any Key"), c.keyWait ? 1u : 0u);
    EXPECT_EQ(con::testing::queuedKeys(), c.keyWait ? 0u : 1u);
    // The waiting text of row 15 is gone in every case; after the key wait the
    // message is gone as well.
    EXPECT_TRUE(rowBlank(15));
    if (c.keyWait) {
      EXPECT_TRUE(rowBlank(11));
    }
    EXPECT_EQ(countLog("sleep 1000"), c.pause ? 1u : 0u);
  }
}

TEST_F(EditorTest, ErrorContextsNestAndComeBack) {
  {
    editor::ReadingFor opening(*s, editor::kContextOpening);
    {
      editor::WriteUnderWay save(*s, Screen::EditMenu);
      s->diskKeyWaits = 1;
      {
        editor::WriteUnderWay floor(*s, Screen::MapEditorFloorPrompt);
        EXPECT_EQ(s->failedWriteResume, Screen::MapEditorFloorPrompt);
        EXPECT_EQ(s->diskKeyWaits, 0);  // each step has its own key wait
      }
      EXPECT_TRUE(s->writing);
      EXPECT_EQ(s->failedWriteResume, Screen::EditMenu);
      EXPECT_EQ(s->diskKeyWaits, 1);
    }
    EXPECT_FALSE(s->writing);
    EXPECT_EQ(s->errorContext, editor::kContextOpening);
    // Left by a resume: the context still comes back.
    EXPECT_THROW(
        {
          editor::ReadingFor floor(*s, editor::kContextFloor);
          con::resumeAt(Screen::MissingFloor);
        },
        con::ResumeAt<Screen>);
    EXPECT_EQ(s->errorContext, editor::kContextOpening);
  }
  EXPECT_EQ(s->errorContext, editor::kContextNone);
}

TEST_F(EditorTest, ErrorHandlerRemovesAFileInTheWayAndAsksForTheRetry) {
  std::ofstream(work / "Z-C.DAT") << "old";
  s->currentFileName = "Z-C.DAT";
  EXPECT_EQ(resumedBy([&] { editor::editorErrorHandler(*s, con::FileError{64, "Z-C.DAT"}); }),
            std::nullopt);
  EXPECT_FALSE(fs::exists(work / "Z-C.DAT"));
  EXPECT_EQ(con::currentColor(), 3);
  // A file that cannot be removed is an error inside the handler: the program ends.
  EXPECT_THROW(con::guarded([] { throw con::FileError{64, "Z-C.DAT"}; }), con::FatalError);
}

TEST_F(EditorTest, AMissingFloorIsCreatedEmptyOrDeclined) {
  makeScenario("Z");
  fs::remove(work / "Z-4F.DAT");
  s->currentFloor = 4;
  s->F[3][5][0] = 7;
  s->MSX[0] = "abc";

  // Reading the floor: the handler reports it and offers to create it.
  EXPECT_EQ(resumedBy([&] { editor::readFloorFile(*s); }), Screen::MissingFloor);
  EXPECT_TRUE(has(23, 11, "ＤＡＴＡがありません"));

  con::testing::type("n");
  EXPECT_EQ(go(editor::missingFloor), Screen::MapEditorFloorPrompt);
  EXPECT_TRUE(has(21, 16, "ＭＡＰ ＤＡＴＡ を作成しますか ?"));
  EXPECT_TRUE(has(27, 18, "Hit Y - N Key"));
  EXPECT_EQ(colours(21, 16, 10), std::set<int>{6});
  EXPECT_FALSE(fs::exists(work / "Z-4F.DAT"));
  EXPECT_EQ(s->F[3][5][0], 7);  // nothing changed

  con::testing::type("\r");  // any key but N and n creates it
  EXPECT_EQ(go(editor::missingFloor), Screen::ShowOpenedFloor);
  ASSERT_TRUE(fs::exists(work / "Z-4F.DAT"));
  EXPECT_EQ(s->F[3][5][0], 0);
  for (const std::string& m : s->MSX) EXPECT_EQ(m, std::string(28, '\0'));
  // The floor written that way opens: its header carries the scenario and the floor.
  s->F[3][5][0] = 9;
  EXPECT_EQ(resumedBy([&] { editor::readFloorFile(*s); }), std::nullopt);
  EXPECT_EQ(s->F[3][5][0], 0);
}

TEST_F(EditorTest, AFloorFileOfAnotherFloorGoesBackToTheFloorPrompt) {
  makeScenario("Z");
  fs::copy_file(work / "Z-2F.DAT", work / "Z-3F.DAT", fs::copy_options::overwrite_existing);
  s->currentFloor = 3;
  s->TT[editor::kTTScenarioOpen] = 1;
  EXPECT_EQ(resumedBy([&] { editor::readFloorFile(*s); }), Screen::FloorDataMismatch);
  EXPECT_EQ(go(editor::floorDataMismatch), Screen::MapEditorFloorPrompt);
  EXPECT_TRUE(has(29, 15, "  ＤＡＴＡが違います  "));
  EXPECT_EQ(s->TT[editor::kTTScenarioOpen], 1);
}

// A floor message holding a code that is no character does not keep the floor shut:
// it opens with that character as a blank, and writing the message again mends it.
TEST_F(EditorTest, AFloorMessageWithACodeThatIsNoCharacterOpens) {
  makeScenario("Z");
  // Line 804 holds message 1's first byte.
  auto lines = testsupport::linesOf(con::readFile("Z-3F.DAT"));
  lines[803] = scenario::fileNumberText(std::strtod(lines[803].c_str(), nullptr) - 5000);
  const auto bytes = testsupport::bytesOf(lines);
  std::ofstream("Z-3F.DAT", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  s->currentFloor = 3;
  s->MSX[0] = "old";
  EXPECT_EQ(resumedBy([&] { editor::readFloorFile(*s); }), std::nullopt);
  EXPECT_EQ(s->MSX[0][0], '\0');
  EXPECT_EQ(scenario::shownMessage(s->MSX[0]), std::string(28, ' '));
}

TEST_F(EditorTest, SaveAndEndCopiesTheRestrictionsOnReturnToTheMenu) {
  makeScenario("Z");
  s->TL[0][1] = 3;
  s->TT[editor::kTTFloorSettingsChanged] = 1;
  con::busyPointer(true);
  con::testing::type("91");
  EXPECT_EQ(go(editor::saveAndEndMenu), Screen::EditMenu);
  EXPECT_EQ(s->savedFloorRestrictions, s->TL);
  EXPECT_EQ(s->TT[editor::kTTFloorSettingsChanged], 0);
  EXPECT_EQ(countLog("pointer arrow"), 1u);
}

TEST_F(EditorTest, ListsOfItemsMonstersAndMiracles) {
  s->IX[1][0] = "Broken Item";
  s->IX[81][0] = "0123456789ABC";
  s->IX[21][0] = "アイウエオカ";  // 12 bytes: the cut keeps five characters
  editor::IHYOJI(*s);
  EXPECT_TRUE(has(1, 0, "  1Broken Ite"));
  EXPECT_EQ(colours(1, 0, 3), std::set<int>{7});
  EXPECT_EQ(colours(4, 0, 10), std::set<int>{6});
  EXPECT_TRUE(has(14, 0, " 21アイウエオ"));
  // Item 101's number follows item 81's ten bytes with no blank between them.
  EXPECT_TRUE(has(53, 0, " 810123456789101"));
  EXPECT_TRUE(has(66, 19, "120"));
  EXPECT_EQ(con::currentColor(), 6);
  for (int row = 20; row < 24; ++row) EXPECT_TRUE(rowBlank(row));

  s->MX[0][0] = "Slime";
  editor::MHYOJI(*s);
  EXPECT_TRUE(has(1, 0, "  1Slime"));
  EXPECT_TRUE(has(66, 19, "120"));

  // Miracles: an ability switched off greys its own kind only; with only class 14 in
  // use kind 33 is bright and 34-36 are grey.
  s->S.fill(1);
  s->S[72] = 0;
  s->S[4 + 3] = 0;
  for (auto& row : s->L) row[0] = 0;
  s->L[14][0] = 11111;
  s->LX[14] = "Hero";
  editor::MIRACLE(*s);
  EXPECT_TRUE(has(0, 0, " 1  モンスターをすべて消滅させる"));
  EXPECT_TRUE(has(0, 13, "14  一人の信仰度を増加させる"));
  EXPECT_EQ(colour(0, 13), 2);
  EXPECT_EQ(colour(0, 12), 7);
  EXPECT_TRUE(has(40, 14, "33  Heroになる (スキル４つ)"));
  EXPECT_EQ(colour(40, 14), 7);
  EXPECT_EQ(colour(40, 0), 2);
  for (int row : {15, 16, 17}) EXPECT_EQ(colour(40, row), 2);
  EXPECT_TRUE(has(40, 19, "38  本人を消失させる"));
  EXPECT_EQ(colour(40, 19), 7);
  EXPECT_TRUE(rowBlank(20));

  // Schools of spells forbid every class change, and a note says so.
  s->S[72] = 1;
  s->L[0][0] = 10001;
  editor::MIRACLE(*s);
  for (int row = 0; row < 18; ++row) EXPECT_EQ(colour(40, row), 2) << row;
  EXPECT_TRUE(has(5, 19, "呪文に系統がある場合は"));
  EXPECT_TRUE(has(3, 20, "クラスは変更できません"));
  EXPECT_EQ(colour(5, 19), 6);
}

}  // namespace

namespace {

using namespace editor_test;

TEST(ScreenTable, EveryScreenHasItsLineAndEveryBuiltScreenItsFunction) {
  for (int i = 0; i <= static_cast<int>(Screen::End); ++i) {
    SCOPED_TRACE(i);
    editor::ScreenInfo info = editor::screenInfo(static_cast<Screen>(i));
    EXPECT_EQ(info.built, info.fn != nullptr);
  }
  EXPECT_FALSE(editor::isBuilt(Screen::End));
  // The screens the shell itself is made of.
  for (Screen shell : {Screen::EditorTitle, Screen::EditMenu, Screen::CharacterList,
                       Screen::ChangePin, Screen::SaveAndEndMenu, Screen::QuitEditor})
    EXPECT_TRUE(editor::isBuilt(shell));
}

TEST_F(EditorTest, MenuEntriesOfScreensNotBuiltAreIgnored) {
  // The edit menu: each key opens its screen when that is built; otherwise the key is
  // ignored and the "0" after it chooses the save.
  for (char key = '1'; key <= '9'; ++key) {
    SCOPED_TRACE(key);
    startConsole("");
    con::testing::type(std::string{key, '0'});
    size_t d = size_t(key - '0');
    bool opens = d < std::size(editor::kEditMenuEntries) && editor::isBuilt(editor::kEditMenuEntries[d]);
    EXPECT_EQ(go(editor::editMenu), opens ? editor::kEditMenuEntries[d] : Screen::SaveAndEndMenu);
    EXPECT_EQ(con::testing::queuedKeys(), opens ? 1u : 0u);
  }
  // The character list: a row and the party position are asked again until their
  // editors are built.
  struct Answer {
    const char* typed;
    Screen opens;
  };
  for (Answer a : {Answer{"1", Screen::CharacterEditor}, Answer{"20", Screen::CharacterEditor},
                   Answer{"99", Screen::PartyPosition}}) {
    SCOPED_TRACE(a.typed);
    startConsole("");
    con::testing::type(std::string(a.typed) + "\r0\r");
    bool opens = editor::isBuilt(a.opens);
    EXPECT_EQ(go(editor::characterList), opens ? a.opens : Screen::EditMenu);
    EXPECT_EQ(con::testing::queuedKeys(), opens ? 2u : 0u);
  }
}

}  // namespace
