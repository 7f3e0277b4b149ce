/*
 * Checks error handling, scoped values, typed resumes and step runs by their visible effects. The
 * handler test counts how often a failing functor is run and which errors reach the handler. The
 * step tests drive a small state machine whose functions return the next step and share one struct
 * as state.
 */
#include "console/flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/files.h"

namespace {

struct Flaky {
  int failures;
  int error = 72;
  int runs = 0;
  void operator()() {
    ++runs;
    // The post-decrement compares the old count: with failures 2, runs 1 and 2 throw and run 3
    // returns.
    if (failures-- > 0) throw con::FileError{error, "F.DAT"};
  }
};

TEST(Handlers, SkipGivesUpTheOperationAndTheFlowGoesOn) {
  std::vector<int> seen;
  con::HandlerScope scope([&](const con::FileError& e) {
    seen.push_back(e.number);
    return e.number == 60 ? con::HandlerAnswer::Skip : con::HandlerAnswer::Retry;
  });
  Flaky picture{5, 60};
  // std::ref keeps the count in this object, so runs can be read afterwards.
  EXPECT_FALSE(con::guarded(std::ref(picture)));
  EXPECT_EQ(picture.runs, 1);
  Flaky disk{2, 72};
  EXPECT_TRUE(con::guarded(std::ref(disk)));
  EXPECT_EQ(disk.runs, 3);
  EXPECT_EQ(seen, (std::vector<int>{60, 72, 72}));

  // A skipped value is empty; a completed one is there.
  EXPECT_FALSE(con::guardedOptional<int>([]() -> int { throw con::FileError{60, "P.BMP"}; }));
  EXPECT_EQ(con::guardedOptional<int>([] { return 4; }), 4);
  EXPECT_EQ(con::guardedValue<int>([]() -> int { throw con::FileError{60, "P.BMP"}; }), 0);
}

TEST(Flow, ScopedPutsThePreviousValueBackOnEveryWayOut) {
  enum class Context { Creating, Opening, Floor };
  Context c = Context::Creating;
  {
    con::Scoped opening(c, Context::Opening);
    EXPECT_EQ(c, Context::Opening);
    try {
      con::Scoped floor(c, Context::Floor);
      EXPECT_EQ(c, Context::Floor);
      // The throw unwinds the inner Scoped before the catch body runs, leaving Opening in place.
      con::resumeAt(3);
    } catch (const con::ResumeAt<int>& r) {
      EXPECT_EQ(r.screen, 3);
    }
    EXPECT_EQ(c, Context::Opening);
  }
  EXPECT_EQ(c, Context::Creating);
}

TEST(Flow, ResumeTargetsAreTypedPerProgram) {
  enum class EditorScreen { EditMenu };
  enum class PlayerScreen { TownMenu };
  try {
    try {
      // Both enumerators have the value 0, so only the enum's type can tell the two handlers
      // apart.
      con::resumeAt(PlayerScreen::TownMenu);
    } catch (const con::ResumeAt<EditorScreen>&) {
      ADD_FAILURE() << "another program's resume must not be caught";
    }
  } catch (const con::ResumeAt<PlayerScreen>& r) {
    EXPECT_EQ(r.screen, PlayerScreen::TownMenu);
  }
}

// A small flow: a menu that counts down and leaves, recording its way.
enum class Step { Menu, Count, Leave };
struct Counter {
  int left = 3;
  std::string trace;
  int next = 0;  // where the program goes afterwards
};
Step menu(Counter& f) {
  f.trace += 'm';
  if (f.left <= 0) {
    f.next = 7;
    return Step::Leave;
  }
  return Step::Count;
}
Step count(Counter& f) {
  f.trace += 'c';
  --f.left;
  return Step::Menu;
}
con::StepFn<Step, Counter> stepOf(Step s) {
  switch (s) {
    case Step::Menu: return menu;
    case Step::Count: return count;
    case Step::Leave: break;
  }
  // Leave has no function; the null pointer stands for the end of the run.
  return nullptr;
}

TEST(Flow, StepsRunUntilOneLeaves) {
  Counter f;
  con::runSteps(f, Step::Menu, stepOf);
  EXPECT_EQ(f.trace, "mcmcmcm");
  EXPECT_EQ(f.next, 7);
  Counter g;
  g.left = 0;
  con::runSteps(g, Step::Count, stepOf);
  // Starting at Count takes left from 0 to -1, which is why menu tests <= 0 and not == 0.
  EXPECT_EQ(g.trace, "cm");
}

}  // namespace
