// The one software renderer of the console: the text cells, the drawing layer
// under them and the frame the window shows, all in memory. The window backend
// copies the frame to the screen a row at a time (a row where only characters
// written over black changed it draws from their glyphs instead); the headless
// backend reads the frame for dumps.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/font.h"

namespace con::detail {

// Graphics colours 0-15 and text colours 0-7 as 0xRRGGBB.
uint32_t graphicsRgb(int colour);
uint32_t textRgb(int colour);
// For tests of what an operation costs: how many characters have been painted into a
// frame so far.
unsigned long charactersPainted();

// For each pattern of eight pixels (the leftmost in the top bit), the eight pixels
// as masks: all ones where there is ink.
struct ByteMasks {
  alignas(16) uint32_t m[256][8];
};
constexpr ByteMasks makeByteMasks() {
  ByteMasks t{};
  for (int b = 0; b < 256; ++b)
    for (int x = 0; x < 8; ++x) t.m[b][x] = (b >> (7 - x)) & 1 ? 0xFFFFFFFFu : 0u;
  return t;
}
inline constexpr ByteMasks kByteMasks = makeByteMasks();
static_assert(kCellW == 8, "a cell is one pattern of eight pixels wide");

// The lines of a character's cells (one or two) as the screen shows them: the glyph
// one line down from the cells' top, a glyph narrower than its cells centred in them
// (the arrows and × of CP932 are 8 pixels wide in the font but two cells on the
// screen), a wider one cut.
class CellLines {
 public:
  CellLines(const font::Glyph& g, int cells)
      : rows_(g.rows), stride_(g.width / 8) {
    const int area = cells * kCellW;
    dx_ = g.rows && g.width < area ? (area - g.width) / 2 : 0;
    const int w = g.rows ? std::min(g.width, area) : 0;
    keep_ = (0xFFFF0000u >> w) & 0xFFFFu;
  }
  // Line y (0 .. kCellH - 1) as 16 bits, the cells' leftmost pixel in the top bit;
  // the second cell's pattern is the low byte.
  uint32_t line(int y) const {
    if (!rows_ || y < 1 || y > 16) return 0;
    const uint8_t* r = rows_ + (y - 1) * stride_;
    uint32_t bits = stride_ == 1 ? uint32_t(r[0]) << 8 : uint32_t(r[0]) << 8 | r[1];
    return (bits & keep_) >> dx_;
  }
  // Of a line, the eight-pixel pattern of cell `k` (0 or 1), an index of kByteMasks.
  static unsigned cell(uint32_t line, int k) { return (line >> (8 - 8 * k)) & 0xFF; }

 private:
  const uint8_t* rows_;
  int stride_, dx_ = 0;
  uint32_t keep_ = 0;
};

// A layer of 640 x 432 pixels, black at first. Its memory comes zeroed from the
// system and is touched only where drawn: a new console does not write 2 MB of
// zeros before its first screen.
class Layer {
 public:
  Layer();
  ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;
  static constexpr size_t kSize = size_t(kWidth) * kHeight;
  uint32_t* data() { return p_; }
  const uint32_t* data() const { return p_; }
  size_t size() const { return kSize; }
  uint32_t* begin() { return p_; }
  uint32_t* end() { return p_ + kSize; }
  uint32_t& operator[](size_t i) { return p_[i]; }
  uint32_t operator[](size_t i) const { return p_[i]; }

 private:
  uint32_t* p_;
};

class Renderer {
 public:
  Renderer();
  void reset();  // the start state: everything clear, cursor (0,0), colour 7

  // ---- text ----
  void cls();
  void locate(int col, int row);
  // Puts the cursor back exactly where it stood, a pending row end (col kCols) included.
  void setCursor(int col, int row);
  int col() const { return col_; }  // kCols while the cursor is pending at a row end
  int row() const { return row_; }
  void setColour(int c);
  int colour() const { return colour_; }
  // Prints at the cursor; `lineEnd` adds a line end. Returns the number of
  // times the screen scrolled.
  int print(std::string_view sjis, bool lineEnd);
  // Blanks `count` cells from (col,row) on that row only, as printing blanks
  // would, without moving the cursor.
  void blankCells(int col, int row, int count);
  const Cell& cell(int col, int row) const { return cells_[row * kCols + col]; }

