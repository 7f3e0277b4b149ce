// The question a close request asks while the game has unsaved play.
#include "player/close.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/files.h"
#include "console/flow.h"
#include "scenario/datafiles.h"
#include "scenario/saved.h"

namespace player {

namespace {

using Bytes = std::vector<unsigned char>;

// The roster a write would make of the roster's tables of `t` with the identity and the
// pause setting given, as its image (comparing images tells the same as comparing the
// files, without building the file); B(0) takes the message pause setting as the write
// does.
Bytes rosterBytes(const scenario::Roster& r, float identity, float pause) {
  auto t = std::make_unique<scenario::Tables>();
  scenario::putRoster(*t, r);
  t->RD[scenario::kRDIdentity] = identity;
  t->B[kBMessagePause] = pause;
  return scenario::rosterImage(*t);
}
Bytes rosterBytes(const State& st) {
  return rosterBytes(scenario::rosterOf(st), st.RD[scenario::kRDIdentity], st.TT[kTTPause]);
}

constexpr std::string_view kQuestion =
    "冒険をＳＡＶＥしていません  ＳＡＶＥしないで終了しますか ?  Hit Y - N Key";

}  // namespace

// The tables are kept as they stand; an image is made of them only when compared (the
// close question), which a load or a save seldom leads to.
void rememberSavedGame(State& st) {
  st.savedRoster = State::SavedRoster{scenario::rosterOf(st), st.RD[scenario::kRDIdentity], st.TT[kTTPause]};
}
void forgetSavedGame(State& st) { st.savedRoster.reset(); }
bool gameUnsaved(const State& st) {
  if (!st.savedRoster) return false;
  const State::SavedRoster& saved = *st.savedRoster;
  return rosterBytes(saved.roster, saved.identity, saved.pause) != rosterBytes(st);
}

bool mayEnd(State& st) {
  if (!gameUnsaved(st)) return true;
  con::Scoped asking(st.askingToEnd, true);
  con::SavedScreen under;
  // What the line covers is the question's alone: the town's party box and the
  // fight's frames run through it and would cut its letters.
  constexpr int kCells = con::kCols - 1;
  con::fillBox(0, 23 * con::kCellH, kCells * con::kCellW - 1, 24 * con::kCellH - 1, 0);
  con::printAt(0, 23, std::string(kCells, ' '), 7);
  con::printAt((con::kCols - static_cast<int>(kQuestion.size())) / 2, 23, kQuestion, 7);
  for (;;) {
    const int k = con::waitKey();
    if (k == 'Y' || k == 'y' || k == '+') return true;
    if (k == 'N' || k == 'n' || k == '-' || k == con::kKeyEsc) break;
  }
  under.restore();
  return false;
}

void askBeforeClosing(State& st) {
  // The question already shows (asked on the way out): a close of the window is no
  // answer to it, an interrupt ends at once.
  if (st.askingToEnd) {
    if (con::closeByInterrupt()) throw con::Quit{0};
    return;
  }
  if (mayEnd(st)) throw con::Quit{0};
}

}  // namespace player
