/* The whole-process floors of the programs' openings and saves, for comparison with
 * the programs run the same way: it reads the files named on the command line (as a
 * program reads a scenario's files when it opens it, and the map editor the floor it
 * opens) and then writes, in the current folder, the files of one save with the same
 * flushes (see save_set.h).
 *
 *   floor_save_set read [FILE...]      nothing written: the floor of an opening
 *   floor_save_set main [FILE...]      the definition and the roster of scenario Z as
 *                                      one set (the editor's save)
 *   floor_save_set roster [FILE...]    the roster of scenario Z alone (the town's save)
 *   floor_save_set floor [FILE...]     floor 2 of scenario Z alone (the map editor's
 *                                      floor save)
 *   floor_save_set floors [FILE...]    the fifteen floor files of scenario Z as one set
 *                                      (the floor prompt's 999)
 *   floor_save_set create [FILE...]    the seventeen files of a new scenario Z as one
 *                                      set
 *
 * Each mode with "+list" after it (read+list, main+list, ...) also lists the current
 * folder, every name read with opendir and readdir, once for each pass the programs
 * make over a scenario's folder (the leftovers of killed saves, the letter case rule):
 * once before the reads, as an opening (or a new scenario's name) lists it, and in the
 * modes that write, once more before the writes, as a save lists it. Without it the
 * floor looks at no folder. */
#include <dirent.h>

#include "save_set.h"

/* One pass over the current folder's names; their count, so that the pass is used. */
static long floorListFolder(void) {
  DIR* dir = opendir(".");
  if (!dir) return -1;
  long n = 0;
  size_t chars = 0;
  struct dirent* ent;
  while ((ent = readdir(dir)) != NULL) {
    chars += strlen(ent->d_name);
    ++n;
  }
  closedir(dir);
  return chars > 0 ? n : 0;
}

int main(int argc, char** argv) {
  static const char* const kModes[] = {"read", "main", "roster", "floor", "floors", "create"};
  int mode = -1;
  int list = 0;
  if (argc >= 2) {
    char name[16];
    size_t len = strlen(argv[1]);
    const size_t suffix = strlen("+list");
    if (len > suffix && strcmp(argv[1] + len - suffix, "+list") == 0) {
      list = 1;
      len -= suffix;
    }
    if (len < sizeof name) {
      memcpy(name, argv[1], len);
      name[len] = '\0';
      for (int m = 0; m < 6; ++m)
        if (strcmp(name, kModes[m]) == 0) mode = m;
    }
  }
  if (mode < 0) {
    fprintf(stderr,
            "usage: floor_save_set read|main|roster|floor|floors|create[+list] [FILE...]\n");
    return 2;
  }
  if (list && floorListFolder() < 0) {
    perror(".");
    return 1;
  }
  static char buf[1 << 16];
  for (int i = 2; i < argc; ++i) {
    int fd = open(argv[i], O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      perror(argv[i]);
      return 1;
    }
    while (read(fd, buf, sizeof buf) > 0) {
    }
    close(fd);
  }
  char names[17][16];
  size_t sizes[17];
  int n = 0;
  int e = 0;
  if (mode == 0) return 0;
  if (list && floorListFolder() < 0) {
    perror(".");
    return 1;
  }
  switch (mode) {
    case 1:
    case 5:
      snprintf(names[0], 16, "Z-S.DAT");
      snprintf(names[1], 16, "Z-C.DAT");
      sizes[0] = kFloorDefinitionBytes;
      sizes[1] = kFloorRosterBytes;
      n = 2;
      if (mode == 5) n = floorAddFloors(names, sizes, n, 'Z');
      break;
    case 2:
      e = floorSaveOne("Z-C.DAT", kFloorRosterBytes);
      break;
    case 3:
      e = floorSaveOne("Z-2F.DAT", kFloorFloorBytes);
      break;
    case 4:
      n = floorAddFloors(names, sizes, 0, 'Z');
      break;
  }
  if (n > 0) {
    const char* list[17];
    for (int i = 0; i < n; ++i) list[i] = names[i];
    e = floorSaveSet(list, sizes, n);
  }
  if (e != 0) {
    fprintf(stderr, "floor_save_set: %s\n", strerror(e));
    return 1;
  }
  return 0;
}
