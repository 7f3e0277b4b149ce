// Saving one file without ever destroying the old one, and tidying what killed saves
// left behind.
#include "console/file_save.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <new>

#include "console/file_calls.h"
#include "console/file_errors.h"
#include "console/file_names.h"

namespace con {
namespace fsys {

namespace {

// How many links a chain may have before it counts as one that never ends (the
// kernel's own limit for a path).
constexpr int kMaxLinkHops = 40;

std::atomic<unsigned> g_tmpCounter{0};

// Whether the process that made a temporary file with these numbers may still be
// writing it. `onlyOurs`: every save of its target is made under a save lock this
// process holds, so no other process is in the middle of one (saveOnlyUnderHeldLock).
bool maybeInFlight(long long pid, unsigned long long n, bool onlyOurs) {
  if (pid <= 0 || pid > 0x7fffffff) return false;
  // This process's own saves use the numbers its counter has handed out; a higher
  // one was made by an earlier process that had the same number.
  if (pid == ::getpid()) return n < g_tmpCounter.load();
  // A running process of that number is one that got it again after the killed
  // saver, unless the file cannot be anyone else's.
  if (onlyOurs) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Where a chain of links starting at `name` (whose lstat is `st`) ends: 0 with the
// last name in `at` and its lstat in `st`; ELOOP for a chain that never ends; another
// errno (ENOENT for a dangling link) when the chain breaks off.
int followLinks(const std::string& name, struct stat& st, std::string& at) {
  at = name;
  for (int hop = 0; S_ISLNK(st.st_mode); ++hop) {
    if (hop == kMaxLinkHops) return ELOOP;
    std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n = ::readlink(at.c_str(), buf.data(), buf.size());
    if (n <= 0) return n < 0 ? errno : EINVAL;
    if (static_cast<size_t>(n) >= buf.size()) {  // grew since lstat: look again
      if (sysLstat(at.c_str(), &st) != 0) return errno;
      --hop;
      continue;
    }
    std::string link(buf.data(), static_cast<size_t>(n));
    at = link[0] == '/' ? link : splitName(at).first + link;
    if (sysLstat(at.c_str(), &st) != 0) return errno;
  }
  return 0;
}

// The links this process read a file through: by the link's name, the name the chain
// ended at and that file's identity then. A save follows a link only to the very file
// that was read through it (or that our own save put there since), so a link that
// came with a folder can never make a save write, or create, a file elsewhere.
struct ReadThroughLink {
  std::string end;
  dev_t dev = 0;
  ino_t ino = 0;
};
std::map<std::string, ReadThroughLink> g_readThroughLinks;

}  // namespace

std::string absoluteName(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) return name;
  return std::string(cwd) + "/" + name;
}

unsigned nextTemporaryNumber() { return g_tmpCounter.fetch_add(1); }

void noteFileRead(const std::string& path, const struct stat& opened, bool loading) {
  // A look remembers no new link: with none remembered it has nothing to do.
  if (!loading && g_readThroughLinks.empty()) return;
  struct stat st;
  if (sysLstat(path.c_str(), &st) != 0) return;
  if (!S_ISLNK(st.st_mode) && g_readThroughLinks.empty()) return;
  const std::string key = absoluteName(path);
  const auto known = g_readThroughLinks.find(key);
  if (!loading && known == g_readThroughLinks.end()) return;
  std::string at;
  if (!S_ISLNK(st.st_mode) || followLinks(path, st, at) != 0 || st.st_dev != opened.st_dev ||
      st.st_ino != opened.st_ino) {
    g_readThroughLinks.erase(key);
    return;
  }
  // A link put in place since the load, or one that now names another file, is not the
  // one loaded through: a save replaces it by a file of its own folder.
  if (!loading && known->second.end != absoluteName(at)) {
    g_readThroughLinks.erase(known);
    return;
  }
  g_readThroughLinks[key] = ReadThroughLink{absoluteName(at), st.st_dev, st.st_ino};
}

void noteOwnSave(const std::string& written) {
  struct stat st;
  if (g_readThroughLinks.empty() || sysLstat(written.c_str(), &st) != 0) return;
  const std::string end = absoluteName(written);
  for (auto& [link, read] : g_readThroughLinks) {
    if (read.end != end) continue;
    read.dev = st.st_dev;
    read.ino = st.st_ino;
  }
}

// The file a save of `name` replaces (file_save.h): empty when a chain of links never ends.
std::string writeTarget(const std::string& name, LinkRule rule, Listings* listings) {
  // A file that is there only under a name spelt otherwise is the one the reads take
  // for this name, so it is the one written: a copy beside it would leave the next
  // read finding the old content. The same when what stands under the exact name is no
  // file to a read (a FIFO, a device, a dangling link, a link to no file): the reads
  // look past it. A folder there stays in the way, for the save to refuse.
  // A name that cannot be looked at is the disk's error, never taken for a missing file.
  // On a disk that folds letter case, the file is renamed in under the spelling its
  // folder lists, the one every look of every program goes by there.
  struct stat st;
  std::string target = listedSpelling(name, listings);
  const std::string spelt = target;
  bool missing = false, lookPast = false;
  if (sysLstat(spelt.c_str(), &st) != 0) {
    if (errno == ENOTDIR) return target;
    if (errno != ENOENT) fail(errnoToError(errno, false), name);
    missing = lookPast = true;
  } else if (S_ISLNK(st.st_mode)) {
    struct stat to;
    if (sysStat(spelt.c_str(), &to) == 0) lookPast = !S_ISREG(to.st_mode);
    else if (isNoSuchFile(errno)) lookPast = true;
    else if (errno != ELOOP) fail(errnoToError(errno, false), name);
  } else {
    lookPast = !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
  }
  if (lookPast) {
    // Only a whole look tells that no other spelling is there: one that fails is the
    // disk's error, never a reason to write a second spelling beside the first.
    std::string other = resolveForReading(spelt, listings, false, true);
    if (!other.empty()) {
      target = std::move(other);
      if (sysLstat(target.c_str(), &st) != 0) {
        if (errno != ENOENT) fail(errnoToError(errno, false), name);
        return target;
      }
    } else if (missing) {
      return target;
    }
  }
  if (!S_ISLNK(st.st_mode)) return target;
  std::string at;
  const int e = followLinks(target, st, at);
  if (e == ELOOP) return {};
  if (e != 0 && e != ENOENT && e != ENOTDIR && e != EINVAL) fail(errnoToError(e, false), name);
  // Only a regular file is written through a link: a dangling link, or one to a
  // folder, FIFO or device, is itself replaced, never the thing it points at.
  if (e != 0 || !S_ISREG(st.st_mode)) return target;
  if (rule == LinkRule::AnyFile) return at;
  // A save through a link the user made writes the file the link names, in that
  // file's folder, so the link goes on naming the saved content; but only the file
  // this process read through that link.
  auto it = g_readThroughLinks.find(absoluteName(target));
  if (it != g_readThroughLinks.end() && it->second.end == absoluteName(at) && it->second.dev == st.st_dev &&
      it->second.ino == st.st_ino)
    return at;
  return target;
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

bool asLeftover(std::string_view entry, std::string& target, Leftover& out) {
  // ".<target>.<pid>.<n><ending>": the ending and the two numbers are found from the
  // end, so a target whose name holds dots and digits is still told apart.
  const size_t size = entry.size();
  if (size < 10 || entry[0] != '.') return false;
  const size_t ending = size - 4;
  auto digitsBefore = [&](size_t end) {
    size_t i = end;
    while (i > 0 && entry[i - 1] >= '0' && entry[i - 1] <= '9') --i;
    return i;
  };
  const size_t n = digitsBefore(ending);
  if (n == ending || n < 2 || entry[n - 1] != '.') return false;
  const size_t pid = digitsBefore(n - 1);
  if (pid == n - 1 || pid < 3 || entry[pid - 1] != '.') return false;
  if (!leftoverNumbers(entry.data() + pid, out.pid, out.n, out.ofSet)) return false;
  target.assign(entry.substr(1, pid - 2));
  out.name = entry;
  return true;
}

void removeLeftoversOf(const std::string& target, Listings* listings, const std::string& saved) {
  auto [folder, base] = splitName(target);
  if (base.empty()) return;
  Listings own;
  const Listings::LeftoversIn* in = listingsFor(listings, own).leftoversIn(folder);
  if (!in) return;
  // On a disk that folds letter case, what a save under another spelling of the target
  // left is this target's too.
  std::vector<const Leftover*> lefts;
  if (knownToFold(folder)) {
    for (const auto& [of, found] : in->ofTarget)
      if (sameFolded(of, base))
        for (const Leftover& left : found) lefts.push_back(&left);
  } else if (auto found = in->ofTarget.find(base); found != in->ofTarget.end()) {
    for (const Leftover& left : found->second) lefts.push_back(&left);
  }
  if (lefts.empty()) return;
  // Only another spelling of the same name in the same folder is the same file: one
  // reached through a link is another folder's, saved under another lock (or none).
  const bool spelt = !saved.empty() && saved != target && knownToFold(folder) &&
                     splitName(saved).first == folder && sameFolded(splitName(saved).second, base);
  const bool onlyOurs = saveOnlyUnderHeldLock(target) || (spelt && saveOnlyUnderHeldLock(saved));
  for (const Leftover* leftover : lefts) {
    const Leftover& left = *leftover;
    // A set's files are kept while any commit record stands in the folder: the record
    // may name them, and only finishing it may put them in place.
    if ((left.ofSet && in->recordStands) || maybeInFlight(left.pid, left.n, onlyOurs)) continue;
    const std::string path = folder + left.name;
    struct stat st;
    // Only files this layer could have made: never a folder or a link of that name.
    if (sysLstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) sysUnlink(path.c_str());
  }
}

namespace {

// Gives the new file the permission bits `mode`: 0, or a numbered error. Nothing is set
// when it has them already (a disk that keeps no modes shows the same bits for every
// file), and a file system that cannot set modes at all saves without them.
int keepModeOf(int fd, mode_t mode) {
  struct stat now;
  if (sysFstat(fd, &now) == 0 && (now.st_mode & 0777) == (mode & 0777)) return 0;
  if (sysFchmod(fd, mode & 0777) == 0) return 0;
  if (errno == ENOSYS || errno == EOPNOTSUPP || errno == ENOTSUP) return 0;
  return errnoToError(errno, false);
}

// Gives the new file the owner and group of the file it replaces, where this process may
// set them (a save made by root in another user's folder leaves the user's files the
// user's). Elsewhere the new file is the saver's, as any new file is; a disk that keeps
// no owners keeps none.
void keepOwnerOf(int fd, const struct stat& old) {
  if (::geteuid() != 0) return;
  struct stat now;
  if (sysFstat(fd, &now) != 0 || (now.st_uid == old.st_uid && now.st_gid == old.st_gid)) return;
  // A disk that refuses (one that keeps no owners) leaves the file as it was made.
  const int refused = ::fchown(fd, old.st_uid, old.st_gid);
  static_cast<void>(refused);
}

}  // namespace

// A new hidden file beside `target` (".<base>.<pid>.<n><ending>"), its content written
// by `fill`, flushed and synced; its name is returned: the same folder keeps the rename
// in one file system, and a stray file left by a crash is recognisable. On failure the
// file is removed and FileError (for `reported`) thrown.
std::string writeTemporaryWith(const std::string& target, const char* ending, const std::string& reported,
                               const std::function<int(int fd)>& fill) {
  auto [folder, base] = splitName(target);
  // The new file keeps the permissions of the file it replaces (a private roster stays
  // private, a read-only one read-only); it is made writable to us only, and given
  // those permissions once written. A new name gets what programs give a new file:
  // read and write for all, less the umask.
  struct stat old;
  bool keepMode = false;
  if (sysLstat(target.c_str(), &old) == 0) keepMode = S_ISREG(old.st_mode);
  else if (errno != ENOENT) fail(errnoToError(errno, false), reported);
  std::string tmp;
  int fd = -1;
  int openErr = 0;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = folder + "." + base + "." + std::to_string(::getpid()) + "." +
          std::to_string(g_tmpCounter.fetch_add(1)) + ending;
    fd = sysOpen(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, keepMode ? 0600 : 0666);
    openErr = fd < 0 ? errno : 0;
    if (fd < 0 && openErr != EEXIST && openErr != EINTR) break;
  }
  // EEXIST here only means no free temporary name was found, not the target's 64.
  if (fd < 0) fail(openErr == EEXIST ? kErrAccess : errnoToError(openErr, false), reported);

  int number = 0;
  try {
    number = fill(fd);
  } catch (...) {
    ::close(fd);
    sysUnlink(tmp.c_str());
    throw;
  }
  if (number == 0 && keepMode) keepOwnerOf(fd, old);
  if (number == 0 && keepMode) number = keepModeOf(fd, old.st_mode);
  if (number == 0 && sysFsync(fd) != 0) number = errnoToError(errno, false);
  if (int e = closeFd(fd); e != 0 && number == 0) number = errnoToError(e, false);
  if (number != 0) {
    sysUnlink(tmp.c_str());
    fail(number, reported);
  }
  return tmp;
}

// Writes `bytes` to a new hidden file beside `target`, as writeTemporaryWith does. Takes
// the injected write fault.
std::string writeTemporary(const std::string& target, const std::vector<unsigned char>& bytes,
                           const char* ending, const std::string& reported) {
  return writeTemporaryWith(target, ending, reported, [&bytes](int fd) {
    WriteFault fault = takeWriteFault();
    if (fault.error != 0) {
      size_t n = std::min(fault.afterBytes, bytes.size());
      int e = writeAll(fd, bytes.data(), n);
      return e != 0 ? errnoToError(e, false) : fault.error;
    }
    const int e = writeAll(fd, bytes.data(), bytes.size());
    return e != 0 ? errnoToError(e, false) : 0;
  });
}

}  // namespace fsys

using namespace fsys;

void removeLeftovers(const std::string& name) { removeLeftovers(std::vector<std::string>{name}); }

void removeLeftovers(const std::vector<std::string>& names) {
  // Beside a file kept elsewhere only when this process read it through its link: a
  // link that came with the folder never leads even a removal out of it (a save
  // through the link tidies there once it is read).
  Listings own;
  Listings& listings = listingsFor(nullptr, own);
  // Every target is found before anything is removed: one of them may show that the disk
  // folds letter case, which makes what saves under other spellings left the others' too.
  std::vector<std::string> targets;
  for (const std::string& name : names) {
    targets.emplace_back();
    if (name.empty()) continue;
    try {
      targets.back() = writeTarget(name, LinkRule::ReadThrough, &listings);
    } catch (const FileError&) {
      // Best effort: what cannot be looked at now is tidied another time.
    }
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (!targets[i].empty()) removeLeftoversOf(targets[i], &listings, names[i]);
    if (endsWith(names[i], kRecordEnding)) removeStaleLock(names[i], &listings);
  }
}

namespace {

void writeWhole(const std::string& name, const std::vector<unsigned char>& bytes, bool replace) {
  {
    auto base = splitName(name).second;
    if (base.empty() || base == "." || base == "..") fail(kErrAccess, name);
  }
  Listings own;
  Listings& listings = listingsFor(nullptr, own);
  const std::string target = writeTarget(name, LinkRule::ReadThrough, &listings);
  if (target.empty()) fail(errnoToError(ELOOP, false), name);
  struct stat st;
  if (!replace && sysLstat(target.c_str(), &st) == 0) fail(kErrExists, name);
  removeLeftoversOf(target, &listings, name);
  const std::string tmp = writeTemporary(target, bytes, ".tmp", name);
  int e = replace ? (sysRename(tmp.c_str(), target.c_str()) == 0 ? 0 : errno)
                  : placeNoReplace(tmp, target);
  if (e != 0) {
    sysUnlink(tmp.c_str());
    fail(errnoToError(e, false), name);
  }
  noteOwnSave(target);
  syncFolder(splitName(target).first);
}

}  // namespace

void writeFileAtomic(const std::string& name, const std::vector<unsigned char>& bytes, bool replace) {
  // Memory that cannot be had fails the save as a disk that fails does: the old file
  // stays, and the program goes on with its work.
  try {
    writeWhole(name, bytes, replace);
  } catch (const std::bad_alloc&) {
    fail(errnoToError(ENOMEM, false), name);
  }
}

}  // namespace con
