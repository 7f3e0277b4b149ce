// Sequential files, numbered errors and the error handler stack. Plain POSIX: this
// file knows nothing of the window.
#include "console/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace con {

namespace {

// ---- names ---------------------------------------------------------------------------

// "dir/" (with its slash) and the last component of a name; the folder part is empty
// for a bare name.
std::pair<std::string, std::string> splitName(const std::string& name) {
  size_t slash = name.rfind('/');
  if (slash == std::string::npos) return {std::string(), name};
  return {name.substr(0, slash + 1), name.substr(slash + 1)};
}

// Letter case is folded for ASCII letters only: other bytes (CP932 or UTF-8 names)
// must match exactly.
unsigned char foldAscii(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// The letter case rule of files.h: `entry` (a folder entry) is the file `base` names
// when the two differ at most in the letter case of what follows the owner part (the
// bytes up to the first "-", compared exactly).
bool matchesByCaseRule(const char* entry, const std::string& base) {
  const size_t hyphen = base.find('-');
  const size_t exact = hyphen == std::string::npos ? 0 : hyphen + 1;
  size_t i = 0;
  for (; entry[i] != '\0'; ++i) {
    if (i >= base.size()) return false;
    const unsigned char a = static_cast<unsigned char>(entry[i]);
    const unsigned char b = static_cast<unsigned char>(base[i]);
    if (i < exact ? a != b : foldAscii(a) != foldAscii(b)) return false;
  }
  return i == base.size();
}

[[noreturn]] void fail(int number, const std::string& name) { throw FileError{number, name}; }

// ---- fault injection -----------------------------------------------------------------

struct WriteFault {
  int error = 0;
  size_t afterBytes = 0;
};
WriteFault g_fault;

// ---- low-level writing ---------------------------------------------------------------

// Writes every byte, through short writes and interruptions. Returns 0 or an errno.
int writeAll(int fd, const unsigned char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (w == 0) return EIO;  // a regular file never accepts nothing; do not spin
    p += w;
    n -= static_cast<size_t>(w);
  }
  return 0;
}

int closeFd(int fd) {
  // Linux releases the descriptor even when close reports an error, so it is never
  // retried; EINTR is not a failure of the data.
  if (::close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

// Syncs the folder so that the rename itself survives a crash. Best effort: the new
// content is complete under its name by now, and some file systems cannot sync a
// folder at all, so a failure here is not reported as a failed save.
void syncFolder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  while (::fsync(fd) != 0 && errno == EINTR) {
  }
  ::close(fd);
}

// Puts the finished temporary file in place under `name` without replacing an
// existing file. Returns 0 or an errno (EEXIST when a file of that name appeared).
int placeNoReplace(const std::string& tmp, const std::string& name) {
  if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int e = errno;
  if (e != EINVAL && e != ENOSYS && e != ENOTSUP) return e;
  // The file system cannot refuse atomically: a hard link can, where links exist.
  if (::link(tmp.c_str(), name.c_str()) == 0) {
    ::unlink(tmp.c_str());
    return 0;
  }
  e = errno;
  if (e == EEXIST) return e;
  // No links either (FAT-like file systems): check, then rename.
  struct stat st;
  if (::lstat(name.c_str(), &st) == 0) return EEXIST;
  return ::rename(tmp.c_str(), name.c_str()) == 0 ? 0 : errno;
}

// ---- the handler stack ---------------------------------------------------------------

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

// ---- errno mapping -------------------------------------------------------------------

namespace {
// No such file or folder, or a name that cannot be one.
bool isNameError(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
    case ELOOP:
    case EISDIR:
      return true;
    default:
      return false;
  }
}
}  // namespace

int errnoToError(int err, bool forReading) {
  if (isNameError(err)) return forReading ? kErrNotFound : kErrAccess;
  switch (err) {
    case EEXIST:
      return kErrExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kErrDiskFull;
    case EROFS:
      return kErrWriteProtected;
    case EACCES:
    case EPERM:
    case EBUSY:
    case ETXTBSY:
      return kErrInUse;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return forReading ? kErrNotFound : kErrNotReady;
    default:
      return kErrAccess;
  }
}

// ---- looking files up ----------------------------------------------------------------

std::string resolveForReading(const std::string& name) {
  if (name.empty()) return {};
  struct stat st;
  if (::stat(name.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode)) return name;
    // A folder, FIFO or device is no file; a file spelt otherwise may still be there.
  } else if (errno != ENOENT) {
    // Anything but "no such entry" (a folder part that is no folder, a folder we may
    // not search) is left to the open to report.
    return errno == ENOTDIR ? std::string() : name;
  }

