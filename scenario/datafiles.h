// The three scenario files, shared value for value by the editor and the player:
//
//   scenario definition file  DA1 + "-S.DAT"  6546 lines  (texts, then masked numbers)
//   roster file               DA1 + "-C.DAT"  2283 lines  (names, masked numbers)
//   floor file                DA1 + "-" + floor in upper-case hex + "F.DAT"  1747 lines
//
// Text form: Shift-JIS, one value per line, CR LF line ends, one 0x1A byte after the
// last line. A number line is a sign position (blank or "-"), the value and one
// trailing blank: a 4-byte real in the file number form (fileNumberText: every digit
// of a whole value up to 2^24, else the exponent form with the digits that read back
// the same real), a counter with every digit (integerText). A text line is the text as
// it is.
//
// Readers accept CR LF or a bare LF, a missing 0x1A (the first 0x1A ends the data),
// and lines after the last value (never read). A number line may have blanks before
// and after the number and takes the plain or the exponent form; anything else on it
// (an empty line, a text, a second number) makes the file Check::Malformed. A text line
// is taken whole: blanks, commas, colons and double quotes are part of the text (the
// editors never store a text with a comma, a colon, a leading quote or blanks at
// either end, so nothing is lost either way). A file with fewer lines than its layout
// is Check::Malformed too, and so is a file larger than 4 MiB (far above any real
// one), which is not read beyond that: a malformed file is a mismatch, never an error
// or a crash.
//
// Every number but the masking keys is stored masked: value + offset, the offset made
// from the file's key, the value's place and fixed constants (scenario/masking.h).
// All masking is done in 64 bits, on copies: the writers never change a table to
// mask it, and a counter near 2^31 masks and unmasks without overflow.
//
// File errors (missing file: con::FileError 63; disk problems: their numbers) are
// thrown from the console's file layer unchanged, so that each program's error handler
// and con::guarded retries see them. Nothing here prints.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/files.h"
#include "scenario/tables.h"

