// The console: one 80 x 24 text window over a 640 x 432 drawing layer, the key queue,
// line input, time, chance and the mouse pointer. Everything above this layer goes
// through these calls, so the headless backend sees every effect the programs have.
//
// Texts are Shift-JIS (CP932) bytes. Columns and rows count from 0.
//
// Only console/ touches SDL, the C library's files, the clock and random numbers (a
// test refuses any use elsewhere). Files and error handlers are files.h; the flow of
// control both programs are written in (screens, step flows, typed resumes, scoped
// error contexts) is flow.h.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace con {

constexpr int kCols = 80;
constexpr int kRows = 24;
constexpr int kCellW = 8;
constexpr int kCellH = 18;
constexpr int kWidth = kCols * kCellW;   // 640
constexpr int kHeight = kRows * kCellH;  // 432

// Key codes as the programs see them.
enum : int {
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyEnter = 13,
  kKeyEsc = 27,
  kKeyRight = 28,
  kKeyLeft = 29,
  kKeyUp = 30,
  kKeyDown = 31,
};

// One poll of the key read is worth this long: loops that count empty polls keep
// their real length by waiting that many periods at once.
constexpr double kPollPeriodMs = 2.5;

// ---- start-up and end -------------------------------------------------------------

// Parses the headless options (--headless, --keys, --seed, --screen, --png, --log),
// opens the window or the in-memory console. Returns false (after printing why on
// stderr) when the options are wrong or the window cannot be opened. May be called
// again (tests do): every call starts from the start state.
//
// Headless runs: no window; sleeps are recorded, not waited; a virtual clock that
// starts at 12:00:00 moves only by sleeps. Keys come from the --keys script (none
// without it), handed out one at a time when the program reads a key and nothing
// typed ahead is queued; when the program wants a key and the script is done, the
// screen files are written and Quit{3} is thrown. The same script works with the
// window too.
//
// --screen FILE: 24 lines of the 80 cells in UTF-8 (a full-width character once for
// its two cells), then 24 lines of 80 text colours '0'-'7', '.' for a cell that
// shows no character (empty, cleared, or a blank); each line ends in LF. The n-th
// {snap} of the script writes FILE.n (and the --png image PNGFILE.n) when the
// program next reads a key. A {close} is the window's close button pressed while
// the program waits for the next key (see CloseHandlerScope); the keys after it are
// what the close handler reads.
//
// --log FILE: one line per event, in order, UTF-8, fields separated by one blank:
//   print COL ROW COLOUR TEXT       a print without line end (cursor and colour
//   printline COL ROW COLOUR TEXT   before it; TEXT to the line end, blanks kept)
//   cls                             the screen was cleared
//   key CODE                        a key handed to the program (decimal)
//   input TEXT                      a line read by line input ('*'s when masked)
//   sleep MS                        a sleep of MS milliseconds
//   pointer busy | pointer arrow    the mouse pointer changed
//   beep                            a key was dropped (queue full, line full)
//   snap N                          the N-th snapshot was written
//   close                           the window was asked to close (a {close})
//   note TEXT                       an event the program records without showing it
//   end of keys                     the script ran out (the run ends with status 3)
bool init(int argc, char** argv, const char* title);
// Writes the final screen files a headless run asked for and releases everything.
void shutdown();

// Thrown out of any console call when the program must end now: the window was
// closed (status 0; see CloseHandlerScope) or the scripted keys ran out (status 3).
// main() catches it, calls shutdown() and returns the status.
struct Quit {
  int status;
};

// ---- text -------------------------------------------------------------------------

void cls();                       // clears text and drawings; cursor to (0,0)
void locate(int col, int row);    // clamped to the screen
// kCols when a print ended in the last column: the cursor waits there, and the
// next character wraps (scrolling only then, on the last row).
int cursorCol();
int cursorRow();
void color(int textColour);       // 0-7; 7 at start
int currentColor();
void print(std::string_view sjis);  // at the cursor, no line end (wraps, may scroll)
void printLine(std::string_view sjis = {});  // with a line end
// locate + color + print in one call; leaves the colour set.
void printAt(int col, int row, std::string_view sjis, int textColour = -1);

// What a cell holds (tests and the screen dump): the byte of a half-width
// character, or the lead/trail byte of a full-width one; 0 for an empty cell. A NUL
// prints as a blank; a lead byte without its second byte takes one cell and shows
// nothing.
struct Cell {
  uint8_t byte = 0;
  uint8_t colour = 0;
  enum Kind : uint8_t { Empty, Single, Lead, Trail } kind = Empty;
};
Cell cellAt(int col, int row);
// The text of one row as CP932 bytes, empty cells as blanks.
std::string rowText(int row);

// ---- drawing (graphics colours 0-15) ------------------------------------------------

void line(int x1, int y1, int x2, int y2, int colour);        // both end points
void dashedLine(int x1, int y1, int x2, int y2, int colour);
void box(int x1, int y1, int x2, int y2, int colour);         // outline, inclusive
void fillBox(int x1, int y1, int x2, int y2, int colour);     // solid, inclusive
void pset(int x, int y, int colour);
void paint(int x, int y, int colour);  // border fill bounded by `colour`, 4-connected
// Text in the scalable font, top-left at (x, y), `pixelHeight` tall. A headless run
// without --png draws it in the bitmap glyphs scaled to that height (it loads no font
// library for a picture nobody sees).
void graphText(int x, int y, std::string_view sjis, int colour, int pixelHeight = 16);

