#include "console/renderer.h"

#include <sys/mman.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "console/font.h"
#include "console/sjis.h"

namespace con::detail {
namespace {

constexpr uint32_t kGraphics[16] = {
    0x000000, 0x808080, 0x000080, 0x0000FF, 0x800000, 0xFF0000, 0x800080, 0xFF00FF,
    0x008000, 0x00FF00, 0x008080, 0x00FFFF, 0x808000, 0xFFFF00, 0xC0C0C0, 0xFFFFFF,
};
constexpr uint32_t kText[8] = {
    0x000000, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF,
};

// Windows' dashed pen: 18 pixels drawn, 6 left out.
constexpr int kDashOn = 18;
constexpr int kDashPeriod = 24;

unsigned long g_charactersPainted = 0;

}  // namespace

unsigned long charactersPainted() { return g_charactersPainted; }

namespace {
// A layer's memory lies in one huge page where the system offers them.
constexpr size_t kHugePage = size_t(2) << 20;
static_assert(Layer::kSize * sizeof(uint32_t) <= kHugePage);
}  // namespace

Layer::Layer() {
  // Fresh anonymous pages read as zero and cost nothing until written. A drawing (a
  // box's sides, a line down the screen) writes on nearly every one of the layer's
  // small pages, and in a virtual machine each first write to one costs microseconds:
  // as one huge page, the first write makes all of it at once.
  void* p = mmap(nullptr, 2 * kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t start = reinterpret_cast<uintptr_t>(p);
  const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
  if (aligned > start) munmap(p, aligned - start);
  munmap(reinterpret_cast<void*>(aligned + kHugePage), start + 2 * kHugePage - aligned - kHugePage);
  p_ = reinterpret_cast<uint32_t*>(aligned);
#ifdef MADV_HUGEPAGE
  madvise(p_, kHugePage, MADV_HUGEPAGE);  // a hint: without it the small pages serve
#endif
}

Layer::~Layer() { munmap(p_, kHugePage); }

uint32_t graphicsRgb(int c) { return kGraphics[c & 15]; }
uint32_t textRgb(int c) { return kText[c & 7]; }

Renderer::Renderer()
    : cells_(size_t(kCols) * kRows),
      shown_(size_t(kCols) * kRows),
      stale_(size_t(kCols) * kRows),
      pending_(size_t(kCols) * kRows) {}

void Renderer::reset() {
  cls();
  colour_ = 7;
}

void Renderer::cls() {
  std::fill(cells_.begin(), cells_.end(), Cell{});
  col_ = row_ = 0;
  if (drawingClear_) {
    // Only text in the frame: each cell that shows some stays as it is until it is
    // written again or the frame is next read (see stale_).
    if (frameClear_) return;
    for (size_t i = 0; i < shown_.size(); ++i)
      if (shown_[i].kind != Cell::Empty && !stale_[i]) {
        stale_[i] = 1;
        ++staleCount_;
      }
    return;
  }
  if (pendingCount_) {
    std::fill(pending_.begin(), pending_.end(), Pending{});
    std::fill(std::begin(pendingIn_), std::end(pendingIn_), 0);
    pendingCount_ = 0;
  }
  // Only the lines anything was written on since the last clear hold anything but
  // black: the rest (their memory perhaps never touched) stay as they are.
  if (writtenTop_ <= writtenBottom_) {
    const size_t from = size_t(writtenTop_) * kWidth, to = size_t(writtenBottom_ + 1) * kWidth;
    if (!frameClear_) std::fill(frame_.begin() + from, frame_.begin() + to, 0);
    std::fill(drawing_.begin() + from, drawing_.begin() + to, 0);
  }
  drawingClear_ = true;
  std::fill(shown_.begin(), shown_.end(), Cell{});
  std::fill(stale_.begin(), stale_.end(), 0);
  staleCount_ = 0;
  touchAll();  // the window shows the cleared screen: damage, not a write
  frameClear_ = true;
  writtenTop_ = kHeight;
  writtenBottom_ = -1;
}

void Renderer::settle() {
  blankStale();
  for (int row = 0; row < kRows && pendingCount_; ++row) paintRow(row);
}

const uint32_t* Renderer::band(int row) {
  paintRow(row);
  return frame_.data() + size_t(row) * kCellH * kWidth;
}

void Renderer::paintRow(int row) {
  const Pending* p = &pending_[size_t(row) * kCols];
  for (int col = 0; col < kCols && pendingIn_[row]; ++col)
    if (p[col].width) paintPending(col, row);
}

void Renderer::paintPending(int col, int row) {
  Pending& p = pending_[size_t(row) * kCols + size_t(col)];
  // Whatever stood under the character when it was written stands there still: every
  // drawing paints the waiting characters first, and a clear drops them.
  if (drawingClear_) {
    paintCells(col, row, p.code, p.width, p.colour);
  } else {
    copyUnder(col, row, p.width);
    drawGlyph(col, row, p.code, p.width, p.colour);
  }
  // Painted before the window took the row's damage: the frame now holds it, so
  // the window must read the frame there.
  if (!damage_.band[row].empty()) damage_.drawn[row] = true;
  p.width = 0;
  --pendingIn_[row];
  --pendingCount_;
}

void Renderer::settlePendingUnder(int col, int row, int end) {
  if (!pendingIn_[row]) return;
  for (int c = std::max(0, col - 1); c < end; ++c) {
    Pending& p = pending_[size_t(row) * kCols + size_t(c)];
    if (!p.width || c + p.width <= col) continue;
    // A character partly written over whose other cells stand from before the last
    // clear is never seen either: those cells are blanked before anything is seen
    // (blankStale), and half a character is never kept (putChar).
    bool unseen = true;
    for (int k = c; k < c + p.width; ++k)
      if ((k < col || k >= end) && !stale_[size_t(row) * kCols + size_t(k)]) unseen = false;
    if (unseen) {
      p.width = 0;
      --pendingIn_[row];
      --pendingCount_;
    } else {
      paintPending(c, row);
    }
  }
}

void Renderer::blankStale() {
  if (staleCount_ == 0) return;
  for (int row = 0; row < kRows; ++row) {
    const uint8_t* st = &stale_[size_t(row) * kCols];
    for (int col = 0; col < kCols;) {
      if (!st[col]) {
        ++col;
        continue;
      }
      int end = col;
      while (end < kCols && st[end]) ++end;
      restoreCells(col, row, end - col);
      col = end;
    }
  }
}

void Renderer::locate(int col, int row) {
  col_ = std::clamp(col, 0, kCols - 1);
  row_ = std::clamp(row, 0, kRows - 1);
}

void Renderer::setCursor(int col, int row) {
  col_ = std::clamp(col, 0, kCols);
  row_ = std::clamp(row, 0, kRows - 1);
}

void Renderer::setColour(int c) { colour_ = std::clamp(c, 0, 7); }

void Renderer::touch(int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool text) {
  x0 = std::max<int64_t>(x0, 0);
  y0 = std::max<int64_t>(y0, 0);
  x1 = std::min<int64_t>(x1, kWidth - 1);
  y1 = std::min<int64_t>(y1, kHeight - 1);
  if (x0 > x1 || y0 > y1) return;
  damage_.add(int(x0), int(y0), int(x1), int(y1), text);
  frameClear_ = false;
  writtenTop_ = std::min(writtenTop_, int(y0));
  writtenBottom_ = std::max(writtenBottom_, int(y1));
}

const uint32_t* Renderer::frame() {
  settle();
  return frame_.data();
}

uint32_t Renderer::pixel(int x, int y) {
  if (unsigned(x) >= unsigned(kWidth) || unsigned(y) >= unsigned(kHeight)) return 0;
  settle();
  return frame_[size_t(y) * kWidth + size_t(x)];
}

uint32_t Renderer::drawingPixel(int x, int y) const {
  if (unsigned(x) >= unsigned(kWidth) || unsigned(y) >= unsigned(kHeight)) return 0;
  return drawing_[size_t(y) * kWidth + size_t(x)];
}

// ---- text ------------------------------------------------------------------------

void Renderer::copyUnder(int col, int row, int count) {
  const size_t n = size_t(count) * kCellW;
  for (int y = row * kCellH; y < (row + 1) * kCellH; ++y) {
    size_t i = size_t(y) * kWidth + size_t(col) * kCellW;
    // With nothing drawn, what is under the text is black.
    if (drawingClear_)
      std::fill_n(&frame_[i], n, 0u);
    else
      std::memcpy(&frame_[i], &drawing_[i], sizeof(uint32_t) * n);
  }
}

void Renderer::restoreCells(int col, int row, int count) {
  settlePendingUnder(col, row, col + count);
  copyUnder(col, row, count);
  const size_t at = size_t(row) * kCols + size_t(col);
  for (size_t k = at; k < at + size_t(count); ++k) {
    shown_[k] = Cell{};
    staleCount_ -= stale_[k];
    stale_[k] = 0;
  }
  touch(col * kCellW, row * kCellH, (col + count) * kCellW - 1, (row + 1) * kCellH - 1);
}

void Renderer::blankCell(int col, int row) {
  cells_[row * kCols + col] = Cell{};
  restoreCells(col, row, 1);
}

void Renderer::blankCells(int col, int row, int count) {
  if (row < 0 || row >= kRows) return;
  int end = std::min(kCols, col + count);
  col = std::max(0, col);
  if (col >= end) return;
  if (cells_[row * kCols + col].kind == Cell::Trail && col > 0) blankCell(col - 1, row);
  if (cells_[row * kCols + end - 1].kind == Cell::Lead && end < kCols) blankCell(end, row);
  for (int c = col; c < end; ++c) cells_[row * kCols + c] = Cell{};
  restoreCells(col, row, end - col);
}

void Renderer::drawGlyph(int col, int row, uint16_t code, int cells, int colour) {
  ++g_charactersPainted;
  const CellLines lines(glyphOf(code), cells);
  const uint32_t ink = textRgb(colour);
  uint32_t* out = &frame_[size_t(row) * kCellH * kWidth + size_t(col) * kCellW];
  for (int y = 0; y < kCellH; ++y, out += kWidth)
    // Only the inked pixels, leftmost first.
    for (uint32_t bits = lines.line(y); bits;) {
      int x = __builtin_clz(bits) - 16;
      out[x] = ink;
      bits &= ~(0x8000u >> x);
    }
}

font::Glyph Renderer::glyphOf(uint16_t code) {
  if (code < 0x20 || code == 0x7F) return {};
  int32_t cp = sjis::toUnicode(code);
  if (cp < 0) return {};
  return font::glyph(uint32_t(cp));
}

void Renderer::paintCells(int col, int row, uint16_t code, int cells, int colour) {
  ++g_charactersPainted;
  const CellLines lines(glyphOf(code), cells);
  const uint32_t ink = textRgb(colour);
  uint32_t* out = &frame_[size_t(row) * kCellH * kWidth + size_t(col) * kCellW];
#ifdef __SSE2__
  const __m128i inkv = _mm_set1_epi32(int(ink));
#endif
  for (int y = 0; y < kCellH; ++y, out += kWidth) {
    const uint32_t bits = lines.line(y);
    // Each cell's eight pixels from the table of the eight-bit patterns.
    for (int k = 0; k < cells; ++k) {
      const uint32_t* m = kByteMasks.m[CellLines::cell(bits, k)];
#ifdef __SSE2__
      const __m128i* mv = reinterpret_cast<const __m128i*>(m);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * k),
                       _mm_and_si128(_mm_load_si128(mv), inkv));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * k + 4),
                       _mm_and_si128(_mm_load_si128(mv + 1), inkv));
#else
      for (int x = 0; x < 8; ++x) out[8 * k + x] = m[x] & ink;
#endif
    }
  }
}

