// The training grounds' flow: its steps and the data that lives while TRAIN runs.
#pragma once

#include "player/state.h"

namespace player::chars {

enum class TrainStep {
  Menu,
  Create,
  RosterList,
  AskCharacter,
  CharacterMenu,
  ShowSheet,
  Rename,
  Delete,
  Reorder,
  ClassChange,
  ExperienceTable,
  DeleteAll,
  NewGame,
  Leave,
};

struct Training {
  State& st;
  int chosen = 0;          // roster row being worked on
  int choice = 0;          // last accepted key of the character menu
  int listed = 0;          // lines of the last roster list
  bool sheetShown = false; // the character sheet (not the list) is on screen
};

// The creation of one character (identity, race, ability points, class, spells).
TrainStep createCharacter(Training& t);
// The class change of the chosen row, with the sheet on screen.
TrainStep classChange(Training& t);
// The two pages of the experience table.
TrainStep experienceTable(Training& t);

// Reads a typed yes/no line of the training grounds: exactly Y, y or + is yes, N, n or
// - is no; anything else is neither (the caller asks again).
enum class Answer { Yes, No, Other };
Answer yesNoAnswer(std::string_view line);

// A blank roster row: name empty, every element 0 except the age field (-32000) and
// the once-only monster flag of element 10 (10000 when it was above 9999); counters 0.
void blankRosterRow(State& st, int r);

}  // namespace player::chars
