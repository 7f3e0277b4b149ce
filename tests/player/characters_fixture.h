// The training grounds and the character actions run in-process on the headless
// console: keys typed ahead, the real screens run, the tables and cells read back.
#pragma once

#include <string>

#include "player/characters/characters.h"
#include "player/characters/common.h"
#include "player/detail.h"
#include "player_fixture.h"

class CharactersTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    st->S[3] = 0;
    st->LX[0] = "Fighter";
    st->LX[1] = "Priest";
    st->LX[2] = "Mage";
    st->LX[3] = "Thief";
  }
  // Runs the training grounds with these keys ("\r" ends a typed line); they must
  // lead back to the town.
  void train(const std::string& keys) {
    con::testing::type(keys);
    try {
      player::trainingGrounds(*st);
    } catch (const con::Quit&) {
      ADD_FAILURE() << "the keys ran out before the training grounds were left\n" << con::testing::screenDump();
    }
  }
  // Runs the character actions screen with these keys; they must lead out of it.
  void chara(const std::string& keys) {
    con::testing::type(keys);
    try {
      player::CHARA(*st);
    } catch (const con::Quit&) {
      ADD_FAILURE() << "the keys ran out before the character screen was left\n" << con::testing::screenDump();
    }
  }
  // Item i of kind `kind` (AC change 0), names "I<i>" and "U<i>".
  void item(int i, int kind, int extra = 0) {
    st->I[i][0] = static_cast<float>(5000 + kind + extra);
    st->I[i][13] = 0;
    st->IX[i][0] = "I" + std::to_string(i);
    st->IX[i][1] = "U" + std::to_string(i);
  }
  // Whether any logged print holds this text (UTF-8).
  static bool printed(const std::string& utf8) {
    for (const std::string& l : con::testing::log())
      if (l.find(utf8) != std::string::npos) return true;
    return false;
  }
  // Whether a print at (col, row) began with this text (UTF-8), in any colour.
  static bool printedAt(int col, int row, const std::string& utf8) {
    const std::string head = "print " + std::to_string(col) + " " + std::to_string(row) + " ";
    for (const std::string& l : con::testing::log()) {
      if (l.rfind(head, 0) != 0) continue;
      const size_t text = l.find(' ', head.size());
      if (text != std::string::npos && l.compare(text + 1, utf8.size(), utf8) == 0) return true;
    }
    return false;
  }
  static int abilityOf(const player::State& s, int c, int a) { return player::chars::ability(s, c, a); }
};
