// One round of a fight with four full groups of nine monsters against a party of six
// that fights: the monsters' tactics, the countdown with every attack and the end of
// the round. The message pause is off, so the waits are not counted. Target: under
// 1 ms of CPU a round.
#include <benchmark/benchmark.h>

#include <memory>

#include "console/console.h"
#include "console/testing.h"
#include "player/combat/common.h"
#include "player/routines.h"
#include "scenario/defaults.h"

namespace {

using namespace player;
using namespace player::combat;

void BM_CombatRound(benchmark::State& state) {
  con::testing::start({"--headless", "--seed", "7"});
  con::testing::keepLog(false);
  auto st = std::make_unique<State>();
  scenario::fillDefaultTables(*st);
  setNameTables(*st);
  st->TT[kTTAbilityMax] = 20;
  st->TT[kTTPause] = 0;
  st->P.fill(0);
  st->P[kPSize] = 6;
  for (int c = 0; c < 6; ++c) {
    auto& r = st->C[c];
    r.fill(0);
    r[kCStatus] = 1;
    r[kCType] = 200;
    r[kCFloorLevel] = 1010;
    r[kCMaxHp] = 30000;
    for (int e = 10; e <= 13; ++e) r[e] = 1212;
    st->CX[c] = "MEMBER";
    st->P[c + 1] = static_cast<float>(c + 1);
  }
  st->P[kPPosition] = 100;
  st->P[kPSquare] = 505;
  for (int t = 0; t < 4; ++t) {
    auto& M = st->M[t];
    M[1] = 306;       // three attacks of 1d6
    M[2] = 501;       // level 5
    M[3] = 8002;
    M[12] = 200;
    M[13] = static_cast<float>(100 * (5 + t));
    st->MX[t][0] = st->MX[t][1] = "MONSTER";
  }
  CCHEC3(*st);

  Fight fight(*st);
  for (int g = 0; g < kGroups; ++g) {
    fight.MS[g] = static_cast<float>(g);
    fight.ML[g] = 0;
    fight.TK[g] = static_cast<float>(100 * g);
    fight.MK[g] = kGroupSize;
    for (int m = 0; m < kGroupSize; ++m) {
      fight.H[g][m][kHMaxHp] = fight.H[g][m][kHHp] = 30000;
      fight.H[g][m][kHArmour] = 10;
      fight.MA[g][m] = static_cast<float>(5 + m + g);
    }
  }
  const auto MS = fight.MS;
  const auto MK = fight.MK;
  const auto H = fight.H;
  for (auto _ : state) {
    fight.MS = MS;
    fight.MK = MK;
    fight.H = H;
    for (int c = 0; c < 6; ++c) st->C[c][kCHp] = 30000;
    for (int s = 0; s < 6; ++s) {
      st->A[s][kAAction] = kActFight;
      st->A[s][kATarget] = static_cast<float>((s % 4) * 10 + s % 9);
      fight.AT[0][s] = static_cast<float>(20 + s);
    }
    for (int g = 0; g < kGroups; ++g)
      for (int m = 0; m < kGroupSize; ++m) fight.AT[g + 1][m] = static_cast<float>(monsterInitiative(fight.MA[g][m], con::rnd()));
    fight.ableCount = 6;
    monsterTactics(fight);
    turnOrder(fight);
    benchmark::DoNotOptimize(roundEnd(fight));
  }
}
BENCHMARK(BM_CombatRound)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
