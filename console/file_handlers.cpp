// The error handler stack: what a failed file operation does next.
#include "console/file_handlers.h"

#include <memory>
#include <vector>

namespace con {

namespace {

struct HandlerEntry {
  Handler fn;
  bool running = false;
};

// Entries are shared so that a handler that installs a scope of its own (and so
// grows the stack) keeps running on a live object.
thread_local std::vector<std::shared_ptr<HandlerEntry>> t_handlers;

struct RunningMark {
  explicit RunningMark(HandlerEntry& e) : entry(e) { entry.running = true; }
  ~RunningMark() { entry.running = false; }
  HandlerEntry& entry;
};

}  // namespace

HandlerScope::HandlerScope(Handler h) {
  auto entry = std::make_shared<HandlerEntry>();
  entry->fn = std::move(h);
  t_handlers.push_back(std::move(entry));
}

HandlerScope::~HandlerScope() { t_handlers.pop_back(); }

bool guarded(const std::function<void()>& op) {
  for (;;) {
    try {
      op();
      return true;
    } catch (const FileError& err) {
      if (t_handlers.empty() || !t_handlers.back()->fn) throw;
      std::shared_ptr<HandlerEntry> entry = t_handlers.back();
      // The handler that would take this error is the one running now: the error
      // was raised inside it and is not handled again.
      if (entry->running) throw FatalError{err.number, err.fileName};
      RunningMark mark(*entry);
      HandlerAnswer answer;
      try {
        answer = entry->fn(err);
      } catch (const FileError& inner) {
        throw FatalError{inner.number, inner.fileName};
      }
      if (answer == HandlerAnswer::Skip) return false;
    }
  }
}

}  // namespace con