  auto [folder, base] = splitName(name);
  if (base.empty()) return {};
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string best;
  while (struct dirent* ent = ::readdir(dir)) {
    if (!matchesByCaseRule(ent->d_name, base)) continue;
    // Only the entry's own name is joined to the caller's folder part.
    std::string candidate = folder + ent->d_name;
    if (::stat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (best.empty() || candidate < best) best = std::move(candidate);
  }
  ::closedir(dir);
  return best;
}

bool fileExists(const std::string& name) {
  std::string path = resolveForReading(name);
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void deleteFile(const std::string& name) {
  if (name.empty()) fail(kErrNotFound, name);
  if (::unlink(name.c_str()) == 0) return;
  int e = errno;
  fail(isNameError(e) ? kErrNotFound : errnoToError(e, false), name);
}

namespace {

// readFile, or with `startOnly` the first `maxBytes` bytes of a longer file.
std::vector<unsigned char> readBounded(const std::string& name, size_t maxBytes, bool startOnly) {
  std::string path = resolveForReading(name);
  if (path.empty()) fail(kErrNotFound, name);
  // Not blocking: a FIFO put in the file's place would hold the open until a writer
  // came. The type is checked on the open file itself, so nothing can be swapped in
  // between the look-up and the read.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) fail(errnoToError(errno, true), name);

  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int e = errno;
    ::close(fd);
    fail(errnoToError(e, true), name);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    fail(kErrNotFound, name);
  }
  if (st.st_size < 0 || (!startOnly && static_cast<unsigned long long>(st.st_size) > maxBytes)) {
    ::close(fd);
    fail(kErrTooLarge, name);
  }
  std::vector<unsigned char> data;
  data.reserve(std::min(static_cast<size_t>(st.st_size), maxBytes));
  // The size can still grow while the file is read: the bound holds for what is read.
  unsigned char buf[65536];
  for (;;) {
    const size_t want = startOnly ? std::min(sizeof buf, maxBytes - data.size()) : sizeof buf;
    if (want == 0) break;
    ssize_t r = ::read(fd, buf, want);
    if (r < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      fail(errnoToError(e, false), name);
    }
    if (r == 0) break;
    if (static_cast<size_t>(r) > maxBytes - data.size()) {
      ::close(fd);
      fail(kErrTooLarge, name);
    }
    data.insert(data.end(), buf, buf + r);
  }
  ::close(fd);
  return data;
}

}  // namespace

std::vector<unsigned char> readFile(const std::string& name, size_t maxBytes) {
  return readBounded(name, maxBytes, false);
}

std::vector<unsigned char> readFileStart(const std::string& name, size_t maxBytes) {
  return readBounded(name, maxBytes, true);
}

// ---- atomic saving -------------------------------------------------------------------

namespace {

// How many links a chain may have before it counts as one that never ends (the
// kernel's own limit for a path).
constexpr int kMaxLinkHops = 40;

// The file a save of `name` replaces (files.h): empty when a chain of links never ends.
std::string writeTarget(const std::string& name) {
  // A file that is there only under a name spelt otherwise is the one the reads take
  // for this name, so it is the one written: a copy beside it would leave the next
  // read finding the old content.
  struct stat st;
  std::string target = name;
  if (::lstat(name.c_str(), &st) != 0) {
    if (errno != ENOENT) return target;
    std::string other = resolveForReading(name);
    if (other.empty()) return target;
    target = std::move(other);
    if (::lstat(target.c_str(), &st) != 0) return target;
  }
  // A save through a link writes the file the link names, in that file's folder, so
  // the link goes on naming the saved content.
  std::string at = target;
  for (int hop = 0; S_ISLNK(st.st_mode); ++hop) {
    if (hop == kMaxLinkHops) return {};
    std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n = ::readlink(at.c_str(), buf.data(), buf.size());
    if (n <= 0) return target;
    if (static_cast<size_t>(n) >= buf.size()) {  // grew since lstat: look again
      if (::lstat(at.c_str(), &st) != 0) return target;
      --hop;
      continue;
    }
    std::string link(buf.data(), static_cast<size_t>(n));
    at = link[0] == '/' ? link : splitName(at).first + link;
    if (::lstat(at.c_str(), &st) != 0) {
      // A link to a file not there yet: the save creates it where the link points.
      return errno == ENOENT ? at : target;
    }
  }
  // Only a regular file is written through a link: a link to a folder, FIFO or device
  // is itself replaced, never the thing it points at.
  return S_ISREG(st.st_mode) ? at : target;
}

// The parts of a temporary file's name ".<base>.<pid>.<n>.tmp" (a single save's) or
// ".<base>.<pid>.<n>.set" (a file of a FileSet) after ".<base>."; false for any other
// name. `ofSet` tells which of the two it is.
bool leftoverNumbers(const char* rest, long long& pid, unsigned long long& n, bool& ofSet) {
  auto number = [](const char*& p, unsigned long long& out) {
    if (*p < '0' || *p > '9') return false;
    out = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
      if (out > 1000000000000ull) return false;
      out = out * 10 + static_cast<unsigned long long>(*p - '0');
    }
    return true;
  };
  unsigned long long p = 0;
  if (!number(rest, p) || *rest++ != '.' || !number(rest, n)) return false;
  pid = static_cast<long long>(p);
  ofSet = std::strcmp(rest, ".set") == 0;
  return ofSet || std::strcmp(rest, ".tmp") == 0;
}

// The ending every commit record's name has (files.h).
constexpr const char kRecordEnding[] = ".commit";

bool endsWith(const std::string& s, const char* ending) {
  const size_t n = std::strlen(ending);
  return s.size() >= n && s.compare(s.size() - n, n, ending) == 0;
}

std::atomic<unsigned> g_tmpCounter{0};

// Whether the process that made a temporary file with these numbers may still be
// writing it.
bool maybeInFlight(long long pid, unsigned long long n) {
  if (pid <= 0 || pid > 0x7fffffff) return false;
  // This process's own saves use the numbers its counter has handed out; a higher
  // one was made by an earlier process that had the same number.
  if (pid == ::getpid()) return n < g_tmpCounter.load();
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

void removeLeftoversOf(const std::string& target) {
  auto [folder, base] = splitName(target);
  if (base.empty()) return;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  const std::string prefix = "." + base + ".";
  std::vector<std::string> stale, staleOfSets;
  // A set's files are kept while any commit record stands in the folder: the record
  // may name them, and only finishing it may put them in place.
  bool recordStands = false;
  while (struct dirent* ent = ::readdir(dir)) {
    if (endsWith(ent->d_name, kRecordEnding)) recordStands = true;
    if (std::strncmp(ent->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    long long pid = 0;
    unsigned long long n = 0;
    bool ofSet = false;
    if (!leftoverNumbers(ent->d_name + prefix.size(), pid, n, ofSet) || maybeInFlight(pid, n))
      continue;
    (ofSet ? staleOfSets : stale).push_back(folder + ent->d_name);
  }
  ::closedir(dir);
  if (!recordStands) stale.insert(stale.end(), staleOfSets.begin(), staleOfSets.end());
  for (const std::string& path : stale) {
    struct stat st;
    // Only files this layer could have made: never a folder or a link of that name.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  }
}

// Writes `bytes` to a new hidden file beside `target` (".<base>.<pid>.<n><ending>"),
// flushed and synced, and returns its name: the same folder keeps the rename in one
// file system, and a stray file left by a crash is recognisable. On failure the file
// is removed and FileError (for `reported`) thrown. Takes the injected write fault.
std::string writeTemporary(const std::string& target, const std::vector<unsigned char>& bytes,
                           const char* ending, const std::string& reported) {
  auto [folder, base] = splitName(target);
  std::string tmp;
  int fd = -1;
  int openErr = 0;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = folder + "." + base + "." + std::to_string(::getpid()) + "." +
          std::to_string(g_tmpCounter.fetch_add(1)) + ending;
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    openErr = fd < 0 ? errno : 0;
    if (fd < 0 && openErr != EEXIST && openErr != EINTR) break;
  }
  // EEXIST here only means no free temporary name was found, not the target's 64.
  if (fd < 0) fail(openErr == EEXIST ? kErrAccess : errnoToError(openErr, false), reported);

  WriteFault fault = std::exchange(g_fault, WriteFault{});
  int number = 0;
  if (fault.error != 0) {
    size_t n = std::min(fault.afterBytes, bytes.size());
    int e = writeAll(fd, bytes.data(), n);
    number = e != 0 ? errnoToError(e, false) : fault.error;
  } else if (int e = writeAll(fd, bytes.data(), bytes.size()); e != 0) {
    number = errnoToError(e, false);
  } else if (::fsync(fd) != 0) {
    number = errnoToError(errno, false);
  }
  if (int e = closeFd(fd); e != 0 && number == 0) number = errnoToError(e, false);
  if (number != 0) {
    ::unlink(tmp.c_str());
    fail(number, reported);
  }
  return tmp;
}

}  // namespace

void removeLeftovers(const std::string& name) {
  if (name.empty()) return;
  std::string target = writeTarget(name);
  if (!target.empty()) removeLeftoversOf(target);
}

void writeFileAtomic(const std::string& name, const std::vector<unsigned char>& bytes,
                     bool replace) {
  {
    auto base = splitName(name).second;
    if (base.empty() || base == "." || base == "..") fail(kErrAccess, name);
  }
  const std::string target = writeTarget(name);
  if (target.empty()) fail(errnoToError(ELOOP, false), name);
  struct stat st;
  if (!replace && ::lstat(target.c_str(), &st) == 0) fail(kErrExists, name);
  removeLeftoversOf(target);
  const std::string tmp = writeTemporary(target, bytes, ".tmp", name);
  int e = replace ? (::rename(tmp.c_str(), target.c_str()) == 0 ? 0 : errno)
                  : placeNoReplace(tmp, target);
  if (e != 0) {
    ::unlink(tmp.c_str());
    fail(errnoToError(e, false), name);
  }
  syncFolder(splitName(target).first);
}

// ---- saves of several files ----------------------------------------------------------

namespace {

int g_commitStop = -1;

// A stop injected by a test at this step: the commit ends here as a kill would end it.
void stopPoint(int step) {
  if (g_commitStop >= 0 && step == g_commitStop) {
    g_commitStop = -1;
    throw SimulatedKill{step};
  }
}

constexpr const char kRecordFirstLine[] = "FILESET 1";

struct RecordEntry {
  std::string tmp, target;
};

std::vector<unsigned char> recordBytes(const std::vector<RecordEntry>& entries) {
  std::string text = std::string(kRecordFirstLine) + "\n";
  for (const RecordEntry& e : entries) text += e.tmp + "\n" + e.target + "\n";
  text += "END " + std::to_string(entries.size()) + "\n";
  return {text.begin(), text.end()};
}

// The entries of a record; false when it is no record this layer wrote whole.
bool parseRecord(const std::vector<unsigned char>& bytes, std::vector<RecordEntry>& out) {
  std::vector<std::string> lines;
  std::string cur;
  for (unsigned char c : bytes) {
    if (c == '\n') {
      lines.push_back(std::move(cur));
      cur.clear();
    } else {
      cur.push_back(static_cast<char>(c));
    }
  }
  if (!cur.empty() || lines.size() < 2 || lines.front() != kRecordFirstLine) {
    // Whatever pairs can be read are still handed back, for the tidying up.
    for (size_t i = 1; i + 1 < lines.size(); i += 2) out.push_back({lines[i], lines[i + 1]});
    return false;
  }
  const std::string& last = lines.back();
  const size_t pairs = (lines.size() - 2) / 2;
  for (size_t i = 1; i + 1 < lines.size(); i += 2) out.push_back({lines[i], lines[i + 1]});
  return lines.size() % 2 == 0 && last == "END " + std::to_string(pairs);
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The renames of a recorded set (step 3 onwards): every temporary file still there
// goes over its target. The first failure's error, or 0. `firstStep` numbers the
// renames for the injected stops.
int renameRecorded(const std::vector<RecordEntry>& entries, std::string& failedName, int firstStep) {
  int number = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (firstStep >= 0) stopPoint(firstStep + static_cast<int>(i));
    const RecordEntry& e = entries[i];
    // Gone: renamed before a kill, by the save or an earlier finish.
    if (!isRegularFile(e.tmp)) continue;
    if (::rename(e.tmp.c_str(), e.target.c_str()) != 0 && number == 0) {
      number = errnoToError(errno, false);
      failedName = e.target;
    }
  }
  std::vector<std::string> folders;
  for (const RecordEntry& e : entries) {
    std::string f = splitName(e.target).first;
    if (std::find(folders.begin(), folders.end(), f) == folders.end()) folders.push_back(f);
  }
  for (const std::string& f : folders) syncFolder(f);
  return number;
}

void removeRecord(const std::string& record) {
  ::unlink(record.c_str());
  syncFolder(splitName(record).first);
}

}  // namespace

void injectCommitStop(int step) { g_commitStop = step; }

FileSet::FileSet(std::string recordName) : record_(std::move(recordName)) {}

void FileSet::add(const std::string& name, std::vector<unsigned char> bytes) {
  for (auto& f : files_) {
    if (f.first == name) {
      f.second = std::move(bytes);
      return;
    }
  }
  files_.emplace_back(name, std::move(bytes));
}

bool finishFileSet(const std::string& record) {
  if (record.empty() || !isRegularFile(record)) return false;
  std::vector<unsigned char> bytes;
  try {
    bytes = readFile(record, size_t(1) << 20);
  } catch (const FileError&) {
    bytes.clear();
  }
  std::vector<RecordEntry> entries;
  if (!parseRecord(bytes, entries)) {
    // Not a whole record (it is written atomically, so this is damage from outside):
    // nothing can be said to have landed, and the files it may name are dropped.
    for (const RecordEntry& e : entries)
      if (endsWith(e.tmp, ".set") && isRegularFile(e.tmp)) ::unlink(e.tmp.c_str());
    removeRecord(record);
    return true;
  }
  std::string failedName;
  if (int number = renameRecorded(entries, failedName, -1); number != 0) fail(number, failedName);
  removeRecord(record);
  return true;
}

void FileSet::commit() {
  if (!endsWith(record_, kRecordEnding) || splitName(record_).second.size() <= std::strlen(kRecordEnding))
    fail(kErrIllegal, record_);
  // A set this record still names lands first: its files are older than ours.
  finishFileSet(record_);

  std::vector<RecordEntry> entries;
  auto dropTemporaries = [&] {
    for (const RecordEntry& e : entries) ::unlink(e.tmp.c_str());
  };
  try {
    int step = 0;
    for (const auto& [name, bytes] : files_) {
      auto base = splitName(name).second;
      if (base.empty() || base == "." || base == ".." || name.find('\n') != std::string::npos)
        fail(kErrAccess, name);
      std::string target = writeTarget(name);
      if (target.empty()) fail(errnoToError(ELOOP, false), name);
      if (target.find('\n') != std::string::npos) fail(kErrAccess, name);
      // What the rename would meet and refuse (a folder in the file's place) fails the
      // set now, before anything of it lands.
      struct stat st;
      if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) fail(errnoToError(EISDIR, false), name);
      removeLeftoversOf(target);
      stopPoint(step++);
      entries.push_back({writeTemporary(target, bytes, ".set", name), target});
    }
    stopPoint(step);
    // The commit point: once the record is in place the set counts as written.
    writeFileAtomic(record_, recordBytes(entries));
  } catch (const FileError&) {
    dropTemporaries();
    throw;
  }
  std::string failedName;
  int number = renameRecorded(entries, failedName, static_cast<int>(files_.size()) + 1);
  // A rename that failed is finished by the next finishFileSet: the record stays.
  if (number != 0) fail(number, failedName);
  stopPoint(2 * static_cast<int>(files_.size()) + 1);
  removeRecord(record_);
}

void injectWriteFault(int error, size_t afterBytes) { g_fault = WriteFault{error, afterBytes}; }
void clearWriteFault() { g_fault = WriteFault{}; }

// ---- lines ---------------------------------------------------------------------------

namespace {
constexpr unsigned char kEndOfFile = 0x1A;

void cutAtEndByte(std::vector<unsigned char>& data) {
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] == kEndOfFile) {
      data.resize(i);
      return;
    }
  }
}
}  // namespace

