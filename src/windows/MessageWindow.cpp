#include "windows/MessageWindow.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "assets/AssetLookup.h"
#include "data/TextEncoding.h"
#include "graphics/AuroraDraw.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

constexpr int kWindowWidth = 320;
constexpr int kMessageHeight = 80;
constexpr int kBattleLineHeight = 32;
constexpr int kLineHeight = 16;
constexpr int kTextTop = 8;
constexpr int kCharWidth = 6;
constexpr int kNarrowAdvance = 3;
constexpr int kFacesPerRow = 4;

uint8_t CurrentScene() { return Game().System != nullptr ? Game().System->Scene : uint8_t{kSceneTitle}; }

TKeySet TriggeredKeys() { return Game().Input != nullptr ? Game().Input->Triggered() : TKeySet{}; }
TKeySet RepeatedKeys() { return Game().Input != nullptr ? Game().Input->Repeated() : TKeySet{}; }

// Test play lets the shift key type whole lines at once.
bool ShiftInstant() { return Game().TestPlayMode && Game().Input != nullptr && Game().Input->Pressed().Has(KeyShift); }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Bytes of the character at pos in the game's code page: a lead byte with a
// byte after it takes two.
size_t CharLength(std::string_view text, size_t pos) {
  return IsLeadByte(static_cast<uint8_t>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

// The value of a code: with "[" the characters up to "]" (or the end of the
// line) are read one by one, and whenever what was read so far is a whole
// number it becomes the value; without "[" the value is -1. `pos` is just
// after the code letter and ends after the "]".
int ReadCodeValue(std::string_view text, size_t& pos) {
  int value = -1;
  if (pos >= text.size() || text[pos] != '[') return value;
  ++pos;
  const size_t first = pos;
  // Once what was read is no number (other than a lone minus sign), no
  // longer reading makes it one again: the rest is only passed over.
  bool reading = true;
  while (pos < text.size() && text[pos] != ']') {
    pos += CharLength(text, pos);
    if (!reading) continue;
    int32_t read = 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + pos;
    const auto [stop, error] = std::from_chars(begin, end, read);
    if (error == std::errc() && stop == end) {
      value = read;
    } else if (end - begin != 1 || *begin != '-') {
      reading = false;
    }
  }
  if (pos < text.size()) ++pos;  // the "]"
  return value;
}

// `text` with the backslash codes that `replace` takes replaced. It gets the
// code letter (upper case) and the position just after it, appends the
// replacement and gives the position after the code, or npos to leave the
// code as it is. A doubled backslash and every code left alone stay for typing; the
// character after such a backslash is taken whole.
template <typename Replace>
std::string ReplaceCodes(std::string_view text, Replace replace) {
  std::string result;
  result.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == '\\' && pos + 1 < text.size()) {
      const char code = AsciiUpper(text[pos + 1]);
      if (code == '\\') {
        result.append(text.substr(pos, 2));
        pos += 2;
        continue;
      }
      const size_t next = replace(code, pos + 2, result);
      if (next != std::string_view::npos) {
        pos = next;
        continue;
      }
      result += '\\';
      ++pos;
      continue;
    }
    const size_t length = CharLength(text, pos);
    result.append(text.substr(pos, length));
    pos += length;
  }
  return result;
}

int64_t PowerOfTen(int exponent) {
  int64_t value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

}  // namespace

TLcfMessageWindow::TLcfMessageWindow() { face_.Transparent = true; }

// --- Opening and filling ---------------------------------------------------------

void TLcfMessageWindow::OpenMessage() {
  Columns = 1;
  TLcfgSystem* system = Game().System;
  if (system == nullptr || CurrentScene() != kSceneField) {
    Setup(0, 0, kWindowWidth, kMessageHeight, false);
    MessagePosition = 0;
  } else {
    // A position from a save file outside 0-2 would put the box off screen.
    int position = std::clamp(system->MessagePosition, 0, 2);
    // The player character's place on the screen, which the message avoids.
    int player_x = 0, player_y = 0;
    if (system->MessageAvoidsHero && Game().Host->PlayerScreenFocus(player_x, player_y)) {
      if (position == 1) {
        position = player_y >= 120 ? 0 : 2;
      } else if (player_y <= 112) {
        position = 2;
      } else if (player_y > 151) {
        position = 0;
      }
    }
    MessagePosition = position;
    Setup(0, kMessageHeight * position, kWindowWidth, kMessageHeight, !shown_before_);
    shown_before_ = true;
    if (system->MessageBackgroundHidden == 1) {
      WindowSheet().FillRect(WindowSheet().BoundsRect(), 0);
      CleanSheet().FillRect(CleanSheet().BoundsRect(), 0);
    }
  }
  lines_.clear();
  ResetContent();
}

