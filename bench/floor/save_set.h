/* The floor of a save of several files, in plain POSIX calls and nothing else: the calls
 * the programs' saves make on the disk. Each file is written under a temporary name
 * beside it and flushed; a record naming the files is written, flushed and put in place,
 * and the folder flushed; the files are renamed over their names and the folder flushed;
 * the record is removed and the folder flushed once more. A file saved alone is written
 * under a temporary name, flushed, renamed over its name and the folder flushed. All in
 * the current folder.
 * Plain C, so that the C floor program and the C++ benchmarks share it. */
#ifndef OSK_BENCH_FLOOR_SAVE_SET_H
#define OSK_BENCH_FLOOR_SAVE_SET_H

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* A scenario's file names and sizes as the editor writes them: the definition and the
 * roster when a scenario is made, and the fifteen floor files. */
enum { kFloorDefinitionBytes = 47928, kFloorRosterBytes = 16550, kFloorFloorBytes = 13977 };

static int floorWriteFlushed(const char* name, const char* bytes, size_t n) {
  int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int e = 0;
  for (size_t done = 0; done < n && e == 0;) {
    ssize_t w = write(fd, bytes + done, n - done);
    if (w > 0) done += (size_t)w;
    else if (errno != EINTR) e = errno;
  }
  if (e == 0 && fsync(fd) != 0) e = errno;
  if (close(fd) != 0 && e == 0) e = errno;
  return e;
}

static int floorSyncFolder(void) {
  int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int e = fsync(fd) != 0 ? errno : 0;
  close(fd);
  return e;
}

/* Lines of numbers, as the files hold, for every file written. */
static inline const char* floorBytes(void) {
  static char bytes[1 << 16];
  if (!bytes[0])
    for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = " 2225 \r\n"[i % 8];
  return bytes;
}

/* Saves one file of `size` bytes (at most 64 KiB) alone: written under a temporary name
 * beside it and flushed, renamed over its name and the folder flushed. 0 or an errno. */
static inline int floorSaveOne(const char* name, size_t size) {
  char tmp[64];
  snprintf(tmp, sizeof tmp, ".%s.tmp", name);
  int e = floorWriteFlushed(tmp, floorBytes(), size < (1 << 16) ? size : (1 << 16));
  if (e == 0 && rename(tmp, name) != 0) e = errno;
  if (e == 0) e = floorSyncFolder();
  return e;
}

/* Saves the files `names` (at most 32, each `sizes` bytes) as one set; 0 or an errno. */
static int floorSaveSet(const char* const* names, const size_t* sizes, int n) {
  const char* bytes = floorBytes();
  const size_t most = 1 << 16;
  char tmp[32][64], record[32 * 64 + 16];
  size_t used = (size_t)snprintf(record, sizeof record, "FILESET %d\n", n);
  for (int i = 0; i < n && i < 32; ++i) {
    snprintf(tmp[i], sizeof tmp[i], ".%s.set", names[i]);
    int e = floorWriteFlushed(tmp[i], bytes, sizes[i] < most ? sizes[i] : most);
    if (e != 0) return e;
    used += (size_t)snprintf(record + used, sizeof record - used, "%s\n%s\n", tmp[i], names[i]);
  }
  int e = floorWriteFlushed(".SAVE.commit.tmp", record, used);
  if (e == 0 && rename(".SAVE.commit.tmp", ".SAVE.commit") != 0) e = errno;
  if (e == 0) e = floorSyncFolder();
  for (int i = 0; i < n && i < 32 && e == 0; ++i)
    if (rename(tmp[i], names[i]) != 0) e = errno;
  if (e == 0) e = floorSyncFolder();
  if (e == 0 && unlink(".SAVE.commit") != 0) e = errno;
  if (e == 0) e = floorSyncFolder();
  return e;
}

/* The names and sizes of the fifteen floor files of scenario `letter`, after `first`
 * entries already in `names`/`sizes`; the count in all. */
static int floorAddFloors(char names[][16], size_t* sizes, int first, char letter) {
  for (int f = 1; f <= 15; ++f) {
    snprintf(names[first + f - 1], 16, "%c-%XF.DAT", letter, f);
    sizes[first + f - 1] = kFloorFloorBytes;
  }
  return first + 15;
}

#endif
