// The numbered errors of the file services and the one mapping of errno to them.
//
// Numbered errors (as the programs' handlers know them):
//   63 a file to be read cannot be found     64 a file to be written already exists
//   67 the disk is full                      72 the disk is not ready
//   73 the disk is write-protected           54 reading past the end of a file
//   13 a line that holds no number where a number is read ("type mismatch")
//    7 a file larger than its reader's bound ("out of memory": it cannot be a file
//      the programs wrote, so the readers take it for a damaged one)
//   70 permission denied / in use            75 path/file access error
//   53 (not used for opens: reads report 63)  5 anything else
//   90 the files are being saved by another program (its save lock stayed taken
//      beyond the wait): nothing is wrong with them, the user may try again. This
//      layer's own number, none of the disk errors; it never comes from errno.
//
// errno is mapped once, by errnoToError. "Reading" is the open (or the look-up) of a
// file to be read; "writing" is everything done to save a file and any failure after
// a file to be read was opened. A deletion reports 63 for the first row (no such
// file, or a name that cannot be one) and maps everything else as writing.
//
//   errno                                              reading   writing
//   ENOENT ENOTDIR ENAMETOOLONG EINVAL EILSEQ ELOOP       63        75
//     EISDIR  (no such file or folder, a name the file system cannot use)
//   EEXIST                                                64        64
//   ENOSPC EDQUOT EFBIG                                   67        67
//   EROFS                                                 73        73
//   EACCES EPERM EBUSY ETXTBSY                            70        70
//   EIO                                                   72        72
//   ENXIO ENODEV ENOMEDIUM                                72        72
//   anything else                                         75        75
//
// Permission problems are 70 rather than 75 so that a handler can tell "the file is
// there but may not be touched" from a failure it knows nothing about. A no-disk
// error (a medium gone from a drive or a share) and an I/O error are 72 wherever they
// happen: the file may well be there, and a missing one would make the programs take
// the name for a free one. Only "no such file" frees a name. (A socket or FIFO under
// a name is told by the look before any open: it is no file, never a disk error.)
#pragma once

#include <string>

namespace con {

enum FileErr : int {
  kErrIllegal = 5,
  kErrTooLarge = 7,
  kErrTypeMismatch = 13,
  kErrPastEnd = 54,
  kErrNotFound = 63,
  kErrExists = 64,
  kErrDiskFull = 67,
  kErrInUse = 70,
  kErrNotReady = 72,
  kErrWriteProtected = 73,
  kErrAccess = 75,
  kErrBeingSaved = 90,
};

struct FileError {
  int number;
  std::string fileName;
  // Met while a save that was stopped half-way was being finished (finishFileSet): a
  // failure of writing, not of the files read, which are whole; the save waits for
  // the next attempt.
  bool finishing = false;
  // Met while the file's name was looked for (its exact name, its folder's listing, a
  // name spelt otherwise): whether the file is there is not known, and nothing was
  // read. The disk's error, never a missing or a damaged file.
  bool looking = false;
  // Either of the two: the files are whole as far as anyone knows, the disk failed.
  bool disksOwn() const { return finishing || looking; }
};

// Maps an errno value of a failed call once, for every caller (table above).
// `forReading`: the failed call opened or looked up a file to be read.
int errnoToError(int err, bool forReading);

}  // namespace con
