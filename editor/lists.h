// The numbered reference lists that the editors show beside a question asking for an
// item, a monster or a miracle kind by its number. Each clears the screen, draws the
// whole list, reads no key, changes no table and leaves text colour 6 set.
#pragma once

#include "editor/state.h"

namespace editor {

void IHYOJI(const State& s);   // items 1-120, six columns of 20; rows 20-23 stay free
void MHYOJI(const State& s);   // monsters 1-120 (MX(0..119)), the same layout
void MIRACLE(const State& s);  // miracle kinds 1-38; rows 21-23 stay free

}  // namespace editor
