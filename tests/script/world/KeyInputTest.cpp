// The key input command: its settings by the number of arguments, the key
// code of the keys held when it does not wait, and the wait for a newly
// pressed key with the time it took.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/LD_EventCodes.h"
#include "script/world/WorldFixture.h"

namespace zorv::testing {
namespace {

using platform::Key;

// Puts the player on a map and holds keys down through the platform while the key input command
// runs in world frames. The command writes a key code into a variable, which the tests read back
// along with the accept flags it leaves in the interpreter. Without waiting, the keys must be down
// before the command runs; with waiting, a key has to go down afterwards.
class KeyInputTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    NewMap(20, 15);
    EnterMap(1, 8, 8);
  }
};

// The number of arguments decides what each one means. With nine, a2 accepts directions, a5 digits
// and a6 the operator keys. With ten, a6 to a9 are down, left, right and up; with fourteen, shift
// is a9 and those four are a10 to a13. Digits give 10 plus their value, so 5 and 7 held together
// give 17.
TEST_F(KeyInputTest, TheKeyCodeOfTheHeldKeys) {
  struct Case {
    std::string name;
    std::vector<Key> held;
    std::vector<int32_t> args;  // a0 is the variable, 1; a1 (wait) is 0
    int32_t expected;
  };
  const std::vector<Case> cases = {
      {"digits 5 and 7 together give 17", {Key::Digit5, Key::Digit7}, {1, 0, 0, 0, 0, 1, 0, 0, 0}, 17},
      {"the highest digit wins, from either row", {Key::Keypad9, Key::Digit0}, {1, 0, 0, 0, 0, 1, 0, 0, 0}, 19},
      {"plus and divide give 23", {Key::KeypadPlus, Key::KeypadDivide}, {1, 0, 0, 0, 0, 0, 1, 0, 0}, 23},
      {"numbers not accepted", {Key::Digit5}, {1, 0, 0, 0, 0, 0, 1, 0, 0}, 0},
      {"decision", {Key::Return}, {1, 0, 0, 1, 1}, 5},
      {"cancel overrides decision", {Key::Return, Key::Escape}, {1, 0, 0, 1, 1}, 6},
      {"a held direction is the walking direction halved: down", {Key::Down}, {1, 0, 1, 0, 0}, 1},
      {"a held direction is the walking direction halved: up", {Key::Up}, {1, 0, 1, 0, 0}, 4},
      {"a held direction is the walking direction halved: left", {Key::Left}, {1, 0, 1, 0, 0}, 2},
      {"directions not accepted", {Key::Right}, {1, 0, 0, 1, 1}, 0},
      {"more than ten arguments ignore a2", {Key::Down}, {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"more than ten arguments: shift", {Key::LeftShift}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, 7},
      {"more than ten arguments: right alone", {Key::Right}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 3},
      {"shift overrides numbers", {Key::Digit5, Key::LeftShift}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}, 7},
      {"a single direction overrides shift", {Key::Up, Key::LeftShift}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1}, 4},
      {"ten arguments: the single keys from a5", {Key::Left}, {1, 0, 0, 0, 0, 0, 0, 1, 0, 0}, 2},
      {"ten arguments: no numbers", {Key::Digit3}, {1, 0, 0, 0, 0, 1, 1, 1, 1, 1}, 0},
      {"ten arguments: directions off", {Key::Down}, {1, 0, 1, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"four single directions are the combined one", {Key::Down}, {1, 0, 0, 0, 0, 0, 1, 1, 1, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (Key key : c.held) platform_.InjectKey(key, true);
    // Starts at -1, so an expected 0 shows that the command wrote "no key" and did not just leave
    // the variable alone.
    system_.SetVariable(1, -1);
    ASSERT_TRUE(Run({Do(kKeyInput, c.args)}, 1));
    EXPECT_EQ(system_.GetVariable(1), c.expected);
    for (Key key : c.held) platform_.InjectKey(key, false);
    // A frame with the keys released has to pass, or the next case could still see them as held.
    WorldFrame();
  }
}

TEST_F(KeyInputTest, AllFourSingleDirectionsBecomeTheCombinedSetting) {
  ASSERT_TRUE(Run({Do(kKeyInput, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1})}, 1));
  // The four flags are folded into one and then cleared, so code that reads them must look at the
  // combined setting first.
  EXPECT_TRUE(scripter_.AcceptDirections);
  EXPECT_FALSE(scripter_.AcceptDown || scripter_.AcceptLeft || scripter_.AcceptRight || scripter_.AcceptUp);
  // Three of them stay single.
  ASSERT_TRUE(Run({Do(kKeyInput, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1})}, 1));
  // Right, a12, is off here, so there is nothing to combine and the other three keep their own
  // flags.
  EXPECT_FALSE(scripter_.AcceptDirections);
  EXPECT_TRUE(scripter_.AcceptDown && scripter_.AcceptLeft && scripter_.AcceptUp);
}

TEST_F(KeyInputTest, TheWaitTakesTheNextNewKeyAndTheTimeItTook) {
  // A key held when the command runs does not count: it is not new.
  platform_.InjectKey(Key::Escape, true);
  // The second argument turns the wait on, and the last two send the time taken to variable 2.
  EXPECT_FALSE(Run({Do(kKeyInput, {1, 1, 0, 1, 1, 0, 0, 2, 1}), Trace(1)}, 1));
  WorldFrames(2);
  platform_.InjectKey(Key::Escape, false);
  // With the first frame, the two before and the one in which the new key arrives, this makes 1 +
  // 2 + 56 + 1 = 60 frames, or one second.
  WorldFrames(56);
  EXPECT_TRUE(Traced().empty());
  // Letting go of the old key does not end the wait either.
  EXPECT_EQ(system_.GetVariable(1), 0);
  platform_.InjectKey(Key::Return, true);
  WorldFrame();
  platform_.InjectKey(Key::Return, false);
  EXPECT_EQ(Traced(), std::vector<int32_t>{1});
  // 5 is the code for decision. Cancel, held at the start, would have given 6.
  EXPECT_EQ(system_.GetVariable(1), 5);
  EXPECT_EQ(system_.GetVariable(2), 10) << "about sixty frames are ten tenths of a second";
}

}  // namespace
}  // namespace zorv::testing
