#include "editor/map/maze.h"

#include <array>
#include <vector>

#include "console/console.h"
#include "editor/shell.h"
#include "scenario/basic.h"
#include "scenario/codes.h"
#include "scenario/datafiles.h"
#include "scenario/digits.h"

namespace editor {

namespace {

using scenario::kMapSize;
using scenario::Square;
using scenario::WallRef;

// Visit marks of the carving. A square is visited when its mark is not 0.
enum Mark : int {
  kUnvisited = 0,
  kCorridor = 1,     // the start, an open step's square, a later walk's first square, a room exit
  kClosedDoor = 2,   // reached by a closing door
  kRoomSquare = 4,
  kRoomEntrance = 5, // entered by a door step
};

// A square given relative to the walker: so many squares to its right and ahead.
struct Rel {
  int right, ahead;
};

// The frame squares 1-14 around a walker that has just stepped through a door (index 0
// unused).
constexpr std::array<Rel, 15> kFrame{{{0, 0},
                                      {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {1, -1}, {2, 0},
                                      {2, 1}, {1, 2}, {0, 2}, {-1, 2}, {-2, 1}, {-2, 0}, {-1, -1}}};

// A room shape: the frame squares it needs unvisited besides square 3, its room squares
// besides the entrance, the squares its exit may open into, and where a walker that
// finds no exit ends its walk.
struct Shape {
  std::array<int, 5> needs;
  int needCount;
  std::array<int, 5> room;
  int roomCount;
  std::array<int, 9> exits;
  int exitCount;
  std::array<int, 5> fallback;
  int fallbackCount;
};
constexpr std::array<Shape, 3> kShapes{{
    // three squares across, two deep
    {{1, 2, 4, 5}, 4, {1, 2, 3, 4, 5}, 5, {6, 7, 8, 9, 10, 11, 12, 13, 14}, 9, {1, 2, 3, 4, 5}, 5},
    // 2 x 2 on the right
    {{1, 2}, 2, {1, 2, 3}, 3, {4, 5, 6, 7, 8, 9, 10}, 7, {1, 2, 3}, 3},
    // 2 x 2 on the left
    {{4, 5}, 2, {3, 4, 5}, 3, {1, 2, 10, 11, 12, 13, 14}, 7, {3, 4, 5}, 3},
}};

enum class StepKind { Open, Door, Closing };

class Carver {
 public:
  Carver(State& s, MazeCarry& carry) : s_(s), carry_(carry) {}

  void run() {
    floor_ = scenario::whole(s_.TT[kTTFloorNumber]);
    deepest_ = scenario::whole(s_.S[28]);
    while (!attempt()) {
    }
    finish();
  }

 private:
  State& s_;
  MazeCarry& carry_;
  int floor_ = 1, deepest_ = 1;
  std::array<std::array<int, kMapSize>, kMapSize> mark_{};
  Square at_{};
  int heading_ = scenario::kNorth;
  int steps_ = 0;

  static int below(int n) { return static_cast<int>(con::rnd() * n); }
  static double draw() { return con::rnd(); }

  float& element(const WallRef& w) { return s_.F[w.x][w.y][w.plane]; }
  float& element(Square q, int plane) { return s_.F[q.x][q.y][plane]; }
  // Sets the code of an element and keeps its parameter.
  static void setCode(float& e, int code) { scenario::setPair(e, 0, code); }
  static int codeOf(float e) { return scenario::lowCode(e); }

  int& markOf(Square q) { return mark_[q.x][q.y]; }
  bool visited(Square q) { return markOf(q) != kUnvisited; }
  Square relative(Square from, int heading, Rel r) {
    return scenario::offsetFrom(from, heading, r.ahead, r.right);
  }
  Square ahead() { return scenario::stepFrom(at_, heading_); }
  Square rightOf() { return scenario::stepFrom(at_, heading_ + 1); }
  Square leftOf() { return scenario::stepFrom(at_, heading_ + 3); }

  // One step in the heading: the crossed wall takes the step's code, the new square its
  // mark.
  void step(StepKind kind) {
    setCode(element(scenario::wallBetween(at_, heading_)), kind == StepKind::Open ? scenario::kWallNone
                                                                                  : scenario::kWallDoor);
    at_ = ahead();
    markOf(at_) = kind == StepKind::Open ? kCorridor : kind == StepKind::Door ? kRoomEntrance : kClosedDoor;
    ++steps_;
  }

  // One attempt: true when its first walk was long enough and the floor is carved.
  bool attempt() {
    const Square start = floor_ == 1 ? Square{0, 0} : carry_.nextStart;
    heading_ = floor_ == 1 ? scenario::kNorth : below(4);
    for (int x = 0; x < kMapSize; ++x)
      for (int y = 0; y < kMapSize; ++y) {
        s_.F[x][y] = {0, 1, 1, 0};
        mark_[x][y] = kUnvisited;
      }
    s_.FS.fill(0);
    steps_ = 0;

    // The up staircase names its own square as the arrival square on the floor above.
    element(start, scenario::kPlaneSquare) = scenario::kSquareUpStairs;
    element(start, scenario::kPlaneWest) = static_cast<float>(start.x * 100 + 1);
    element(start, scenario::kPlaneSouth) = static_cast<float>(start.y * 100 + 1);
    markOf(start) = kCorridor;
    at_ = start;
    step(StepKind::Open);
    walk();

    if (steps_ < 80) return false;
    carry_.nextStart = at_;
    if (floor_ != deepest_) {
      element(at_, scenario::kPlaneSquare) = scenario::kSquareDownStairs;
      float& west = element(at_, scenario::kPlaneWest);
      float& south = element(at_, scenario::kPlaneSouth);
      west = static_cast<float>(codeOf(west) + at_.x * 100);
      south = static_cast<float>(codeOf(south) + at_.y * 100);
    }
    laterWalks();
    return true;
  }

  // Carves until the walk comes to its end; the walker stands on its last square.
  void walk() {
    for (;;) {
      const bool aheadVisited = visited(ahead());
      const bool rightVisited = visited(rightOf());
      const bool leftVisited = visited(leftOf());
      if (aheadVisited && rightVisited && leftVisited) return;  // a dead end

      bool turn = aheadVisited;
      if (!turn) turn = draw() * 10 > 6 && (!rightVisited || !leftVisited);
      if (turn) {
        bool left = rightVisited;
        if (!left) left = draw() * 10 > 5 && !leftVisited;
        heading_ = scenario::wrapFacing(heading_ + (left ? 3 : 1));
      }

      if (draw() * 100 > 12) {
        step(StepKind::Open);
        continue;
      }
      step(StepKind::Door);
      if (!tryRoom()) return;  // the walk ended in a room without an exit
    }
  }

  // A room behind the door just passed. False when the room has no exit and the
  // walk ends on one of its squares.
  bool tryRoom() {
    const Square entrance = at_;
    const int h = heading_;
    std::array<Square, 15> frame{};
    for (int k = 1; k < 15; ++k) frame[size_t(k)] = relative(entrance, h, kFrame[size_t(k)]);
    if (visited(frame[3])) return true;

    const Shape* built = nullptr;
    for (const Shape& shape : kShapes) {
      bool free = true;
      for (int i = 0; i < shape.needCount; ++i) free = free && !visited(frame[size_t(shape.needs[size_t(i)])]);
      if (free && draw() * 10 > 6) {
        built = &shape;
        break;
      }
    }
    if (!built) return true;

    // The room's squares in the walker's terms, the entrance first.
    std::array<Rel, 6> squares{};
    squares[0] = {0, 0};
    for (int i = 0; i < built->roomCount; ++i) {
      squares[size_t(i) + 1] = kFrame[size_t(built->room[size_t(i)])];
      markOf(frame[size_t(built->room[size_t(i)])]) = kRoomSquare;
    }
    const int count = built->roomCount + 1;
    // Every wall between two of its squares opens: a neighbour one to the right or one
    // ahead is reached by one step in that direction.
    for (int a = 0; a < count; ++a)
      for (int b = 0; b < count; ++b) {
        const int dr = squares[size_t(b)].right - squares[size_t(a)].right;
        const int da = squares[size_t(b)].ahead - squares[size_t(a)].ahead;
        if ((dr == 1 && da == 0) || (dr == 0 && da == 1)) {
          const int direction = scenario::wrapFacing(h + (dr == 1 ? 1 : 0));
          setCode(element(scenario::wallBetween(relative(entrance, h, squares[size_t(a)]), direction)),
                  scenario::kWallNone);
        }
      }

    for (int tries = 0; tries < 100; ++tries) {
      const Rel exitRel = kFrame[size_t(built->exits[size_t(below(built->exitCount))])];
      const Square exit = relative(entrance, h, exitRel);
      if (visited(exit)) continue;
      // The one room square the exit touches, and the way out of it.
      for (int i = 0; i < count; ++i) {
        const int dr = exitRel.right - squares[size_t(i)].right;
        const int da = exitRel.ahead - squares[size_t(i)].ahead;
        int turn = -1;
        if (dr == 0 && da == 1) turn = 0;
        if (dr == 1 && da == 0) turn = 1;
        if (dr == 0 && da == -1) turn = 2;
        if (dr == -1 && da == 0) turn = 3;
        if (turn < 0) continue;
        const int direction = scenario::wrapFacing(h + turn);
        const Square from = relative(entrance, h, squares[size_t(i)]);
        setCode(element(scenario::wallBetween(from, direction)), scenario::kWallDoor);
        markOf(exit) = kCorridor;
        at_ = exit;
        heading_ = direction;
        return true;
      }
    }
    at_ = frame[size_t(built->fallback[size_t(below(built->fallbackCount))])];
    return false;
  }

  // Walks from squares picked at random, each closed by a door into the square ahead of
  // its end, until 100 picks have been made.
  void laterWalks() {
    for (int restarts = 1; restarts <= 100; ++restarts) {
      const Square pick{below(kMapSize), below(kMapSize)};
      if (visited(pick)) continue;
      markOf(pick) = kCorridor;
      at_ = pick;
      heading_ = below(4);
      walk();
      step(StepKind::Closing);
    }
  }

  Square anySquare() { return {below(kMapSize), below(kMapSize)}; }

  void finish() {
    // Extra doors and transparent walls, on south walls and west walls in turn.
    for (int k = 1; k <= 20; ++k) {
      const int plane = k % 2 == 1 ? scenario::kPlaneSouth : scenario::kPlaneWest;
      float& door = element(anySquare(), plane);
      if (codeOf(door) == scenario::kWallSolid) setCode(door, scenario::kWallDoor);
      float& clear = element(anySquare(), plane);
      if (codeOf(clear) == scenario::kWallSolid) setCode(clear, scenario::kWallClear);
    }

    // Special squares on plain floor. With a density of 0 only the random-monster test
    // can pass.
    constexpr int kDensity = 0;
    auto scatter = [&](double limit, int code) {
      if (draw() * 10 > limit) return;
      float& square = element(anySquare(), scenario::kPlaneSquare);
      if (codeOf(square) == scenario::kSquareFloor) setCode(square, code);
    };
    for (int i = 0; i < 10; ++i) {
      scatter(kDensity, scenario::kSquareSpinner);
      scatter(kDensity - 2, scenario::kSquarePit);
      scatter(kDensity + 2, scenario::kSquareRandomMonster);
    }

    // A room square open (code 0) to a square that is no room square is corridor.
    for (bool changed = true; changed;) {
      changed = false;
      for (int x = 0; x < kMapSize; ++x)
        for (int y = 0; y < kMapSize; ++y) {
          const Square q{x, y};
          if (markOf(q) < kRoomSquare) continue;
          for (int d = 0; d < scenario::kFacings; ++d) {
            if (codeOf(element(scenario::wallBetween(q, d))) != scenario::kWallNone) continue;
            if (markOf(scenario::stepFrom(q, d)) >= kRoomSquare) continue;
            markOf(q) = kCorridor;
            changed = true;
            break;
          }
        }
    }
    for (int x = 0; x < kMapSize; ++x)
      for (int y = 0; y < kMapSize; ++y)
        if (mark_[x][y] >= kRoomSquare) setCode(s_.F[x][y][scenario::kPlaneRoom], scenario::kRoomGuarded);
  }
};

}  // namespace

void MAPM(State& s, MazeCarry& carry) { Carver(s, carry).run(); }

void generateAllFloors(State& s) {
  WriteUnderWay writing(s, Screen::MapEditorFloorPrompt);
  const int floors = scenario::whole(s.S[28]);
  MazeCarry carry;
  // Every floor is made first; their files then land together or not at all.
  std::vector<int> made;
  std::vector<std::vector<unsigned char>> contents;
  for (int floor = 1; floor <= floors && floor <= scenario::kFloors; ++floor) {
    for (auto& message : s.MSX) message.clear();
    s.TT[kTTFloorNumber] = static_cast<float>(floor);
    MAPM(s, carry);
    made.push_back(floor);
    contents.push_back(scenario::floorFileBytes(s, floor, scenario::drawMaskingKey()));
  }
  writeFloorFiles(s, made, std::move(contents));
  for (int floor : made) s.TL[size_t(floor - 1)] = {0, 0};
}

}  // namespace editor
