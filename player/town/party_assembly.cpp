// Party assembly: the characters waiting in town beside the current party; add,
// remove, the spell book and the message time.
#include "console/console.h"
#include "player/characters/characters.h"
#include "player/detail.h"
#include "player/routines.h"
#include "player/screens.h"
#include "player/spells/spr.h"
#include "player/town/facility.h"

namespace player {

namespace {

using town::LineQuestion;
using town::readKeyValue;

int alignmentOf(const State& st, int c) { return digit(st.C[c][kCType], 2); }
bool alignmentsUsed(const State& st) { return whole(st.S[3]) == 1; }

// Roster row of the n-th waiting character (1-based), -1 when there is none.
int nthWaiting(const State& st, int n) {
  for (int r = 0; r < scenario::kRoster; ++r)
    if (waitingInTown(st, r) && --n == 0) return r;
  return -1;
}

void drawLists(State& st) {
  CCHEC3(st);
  con::cls();
  const int maxParty = std::clamp(whole(st.S[30]), 0, kPartySlots);
  con::box(0, 17, 360, 380, 9);
  con::box(362, 63, 639, 36 * maxParty + 62, 11);
  con::color(7);
  con::printAt(3, 0, "待機中のキャラクター");
  con::printAt(49, 2, "パーティー参加のキャラクター");
  con::color(3);
  listWaitingCharacters(st);
  con::color(6);
  con::printAt(town::centredColumn(st.SN[1], 40), 0, st.SN[1]);

  const bool aligned = alignmentsUsed(st);
  int n = 0;
  for (int r = 0; r < scenario::kRoster; ++r) {
    if (!waitingInTown(st, r)) continue;
    ++n;
    con::printAt(3, n, st.CX[r]);
    con::printAt(16, n, scenario::fieldCut(className(st, r), aligned ? 6 : 8));
    if (aligned) con::printAt(23, n, alignmentLetter(st, r));
    con::printAt(26, n, "LV." + fieldText(whole(st.C[r][kCFloorLevel]) % 1000, 3));
    con::printAt(33, n, fieldText(st.C[r][kCHp], 4) + " /");
    con::printAt(39, n, numberField(st.C[r][kCMaxHp], 9));  // up to the party's names
  }

  const int size = partySize(st);
  if (size == 0) return;
  con::color(3);
  showPartyNumbers(st);
  con::color(6);
  for (int i = 1; i <= size; ++i) {
    const int c = memberRow(st, i);
    const int row = 2 * i + 2;
    con::printAt(48, row, st.CX[c]);
    con::printAt(61, row, scenario::fieldCut(className(st, c), aligned ? 4 : 6));
    if (aligned) con::printAt(66, row, alignmentLetter(st, c));
    con::printAt(69, row, fieldText(st.C[c][kCHp], 4) + " /");
    con::printAt(75, row, numberField(st.C[c][kCMaxHp], 5));
  }
}

void drawCommands(State& st) {
  const int size = partySize(st);
  const int maxParty = whole(st.S[30]);
  con::printAt(0, 22, blanks(79));
  con::printAt(4, 22, "1 キャラクターを見る", size == 0 ? 2 : 6);
  con::color(3);
  listWaitingCharacters(st);
  con::printAt(29, 22, "2 パーティーに加える", (st.waitingCount == 0 || size >= maxParty) ? 2 : 6);
  con::printAt(54, 22, "3 パーティーからはずす", size == 0 ? 2 : 6);
  con::printAt(4, 23, "4 呪文の効果を見る       5 表示時間を変更する     0 外に出る", 6);
  con::printAt(66, 23, "Hit 0 - 5 Key", 4);
}

// The alignment rule: with alignments in use and mixing not allowed, a good candidate
// may not join a party with an evil member, nor an evil one a party with a good one.
bool alignmentAllows(const State& st, int candidate) {
  if (whole(st.S[3]) == 0 || whole(st.S[32]) == 1) return true;
  const int a = alignmentOf(st, candidate);
  if (a == 2) return true;
  for (int i = 1; i <= partySize(st); ++i) {
    const int m = alignmentOf(st, memberRow(st, i));
    if (a == 1 && m == 3) return false;
    if (a == 3 && m == 1) return false;
  }
  return true;
}

// ---- the party assembly's flow --------------------------------------------------------

enum class Step { Lists, Commands, Keys, Add, Remove, Leave };

// What the party assembly keeps while it is open.
struct Assembly {
  State& st;
  Screen next = Screen::TownMenu;
};

Step addMember(Assembly& f) {
  State& st = f.st;
  LineQuestion question(19, 22, "誰をパーティーに加えますか ?　");
  for (;;) {
    con::color(7);
    listWaitingCharacters(st);
    if (st.waitingCount == 0) {
      con::color(3);
      listWaitingCharacters(st);
      return Step::Keys;
    }
    con::color(6);
    for (int r = 21; r <= 23; ++r) con::printAt(0, r, blanks(79));
    const double n = answerValue(question.ask(st));
    if (n < 0 || n > st.waitingCount) continue;
    if (n == 0) {
      con::color(3);
      listWaitingCharacters(st);
      return Step::Commands;
    }
    const int r = nthWaiting(st, static_cast<int>(n));
    if (r < 0 || !alignmentAllows(st, r)) continue;
    const int size = partySize(st) + 1;
    st.P[kPSize] = static_cast<float>(size);
    st.P[size] = static_cast<float>(r + 1);
    return Step::Lists;
  }
}

Step removeMember(Assembly& f) {
  State& st = f.st;
  con::color(7);
  showPartyNumbers(st);
  con::color(6);
  for (int r = 21; r <= 23; ++r) con::printAt(0, r, blanks(79));
  con::locate(19, 22);
  con::printLine("誰をパーティーからはずしますか ?");
  con::printAt(23, 23, "Hit 0 -" + numberText(partySize(st)) + "Key");
  for (;;) {
    const int m = readKeyValue(st);
    if (m > partySize(st)) continue;
    if (m == 0) {
      con::color(3);
      showPartyNumbers(st);
      return Step::Commands;
    }
    const int c = memberRow(st, m);
    st.C[c][kCFloorLevel] = static_cast<float>(whole(st.C[c][kCFloorLevel]) % 1000);
    st.C[c][kCLeftAt] = 0;
    // The members behind move up with their rows of the party combat values, as in
    // every other removal, so no row is left describing a member who has gone.
    removePartySlot(st, m);
    return Step::Lists;
  }
}

Step lists(Assembly& f) {
  drawLists(f.st);
  return Step::Commands;
}

Step commands(Assembly& f) {
  if (f.st.waitingCount == 0 && partySize(f.st) == 0) return Step::Leave;
  drawCommands(f.st);
  return Step::Keys;
}

// The command keys; a refused one is ignored.
Step keys(Assembly& f) {
  State& st = f.st;
  const int k = readKeyValue(st);
  const int size = partySize(st);
  switch (k) {
    case 0:
      return Step::Leave;
    case 1:
      if (size == 0) return Step::Keys;
      // The party numbers stand highlighted while the member to view is asked for.
      con::color(7);
      showPartyNumbers(st);
      con::color(6);
      CCHEC3(st);
      CHARA(st);
      return Step::Lists;
    case 2:
      return size >= whole(st.S[30]) ? Step::Keys : Step::Add;
    case 3:
      return size == 0 ? Step::Keys : Step::Remove;
    case 4:
      SPR(st);
      return Step::Lists;
    case 5:
      TWC(st);
      return Step::Lists;
    default:
      return Step::Keys;
  }
}

con::StepFn<Step, Assembly> assemblyStep(Step s) {
  switch (s) {
    case Step::Lists: return lists;
    case Step::Commands: return commands;
    case Step::Keys: return keys;
    case Step::Add: return addMember;
    case Step::Remove: return removeMember;
    case Step::Leave: return nullptr;
  }
  return nullptr;
}

}  // namespace

Screen partyAssembly(State& st) {
  Assembly assembly{st};
  con::runSteps(assembly, Step::Lists, assemblyStep);
  return assembly.next;
}

}  // namespace player
