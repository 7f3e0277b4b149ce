// The ends of the main flow: the error handler and the fatal error screen, the data
// mismatch report, the party loss, the roster saves of the camp and quitting.
#include <memory>

#include "console/console.h"
#include "console/files.h"
#include "player/close.h"
#include "player/detail.h"
#include "player/routines.h"
#include "player/screens.h"
#include "scenario/datafiles.h"
#include "scenario/saved.h"

namespace player {

namespace {

// How long the mismatch report stands at least: one second of polls, or until a key.
constexpr long kMismatchPolls = 400;

// The error line the fatal error screen shows: where the error happened.
constexpr int kLineLoad = 1;
constexpr int kLineRosterWrite = 2;

using Context = State::ErrorContext;

// Why a file could not be written, in the words the system uses for its disks;
// empty for an error that names no cause the user can mend.
std::string writeFailureText(int errorNumber) {
  switch (errorNumber) {
    case con::kErrDiskFull: return "ＤＩＳＫにスペースがないです";
    case con::kErrNotReady: return "ＤＩＳＫがセットされてません";
    case con::kErrWriteProtected:
    case con::kErrInUse:
    case con::kErrAccess: return "ＤＩＳＫが書き込み禁止です　";
    case con::kErrBeingSaved: return "他のプログラムがＳＡＶＥ中です　後でもう一度どうぞ";
    default: return {};
  }
}

}  // namespace

std::string readFailureText(int errorNumber) {
  return errorNumber == con::kErrNotReady || errorNumber == con::kErrBeingSaved ? writeFailureText(errorNumber)
                                                                                : "ＤＡＴＡが違います";
}

namespace {

// The report of a file error the user can do something about: the text at row 11,
// "Hit Any Key" under it, and the key.
void reportAndWait(State& st, const std::string& text) {
  con::color(6);
  con::printAt(23, 11, text);
  con::printAt(33, 15, "Hit Any Key");
  st.key = std::string(1, static_cast<char>(con::waitKey()));
}

}  // namespace

void resumeAt(Screen s) { con::resumeAt(s); }

void playerErrorHandler(State& st, int errorNumber, bool finishing) {
  const Context context = st.errorContext;
  const bool overSquare = context == Context::SquarePicture || context == Context::SquareMessage;
  if (!overSquare) con::cls();
  if (errorNumber == con::kErrPastEnd && context == Context::SquareMessage) {
    resumeAt(Screen::SquareMessageEnd);
  }
  con::color(6);
  con::printAt(19, 11, blanks(50));
  con::locate(23, 11);
  if (context == Context::ScenarioLoad && finishing) {
    // A stopped save the load could not finish: nothing read is damaged; the user hears
    // the disk's message, as for a save that fails, and may name the scenario again
    // (the save stays, for the next load to finish).
    const std::string text = writeFailureText(errorNumber);
    reportAndWait(st, text.empty() ? writeFailureText(con::kErrWriteProtected) : text);
    resumeAt(Screen::StartScenario);
  }
  if (context == Context::ScenarioLoad && errorNumber != con::kErrNotFound) {
    // The files are there but cannot be read (or stop being readable half-way): the
    // user hears why and may name the scenario again, as after a mismatch.
    reportAndWait(st, readFailureText(errorNumber));
    resumeAt(Screen::StartScenario);
  }
  if (errorNumber != con::kErrNotFound) {
    st.errorNumber = errorNumber;
    st.errorLine = context == Context::ScenarioLoad ? kLineLoad : 0;
    resumeAt(Screen::FatalError);
  }
  // The square's own scope puts the context back to None as the resume unwinds it.
  if (context == Context::SquarePicture) resumeAt(Screen::EndSquarePicture);
  if (context == Context::SquareMessage) resumeAt(Screen::DungeonWalkLoop);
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

namespace {

enum class RosterWrite { Write, Keep, Declined, NoDefinition };

// Before the roster is written: whether another program has saved the roster file
// since this one read or wrote it, and if so what becomes of this save. With nothing
// of its own to add the player keeps the other save as it is; otherwise the player
// is asked whether to write over it. Declined, the game stays in memory as after a
// failed write, to be saved later. `basis` gets the fingerprint of the roster file the
// decision was made on, `beside` the definition the roster is to be numbered against:
// the one on the disk now. The roster last read or written is compared with the one on
// the disk numbered alike, so that an editor's carrying of its changes into the roster
// is no game saved. NoDefinition when the definition on the disk changed and is none of
// this scenario: no roster is written beside it. A look at the disk that fails is
// con::FileError, nothing decided.
RosterWrite beforeRosterWrite(State& st, uint64_t& basis, scenario::RosterBasis& beside) {
  for (;;) {
    const std::optional<scenario::RosterBasis> onDisk =
        scenario::definitionBasisOnDisk(st, st.definitionSeen, st.definitionRead);
    if (!onDisk) return RosterWrite::NoDefinition;
    beside = *onDisk;
    // A file that is gone, or one that reads whole and does not open, holds nobody's game.
    const scenario::OnDisk disk =
        scenario::rosterOnDisk(st, st.rosterSeen, scenario::carryRoster(st.rosterRead, st.definitionRead, beside));
    basis = disk.hash;
    if (!disk.changed || !disk.opens) return RosterWrite::Write;
    scenario::Roster now = scenario::rosterOf(st);
    now.B[kBMessagePause] = st.TT[kTTPause];
    if (now == st.rosterAsSeen) return RosterWrite::Keep;
    con::cls();
    con::color(6);
    con::printAt(16, 11, "他のプログラムがＳＡＶＥしました　上書きしますか ?");
    con::printAt(33, 14, "Hit Y - N Key");
    con::flushKeys();
    const char answer = askYesNo(st);
    con::cls();
    // A save made while the player was answering is another save: asked about anew.
    if (scenario::fileHash(scenario::rosterFileName(st.DA1)) != disk.hash) continue;
    return answer == 'Y' ? RosterWrite::Write : RosterWrite::Declined;
  }
}

// The game's roster written beside the definition `beside`: numbered against it when
// it is not the one the game was read with. The game in memory keeps its own numbers.
void writeRoster(State& st, const scenario::RosterBasis& beside) {
  if (beside == st.definitionRead) {
    scenario::writeRosterFile(st, st.TT[kTTPause], &st.rosterSeen);
    return;
  }
  auto carried = std::make_unique<scenario::Tables>(st);
  scenario::putRoster(*carried, scenario::carryRoster(scenario::rosterOf(st), st.definitionRead, beside));
  scenario::writeRosterFile(*carried, st.TT[kTTPause], &st.rosterSeen);
  // What the write leaves in the tables besides: the message pause and the check values.
  st.B[kBMessagePause] = carried->B[kBMessagePause];
  scenario::setCharacterCheckValues(st);
}

}  // namespace

bool CHWRT(State& st) {
  // The roster file is replaced only by a complete new one: a failed write leaves the
  // previous file as it was. The user is told why, and the flow goes on where the save
  // was asked, with the game's progress still in memory, so it can be saved again
  // once the disk is mended.
  con::HandlerScope own([&st](const con::FileError& e) -> con::HandlerAnswer {
    const std::string text = writeFailureText(e.number);
    con::cls();
    if (text.empty()) {
      st.errorNumber = e.number;
      st.errorLine = kLineRosterWrite;
      resumeAt(Screen::FatalError);
    }
    reportAndWait(st, text);
    return con::HandlerAnswer::Skip;
  });
  for (;;) {
    uint64_t basis = 0;
    auto beside = std::make_unique<scenario::RosterBasis>();
    // The looks at the disk are part of the save: one that fails is reported as a
    // failed write is, and the game stays in memory.
    RosterWrite decision = RosterWrite::Declined;
    if (!con::guarded([&] { decision = beforeRosterWrite(st, basis, *beside); })) return false;
    switch (decision) {
      case RosterWrite::Write: break;
      case RosterWrite::Keep: return true;
      case RosterWrite::Declined: return false;
      case RosterWrite::NoDefinition:
        // What stands beside the roster is no definition of this scenario: the game is
        // kept in memory, to be saved once the scenario's files are right again.
        con::cls();
        reportAndWait(st, "ＤＡＴＡが違います");
        return false;
    }
    bool stale = false;
    const bool written = con::guarded([&st, &stale, &beside, basis] {
      stale = !scenario::writeIfUnchanged(st.DA1, {{scenario::rosterFileName(st.DA1), basis}}, [&st, &beside] {
        writeRoster(st, *beside);
        st.rosterRead = st.rosterAsSeen = scenario::rosterOf(st);
      });
    });
    // Another program saved after the decision and before the write: decided anew.
    if (stale) continue;
    if (written) rememberSavedGame(st);
    return written;
  }
}

bool clearPartyAndSave(State& st) {
  st.P.fill(0);
  return saveRosterAndReturn(st);
}

bool saveRosterAndReturn(State& st) { return CHWRT(st); }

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
  // A roster that could not be written has been reported; the town goes on with the
  // loss in memory, to be saved with the next save.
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
