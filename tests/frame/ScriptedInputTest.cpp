/*
 * Feeds script text to the parser and plays the result on a headless platform, with no window or
 * real device. Parse turns lines of frame, input name and action into events ordered by frame, or
 * returns nothing and sets an error that starts with the line number. Apply is then called with a
 * rising frame number and passes each event that has come due to the platform, whose held keys,
 * buttons and joystick the tests read back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/ScriptedInput.h"
#include "platform/headless/HeadlessPlatform.h"

namespace zorv {
namespace {

using platform::Key;
using TDevice = TScriptedInput::TDevice;

struct BadScript {
  std::string text;
  std::string error_start;  // "LINE: ..."
};

TEST(ScriptedInputTest, BadLineIsRefusedWithItsNumber) {
  // The last case fails only because of its tap. A tap adds a release one frame after the press,
  // and the frame after 9223372036854775807 does not fit in 64 bits. The next test accepts a tap
  // one frame earlier.
  const std::vector<BadScript> cases = {
      {"10 Up down\n20 Up sideways\n", "2: "},
      {"# comment\n\n  \nUp down\n", "4: "},
      {"10 Up\n", "1: "},
      {"10\n", "1: "},
      {"0 Up down\n", "1: "},
      {"-3 Up down\n", "1: "},
      {"1x Up down\n", "1: "},
      {"99999999999999999999999 Up down\n", "1: "},
      {"5 Upp down\n", "1: "},
      {"5 Left  Shift down\n", "1: "},
      {"5 JoyButton7 down\n", "1: "},
      {"5 JoyButton0 down\n", "1: "},
      {"1 Up down\r\n2 Up up\r\n3 Nope tap\r\n", "3: "},
      {"9223372036854775807 Z tap\n", "1: "},
  };
  for (const BadScript& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(TScriptedInput::Parse(c.text, error).has_value());
    EXPECT_EQ(error.substr(0, c.error_start.size()), c.error_start) << error;
    EXPECT_GT(error.size(), c.error_start.size());
  }
}

TEST(ScriptedInputTest, ReadsKeyNamesWithSpacesDevicesAndComments) {
  const std::string text =
      "# walk down, then talk\n"
      "10 Down down   # hold\n"
      "\t40\tDown\tup\n"
      "12 Left Shift down\n"
      "13 Keypad 2 tap\n"
      "14 keypad enter down\n"
      "15 MouseLeft down\n"
      "16 JoyButton6 down\n"
      "17 JoyLeft down\n"
      "9223372036854775806 Z tap\n";
  std::string error;
  const std::optional<TScriptedInput> script = TScriptedInput::Parse(text, error);
  ASSERT_TRUE(script.has_value()) << error;
  struct Expected {
    long long frame;
    TDevice device;
    int code;
    bool down;
  };
  // Sorted by frame, so the release at 40, third in the text, comes after 17. Events of one frame
  // keep the order of their lines: the tap at 13 puts its release at 14, ahead of the keypad enter
  // press written below it.
  const std::vector<Expected> expected = {
      {10, TDevice::Keyboard, static_cast<int>(Key::Down), true},
      {12, TDevice::Keyboard, static_cast<int>(Key::LeftShift), true},
      {13, TDevice::Keyboard, static_cast<int>(Key::Keypad2), true},
      {14, TDevice::Keyboard, static_cast<int>(Key::Keypad2), false},
      {14, TDevice::Keyboard, static_cast<int>(Key::KeypadEnter), true},
      {15, TDevice::Mouse, 0, true},
      {16, TDevice::JoyButton, 6, true},
      {17, TDevice::JoyDirection, 3, true},
      {40, TDevice::Keyboard, static_cast<int>(Key::Down), false},
      {9223372036854775806LL, TDevice::Keyboard, static_cast<int>(Key::Z), true},
      {9223372036854775807LL, TDevice::Keyboard, static_cast<int>(Key::Z), false},
  };
  // This has to stop the test on a mismatch, since the loop below indexes both lists by the
  // expected size.
  ASSERT_EQ(script->Events().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const TScriptedInput::TEvent& event = script->Events()[i];
    EXPECT_EQ(event.Frame, expected[i].frame);
    EXPECT_EQ(event.Device, expected[i].device);
    EXPECT_EQ(event.Code, expected[i].code);
    EXPECT_EQ(event.Down, expected[i].down);
  }
  EXPECT_TRUE(script->UsesJoystick());
}

TEST(ScriptedInputTest, ApplyHoldsAndReleasesByFrame) {
  std::string error;
  std::optional<TScriptedInput> script = TScriptedInput::Parse(
      "3 Return tap\n"
      "3 Left Shift down\n"
      "5 Left Shift up\n"
      "4 MouseRight down\n"
      "4 JoyUp down\n"
      "4 JoyButton2 down\n",
      error);
  ASSERT_TRUE(script.has_value()) << error;
  EXPECT_TRUE(script->UsesJoystick());
  platform::HeadlessPlatform platform;
  platform.UseScriptedJoystick();
  std::vector<std::string> seen;
  // The script lists frame 5 before frame 4 on purpose; playback must still follow the frames. The
  // tap of Return at 3 is held for that frame alone, because its release falls due at 4.
  for (long long frame = 1; frame <= 6; ++frame) {
    script->Apply(platform, frame);
    std::string state;
    if (platform.KeyHeld(Key::Return)) state += "Return ";
    if (platform.KeyHeld(Key::LeftShift)) state += "Shift ";
    if (platform.MouseButtonHeld(1)) state += "MouseRight ";
    const auto joy = platform.ReadJoystick();
    if (joy && joy->y == 0) state += "JoyUp ";
    // Button numbers start at 1 and the mask's bits at 0, so button 2 is the bit of value 2.
    if (joy && (joy->buttons & 2u)) state += "Button2 ";
    seen.push_back(state);
  }
  EXPECT_EQ(seen, std::vector<std::string>({"", "", "Return Shift ", "Shift MouseRight JoyUp Button2 ",
                                            "MouseRight JoyUp Button2 ", "MouseRight JoyUp Button2 "}));
  // A press is reported once to the message pump, for the display's keys.
  script = TScriptedInput::Parse("1 F12 down\n2 F12 up\n3 F12 down\n", error);
  ASSERT_TRUE(script.has_value());
  platform::HeadlessPlatform fresh;
  // Nothing pumps between the frames, so presses pile up until the single call below. The release
  // at 2 makes the press at 3 a new one; releases themselves are not reported, which leaves two
  // entries, and pumping empties the list.
  for (long long frame = 1; frame <= 3; ++frame) script->Apply(fresh, frame);
  const std::vector<platform::KeyPress> presses = fresh.PumpMessages();
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[0].key, Key::F12);
  EXPECT_EQ(presses[1].key, Key::F12);
  EXPECT_TRUE(fresh.PumpMessages().empty());
}

TEST(ScriptedInputTest, ALateFrameAppliesEveryEarlierEvent) {
  std::string error;
  std::optional<TScriptedInput> script = TScriptedInput::Parse("2 X down\n4 X up\n6 Z down\n", error);
  ASSERT_TRUE(script.has_value());
  platform::HeadlessPlatform platform;
  // Frames 1 to 4 are skipped. The press of X at 2 and its release at 4 must both run, in that
  // order, or X would stay held; Z is not due until 6.
  script->Apply(platform, 5);
  EXPECT_FALSE(platform.KeyHeld(Key::X));
  EXPECT_FALSE(platform.KeyHeld(Key::Z));
  script->Apply(platform, 6);
  EXPECT_TRUE(platform.KeyHeld(Key::Z));
}

}  // namespace
}  // namespace zorv
