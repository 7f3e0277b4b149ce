#include "sample1_playthrough.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <memory>

#include "console/console.h"
#include "console/sjis.h"
#include "console/testing.h"
#include "flow_scenario.h"
#include "player/dungeon/floor.h"
#include "player/dungeon/map.h"
#include "player/routines.h"
#include "player/screens.h"
#include "player/state.h"
#include "scenario/codes.h"
#include "scenario/view.h"

#ifndef OSK_SAMPLES_DIR
#error "OSK_SAMPLES_DIR names the source tree's samples folder"
#endif

namespace sample1_play {
namespace {

namespace fs = std::filesystem;
using namespace scenario::codes;

// The levels a plain player waits for: the whole party at this level before it goes
// down to floor 2, to floor 3, and before it seeks out the guardian.
constexpr int kLevelForFloor2 = 2;
constexpr int kLevelForFloor3 = 4;
constexpr int kGoalItem = 13;

std::vector<int> keyCodes(const std::string& text) {
  std::vector<int> out;
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 7, "{enter}") == 0) {
      out.push_back(con::kKeyEnter);
      i += 7;
      continue;
    }
    const size_t start = i;
    con::sjis::nextUtf8(text, i);
    for (unsigned char b : con::sjis::fromUtf8(std::string_view(text).substr(start, i - start))) out.push_back(b);
  }
  return out;
}

struct Square {
  int x = 0, y = 0;
  bool operator==(const Square&) const = default;
};

class Bot {
 public:
  Bot(player::State& st, Figures& fig, long budget, const Way& way) : st(st), fig(fig), budget(budget), way(way) {}

  std::vector<int> next() {
    countFights();
    if (fig.keys > budget) {
      if (fig.stuck.empty()) fig.stuck = "the key budget ran out\n" + screen;
      return {};
    }
    if (fig.finished) return {};
    screen = con::testing::screenDump();
    size_t cut = 0;
    for (int r = 0; r < 24 && cut != std::string::npos; ++r) cut = screen.find('\n', cut + 1);
    screen.resize(std::min(screen.size(), cut));
    const std::string keys = decide();
    if (trace) {
      std::string lines;
      size_t at = 0;
      for (int r = 0; r < 24; ++r) {
        const size_t end = screen.find('\n', at);
        std::string l = screen.substr(at, end - at);
        if (l.find_first_not_of(' ') != std::string::npos) lines += "|" + l.substr(l.find_first_not_of(' '));
        if (end == std::string::npos) break;
        at = end + 1;
      }
      std::cerr << "[" << fig.fights << " f" << floor() << " " << here().x << "," << here().y << " lv" << lowestLevel()
                << "] " << keys << "  " << lines.substr(0, 300) << "\n";
    }
    if (keys.empty()) return {};
    // The same screen answered the same way too often: the bot is stuck.
    if (screen == lastScreen && keys == lastKeys) {
      if (++repeats > 400) {
        fig.stuck = "the same answer " + keys + " to the same screen, again and again\n" + screen;
        return {};
      }
    } else {
      repeats = 0;
    }
    lastScreen = screen;
    lastKeys = keys;
    std::vector<int> codes = keyCodes(keys);
    fig.keys += long(codes.size());
    return codes;
  }

 private:
  player::State& st;
  Figures& fig;
  long budget;
  const Way way;
  std::string screen, lastScreen, lastKeys;
  int repeats = 0;
  const bool trace = std::getenv("SAMPLE1_TRACE") != nullptr;

  // The party's plans.
  bool formed = false;
  int looked = 0;
  bool equipped = false;
  bool wantsTown = false;      // climbing back
  bool guardianBeaten = false;
  std::deque<int> townAgenda;  // facilities still to visit on this stay in town
  bool inTown = true;
  int castleMember = 0, innMember = 0;
  bool lastJudgementRose = false;
  int spellTries = 0;
  int wanderTarget = -1;
  unsigned wanderCount = 0;
  int lastFloor = 1;

