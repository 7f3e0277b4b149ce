/* The whole-process floor of a run of the editor that saves files, for comparison with
 * the program run the same way: it reads the files named on the command line (as the
 * editor reads the scenario's definition and roster when it opens it) and writes, in
 * the current folder, the files of one save with the same flushes (see save_set.h).
 *
 *   floor_save_set floors [FILE...]    the fifteen floor files of scenario Z (the
 *                                      floor prompt's 999)
 *   floor_save_set create [FILE...]    the seventeen files of a new scenario Z */
#include "save_set.h"

int main(int argc, char** argv) {
  if (argc < 2 || (strcmp(argv[1], "floors") != 0 && strcmp(argv[1], "create") != 0)) {
    fprintf(stderr, "usage: floor_save_set floors|create [FILE...]\n");
    return 2;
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
  if (strcmp(argv[1], "create") == 0) {
    snprintf(names[0], 16, "Z-S.DAT");
    snprintf(names[1], 16, "Z-C.DAT");
    sizes[0] = kFloorDefinitionBytes;
    sizes[1] = kFloorRosterBytes;
    n = 2;
  }
  n = floorAddFloors(names, sizes, n, 'Z');
  const char* list[17];
  for (int i = 0; i < n; ++i) list[i] = names[i];
  int e = floorSaveSet(list, sizes, n);
  if (e != 0) {
    fprintf(stderr, "floor_save_set: %s\n", strerror(e));
    return 1;
  }
  return 0;
}