void TLcfMessageWindow::OpenBattleLine() {
  Columns = 1;
  Setup(0, 0, kWindowWidth, kBattleLineHeight, false);
  MessagePosition = 0;
  lines_.clear();
  // A number input or choices left from the last message must not come
  // back in the strip.
  ResetContent();
}

void TLcfMessageWindow::ResetContent() {
  Columns = 1;
  ItemCount = 0;
  SetItemX(14);
  SetItemWidth(Width() - 28);
  line_ = position_ = text_x_ = 0;
  colour_ = 0;
  TypingSpeed = kMinSpeed;
  wait_ = 0;
  wait_for_key_ = auto_close_ = instant_ = false;
  CancelChoice = 0;
  ResultTarget = nullptr;
  NumberValue = 0;
  NumberDigits = 0;
  NumberVariable = 0;
  number_active_ = false;
  InnMode = false;
  InnPrice = 0;
}

std::string TLcfMessageWindow::SubstituteVariables(std::string_view text) const {
  return ReplaceCodes(text, [&text](char code, size_t next, std::string& result) {
    if (code == 'V') {
      const int id = ReadCodeValue(text, next);
      result += std::to_string(Game().System != nullptr ? Game().System->GetVariable(id) : 0);
      return next;
    }
    if (code == '_') {
      result += kNarrowSpace;
      return next;
    }
    return std::string_view::npos;
  });
}

std::string TLcfMessageWindow::SubstituteNames(std::string_view text) const {
  return ReplaceCodes(text, [this, &text](char code, size_t next, std::string& result) {
    if (code != 'N') return std::string_view::npos;
    const int id = ReadCodeValue(text, next);
    result += Game().Host->HeroName(id);
    return next;
  });
}

void TLcfMessageWindow::AddLine(std::string_view text) {
  if (LineCount() >= kMaxLines) return;
  if (lines_.empty() && text.starts_with("\\$")) ShowGold();
  lines_.push_back(SubstituteNames(SubstituteVariables(text)));
}

void TLcfMessageWindow::AddChoice(std::string_view text) {
  if (ItemCount == 0) SetTopMargin(LineCount() * kLineHeight + kTextTop);
  lines_.push_back("  " + std::string(text));
  ++ItemCount;
}

void TLcfMessageWindow::ShowGold() {
  if (CurrentScene() != kSceneField) return;
  if (gold_.IsSetUp() && gold_.CloseState() == 0) return;
  // Taken back while it closes: it stays without opening again.
  const bool closing = gold_.IsSetUp() && gold_.CloseState() > 0;
  gold_.SetupAndRefresh(232, MessagePosition == 0 ? 208 : 0, 88, 32, !closing);
}

// --- The face --------------------------------------------------------------------

bool TLcfMessageWindow::FaceShown() { return Game().System != nullptr && Game().System->FaceShown(); }

bool TLcfMessageWindow::FaceOnRight() { return Game().System != nullptr && Game().System->FaceRight != 0; }

void TLcfMessageWindow::LoadFace() {
  TLcfgSystem* system = Game().System;
  if (system == nullptr || system->FaceName.empty()) {
    face_.Clear();
    return;
  }
  // Far beyond any face sheet, but the cell's corner stays a number.
  const int index = std::clamp(system->FaceIndex, 0, 1 << 20);
  face_.AutoSize = false;
  face_.SetSize(kFaceSize, kFaceSize);
  face_.LoadFromFile(GameAssets().FindAsset(system->FaceName, "FaceSet"), index % kFacesPerRow * kFaceSize,
                     index / kFacesPerRow * kFaceSize, true);
  if (system->FaceMirrored) face_.Mirror();
}

int TLcfMessageWindow::TextLeft() const { return FaceShown() && !FaceOnRight() ? kFaceTextX : kPlainTextX; }

// --- Closing ---------------------------------------------------------------------

void TLcfMessageWindow::Release() {
  lines_.clear();
  gold_.Release();
  shown_before_ = false;
  number_active_ = false;
  TLcfWindow::Release();
}

void TLcfMessageWindow::StartClosing() {
  gold_.StartClosing();
  TLcfWindow::StartClosing();
  // Battle lines follow each other without the animation.
  if (CurrentScene() == kSceneBattle) Release();
}

void TLcfMessageWindow::PlaySound(TSystemSoundRole role) const {
  if (Game().System != nullptr) Game().System->PlaySystemSound(role);
}

