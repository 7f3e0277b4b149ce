// Sequential text files with numbered errors, and the error handler stack.
//
// Numbered errors (as the programs' handlers know them):
//   63 a file to be read cannot be found     64 a file to be written already exists
//   67 the disk is full                      72 the disk is not ready
//   73 the disk is write-protected           54 reading past the end of a file
//   13 a line that holds no number where a number is read ("type mismatch")
//    7 a file larger than its reader's bound ("out of memory": it cannot be a file
//      the programs wrote, so the readers take it for a damaged one)
//   70 permission denied / in use            75 path/file access error
//   53 (not used for opens: reads report 63)  5 anything else
//
// errno is mapped once, by errnoToError. "Reading" is the open (or the look-up) of a
// file to be read; "writing" is everything done to save a file and any failure after
// a file to be read was opened. A deletion reports 63 for the first row (no such
// file, or a name that cannot be one) and maps everything else as writing.
//
//   errno                                              reading   writing
//   ENOENT ENOTDIR ENAMETOOLONG EINVAL EILSEQ ELOOP       63        75
//     EISDIR  (no such file or folder, a name the file system cannot use)
//   EEXIST                                                64        64
//   ENOSPC EDQUOT EFBIG                                   67        67
//   EROFS                                                 73        73
//   EACCES EPERM EBUSY ETXTBSY                            70        70
//   EIO ENXIO ENODEV ENOMEDIUM                            63        72
//   anything else                                         75        75
//
// Permission problems are 70 rather than 75 so that a handler can tell "the file is
// there but may not be touched" from a failure it knows nothing about. A no-disk
// error while a file to be read is opened counts as "cannot be found" (63); the same
// error later, while reading or writing, means the disk stopped being ready (72).
#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <string>
#include <vector>

