// The save lock of a scenario's saves.
#pragma once

#include <string>

namespace con {

// The save lock of a record's saves: an exclusive lock on the record's ".lock" file
// (created when missing), held for the object's life and shared by the nested locks of
// one process. A lock another process holds is waited for at most the lock wait
// (setSaveLockWait, 3 s unless set), then FileError 90 (kErrBeingSaved) is thrown: a process stopped
// while it holds the lock never holds up the others for ever. `forReading`: a lock
// file that cannot be made (a folder that may not be written, a file system without
// locks) is no error, the files are read without the lock.
class SaveLock {
 public:
  explicit SaveLock(const std::string& recordName, bool forReading = false);
  ~SaveLock();
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

 private:
  std::string path_;
};
void setSaveLockWait(double seconds);

}  // namespace con
