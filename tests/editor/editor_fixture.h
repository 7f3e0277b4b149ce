// Screen tests of the editor's shell: a headless console in-process, a fresh working
// folder, the editor's state and its error handler installed as at start-up.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/files.h"
#include "console/testing.h"
#include "editor/shell.h"
#include "editor/state.h"
#include "flows/flow_harness.h"
#include "scenario/datafiles.h"

namespace editor_test {

namespace fs = std::filesystem;
using editor::Screen;

using flow::readBytes;
using flow::utf8;

// Works in a fresh folder (`root`, with `work` inside it as the current folder).
class EditorTest : public flow::FreshFolder {
 protected:
  EditorTest() : FreshFolder("zintak-test") {}

  fs::path oldCwd;
  std::unique_ptr<editor::State> s = std::make_unique<editor::State>();
  std::optional<con::HandlerScope> handler;

  void SetUp() override {
    FreshFolder::SetUp();
    if (HasFatalFailure()) return;
    oldCwd = fs::current_path();
    fs::current_path(work);
    startConsole("");
    editor::TEIGI(*s);
    handler.emplace([this](const con::FileError& e) { return editor::editorErrorHandler(*s, e); });
  }
  void TearDown() override {
    handler.reset();
    con::clearWriteFault();
    con::testing::reset();
    fs::current_path(oldCwd);
    FreshFolder::TearDown();
  }

  // A fresh headless console whose script holds `keys` (the --keys syntax); keys typed
  // with con::testing::type come before the script.
  void startConsole(const std::string& keys) {
    fs::path file = root / "keys";
    std::ofstream(file, std::ios::binary) << keys;
    ASSERT_TRUE(con::testing::start({"--headless", "--seed", "1", "--keys", file.string()}));
  }

  // Runs one screen: its result, or the screen that the error handler resumes at.
  Screen go(Screen (*fn)(editor::State&)) {
    try {
      return fn(*s);
    } catch (const con::ResumeAt<Screen>& r) {
      return r.screen;
    }
  }
  // Runs a routine and tells where the error handler sent the editor, if it did.
  template <class F>
  std::optional<Screen> resumedBy(F&& f) {
    try {
      f();
    } catch (const con::ResumeAt<Screen>& r) {
      return r.screen;
    }
    return std::nullopt;
  }

  // Creates scenario `letter` through the create road, with the PIN answer given.
  void makeScenario(const std::string& letter, const std::string& pin = "") {
    // The create road makes only a scenario whose name is free (as the name prompt
    // found it): a scenario made before under the name goes first.
    std::error_code gone;
    fs::remove(work / scenario::definitionFileName(letter), gone);
    s->DA1 = letter;
    con::testing::type(pin + "\r");
    ASSERT_EQ(go(editor::createScenario), Screen::EditMenu);
  }
  // Opens scenario `letter` through the opening road up to the edit menu (or wherever
  // it leads).
  Screen openScenario(const std::string& letter, const std::string& pinAnswer = "") {
    s->DA1 = letter;
    if (!pinAnswer.empty()) con::testing::type(pinAnswer + "\r");
    Screen next = Screen::LoadDefinitionFile;
    while (next == Screen::LoadDefinitionFile || next == Screen::LoadRosterFile ||
           next == Screen::CheckPinOnOpen || next == Screen::VerifyMainData) {
      next = go(editor::screenInfo(next).fn);
    }
    return next;
  }

  static std::string text(int col, int row, size_t n) { return con::rowText(row).substr(col, n); }
  static bool has(int col, int row, std::string_view sjis) { return text(col, row, sjis.size()) == sjis; }
  static int colour(int col, int row) { return con::cellAt(col, row).colour; }
  static std::set<int> colours(int col, int row, size_t n) {
    std::set<int> out;
    for (size_t i = 0; i < n; ++i) out.insert(colour(col + int(i), row));
    return out;
  }
  static bool rowBlank(int row) { return con::rowText(row).find_first_not_of(' ') == std::string::npos; }

  // Log lines from `from` on that start with `prefix`.
  static size_t countLog(std::string_view prefix) {
    size_t n = 0;
    for (const std::string& l : con::testing::log()) n += l.rfind(prefix, 0) == 0;
    return n;
  }
};

}  // namespace editor_test
