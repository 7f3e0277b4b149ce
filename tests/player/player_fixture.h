// A headless console and a player state holding a new scenario's tables, afresh for
// every test, with helpers to build a party and read the screen.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/sjis.h"
#include "console/testing.h"
#include "player/routines.h"
#include "player/state.h"
#include "scenario/defaults.h"

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(con::testing::start({"--headless", "--seed", "1"}));
    st = std::make_unique<player::State>();
    scenario::fillDefaultTables(*st);
    player::setNameTables(*st);
    st->TT[player::kTTAbilityMax] = 20;
  }
  void TearDown() override {
    if (!dir.empty()) {
      std::filesystem::current_path(cwd);
      std::filesystem::remove_all(dir);
    }
    con::testing::reset();
  }

  // The test works in a fresh folder of its own (named after `what`), left and removed
  // when the test ends, however it ends.
  void workInFreshFolder(const std::string& what) {
    dir = (std::filesystem::temp_directory_path() / ("quorle-" + what + "-XXXXXX")).string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }

  // Roster row c becomes a character in town: normal, class k, HP hp of max, the eight
  // abilities all `ability`.
  void makeCharacter(int c, const std::string& name, int hp = 10, int max = 10, int k = 0,
                     int ability = 10) {
    auto& r = st->C[c];
    r.fill(0);
    r[0] = 1;
    r[1] = 200 + k;  // neutral
    r[2] = 1;        // level 1, in town
    r[4] = static_cast<float>(hp);
    r[5] = static_cast<float>(max);
    for (int e = 10; e <= 13; ++e) r[e] = static_cast<float>(ability * 100 + ability);
    st->CX[c] = name;
  }
  // The party: roster rows in slot order.
  void makeParty(const std::vector<int>& rows) {
    st->P.fill(0);
    st->P[0] = static_cast<float>(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) st->P[i + 1] = static_cast<float>(rows[i] + 1);
  }
  std::vector<int> partyRows() const {
    std::vector<int> out;
    for (int s = 1; s <= static_cast<int>(st->P[0]); ++s) out.push_back(static_cast<int>(st->P[s]) - 1);
    return out;
  }
  // The cells of a row from `col`, `n` bytes, as CP932.
  static std::string cells(int col, int row, int n) { return con::rowText(row).substr(col, n); }
  static int colourAt(int col, int row) { return con::cellAt(col, row).colour; }
  // Whether a print that starts at col,row (colour -1: any) holds `text` (CP932).
  static bool printed(int col, int row, const std::string& text, int colour = -1) {
    const std::string want = con::sjis::toUtf8(text);
    for (const auto& l : con::testing::log()) {
      for (const char* what : {"print ", "printline "}) {
        const std::string head = what + std::to_string(col) + " " + std::to_string(row) + " ";
        if (l.rfind(head, 0) != 0) continue;
        const size_t sp = l.find(' ', head.size());
        if (colour >= 0 && l.substr(head.size(), sp - head.size()) != std::to_string(colour)) continue;
        if (l.find(want, sp) != std::string::npos) return true;
      }
    }
    return false;
  }
  // How many prints held `text` (CP932) anywhere.
  static int countPrinted(const std::string& text) {
    const std::string want = con::sjis::toUtf8(text);
    int n = 0;
    for (const auto& l : con::testing::log())
      if (l.rfind("print", 0) == 0 && l.find(want) != std::string::npos) ++n;
    return n;
  }
  static bool anyPrinted(const std::string& text) { return countPrinted(text) > 0; }

  std::unique_ptr<player::State> st;
  std::string dir;  // the fresh folder, while a test works in one
  std::filesystem::path cwd;
};
