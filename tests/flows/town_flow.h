// Runs the built player through the headless console in a fresh folder, on a small
// scenario written there through scenario/'s writer, and reads back its screen dump,
// snapshots, log and the roster file it saved.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flow_harness.h"
#include "flow_scenario.h"

namespace town_flow {

namespace fs = std::filesystem;
using flow::Dump;
using flow::sjis;
using flow::utf8;

// The town's tests count a message wherever it was drawn: anywhere in a log line.
struct Outcome : flow::Outcome {
  size_t count(std::string_view text) const { return countContaining(text); }
};

// A scenario "7" built from the new-scenario defaults, adjusted by each test.
class TownFlow : public flow::FreshFolder {
 protected:
  TownFlow() : FreshFolder("quorle-town") {}

  std::unique_ptr<scenario::Tables> t = flow::newScenario("7", 4321);

  void SetUp() override {
    FreshFolder::SetUp();
    if (HasFatalFailure()) return;
    t->SN[0] = sjis(u8"テスト");
    t->S[3] = 0;  // alignments off unless a test turns them on
    for (int c = 0; c < 4; ++c) {
      t->L[c][13] = 1;  // spell lists open at level 1, one step a level
      t->L[c][14] = 1;
      t->L[c][15] = 1;
      t->L[c][16] = 1;
    }
    t->LX[0] = sjis(u8"戦士");
    t->LX[1] = sjis(u8"僧侶");
    t->LX[2] = sjis(u8"魔術師");
    t->LX[3] = sjis(u8"盗賊");
  }

  // Roster row c: a character in town, status 1, class k, level lv, HP hp of max,
  // every ability `ability`, age 20 years.
  void character(int c, const char8_t* name, int k = 0, int lv = 1, int hp = 10, int max = 10,
                 int ability = 10) {
    flow::character(*t, c, name, k, lv, hp, max, ability);
  }
  void party(const std::vector<int>& rows) { flow::party(*t, rows); }
  // Item i: kind, price, both names, stock.
  void item(int i, const char8_t* name, int kind, int64_t price, int stock = 9999,
            const char8_t* unknown = u8"？") {
    auto& r = t->I[i];
    r[0] = static_cast<float>(5000 + kind);  // AC change 0
    r[14] = static_cast<float>(price % 10000);
    r[15] = static_cast<float>(price / 10000);
    t->IX[i][0] = sjis(name);
    t->IX[i][1] = sjis(unknown);
    t->B[i] = t->BO[i] = static_cast<float>(stock);
  }

  void save() { flow::saveScenario(work, *t); }

  // The roster the program left: both main files read back and checked.
  std::unique_ptr<scenario::Tables> reload() {
    auto r = std::make_unique<scenario::Tables>();
    EXPECT_EQ(flow::loadScenario(work, "7", *r), scenario::Check::Ok);
    return r;
  }

  // Writes the scenario, then runs the player in `work` with the keys (UTF-8, the
  // --keys syntax) typed after the scenario name "7".
  Outcome run(const std::string& keys, unsigned seed = 1) {
    save();
    return Outcome{flow::run(QUORLE_BIN, work, root, "7{enter}" + keys, seed)};
  }
};

}  // namespace town_flow
