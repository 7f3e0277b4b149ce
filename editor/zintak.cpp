#include "editor/zintak.h"

#include <cstdio>
#include <memory>

#include "console/console.h"
#include "console/files.h"
#include "editor/shell.h"
#include "editor/state.h"

namespace editor {

int run(int argc, char** argv) {
  if (!con::init(argc, argv, "Zintak")) return 2;
  int status = 0;
  try {
    auto state = std::make_unique<State>();
    runEditor(*state);
  } catch (const con::Quit& q) {
    status = q.status;
  } catch (const con::FatalError& e) {
    // An error while the error handler itself ran: reported, and the program ends.
    std::fprintf(stderr, "zintak: error %d%s%s\n", e.number, e.fileName.empty() ? "" : ": ",
                 e.fileName.c_str());
    status = 1;
  }
  con::shutdown();
  return status;
}

}  // namespace editor
