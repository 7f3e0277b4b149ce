// The console: one 80 x 24 text window over a 640 x 432 drawing layer, the key queue,
// line input, time, chance and the mouse pointer. Everything above this layer goes
// through these calls, so the headless backend sees every effect the programs have.
//
// Texts are Shift-JIS (CP932) bytes. Columns and rows count from 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
// stderr) when the options are wrong or the window cannot be opened.
bool init(int argc, char** argv, const char* title);
// Writes the final screen files a headless run asked for and releases everything.
void shutdown();

// Thrown out of any console call when the program must end now: the window was
// closed (status 0) or the scripted keys ran out (status 3). main() catches it,
// calls shutdown() and returns the status.
struct Quit {
  int status;
};

// ---- text -------------------------------------------------------------------------

void cls();                       // clears text and drawings; cursor to (0,0)
void locate(int col, int row);
int cursorCol();
int cursorRow();
void color(int textColour);       // 0-7; 7 at start
int currentColor();
void print(std::string_view sjis);  // at the cursor, no line end (wraps, may scroll)
void printLine(std::string_view sjis = {});  // with a line end
// locate + color + print in one call; leaves the colour set.
void printAt(int col, int row, std::string_view sjis, int textColour = -1);

// What a cell holds (tests and the screen dump): the byte of a half-width
// character, or the lead/trail byte of a full-width one; 0 for an empty cell.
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
// Text in the scalable font, top-left at (x, y), `pixelHeight` tall.
void graphText(int x, int y, std::string_view sjis, int colour, int pixelHeight = 16);

// The pixel the window shows, as 0xRRGGBB.
uint32_t pixelAt(int x, int y);

// ---- pictures ---------------------------------------------------------------------

// The one picture object: a BMP loaded by name (numbered error 63 when missing,
// another number when unreadable), drawn stretched into a rectangle, then freed.
void loadPicture(const std::string& fileName);
void drawPicture(int x1, int y1, int x2, int y2);
void freePicture();

// ---- keys -------------------------------------------------------------------------

// Non-blocking read of one key from the 256-byte queue; -1 when it is empty.
int inkey();
// Discards every key typed ahead.
void flushKeys();
// Waits for a key at most `polls` poll periods (polls < 0: for ever) without using
// the processor; -1 when none came.
int waitKey(long polls = -1);

// ---- line input -------------------------------------------------------------------

// Prints the prompt as given at the cursor and reads one line of at most 255 bytes
// with echo after the prompt and Backspace editing; Enter on row 23 does not scroll.
// `masked` echoes one '*' per byte typed. Returns the raw line (CP932).
std::string inputRaw(std::string_view prompt, bool masked = false);

// The text form of line input: leading blanks skipped, trailing blanks dropped, a
// quoted answer taken without its quotes; a line with a comma or colon outside
// quotes is refused with "もう一度入力してください" and asked again.
std::string inputText(std::string_view prompt, bool masked = false);

// The numeric form: like inputText, and a line that does not read as a number is
// refused and asked again as well. An empty line is 0.
double inputNumber(std::string_view prompt, bool masked = false);

// ---- time and chance --------------------------------------------------------------

void sleep10(int units);           // sleeps units x 10 ms; typed keys stay queued
void sleepMs(double ms);
double secondsSinceMidnight();     // the time of day
int localSeconds();                // seconds (0-59) of the local time
void timerEvents(bool on);         // the console's periodic timer event
double rnd();                      // [0, 1), strictly above 0
void randomize(uint32_t seed);     // no-op when --seed fixed the generator

// ---- mouse pointer ----------------------------------------------------------------

void busyPointer(bool busy);

// ---- headless scripting -----------------------------------------------------------

bool headless();

}  // namespace con
