// The floor mode's square dialogs. Each works on the cursor square, asks until every
// answer is in its range (none can be cancelled, except the picture dialog's first
// question), writes the planes of F in memory and returns the step that redraws the
// floor mode. Plane 0 is written whole; planes 1-3 keep their wall codes and room state.
#include <string>

#include "console/console.h"
#include "editor/lists.h"
#include "editor/map/map_flow.h"
#include "editor/shell.h"
#include "scenario/basic.h"
#include "scenario/squares.h"

namespace editor::map {

using namespace scenario::codes;
using scenario::clearSquareParameter;
using scenario::setSquareParameter;

namespace {

// Both bounds count as inside. A NaN fails both comparisons, so it is turned down like any other
// bad answer.
bool inRange(double v, double lo, double hi) { return v >= lo && v <= hi; }

// Clears planes `from` to `to`, both included. The dialogs use it on planes the new square type
// does not need, so that parameters of the square's former type are not read as part of the new
// one.
void clearPlanes(MapWork& w, int from, int to = kPlaneRoom) {
  for (int p = from; p <= to; ++p) clearSquareParameter(w.at(p));
}

// A single-key choice: waits until the key's digit is from lo to hi.
int chooseDigit(int lo, int hi) {
  // A key whose digit lies outside the range is dropped without a message, and the next key is
  // awaited.
  for (;;) {
    int v = keyDigit(con::waitKey());
    if (v >= lo && v <= hi) return v;
  }
}

// The dialogs that take over the whole screen end on a fresh grid.
Step endOnFreshGrid() { return Step::RedrawFloorMode; }

// An item number 1-120 asked at one place; `before` is run before each ask.
template <class Before>
long askItem(Question& q, Before before) {
  // `before` also runs ahead of the first ask, so a caller can leave its whole screen set-up to
  // it. The loop ends only on a number in range, so callers store the result without testing it
  // again.
  for (;;) {
    before();
    double v = q.whole();
    if (inRange(v, scenario::kFirstItem, scenario::kLastItem)) return long(v);
  }
}

}  // namespace

// ---- elevator and traps ------------------------------------------------------------------

Step elevatorDialog(MapWork& w) {
  clearWorkArea(w);
  Question top(47, 11, "地下何階から  ?  ");
  // The highest floor served needs a floor below it, so it is at most S(28) - 1:
  // a higher one would leave no answer to the second question.
  double first;
  do first = top.whole();
  while (!inRange(first, 1, w.deepest() - 1));
  // The two ends of the ride go to different planes: the upper floor into plane 0 beside the code,
  // the lower into the west plane. For floors 2 to 5 the inspection line reads p0 = 2 and p1 = 5.
  w.at(kPlaneSquare) = scenario::squareValue(kSquareElevator, long(first));
  Question bottom(47, 13, "地下何階まで  ?  ");
  double last;
  // The lower end must lie strictly below the upper one: with a deepest floor of 5 and a first
  // answer of 4, only 5 is accepted.
  do last = bottom.whole();
  while (!inRange(last, first + 1, w.deepest()));
  setSquareParameter(w.at(kPlaneWest), long(last));
  clearPlanes(w, kPlaneSouth);
  return Step::EndSquareDialog;
}

Step trapDialog(MapWork& w) {
  clearWorkArea(w);
  con::printAt(49, 16, "1 落とし穴");
  con::printAt(49, 18, "2 落盤");
  con::printAt(49, 20, "3 毒の池");
  con::printAt(49, 22, "4 毒の霧");
  con::printAt(51, 13, "Input 1 - 4");
  Question q(47, 11, "トラップはどれにしますか ?  ");
  double choice;
  for (;;) {
    // The blanking and `forget` on each pass take a refused answer off the row before the question
    // is put again.
    blanks(47, 11, 30);
    q.forget();
    con::color(6);
    choice = q.whole();
    if (inRange(choice, 1, 4)) break;
  }
  // Only plane 0: whatever planes 1-3 carried stays in them.
  w.at(kPlaneSquare) = static_cast<float>(scenario::trapCode(int(choice)));
  return Step::EndSquareDialog;
}

// ---- monster squares ------------------------------------------------------------------------

namespace {

// Shared by all the monster dialogs; `code` is the square type to write. It asks for the monster,
// then the prizes, and for the two conditional codes an item that decides the appearance. Planes
// are written as answers come in, so the square is complete only on return.
Step monsterSquare(MapWork& w, int code) {
  // The monster.
  MHYOJI(w.s);
  Question monster(19, 22, "どのモンスターが出現しますか ?  ");
  double m;
  for (;;) {
    blanks(0, 22, 79);
    monster.forget();
    con::color(7);
    m = monster.whole();
    if (inRange(m, scenario::kFirstMonster, scenario::kLastMonster)) break;
  }
  // Monsters are stored as their number minus 1: monster 1 becomes parameter 0, and the inspection
  // line adds the 1 back before it looks up the name.
  w.at(kPlaneSquare) = scenario::squareValue(code, long(m) - 1);

  // The prize items: up to three, or one for the squares with a condition item.
  const bool conditional = code == kSquareMonsterWithout || code == kSquareMonsterWith;
  // `slot` is both the plane that takes the next prize and the prize number shown in the question,
  // which works because the west, south and room planes are 1, 2 and 3.
  int slot = kPlaneWest;
  IHYOJI(w.s);
  Question prize(58, 22, "");
  for (;;) {
    blanks(0, 22, 79);
    prize.forget();
    con::printAt(13, 22, "勝つと得られるアイテム");
    con::locate(35, 22);
    con::print(conditional ? std::string("は何ですか ?")
                           : "の" + scenario::numberText(slot) + "番目は何ですか ?");
    con::printAt(33, 23, conditional ? "無しのときは 0" : "(３つまでです) 終るときは 0");
    std::string line = prize.line();
    // Only the exact line "0" ends the list. Clearing starts at the current slot, so prizes
    // already given stay: "0" at the second question keeps plane 1 and clears planes 2 and 3. A
    // conditional square goes on to its condition item instead of returning.
    if (line == "0") {
      clearPlanes(w, slot);
      if (!conditional) return endOnFreshGrid();
      break;
    }
    // A line that yields no number becomes -1, which the range check refuses, so an unreadable
    // entry repeats the question for the same slot instead of ending the list.
    std::optional<double> v = numberValue(line);
    double item = v ? scenario::INT(*v) : -1;
    if (!inRange(item, scenario::kFirstItem, scenario::kLastItem)) continue;
    setSquareParameter(w.at(slot), long(item));
    ++slot;
    // A conditional square takes one prize. The south plane is cleared here, and the room plane is
    // left for the condition item written at the end.
    if (conditional) {
      clearSquareParameter(w.at(kPlaneSouth));
      break;
    }
    // A prize in the room plane fills the last slot, so the dialog ends without waiting for a "0".
    if (slot > kPlaneRoom) return endOnFreshGrid();
  }

  // The condition item of 29 and 30.
  Question condition(63, 22, "");
  double item;
  for (;;) {
    blanks(0, 22, 79);
    blanks(30, 23, 40);
    condition.forget();
    con::printAt(13, 22, "モンスターの出現条件となるアイテムは何ですか ?");
    item = condition.whole();
    if (inRange(item, scenario::kFirstItem, scenario::kLastItem)) break;
  }
  // The room plane, which holds the third prize on other monster squares, holds the condition item
  // here. The inspection line prints it last, after the single prize from the west plane.
  setSquareParameter(w.at(kPlaneRoom), long(item));
  return endOnFreshGrid();
}

}  // namespace

Step monsterSquareDialogM(MapWork& w) { return monsterSquare(w, kSquareMonster); }
Step monsterSquareDialogH(MapWork& w) { return monsterSquare(w, kSquareHiddenMonster); }

// Picks one of four monster codes by key and hands over to `monsterSquare`. Choice 2 drops out of
// the switch because it must first pass the check of the whole floor.
Step monsterSquareDialogB(MapWork& w) {
  con::cls();
  con::printAt(21, 6, "モンスターの出現状態はどれにしますか ?");
  con::printAt(19, 11, "1  他の階に移動してから戻ると再度出現する");
  con::printAt(19, 13, "2  一度倒すとデータを初期化しない限り現れない");
  con::printAt(19, 15, "3  あるアイテムを持っていないときだけ出現する");
  con::printAt(19, 17, "4  あるアイテムを持っているときだけ出現する");
  con::printAt(29, 20, "Hit 1 - 4 Key");
  switch (chooseDigit(1, 4)) {
    case 1: return monsterSquare(w, kSquareReturningMonster);
    case 3: return monsterSquare(w, kSquareMonsterWithout);
    case 4: return monsterSquare(w, kSquareMonsterWith);
    default: break;
  }
  // One once-only monster per floor: the cursor square counts too, so a square that
  // already is the floor's once-only monster is refused as well.
  for (const auto& column : w.s.F)
    for (const auto& square : column)
      if (scenario::pair(square[kPlaneSquare], 0) == kSquareOnceMonster) {
        con::cls();
        con::printAt(19, 11, "シナリオに一度しか出現しないモンスターは");
        con::printAt(17, 13, "ひとつの階に一箇所しか設定できません");
        // The pause keeps the refusal readable, since the step returned next redraws the screen.
        // No plane has been written yet, so the cursor square keeps its contents.
        con::sleep10(100);
        return endOnFreshGrid();
      }
  return monsterSquare(w, kSquareOnceMonster);
}

// ---- fountains -------------------------------------------------------------------------------

namespace {

// Takes the same steps as `endSquareDialog` directly, so the fountain dialog returns to floor mode
// without passing through `Step::EndSquareDialog`.
Step fountainEnd(MapWork& w) {
  clearWorkArea(w);
  con::color(7);
  return Step::FloorMode;
}

// A question at (47, 18) of the fountain's pages, 1 to hi.
int askFountain(std::string_view prompt, int hi, void (*page)(MapWork&), MapWork& w, bool clearFirst) {
  // With `clearFirst`, every repeat clears the work area, forgets the old answer and prints the
  // page again. Without it, a refused answer only has the page printed over itself. Neither way
  // clears before the first ask, so the caller must have the area ready.
  Question q(47, 18, prompt);
  for (bool first = true;; first = false) {
    if (!first && clearFirst) {
      clearWorkArea(w);
      q.forget();
    }
    if (first || clearFirst) page(w);
    double v = q.whole();
    if (inRange(v, 1, hi)) return int(v);
    if (!clearFirst) page(w);  // printed again over the old ones
  }
}

// For the amount question, whose only hint is printed by the caller and has no page to repeat.
void noPage(MapWork&) {}

}  // namespace

// Plane 0 takes the effect number. For abilities and age the west plane holds the amount and the
// south plane the manner; for class, alignment and state the south plane holds fixed or random and
// the room plane the target. Planes an effect does not use are cleared.
Step fountainDialog(MapWork& w) {
  State& s = w.s;
  clearWorkArea(w);
  for (int k = 1; k <= 8; ++k) {
    // Colour 2 marks entries that cannot be chosen. The input loop below tests the same settings
    // again, so a change to one condition must be made in both places.
    con::color(s.S[size_t(kSAbilityUsed + k - 1)] == 0 ? 2 : 7);
    con::printAt(48, k + 2, std::to_string(k) + " " + s.N[size_t(k - 1)] + "度が変化する");
  }
  // Stays 0 when the spells have schools, so the single test for fewer than two classes also
  // refuses effect 9 in that case.
  int classesInUse = 0;
  con::color(6);
  if (s.S[kSSchools] == 1) {
    con::printAt(49, 22, "呪文に系統がある場合は");
    con::printAt(47, 23, "クラスは変更できません");
  } else {
    for (int c = 0; c < scenario::kClasses; ++c) classesInUse += scenario::digit(s.L[size_t(c)][0], 0) == 1;
  }
  // A class change needs at least two classes in use; with one there would be nothing to change
  // into.
  con::color(classesInUse > 1 ? 7 : 2);
  con::printAt(48, 11, "9 クラスが変化する");
  con::color(7);
  con::printAt(47, 12, "10 年齢が変化する");
  if (s.S[kSAlignments] == 0) con::color(2);
  con::printAt(47, 13, "11 性格が変化する");
  con::color(7);
  con::printAt(47, 14, "12 ＨＰが回復する");
  con::printAt(47, 15, "13 ＭＰが回復する");
  con::printAt(47, 16, "14 状態が変化する");

  Question q(47, 18, "泉に入ると何が起きますか ?  ");
  int effect;
  for (;;) {
    blanks(47, 18, 30);
    q.forget();
    con::color(6);
    con::printAt(51, 20, "Input 1 - 14");
    double v = q.whole();
    if (!inRange(v, 1, 14)) continue;
    effect = int(v);
    // These refusals match the entries shown in colour 2. The range test comes first, so the index
    // built from `effect` stays within the eight ability settings.
    if (effect == 11 && s.S[kSAlignments] == 0) continue;
    if (effect == 9 && classesInUse < 2) continue;
    if (effect < 9 && s.S[size_t(kSAbilityUsed + effect - 1)] == 0) continue;
    break;
  }
  // Removes the question, the range hint and the notice about schools, but leaves the effect list
  // on rows 3 to 16 in view while an amount is asked.
  for (int row : {18, 20, 22, 23}) blanks(47, row, 30);
  w.at(kPlaneSquare) = scenario::squareValue(kSquareFountain, effect);

  // Restoring HP or MP needs no amount, manner or target, so planes 1 to 3 are cleared and the
  // dialog ends.
  if (effect == 12 || effect == 13) {
    clearPlanes(w, kPlaneWest);
    return fountainEnd(w);
  }
  // Effects 1 to 8 and 10 come here. Effect 3 with amount 5 and manner 2 leaves parameters 3, 5, 2
  // and 0 in planes 0 to 3.
  if (effect != 9 && effect != 11 && effect != 14) {
    // The amount and the manner of an ability or age change.
    con::printAt(51, 20, "1 - 10");
    int amount = askFountain("いくつ変化しますか ?  ", 10, noPage, w, false);
    setSquareParameter(w.at(kPlaneWest), amount);
    clearWorkArea(w);
    int manner = askFountain("どのように変化しますか ?  ", 3, [](MapWork&) {
      con::printAt(48, 9, "1 常に増加する");
      con::printAt(48, 11, "2 常に減少する");
      con::printAt(48, 13, "3 ランダムに変化する");
    }, w, true);
    setSquareParameter(w.at(kPlaneSouth), manner);
    clearSquareParameter(w.at(kPlaneRoom));
    return fountainEnd(w);
  }

  clearSquareParameter(w.at(kPlaneWest));
  clearWorkArea(w);
  int fixedOrRandom = askFountain("どのように変化しますか ?  ", 2, [](MapWork&) {
    con::printAt(48, 11, "1 決まった変化をする");
    con::printAt(48, 13, "2 ランダムに変化する");
  }, w, true);
  setSquareParameter(w.at(kPlaneSouth), fixedOrRandom);
  // A random change has no target to ask for, so the room plane is cleared rather than left with
  // an earlier square's value.
  if (fixedOrRandom == 2) {
    clearSquareParameter(w.at(kPlaneRoom));
    return fountainEnd(w);
  }

  clearWorkArea(w);
  if (effect == 9) {
    // The class: only one in use, listed on the row of its number.
    Question cq(47, 18, "どのクラスに変化しますか ?  ");
    int c;
    for (bool first = true;; first = false) {
      if (!first) {
        clearWorkArea(w);
        cq.forget();
      }
      for (int k = 0; k < scenario::kClasses; ++k)
        if (scenario::digit(s.L[size_t(k)][0], 0) == 1)
          con::printAt(48, k + 1, scenario::fieldText(k + 1, 2) + " " + s.LX[size_t(k)]);
      double v = cq.whole();
      // The range test must stay in front: an answer of 0 would otherwise wrap the unsigned index
      // and read outside `L`.
      if (inRange(v, 1, scenario::kClasses) && scenario::digit(s.L[size_t(v) - 1][0], 0) != 0) {
        c = int(v);
        break;
      }
    }
    // The class is stored from 0, so class 1 becomes 0. The targets of the other two effects are
    // stored as typed, from 1.
    setSquareParameter(w.at(kPlaneRoom), c - 1);
    return fountainEnd(w);
  }

  // The unary plus turns each lambda into a plain function pointer. The two closures have
  // different types, so the conditional needs this common type, and `askFountain` takes such a
  // pointer.
  auto choices = effect == 11 ? +[](MapWork&) {
    con::printAt(48, 9, "1 善になる");
    con::printAt(48, 11, "2 中立になる");
    con::printAt(48, 13, "3 悪になる");
  } : +[](MapWork&) {
    con::printAt(48, 9, "1 正常になる");
    con::printAt(48, 10, "2 麻痺する");
    con::printAt(48, 11, "3 毒をうける");
    con::printAt(48, 12, "4 石化する");
    con::printAt(48, 13, "5 死亡する");
    con::printAt(48, 14, "6 霊魂になる");
  };
  // `effect - 8` gives the number of choices on the page: 11 - 8 = 3 alignments and 14 - 8 = 6
  // states. Adding or removing a choice breaks this match.
  int target = askFountain("どう変化しますか ?  ", effect - 8, choices, w, false);
  setSquareParameter(w.at(kPlaneRoom), target);
  return fountainEnd(w);
}

// ---- altar, item and anti-magic squares -----------------------------------------------------

Step altarDialog(MapWork& w) {
  // Nothing reads an altar's plane-0 parameter: it is left at 0.
  w.at(kPlaneSquare) = kSquareAltar;
  IHYOJI(w.s);
  auto blankRow = [] {
    blanks(0, 21, 79);
    con::color(7);
  };
  Question offered(23, 21, "捧げるアイテムは何ですか ?  ");
  // The item given up goes into the west plane and the item received into the south plane, the
  // order in which the inspection line prints them. A plane changes only after `askItem` has
  // accepted a number.
  setSquareParameter(w.at(kPlaneWest), askItem(offered, [&] { blankRow(), offered.forget(); }));
  Question received(23, 21, "交換に得られるアイテムは何ですか ?  ");
  setSquareParameter(w.at(kPlaneSouth), askItem(received, [&] { blankRow(), received.forget(); }));
  clearSquareParameter(w.at(kPlaneRoom));
  return endOnFreshGrid();
}

// A free item and an item for sale are different square codes, so nothing is written until Y or N
// is known and, for a sale, the price has been accepted.
Step itemSquareDialog(MapWork& w) {
  IHYOJI(w.s);
  Question which(21, 21, "どのアイテムが得られますか ?  ");
  long item = askItem(which, [&] {
    blanks(0, 21, 79);
    con::color(7);
    which.forget();
  });
  blanks(0, 21, 79);
  con::printAt(21, 21, "アイテムは無料で手に入りますか ?");
  con::printAt(29, 23, "Hit Y - N Key");
  int key;
  // `upper` folds the case, so y and n work as well; other keys are ignored.
  do key = upper(con::waitKey());
  while (key != 'Y' && key != 'N');
  if (key == 'Y') {
    w.at(kPlaneSquare) = scenario::squareValue(kSquareSearch, item);
    clearPlanes(w, kPlaneWest);
    return endOnFreshGrid();
  }
  Question price(19, 21, "手にいれるにはいくら支払う必要がありますか ?  ");
  int64_t p;
  for (;;) {
    blanks(0, 21, 79);
    price.forget();
    con::printAt(29, 23, "Input 1 - 1000000");
    // The answer stays in 64 bits until the range check has passed, because `long` may be only 32
    // bits wide and the cast further down could otherwise cut a huge entry.
    p = price.rounded();
    if (p >= 1 && p <= scenario::kLastShopPrice) break;
  }
  w.at(kPlaneSquare) = scenario::squareValue(kSquareShop, item);
  scenario::ShopPrice split = scenario::splitShopPrice(long(p));
  // The price is spread over three planes because one parameter cannot hold it. The inspection
  // line rebuilds it as west x 10000 + south x 100 + room, so 12, 34 and 56 stand for 123456.
  setSquareParameter(w.at(kPlaneRoom), split.low);
  setSquareParameter(w.at(kPlaneSouth), split.middle);
  setSquareParameter(w.at(kPlaneWest), split.high);
  return endOnFreshGrid();
}

Step antiMagicDialog(MapWork& w) {
  con::cls();
  // In the colour the floor mode left.
  con::printAt(21, 9, "魔法封じの効果はどちらにしますか ?");
  con::printAt(25, 12, "1 その地点のみ");
  con::printAt(25, 14, "2 その階にいる間ずっと");
  con::printAt(29, 17, "Hit 1 - 2 Key");
  // Both constants are complete plane-0 values with the parameter already in them, so
  // `squareValue` is not needed. The inspection line reads parameter 1 as this square only and 0
  // as the whole floor.
  w.at(kPlaneSquare) = chooseDigit(1, 2) == 1 ? scenario::kAntiMagicHere : scenario::kAntiMagicFloor;
  clearPlanes(w, kPlaneWest);
  return endOnFreshGrid();
}

// ---- stairs, warps, chutes and item-gated warps ----------------------------------------------

namespace {

// Accepts 0 to 19, the squares along one side of the floor. The row is blanked before each ask, so
// a prompt or answer left there by an earlier question disappears too.
long askCoordinate(int row, std::string_view prompt) {
  Question q(47, row, prompt);
  for (;;) {
    blanks(47, row, 32);
    q.forget();
    double v = q.whole();
    if (inRange(v, 0, 19)) return long(v);
  }
}

}  // namespace

// These two use fixed rows, 11 for north and 13 for east, so the stairs and riddle dialogs can
// print their own heading on row 9 above them.
long askNorthCoordinate() { return askCoordinate(11, "北にいくつの所ですか ?  "); }
long askEastCoordinate() { return askCoordinate(13, "東にいくつの所ですか ?  "); }

namespace {

// The plane names do not match the directions: the south plane takes the north coordinate and the
// west plane the east one. North 7, east 12 is stored as south 7, west 12, which is how the
// inspection line reads it back.
Step arrivalQuestions(MapWork& w) {
  clearWorkArea(w);
  con::printAt(47, 9, "次の階ではどこへ現れますか ?");
  setSquareParameter(w.at(kPlaneSouth), askNorthCoordinate());
  setSquareParameter(w.at(kPlaneWest), askEastCoordinate());
  clearSquareParameter(w.at(kPlaneRoom));
  return Step::EndSquareDialog;
}

// North then east at the given rows, asked again at the same place.
void destinationSquare(MapWork& w, int northRow, int eastRow) {
  // Leaves the room plane alone on purpose: `warpOrChute` clears it afterwards, while `itemWarp`
  // already keeps its item there.
  Question north(47, northRow, "北にいくつの所ですか ?  ");
  double n;
  do n = north.whole();
  while (!inRange(n, 0, 19));
  setSquareParameter(w.at(kPlaneSouth), long(n));
  Question east(47, eastRow, "東にいくつの所ですか ?  ");
  double e;
  do e = east.whole();
  while (!inRange(e, 0, 19));
  setSquareParameter(w.at(kPlaneWest), long(e));
}

Step warpOrChute(MapWork& w, int code) {
  clearWorkArea(w);
  // The bare code has parameter 0, which already means the town. It is replaced below once a real
  // floor has been given.
  w.at(kPlaneSquare) = static_cast<float>(code);
  con::printAt(47, 9, code == kSquareWarp ? "ワープ先を指定してください" : "シュートの出口を指定してください");
  Question floorQ(47, 11, "地下何階に出現しますか ?  ");
  double floor;
  for (;;) {
    con::printAt(49, 13, "（街へ戻るときは０）");
    floor = floorQ.whole();
    if (inRange(floor, 0, w.deepest())) break;
  }
  // The inspection line takes a warp or chute as leading to town only when planes 0, 1 and 2 all
  // have parameter 0, so old coordinates must be cleared here.
  if (floor == 0) {
    clearPlanes(w, kPlaneWest);
    return Step::EndSquareDialog;
  }
  w.at(kPlaneSquare) = scenario::squareValue(code, long(floor));
  destinationSquare(w, 13, 15);
  clearSquareParameter(w.at(kPlaneRoom));
  return Step::EndSquareDialog;
}

// The item is asked first, on a screen of its own, and goes into the room plane; the floor and
// coordinates follow beside a redrawn grid. The two codes differ only in whether having the item
// causes or prevents the warp.
Step itemWarp(MapWork& w, int code) {
  w.at(kPlaneSquare) = static_cast<float>(code);
  Question itemQ(13, 22, code == kSquareWarpWith ? "どのアイテムを持っているとワープしますか ?  "
                                                 : "どのアイテムを持っていればワープしませんか ?  ");
  long item = askItem(itemQ, [&] {
    IHYOJI(w.s);
    itemQ.forget();
    con::color(7);
  });
  setSquareParameter(w.at(kPlaneRoom), item);
  // The item question took over the screen, so the floor grid has to be drawn again before the
  // destination is asked in the work area.
  con::cls();
  drawFloorGrid(w.s);
  clearWorkArea(w);
  con::printAt(47, 11, "どこへワープしますか ?");
  Question floorQ(47, 13, "地下何階にワープしますか ?  ");
  double floor;
  for (;;) {
    con::printAt(49, 15, "（街へ戻るときは０）");
    floor = floorQ.whole();
    if (inRange(floor, 0, w.deepest())) break;
  }
  if (floor == 0) {
    clearPlanes(w, kPlaneWest, kPlaneSouth);  // the gating item stays
    return Step::EndSquareDialog;
  }
  w.at(kPlaneSquare) = scenario::squareValue(code, long(floor));
  destinationSquare(w, 15, 17);
  return Step::EndSquareDialog;
}

}  // namespace

Step upStairsDialog(MapWork& w) {
  w.at(kPlaneSquare) = kSquareUpStairs;
  // On floor 1 no arrival square is asked. The inspection line recognises this case from the code
  // and the floor number alone.
  if (w.floor() == 1) {  // the stairs lead to the town
    clearPlanes(w, kPlaneWest);
    return Step::EndSquareDialog;
  }
  return arrivalQuestions(w);
}

Step downStairsDialog(MapWork& w) {
  // The deepest floor has nothing below it. The test comes before the first write, so the square
  // and the screen stay untouched.
  if (w.floor() >= w.deepest()) return Step::FloorKeyWait;
  w.at(kPlaneSquare) = kSquareDownStairs;
  return arrivalQuestions(w);
}

Step warpDialog(MapWork& w) { return warpOrChute(w, kSquareWarp); }
Step chuteDialog(MapWork& w) { return warpOrChute(w, kSquareChute); }
Step itemWarpDialogK(MapWork& w) { return itemWarp(w, kSquareWarpWithout); }
Step itemWarpDialogJ(MapWork& w) { return itemWarp(w, kSquareWarpWith); }

// ---- messages, riddles and pictures ----------------------------------------------------------

namespace {

void listMessages(const State& s) {
  for (int n = 1; n <= scenario::kFloorMessages; ++n)
    con::printAt(47, n + 5, std::to_string(n) + " " + scenario::shownMessage(s.MSX[size_t(n - 1)]));
}

// Shows message m and lets the author type it anew; an empty line keeps a text that
// is there.
void editMessageText(MapWork& w, int m, int questionCol, std::string_view question) {
  // A reference into the floor's message table, so the edit is immediate. Squares store only the
  // message number, and others that name m will show the new text as well.
  std::string& text = w.s.MSX[size_t(m - 1)];
  clearWorkArea(w);
  con::printAt(47, 23, scenario::shownMessage(text), 7);
  con::color(6);
  con::printAt(questionCol, 17, question);
  con::printAt(51, 19, "２８字（全角１４字）以内");
  if (!text.empty()) con::printAt(49, 20, "変更しない時は Hit Return Key");
  con::locate(45, 22);
  std::string line = con::inputText("");
  // An empty line keeps an existing text. If there was none, it goes on through
  // `floorMessageFromLine` like any other input.
  if (!text.empty() && line.empty()) return;
  text = scenario::floorMessageFromLine(line);
}

long askFacingCombination(MapWork& w) {
  clearWorkArea(w);
  HYOJI3();
  Question q(65, 10, "");
  double c;
  do c = q.whole();
  while (!inRange(c, 1, scenario::kFacingCombinations));
  return long(c);
}

Step facingStep(MapWork& w) {
  long c = askFacingCombination(w);
  // Callers store the combination minus 1, and `facingCombinationText` adds it back. A typed 7 is
  // stored as 6 and read again as 7, which names facings 1 and 2, east and south.
  setSquareParameter(w.at(kPlaneWest), c - 1);
  clearPlanes(w, kPlaneSouth);
  return Step::EndSquareDialog;
}

}  // namespace

Step messageSquareDialog(MapWork& w) {
  clearWorkArea(w);
  con::color(6);
  listMessages(w.s);
  con::printAt(47, 13, "何番のメッセージを表示しますか ?");
  con::printAt(59, 15, "Hit 1 - 5 Key");
  con::printAt(51, 17, "外部ファイルの使用は 6");
  int m = chooseDigit(1, 6);
  if (m == 6) {
    Question q(59, 14, "");
    double k;
    for (;;) {
      // The area is cleared on each pass because the message list and its hints are still there
      // the first time, and a refused number on later ones.
      clearWorkArea(w);
      q.forget();
      con::printAt(53, 16, "Input 1 - 200");
      con::printAt(47, 13, "何番のファイルを表示しますか ?");
      k = q.whole();
      if (inRange(k, 1, scenario::kLastMessageFile)) break;
    }
    w.at(kPlaneSquare) = scenario::squareValue(kSquareMessageFile, long(k));
    return facingStep(w);
  }
  editMessageText(w, m, 49, "メッセージの内容は何ですか ?");
  // A bare riddle code, with parameter 0, tells that this dialog is the first half of a riddle.
  // The test has to come before plane 0 is overwritten with the message code below.
  if (w.at(kPlaneSquare) == kSquareRiddle) {  // opened with L
    w.riddleQuestion = m;
    return Step::Riddle;
  }
  w.at(kPlaneSquare) = scenario::squareValue(kSquareMessage, m);
  return facingStep(w);
}

// Six values share four planes. Plane 0 holds the question number plus ten times the east
// coordinate for a right answer, and the west plane the answer number plus ten times the north
// one. Question 2, answer 4, north 7 and east 12 give parameters 122 and 74. The wrong answer's
// north goes into the room plane, its east into the south plane.
Step riddleDialog(MapWork& w) {
  float& square = w.at(kPlaneSquare);
  float& west = w.at(kPlaneWest);
  // Writing the question number alone drops any earlier coordinate from plane 0; the east
  // coordinate is added further down.
  square = scenario::squareValue(kSquareRiddle, w.riddleQuestion);
  clearWorkArea(w);
  con::color(6);
  listMessages(w.s);
  con::printAt(47, 13, "質問の答は何番の文章にしますか ?");
  con::printAt(59, 15, "Hit 1 - 5 Key");
  int a = chooseDigit(1, 5);
  // `pair(west, 0)` keeps the two lowest digits, the wall code, and the answer number goes in the
  // hundreds: 7435 with answer 2 becomes 235. This must precede the north coordinate, which it
  // would otherwise wipe out.
  west = static_cast<float>(scenario::pair(west, 0) + a * 100);  // the old thousands go too
  editMessageText(w, a, 51, "文章の内容は何ですか ?");

  con::printAt(47, 9, "答が正解のときのワープ先は");
  west = static_cast<float>(scenario::withRiddleCoordinate(west, askNorthCoordinate()));
  square = static_cast<float>(scenario::withRiddleCoordinate(square, askEastCoordinate()));
  // Printed over the first heading on row 9. The coordinate questions blank their own rows, so the
  // second pair can reuse the same places.
  con::printAt(47, 9, "答が違ったときのワープ先は");
  setSquareParameter(w.at(kPlaneRoom), askNorthCoordinate());
  setSquareParameter(w.at(kPlaneSouth), askEastCoordinate());
  return Step::EndSquareDialog;
}

Step pictureSquareDialog(MapWork& w) {
  Question q(59, 15, "");
  double p;
  for (;;) {
    clearWorkArea(w);
    q.forget();
    con::printAt(45, 13, "何番のグラフィックを表示しますか ?");
    con::printAt(55, 17, "Input  1 - 200");
    p = q.whole();
    if (p == 0) return Step::EndSquareDialog;  // the square stays as it was
    if (inRange(p, 1, scenario::kLastPicture)) break;
  }
  // The facings are asked before any plane is written, so plane 0 and the facing change together
  // once both answers are known.
  long c = askFacingCombination(w);
  w.at(kPlaneSquare) = scenario::squareValue(kSquarePicture, long(p));
  setSquareParameter(w.at(kPlaneWest), c - 1);
  clearPlanes(w, kPlaneSouth);
  return Step::EndSquareDialog;
}

// The dialogs that return `Step::EndSquareDialog` leave their last question on the screen, and
// some leave another text colour, so both are reset before floor mode goes on.
Step endSquareDialog(MapWork& w) {
  clearWorkArea(w);
  con::color(7);
  return Step::FloorMode;
}

}  // namespace editor::map
