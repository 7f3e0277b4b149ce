// Runs quorle headless in a fresh folder on scenarios written there through scenario/,
// and reads back its final screen, its snapshots, its log and the files it left.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "flow_harness.h"
#include "flow_scenario.h"

namespace player_flow {

namespace fs = std::filesystem;
using flow::sjis;
using flow::utf8;

// A screen dump as these tests read it: colours as numbers (-1 for a blank cell).
struct Screen : flow::Dump {
  int colour(int col, int row) const {
    const char c = Dump::colour(col, row);
    return c == '.' ? -1 : c - '0';
  }
  // The UTF-8 text stands at (col, row).
  bool at(int col, int row, const char8_t* u8) const { return has(col, row, u8); }
  bool blankRow(int row) const { return rowBlank(row); }
  std::string dump() const { return all(); }
};

using Played = flow::BasicOutcome<Screen>;

class PlayerFlow : public flow::FreshFolder {
 protected:
  PlayerFlow() : FreshFolder("quorle-flow") {}

  static std::unique_ptr<scenario::Tables> scenarioTables(const char* letter, int identity) {
    return flow::newScenario(letter, identity);
  }
  // Roster row c: a character in town, status 1, class 0, level 1, HP hp of max.
  static void character(scenario::Tables& t, int c, const char8_t* name, int hp = 10, int max = 10) {
    flow::character(t, c, name, 0, 1, hp, max, 10);
  }
  static void party(scenario::Tables& t, const std::vector<int>& rows) { flow::party(t, rows); }

  void save(scenario::Tables& t) { flow::saveScenario(work, t); }
  fs::path file(const std::string& name) const { return work / name; }
  std::vector<std::string> fileLines(const std::string& name) const { return flow::readDataLines(file(name)); }
  void writeLines(const std::string& name, const std::vector<std::string>& lines) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    for (const auto& l : lines) out << l << "\r\n";
  }
  // Both main files of `letter` read back and checked.
  scenario::Check reload(const char* letter, scenario::Tables& into) {
    return flow::loadScenario(work, letter, into);
  }

  // Runs quorle in the work folder with these keys (the --keys syntax, UTF-8). With
  // `fileSizeLimit`, no file the program writes may grow beyond that many bytes.
  Played run(const std::string& keys, unsigned seed = 1, long fileSizeLimit = 0) {
    return flow::run<Screen>(QUORLE_BIN, work, root, keys, seed, fileSizeLimit);
  }
  Played runEditor(const std::string& keys, unsigned seed = 1) {
    return flow::run<Screen>(ZINTAK_BIN, work, root, keys, seed);
  }
};

// The log line of a print without a line end.
inline std::string printed(int col, int row, int colour, const char8_t* text) {
  return "print " + std::to_string(col) + " " + std::to_string(row) + " " + std::to_string(colour) +
         " " + utf8(text);
}
// The player's town menu, and the editor's edit menu, on the screen.
inline bool townShown(const Screen& s) { return s.at(31, 1, u8"どこへ行きますか ?"); }
inline bool editMenuShown(const Screen& s) { return s.at(27, 6, u8"どれを変更しますか ?"); }

}  // namespace player_flow
