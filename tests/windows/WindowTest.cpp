// The window base: opening and closing, the cursor and its blinking, cursor
// movement, scrolling and the scroll arrows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "graphics/SystemGraphicMaker.h"
#include "windows/WindowTestSupport.h"

namespace zorv {
namespace {

using platform::Key;
using test::TTextListWindow;

class WindowTest : public test::WindowFixture {
 protected:
  // A one-column list at (0, 0) of `count` lines.
  void SetUpList(TTextListWindow& window, int width, int height, int count, bool animate = false) {
    window.Lines.clear();
    for (int i = 0; i < count; ++i) window.Lines.push_back("Line " + std::to_string(i));
    window.Setup(0, 0, width, height, animate);
    window.ItemCount = count;
    window.Refresh();
  }

  // The cursor frame drawn on an item (its top-left corner piece), or -1.
  static int CursorFrameAt(TLcfWindow& window, int index) {
    const TRect place = window.ItemRect(index);
    const uint8_t pixel = window.WindowSheet().Pixel(place.Left, place.Top);
    if (pixel == test::kCursorPieceFirst) return 0;
    if (pixel == test::kCursorPieceFirst + 16) return 1;
    return -1;
  }

  // The pixels where the sheet differs from the window's clean sheet: the
  // contents and the cursor.
  static std::vector<uint8_t> Overlay(TLcfWindow& window) {
    std::vector<uint8_t> pixels;
    TAuroraSheet& sheet = window.WindowSheet();
    for (int y = 0; y < sheet.Height(); ++y) {
      for (int x = 0; x < sheet.Width(); ++x) {
        const uint8_t pixel = sheet.Pixel(x, y);
        pixels.push_back(pixel != window.CleanSheet().Pixel(x, y) ? pixel : 0);
      }
    }
    return pixels;
  }
};

TEST_F(WindowTest, OpeningAndClosingSquashTheWindow) {
  TTextListWindow window;
  SetUpList(window, 100, 64, 3, true);
  std::vector<int> heights{window.TargetRect().Height()};
  for (int frame = 0; frame < 8; ++frame) {
    window.Update();
    heights.push_back(window.TargetRect().Height());
  }
  EXPECT_EQ(heights, std::vector<int>({0, 10, 20, 28, 38, 46, 56, 64, 64}));
  EXPECT_TRUE(window.IsOpen());
  // Squashed about the middle: top and bottom cut alike.
  EXPECT_EQ(window.TargetRect(), (TRect{0, 0, 100, 64}));

  window.StartClosing();
  EXPECT_FALSE(window.IsOpen());
  heights = {window.TargetRect().Height()};
  while (window.IsSetUp()) {
    window.Update();
    if (window.IsSetUp()) heights.push_back(window.TargetRect().Height());
  }
  EXPECT_EQ(heights, std::vector<int>({56, 46, 38, 28, 20, 10, 0}));
  EXPECT_EQ(window.OpenState(), 0);
  EXPECT_EQ(window.CloseState(), 0);
  // A released window neither updates nor draws anything.
  window.Update();
  window.Draw();
  for (int y = 0; y < 64; ++y) ASSERT_EQ(Board().Pixel(50, y), 0);
}

TEST_F(WindowTest, AnOpeningWindowIsDrawnSquashedOnTheBoard) {
  TTextListWindow window;
  SetUpList(window, 100, 64, 3, true);
  window.Update();  // open state 2: rows 27 to 37
  window.Draw();
  EXPECT_EQ(Board().Pixel(50, 26), 0);
  EXPECT_NE(Board().Pixel(50, 27), 0);
  EXPECT_NE(Board().Pixel(50, 36), 0);
  EXPECT_EQ(Board().Pixel(50, 37), 0);
  // The frame's top row is the first row drawn.
  EXPECT_EQ(Board().Pixel(50, 27), SystemColour(static_cast<uint8_t>(test::kFramePieceFirst + 1)));
}

TEST_F(WindowTest, TheCursorBlinksOnlyWithInput) {
  TTextListWindow window;
  SetUpList(window, 100, 64, 3);
  EXPECT_EQ(CursorFrameAt(window, 0), -1);
  window.SetInputEnabled(true);
  EXPECT_TRUE(window.Active());
  std::vector<int> frames;
  for (int frame = 0; frame < 40; ++frame) {
    NextFrame();
    window.Update();
    frames.push_back(CursorFrameAt(window, 0));
  }
  for (int frame = 0; frame < 40; ++frame) EXPECT_EQ(frames[static_cast<size_t>(frame)], frame / 10 % 2) << frame;

  // Merely active: frame 1, still.
  window.SetInputEnabled(false);
  EXPECT_TRUE(window.Active());
  for (int frame = 0; frame < 25; ++frame) {
    NextFrame();
    window.Update();
    ASSERT_EQ(CursorFrameAt(window, 0), 1) << frame;
  }
  window.SetActive(false);
  EXPECT_EQ(CursorFrameAt(window, 0), -1);
}

TEST_F(WindowTest, RefreshAndSetCursorLeaveTheCursorToItsNextBlink) {
  const struct {
    const char* what;
    void (*action)(TLcfWindow&);
    int cursor, top_row;
  } cases[] = {
      {"refresh", [](TLcfWindow& w) { w.Refresh(); }, 0, 0},
      {"cursor within the view", [](TLcfWindow& w) { w.SetCursor(2); }, 2, 0},
      {"cursor below the view, which scrolls", [](TLcfWindow& w) { w.SetCursor(7); }, 7, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TTextListWindow window;
    SetUpList(window, 100, 64, 10);  // 3 visible rows
    window.SetInputEnabled(true);
    Run(window, 3);  // the blink counter at 3
    ASSERT_EQ(CursorFrameAt(window, 0), 0);
    c.action(window);
    ASSERT_EQ(window.Cursor(), c.cursor);
    ASSERT_EQ(window.TopRow(), c.top_row);
    const auto no_cursor = [&] {
      for (int i = c.top_row; i < c.top_row + 3; ++i) {
        if (CursorFrameAt(window, i) != -1) return false;
      }
      return true;
    };
    EXPECT_TRUE(no_cursor()) << "right after";
    for (int frame = 3; frame < 10; ++frame) {
      Run(window, 1);
      ASSERT_TRUE(no_cursor()) << "blink counter " << frame;
    }
    Run(window, 1);  // the tenth frame: the cursor's second picture
    EXPECT_EQ(CursorFrameAt(window, c.cursor), 1);
  }
}

TEST_F(WindowTest, AShortListWrapsAndALongOneStops) {
  TTextListWindow window;
  SetUpList(window, 100, 144, 5);  // 8 visible rows
  ASSERT_EQ(window.VisibleRows(), 8);
  window.SetInputEnabled(true);
  window.SetCursor(4);
  Tap(Key::Down, window);
  EXPECT_EQ(window.Cursor(), 0);
  Tap(Key::Up, window);
  EXPECT_EQ(window.Cursor(), 4);

  SetUpList(window, 100, 144, 20);
  window.SetInputEnabled(true);
  window.SetCursor(19);
  EXPECT_EQ(window.TopRow(), 12);
  Tap(Key::Down, window);
  EXPECT_EQ(window.Cursor(), 19);
  window.SetCursor(0);
  EXPECT_EQ(window.TopRow(), 0);
  Tap(Key::Up, window);
  EXPECT_EQ(window.Cursor(), 0);
  // Past the end: the last item.
  window.SetCursor(45);
  EXPECT_EQ(window.Cursor(), 19);
}

TEST_F(WindowTest, MovingBelowTheLastVisibleRowSlidesTheContentsUp) {
  TTextListWindow window;
  SetUpList(window, 100, 144, 20);
  window.SetInputEnabled(true);
  window.SetCursor(7);
  Run(window, 1);
  EXPECT_EQ(CursorFrameAt(window, 7), 0);
  // The finished picture, to compare the slide with.
  TTextListWindow settled;
  SetUpList(settled, 100, 144, 20);
  settled.SetTopRow(1);
  const std::vector<uint8_t> final_overlay = Overlay(settled);

  platform_.InjectKey(Key::Down, true);
  NextFrame();
  window.Update();
  platform_.InjectKey(Key::Down, false);
  EXPECT_EQ(window.Cursor(), 8);
  EXPECT_EQ(window.TopRow(), 1);
  std::vector<int> offsets{window.ScrollOffset()};
  for (int frame = 0; frame < 4; ++frame) {
    if (window.ScrollOffset() == -8) {
      // Half-way: the contents stand 8 pixels lower than when settled,
      // inside the rows between the margins.
      window.ComposeScroll();
      const std::vector<uint8_t> overlay = Overlay(window);
      for (int y = 16; y < 8 + 8 * 16; ++y) {
        for (int x = 0; x < 100; ++x) {
          ASSERT_EQ(overlay[static_cast<size_t>(y * 100 + x)], final_overlay[static_cast<size_t>((y - 8) * 100 + x)])
              << x << "," << y;
        }
      }
    }
    NextFrame();
    window.Update();
    offsets.push_back(window.ScrollOffset());
  }
  EXPECT_EQ(offsets, std::vector<int>({-16, -12, -8, -4, 0}));
  // The slide's last frame shows the rows without the cursor; the next
  // brings the cursor back.
  EXPECT_EQ(CursorFrameAt(window, 8), -1);
  EXPECT_EQ(Overlay(window), final_overlay);
  Run(window, 1);
  EXPECT_EQ(CursorFrameAt(window, 8), 0);

  // And back up: the row above slides in from the top.
  window.SetCursor(1);
  Tap(Key::Up, window);
  EXPECT_EQ(window.Cursor(), 0);
  EXPECT_EQ(window.TopRow(), 0);
  EXPECT_EQ(window.ScrollOffset(), 12);
}

TEST_F(WindowTest, TwoColumnsMoveByRowsAndStopAtTheLastItem) {
  TTextListWindow window;
  window.Columns = 2;
  SetUpList(window, 200, 64, 7);  // 3 visible rows of 2
  window.SetInputEnabled(true);
  struct MoveCase {
    int from;
    Key key;
    int to;
  };
  for (const MoveCase& c : {MoveCase{5, Key::Down, 6}, MoveCase{6, Key::Down, 6}, MoveCase{0, Key::Down, 2},
                            MoveCase{3, Key::Up, 1}, MoveCase{1, Key::Up, 1}, MoveCase{2, Key::Right, 3},
                            MoveCase{6, Key::Right, 6}, MoveCase{2, Key::Left, 1}, MoveCase{0, Key::Left, 0}}) {
    window.SetCursor(c.from);
    while (window.ScrollOffset() != 0) Run(window, 1);
    Tap(c.key, window);
    EXPECT_EQ(window.Cursor(), c.to) << c.from << " " << platform::KeyName(c.key);
  }
  // Moving onto the fourth row scrolls by one row.
  window.SetCursor(4);
  EXPECT_EQ(window.TopRow(), 0);
  Tap(Key::Down, window);
  EXPECT_EQ(window.Cursor(), 6);
  EXPECT_EQ(window.TopRow(), 1);
}

TEST_F(WindowTest, AnEmptyListKeepsTheCursorAtZero) {
  TTextListWindow window;
  SetUpList(window, 100, 64, 0);
  window.SetInputEnabled(true);
  for (Key key : {Key::Down, Key::Up, Key::Down}) {
    Tap(key, window);
    EXPECT_EQ(window.Cursor(), 0);
  }
  window.Columns = 2;
  SetUpList(window, 100, 64, 0);
  window.SetInputEnabled(true);
  for (Key key : {Key::Right, Key::Down, Key::Left}) {
    Tap(key, window);
    EXPECT_EQ(window.Cursor(), 0);
  }
  EXPECT_TRUE(window.ContentsSheet().RectIsClear(window.ContentsSheet().BoundsRect()));
}

TEST_F(WindowTest, ScrollArrowsBlinkTwentyFramesOnTwentyOff) {
  TTextListWindow window;
  SetUpList(window, 100, 144, 20);
  // The down arrow's tip, 6 rows into its 8 (x + width / 2 - 8 + 7).
  const auto down_arrow_shown = [this] { return Board().Pixel(50, 136 + 6) == SystemColour(test::kDownArrowIndex); };
  const auto up_arrow_shown = [this] { return Board().Pixel(50, 1) == SystemColour(test::kUpArrowIndex); };
  std::vector<bool> shown;
  for (int frame = 0; frame < 80; ++frame) {
    NextFrame();
    Board().Clear();
    window.Update();
    window.Draw();
    shown.push_back(down_arrow_shown());
    ASSERT_FALSE(up_arrow_shown()) << frame;
  }
  // The frame counter is 1 on the first frame.
  for (int frame = 0; frame < 80; ++frame)
    EXPECT_EQ(shown[static_cast<size_t>(frame)], (frame + 1) / 20 % 2 == 0) << frame;

  // Scrolled to the end: only the up arrow.
  window.SetCursor(19);
  Board().Clear();
  while (window.FrameCounter() / 20 % 2 != 0) window.Update();
  window.Draw();
  EXPECT_TRUE(up_arrow_shown());
  EXPECT_FALSE(down_arrow_shown());
}

TEST_F(WindowTest, TranslucentWindowsDrawTheirBackgroundApart) {
  DataBase().Battle.Translucent = true;
  struct ModeCase {
    uint8_t scene;
    int hidden;
    bool translucent;
  };
  for (const ModeCase& c : {ModeCase{kSceneField, 0, true}, ModeCase{kSceneBattle, 0, true},
                            ModeCase{kSceneMenu, 0, false}, ModeCase{kSceneField, 1, true}}) {
    system_->Scene = c.scene;
    system_->MessageBackgroundHidden = c.hidden;
    TTextListWindow window;
    SetUpList(window, 64, 48, 0);
    // The window sheet holds the frame, and the background only when opaque.
    EXPECT_EQ(window.WindowSheet().Pixel(32, 24) != 0, !c.translucent) << int{c.scene};
    EXPECT_EQ(window.WindowSheet().Pixel(32, 1), test::kFramePieceFirst + 1) << int{c.scene};
    Board().FillRect(Board().BoundsRect(), 255, 255, 255);
    window.Draw();
    const uint16_t inside = Board().Pixel(32, 24);
    if (!c.translucent) {
      EXPECT_EQ(inside, SystemColour(window.CleanSheet().Pixel(32, 24)));
    } else if (c.hidden == 0) {
      // Blended at opacity 160 over white: neither the one nor the other.
      EXPECT_EQ(window.BackgroundSheet().Opacity, TLcfWindow::kTranslucentOpacity);
      EXPECT_NE(inside, Rgb565(31, 63, 31));
      EXPECT_NE(inside, SystemColour(Graphic().SystemSheet().Pixel(24, 24)));
    } else {
      // The message-transparency setting leaves the background out.
      EXPECT_EQ(inside, Rgb565(31, 63, 31));
    }
  }
}

// An opaque window is drawn in one pass over its plain background: the
// board must come out as the background's draw and the window's over it
// would leave it, whole or squashed, at every fade level, and again once the
// background has been written into.
TEST_F(WindowTest, AnOpaqueWindowLooksAsItsTwoSheetsDrawnInTurn) {
  system_->Scene = kSceneMenu;
  TTextListWindow window;
  SetUpList(window, 96, 64, 3, true);
  // Some of the window sheet left clear, where the background shows.
  window.WindowSheet().FillRect({20, 20, 60, 30}, 0);
  // A system graphic whose colour 0 is not black: the window's own colour 0
  // must never show.
  window.WindowSheet().Palette[0] = {90, 30, 200};
  window.WindowSheet().UpdateColorTable();
  // The background as the window's set-up makes it, drawn alongside.
  TAuroraSheet background;
  background.SetSize(96, 64);
  background.Clear();
  TAuroraBoard expected(Board().Width(), Board().Height());
  const auto check = [&](int brightness, const char* what) {
    for (TAuroraBoard* board : {&Board(), &expected}) {
      board->Brightness = brightness;
      for (int y = 0; y < board->Height(); ++y) {
        for (int x = 0; x < board->Width(); ++x) board->Row(y)[x] = static_cast<uint16_t>(x * 97 + y * 13);
      }
    }
    window.Draw();
    const TRect target = window.TargetRect();
    expected.StretchDraw(target, background, background.BoundsRect());
    expected.StretchDraw(target, window.WindowSheet(), window.WindowSheet().BoundsRect());
    int differing = 0;
    for (int y = 0; y < expected.Height(); ++y) {
      for (int x = 0; x < expected.Width(); ++x) differing += Board().Pixel(x, y) != expected.Pixel(x, y) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0) << what << " at brightness " << brightness;
    EXPECT_TRUE(window.WindowSheet().Transparent) << what;
  };
  window.Update();  // squashed while it opens
  check(100, "opening");
  Run(window, 8);
  ASSERT_TRUE(window.IsOpen());
  // The fade level changes between draws; white fades show the background.
  for (int brightness : {100, 40, 200, 170}) check(brightness, "open");
  // The clear part shows the background's colour, which a fade to white
  // makes other than black.
  EXPECT_EQ(Board().Pixel(30, 24), background.ColorTable[0]);
  EXPECT_NE(background.ColorTable[0], 0);
  check(100, "open");

  TAuroraSheet& written = window.BackgroundSheet();
  written.Palette[7] = {200, 100, 50};
  written.UpdateColorTable();
  written.FillRect({0, 22, 96, 26}, 7);
  background.Palette[7] = {200, 100, 50};
  background.UpdateColorTable();
  background.FillRect({0, 22, 96, 26}, 7);
  check(100, "written");
  check(60, "written");
  EXPECT_EQ(Board().Pixel(30, 24), background.ColorTable[7]);
}

TEST_F(WindowTest, DirectStringsShowAtOnceOnlyOnTheFirstRow) {
  TTextListWindow window;
  SetUpList(window, 100, 64, 0);
  window.DrawString(8, 8, true, 0, "Hello");
  const std::vector<uint8_t> with_text = Overlay(window);
  EXPECT_NE(std::count_if(with_text.begin(), with_text.end(), [](uint8_t p) { return p != 0; }), 0);
  // Not direct: only the contents change until the item is redrawn.
  window.Refresh();
  window.DrawString(8, 8, false, 0, "Hello");
  const std::vector<uint8_t> hidden = Overlay(window);
  EXPECT_EQ(std::count_if(hidden.begin(), hidden.end(), [](uint8_t p) { return p != 0; }), 0);
  EXPECT_FALSE(window.ContentsSheet().RectIsClear(window.ContentsSheet().BoundsRect()));
}

}  // namespace
}  // namespace zorv
