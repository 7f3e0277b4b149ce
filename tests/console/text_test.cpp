// Text cells over the drawing layer: restoring, overprinting, wrapping, scrolling.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "console/font.h"
#include "console_fixture.h"

using con::Cell;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00;

// The y of a horizontal line through the middle of a text row.
int midY(int row) { return row * con::kCellH + 9; }

}  // namespace

TEST_F(ConsoleTest, BlanksBringBackTheDrawingAndDrawingsHideText) {
  con::line(0, midY(5), 639, midY(5), 15);
  con::printAt(0, 5, "ABC", 2);
  // Text is drawn over the line with a transparent background: the line still
  // shows between the strokes, and red ink is there.
  EXPECT_TRUE(cellColours(0, 5).count(kRed));
  EXPECT_TRUE(cellColours(0, 5).count(kWhite));
  con::printAt(0, 5, "   ");
  for (int x = 0; x < 24; ++x) EXPECT_EQ(con::pixelAt(x, midY(5)), kWhite) << x;
  EXPECT_EQ(cellColours(1, 5), (std::set<uint32_t>{0, kWhite}));

  con::printAt(10, 3, "XYZ", 7);
  con::fillBox(80, 54, 87, 71, 9);  // exactly cell (10,3)
  EXPECT_EQ(cellColours(10, 3), std::set<uint32_t>{kGreen});
  EXPECT_EQ(con::cellAt(10, 3).byte, 'X');  // the text model keeps the character
  // Printing into the cell again restores the drawing (green) and draws over it.
  con::printAt(10, 3, " ");
  EXPECT_EQ(cellColours(10, 3), std::set<uint32_t>{kGreen});

  con::cls();
  con::printAt(0, 5, "   ");
  EXPECT_EQ(cellColours(1, 5), std::set<uint32_t>{0});
  EXPECT_EQ(con::cursorCol(), 3);
}

TEST_F(ConsoleTest, OverwritingHalfAFullWidthCharacterBlanksTheOtherHalf) {
  struct Case {
    int col;
    const char* over;
    const char* row;  // the row afterwards, CP932, cells 0-5
  } cases[] = {
      {1, "x", " x\x82\xA2  "},         // over the trail of あ: its lead goes
      {2, "x", "\x82\xA0x   "},         // over the lead of い: its trail goes
      {1, "\x82\xA4", " \x82\xA4   "},  // う over two halves: both neighbours go
  };
  for (const Case& c : cases) {
    con::cls();
    con::printAt(0, 0, "あい");
    con::printAt(c.col, 0, c.over);
    EXPECT_EQ(con::rowText(0).substr(0, 6), std::string(c.row).substr(0, 6)) << c.col << c.over;
    for (int col = 0; col < 6; ++col) {
      Cell cell = con::cellAt(col, 0);
      if (cell.kind == Cell::Empty) {
        EXPECT_EQ(cellColours(col, 0), std::set<uint32_t>{0}) << col;
      }
    }
  }
  Cell lead = con::cellAt(1, 0), trail = con::cellAt(2, 0);
  EXPECT_EQ(lead.kind, Cell::Lead);
  EXPECT_EQ(trail.kind, Cell::Trail);
  EXPECT_EQ(lead.byte, 0x82);
  EXPECT_EQ(trail.byte, 0xA4);
  EXPECT_EQ(lead.colour, 7);
}

TEST_F(ConsoleTest, WrapNeverSplitsADoubleByteCharacter) {
  con::printAt(78, 0, "aあb");
  EXPECT_EQ(con::cellAt(78, 0).byte, 'a');
  EXPECT_EQ(con::cellAt(79, 0).kind, Cell::Single);  // left blank
  EXPECT_EQ(con::cellAt(79, 0).byte, ' ');
  EXPECT_EQ(con::cellAt(0, 1).kind, Cell::Lead);
  EXPECT_EQ(con::cellAt(1, 1).kind, Cell::Trail);
  EXPECT_EQ(con::cellAt(2, 1).byte, 'b');
  EXPECT_EQ(con::cursorCol(), 3);
  EXPECT_EQ(con::cursorRow(), 1);

  // A NUL prints as a blank; a lead byte with nothing after it takes one cell.
  con::printAt(0, 2, std::string("A\0B\x82", 4));
  EXPECT_EQ(con::rowText(2).substr(0, 4), "A B\x82");
  EXPECT_EQ(con::cellAt(3, 2).kind, Cell::Single);
  EXPECT_EQ(cellColours(1, 2), std::set<uint32_t>{0});
}

