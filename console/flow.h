// The flow of control both programs are written in.
//
// - A screen (a place that is jumped to and never returns) is a function that returns
//   the next screen; each program's main loop dispatches over its Screen enum, so the
//   stack stays flat however long the user plays. One table per program (a function
//   with a switch over the whole enum, which the build refuses to leave incomplete)
//   says which screens exist and which are built.
// - A flow with sub-screens of its own (a facility's menus, the walk, the camp, a
//   fight, a mode of the map editor) has its own Step enum ending in `Leave`, a struct
//   for the data that lives as long as the flow, and a step table of the same kind:
//   runSteps() runs step after step until one returns Step::Leave. A step decides
//   where the program goes afterwards by setting the flow's `next` screen.
// - An error handler that leaves the failed operation throws ResumeAt<Screen> of its
//   program, which unwinds to that program's dispatcher (see console/files.h for
//   retry and skip).
// - What an error handler reads to decide (the error context) is set for a stretch of
//   code by a Scoped object, which puts the previous value back when it ends.
#pragma once

#include <utility>

namespace con {

// Thrown by an error handler to continue at a screen of the program's dispatcher.
template <class Screen>
struct ResumeAt {
  Screen screen;
};

template <class Screen>
[[noreturn]] void resumeAt(Screen screen) {
  throw ResumeAt<Screen>{screen};
}

// Sets `var` to `value` for the life of the object, then puts the old value back
// (also when the stretch is left by an exception).
template <class T>
class Scoped {
 public:
  template <class U>
  Scoped(T& var, U&& value) : var_(var), old_(std::move(var)) {
    var_ = std::forward<U>(value);
  }
  ~Scoped() { var_ = std::move(old_); }
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;

 private:
  T& var_;
  T old_;
};
template <class T, class U>
Scoped(T&, U&&) -> Scoped<T>;

// A step of a flow: it works on the flow's data and returns the next step.
template <class Step, class Flow>
using StepFn = Step (*)(Flow&);

// The step table of a flow: a function from a step to the function that runs it.
template <class Step, class Flow>
using StepTable = StepFn<Step, Flow> (*)(Step);

// Runs the flow from `first` until a step returns Step::Leave.
template <class Step, class Flow>
void runSteps(Flow& flow, Step first, StepTable<Step, Flow> table) {
  for (Step s = first; s != Step::Leave;) s = table(s)(flow);
}

}  // namespace con