  bool has(const char8_t* u8) const {
    return screen.find(reinterpret_cast<const char*>(u8)) != std::string::npos;
  }

  int levelSeen = 1;
  void countFights() {
    if (partySize() && lowestLevel() > levelSeen) {
      levelSeen = lowestLevel();
      fig.fightsToLevel[std::min(levelSeen, 9)] = fig.fights;
    }
    for (const std::string& line : con::testing::log()) {
      if (line.find("Graphic Data") != std::string::npos) ++fig.missingPictures;
      if (line.rfind("note encounter", 0) == 0) {
        ++fig.fights;
        const int f = floor();
        if (f >= 1 && f <= 3) ++fig.fightsOnFloor[f];
        if (!guardianBeaten) fig.fightsBeforeGuardian = fig.fights;
        if (f == 3 && codeAt(here()) == kSquareOnceMonster && !fig.guardianFought) {
          fig.guardianFought = true;
          fig.levelAtGuardian = lowestLevel();
          for (int p = 1; p <= partySize(); ++p) {
            fig.hpAtGuardian += int(st.C[size_t(row(p))][kCHp]);
            fig.maxHpAtGuardian += int(st.C[size_t(row(p))][kCMaxHp]);
          }
        }
        if (fig.stepsToFirstFight < 0) fig.stepsToFirstFight = fig.steps;
      }
    }
    con::testing::clearLog();
  }

  int partySize() const { return int(st.P[kPSize]); }
  int row(int p) const { return int(st.P[size_t(p)]) - 1; }
  int floor() const { return int(st.P[kPPosition]) / 100; }
  int facing() const { return int(st.P[kPPosition]) % 100 % 4; }
  Square here() const { return {int(st.P[kPSquare]) / 100, int(st.P[kPSquare]) % 100}; }
  int level(int c) const { return int(st.C[size_t(c)][kCFloorLevel]) % 1000; }
  bool isClass(int c, const char8_t* name) const {
    const int k = int(st.C[size_t(c)][kCType]) % 100;
    return k >= 0 && k < 15 && con::sjis::toUtf8(st.LX[size_t(k)]) == reinterpret_cast<const char*>(name);
  }
  bool alive(int c) const { return st.C[size_t(c)][kCStatus] < kStatusDeadOrWorse; }
  bool able(int c) const {
    const int s = int(st.C[size_t(c)][kCStatus]);
    return s == kStatusNormal || s == kStatusPoisoned + kStatusNormal || s == kStatusPoisoned;
  }
  int lowestLevel() const {
    int low = 1000;
    for (int p = 1; p <= partySize(); ++p) low = std::min(low, level(row(p)));
    return partySize() ? low : 0;
  }
  bool carriesGoal(bool* identified = nullptr, int* member = nullptr, int* slot = nullptr) const {
    for (int p = 1; p <= partySize(); ++p)
      for (int k = 0; k < 8; ++k) {
        const double code = st.C[size_t(row(p))][size_t(kCItems + k)];
        if (int64_t(code) % 1000 == kGoalItem) {
          if (identified) *identified = code >= 10000;
          if (member) *member = p;
          if (slot) *slot = k + 1;
          return true;
        }
      }
    return false;
  }
  // Worn out: somebody dead or held, or the party's hit points low.
  bool wornOut() const {
    int hp = 0, max = 0;
    for (int p = 1; p <= partySize(); ++p) {
      const int c = row(p);
      if (!able(c)) return true;
      hp += int(st.C[size_t(c)][kCHp]);
      max += int(st.C[size_t(c)][kCMaxHp]);
      if (p <= 3 && st.C[size_t(c)][kCHp] * 3 < st.C[size_t(c)][kCMaxHp]) return true;
    }
    return hp * 5 < max * 3;
  }

