// The squares that speak: floor messages, riddles, pictures and square message files.
// Message, message-file and picture squares show themselves only to a party facing
// one of their directions; the riddle asks whatever the facing.
#include <algorithm>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/files.h"
#include "console/sjis.h"
#include "player/detail.h"
#include "player/dungeon/squares.h"
#include "player/dungeon/view.h"
#include "player/routines.h"
#include "player/screens.h"
#include "scenario/squares.h"

namespace player::dungeon {

namespace {

// A square message file shows its first 20 lines, each from column 9 of its own row.
constexpr int kMessageFileLines = 20;
constexpr int kMessageFileCol = 9;

// The cells from column 9 of row `row` to the last cell of the screen: a longer line
// wraps onto the rows below as any text does, and past the last cell it would scroll
// the screen.
constexpr size_t cellsFrom(int row) {
  return size_t(con::kRows - 1 - row) * con::kCols + size_t(con::kCols - kMessageFileCol);
}

// The most of a file the screen can show: every line filling the rest of the screen,
// with its line end. A line longer than that is cut where the screen ends and is the
// last one shown, so nothing beyond this start of the file is ever needed, however long
// the file (one line that never ends, say).
constexpr size_t kMessageFileStart = [] {
  size_t n = 0;
  for (int row = 1; row <= kMessageFileLines; ++row) n += cellsFrom(row) + 2;
  return n;
}();

// How many bytes of `text`, printed from column 9 of `row`, stay on the screen: a
// double-byte character that would stand in the last column moves to the next row.
size_t bytesShown(std::string_view text, int row) {
  int col = kMessageFileCol;
  size_t i = 0;
  while (i < text.size()) {
    const bool wide = con::sjis::isLead(uint8_t(text[i])) && i + 1 < text.size() &&
                      con::sjis::isTrail(uint8_t(text[i + 1]));
    const int width = wide ? 2 : 1;
    if (col >= con::kCols || (width == 2 && col == con::kCols - 1)) {
      if (row == con::kRows - 1) break;
      ++row;
      col = 0;
    }
    col += width;
    i += size_t(width);
  }
  return i;
}

// The end of a message file's screen: "Hit Any Key", then the dungeon screen again.
void messageFileEnd(State& st) {
  con::color(6);
  con::printAt(29, 23, "Hit Any Key");
  con::waitKey();
  con::cls();
  redrawView(st);
}

bool facingMatches(const Walk& w) {
  const long combination = squareParam(w, kPlaneWest) + 1;
  const int facing = whole(w.st.P[kPPosition]) % 100;
  return scenario::facingCombinationHolds(static_cast<int>(std::min(combination, 99L)), facing);
}

// The floor message of the square's hundreds digit, centred on column 40 of row 9.
void showFloorMessage(Walk& w) {
  drawMessageBox();
  const std::string t = scenario::shownMessage(
      floorMessage(w.st, scenario::riddleQuestion(w.st.F[w.x][w.y][kPlaneSquare])));
  const int l = scenario::messageTextLength(t);
  con::printAt(40 - (l + 1) / 2, 9, t);
  con::printAt(34, 11, "Hit Any Key");
  con::waitKey();
}

Step riddle(Walk& w) {
  State& st = w.st;
  const auto& sq = st.F[w.x][w.y];
  clearMessageBox(st);
  drawMessageBox();
  con::printAt(32, 9, "答は何ですか ?");
  con::locate(26, 11);
  const std::string typed = con::inputRaw("");
  clearMessageBox(st);
  drawMessageBox();
  const std::string answer = floorMessage(st, scenario::riddleAnswerMessage(sq[kPlaneWest]));
  const bool right = scenario::riddleAnswerAccepted(answer, typed);
  con::printAt(36, 10, right ? "正解です" : "違います");
  const long x = right ? scenario::riddleRightEast(sq[kPlaneSquare]) : squareParam(w, kPlaneSouth);
  const long y = right ? scenario::riddleRightNorth(sq[kPlaneWest]) : squareParam(w, kPlaneRoom);
  TMWAIT(st);
  clearMessageBox(st);
  // A square off the map is no destination: the party stays where it is.
  if (x < 0 || x >= scenario::kMapSize || y < 0 || y >= scenario::kMapSize) {
    redrawView(st);
    return Step::WalkLoop;
  }
  // The square left is recorded whole (floor and facing too), so that an escape or a
  // floor loader's restore later never pairs this square with another floor.
  st.P[kPPrevSquare] = st.P[kPSquare];
  st.P[kPPrevPosition] = st.P[kPPosition];
  st.P[kPSquare] = static_cast<float>(x * 100 + y);
  return Step::SquareArrival;
}

Step messageFile(Walk& w) {
  State& st = w.st;
  const std::string name = squareFileName(squareParam(w, kPlaneSquare), "C.DAT");
  if (name.empty()) return Step::WalkLoop;
  {
    // A message file that cannot be read (one that may not be opened, a read that
    // fails) is a square without its text, as a missing one is: it never ends the game.
    // Only the end of a short file keeps its own way, to the key wait.
    con::HandlerScope handler([&st](const con::FileError& e) {
      playerErrorHandler(st, e.number == con::kErrPastEnd ? e.number : con::kErrNotFound);
    });
    // Only while the file is read: a later error elsewhere is none of this square's.
    con::Scoped context(st.errorContext, State::ErrorContext::SquareMessage);
    con::color(6);
    std::optional<con::LineReader> file;
    if (!con::guarded([&] { file.emplace(con::readFileStart(name, kMessageFileStart), name); }))
      return Step::WalkLoop;
    con::cls();
    for (int i = 1; i <= kMessageFileLines; ++i) {
      std::string text;
      if (!con::guarded([&] { text = file->line(); })) break;
      const size_t shown = bytesShown(text, i);
      con::printAt(kMessageFileCol, i, std::string_view(text).substr(0, shown));
      if (shown < text.size()) break;  // the screen is full
    }
  }
  messageFileEnd(st);
  return Step::WalkLoop;
}

}  // namespace

Step messageSquare(Walk& w) {
  if (w.code != kSquareRiddle && !facingMatches(w)) return Step::EncounterTests;
  if (w.code == kSquareMessageFile) return messageFile(w);
  showFloorMessage(w);
  if (w.code == kSquareRiddle) return riddle(w);
  clearMessageBox(w.st);
  redrawView(w.st);
  return Step::WalkLoop;
}

Step pictureSquare(Walk& w) {
  State& st = w.st;
  if (!facingMatches(w)) return Step::EncounterTests;
  const std::string name = squareFileName(squareParam(w, kPlaneSquare), "G.BMP");
  if (name.empty()) return Step::WalkLoop;
  {
    // A picture that cannot be read is a square without its picture, as a missing one
    // is: it never ends the game.
    con::HandlerScope handler([&st](const con::FileError& e) {
      const bool unreadable = e.number == con::kErrPictureUnreadable || e.number == con::kErrNotReady;
      playerErrorHandler(st, unreadable ? con::kErrNotFound : e.number);
    });
    con::Scoped context(st.errorContext, State::ErrorContext::SquarePicture);
    if (con::guarded([&] { con::loadPicture(name); })) con::drawPicture(260, 155, 379, 274);
  }
  // The picture stays on the screen until the view is drawn again.
  con::freePicture();
  return Step::WalkLoop;
}

}  // namespace player::dungeon

namespace player {

Screen endSquarePicture(State&) {
  con::freePicture();
  return Screen::DungeonWalkLoop;
}

Screen squareMessageEnd(State& st) {
  dungeon::messageFileEnd(st);
  return Screen::DungeonWalkLoop;
}

}  // namespace player
