// Screen tests of the map editor: a new scenario "Z" in a fresh folder, the map editor
// run from its floor prompt with scripted keys, and the floor files read back by their
// layout (flows/floor_layout.h), independently of the file layer.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "editor/map/map_editor.h"
#include "editor/map/map_flow.h"
#include "flows/floor_layout.h"
#include "scenario/codes.h"

namespace map_test {

using floor_layout::FloorFile;
using floor_layout::decodeFloorFile;

using editor::Screen;
using namespace scenario::codes;

class MapTest : public editor_test::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    if (HasFatalFailure()) return;
    makeScenario("Z");
    s->TT[editor::kTTScenarioOpen] = 1;
  }

  static std::string floorName(int floor) {
    const char* hex = "0123456789ABCDEF";
    return std::string("Z-") + hex[floor] + "F.DAT";
  }
  FloorFile floorFile(int floor) { return decodeFloorFile(flow::readBytes(work / floorName(floor))); }

  // Runs the map editor from its floor prompt with the scripted keys (the --keys
  // syntax) until it leaves for a screen of the rest of the editor, or until the keys
  // run out (Screen::End then; the screen stays as the last key wait left it).
  Screen runMap(const std::string& keys, Screen first = Screen::MapEditor) {
    startConsole(keys);
    if (writeFault) con::injectWriteFault(writeFault, 100);
    con::testing::clearLog();
    Screen next = first;
    try {
      while (next == Screen::MapEditor || next == Screen::MapEditorFloorPrompt ||
             next == Screen::ShowOpenedFloor || next == Screen::MissingFloor ||
             next == Screen::FloorDataMismatch)
        next = go(editor::screenInfo(next).fn);
    } catch (const con::Quit&) {
      return Screen::End;
    }
    return next;
  }
  // Opens `floor` in floor mode and types `keys` there.
  Screen inFloorMode(int floor, const std::string& keys) {
    return runMap(std::to_string(floor) + "{enter}2" + keys);
  }

  int writeFault = 0;  // a numbered error the next floor write fails with (0: none)

  float& F(int x, int y, int p) { return s->F[size_t(x)][size_t(y)][size_t(p)]; }
  static uint32_t px(int x, int y) { return con::pixelAt(x, y); }
  static std::string u(const char8_t* t) { return flow::sjis(t); }
  bool hasU(int col, int row, const char8_t* t) { return has(col, row, u(t)); }
  // Whether a log line holds the text (UTF-8).
  static bool logHas(const char8_t* text) {
    for (const std::string& l : con::testing::log())
      if (l.find(flow::utf8(text)) != std::string::npos) return true;
    return false;
  }
  // The colour the window shows for graphics colour `entry` (drawn once off the grid).
  static uint32_t graphicsColour(int entry) {
    con::fillBox(600, 420, 600, 420, entry);
    return con::pixelAt(600, 420);
  }
};

}  // namespace map_test
