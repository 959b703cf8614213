// The message window: add-time codes, typing frame by frame, waiting and
// closing, choices, number input, the inn, its place on the screen, the face
// and the gold window; and the message pool.
#include <gtest/gtest.h>

#include "systemstate/TestSystemHost.h"

#include "scenebase/TestHost.h"

#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "battlers/PictureFolder.h"
#include "data/DataBaseObj.h"
#include "scenebase/GameContext.h"
#include "windows/MessagePool.h"
#include "windows/MessageTestSupport.h"

namespace zorv {
namespace {

using platform::Key;

// Drives one message window a frame at a time and compares the outcome with text, byte counts,
// pixels, sounds and results worked out by hand. A typical case opens a message, sets any choice,
// inn or number fields on it, lets it type, and runs at least one more frame before pressing keys,
// because a pause follows the last character. Settings reach the window through the shared system
// state and through host hooks for names, gold, the player's place and face changes. Since one
// window serves all cases of a loop, many expectations also show that opening a message resets
// what the case before left.
class MessageWindowTest : public test::MessageFixture {};

// --- Add-time codes ---------------------------------------------------------------

TEST_F(MessageWindowTest, AddTimeCodesReplaceVariablesNamesAndNarrowSpaces) {
  // Variable 5 feeds the \V cases and variable 2 the nested one: \N[\V[2]] first becomes \N[3] and
  // then Hero3. The other variables named below read 0.
  system_->SetVariable(5, -12);
  system_->SetVariable(2, 3);
  testing::TTestHost host;
  // Id 0 gets a name of its own, so \N[0] shows that zero is passed to the host as an id like the
  // rest.
  host.Names = [](int id) { return id == 0 ? std::string("Lead") : "Hero" + std::to_string(id); };
  struct Case {
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {"HP\\V[5]!", "HP-12!"},
      {"\\v[5]", "-12"},          // either case
      {"\\V[abc]x", "0x"},        // no number: variable -1, which reads 0
      {"\\V[12a]", "0"},          // "12" was the last whole number; variable 12 is 0
      {"\\V[5", "-12"},           // an unclosed bracket runs to the end
      {"\\V5", "05"},             // without "[" the value is -1
      {"\\V[-0005]", "0"},        // a minus sign and digits: variable -5
      {"\\V[99999999999]", "0"},  // too big: the last value that fitted
      {"\\\\V[5]", "\\\\V[5]"},   // a doubled backslash is left for typing
      {"a\\_b",
       "a\x01"
       "b"},
      {"\\N[0] and \\n[4]", "Lead and Hero4"},
      {"\\N[\\V[2]]", "Hero3"},    // variables first, then names
      {"\\C[2]\\!", "\\C[2]\\!"},  // typing codes stay
      // 0x95 0x5C is one character whose second byte is a backslash.
      {"\x95\x5CV[5]", "\x95\x5CV[5]"},
  };
  for (const Case& c : cases) {
    window_->OpenMessage();
    window_->AddLine(c.text);
    EXPECT_EQ(window_->Line(0), c.line) << c.text;
  }
  // A name is not searched for codes again.
  host.Names = [](int) { return std::string("\\V[5]"); };
  // Variable 5 still holds -12, so a second search would turn the name into "-12" instead of
  // leaving \V[5] in the line.
  window_->OpenMessage();
  window_->AddLine("\\N[1]");
  EXPECT_EQ(window_->Line(0), "\\V[5]");
}

TEST_F(MessageWindowTest, AFifthLineIsIgnoredButAChoiceIsAppended) {
  // Four text lines are the limit: "five" is dropped without an error, and the last line stays
  // "four".
  Open({"one", "two", "three", "four", "five"});
  ASSERT_EQ(window_->LineCount(), 4);
  EXPECT_EQ(window_->Lines().back(), "four");
  // A choice is stored as one more line, past the limit of four, with two spaces put before its
  // text. It therefore has line index 4 but item index 0.
  window_->AddChoice("below");
  EXPECT_EQ(window_->LineCount(), 5);
  EXPECT_EQ(window_->Line(4), "  below");
  EXPECT_EQ(window_->ItemCount, 1);
  // The first item stands below the text: four lines of 16 pixels and a margin of 8 make 72.
  EXPECT_EQ(window_->TopMargin(), 4 * 16 + 8);
  // It is typed and chosen like any other.
  int result = -1;
  window_->ResultTarget = [&result](int choice) { result = choice; };
  RunUntilInput();
  ASSERT_TRUE(window_->InputEnabled());
  Run(*window_, 1);
  Press(Key::Return);
  EXPECT_EQ(result, 0);
}

// --- Typing -----------------------------------------------------------------------

TEST_F(MessageWindowTest, TypesByUnitsAndSpeeds) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<int> trace;  // bytes typed after each frame
    int speed, colour;
  };
  const std::vector<int> twenty_wait(10, 7);
  // \S[25] is six bytes and A the seventh, so the first frame ends at 7. Ten waiting frames repeat
  // the 7 before B makes it 8.
  std::vector<int> speed20 = {7};
  speed20.insert(speed20.end(), twenty_wait.begin(), twenty_wait.end());
  speed20.push_back(8);
  // The code's two bytes are taken in the first frame and 15 waiting frames follow, which gives
  // sixteen 2s; then A and B go together and make 4.
  std::vector<int> dot_wait(16, 2);
  dot_wait.push_back(4);
  // The bytes of a code count in the trace, and \C and \S cost no frame of their own: in
  // \C[25]A\C[3]B the first frame takes 6 + 1 bytes and the second 5 + 1, giving 7 and 13. The
  // wait after a unit grows with its bytes: at speed 2 a letter waits (1 x 2) div 2 = 1 frame, a
  // double-byte character (2 x 2) div 2 = 2.
  const Case cases[] = {
      {"five letters at speed 1: two, two, one", {"ABCDE"}, {2, 4, 5}, 1, 0},
      {"speed 2: one letter, then a frame's wait", {"\\S[2]ABCDE"}, {6, 6, 7, 7, 8, 8, 9, 9, 10}, 2, 0},
      {"\\S[25] is speed 20: (1 x 20) div 2 frames after a letter", {"\\S[25]AB"}, speed20, 20, 0},
      {"\\S[0] is speed 1", {"\\S[0]ABC"}, {7, 8}, 1, 0},
      {"\\C[25] is ignored, \\C[3] taken; a letter before a backslash goes alone", {"\\C[25]A\\C[3]B"}, {7, 13}, 1, 3},
      {"code letters in either case", {"\\c[2]\\s[3]A"}, {11}, 3, 2},
      {"\\C[-1] is ignored", {"\\C[4]\\C[-1]A"}, {12}, 1, 4},
      {"\\. waits 15 frames", {"\\.AB"}, dot_wait, 1, 0},
      {"an unknown code is skipped and ends the frame", {"\\QAB"}, {2, 4}, 1, 0},
      {"a double-byte character is one unit, whatever its second byte",
       {"\\S[2]\x8E\x9A"
        "A"},
       {7, 7, 7, 8},
       2,
       0},
      {"a letter before a double-byte character goes alone", {"A\x8A\xBF"}, {1, 3}, 1, 0},
      {"\"$$\" is one unit", {"$$5"}, {2, 3}, 1, 0},
      {"a line ends the frame", {"AB", "C"}, {2, 3}, 1, 0},
      {"an empty line takes a frame", {"A", "", "B"}, {1, 1, 2}, 1, 0},
      {"\\> types the rest of the line at once, \\< stops", {"\\>ABCDE\\<FG"}, {9, 11}, 1, 0},
      {"a code at the end of a line", {"AB\\^"}, {2, 4, 4}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_->OpenMessage();
    for (const std::string& line : c.lines) window_->AddLine(line);
    EXPECT_EQ(TypeAll(), c.trace);
    // Speed and colour must go back to 1 and 0 with each new message: the \S[0] case follows one
    // that ends at speed 20, and the \. case follows one that ends in colour 4.
    EXPECT_EQ(window_->TypingSpeed, c.speed);
    EXPECT_EQ(window_->TextColour(), c.colour);
    // One frame of pause is still pending when the last character is out, whatever the speed. This
    // is why other cases run a further frame before they press keys.
    EXPECT_EQ(window_->WaitCounter(), 1);
  }
}

TEST_F(MessageWindowTest, DrawsWhatItTypes) {
  struct Case {
    const char* typed;
    const char* drawn;
  };
  const Case cases[] = {
      {"a\\\\b", "a\\b"},  // "\\" is one backslash
      {"$$5", "$5"},       // "$$" is one dollar sign, 6 pixels wide
      {"A\\_B",
       "A\x01"
       "B"},               // a 3-pixel space
      {"$A$b!", "$A$b!"},  // glyphs
      {"A\x8A\xBF"
       "B",
       "A\x8A\xBF"
       "B"},
      {"\\S[3]x\\Qy\\.z", "xyz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    window_->OpenMessage();
    window_->AddLine(c.typed);
    TypeAll();
    TAuroraSheet expected;
    DrawExpected(expected, 8, 8, c.drawn);
    EXPECT_TRUE(FirstLineMatches(expected));
    // Typed text shows in the window at once.
    bool shown = false;
    // The clean sheet is the window without its text, so a pixel that differs from it is typed
    // text. No refresh or draw is called in between; typing itself has to bring the text into the
    // window sheet.
    for (int y = 10; y < 23; ++y) {
      for (int x = 8; x < 40; ++x)
        shown = shown || window_->WindowSheet().Pixel(x, y) != window_->CleanSheet().Pixel(x, y);
    }
    EXPECT_TRUE(shown);
  }
}

TEST_F(MessageWindowTest, FaceSideDecidesWhereTextStartsAndEnds) {
  system_->FaceName = "Face";
  system_->FaceAllowed = true;
  const std::string letters = "\\S[2]\\>" + std::string(40, 'A');
  // Letters start 6 pixels apart; with a face only those up to x 226 show.
  for (const int right : {0, 1}) {
    SCOPED_TRACE(right);
    system_->FaceRight = right;
    Open({letters});
    TypeAll();
    TAuroraSheet expected;
    // A face on the left pushes the text from x 8 to x 80; one on the right leaves it at 8 and the
    // room is the same. Counted from the start of the text, the 38th letter stands at 37 x 6 =
    // 222, while a 39th would stand at 228, past the limit of 226.
    DrawExpected(expected, right != 0 ? 8 : 80, 8, std::string(38, 'A'));
    EXPECT_TRUE(FirstLineMatches(expected));
  }
  // Without a face the text runs on to x 298.
  system_->FaceAllowed = false;
  Open({"\\S[2]\\>" + std::string(60, 'A')});
  TypeAll();
  TAuroraSheet expected;
  // Here the 50th letter starts at 49 x 6 = 294 and the 51st would start at 300, past 298, so ten
  // of the sixty are cut.
  DrawExpected(expected, 8, 8, std::string(50, 'A'));
  EXPECT_TRUE(FirstLineMatches(expected));
}

TEST_F(MessageWindowTest, ShiftTypesEverythingAtOnceOnlyInTestPlay) {
  const std::string line(30, 'x');
  platform_.InjectKey(Key::LeftShift, true);
  Open({line, line, line, line});
  // Shift is held but has no effect yet: 30 letters at two a frame take 15 frames, and four lines
  // take 60.
  EXPECT_EQ(TypeAll().size(), 60u);
  Game().TestPlayMode = true;
  // The fourth line starts with wait codes, so a single frame for the whole message shows that
  // those waits are passed over too.
  Open({line, line, line, "\\.\\|" + line});
  EXPECT_EQ(TypeAll().size(), 1u);
}

// --- Waiting and closing ------------------------------------------------------------

TEST_F(MessageWindowTest, ArrowBlinksUntilAKeyUnlessTheMessageClosesByItself) {
  Open({"Hi"});
  TypeAll();
  Run(*window_, 1);  // the frame's pause after the last character
  // Ninety frames span more than two full blinks of 40 frames. The expected state comes from the
  // window's own frame counter, not from the loop index: shown for counts 0 to 19, hidden for 20
  // to 39, and so on.
  for (int frame = 0; frame < 90; ++frame) {
    NextFrame();
    window_->Update();
    ASSERT_TRUE(window_->IsOpen());
    const bool shown = window_->FrameCounter() / 20 % 2 == 0;
    ASSERT_EQ(ArrowPixels() > 0, shown) << window_->FrameCounter();
  }
  Press(Key::Return);
  EXPECT_GT(window_->CloseState(), 0);
  EXPECT_EQ(ArrowPixels(), 0);

  Open({"Bye\\^"});
  bool arrow = false;
  // The limit of 8 frames ends the loop even if the message fails to close; the check after it
  // then reports the failure.
  for (int frame = 0; frame < 8 && window_->CloseState() == 0; ++frame) {
    NextFrame();
    window_->Update();
    arrow = arrow || ArrowPixels() > 0;
  }
  EXPECT_GT(window_->CloseState(), 0) << "closes as soon as it is typed";
  EXPECT_FALSE(arrow);
}

TEST_F(MessageWindowTest, WaitCodeHoldsTypingUntilDecision) {
  Open({"A\\!B"});
  // Typing can't finish without a key, so the trace is cut at 12 frames. It stays at 3 once A and
  // the two bytes of the code are taken.
  EXPECT_EQ(TypeAll(12), std::vector<int>({1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
  EXPECT_TRUE(window_->WaitingForKey());
  EXPECT_GT(ArrowPixels(), 0);
  // The key is put in by hand to look at the window within a single frame: the update that sees it
  // ends the wait and types the B as well.
  platform_.InjectKey(Key::Z, true);
  NextFrame();
  window_->Update();
  EXPECT_FALSE(window_->WaitingForKey());
  EXPECT_TRUE(window_->TypingFinished());
  // The key is let go before the next frames run, so that what follows shows the effect of that
  // one press alone.
  platform_.InjectKey(Key::Z, false);
  Run(*window_, 5);
  EXPECT_TRUE(window_->IsOpen()) << "the key that ended the wait does not also close";
}

TEST_F(MessageWindowTest, OpensWithoutAnimationWhileShownAndReleasesInBattle) {
  system_->Scene = kSceneField;
  system_->MessageAvoidsHero = false;
  Open({"first"});
  EXPECT_EQ(window_->OpenState(), 1);
  EXPECT_TRUE(window_->ShownBefore());
  window_->StartClosing();
  // The first message is still closing, hence still shown. Opening over it cancels the closing and
  // goes straight to the fully open state; only a window that was released starts again at open
  // state 1.
  Open({"second"});
  EXPECT_EQ(window_->OpenState(), TLcfWindow::kAnimationDone);
  EXPECT_EQ(window_->CloseState(), 0);
  // Closed for good: the next message opens again.
  window_->StartClosing();
  // Eight frames are enough for the closing animation to run out, after which the window is
  // released and its lines are gone.
  Run(*window_, 8);
  EXPECT_FALSE(window_->IsSetUp());
  EXPECT_FALSE(window_->ShownBefore());
  EXPECT_EQ(window_->LineCount(), 0);
  Open({"third"});
  EXPECT_EQ(window_->OpenState(), 1);

  system_->Scene = kSceneBattle;
  // A leftover request for number input; without the reset in OpenBattleLine the battle line would
  // carry it on.
  window_->NumberDigits = 3;
  window_->OpenBattleLine();
  EXPECT_EQ(window_->Height(), 32);
  EXPECT_EQ(window_->NumberDigits, 0) << "a battle line asks for no number";
  window_->AddLine("The slime attacks!");
  TypeAll();
  Run(*window_, 2);
  Press(Key::Return);
  // A single press is enough to find the window released, where the field message above was given
  // eight frames to close.
  EXPECT_FALSE(window_->IsSetUp());
  EXPECT_EQ(window_->LineCount(), 0);
}

// --- Choices, inn and number input ------------------------------------------------

TEST_F(MessageWindowTest, ChoicesTakeDecisionAndCancel) {
  struct Case {
    // Counted from one, while the result counts from zero: 2 reports 1, and 5 reports 4 although
    // there are just three choices. Zero turns cancelling off.
    int cancel_choice;
    std::vector<Key> keys;
    // Empty means that the result target is not called at all.
    std::optional<int> result;
    std::vector<TSystemSoundRole> sounds;
  };
  using enum TSystemSoundRole;
  const Case cases[] = {
      {0, {Key::Return}, 0, {Decision}},
      {0, {Key::Down, Key::Down, Key::Down, Key::Return}, 0, {Decision}},  // wraps after three
      {0, {Key::Up, Key::Return}, 2, {Decision}},
      {0, {Key::Escape}, std::nullopt, {}},  // cancel does nothing
      {2, {Key::Escape}, 1, {Cancel}},
      {5, {Key::Down, Key::Escape}, 4, {Cancel}},  // the hidden cancel case
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    Open({"Which way?"});
    window_->AddChoice("North");
    window_->AddChoice("South");
    window_->AddChoice("West");
    std::optional<int> result;
    window_->CancelChoice = c.cancel_choice;
    window_->ResultTarget = [&result](int choice) { result = choice; };
    EXPECT_EQ(window_->ItemCount, 3);
    // One text line of 16 pixels plus the margin of 8; the choices begin right below the question.
    EXPECT_EQ(window_->TopMargin(), 24);
    EXPECT_EQ(window_->Line(1), "  North");
    RunUntilInput();
    ASSERT_TRUE(window_->InputEnabled());
    Run(*window_, 1);  // keys count after the frame's pause that ends typing
    EXPECT_EQ(window_->ItemRect(0), (TRect{10, 24, 310, 40}));
    // Drops what was played before the keys, so the comparison covers the key presses alone. The
    // expected lists have no entry for moving the cursor.
    sounds_.clear();
    for (Key key : c.keys) Press(key);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(sounds_, c.sounds);
    // Closing and reporting go together: an ignored cancel must leave the message open.
    EXPECT_EQ(window_->CloseState() > 0, c.result.has_value());
  }
}

TEST_F(MessageWindowTest, ChoicesMakeRoomForTheFace) {
  system_->FaceName = "Face";
  system_->FaceAllowed = true;
  for (const int right : {0, 1}) {
    system_->FaceRight = right;
    window_->OpenMessage();
    window_->AddChoice("Yes");
    window_->AddChoice("No");
    EXPECT_EQ(window_->TopMargin(), 8);
    RunUntilInput();
    // A face on the left moves the items by 72 pixels, from 14 to 86, just as it moves the text
    // from 8 to 80. The width is 220 on either side.
    EXPECT_EQ(window_->ItemX(), right != 0 ? 14 : 86);
    EXPECT_EQ(window_->ItemWidth(), 220);
  }
}

TEST_F(MessageWindowTest, InnRefusesTheStayWithoutEnoughGold) {
  int32_t gold = 50;
  testing::TTestHost host;
  // Reads the local amount by reference each time it is asked, so the change to 100 further down
  // reaches the window without a new hook.
  host.Gold = [&gold] { return gold; };
  std::optional<int> result;
  auto open_inn = [&] {
    Open({"One night, 100 G."});
    window_->AddChoice("\\C[3]Stay");
    window_->AddChoice("\\C[0]Leave");
    window_->CancelChoice = 2;
    window_->InnMode = true;
    window_->InnPrice = 100;
    window_->ResultTarget = [&result](int choice) { result = choice; };
    RunUntilInput();
    Run(*window_, 1);
  };
  open_inn();
  Press(Key::Return);
  // The refusal is the buzzer alone: no result is reported and the message stays open, so the
  // player can still move to the second choice.
  EXPECT_EQ(sounds_, std::vector<TSystemSoundRole>({TSystemSoundRole::Buzzer}));
  EXPECT_FALSE(result.has_value());
  EXPECT_TRUE(window_->IsOpen());
  // Leaving needs no gold.
  Press(Key::Down);
  Press(Key::Return);
  EXPECT_EQ(result, 1);
  // With the price in hand the stay is taken.
  gold = 100;
  result.reset();
  open_inn();
  Press(Key::Return);
  EXPECT_EQ(result, 0);
  EXPECT_GT(window_->CloseState(), 0);
}

TEST_F(MessageWindowTest, NumberInputDigitsWrapAndStoreTheValue) {
  struct Case {
    int32_t start;
    std::vector<Key> keys;
    int32_t value;
  };
  // Each digit turns by itself, without a carry: 009 with Up on the last digit gives 000. In the
  // last case 905 becomes 005 with Up, then 095 with Down on the middle digit. The second Right
  // beyond it stops at the last digit instead of wrapping, so the final Up gives 096; a wrap would
  // have given 195.
  const Case cases[] = {
      {7, {Key::Right, Key::Right, Key::Up}, 8},
      {0, {Key::Down}, 900},
      {9, {Key::Right, Key::Right, Key::Up}, 0},
      {905, {Key::Up, Key::Right, Key::Down, Key::Right, Key::Right, Key::Up}, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    Open({"How many?"});
    window_->NumberDigits = 3;
    window_->NumberVariable = 7;
    window_->NumberValue = c.start;
    TypeAll();
    // Two frames: the first is the pause after the last character, and the second sets up the
    // number input.
    Run(*window_, 2);
    ASSERT_TRUE(window_->NumberInputActive());
    EXPECT_EQ(window_->Columns, 3);
    EXPECT_EQ(window_->ItemCount, 3);
    // The digits are items in one row, 12 pixels apart. Digit 1 is drawn at x 20 + 12 = 32, and
    // its item starts 4 pixels to the left of that.
    EXPECT_EQ(window_->ItemRect(1), (TRect{28, 24, 42, 40}));
    for (Key key : c.keys) Press(key);
    EXPECT_EQ(window_->NumberValue, c.value);
    // The digits are drawn with leading zeros.
    window_->Draw();
    TAuroraSheet expected;
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03d", c.value);
    // The empty text draws nothing; the call prepares the sheet, and the digits are then put in
    // one at a time.
    DrawExpected(expected, 0, 0, "");
    for (int i = 0; i < 3; ++i) Graphic().DrawText(expected, 20 + 12 * i, 24, std::string(1, digits[i]), 0);
    TAuroraSheet& contents = window_->ContentsSheet();
    int differing = 0;
    // Just the digits' row is compared, but over the full width, so a stray digit beside them
    // would count as well.
    for (int y = 24; y < 40; ++y) {
      for (int x = 0; x < contents.Width(); ++x) differing += contents.Pixel(x, y) != expected.Pixel(x, y) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    sounds_.clear();
    Press(Key::Return);
    EXPECT_EQ(system_->GetVariable(7), c.value);
    EXPECT_EQ(sounds_, std::vector<TSystemSoundRole>({TSystemSoundRole::Decision}));
    EXPECT_GT(window_->CloseState(), 0);
  }
}

TEST_F(MessageWindowTest, KeysOfTheFrameThatSetsUpNumberInputCount) {
  // The cursor starts on the first digit: 007 becomes 107 with Up and 907 with Down, while Return
  // takes the 7 as it stands.
  const struct {
    Key key;
    int32_t value;
    bool closes;
  } cases[] = {{Key::Up, 107, false}, {Key::Down, 907, false}, {Key::Return, 7, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    Open({"How many?"});
    window_->NumberDigits = 3;
    window_->NumberVariable = 7;
    window_->NumberValue = 7;
    // A value that the input can't produce, so an untouched variable can be told from one that was
    // stored.
    system_->SetVariable(7, -1);
    TypeAll();
    Run(*window_, 1);  // the frame after the last character waits
    ASSERT_FALSE(window_->NumberInputActive());
    // The key goes down before the update that sets up the input, and that same update must
    // already act on it.
    platform_.InjectKey(c.key, true);
    NextFrame();
    window_->Update();
    platform_.InjectKey(c.key, false);
    ASSERT_TRUE(window_->NumberInputActive());
    EXPECT_EQ(window_->NumberValue, c.value);
    EXPECT_EQ(window_->CloseState() > 0, c.closes);
    EXPECT_EQ(system_->GetVariable(7), c.closes ? c.value : -1);
    Run(*window_, 1);
    // Cases end either open or closing; releasing the window gives the next one the same start.
    window_->Release();
  }
}

TEST_F(MessageWindowTest, NumberInputAsksForNoMoreDigitsThanAVariableHolds) {
  Open({});
  window_->NumberDigits = 12;
  window_->NumberValue = -5;
  // With no text to type, one frame is enough to reach the number input.
  Run(*window_, 1);
  ASSERT_TRUE(window_->NumberInputActive());
  EXPECT_EQ(window_->NumberDigits, TLcfMessageWindow::kMaxNumberDigits);
  EXPECT_EQ(window_->ItemCount, TLcfMessageWindow::kMaxNumberDigits);
  EXPECT_EQ(window_->TopMargin(), 8);
  // The sign is dropped from the starting value, since the digits can't show it.
  EXPECT_EQ(window_->NumberValue, 5);
  Press(Key::Down);
  // Down on the first of nine digits turns 000000005 into 900000005, which a 32-bit variable still
  // holds; ten digits could go beyond its range.
  EXPECT_EQ(window_->NumberValue, 900000005);
}

// --- Place on the screen ------------------------------------------------------------

TEST_F(MessageWindowTest, MovesAwayFromThePlayer) {
  system_->Scene = kSceneField;
  struct Case {
    int position, player_y, expected;
  };
  // Positions 0, 1 and 2 are top, middle and bottom, at y 0, 80 and 160. The pairs sit on either
  // side of each limit: from the top the message moves down for a player at 112 or above, from the
  // bottom it moves up at 152 or below, and from the middle it leaves either way, with 120 as the
  // divide.
  const Case cases[] = {
      {1, 120, 0}, {1, 119, 2}, {0, 112, 2}, {0, 113, 0}, {0, 151, 0}, {0, 152, 0},
      {2, 112, 2}, {2, 113, 2}, {2, 151, 2}, {2, 152, 0}, {0, 0, 2},   {2, 239, 0},
  };
  testing::TTestHost host;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + " at " + std::to_string(c.player_y));
    system_->MessagePosition = c.position;
    // Returning true says that there is a player on the screen, at the point written to x and y.
    host.Focus = [&c](int& x, int& y) {
      x = 160;
      y = c.player_y;
      return true;
    };
    window_->OpenMessage();
    EXPECT_EQ(window_->MessagePosition, c.expected);
    EXPECT_EQ(window_->Y(), 80 * c.expected);
  }
  // Not asked to, or no player on the screen: the system state's position.
  system_->MessagePosition = 1;
  // The focus of the last case, y 239, is still installed. Avoiding it would move a middle message
  // to the top, so y 80 shows that it is left out of account.
  system_->MessageAvoidsHero = false;
  window_->OpenMessage();
  EXPECT_EQ(window_->Y(), 80);
  system_->MessageAvoidsHero = true;
  host.Focus = nullptr;
  window_->OpenMessage();
  EXPECT_EQ(window_->Y(), 80);
  // A position no editor writes stays on the screen.
  system_->MessagePosition = 9;
  window_->OpenMessage();
  EXPECT_EQ(window_->Y(), 160);
  // Outside the field: always at the top.
  system_->Scene = kSceneMenu;
  window_->OpenMessage();
  EXPECT_EQ(window_->Y(), 0);
  EXPECT_EQ(window_->MessagePosition, 0);
}

TEST_F(MessageWindowTest, TransparentMessagesHaveNoFrameOrBackground) {
  system_->Scene = kSceneField;
  system_->MessageBackgroundHidden = 1;
  Open({"Whispers"});
  EXPECT_TRUE(window_->CleanSheet().RectIsClear(window_->CleanSheet().BoundsRect()));
  TypeAll();
  // Only the text itself.
  TAuroraSheet expected;
  DrawExpected(expected, 8, 8, "Whispers");
  TAuroraSheet& sheet = window_->WindowSheet();
  // Every pixel has to match, so the sheet is compared right after typing, while the pause still
  // keeps the waiting arrow out of it.
  for (int y = 0; y < sheet.Height(); ++y) {
    for (int x = 0; x < sheet.Width(); ++x) ASSERT_EQ(sheet.Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
  }
}

TEST_F(MessageWindowTest, GoldWindowShowsInTheFieldAwayFromTheMessage) {
  DataBase().Vocabulary.Currency = "G";
  testing::TTestHost host;
  host.Gold = [] { return 321; };
  system_->Scene = kSceneField;
  system_->MessageAvoidsHero = false;
  struct Case {
    int position;
    const char* line;
    // Whether the gold window is up as soon as the message is opened. With the code at the end of
    // the line it appears only as typing gets there.
    bool at_once;
    int y;
  };
  const Case cases[] = {
      {2, "\\$Your purse", true, 0},
      {0, "\\$Your purse", true, 208},
      {1, "In the middle\\$", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The case before leaves its gold window still closing and thus set up, which would spoil the
    // third case, where none may be there at first.
    window_->Release();
    system_->MessagePosition = c.position;
    Open({c.line});
    TLcfGoldWindow& gold = window_->GoldWindow();
    EXPECT_EQ(gold.IsSetUp(), c.at_once);
    TypeAll();
    ASSERT_TRUE(gold.IsSetUp());
    EXPECT_EQ(gold.X(), 232);
    // The gold window takes the edge away from the message: the top, or y 240 - 32 = 208 when the
    // message is at the top. Its x of 232 is 320 - 88, the right edge.
    EXPECT_EQ(gold.Y(), c.y);
    EXPECT_EQ(gold.Width(), 88);
    EXPECT_EQ(gold.Height(), 32);
    window_->StartClosing();
    EXPECT_GT(gold.CloseState(), 0);
  }
  // Elsewhere there is no gold window.
  window_->Release();
  system_->Scene = kSceneMenu;
  Open({"\\$Nothing"});
  TypeAll();
  EXPECT_FALSE(window_->GoldWindow().IsSetUp());
}

TEST_F(MessageWindowTest, FaceLoadsTheCellTheSystemStateNames) {
  testing::PictureFolder pictures;
  // Four cells a row; each cell's pixels name it, the left half + 1 and the
  // right half + 2.
  pictures.Add("FaceSet/People.xyz", 192, 96,
               [](int x, int y) { return static_cast<uint8_t>((y / 48 * 4 + x / 48) * 10 + (x % 48 < 24 ? 1 : 2)); });
  testing::TTestSystemHost host;
  // The system state's LoadFace reaches the window through this hook, which makes the window load
  // its own copy of the cell.
  host.OnFaceChanged = [this] { window_->LoadFace(); };
  // The file is called People, so the name is matched without regard to case.
  system_->FaceName = "people";
  // Cell 5 is the second in the second row, so its left half holds 5 x 10 + 1 = 51 and its right
  // half 52. Mirroring brings the 52 to the left edge.
  system_->FaceIndex = 5;
  system_->LoadFace();
  // The reference is kept across the later loads, so these must refill the same sheet.
  TAuroraSheet& face = window_->FaceSheet();
  ASSERT_EQ(face.Width(), 48);
  EXPECT_EQ(face.Pixel(0, 0), 51);
  EXPECT_EQ(face.Pixel(47, 47), 52);
  system_->FaceMirrored = true;
  system_->LoadFace();
  EXPECT_EQ(face.Pixel(0, 0), 52);
  system_->FaceName.clear();
  system_->LoadFace();
  EXPECT_TRUE(face.RectIsClear(face.BoundsRect()));
}

// --- The pool -----------------------------------------------------------------------

TEST(MessagePoolTest, HandsOutLinesInOrder) {
  TLcfMessagePool pool;
  // An empty pool gives the same empty string as a stored empty line does; Count tells the two
  // apart.
  EXPECT_EQ(pool.TakeFirst(), "");
  pool.Add("Victory!");
  pool.Add("");
  pool.Add("Got 5 G.");
  ASSERT_EQ(pool.Count(), 3);
  EXPECT_EQ(pool.TakeFirst(), "Victory!");
  EXPECT_EQ(pool.TakeFirst(), "");
  EXPECT_EQ(pool.Count(), 1);
  pool.Clear();
  EXPECT_EQ(pool.Count(), 0);
}

}  // namespace
}  // namespace zorv
