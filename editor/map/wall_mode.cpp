// Wall mode: the 22 wall keys set the west or south side of the cursor square, each
// change drawn on the grid at once; P switches the 3-D check on and off, O goes back
// to the mode menu and Q finishes the floor.
#include <optional>

#include "console/console.h"
#include "editor/map/map_flow.h"

namespace editor::map {

namespace {

void blankRightPanel() {
  for (int row = 0; row <= 23; ++row) blanks(47, row, 32);
}

}  // namespace

Step wallMode(MapWork& w) {
  w.mode = kMapModeWall;
  w.checkOn = false;
  con::color(6);
  for (;;) {
    showWallLegend();
    // The loop head: the marker drawn afresh where the cursor stands.
    for (bool legend = false; !legend;) {
      drawCursorMarker(w.cursor, 0);
      drawCursorMarker(w.cursor);
      con::color(6);
      // The key read: commands that change nothing on the grid come back here, not to
      // the loop head.
      for (bool head = false; !head && !legend;) {
        const int key = w.checkOn ? wallCheckKeys(w.s, w.U, w.cursor) : moveGridCursor(w);
        if (std::optional<WallKey> k = wallKeyFor(key)) {
          storeWallCode(w.s, w.cursor, k->side, k->code);
          if (w.checkOn) wallCheckRefresh(w.s, w.U, w.cursor);
          head = true;
          continue;
        }
        switch (upper(key)) {
          case 'O':
            w.checkOn = false;
            eraseWallCheck();
            blankRightPanel();
            blanks(12, 23, 24);
            return Step::ModeMenu;
          case 'P':
            w.checkOn = !w.checkOn;
            if (w.checkOn) {
              wallCheckView(w.s, w.U, w.cursor);
            } else {
              eraseWallCheck();
              legend = true;
            }
            break;
          case 'Q': return Step::Finish;
          case '=': clearGridText(w); break;
          case '+': showRoomMarks(w); break;
          case '*': showFloorSymbols(w); break;
          default: break;  // the cursor and check keys have done their work already
        }
      }
    }
  }
}

}  // namespace editor::map
