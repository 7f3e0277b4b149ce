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

namespace {

// The two main files from the tables, under the write scope of the caller.
void writeMainFiles(State& s) {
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

// What stood in the folder under one of a new scenario's names, found as a write of
// that name would find it.
struct Standing {
  std::string name;   // the name written
  std::string found;  // the file that a write of it replaces; empty when none
  bool readable = false;
  std::vector<unsigned char> bytes;
};

Standing standingUnder(const std::string& name) {
  Standing st;
  st.name = name;
  st.found = con::resolveForReading(name);
  if (st.found.empty()) return st;
  try {
    st.bytes = con::readFile(st.found);
    st.readable = true;
  } catch (const con::FileError&) {
    // No regular file (a folder, say) or unreadable: it is left as it is.
  }
  return st;
}

// Puts the folder back as it stood before the create began. Best effort: the error
// that ended the create is the one the author hears of.
void takeBack(const std::vector<Standing>& before) {
  for (const Standing& st : before) {
    try {
      if (st.found.empty()) {
        if (con::resolveForReading(st.name) == st.name) con::deleteFile(st.name);
      } else if (st.readable) {
        con::writeFileAtomic(st.found, st.bytes);
      }
    } catch (const con::FileError&) {
    }
  }
}

}  // namespace

void saveMainData(State& s) {
  WriteUnderWay writing(s, Screen::EditMenu);
  writeMainFiles(s);
}

void createScenarioFiles(State& s) {
  std::vector<Standing> before;
  before.push_back(standingUnder(scenario::definitionFileName(s.DA1)));
  before.push_back(standingUnder(scenario::rosterFileName(s.DA1)));
  for (int floor = 1; floor <= scenario::kFloors; ++floor)
    before.push_back(standingUnder(scenario::floorFileName(s.DA1, floor)));
  try {
    // A new scenario that cannot be written whole does not exist: the author starts
    // again from the top menu.
    WriteUnderWay writing(s, Screen::EditorTitle);
    writeMainFiles(s);
    for (int floor = 1; floor <= scenario::kFloors; ++floor) {
      for (auto& column : s.F)
        for (auto& square : column) square.fill(0);
      for (auto& message : s.MSX) message.assign(28, ' ');
      s.FS.fill(0);
      s.currentFloor = floor;
      s.TT[kTTFloorNumber] = static_cast<float>(floor);
      writeFloorFile(s);
    }
  } catch (...) {
    // Left for the top menu, or the program ends (the window closed during a key
    // wait, an error inside the handler): either way no part of a scenario stays.
    takeBack(before);
    throw;
  }
  s.currentFloor = scenario::kFloors + 1;
}

void writeFloorFile(State& s) {
  int floor = static_cast<int>(s.TT[kTTFloorNumber]);
  con::guarded([&] {
    s.currentFileName = scenario::floorFileName(s.DA1, floor);
    scenario::writeFloorFile(s, floor);
  });
}

void readFloorFile(State& s) {
  ReadingFor reading(s, kContextFloor);
  s.currentFileName = scenario::floorFileName(s.DA1, s.currentFloor);
  scenario::Check c = con::guardedValue<scenario::Check>(
      [&] { return scenario::readFloorFile(s, s.currentFloor); });
  // Another scenario's floor, another floor's file, or a damaged one.
  if (c != scenario::Check::Ok) con::resumeAt(Screen::FloorDataMismatch);
}

}  // namespace editor
