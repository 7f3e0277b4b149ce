// The file-system calls with their fault injection, low-level writing and the mapping of
// errno to the numbered errors. Plain POSIX: this file knows nothing of the window.
#include "console/file_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "console/file_errors.h"
#include "console/file_faults.h"

namespace con {
namespace fsys {

// "dir/" (with its slash) and the last component of a name; the folder part is empty
// for a bare name.
std::pair<std::string, std::string> splitName(const std::string& name) {
  size_t slash = name.rfind('/');
  if (slash == std::string::npos) return {std::string(), name};
  return {name.substr(0, slash + 1), name.substr(slash + 1)};
}

bool endsWith(const std::string& s, const char* ending) {
  const size_t n = std::strlen(ending);
  return s.size() >= n && s.compare(s.size() - n, n, ending) == 0;
}

void fail(int number, const std::string& name) { throw FileError{number, name}; }

void failLooking(int number, const std::string& name) {
  FileError e{number, name};
  e.looking = true;
  throw e;
}

namespace {

WriteFault g_fault;

long g_callFaultIn = -1;
int g_callFaultErr = 0;
FileCall g_callFaultKind = FileCall::Any;
bool g_callFaultMet = false;
unsigned long g_calls = 0;
unsigned long g_listings = 0;
bool g_faultFromEnvironment = false;
std::string g_callFaultMarker;

std::string g_nameFault;
int g_nameFaultErr = 0;

std::vector<std::string> g_leftOut;

std::string g_openedFault;
int g_openedFaultErr = 0;
std::vector<int> g_openedFaultFds;

// "bareName:errno" into a name and an error (false when it is not that).
bool takeNameAndError(const char* v, std::string& name, int& err) {
  const char* colon = std::strrchr(v, ':');
  err = colon ? std::atoi(colon + 1) : 0;
  if (!colon || colon == v || err <= 0) return false;
  name.assign(v, colon);
  return true;
}

void takeLeftOut(const char* v) {
  g_leftOut.clear();
  for (const char* p = v; *p;) {
    const char* comma = std::strchr(p, ',');
    const std::string name = comma ? std::string(p, comma) : std::string(p);
    if (!name.empty()) g_leftOut.push_back(name);
    if (!comma) break;
    p = comma + 1;
  }
}

constexpr int kCallKinds = static_cast<int>(FileCall::Create) + 1;
int g_everyCallFault[kCallKinds] = {};

void takeEveryCallFaults(const char* v) {
  static const char* const kNames[kCallKinds] = {"any",    "open",  "read",   "write", "fsync", "rename", "link",
                                                 "unlink", "flock", "fchmod", "close", "stat",  "list",   "create"};
  while (*v) {
    const char* colon = std::strchr(v, ':');
    if (!colon) return;
    const std::string kind(v, colon);
    char* end = nullptr;
    const long err = std::strtol(colon + 1, &end, 10);
    for (int k = 1; k < kCallKinds; ++k)
      if (kind == kNames[k] && err > 0) g_everyCallFault[k] = static_cast<int>(err);
    if (*end != ',') return;
    v = end + 1;
  }
}

void takeFaultFromEnvironment() {
  g_faultFromEnvironment = true;
  if (const char* v = std::getenv("OSK_NAME_FAULT")) takeNameAndError(v, g_nameFault, g_nameFaultErr);
  if (const char* every = std::getenv("OSK_EVERY_CALL_FAULT")) takeEveryCallFaults(every);
  if (const char* out = std::getenv("OSK_LISTING_LEAVES_OUT")) takeLeftOut(out);
  if (const char* opened = std::getenv("OSK_OPENED_FAULT")) takeNameAndError(opened, g_openedFault, g_openedFaultErr);
  const char* v = std::getenv("OSK_FILE_FAULT");
  if (!v) return;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  if (end == v || *end != ':') return;
  const char* e = end + 1;
  long err = std::strtol(e, &end, 10);
  if (end == e || err < 0) return;
  if (*end == ':') g_callFaultMarker = end + 1;
  g_callFaultIn = n;
  g_callFaultErr = static_cast<int>(err);
  if (err == 0) g_callFaultKind = FileCall::Read;
}

}  // namespace

// Whether this call is the one that fails (errno is set then).
bool callFails(FileCall kind) {
  if (!g_faultFromEnvironment) takeFaultFromEnvironment();
  ++g_calls;
  if (const int every = g_everyCallFault[static_cast<int>(kind)]; every != 0) {
    errno = every;
    return true;
  }
  if (g_callFaultIn < 0 || (g_callFaultKind != FileCall::Any && kind != g_callFaultKind) || g_callFaultIn-- > 0)
    return false;
  g_callFaultMet = true;
  if (!g_callFaultMarker.empty()) {
    int fd = ::open(g_callFaultMarker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
  errno = g_callFaultErr;
  return true;
}

namespace {
const char* lastComponent(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}
// An open file that the injected fault of its name follows (a number given again by a
// later open is another file's).
void noteOpened(const char* path, int fd) {
  if (g_openedFault.empty() || fd < 0) return;
  std::erase(g_openedFaultFds, fd);
  if (g_openedFault == lastComponent(path)) g_openedFaultFds.push_back(fd);
}
}  // namespace

namespace {
// Whether this open would make a new file while the injected fault of creates is set
// (errno is set then).
bool createFails(const char* path, int flags) {
  const int err = g_everyCallFault[static_cast<int>(FileCall::Create)];
  if (err == 0 || (flags & O_CREAT) == 0) return false;
  struct stat st;
  if ((flags & O_EXCL) == 0 && ::lstat(path, &st) == 0) return false;
  errno = err;
  return true;
}
}  // namespace

int sysOpen(const char* path, int flags, mode_t mode) {
  if (callFails(FileCall::Open) || createFails(path, flags)) return -1;
  const int fd = ::open(path, flags, mode);
  noteOpened(path, fd);
  return fd;
}
ssize_t sysRead(int fd, void* buf, size_t n) {
  // An error of 0 is a read that ends early: the end of the file where there is more.
  if (callFails(FileCall::Read)) return g_callFaultErr == 0 ? 0 : -1;
  return ::read(fd, buf, n);
}
ssize_t sysWrite(int fd, const void* buf, size_t n) { return callFails(FileCall::Write) ? -1 : ::write(fd, buf, n); }
int sysFsync(int fd) { return callFails(FileCall::Fsync) ? -1 : ::fsync(fd); }
int sysRename(const char* from, const char* to) { return callFails(FileCall::Rename) ? -1 : ::rename(from, to); }
int sysLink(const char* from, const char* to) { return callFails(FileCall::Link) ? -1 : ::link(from, to); }
int sysUnlink(const char* path) { return callFails(FileCall::Unlink) ? -1 : ::unlink(path); }
int sysRmdir(const char* path) { return callFails(FileCall::Unlink) ? -1 : ::rmdir(path); }
int sysFlock(int fd, int op) { return callFails(FileCall::Flock) ? -1 : ::flock(fd, op); }
namespace {
// Whether a look at `path` meets the injected fault of its name (errno is set then).
bool nameFails(const char* path) {
  if (g_nameFault.empty()) return false;
  if (g_nameFault != lastComponent(path)) return false;
  errno = g_nameFaultErr;
  return true;
}

std::string g_afterLookName;
std::function<void()> g_afterLook;

// A look at `path` that is done: the test's function for looks at its name runs.
int looked(const char* path, int result) {
  if (!g_afterLook || g_afterLookName != lastComponent(path)) return result;
  const int e = errno;
  g_afterLook();
  errno = e;
  return result;
}
}  // namespace

int sysStat(const char* path, struct stat* st) {
  return callFails(FileCall::Stat) || nameFails(path) ? -1 : looked(path, ::stat(path, st));
}
int sysLstat(const char* path, struct stat* st) {
  return callFails(FileCall::Stat) || nameFails(path) ? -1 : looked(path, ::lstat(path, st));
}
int sysFstat(int fd, struct stat* st) {
  if (callFails(FileCall::Stat)) return -1;
  if (!g_openedFaultFds.empty() &&
      std::find(g_openedFaultFds.begin(), g_openedFaultFds.end(), fd) != g_openedFaultFds.end()) {
    errno = g_openedFaultErr;
    return -1;
  }
  return ::fstat(fd, st);
}
int sysFchmod(int fd, mode_t mode) { return callFails(FileCall::Fchmod) ? -1 : ::fchmod(fd, mode); }
// A failed close still releases the descriptor (Linux), as a real one does.
int sysClose(int fd) {
  if (callFails(FileCall::Close)) {
    int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  return ::close(fd);
}

void FolderNames::add(const char* name) {
  const size_t n = std::strlen(name) + 1;
  if (n > room_) {
    constexpr size_t kBlock = 64 * 1024;
    room_ = std::max(kBlock, n);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(room_));
    free_ = blocks_.back().get();
  }
  std::memcpy(free_, name, n);
  at_.emplace_back(free_, n - 1);
  free_ += n;
  room_ -= n;
}

void FolderNames::clear() {
  blocks_.clear();
  free_ = nullptr;
  room_ = 0;
  at_.clear();
}

int listFolder(const std::string& folder, FolderNames& names) {
  names.clear();
  ++g_listings;
  int fd;
  do {
    fd = sysOpen(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  struct stat st;
  int e = sysFstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  DIR* dir = e == 0 ? ::fdopendir(fd) : nullptr;
  if (!dir) {
    if (e == 0) e = errno;
    ::close(fd);
    return e;
  }
  // A listing that breaks off says nothing of the names it did not reach.
  if (callFails(FileCall::List)) {
    e = errno;
  } else {
    for (;;) {
      errno = 0;
      const struct dirent* ent = ::readdir(dir);
      if (!ent) {
        e = errno;
        break;
      }
      const char* n = ent->d_name;
      if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
      if (!g_leftOut.empty() && std::find(g_leftOut.begin(), g_leftOut.end(), n) != g_leftOut.end()) continue;
      names.add(n);
    }
  }
  ::closedir(dir);
  if (e != 0) names.clear();
  return e;
}

Listings::Folder& Listings::folder(const std::string& name) {
  for (Folder& f : folders_)
    if (f.name == name && !f.stale) return f;
  Folder& f = folders_.emplace_back();
  f.name = name;
  f.error = listFolder(name, f.entries);
  return f;
}

bool Listings::has(const std::string& name) const {
  // A listing that could not be made is never at hand: the looks that do not need one
  // go by the exact names, as where no listing was made.
  for (const Folder& f : folders_)
    if (f.name == name && !f.stale) return f.error == 0;
  return false;
}

std::optional<Fold> Listings::folds(const std::string& name, int* unasked) const {
  for (const Asked& a : folds_)
    if (a.folder == name) {
      if (unasked) *unasked = a.unasked;
      return a.answer;
    }
  return std::nullopt;
}

void Listings::noteFolds(const std::string& name, Fold answer, int unasked) {
  for (Asked& a : folds_)
    if (a.folder == name) {
      a.answer = answer;
      a.unasked = unasked;
      return;
    }
  folds_.push_back({name, answer, unasked});
}

void Listings::forget(const std::string& name) {
  for (Folder& f : folders_)
    if (f.name == name) f.stale = true;
}

const Listings::LeftoversIn* Listings::leftoversIn(const std::string& name) {
  Folder& f = folder(name);
  if (f.error != 0) return nullptr;
  if (!f.leftovers) {
    f.leftovers = LeftoversIn{};
    LeftoversIn& in = *f.leftovers;
    constexpr std::string_view record(kRecordEnding);
    std::string target;
    Leftover found;
    for (size_t i = 0; i < f.entries.size(); ++i) {
      const std::string_view entry = f.entries[i];
      if (entry.ends_with(record)) in.recordStands = true;
      if (entry[0] != '.' || !asLeftover(entry, target, found)) continue;
      in.ofTarget[target].push_back(std::move(found));
    }
  }
  return &*f.leftovers;
}

namespace {

// A hash of a name that names differing only in ASCII letter case share: every byte
// is taken with its 0x20 bit set (a letter's case is that bit), eight at a time. A
// few other names share it too, which the case rule itself then tells apart.
uint64_t foldedHash(std::string_view s) {
  constexpr uint64_t kCaseBits = 0x2020202020202020ull, kMix = 0x9E3779B97F4A7C15ull;
  uint64_t h = kMix ^ s.size();
  auto take = [&](uint64_t w) {
    h = (h ^ (w | kCaseBits)) * kMix;
    h ^= h >> 32;
  };
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    take(w);
  }
  uint64_t w = 0;
  std::memcpy(&w, s.data() + i, s.size() - i);
  take(w);
  return h;
}

}  // namespace

int Listings::caseVariants(const std::string& name, const std::string& base, std::vector<std::string_view>& out) {
  out.clear();
  Folder& f = folder(name);
  if (f.error != 0) return f.error;
  const size_t n = f.entries.size();
  if (!f.folded) {
    FoldedIndex& index = f.folded.emplace();
    size_t buckets = 16;
    while (buckets < 2 * n) buckets *= 2;
    index.first.assign(buckets, n);
    index.next.resize(n);
    index.hash.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const uint64_t h = index.hash[i] = foldedHash(f.entries[i]);
      size_t& first = index.first[h & (buckets - 1)];
      index.next[i] = first;
      first = i;
    }
  }
  const FoldedIndex& index = *f.folded;
  const uint64_t h = foldedHash(base);
  for (size_t i = index.first[h & (index.first.size() - 1)]; i != n; i = index.next[i])
    if (index.hash[i] == h) out.push_back(f.entries[i]);
  return 0;
}

WriteFault takeWriteFault() { return std::exchange(g_fault, WriteFault{}); }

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
  if (!callFails(FileCall::Rename) &&
      ::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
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
  if (sysLstat(name.c_str(), &st) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return sysRename(tmp.c_str(), name.c_str()) == 0 ? 0 : errno;
}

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

bool isNoSuchFile(int err) { return err == ENOENT || err == ENOTDIR; }

}  // namespace fsys

using namespace fsys;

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
      return kErrNotReady;
    default:
      return kErrAccess;
  }
}

void injectCallFault(long n, int err, FileCall only) {
  if (!g_faultFromEnvironment) takeFaultFromEnvironment();
  g_callFaultIn = n;
  g_callFaultErr = err;
  g_callFaultKind = err == 0 && n >= 0 ? FileCall::Read : only;
  g_callFaultMet = false;
}
bool callFaultMet() { return g_callFaultMet; }
void injectAfterLook(const std::string& bareName, std::function<void()> then) {
  g_afterLookName = then ? bareName : std::string();
  g_afterLook = std::move(then);
}

void injectOpenedFault(const std::string& bareName, int err) {
  if (!g_faultFromEnvironment) takeFaultFromEnvironment();
  g_openedFault = err > 0 ? bareName : std::string();
  g_openedFaultErr = err;
  g_openedFaultFds.clear();
}

void injectListingLeavesOut(const std::vector<std::string>& bareNames) {
  if (!g_faultFromEnvironment) takeFaultFromEnvironment();
  g_leftOut = bareNames;
}

void injectNameFault(const std::string& bareName, int err) {
  if (!g_faultFromEnvironment) takeFaultFromEnvironment();
  g_nameFault = bareName;
  g_nameFaultErr = err;
}
void injectEveryCallFault(FileCall kind, int err) {
  if (!g_faultFromEnvironment) takeFaultFromEnvironment();
  if (kind != FileCall::Any) g_everyCallFault[static_cast<int>(kind)] = err;
}
unsigned long fileCallCount() { return g_calls; }
unsigned long folderListingCount() { return g_listings; }

void injectWriteFault(int error, size_t afterBytes) { g_fault = WriteFault{error, afterBytes}; }
void clearWriteFault() { g_fault = WriteFault{}; }

}  // namespace con