  // ---- town ------------------------------------------------------------------------
  // Whether a character of the first six roster rows needs the temple.
  bool anyoneToHelp() const {
    for (int c = 0; c < 6; ++c)
      if (!st.CX[size_t(c)].empty() && st.C[size_t(c)][kCStatus] > kStatusNormal &&
          st.C[size_t(c)][kCStatus] < kStatusLost)
        return true;
    return false;
  }
  std::string town() {
    if (!formed) return facility = 1, "1";
    if (!judgedOnce) {
      judgedOnce = true;
      townAgenda = {5};
      inTown = true;
    }
    if (!inTown) {
      inTown = true;
      townAgenda = {5, 3};
      if (anyoneToHelp()) townAgenda = {4, 1, 5, 3};
      bool identified = false;
      if (carriesGoal(&identified)) {
        if (!identified) townAgenda.push_back(2);
        townAgenda.push_back(5);
      }
    }
    if (!townAgenda.empty()) {
      facility = townAgenda.front();
      townAgenda.pop_front();
      castleMember = innMember = addTries = addAt = 0;
      sizeAtAdd = -1;
      lastJudgementRose = false;
      helpTries = 0;
      return std::to_string(facility);
    }
    inTown = false;
    wantsTown = false;
    healAtCamp = way.rest == Way::Rest::Camp;
    facility = 7;
    pooled = poolDone = shared = false;
    pools = 0;
    fightsAtDescent = fig.fights;
    return "7";
  }
  int richest() const {
    int best = 1;
    for (int p = 1; p <= partySize(); ++p)
      if (st.ZC[size_t(row(p))][1] > st.ZC[size_t(row(best))][1]) best = p;
    return best;
  }
  int facility = 0;
  int helpTries = 0;
  // The camp's healing, at the descent and beside the guardian's square: the priest
  // casting, and the party's hit points when the cast was asked for (unchanged after
  // it: no uses left).
  bool healAtCamp = false, campHealing = false, campHealed = false;
  int healer = 0, hpAtCast = -1, castAsked = 0;
  std::array<bool, 7> healerSpent{};
  bool judgedOnce = false;

  // ---- the dungeon walk --------------------------------------------------------------
  std::vector<Square> squaresOf(int code) const {
    std::vector<Square> out;
    for (int x = 0; x < 20; ++x)
      for (int y = 0; y < 20; ++y)
        if (int64_t(st.F[size_t(x)][size_t(y)][0]) % 100 == code) out.push_back({x, y});
    return out;
  }
  int codeAt(Square s) const { return int(int64_t(st.F[size_t(s.x)][size_t(s.y)][0]) % 100); }

  // The first move (direction) of a shortest way to any of the targets, or -1; `length`
  // gets the way's number of steps.
  int firstMove(const std::vector<Square>& targets, int* length = nullptr) const {
    const Square from = here();
    std::array<std::array<int, 20>, 20> dist;
    std::array<std::array<int, 20>, 20> first;
    for (auto& r : dist) r.fill(-1);
    std::deque<Square> q{from};
    dist[size_t(from.x)][size_t(from.y)] = 0;
    while (!q.empty()) {
      const Square s = q.front();
      q.pop_front();
      if (std::find(targets.begin(), targets.end(), s) != targets.end() && !(s == from)) {
        if (length) *length = dist[size_t(s.x)][size_t(s.y)];
        return first[size_t(s.x)][size_t(s.y)];
      }
      // Through a special square only when it is a target: the stairs would ask,
      // a trap would bite.
      const int code = codeAt(s);
      if (!(s == from) && code != kSquareFloor && code != kSquareMessage) continue;
      for (int d = 0; d < 4; ++d) {
        const int c = scenario::leavingClass(st.F, {s.x, s.y}, d);
        if (c == kViewWall) continue;
        const scenario::Square n = scenario::stepFrom({s.x, s.y}, d);
        if (dist[size_t(n.x)][size_t(n.y)] >= 0) continue;
        dist[size_t(n.x)][size_t(n.y)] = dist[size_t(s.x)][size_t(s.y)] + 1;
        first[size_t(n.x)][size_t(n.y)] = s == from ? d : first[size_t(s.x)][size_t(s.y)];
        q.push_back({n.x, n.y});
      }
    }
    return -1;
  }

