// The monsters' turns besides the attack: spells, breath, calls for help, flight with
// theft, the stare and the waking test; and the monster pictures with their handler.
#include <string>

#include "console/files.h"
#include "player/combat/common.h"
#include "player/screens.h"
#include "player/spells/spells.h"

namespace player::combat {

namespace {

// The type is the thousands of a monster's field 1, so 3000 to 3999 marks a monster that may steal
// as it flees.
constexpr int kTypeThief = 3;
constexpr int kStatusAbleBound = 12000;  // above: dead, spirit or lost
constexpr int kErrNoPictureObject = 1003;

// Whether an equipped item protects against breath element e (1-5).
bool wardsBreath(const State& st, int item, int e) {
  // The wards sit in digits of three item fields: field 7 at 10010, for example, guards against
  // elements 2 and 5 at once. An element outside 1-5 is warded by nothing.
  const auto& I = st.I[item];
  switch (e) {
    case 1: return I[15] > 9999;
    case 2: return digit(I[7], 1) == 1;
    case 3: return digit(I[7], 2) == 1;
    case 4: return I[8] > 9999;
    case 5: return I[7] > 9999;
    default: return false;
  }
}

std::string hexNumber(int n) {
  static const char* const digits = "0123456789ABCDEF";
  std::string s;
  // The loop body runs before the test, so 0 still yields "0". Digits are put in front as they
  // come: 26 gives A, then 1, hence "1A".
  do {
    s.insert(s.begin(), digits[n % 16]);
    n /= 16;
  } while (n > 0);
  return s;
}

}  // namespace

void castMonsterSpell(Fight& f, int g, int m) {
  State& st = f.st;
  auto& h = f.H[g][m];
  const int k = whole(h[kHSpell]);
  // An invalid spell number ends the turn before anything is paid.
  if (!validSpell(k)) return;
  // A monster whose slots a party spell emptied after its choice has nothing left to
  // pay with; that spell also marked its spells lost, so the casting is refused below.
  spendMonsterSpell(f, g, m, k);
  st.TT[kTTCastMode] = static_cast<float>(kCastByMonster + k);
  // Monster, group and target are packed into one number: monster 2 of group 1 with action 31
  // gives 2103, the tens of the action being the target.
  st.TT[kTTCaster] = static_cast<float>(m * 1000 + g * 100 + whole(h[kHAction]) / 10);
  SPL(st);
}

void breatheOnParty(Fight& f, int g, int m) {
  State& st = f.st;
  const auto& h = f.H[g][m];
  const int t = groupMonster(f, g);
  con::color(3);
  con::printAt(24, 8, groupName(f, g) + " はブレスを吐いた");
  if (digit(h[kHSeals], 2) == 1) {
    con::printAt(24, 11, "しかしブレスは封じられている");
    TMWAIT(st);
    return;
  }
  const int size = partySize(st);
  const int element = digit(st.M[t][9], 3);
  for (int slot = 1; slot <= size; ++slot) {
    const int s = slot - 1;
    const int c = memberRow(st, slot);
    auto& rec = st.C[c];
    // Skipping these members keeps a spirit or a lost member from being set to plain dead below.
    if (rec[kCStatus] > kStatusAbleBound) continue;
    // The strength follows the hit points the monster has now, so wounding it weakens its breath:
    // 45 points at a setting of 50 give 22.
    int64_t d = static_cast<int64_t>(static_cast<double>(h[kHHp]) * st.S[kSBreath] / 100);
    if (ableToAct(rec[kCStatus])) {
      // Only a member able to act may halve the damage, and guarding raises the odds. With ability
      // 12 and a maximum of 18 it is 96 against a draw up to 180, otherwise 72.
      const double factor = whole(st.A[s][kAAction]) == kActGuard ? 8 : 6;
      if (st.A[s][kAAbility + 6] * factor > con::rnd() * st.TT[kTTAbilityMax] * 10) d /= 2;
    }
    // One equipped ward halves the damage and ends the search, so a second ward adds nothing.
    // Together with the member's own halving, 40 becomes 10.
    for (int j = 1; j <= itemSlots(st); ++j) {
      const double code = rec[13 + j];
      if (digit(code, 3) == 0) continue;
      if (wardsBreath(st, slotItem(code), element)) {
        d /= 2;
        break;
      }
    }
    con::printAt(24, 10, blanks(50));
    con::color(3);
    con::printAt(24, 10, st.CX[c] + " は " + numberText(static_cast<double>(d)) + " のダメージ");
    TMWAIT(st);
    rec[kCHp] = static_cast<float>(std::max<double>(rec[kCHp] - static_cast<double>(d), -1e9));
    if (rec[kCHp] < 1) {
      rec[kCHp] = 0;
      rec[kCStatus] = kStatusDead;
      st.A[s][kAAction] = 0;
      con::printAt(24, 12, blanks(40));
      con::printAt(24, 12, st.CX[c] + " は死んだ");
      TMWAIT(st);
      TMWAIT(st);
    }
    con::color(6);
    con::printAt(55, 15 + slot, fieldText(rec[kCHp], 4));
  }
}

void callForHelp(Fight& f, int g, int m) {
  State& st = f.st;
  const int t = groupMonster(f, g);
  con::color(3);
  con::printAt(24, 8, groupName(f, g) + " は仲間を呼んだ");
  TMWAIT(st);
  con::locate(24, 10);
  con::color(3);
  // The slot's kills: those of the members' attacks and those of their spells.
  const int kills = f.kills[g] + whole(f.TK[g]) % 100;
  // A draw is made only up to 88 kills. It fails about four times in ten, and a slot that has held
  // nine monsters this round gets no more.
  bool refused = kills > 88;
  if (!refused) {
    const double r = con::rnd();
    refused = r * 10 > 6 || f.MKO[g][0] + f.MKO[g][1] > 8;
  }
  if (refused) {
    con::printAt(24, 10, "しかし仲間は現れなかった");
    TMWAIT(st);
    return;
  }
  con::printAt(24, 10, "仲間が現れた");
  TMWAIT(st);
  // The newcomer goes behind the records of the round's start and earlier arrivals, not at MK,
  // because the dead keep their places until the round ends. With 5 at the start, 2 killed and 1
  // arrived, MK is 4 but the free index is 6.
  const int n = whole(f.MKO[g][0] + f.MKO[g][1]);
  const auto& M = st.M[t];
  auto& rec = f.H[g][n];
  f.MA[g][n] = static_cast<float>(pair(M[13], 2) + dice(digit(M[12], 2), digit(M[12], 3)));
  rec[kHHeld] = 0;
  rec[kHMaxHp] = static_cast<float>(rollMonsterHitPoints(st, t));
  rec[kHHp] = rec[kHMaxHp];
  // No tactics were chosen for the newcomer, so it must not act before the next round.
  rec[kHAction] = kMonNothing;
  // The caller's seals carry over, so help does not bring unsealed powers into a sealed group.
  rec[kHSeals] = f.H[g][m][kHSeals];
  rec[kHArmour] = static_cast<float>(pair(M[3], 2) - 70);
  rec[kHEvasion] = static_cast<float>(whole(M[16]) / 100);
  const int divine = digit(M[7], 3), magic = digit(M[8], 3);
  if (divine > 0) setMonsterSpellSlots(f, g, n, kHDivineSlots, divine);
  if (magic > 0) setMonsterSpellSlots(f, g, n, kHMagicSlots, magic);
  f.MK[g] += 1;
  f.MKO[g][1] += 1;
}

void monsterFlight(Fight& f, int g, int m) {
  State& st = f.st;
  const int t = groupMonster(f, g);
  con::color(3);
  con::printAt(24, 8, groupName(f, g) + " は逃げだした");
  TMWAIT(st);
  // Zero hit points take the monster out of the fight without a kill or experience being booked;
  // the end of the round drops its record.
  f.H[g][m][kHHp] = 0;
  f.MK[g] = std::max(0.0f, f.MK[g] - 1);
  if (st.S[kSThieves] == 0 || whole(st.M[t][1]) / 1000 != kTypeThief || partySize(st) < 1) return;
  const int v = std::min(static_cast<int>(con::rnd() * partySize(st)) + 1, partySize(st));
  const int r = memberRow(st, v);
  // Ability 12 with a maximum of 18 sets 36 against a draw up to 100, so the theft fails about 36
  // times in 100.
  if (st.A[v - 1][kAAbility + 4] * 3 > con::rnd() * (st.TT[kTTAbilityMax] * 5 + 10)) return;
  // The search runs from the last slot down, passes over empty slots and equipped items, and takes
  // one item at most.
  for (int j = itemSlots(st); j >= 1; --j) {
    const double code = st.C[r][13 + j];
    if (whole(code) % 1000 == 0 || digit(code, 3) == 1) continue;
    con::printAt(24, 12, st.CX[r] + " の");
    con::printAt(24, 14, "アイテムを盗んでいった");
    // The slot is emptied in place, since item commands already chosen refer to items by slot
    // number.
    st.C[r][13 + j] = 0;
    TMWAIT(st);
    return;
  }
}

void monsterStare(Fight& f, int g, int m) {
  State& st = f.st;
  const int t = groupMonster(f, g);
  const int slot = whole(f.H[g][m][kHAction]) / 10;
  const int s = slot - 1;
  const int c = memberRow(st, slot);
  auto& status = st.C[c][kCStatus];
  con::color(3);
  con::printAt(24, 8, groupName(f, g) + " は " + st.CX[c] + " を");
  con::printAt(24, 10, "睨みつけた");
  bool effect = digit(f.H[g][m][kHSeals], 3) != 1 && status <= 9999;
  if (effect) {
    // Guarding shrinks the range of the draw and so makes resisting easier.
    const double k = whole(st.A[s][kAAction]) == kActGuard ? 5 : 7;
    if (2 * st.A[s][kAAbility + 4] + st.A[s][kAAbility + 6] > con::rnd() * st.TT[kTTAbilityMax] * k) effect = false;
  }
  if (!effect) {
    con::printAt(30, 12, "しかし　効果は無かった");
  } else {
    con::printAt(24, 12, st.CX[c] + " は動けなくなった");
    const int v = whole(status);
    // Petrifying keeps the lower digits, so a poisoned 1001 becomes 11001. Sleep turns 1001 into
    // 1011, and waking later takes the 10 off again.
    if (st.M[t][4] > 19999) status = static_cast<float>(10000 + v % 10000);
    else status = static_cast<float>(v / 100 * 100 + 11);
  }
  st.A[s][kAAction] = 0;
  TMWAIT(st);
}

void wakingTest(Fight& f, int g, int m) {
  const int t = groupMonster(f, g);
  // Level 8 wakes with a chance of 56 in 100, and from level 30 the test succeeds. The countdown
  // spends the monster's turn on this test.
  if (2 * (whole(f.st.M[t][2]) / 100) + 40 > con::rnd() * 100) f.H[g][m][kHHeld] = 0;
}

// ---- pictures ---------------------------------------------------------------------------

void showMonsterPicture(Fight& f) {
  State& st = f.st;
  const int g = f.pictureGroup;
  const int t = groupMonster(f, g);
  if (t < 0 || st.S[kSMonsterPictures] == 0 || g >= st.TT[kTTPictureGroups]) return;
  const int code = whole(st.M[t][19]);
  // One field holds two picture numbers, chosen by the group's ML: 1207 gives 12 when ML is 0,
  // otherwise 7.
  const int n = whole(f.ML[g]) == 0 ? code / 100 : code % 100;
  if (n <= 0) return;
  // The groups fill a grid two wide: group 3 lands at 510, 150.
  const int x = (g % 2) * 500 + 10, y = (g / 2) * 140 + 10;
  // Only a picture that cannot be read becomes the notice in the group's corner; any
  // other error is the player's handler's.
  con::HandlerScope own([&st, g, n](const con::FileError& e) {
    switch (e.number) {
      case con::kErrNotFound:
      case con::kErrNotReady:
      case con::kErrPictureUnreadable:
      case kErrNoPictureObject: {
        const int r = (g / 2) * 7 + 4, q = (g % 2) * 65 + 2;
        con::printAt(q - 1, r - 1, "Graphic Data");
        con::printAt(q + 1, r, "No." + numberText(n));
        con::printAt(q, r + 1, "Not Found");
        return con::HandlerAnswer::Skip;
      }
      default:
        playerErrorHandler(st, e.number);
        return con::HandlerAnswer::Skip;
    }
  });
  con::guarded([&] {
    con::loadPicture(hexNumber(n) + "M.BMP");
    con::drawPicture(x, y, x + 119, y + 119);
    con::freePicture();
  });
}

}  // namespace player::combat
