#!/usr/bin/env bash
# Holds the layer line: only console/ touches SDL, the C library's files, the clock,
# sleeping and the random generator. Everything in editor/, player/ and scenario/ goes
# through the console's services (so the headless console sees every effect); this
# check fails on any include or call of those facilities there.
#
#   check_layers.sh [ROOT]     checks ROOT (default: the source tree); status 1 on a breach
#   check_layers.sh --self-test  shows that each kind of breach is caught
set -euo pipefail

# One Perl pass per file: comments and string literals blanked (line numbers kept),
# then each rule tried on each line.
scan() {
  perl -e '
    my @rules = (
      [qr/#\s*include\s*[<"](SDL[^>"]*|fstream|filesystem|chrono|ctime|time\.h|sys\/time\.h|random|thread|stdio\.h|fcntl\.h|unistd\.h|dirent\.h|sys\/stat\.h|sys\/types\.h|sys\/mman\.h)[>"]/,
       "platform header"],
      [qr/\bSDL_\w+/, "SDL symbol"],
      [qr/\bstd::(?:i|o)?fstream\b|\bstd::filesystem\b|\bstd::chrono\b|\bstd::random_device\b|\bstd::mt19937\w*|\bstd::this_thread\b|\bFILE\s*\*/,
       "platform type"],
      [qr/(?<![\w.>:])(?:std::|::)?(?:fopen|freopen|fdopen|tmpfile|tmpnam|fread|fwrite|fgets|fputs|fscanf|fclose|fflush|fseek|ftell|rewind|open|openat|creat|unlink|rename|renameat2?|mkdir|rmdir|opendir|readdir|closedir|stat|lstat|fstat|fsync|chdir|getcwd|realpath|readlink|symlink|popen|time|clock|gettimeofday|clock_gettime|localtime|gmtime|mktime|strftime|sleep|usleep|nanosleep|rand|srand|random|srandom|drand48|srand48)\s*\(/,
       "platform call"],
      # Names common enough to be our own (a local "write" step) count when qualified
      # as the C library names; a diagnostic on stderr is the one stream use allowed.
      [qr/(?<![\w.>:])(?:std::|::)(?:read|write|close|link|access|system)\s*\(|(?<![\w.>:])(?:std::|::)?fprintf\s*\((?!\s*stderr\b)/,
       "platform call"],
    );
    my $bad = 0;
    for my $file (@ARGV) {
      open(my $fh, "<", $file) or die "$file: $!";
      local $/;
      my $src = <$fh>;
      close $fh;
      # Blank comments and literals, keeping their line ends so line numbers stay.
      $src =~ s{(/\*.*?\*/|//[^\n]*|"(?:\\.|[^"\\\n])*"|\x27(?:\\.|[^\x27\\\n])*\x27)}{
        my $m = $1;
        (my $nl = $m) =~ s/[^\n]//g;
        ($m =~ /^["\x27]/ ? "\"\"" : " ") . $nl
      }gse;
      my $n = 0;
      for my $line (split /\n/, $src, -1) {
        $n++;
        for my $r (@rules) {
          if ($line =~ $r->[0]) {
            print "$file:$n: $r->[1] outside console/: $line\n";
            $bad = 1;
          }
        }
      }
    }
    exit $bad;
  ' "$@"
}

check_tree() {
  local root=$1
  local files=()
  while IFS= read -r -d '' f; do files+=("$f"); done < <(
    find "$root/editor" "$root/player" "$root/scenario" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 2>/dev/null)
  [ ${#files[@]} -gt 0 ] || { echo "no sources under $root" >&2; return 2; }
  scan "${files[@]}"
}

if [ "${1:-}" = "--self-test" ]; then
  dir=$(mktemp -d)
  trap 'rm -rf "$dir"' EXIT
  mkdir -p "$dir/editor" "$dir/player" "$dir/scenario"
  # A clean file passes: names in comments and texts, members and other namespaces.
  cat > "$dir/scenario/clean.cpp" <<'SRC'
#include "console/files.h"
// fopen("x") and time() in a comment, SDL_Init too
/* open(
   rand() */
const char* s = "time( fopen( SDL_Quit";
int a = con::rnd() + st.time() + p->open() + con::clock(1) + fileTime(2);
SRC
  check_tree "$dir" || { echo "self-test: a clean tree was refused" >&2; exit 1; }
  breaches=(
    '#include <fstream>' '#include <SDL.h>' '#include <chrono>' '#include <unistd.h>'
    'FILE* f = fopen("a", "r");' 'std::ifstream in(name);' 'int fd = ::open(p, 0);'
    'auto t = std::time(nullptr);' 'long c = clock();' 'srand(1);' 'int r = rand() % 6;'
    'SDL_Delay(10);' 'std::random_device rd;' 'auto n = std::chrono::steady_clock::now();'
    'usleep(5);' 'x = 1; rename(a, b);' '::write(fd, p, n);' 'std::fprintf(f, "x");'
  )
  for b in "${breaches[@]}"; do
    for part in editor player scenario; do
      printf '%s\n' "$b" > "$dir/$part/breach.cpp"
      if check_tree "$dir" > /dev/null; then
        echo "self-test: not caught in $part/: $b" >&2
        exit 1
      fi
      rm "$dir/$part/breach.cpp"
    done
  done
  echo "self-test: ${#breaches[@]} kinds of breach caught in each of editor/, player/, scenario/"
  exit 0
fi

check_tree "${1:-$(cd "$(dirname "$0")/.." && pwd)}"
