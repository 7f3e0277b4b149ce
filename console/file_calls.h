// The file-system calls every file service of the console goes through, and the small
// pieces of naming and writing they share. Internal to console/: callers outside it use
// files.h.
//
// Every call that changes a file or reads one goes through the sys* wrappers, so that a
// test can make any one of them fail (injectCallFault, or OSK_FILE_FAULT for a whole
// program).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "console/file_faults.h"

namespace con::fsys {

// "dir/" (with its slash) and the last component of a name; the folder part is empty
// for a bare name.
std::pair<std::string, std::string> splitName(const std::string& name);
bool endsWith(const std::string& s, const char* ending);

[[noreturn]] void fail(int number, const std::string& name);
// The same for a look that could not tell whether the file is there (FileError's
// `looking`): the disk's error, never a missing or a damaged file.
[[noreturn]] void failLooking(int number, const std::string& name);
// No such file or folder, or a name that cannot be one.
bool isNameError(int err);
// No such file: nothing under the name, or a folder on its way that is none. The one
// answer of a failed look that means the name is free; any other is the disk's error.
bool isNoSuchFile(int err);

// Whether this call (of this kind) is the one the injected fault makes fail (errno is
// set then).
bool callFails(FileCall kind);
int sysOpen(const char* path, int flags, mode_t mode = 0);
ssize_t sysRead(int fd, void* buf, size_t n);
ssize_t sysWrite(int fd, const void* buf, size_t n);
int sysFsync(int fd);
int sysRename(const char* from, const char* to);
int sysLink(const char* from, const char* to);
int sysUnlink(const char* path);
// A removal as sysUnlink is: an injected fault of the kind Unlink fails it too.
int sysRmdir(const char* path);
int sysFlock(int fd, int op);
int sysFchmod(int fd, mode_t mode);
// Looks at a name (following a link, or not) or at an open file.
int sysStat(const char* path, struct stat* st);
int sysLstat(const char* path, struct stat* st);
int sysFstat(int fd, struct stat* st);
// A failed close still releases the descriptor (Linux), as a real one does.
int sysClose(int fd);

// Writes every byte, through short writes and interruptions. Returns 0 or an errno.
int writeAll(int fd, const unsigned char* p, size_t n);
// Closes a written file: 0 or an errno (never retried).
int closeFd(int fd);
// Syncs the folder so that a rename in it survives a crash (best effort, unreported).
void syncFolder(const std::string& folder);
// Puts the finished temporary file in place under `name` without replacing an
// existing file. Returns 0 or an errno (EEXIST when a file of that name appeared).
int placeNoReplace(const std::string& tmp, const std::string& name);

// The injected write fault (injectWriteFault), taken once: error 0 when none.
struct WriteFault {
  int error = 0;
  size_t afterBytes = 0;
};
WriteFault takeWriteFault();

// ---- folder listings ----

// The names of a folder, kept in a few large blocks however many there are (a play
// folder may hold tens of thousands). Each name is followed by a 0 byte, so its data()
// is a C string too.
class FolderNames {
 public:
  size_t size() const { return at_.size(); }
  std::string_view operator[](size_t i) const { return at_[i]; }
  void add(const char* name);
  void clear();

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;  // the unused end of the last block
  size_t room_ = 0;
  std::vector<std::string_view> at_;
};

// The names in `folder` ("dir/", or "" for the current folder), "." and ".." left out:
// 0, or the error of the call that failed (the folder's open, its fstat or the reading
// of its names; ENOENT or ENOTDIR when there is no such folder). Every listing the layer
// takes goes through here, so that a test can count them (folderListingCount) and make
// any of its calls fail.
int listFolder(const std::string& folder, FolderNames& names);

// A file that a save of `target` (a bare name) makes beside it and that a killed save
// leaves behind (see leftoverNumbers): its name, the process that made it and that
// process's number for it, and whether it is one of a set's two kinds.
struct Leftover {
  std::string name;
  long long pid = 0;
  unsigned long long n = 0;
  bool ofSet = false;
};
// `entry` (a folder entry, a C string) as such a file, with the bare name of its
// target: false when it is none. Only a name that begins with "." can be one.
bool asLeftover(std::string_view entry, std::string& target, Leftover& out);

// What the disk of a folder is known to do with letter case: folds it (one file for "z"
// and "Z"), tells the spellings apart, or cannot be told.
enum class Fold { No, Yes, Unknown };

// The listings of one opening or save: each folder is listed once, at the first look
// into it, and that listing serves every later look of the same operation (the letter
// case rule for each missing name, the leftovers of each target). A name that appears
// meanwhile is not in it; one that went away is found missing when it is looked at.
// However many names an operation looks at, a folder's listing is gone through once
// for each kind of look: each kind has an index, made in one pass at its first use.
class Listings {
 public:
  // What killed saves may have left in a folder, for all its files at once.
  struct LeftoversIn {
    // By the bare name of the file whose save made them.
    std::unordered_map<std::string, std::vector<Leftover>> ofTarget;
    // Whether a commit record stands in the folder.
    bool recordStands = false;
  };
  // The leftovers in `folder`; null when it cannot be listed.
  const LeftoversIn* leftoversIn(const std::string& folder);
  // The names in `folder` that equal `base` once ASCII letters are folded to one case
  // (every name the letter case rule may take for it, and perhaps a few others: C
  // strings, valid while this object lives): 0, or listFolder's error when it cannot
  // be listed (the same error for every look of the operation).
  int caseVariants(const std::string& folder, const std::string& base, std::vector<std::string_view>& out);
  // Whether `folder` has been listed in this operation, and the listing was made (one
  // that failed is never at hand).
  bool has(const std::string& folder) const;
  // What the disk of `folder` answered this operation when asked whether it folds letter
  // case (diskFoldsLetterCase); nothing when it was not asked. Unknown: it could not be
  // asked, `unasked` (when given) set to the errno of the create it refused. Kept when
  // a listing is forgotten: the disk does not change.
  std::optional<Fold> folds(const std::string& folder, int* unasked = nullptr) const;
  void noteFolds(const std::string& folder, Fold answer, int unasked = 0);
  // The next look into `folder` lists it anew. The names of the earlier listing stay
  // valid while this object lives (a caller may still hold them).
  void forget(const std::string& folder);