TEST_F(ConsoleTest, PrintEndingAtTheLastCellDoesNotScroll) {
  con::printAt(0, 22, "above");
  con::printAt(70, 23, "0123456789");
  EXPECT_EQ(con::rowText(22).substr(0, 5), "above");
  EXPECT_EQ(con::rowText(23).substr(70), "0123456789");
  EXPECT_EQ(con::cursorCol(), con::kCols);  // pending at the row end
  EXPECT_EQ(con::cursorRow(), 23);
  // The same with a full-width character ending in column 79.
  con::printAt(78, 23, "あ");
  EXPECT_EQ(con::rowText(22).substr(0, 5), "above");

  // The next character wraps and scrolls: everything moves up one row.
  con::print("Z");
  EXPECT_EQ(con::rowText(21).substr(0, 5), "above");
  EXPECT_EQ(con::rowText(22).substr(70, 8), "01234567");
  EXPECT_EQ(con::rowText(23).substr(0, 2), "Z ");
  EXPECT_EQ(con::cursorCol(), 1);

  // A line end on the last row scrolls once, also from the pending row end.
  con::printAt(75, 23, "12345");
  con::printLine();
  EXPECT_EQ(con::rowText(22).substr(75), "12345");
  EXPECT_EQ(con::cursorCol(), 0);
  EXPECT_EQ(con::cursorRow(), 23);
  EXPECT_EQ(con::rowText(23), std::string(80, ' '));
}

TEST_F(ConsoleTest, ScrollingMovesTextPixelsAndTheDrawingLayer) {
  con::box(100, midY(10) - 2, 200, midY(10) + 2, 15);
  con::printAt(0, 10, "Q", 6);
  con::locate(0, 23);
  con::printLine("x");
  EXPECT_EQ(con::rowText(9)[0], 'Q');
  EXPECT_EQ(con::pixelAt(150, midY(9) - 2), kWhite);
  EXPECT_EQ(con::pixelAt(150, midY(10) - 2), 0u);
  EXPECT_TRUE(cellColours(0, 9).count(0xFFFF00));
  // Blanks over the scrolled row restore the drawing at its new place.
  con::printAt(12, 9, "                ");
  EXPECT_EQ(con::pixelAt(150, midY(9) - 2), kWhite);
  EXPECT_EQ(con::testing::drawingPixelAt(150, midY(9) + 2), kWhite);
}

TEST_F(ConsoleTest, GlyphsAndColours) {
  EXPECT_EQ(con::currentColor(), 7);
  const uint32_t text[8] = {0x000000, 0x0000FF, 0xFF0000, 0xFF00FF,
                            0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF};
  for (int c = 1; c < 8; ++c) {
    con::printAt(c, 0, "#", c);
    EXPECT_EQ(cellColours(c, 0), (std::set<uint32_t>{0, text[c]})) << c;
    EXPECT_EQ(con::cellAt(c, 0).colour, c);
  }
  // An 8-pixel glyph of a two-byte character (×) is centred in its two cells; a
  // full-width one (あ) uses both; rows 0 and 17 of a cell stay free.
  auto inkSpan = [](int col) {
    int lo = 99, hi = -1;
    for (int y = 18; y < 36; ++y)
      for (int x = col * 8; x < col * 8 + 16; ++x)
        if (con::pixelAt(x, y)) {
          lo = std::min(lo, x - col * 8);
          hi = std::max(hi, x - col * 8);
          EXPECT_TRUE(y > 18 && y < 35) << y;
        }
    return std::pair(lo, hi);
  };
  con::printAt(0, 1, "×あ", 7);
  auto [lo, hi] = inkSpan(0);
  EXPECT_GE(lo, 4);
  EXPECT_LE(hi, 11);
  EXPECT_LT(lo, 8);
  EXPECT_GE(hi, 8);
  auto [lo2, hi2] = inkSpan(2);
  EXPECT_LT(lo2, 4);
  EXPECT_GT(hi2, 11);
  // Half-width katakana are one byte and one cell.
  con::printAt(0, 2, "ｱｲ");
  EXPECT_EQ(con::cellAt(0, 2).kind, Cell::Single);
  EXPECT_EQ(con::cellAt(1, 2).byte, 0xB2);
  EXPECT_GT(cellColours(0, 2).size(), 1u);
}