// --- Typing ----------------------------------------------------------------------

void TLcfMessageWindow::Update() {
  TLcfWindow::Update();
  gold_.Update();
  if (!IsSetUp() || OpenState() < kAnimationDone) return;
  if (wait_ > 0) {
    --wait_;
    return;
  }
  if (wait_for_key_) {
    const TKeySet keys = TriggeredKeys();
    if (!keys.Has(KeyDecision) && !keys.Has(KeyCancel)) return;
    wait_for_key_ = false;
  }
  instant_ = ShiftInstant();
  if (!TypingFinished()) {
    TypeText();
    return;
  }
  HandleKeys();
}

bool TLcfMessageWindow::ApplyTypingCode(const std::string& text) {
  const char code = AsciiUpper(text[static_cast<size_t>(position_) + 1]);
  size_t next = static_cast<size_t>(position_) + 2;
  switch (code) {
    case 'C': {
      const int colour = ReadCodeValue(text, next);
      if (colour >= 0 && colour < kColourCount) colour_ = colour;
      position_ = static_cast<int>(next);
      return true;
    }
    case 'S':
      TypingSpeed = std::clamp(ReadCodeValue(text, next), kMinSpeed, kMaxSpeed);
      position_ = static_cast<int>(next);
      return true;
    case '!':
      wait_for_key_ = true;
      // The arrow starts its blink shown.
      RestartFrameCounter();
      break;
    case '$':
      ShowGold();
      break;
    case '.':
      if (!instant_) wait_ = kShortWait;
      break;
    case '|':
      if (!instant_) wait_ = kLongWait;
      break;
    case '<':
      instant_ = false;
      break;
    case '>':
      instant_ = true;
      break;
    case '^':
      auto_close_ = true;
      break;
    default:
      // An unknown code: the backslash and the whole character after it.
      next = static_cast<size_t>(position_) + 1 + CharLength(text, static_cast<size_t>(position_) + 1);
      break;
  }
  position_ = static_cast<int>(next);
  if (instant_) return true;
  wait_ = std::max(wait_, TypingSpeed - 1);
  return false;
}

int TLcfMessageWindow::UnitLength(const std::string& text) const {
  const auto pos = static_cast<size_t>(position_);
  if (pos + 1 >= text.size()) return 1;
  const auto first = static_cast<uint8_t>(text[pos]);
  const auto second = static_cast<uint8_t>(text[pos + 1]);
  // A double-byte character is never split, whatever its second byte.
  if (IsLeadByte(first)) return 2;
  if (IsLeadByte(second) || second == '\\') return 1;
  if (first == '$') return 2;  // a glyph, "$$", or "$" and one more character
  if (second == '$') return 1;
  return TypingSpeed > 1 ? 1 : 2;
}

void TLcfMessageWindow::TypeText() {
  while (line_ < LineCount()) {
    const std::string& text = lines_[static_cast<size_t>(line_)];
    const int size = static_cast<int>(text.size());
    if (position_ == 0) instant_ = ShiftInstant();
    while (position_ + 1 < size && text[static_cast<size_t>(position_)] == '\\') {
      if (text[static_cast<size_t>(position_) + 1] == '\\') {
        // The second backslash is typed as a character.
        ++position_;
        break;
      }
      if (!ApplyTypingCode(text)) return;
    }
    int bytes = 0;
    if (position_ < size) {
      bytes = UnitLength(text);
      const std::string_view unit = std::string_view(text).substr(static_cast<size_t>(position_), bytes);
      const int last_x = FaceShown() ? kLastXWithFace : kLastXPlain;
      if (text_x_ <= last_x) {
        DrawString(text_x_ + TextLeft(), line_ * kLineHeight + kTextTop, true, colour_, unit);
      }
      position_ += bytes;
      text_x_ += kCharWidth * bytes;
      if (unit == "$$") text_x_ -= kCharWidth;
      text_x_ -= kNarrowAdvance * static_cast<int>(std::count(unit.begin(), unit.end(), kNarrowSpace));
    }
    if (position_ >= size) {
      position_ = 0;
      text_x_ = 0;
      ++line_;
    }
    if (line_ < LineCount()) {
      if (instant_) continue;
      if (TypingSpeed >= 2) wait_ = std::max(wait_, bytes * TypingSpeed / 2);
      return;
    }
    FinishTyping();
    return;
  }
}

void TLcfMessageWindow::FinishTyping() {
  RestartFrameCounter();
  if (ItemCount > 0) {
    if (FaceShown()) {
      SetItemWidth(Width() - 100);
      SetItemX(FaceOnRight() ? 14 : 86);
    }
    SetInputEnabled(true);
  }
  wait_ = 1;
}

