// What the town facilities share: key and answer readings, the member choice, the item
// slot removal, and the charge rates of the shop and the temple.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "player/state.h"

namespace player::town {

// The value of a single key in a facility menu: its digit, 0 for any other key.
int keyValue(int key);
// Waits for one key, keeps it in the main key string and returns its value.
int readKeyValue(State& st);
// Waits for a member's number as a key: 0 (leave) to the party size; other keys are
// ignored.
int readMemberKey(State& st);
// The member choice of a facility: the party panel from `panelRow` and "誰が入りますか ?".
void showMemberChoice(State& st, int panelRow);

// A question answered by a typed line, asked again as often as its caller needs:
// each time the previous answer's echo is blanked first, so what stands after the
// prompt is what was typed this time. The line is taken as typed (the facilities read
// a number from its beginning), so a comma or a colon never makes the console ask
// again. The answer is kept in the main key string.
class LineQuestion {
 public:
  LineQuestion(int col, int row, std::string_view prompt) : col_(col), row_(row), prompt_(prompt) {}
  std::string ask(State& st);

 private:
  int col_, row_;
  std::string prompt_;
  int echoCol_ = 0, echoRow_ = 0;
  int echoCells_ = 0;  // cells the previous answer's echo took
};

// Column at which a facility name starts so that it stands centred on `centre`.
int centredColumn(std::string_view sjis, int centre);

// Removes item slot n (1 to S(37)) of roster row c: the later items move up, their
// order kept, and the last slot becomes empty.
void removeItemSlot(State& st, int c, int n);
// Whether item slot n (1 to S(37)) of roster row c holds an item, i.e. whether the
// priced item list shows a line for it.
bool slotShown(const State& st, int c, int n);
// An answer (answerValue) as a slot number for slotShown: brought into -1..99 first,
// so that an answer of any size, infinity included, converts safely.
int answerSlot(double answer);

// The sale value (mode 0) or the fee (modes 1 and 2) for item i and roster row c.
int64_t chargeFor(const State& st, int c, int item, int mode);

}  // namespace player::town
