// The system graphic's pieces: frames, cursors, backgrounds and the board
// decorations, on synthetic pictures whose every piece has its own index.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "assets/AssetLookup.h"
#include "graphics/GR_System.h"
#include "graphics/SystemGraphicMaker.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;
using test::kCursorPieceFirst;
using test::kFramePieceFirst;

// The index of frame piece (column, row) of the frame area, counted in pieces.
uint8_t FramePiece(int column, int row) { return static_cast<uint8_t>(kFramePieceFirst + column + 4 * row); }

class SystemGraphicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graphic_.SystemSheet().LoadFromBitmap(test::MakeSystemBitmap());
    graphic_.System2Sheet().LoadFromBitmap(test::MakeSystem2Bitmap());
    board_.SetSize(320, 240);
    graphic_.SetBoard(&board_);
  }

  // The colour a system index has on the board.
  uint16_t SystemColour(uint8_t index) { return graphic_.SystemSheet().ColorTable[index]; }
  uint16_t System2Colour(uint8_t index) { return graphic_.System2Sheet().ColorTable[index]; }

  TLcfSystemGraphic graphic_;
  TAuroraBoard board_;
};

struct FrameCase {
  int width, height;
  // Pieces along the top edge: (x of the piece, frame piece column), the
  // corners included; the same down the left edge with frame rows.
  std::vector<std::pair<int, int>> top, left;
};

TEST_F(SystemGraphicTest, FramePiecesAlternateAndCornersComeLast) {
  const FrameCase cases[] = {
      {16, 16, {{0, 0}, {8, 3}}, {{0, 0}, {8, 3}}},
      {40, 24, {{0, 0}, {8, 2}, {16, 1}, {24, 2}, {32, 3}}, {{0, 0}, {8, 2}, {16, 3}}},
      // 20 x 12: one edge piece at 8 (column 16), then the right corners at
      // 12 over its right half; the bottom corners at 4 over the top ones.
      {20, 12, {{0, 0}, {8, 2}, {12, 3}}, {{0, 0}, {4, 3}}},
      {64,
       32,
       {{0, 0}, {8, 2}, {16, 1}, {24, 2}, {32, 1}, {40, 2}, {48, 1}, {56, 3}},
       {{0, 0}, {8, 2}, {16, 1}, {24, 3}}},
  };
  for (const FrameCase& c : cases) {
    TAuroraSheet sheet;
    sheet.SetSize(c.width + 8, c.height + 8);
    graphic_.DrawWindowFrame(sheet, 4, 4, c.width, c.height);
    // Pieces keep their outer 4 pixels: top and bottom pieces are sampled
    // in their outermost row, side pieces in their outermost column, 3
    // pixels along.
    for (const auto& [x, column] : c.top) {
      EXPECT_EQ(sheet.Pixel(4 + x + 3, 4), FramePiece(column, 0)) << c.width << "x" << c.height << " top at " << x;
      EXPECT_EQ(sheet.Pixel(4 + x + 3, 4 + c.height - 1), FramePiece(column, 3))
          << c.width << "x" << c.height << " bottom at " << x;
    }
    for (const auto& [y, row] : c.left) {
      EXPECT_EQ(sheet.Pixel(4, 4 + y + 3), FramePiece(0, row)) << c.width << "x" << c.height << " left at " << y;
      EXPECT_EQ(sheet.Pixel(4 + c.width - 1, 4 + y + 3), FramePiece(3, row))
          << c.width << "x" << c.height << " right at " << y;
    }
    // Pieces are copied with transparency: the inside stays untouched, and
    // nothing lands outside the rectangle.
    if (c.width >= 16 && c.height >= 16) {
      EXPECT_EQ(sheet.Pixel(4 + c.width / 2, 4 + c.height / 2), 0);
    }
    EXPECT_TRUE(sheet.RectIsClear({0, 0, c.width + 8, 4}));
    EXPECT_TRUE(sheet.RectIsClear({0, 0, 4, c.height + 8}));
  }
}

