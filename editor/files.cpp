// The editor's file routines: the main save and the floor files, each operation under
// the error handler.
#include <optional>
#include <string>
#include <vector>

#include "console/files.h"
#include "editor/shell.h"
#include "scenario/datafiles.h"

namespace editor {

namespace {

// What stood under a file's exact name before a save replaced it.
struct Previous {
  enum Kind { Unknown, Absent, Present } kind = Unknown;
  std::vector<unsigned char> bytes;
};

Previous previousContent(const std::string& name) {
  Previous p;
  // The save writes the exact name; a file found only by its letter case is another.
  if (con::resolveForReading(name) != name) {
    p.kind = Previous::Absent;
    return p;
  }
  try {
    p.bytes = con::readFile(name);
    p.kind = Previous::Present;
  } catch (const con::FileError&) {
    // Unreadable: nothing can be put back, so nothing is touched after a failure.
  }
  return p;
}

}  // namespace

void saveMainData(State& s) {
  WriteUnderWay writing(s, Screen::EditMenu);
  const std::string definition = scenario::definitionFileName(s.DA1);
  const std::string roster = scenario::rosterFileName(s.DA1);
  con::guarded([&] {
    s.currentFileName = definition;
    // The definition file is replaced first. When the roster file then cannot be
    // written, the definition file is put back as it was, so the two files on disk
    // always belong to the same save.
    Previous before = previousContent(definition);
    try {
      s.TT[kTTRosterKey] = static_cast<float>(scenario::saveMainData(s, s.ZP[0]));
    } catch (const con::FileError& e) {
      s.currentFileName = e.fileName;
      if (e.fileName == roster) {
        try {
          if (before.kind == Previous::Present) con::writeFileAtomic(definition, before.bytes);
          if (before.kind == Previous::Absent) con::deleteFile(definition);
        } catch (const con::FileError&) {
          // The roster's own error is the one reported.
        }
      }
      throw;
    }
  });
  s.savedFloorRestrictions = s.TL;
  s.TT[kTTFloorSettingsChanged] = 0;
}

void writeFloorFile(State& s) {
  int floor = static_cast<int>(s.TT[kTTFloorNumber]);
  con::guarded([&] {
    s.currentFileName = scenario::floorFileName(s.DA1, floor);
    scenario::writeFloorFile(s, floor);
  });
}

void readFloorFile(State& s) {
  s.errorContext = kContextFloor;
  s.currentFileName = scenario::floorFileName(s.DA1, s.currentFloor);
  scenario::Check c = con::guardedValue<scenario::Check>(
      [&] { return scenario::readFloorFile(s, s.currentFloor); });
  // Another scenario's floor, another floor's file, or a damaged one.
  if (c != scenario::Check::Ok) con::resumeAt(Screen::FloorDataMismatch);
}

}  // namespace editor
