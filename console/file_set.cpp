// Saves of several files that land whole or not at all, through a commit record that
// the next opening finishes when a save was killed.
#include "console/file_set.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "console/file_calls.h"
#include "console/file_errors.h"
#include "console/file_lines.h"
#include "console/save_lock.h"

namespace con {

using namespace fsys;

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
    // Our own set may have been made through a link to a file kept elsewhere: its
    // files are beside that file, and only they are ever moved.
    e.target = writeTarget(recordFolder + e.name, LinkRule::AnyFile);
    if (e.target.empty()) return false;
    auto [folder, base] = splitName(e.target);
    e.folder = folder;
    if (!e.stagedId.present || !isTemporaryOf(e.staged, base, ".set")) return false;
    if (e.backup.empty() ? e.backupId.present : !isTemporaryOf(e.backup, base, ".bak")) return false;
  }
  return true;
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
        !isTemporaryOf(sb, tb, ".set") || writeTarget(target, LinkRule::AnyFile) != target) {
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
  if (form == RecordForm::Current && !saveLockHeld(record)) {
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
                       std::to_string(nextTemporaryNumber()) + ".bak";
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
  // One listing of the folder serves every file of the set: the letter case rule for
  // the names not there, and what killed saves left beside each target (the lock's, so
  // that the check of the disk before the set is no second listing).
  Listings own;
  Listings& listings = listingsFor(nullptr, own);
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
      e.target = writeTarget(name, LinkRule::ReadThrough, &listings);
      if (e.target.empty()) fail(errnoToError(ELOOP, false), name);
      if (e.target.find('\n') != std::string::npos) fail(kErrAccess, name);
      e.folder = splitName(e.target).first;
      // What the rename would meet and refuse (a folder in the file's place) fails the
      // set now, before anything of it lands.
      struct stat st;
      if (::lstat(e.target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) fail(errnoToError(EISDIR, false), name);
      removeLeftoversOf(e.target, &listings);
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
  for (const SetEntry& e : r.entries) noteOwnSave(e.target);
  stopPoint(2 * n + 1);
  removeRecordOf(record_, r.owner);
  dropSetFiles(r, folder);
}

}  // namespace con
