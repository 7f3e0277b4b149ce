// The save lock: one exclusive lock per scenario's saves, shared by the nested locks of
// one process, waited for at most a bounded time.
#include "console/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string_view>
#include <vector>

#include "console/file_calls.h"
#include "console/file_errors.h"

namespace con {

namespace {

// A record's folder and bare name, and the files saved only under its lock.
struct LockedRecord {
  std::string folder, record;
  std::function<bool(const std::string&)> savedOnlyUnderIt;
};
struct HeldLock {
  int fd = -1;
  int depth = 0;
  fsys::Listings listings;
  // Each record the lock is held for (the spellings of one owner share a lock).
  std::vector<LockedRecord> records;
};
std::map<std::string, HeldLock> g_locks;
double g_lockWait = 3.0;

// What stands in the way under a record's or a lock's name, for the line that names it.
const char* kindInTheWay(const std::string& path, const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "a folder that is not empty";
  if (S_ISFIFO(st.st_mode)) return "a FIFO";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  if (!S_ISLNK(st.st_mode)) return "something else";
  struct stat to;
  if (fsys::sysStat(path.c_str(), &to) != 0) return "a symbolic link to nothing";
  return S_ISDIR(to.st_mode) ? "a symbolic link to a folder" : "a symbolic link to no regular file";
}

// Removes the lock file open at `fd` when no process holds it and it still stands under
// `path`. Whoever opened it meanwhile finds, once it holds the lock, that the name holds
// no file of its lock, and takes the one that stands then.
void removeUnheld(int fd, const std::string& path) {
  struct stat held, st;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && fsys::sysFstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
      fsys::sysLstat(path.c_str(), &st) == 0 && held.st_dev == st.st_dev && held.st_ino == st.st_ino)
    ::unlink(path.c_str());
}

double monotonicSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace

namespace fsys {

namespace {
// The lock file named after the record as typed: ".lock" for ".commit".
std::string lockNamedAsTyped(const std::string& record) {
  return (endsWith(record, kRecordEnding) ? record.substr(0, record.size() - std::strlen(kRecordEnding)) : record) +
         kLockEnding;
}
}  // namespace

std::string lockPathOf(const std::string& record) {
  std::string path = lockNamedAsTyped(record);
  // One lock whatever letter case the owner part was typed in: on a disk that folds
  // letter case "z" and "Z" are one scenario, and each spelling of a name is a file of
  // its own to flock there (through FUSE), so two spellings of the lock would not
  // exclude each other. Where the disk tells them apart, the two share only the lock.
  const size_t bare = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
  const size_t ending = path.size() - std::strlen(kLockEnding);
  for (size_t i = bare; i < ending && path[i] != '-'; ++i)
    if (path[i] >= 'a' && path[i] <= 'z') path[i] = static_cast<char>(path[i] - 'a' + 'A');
  return path;
}

bool saveLockHeld(const std::string& record) { return g_locks.count(lockPathOf(record)) != 0; }

bool saveOnlyUnderHeldLock(const std::string& target) {
  // Matched by the folder as it is spelt: a file reached through a link to another
  // folder is that folder's, saved under another lock (or none).
  auto [folder, base] = splitName(target);
  for (const auto& [path, held] : g_locks)
    for (const LockedRecord& r : held.records)
      if (r.folder == folder && (base == r.record || (r.savedOnlyUnderIt && r.savedOnlyUnderIt(base)))) return true;
  return false;
}

Listings& listingsFor(Listings* listings, Listings& own) {
  if (listings) return *listings;
  return g_locks.empty() ? own : g_locks.begin()->second.listings;
}

OwnName makeWayForOwnFile(const std::string& path, bool forSave) {
  struct stat st;
  for (bool lookedAgain = false;; lookedAgain = true) {
    // Only "no such file" is a free name: a look that fails says nothing of what is
    // there (a stopped save's record may be), and is the disk's error.
    if (sysLstat(path.c_str(), &st) != 0) {
      if (isNoSuchFile(errno)) return OwnName::Free;
      fail(errnoToError(errno, false), path);
    }
    if (S_ISREG(st.st_mode)) return OwnName::PlainFile;
    if (S_ISLNK(st.st_mode)) {
      // Looked at through the link only to tell what it leads to; nothing there is touched.
      struct stat to;
      if (sysStat(path.c_str(), &to) == 0) {
        if (S_ISREG(to.st_mode)) return OwnName::LinkToPlainFile;
      } else if (!isNoSuchFile(errno) && errno != ELOOP) {
        fail(errnoToError(errno, false), path);
      }
    } else if (S_ISDIR(st.st_mode)) {
      // rmdir removes only an empty folder, and never what a link leads to: one that
      // filled up since the look is refused by the call itself, and whatever took the
      // folder's place is looked at again.
      if (sysRmdir(path.c_str()) == 0 || errno == ENOENT) return OwnName::Free;
      const int e = errno;
      if (e == ENOTDIR && !lookedAgain) continue;
      if (e != ENOTEMPTY && e != EEXIST) {
        if (forSave) fail(errnoToError(e, false), path);
        return OwnName::InTheWay;
      }
    }
    break;
  }
  if (forSave) {
    // Nothing on the screen can say which hidden name keeps the save from being made.
    std::fprintf(stderr, "console: cannot save: %s is in the way, and it is not a regular file (%s)\n",
                 path.c_str(), kindInTheWay(path, st));
    fail(kErrAccess, path);
  }
  return OwnName::InTheWay;
}

namespace {

// Removes the lock file `path` when no process holds it. Only a plain file is opened
// to be tried; an empty folder goes as a leftover. Best effort: a name that cannot be
// looked at stays as it is.
void removeIfUnheld(const std::string& path) {
  try {
    if (makeWayForOwnFile(path, false) != OwnName::PlainFile) return;
  } catch (const FileError&) {
    return;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  removeUnheld(fd, path);
  ::close(fd);
}

// Whether the listing at hand holds exactly `bare` in `folder`.
bool listsExactly(const std::string& folder, const std::string& bare, Listings& listings) {
  std::vector<std::string_view> variants;
  if (listings.caseVariants(folder, bare, variants) != 0) return false;
  return std::find(variants.begin(), variants.end(), bare) != variants.end();
}

}  // namespace

void removeStaleLock(const std::string& record, Listings* listings) {
  const std::string path = lockPathOf(record);
  const auto held = g_locks.find(path);
  if (held == g_locks.end()) removeIfUnheld(path);
  // Earlier programs named the lock after the record as typed (".z-SAVE.lock"). Where
  // the disk tells letter cases apart that is a file of its own, which goes like the
  // rest when no process holds it; where it folds, it is this lock's own file under
  // another spelling, and stays: the lock is used by its own name only. Where the disk
  // cannot be asked it stays too: removed, it might be the very file this lock holds.
  const std::string earlier = lockNamedAsTyped(record);
  if (earlier == path || !listings || g_locks.count(earlier)) return;
  const auto [folder, bare] = splitName(earlier);
  if (!listsExactly(folder, bare, *listings)) return;
  try {
    // A folder that lists both spellings holds two files; else the disk is asked.
    if (!listsExactly(folder, splitName(path).second, *listings) &&
        diskFoldsLetterCase(folder, bare, *listings) != Fold::No)
      return;
  } catch (const FileError&) {
    return;
  }
  // Nor is the file this process holds the lock on ever removed under another name.
  struct stat ours, st;
  if (held != g_locks.end() && sysFstat(held->second.fd, &ours) == 0 &&
      (sysLstat(earlier.c_str(), &st) != 0 || (st.st_dev == ours.st_dev && st.st_ino == ours.st_ino)))
    return;
  removeIfUnheld(earlier);
}

}  // namespace fsys

using namespace fsys;

void setSaveLockWait(double seconds) { g_lockWait = seconds; }

SaveLock::SaveLock(const std::string& recordName, bool forReading,
                   std::function<bool(const std::string& bareName)> savedOnlyUnderIt) {
  const std::string path = lockPathOf(recordName);
  const auto split = splitName(recordName);
  const std::string& folder = split.first;
  const std::string& record = split.second;
  if (auto it = g_locks.find(path); it != g_locks.end()) {
    ++it->second.depth;
    std::vector<LockedRecord>& records = it->second.records;
    auto same = std::find_if(records.begin(), records.end(),
                             [&](const LockedRecord& r) { return r.folder == folder && r.record == record; });
    if (same == records.end()) records.push_back({folder, record, std::move(savedOnlyUnderIt)});
    else if (!same->savedOnlyUnderIt) same->savedOnlyUnderIt = std::move(savedOnlyUnderIt);
    path_ = path;
    return;
  }
  // The lock file stands only while a lock is held: its holder removes it as it lets
  // go, so a process that got the lock of a file removed meanwhile tries again on the
  // one that stands now. A file left by a killed holder is simply taken.
  const double deadline = monotonicSeconds() + g_lockWait;
  for (;;) {
    // Only a plain file of ours is locked: a link to one goes first (never followed), an
    // empty folder as a leftover. Anything else of the name is in the way: a save is
    // refused, an opening reads without the lock, and it stays as it is.
    const OwnName there = makeWayForOwnFile(path, !forReading);
    if (there == OwnName::InTheWay) return;
    if (there == OwnName::LinkToPlainFile) sysUnlink(path.c_str());
    int fd;
    do {
      fd = sysOpen(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    } while (fd < 0 && errno == EINTR && monotonicSeconds() < deadline);
    if (fd < 0) {
      const int e = errno;
      if (e == EINTR) fail(kErrBeingSaved, path);
      // A lock file that may not be made here (a folder that may not be written, a
      // full disk) leaves the files to be read without it; a disk that fails does not.
      if (forReading && (e == EACCES || e == EPERM || e == EROFS || e == ENOSPC || e == EDQUOT)) return;
      fail(errnoToError(e, false), path);
    }
    for (;;) {
      if (sysFlock(fd, LOCK_EX | LOCK_NB) == 0) break;
      const int e = errno;
      // An interrupted try is tried again within the same wait: a disk (or a signal)
      // that keeps interrupting it never holds the program up for longer.
      if (e == EWOULDBLOCK || e == EINTR) {
        if (monotonicSeconds() >= deadline) {
          ::close(fd);
          fail(kErrBeingSaved, path);
        }
        timespec nap{0, 5000000};
        ::nanosleep(&nap, nullptr);
        continue;
      }
      // A file system that cannot lock at all: the files are used without the lock,
      // as they were before there was one.
      const bool cannotLock = e == ENOLCK || e == EOPNOTSUPP;
      const bool withoutLock = forReading || cannotLock;
      // A lock that failed otherwise leaves no lock file of its own making behind.
      if (!cannotLock && there == OwnName::Free) removeUnheld(fd, path);
      ::close(fd);
      if (withoutLock) return;
      fail(errnoToError(e, false), path);
    }
    // The lock is ours when the file locked is still the one under the name. A look
    // that fails is the disk's error: trying again would never end.
    struct stat held, st;
    bool gone = false;
    int e = sysFstat(fd, &held) == 0 ? 0 : errno;
    if (e == 0 && sysLstat(path.c_str(), &st) != 0) {
      gone = errno == ENOENT;
      if (!gone) e = errno;
    }
    if (e != 0) {
      ::close(fd);
      fail(errnoToError(e, false), path);
    }
    if (!gone && held.st_dev == st.st_dev && held.st_ino == st.st_ino) {
      HeldLock& lock = g_locks[path];
      lock.fd = fd;
      lock.depth = 1;
      lock.records.push_back({folder, record, std::move(savedOnlyUnderIt)});
      path_ = path;
      return;
    }
    ::close(fd);
    // Its holder removed it as it let go: the one that stands now is tried, within the wait.
    if (monotonicSeconds() >= deadline) fail(kErrBeingSaved, path);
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
}  // namespace con
