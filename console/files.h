// The console's file services, for the programs: numbered errors, looking files up,
// reading within a bound, lines, saving one file or a set of files whole, the save lock,
// the error handler stack and the fault injection of the tests. Each part has a header
// of its own; this one brings them all. Inside console/ they stand on two more:
// file_calls.h, the calls every part goes through, the folders' listings and how a disk
// that folds letter case is told and used (file_calls.cpp, file_fold.cpp); and
// file_content.h, what a file holds as a commit record tells it, and the backup of a
// file a set replaces (file_content.cpp).
#pragma once

#include "console/file_errors.h"
#include "console/file_faults.h"
#include "console/file_handlers.h"
#include "console/file_lines.h"
#include "console/file_names.h"
#include "console/file_save.h"
#include "console/file_set.h"
#include "console/save_lock.h"