// Text written over drawings waits, as text over black does, until something reads the
// frame or draws on it: a screen of it written over and over costs no painting, and
// what is then seen is what painting each character at once shows.
TEST_F(ConsoleTest, TextOverDrawingsIsPaintedWhenItIsSeen) {
  auto screen = [](bool seenAtOnce, unsigned long* paintedBeforeSeen) {
    auto step = [&] {
      if (seenAtOnce) (void)con::testing::frame();
    };
    con::cls();
    con::fillBox(100, 40, 500, 300, 4);
    con::line(0, 0, 639, 431, 14);
    const unsigned long before = con::testing::charactersPainted();
    for (int r = 0; r < 24; ++r) con::printAt(0, r, std::string(79, 'x'), 7), step();
    for (int r = 0; r < 24; ++r) con::printAt(0, r, "壁の変更 " + std::to_string(r), 3), step();
    con::printAt(0, 7, "    "), step();    // blanks: the drawing under them again
    con::printAt(12, 9, "床", 6), step();
    con::printAt(12, 9, "部屋", 5), step();  // written twice before it is seen
    if (paintedBeforeSeen) *paintedBeforeSeen = con::testing::charactersPainted() - before;
    con::printAt(3, 5, "ab"), step();      // halves of full-width characters written over
    con::line(0, 431, 639, 0, 9), step();  // drawn over the waiting text
    con::printAt(20, 12, "上", 6), step();
    return con::testing::frame();
  };
  unsigned long painted = 0;
  const std::vector<uint32_t> late = screen(false, &painted);
  EXPECT_EQ(painted, 0u);
  EXPECT_EQ(late, screen(true, nullptr));
  EXPECT_EQ(con::cellAt(12, 9).colour, 5);
}

TEST_F(ConsoleTest, GraphTextPaintsTheDrawingLayerInItsColour) {
  con::graphText(297, 206, "  Go  ", 13, 16);
  int ink = 0;
  for (int y = 200; y < 240; ++y)
    for (int x = 290; x < 400; ++x) {
      uint32_t p = con::pixelAt(x, y);
      ASSERT_TRUE(p == 0 || p == 0xFFFF00) << x << "," << y;
      if (p) {
        ++ink;
        EXPECT_EQ(con::testing::drawingPixelAt(x, y), p);
      }
    }
  EXPECT_GT(ink, 20);
}

TEST(GraphText, TheTrueTypeFontIsDrawnWhereSomeoneSeesIt) {
  // With PNG files to write, a headless run draws the text in the TrueType font, pixel
  // for pixel as the font renders it; without, in the bitmap glyphs, which need no
  // library (the cells are the same either way).
  const std::string png = (std::filesystem::temp_directory_path() /
                           ("console_ttf_" + std::to_string(::getpid()) + ".png")).string();
  auto inked = [](const std::vector<std::string>& args) {
    EXPECT_TRUE(con::testing::start(args));
    con::graphText(297, 206, "  Go  ", 13, 16);
    std::vector<uint32_t> f = con::testing::frame();
    con::testing::reset();
    return f;
  };
  const std::vector<uint32_t> seen = inked({"--headless", "--png", png});
  const std::vector<uint32_t> unseen = inked({"--headless"});
  con::font::Mask mask;
  ASSERT_TRUE(con::font::renderScalable("  Go  ", 16, mask));
  int ink = 0;
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x) {
      const bool on = mask.bits[size_t(y) * size_t(mask.width) + size_t(x)] != 0;
      ink += on;
      EXPECT_EQ(seen[size_t(206 + y) * con::kWidth + size_t(297 + x)], on ? 0xFFFF00u : 0u) << x << "," << y;
    }
  EXPECT_GT(ink, 20);
  EXPECT_NE(seen, unseen);
  EXPECT_GT(std::count(unseen.begin(), unseen.end(), 0xFFFF00u), 20);
  std::filesystem::remove(png);
}

