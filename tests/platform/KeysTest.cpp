/*
 * Holds the key names to their contract in both directions: KeyFromName must undo KeyName, with
 * SDL's spelling going out and any letter case accepted coming in.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Keys.h"

namespace zorv::platform {
namespace {

TEST(KeysTest, EveryKeyIsFoundByItsName) {
  for (int index = 1; index < kKeyCount; ++index) {
    const auto key = static_cast<Key>(index);
    const std::string name(KeyName(key));
    SCOPED_TRACE(index);
    ASSERT_FALSE(name.empty());
    // Two keys sharing a name would fail here, since the lookup can return just one of them.
    EXPECT_EQ(KeyFromName(name), key) << name;
  }
}

TEST(KeysTest, NamesAreSpelledAsSdlSpellsThem) {
  const std::pair<Key, const char*> cases[] = {
      {Key::LeftShift, "Left Shift"},
      {Key::RightCtrl, "Right Ctrl"},
      {Key::Keypad2, "Keypad 2"},
      {Key::KeypadEnter, "Keypad Enter"},
      {Key::KeypadPlus, "Keypad +"},
      {Key::Return, "Return"},
      {Key::Escape, "Escape"},
      {Key::PageUp, "PageUp"},
      {Key::Digit0, "0"},
      {Key::F12, "F12"},
  };
  for (const auto& [key, name] : cases) EXPECT_EQ(KeyName(key), name);
}

TEST(KeysTest, NamesIgnoreLetterCaseAndUnknownNamesAreRefused) {
  EXPECT_EQ(KeyFromName("left shift"), Key::LeftShift);
  EXPECT_EQ(KeyFromName("KEYPAD 2"), Key::Keypad2);
  EXPECT_EQ(KeyFromName("z"), Key::Z);
  // Enter is accepted as a second name, though KeyName gives Return.
  EXPECT_EQ(KeyFromName("Enter"), Key::Return);
  // Near misses count as unknown: a missing, doubled or leading space is not forgiven.
  for (const char* name : {"", "Shift", "Keypad2", "Left  Shift", " Up", "F13", "Keypad 10"}) {
    EXPECT_FALSE(KeyFromName(name).has_value()) << "'" << name << "'";
  }
  EXPECT_EQ(KeyName(Key::None), "");
  EXPECT_EQ(KeyName(Key::Count), "");
}

}  // namespace
}  // namespace zorv::platform
