// The training grounds and the character actions through the whole program: a town
// scenario with the roster row the player wrote read back independently of the file
// layer, by the roster file's own line numbers and masking constants.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "flows/town_flow.h"

namespace chars_flow {

using town_flow::Dump;
using town_flow::Outcome;
using town_flow::sjis;

// One roster row as the roster file holds it: name, 40 record elements, 6 counters.
struct RosterRow {
  std::string name;  // CP932
  std::array<double, 40> C{};
  std::array<int64_t, 6> ZC{};
};

// The masking of a roster file value: K MOD (base + i) + addend + (i x j) MOD mix, K
// being the key on line 941.
inline int64_t mask(int64_t key, int base, int addend, int mix, int64_t i, int64_t j) {
  return key % (base + i) + addend + (i * j) % mix;
}

inline RosterRow decodeRosterRow(const std::filesystem::path& file, int c) {
  const std::vector<std::string> lines = flow::readDataLines(file);
  RosterRow r;
  if (lines.size() < 2283) return r;
  const int64_t key = std::strtoll(lines[940].c_str(), nullptr, 10);
  r.name = lines[size_t(c)];
  for (int j = 0; j < 40; ++j)
    r.C[size_t(j)] = std::strtod(lines[size_t(20 + 40 * c + j)].c_str(), nullptr) - double(mask(key, 173, 1400, 47, c, j));
  for (int j = 0; j < 6; ++j)
    r.ZC[size_t(j)] = std::strtoll(lines[size_t(820 + 6 * c + j)].c_str(), nullptr, 10) - mask(key, 179, 1500, 43, c, j);
  return r;
}

// Ability a of a decoded row: the hundreds pair for an even a, the units pair for an odd.
inline int abilityOf(const RosterRow& r, int a) {
  const int64_t e = int64_t(r.C[size_t(10 + a / 2)]);
  return int(a % 2 == 0 ? e / 100 % 100 : e % 100);
}

class CharactersFlow : public town_flow::TownFlow {
 protected:
  RosterRow savedRow(int c) const { return decodeRosterRow(work / "7-C.DAT", c); }
};

}  // namespace chars_flow