namespace scenario {

// The outcome of reading and checking a file. Each program shows its own
// "ＤＡＴＡが違います" for every value but Ok; the value says which check failed.
enum class Check {
  Ok,
  Malformed,       // too few lines, a number line that is no number, a bad key
  OutOfRange,      // a value used as an index or a count lies outside its range
  Identity,        // the roster file belongs to another scenario
  RosterChecksum,  // the auto-map memory or the shop stock was changed
  CharacterCheck,  // a character record or counter was changed
  FloorIdentity,   // the floor file belongs to another scenario
  FloorNumber,     // the floor file belongs to another floor
  SquareValue,     // a floor file read whole, but a square holds a value outside its table
};
const char* checkName(Check c);

constexpr int kDefinitionLines = 6546;
constexpr int kRosterLines = 2283;
constexpr int kFloorLines = 1747;
constexpr int kFloorMessageBytes = 28;

// Every file name of a scenario is built from its letter, so only one half-width
// letter or digit names a scenario: never "/", ".", a blank or the lead byte of a
// character.
bool isScenarioLetter(std::string_view letter);
std::string definitionFileName(std::string_view letter);  // letter + "-S.DAT"
std::string rosterFileName(std::string_view letter);      // letter + "-C.DAT"
// letter + "-" + floor in upper-case hexadecimal without leading zeros + "F.DAT";
// floor 12 of "7" is "7-CF.DAT". A floor of 0 or below names no file (empty text).
std::string floorFileName(std::string_view letter, int floor);

// The commit record of the scenario's saves of several files (con::FileSet): "." +
// letter + "-SAVE.commit", hidden beside the files. Its save lock (con::SaveLock) is
// "." + the letter in upper case + "-SAVE.lock": every save of the scenario's files and
// every open of the scenario holds it, so that two of them never interleave, whatever
// letter case each program was given ("z" and "Z" are one scenario where the disk folds
// letter case; elsewhere they share only the lock).
std::string commitRecordName(std::string_view letter);
// The names a record of the scenario may name: its definition, roster and fifteen
// floor files, by the exact names the programs write.
bool isScenarioFileName(std::string_view letter, const std::string& name);
// isScenarioFileName as the rule of the scenario's sets and of its save lock: every
// save of those files, by either program, is made under the scenario's save lock.
con::FileNameRule scenarioFileRule(std::string_view letter);
// A save of several of the scenario's files, under its record and naming rule.
con::FileSet scenarioFileSet(std::string_view letter);

// A new masking key: INT(rnd() * 7000) + 3000, a whole number from 3000 to 9999.
int32_t drawMaskingKey();

// ---- PIN halves --------------------------------------------------------------------
//
// The PIN (0 to 99,999,999; 0 = none) is stored as two halves of four digits each,
// the upper digits (ten-millions to ten-thousands) in the first, the lower in the
// second, the four digits of each half in reverse order (PIN 12345678 -> 4321, 8765).
// A PIN outside 0..99,999,999 has no two halves that a typed value could match: it is
// stored as no PIN (both halves 0) rather than locking the author out; the PIN prompts
// should refuse such a value before it gets here. A typed value matches only when it
// lies in 0..99,999,999 and has exactly the stored halves (so a negative answer never
// opens a scenario).
struct PinHalves {
  int32_t first = 0;
  int32_t second = 0;
  bool operator==(const PinHalves&) const = default;
};
PinHalves pinHalves(int32_t pin);  // plain form, as RD(1), RD(2) hold it
inline bool pinIsSet(PinHalves h) { return h.first != 0 || h.second != 0; }
// The typed value (already rounded to a whole number) is the PIN of these halves.
bool pinMatches(PinHalves stored, int32_t typed);
// The PIN of these halves; none when they are the halves of no PIN.
std::optional<int32_t> pinOf(PinHalves stored);

// ---- growth factor parts -----------------------------------------------------------
//
// t = ZL x 1,000,000 rounded to the nearest whole number; a = INT(t / 1000), b = t - a x
// 1000 (0 to 999). ZL = (a x 1000 + b) / 1,000,000, so a factor with up to six
// decimals survives any number of saves.
struct GrowthParts {
  int64_t a = 0;
  int64_t b = 0;
};
GrowthParts growthParts(double zl);
double growthFactor(double a, double b);

// ---- check values -------------------------------------------------------------------
//
// Residues are remainders of truncating division (sign of the value: -7 by 4 is -3).
// Character check value of row c: the row sum (residues of C(c,f), f = 0..39 but 9, by
// 7, 11, 13, 17, 19 for f MOD 5 = 0..4, plus residues of ZC(c,f) by 23, 29, 31, 37, 41,
// 43) brought into 0..999 (the sum MOD 1000, plus 1000 when negative). Writers store it
// in the low three digits of C(c,9), keeping the digits from the thousands up; readers
// compare it with the low three digits of C(c,9) brought into 0..999 the same way.
int32_t characterCheckValue(const Tables& t, int row);
void setCharacterCheckValues(Tables& t);  // every row, the empty ones too
// Roster checksum: residues of every D(x,y,k) by 47 plus residues of B(1..120) by 53.
int64_t rosterChecksum(const Tables& t);

// ---- reading the two main files ------------------------------------------------------
//
// The files are read in the programs' order: the definition file, then the roster
// file, then (the editor: after the PIN check) verifyMainData. A reader puts the texts
// (SN, WX(1..80), GX, LX, TX, IX, MX; CX) and the definition file's key (S(0)) into the
// tables at once and keeps every number, still masked, in MainFiles; WRTCAL puts the
// plain values into the tables. WX(0) and every table the files do not hold are left
// alone.
struct MainFiles {
  int32_t definitionKey = 0;                // S(0)
  std::vector<double> definitionNumbers;    // the 5933 number lines, as stored
  int32_t rosterKey = 0;                    // the first roster header value
  std::vector<double> rosterNumbers;        // the 2263 number lines, as stored
  // contentHash of the bytes each file was read from: what a later save compares the
  // disk with, to find out whether another program has saved the file since.
  uint64_t definitionHash = 0;
  uint64_t rosterHash = 0;
  // The roster file as readDefinitionFile read it, in the same hold of the save lock
  // (so that the two files are of one save): readRosterFile takes it, once.
  struct RosterAhead {
    bool read = false;
    std::optional<std::vector<unsigned char>> bytes;  // empty: larger than any roster
    std::optional<con::FileError> error;
  } rosterAhead;
};

// One number line as the readers take it: blanks, a number in the plain or the exponent
// form ("E" or "D", with a sign or none), blanks; false for anything else and for a
// number beyond what a 4-byte real holds. The value is the double nearest to the
// number written.
bool readNumberLine(std::string_view line, double& out);

// A fingerprint of a file's bytes (64-bit FNV-1a); never 0, which stands for no file.
uint64_t contentHash(std::span<const unsigned char> bytes);

// From the disk (con::readFile: con::FileError 63 when the file is missing, or is no
// regular file). Reading the definition file opens the scenario: under the save lock
// (con::FileError 90 when another program holds it beyond the wait) it first finishes
// or puts back a save of several files that a kill interrupted after its commit record
// was written (con::finishFileSet; its FileError when that fails), removes what killed
// saves of the scenario's files left behind (con::removeLeftovers), and reads both main
// files; readRosterFile then hands on what was read (its error, if any, is its own).
Check readDefinitionFile(Tables& t, MainFiles& f);
Check readRosterFile(Tables& t, MainFiles& f);
// From bytes in memory (what the readers above do after reading the file).
Check parseDefinitionFile(std::span<const unsigned char> bytes, Tables& t, MainFiles& f);
Check parseRosterFile(std::span<const unsigned char> bytes, Tables& t, MainFiles& f);

// The first step after both reads (the editor's PIN check): sets RD(0) from the
// definition file's identity line and returns the unmasked PIN halves (a half that is
// no whole number, or files not read, gives -1: it matches no typed PIN). Tables but
// RD(0) are unchanged.
PinHalves unmaskIdentityAndPin(Tables& t, const MainFiles& f);

// Removes the masking: puts the plain value of every number read into its table (RD(1),
// RD(2), L, G, S(1..73), E, T, W, Q, TL, I, M, BO with the definition key; C, ZC, D, P,
// B with the roster key). Leaves S(0), RD(0), ZL and the texts alone. A counter that
// does not fit in 32 bits is stored as 0 and makes the result Check::OutOfRange.
Check WRTCAL(Tables& t, const MainFiles& f);

// The rest of opening: RD(0) (unmaskIdentityAndPin), WRTCAL, ZL rebuilt from its
// parts, then the checks in this order, the first failure being the result: scenario
// identity (Check::Identity), every roster value within the 32-bit range (OutOfRange),
// roster checksum (RosterChecksum), character check values row by row
// (CharacterCheck), the values used as indexes or counts (OutOfRange, see below).
// Whatever the result, the tables hold the files' plain values afterwards. Neither
// program's own load-time corrections are made here.
//
// Ranges checked (values the programs index their tables with; a digit field is read
// only from a value of zero or more, so a negative one is out of range):
//   S(28) floors 1..15; S(30) party size 1..8; S(37) item slots 1..10;
//   E(f,0) monster groups 0..4; E(f,1..6) monsters 0..119;
//   M(m,1) type INT(/1000) 0..14; M(m,14), M(m,15) treasure rank (hundreds pair) 0..29;
//   M(m,17) companion INT(/100) 0..119;
//   I(i,7) ability (units digit) 0..7; I(i,11) spell (units pair) 0..80; I(i,12)
//   miracle (units pair) 0..38; I(i,13) successor INT(/100) 0..120;
//   Q(r,7..8) of chest ranks 15..29: lowest item 0..120, lowest + range - 1 <= 120;
//   C(c,1) alignment digit 0..3 in every row; class (units pair) 0..14, race
//   (thousands digit) 0..7 and sex INT(/10000) 0..1 in used rows (C(c,0) not 0);
//   item slots C(c,14..13+S(37)): item (MOD 1000) 0..120;
//   P(0) 0..8; P(1..P(0)) roster numbers 1..20; P(9), P(14) floor INT(/100) 0..15 and
//   facing (units pair) 0..3; P(10), P(15) x INT(/100) and y (units pair) 0..19.
Check verifyMainData(Tables& t, const MainFiles& f);
// The range checks alone: a short description of the first value out of range, or
// null when there is none.
const char* rangeProblem(const Tables& t);

// The player's whole load: readDefinitionFile, readRosterFile, verifyMainData.
// Throws con::FileError 63 when either file is missing.
Check loadMainData(Tables& t);

// ---- writing the two main files -----------------------------------------------------

// Both main files: draws a key for each (definition file first), builds both files from
// the tables with RD(1), RD(2) = the halves of `pin` and fresh character check values,
// and writes the two as one con::FileSet (they land together or not at all), with the
// files that `more` adds to the set (a new scenario's floors). On success
// the tables hold what they held before except S(0) (the new definition key), RD(1)
// and RD(2) (the plain PIN halves) and the low three digits of every C(c,9); the result
// is the roster file's key (the editor's TT(8)). On failure the con::FileError is
// rethrown with every table as it was before the call; every file of the set keeps
// its old content byte for byte (or, when only a rename after the commit point failed,
// the next open puts the whole set in place).
// `written`, when given, gets the contentHash of each of the two files as written (what
// the caller keeps to compare the disk with later), without building them again.
struct WrittenHashes {
  uint64_t definition = 0;
  uint64_t roster = 0;
};
int32_t saveMainData(Tables& t, int32_t pin,
                     const std::function<void(con::FileSet&)>& more = {},
                     WrittenHashes* written = nullptr);

// The definition file alone, as saveMainData writes it (a new key, RD(1), RD(2) = the
// halves of `pin`), as a set of one file: for a save that keeps the roster file on the
// disk as another program left it. Afterwards the tables hold what they held but S(0),
// RD(1) and RD(2); on failure the con::FileError is rethrown with every table and the
// file as they were. `written`, when given, gets the file's contentHash.
void saveDefinitionFile(Tables& t, int32_t pin, uint64_t* written = nullptr);

// The roster file alone (the player's CHWRT): B(0) = messagePause, fresh character
// check values, a new key, written through con::writeFileAtomic under the scenario's
// save lock (con::FileError 90 when another program holds it beyond the wait); the same code as
// saveMainData's roster half. Returns the key. B(0) keeps the setting whatever
// happens; the check digits change only when the write succeeds.
// `written`, when given, gets the contentHash of the file as written.
int32_t writeRosterFile(Tables& t, double messagePause, uint64_t* written = nullptr);

// The files as bytes, with the given key, from the tables as they stand (the
// definition file writes RD(1), RD(2) as the plain PIN halves and `key` in place of
// S(0); the roster file writes C(c,9) as it stands and computes the checksum).
std::vector<unsigned char> definitionFileBytes(const Tables& t, int32_t key);
std::vector<unsigned char> rosterFileBytes(const Tables& t, int32_t key);
// For tests of what an operation costs: how many files' bytes (floorFileBytes for the
// floor files) and images (below) have been built so far.
unsigned long definitionFilesBuilt();
unsigned long rosterFilesBuilt();
unsigned long floorFilesBuilt();
unsigned long definitionImagesBuilt();
unsigned long rosterImagesBuilt();

// What a file holds but for its masking, for comparing states of the tables without
// building the file: the texts as written and every number but the key, unmasked, in
// file order (the definition with `pin` in place of RD(1), RD(2)). Two states of the
// tables that a save writes alike give the same bytes, and others other bytes. Not a
// file form: only images of this program's making are ever compared.
std::vector<unsigned char> definitionImage(const Tables& t, PinHalves pin);
std::vector<unsigned char> rosterImage(const Tables& t);

// ---- floor files --------------------------------------------------------------------
//
// The current floor is F, FS and MSX. Floor messages are stored as 28 byte codes each
// (bytes after the 28th are not stored, a shorter text is filled up with code 0) and
// read back as exactly 28 bytes, NUL bytes included.

// The form in which a message comes back from a floor file: its first 28 bytes,
// filled up to 28 with NUL bytes.
std::string floorMessageAsStored(std::string_view text);

// Writes floor `floor` (1-15; 0 or below raises con::FileError 5) of the scenario
// t.DA1 with RD(0) in its header, under a new key, through con::writeFileAtomic under
// the scenario's save lock. The tables are not changed (the file holds
// the masked values, memory keeps the plain ones). On failure the old file is kept
// and the con::FileError is rethrown. `written`, when given, gets the contentHash of the
// file as written.
void writeFloorFile(const Tables& t, int floor, uint64_t* written = nullptr);
std::vector<unsigned char> floorFileBytes(const Tables& t, int floor, int32_t key);

// Reads floor `floor` of the scenario t.DA1 into F, FS and MSX (con::FileError 63 when
// the file is missing, also for a floor of 0 or below). Results in this order:
// Malformed; FloorIdentity when the header's identity number is not RD(0); FloorNumber
// when its floor number is not `floor`; SquareValue when a square's code or parameter
// lies outside the square code table (floorRangeProblem below). Except for Malformed,
// F, FS and MSX hold the file's plain values whatever the result: on SquareValue the
// whole floor is there, so the editor can show it and the author mend it, while the
// player refuses it as damaged. A message code that is no character (not a whole number
// in 0..255) reads as the byte 0, which every reader of a message takes for a blank:
// the message is only shown and compared, so the floor opens and plays, and writing
// the message again mends it. `checkHeader` false skips the two header checks (the
// editor's use right after writing a floor itself). `hash`, when given, gets the
// contentHash of the bytes read.
Check readFloorFile(Tables& t, int floor, bool checkHeader = true, uint64_t* hash = nullptr);
Check parseFloorFile(std::span<const unsigned char> bytes, Tables& t, int floor,
                     bool checkHeader = true);

// The square checks of floor `floor` alone, the one list both programs hold a floor
// to: every square value of zero or more with a square code (units pair of plane 0) of
// 0..31, and the square parameters (INT(value / 100) of the planes) that are read, each
// in the range of its table: elevator 2: top floor 1..14, bottom floor top + 1..15;
// anti-magic 5: 0..1; staircases 7, 8: x, y 0..19 (not an up staircase of floor 1,
// which leads to the town); warps and chutes 9, 18, 12, 16: floor 0..15, x, y 0..19
// unless the floor is 0, the town (12, 16: item 1..120); monster squares 10, 15, 20, 23:
// monster 0..119, items 0..120; 29, 30: monster 0..119, item 0..120, condition item
// 1..120; item squares 11, 24: item 1..120, and 24 a price of 1..1000000; altar 13:
// items 1..120; fountain 14: effect 1..14 with the amount 1..10 and direction 1..3 of
// effects 1-8 and 10, the mode 1..2 of effects 9, 11, 14 and, fixed, their class
// 0..14, alignment 1..3 or status 1..6; message 19: message 1..5; picture 22 and
// message file 31: number 1..200; 19, 22, 31: facing combination 0..14; riddle 25:
// messages 1..5, squares 0..19. Walls and room states are not checked. Null when all
// is well.
const char* floorRangeProblem(const Tables& t, int floor);

}  // namespace scenario
