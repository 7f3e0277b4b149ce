// The save lock of a scenario's saves.
#pragma once

#include <functional>
#include <string>

namespace con {

// The save lock of a record's saves: an exclusive lock on the record's ".lock" file
// (created when missing; spelt with the owner part's letters in upper case, so that
// every spelling of the owner shares it), held for the object's life and shared by the nested locks of
// one process. A lock another process holds is waited for at most the lock wait
// (setSaveLockWait, 3 s unless set), then FileError 90 (kErrBeingSaved) is thrown: a process stopped
// while it holds the lock never holds up the others for ever. `forReading`: a lock
// file that may not be made (a folder that may not be written, a full disk, a file
// system without locks) is no error, the files are read without the lock. A look at
// the lock's name that fails (anything but "no such file") is FileError with the
// failed call's error, for reading too: it is never taken for a free name, nor tried
// again without end.
//
// The lock file's name holds nothing but a plain file of ours (makeWayForOwnFile): an
// empty folder there is removed as a leftover, a link to a file replaced without being
// followed. Anything else there (a folder with something in it, a FIFO, a device, a
// link to anything but a file) stays as it is: a save is refused with FileError 75,
// the name given on standard error; `forReading`, the files are read without the lock.
//
// `savedOnlyUnderIt`: the bare names of the files of the record's folder that every
// program saves only while it holds this lock (a set under the record, or a single
// save made under its lock). While this process holds the lock, no other process is
// in the middle of a save of those files (nor of the record's own), so what such a
// save left with another process's number is stale even when that number belongs to
// a running process: one that got the number again after the saver was killed. The
// first lock of a nesting that is given the names keeps them until the last one ends.
class SaveLock {
 public:
  explicit SaveLock(const std::string& recordName, bool forReading = false,
                    std::function<bool(const std::string& bareName)> savedOnlyUnderIt = {});
  ~SaveLock();
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

 private:
  std::string path_;
};
void setSaveLockWait(double seconds);

}  // namespace con