LineReader::LineReader(const std::string& name, size_t maxBytes)
    : data_(readFile(name, maxBytes)), name_(name) {
  cutAtEndByte(data_);
}

LineReader::LineReader(std::vector<unsigned char> bytes, std::string name)
    : data_(std::move(bytes)), name_(std::move(name)) {
  cutAtEndByte(data_);
}

bool LineReader::atEnd() const { return pos_ >= data_.size(); }

std::string LineReader::line() {
  if (atEnd()) fail(kErrPastEnd, name_);
  size_t end = pos_;
  while (end < data_.size() && data_[end] != '\n') ++end;
  size_t next = end < data_.size() ? end + 1 : end;
  // A CR belongs to the line end when it stands right before the LF (or before the
  // end of the data, the first half of a line end that was cut off).
  if (end > pos_ && data_[end - 1] == '\r') --end;
  std::string text(reinterpret_cast<const char*>(data_.data()) + pos_, end - pos_);
  pos_ = next;
  return text;
}

void LineWriter::line(const std::string& text) {
  data_.insert(data_.end(), text.begin(), text.end());
  data_.push_back('\r');
  data_.push_back('\n');
}

void LineWriter::close(bool replace) {
  // A retried close (after the handler removed a file in the way) must not add a
  // second end byte: every line ends in LF, so a last byte of 0x1A is our own.
  if (data_.empty() || data_.back() != kEndOfFile) data_.push_back(kEndOfFile);
  writeFileAtomic(name_, data_, replace);
}

// ---- handlers ------------------------------------------------------------------------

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
