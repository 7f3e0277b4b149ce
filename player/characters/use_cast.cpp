// Casting a spell outside combat, and using an item's spell or its special power.
#include "console/console.h"
#include "player/characters/chara.h"
#include "player/characters/characters.h"
#include "player/characters/common.h"
#include "player/characters/spell_calls.h"
#include "player/routines.h"
#include "player/spells/spell_args.h"
#include "player/spells/spells.h"

namespace player::chars {

namespace {


bool inTown(const State& st) { return !partyInDungeon(st); }

// Miracle kinds that do nothing outside combat: 1, 2 and 6 anywhere, 9 in town.
bool miracleSkipped(const State& st, int kind) {
  return kind == 1 || kind == 2 || kind == 6 || (kind == 9 && inTown(st));
}

// Where a teleport left the party, the screen ends as a cast ends it: true when it does.
bool teleportEnds(State& st) {
  const int outcome = whole(st.TT[kTTOutcome]);
  con::cls();
  if (outcome == kOutcomeAboveGround) {
    con::printAt(27, 9, "空中に飛び出してしまった !");
    pauseSecondOrKey(st);
    return true;
  }
  return outcome == kOutcomeMoved || inTown(st);
}

// The casting consequence: a level-losing spell sets the experience back to the start
// of the level, a forgetting spell is forgotten. No level falls below 1.
void castingConsequence(State& st, int c, int s) {
  auto& code = st.C[c][kCFloorLevel];
  // Raises a level of 0 to 1 and keeps the floor: 3000 becomes 3001. It comes first so that the
  // calls below start from a level of at least 1.
  if (whole(code) % 1000 < 1) code = static_cast<float>(whole(code) / 1000 * 1000 + 1);
  if (spellConsequenceAfterPayment(st, c, s)) levelStartExperience(st, c);
  st.TT[kTTRow] = static_cast<float>(c);
}

// The break test: with chance b percent the item in slot q becomes its successor.
void breakTest(State& st, int c, int q, int chance) {
  if (chance > con::rnd() * 100) {
    st.TT[kTTItemSlot] = static_cast<float>(q);
    st.TT[kTTRow] = static_cast<float>(c);
    ITBR(st);
    IHYJ(st);
  }
}

}  // namespace

bool placeRefuses(int k, bool magic, bool town) {
  // Outside combat the divine kinds 4 to 12 and 17 are refused everywhere, and a town passes only
  // 1, 2, 15 and 18. Magic kinds below 14 are refused everywhere, and a town passes only 15. So
  // kind 14 of either list works in the dungeon but not in town.
  if (!magic) {
    if (k > 3 && (k < 13 || k == 17)) return true;
    return town && !(k == 1 || k == 2 || k == 15 || k == 18);
  }
  if (k < 14) return true;
  return town && k != 15;
}

bool magicBlocked(const State& st) {
  if (inTown(st)) return false;
  // The square is packed as x * 100 + y, so 1207 is x 12, y 7. The bounds are checked before F is
  // read, because an index outside the map would read past the array.
  const int x = whole(st.P[kPSquare]) / 100, y = whole(st.P[kPSquare]) % 100;
  const bool onFloor = x >= 0 && x < scenario::kMapSize && y >= 0 && y < scenario::kMapSize;
  return whole(st.FS[0]) == 1 || (onFloor && whole(st.F[x][y][0]) % 100 == 5);
}

// Returns a party slot from 1, or 0 for going back; callers turn the slot into a roster row with
// P(slot) - 1.
int askSpellTarget(State& st) {
  st.TT[kTTPanelRow] = 13;
  HYOJI(st);
  HYOJI3(st);
  con::color(7);
  for (int i = 1; i <= std::clamp(whole(st.S[30]), 0, kPartySlots); ++i) con::printAt(9, 13 + i, fieldText(i, 2));
  con::color(6);
  con::printAt(23, 22, "呪文の対象はだれにしますか ?    ");
  con::printAt(39, 23, "Hit 0 - " + std::to_string(partySize(st) % 10) + " Key");
  for (;;) {
    const int m = readDigitKey(st);
    if (m == 0) return 0;
    if (m <= partySize(st)) return m;
  }
}

// The outer loop starts over from the spell list when the player backs out of the target question.
// Payment comes before the effect, and castingConsequence after it.
CharaStep castSpell(Chara& ch) {
  State& st = ch.st;
  const int c = argumentRow(st);
  const SpellCalls& calls = spellCalls();
  for (;;) {
    blankRows(21, 23);
    con::printAt(79, 21, " ");
    // SPS takes the question row and list base here and overwrites both: afterwards the first
    // entry is 1 for the magic list and the second is the number of spells.
    st.TT[kTTListRow] = 23;
    st.TT[kTTListBase] = 14;
    calls.SPS(st);
    const bool magic = whole(st.TT[kTTListRow]) == 1;
    const int n = whole(st.TT[kTTListBase]);
    con::color(6);
    con::printAt(25, 23, "1 -" + numberText(n) + "     0 で戻る");
    int s = 0, k = 0;
    for (;;) {
      con::printAt(19, 22, blanks(50));
      con::color(7);
      const int v = answerNumber(askLine(st, 19, 22, "どの呪文を唱えますか ?  "));
      if (v == 0) {
        blankRows(12, 23);
        return CharaStep::Sheet;
      }
      if (v < 1 || v > n) continue;
      con::color(6);
      // SPK replaces the typed number by the spell's own number, or by 0, which the range test
      // below turns away before W is indexed.
      st.TT[kTTSpellNumber] = static_cast<float>(v);
      calls.SPK(st);
      s = whole(st.TT[kTTSpellNumber]);
      if (s < 1 || s > 80) continue;
      k = whole(st.W[s][2]);
      if (!placeRefuses(k, magic, inTown(st))) break;
    }
    const int mode = whole(st.W[s][3]);
    // TT(12) packs caster row x 100 + target row. For caster row 3, 300 goes with a spell that
    // names no single member, 303 is the caster, and slot 2 holding roster number 6 gives 305.
    // Magic kinds that got past placeRefuses are 14 or higher and need no question; it comes for
    // divine kind 18 and for divine kinds up to 3 whose mode is neither 1 nor 3.
    bool target = false;
    if (!magic && k == 18) target = true;
    else if (k == 15) target = false;
    else if ((!magic && (k > 5 || mode == 3)) || (magic && k > 13)) st.TT[kTTCaster] = static_cast<float>(c * 100);
    else if (!magic && k < 6 && mode == 1) st.TT[kTTCaster] = static_cast<float>(c * 100 + c);
    else target = true;
    if (target) {
      blankRows(12, 23);
      const int m = askSpellTarget(st);
      if (m == 0) continue;
      st.TT[kTTCaster] = static_cast<float>(c * 100 + whole(st.P[m]) - 1);
    }

    st.TT[kTTRow] = static_cast<float>(c);
    if (k == 15) {
      blankRows(14, 23);
      st.TT[kTTMiracleSpell] = static_cast<float>(s);
      calls.MRCH(st);
      // TT(11) and the row are written again so that SPU finds the spell and its payer whatever
      // MRCH left there.
      st.TT[kTTOutcome] = static_cast<float>(s);
      st.TT[kTTRow] = static_cast<float>(c);
      // A caster who can no longer pay casts nothing and bears no consequence.
      if (!calls.SPU(st)) return CharaStep::Sheet;
      const int kind = whole(st.TT[kTTMiracleKind]);
      // The spell is already paid for here: a skipped miracle or a square that blocks magic costs
      // the same, and the consequence still follows.
      if (!miracleSkipped(st, kind) && !magicBlocked(st)) {
        st.TT[kTTMiracleSlot] = 0;
        calls.MIRACLE(st);
      }
    } else {
      blankRows(12, 23);
      st.TT[kTTOutcome] = static_cast<float>(s);
      if (!calls.SPU(st)) return CharaStep::Sheet;
      if (!magicBlocked(st)) {
        // Written again because SPL must start from the spell number, not from whatever the
        // payment left in TT(11).
        st.TT[kTTOutcome] = static_cast<float>(s);
        calls.SPL(st);
        if (whole(st.TT[kTTOutcome]) == kOutcomeOffFloor) return CharaStep::Leave;
      }
    }
    castingConsequence(st, c, s);
    if (k != 14) return CharaStep::Sheet;
    return teleportEnds(st) ? CharaStep::Leave : CharaStep::Sheet;
  }
}

// SPU is not called, so an item's spell or power takes no spell payment from the user. The price
// is the break test, which runs even when the effect was skipped or blocked.
CharaStep useItem(Chara& ch, bool power) {
  State& st = ch.st;
  const int c = argumentRow(st);
  const SpellCalls& calls = spellCalls();
  for (;;) {
    const int n = carriedItemList(st);
    con::printAt(27, 23, "1 - " + numberText(n) + "    0 で戻る");
    int q = 0, i = 0;
    bool again = false;
    for (;;) {
      con::printAt(19, 22, blanks(50));
      q = answerNumber(askLine(st, 21, 22, "どのアイテムを使いますか ?  "));
      if (q == 0) return CharaStep::Sheet;
      if (!listedSlot(st, c, q)) continue;
      const double code = st.C[c][13 + q];
      i = slotItem(code);
      const bool worn = digit(code, 3) != 0;
      if (whole(st.I[i][0]) % 10 != 6 && !worn) {
        con::printAt(21, 22, "このアイテムは装備していないと使えません", 3);
        TMWAIT(st);
        con::color(6);
        continue;
      }
      if (power) {
        if (!worn || whole(st.I[i][12]) % 100 == 0) continue;
        break;
      }
      // Field 11 packs chance x 100 + spell, and field 12 packs a power the same way: 2507 is
      // number 7 with a 25 percent break chance. The range test keeps s a valid row of W.
      const int s = whole(st.I[i][11]) % 100;
      if (s < 1 || s > 80) continue;
      st.TT[kTTOutcome] = static_cast<float>(s);
      const int k = whole(st.W[s][2]);
      if (k == 15 || !placeRefuses(k, s > 40, inTown(st))) break;
    }

    if (power) {
      const int m = whole(st.I[i][12]) % 100;
      blankRows(9, 23);
      st.TT[kTTMiracleKind] = static_cast<float>(m);
      // A power works on its user's party slot, so without one MIRACLE is not called. A slot above
      // 0 also spares the question MIRACLE asks on 0.
      const int j = partySlotOf(st, c);
      if (!miracleSkipped(st, m) && j > 0) {
        st.TT[kTTMiracleSlot] = static_cast<float>(j);
        blankRows(14, 13 + std::clamp(whole(st.S[30]), 0, kPartySlots), 60, 19);
        calls.MIRACLE(st);
        st.TT[kTTRow] = static_cast<float>(c);
      }
      breakTest(st, c, q, whole(st.I[i][12]) / 100);
      return CharaStep::Sheet;
    }

    const int s = whole(st.I[i][11]) % 100;
    const int chance = whole(st.I[i][11]) / 100;
    const int k = whole(st.W[s][2]);
    const bool magic = s > 40;
    if (k == 15) {
      blankRows(16, 23);
      st.TT[kTTMiracleSpell] = static_cast<float>(s);
      calls.MRCH(st);
      const int kind = whole(st.TT[kTTMiracleKind]);
      if (!miracleSkipped(st, kind) && !magicBlocked(st)) {
        st.TT[kTTMiracleSlot] = 0;
        blankRows(14, 13 + std::clamp(whole(st.S[30]), 0, kPartySlots), 60, 19);
        calls.MIRACLE(st);
        st.TT[kTTRow] = static_cast<float>(c);
      }
      breakTest(st, c, q, chance);
      return CharaStep::Sheet;
    }
    blankRows(9, 23);
    const bool self = magic || (k >= 13 && k <= 16) || (k <= 3 && whole(st.W[s][3]) == 1);
    if (self) {
      st.TT[kTTCaster] = static_cast<float>(c * 100 + c);
    } else {
      const int t = askSpellTarget(st);
      if (t == 0) again = true;
      else st.TT[kTTCaster] = static_cast<float>(c * 100 + whole(st.P[t]) - 1);
    }
    if (again) {
      blankRows(9, 23);
      continue;
    }
    blankRows(14, 13 + std::clamp(whole(st.S[30]), 0, kPartySlots), 80);
    if (!magicBlocked(st)) {
      st.TT[kTTOutcome] = static_cast<float>(s);
      calls.SPL(st);
    }
    // The outcome of a teleport outlives the break test, which borrows TT(11) for the
    // slot, and a teleport ends the screen as a cast one does.
    const float outcome = st.TT[kTTOutcome];
    breakTest(st, c, q, chance);
    st.TT[kTTOutcome] = outcome;
    st.TT[kTTRow] = static_cast<float>(c);
    if (k == 14) {
      if (whole(outcome) == kOutcomeOffFloor) return CharaStep::Leave;
      return teleportEnds(st) ? CharaStep::Leave : CharaStep::Sheet;
    }
    return CharaStep::Sheet;
  }
}

}  // namespace player::chars