void Renderer::putChar(int col, uint16_t code, int width) {
  Cell* rowCells = &cells_[row_ * kCols];
  uint8_t c8 = uint8_t(colour_);
  Cell now[2];
  if (width == 2) {
    now[0] = Cell{uint8_t(code >> 8), c8, Cell::Lead};
    now[1] = Cell{uint8_t(code & 0xFF), c8, Cell::Trail};
  } else {
    now[0] = Cell{uint8_t(code), c8, Cell::Single};
  }
  const size_t at = size_t(row_) * kCols + size_t(col);
  // The same character in the same colour on the cells still showing it from before
  // the clear (nothing else stands on them: the clear emptied them): its pixels are
  // already there.
  if (stale_[at] && same(shown_[at], now[0]) &&
      (width == 1 || (stale_[at + 1] && same(shown_[at + 1], now[1])))) {
    for (int k = 0; k < width; ++k) {
      rowCells[col + k] = now[k];
      stale_[at + size_t(k)] = 0;
      --staleCount_;
    }
    return;
  }
  // Overwriting one half of a full-width character blanks its other half. Every cell
  // from the first of those halves to the last is written again: what waits on them
  // is dropped, not painted.
  const bool cutsLeft = rowCells[col].kind == Cell::Trail && col > 0;
  const bool cutsRight = rowCells[col + width - 1].kind == Cell::Lead && col + width < kCols;
  settlePendingUnder(col - int(cutsLeft), row_, col + width + int(cutsRight));
  if (cutsLeft) blankCell(col - 1, row_);
  if (cutsRight) blankCell(col + width, row_);
  // Each pixel of the cells will be written once, when the row is next read or drawn
  // on: over black, ink or black; over drawings, what the drawing layer holds there,
  // then the ink. A screen of text written over drawings (the map editor's) costs
  // nothing until it is seen.
  settlePendingUnder(col, row_, col + width);
  pending_[at] = Pending{code, c8, uint8_t(width)};
  ++pendingIn_[row_];
  ++pendingCount_;
  // Only characters over black can go to the window from their glyphs alone.
  touch(col * kCellW, row_ * kCellH, (col + width) * kCellW - 1, (row_ + 1) * kCellH - 1, drawingClear_);
  for (int k = 0; k < width; ++k) {
    rowCells[col + k] = shown_[at + size_t(k)] = now[k];
    staleCount_ -= stale_[at + size_t(k)];
    stale_[at + size_t(k)] = 0;
  }
}

