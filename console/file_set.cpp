// Saves of several files that land whole or not at all, through a commit record that
// the next opening finishes when a save was killed.
#include "console/file_set.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <optional>
#include <string_view>

#include "console/content_hash.h"
#include "console/file_calls.h"
#include "console/file_content.h"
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

// The record's forms: the first held bare pairs of names, the second where each file
// was (device, inode, size, time), the current one what each file holds.
constexpr const char kRecordFirstLineV1[] = "FILESET 1";
constexpr const char kRecordFirstLineV2[] = "FILESET 2";
constexpr const char kRecordFirstLine[] = "FILESET 3";
constexpr const char kForwards[] = "STATE FORWARDS";
constexpr const char kBackwards[] = "STATE BACKWARDS";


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
  unsigned long long largest = 0;  // the most a file of `name` can hold (FileSizeRule)
  // The spellings the folder has them under (another system may have spelt the hidden
  // files otherwise on a disk that folds letter case): every call on them goes by it.
  std::string stagedAt, backupAt;
  std::string stagedPath() const { return folder + (stagedAt.empty() ? staged : stagedAt); }
  std::string backupPath() const { return folder + (backupAt.empty() ? backup : backupAt); }
};

struct Record {
  Form form = Form::Content;
  std::string owner;    // "OWNER <pid> <nonce>": the process that wrote it
  bool backwards = false;
  std::string twin;     // the bare name of the same record rolling back ("": none)
  std::string twinAt;   // its spelling in the folder, when the record is acted on
  std::string twinName() const { return twinAt.empty() ? twin : twinAt; }
  std::vector<SetEntry> entries;
};

// The record in its own form (a record of the second form turned back stays one).
std::vector<unsigned char> recordBytes(const Record& r) {
  const bool content = r.form == Form::Content;
  auto idText = [content](const Identity& id) { return content ? identityText(id) : placeText(id); };
  std::string text = std::string(content ? kRecordFirstLine : kRecordFirstLineV2) + "\n" + r.owner + "\n" +
                     (r.backwards ? kBackwards : kForwards) + "\n" + r.twin + "\n" +
                     "FILES " + std::to_string(r.entries.size()) + "\n";
  for (const SetEntry& e : r.entries)
    text += e.name + "\n" + e.staged + "\n" + idText(e.stagedId) + "\n" + e.backup + "\n" + idText(e.backupId) +
            "\n" + idText(e.oldId) + "\n";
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

// The record as written; names are not checked here. A record of the first form gives
// its pairs of a temporary file and its target.
RecordForm parseRecord(const std::vector<unsigned char>& bytes, Record& r,
                       std::vector<std::pair<std::string, std::string>>& earlier) {
  bool whole = false;
  std::vector<std::string> lines = linesOf(bytes, whole);
  if (!whole || lines.empty()) return RecordForm::Damaged;
  if (lines.front() == kRecordFirstLineV1) {
    // Pairs of a temporary file and its target, then "END <pairs>".
    const size_t pairs = (lines.size() - 2) / 2;
    if (lines.size() < 2 || lines.size() % 2 != 0 || lines.back() != "END " + std::to_string(pairs))
      return RecordForm::Damaged;
    for (size_t i = 1; i + 1 < lines.size(); i += 2) earlier.emplace_back(lines[i], lines[i + 1]);
    return RecordForm::Earlier;
  }
  if (lines.front() == kRecordFirstLine) {
    r.form = Form::Content;
  } else if (lines.front() == kRecordFirstLineV2) {
    r.form = Form::Place;
  } else {
    return RecordForm::Damaged;
  }
  if (lines.size() < 6) return RecordForm::Damaged;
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
    if (!parseIdentity(l[2], r.form, e.stagedId) || !parseIdentity(l[4], r.form, e.backupId) ||
        !parseIdentity(l[5], r.form, e.oldId))
      return RecordForm::Damaged;
    r.entries.push_back(std::move(e));
  }
  return RecordForm::Current;
}

