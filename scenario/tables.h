// The scenario tables both programs work on for the whole run. Shapes and index
// bases are those the rest of the code reads straight off: every table is indexed
// from 0, numeric elements are 4-byte reals except the counters ZC.
// Texts are CP932 bytes.
//
// scenario/ is written once and used unchanged by both programs; it knows nothing of
// screens. Record fields and code sets are named in codes.h, the fixed name tables in
// names.h, digit fields are read and written only through digits.h, the BASIC-like
// arithmetic and number forms are basic.h, the wall crossing rule and the view cells
// both views use are view.h, square parameters squares.h, and the three file formats
// with their masking and checks datafiles.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace scenario {

template <class T, size_t A, size_t B>
using Grid = std::array<std::array<T, B>, A>;
template <class T, size_t A, size_t B, size_t C>
using Cube = std::array<std::array<std::array<T, C>, B>, A>;

constexpr int kClasses = 15, kClassFields = 18;
constexpr int kRaces = 8, kRaceFields = 11;
constexpr int kSettings = 74;
constexpr int kFloors = 15;
constexpr int kSpells = 81;       // 1-40 divine, 41-80 magic; 0 unused
constexpr int kItems = 121;       // 1-120; 0 = no item
constexpr int kMonsters = 120;
constexpr int kRanks = 30;
constexpr int kRoster = 20, kCharFields = 40, kCounters = 6;
constexpr int kMapSize = 20;
constexpr int kPartyRecord = 19;

struct Tables {
  // ---- scenario definition file ----
  std::array<std::string, 13> SN{};             // title, five facilities, seven item kinds
  Grid<float, kClasses, kClassFields> L{};      // classes
  std::array<std::string, kClasses> LX{};
  std::array<double, kClasses> ZL{};            // growth factor (up to six decimals)
  Grid<float, kRaces, kRaceFields> G{};         // races
  std::array<std::string, kRaces> GX{};
  std::array<float, kSettings> S{};             // S(0) = the file's masking key
  Grid<float, kFloors, 7> E{};                  // encounters
  Grid<float, kFloors, 2> T{};                  // traps
  std::array<std::string, kFloors> TX{};
  Grid<float, kRanks, 12> Q{};                  // treasure ranks
  Grid<float, kSpells, 6> W{};                  // spells
  std::array<std::string, kSpells> WX{};
  Grid<float, kItems, 16> I{};                  // items
  Grid<std::string, kItems, 2> IX{};            // true / unidentified name
  std::array<float, kItems> BO{};               // initial shop stock (0: map key switch)
  Grid<float, kMonsters, 20> M{};               // monsters
  Grid<std::string, kMonsters, 2> MX{};
  Grid<float, kFloors, 2> TL{};                 // floor restrictions
  std::array<float, 3> RD{};                    // identity number, PIN halves

  // ---- roster file ----
  std::array<std::string, kRoster> CX{};
  Grid<float, kRoster, kCharFields> C{};
  Grid<int32_t, kRoster, kCounters> ZC{};       // experience, gold, spell points
  Cube<float, kMapSize, kMapSize, 3> D{};       // auto-map memory, a digit per floor
  std::array<float, kPartyRecord> P{};          // party record
  std::array<float, kItems> B{};                // 0: message pause; 1-120 shop stock

  // ---- the current floor ----
  Cube<float, kMapSize, kMapSize, 4> F{};       // square, west wall, south wall, room
  std::array<float, 4> FS{};                    // floor settings
  std::array<std::string, 5> MSX{};             // floor messages, 28 bytes each

  // ---- scenario letter: DA(1), one byte or none ----
  std::string DA1;
};

}  // namespace scenario