void Renderer::scroll() {
  settle();
  for (auto* cells : {&cells_, &shown_}) {
    std::memmove(cells->data(), cells->data() + kCols, sizeof(Cell) * size_t(kCols) * (kRows - 1));
    std::fill(cells->end() - kCols, cells->end(), Cell{});
  }
  // The drawing layer scrolls with the text, so that what a row shows and what
  // printing restores under it stay the same picture.
  size_t band = size_t(kWidth) * kCellH;
  for (auto* layer : {&frame_, &drawing_}) {
    std::memmove(layer->data(), layer->data() + band, sizeof(uint32_t) * (layer->size() - band));
    std::fill(layer->end() - band, layer->end(), 0);
  }
  touchAll();
}

void Renderer::newLine(int& scrolls) {
  col_ = 0;
  if (row_ == kRows - 1) {
    scroll();
    ++scrolls;
  } else {
    ++row_;
  }
}

int Renderer::print(std::string_view s, bool lineEnd) {
  int scrolls = 0;
  size_t i = 0;
  while (i < s.size()) {
    uint8_t b = uint8_t(s[i]);
    int width = 1;
    uint16_t code = b == 0 ? uint16_t(' ') : b;
    if (sjis::isLead(b) && i + 1 < s.size() && sjis::isTrail(uint8_t(s[i + 1]))) {
      width = 2;
      code = uint16_t(b << 8 | uint8_t(s[i + 1]));
    }
    if (col_ >= kCols) newLine(scrolls);
    if (width == 2 && col_ == kCols - 1) {
      // A double-byte character never splits: the last cell is left blank.
      putChar(col_, ' ', 1);
      newLine(scrolls);
    }
    putChar(col_, code, width);
    col_ += width;  // kCols: pending at the row end until something more is printed
    i += size_t(width);
  }
  if (lineEnd) newLine(scrolls);
  return scrolls;
}

