/*
 * Drives TMultiInput with scripted key, mouse and joystick states and checks the key sets it
 * reports. Device state is injected into a platform object, the poll samples it, UpdateInput
 * latches the samples for the frame, and only then are Pressed, Triggered, Repeated and Direction
 * read. With HeadlessPlatform the poll can run from the clock, so a test either advances the clock
 * or calls Poll itself; the FakePlatform tests call Poll by hand. A check made before both poll
 * and latch would still see the previous frame's keys.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "input/MultiInput.h"
#include "platform/FakePlatform.h"
#include "platform/headless/HeadlessPlatform.h"

namespace zorv {
namespace {

using platform::Key;
using testing::FakePlatform;

// About 16.67 ms, longer than the 10 ms poll period, so a frame holds at least one poll. With a
// frame shorter than the period, a latch could come round without a fresh sample.
constexpr double kFrameMs = 1000.0 / 60.0;

// Builds a whole set to compare with, so a surplus key fails a test just as a missing one does.
TKeySet Keys(std::initializer_list<int> keys) {
  TKeySet set;
  for (int key : keys) set.Add(key);
  return set;
}

// Walks the key numbers upwards, so equal sets give equal text whatever order their keys were
// added in. A failure then prints key numbers, for example "2 14 ", instead of a raw object.
// Numbers from kGameKeyCount up are not looked at.
std::string Describe(TKeySet set) {
  std::string text;
  for (int key = 0; key < kGameKeyCount; ++key) {
    if (set.Has(key)) text += std::to_string(key) + " ";
  }
  // An empty set gets a word of its own, so that a failure message does not show a blank.
  return text.empty() ? "(none)" : text;
}

// One frame of the game: the clock moves a frame time (the 10 ms poll runs
// once or twice), then the main loop latches the keys.
void NextFrame(platform::HeadlessPlatform& platform, TMultiInput& input) {
  // The clock has to move first: UpdateInput only latches what earlier polls have collected.
  platform.AdvanceClock(kFrameMs);
  input.UpdateInput();
}

// One physical key with the complete list of game keys it must give; an empty list means that it
// gives none.
struct KeyTableCase {
  Key key;
  std::vector<int> game_keys;
};

// One input object serves all rows, so each row ends with the key released and latched. Several
// rows share a game key (Down, Keypad2 and J all give KeyDown); without the release it would still
// count as held in the next row and would be missing from Triggered.
TEST(MultiInputTest, EachKeyboardKeyGivesItsGameKeys) {
  const std::vector<KeyTableCase> cases = {
      {Key::Down, {KeyDown}},
      {Key::Keypad2, {KeyDown, KeyDigit0 + 2}},
      {Key::J, {KeyDown}},
      {Key::Left, {KeyLeft}},
      {Key::Keypad4, {KeyLeft, KeyDigit0 + 4}},
      {Key::H, {KeyLeft}},
      {Key::Right, {KeyRight}},
      {Key::Keypad6, {KeyRight, KeyDigit0 + 6}},
      {Key::L, {KeyRight}},
      {Key::Up, {KeyUp}},
      {Key::Keypad8, {KeyUp, KeyDigit0 + 8}},
      {Key::K, {KeyUp}},
      {Key::Space, {KeyDecision}},
      {Key::Return, {KeyDecision}},
      {Key::Z, {KeyDecision}},
      {Key::Escape, {KeyCancel}},
      {Key::Keypad0, {KeyCancel, KeyDigit0}},
      {Key::Insert, {KeyCancel}},
      {Key::X, {KeyCancel}},
      {Key::C, {KeyCancel}},
      {Key::V, {KeyCancel}},
      {Key::B, {KeyCancel}},
      {Key::N, {KeyCancel}},
      {Key::LeftShift, {KeyShift}},
      {Key::RightShift, {KeyShift}},
      {Key::LeftCtrl, {KeyCtrl}},
      {Key::RightCtrl, {KeyCtrl}},
      {Key::Digit0, {KeyDigit0}},
      {Key::Digit5, {KeyDigit0 + 5}},
      {Key::Digit9, {KeyDigit0 + 9}},
      {Key::Keypad1, {KeyDigit0 + 1}},
      {Key::Keypad3, {KeyDigit0 + 3}},
      {Key::Keypad5, {KeyDigit0 + 5}},
      {Key::Keypad7, {KeyDigit0 + 7}},
      {Key::Keypad9, {KeyDigit0 + 9}},
      {Key::KeypadPlus, {KeyPlus}},
      {Key::KeypadMinus, {KeyMinus}},
      {Key::KeypadMultiply, {KeyMultiply}},
      {Key::KeypadDivide, {KeyDivide}},
      {Key::KeypadPeriod, {KeyDecimal}},
      // Keys of no game key.
      {Key::A, {}},
      {Key::Tab, {}},
      {Key::F1, {}},
      {Key::F12, {}},
      {Key::LeftAlt, {}},
  };
  platform::HeadlessPlatform platform;
  TMultiInput input(platform);
  for (const KeyTableCase& c : cases) {
    SCOPED_TRACE(std::string(platform::KeyName(c.key)));
    TKeySet expected;
    for (int key : c.game_keys) expected.Add(key);
    platform.InjectKey(c.key, true);
    // Polling by hand makes the sample certain without moving the clock.
    input.Poll();
    input.UpdateInput();
    EXPECT_EQ(Describe(input.Pressed()), Describe(expected));
    EXPECT_EQ(Describe(input.Triggered()), Describe(expected));
    platform.InjectKey(c.key, false);
    input.Poll();
    input.UpdateInput();
    EXPECT_TRUE(input.Pressed().Empty());
  }
}

// The left button stays down through the second latch, so it is still in Pressed but no longer in
// Triggered, which holds just the button that is new in that frame.
TEST(MultiInputTest, MouseButtonsGiveTheirBits) {
  platform::HeadlessPlatform platform;
  TMultiInput input(platform);
  platform.InjectMouseButton(0, true);
  input.Poll();
  input.UpdateInput();
  EXPECT_EQ(input.Pressed(), Keys({MouseLeft}));
  platform.InjectMouseButton(1, true);
  input.Poll();
  input.UpdateInput();
  EXPECT_EQ(input.Pressed(), Keys({MouseLeft, MouseRight}));
  EXPECT_EQ(input.Triggered(), Keys({MouseRight}));
}

// Holds one key for 60 frames and notes the frame numbers at which it shows up as new and as
// repeated. Frame 0 is the first latch after the key went down.
TEST(MultiInputTest, HeldKeyTriggersOnceAndRepeatsOnFrames0_23_27_31) {
  platform::HeadlessPlatform platform;
  TMultiInput input(platform);
  NextFrame(platform, input);
  platform.InjectKey(Key::Return, true);
  std::vector<int> triggered_frames, repeated_frames;
  for (int frame = 0; frame < 60; ++frame) {
    NextFrame(platform, input);
    // Stops at the first frame that loses the key, since the lists gathered after that would mean
    // nothing.
    ASSERT_TRUE(input.Pressed().Has(KeyDecision)) << frame;
    if (input.Triggered().Has(KeyDecision)) triggered_frames.push_back(frame);
    if (input.Repeated().Has(KeyDecision)) repeated_frames.push_back(frame);
  }
  EXPECT_EQ(triggered_frames, std::vector<int>({0}));
  // The press itself counts, then comes a wait of 23 frames, then one repeat every 4 frames: 23 +
  // 9 * 4 = 59, which is the last frame of the loop.
  EXPECT_EQ(repeated_frames, std::vector<int>({0, 23, 27, 31, 35, 39, 43, 47, 51, 55, 59}));

  // Released and pressed again: the repeat starts over.
  platform.InjectKey(Key::Return, false);
  // The frame with the key up is needed: without it no poll would run between the release and the
  // new press, and the key would look held throughout.
  NextFrame(platform, input);
  EXPECT_TRUE(input.Repeated().Empty());
  platform.InjectKey(Key::Return, true);
  repeated_frames.clear();
  // 28 frames are numbered 0 to 27, just enough to see the first two repeats after the wait.
  for (int frame = 0; frame < 28; ++frame) {
    NextFrame(platform, input);
    if (input.Repeated().Has(KeyDecision)) repeated_frames.push_back(frame);
  }
  EXPECT_EQ(repeated_frames, std::vector<int>({0, 23, 27}));
}

// Down is held for frames 0 to 9 and Right joins it in the tenth frame after the press. The wait
// must start anew for Right: had Down's count gone on, the next repeat would come 23 - 10 = 13
// frames after Right went down, not 23.
TEST(MultiInputTest, RepeatFollowsTheHighestNewKey) {
  platform::HeadlessPlatform platform;
  TMultiInput input(platform);
  platform.InjectKey(Key::Down, true);
  NextFrame(platform, input);
  EXPECT_EQ(input.Repeated(), Keys({KeyDown}));
  for (int frame = 1; frame < 10; ++frame) NextFrame(platform, input);
  // A second key takes the repeat over; the first one no longer repeats.
  platform.InjectKey(Key::Right, true);
  NextFrame(platform, input);
  EXPECT_EQ(input.Repeated(), Keys({KeyRight}));
  std::vector<int> down_repeats, right_repeats;
  // Starts at 1 because the latch checked above was frame 0 of Right's repeat. It ends at 29,
  // before the repeat due at 31.
  for (int frame = 1; frame < 30; ++frame) {
    NextFrame(platform, input);
    if (input.Repeated().Has(KeyDown)) down_repeats.push_back(frame);
    if (input.Repeated().Has(KeyRight)) right_repeats.push_back(frame);
  }
  EXPECT_TRUE(down_repeats.empty());
  EXPECT_EQ(right_repeats, std::vector<int>({23, 27}));
}

// Entry i of held_per_frame lists all keys down in frame i, and entry i of directions is the
// answer expected for that frame, so both lists need the same length. Directions are numbered as
// on a numeric pad: 2 down, 4 left, 6 right, 8 up, 0 none.
struct DirectionCase {
  const char* name;
  std::vector<std::vector<Key>> held_per_frame;
  std::vector<int> directions;
};

// The answer depends on earlier frames as well as on the keys held now: Down and Right together
// give 6 if Right came last and 2 if Down did. Opposite keys cancel each other, so Left, Right and
// Down together leave 2. Each case therefore gets a new platform and input, so that no history
// carries over.
TEST(MultiInputTest, DirectionTakesTheAxisAddedLast) {
  const std::vector<DirectionCase> cases = {
      {"down then right", {{Key::Down}, {Key::Down, Key::Right}}, {2, 6}},
      {"right then down", {{Key::Right}, {Key::Right, Key::Down}}, {6, 2}},
      {"up then left, then up released", {{Key::Up}, {Key::Up, Key::Left}, {Key::Left}}, {8, 4, 4}},
      {"left then up, then left released", {{Key::Left}, {Key::Left, Key::Up}, {Key::Up}}, {4, 8, 8}},
      {"left and right", {{Key::Left, Key::Right}}, {0}},
      {"up and down", {{Key::Up, Key::Down}}, {0}},
      {"left and right with down", {{Key::Left, Key::Right, Key::Down}}, {2}},
      {"left and right with up", {{Key::Left, Key::Right, Key::Up}}, {8}},
      {"numeric pad", {{Key::Keypad8}, {Key::Keypad8, Key::Keypad6}}, {8, 6}},
      {"nothing", {{}}, {0}},
  };
  for (const DirectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::HeadlessPlatform platform;
    TMultiInput input(platform);
    std::vector<Key> held;
    std::vector<int> directions;
    for (const std::vector<Key>& frame : c.held_per_frame) {
      // Releases the previous frame's keys and presses this frame's without moving the clock in
      // between. A key in both lists is thus down again before the next poll and keeps its place
      // as the older key.
      for (Key key : held) platform.InjectKey(key, false);
      for (Key key : frame) platform.InjectKey(key, true);
      held = frame;
      NextFrame(platform, input);
      directions.push_back(input.Direction());
    }
    EXPECT_EQ(directions, c.directions);
  }
}

// Holds the same keys with and without Alt, once for each Alt key. While Alt is down, Return, Down
// and the digit disappear from Pressed, and Down gives no direction either; Shift, Ctrl and the
// mouse button stay.
TEST(MultiInputTest, AltHidesKeyboardGameKeysButNotShiftCtrlOrMouse) {
  platform::HeadlessPlatform platform;
  TMultiInput input(platform);
  for (Key alt : {Key::LeftAlt, Key::RightAlt}) {
    SCOPED_TRACE(std::string(platform::KeyName(alt)));
    platform.InjectKey(alt, true);
    for (Key key : {Key::Return, Key::Down, Key::Digit1, Key::LeftShift, Key::LeftCtrl}) platform.InjectKey(key, true);
    platform.InjectMouseButton(0, true);
    NextFrame(platform, input);
    EXPECT_EQ(Describe(input.Pressed()), Describe(Keys({KeyShift, KeyCtrl, MouseLeft})));
    EXPECT_EQ(input.Direction(), 0);
    // Alt released: the held keys show up, and count as new.
    platform.InjectKey(alt, false);
    NextFrame(platform, input);
    EXPECT_EQ(Describe(input.Pressed()),
              Describe(Keys({KeyDecision, KeyDown, KeyDigit0 + 1, KeyShift, KeyCtrl, MouseLeft})));
    // Shift, Ctrl and the left button were already pressed in the frame before, so they are not
    // new here. Only the keys that Alt had hidden are.
    EXPECT_EQ(Describe(input.Triggered()), Describe(Keys({KeyDecision, KeyDown, KeyDigit0 + 1})));
    for (Key key : {Key::Return, Key::Down, Key::Digit1, Key::LeftShift, Key::LeftCtrl}) platform.InjectKey(key, false);
    platform.InjectMouseButton(0, false);
    // A frame with everything up, so that the round with the other Alt key begins from empty sets.
    NextFrame(platform, input);
  }
}

// Polls four times before a single latch. Each tap needs a poll while the key is down, or it would
// leave no trace, and one after the release, which is why the key is not in Pressed at the end.
TEST(MultiInputTest, TwoTapsWithinOneFrameGiveOneTriggeredKey) {
  platform::HeadlessPlatform platform;
  TMultiInput input(platform);
  for (int tap = 0; tap < 2; ++tap) {
    platform.InjectKey(Key::Z, true);
    input.Poll();
    platform.InjectKey(Key::Z, false);
    input.Poll();
  }
  input.UpdateInput();
  // The taps are over before the frame: not held, but seen once as new.
  EXPECT_EQ(input.Triggered(), Keys({KeyDecision}));
  EXPECT_TRUE(input.Pressed().Empty());
  EXPECT_EQ(input.Repeated(), TKeySet());
  // Latches again without a poll: the collected press was used up by the first latch and must not
  // be reported twice.
  input.UpdateInput();
  EXPECT_TRUE(input.Triggered().Empty());
}

// FlushInput drops the new presses and the repeat but keeps the state of held keys, so Return
// stays in Pressed. The sets are read straight after it, with no UpdateInput in between.
TEST(MultiInputTest, FlushInputForgetsPressesMadeBefore) {
  platform::HeadlessPlatform platform;
  TMultiInput input(platform);
  platform.InjectKey(Key::Return, true);
  platform.AdvanceClock(100);  // a long operation while the key went down
  input.FlushInput();
  EXPECT_TRUE(input.Triggered().Empty());
  EXPECT_TRUE(input.Repeated().Empty());
  EXPECT_EQ(input.Pressed(), Keys({KeyDecision}));
  // Return is still down here. A flush that also forgot the held state would make it look like a
  // new press in this frame.
  NextFrame(platform, input);
  EXPECT_TRUE(input.Triggered().Empty());
  // A key that goes down afterwards counts again.
  platform.InjectKey(Key::Escape, true);
  NextFrame(platform, input);
  EXPECT_EQ(input.Triggered(), Keys({KeyCancel}));
}

// Covers two kinds of leftover when the application becomes inactive: keys already latched, and a
// press that was polled but not yet latched.
TEST(MultiInputTest, InactiveApplicationEmptiesEveryKeySet) {
  FakePlatform platform;
  TMultiInput input(platform);
  platform.HoldKey(Key::Return, true);
  input.Poll();
  input.UpdateInput();
  // Makes sure there is something to empty; otherwise the checks below could pass on sets that
  // were never filled.
  ASSERT_EQ(input.Repeated(), Keys({KeyDecision}));

  platform.HoldKey(Key::Escape, true);  // a press the poll has collected ...
  input.Poll();
  platform.SetActive(false);  // ... when the user switches away
  input.Poll();
  input.UpdateInput();
  EXPECT_TRUE(input.Pressed().Empty());
  EXPECT_TRUE(input.Triggered().Empty());
  EXPECT_TRUE(input.Repeated().Empty());
  EXPECT_EQ(input.Direction(), 0);
  // The test never releases the two keys, so this second round shows that the sets stay empty for
  // as long as the application is inactive.
  input.Poll();
  input.UpdateInput();
  EXPECT_TRUE(input.Pressed().Empty());
}

// The first poll runs while inactive, so the input has seen that state before the return. The key
// goes down before the next poll, and that one poll has to notice both the return and the press.
TEST(MultiInputTest, PressRightAfterReturningToTheApplicationIsSeen) {
  FakePlatform platform;
  TMultiInput input(platform);
  platform.SetActive(false);
  input.Poll();
  platform.SetActive(true);
  // The user comes back and presses a key before the next frame.
  platform.HoldKey(Key::Z, true);
  input.Poll();
  input.UpdateInput();
  EXPECT_EQ(input.Pressed(), Keys({KeyDecision}));
  EXPECT_EQ(input.Triggered(), Keys({KeyDecision}));
}

TEST(MultiInputTest, JoystickThresholdsAreAQuarterOfTheHalfRangeAroundTheCentre) {
  FakePlatform platform;
  // Range 200..1000: centre 600, half range 400, dead zone 100.
  platform.SetJoystick(platform::JoystickCaps{200, 1000, 200, 1000}, platform::JoystickState{600, 600, 0});
  TMultiInput input(platform);
  ASSERT_TRUE(input.JoystickUsable());
  struct Case {
    uint32_t x, y;
    TKeySet keys;
  };
  // The rows stand on both sides of each edge. 600 - 100 = 500 and 600 + 100 = 700 still give
  // nothing, while 499 and 701 give a key, so the stick has to go past the dead zone, not just
  // reach it. Larger y means down, and a corner gives one key for each axis.
  const std::vector<Case> cases = {
      {600, 600, {}},
      {500, 600, {}},
      {499, 600, Keys({KeyLeft})},
      {700, 600, {}},
      {701, 600, Keys({KeyRight})},
      {600, 499, Keys({KeyUp})},
      {600, 500, {}},
      {600, 701, Keys({KeyDown})},
      {200, 1000, Keys({KeyLeft, KeyDown})},
      {1000, 200, Keys({KeyRight, KeyUp})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    platform.SetJoystickState(platform::JoystickState{c.x, c.y, 0});
    input.Poll();
    input.UpdateInput();
    EXPECT_EQ(Describe(input.Pressed()), Describe(c.keys));
  }
}

TEST(MultiInputTest, JoystickButtonsGiveDecisionCancelAndShift) {
  FakePlatform platform;
  platform.SetJoystick(platform::JoystickCaps{}, platform::JoystickState{});
  TMultiInput input(platform);
  // Pairs of a button number, counted from 1, and the game keys it gives. Button 7 follows a row
  // that gives Shift, so it also shows that a released button drops out.
  const std::vector<std::pair<int, TKeySet>> cases = {
      {1, Keys({KeyDecision})},
      {2, Keys({KeyCancel})},
      {3, Keys({KeyDecision})},
      {4, Keys({KeyShift})},
      {5, Keys({KeyShift})},
      {6, Keys({KeyShift})},
      {7, {}},
  };
  for (const auto& [button, keys] : cases) {
    SCOPED_TRACE(button);
    // Button n is bit n - 1 of the mask: button 4 gives 1u << 3 = 8. With both axes at 32767 the
    // stick gives no direction, so what is left comes from the button alone.
    platform.SetJoystickState(platform::JoystickState{32767, 32767, 1u << (button - 1)});
    input.Poll();
    input.UpdateInput();
    EXPECT_EQ(Describe(input.Pressed()), Describe(keys));
  }
}

// Here x at 0 is far left and the mask 1 is the first button, so both a direction and a button
// have to come through while Alt is down.
TEST(MultiInputTest, JoystickStillCountsWhileAltIsHeld) {
  FakePlatform platform;
  platform.SetJoystick(platform::JoystickCaps{}, platform::JoystickState{0, 32767, 1});
  TMultiInput input(platform);
  platform.HoldKey(Key::LeftAlt, true);
  input.Poll();
  input.UpdateInput();
  EXPECT_EQ(Describe(input.Pressed()), Describe(Keys({KeyLeft, KeyDecision})));
}

// The joystick reports its ranges, but its state cannot be read when the input is created. A state
// that can be read later, which holds a pressed button, must not bring it back, because usability
// is settled once in the constructor.
TEST(MultiInputTest, JoystickThatCannotBeReadAtCreationIsNeverUsed) {
  FakePlatform platform;
  platform.SetJoystick(platform::JoystickCaps{}, std::nullopt);
  TMultiInput input(platform);
  EXPECT_FALSE(input.JoystickUsable());
  platform.SetJoystickState(platform::JoystickState{0, 0, 1});
  input.Poll();
  input.UpdateInput();
  EXPECT_TRUE(input.Pressed().Empty());
}

// Goes through the headless platform's own joystick, with the poll run by the clock. Directions
// here count clockwise from 0 for up, unlike the 2, 4, 6, 8 that Direction returns.
TEST(MultiInputTest, ScriptedJoystickDrivesTheGameKeys) {
  platform::HeadlessPlatform platform;
  platform.UseScriptedJoystick();
  TMultiInput input(platform);
  ASSERT_TRUE(input.JoystickUsable());
  struct Case {
    int direction;  // 0 up, 1 right, 2 down, 3 left; -1 none
    int button;     // 0 none
    TKeySet keys;
  };
  const std::vector<Case> cases = {
      {0, 0, Keys({KeyUp})},        {1, 0, Keys({KeyRight})},     {2, 0, Keys({KeyDown})},
      {3, 0, Keys({KeyLeft})},      {-1, 1, Keys({KeyDecision})}, {-1, 2, Keys({KeyCancel})},
      {-1, 3, Keys({KeyDecision})}, {-1, 6, Keys({KeyShift})},    {-1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.direction) + "/" + std::to_string(c.button));
    // The values for none, -1 and 0, are not injected, so the last row tests an idle joystick.
    if (c.direction >= 0) platform.InjectJoystickDirection(c.direction, true);
    if (c.button > 0) platform.InjectJoystickButton(c.button, true);
    NextFrame(platform, input);
    EXPECT_EQ(Describe(input.Pressed()), Describe(c.keys));
    if (c.direction >= 0) platform.InjectJoystickDirection(c.direction, false);
    if (c.button > 0) platform.InjectJoystickButton(c.button, false);
    // Lets a poll see the release before the next row starts.
    NextFrame(platform, input);
  }
}

// The constructor needs its timer and throws when it gets none, so the failure is switched on
// before the input is created. Without an exception FAIL reports the test; an exception of another
// type is not caught here and fails it too.
TEST(MultiInputTest, NoTimerIsAnError) {
  FakePlatform platform;
  platform.FailTimer = true;
  try {
    TMultiInput input(platform);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Timer could not be found.");
  }
}

TEST(MultiInputTest, PollRunsEveryTenMilliseconds) {
  platform::HeadlessPlatform platform;
  TMultiInput input(platform);
  // A tap of 12 ms is seen by the poll; nothing happens without the clock.
  platform.InjectKey(Key::X, true);
  // The key is down but the clock has not moved, so no poll has seen it and the latch finds
  // nothing.
  input.UpdateInput();
  EXPECT_TRUE(input.Pressed().Empty());
  // 12 ms take in the poll at 10 ms. The release comes after that poll and no other runs before
  // the latch, so the key still counts as held, unlike in the two-tap test, where a poll saw it go
  // up.
  platform.AdvanceClock(12);
  platform.InjectKey(Key::X, false);
  input.UpdateInput();
  EXPECT_EQ(input.Pressed(), Keys({KeyCancel}));
  EXPECT_EQ(input.Triggered(), Keys({KeyCancel}));
}

}  // namespace
}  // namespace zorv
