// The error handler stack.
//
//
// A handler is called with the numbered error of a failed operation and answers:
//   Retry  the operation is run again (as often as the handler asks);
//   Skip   the operation is given up: guarded() returns false and the flow goes on
//          right after it (a picture that cannot be shown, say);
// or it leaves by throwing (con::ResumeAt<Screen> of the program, see console/flow.h).
// A routine's own handler replaces its caller's while it runs (HandlerScope); the
// replaced handler comes back when the scope ends. An empty Handler switches handling
// off inside its scope (errors propagate).
//
// An error raised while a handler runs ends the program: a FileError that escapes
// from a handler, or that a guarded() operation meets while the handler it would
// call is itself running, becomes FatalError, which no handler sees and which the
// program's main catches to report the error and end. A handler may run a routine
// that installs its own HandlerScope: that inner handler handles errors normally.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <type_traits>

#include "console/file_errors.h"

namespace con {

enum class HandlerAnswer { Retry, Skip };

using Handler = std::function<HandlerAnswer(const FileError&)>;

class HandlerScope {
 public:
  explicit HandlerScope(Handler h);
  // A handler that returns nothing asks for a retry whenever it returns.
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Handler> &&
             std::is_void_v<std::invoke_result_t<F&, const FileError&>>)
  explicit HandlerScope(F f)
      : HandlerScope(Handler([f = std::move(f)](const FileError& e) mutable {
          f(e);
          return HandlerAnswer::Retry;
        })) {}
  ~HandlerScope();
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;
};

// Runs `op`; on FileError calls the current handler: Retry runs `op` again, Skip
// returns false. True when `op` completed. Without a handler the error propagates.
bool guarded(const std::function<void()>& op);

// The value of `op`, or an empty optional when the handler skipped it.
template <class T>
std::optional<T> guardedOptional(const std::function<T()>& op) {
  std::optional<T> result;
  guarded([&] { result = op(); });
  return result;
}

// The value of `op`; T{} when the handler skipped it.
template <class T>
T guardedValue(const std::function<T()>& op) {
  return guardedOptional<T>(op).value_or(T{});
}

// An error raised while an error handler ran (see above): the program ends.
struct FatalError {
  int number;
  std::string fileName;
};

}  // namespace con