  std::string moveTowards(const std::vector<Square>& targets) {
    const int d = firstMove(targets);
    if (d < 0) return "";
    const int turn = (d - facing() + 4) % 4;
    if (turn == 1) return "6";
    if (turn == 3) return "4";
    if (turn == 2) return "2";
    ++fig.steps;
    const int c = scenario::leavingClass(st.F, {here().x, here().y}, d);
    return c == kViewOpen ? "8" : "K";
  }

  // Every plain square the party can walk to from where it stands, for wandering.
  std::vector<Square> floorSquares() const {
    std::vector<Square> out;
    std::array<std::array<bool, 20>, 20> seen{};
    std::deque<Square> q{here()};
    seen[size_t(here().x)][size_t(here().y)] = true;
    while (!q.empty()) {
      const Square s = q.front();
      q.pop_front();
      const int code = codeAt(s);
      if (!(s == here()) && code != kSquareFloor && code != kSquareMessage) continue;
      if (!(s == here())) out.push_back(s);
      for (int d = 0; d < 4; ++d) {
        if (scenario::leavingClass(st.F, {s.x, s.y}, d) == kViewWall) continue;
        const scenario::Square n = scenario::stepFrom({s.x, s.y}, d);
        if (seen[size_t(n.x)][size_t(n.y)]) continue;
        seen[size_t(n.x)][size_t(n.y)] = true;
        q.push_back({n.x, n.y});
      }
    }
    return out;
  }

  std::string walk() {
    if (floor() != lastFloor) {
      lastFloor = floor();
      wanderTarget = -1;
    }
    const bool goal = carriesGoal();
    bool goalInRoster = false;
    for (int c = 0; c < 6; ++c)
      for (int k = 0; k < 8; ++k) goalInRoster |= int64_t(st.C[size_t(c)][size_t(kCItems + k)]) % 1000 == kGoalItem;
    if (guardianBeaten && !goalInRoster) {
      fig.stuck = "the orb was lost with the member who carried it\n" + screen;
      return "";
    }
    if (goalInRoster && !guardianBeaten) {
      guardianBeaten = true;
      fig.guardianLevel = lowestLevel();
    }
    if (goal || (guardianBeaten && !goal) || (wornOut() && fig.fights > fightsAtDescent)) wantsTown = true;
    // Back to the castle when a member has the experience it asked for.
    for (int p = 1; p <= partySize(); ++p)
      if (nextLevelAt[size_t(row(p))] > 0 && st.ZC[size_t(row(p))][0] >= nextLevelAt[size_t(row(p))]) wantsTown = true;
    std::vector<Square> target;
    if (wantsTown) {
      target = squaresOf(kSquareUpStairs);
      // Behind floor 2's gatekeeper the way home is down and straight up again: floor
      // 3's stairs up come out on the town side.
      viaBelow = floor() == 2 && firstMove(target) < 0 && !standsOn(target);
      if (viaBelow) target = squaresOf(kSquareDownStairs);
    } else if (floor() == 1 && lowestLevel() >= kLevelForFloor2) {
      target = squaresOf(kSquareDownStairs);
    } else if (floor() == 2 && lowestLevel() >= kLevelForFloor3) {
      target = squaresOf(kSquareDownStairs);
      // The riddle stands between: through it, when the stairs are not reached otherwise.
      if (firstMove(target) < 0) target = squaresOf(kSquareRiddle);
    } else if (floor() == 3 && lowestLevel() >= way.guardianLevel && !guardianBeaten) {
      target = squaresOf(kSquareOnceMonster);
      // One step from it: the camp first, for the priests' healing.
      int length = -1;
      if (way.rest == Way::Rest::Camp && !campHealed && firstMove(target, &length) >= 0 && length == 1) {
        campHealing = true;
        campHealed = true;
        healerSpent = {};
        return "Z";
      }
    }
    if (!target.empty()) {
      // Standing on the stairs the party wants (arrived by them): off and on again.
      if (standsOn(target)) {
        for (int d = 0; d < 4; ++d)
          if (scenario::leavingClass(st.F, {here().x, here().y}, d) == kViewOpen) {
            const scenario::Square n = scenario::stepFrom({here().x, here().y}, d);
            if (codeAt({n.x, n.y}) == kSquareFloor) return moveTowards({{n.x, n.y}});
          }
      }
      const std::string k = moveTowards(target);
      if (!k.empty()) return k;
    }
    // Wander: from one square of the floor to another, meeting what comes.
    const std::vector<Square> all = floorSquares();
    for (int tries = 0; tries < 50 && !all.empty(); ++tries) {
      if (wanderTarget < 0 || wanderTarget >= int(all.size()) || here() == all[size_t(wanderTarget)]) {
        wanderCount = wanderCount * 1103515245u + 12345u;
        wanderTarget = int((wanderCount >> 8) % all.size());
      }
      const std::string k = moveTowards({all[size_t(wanderTarget)]});
      if (!k.empty()) return k;
      wanderTarget = -1;
    }
    fig.stuck = "nowhere to go from " + std::to_string(here().x) + "," + std::to_string(here().y) + " code " +
                std::to_string(codeAt(here())) + " squares " + std::to_string(all.size()) + " exits";
    for (int d = 0; d < 4; ++d) fig.stuck += " " + std::to_string(scenario::leavingClass(st.F, {here().x, here().y}, d));
    fig.stuck += "\n" + screen;
    return "";
  }