TEST(GraphText, ATrueTypeFontThatCannotBeUsedGivesTheBitmapGlyphs) {
  // The font file is read once per process, so each one named is tried in a fresh run
  // of this test program (this test alone, told by OSK_TEST_FRAME where to write what
  // it drew); what it draws where someone sees it must be what the bitmap glyphs draw.
  if (const char* out = std::getenv("OSK_TEST_FRAME")) {
    ASSERT_TRUE(con::testing::start({"--headless", "--png", std::string(out) + ".png"}));
    con::graphText(297, 206, "  Go  ", 13, 16);
    const std::vector<uint32_t> f = con::testing::frame();
    con::testing::reset();
    std::ofstream(out, std::ios::binary)
        .write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size() * sizeof f[0]));
    return;
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("console_badttf_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "folder.ttf");
  std::ofstream(dir / "text.ttf") << "root:x:0:0:root:/root:/bin/bash\n";
  ASSERT_EQ(::mkfifo((dir / "fifo.ttf").c_str(), 0600), 0);
  ASSERT_TRUE(con::testing::start({"--headless"}));
  con::graphText(297, 206, "  Go  ", 13, 16);
  const std::vector<uint32_t> bitmap = con::testing::frame();
  con::testing::reset();
  ASSERT_GT(std::count(bitmap.begin(), bitmap.end(), 0xFFFF00u), 20);
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  for (const char* name : {"missing.ttf", "text.ttf", "folder.ttf", "fifo.ttf"}) {
    SCOPED_TRACE(name);
    const std::string font = (dir / name).string(), frameFile = (dir / "frame").string(),
                      errFile = (dir / "err").string();
    std::filesystem::remove(frameFile);
    const std::string cmd = "OSK_FONT_TTF='" + font + "' OSK_TEST_FRAME='" + frameFile + "' '" + self +
                            "' --gtest_filter=GraphText.ATrueTypeFontThatCannotBeUsedGivesTheBitmapGlyphs >/dev/null 2>'" +
                            errFile + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(frameFile, std::ios::binary);
    std::vector<uint32_t> seen(bitmap.size());
    in.read(reinterpret_cast<char*>(seen.data()), std::streamsize(seen.size() * sizeof seen[0]));
    EXPECT_TRUE(seen == bitmap);
    std::ifstream e(errFile);
    const std::string err((std::istreambuf_iterator<char>(e)), std::istreambuf_iterator<char>());
    EXPECT_NE(err.find("cannot use the font " + font + " ("), std::string::npos) << err;
  }
  std::filesystem::remove_all(dir);
}

// Clearing leaves the old text's pixels until each cell is written again or the frame
// is read: whatever was there before, the frame must be exactly what a fresh screen
// written the same way shows.
TEST_F(ConsoleTest, AScreenWrittenAgainAfterAClearShowsOnlyTheNewText) {
  auto menu = [](int cursor, int colour) {
    for (int r = 0; r < 6; ++r) con::printAt(2, r, r == cursor ? "＞項目 ab" : "　項目 ab", colour);
  };
  struct Case {
    const char* what;
    std::function<void()> before, after;
  };
  const Case cases[] = {
      {"the same screen", [&] { menu(1, 7); }, [&] { menu(1, 7); }},
      {"the cursor moved", [&] { menu(1, 7); }, [&] { menu(4, 7); }},
      {"another colour", [&] { menu(1, 7); }, [&] { menu(1, 3); }},
      {"fewer rows", [&] { menu(1, 7); }, [] { con::printAt(2, 0, "　項目", 7); }},
      {"a full-width character's halves written half-width",
       [] { con::printAt(0, 0, "漢字", 7); }, [] { con::printAt(1, 0, "AB", 7); }},
      {"full-width characters one cell further", [] { con::printAt(0, 0, "漢字漢字", 7); },
       [] { con::printAt(1, 0, "漢字漢字", 7); }},
      {"a full-width character whose second half stands",
       [] { con::printAt(0, 0, "字字", 7); }, [] { con::printAt(1, 0, "字", 7); }},
      {"blanks printed where text was", [&] { menu(1, 7); },
       [] { con::printAt(2, 1, "      ", 7); }},
      {"a line drawn over the old text", [&] { menu(1, 7); },
       [&] {
         menu(2, 7);
         con::line(0, 0, 639, 431, 12);
         con::printAt(2, 3, "　項目 ab", 7);
       }},
      {"read half-way", [&] { menu(1, 7); },
       [&] {
         menu(1, 7);
         (void)con::pixelAt(0, 0);
         con::cls();
         menu(2, 5);
       }},
      {"cleared again before the frame was read", [&] { menu(1, 7); },
       [&] {
         menu(3, 7);
         con::cls();
         menu(1, 7);
       }},
      {"scrolled", [&] { menu(1, 7); },
       [] {
         for (int i = 0; i < 30; ++i) con::printLine(i % 2 ? "　項目 ab" : "＞項目 ab");
       }},
      {"text over a drawing", [&] {
         con::fillBox(0, 0, 200, 60, 4);
         menu(1, 7);
       },
       [&] { menu(1, 7); }},
  };
  for (const Case& c : cases) {
    con::testing::reset();
    ASSERT_TRUE(con::testing::start({"--headless"}));
    c.before();
    (void)con::pixelAt(0, 0);  // shown
    con::cls();
    c.after();
    std::vector<uint32_t> got = con::testing::frame();
    con::testing::reset();
    ASSERT_TRUE(con::testing::start({"--headless"}));
    c.after();
    EXPECT_TRUE(got == con::testing::frame()) << c.what;
  }
}