namespace con {

enum FileErr : int {
  kErrIllegal = 5,
  kErrTooLarge = 7,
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

// Maps an errno value of a failed call once, for every caller (table above).
// `forReading`: the failed call opened or looked up a file to be read.
int errnoToError(int err, bool forReading);

// Letter case. A name that is missing under its exact spelling may be found under one
// that differs only in ASCII letter case in its last component, as copies from
// case-insensitive systems spell it ("-S.DAT" as "-s.dat", "1M.BMP" as "1m.bmp"). The
// part of that component before its first "-" is compared exactly: it names whose file
// it is (a scenario letter), and "z-S.DAT" and "Z-S.DAT" belong to two owners. A
// component without "-" is compared without case as a whole.
//
// Only regular files are files here: a folder, a FIFO or a device under the name is
// a missing file, found without opening it for long (a FIFO never blocks).

// Finds the file to read: the exact name, or else one in the same folder that
// matches it by the rule above (when several match, the byte-wise smallest is
// taken). Empty when there is none.
std::string resolveForReading(const std::string& name);

bool fileExists(const std::string& name);     // a regular file, exact or by the rule
// Deletes the file of exactly this name: the one a write of that name would meet
// (writes create the exact name). FileError 63 when missing, else the mapped error.
void deleteFile(const std::string& name);

// What a plain readFile reads at most; a file beyond it is no file of the programs.
constexpr size_t kDefaultReadLimit = size_t(64) << 20;

// Reads a whole file (letter case rule above). Throws FileError: 63 when there is no
// regular file of the name, kErrTooLarge when it holds more than `maxBytes` bytes
// (nothing beyond the bound is read, so a file that never ends costs nothing).
std::vector<unsigned char> readFile(const std::string& name,
                                    size_t maxBytes = kDefaultReadLimit);
// The first `maxBytes` bytes of a file (all of a shorter one): for a reader that uses
// only the start of a file, however long the file is. readFile's errors, except that
// no file is too large.
std::vector<unsigned char> readFileStart(const std::string& name, size_t maxBytes);

// Writes a whole file without ever destroying the old one: a temporary file in the
// same folder, flushed and synced, renamed over the old name, folder synced. On any
// failure the old file is untouched, the temporary file removed and FileError is
// thrown. The temporary file is ".<name>.<pid>.<n>.tmp" beside the target, created
// exclusively with mode 0644 less the umask. Syncing the folder after the rename is
// best effort (the new content is complete in place by then) and is not reported.
// The file replaced (the target):
//  - when the name is missing but a file matching it by the letter case rule is
//    there (the one reads take for the name), that file;
//  - a symbolic link (or a chain of them, each relative to its own folder) is
//    followed to the file it names, which is replaced in its own folder: the link
//    stays. A link to a folder, FIFO or device is replaced itself instead, and a
//    chain that never ends fails with 75.
// Before writing, the temporary files that killed saves of the target left behind
// are removed (removeLeftovers).
// `replace` false: error 64 when the file exists, before anything is written
// (sequential output never replaces; the handlers delete the file and retry).
void writeFileAtomic(const std::string& name, const std::vector<unsigned char>& bytes,
                     bool replace = true);

// Removes what saves of `name` left when they were killed before their rename: the
// ".<target>.<pid>.<n>.tmp" files (and a FileSet's ".<target>.<pid>.<n>.set" and
// ".bak" files, unless a commit record stands in that folder) beside the file a save of
// the name would replace, whose process is no longer running (or, for this process's
// own number, that this process never made: a process of an earlier run under the same
// number). For a commit record's name, also its save lock file when no process holds
// it. Best effort: what cannot be removed stays, silently.
void removeLeftovers(const std::string& name);

// ---- saves of several files ---------------------------------------------------------
//
// A save that writes several files that belong together (a scenario's definition and
// roster, the seventeen files of a new scenario, the floors of the map editor's 999 run)
// lands whole or not at all, even when the process is killed between two of its renames,
// and two saves under one record never interleave:
//   0. the save lock of the record (SaveLock) is taken, and a set the record still
//      names is finished (finishFileSet);
//   1. every new file is written and synced beside its target, as writeFileAtomic
//      does, under a temporary name ".<target>.<pid>.<n>.set", and every file it will
//      replace gets a backup beside it, ".<target>.<pid>.<n>.bak" (a hard link, or a
//      copy where the file system has no links);
//   2. the commit record is written atomically: from here on the set goes in whole,
//      one way or the other;
//   3. each temporary file is renamed over its target; when one cannot be, the set is
//      put back: the record is switched to "rolling back" (by a rename of a copy
//      written with it, so that no disk space is needed then), the targets already
//      replaced get their backups back, and FileError is thrown;
//   4. the record is removed (only by the process that wrote it), then the backups.
// A kill before step 2 leaves the old files and some temporary files, which the next
// save or open removes (removeLeftovers). A kill after it leaves the record, which the
// next open finishes (finishFileSet) the way it was going: forwards, or back.
//
// The record names files by their bare names in its own folder, never a path: the
// files of a set must be in the record's folder (a file there may be a symbolic link
// to one kept elsewhere, which is written as writeFileAtomic writes it). Each name is
// checked against the caller's rule (FileNameRule) when the set is made and again when
// a record is finished, so a record from elsewhere can name nothing but the caller's
// own files. The record also holds the identity (device, inode, size, modification
// time) of every file it would replace and of every file it would move: a finish
// touches only files that are still the ones the set made or replaced, and never puts
// a set over a file written after it (it puts the set back instead).
//
// The record's name must end in ".commit" (files.h's readers never take such a name
// for a scenario file): while a record stands in a folder, removeLeftovers leaves the
// ".set" and ".bak" files there alone, since the record may still need them. The save
// lock is the file of the record's name with ".lock" for ".commit".

// Which bare names a record may name as the targets of its set. Empty: any name that
// is not hidden (no leading "."), not a record or a lock, and holds no "/".
using FileNameRule = std::function<bool(const std::string& bareName)>;

class FileSet {
 public:
  explicit FileSet(std::string recordName, FileNameRule mayName = {});
  // The content of one file of the set; a second add of the same name replaces the
  // first. Nothing is written before commit().
  void add(const std::string& name, std::vector<unsigned char> bytes);
  size_t size() const { return files_.size(); }
  // Writes the set (steps above). Throws FileError (the name of the file that failed)
  // when the set did not land: then every target holds its old content and nothing of
  // the set stays to be put in place later; a put-back that could not be completed
  // is completed by the next finishFileSet. A file not in the record's folder, or one
  // the rule refuses, is error 75 before anything is written; a lock that another
  // process holds beyond the wait is error 70. Syncing folders is best effort.
  void commit();

