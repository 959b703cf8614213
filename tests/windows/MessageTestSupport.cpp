/*
 * Drives a real message window without a display and measures what it does. SetUp builds the
 * window on the base fixture and records its sounds by role; Open gives it lines, and TypeAll or
 * RunUntilInput then advance it frame by frame. Progress reads the typing position as a number,
 * while DrawExpected with FirstLineMatches, and ArrowPixels, check the drawn pixels.
 */
#include "windows/MessageTestSupport.h"

#include "data/DataBaseObj.h"
#include "graphics/AuroraImage.h"
#include "graphics/SystemGraphicMaker.h"
#include "scenebase/GameContext.h"

namespace zorv::test {

void MessageFixture::SetUp() {
  WindowFixture::SetUp();
  // Outside the field: messages open at once at the top; the tests of the
  // field's rules go there themselves.
  system_->Scene = kSceneMenu;
  window_ = std::make_unique<TLcfMessageWindow>();
  // The window's decision, cancel and buzzer sounds by names of their own,
  // heard through the system state as it plays them (the cursor's sound is
  // the window base's as well, and not listened to).
  const std::pair<TSystemSoundRole, const char*> roles[] = {{TSystemSoundRole::Decision, "decision"},
                                                            {TSystemSoundRole::Cancel, "cancel"},
                                                            {TSystemSoundRole::Buzzer, "buzzer"}};
  for (const auto& [role, name] : roles) DataBase().System.Sound(role).Name = name;
  // The table of roles is local to SetUp, so the callback keeps its own copy; a reference would
  // dangle once SetUp returns. Sounds with other names are ignored.
  system_host_.OnSoundPlayed = [this, roles](const TLcfSound& sound) {
    for (const auto& [role, name] : roles) {
      if (sound.Name == name) sounds_.push_back(role);
    }
  };
}

// The reverse order of SetUp: the window goes while the objects of the base fixture are still
// there.
void MessageFixture::TearDown() {
  window_.reset();
  WindowFixture::TearDown();
}

void MessageFixture::Open(std::initializer_list<std::string_view> lines) {
  window_->OpenMessage();
  for (std::string_view line : lines) window_->AddLine(line);
}

// Adds the full lines before the current one to the position within it: with lines of 5 and 7
// bytes, line index 1 and position 3 give 5 + 3 = 8. Once typing has finished the position is left
// out.
int MessageFixture::Progress() const {
  int bytes = 0;
  const int count = window_->LineCount();
  for (int i = 0; i < count && i < window_->CurrentLine(); ++i) bytes += static_cast<int>(window_->Line(i).size());
  return window_->TypingFinished() ? bytes : bytes + window_->CharPosition();
}

// The trace has one entry per frame run, so its length is the typing time in frames. It is empty
// if typing was already finished, and reaching the limit just ends it.
std::vector<int> MessageFixture::TypeAll(int limit) {
  std::vector<int> trace;
  for (int i = 0; i < limit && !window_->TypingFinished(); ++i) {
    NextFrame();
    window_->Update();
    trace.push_back(Progress());
  }
  return trace;
}

// Reaching the limit is not reported, so a test that depends on the input should check
// InputEnabled itself.
void MessageFixture::RunUntilInput(int limit) {
  for (int i = 0; i < limit && !window_->InputEnabled(); ++i) {
    NextFrame();
    window_->Update();
  }
}

void MessageFixture::DrawExpected(TAuroraSheet& sheet, int x, int y, std::string_view text) {
  sheet.SetSize(window_->ContentsSheet().Width(), window_->ContentsSheet().Height());
  sheet.Palette = Graphic().Palette();
  sheet.UpdateColorTable();
  Graphic().DrawText(sheet, x, y, text, 0);
}

::testing::AssertionResult MessageFixture::FirstLineMatches(TAuroraSheet& expected) {
  TAuroraSheet& contents = window_->ContentsSheet();
  int differing = 0, first_x = -1;
  // The first line takes rows 8 to 23. Palette indexes are compared, not colours, and `first_x` is
  // the leftmost differing column over these rows, not the first one met in the scan.
  for (int y = 8; y < 24; ++y) {
    for (int x = 0; x < contents.Width(); ++x) {
      if (contents.Pixel(x, y) != expected.Pixel(x, y)) {
        if (first_x < 0 || x < first_x) first_x = x;
        ++differing;
      }
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ, the first from x " << first_x;
}

int MessageFixture::ArrowPixels() {
  TAuroraBoard& board = Board();
  board.Clear();
  window_->Draw();
  // The arrow's place is 16 x 8 pixels, centred on the window's bottom edge: a 320 x 80 window at
  // (0, 160) gives left 152 and top 232. The board is cleared first so that only this drawing is
  // counted.
  const int left = window_->X() + window_->Width() / 2 - 8, top = window_->Y() + window_->Height() - 8;
  int count = 0;
  for (int y = top; y < top + 8; ++y) {
    for (int x = left; x < left + 16; ++x) count += board.Pixel(x, y) == SystemColour(kDownArrowIndex) ? 1 : 0;
  }
  return count;
}

void MessageFixture::MakeFace() {
  TAuroraBitmap face;
  face.SetFormat(TAuroraPixelFormat::pf8bit, 48, 48);
  face.Palette[1] = {240, 200, 160};  // skin
  face.Palette[2] = {40, 30, 20};     // eyes and mouth
  face.Palette[3] = {120, 70, 30};    // hair
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      const int dx = x - 24, dy = y - 26;
      uint8_t index = 0;
      // The head is a disc of radius 20 around (24, 26), so it spans rows 6 to 46, with hair above
      // row 14. Eyes and mouth come after it because they overwrite its pixels; the rest stays
      // index 0.
      if (dx * dx + dy * dy <= 20 * 20) index = y < 14 ? 3 : 1;
      if ((x == 16 || x == 17 || x == 30 || x == 31) && y >= 22 && y <= 25) index = 2;
      if (y == 35 && x >= 18 && x <= 30) index = 2;
      face.Row(y)[x] = index;
    }
  }
  // The face goes straight into the window's own sheet, so no face file is needed. `FaceName` must
  // still be set by the test.
  TAuroraSheet& sheet = window_->FaceSheet();
  sheet.SetSize(48, 48);
  sheet.LoadFromBitmap(face);
}

}  // namespace zorv::test