TEST_F(SystemGraphicTest, NothingIsFramedBelowEightPixels) {
  for (const auto& [width, height] : {std::pair{7, 20}, std::pair{20, 7}, std::pair{0, 0}, std::pair{-5, 16}}) {
    TAuroraSheet sheet;
    sheet.SetSize(40, 40);
    graphic_.DrawWindowFrame(sheet, 2, 2, width, height);
    graphic_.DrawCursor(sheet, {2, 2, 2 + width, 2 + height}, 0);
    EXPECT_TRUE(sheet.RectIsClear(sheet.BoundsRect())) << width << "x" << height;
  }
}

TEST_F(SystemGraphicTest, CursorInteriorAlternatesAndFramesDiffer) {
  for (int frame : {0, 1}) {
    TAuroraSheet sheet;
    sheet.SetSize(60, 40);
    const TRect rect{4, 4, 44, 28};  // 40 x 24: interior columns m = 1-3, row k = 1
    graphic_.DrawCursor(sheet, rect, frame);
    const auto piece = [frame](int column, int row) {
      return static_cast<uint8_t>(kCursorPieceFirst + 16 * frame + column + 4 * row);
    };
    // Interior: columns 16, 8, 16 (pieces 2, 1, 2) of row 16 (piece row 2).
    EXPECT_EQ(sheet.Pixel(4 + 8 + 4, 4 + 8 + 4), piece(2, 2));
    EXPECT_EQ(sheet.Pixel(4 + 16 + 4, 4 + 8 + 4), piece(1, 2));
    EXPECT_EQ(sheet.Pixel(4 + 24 + 4, 4 + 8 + 4), piece(2, 2));
    // Edges and corners from the cursor cell (2-pixel outer lines).
    EXPECT_EQ(sheet.Pixel(4, 4), piece(0, 0));
    EXPECT_EQ(sheet.Pixel(43, 4), piece(3, 0));
    EXPECT_EQ(sheet.Pixel(4, 27), piece(0, 3));
    EXPECT_EQ(sheet.Pixel(43, 27), piece(3, 3));
    EXPECT_EQ(sheet.Pixel(4 + 8 + 4, 4), piece(2, 0));
    EXPECT_EQ(sheet.Pixel(4 + 16 + 4, 27), piece(1, 3));
    EXPECT_EQ(sheet.Pixel(4, 4 + 8 + 4), piece(0, 2));
    EXPECT_TRUE(sheet.RectIsClear({44, 0, 60, 40}));
    EXPECT_TRUE(sheet.RectIsClear({0, 28, 60, 40}));
  }
}

TEST_F(SystemGraphicTest, BackgroundIsStretchedOrTiled) {
  TAuroraSheet& system = graphic_.SystemSheet();
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) system.Row(y)[x] = static_cast<uint8_t>(1 + x + 32 * (y % 7));
  }
  for (bool tiled : {false, true}) {
    graphic_.SetWallpaperMode(tiled);
    TAuroraSheet sheet;
    sheet.SetSize(80, 60);
    graphic_.DrawWindowBackground(sheet, 5, 3, 64, 48);
    for (int i = 0; i < 48; ++i) {
      for (int j = 0; j < 64; ++j) {
        const int sx = tiled ? j % 32 : j * 32 / 64, sy = tiled ? i % 32 : i * 32 / 48;
        ASSERT_EQ(sheet.Pixel(5 + j, 3 + i), system.Pixel(sx, sy)) << tiled << " " << j << "," << i;
      }
    }
    EXPECT_TRUE(sheet.RectIsClear({0, 0, 80, 3}));
    EXPECT_TRUE(sheet.RectIsClear({69, 0, 80, 60}));
  }
}