  // ---- the fight ---------------------------------------------------------------------
  // The member the command entry asks about: the name on row 6.
  int commandMember() const {
    for (int p = 1; p <= partySize(); ++p) {
      const std::string name = con::sjis::toUtf8(st.CX[size_t(row(p))]);
      if (screen.find(name + reinterpret_cast<const char*>(u8" は どうしますか")) != std::string::npos) return p;
    }
    return 0;
  }
  int mostHurt(double below = 0.5) const {
    int best = 0;
    double worst = below;
    for (int p = 1; p <= partySize(); ++p) {
      const int c = row(p);
      if (!alive(c) || st.C[size_t(c)][kCMaxHp] <= 0) continue;
      const double share = st.C[size_t(c)][kCHp] / st.C[size_t(c)][kCMaxHp];
      if (share < worst) worst = share, best = p;
    }
    return best;
  }

  std::string command() {
    const int p = commandMember();
    const int c = p ? row(p) : -1;
    // The entries the member may take stand in colour 6 (the others in 2): the menu's
    // rows 8 to 11, the fight first and the spells second.
    const bool mayFight = screenColour(27, 8) == '6';
    const bool maySpell = screenColour(27, 9) == '6';
    if (c >= 0 && maySpell && spellTries == 0) {
      if (isClass(c, u8"魔術師")) {
        spellTries = 1;
        return "S";
      }
      if (isClass(c, u8"僧侶") && way.priestsHeal && mostHurt() > 0) {
        spellTries = 1;
        return "S";
      }
    }
    spellTries = 0;
    return mayFight ? "F" : "G";
  }

  char screenColour(int col, int r) const {
    // The dump's colour rows follow its 24 text rows.
    const std::string all = con::testing::screenDump();
    size_t at = 0;
    for (int i = 0; i < 24 + r && at != std::string::npos; ++i) at = all.find('\n', at) + 1;
    return at == std::string::npos || at + size_t(col) >= all.size() ? '.' : all[at + size_t(col)];
  }