  // ---- drawing ----
  void pset(int x, int y, uint32_t rgb);
  void line(int x1, int y1, int x2, int y2, uint32_t rgb, bool dashed);
  void box(int x1, int y1, int x2, int y2, uint32_t rgb);
  void fillBox(int x1, int y1, int x2, int y2, uint32_t rgb);
  void paint(int x, int y, uint32_t rgb);
  // A mask of ink (1) and no ink (0), w x h, with its top left at (x, y).
  void drawMask(int x, int y, int w, int h, const uint8_t* bits, uint32_t rgb);
  // An image of w x h pixels (0xRRGGBB) stretched into the inclusive rectangle.
  void drawImage(const uint32_t* src, int w, int h, int x1, int y1, int x2, int y2);

  // ---- what is shown ----
  // The frame (not const: the cells left over from the last clear are blanked first).
  const uint32_t* frame();
  // The band of text row `row` (kCellH lines of kWidth pixels) as the text and
  // drawings make it, its characters painted: for the window, which reads the frame
  // a row at a time (of a renderer whose stale cells are blanked: blankStale).
  const uint32_t* band(int row);
  uint32_t pixel(int x, int y);
  // Blanks the cells still showing what stood there before the last clear (see
  // stale_) and paints the characters still waiting (see pending_): after this the
  // frame is exactly what the text and drawings make.
  void settle();
  // Only the first half of settle: what it changes is known (its damage) before any
  // row is read through band.
  void blankStale();
  uint32_t drawingPixel(int x, int y) const;
  // The parts of the frame changed since the presenter last took them: for each
  // band of one text row, the rectangle changed inside it (so a prompt in one
  // corner and a mark in another are sent as two small rectangles, not all between).
  struct Rect {
    int x0 = 0, y0 = 0, x1 = kWidth - 1, y1 = kHeight - 1;  // inclusive
    bool empty() const { return x1 < x0 || y1 < y0; }
  };
  struct Damage {
    Rect band[kRows];
    // Something other than characters still waiting to be painted (see
    // eachPending) changed in the row: only then must the frame's pixels be read.
    bool drawn[kRows];
    Damage() { clear(); }
    void clear() {
      for (Rect& b : band) b = Rect{kWidth, kHeight, -1, -1};
      std::fill(std::begin(drawn), std::end(drawn), false);
    }
    bool empty() const {
      for (const Rect& b : band)
        if (!b.empty()) return false;
      return true;
    }
    // Adds a rectangle already inside the frame (`text`: only cells of waiting
    // characters).
    void add(int x0, int y0, int x1, int y1, bool text = false) {
      for (int row = y0 / kCellH; row <= y1 / kCellH; ++row) {
        Rect& b = band[row];
        if (!text) drawn[row] = true;
        b.x0 = std::min(b.x0, x0);
        b.x1 = std::max(b.x1, x1);
        b.y0 = std::min(b.y0, std::max(y0, row * kCellH));
        b.y1 = std::max(b.y1, std::min(y1, row * kCellH + kCellH - 1));
      }
    }
  };
  // (Of a settled renderer.)
  Damage takeDamage() {
    Damage d = damage_;
    damage_.clear();
    // Characters waiting over drawings come to the window only through the frame,
    // whatever damage an earlier present left unsent.
    if (!drawingClear_)
      for (int row = 0; row < kRows; ++row)
        if (pendingIn_[row]) d.drawn[row] = true;
    return d;
  }
  void touchAll() { touch(0, 0, kWidth - 1, kHeight - 1); }