TEST_F(SystemGraphicTest, TimerShowsMinutesSecondsAndABlinkingColon) {
  struct TimerCase {
    int frames;
    int digits[4];
    bool colon;
  };
  for (const TimerCase& c : {TimerCase{3661, {0, 1, 0, 1}, false}, TimerCase{3690, {0, 1, 0, 1}, true},
                             TimerCase{359999, {9, 9, 5, 9}, true}, TimerCase{0, {0, 0, 0, 0}, false}}) {
    board_.Clear();
    graphic_.DrawTimer(100, 50, c.frames);
    const int offsets[4] = {0, 8, 24, 32};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(board_.Pixel(100 + offsets[i] + 4, 58),
                SystemColour(static_cast<uint8_t>(test::kTimerDigitFirst + c.digits[i])))
          << c.frames << " digit " << i;
    }
    EXPECT_EQ(board_.Pixel(116 + 4, 58) == SystemColour(test::kTimerColonIndex), c.colon) << c.frames;
  }
}

TEST_F(SystemGraphicTest, GaugesFillByStepsAndClamp) {
  const auto piece = [this](int row, int piece) {
    return System2Colour(static_cast<uint8_t>(test::kGaugePieceFirst + 5 * row + piece));
  };
  struct GaugeCase {
    int fill, filled;
    int kind;  // 3 partial, 4 full
  };
  for (const GaugeCase& c : {GaugeCase{0, 0, 3}, GaugeCase{10, 10, 3}, GaugeCase{24, 24, 3}, GaugeCase{25, 25, 4},
                             GaugeCase{40, 25, 4}, GaugeCase{-3, 0, 3}}) {
    board_.Clear();
    graphic_.DrawGauge(100, 20, 1, c.fill);
    EXPECT_EQ(board_.Pixel(84, 28), piece(1, 0)) << c.fill;
    EXPECT_EQ(board_.Pixel(125, 28), piece(1, 2)) << c.fill;
    EXPECT_EQ(board_.Pixel(140, 28), piece(1, 2)) << c.fill;
    EXPECT_EQ(board_.Pixel(141, 28), 0) << c.fill;
    for (int x = 0; x < 25; ++x) {
      EXPECT_EQ(board_.Pixel(100 + x, 28), x < c.filled ? piece(1, c.kind) : piece(1, 1)) << c.fill << " at " << x;
    }
  }
}

TEST_F(SystemGraphicTest, MarksNumbersShadowsAndIcons) {
  const int frames[] = {0, 1, 2, 1, 0};
  for (int k = 0; k < 5; ++k) {
    graphic_.DrawMarkA(0, 0, 20 * k + 19);
    graphic_.DrawMarkB(20, 0, 20 * k);
    EXPECT_EQ(board_.Pixel(8, 8), System2Colour(static_cast<uint8_t>(test::kMarkAFirst + frames[k]))) << k;
    EXPECT_EQ(board_.Pixel(28, 8), System2Colour(static_cast<uint8_t>(test::kMarkBFirst + frames[k]))) << k;
  }
  graphic_.DrawNumber(50, 0, 305);
  for (int i = 0; i < 3; ++i) {
    const int digit = "305"[i] - '0';
    EXPECT_EQ(board_.Pixel(50 + 8 * i + 4, 8), System2Colour(static_cast<uint8_t>(test::kBattleDigitFirst + digit)));
  }
  EXPECT_EQ(board_.Pixel(50 + 24 + 4, 8), 0);

  graphic_.DrawIcon(200, 0, 2, 3);
  EXPECT_EQ(board_.Pixel(204, 4), SystemColour(static_cast<uint8_t>(test::kIconFirst + 2 + 12)));
  EXPECT_EQ(board_.Pixel(208, 4), 0);

  // Half strength: the shadow is blended, and the sheet is opaque afterwards.
  board_.FillRect({0, 100, 320, 140}, 255, 255, 255);
  graphic_.DrawVehicleShadow(100, 110, 512);
  EXPECT_EQ(graphic_.SystemSheet().Opacity, 255);
  const uint16_t blended = board_.Pixel(104, 112);
  EXPECT_NE(blended, board_.Pixel(90, 112));
  EXPECT_NE(blended, SystemColour(test::kVehicleShadowA));
  // The second piece lies over the first where it has pixels.
  EXPECT_NE(board_.Pixel(104, 120), blended);
}

