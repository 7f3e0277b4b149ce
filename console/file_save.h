// Saving one file without ever destroying the old one.
#pragma once

#include <string>
#include <vector>

namespace con {

// Writes a whole file without ever destroying the old one: a temporary file in the
// same folder, flushed and synced, renamed over the old name, folder synced. On any
// failure the old file is untouched, the temporary file removed and FileError is
// thrown. The temporary file is ".<name>.<pid>.<n>.tmp" beside the target, created
// exclusively: it gets the permission bits of the file it replaces (made writable to
// us only until it is written; nothing is set when it has them already, and a file
// system that cannot set modes at all saves without), or, for a new file, mode 0666
// less the umask. Syncing
// the folder after the rename is best effort (the new content is complete in place by
// then) and is not reported.
// The file replaced (the target):
//  - when the name is missing, or holds nothing a read takes for a file (a FIFO, a
//    device, a dangling link, a link to no file; a folder stays in the way), but a file
//    matching it by the letter case rule is there (the one reads take for the name),
//    that file;
//  - a symbolic link (or a chain of them, each relative to its own folder) that this
//    process loaded a file through (readFile with ReadFor::Loading) is followed to that
//    file, which is replaced in its own folder: the link stays. It stays followed after
//    our own saves of it and after another program's saves through it (seen by a later
//    read), as long as the chain still ends at the same name and the file there is the
//    one read or saved last. Any other link (never loaded through, put in place since
//    the load, dangling, pointing elsewhere since, or to a folder, FIFO or device) is
//    replaced itself by a file of the name's own folder, whatever a look read through
//    it, so a save never writes or creates a file elsewhere through a link it did not
//    load through. A chain that never ends fails with 75.
//  - a look at the name that fails (the exact name, the folder's listing, a spelling)
//    is FileError before anything is written: a file spelt otherwise may be there.
// Before writing, the temporary files that killed saves of the target left behind
// are removed (removeLeftovers).
// `replace` false: error 64 when the file exists, before anything is written
// (sequential output never replaces; the handlers delete the file and retry).
void writeFileAtomic(const std::string& name, const std::vector<unsigned char>& bytes,
                     bool replace = true);

// Removes what saves of `name` left when they were killed before their rename: the
// ".<target>.<pid>.<n>.tmp" files (and a FileSet's ".<target>.<pid>.<n>.set" and
// ".bak" files, unless a commit record stands in that folder) beside the file a save of
// the name would replace, whose save cannot still be under way:
//  - one of this process's number that this process never made (a process of an
//    earlier run under the same number);
//  - one of another number while this process holds a save lock under which alone the
//    target is saved (SaveLock's `savedOnlyUnderIt`, and the lock's record itself), in
//    the target's own folder: no other save of it can be in the middle then, so even a
//    running process of that number is one that got it again after the saver;
//  - any other one (a single save of a file no lock guards, or no lock held) when no
//    process of its number is running.
// For a commit record's name, also its save lock file when no process holds it.
// Through a link only as a save of the name would go (writeFileAtomic). Best effort:
// what cannot be removed stays, silently.
void removeLeftovers(const std::string& name);
// The same for each of `names`, with one listing of each folder they lead to, gone
// through once for all of them (an opening tidies all of a scenario's files at once).
void removeLeftovers(const std::vector<std::string>& names);

}  // namespace con
