// In-process screen tests of the table editors: a new scenario's tables, keys typed
// ahead, the editor run until it returns or the keys run out.
#pragma once

#include "console/console.h"
#include "editor/tables/tables.h"
#include "editor_fixture.h"
#include "scenario/defaults.h"
#include "scenario/digits.h"

namespace editor_test {

class TablesTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    scenario::fillDefaultTables(*s);
    s->DA1 = "Z";
  }
  // Types `keys` and runs the editor: true when it returned by itself, false when it
  // was still waiting once the keys were used up.
  template <class F>
  bool run(const std::string& keys, F&& editorFn) {
    con::testing::type(keys);
    try {
      editorFn(*s);
    } catch (const con::Quit&) {
      return false;
    }
    return true;
  }
  bool monst(const std::string& keys) { return run(keys, editor::MONST); }
  bool item(const std::string& keys) { return run(keys, editor::ITEM); }
  bool look(int row, const std::string& keys) {
    s->TT[editor::kTTRosterRow] = static_cast<float>(row);
    return run(keys, editor::LOOK);
  }
  bool party(const std::string& keys) { return run(keys, editor::PARTY); }

  // A registered character in row c: status normal, class 0, level 1.
  void character(int c, const std::string& name = "ALICE") {
    s->CX[c] = name;
    s->C[c][0] = 1;
    s->C[c][1] = 100;
    s->C[c][2] = 1;
    s->C[c][4] = s->C[c][5] = 10;
  }
};

}  // namespace editor_test
