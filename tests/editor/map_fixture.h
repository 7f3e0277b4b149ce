// Screen tests of the map editor: a new scenario "Z" in a fresh folder, the map editor
// run from its floor prompt with scripted keys, and the floor files read back by their
// layout written out here (line numbers and masking constants as the format defines
// them), independently of the file layer.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "editor/map/map_editor.h"
#include "editor/map/map_flow.h"
#include "scenario/codes.h"

namespace map_test {

using editor::Screen;
using namespace scenario::codes;

// A floor file as its lines give it: the four planes, the five messages as 28 byte
// codes each, the floor settings and the header's identity and floor numbers.
struct FloorFile {
  double F[20][20][4] = {};
  std::string messages[5];
  double FS[4] = {};
  double identity = 0, floor = 0;
  double sq(int x, int y, int p) const { return F[x][y][p]; }
};

inline FloorFile decodeFloorFile(const std::vector<unsigned char>& bytes) {
  std::vector<std::string> lines;
  std::string cur;
  for (unsigned char b : bytes) {
    if (b == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      lines.push_back(cur);
      cur.clear();
    } else if (b != 0x1A) {
      cur.push_back(char(b));
    }
  }
  FloorFile f;
  if (lines.size() != 1747) return f;
  auto num = [&](int n) { return std::strtod(lines[size_t(n - 1)].c_str(), nullptr); };
  const int64_t K = int64_t(num(401));
  auto two = [&](int base, int addend, int mix, int64_t i, int64_t j) {
    return double(K % (base + i) + addend + (i * j) % mix);
  };
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y) {
      f.F[x][y][1] = num(1 + 20 * (19 - x) + y) - two(199, 2100, 19, x, y);
      f.F[x][y][2] = num(404 + 20 * (19 - x) + (19 - y)) - two(211, 2200, 17, x, y);
      f.F[x][y][3] = num(944 + 20 * x + (19 - y)) - two(223, 2300, 13, x, y);
      f.F[x][y][0] = num(1348 + 20 * x + y) - two(197, 2000, 23, x, y);
    }
  f.identity = num(402) - double(K % 977 + 2400);
  f.floor = num(403) - double(K % 971 + 2500);
  for (int m = 0; m < 5; ++m)
    for (int k = 1; k <= 28; ++k)
      f.messages[m].push_back(char(int(num(804 + 28 * m + (k - 1)) - double(K % (229 + m) + 2700 + ((m + 3) * k) % 11))));
  for (int i = 0; i < 4; ++i) f.FS[i] = num(1344 + i) - double(K % (227 + i) + 2600 + 11 * i);
  return f;
}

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
