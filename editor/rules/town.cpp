// The town page: the shop's rates, the temple's fees and the inn's fees and recovery.
#include <string>

#include "console/console.h"
#include "editor/rules/rules.h"
#include "editor/tables/ask.h"
#include "scenario/basic.h"
#include "scenario/codes.h"

namespace editor {

using namespace scenario::codes;

namespace {

// Edits the prices and recovery rates of the town through a menu that leads to three pages. The
// shop page asks its questions one after the other and returns, while the temple and inn pages
// show a table, change one entry per key and redraw until 0 is hit. Answers go through askValue
// straight into the scenario settings, where related fees lie side by side, so a key or a row
// number is turned into an offset from the first of them.
constexpr int kLabel = 7, kValue = 6;
constexpr const char* kTens = "０ － １００％　 　１０％単位で設定して下さい";

// Narrows the answer to the float that the settings hold. accept adds a condition beyond the
// range, such as tens for percentages.
float askValue(int col, int row, std::string_view prompt, double lo, double hi, std::function<bool(double)> accept = {},
               std::function<void()> before = {}) {
  return static_cast<float>(ask({.col = col, .row = row, .prompt = prompt, .lo = lo, .hi = hi, .before = std::move(before), .accept = std::move(accept)}));
}
// Accepts whole tens: 0, 40 and 100 pass, while 35 leaves a remainder of 5 and is not accepted.
bool tens(double v) { return static_cast<long>(v) % 10 == 0; }

void shopPage(State& s) {
  con::cls();
  con::color(kValue);
  con::printAt(23, 7, kTens);
  con::printAt(33, 10, "現在 " + num(s.S[kSBuyBack]) + "%");
  s.S[kSBuyBack] = askValue(19, 4, "商品の買い取り価格は売値の何％にしますか ?   ", 0, 100, tens);
  // When item aliases are switched off the identification fee is not asked for, and its stored
  // value stays untouched.
  if (s.S[kSNoItemAliases] == 1) return;
  con::printAt(23, 17, kTens, kValue);
  con::printAt(33, 20, "現在 " + num(s.S[kSIdentifyFee]) + "%");
  s.S[kSIdentifyFee] = askValue(19, 14, "商品の鑑別料金は売値の何％にしますか ?   ", 0, 100, tens);
}

// Five rooms share the table, but the recovery of the first two is fixed at 0 and 1. Only three
// recovery fields are therefore editable, belonging to rooms 2 to 4 counted from 0, whereas all
// five rooms have a fee. Keys 1 to 3 select a recovery and keys 4 to 8 a fee.
void innPage(State& s) {
  static const char* const kRooms[5] = {"ロビー", "大部屋", "二人部屋", "個室", "特別室"};
  for (;;) {
    con::cls();
    con::color(kValue);
    con::printAt(9, 2, "宿屋");
    con::printAt(28, 3, "ＨＰの回復（１週あたり）       宿泊の料金");
    for (int r = 0; r < 5; ++r) con::printAt(12, 6 + 2 * r, kRooms[r]);
    con::printAt(32, 6, "0  (変更できません)");
    con::printAt(32, 8, "1  (変更できません)");
    for (int k = 0; k < 3; ++k) con::printAt(31, 10 + 2 * k, scenario::fieldText(s.S[kSInnHp + k], 2));
    for (int r = 0; r < 5; ++r) con::printAt(63, 6 + 2 * r, scenario::fieldText(s.S[kSInnFees + r], 4));
    con::printAt(25, 17, "ＭＰはどこに泊まっても１週で完全に回復します");
    con::color(kLabel);
    // The key numbers must stand on the rows of their values: key 1 falls on row 10, beside the
    // third room, and key 4 in the next loop on row 6, beside the first.
    for (int k = 1; k <= 3; ++k) con::printAt(27, 8 + 2 * k, num(k));
    for (int k = 4; k <= 8; ++k) con::printAt(59, 2 * k - 2, num(k));
    con::printAt(24, 21, "どれを変更しますか ?", kValue);
    con::printAt(27, 23, "Hit 0 - 8 Key     0  戻る");
    int key = askKey(0, 8);
    if (key == 0) return;
    blank(24, 23, 40);
    if (key <= 3) {
      // Indexed by the key itself, so the first entry is a filler for key 0, which has already
      // returned. The better the room, the higher its limit.
      static const int kBounds[4] = {0, 20, 30, 50};
      con::printAt(29, 23, "Input 1 - ", kValue);
      con::printAt(38, 23, num(kBounds[key]));
      con::printAt(15, 21, std::string(kRooms[key + 1]) + "での" + "ＨＰの回復はいくつにしますか ?      ");
      // The key serves two offsets: key 1 names kRooms[2] but writes the first recovery field,
      // because the two fixed rooms have none. The question is already printed, so the prompt is
      // empty.
      s.S[kSInnHp + key - 1] = askValue(59, 21, "", 1, kBounds[key]);
    } else {
      con::printAt(29, 23, "Input 0 - 5000", kValue);
      con::printAt(17, 21, std::string(kRooms[key - 4]) + "での" + "宿泊料はいくらにしますか ?      ");
      // Key 4 is the first room and key 8 the fifth, for the name above as well as for the fee.
      s.S[kSInnFees + key - 4] = askValue(57, 21, "", 0, 5000);
    }
  }
}

void templePage(State& s) {
  static const char* const kStates[5] = {"毒からの回復", "麻痺からの回復", "石化からの回復", "死亡からの復活",
                                         "霊魂からの復活"};
  for (;;) {
    con::cls();
    con::color(kValue);
    con::printAt(9, 2, "神殿");
    con::printAt(39, 3, "状態の回復の費用 (１レベルあたり)");
    for (int r = 0; r < 5; ++r) {
      con::printAt(23, 5 + 2 * r, kStates[r], kValue);
      con::printAt(47, 5 + 2 * r, scenario::fieldText(s.S[kSTempleFees + r], 4));
      con::printAt(19, 5 + 2 * r, num(r + 1), kLabel);
    }
    con::printAt(20, 17, "6", kLabel);
    con::printAt(23, 17, "アイテムの解呪料金    アイテム価格の " + num(s.S[kSUncurseFee]) + " ％", kValue);
    con::printAt(24, 21, "どれを変更しますか ?");
    con::printAt(27, 23, "Hit 0 - 6 Key     0  戻る");
    int key = askKey(0, 6);
    if (key == 0) return;
    blank(24, 23, 40);
    // Keys 1 to 5 change a fee charged per level, in the order of the rows. Key 6 is a percentage
    // of the item's price instead, and so has to be a multiple of ten.
    if (key <= 5) {
      blank(19, 21, 50);
      con::printAt(31, 23, "Input 0 - 5000", kValue);
      s.S[kSTempleFees + key - 1] = askValue(19, 21, "状態の回復の費用はいくらにしますか ?  ", 0, 5000);
    } else {
      blank(19, 21, 55);
      con::printAt(23, 23, kTens, kValue);
      s.S[kSUncurseFee] = askValue(19, 21, "アイテムの解呪料金はアイテム価格の何％にしますか ?   ", 0, 100, tens);
    }
  }
}

}  // namespace

// Returns on 0; after a page is left, the menu is drawn afresh because the pages clear the screen.
void townPage(State& s) {
  for (;;) {
    con::cls();
    con::color(kValue);
    con::printAt(24, 7, "どれを変更しますか ?                  ");
    con::printAt(29, 11, "１　商店");
    con::printAt(29, 13, "２  神殿");
    con::printAt(29, 15, "３　宿屋");
    con::printAt(29, 17, "０  ＭＥＮＵに戻る");
    con::printAt(27, 21, "Hit 0 - 3 Key");
    switch (askKey(0, 3)) {
      case 0: return;
      case 1: shopPage(s); break;
      case 2: templePage(s); break;
      case 3: innPage(s); break;
      default: break;
    }
  }
}

}  // namespace editor
