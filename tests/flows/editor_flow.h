// Runs the built editor through the headless console in a fresh folder and reads its
// screen dump, snapshots and log back.
#pragma once

#include <set>
#include <string>

#include "flow_harness.h"

namespace editor_flow {

namespace fs = std::filesystem;
using flow::Dump;
using flow::Outcome;
using flow::readBytes;
using flow::readLines;
using flow::utf8;

// Each test works in a fresh folder; the scenario files are the only files in it.
class EditorFlow : public flow::FreshFolder {
 protected:
  EditorFlow() : FreshFolder("zintak-flow") {}

  // Runs the editor in `work` with the keys (UTF-8, the --keys syntax).
  Outcome run(const std::string& keys, unsigned seed = 1) {
    return flow::run(ZINTAK_BIN, work, root, keys, seed);
  }
};

// The seventeen files of scenario `letter`: its definition and roster files and the
// floor files 1-15, named in upper-case hexadecimal.
inline std::set<std::string> scenarioFiles(const std::string& letter) {
  std::set<std::string> out = {letter + "-S.DAT", letter + "-C.DAT"};
  for (const char* f : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F"})
    out.insert(letter + "-" + f + "F.DAT");
  return out;
}

}  // namespace editor_flow
