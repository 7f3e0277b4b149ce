// Scenario Z of the tests where two programs write one roster beside definitions that
// number it apart, and what its files hold, read by their own layout: each character's
// items, spells, alignment and spell capacity named from the definition beside the
// roster, the shop's stock by item name, and the settings a save may change.
#pragma once

#include <array>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "editor_rules_decode.h"
#include "two_programs.h"

namespace carried {

using namespace scenario::codes;
namespace fs = std::filesystem;

// What a character holds, named from the definition beside the roster.
struct Held {
  std::vector<std::pair<std::string, int>> items;  // true name, the slot's flag digits
  std::vector<std::string> spells;                  // the spells known, by name
  int alignment = 0;
  int64_t divineMax = 0;
  bool operator==(const Held&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Held& h) {
  for (const auto& [name, flags] : h.items) o << name << "/" << flags << " ";
  o << "| ";
  for (const auto& s : h.spells) o << s << " ";
  return o << "| alignment " << h.alignment << " | divine " << h.divineMax;
}

struct OnDisk {
  std::array<Held, 3> held;
  std::multimap<std::string, int> stock;  // the shop's stock, by item name
  double fee = 0;
  double pause = 0;  // the message pause the player saved
  int floor = 0;     // the party's floor
  int party = 0;     // how many the party holds
  std::array<int64_t, 3> gold{};
  std::vector<std::string> items;  // the definition's items 1 to 12, by true name
  bool operator==(const OnDisk&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const OnDisk& d);

constexpr int64_t kTens[5] = {1, 10, 100, 1000, 10000};

inline OnDisk read(const fs::path& work) {
  const rules_decode::Definition d(work / "Z-S.DAT");
  const rules_decode::Roster r(work / "Z-C.DAT");
  OnDisk out;
  for (int c = 0; c < 3; ++c) {
    Held& h = out.held[size_t(c)];
    for (int j = 0; j < int(d.S(kSItemSlots)); ++j) {
      const int64_t code = int64_t(r.C(c, kCItems + j));
      if (code % 1000 != 0) h.items.push_back({d.IX(int(code % 1000), 0), int(code / 1000)});
    }
    for (int sp = 1; sp <= 80; ++sp)
      if (int64_t(r.C(c, kCKnownSpells + (sp - 1) / 5)) / kTens[(sp - 1) % 5] % 10 != 0)
        h.spells.push_back(d.WX(sp));
    h.alignment = int(int64_t(r.C(c, kCType)) / 100 % 10);
    h.divineMax = r.ZC(c, kZCDivineMax);
  }
  for (int i = 1; i <= 120; ++i)
    if (r.B(i) != 0) out.stock.insert({d.IX(i, 0), int(r.B(i))});
  out.fee = d.S(20);
  out.pause = r.B(0);
  out.floor = r.P(kPSize) > 0 ? int(r.P(kPPosition)) / 100 : 0;
  out.party = int(r.P(kPSize));
  for (int c = 0; c < 3; ++c) out.gold[size_t(c)] = r.ZC(c, kZCGold);
  for (int i = 1; i <= 12; ++i) out.items.push_back(d.IX(i, 0));
  return out;
}

inline std::ostream& operator<<(std::ostream& o, const OnDisk& d) {
  for (size_t c = 0; c < 3; ++c) o << "[" << d.held[c] << " | gold " << d.gold[c] << "] ";
  o << "stock";
  for (const auto& [name, n] : d.stock) o << " " << name << ":" << n;
  o << " | fee " << d.fee << " pause " << d.pause << " party " << d.party << " floor " << d.floor << " | items";
  for (const auto& name : d.items) o << " " << name;
  return o;
}

// Scenario Z: items 9 NINE and 10 TEN in the shop (3 and 4); ALICE, good, wears a TEN,
// knows divine spell 3 THREE and has 1, 2 and 3 uses of the first three levels; BOB
// carries a NINE and knows spell 7 SEVEN; CAROL an unidentified TEN. Alignments are not
// in use, spells are counted in uses. All three in the party, in town; floor 1 has the
// up staircase a descent arrives on.
inline void makeScenario(const fs::path& work) {
  auto t = flow::newScenario("Z", 4321);
  t->S[kSAlignments] = 0;
  t->IX[9] = {"NINE", "N?"};
  t->IX[10] = {"TEN", "T?"};
  t->I[9][0] = 9;
  t->I[10][0] = 10;
  t->B[9] = 3;
  t->B[10] = 4;
  t->B[0] = 0;
  t->WX[3] = "THREE";
  t->WX[7] = "SEVEN";
  t->W[3][0] = 1001;  // in use, learned for certain
  t->W[3][1] = 1001;  // level 1
  flow::character(*t, 0, u8"ALICE", 0, 3, 12, 15, 12);
  flow::character(*t, 1, u8"BOB", 1, 3, 12, 15, 12);
  flow::character(*t, 2, u8"CAROL", 2, 3, 12, 15, 12);
  t->C[0][kCType] = 100;
  t->C[0][kCItems] = 11010;
  t->C[1][kCItems] = 10009;
  t->C[2][kCItems] = 10;
  t->C[0][kCKnownSpells] = 100;
  t->C[1][kCKnownSpells + 1] = 10;
  t->ZC[0][kZCDivineNow] = t->ZC[0][kZCDivineMax] = 123;
  t->ZC[0][kZCGold] = 100000;
  flow::party(*t, {0, 1, 2});
  flow::saveScenario(work, *t);
  two_programs::writeFloors(work, *t);
}

inline const Held kAlice{{{"TEN", 11}}, {"THREE"}, 1, 123};
inline const Held kBob{{{"NINE", 10}}, {"SEVEN"}, 2, 0};
inline const Held kCarol{{{"TEN", 0}}, {}, 2, 0};
inline const std::multimap<std::string, int> kStock{{"NINE", 3}, {"TEN", 4}};

}  // namespace carried
