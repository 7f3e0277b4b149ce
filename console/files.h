// Sequential text files with numbered errors, and the error handler stack.
//
// Numbered errors (as the programs' handlers know them):
//   63 a file to be read cannot be found     64 a file to be written already exists
//   67 the disk is full                      72 the disk is not ready
//   73 the disk is write-protected           54 reading past the end of a file
//   13 a line that holds no number where a number is read ("type mismatch")
//   70 permission denied / in use            75 path/file access error
//   53 (not used for opens: reads report 63)  5 anything else
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace con {

enum FileErr : int {
  kErrIllegal = 5,
  kErrTypeMismatch = 13,
  kErrPastEnd = 54,
  kErrNotFound = 63,
  kErrExists = 64,
  kErrDiskFull = 67,
  kErrInUse = 70,
  kErrNotReady = 72,
  kErrWriteProtected = 73,
  kErrAccess = 75,
};

struct FileError {
  int number;
  std::string fileName;
};

// Maps an errno value of a failed open/read/write once, for every caller.
int errnoToError(int err, bool forReading);

// Finds the file to read: the exact name, or else one in the same folder whose
// name differs only in letter case. Empty when there is none.
std::string resolveForReading(const std::string& name);

bool fileExists(const std::string& name);     // exact or case-insensitive
void deleteFile(const std::string& name);     // FileError 63 when missing

// Reads a whole file (case-insensitive fallback). Throws FileError.
std::vector<unsigned char> readFile(const std::string& name);

// Writes a whole file without ever destroying the old one: a temporary file in the
// same folder, flushed and synced, renamed over the old name, folder synced. On any
// failure the old file is untouched and FileError is thrown.
// `replace` false: error 64 when the file exists (sequential output never replaces).
void writeFileAtomic(const std::string& name, const std::vector<unsigned char>& bytes,
                     bool replace = true);

// Sequential reading of a text file written one value per line: CR LF or LF line
// ends, an optional 0x1A end byte.
class LineReader {
 public:
  explicit LineReader(const std::string& name);   // FileError 63
  explicit LineReader(std::vector<unsigned char> bytes, std::string name = {});
  bool atEnd() const;
  std::string line();                 // the next raw line; FileError 54 past the end
  const std::string& name() const { return name_; }

 private:
  std::vector<unsigned char> data_;
  size_t pos_ = 0;
  std::string name_;
};

// Sequential writing: lines collected in memory, written at close() through
// writeFileAtomic with CR LF line ends and one 0x1A byte after the last line.
class LineWriter {
 public:
  explicit LineWriter(std::string name) : name_(std::move(name)) {}
  void line(const std::string& text);
  void close(bool replace = true);   // FileError on failure
  const std::vector<unsigned char>& bytes() const { return data_; }

 private:
  std::string name_;
  std::vector<unsigned char> data_;
};

// Fault injection for tests: the next `n`-th write of a file fails with `error`
// after `afterBytes` bytes (0 = off).
void injectWriteFault(int error, size_t afterBytes = 0);
void clearWriteFault();

// ---- error handlers ----------------------------------------------------------------
//
// A handler is called with the numbered error of a failed operation. It returns to
// ask for the operation to be tried again, or throws Resume (or another exception)
// to leave. A routine's own handler replaces its caller's while it runs
// (HandlerScope). An error raised while a handler runs ends the program.

using Handler = std::function<void(const FileError&)>;

class HandlerScope {
 public:
  explicit HandlerScope(Handler h);
  ~HandlerScope();
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;
};

// Runs `op`; on FileError calls the current handler and, if it returns, runs `op`
// again. Without a handler the error propagates.
void guarded(const std::function<void()>& op);

template <class T>
T guardedValue(const std::function<T()>& op) {
  T result{};
  guarded([&] { result = op(); });
  return result;
}

// Thrown by a handler to continue at a screen of the program's dispatcher.
struct Resume {
  int screen;
};

}  // namespace con
