// The character actions screen (CHARA): the member choice, the action menu, and the
// give, discard and identify actions.
#include "console/console.h"
#include "console/files.h"
#include "console/flow.h"
#include "player/characters/chara.h"
#include "player/characters/characters.h"
#include "player/characters/common.h"
#include "player/routines.h"

namespace player {

namespace chars {

namespace {

// The steps carry no member of their own; each reads the row again from the state, where
// chooseMember has stored it.
int member(const State& st) { return argumentRow(st); }
// Tests entries 3 and 5, the maxima from which changeClass refills entries 2 and 4, so a member
// whose spells are spent for now still counts as a caster.
bool canCast(const State& st, int c) {
  return (st.ZC[c][3] != 0 || st.ZC[c][5] != 0) && ableToAct(st.C[c][kCStatus]);
}

// A party of one is not asked: k stays 1 and the sheet opens at once.
CharaStep chooseMember(Chara& ch) {
  State& st = ch.st;
  for (;;) {
    blankRows(21, 23);
    int k = 1;
    if (partySize(st) != 1) {
      con::color(6);
      con::printAt(27, 22, "誰を見ますか ?　");
      con::printAt(20, 23, "Hit 0 -" + numberText(partySize(st)) + "Key     0 で MENU に戻る");
      k = readDigitKey(st);
      // A digit beyond the party size would read a P entry that names no member, so the question
      // is drawn again.
      if (k > partySize(st)) continue;
      if (k == 0) return CharaStep::Leave;
    }
    // P holds roster numbers from 1 while rows count from 0: a P entry of 5 selects row 4.
    st.TT[kTTRow] = static_cast<float>(whole(st.P[k]) - 1);
    return CharaStep::Sheet;
  }
}

// The actions in this file return here rather than to the menu, so the sheet is drawn anew with
// the changed gold or items before the next choice.
CharaStep sheet(Chara& ch) {
  State& st = ch.st;
  // A member who has left the party (an item's power can take him away) acts no more.
  if (partySlotOf(st, member(st)) == 0) return CharaStep::GoBack;
  LOOK(st);
  return CharaStep::ActionMenu;
}

// Digits stand for themselves, so '9' gives 9, which the menu ignores. Any key that is neither a
// digit nor a listed letter gives 0 and therefore goes back.
int actionKey(int key) {
  switch (key) {
    case 'S': case 's': return 1;
    case 'G': case 'g': return 2;
    case 'T': case 't': return 3;
    case 'E': case 'e': return 4;
    case 'U': case 'u': return 5;
    case 'W': case 'w': return 6;
    case 'D': case 'd': return 7;
    case 'I': case 'i': return 8;
    case 'B': case 'b': return 0;
    default: return (key >= '0' && key <= '9') ? key - '0' : 0;
  }
}

// The refusals are worked out once on entry. That suffices because every accepted key leaves this
// step, and coming back through the sheet computes them afresh.
CharaStep actionMenu(Chara& ch) {
  State& st = ch.st;
  const int c = member(st);
  const int cls = classOf(st, c);
  const bool able = ableToAct(st.C[c][kCStatus]);
  const bool one = partySize(st) == 1;
  // Looking at the first slot is enough because giving and discarding close the gap they leave.
  const bool noItem = st.C[c][kCItems] == 0;
  const bool named = whole(st.S[54]) != 1;
  bool refused[9] = {};
  refused[1] = !canCast(st, c);
  refused[2] = st.ZC[c][kZCGold] == 0 || one;
  refused[3] = noItem || one;
  refused[4] = noItem;
  refused[5] = refused[6] = noItem || !able;
  refused[7] = noItem;
  // Identifying needs both class skills 3 and 2, the divine and the magic one. An S(54) of 1 also
  // takes entry 8 off the screen, and refusing it here keeps its key dead as well.
  refused[8] = !named || !classSkill(st, cls, 3) || !classSkill(st, cls, 2) || !able;
  auto colour = [&](int e) { return refused[e] ? 2 : 6; };

  blankRows(21, 23);
  con::printAt(2, 21, "1 呪文を唱える (S)", colour(1));
  con::printAt(25, 21, "2 金を渡す (G)", colour(2));
  con::printAt(46, 21, "3 アイテムを渡す (T)", colour(3));
  if (named) con::printAt(67, 21, "Hit 0 - 8 Key", 4);
  else con::printAt(66, 21, "Hit 0 - 7 Key", 4);
  con::printAt(2, 22, "4 アイテムの装備 (E)", colour(4));
  // Entries 5 and 6 share one string and one colour, which works only while both are refused under
  // the same condition.
  con::printAt(25, 22, "5 アイテムを使う (U) 6 アイテムの特殊能力を使う (W)", colour(5));
  con::printAt(2, 23, "7 アイテムを捨てる (D)", colour(7));
  if (named) {
    con::printAt(25, 23, "8 アイテムの鑑別 (I)", colour(8));
    con::printAt(46, 23, "0 キャラクター選択に戻る (B)", 6);
  } else {
    con::printAt(25, 23, "0 キャラクター選択に戻る (B)", 6);
  }
  for (;;) {
    const int key = con::waitKey();
    st.key = std::string(1, static_cast<char>(key));
    const int v = actionKey(key);
    // This must come before the lookup below: refused has entries 0 to 8, and 9 would read past
    // its end.
    if (v == 9) continue;
    con::color(6);
    if (v != 0 && refused[v]) continue;
    if (v == 0) return CharaStep::GoBack;
    if (v >= 2) {
      blankRows(9, 23);
      con::printAt(79, 21, " ");
    }
    switch (v) {
      case 1: return CharaStep::Cast;
      case 2: return CharaStep::GiveGold;
      case 3: return CharaStep::GiveItem;
      case 4: return CharaStep::Equip;
      case 5: return CharaStep::UseItem;
      case 6: return CharaStep::UsePower;
      case 7: return CharaStep::Discard;
      default: return CharaStep::Identify;
    }
  }
}

// With one member the screen has to close here, since chooseMember would open the same sheet again
// without asking and the player could never get out.
CharaStep goBack(Chara& ch) {
  State& st = ch.st;
  con::cls();
  st.TT[kTTPanelRow] = 4;
  HYOJI(st);
  HYOJI3(st);
  return partySize(st) == 1 ? CharaStep::Leave : CharaStep::ChooseMember;
}

// ---- giving --------------------------------------------------------------------------

CharaStep giveGold(Chara& ch) {
  State& st = ch.st;
  const int c = member(st);
  const int giver = partySlotOf(st, c);
  int receiver = 0;
  for (;;) {
    for (int j = 1; j <= partySize(st); ++j)
      con::printAt(27, 10 + j, numberText(j) + "  " + st.CX[whole(st.P[j]) - 1], j == giver ? 2 : 6);
    con::color(6);
    con::printAt(27, 23, "1 - " + numberText(partySize(st)) + "    0 で戻る");
    const int v = answerNumber(askLine(st, 21, 22, "誰に渡しますか ?  "));
    if (v == 0) return CharaStep::Sheet;
    // The giver is shown in the list in colour 2 but cannot be chosen; giver and receiver being
    // different rows is what lets the two balances be written separately below.
    if (v >= 1 && v <= partySize(st) && v != giver) {
      receiver = whole(st.P[v]) - 1;
      break;
    }
  }
  // Both balances are widened to 64 bits so that the sum is compared with the cap before it can
  // overflow the 32-bit counters.
  const int64_t g = st.ZC[c][kZCGold], r = st.ZC[receiver][kZCGold];
  for (;;) {
    con::printAt(19, 22, blanks(50));
    con::printAt(19, 23, blanks(50));
    const std::string answer = askLine(st, 21, 22, "いくら渡しますか ?  ");
    double x = 0;
    try {
      x = VAL(answer);
    } catch (const con::FileError&) {
      continue;  // a number beyond any amount
    }
    const auto amount = roundHalfEven(x);
    // A transfer that would pass the cap is refused whole, so no gold is lost. With 500 against
    // 100, giving 200 leaves 300 and 300; an amount of 0 is accepted and changes nothing, which
    // serves as a way out.
    if (!amount || *amount < 0 || *amount > g || r + *amount > kCounterCap) continue;
    st.ZC[receiver][kZCGold] = static_cast<int32_t>(r + *amount);
    st.ZC[c][kZCGold] = static_cast<int32_t>(g - *amount);
    return CharaStep::Sheet;
  }
}

int usedSlots(const State& st, int r) {
  int u = 0;
  for (int s = 1; s <= itemSlots(st); ++s) u += st.C[r][13 + s] > 0 ? 1 : 0;
  return u;
}
// Only the last slot is examined, so this holds only while items are packed from slot 1 without
// gaps.
bool full(const State& st, int r) { return slotItem(st.C[r][13 + itemSlots(st)]) != 0; }

CharaStep giveItem(Chara& ch) {
  State& st = ch.st;
  const int c = member(st);
  const int giver = partySlotOf(st, c);
  const int slots = itemSlots(st);
  for (;;) {
    for (int j = 1; j <= partySize(st); ++j) {
      const int r = whole(st.P[j]) - 1;
      con::color(j == giver ? 2 : 6);
      con::printAt(25, 10 + j, numberText(j) + "  " + st.CX[r]);
      con::printAt(49, 10 + j, numberText(usedSlots(st, r)) + " / " + numberText(slots));
    }
    con::color(6);
    int receiver = -1;
    while (receiver < 0) {
      con::printAt(27, 23, "1 - " + numberText(partySize(st)) + "    0 で戻る");
      const int v = answerNumber(askLine(st, 21, 22, "誰に渡しますか ?  "));
      if (v == 0) return CharaStep::Sheet;
      if (v >= 1 && v <= partySize(st) && v != giver) receiver = whole(st.P[v]) - 1;
    }
    if (full(st, receiver)) {
      con::printAt(21, 22, "そのキャラクターはこれ以上持てません");
      con::sleep10(30);
      continue;
    }
    // Several items can go to the same receiver in a row; the loop ends on 0, when the giver has
    // nothing left, or when the receiver's last slot fills.
    for (;;) {
      // The list is drawn afresh over the old one: the slot given away leaves no line.
      blankRows(10, 9 + slots, 56, 24);
      const int n = carriedItemList(st);
      if (n == 0) return CharaStep::Sheet;
      int q = 0;
      for (;;) {
        con::printAt(27, 23, "1 - " + numberText(n) + "    0 で戻る");
        con::printAt(19, 22, blanks(50));
        q = answerNumber(askLine(st, 21, 22, "どれを渡しますか ?  "));
        if (q == 0) return CharaStep::Sheet;
        if (q < 1 || q > slots || slotItem(st.C[c][13 + q]) == 0) continue;
        // Any nonzero thousands digit means worn: 1 for an ordinary item, 2 for one that identify
        // has fastened as cursed.
        if (digit(st.C[c][13 + q], 3) != 0) {
          con::printAt(21, 22, "装備しているアイテムは渡せません", 3);
          con::color(6);
          con::sleep10(30);
          continue;
        }
        break;
      }
      // The copy comes before the shift, which overwrites slot q. A free slot exists because a
      // full receiver was turned away above.
      for (int s = 1; s <= slots; ++s)
        if (slotItem(st.C[receiver][13 + s]) == 0) {
          st.C[receiver][13 + s] = st.C[c][13 + q];
          break;
        }
      // Later items move down one slot. Giving slot 2 puts slot 3 into 2, slot 4 into 3 and so on;
      // the last slot must then be cleared or its item would exist twice.
      for (int s = q; s < slots; ++s) st.C[c][13 + s] = st.C[c][14 + s];
      st.C[c][13 + slots] = 0;
      IHYJ(st);
      con::color(6);
      if (full(st, receiver)) return CharaStep::Sheet;
    }
  }
}

// ---- discarding and identifying ----------------------------------------------------------

CharaStep discard(Chara& ch) {
  State& st = ch.st;
  const int c = member(st);
  const int m = carriedItemList(st);
  con::printAt(27, 23, "1  - " + numberText(m) + "    0 で戻る");
  for (;;) {
    con::printAt(19, 22, blanks(50));
    const int n = answerNumber(askLine(st, 23, 22, "どのアイテムを捨てますか ?  "));
    if (n == 0) return CharaStep::Sheet;
    if (!listedSlot(st, c, n)) continue;
    const double k = st.C[c][13 + n];
    if (digit(k, 3) > 0) {
      con::printAt(21, 22, "装備しているアイテムは捨てられません", 3);
      TMWAIT(st);
      con::color(6);
      continue;
    }
    // With this setting at 1 the item goes without confirmation. Otherwise its list line is
    // redrawn in colour 3, and only Y or N is accepted.
    if (whole(st.TT[kTTDiscardAsk]) != 1) {
      con::printAt(28, 9 + n, slotName(st, k), 3);
      con::color(6);
      con::printAt(27, 23, "  Input Y - N            ");
      for (;;) {
        con::printAt(19, 22, blanks(50));
        const std::string a = askLine(st, 23, 22, "本当に捨ててもいいですか ?  ");
        if (a == "N" || a == "n") return CharaStep::Sheet;
        if (a == "Y" || a == "y") break;
      }
    }
    const int slots = itemSlots(st);
    for (int s = n; s < slots; ++s) st.C[c][13 + s] = st.C[c][14 + s];
    st.C[c][13 + slots] = 0;
    return CharaStep::Sheet;
  }
}

CharaStep identify(Chara& ch) {
  State& st = ch.st;
  const int c = member(st);
  const int m = carriedItemList(st);
  if (m == 0) return CharaStep::Sheet;
  con::printAt(27, 23, "1  - " + numberText(m) + "    0 で戻る");
  int n = 0;
  for (;;) {
    n = answerNumber(askLine(st, 23, 22, "どのアイテムを鑑別しますか ?  "));
    if (n == 0) return CharaStep::Sheet;
    // A code above 9999 carries the identified mark in its ten-thousands digit, so the question is
    // asked again for it.
    if (listedSlot(st, c, n) && st.C[c][13 + n] <= 9999) break;
  }
  const int64_t k = whole64(st.C[c][13 + n]);
  con::printAt(23, 22, blanks(50));
  con::printAt(27, 23, blanks(40));
  const float r = static_cast<float>(con::rnd() * 100);
  // A roll above 95 fails however high the chance computed below is.
  bool curseTest = r > 95;
  if (!curseTest) {
    const double knowledge = ability(st, c, 2);
    const double most = st.TT[kTTAbilityMax];
    // A normal ability maximum of 0 gives knowledge no weight rather than a division.
    const double term = most > 0 ? 2 * std::floor((2 * knowledge - most) * 10 / most) : 0;
    // With a maximum of 18, knowledge 18 adds 20, knowledge 9 adds nothing and knowledge 0 takes
    // 20 away. At level 5, knowledge 9 gives p = 55: rolls below 55 succeed, those from 55 to
    // below 75 fail plainly, and the rest face the curse test.
    const double p = 50 + term + whole(st.C[c][kCFloorLevel]) % 1000;
    if (r < p) {
      // Adds the identified mark and keeps the worn digit: 1042 becomes 11042.
      st.C[c][13 + n] = static_cast<float>(10000 + k % 10000);
      return CharaStep::Sheet;
    }
    curseTest = !(r < p + 20);
  }
  const int i = static_cast<int>(k % 1000);
  const int kind = whole(st.I[i][0]) % 10;
  // The curse strikes only when the item's first field is 10000 or more and its kind, the last
  // digit, is not 6; otherwise the attempt ends as a plain failure.
  if (curseTest && whole(st.I[i][0]) / 10000 != 0 && kind != 6) {
    con::printAt(29, 22, "アイテムの呪いにかかった");
    pauseSecondOrKey(st);
    // Everything of the same kind comes off by losing its thousands digit, so 11042 becomes 10042
    // and stays identified. The chosen item is caught by this loop too, so its own code has to be
    // written afterwards.
    for (int s = 1; s <= itemSlots(st); ++s) {
      const int64_t code = whole64(st.C[c][13 + s]);
      if (code >= 1 && whole(st.I[slotItem(code)][0]) % 10 == kind)
        st.C[c][13 + s] = static_cast<float>(code / 10000 * 10000 + code % 1000);
    }
    // The item is now identified and worn with digit 2, which giveItem and discard refuse to part
    // with.
    st.C[c][13 + n] = static_cast<float>(12000 + i);
    // The items taken off and the cursed one put on change the member's fighting values.
    CCHEC3(st);
    return CharaStep::Sheet;
  }
  con::printAt(29, 22, "鑑別の試みは失敗した");
  TMWAIT(st);
  return CharaStep::Sheet;
}

CharaStep castStep(Chara& ch) { return castSpell(ch); }
// Using an item and using its power are one routine told apart by the flag; these wrappers give
// both the plain signature a step needs.
CharaStep useStep(Chara& ch) { return useItem(ch, false); }
CharaStep powerStep(Chara& ch) { return useItem(ch, true); }

// A new CharaStep value needs its own case here, or it ends up in the member choice.
con::StepFn<CharaStep, Chara> stepFor(CharaStep s) {
  switch (s) {
    case CharaStep::ChooseMember: return chooseMember;
    case CharaStep::Sheet: return sheet;
    case CharaStep::ActionMenu: return actionMenu;
    case CharaStep::GoBack: return goBack;
    case CharaStep::Cast: return castStep;
    case CharaStep::GiveGold: return giveGold;
    case CharaStep::GiveItem: return giveItem;
    case CharaStep::Equip: return equipItems;
    case CharaStep::UseItem: return useStep;
    case CharaStep::UsePower: return powerStep;
    case CharaStep::Discard: return discard;
    case CharaStep::Identify: return identify;
    case CharaStep::Leave: break;
  }
  return chooseMember;
}

}  // namespace

// The range is checked before the slot is read, so a typed number of any size can be passed in.
bool listedSlot(const State& st, int c, int q) {
  return q >= 1 && q <= itemSlots(st) && st.C[c][13 + q] > 0;
}

std::string slotName(const State& st, double code) {
  return st.IX[slotItem(code)][showsTrueName(st, code) ? 0 : 1];
}

}  // namespace chars

void CHARA(State& st) {
  // Cleared first so that a teleport code from an earlier visit is not taken for the result of
  // this one.
  st.TT[kTTOutcome] = 0;
  chars::Chara ch{st};
  con::runSteps(ch, chars::CharaStep::ChooseMember, chars::stepFor);
}

}  // namespace player