// ---- drawing ---------------------------------------------------------------------

void Renderer::pset(int x, int y, uint32_t rgb) {
  settle();  // drawn over the text as it now stands
  drawingClear_ = false;
  plot(x, y, rgb);
  touch(x, y, x, y);
}

namespace {

// Cuts a segment to the rectangle [lo, hi] (Liang-Barsky); false when nothing is left.
bool clipSegment(double& x1, double& y1, double& x2, double& y2, double lo_x, double lo_y,
                 double hi_x, double hi_y) {
  double t0 = 0, t1 = 1, dx = x2 - x1, dy = y2 - y1;
  double p[4] = {-dx, dx, -dy, dy};
  double q[4] = {x1 - lo_x, hi_x - x1, y1 - lo_y, hi_y - y1};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
    } else {
      double t = q[k] / p[k];
      if (p[k] < 0)
        t0 = std::max(t0, t);
      else
        t1 = std::min(t1, t);
    }
  }
  if (t0 > t1) return false;
  double ox = x1, oy = y1;
  x1 = ox + t0 * dx;
  y1 = oy + t0 * dy;
  x2 = ox + t1 * dx;
  y2 = oy + t1 * dy;
  return true;
}

}  // namespace

void Renderer::line(int x1i, int y1i, int x2i, int y2i, uint32_t rgb, bool dashed) {
  settle();  // drawn over the text as it now stands
  drawingClear_ = false;
  int64_t x1 = x1i, y1 = y1i, x2 = x2i, y2 = y2i;
  // Only a line far beyond the window is cut first (a few pixels of its slope may
  // differ); every ordinary line is stepped whole and clipped pixel by pixel.
  constexpr int64_t kFar = 4 * kWidth;
  if (std::max(std::llabs(x2 - x1), std::llabs(y2 - y1)) > kFar) {
    double a = double(x1), b = double(y1), c = double(x2), d = double(y2);
    if (!clipSegment(a, b, c, d, -1, -1, kWidth, kHeight)) return;
    x1 = std::llround(a);
    y1 = std::llround(b);
    x2 = std::llround(c);
    y2 = std::llround(d);
  }
  bool inside = x1 >= 0 && x2 >= 0 && y1 >= 0 && y2 >= 0 && x1 < kWidth && x2 < kWidth &&
                y1 < kHeight && y2 < kHeight;
  if (inside)
    step<false>(int(x1), int(y1), int(x2), int(y2), rgb, dashed);
  else
    step<true>(x1, y1, x2, y2, rgb, dashed);
  touch(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

// Bresenham's steps from one end point to the other, both drawn.
template <bool kClip, class T>
void Renderer::step(T x1, T y1, T x2, T y2, uint32_t rgb, bool dashed) {
  T dx = x2 > x1 ? x2 - x1 : x1 - x2, dy = y2 > y1 ? y1 - y2 : y2 - y1;
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  T err = dx + dy;
  T x = x1, y = y1;
  for (int64_t n = 0;; ++n) {
    if (!dashed || n % kDashPeriod < kDashOn) {
      if (kClip) {
        plot(int(x), int(y), rgb);
      } else {
        size_t i = size_t(y) * kWidth + size_t(x);
        frame_[i] = drawing_[i] = rgb;
      }
    }
    if (x == x2 && y == y2) break;
    T e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void Renderer::box(int x1, int y1, int x2, int y2, uint32_t rgb) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  fillBox(x1, y1, x2, y1, rgb);
  fillBox(x1, y2, x2, y2, rgb);
  fillBox(x1, y1, x1, y2, rgb);
  fillBox(x2, y1, x2, y2, rgb);
}

void Renderer::fillBox(int x1, int y1, int x2, int y2, uint32_t rgb) {
  settle();  // drawn over the text as it now stands
  drawingClear_ = false;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kWidth - 1);
  y2 = std::min(y2, kHeight - 1);
  if (x1 > x2 || y1 > y2) return;
  for (int y = y1; y <= y2; ++y) {
    size_t i = size_t(y) * kWidth;
    std::fill(&frame_[i + x1], &frame_[i + x2] + 1, rgb);
    std::fill(&drawing_[i + x1], &drawing_[i + x2] + 1, rgb);
  }
  touch(x1, y1, x2, y2);
}

void Renderer::paint(int x, int y, uint32_t rgb) {
  settle();  // drawn over the text as it now stands
  drawingClear_ = false;
  if (unsigned(x) >= unsigned(kWidth) || unsigned(y) >= unsigned(kHeight)) return;
  auto open = [&](int px, int py) { return frame_[size_t(py) * kWidth + size_t(px)] != rgb; };
  if (!open(x, y)) return;
  // Scan-line fill with an explicit stack: each seed fills its whole run on one
  // row, then seeds the open runs directly above and below it (4-connected: a run
  // is never extended diagonally past its ends).
  std::vector<std::pair<int, int>> stack{{x, y}};
  while (!stack.empty()) {
    auto [sx, sy] = stack.back();
    stack.pop_back();
    if (!open(sx, sy)) continue;
    int left = sx, right = sx;
    while (left > 0 && open(left - 1, sy)) --left;
    while (right < kWidth - 1 && open(right + 1, sy)) ++right;
    for (int px = left; px <= right; ++px) plot(px, sy, rgb);
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= kHeight) continue;
      bool inRun = false;
      for (int px = left; px <= right; ++px) {
        bool o = open(px, ny);
        if (o && !inRun) stack.emplace_back(px, ny);
        inRun = o;
      }
    }
  }
  touchAll();
}

