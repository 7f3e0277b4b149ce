// The ends of the main flow: the error handler and the fatal error screen, the data
// mismatch report, the party loss, the roster saves of the camp and quitting.
#include "console/console.h"
#include "console/files.h"
#include "player/detail.h"
#include "player/routines.h"
#include "player/screens.h"
#include "scenario/datafiles.h"

namespace player {

namespace {

// How long the mismatch report stands at least: one second of polls, or until a key.
constexpr long kMismatchPolls = 400;

// The error line the fatal error screen shows: where the error happened.
constexpr int kLineRosterWrite = 2;

}  // namespace

void resumeAt(Screen s) { con::resumeAt(s); }

void playerErrorHandler(State& st, int errorNumber) {
  if (st.errorPhase < 2) con::cls();
  if (errorNumber == con::kErrPastEnd && st.errorPhase == 5) resumeAt(Screen::SquareMessageEnd);
  con::color(6);
  con::printAt(19, 11, blanks(50));
  con::locate(23, 11);
  if (errorNumber != con::kErrNotFound) {
    st.errorNumber = errorNumber;
    resumeAt(Screen::FatalError);
  }
  if (st.errorPhase == 3) resumeAt(Screen::EndSquarePicture);
  if (st.errorPhase == 5) {
    st.errorPhase = 0;
    resumeAt(Screen::DungeonWalkLoop);
  }
  con::printAt(23, 11, "その名のシナリオはありません");
  con::printAt(33, 15, "Hit Any Key");
  st.key = std::string(1, static_cast<char>(con::waitKey()));
  resumeAt(Screen::StartScenario);
}

Screen fatalErrorScreen(State& st) {
  // Shown again after every key: only closing the window ends it.
  for (;;) {
    con::color(6);
    con::printAt(28, 12, "ウィンドウを閉じてください");
    con::printAt(30, 15, numberText(st.errorNumber) + numberText(st.errorLine));
    con::waitKey();
  }
}

Screen playerDataMismatch(State& st) {
  con::locate(28, 15);
  con::printLine("   ＤＡＴＡが違います");
  // The report stays readable whatever the message pause setting: a second, or a key.
  const int key = con::waitKey(kMismatchPolls);
  if (key >= 0) st.key = std::string(1, static_cast<char>(key));
  return Screen::StartScenario;
}

void CHWRT(State& st) {
  // The roster file is replaced only by a complete new one: a failed write leaves the
  // previous file as it was, and the player names the error instead of ending silently.
  con::HandlerScope own([&st](const con::FileError& e) {
    st.errorNumber = e.number;
    st.errorLine = kLineRosterWrite;
    con::cls();
    resumeAt(Screen::FatalError);
  });
  con::guarded([&st] { scenario::writeRosterFile(st, st.TT[kTTPause]); });
}

void clearPartyAndSave(State& st) {
  st.P.fill(0);
  saveRosterAndReturn(st);
}

void saveRosterAndReturn(State& st) { CHWRT(st); }

namespace {

Screen partyLoss(State& st) {
  TMWAIT(st);
  con::flushKeys();
  con::printAt(33, 14, "Hit Any Key");
  st.key = std::string(1, static_cast<char>(con::waitKey()));
  const int size = partySize(st);
  const int floor = st.currentFloor;
  for (int s = 1; s <= size; ++s) {
    auto& rec = st.C[memberRow(st, s)];
    if (rec[kCStatus] < kStatusDead || st.lossStatus == kStatusLost) {
      rec[kCStatus] = static_cast<float>(st.lossStatus);
    }
    rec[kCFloorLevel] = static_cast<float>(floor * 1000 + whole(rec[kCFloorLevel]) % 1000);
    rec[kCLeftAt] = static_cast<float>((whole(st.P[kPPosition]) % 100) * 10000 + whole(st.P[kPSquare]));
  }
  st.P.fill(0);
  for (auto& row : st.A) row.fill(0);
  CHWRT(st);
  con::cls();
  return Screen::TownMenuSecond;
}

}  // namespace

Screen partyWipedOut(State& st) {
  con::cls();
  con::color(6);
  st.lossStatus = kStatusDead;
  con::printAt(29, 11, "全員倒れてしまった !");
  return partyLoss(st);
}

Screen partyInRock(State& st) {
  con::cls();
  con::color(6);
  st.lossStatus = kStatusLost;
  con::printAt(31, 11, "岩の中にいる !!");
  return partyLoss(st);
}

Screen quitPlayer(State&) {
  con::cls();
  return Screen::End;
}

}  // namespace player
