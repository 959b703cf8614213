// The display's frame clock, keys and idle processing, against a clock that
// moves only when the display sleeps or waits (or the test says so).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

#include "graphics/AuroraDraw.h"
#include "platform/FakePlatform.h"

namespace zorv {
namespace {

using platform::Key;
using testing::FakePlatform;

constexpr double kFrameMs = 1000.0 / 60.0;

int64_t Micros(double ms) { return std::llround(ms * 1000.0); }

// The first microsecond of the clock past `ms`.
int64_t FirstMicroAfter(double ms) { return static_cast<int64_t>(std::floor(ms * 1000.0)) + 1; }

class DisplayTest : public ::testing::Test {
 protected:
  DisplayTest() : display(platform) {
    display.SetFrameRate(60);
    display.SetMaxLag(20);
    display.Start();
  }

  // Waits for the next frame and returns when (in microseconds) it came.
  int64_t Release() {
    display.WaitFrame();
    return Micros(display.Elapsed());
  }

  FakePlatform platform;
  TAuroraDraw display;
};

TEST_F(DisplayTest, FrameKOfASecondComesWhenTheClockFirstPassesItsTime) {
  // Frame 0 is due at once; the sleep that starts every wait delays it 1 ms.
  EXPECT_LE(Release(), Micros(1.0));
  for (int k = 1; k < 60; ++k) {
    ASSERT_EQ(Release(), FirstMicroAfter(k * kFrameMs)) << "frame " << k;
  }
  // The 61st frame opens the next second exactly 1000 ms after the first.
  EXPECT_EQ(Release(), FirstMicroAfter(1000.0));
  for (int k = 1; k < 60; ++k) {
    ASSERT_EQ(Release(), FirstMicroAfter(1000.0 + k * kFrameMs)) << "frame " << 60 + k;
  }
}

TEST_F(DisplayTest, ScheduleDoesNotDriftOverManySeconds) {
  display.WaitFrame();
  for (int second = 1; second <= 30; ++second) {
    for (int k = 0; k < 59; ++k) display.WaitFrame();
    ASSERT_EQ(Release(), FirstMicroAfter(second * 1000.0)) << "second " << second;
  }
}

TEST_F(DisplayTest, LagCountsFramesBehindTheSchedule) {
  for (int i = 0; i < 10; ++i) display.WaitFrame();
  // Right after a frame came the next one is a frame time away.
  EXPECT_EQ(display.FrameLag(), -1);
  // A pass that takes 200 ms leaves 11 frames undone besides the one that
  // was running; 200 ms past the next frame's time the lag is 12.
  platform.Advance(200);
  EXPECT_EQ(display.FrameLag(), 11);
  platform.Advance(kFrameMs);
  EXPECT_EQ(display.FrameLag(), 12);
  display.ResetFrameClock();
  EXPECT_EQ(display.FrameLag(), 0);
}

TEST_F(DisplayTest, AStallIsCaughtUpOnTheSameSchedule) {
  for (int i = 0; i < 10; ++i) display.WaitFrame();
  const int64_t before = Release();  // frame 10
  platform.Advance(200);
  // The frames that fell due during the stall come at once (each wait still
  // sleeps its millisecond), then the old schedule goes on.
  std::vector<int64_t> releases;
  for (int i = 0; i < 20; ++i) releases.push_back(Release());
  int immediate = 0;
  while (immediate < 20 &&
         releases[immediate] - (immediate == 0 ? before + Micros(200) : releases[immediate - 1]) <= Micros(1.0)) {
    ++immediate;
  }
  EXPECT_EQ(immediate, 12);
  for (int i = immediate; i < 20; ++i) {
    EXPECT_EQ(releases[i], FirstMicroAfter((11 + i) * kFrameMs)) << "frame " << 11 + i;
  }
}

TEST_F(DisplayTest, AStallBeyondMaxLagRestartsTheSchedule) {
  for (int i = 0; i < 10; ++i) display.WaitFrame();
  platform.Advance(400);
  EXPECT_GT(display.FrameLag(), 20);
  const int64_t first = Release();
  // No catching up: the lag is gone and the next frame is a frame time later.
  EXPECT_LE(display.FrameLag(), 0);
  const int64_t second = Release();
  EXPECT_GE(second - first, Micros(kFrameMs) - 2);
  EXPECT_LE(second - first, Micros(kFrameMs) + 2);
}

TEST_F(DisplayTest, AWaitLongerThanTwoFrameTimesRestartsTheSchedule) {
  for (int i = 0; i < 10; ++i) display.WaitFrame();
  // The window is dragged for 100 ms (six frames, below the lag limit)
  // while the display waits for the next frame.
  bool dragged = false;
  platform.OnPump = [&] {
    if (!dragged) platform.Advance(100);
    dragged = true;
  };
  display.WaitFrame();
  const int64_t drag_end = Micros(display.Elapsed());
  platform.OnPump = nullptr;
  EXPECT_EQ(display.FrameLag(), 0);
  // The new schedule starts where the drag ended.
  Release();
  EXPECT_EQ(Release(), FirstMicroAfter(drag_end / 1000.0 + kFrameMs));
}

TEST_F(DisplayTest, AWaitOfUpToTwoFrameTimesKeepsTheSchedule) {
  for (int i = 0; i < 10; ++i) display.WaitFrame();
  bool dragged = false;
  platform.OnPump = [&] {
    if (!dragged) platform.Advance(30);
    dragged = true;
  };
  display.WaitFrame();  // frame 10, late by 14 ms
  platform.OnPump = nullptr;
  EXPECT_EQ(Release(), FirstMicroAfter(11 * kFrameMs));
  EXPECT_EQ(Release(), FirstMicroAfter(12 * kFrameMs));
}

TEST_F(DisplayTest, GameStandsStillWhileAnotherApplicationIsActive) {
  for (int i = 0; i < 10; ++i) display.WaitFrame();
  // 300 ms away (18 frames: below the lag limit, so only the return resets).
  platform.SetActive(false);
  platform.OnWaitMessage = [&] {
    platform.Advance(100);
    if (platform.MessageWaits() == 3) platform.SetActive(true);
  };
  const double left = display.Elapsed();
  display.WaitFrame();
  EXPECT_EQ(platform.MessageWaits(), 3);
  EXPECT_GE(display.Elapsed() - left, 300.0);
  EXPECT_LE(display.FrameLag(), 0);
  // Back on a schedule that starts at the return: no frames to catch up.
  const int64_t back = Micros(display.Elapsed());
  const int64_t next = Release();
  EXPECT_GE(next - back, Micros(kFrameMs) - Micros(2.0));
}

TEST_F(DisplayTest, ScreenKeysDoNothingWhileTheMainLoopIsNotRunning) {
  display.SetScreenMode(TScreenMode::smWindow);
  const bool zoom = display.ScreenZoom();
  for (Key key : {Key::F4, Key::F5, Key::F12}) platform.QueuePress(key);
  platform.QueuePress(Key::Return, true);
  EXPECT_NO_THROW(display.WaitFrame());
  EXPECT_EQ(display.ScreenMode(), TScreenMode::smWindow);
  EXPECT_EQ(display.ScreenZoom(), zoom);
  EXPECT_FALSE(platform.FullScreen());
}

struct ScreenKeyCase {
  Key key;
  bool alt;
  bool toggles_mode;
  bool toggles_zoom;
};

TEST_F(DisplayTest, ScreenKeysSwitchModeAndZoomWhileTheMainLoopRuns) {
  const std::vector<ScreenKeyCase> cases = {
      {Key::F4, false, true, false},      {Key::F4, true, false, false}, {Key::Return, true, true, false},
      {Key::Return, false, false, false}, {Key::F5, false, false, true}, {Key::F5, false, false, true},
      {Key::F3, false, false, false},
  };
  display.SetScreenMode(TScreenMode::smWindow);
  size_t index = 0;
  display.OnMain = [&] {
    for (; index < cases.size(); ++index) {
      const ScreenKeyCase& c = cases[index];
      SCOPED_TRACE(std::string(platform::KeyName(c.key)) + (c.alt ? " with Alt" : ""));
      const bool full = platform.FullScreen(), zoom = platform.Zoom();
      platform.QueuePress(c.key, c.alt);
      display.WaitFrame();
      EXPECT_EQ(platform.FullScreen(), c.toggles_mode ? !full : full);
      EXPECT_EQ(display.ScreenMode() == TScreenMode::smFullScreen, platform.FullScreen());
      EXPECT_EQ(platform.Zoom(), c.toggles_zoom ? !zoom : zoom);
      // A mode change restarts the schedule.
      if (c.toggles_mode || c.toggles_zoom) {
        EXPECT_LE(display.FrameLag(), 0);
      }
    }
    display.Close();
  };
  EXPECT_EQ(display.Run(), 0);
  EXPECT_EQ(index, cases.size());
}

TEST_F(DisplayTest, F12DuringTheMainLoopStartsItAgainWithoutAMessage) {
  int entries = 0;
  int frames_after_f12 = 0;
  display.OnMain = [&] {
    ++entries;
    if (entries == 1) {
      for (int i = 0; i < 5; ++i) display.WaitFrame();
      platform.QueuePress(Key::F12);
      for (;;) {
        display.WaitFrame();
        ++frames_after_f12;
      }
    }
    display.Close();
  };
  EXPECT_EQ(display.Run(), 0);
  EXPECT_EQ(entries, 2);
  EXPECT_EQ(frames_after_f12, 0);
  EXPECT_TRUE(platform.Messages().empty());
}

TEST_F(DisplayTest, ClosingTheWindowEndsSilently) {
  int entries = 0, frames = 0;
  display.OnMain = [&] {
    ++entries;
    for (;;) {
      if (++frames == 5) platform.RequestClose();
      display.WaitFrame();
    }
  };
  EXPECT_EQ(display.Run(), 0);
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(frames, 5);
  EXPECT_TRUE(platform.Messages().empty());
}

TEST_F(DisplayTest, MainLoopThatReturnsIsCalledAgainAfterOneFrame) {
  std::vector<long long> waited_at_entry;
  display.OnMain = [&] {
    waited_at_entry.push_back(display.FramesWaited());
    if (waited_at_entry.size() == 3) display.Close();
  };
  EXPECT_EQ(display.Run(), 0);
  EXPECT_EQ(waited_at_entry, std::vector<long long>({0, 1, 2}));
}

TEST_F(DisplayTest, ErrorIsShownCaptionedWithTheTitleAfterLeavingFullScreen) {
  struct Case {
    std::function<void()> fail;
    const char* message;
  };
  const std::vector<Case> cases = {
      {[] { throw std::runtime_error("Event script referenced a switch that does not exist."); },
       "Event script referenced a switch that does not exist."},
      {[] { throw std::bad_alloc(); }, "Insufficient memory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    FakePlatform local;
    TAuroraDraw draw(local);
    draw.ApplicationTitle = "Dragon Tale";
    draw.SetScreenMode(TScreenMode::smFullScreen);
    draw.Start();
    ASSERT_TRUE(local.FullScreen());
    draw.OnMain = c.fail;
    EXPECT_EQ(draw.Run(), 1);
    EXPECT_FALSE(local.FullScreen());
    ASSERT_EQ(local.Messages().size(), 1u);
    EXPECT_EQ(local.Messages()[0].Caption, "Dragon Tale");
    EXPECT_EQ(local.Messages()[0].Text, c.message);
    EXPECT_TRUE(local.Messages()[0].Error);
  }
}

TEST_F(DisplayTest, ScreenModeBeforeStartIsOnlyStored) {
  FakePlatform local;
  TAuroraDraw draw(local);
  draw.SetScreenMode(TScreenMode::smWindow);
  draw.SetScreenZoom(true);
  EXPECT_EQ(local.Title(), "");
  EXPECT_FALSE(local.Zoom());  // nothing applied yet
  draw.ApplicationTitle = "Quest";
  draw.Start();
  EXPECT_FALSE(local.FullScreen());
  EXPECT_TRUE(local.Zoom());
  EXPECT_EQ(local.Title(), "Quest");
}

}  // namespace
}  // namespace zorv