  std::string decide() {
    if (has(u8"シナリオのファイル名は")) return "1{enter}";
    if (has(u8"ＣＯＮＧＲＡＴＵＬＡＴＩＯＮ")) {
      fig.finished = true;
      return "";
    }
    if (has(u8"全員倒れてしまった")) {
      fig.guardianLost = fig.guardianFought && !guardianBeaten;
      fig.stuck = "the party was lost\n" + screen;
      return "";
    }
    if (has(u8"を領主に献上しますか")) return "Y";
    if (has(u8"どこへ行きますか ?")) return town();
    // The tavern: the six characters in (again after the temple), the first time each
    // one's equipment put on; out.
    if (has(u8"パーティーに加える")) {
      if (partySize() < 6 && ++addTries < 7) return "2";
      addTries = 0;
      if (!formed && looked < 6) return "1";
      formed = true;
      return "0";
    }
    // The first waiting character the party takes (one turned evil is refused by the good).
    if (has(u8"誰をパーティーに加えますか"))
    {
      // The first waiting character, or the next one when the last answer added nobody.
      addAt = partySize() > sizeAtAdd ? 1 : addAt + 1;
      sizeAtAdd = partySize();
      return partySize() < 6 && addAt < 7 ? std::to_string(addAt) + "{enter}" : "0{enter}";
    }
    if (healAtCamp && has(u8"パーティーは休息しています")) {
      healAtCamp = false;
      campHealing = true;
      healerSpent = {};
    }
    if (campHealing) {
      const std::string k = healInCamp();
      if (!k.empty()) return k;
    }
    if (has(u8"誰を見ますか")) {
      equipped = false;
      return looked < 6 ? std::to_string(++looked) : "0";
    }
    if (has(u8"はどれを使用しますか")) return "1";
    if (has(u8"アイテムの装備 (E)")) {
      const std::string k = equipped ? "0" : "E";
      equipped = true;
      return k;
    }
    // The castle: every member judged, again while the level rises.
    if (facility == 5) {
      if (has(u8"レベルになった")) lastJudgementRose = true;
      if (has(u8"不足です")) {
        lastJudgementRose = false;
        // What the castle says is still missing: the member's next level is known.
        const std::string marker = reinterpret_cast<const char*>(u8"経験値が");
        const size_t at = screen.find(marker);
        if (at != std::string::npos && castleMember >= 1 && castleMember <= partySize()) {
          const long missing = std::strtol(screen.c_str() + at + marker.size(), nullptr, 10);
          const int c = row(castleMember);
          nextLevelAt[size_t(c)] = long(st.ZC[size_t(c)][0]) + missing;
        }
      }
      if (has(u8"はさらにレベル判定を受けますか")) return lastJudgementRose ? "Y" : "N";
      if (has(u8"誰が入りますか")) {
        lastJudgementRose = false;
        return ++castleMember <= partySize() ? std::to_string(castleMember) : "0";
      }
    }
    // The inn: a hurt member rests in the big room while gold lasts, the others in
    // the lobby, which gives back the spells.
    if (facility == 3) {
      if (has(u8"誰が入りますか")) return ++innMember <= partySize() ? std::to_string(innMember) : "0";
      if (has(u8"はどこで休みますか")) {
        const int c = row(std::min(innMember, partySize()));
        const bool hurt = st.C[size_t(c)][kCHp] < st.C[size_t(c)][kCMaxHp];
        return hurt && st.ZC[size_t(c)][1] >= 10 && way.rest == Way::Rest::Inn ? "2" : "1";
      }
    }
    // The temple: the dead and the held raised or cured, the richest member paying.
    if (facility == 4) {
      if (has(u8"目的はどちらですか")) return anyoneToHelp() && helpTries < 6 ? "1" : "0";
      if (has(u8"だれを助けますか")) return anyoneToHelp() && ++helpTries < 6 ? "1{enter}" : "0{enter}";
      if (has(u8"だれが料金を支払いますか")) {
        // Nobody can pay alone: the gold is gathered at the shop first, then back here.
        const std::string marker = reinterpret_cast<const char*>(u8"祈祷料は");
        const size_t at = screen.find(marker);
        const long fee = at == std::string::npos ? 0 : std::strtol(screen.c_str() + at + marker.size(), nullptr, 10);
        if (st.ZC[size_t(row(richest()))][1] >= fee) return std::to_string(richest());
        if (++pools <= 3) {
          pooled = true;
          poolDone = false;
          townAgenda.push_front(4);
          townAgenda.push_front(2);
        }
        helpTries = 99;
        return "0";
      }
    }
    // The shop: the orb's carrier gathers the gold and has it identified.
    if (facility == 2) {
      bool identified = false;
      int member = 0, slot = 0;
      const bool carried = carriesGoal(&identified, &member, &slot);
      if (pooled && !poolDone) {
        if (has(u8"誰が入りますか")) return std::to_string(richest());
        if (has(u8"は何をしますか ?")) return poolDone = true, "3";
      }
      if (has(u8"誰が入りますか")) return carried && !identified ? std::to_string(member) : "0";
      if (has(u8"は何をしますか ?")) {
        if (!carried || identified) return "0";
        return goldGathered ? "4" : (goldGathered = true, "3");
      }
      if (has(u8"鑑別料")) return identified ? "0{enter}" : std::to_string(slot) + "{enter}";
    }
    // The dungeon.
    // The camp: once, all four groups' pictures on; at each descent the gold shared out.
    if (has(u8"何番目までのモンスターのグラフィックを表示しますか")) {
      picturesChosen = fig.picturesOn = true;
      return "4";
    }
    if (has(u8"どれを変更しますか ?")) return picturesChosen ? "0" : "4";
    if (has(u8"パーティーは休息しています")) {
      if (!picturesChosen) return "8";
      if (!shared && partySize() > 1) return shared = true, "9";
      return "0";
    }
    if (has(u8"登りますか")) {
      if (wantsTown && floor() == 1) ++fig.returns;
      return wantsTown ? "Y" : "N";
    }
    if (has(u8"下りますか")) return !wantsTown || viaBelow ? "Y" : "N";
    if (has(u8"答は何ですか")) return reinterpret_cast<const char*>(u8"ほしあかり{enter}");
    if (has(u8"探しますか")) return "Y";
    // Talking, as the README advises: fighting an offer may turn good members evil.
    if (has(u8"交渉を求めています")) return "2";
    if (has(u8"宝箱をどうしますか")) return "1";
    if (has(u8"誰が宝箱を開けますか")) return "1";
    if (has(u8"どのモンスターグループを")) return "1";
    if (has(u8"どの呪文を唱えますか")) {
      if (spellTries++ > 1) return "0{enter}";
      if (way.mageStrongest && listed(u8"炎の嵐") > 0) return std::to_string(listed(u8"炎の嵐")) + "{enter}";
      return "1{enter}";
    }
    if (has(u8"呪文の対象はだれにしますか")) return std::to_string(std::max(1, mostHurt()));
    if (has(u8"よろしいですか")) return "Y";
    if (has(u8"は どうしますか ?")) return command();
    if (has(u8"Hit Y - N Key")) return "N";
    if (has(u8"Hit Any Key")) return " ";
    if (has(u8"Hit 0 -")) return "0";
    // Walking: the party's square and facing are read from the player's tables.
    if (floor() >= 1) return walk();
    fig.stuck = "a screen the bot does not know\n" + screen;
    return "";
  }
  int partyHp() const {
    int hp = 0;
    for (int p = 1; p <= partySize(); ++p) hp += int(st.C[size_t(row(p))][kCHp]);
    return hp;
  }
  // The number a spell list shows before the spell's name, or 0.
  int listed(const char8_t* name) const {
    const size_t at = screen.find(std::string(" ") + reinterpret_cast<const char*>(name) + " ");
    if (at == std::string::npos) return 0;
    size_t b = at;
    while (b > 0 && screen[b - 1] >= '0' && screen[b - 1] <= '9') --b;
    return b == at ? 0 : std::atoi(screen.c_str() + b);
  }
  // The priests' healing in the camp: each priest in turn casts on the most hurt member
  // (大いなる癒し when known) until nobody is hurt or the priest has no use left.
  std::string healInCamp() {
    auto nextHealer = [&] {
      for (int p = 1; p <= partySize(); ++p)
        if (isClass(row(p), u8"僧侶") && able(row(p)) && !healerSpent[size_t(p)]) return p;
      return 0;
    };
    if (has(u8"パーティーは休息しています")) {
      healer = mostHurt(1.0) > 0 ? nextHealer() : 0;
      if (healer) return "1";
      campHealing = false;  // the camp's other business, then on
      return "";
    }
    if (has(u8"誰を見ますか"))
      return healerSpent[size_t(healer)] || mostHurt(1.0) == 0 ? "0" : std::to_string(healer);
    if (has(u8"アイテムの装備 (E)")) {
      if (hpAtCast >= 0 && partyHp() == hpAtCast) healerSpent[size_t(healer)] = true;
      hpAtCast = -1;
      if (healerSpent[size_t(healer)] || mostHurt(1.0) == 0) return "0";
      hpAtCast = partyHp();
      castAsked = 0;
      return "S";
    }
    if (has(u8"どの呪文を唱えますか")) {
      // Asked again: the spell was refused (no use left of its level).
      if (castAsked++ > 0) {
        healerSpent[size_t(healer)] = true;
        return "0{enter}";
      }
      const int big = listed(u8"大いなる癒し");
      return std::to_string(big > 0 ? big : std::max(1, listed(u8"癒しの祈り"))) + "{enter}";
    }
    if (has(u8"呪文の対象はだれにしますか")) return std::to_string(std::max(1, mostHurt(1.0)));
    return "";
  }
  bool goldGathered = false;
  int addTries = 0, addAt = 0, sizeAtAdd = -1;
  std::array<long, 20> nextLevelAt{};
  bool pooled = false, poolDone = false, shared = false, picturesChosen = false;
  int fightsAtDescent = 0, pools = 0;
  bool viaBelow = false;
  bool standsOn(const std::vector<Square>& targets) const {
    return std::find(targets.begin(), targets.end(), here()) != targets.end();
  }
};

}  // namespace