  // The characters of row `row` still waiting to be painted into the frame whose
  // first cell lies in columns col0..col1: f(col, code, cells, colour). In a row whose
  // damage is not `drawn` their pixels are what CellLines gives for glyphOf(code), in
  // textRgb(colour), over black.
  template <class F>
  void eachPending(int row, int col0, int col1, F&& f) const {
    if (!pendingIn_[row]) return;
    const Pending* p = &pending_[size_t(row) * kCols];
    for (int col = std::max(0, col0); col <= std::min(col1, kCols - 1); ++col)
      if (p[col].width) f(col, p[col].code, int(p[col].width), int(p[col].colour));
  }
  static font::Glyph glyphOf(uint16_t code);

 private:
  void putChar(int col, uint16_t code, int width);
  void blankCell(int col, int row);
  void restoreCells(int col, int row, int count);
  // The pixels under cells col..col+count-1 of a row (black, or the drawing layer's).
  void copyUnder(int col, int row, int count);
  // Draws a character's ink alone into its cells.
  void drawGlyph(int col, int row, uint16_t code, int cells, int colour);
  // Draws a character into its cells over black, every pixel of the cells.
  void paintCells(int col, int row, uint16_t code, int cells, int colour);
  void paintRow(int row);
  void paintPending(int col, int row);
  // Before pixels of cells col..end-1 of a row are written: a waiting character
  // wholly inside them is dropped (they are written over), one only partly inside
  // them is painted first.
  void settlePendingUnder(int col, int row, int end);
  void newLine(int& scrolls);
  template <bool kClip, class T>
  void step(T x1, T y1, T x2, T y2, uint32_t rgb, bool dashed);
  void scroll();
  void touch(int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool text = false);
  static bool same(const Cell& a, const Cell& b) {
    return a.byte == b.byte && a.colour == b.colour && a.kind == b.kind;
  }
  void plot(int x, int y, uint32_t rgb) {
    if (unsigned(x) < unsigned(kWidth) && unsigned(y) < unsigned(kHeight)) {
      size_t i = size_t(y) * kWidth + size_t(x);
      frame_[i] = drawing_[i] = rgb;
    }
  }

  Damage damage_;
  // Nothing has been drawn since the drawing layer was last cleared: clearing the
  // screen then clears the frame alone.
  bool drawingClear_ = true;
  // Nothing has changed the frame since it was last cleared.
  bool frameClear_ = true;
  // The lines of the frame and of the drawing layer that anything has been written on
  // (every write is damage: touch) since the drawing layer was last cleared; none when
  // top > bottom.
  int writtenTop_ = kHeight, writtenBottom_ = -1;

  Layer frame_;    // what the window shows
  Layer drawing_;  // the drawings alone, under the text
  std::vector<Cell> cells_;
  int col_ = 0, row_ = 0, colour_ = 7;

  // A screen cleared and written again is mostly what it was (a menu with its
  // cursor moved, a town's screen with one figure changed). While nothing is drawn
  // under the text, clearing the screen leaves the old text's pixels in the frame
  // ("stale" cells); a cell written again with the same character in the same
  // colour keeps them, so neither the clearing nor the writing costs anything for
  // it and the window is sent nothing. The cells not written again are blanked
  // (settle) before anything reads the frame or draws into it, so what is seen is
  // always exactly what clearing and writing would have made.
  std::vector<Cell> shown_;     // what each cell's pixels show (while drawingClear_)
  std::vector<uint8_t> stale_;  // 1: shown_ stands from before the last clear
  int staleCount_ = 0;

  // A character is painted when its row is next read (band, frame, pixel) or
  // something else is drawn on its cells, not at once: the window can then draw a row
  // that only characters over a clear drawing layer changed from their glyphs
  // (eachPending) without the frame, and a character written twice before it is seen
  // is painted once. Its cells' damage is recorded when it is written. Every drawing
  // paints the waiting characters first and a clear drops them, so what lies under a
  // waiting character is what lay there when it was written.
  struct Pending {
    uint16_t code = 0;
    uint8_t colour = 0;
    uint8_t width = 0;  // 0: nothing waits on this cell
  };
  std::vector<Pending> pending_;  // at the character's first cell
  int pendingIn_[kRows] = {};
  int pendingCount_ = 0;
};

}  // namespace con::detail
