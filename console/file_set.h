// Saves of several files that land whole or not at all.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace con {

//
// A save that writes several files that belong together (a scenario's definition and
// roster, the seventeen files of a new scenario, the floors of the map editor's 999 run)
// lands whole or not at all, even when the process is killed between two of its renames,
// and two saves under one record never interleave:
//   0. the save lock of the record (SaveLock) is taken, and a set the record still
//      names is finished (finishFileSet);
//   1. every new file is written and synced beside its target, as writeFileAtomic
//      does, under a temporary name ".<target>.<pid>.<n>.set", and every file it will
//      replace gets a backup beside it, ".<target>.<pid>.<n>.bak" (a hard link, or a
//      copy made a block at a time where the file system has no links; there a file
//      larger than its size rule allows, which no reader takes, is told by its size
//      and gets none);
//   2. the commit record is written atomically: from here on the set goes in whole,
//      one way or the other;
//   3. each temporary file is renamed over its target; when one cannot be, the set is
//      put back: the record is switched to "rolling back" (by a rename of a copy
//      written with it, so that no disk space is needed then), the targets already
//      replaced get their backups back, and FileError is thrown;
//   4. the record is removed (only by the process that wrote it), then the backups.
// A kill before step 2 leaves the old files and some temporary files, which the next
// save or open removes (removeLeftovers). A kill after it leaves the record, which the
// next open finishes (finishFileSet) the way it was going: forwards, or back.
//
// The record names files by their bare names in its own folder, never a path: the
// files of a set must be in the record's folder (a file there may be a symbolic link
// to one kept elsewhere, which is written as writeFileAtomic writes it). Each name is
// checked against the caller's rule (FileNameRule) when the set is made and again when
// a record is finished, so a record from elsewhere can name nothing but the caller's
// own files. The record also holds what every file it would replace or move holds (its
// size and a 64-bit FNV-1a hash of its content, taken from the bytes written and from
// the backup made): a finish touches only files that still hold what the set made or
// replaced, never puts a set over a file written after it (it puts the set back
// instead), and finishes a copy of the folder (new inodes, new times) exactly as the
// folder itself. The staged files and backups it names count only as plain files,
// opened without following a link: a link under such a name matches nothing.
//
// The record's name must end in ".commit" (the scenario readers never take such a name
// for a scenario file): while a record stands in a folder, removeLeftovers leaves the
// ".set" and ".bak" files there alone, since the record may still need them. The save
// lock is the file of the record's name with ".lock" for ".commit".

// Which bare names a record may name as the targets of its set. Empty: any name that
// is not hidden (no leading "."), not a record or a lock, and holds no "/". A rule
// given also tells the record's save lock that the files it names are saved only
// under that lock (SaveLock's `savedOnlyUnderIt`): the caller saves them in no other way.
using FileNameRule = std::function<bool(const std::string& bareName)>;

// The most bytes a file of this bare name can hold (the bound its readers read it
// within). A finish tells a file larger than that by its size alone, without reading
// it (no set stages such a file: a record that says otherwise is not acted on), so that
// whatever a folder holds, finishing its record costs no more than one of ours. Empty:
// kDefaultReadLimit for every name.
using FileSizeRule = std::function<unsigned long long(const std::string& bareName)>;

class FileSet {
 public:
  explicit FileSet(std::string recordName, FileNameRule mayName = {}, FileSizeRule largest = {});
  // The content of one file of the set; a second add of the same name replaces the
  // first. Nothing is written before commit().
  void add(const std::string& name, std::vector<unsigned char> bytes);
  size_t size() const { return files_.size(); }
  // Writes the set (steps above). Throws FileError (the name of the file that failed)
  // when the set did not land (any call that fails before the record is written ends
  // it so: a record never leaves out a file of its set): then every target holds its
  // old content and nothing of the set stays to be put in place later; a put-back that
  // could not be completed is completed by the next finishFileSet. A set in place
  // whose record could not be removed is made all the same (the next finish removes
  // the record). A file not in the record's folder, or one
  // the rule refuses, is error 75 before anything is written, one larger than its size
  // rule allows error 7; a lock that another process holds beyond the wait is error
  // 90; memory that cannot be had is the disk's error (75), as a failed call is. The record's name and its lock's hold nothing but a plain file: an empty folder
  // under either is removed as a leftover, and anything else there that is no file (or
  // link to one) is error 75 before anything is written or removed, the name given on
  // standard error. Syncing folders is best effort.
  void commit();

 private:
  void commitWhole();

  std::string record_;
  FileNameRule mayName_;
  FileSizeRule largest_;
  std::vector<std::pair<std::string, std::vector<unsigned char>>> files_;
};

// Completes or puts back the set that the record names, if one is there, under the
// save lock: true when a record was found. A record is finished the way it was going,
// as long as every file it would touch is still the one it names, or was written
// after its own new file went in (else it is put back, leaving files written after it
// alone). A record of the second form ("FILESET 2")
// tells its files by device and inode, which only the folder it was written in can
// match: in a copy nothing matches, so nothing is put in place and only what is
// provably the set's is put back. A record of the first form ("FILESET 1") holds
// nothing to tell its files by: it is never acted on, and goes with the temporary files
// it names. A record that cannot be read as one, names anything the rule refuses, a
// path, or a temporary name that is not of its own target, is not acted on and is
// removed: the open goes on as if that save had not happened; so is one that names a
// file twice or stages a file larger than `largest` allows. The files a record names
// are judged by their size before any is read (FileSizeRule), the record itself too.
// Only a plain file under the record's name can be a record: a link to one is removed,
// never followed, and an empty folder as a leftover; anything else is left as it is,
// never opened (false: nothing is finished, and the next save refuses the name). A
// record whose lock's name holds anything of that kind cannot be finished: 75, as
// SaveLock refuses a save.
// Any call that fails while a record is read or finished (the sync of a folder after
// its renames included) throws FileError with `finishing` set and leaves the record
// and the files it names for the next attempt (90 when the lock stays taken).
bool finishFileSet(const std::string& recordName, const FileNameRule& mayName = {},
                   const FileSizeRule& largest = {});

// Fault injection for tests: the next FileSet::commit stops, as if the process were
// killed, right before step `step` of its work and throws SimulatedKill without
// tidying up. Steps: 0..n-1 write the n temporary files, n writes the record,
// n+1..2n rename the files, 2n+1 removes the record, 2n+2+k puts file k back (when a
// rename failed). -1 turns it off.
struct SimulatedKill {
  int step;
};
void injectCommitStop(int step);
// The same, but `pause` is called at the step and the commit goes on when it returns
// (another process can act meanwhile). An empty function turns it off.
void injectCommitPause(int step, std::function<void()> pause);

}  // namespace con