 private:
  std::string record_;
  FileNameRule mayName_;
  std::vector<std::pair<std::string, std::vector<unsigned char>>> files_;
};

// Completes or puts back the set that the record names, if one is there, under the
// save lock: true when a record was found. A record of the current form is finished the
// way it was going, as long as every file it would touch is still the one it names
// (else it is put back, leaving files written after it alone). A record of the earlier
// form ("FILESET 1", without identities) is finished only when none of the files it
// would replace is newer than the record itself, and dropped otherwise. A record that
// cannot be read as one, names anything the rule refuses, a path, or a temporary name
// that is not of its own target, is not acted on and is removed: the open goes on as
// if that save had not happened. Throws FileError when a rename fails (the record then
// stays for the next attempt), or 70 when the lock stays taken.
bool finishFileSet(const std::string& recordName, const FileNameRule& mayName = {});

// The save lock of a record's saves: an exclusive lock on the record's ".lock" file
// (created when missing), held for the object's life and shared by the nested locks of
// one process. A lock another process holds is waited for at most the lock wait
// (setSaveLockWait, 3 s unless set), then FileError 70 is thrown: a process stopped
// while it holds the lock never holds up the others for ever. `forReading`: a lock
// file that cannot be made (a folder that may not be written, a file system without
// locks) is no error, the files are read without the lock.
class SaveLock {
 public:
  explicit SaveLock(const std::string& recordName, bool forReading = false);
  ~SaveLock();
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

 private:
  std::string path_;
};
void setSaveLockWait(double seconds);

// Fault injection for tests: the next FileSet::commit stops, as if the process were
// killed, right before step `step` of its work and throws SimulatedKill without
// tidying up. Steps: 0..n-1 write the n temporary files, n writes the record,
// n+1..2n rename the files, 2n+1 removes the record, 2n+2+k puts file k back (when a
// rename failed). -1 turns it off.
struct SimulatedKill {
  int step;
};
void injectCommitStop(int step);
// The same, but `pause` is called at the step and the commit goes on when it returns
// (another process can act meanwhile). An empty function turns it off.
void injectCommitPause(int step, std::function<void()> pause);

// Fault injection for tests: the file-system call `n` calls from now (0: the next one)
// made by this layer (open, read, write, fsync, close of a written file, rename, link,
// unlink, flock) fails with `err`. Once only; a negative n turns it off. The programs
// take the same from the environment: OSK_FILE_FAULT="n:errno[:file]", where `file`
// is created when the fault is met. fileCallCount counts the calls so far.
void injectCallFault(long n, int err);
bool callFaultMet();
unsigned long fileCallCount();

// Sequential reading of a text file written one value per line: CR LF or LF line
// ends, an optional 0x1A end byte (the first 0x1A ends the data; nothing after it is
// read). A last line without a line end still counts; a line end at the very end
// does not start another, empty line.
class LineReader {
 public:
  explicit LineReader(const std::string& name,
                      size_t maxBytes = kDefaultReadLimit);   // readFile's errors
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
  void close(bool replace = true);   // FileError on failure; may be called again
                                     // after one (the end byte is added once)
  const std::vector<unsigned char>& bytes() const { return data_; }

 private:
  std::string name_;
  std::vector<unsigned char> data_;
};

// Fault injection for tests: the next writeFileAtomic stores `afterBytes` bytes of
// its content (all of it when there are fewer) in its temporary file and then fails
// with the numbered `error` (67 for a disk that fills up half-way). Once only;
// error 0 turns it off.
void injectWriteFault(int error, size_t afterBytes = 0);
void clearWriteFault();

// ---- error handlers ----------------------------------------------------------------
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
