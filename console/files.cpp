// Sequential files, numbered errors and the error handler stack. Plain POSIX: this
// file knows nothing of the window.
#include "console/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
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

// ---- the file-system calls --------------------------------------------------------------
//
// Every call that changes a file or reads one goes through these, so that a test can make
// any one of them fail (injectCallFault, or OSK_FILE_FAULT for a whole program).

long g_callFaultIn = -1;
int g_callFaultErr = 0;
bool g_callFaultMet = false;
unsigned long g_calls = 0;
bool g_faultFromEnvironment = false;
std::string g_callFaultMarker;

void takeFaultFromEnvironment() {
  g_faultFromEnvironment = true;
  const char* v = std::getenv("OSK_FILE_FAULT");
  if (!v) return;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  if (end == v || *end != ':') return;
  const char* e = end + 1;
  long err = std::strtol(e, &end, 10);
  if (end == e || err <= 0) return;
  if (*end == ':') g_callFaultMarker = end + 1;
  g_callFaultIn = n;
  g_callFaultErr = static_cast<int>(err);
}

// Whether this call is the one that fails (errno is set then).
bool callFails() {
  if (!g_faultFromEnvironment) takeFaultFromEnvironment();
  ++g_calls;
  if (g_callFaultIn < 0 || g_callFaultIn-- > 0) return false;
  g_callFaultMet = true;
  if (!g_callFaultMarker.empty()) {
    int fd = ::open(g_callFaultMarker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
  errno = g_callFaultErr;
  return true;
}

int sysOpen(const char* path, int flags, mode_t mode = 0) { return callFails() ? -1 : ::open(path, flags, mode); }
ssize_t sysRead(int fd, void* buf, size_t n) { return callFails() ? -1 : ::read(fd, buf, n); }
ssize_t sysWrite(int fd, const void* buf, size_t n) { return callFails() ? -1 : ::write(fd, buf, n); }
int sysFsync(int fd) { return callFails() ? -1 : ::fsync(fd); }
int sysRename(const char* from, const char* to) { return callFails() ? -1 : ::rename(from, to); }
int sysLink(const char* from, const char* to) { return callFails() ? -1 : ::link(from, to); }
int sysUnlink(const char* path) { return callFails() ? -1 : ::unlink(path); }
int sysFlock(int fd, int op) { return callFails() ? -1 : ::flock(fd, op); }
// A failed close still releases the descriptor (Linux), as a real one does.
int sysClose(int fd) {
  if (callFails()) {
    int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  return ::close(fd);
}

// ---- low-level writing ---------------------------------------------------------------

// Writes every byte, through short writes and interruptions. Returns 0 or an errno.
int writeAll(int fd, const unsigned char* p, size_t n) {
  while (n > 0) {
    ssize_t w = sysWrite(fd, p, n);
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
  if (sysClose(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

// Syncs the folder so that the rename itself survives a crash. Best effort: the new
// content is complete under its name by now, and some file systems cannot sync a
// folder at all, so a failure here is not reported as a failed save.
void syncFolder(const std::string& folder) {
  int fd = sysOpen(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  while (sysFsync(fd) != 0 && errno == EINTR) {
  }
  ::close(fd);
}

// Puts the finished temporary file in place under `name` without replacing an
// existing file. Returns 0 or an errno (EEXIST when a file of that name appeared).
int placeNoReplace(const std::string& tmp, const std::string& name) {
  if (!callFails() && ::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  int e = errno;
  if (e != EINVAL && e != ENOSYS && e != ENOTSUP) return e;
  // The file system cannot refuse atomically: a hard link can, where links exist.
  if (sysLink(tmp.c_str(), name.c_str()) == 0) {
    sysUnlink(tmp.c_str());
    return 0;
  }
  e = errno;
  if (e == EEXIST) return e;
  // No links either (FAT-like file systems): check, then rename.
  struct stat st;
  if (::lstat(name.c_str(), &st) == 0) return EEXIST;
  return sysRename(tmp.c_str(), name.c_str()) == 0 ? 0 : errno;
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
  if (sysUnlink(name.c_str()) == 0) return;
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
    fd = sysOpen(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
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
    ssize_t r = sysRead(fd, buf, want);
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

// The parts of a temporary file's name ".<base>.<pid>.<n>.tmp" (a single save's),
// ".<base>.<pid>.<n>.set" (a file of a FileSet) or ".<base>.<pid>.<n>.bak" (a set's
// backup of a file it replaces) after ".<base>."; false for any other name. `ofSet`
// tells that it is one of a set's two kinds.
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
  ofSet = std::strcmp(rest, ".set") == 0 || std::strcmp(rest, ".bak") == 0;
  return ofSet || std::strcmp(rest, ".tmp") == 0;
}

// Removes the save lock file of this record when no process holds it (a holder that
// was killed leaves it).
void removeStaleLock(const std::string& record);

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
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) sysUnlink(path.c_str());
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
    fd = sysOpen(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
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
  } else if (sysFsync(fd) != 0) {
    number = errnoToError(errno, false);
  }
  if (int e = closeFd(fd); e != 0 && number == 0) number = errnoToError(e, false);
  if (number != 0) {
    sysUnlink(tmp.c_str());
    fail(number, reported);
  }
  return tmp;
}

}  // namespace

void removeLeftovers(const std::string& name) {
  if (name.empty()) return;
  std::string target = writeTarget(name);
  if (!target.empty()) removeLeftoversOf(target);
  if (endsWith(name, kRecordEnding)) removeStaleLock(name);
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
  int e = replace ? (sysRename(tmp.c_str(), target.c_str()) == 0 ? 0 : errno)
                  : placeNoReplace(tmp, target);
  if (e != 0) {
    sysUnlink(tmp.c_str());
    fail(errnoToError(e, false), name);
  }
  syncFolder(splitName(target).first);
}

// ---- saves of several files ----------------------------------------------------------

namespace {

int g_commitStop = -1;
int g_pauseStep = -1;
std::function<void()> g_pause;

// A stop injected by a test at this step: the commit ends here as a kill would end it
// (or waits while the test's pause runs).
void stopPoint(int step) {
  if (g_pause && step == g_pauseStep) {
    std::function<void()> pause = std::move(g_pause);
    g_pause = {};
    g_pauseStep = -1;
    pause();
  }
  if (g_commitStop >= 0 && step == g_commitStop) {
    g_commitStop = -1;
    throw SimulatedKill{step};
  }
}

constexpr const char kRecordFirstLineV1[] = "FILESET 1";
constexpr const char kRecordFirstLine[] = "FILESET 2";
constexpr const char kForwards[] = "STATE FORWARDS";
constexpr const char kBackwards[] = "STATE BACKWARDS";
constexpr const char kLockEnding[] = ".lock";

// What a file is: it is still "the one" while all four stay the same (a rename keeps
// them; a write changes the size or the time, a new file the inode).
struct Identity {
  bool present = false;
  unsigned long long dev = 0, ino = 0, size = 0;
  long long mtime = 0;  // nanoseconds
  bool operator==(const Identity&) const = default;
};

Identity identityOf(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return {};
  return {true, static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
          static_cast<unsigned long long>(st.st_size),
          static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string identityText(const Identity& id) {
  if (!id.present) return "-";
  return std::to_string(id.dev) + " " + std::to_string(id.ino) + " " + std::to_string(id.size) + " " +
         std::to_string(id.mtime);
}

bool parseIdentity(const std::string& text, Identity& out) {
  out = {};
  if (text == "-") return true;
  unsigned long long dev = 0, ino = 0, size = 0;
  long long mtime = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%llu %llu %llu %lld%c", &dev, &ino, &size, &mtime, &tail) != 4) return false;
  out = {true, dev, ino, size, mtime};
  return identityText(out) == text;
}

// A name the record may hold: one component, nothing the folder reader would take for
// the folder itself or its parent.
bool isBareName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\n') == std::string::npos && name.find('\0') == std::string::npos;
}

bool defaultMayName(const std::string& name) {
  return isBareName(name) && name[0] != '.' && !endsWith(name, kRecordEnding) && !endsWith(name, kLockEnding);
}

// `name` is ".<base>.<pid>.<n><ending>": a file this layer makes for `base`.
bool isTemporaryOf(const std::string& name, const std::string& base, const char* ending) {
  const std::string prefix = "." + base + ".";
  if (!isBareName(name) || name.compare(0, prefix.size(), prefix) != 0 || !endsWith(name, ending)) return false;
  long long pid = 0;
  unsigned long long n = 0;
  bool ofSet = false;
  return leftoverNumbers(name.c_str() + prefix.size(), pid, n, ofSet);
}

struct SetEntry {
  std::string name;     // the file's bare name in the record's folder
  std::string staged;   // the new content's bare name, beside the target
  Identity stagedId;
  std::string backup;   // the old file's backup's bare name, beside the target ("": none)
  Identity backupId;
  Identity oldId;       // the file the set replaces (not present: a new file)
  // Found again by every process that acts on the record:
  std::string target;   // the file a save of `name` replaces
  std::string folder;   // its folder ("dir/" or "")
  std::string stagedPath() const { return folder + staged; }
  std::string backupPath() const { return folder + backup; }
};

struct Record {
  std::string owner;    // "OWNER <pid> <nonce>": the process that wrote it
  bool backwards = false;
  std::string twin;     // the bare name of the same record rolling back ("": none)
  std::vector<SetEntry> entries;
};

std::vector<unsigned char> recordBytes(const Record& r) {
  std::string text = std::string(kRecordFirstLine) + "\n" + r.owner + "\n" +
                     (r.backwards ? kBackwards : kForwards) + "\n" + r.twin + "\n" +
                     "FILES " + std::to_string(r.entries.size()) + "\n";
  for (const SetEntry& e : r.entries)
    text += e.name + "\n" + e.staged + "\n" + identityText(e.stagedId) + "\n" + e.backup + "\n" +
            identityText(e.backupId) + "\n" + identityText(e.oldId) + "\n";
  text += "END\n";
  return {text.begin(), text.end()};
}

std::vector<std::string> linesOf(const std::vector<unsigned char>& bytes, bool& whole) {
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
  whole = cur.empty();
  return lines;
}

enum class RecordForm { Current, Earlier, Damaged };

// The record as written; names are not checked here.
RecordForm parseRecord(const std::vector<unsigned char>& bytes, Record& r,
                       std::vector<std::pair<std::string, std::string>>& earlier) {
  bool whole = false;
  std::vector<std::string> lines = linesOf(bytes, whole);
  if (!whole || lines.empty()) return RecordForm::Damaged;
  if (lines.front() == kRecordFirstLineV1) {
    // The earlier form: pairs of a temporary file and its target, then "END <pairs>".
    const size_t pairs = (lines.size() - 2) / 2;
    if (lines.size() < 2 || lines.size() % 2 != 0 || lines.back() != "END " + std::to_string(pairs))
      return RecordForm::Damaged;
    for (size_t i = 1; i + 1 < lines.size(); i += 2) earlier.emplace_back(lines[i], lines[i + 1]);
    return RecordForm::Earlier;
  }
  if (lines.front() != kRecordFirstLine || lines.size() < 6) return RecordForm::Damaged;
  r.owner = lines[1];
  if (r.owner.compare(0, 6, "OWNER ") != 0) return RecordForm::Damaged;
  if (lines[2] != kForwards && lines[2] != kBackwards) return RecordForm::Damaged;
  r.backwards = lines[2] == kBackwards;
  r.twin = lines[3];
  char tail = 0;
  unsigned long n = 0;
  if (std::sscanf(lines[4].c_str(), "FILES %lu%c", &n, &tail) != 1 || n > 4096 ||
      lines.size() != 6 + 6 * n || lines.back() != "END")
    return RecordForm::Damaged;
  for (size_t i = 0; i < n; ++i) {
    const std::string* l = &lines[5 + 6 * i];
    SetEntry e;
    e.name = l[0];
    e.staged = l[1];
    e.backup = l[3];
    if (!parseIdentity(l[2], e.stagedId) || !parseIdentity(l[4], e.backupId) || !parseIdentity(l[5], e.oldId))
      return RecordForm::Damaged;
    r.entries.push_back(std::move(e));
  }
  return RecordForm::Current;
}

// Finds each entry's target as a save of its name finds it, and checks that the record
// names only what a set of the caller's could have made: false when it does not.
bool placeEntries(Record& r, const std::string& record, const FileNameRule& mayName) {
  const auto [recordFolder, recordBase] = splitName(record);
  if (!r.twin.empty() && !isTemporaryOf(r.twin, recordBase, ".set")) return false;
  for (SetEntry& e : r.entries) {
    if (!isBareName(e.name) || !defaultMayName(e.name) || (mayName && !mayName(e.name))) return false;
    e.target = writeTarget(recordFolder + e.name);
    if (e.target.empty()) return false;
    auto [folder, base] = splitName(e.target);
    e.folder = folder;
    if (!e.stagedId.present || !isTemporaryOf(e.staged, base, ".set")) return false;
    if (e.backup.empty() ? e.backupId.present : !isTemporaryOf(e.backup, base, ".bak")) return false;
  }
  return true;
}

// ---- the save lock ---------------------------------------------------------------------

struct HeldLock {
  int fd = -1;
  int depth = 0;
};
std::map<std::string, HeldLock> g_locks;
double g_lockWait = 3.0;

std::string lockPathOf(const std::string& record) {
  if (endsWith(record, kRecordEnding)) return record.substr(0, record.size() - std::strlen(kRecordEnding)) + kLockEnding;
  return record + kLockEnding;
}

double monotonicSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// ---- acting on a record ----------------------------------------------------------------

std::string recordFolderOf(const std::string& record) { return splitName(record).first; }

// Writes `bytes` under exactly `path` (never through a link standing there), atomically.
void writeExact(const std::string& path, const std::vector<unsigned char>& bytes) {
  const std::string tmp = writeTemporary(path, bytes, ".tmp", path);
  if (sysRename(tmp.c_str(), path.c_str()) != 0) {
    int e = errno;
    sysUnlink(tmp.c_str());
    fail(errnoToError(e, false), path);
  }
  syncFolder(splitName(path).first);
}

// The record's text as it stands; empty when it is not there or is no regular file.
std::vector<unsigned char> recordText(const std::string& record) {
  if (!isBareName(splitName(record).second)) return {};
  struct stat st;
  if (::lstat(record.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  try {
    return readFile(record, size_t(1) << 20);
  } catch (const FileError&) {
    return {};
  }
}

// Removes the record when it is still the one `owner` wrote: a process never removes
// a record another one wrote after it.
void removeRecordOf(const std::string& record, const std::string& owner) {
  std::vector<unsigned char> bytes = recordText(record);
  Record now;
  std::vector<std::pair<std::string, std::string>> earlier;
  if (parseRecord(bytes, now, earlier) != RecordForm::Current || now.owner != owner) return;
  sysUnlink(record.c_str());
  syncFolder(recordFolderOf(record));
}

// Unlinks `path` when it is still the file `id` describes.
void removeIfStill(const std::string& path, const Identity& id) {
  if (id.present && identityOf(path) == id) sysUnlink(path.c_str());
}

// What is left once a set is in place or put back: its files and its twin.
void dropSetFiles(const Record& r, const std::string& recordFolder) {
  for (const SetEntry& e : r.entries) {
    removeIfStill(e.stagedPath(), e.stagedId);
    if (!e.backup.empty()) removeIfStill(e.backupPath(), e.backupId);
  }
  if (!r.twin.empty()) {
    const std::string twin = recordFolder + r.twin;
    if (isRegularFile(twin)) sysUnlink(twin.c_str());
  }
}

void syncFoldersOf(const Record& r, const std::string& recordFolder) {
  std::vector<std::string> folders{recordFolder};
  for (const SetEntry& e : r.entries)
    if (std::find(folders.begin(), folders.end(), e.folder) == folders.end()) folders.push_back(e.folder);
  for (const std::string& f : folders) syncFolder(f);
}

// Turns the record to rolling back: by renaming its twin over it (no space needed) or,
// without one, by writing it again. When neither works, the set's new files that are
// not in place yet are removed instead, so that the record can only be put back.
void turnBackwards(Record& r, const std::string& record) {
  const std::string folder = recordFolderOf(record);
  bool turned = false;
  if (!r.twin.empty()) {
    const std::string twin = folder + r.twin;
    turned = isRegularFile(twin) && sysRename(twin.c_str(), record.c_str()) == 0;
    if (turned) r.twin.clear();
  }
  if (!turned) {
    Record back = r;
    back.backwards = true;
    back.twin.clear();
    try {
      writeExact(record, recordBytes(back));
      turned = true;
      r.twin.clear();
    } catch (const FileError&) {
    }
  }
  if (!turned) {
    for (const SetEntry& e : r.entries)
      if (identityOf(e.target) != e.stagedId) removeIfStill(e.stagedPath(), e.stagedId);
  }
  r.backwards = true;
  syncFolder(folder);
}

// Puts back every file the set replaced that is still the set's; files written after
// the set are left alone. The first failure's error, or 0. `firstStep` numbers the
// put-backs for the injected stops (-1: none).
int putBack(const Record& r, std::string& failedName, int firstStep) {
  int number = 0;
  for (size_t k = 0; k < r.entries.size(); ++k) {
    if (firstStep >= 0) stopPoint(firstStep + static_cast<int>(k));
    const SetEntry& e = r.entries[k];
    if (identityOf(e.target) != e.stagedId) continue;  // not replaced, or written since
    int err = 0;
    if (!e.oldId.present) {
      if (sysUnlink(e.target.c_str()) != 0 && errno != ENOENT) err = errno;
    } else if (!e.backup.empty() && identityOf(e.backupPath()) == e.backupId) {
      if (sysRename(e.backupPath().c_str(), e.target.c_str()) != 0) err = errno;
    }
    if (err != 0 && number == 0) {
      number = errnoToError(err, false);
      failedName = e.target;
    }
  }
  return number;
}

// Where each file of a forwards record stands: true when the set can still be put in
// place whole (every target is the old file with the new one beside it, or the new
// file already).
bool canGoForwards(const Record& r) {
  for (const SetEntry& e : r.entries) {
    const Identity now = identityOf(e.target);
    if (now == e.stagedId) continue;
    if (now != e.oldId || identityOf(e.stagedPath()) != e.stagedId) return false;
  }
  return true;
}

// Renames every new file not yet in place over its target. The first failure's error
// (then nothing more is renamed), or 0. `firstStep` numbers the renames for the
// injected stops (-1: none).
int renameForwards(const Record& r, std::string& failedName, int firstStep) {
  for (size_t i = 0; i < r.entries.size(); ++i) {
    if (firstStep >= 0) stopPoint(firstStep + static_cast<int>(i));
    const SetEntry& e = r.entries[i];
    if (identityOf(e.target) == e.stagedId) continue;  // in place already
    if (sysRename(e.stagedPath().c_str(), e.target.c_str()) != 0) {
      const int err = errno;
      // Put in place by another process meanwhile: that counts as done.
      if (identityOf(e.target) == e.stagedId) continue;
      failedName = e.target;
      return errnoToError(err, false);
    }
  }
  return 0;
}

// An earlier form's record: done only with names of its own folder, and only when no
// file it would replace changed after it was written (it holds no identities).
void finishEarlier(const std::string& record, const std::vector<std::pair<std::string, std::string>>& pairs,
                   const FileNameRule& mayName) {
  const std::string folder = recordFolderOf(record);
  const Identity recordId = identityOf(record);
  struct Pair {
    std::string tmp, target;
  };
  std::vector<Pair> checked;
  bool valid = true;
  for (const auto& [tmp, target] : pairs) {
    auto [tf, tb] = splitName(target);
    auto [sf, sb] = splitName(tmp);
    if (tf != folder || sf != folder || !defaultMayName(tb) || (mayName && !mayName(tb)) ||
        !isTemporaryOf(sb, tb, ".set") || writeTarget(target) != target) {
      valid = false;
      break;
    }
    checked.push_back({tmp, target});
  }
  bool apply = valid;
  for (const Pair& p : checked) {
    const Identity t = identityOf(p.target);
    if (isRegularFile(p.tmp) && t.present && t.mtime > recordId.mtime) apply = false;
  }
  if (apply) {
    for (const Pair& p : checked)
      if (isRegularFile(p.tmp) && sysRename(p.tmp.c_str(), p.target.c_str()) != 0) {
        const int err = errno;
        fail(errnoToError(err, false), p.target);
      }
  }
  sysUnlink(record.c_str());
  for (const Pair& p : checked)
    if (isRegularFile(p.tmp)) sysUnlink(p.tmp.c_str());
  syncFolder(folder);
}

// finishFileSet with the lock held.
bool finishLocked(const std::string& record, const FileNameRule& mayName) {
  struct stat st;
  if (record.empty() || ::lstat(record.c_str(), &st) != 0) return false;
  const std::string folder = recordFolderOf(record);
  if (!S_ISREG(st.st_mode)) {
    // Something else under the record's name (a link, say) is no record of ours: it is
    // removed, never followed.
    if (!S_ISDIR(st.st_mode)) sysUnlink(record.c_str());
    return true;
  }
  std::vector<unsigned char> bytes = recordText(record);
  Record r;
  std::vector<std::pair<std::string, std::string>> earlier;
  const RecordForm form = parseRecord(bytes, r, earlier);
  if (form == RecordForm::Earlier) {
    finishEarlier(record, earlier, mayName);
    return true;
  }
  // Without the lock (a file system that cannot lock), a record whose writer is still
  // running is that writer's to finish: its renames may be under way.
  if (form == RecordForm::Current && !g_locks.count(lockPathOf(record))) {
    long long pid = 0;
    if (std::sscanf(r.owner.c_str(), "OWNER %lld", &pid) == 1 && pid != ::getpid() && pid > 0 &&
        pid <= 0x7fffffff && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
      return true;
  }
  if (form == RecordForm::Damaged || !placeEntries(r, record, mayName)) {
    // Not a record of a set of ours: nothing of it is acted on. Files that match it by
    // name only are a killed save's leftovers, which the tidying removes by their
    // process numbers.
    sysUnlink(record.c_str());
    syncFolder(folder);
    return true;
  }
  std::string failedName;
  if (!r.backwards) {
    // Forwards while every file is as the set left it; a rename that fails, or a file
    // written after the set, turns it back.
    if (canGoForwards(r)) {
      if (renameForwards(r, failedName, -1) == 0) {
        syncFoldersOf(r, folder);
        removeRecordOf(record, r.owner);
        dropSetFiles(r, folder);
        return true;
      }
    }
    turnBackwards(r, record);
  }
  const int back = putBack(r, failedName, -1);
  syncFoldersOf(r, folder);
  if (back != 0) fail(back, failedName);
  removeRecordOf(record, r.owner);
  dropSetFiles(r, folder);
  return true;
}

std::atomic<unsigned long long> g_nonce{0};

std::string ownerLine() {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  unsigned long long nonce = (static_cast<unsigned long long>(t.tv_sec) * 1000000007ULL) ^
                             static_cast<unsigned long long>(t.tv_nsec) ^ (g_nonce.fetch_add(1) << 40);
  return "OWNER " + std::to_string(::getpid()) + " " + std::to_string(nonce);
}

// A backup of `target` beside it: a hard link, or a copy where links cannot be made.
std::string makeBackup(const std::string& target, const std::string& reported, Identity& id) {
  auto [folder, base] = splitName(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = folder + "." + base + "." + std::to_string(::getpid()) + "." +
                       std::to_string(g_tmpCounter.fetch_add(1)) + ".bak";
    if (sysLink(target.c_str(), name.c_str()) == 0) {
      id = identityOf(name);
      return name;
    }
    if (errno == EEXIST || errno == EINTR) continue;
    break;
  }
  std::vector<unsigned char> bytes;
  try {
    bytes = readFile(target);
  } catch (const FileError& e) {
    fail(e.number == kErrNotFound ? kErrAccess : e.number, reported);
  }
  std::string name = writeTemporary(target, bytes, ".bak", reported);
  id = identityOf(name);
  return name;
}

}  // namespace

void injectCommitStop(int step) { g_commitStop = step; }
void injectCommitPause(int step, std::function<void()> pause) {
  g_pauseStep = pause ? step : -1;
  g_pause = std::move(pause);
}

void injectCallFault(long n, int err) {
  if (!g_faultFromEnvironment) takeFaultFromEnvironment();
  g_callFaultIn = n;
  g_callFaultErr = err;
  g_callFaultMet = false;
}
bool callFaultMet() { return g_callFaultMet; }
unsigned long fileCallCount() { return g_calls; }

void setSaveLockWait(double seconds) { g_lockWait = seconds; }

namespace {
void removeStaleLock(const std::string& record) {
  const std::string path = lockPathOf(record);
  if (g_locks.count(path)) return;
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  struct stat held, st;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
      ::lstat(path.c_str(), &st) == 0 && held.st_dev == st.st_dev && held.st_ino == st.st_ino)
    ::unlink(path.c_str());
  ::close(fd);
}
}  // namespace

SaveLock::SaveLock(const std::string& recordName, bool forReading) {
  const std::string path = lockPathOf(recordName);
  if (auto it = g_locks.find(path); it != g_locks.end()) {
    ++it->second.depth;
    path_ = path;
    return;
  }
  // The lock file stands only while a lock is held: its holder removes it as it lets
  // go, so a process that got the lock of a file removed meanwhile tries again on the
  // one that stands now. A file left by a killed holder is simply taken.
  const double deadline = monotonicSeconds() + g_lockWait;
  for (;;) {
    struct stat st;
    // Only a plain file of ours is locked: anything else of the name goes first.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) sysUnlink(path.c_str());
    int fd;
    do {
      fd = sysOpen(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      const int e = errno;
      if (forReading) return;
      fail(errnoToError(e, false), path);
    }
    for (;;) {
      if (sysFlock(fd, LOCK_EX | LOCK_NB) == 0) break;
      const int e = errno;
      if (e == EINTR) continue;
      if (e == EWOULDBLOCK) {
        if (monotonicSeconds() >= deadline) {
          ::close(fd);
          fail(kErrInUse, path);
        }
        timespec nap{0, 5000000};
        ::nanosleep(&nap, nullptr);
        continue;
      }
      ::close(fd);
      // A file system that cannot lock at all: the files are used without the lock,
      // as they were before there was one.
      if (forReading || e == ENOLCK || e == EOPNOTSUPP) return;
      fail(errnoToError(e, false), path);
    }
    struct stat held;
    if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &st) == 0 && held.st_dev == st.st_dev &&
        held.st_ino == st.st_ino) {
      g_locks[path] = HeldLock{fd, 1};
      path_ = path;
      return;
    }
    ::close(fd);
  }
}

SaveLock::~SaveLock() {
  if (path_.empty()) return;
  auto it = g_locks.find(path_);
  if (it == g_locks.end() || --it->second.depth > 0) return;
  ::unlink(path_.c_str());
  ::close(it->second.fd);
  g_locks.erase(it);
}

FileSet::FileSet(std::string recordName, FileNameRule mayName)
    : record_(std::move(recordName)), mayName_(std::move(mayName)) {}

void FileSet::add(const std::string& name, std::vector<unsigned char> bytes) {
  for (auto& f : files_) {
    if (f.first == name) {
      f.second = std::move(bytes);
      return;
    }
  }
  files_.emplace_back(name, std::move(bytes));
}

bool finishFileSet(const std::string& record, const FileNameRule& mayName) {
  if (record.empty() || !isBareName(splitName(record).second)) return false;
  struct stat st;
  if (::lstat(record.c_str(), &st) != 0) return false;
  SaveLock lock(record);
  return finishLocked(record, mayName);
}

void FileSet::commit() {
  if (!endsWith(record_, kRecordEnding) || splitName(record_).second.size() <= std::strlen(kRecordEnding))
    fail(kErrIllegal, record_);
  const std::string folder = recordFolderOf(record_);
  // Every file of the set is one of the record's folder that the rule lets it name,
  // so that the record names it by its bare name.
  for (const auto& f : files_) {
    auto [fileFolder, base] = splitName(f.first);
    if (fileFolder != folder || !defaultMayName(base) || (mayName_ && !mayName_(base))) fail(kErrAccess, f.first);
  }
  SaveLock lock(record_);
  // A set this record still names goes in (or back) first: its files are older than ours.
  finishLocked(record_, mayName_);

  Record r;
  r.owner = ownerLine();
  const int n = static_cast<int>(files_.size());
  auto dropAll = [&] {
    for (const SetEntry& e : r.entries) {
      removeIfStill(e.stagedPath(), e.stagedId);
      if (!e.backup.empty()) removeIfStill(e.backupPath(), e.backupId);
    }
    if (!r.twin.empty()) sysUnlink((folder + r.twin).c_str());
  };
  try {
    int step = 0;
    for (const auto& [name, bytes] : files_) {
      SetEntry e;
      e.name = splitName(name).second;
      e.target = writeTarget(name);
      if (e.target.empty()) fail(errnoToError(ELOOP, false), name);
      if (e.target.find('\n') != std::string::npos) fail(kErrAccess, name);
      e.folder = splitName(e.target).first;
      // What the rename would meet and refuse (a folder in the file's place) fails the
      // set now, before anything of it lands.
      struct stat st;
      if (::lstat(e.target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) fail(errnoToError(EISDIR, false), name);
      removeLeftoversOf(e.target);
      stopPoint(step++);
      const std::string staged = writeTemporary(e.target, bytes, ".set", name);
      e.staged = splitName(staged).second;
      e.stagedId = identityOf(staged);
      r.entries.push_back(std::move(e));
    }
    for (size_t i = 0; i < r.entries.size(); ++i) {
      SetEntry& e = r.entries[i];
      e.oldId = identityOf(e.target);
      if (e.oldId.present) e.backup = splitName(makeBackup(e.target, files_[i].first, e.backupId)).second;
    }
    // The same record rolling back, ready to be renamed over it.
    Record back = r;
    back.backwards = true;
    r.twin = splitName(writeTemporary(record_, recordBytes(back), ".set", record_)).second;
    stopPoint(step);
    // The commit point: once the record is in place the set goes in whole.
    writeExact(record_, recordBytes(r));
  } catch (const FileError&) {
    dropAll();
    throw;
  }
  std::string failedName;
  const int number = renameForwards(r, failedName, n + 1);
  if (number != 0) {
    // The set cannot go in whole: what went in comes out again.
    turnBackwards(r, record_);
    std::string backName;
    const int back = putBack(r, backName, 2 * n + 2);
    syncFoldersOf(r, folder);
    // A put-back that failed is completed by the next finish: the record stays.
    if (back == 0) {
      removeRecordOf(record_, r.owner);
      dropSetFiles(r, folder);
    }
    fail(number, failedName);
  }
  syncFoldersOf(r, folder);
  stopPoint(2 * n + 1);
  removeRecordOf(record_, r.owner);
  dropSetFiles(r, folder);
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
