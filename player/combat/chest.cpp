// The treasure chest of a won fight: whether there is one, its trap, the chest menu,
// forcing it open and the clean-up of the chest's part of the screen.
#include <algorithm>

#include "console/console.h"
#include "player/combat/chest_detail.h"
#include "player/spells/spell_args.h"

namespace player {

using namespace chest;

ChestInput chestInputAtVictory(const State& st, int encounterKind, int victors, int firstMonster) {
  ChestInput in;
  in.encounterKind = encounterKind;
  in.victors = victors;
  in.firstMonster = firstMonster;
  in.throughDoor = st.TT[kTTDoorMove] == 1;
  in.followUp = st.TT[kTTAlarm] == 1;
  in.floor = whole(st.P[kPPosition]) / 100;
  const int sq = whole(st.P[kPSquare]);
  in.x = std::clamp(sq / 100, 0, scenario::kMapSize - 1);
  in.y = std::clamp(sq % 100, 0, scenario::kMapSize - 1);
  const auto& cell = st.F[in.x][in.y];
  in.squareCode = whole(cell[kPlaneSquare]) % 100;
  // Each of the three planes packs the item number in its hundreds: 4512 gives item 45. A number
  // outside 1 to 120 becomes 0, which counts as no prize.
  for (int k = 1; k <= 3; ++k) in.prizes[k - 1] = checkedItem(whole(cell[k]) / 100);
  return in;
}

ChestOutcome openTreasureChest(State& st, const ChestInput& in) {
  Chest ch{st, in};
  Step step = Step::Start;
  // Each step returns the next one; cleanUp returns Done, and what the steps recorded in ch.out
  // goes back to the caller.
  while (step != Step::Done) {
    switch (step) {
      case Step::Start: step = start(ch); break;
      case Step::Menu: step = menu(ch); break;
      case Step::Prompt: step = prompt(ch); break;
      case Step::Forced: step = forcedOpening(ch); break;
      case Step::Disarm: step = trapDisarming(ch); break;
      case Step::Inspect: step = trapInspection(ch); break;
      case Step::IdentifySpell: step = castIdentifyingSpell(ch); break;
      case Step::DisarmSpell: step = castDisarmingSpell(ch); break;
      case Step::Items: step = chestItems(ch); break;
      case Step::Gold: step = chestGold(ch); break;
      case Step::CleanUp: step = cleanUp(ch); break;
      case Step::Done: break;
    }
  }
  return ch.out;
}

namespace chest {

// ---- shared readings ---------------------------------------------------------------------

int keyValue(int key) { return key >= '0' && key <= '9' ? key - '0' : 0; }
// A key that is not a digit counts as 0, which the menu and member prompts take as leaving or
// going back, so a stray key picks no action.
int waitKeyValue() { return keyValue(con::waitKey()); }

double statusOfSlot(const State& st, int slot) { return st.C[memberRow(st, slot)][kCStatus]; }
bool ableSlot(const State& st, int slot) { return ableToAct(statusOfSlot(st, slot)); }

// The item number is the low three digits, so a code such as 2000, with only higher digits set, is
// still an empty slot.
bool emptySlot(double code) { return whole(code) % 1000 == 0; }

int checkedItem(double i) {
  const int n = whole(i);
  return n >= 1 && n <= 120 ? n : 0;
}

int monsterRow(const ChestInput& in) { return std::clamp(in.firstMonster, 0, scenario::kMonsters - 1); }

// Gives -1 for a rank outside the table. start sends a monster's rank below 15 to the gold, so -1
// from here does not become an index into Q.
int rankRow(double field) {
  const int r = pair(field, 2);
  return r >= 0 && r < scenario::kRanks ? r : -1;
}

bool trapAdopted(const State& st, int t) { return t >= 0 && t < kTraps && digit(st.T[t][0], 0) == 1; }
int trapLevel(const State& st, int t) { return digit(st.T[t][1], 0); }

void memberPrompt(const State& st, int col) {
  con::printAt(col, 9, "Hit 1 -" + numberText(partySize(st)) + "Key      0 で戻る");
}

void blankRows(int from, int to, int col, int n) {
  for (int r = from; r <= to; ++r) con::printAt(col, r, blanks(n));
}

// ---- chest start -----------------------------------------------------------------------

namespace {

bool trapPossible(const State& st, int rank, int t) {
  // The flags lie five to an element from element 9 on, the first trap of each five at digit 4:
  // trap 7 is digit 2 of element 10.
  return digit(st.Q[rank][9 + t / 5], 4 - t % 5) != 0;
}

// A bounded rejection draw: uniform over the traps the rank allows (no trap included
// when its flag says so), no trap after 301 refused draws.
int drawTrap(const State& st, int rank) {
  // The bound lets a rank that allows nothing still come to an end. kNoTrap is tested first
  // because its flag sits in element 8, apart from the traps' own.
  for (int draws = 0; draws <= 300; ++draws) {
    const int t = whole(con::rnd() * 16);
    if (t == kNoTrap) {
      if (digit(st.Q[rank][8], 0) != 0) return kNoTrap;
    } else if (trapAdopted(st, t) && trapPossible(st, rank, t)) {
      return t;
    }
  }
  return kNoTrap;
}

}  // namespace

Step start(Chest& ch) {
  State& st = ch.st;
  const ChestInput& in = ch.in;
  st.TT[kTTKind] = static_cast<float>(in.encounterKind);
  con::color(6);
  if (in.followUp) {
    // The follow-up fight's chest: its items and gold, with no chest screen or trap.
    st.TT[kTTAlarm] = 0;
    return Step::Items;
  }
  // Monsters carry two ranks: field 15 for guardians fought through a door, field 14 for the other
  // fights. An encounter of the square kind skips this and keeps the rank ch started with.
  if (in.encounterKind != kEncounterSquare) {
    const auto& m = st.M[monsterRow(in)];
    const bool guardians = in.throughDoor && in.encounterKind == kEncounterGuardians;
    ch.rank = rankRow(guardians ? m[15] : m[14]);
    if (ch.rank < 15) return Step::Gold;  // a rank of gold only (or none the table has)
  }
  const int code = in.squareCode;
  // A square with one of these codes gives only gold when its first prize is no valid item.
  if ((code == kSquareMonster || code == kSquareHiddenMonster || code == kSquareReturningMonster) &&
      in.prizes[0] == 0)
    return Step::Gold;

  // Drawn once, before the menu, so the later steps deal with the same trap.
  ch.trap = drawTrap(st, ch.rank);

  blankRows(0, 15, 4, 75);
  ch.inspected.fill(false);
  // Drops keys pressed before the chest appeared, which could otherwise answer the menu.
  con::flushKeys();
  con::fillBox(140, 14, 500, 93, 0);
  con::printAt(29, 4, "宝箱が見つかりました", 6);
  TMWAIT(st);
  return Step::Menu;
}

// ---- chest menu -------------------------------------------------------------------------

namespace {

// The first spell of the list [from, from + 39] in use with effect kind `kind`.
ChestSpell findSpell(const State& st, int from, int kind) {
  // Covers one whole list of 40 spells, 1 to 40 or 41 to 80; the lowest number that fits wins.
  for (int k = from; k < from + 40; ++k) {
    if (digit(st.W[k][0], 0) != 1 || whole(st.W[k][2]) != kind) continue;
    ChestSpell s;
    s.spell = k;
    s.rate = whole(st.W[k][3]);
    // In spell points mode the requirement is the thousands of field 1, so 5003 asks for 5;
    // otherwise it is a single digit of the same field.
    s.requirement = spellPointsMode(st) ? whole(st.W[k][1] / 1000) : digit(st.W[k][1], 0);
    return s;
  }
  return {};
}

}  // namespace

Step menu(Chest& ch) {
  State& st = ch.st;
  blankRows(0, 15, 4, 75);
  con::color(7);
  for (int n = 1; n <= partySize(st); ++n) con::printAt(10, 15 + n, std::to_string(n));
  con::color(6);
  con::printAt(29, 4, "宝箱をどうしますか ?");
  con::printAt(29, 6, "０　その場に放置する");
  con::printAt(29, 7, "１　強引に開ける");
  con::printAt(29, 8, "２　罠を解除する");
  con::printAt(29, 9, "３　罠の判別を試みる");
  ch.identify = findSpell(st, 1, 17);
  ch.disarm = findSpell(st, 41, 18);
  if (ch.identify.offered()) con::printAt(29, 10, "４　判別の呪文を唱える");
  if (ch.disarm.offered()) {
    // The keys close up: without an identifying spell, disarming moves from 5 to 4. highestKey and
    // the switch in prompt must follow the same rule.
    con::printAt(29, 11, ch.identify.offered() ? "５" : "４");
    con::printAt(33, 11, "解除の呪文を唱える");
  }
  const int offers = (ch.identify.offered() ? 1 : 0) + (ch.disarm.offered() ? 1 : 0);
  ch.highestKey = 3 + offers;
  return Step::Prompt;
}

Step prompt(Chest& ch) {
  con::locate(32, 13);
  con::print("Hit 0 -");
  con::print(numberText(ch.highestKey));
  con::print("Key");
  const int v = waitKeyValue();
  // Any key that is not a digit reads as 0, so it leaves the chest as "0" does.
  if (v == 0) return Step::CleanUp;
  if (v > ch.highestKey) return Step::Prompt;
  ch.choice = v;
  blankRows(2, 13, 4, 75);
  switch (v) {
    case 1: return Step::Forced;
    case 2: return Step::Disarm;
    case 3: return Step::Inspect;
    case 4: return ch.identify.offered() ? Step::IdentifySpell : Step::DisarmSpell;
    default: return Step::DisarmSpell;
  }
}

// ---- forced opening ----------------------------------------------------------------------

Step forcedOpening(Chest& ch) {
  State& st = ch.st;
  int slot = 1;
  // A lone member opens the chest without a question, or goes back to the menu when unable to act;
  // in a larger party the key of an unable member is ignored.
  if (partySize(st) == 1) {
    if (!ableSlot(st, 1)) return Step::Menu;
  } else {
    for (;;) {
      memberPrompt(st, 29);
      con::printAt(24, 7, "誰が宝箱を開けますか ?");
      const int v = waitKeyValue();
      if (v == 0) return Step::Menu;
      if (v <= partySize(st) && ableSlot(st, v)) {
        slot = v;
        break;
      }
    }
  }
  con::printAt(24, 7, blanks(50));
  con::printAt(29, 9, blanks(40));
  if (ch.trap == kNoTrap) {
    con::printAt(24, 6, "宝箱に罠は無かった");
    TMWAIT(st);
    return Step::Items;
  }
  con::printAt(24, 6, st.TX[ch.trap] + " の罠が作動してしまった !");
  con::sleep10(20);
  TMWAIT(st);
  return setOff(ch, slot);
}

// Runs the trap on the given slot and turns its result into the chest's outcome. An alarm skips
// the items: they are left for the follow-up fight, whose chest start sends straight to
// Step::Items. Any other result, being sent to town included, goes on to the items.
Step setOff(Chest& ch, int victim) {
  TrapStrike strike;
  strike.trap = ch.trap;
  strike.victim = victim;
  strike.floor = ch.in.floor;
  const TrapOutcome t = runTrapEffect(ch.st, strike);
  if (t.floorChanged) ch.out.fightFloorLoaded = false;
  if (t.sentToTown) {
    ch.out.sentToTown = true;
    ch.st.TT[kTTOutcome] = kOutcomeTown;
  }
  if (t.alarm) {
    ch.out.alarm = true;
    return Step::CleanUp;
  }
  return Step::Items;
}

// ---- clean-up ------------------------------------------------------------------------------

Step cleanUp(Chest& ch) {
  blankRows(0, 12, 4, 75);
  for (int n = 1; n <= partySize(ch.st); ++n) con::printAt(10, 15 + n, " ");
  return Step::Done;
}

}  // namespace chest
}  // namespace player