Figures play(const fs::path& work, unsigned seed, long keyBudget, const Way& way) {
  for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
  const fs::path kept = fs::path(OSK_SAMPLES_DIR) / "1" / "files";
  for (const auto& e : fs::directory_iterator(kept)) fs::copy_file(e.path(), work / e.path().filename());

  Figures fig;
  flow::InFolder in(work);
  std::vector<std::string> args = {"quorle", "--headless", "--seed", std::to_string(seed)};
  std::vector<char*> av;
  for (std::string& a : args) av.push_back(a.data());
  av.push_back(nullptr);
  if (!con::init(int(args.size()), av.data(), "Quorle")) {
    fig.stuck = "the console did not start";
    return fig;
  }
  auto st = std::make_unique<player::State>();
  Bot bot(*st, fig, keyBudget, way);
  con::testing::keepLog(true);
  con::testing::feedScript([&bot] { return bot.next(); });
  try {
    st->floorReader = [](player::State& s) { player::dungeon::FLREAD(s); };
    st->mapViewer = [](player::State& s) { player::dungeon::XMAP(s); };
    con::HandlerScope handler([&st](const con::FileError& e) { player::playerErrorHandler(*st, e.number); });
    player::Screen s = player::Screen::StartScenario;
    while (s != player::Screen::End) {
      try {
        s = player::dispatch(*st, s);
      } catch (const con::ResumeAt<player::Screen>& r) {
        s = r.screen;
      }
    }
  } catch (const con::Quit&) {
  }
  con::testing::feedScript({});
  for (int p = 1; p <= int(st->P[kPSize]); ++p) {
    const int lv = int(st->C[size_t(st->P[size_t(p)] - 1)][kCFloorLevel]) % 1000;
    fig.lowestLevel = p == 1 ? lv : std::min(fig.lowestLevel, lv);
    fig.highestLevel = std::max(fig.highestLevel, lv);
  }
  con::shutdown();
  con::testing::reset();
  return fig;
}

}  // namespace sample1_play
