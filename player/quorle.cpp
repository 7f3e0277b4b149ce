#include "player/quorle.h"

#include "console/console.h"

namespace player {

int run(int argc, char** argv) {
  if (!con::init(argc, argv, "Quorle")) return 2;
  int status = 0;
  try {
    con::cls();
    con::printAt(30, 11, "Ｑｕｏｒｌｅ", 6);
    con::printAt(31, 16, "Hit Any Key", 7);
    con::waitKey();
  } catch (const con::Quit& q) {
    status = q.status;
  }
  con::shutdown();
  return status;
}

}  // namespace player
