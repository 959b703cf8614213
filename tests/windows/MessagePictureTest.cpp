// Drawn messages compared with reviewed pictures: a field message with a
// face, colours, glyphs, choices and the gold window; and a number input
// beside a face on the right.
#include <gtest/gtest.h>

#include "scenebase/TestHost.h"

#include "data/DataBaseObj.h"
#include "scenebase/GameContext.h"
#include "windows/MessageTestSupport.h"
#include "windows/PictureCheck.h"

namespace zorv {
namespace {

using platform::Key;

// Pictures are taken of the whole board, so ClearBoard first fills it with the system graphic's
// background colour. Anything left from earlier drawing would otherwise count as a difference.
class MessagePictureTest : public test::MessageFixture {
 protected:
  void ClearBoard() {
    const TAuroraRgb background = Graphic().BackgroundColor();
    Board().FillRect(Board().BoundsRect(), background.Red, background.Green, background.Blue);
  }
};

TEST_F(MessagePictureTest, FieldMessageWithFaceChoicesAndGold) {
  DataBase().Vocabulary.Currency = "G";
  testing::TTestHost host;
  host.Gold = [] { return 1234; };
  system_->Scene = kSceneField;
  system_->MessagePosition = 2;
  system_->MessageAvoidsHero = false;
  system_->FaceName = "Innkeeper";
  system_->FaceAllowed = true;
  MakeFace();
  Open({"\\$\\C[1]Innkeeper\\C[0]: Welcome, traveller!", "A room is 30\\_G. Glyphs: $A$B$C $$"});
  window_->AddChoice("Stay the night");
  window_->AddChoice("\\C[3]Leave");
  // The choices take keys only once the text is typed and input is enabled; a Down sent earlier
  // would not move the cursor to the second choice, where the picture expects it.
  RunUntilInput();
  Press(Key::Down);
  // The \$ code in the text opens the gold window. It must be fully open before drawing, since its
  // contents are blank until then.
  ASSERT_TRUE(window_->GoldWindow().IsOpen());
  ClearBoard();
  window_->Draw();
  test::ExpectPicture(Board(), "message_face_choices");
}

TEST_F(MessagePictureTest, NumberInputBesideAFaceOnTheRight) {
  system_->FaceName = "Clerk";
  system_->FaceAllowed = true;
  system_->FaceRight = 1;
  MakeFace();
  Open({"How many potions?", "\\C[2]Up and down change a digit."});
  window_->NumberDigits = 3;
  window_->NumberValue = 42;
  TypeAll();
  Run(*window_, 2);
  Press(Key::Right);
  Press(Key::Up);
  // With three digits 42 stands as 042 and the cursor starts on the hundreds. Right moves it to
  // the tens and Up turns the 4 into 5, giving 052.
  ASSERT_EQ(window_->NumberValue, 52);
  ClearBoard();
  window_->Draw();
  test::ExpectPicture(Board(), "message_number_input");
}

}  // namespace
}  // namespace zorv