// The pixel the window shows, as 0xRRGGBB.
uint32_t pixelAt(int x, int y);

// ---- pictures ---------------------------------------------------------------------

// The numbered error of a picture file that exists but cannot be read as a BMP.
constexpr int kErrPictureUnreadable = 60;

// The one picture object: a BMP loaded by name (letter case rule of files.h; throws
// con::FileError 63 when missing, 72 when the disk stops being ready, and
// kErrPictureUnreadable when it is there but cannot be opened, is no readable BMP or is
// larger than 64 MiB), drawn stretched into a
// rectangle (inclusive corners, nearest pixel), then freed. Drawing without a
// picture draws nothing.
void loadPicture(const std::string& fileName);
void drawPicture(int x1, int y1, int x2, int y2);
void freePicture();

// ---- keys -------------------------------------------------------------------------

// Non-blocking read of one key from the 256-byte queue; -1 when it is empty.
int inkey();
// Discards every key typed ahead.
void flushKeys();
// Waits for a key at most `polls` poll periods (polls < 0: for ever) without using
// the processor; -1 when none came. Key reads keep the window responsive; a close
// request is answered there (CloseHandlerScope; so it is in sleeps), and a lost
// display throws Quit{0} (from prints now and then too).
int waitKey(long polls = -1);

// ---- closing the window -----------------------------------------------------------

// What pressing the window's close button does (a {close} in a key script does the
// same). Without a handler the program ends at once: the key read, sleep or key flush
// that notices the request throws Quit{0}. With one, that call runs the handler
// first, synchronously: it may print, read keys and put the screen back
// (SavedScreen), then either returns, and the program goes on with the call it was
// in (a key wait still waits, a sleep sleeps on), or ends the program by throwing
// Quit{0} (or anything the program's own flow catches). While the handler runs, a
// further close of the window is no answer (a double click on the close button is two
// requests): the handler's key read goes on waiting. An interrupt in a window
// (SIGINT, SIGTERM, or SIGHUP from a terminal that closed; one ignored at the start, as
// under nohup, stays ignored) asks as the close button does; a second one while the
// handler runs, or two at once, ends the program at once, and so does a lost
// connection to the display. A run without a window leaves the signals as they are:
// one ends it at once.
// Prints never run the handler: a request noticed while printing waits for the next
// key read or sleep. The scope installs the handler for its life and puts the
// previous one back.
class CloseHandlerScope {
 public:
  explicit CloseHandlerScope(std::function<void()> handler);
  ~CloseHandlerScope();
  CloseHandlerScope(const CloseHandlerScope&) = delete;
  CloseHandlerScope& operator=(const CloseHandlerScope&) = delete;

 private:
  std::function<void()> previous_;
};

// Whether the request the close handler answers now came as an interrupt rather than
// from the window: a program that already shows its question on another road (and so
// leaves a close of the window unanswered) ends at once on an interrupt.
bool closeByInterrupt();

// The whole screen as it stands (text, colours, drawings, cursor and colour), to be
// put back exactly as it was by restore(): what a question drawn over the screen
// uses to take itself away again. The picture object is not part of it.
class SavedScreen {
 public:
  SavedScreen();
  void restore() const;

 private:
  std::vector<Cell> cells_;
  std::vector<uint32_t> drawing_;
  bool drawn_ = false;
  int col_ = 0, row_ = 0, colour_ = 7;
};

// ---- line input -------------------------------------------------------------------

// Prints the prompt as given at the cursor and reads one line of at most 255 bytes
// with echo after the prompt and Backspace editing; Enter on row 23 does not scroll.
// `masked` echoes one '*' per byte typed. Returns the raw line (CP932). Afterwards
// the cursor is at the start of the row after the answer (on row 23: of row 23).
// In the window a caret marks the input position and the input method is on.
std::string inputRaw(std::string_view prompt, bool masked = false);

// The text form of line input: leading blanks skipped, trailing blanks dropped, a
// quoted answer taken without its quotes; a line with a comma or colon outside
// quotes is refused with "もう一度入力してください" and asked again.
std::string inputText(std::string_view prompt, bool masked = false);

// The text form of an answer that is read as a number (or as one of the words a
// number question also takes): like inputText, but on the line as a number reads it,
// with the full-width characters of a number and the full-width blank in their
// half-width form (sjis::halfWidthNumber). So a full-width comma or colon is a second
// answer as a half-width one is, and full-width blanks around the answer are dropped.
// Returns the answer in that form.
std::string inputNumberText(std::string_view prompt, bool masked = false);

// The numeric form: like inputText, and a line that does not read as a number is
// refused and asked again as well. An empty line is 0.
double inputNumber(std::string_view prompt, bool masked = false);

// ---- time and chance --------------------------------------------------------------

void sleep10(int units);           // sleeps units x 10 ms; typed keys stay queued
void sleepMs(double ms);
double secondsSinceMidnight();     // the time of day
int localSeconds();                // seconds (0-59) of the local time
void timerEvents(bool on);         // the console's periodic timer event
double rnd();                      // strictly between 0 and 1 (also as a float)
void randomize(uint32_t seed);     // no-op when --seed fixed the generator

// ---- mouse pointer ----------------------------------------------------------------

void busyPointer(bool busy);

// ---- headless scripting -----------------------------------------------------------

bool headless();
// A line "note TEXT" in the log and nothing on the screen: an event a program wants a
// scripted run to see although it shows nothing (UTF-8).
void note(std::string_view utf8);

}  // namespace con