 private:
  // The names by the hash of their folded spelling, in chains of indexes (an index
  // equal to the number of names ends a chain).
  struct FoldedIndex {
    std::vector<uint64_t> hash;  // of each name
    std::vector<size_t> next;    // the next name in its chain
    std::vector<size_t> first;   // each bucket's first name
  };
  struct Folder {
    std::string name;
    int error = 0;  // listFolder's
    FolderNames entries;
    std::optional<LeftoversIn> leftovers;
    std::optional<FoldedIndex> folded;
    bool stale = false;  // forgotten: kept only for the names handed out
  };
  Folder& folder(const std::string& name);
  struct Asked {
    std::string folder;
    Fold answer = Fold::Unknown;
    int unasked = 0;
  };
  std::deque<Folder> folders_;
  std::vector<Asked> folds_;
};

// `listings`, or else those of the operation under way while this process holds a
// save lock (the check of the disk and the write it guards are one operation, and no
// other program saves the scenario's files meanwhile), or else `own`.
Listings& listingsFor(Listings* listings, Listings& own);

// ---- names (file_names.cpp) ----

// `a` and `b` differ at most in the letter case of ASCII letters (a disk that folds
// letter case takes them for one name).
bool sameFolded(std::string_view a, std::string_view b);

// resolveForReading (file_names.h), looking through `listings` when the exact name is
// missing (a listing of its own when null). `forReading` numbers a failed look as a
// read's (errnoToError); `exactMissing`: the caller's own look found nothing under the
// exact name, which is not looked at again. `nameOnly` (when given) is set when the name
// is given back only because its look says no file can have it (left to the open, which
// finds none): any other name given back is a regular file the look found.
std::string resolveForReading(const std::string& name, Listings* listings, bool forReading = true,
                              bool exactMissing = false, bool* nameOnly = nullptr);

// ---- disks that fold letter case (file_fold.cpp) ----

// Whether the disk of `folder` folds letter case, as the disk itself answers it: a new
// file made there under a temporary name of `bare`, found by a look under another
// spelling, then removed (a listing may be older than the looks, as a share's is, and
// proves nothing). Where no file may be made there (a folder that may not be written,
// a full disk) it cannot be asked: Unknown, never a disk that tells cases apart (the
// create's errno is kept with the answer, Listings::folds). Yes is remembered for the
// process (knownToFold), No and Unknown for the operation (`listings`). A call that
// fails otherwise is FileError: it tells nothing either way.
Fold diskFoldsLetterCase(const std::string& folder, const std::string& bare, Listings& listings);
// Whether `bare` shows the disk of `folder` fold letter case: the exact name is there,
// the listing at hand holds it only under one other spelling, and the disk answers that
// it folds (diskFoldsLetterCase). No where nothing is under the exact name, or the
// listing holds that name or several spellings of it. Unknown where the disk cannot be
// asked, or where the look finds a name that the listing holds under no spelling at
// all: that listing is older than the look (a share's) and shows nothing of the name.
// FileError when a look, the listing or the question fails.
Fold foldShownBy(const std::string& folder, const std::string& bare, Listings& listings);
// Whether this process has seen the disk of `folder` fold letter case.
bool knownToFold(const std::string& folder);
// The spelling `path` is used under: on a disk that folds letter case, the one its
// folder lists for it (what the kernel remembers of another spelling may be from
// before another program's save); else `path` itself. The folder is listed (through
// `listings`, else those of the operation under way) only where the disk is known to
// fold, where this operation has listed it already, or with `list`; a folder listed
// that holds the name only under another spelling is asked whether it folds first
// (foldShownBy). FileError when a look, the listing or the question fails.
std::string listedSpelling(const std::string& path, Listings* listings = nullptr, bool list = false);

// ---- saving (file_save.cpp) ----

// `name` as an absolute name (the current folder's before a relative one).
std::string absoluteName(const std::string& name);

// The ending every commit record's name has, and the save lock's.
constexpr const char kRecordEnding[] = ".commit";
constexpr const char kLockEnding[] = ".lock";

// The file a save of `name` replaces (file_save.h): empty when a chain of links never
// ends. A link is followed (ReadThrough) only to the file this process loaded through it,
// as a save needs; AnyFile follows it to any regular file, for finishing a commit record,
// which only ever moves the files of our own set that it names beside that file (with
// their identities), so it can neither write nor create anything else there. A missing
// name is looked for by the letter case rule in `listings` (null: a listing of its own).
// A name on the way that cannot be looked at, or a letter case look that fails, is
// FileError (the failed call's error).
enum class LinkRule { ReadThrough, AnyFile };
std::string writeTarget(const std::string& name, LinkRule rule = LinkRule::ReadThrough,
                        Listings* listings = nullptr);
// A file was read under `path` (the name the look-up gave) and `opened` is its fstat.
// `loading` (a program took the file's content to work on): remembers, or forgets, the
// link it was read through. Any other read (a look before a save, a check) remembers no
// new link: it only follows a remembered one to the file now there while the link still
// ends at the same name (another program's save through it), and forgets it otherwise.
void noteFileRead(const std::string& path, const struct stat& opened, bool loading);
// Our own save put a new file at `written`: a link loaded through to that name may still
// be followed to it.
void noteOwnSave(const std::string& written);
// The parts of a temporary file's name after ".<base>." (see file_save.cpp); false for
// any other name. `ofSet` tells that it is one of a set's two kinds.
bool leftoverNumbers(const char* rest, long long& pid, unsigned long long& n, bool& ofSet);
// A fresh number for a temporary name of this process.
unsigned nextTemporaryNumber();
// Removes what killed saves of `target` left beside it (removeLeftovers, for the target
// itself), found in `listings` (null: a listing of its own). `saved`: the name the caller
// saves it under, when that is another spelling of the target (on a disk that folds
// letter case), which tells whether its saves are all made under a lock held here.
void removeLeftoversOf(const std::string& target, Listings* listings = nullptr, const std::string& saved = {});
// Writes `bytes` to a new hidden file beside `target` (".<base>.<pid>.<n><ending>"),
// flushed and synced, and returns its name. On failure the file is removed and
// FileError (for `reported`) thrown. Takes the injected write fault.
std::string writeTemporary(const std::string& target, const std::vector<unsigned char>& bytes,
                           const char* ending, const std::string& reported);
// The same, with the content written by `fill` into the open file (0, or a numbered
// error; a FileError it throws goes on, the file removed). The new file gets the old
// one's permission bits where the disk keeps them.
std::string writeTemporaryWith(const std::string& target, const char* ending, const std::string& reported,
                               const std::function<int(int fd)>& fill);

// ---- the save lock (save_lock.cpp) ----

// The save lock's file of a record: its name with ".lock" for ".commit", the letters
// of its owner part (up to the first "-") in upper case.
std::string lockPathOf(const std::string& record);
// Whether this process holds the record's save lock.
bool saveLockHeld(const std::string& record);
// Whether every save of `target` is one that waits for a save lock this process holds
// now (SaveLock's `savedOnlyUnderIt`, and the record's own files): then no other
// process is in the middle of a save of it.
bool saveOnlyUnderHeldLock(const std::string& target);
// Removes the save lock file of this record when no process holds it (a holder that
// was killed leaves it), and an empty folder under its name.
// Also the lock file of the record's name as typed that earlier programs used, where the
// disk tells letter cases apart and `listings` holds it.
void removeStaleLock(const std::string& record, Listings* listings = nullptr);

// What stands under the name of a commit record or of a save lock: this layer only
// ever puts a plain file there.
enum class OwnName {
  Free,            // nothing: no such file
  PlainFile,
  LinkToPlainFile, // replaced or removed itself by the caller, never followed
  InTheWay,        // anything else: left exactly as it is
};
// Looks at what stands under `path`, the name of a commit record or of a save lock. An
// empty folder there is what an archive unpacks for a hidden name, never anything of a
// save's: it is removed as a leftover, and the name is free. Anything else that is no
// plain file (a folder with something in it, a FIFO, a device, a link to anything but
// a plain file) is never removed, opened or followed. `forSave`: it is named on
// standard error and the save refused with FileError 75 (kErrAccess), as a file that
// may not be written; a folder that cannot be removed for any other reason is the
// failed call's own error. A look at the name that fails (anything but "no such file")
// is FileError with that call's error, `forSave` or not.
OwnName makeWayForOwnFile(const std::string& path, bool forSave);

}  // namespace con::fsys
