// The in-memory backend: no window, and a virtual clock that only sleeps and key
// waits move, starting at noon, so that a scripted run is the same every time.
#include <cmath>

#include "console/backend.h"

namespace con::detail {
namespace {

class HeadlessBackend final : public Backend {
 public:
  bool windowed() const override { return false; }
  void present(Renderer& r, Overlay& o) override {
    r.takeDamage();
    o.changed = false;
  }
  void events(double waitMs) override {
    if (waitMs > 0) clockMs_ += waitMs;
  }
  void sleep(double ms) override {
    if (ms > 0) clockMs_ += ms;
  }
  double nowMs() override { return clockMs_; }
  double timeOfDay() override { return std::fmod(kNoon + clockMs_ / 1000.0, 86400.0); }
  void pointer(bool) override {}
  void textInput(bool, int, int) override {}

 private:
  static constexpr double kNoon = 12 * 3600.0;
  double clockMs_ = 0;
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace con::detail
