// The editor's file routines: the main save and the floor files, each operation under
// the error handler.
#include <functional>
#include <string>
#include <vector>

#include "console/files.h"
#include "editor/shell.h"
#include "scenario/datafiles.h"

namespace editor {

namespace {

// The two main files from the tables, and the files `more` adds, as one save that
// lands whole or not at all, under the write scope of the caller.
void writeMainFiles(State& s, const std::function<void(con::FileSet&)>& more = {}) {
  con::guarded([&] {
    s.currentFileName = scenario::definitionFileName(s.DA1);
    try {
      s.TT[kTTRosterKey] = static_cast<float>(scenario::saveMainData(s, s.ZP[0], more));
    } catch (const con::FileError& e) {
      s.currentFileName = e.fileName;
      throw;
    }
  });
  s.savedFloorRestrictions = s.TL;
  s.TT[kTTFloorSettingsChanged] = 0;
}

}  // namespace

void saveMainData(State& s) {
  WriteUnderWay writing(s, Screen::EditMenu);
  writeMainFiles(s);
}

void createScenarioFiles(State& s) {
  // Every floor of a new scenario starts empty.
  for (auto& column : s.F)
    for (auto& square : column) square.fill(0);
  for (auto& message : s.MSX) message.assign(28, ' ');
  s.FS.fill(0);
  // A new scenario that cannot be written whole does not exist: the seventeen files
  // are one save, and the author starts again from the top menu when it fails.
  WriteUnderWay writing(s, Screen::EditorTitle);
  writeMainFiles(s, [&](con::FileSet& set) {
    for (int floor = 1; floor <= scenario::kFloors; ++floor)
      set.add(scenario::floorFileName(s.DA1, floor),
              scenario::floorFileBytes(s, floor, scenario::drawMaskingKey()));
  });
  s.TT[kTTFloorNumber] = static_cast<float>(scenario::kFloors);
  s.currentFloor = scenario::kFloors + 1;
}

void writeFloorFile(State& s) {
  int floor = static_cast<int>(s.TT[kTTFloorNumber]);
  con::guarded([&] {
    s.currentFileName = scenario::floorFileName(s.DA1, floor);
    scenario::writeFloorFile(s, floor);
  });
}

void writeFloorFiles(State& s, const std::vector<int>& floors,
                     std::vector<std::vector<unsigned char>> contents) {
  con::guarded([&] {
    con::FileSet set = scenario::scenarioFileSet(s.DA1);
    for (size_t i = 0; i < floors.size(); ++i)
      set.add(scenario::floorFileName(s.DA1, floors[i]), std::move(contents[i]));
    s.currentFileName = floors.empty() ? std::string() : scenario::floorFileName(s.DA1, floors.front());
    try {
      set.commit();
    } catch (const con::FileError& e) {
      s.currentFileName = e.fileName;
      throw;
    }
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
