// The fight's set-up (groups, surprise, negotiation), the round start, the command
// entry with the monster group target, the confirmation and the escape, and the step
// table that runs the whole fight.
#include <string>

#include "console/flow.h"
#include "player/combat/common.h"

namespace player::combat {

bool restrictionExcludes(int alignment, int restriction) {
  switch (alignment) {
    case kGood: return restriction == 2 || restriction == 3 || restriction == 5;
    case kNeutral: return restriction == 1 || restriction == 3 || restriction == 6;
    case kEvil: return restriction == 1 || restriction == 2 || restriction == 4;
    default: return false;
  }
}

bool protectsAgainst(const State& st, int item, int type) {
  if (!validItem(item)) return false;
  const auto& rec = st.I[item];
  if (type >= 0 && type <= 12) return digit(rec[8 + (type + 2) / 5], (12 - type) % 5) == 1;
  if (type == 13) return rec[4] > 9999;
  if (type == 14) return rec[14] > 9999;
  return false;
}

std::string groupName(const Fight& f, int g) {
  const int t = groupMonster(f, g);
  if (t < 0) return {};
  return f.st.MX[t][whole(f.ML[g]) == 0 ? 0 : 1];
}

void blankRows(int col, int first, int last, int n) {
  for (int r = first; r <= last && r < con::kRows; ++r) con::printAt(col, r, blanks(n));
}

void clearMessageArea() {
  // The countdown clears the area before every turn. Blank cells look the same after
  // a blank is printed on them, so each row is printed over only from its first to its
  // last cell that shows something (a full-width character has no blank byte).
  for (int r = 7; r <= 15; ++r) {
    const std::string text = con::rowText(r);
    auto blank = [&](int col) { return text[col] == ' ' || text[col] == 0; };
    int first = 12, last = 67;
    while (first <= last && blank(first)) ++first;
    while (last >= first && blank(last)) --last;
    if (first <= last) con::printAt(first, r, blanks(last - first + 1));
  }
}

void setMonsterSpellSlots(Fight& f, int g, int m, int e, int v) {
  static const int first[10] = {0, 2, 23, 234, 2345, 3456, 4567, 5678, 6789, 7899};
  static const int second[10] = {0, 0, 0, 0, 0, 2, 23, 234, 2345, 23456};
  auto& h = f.H[g][m];
  if (whole(f.st.S[kSSpellUse]) == 2) {
    h[e] = static_cast<float>(2 * v * v);
    h[e + 1] = 0;
  } else {
    h[e] = static_cast<float>(first[v]);
    if (second[v] != 0) h[e + 1] = static_cast<float>(second[v]);
  }
}

int64_t rollMonsterHitPoints(const State& st, int t) {
  const auto& M = st.M[t];
  const int hpDice = std::clamp(whole(M[6]) / 100, 0, 300);
  // A record with no hit-point base and no dice would make a monster that is neither
  // alive nor dead: it is counted in its group, never attacked and never acts, so the
  // fight could not end. Every monster stands with at least one hit point.
  return std::max<int64_t>(1, pair(M[4], 2) + dice(hpDice, pair(M[5], 2)));
}

namespace {

// ---- groups ------------------------------------------------------------------------

// The identification roll: the true name once RND x 3 x TT(23) falls below twice the
// party's best knowledge.
void identificationRoll(Fight& f, int g) {
  if (con::rnd() * (3 * f.st.TT[kTTAbilityMax]) < 2 * f.bestKnowledge) f.ML[g] = 0;
}

void rollGroupSize(Fight& f, int g) {
  const auto& M = f.st.M[whole(f.MS[g])];
  identificationRoll(f, g);
  int64_t n = digit(M[9], 2) + dice(digit(M[8], 2), digit(M[7], 2));
  f.MK[g] = static_cast<float>(std::min<int64_t>(n, 9));
}

void makeMonster(Fight& f, int g, int m) {
  const auto& M = f.st.M[whole(f.MS[g])];
  auto& h = f.H[g][m];
  f.MA[g][m] = static_cast<float>(pair(M[13], 2) + dice(digit(M[12], 2), digit(M[12], 3)));
  h[kHMaxHp] = static_cast<float>(rollMonsterHitPoints(f.st, whole(f.MS[g])));
  h[kHHp] = h[kHMaxHp];
  h[kHArmour] = static_cast<float>(pair(M[3], 2) - 70);
  h[kHEvasion] = static_cast<float>(whole(M[16]) / 100);
  const int divine = digit(M[7], 3), magic = digit(M[8], 3);
  if (divine > 0) setMonsterSpellSlots(f, g, m, kHDivineSlots, divine);
  if (magic > 0) setMonsterSpellSlots(f, g, m, kHMagicSlots, magic);
}

void printGroupLine(const Fight& f, int g) {
  con::color(7);
  con::printAt(20, g + 1, numberText(g + 1));
  con::color(6);
  con::printAt(24, g + 1, groupName(f, g));
  con::printAt(44, g + 1, numberText(f.MK[g]));
}

void makeMonsterGroup(Fight& f, int g) {
  f.pictureGroup = g;
  printGroupLine(f, g);
  showMonsterPicture(f);
  for (int m = 0; m < whole(f.MK[g]); ++m) makeMonster(f, g, m);
}

void noMoreGroups(Fight& f, int from) {
  for (int g = from; g < kGroups; ++g) {
    f.MS[g] = -1;
    f.MK[g] = 0;
  }
}

// ---- surprise and negotiation ------------------------------------------------------

bool neverNoticesInvisible(int type) {
  switch (type) {
    case 0: case 3: case 4: case 7: case 8: case 11: case 12: case 13: return true;
    default: return false;
  }
}

// Whether an able member carries an item that protects against monster type t.
bool ambushWarded(const Fight& f, int type) {
  const State& st = f.st;
  for (int p = 1; p <= partySize(st); ++p) {
    const int c = memberRow(st, p);
    if (!ableToAct(st.C[c][kCStatus])) continue;
    for (int k = 1; k <= itemSlots(st); ++k) {
      const double code = st.C[c][13 + k];
      if (code == 0) continue;
      const int i = slotItem(code);
      const int restriction = digit(st.I[i][0], 1);
      if (restriction != 0 && restrictionExcludes(alignmentOf(st, c), restriction)) continue;
      if (protectsAgainst(st, i, type)) return true;
    }
  }
  return false;
}

// Every member of alignment `from` turns `to` with a chance of 3 in 20.
void alignmentDrift(State& st, int from, int to) {
  if (whole(st.S[kSAlignments]) == 0) return;
  for (int p = 1; p <= partySize(st); ++p) {
    const int c = memberRow(st, p);
    if (alignmentOf(st, c) != from) continue;
    if (con::rnd() * 20 < 3) setDigit(st.C[c][kCType], 2, to);
  }
}

enum class Parley { Fight, Negotiated };

Parley negotiation(Fight& f) {
  State& st = f.st;
  const int t = groupMonster(f, 0);
  if (whole(st.M[t][14]) / 10000 == 1) return Parley::Fight;
  int threshold = 26;
  if (whole(st.S[kSAlignments]) != 0) {
    for (int p = 1; p <= partySize(st); ++p) threshold -= alignmentOf(st, memberRow(st, p)) - 2;
  }
  if (con::rnd() * 200 > threshold - f.fightFloor) return Parley::Fight;
  f.surpriseState = 0;
  con::printAt(24, 8, groupName(f, 0) + " は交渉を求めています");
  con::printAt(24, 10, "どうしますか ?       Hit 1 - 2 Key");
  con::printAt(29, 12, "１　戦う");
  con::printAt(29, 13, "２　交渉する");
  int choice = 0;
  while (choice != 1 && choice != 2) {
    const int key = con::waitKey();
    choice = (key >= '0' && key <= '9') ? key - '0' : 0;
  }
  if (choice == 1) {
    alignmentDrift(st, kGood, kEvil);
    return Parley::Fight;
  }
  blankRows(14, 8, 13, 50);
  alignmentDrift(st, kEvil, kGood);
  if (st.S[kSParley] > con::rnd() * 100) {
    con::printAt(24, 10, "交渉がうまくいった");
    TMWAIT(st);
    return Parley::Negotiated;
  }
  con::printAt(24, 10, "交渉は決裂した");
  TMWAIT(st);
  con::printAt(24, 10, blanks(30));
  return Parley::Fight;
}

Parley surpriseAndNegotiation(Fight& f) {
  State& st = f.st;
  f.surpriseState = 0;
  const int t = groupMonster(f, 0);
  const int type = whole(st.M[t][1]) / 1000;
  const int level = whole(st.M[t][2]) / 100;
  bool unaware = false;
  if (whole(st.TT[14]) < 3 && st.P[kPInvisible] > 0 &&
      (level * 3 < f.bestLevel || neverNoticesInvisible(type))) {
    unaware = true;
  } else if (con::rnd() * 100 > 10) {
    return negotiation(f);
  } else if (con::rnd() * 600 > 300 + 3 * f.bestLuck - 2 * st.TT[kTTAbilityMax]) {
    if (ambushWarded(f, type)) return negotiation(f);
    con::printAt(24, 10, groupName(f, 0) + " に不意討ちされた");
    TMWAIT(st);
    f.surpriseState = 2;
    return negotiation(f);
  } else {
    unaware = true;
  }
  if (unaware) {
    con::printAt(24, 10, groupName(f, 0) + " はまだ気づかない");
    TMWAIT(st);
    f.surpriseState = 1;
  }
  return Parley::Fight;
}

// 1 while the groups show their unidentified names until their rolls succeed.
float unidentifiedNames(const State& st) {
  return (st.P[kPIdentify] > 0 || whole(st.S[kSNoMonsterAliases]) == 1) ? 0.0f : 1.0f;
}

// ---- set-up --------------------------------------------------------------------------

Step start(Fight& f) {
  State& st = f.st;
  st.TT[kTTOutcome] = kOutcomeNone;
  // The kind is read before the panel: the party combat values reuse slots 2-9 of the
  // argument block for the sex modifiers.
  f.encounterClass = whole(st.TT[kTTEncounter]);
  f.fightFloor = whole(st.P[kPPosition]) / 100;
  con::cls();
  st.TT[kTTPanelRow] = 15;
  HYOJI(st);
  // The levels lost in the last fight were settled when it ended (what is left there is
  // for the level restoration spell until now). This call counts its own; a follow-up
  // fight inside it keeps adding to them, so they are settled once, at its end.
  for (int s = 0; s < kPartySlots; ++s) st.A[s][kALostLevels] = 0;
  return Step::FollowUp;
}

// Row f - 1 of the encounter table, or null for a floor outside it.
const std::array<float, 7>* encounterRow(const Fight& f) {
  if (f.fightFloor < 1 || f.fightFloor > scenario::kFloors) return nullptr;
  return &f.st.E[f.fightFloor - 1];
}

// The first group that stands takes the first slot and meets the party: surprise and
// negotiation are its alone, before any group behind it is added. False when the
// negotiation ended the fight.
bool firstGroupStands(Fight& f) {
  f.groupsFormed = 1;
  makeMonsterGroup(f, 0);
  f.monstersMet = true;
  if (surpriseAndNegotiation(f) == Parley::Negotiated) {
    f.negotiated = true;
    return false;
  }
  return true;
}

Step followUp(Fight& f) {
  State& st = f.st;
  con::box(200, 135, 440, 242, 13);
  con::color(7);
  con::printAt(29, 10, "モンスターと遭遇した");
  con::color(6);
  st.ZT[1] = 0;
  f.monstersMet = false;
  if (whole(st.S[kSMonsterPictures]) == 0 || whole(st.TT[kTTPictureGroups]) == 0) TMWAIT(st);

  f.MS.fill(0);
  for (auto& r : f.AT) r.fill(0);
  for (auto& r : f.MA) r.fill(0);
  f.MK.fill(0);
  f.ML.fill(unidentifiedNames(st));
  for (int i = 0; i < kPartySlots; ++i) {
    st.TR[i] = st.P[i + 1];
    st.A[i][kADamageBonus] = 0;
    st.A[i][kAHitBonus] = 0;
  }
  for (auto& group : f.H)
    for (auto& rec : group)
      for (int k = 0; k <= kHSpell; ++k) rec[k] = 0;
  f.kills.fill(0);

  f.bestLevel = 0;
  f.bestKnowledge = 0;
  f.bestLuck = 0;
  for (int p = 1; p <= partySize(st); ++p) {
    const int r = memberRow(st, p);
    f.bestLevel = std::max(f.bestLevel, levelOf(st, r));
    f.bestKnowledge = std::max<double>(f.bestKnowledge, st.A[p - 1][kAAbility + 2]);
    f.bestLuck = std::max<double>(f.bestLuck, st.A[p - 1][kAAbility + 6]);
  }
  const int x = scenario::wrapCoord(whole(st.P[kPSquare]) / 100);
  const int y = scenario::wrapCoord(whole(st.P[kPSquare]) % 100);
  f.fightSquare = {x, y};

  st.TT[14] = static_cast<float>(f.encounterClass);
  const auto* E = encounterRow(f);
  const int floor = f.fightFloor;
  bool formed = true;
  if (f.encounterClass > 3) {
    f.encounterClass = 3;
    f.MS[0] = static_cast<float>(whole(st.F[x][y][kPlaneSquare]) / 100);
  } else {
    if (f.bestLevel < floor + 4) f.encounterClass = 2;
    if (f.bestLevel < floor + 2) f.encounterClass = 1;
    if (f.bestLevel > floor + 5) f.encounterClass = 3;
    f.encounterClass = std::clamp(f.encounterClass, 1, 3);
    if (E) {
      const int lo = whole((*E)[2 * f.encounterClass - 1]);
      const int hi = whole((*E)[2 * f.encounterClass]);
      f.MS[0] = static_cast<float>(lo + static_cast<int>(con::rnd() * (hi - lo + 1)));
    } else {
      formed = false;
    }
  }
  if (!validMonster(f.MS[0])) formed = false;
  if (formed) {
    rollGroupSize(f, 0);
    if (whole(st.TT[14]) < 4 && f.bestLevel < floor + 1 && f.MK[0] > 2)
      f.MK[0] = static_cast<float>((whole(f.MK[0]) + 1) / 2);
  }

  con::box(200, 135, 440, 242, 0);
  con::printAt(29, 10, blanks(20));
  const int partyRows = whole(st.S[kSMaxParty]);
  const int front = whole(st.S[kSFrontRank]);
  con::box(140, 14, 500, 93, 15);
  con::box(62, 286, 639, 287 + 18 * partyRows, 15);
  con::dashedLine(62, 287 + 18 * front, 639, 287 + 18 * front, 15);
  const int reach = whole(st.S[kSTrapIdentify]) % 100;
  if (whole(st.S[kSWeaponRanges]) == 1 && reach < 4)
    con::dashedLine(140, 18 + 18 * reach, 500, 18 + 18 * reach, 15);
  if (whole(st.TT[kTTDisplayMode]) == kDisplayDungeonFirst) {
    st.TT[kTTDisplayMode] = kDisplayDrawOnce;
    CCHEC2(st);
  }

  if (!formed) {
    noMoreGroups(f, 0);
    f.TK.fill(0);
    CCHEC3(st);
    return Step::Victory;
  }
  f.chainMonster = whole(f.MS[0]);
  f.groupsFormed = 0;
  // A group that rolled no monsters is not shown; its companions may still come, so
  // the chain goes on from it.
  if (f.MK[0] < 1) return Step::FurtherGroups;
  return firstGroupStands(f) ? Step::FurtherGroups : Step::RoomClearing;
}

Step furtherGroups(Fight& f) {
  State& st = f.st;
  const auto* E = encounterRow(f);
  // g counts the groups of the chain (its gates and the floor's maximum are by it), the
  // formed ones fill the slots from the first without a gap.
  for (int g = 1; g < kGroups; ++g) {
    const int m = f.chainMonster;
    if (!validMonster(m) || !E) break;
    const int companion = whole(st.M[m][17]) / 100;
    if (whole(st.TT[14]) < 4 &&
        (f.bestLevel < 4 + g || companion > whole((*E)[2 * f.encounterClass])))
      break;
    if (!(whole(st.M[m][18]) / 100 > con::rnd() * 100 && whole((*E)[0]) > g && validMonster(companion))) break;
    const int n = f.groupsFormed;
    f.chainMonster = companion;
    f.MS[n] = static_cast<float>(companion);
    f.ML[n] = unidentifiedNames(st);  // a slot taken over from an empty group rolls afresh
    rollGroupSize(f, n);
    if (f.MK[n] < 1) continue;
    if (n == 0) {
      if (!firstGroupStands(f)) return Step::RoomClearing;
      continue;
    }
    makeMonsterGroup(f, n);
    f.groupsFormed = n + 1;
  }
  noMoreGroups(f, f.groupsFormed);
  // None of the chain stood: won at once, and nothing to win.
  if (f.groupsFormed == 0) {
    f.TK.fill(0);
    CCHEC3(st);
    return Step::Victory;
  }
  for (int g = 0; g < kGroups; ++g) f.TK[g] = f.MS[g] > 0 ? 100 * f.MS[g] : 0;
  CCHEC3(st);
  return Step::GroupList;
}

// ---- round start -----------------------------------------------------------------------

Step roundStart(Fight& f) {
  for (int r = 2; r <= 11; ++r) {
    con::printAt(0, r, blanks(13));
    con::printAt(66, r, blanks(13));
  }
  con::fillBox(10, 10, 130, 270, 0);
  con::fillBox(510, 10, 630, 270, 0);
  for (int g = 0; g < kGroups; ++g) {
    identificationRoll(f, g);
    if (f.MK[g] >= 1) {
      f.pictureGroup = g;
      showMonsterPicture(f);
    }
  }
  return Step::GroupList;
}

Step groupList(Fight& f) {
  State& st = f.st;
  for (int g = 0; g < kGroups; ++g) {
    con::printAt(14, g + 1, blanks(50));
    if (f.MS[g] < 0 || f.MK[g] < 1) continue;
    int able = 0;
    for (int m = 0; m < std::min(whole(f.MK[g]), kGroupSize); ++m)
      if (f.H[g][m][kHHeld] == 0) ++able;
    con::color(7);
    con::printAt(20, g + 1, numberText(g + 1));
    con::color(6);
    con::printAt(24, g + 1, groupName(f, g));
    con::printAt(44, g + 1, numberText(f.MK[g]) + " (行動可能 " + numberText(able) + ")");
  }
  const int x = scenario::wrapCoord(whole(st.P[kPSquare]) / 100);
  const int y = scenario::wrapCoord(whole(st.P[kPSquare]) % 100);
  f.fightSquare = {x, y};
  f.swampFight = (whole(st.F[x][y][kPlaneSquare]) % 100 == kSquareSwamp && st.P[kPLevitation] < 2) ? 1 : 0;
  for (int s = 0; s < partySize(st); ++s) {
    const int d = f.swampFight ? static_cast<int>(con::rnd() * 4) : 0;
    f.AT[0][s] = static_cast<float>(2 * st.A[s][kAAbility + 4] + static_cast<int>(con::rnd() * 6) - d);
  }
  for (int g = 0; g < kGroups; ++g)
    for (int m = 0; m < std::min(whole(f.MK[g]), kGroupSize); ++m)
      f.AT[g + 1][m] = static_cast<float>(monsterInitiative(f.MA[g][m], con::rnd()));
  f.monsterTargetCursor = 1;
  return Step::CommandEntry;
}

// ---- command entry -----------------------------------------------------------------------

bool longRange(const State& st, int s) { return st.I[itemAt(st.A[s][kAWeapon])][5] >= 10000; }

// Entry 1's rule: the front positions, or a long-range weapon while weapons have ranges.
bool mayFight(const State& st, int p) {
  return !(p > whole(st.S[kSFrontRank]) && (whole(st.S[kSWeaponRanges]) == 0 || !longRange(st, p - 1)));
}

// Whether any item slot holds an item: a thief or a broken item can leave an early
// slot empty while later ones still hold items.
bool carriesAnItem(const State& st, int c) {
  for (int k = 1; k <= itemSlots(st); ++k)
    if (whole(st.C[c][13 + k]) % 1000 != 0) return true;
  return false;
}

enum class Served { Next, Redo, Again };

}  // namespace

void monsterGroupTarget(Fight& f, int p) {
  State& st = f.st;
  const int s = p - 1;
  int g = 0;
  if (f.MS[1] >= 0) {
    int n = f.MS[2] < 0 ? 2 : (f.MS[3] < 0 ? 3 : 4);
    if (whole(st.S[kSWeaponRanges]) != 0 && st.A[s][kAAction] <= 1 &&
        (p > whole(st.S[kSFrontRank]) || !longRange(st, s))) {
      const int r = whole(st.S[kSTrapIdentify]) % 100;
      if (r < n) n = r;
    }
    if (n >= 2) {
      con::printAt(19, 6, std::string("どのモンスターグループを") +
                              (whole(st.A[s][kAAction]) == kActDispel ? "解呪しますか ?" : "攻撃しますか ?"));
      con::printAt(29, 9, "Hit 1 - " + std::to_string(n) + " Key");
      int k = 0;
      while (k < 1 || k > n) {
        const int key = con::waitKey();
        k = (key >= '0' && key <= '9') ? key - '0' : 0;
      }
      con::printAt(77, 15 + p, fieldText(k, 2));
      g = k - 1;
    }
  }
  st.A[s][kATarget] = static_cast<float>(g * 10 + whole(f.MT[g]));
  f.MT[g] += 1;
  if (f.MT[g] >= f.MK[g]) f.MT[g] = 0;
}

namespace {

// A member's menu and key loop; the command is stored and handed on.
Served memberMenu(Fight& f, int p) {
  State& st = f.st;
  const int s = p - 1;
  const int c = memberRow(st, p);
  blankRows(12, 6, 15, 56);
  int action = 0;
  if (f.escapeChosen == 1) {
    action = kActEscape;
  } else {
    con::color(6);
    con::printAt(19, 6, st.CX[c] + " は どうしますか ?");
    con::printAt(49, 7, "Hit 1 - 7 Key");
    const bool fight = mayFight(st, p);
    const bool spells = (st.ZC[c][kZCDivineMax] > 0 || st.ZC[c][kZCMagicMax] > 0) &&
                        !(f.surpriseState == 1 && whole(st.S[kSSurpriseNoSpells]) == 1);
    const bool dispel = st.ZC[c][kZCDivineMax] > 0;
    const bool items = (f.surpriseState == 0 || whole(st.S[kSSurpriseNoItems]) == 0) && carriesAnItem(st, c);
    const bool flags[4] = {fight, spells, dispel, items};
    static const char* const entries[7] = {
        "1  直接戦闘  (F key)", "2  呪文を唱える  (S)", "3  解呪を行う  (T)", "4  アイテムを使う  (U)",
        "5  防御に徹する  (G)", "6  逃走を試みる  (R)", "7  選択をやりなおす  (B)"};
    for (int n = 1; n <= 7; ++n) {
      const bool on = n > 4 || flags[n - 1];
      if (n <= 6) st.TT[n + 1] = on ? 1 : 0;
      con::color(on ? 6 : 2);
      con::printAt(27, 7 + n, entries[n - 1]);
    }
    con::color(6);
    for (;;) {
      const int key = con::waitKey();
      int a = 0;
      switch (key) {
        case 'F': case 'f': a = kActFight; break;
        case 'S': case 's': a = kActSpell; break;
        case 'T': case 't': case 'D': case 'd': a = kActDispel; break;
        case 'U': case 'u': a = kActItem; break;
        case 'G': case 'g': case 'P': case 'p': a = kActGuard; break;
        case 'R': case 'r': a = kActEscape; break;
        case 'B': case 'b': return Served::Redo;
        default: {
          const int v = (key >= '0' && key <= '9') ? key - '0' : 0;
          if (v == 0) {
            action = fight ? kActFight : kActGuard;  // the default needs no flag test
            break;
          }
          if (v > 7) continue;
          if (v == 7) return Served::Redo;
          a = v;
        }
      }
      if (action != 0) break;
      if (st.TT[a + 1] == 0) continue;
      action = a;
      break;
    }
  }
  st.A[s][kAAction] = static_cast<float>(action);
  switch (action) {
    case kActFight: con::printAt(69, 15 + p, "Fight"); break;
    case kActDispel: con::printAt(69, 15 + p, "Turning"); break;
    case kActGuard: con::printAt(69, 15 + p, "Guard"); break;
    case kActEscape:
      f.escapeChosen = 1;
      con::printAt(69, 15 + p, "Escape");
      break;
    default: break;
  }
  blankRows(12, 5, 15, 56);
  switch (action) {
    case kActFight:
    case kActDispel:
      monsterGroupTarget(f, p);
      break;
    case kActSpell:
      if (!spellCommand(f, p)) return Served::Again;
      break;
    case kActItem:
      if (!itemCommand(f, p)) return Served::Again;
      break;
    default:
      break;
  }
  return Served::Next;
}

Step commandEntry(Fight& f) {
  State& st = f.st;
  const int size = partySize(st);
  con::color(6);
  for (int p = 1; p <= size; ++p) con::printAt(67, 15 + p, blanks(12));
  for (int r = 16 + size; r <= 15 + whole(st.S[kSMaxParty]) && r < con::kRows; ++r)
    con::printAt(0, r, blanks(79));
  f.MT.fill(0);
  f.ableCount = 0;
  for (int p = 1; p <= size; ++p) {
    const int c = memberRow(st, p);
    con::printAt(49, 15 + p, numberText(st.A[p - 1][kAArmour] - st.C[c][kCAcBonus]));
    const int v = statusOf(st, c);
    std::string word;
    if (v == kStatusLost) word = st.SX[8];
    else if (v == kStatusSpirit) word = st.SX[7];
    else if (v == kStatusDead) word = st.SX[6];
    else if (v >= kStatusStoned) word = st.SX[5];
    else if (digit(v, 2) == 1) word = st.SX[3];
    else if (digit(v, 1) == 1) word = st.SX[2];
    if (!word.empty()) con::printAt(70, 15 + p, word);
    if (st.C[c][kCHp] > 0 && v < 13000) ++f.ableCount;
  }
  if (f.surpriseState == 2) {
    for (int s = 0; s < size; ++s) st.A[s][kAAction] = 0;
    return Step::FreeRoundCheck;
  }
  f.escapeChosen = 0;
  for (int p = 1; p <= size; ++p) {
    const int c = memberRow(st, p);
    if (st.C[c][kCHp] < 1 || !ableToAct(st.C[c][kCStatus])) {
      st.A[p - 1][kAAction] = 0;
      continue;
    }
    Served served = memberMenu(f, p);
    while (served == Served::Again) served = memberMenu(f, p);
    if (served == Served::Redo) return Step::CommandEntry;
  }
  return Step::Confirm;
}

// ---- confirmation and escape --------------------------------------------------------------

bool noEscapeMonsterPresent(const Fight& f) {
  for (int g = 0; g < kGroups; ++g) {
    const int t = groupMonster(f, g);
    if (f.MS[g] >= 0 && t >= 0 && f.st.M[t][15] > 9999) return true;
  }
  return false;
}

bool escapeSucceeds(Fight& f) {
  const State& st = f.st;
  const double scale = st.TT[kTTAbilityMax] + 2;
  for (int s = 0; s < partySize(st); ++s) {
    if (f.surpriseState == 1) return true;
    if (50 * con::rnd() > 48) return false;
    if (noEscapeMonsterPresent(f)) return false;
    const double r1 = con::rnd(), r2 = con::rnd();
    if (st.A[s][kAAbility + 4] - 2 * f.swampFight < r1 * scale && f.bestLuck < r2 * scale) continue;
    return true;
  }
  return false;
}

Step confirm(Fight& f) {
  State& st = f.st;
  blankRows(12, 6, 15, 56);
  con::printAt(27, 8, "よろしいですか　?");
  con::printAt(32, 11, "Hit Y - N Key");
  for (;;) {
    const int key = con::waitKey();
    if (key == 'N' || key == 'n' || key == '-') return Step::CommandEntry;
    if (key == 'Y' || key == 'y' || key == con::kKeyEnter || key == '+') break;
  }
  blankRows(12, 8, 11, 56);
  f.escapeFailed = 0;
  bool chosen = false;
  for (int s = 0; s < partySize(st); ++s)
    if (whole(st.A[s][kAAction]) == kActEscape) chosen = true;
  if (!chosen) return Step::FreeRoundCheck;
  if (escapeSucceeds(f)) {
    // The recorded square is the one before the last move; after a floor change it
    // lies on the floor left, whose map is no longer loaded: the party then stays on
    // the square of the fight, on the floor it walks.
    const bool sameFloor = whole(st.P[kPPrevPosition]) / 100 == whole(st.P[kPPosition]) / 100;
    if (whole(st.TT[26]) == 0 && sameFloor) {
      std::swap(st.P[kPPosition], st.P[kPPrevPosition]);
      std::swap(st.P[kPSquare], st.P[kPPrevSquare]);
    }
    for (int p = 1; p <= partySize(st); ++p) {
      auto& status = st.C[memberRow(st, p)][kCStatus];
      if (status < 12000) status = static_cast<float>(whole(status) / 100 * 100 + 1);
    }
    con::printAt(27, 8, blanks(20));
    con::printAt(29, 11, blanks(20));
    st.TT[kTTOutcome] = kOutcomeNone;
    f.escaped = true;
    return Step::Aftermath;
  }
  f.escapeFailed = 1;
  for (int s = 0; s < kPartySlots; ++s) st.A[s][kAAction] = 0;
  return Step::FreeRoundCheck;
}

Step freeRoundCheck(Fight& f) {
  if (f.surpriseState == 1) {
    f.surpriseState = 0;
    for (auto& group : f.H)
      for (auto& rec : group) rec[kHAction] = kMonNothing;
    return Step::TurnOrder;
  }
  return Step::MonsterTactics;
}

Step tactics(Fight& f) {
  monsterTactics(f);
  return Step::TurnOrder;
}

Step leave(Fight&) { return Step::Leave; }

con::StepFn<Step, Fight> stepFunction(Step s) {
  switch (s) {
    case Step::Start: return start;
    case Step::FollowUp: return followUp;
    case Step::FurtherGroups: return furtherGroups;
    case Step::RoundStart: return roundStart;
    case Step::GroupList: return groupList;
    case Step::CommandEntry: return commandEntry;
    case Step::Confirm: return confirm;
    case Step::FreeRoundCheck: return freeRoundCheck;
    case Step::MonsterTactics: return tactics;
    case Step::TurnOrder: return turnOrder;
    case Step::RoundEnd: return roundEnd;
    case Step::Victory: return victory;
    case Step::Aftermath: return aftermath;
    case Step::RoomClearing: return roomClearing;
    case Step::Close: return closeFight;
    case Step::Leave: return leave;
  }
  return leave;
}

}  // namespace

int monsterInitiative(double base, double draw) {
  const double v = 2 * base + static_cast<int>(draw * 6);
  return static_cast<int>(std::clamp(v, 1.0, 100.0));
}

void runFight(Fight& f) {
  // The spell routines the fight calls find its monsters through the State.
  con::Scoped<CombatTables*> inFight(f.st.fight, &f);
  con::runSteps<Step, Fight>(f, Step::Start, stepFunction);
}

void FIGHT(State& st) {
  Fight f(st);
  runFight(f);
}

}  // namespace player::combat
