// Fault injection for tests: failed file-system calls and writes that stop half-way.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace con {

// Fault injection for tests: the file-system call `n` calls from now (0: the next one)
// made by this layer (open, read, write, fsync, close of a written file, rename, link,
// unlink or rmdir, flock, a look at a name or an open file: stat, lstat or fstat, and
// the reading of a folder's names: one call for each listing) fails with `err`. Once only; a negative n turns it off. `err` 0 makes a read end
// early instead: the read `n` reads from now returns 0 (the end of the file) however
// much of the file is left, as a disk that gives back less than the file holds (n then
// counts reads alone). The programs take the same from the environment:
// OSK_FILE_FAULT="n:errno[:file]", where `file` is created when the fault is met.
// fileCallCount counts the calls so far (a folder listing makes three: the folder's
// open, its fstat and the reading of its names). With `only`, `n` counts the calls of that kind alone (the first
// rename from now, the third open).
enum class FileCall { Any, Open, Read, Write, Fsync, Rename, Link, Unlink, Flock, Fchmod, Close, Stat, List, Create };
void injectCallFault(long n, int err, FileCall only = FileCall::Any);
bool callFaultMet();
// Fault injection for tests: every look (stat or lstat) at a name whose last component
// is `bareName` fails with `err`, for as long as it is set (an empty name turns it
// off), as a disk that keeps failing on one name. The programs take the same from the
// environment: OSK_NAME_FAULT="bareName:errno".
void injectNameFault(const std::string& bareName, int err);
// Fault injection for tests: the look at an open file (fstat) fails with `err` for every
// file opened under a name whose last component is `bareName`, for as long as it is set
// (an empty name turns it off), as a disk may answer a file it has just opened. The
// programs take the same from the environment: OSK_OPENED_FAULT="bareName:errno".
void injectOpenedFault(const std::string& bareName, int err);
// For tests: `then` runs right after each look (stat or lstat) at a name whose last
// component is `bareName`, for as long as it is set (an empty function turns it off):
// another program's work between that look and this layer's next call.
void injectAfterLook(const std::string& bareName, std::function<void()> then);
// Fault injection for tests: every call of `kind` (Link or Fchmod, say) fails with
// `err` for as long as it is set (0 turns it off), as a disk that has no such call (a
// FAT disk keeps no hard links and no modes). One setting for each kind. The programs
// take the same from the environment: OSK_EVERY_CALL_FAULT="kind:errno[,kind:errno...]"
// with the kinds named open, read, write, fsync, rename, link, unlink, flock, fchmod,
// close, stat, list and create. Create is every open that would make a new file (one
// that must be new, or one whose name holds nothing yet), as a full disk or a folder
// that may not be written refuses them while the files already there still open.
void injectEveryCallFault(FileCall kind, int err);
// For tests: every listing of a folder leaves out the names in `bareNames` (exact
// names, the last component), for as long as they are set (an empty list turns it off),
// as a share's listing does that was taken before those files came, while a look at
// each of them finds it. The programs take the same from the environment:
// OSK_LISTING_LEAVES_OUT="name[,name...]".
void injectListingLeavesOut(const std::vector<std::string>& bareNames);
unsigned long fileCallCount();
// How many times this layer has listed a folder (looking a name up by the letter case
// rule, looking for what killed saves left), for tests of what an operation costs.
unsigned long folderListingCount();

// Fault injection for tests: the next writeFileAtomic stores `afterBytes` bytes of
// its content (all of it when there are fewer) in its temporary file and then fails
// with the numbered `error` (67 for a disk that fills up half-way). Once only;
// error 0 turns it off.
void injectWriteFault(int error, size_t afterBytes = 0);
void clearWriteFault();

}  // namespace con