TEST_F(SystemGraphicTest, ColoursAndArrowsComeFromTheirPlaces) {
  EXPECT_EQ(graphic_.BackgroundColor(), (TAuroraRgb{16, 48, 32}));
  EXPECT_EQ(graphic_.ShadowIndex(), test::kShadowIndex);
  graphic_.DrawUpArrow(10, 10);
  graphic_.DrawDownArrow(30, 10);
  EXPECT_EQ(board_.Pixel(18, 16), SystemColour(test::kUpArrowIndex));
  EXPECT_EQ(board_.Pixel(18, 11), SystemColour(test::kUpArrowIndex));  // the tip
  EXPECT_EQ(board_.Pixel(38, 11), SystemColour(test::kDownArrowIndex));
  EXPECT_EQ(board_.Pixel(30, 10), 0);  // transparent around it
  // Without a board nothing is drawn and nothing fails.
  graphic_.SetBoard(nullptr);
  graphic_.DrawUpArrow(0, 0);
  graphic_.DrawScreenFrame();
}

class LoadSystemGraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("zorv-system-graphic-" + std::to_string(std::random_device{}()));
    fs::remove_all(folder_);
    for (const char* sub : {"System", "SYSTEM2", "frame"}) fs::create_directories(folder_ / sub);
    test::WriteXyzFile((folder_ / "System" / "Blue.XYZ").string(), test::MakeSystemBitmap());
    test::WriteXyzFile((folder_ / "SYSTEM2" / "gauges.xyz").string(), test::MakeSystem2Bitmap());
    TAuroraBitmap frame;
    frame.SetFormat(TAuroraPixelFormat::pf8bit, 320, 240);
    frame.Palette[7] = {255, 0, 0};
    frame.Row(0)[0] = 7;
    test::WriteXyzFile((folder_ / "frame" / "Border.xyz").string(), frame);
    GameAssets() = TAssetLookup(folder_.string(), "");
  }
  void TearDown() override {
    GameAssets() = TAssetLookup();
    fs::remove_all(folder_);
  }
  fs::path folder_;
};

TEST_F(LoadSystemGraphicsTest, FindsEveryPictureWhateverItsCase) {
  TLcfSystemGraphic graphic;
  graphic.LoadSystemGraphics("blue", "Gauges", "border");
  EXPECT_EQ(graphic.SystemSheet().Pixel(16, 32), test::kShadowIndex);
  EXPECT_EQ(graphic.System2Sheet().Pixel(0, 80), test::kBattleDigitFirst);
  // The overlay holds system 2 from row 64: gauge row 2.
  EXPECT_EQ(graphic.GaugeOverlaySheet().Width(), 80);
  EXPECT_EQ(graphic.GaugeOverlaySheet().Height(), 16);
  EXPECT_EQ(graphic.GaugeOverlaySheet().Pixel(20, 5), test::kGaugePieceFirst + 10 + 1);
  EXPECT_EQ(graphic.GaugeOverlaySheet().Opacity, 96);
  ASSERT_TRUE(graphic.FrameLoaded());
  TAuroraBoard board(320, 240);
  graphic.SetBoard(&board);
  graphic.DrawScreenFrame();
  EXPECT_EQ(board.Pixel(0, 0), Rgb565(31, 0, 0));

  // Without a frame name the frame is dropped; without a second graphic
  // system 2 is empty.
  graphic.LoadSystemGraphics("Blue", "", "");
  EXPECT_FALSE(graphic.FrameLoaded());
  EXPECT_TRUE(graphic.System2Sheet().RectIsClear(graphic.System2Sheet().BoundsRect()));
  EXPECT_EQ(graphic.System2Sheet().Width(), 80);
}

TEST_F(LoadSystemGraphicsTest, AMissingPictureRaises) {
  TLcfSystemGraphic graphic;
  EXPECT_THROW(graphic.LoadSystemGraphics("Red", "", ""), std::exception);
  EXPECT_THROW(graphic.LoadSystemGraphics("Blue", "", "NoFrame"), std::exception);
  // A name that would leave the game folder finds nothing and loads nothing.
  EXPECT_NO_THROW(graphic.LoadSystemGraphics("..\\..\\etc\\passwd", "", ""));
}

}  // namespace
}  // namespace zorv