unsigned long long largestOf(const std::string& name, const FileSizeRule& largest) {
  return largest ? largest(name) : kDefaultReadLimit;
}

// `name` is a file this layer makes for a spelling of `base` that differs from it at
// most in letter case (isTemporaryOf for that spelling).
bool isTemporaryOfSpelling(const std::string& name, const std::string& base, const char* ending) {
  if (name.size() <= base.size()) return false;
  const std::string spelt = name.substr(1, base.size());
  return sameFolded(spelt, base) && isTemporaryOf(name, spelt, ending);
}

// A spelling of `name` that differs from it only in the case of ASCII letters and that
// `mayName` takes; empty when there is none. Names of ours hold a few letters only.
std::string spellingTaken(const std::string& name, const FileNameRule& mayName) {
  std::vector<size_t> letters;
  for (size_t i = 0; i < name.size(); ++i)
    if (std::isalpha(static_cast<unsigned char>(name[i])) && static_cast<unsigned char>(name[i]) < 0x80)
      letters.push_back(i);
  if (letters.size() > 12) return {};
  for (unsigned long m = 0; m < (1ul << letters.size()); ++m) {
    std::string v = name;
    for (size_t k = 0; k < letters.size(); ++k) {
      const auto c = static_cast<unsigned char>(v[letters[k]]);
      v[letters[k]] = static_cast<char>((m >> k & 1) ? std::toupper(c) : std::tolower(c));
    }
    if (mayName(v)) return v;
  }
  return {};
}

// The spelling `bare` has in `folder`: on a disk that folds letter case the one its
// listing holds (another system may have left any), else `bare` itself. FileError when
// the listing fails.
std::string spellingIn(const std::string& folder, const std::string& bare, Listings& listings) {
  return knownToFold(folder) ? splitName(listedSpelling(folder + bare, &listings)).second : bare;
}

