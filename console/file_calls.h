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

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/file_faults.h"

namespace con::fsys {

// "dir/" (with its slash) and the last component of a name; the folder part is empty
// for a bare name.
std::pair<std::string, std::string> splitName(const std::string& name);
bool endsWith(const std::string& s, const char* ending);

[[noreturn]] void fail(int number, const std::string& name);
// No such file or folder, or a name that cannot be one.
bool isNameError(int err);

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
int sysFlock(int fd, int op);
int sysFchmod(int fd, mode_t mode);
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

// The names in `folder` ("dir/", or "" for the current folder), "." and ".." left out:
// false when it cannot be listed. Every listing the layer takes goes through here, so
// that a test can count them (folderListingCount).
bool listFolder(const std::string& folder, std::vector<std::string>& names);

// The listings of one opening or save: each folder is listed once, at the first look
// into it, and that listing serves every later look of the same operation (the letter
// case rule for each missing name, the leftovers of each target). A name that appears
// meanwhile is not in it; one that went away is found missing when it is looked at.
class Listings {
 public:
  // The names in `folder`; null when it cannot be listed.
  const std::vector<std::string>* of(const std::string& folder);

 private:
  std::vector<std::pair<std::string, std::optional<std::vector<std::string>>>> folders_;
};

// `listings`, or else those of the operation under way while this process holds a
// save lock (the check of the disk and the write it guards are one operation, and no
// other program saves the scenario's files meanwhile), or else `own`.
Listings& listingsFor(Listings* listings, Listings& own);

// ---- names (file_names.cpp) ----

// resolveForReading (file_names.h), looking through `listings` when the exact name is
// missing (a listing of its own when null).
std::string resolveForReading(const std::string& name, Listings* listings);

// ---- saving (file_save.cpp) ----

// The ending every commit record's name has, and the save lock's.
constexpr const char kRecordEnding[] = ".commit";
constexpr const char kLockEnding[] = ".lock";

// The file a save of `name` replaces (file_save.h): empty when a chain of links never
// ends. A link is followed (ReadThrough) only to the file this process read through it,
// as a save needs; AnyFile follows it to any regular file, for finishing a commit record,
// which only ever moves the files of our own set that it names beside that file (with
// their identities), so it can neither write nor create anything else there. A missing
// name is looked for by the letter case rule in `listings` (null: a listing of its own).
enum class LinkRule { ReadThrough, AnyFile };
std::string writeTarget(const std::string& name, LinkRule rule = LinkRule::ReadThrough,
                        Listings* listings = nullptr);
// A file was read under `path` (the name the look-up gave) and `opened` is its fstat:
// remembers, or forgets, the link it was read through.
void noteFileRead(const std::string& path, const struct stat& opened);
// Our own save put a new file at `written`: a link read through to that name may still
// be followed to it.
void noteOwnSave(const std::string& written);
// The parts of a temporary file's name after ".<base>." (see file_save.cpp); false for
// any other name. `ofSet` tells that it is one of a set's two kinds.
bool leftoverNumbers(const char* rest, long long& pid, unsigned long long& n, bool& ofSet);
// A fresh number for a temporary name of this process.
unsigned nextTemporaryNumber();
// Removes what killed saves of `target` left beside it (removeLeftovers, for the target
// itself), found in `listings` (null: a listing of its own).
void removeLeftoversOf(const std::string& target, Listings* listings = nullptr);
// Writes `bytes` to a new hidden file beside `target` (".<base>.<pid>.<n><ending>"),
// flushed and synced, and returns its name. On failure the file is removed and
// FileError (for `reported`) thrown. Takes the injected write fault.
std::string writeTemporary(const std::string& target, const std::vector<unsigned char>& bytes,
                           const char* ending, const std::string& reported);

// ---- the save lock (save_lock.cpp) ----

std::string lockPathOf(const std::string& record);
// Whether this process holds the record's save lock.
bool saveLockHeld(const std::string& record);
// Removes the save lock file of this record when no process holds it (a holder that
// was killed leaves it).
void removeStaleLock(const std::string& record);

}  // namespace con::fsys
