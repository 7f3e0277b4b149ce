// The temple: cure and resurrection of any character in town for a prayer fee, and
// uncursing (an item taken away for a share of its price).
#include "console/console.h"
#include "player/detail.h"
#include "player/routines.h"
#include "player/screens.h"
#include "player/town/facility.h"

namespace player {

namespace {

using town::LineQuestion;
using town::readKeyValue;
using town::readMemberKey;

// Listed in the help list: needs help (2 to 25000) and stands in town.
bool needsHelp(const State& st, int c) {
  // Three tests together: below 2 is the normal status, above kStatusSpirit is lost for good, and
  // a kCFloorLevel of 1000 or more puts the character outside town. Its last three digits are the
  // level, so 12 is a level 12 character in town and 3012 is one who is still away.
  const double v = st.C[c][kCStatus];
  return v >= 2 && v <= kStatusSpirit && st.C[c][kCFloorLevel] <= 999;
}

// Takes the number shown in the help list, counted from 1, and walks the roster with the same test
// and order as helpList, so the k-th line and the k-th match are the same character. The count
// falls only on a match. Gives -1 when k is 0 or beyond the matches.
int helpedRow(const State& st, int k) {
  for (int c = 0; c < scenario::kRoster; ++c)
    if (needsHelp(st, c) && --k == 0) return c;
  return -1;
}

// Spirit and dead have one price of their own and are settled first. Below them the prices add up,
// each times the level: a level 5 character with status 1101 pays 5 * S[20] + 5 * S[21]. A status
// with none of the priced marks costs 0, and payFor still asks for a payer.
int64_t prayerFee(const State& st, int c) {
  const int v = whole(st.C[c][kCStatus]);
  const int64_t level = whole(st.C[c][kCFloorLevel]) % 1000;
  if (v == kStatusSpirit) return whole64(st.S[24]) * level;
  if (v == kStatusDead) return whole64(st.S[23]) * level;
  int64_t fee = 0;
  if (v > 9999) fee += whole64(st.S[22]) * level;
  if (digit(v, 3) == 1) fee += whole64(st.S[20]) * level;
  if (digit(v, 2) == 1) fee += whole64(st.S[21]) * level;
  return fee;
}

// The gravest state hides the rest; only below stoned can two words stand together, and then the
// second moves from column 59 to 63 so that it does not cover the first.
void statusWords(const State& st, int c, int row) {
  const int v = whole(st.C[c][kCStatus]);
  if (v == kStatusSpirit) {
    con::printAt(59, row, st.SX[7]);
  } else if (v == kStatusDead) {
    con::printAt(59, row, st.SX[6]);
  } else if (v >= kStatusStoned) {
    con::printAt(59, row, st.SX[5]);
  } else {
    const bool poisoned = digit(v, 3) == 1;
    if (poisoned) con::printAt(59, row, st.SX[4]);
    if (digit(v, 2) == 1) con::printAt(poisoned ? 63 : 59, row, st.SX[3]);
  }
}

// The resurrection roll on ability 1: v = INT(((a * 2 - T) * 20) / T), success when
// RND * 100 < v + 70.
bool resurrectionRoll(const State& st, int c) {
  // With T = 20, an ability of 10 gives v = 0 and a 70 percent chance, 20 gives 90 percent and 0
  // gives 50 percent. The floor of 1 under T keeps the division defined when the table holds 0.
  const double a = pair(st.C[c][kCAbilities], 0);
  const double t = std::max(1.0, static_cast<double>(st.TT[kTTAbilityMax]));
  const double v = scenario::INT(((a * 2 - t) * 20) / t);
  return con::rnd() * 100 < v + 70;
}

// A character made lost here leaves the party, as a retired one does.
void leaveIfLost(State& st, int c) {
  // The helped character comes from the whole roster and need not be in the party; then the loop
  // finds no slot and nothing changes.
  if (whole(st.C[c][kCStatus]) != kStatusLost) return;
  for (int s = 1; s <= partySize(st); ++s) {
    if (memberRow(st, s) == c) {
      removePartySlot(st, s);
      return;
    }
  }
}

// The payer screen for roster row c; false when the player went back with 0.
bool payFor(State& st, int c, int64_t fee) {
  // The payer is a party member, who need not be the one helped. The fee is taken here, before
  // help makes its roll, so a failed resurrection costs the same as a successful one.
  con::cls();
  st.TT[kTTPanelRow] = 15;
  HYOJI(st);
  HYOJI3(st);
  for (int i = 1; i <= partySize(st); ++i) {
    // Blanks part of the member's panel row and puts the gold there; the rows 15 + i go with the
    // panel row of 15 set above.
    con::printAt(49, 15 + i, blanks(30));
    con::printAt(53, 15 + i, scenario::integerText(st.ZC[memberRow(st, i)][kZCGold]));
  }
  const int v = whole(st.C[c][kCStatus]);
  con::printAt(23, 8, st.CX[c]);
  con::printAt(19, 10, v < kStatusDeadOrWorse ? "回復" : "蘇生");
  con::printAt(23, 10, "のための祈祷料は " + scenario::integerText(fee) + " です");
  con::printAt(2, 12, "だれが料金を支払いますか ?");
  con::printAt(31, 14, "Hit 0 -" + numberText(partySize(st)) + "Key");
  for (;;) {
    const int s = readKeyValue(st);
    if (s > partySize(st)) continue;
    if (s == 0) return false;
    const int payer = memberRow(st, s);
    // A member with too little gold is passed over without a message and the keys are read again;
    // 0 stays the way out. The test also keeps the subtraction from leaving the payer below zero.
    if (st.ZC[payer][kZCGold] < fee) continue;
    st.ZC[payer][kZCGold] = static_cast<int32_t>(st.ZC[payer][kZCGold] - fee);
    return true;
  }
}

// Below kStatusDeadOrWorse the cure is certain and clears every mark at once, leaving the hit
// points as they are. From there on the roll decides: success also restores full hit points,
// failure moves the character one stage down, from dead to spirit and from spirit to lost.
void help(State& st, int c) {
  for (int r = 10; r <= 14; ++r) con::printAt(19, r, blanks(50));
  // The place where payFor printed the name. The result message begins with the same name and so
  // writes over it; the row clearing above removes the payer question but leaves the panel.
  con::locate(23, 8);
  const int v = whole(st.C[c][kCStatus]);
  bool success = true;
  if (v < kStatusDeadOrWorse) {
    st.C[c][kCStatus] = kStatusNormal;
  } else {
    success = resurrectionRoll(st, c);
    if (success) {
      st.C[c][kCStatus] = kStatusNormal;
      st.C[c][kCHp] = st.C[c][kCMaxHp];
    } else {
      st.C[c][kCStatus] = v == kStatusDead ? kStatusSpirit : kStatusLost;
    }
  }
  if (success) {
    con::color(5);
    con::print(st.CX[c] + " は回復した");
  } else {
    con::color(3);
    con::print(st.CX[c] + " は復活に失敗した !");
  }
  con::color(6);
  // Must follow the status change, since it acts only on a status of lost.
  leaveIfLost(st, c);
  TMWAIT(st);
}

// The help list; returns to the temple menu.
void helpList(State& st) {
  // The list is built again on each round, because help changes who belongs on it and with that
  // the numbers. The screen ends when nobody is left, on the answer 0, or when the payer question
  // is left with 0.
  for (;;) {
    con::cls();
    int count = 0;
    for (int c = 0; c < scenario::kRoster; ++c) {
      if (!needsHelp(st, c)) continue;
      ++count;
      con::printAt(9, count, numberText(count), 7);
      con::color(6);
      con::printAt(19, count, st.CX[c]);
      con::printAt(45, count, "Level " + numberText(whole(st.C[c][kCFloorLevel]) % 1000));
      statusWords(st, c, count);
    }
    if (count == 0) return;
    con::printAt(31, 22, "Input  0  - " + numberText(count));
    double k = 0;
    LineQuestion question(19, 20, "だれを助けますか ?  ");
    for (;;) {
      k = answerValue(question.ask(st));
      if (k >= 0 && k <= count) break;
    }
    if (k == 0) return;
    const int c = helpedRow(st, static_cast<int>(k));
    if (c < 0) return;
    if (!payFor(st, c, prayerFee(st, c))) return;
    help(st, c);
  }
}

// The uncursing screen; returns to the temple menu.
void uncursing(State& st) {
  // Each round draws the panel afresh, picks a member, lists that member's items and handles one
  // of them, so several can be uncursed in one visit.
  for (;;) {
    con::cls();
    st.TT[kTTPanelRow] = 13;
    HYOJI(st);
    HYOJI3(st);
    int s = 1;
    // A party of one is not asked and slot 1 is taken.
    if (partySize(st) != 1) {
      askWhoEnters(st);
      s = readMemberKey(st);
      if (s == 0) return;
    }
    st.chosenSlot = s;
    const int c = memberRow(st, s);
    st.TT[kTTRow] = static_cast<float>(c);
    st.TT[kTTPriceMode] = 2;
    HYOJI2(st);
    const int n = whole(st.TT[kTTListed]);
    if (n == 0) {
      // With a single member no question offers a way out, so an empty list has to leave the
      // screen; going round again would never end. The answer 0 further down is treated the same
      // way for the same reason.
      if (partySize(st) == 1) return;
      continue;
    }
    con::printAt(49, 2, "祈祷料", 7);
    con::color(6);
    con::printAt(29, 17, "所持金    " + scenario::integerText(st.ZC[c][kZCGold]));
    con::printAt(31, 21, "0 -" + numberText(n));
    int j = 0;
    LineQuestion question(23, 19, "どのアイテムを解呪しますか ?  ");
    for (;;) {
      const double a = answerValue(question.ask(st));
      if (a == 0) break;
      // Only a slot the list shows can be chosen, whatever its number.
      const int n = town::answerSlot(a);
      if (!town::slotShown(st, c, n)) continue;
      // An item the member cannot pay for is refused by asking again. The last argument is the
      // same 2 that went into kTTPriceMode for the list.
      if (town::chargeFor(st, c, slotItem(st.C[c][13 + n]), 2) > st.ZC[c][kZCGold]) continue;
      j = n;
      break;
    }
    if (j == 0) {
      if (partySize(st) == 1) return;
      continue;
    }
    // The price has to be worked out before removeItemSlot, as it depends on the item still
    // standing in slot j.
    const int64_t price = town::chargeFor(st, c, slotItem(st.C[c][13 + j]), 2);
    town::removeItemSlot(st, c, j);
    st.ZC[c][kZCGold] = static_cast<int32_t>(st.ZC[c][kZCGold] - price);
  }
}

// ---- the temple's flow --------------------------------------------------------------

enum class Step { Menu, Help, Uncursing, Leave };

// What the temple keeps while the party is inside.
struct Temple {
  State& st;
  // No step changes this, so leaving the temple leads to the town menu.
  Screen next = Screen::TownMenu;
};

// Keys other than 0, 1 and 2 are ignored and the screen stays as drawn.
Step menu(Temple& f) {
  State& st = f.st;
  con::cls();
  con::color(6);
  con::printAt(town::centredColumn(st.SN[4], 38), 4, st.SN[4]);
  con::printAt(29, 9, "目的はどちらですか ?");
  con::printAt(33, 12, "１　蘇生･回復");
  con::printAt(33, 14, "２　解呪");
  con::printAt(33, 16, "０　外に出る");
  con::printAt(31, 19, "Hit 0 - 2 Key");
  for (;;) {
    const int k = readKeyValue(st);
    if (k == 0) return Step::Leave;
    if (k == 1) return Step::Help;
    if (k == 2) return Step::Uncursing;
  }
}

Step helpListStep(Temple& f) {
  helpList(f.st);
  return Step::Menu;
}

Step uncursingStep(Temple& f) {
  uncursing(f.st);
  return Step::Menu;
}

// Maps each step to its function. Leave has none, and the null pointer marks the end of the flow;
// a new step needs a case here or it would end the flow too.
con::StepFn<Step, Temple> templeStep(Step s) {
  switch (s) {
    case Step::Menu: return menu;
    case Step::Help: return helpListStep;
    case Step::Uncursing: return uncursingStep;
    case Step::Leave: return nullptr;
  }
  return nullptr;
}

}  // namespace

Screen templeMenu(State& st) {
  Temple temple{st};
  con::runSteps(temple, Step::Menu, templeStep);
  return temple.next;
}

}  // namespace player
