/*
 * Checks that the headless platform behaves the same on every run: time, keys, joystick and window
 * state change through calls, not through the machine it runs on. Each test builds its own
 * platform, drives it with injected input or clock steps, and reads the result back through the
 * platform's own queries. The virtual clock ties much of it together: waiting moves it, and the
 * calendar time and the timers follow it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"

namespace zorv::platform {
namespace {

TEST(HeadlessPlatformTest, ClockMovesOnlyWhenTheGameWaits) {
  HeadlessPlatform platform;
  // Exact comparison works here because 0, 5 and 6.5 have exact binary representations.
  EXPECT_EQ(platform.Milliseconds(), 0.0);
  EXPECT_EQ(platform.Milliseconds(), 0.0);
  platform.Sleep(5);
  EXPECT_EQ(platform.Milliseconds(), 5.0);
  platform.AdvanceClock(1.5);
  EXPECT_EQ(platform.Milliseconds(), 6.5);
  // A busy wait ends just past its deadline, and never goes back.
  platform.WaitBriefly(1000.0 / 60.0);
  EXPECT_GT(platform.Milliseconds(), 1000.0 / 60.0);
  EXPECT_LE(platform.Milliseconds(), 1000.0 / 60.0 + 0.001);
  const double now = platform.Milliseconds();
  // The deadline of 3 ms lies behind the clock, which stands near 16.667 ms. The wait must still
  // move it, by at most a microsecond, so that a loop polling the clock makes progress.
  platform.WaitBriefly(3.0);
  EXPECT_GT(platform.Milliseconds(), now);
  EXPECT_LE(platform.Milliseconds(), now + 0.001);
}

TEST(HeadlessPlatformTest, LocalTimeIsAFixedStartMovedOnByTheVirtualClock) {
  struct Case {
    double ms;  // virtual clock
    LocalDateTime expected;
  };
  constexpr double kSecond = 1000, kDay = 86400 * kSecond;
  // Steps from the start, across a leap day, into the next year.
  const std::vector<Case> cases = {
      {0, {2000, 1, 1, 0, 0, 0}},
      {999.999, {2000, 1, 1, 0, 0, 0}},
      {1 * kSecond, {2000, 1, 1, 0, 0, 1}},
      {3661 * kSecond, {2000, 1, 1, 1, 1, 1}},
      {kDay - 1, {2000, 1, 1, 23, 59, 59}},
      {kDay, {2000, 1, 2, 0, 0, 0}},
      {59 * kDay + 12 * 3600 * kSecond, {2000, 2, 29, 12, 0, 0}},
      {60 * kDay, {2000, 3, 1, 0, 0, 0}},
      {366 * kDay + 61 * kSecond, {2001, 1, 1, 0, 1, 1}},
  };
  HeadlessPlatform platform;
  double now = 0;
  for (const Case& c : cases) {
    // AdvanceClock takes a step, not a time, so the cases must stay in rising order. 59 days after
    // 1 January is 29 February, as 31 + 28 = 59, and 60 days after is 1 March.
    platform.AdvanceClock(c.ms - now);
    now = c.ms;
    const LocalDateTime t = platform.LocalTime();
    const LocalDateTime& e = c.expected;
    EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute, t.second}),
              std::vector<int>({e.year, e.month, e.day, e.hour, e.minute, e.second}))
        << c.ms << " ms";
  }
  // A second platform starts over: nothing of the first or of the machine's
  // clock shows.
  HeadlessPlatform other;
  EXPECT_EQ(other.LocalTime().year, 2000);
  EXPECT_EQ(other.LocalTime().second, 0);
}

TEST(HeadlessPlatformTest, TimersFireInTimeOrderReadingTheirDueTime) {
  HeadlessPlatform platform;
  std::vector<std::pair<int, double>> ticks;
  auto fast = platform.StartTimer(10, [&] { ticks.push_back({10, platform.Milliseconds()}); });
  auto slow = platform.StartTimer(25, [&] { ticks.push_back({25, platform.Milliseconds()}); });
  ASSERT_NE(fast, nullptr);
  ASSERT_NE(slow, nullptr);
  // One step over several due times must run the callbacks one by one, each seeing its own due
  // time and not 50. At 50 both timers are due, and the one started first is expected first.
  platform.AdvanceClock(50);
  EXPECT_EQ(ticks, (std::vector<std::pair<int, double>>{
                       {10, 10}, {10, 20}, {25, 25}, {10, 30}, {10, 40}, {10, 50}, {25, 50}}));
  EXPECT_EQ(platform.Milliseconds(), 50.0);
  // A stopped timer no longer fires.
  fast.reset();
  ticks.clear();
  // The clock goes from 50 to 80: the slow timer is due at 75, while the stopped one would have
  // added 60, 70 and 80.
  platform.Sleep(30);
  EXPECT_EQ(ticks, (std::vector<std::pair<int, double>>{{25, 75}}));
  EXPECT_EQ(platform.StartTimer(0, [] {}), nullptr);
}

TEST(HeadlessPlatformTest, PresentKeepsTheLastPictureWhateverItsPitch) {
  HeadlessPlatform platform;
  const int pitch = 333;
  std::vector<uint16_t> pixels(static_cast<size_t>(pitch) * kScreenHeight, 0xFFFF);
  // Each pixel's value comes from its position, so a skewed row shows up. The check below compares
  // with the uncast value, so y must stay below 512 for y << 7 to fit in 16 bits.
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) pixels[y * pitch + x] = static_cast<uint16_t>(x ^ y << 7);
  }
  platform.Present(pixels.data(), pitch);
  ASSERT_EQ(platform.LastFrame().size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
  int wrong = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) wrong += platform.LastFrame()[y * kScreenWidth + x] != (x ^ y << 7);
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(platform.PresentCount(), 1);
}

TEST(HeadlessPlatformTest, InjectedKeysAreHeldAndReportedOncePerPress) {
  HeadlessPlatform platform;
  EXPECT_FALSE(platform.KeyHeld(Key::F4));
  platform.InjectKey(Key::F4, true);
  platform.InjectKey(Key::F4, true);  // still the same press
  EXPECT_TRUE(platform.KeyHeld(Key::F4));
  platform.InjectKey(Key::LeftAlt, true);
  platform.InjectKey(Key::Return, true);
  std::vector<KeyPress> presses = platform.PumpMessages();
  ASSERT_EQ(presses.size(), 3u);
  // The alt flag is taken when the key goes down: F4 came before LeftAlt, Return after it.
  EXPECT_EQ(presses[0].key, Key::F4);
  EXPECT_FALSE(presses[0].alt);
  EXPECT_EQ(presses[1].key, Key::LeftAlt);
  EXPECT_EQ(presses[2].key, Key::Return);
  EXPECT_TRUE(presses[2].alt);
  EXPECT_TRUE(platform.PumpMessages().empty());
  platform.InjectKey(Key::F4, false);
  EXPECT_FALSE(platform.KeyHeld(Key::F4));
  platform.InjectKey(Key::F4, true);
  EXPECT_EQ(platform.PumpMessages().size(), 1u);
  EXPECT_FALSE(platform.KeyHeld(Key::None));
  EXPECT_FALSE(platform.KeyHeld(Key::Count));
}

TEST(HeadlessPlatformTest, JoystickExistsOnlyWhenScripted) {
  HeadlessPlatform platform;
  EXPECT_FALSE(platform.JoystickCapabilities().has_value());
  EXPECT_FALSE(platform.ReadJoystick().has_value());
  platform.UseScriptedJoystick();
  const std::optional<JoystickCaps> caps = platform.JoystickCapabilities();
  ASSERT_TRUE(caps.has_value());
  std::optional<JoystickState> state = platform.ReadJoystick();
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->x, (caps->xmin + caps->xmax) / 2);
  EXPECT_EQ(state->buttons, 0u);
  platform.InjectJoystickDirection(3, true);
  platform.InjectJoystickDirection(2, true);
  platform.InjectJoystickButton(5, true);
  state = platform.ReadJoystick();
  // Direction 3 gives xmin, 2 gives ymax and 1 gives xmax; buttons count from 1, so button 5 sets
  // bit 4.
  EXPECT_EQ(state->x, caps->xmin);
  EXPECT_EQ(state->y, caps->ymax);
  EXPECT_EQ(state->buttons, 1u << 4);
  platform.InjectJoystickDirection(3, false);
  platform.InjectJoystickDirection(1, true);
  platform.InjectJoystickButton(5, false);
  state = platform.ReadJoystick();
  EXPECT_EQ(state->x, caps->xmax);
  EXPECT_EQ(state->buttons, 0u);
}

TEST(HeadlessPlatformTest, WindowStateAndMessages) {
  HeadlessPlatform platform;
  EXPECT_TRUE(platform.Headless());
  EXPECT_TRUE(platform.Active());
  platform.SetActive(false);
  EXPECT_FALSE(platform.Active());
  // Waiting itself makes the window active again, so a loop that waits for activation ends without
  // a user.
  platform.WaitMessage();
  EXPECT_TRUE(platform.Active());
  EXPECT_FALSE(platform.CloseRequested());
  platform.RequestClose();
  EXPECT_TRUE(platform.CloseRequested());
  platform.SetScreenMode(true, false);
  EXPECT_TRUE(platform.FullScreen());
  EXPECT_FALSE(platform.Zoom());
  platform.SetTitle("Quest");
  EXPECT_EQ(platform.Title(), "Quest");
  platform.MessageBox("Quest", "Something went wrong.", true);
  // Just the text is kept; the caption and the error flag do not show in Messages.
  EXPECT_EQ(platform.Messages(), std::vector<std::string>({"Something went wrong."}));
}

}  // namespace
}  // namespace zorv::platform