void Renderer::drawMask(int x0, int y0, int w, int h, const uint8_t* bits, uint32_t rgb) {
  settle();  // drawn over the text as it now stands
  drawingClear_ = false;
  for (int y = 0; y < h; ++y) {
    int64_t py = int64_t(y0) + y;
    if (py < 0 || py >= kHeight) continue;
    for (int x = 0; x < w; ++x) {
      int64_t px = int64_t(x0) + x;
      if (px >= 0 && px < kWidth && bits[size_t(y) * w + x]) plot(int(px), int(py), rgb);
    }
  }
  touch(x0, y0, int64_t(x0) + w - 1, int64_t(y0) + h - 1);
}

void Renderer::drawImage(const uint32_t* src, int w, int h, int x1, int y1, int x2, int y2) {
  settle();  // drawn over the text as it now stands
  drawingClear_ = false;
  if (w <= 0 || h <= 0) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  int64_t dw = int64_t(x2) - x1 + 1, dh = int64_t(y2) - y1 + 1;
  int cx1 = std::max(x1, 0), cy1 = std::max(y1, 0);
  int cx2 = std::min(x2, kWidth - 1), cy2 = std::min(y2, kHeight - 1);
  for (int y = cy1; y <= cy2; ++y) {
    int64_t sy = (int64_t(y) - y1) * h / dh;
    for (int x = cx1; x <= cx2; ++x) {
      int64_t sx = (int64_t(x) - x1) * w / dw;
      plot(x, y, src[sy * w + sx] & 0xFFFFFF);
    }
  }
  touch(cx1, cy1, cx2, cy2);
}

}  // namespace con::detail