// Finds each entry's target as a save of its name finds it, and checks that the record
// names only what a set of the caller's could have made: false when it does not. A set
// names each file once and stages none larger than a file of its name can be, so a
// record naming very many files, or a staged file of any size, costs no more than one
// of ours. On a disk that folds letter case (a USB stick, a share), the record found
// under the caller's name may have been written under another spelling of it, naming
// its files so spelt: there they are the caller's own files, one file for both
// spellings. That is learnt from the disk's own answer, never assumed; where the disk
// tells the spellings apart they are another owner's. Where it cannot be told (no file
// may be made to ask the disk, or a listing older than the looks shows nothing of the
// names), the record may be either: nothing of it is acted on, FileError with the
// create's error (90 for a listing that lags) leaves every file for the next opening.
// FileError too when a call fails.
// Each file is then found as the readers find it, whatever spelling another system
// left: the targets by the letter case rule, and on a disk that folds, the staged
// files, the backups and the twin by the spelling the folder lists.
bool placeEntries(Record& r, const std::string& record, const FileNameRule& mayName, const FileSizeRule& largest) {
  const auto split = splitName(record);
  const std::string& recordFolder = split.first;
  const std::string& recordBase = split.second;
  Listings own;
  Listings& listings = listingsFor(nullptr, own);
  // What the names alone tell comes first: a record no answer of the disk could make
  // ours is never held up by a disk that cannot be asked.
  std::vector<std::string> names;
  for (const SetEntry& e : r.entries) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  if (std::adjacent_find(names.begin(), names.end()) != names.end()) return false;
  // The name each file is saved under here: the record's, or the caller's spelling of
  // it on a disk that folds letter case.
  std::vector<std::string> spelt;
  bool otherSpellings = false;
  for (const SetEntry& e : r.entries) {
    if (!isBareName(e.name) || !defaultMayName(e.name)) return false;
    spelt.push_back(e.name);
    if (!mayName || mayName(e.name)) continue;
    spelt.back() = spellingTaken(e.name, mayName);
    if (spelt.back().empty()) return false;
    otherSpellings = true;
  }
  if (!r.twin.empty() && !isTemporaryOf(r.twin, recordBase, ".set")) {
    if (!isTemporaryOfSpelling(r.twin, recordBase, ".set")) return false;
    otherSpellings = true;
  }
  if (otherSpellings && !knownToFold(recordFolder)) {
    // One answer of the disk's is enough, shown by the record's own name or by the
    // caller's spelling of any file it names.
    std::vector<std::string> shown{recordBase};
    for (size_t i = 0; i < spelt.size(); ++i)
      if (spelt[i] != r.entries[i].name) shown.push_back(spelt[i]);
    bool unknown = false, folds = false;
    for (const std::string& bare : shown) {
      const Fold f = foldShownBy(recordFolder, bare, listings);
      folds = f == Fold::Yes;
      if (folds) break;
      unknown = unknown || f == Fold::Unknown;
    }
    if (!folds) {
      int unasked = 0;
      const std::optional<Fold> asked = listings.folds(recordFolder, &unasked);
      if (asked == Fold::No || !unknown) return false;
      fail(asked == Fold::Unknown && unasked != 0 ? errnoToError(unasked, false) : kErrBeingSaved, record);
    }
  }
  for (size_t i = 0; i < r.entries.size(); ++i) {
    SetEntry& e = r.entries[i];
    e.largest = largestOf(spelt[i], largest);
    if (e.stagedId.size > e.largest) return false;
    // Our own set may have been made through a link to a file kept elsewhere: its
    // files are beside that file, and only they are ever moved.
    e.target = writeTarget(recordFolder + spelt[i], LinkRule::AnyFile, &listings);
    if (e.target.empty()) return false;
    const auto place = splitName(e.target);
    const std::string& base = place.second;
    e.folder = place.first;
    // Staged and backed up beside the file, named after it as the record or the folder
    // spells it (a copy may have spelt the file otherwise since): on a disk that folds
    // letter case, after any spelling of it.
    const bool anyCase = knownToFold(e.folder) || spelt[i] != e.name;
    auto temporaryOf = [&](const std::string& name, const char* ending) {
      return isTemporaryOf(name, base, ending) || isTemporaryOf(name, e.name, ending) ||
             (anyCase && isTemporaryOfSpelling(name, base, ending));
    };
    if (!e.stagedId.present || !temporaryOf(e.staged, ".set")) return false;
    if (e.backup.empty() ? e.backupId.present : !temporaryOf(e.backup, ".bak")) return false;
    e.stagedAt = spellingIn(e.folder, e.staged, listings);
    if (!e.backup.empty()) e.backupAt = spellingIn(e.folder, e.backup, listings);
  }
  if (!r.twin.empty()) r.twinAt = spellingIn(recordFolder, r.twin, listings);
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

// Unlinks exactly `path`; FileError when that fails for any reason but its absence.
void removeExact(const std::string& path) {
  if (sysUnlink(path.c_str()) != 0 && errno != ENOENT) fail(errnoToError(errno, false), path);
}

// The largest record read: far above one of the largest set.
constexpr size_t kRecordLimit = size_t(1) << 20;

// The record's text as it stands: nothing when it is not there, empty when it is no
// plain file or larger than any record. FileError when it cannot be read. Its open
// decides whether it is there: a disk may still answer a look at a name removed a
// moment ago (FUSE remembers what it told), and a share may list a folder without a
// record that is there.
std::optional<std::vector<unsigned char>> recordText(const std::string& record) {
  std::vector<unsigned char> bytes;
  const Identity id = readPlain(record, &bytes, kRecordLimit, {}, true);
  if (!id.present) return std::nullopt;
  if (!id.plain) bytes.clear();
  return bytes;
}

// Removes the record when it is still the one `owner` wrote: a process never removes
// a record another one wrote after it. True when it is gone; FileError when it could
// not be read or removed.
bool removeRecordOf(const std::string& record, const std::string& owner) {
  const std::optional<std::vector<unsigned char>> bytes = recordText(record);
  if (!bytes) return true;
  Record now;
  std::vector<std::pair<std::string, std::string>> earlier;
  if (parseRecord(*bytes, now, earlier) != RecordForm::Current || now.owner != owner) return false;
  removeExact(record);
  syncFolder(recordFolderOf(record));
  return true;
}

// The same, for a writer whose set is in place (or back) already: a record that cannot
// be removed now is finished by the next opening, so this is no failure of the save.
bool removeRecordAfter(const std::string& record, const std::string& owner) {
  try {
    return removeRecordOf(record, owner);
  } catch (const FileError&) {
    return false;
  }
}

// What is left once a set is in place or put back, with its record gone: its staged
// files, backups and twin, where they are plain files. Best effort: what stays is a
// leftover that no record names, which the tidying removes.
void dropSetFiles(const Record& r, const std::string& recordFolder) {
  for (const SetEntry& e : r.entries) {
    if (isRegularFile(e.stagedPath())) sysUnlink(e.stagedPath().c_str());
    if (!e.backup.empty() && isRegularFile(e.backupPath())) sysUnlink(e.backupPath().c_str());
  }
  if (!r.twin.empty()) {
    const std::string twin = recordFolder + r.twinName();
    if (isRegularFile(twin)) sysUnlink(twin.c_str());
  }
}

// Syncs a folder whose renames a finish has made, before its record may go: FileError
// when that fails, so that the record stays until the renames it names are on the disk
// (a record removed first could outlive a crash that takes a rename back). A file
// system that cannot sync a folder at all is no failure, as for a save.
void syncFolderOrFail(const std::string& folder) {
  const std::string name = folder.empty() ? "." : folder;
  int fd;
  do {
    fd = sysOpen(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) fail(errnoToError(errno, false), name);
  int e = 0;
  while (sysFsync(fd) != 0) {
    if (errno == EINTR) continue;
    if (errno != EINVAL && errno != EOPNOTSUPP && errno != ENOTSUP) e = errno;
    break;
  }
  ::close(fd);
  if (e != 0) fail(errnoToError(e, false), name);
}

// The folders of the set synced: best effort for the writer of the set (its files are
// in place whatever the sync says), `strict` for a finish, which removes the record
// only after the sync.
void syncFoldersOf(const Record& r, const std::string& recordFolder, bool strict = false) {
  std::vector<std::string> folders{recordFolder};
  for (const SetEntry& e : r.entries)
    if (std::find(folders.begin(), folders.end(), e.folder) == folders.end()) folders.push_back(e.folder);
  for (const std::string& f : folders) strict ? syncFolderOrFail(f) : syncFolder(f);
}

// Turns the record to rolling back: by renaming its twin over it (no space needed) or,
// without one, by writing it again. FileError when neither works (the record stays as
// it was), or, `strict` (a finish), when the folder cannot be synced after it.
void turnBackwards(Record& r, const std::string& record, bool strict = false) {
  const std::string folder = recordFolderOf(record);
  if (!r.twin.empty() && isRegularFile(folder + r.twinName())) {
    if (sysRename((folder + r.twinName()).c_str(), record.c_str()) != 0) fail(errnoToError(errno, false), record);
  } else {
    Record back = r;
    back.backwards = true;
    back.twin.clear();
    back.twinAt.clear();
    writeExact(record, recordBytes(back));
  }
  r.twin.clear();
  r.twinAt.clear();
  r.backwards = true;
  strict ? syncFolderOrFail(folder) : syncFolder(folder);
}

// Puts back every file the set replaced that is still the set's; files written after
// the set are left alone. `placed` >= 0: the writer's own put-back, which knows that
// the first `placed` files were renamed and that their backups are its own; -1: each
// file is judged by the record (FileError when one cannot be looked at). The first
// failure's error, or 0. `firstStep` numbers the put-backs for the injected stops (-1:
// none).
int putBack(const Record& r, int placed, std::string& failedName, int firstStep) {
  int number = 0;
  for (size_t k = 0; k < r.entries.size(); ++k) {
    if (firstStep >= 0) stopPoint(firstStep + static_cast<int>(k));
    const SetEntry& e = r.entries[k];
    const bool replaced = placed >= 0 ? k < static_cast<size_t>(placed)
                                      : lookTarget(e.target, r.form, e.largest, e.stagedId) == e.stagedId;
    if (!replaced) continue;  // not replaced, or written since
    int err = 0;
    if (!e.oldId.present) {
      if (sysUnlink(e.target.c_str()) != 0 && errno != ENOENT) err = errno;
    } else if (!e.backup.empty() &&
               (placed >= 0 || look(e.backupPath(), r.form, e.largest, e.backupId) == e.backupId)) {
      if (sysRename(e.backupPath().c_str(), e.target.c_str()) != 0) err = errno;
    }
    if (err != 0 && number == 0) {
      number = errnoToError(err, false);
      failedName = e.target;
    }
  }
  return number;
}

// Renames every new file of the set over its target, but those already in place
// (`inPlace`, when given). The first failure's error (then nothing more is renamed,
// and `placed` tells how many went in), or 0. `firstStep` numbers the renames for the
// injected stops (-1: none).
int renameForwards(const Record& r, const std::vector<bool>* inPlace, std::string& failedName, int firstStep,
                   int& placed) {
  for (size_t i = 0; i < r.entries.size(); ++i) {
    placed = static_cast<int>(i);
    if (firstStep >= 0) stopPoint(firstStep + static_cast<int>(i));
    const SetEntry& e = r.entries[i];
    if (inPlace && (*inPlace)[i]) continue;
    // Only the plain file the set staged goes in, never a link put in its place; a look
    // that fails is that call's own error.
    struct stat st;
    int err = sysLstat(e.stagedPath().c_str(), &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : ENOENT;
    if (err == 0 && sysRename(e.stagedPath().c_str(), e.target.c_str()) != 0) err = errno;
    if (err != 0) {
      failedName = e.target;
      return errnoToError(err, false);
    }
  }
  placed = static_cast<int>(r.entries.size());
  return 0;
}

// A record of the first form holds nothing to tell its files by: it is never acted on.
// It goes, with the temporary files it names that are plainly of its own targets (so
// that nothing can put them in place later); the scenario's files stay as they are.
void dropEarlier(const std::string& record, const std::vector<std::pair<std::string, std::string>>& pairs,
                 const FileNameRule& mayName) {
  const std::string folder = recordFolderOf(record);
  for (const auto& [tmp, target] : pairs) {
    auto [tf, tb] = splitName(target);
    auto [sf, sb] = splitName(tmp);
    if (tf != folder || sf != folder || !defaultMayName(tb) || (mayName && !mayName(tb)) ||
        !isTemporaryOf(sb, tb, ".set"))
      continue;
    if (isRegularFile(folder + sb)) removeExact(folder + sb);
  }
  removeExact(record);
  syncFolder(folder);
}

// finishFileSet with the lock of `typed` held (the record's name as the caller spells
// it; `record` is its spelling in the folder).
bool finishLocked(const std::string& typed, const std::string& record, const FileNameRule& mayName,
                  const FileSizeRule& largest) {
  struct stat st;
  if (record.empty()) return false;
  if (sysLstat(record.c_str(), &st) != 0) {
    // Only "no such file" is a free name: a look that fails says nothing of what is there.
    if (isNoSuchFile(errno)) return false;
    fail(errnoToError(errno, false), record);
  }
  const std::string folder = recordFolderOf(record);
  if (!S_ISREG(st.st_mode)) {
    // A link to a file under the record's name is no record of ours: it is removed,
    // never followed. An empty folder goes as a leftover; anything else stays as it is,
    // for the save to refuse (makeWayForOwnFile).
    if (makeWayForOwnFile(record, false) == OwnName::LinkToPlainFile) removeExact(record);
    return true;
  }
  const std::optional<std::vector<unsigned char>> bytes = recordText(record);
  if (!bytes) return false;
  Record r;
  std::vector<std::pair<std::string, std::string>> earlier;
  const RecordForm form = parseRecord(*bytes, r, earlier);
  if (form == RecordForm::Earlier) {
    dropEarlier(record, earlier, mayName);
    return true;
  }
  // Without the lock (a file system that cannot lock), a record whose writer is still
  // running is that writer's to finish: its renames may be under way.
  if (form == RecordForm::Current && !saveLockHeld(typed)) {
    long long pid = 0;
    if (std::sscanf(r.owner.c_str(), "OWNER %lld", &pid) == 1 && pid != ::getpid() && pid > 0 &&
        pid <= 0x7fffffff && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
      return true;
  }
  if (form == RecordForm::Damaged || !placeEntries(r, record, mayName, largest)) {
    // Not a record of a set of ours: nothing of it is acted on. Files that match it by
    // name only are a killed save's leftovers, which the tidying removes by their
    // process numbers.
    removeExact(record);
    syncFolder(folder);
    return true;
  }
  // From here every call that fails ends the finish with FileError, the record and the
  // files it names left for the next attempt: the record still says which way the set
  // goes, and every step taken so far was one of that way.
  std::string failedName;
  if (!r.backwards) {
    // Forwards while every file is as the set left it: the old file with the new one
    // staged beside it, the new one in place, or a file written after the new one went
    // in (its staged file is gone). A file written over the old one while the new one
    // still waits beside it turns the set back: going on would put the set over newer
    // work.
    std::vector<bool> inPlace(r.entries.size(), false);
    bool forwards = true;
    for (size_t i = 0; i < r.entries.size() && forwards; ++i) {
      const SetEntry& e = r.entries[i];
      const Identity now = lookTarget(e.target, r.form, e.largest, e.stagedId, &e.oldId);
      inPlace[i] = now == e.stagedId;
      if (inPlace[i]) continue;
      const Identity staged = look(e.stagedPath(), r.form, e.largest, e.stagedId);
      if (staged == e.stagedId) {
        forwards = now == e.oldId;
      } else {
        // Renamed in, then written again (a record its writer could not remove): done.
        inPlace[i] = !staged.present && now != e.oldId;
        forwards = inPlace[i];
      }
    }
    if (forwards) {
      int placed = 0;
      if (int number = renameForwards(r, &inPlace, failedName, -1, placed); number != 0) fail(number, failedName);
      syncFoldersOf(r, folder, true);
      if (removeRecordOf(record, r.owner)) dropSetFiles(r, folder);
      return true;
    }
    turnBackwards(r, record, true);
  }
  const int back = putBack(r, -1, failedName, -1);
  if (back != 0) {
    syncFoldersOf(r, folder);
    fail(back, failedName);
  }
  syncFoldersOf(r, folder, true);
  if (removeRecordOf(record, r.owner)) dropSetFiles(r, folder);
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


// finishLocked, then the folder's listing of the operation made anew at its next look:
// a finish renames and removes the files it lists.
bool finishedLocked(const std::string& typed, const std::string& record, const FileNameRule& mayName,
                    const FileSizeRule& largest) {
  const bool found = finishLocked(typed, record, mayName, largest);
  Listings own;
  if (found) listingsFor(nullptr, own).forget(recordFolderOf(record));
  return found;
}

}  // namespace

void injectCommitStop(int step) { g_commitStop = step; }
void injectCommitPause(int step, std::function<void()> pause) {
  g_pauseStep = pause ? step : -1;
  g_pause = std::move(pause);
}

FileSet::FileSet(std::string recordName, FileNameRule mayName, FileSizeRule largest)
    : record_(std::move(recordName)), mayName_(std::move(mayName)), largest_(std::move(largest)) {}

void FileSet::add(const std::string& name, std::vector<unsigned char> bytes) {
  for (auto& f : files_) {
    if (f.first == name) {
      f.second = std::move(bytes);
      return;
    }
  }
  files_.emplace_back(name, std::move(bytes));
}

namespace {

// The spelling a stopped save's record stands under, its exact name having been found
// by a look: on a disk that folds letter case, the one the folder lists (what the
// kernel remembers of another may be from before it was removed); elsewhere the exact
// name, whatever a listing shows (a share may list a folder as it was before the record
// came). FileError when the listing or a look fails.
std::string recordSpelling(const std::string& typed) {
  Listings own;
  Listings& listings = listingsFor(nullptr, own);
  listings.forget(recordFolderOf(typed));
  return listedSpelling(typed, &listings, true);
}

}  // namespace

bool finishFileSet(const std::string& typed, const FileNameRule& mayName, const FileSizeRule& largest) {
  if (typed.empty() || !isBareName(splitName(typed).second)) return false;
  try {
    struct stat st;
    if (sysLstat(typed.c_str(), &st) != 0) {
      if (isNoSuchFile(errno)) return false;
      fail(errnoToError(errno, false), typed);
    }
    const std::string record = recordSpelling(typed);
    if (record != typed && sysLstat(record.c_str(), &st) != 0) {
      if (isNoSuchFile(errno)) return false;
      fail(errnoToError(errno, false), record);
    }
    // Only a plain file (or a link to one, which goes) can be a stopped save's record.
    // An empty folder goes as a leftover and anything else stays, neither of them under
    // the lock: there is nothing to finish, and the lock's own name may be in the way too.
    const OwnName there = makeWayForOwnFile(record, false);
    if (there == OwnName::Free || there == OwnName::InTheWay) return false;
    // The lock goes by its own name only: one spelling of it in every operation.
    SaveLock lock(typed, false, mayName);
    return finishedLocked(typed, record, mayName, largest);
  } catch (FileError& e) {
    // Whatever call failed, the files read are whole: it is a save that cannot be
    // finished yet, told as a write's failure.
    e.finishing = true;
    throw;
  }
}

void FileSet::commit() {
  // Memory that cannot be had while a set is made fails the save, as a disk that fails
  // does: the files stay as they were (or the next opening finishes the set), the work
  // in memory is kept.
  try {
    commitWhole();
  } catch (const std::bad_alloc&) {
    fail(errnoToError(ENOMEM, false), record_);
  }
}

void FileSet::commitWhole() {
  if (!endsWith(record_, kRecordEnding) || splitName(record_).second.size() <= std::strlen(kRecordEnding))
    fail(kErrIllegal, record_);
  const std::string folder = recordFolderOf(record_);
  // Every file of the set is one of the record's folder that the rule lets it name,
  // so that the record names it by its bare name.
  for (const auto& f : files_) {
    auto [fileFolder, base] = splitName(f.first);
    if (fileFolder != folder || !defaultMayName(base) || (mayName_ && !mayName_(base))) fail(kErrAccess, f.first);
    // No finish would take a record staging more than a file of its name can hold.
    if (f.second.size() > largestOf(base, largest_)) fail(kErrTooLarge, f.first);
  }
  SaveLock lock(record_, false, mayName_);
  // The record's name must be free for this set's record, or hold the record of a set
  // that goes in (or back) first: its files are older than ours.
  // Only a record found by its look needs the folder's listing (for its spelling): a
  // save beside no record goes on by the exact names, as a folder that may not be
  // listed allows.
  if (makeWayForOwnFile(record_, true) != OwnName::Free)
    finishedLocked(record_, recordSpelling(record_), mayName_, largest_);

  Record r;
  r.owner = ownerLine();
  const int n = static_cast<int>(files_.size());
  // One listing of the folder serves every file of the set: the letter case rule for
  // the names not there, and what killed saves left beside each target (the lock's, so
  // that the check of the disk before the set is no second listing).
  Listings own;
  Listings& listings = listingsFor(nullptr, own);
  // Everything this commit made before its record, when it does not get that far.
  auto dropAll = [&] {
    for (const SetEntry& e : r.entries) {
      if (!e.staged.empty()) sysUnlink(e.stagedPath().c_str());
      if (!e.backup.empty()) sysUnlink(e.backupPath().c_str());
    }
    if (!r.twin.empty()) sysUnlink((folder + r.twin).c_str());
  };
  try {
    int step = 0;
    for (const auto& [name, bytes] : files_) {
      SetEntry e;
      e.name = splitName(name).second;
      e.largest = largestOf(e.name, largest_);
      e.target = writeTarget(name, LinkRule::ReadThrough, &listings);
      if (e.target.empty()) fail(errnoToError(ELOOP, false), name);
      if (e.target.find('\n') != std::string::npos) fail(kErrAccess, name);
      e.folder = splitName(e.target).first;
      // What the rename would meet and refuse (a folder in the file's place) fails the
      // set now, before anything of it lands; so does a name that cannot be looked at.
      struct stat st;
      if (sysLstat(e.target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) fail(errnoToError(EISDIR, false), name);
      } else if (errno != ENOENT) {
        fail(errnoToError(errno, false), name);
      }
      removeLeftoversOf(e.target, &listings, name);
      stopPoint(step++);
      // Added before it is written: a failure below still drops what was made of it.
      r.entries.push_back(std::move(e));
      SetEntry& added = r.entries.back();
      const std::string staged = writeTemporary(added.target, bytes, ".set", name);
      added.staged = splitName(staged).second;
      added.stagedId = contentOf(bytes);
    }
    for (size_t i = 0; i < r.entries.size(); ++i) {
      SetEntry& e = r.entries[i];
      // Only a plain file is backed up: anything else there (a FIFO, a link to a
      // device) is no file, replaced as a missing one is created.
      struct stat st;
      if (sysLstat(e.target.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode)) {
          Identity old;
          const std::string backup = makeBackup(e.target, files_[i].first, e.largest, old);
          e.oldId = old;
          // A file too large to be one of ours, on a disk without links, has no backup:
          // it is no file the readers take, and a put-back leaves the new one there.
          if (!backup.empty()) {
            e.backup = splitName(backup).second;
            e.backupId = old;
          }
        }
      } else if (errno != ENOENT) {
        fail(errnoToError(errno, false), files_[i].first);
      }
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
  } catch (const std::bad_alloc&) {
    dropAll();
    throw;
  }
  std::string failedName;
  int placed = 0;
  const int number = renameForwards(r, nullptr, failedName, n + 1, placed);
  if (number != 0) {
    // The set cannot go in whole: what went in comes out again.
    try {
      turnBackwards(r, record_);
    } catch (const FileError&) {
      // The record still goes forwards: without the new files that are not in place, the
      // next opening can only put the set back.
      for (size_t i = static_cast<size_t>(placed); i < r.entries.size(); ++i)
        sysUnlink(r.entries[i].stagedPath().c_str());
      r.backwards = true;
    }
    std::string backName;
    const int back = putBack(r, placed, backName, 2 * n + 2);
    syncFoldersOf(r, folder);
    // A put-back that failed is completed by the next finish: the record stays.
    if (back == 0 && removeRecordAfter(record_, r.owner)) dropSetFiles(r, folder);
    fail(number, failedName);
  }
  syncFoldersOf(r, folder);
  for (const SetEntry& e : r.entries) noteOwnSave(e.target);
  stopPoint(2 * n + 1);
  if (removeRecordAfter(record_, r.owner)) dropSetFiles(r, folder);
}

}  // namespace con