// --- Keys ------------------------------------------------------------------------

void TLcfMessageWindow::SetUpNumberInput() {
  NumberDigits = std::min(NumberDigits, kMaxNumberDigits);
  const int64_t limit = PowerOfTen(NumberDigits);
  NumberValue = static_cast<int32_t>(std::llabs(int64_t{NumberValue}) % limit);
  Columns = NumberDigits;
  ItemCount = NumberDigits;
  SetItemX(FaceShown() && !FaceOnRight() ? 92 : 20);
  SetTopMargin(LineCount() * kLineHeight + kTextTop);
  SetItemWidth(6);
  SetColumnWidth(12);
  number_active_ = true;
  SetInputEnabled(true);
}

int TLcfMessageWindow::Digit(int index) const {
  return static_cast<int>(NumberValue / PowerOfTen(NumberDigits - 1 - index) % 10);
}

void TLcfMessageWindow::SetDigit(int index, int digit) {
  NumberValue = static_cast<int32_t>(NumberValue + (digit - Digit(index)) * PowerOfTen(NumberDigits - 1 - index));
}

void TLcfMessageWindow::HandleKeys() {
  // The keys of the frame that sets the input up count already.
  if (NumberDigits > 0 && !number_active_ && !InputEnabled()) SetUpNumberInput();
  const TKeySet keys = TriggeredKeys();
  const bool decision = keys.Has(KeyDecision), cancel = keys.Has(KeyCancel);
  if (!InputEnabled()) {
    if (auto_close_ || decision || cancel) StartClosing();
    return;
  }
  if (number_active_) {
    const TKeySet repeated = RepeatedKeys();
    const int index = std::clamp(Cursor(), 0, NumberDigits - 1);
    if (repeated.Has(KeyDown)) {
      SetDigit(index, (Digit(index) + 9) % 10);
      PlaySound(TSystemSoundRole::Cursor);
    }
    if (repeated.Has(KeyUp)) {
      SetDigit(index, (Digit(index) + 1) % 10);
      PlaySound(TSystemSoundRole::Cursor);
    }
    if (decision) {
      PlaySound(TSystemSoundRole::Decision);
      if (Game().System != nullptr) Game().System->SetVariable(NumberVariable, NumberValue);
      StartClosing();
    }
    return;
  }
  if (decision) {
    const int32_t gold = Game().Host->PartyGold();
    if (InnMode && Cursor() == 0 && gold < InnPrice) {
      PlaySound(TSystemSoundRole::Buzzer);
      return;
    }
    PlaySound(TSystemSoundRole::Decision);
    Choose(Cursor());
  } else if (cancel && CancelChoice > 0) {
    PlaySound(TSystemSoundRole::Cancel);
    Choose(CancelChoice - 1);
  }
}

void TLcfMessageWindow::Choose(int choice) {
  // Closed first, so that a target which opens the next message at once
  // keeps it open.
  const std::function<void(int)> target = ResultTarget;
  StartClosing();
  if (target) target(choice);
}

// --- Drawing ---------------------------------------------------------------------

void TLcfMessageWindow::DrawDigits() {
  const int y = LineCount() * kLineHeight + kTextTop;
  ContentsSheet().FillRect(ContentRect(Cursor()), 0);
  RedrawItem(Cursor(), true);
  for (int i = 0; i < NumberDigits; ++i) {
    const char digit = static_cast<char>('0' + Digit(i));
    DrawString(ItemX() + 12 * i, y, true, 0, std::string_view(&digit, 1));
  }
}

void TLcfMessageWindow::Draw() {
  if (number_active_ && IsSetUp() && CloseState() == 0) DrawDigits();
  TLcfWindow::Draw();
  TAuroraBoard* board = Game().Display != nullptr ? &Game().Display->Board() : nullptr;
  if (board != nullptr && IsOpen()) {
    if (FaceShown()) board->Draw(X() + (FaceOnRight() ? 256 : 16), Y() + 16, face_.BoundsRect(), face_);
    // The mark that the message waits for a key; not while it closes.
    const bool waiting = TypingFinished() || wait_for_key_;
    if (!InputEnabled() && NumberDigits <= 0 && FrameCounter() / kArrowBlinkFrames % 2 == 0 && waiting &&
        !auto_close_) {
      WindowSystemGraphic().DrawDownArrow(*board, X() + Width() / 2 - 8, Y() + Height() - 8);
    }
  }
  gold_.Draw();
}

}  // namespace zorv
