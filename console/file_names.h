// Looking files up by name.
//
// Letter case. A name that is missing under its exact spelling may be found under one
// that differs only in ASCII letter case in its last component, as copies from
// case-insensitive systems spell it ("-S.DAT" as "-s.dat", "1M.BMP" as "1m.bmp"). The
// part of that component before its first "-" is compared exactly: it names whose file
// it is (a scenario letter), and "z-S.DAT" and "Z-S.DAT" belong to two owners. A
// component without "-" is compared without case as a whole.
//
// Only regular files are files here: a folder, a FIFO or a device under the name is
// a missing file, found without opening it for long (a FIFO never blocks).
#pragma once

#include <string>

namespace con {

// Finds the file to read: the exact name, or else one in the same folder that
// matches it by the rule above (when several match, the byte-wise smallest is
// taken). Empty when there is none: the exact name is not there and a whole listing of
// the folder holds no spelling of it. A look that cannot tell (the exact name, the
// folder's open or listing, or a spelling cannot be looked at) is FileError with the
// failed call's error and `looking` set: what cannot be looked at is never taken for
// missing.
std::string resolveForReading(const std::string& name);

// Whether a regular file is there, exact or by the rule: false when there is none;
// FileError when the name cannot be looked at (what cannot be looked at is never
// taken for missing).
bool fileExists(const std::string& name);
// Deletes the file of exactly this name: the one a write of that name would meet
// (writes create the exact name). FileError 63 when missing, else the mapped error.
void deleteFile(const std::string& name);

}  // namespace con
