/*
 * Draws and runs the framed windows of the game: a base window with an item grid, cursor,
 * scrolling and open and close animation, and gold, help, item and skill windows built on it.
 * Setup lays a window out and draws its empty frame, Refresh fills in the items, Update advances
 * animation and input once per frame, and Draw puts the result on the board. Text goes to a
 * contents sheet first and is then copied onto the window sheet, while an untouched copy of the
 * frame serves to erase. The list windows pass each of these steps on to the smaller windows they
 * own.
 */
#include "windows/GameWindows.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "data/DataBaseObj.h"
#include "graphics/AuroraDraw.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

std::string Format(const char* format, int value) {
  // 32 characters hold any int with the short formats used here; snprintf would cut a longer text
  // instead of writing past the end.
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Format(const char* format, int first, int second) {
  char text[48];
  std::snprintf(text, sizeof text, format, first, second);
  return text;
}

// A plain copy of every pixel, the palette and the colour table.
void CopySheet(TAuroraSheet& target, const TAuroraSheet& source) {
  target.SetSize(source.Width(), source.Height());
  for (int y = 0; y < source.Height(); ++y) std::copy_n(source.Row(y), source.Width(), target.Row(y));
  target.Palette = source.Palette;
  // The target's own brightness: the source may have taken its table while
  // the screen was dark (a window set up during a fade), and a copied table
  // would keep the target dark for good.
  target.UpdateColorTable();
}

// The rows of `source` inside [top, bottom) of the target, copied with the
// source's transparency.
void CopyRowsClipped(TAuroraSheet& target, int x, int y, TRect source, const TAuroraSheet& from, int top, int bottom) {
  // Rows above the band are skipped in the source as well, so the rest keeps its place. With top
  // 8, bottom 72, y 2 and source rows 24 to 40, the copy starts at source row 30 and y 8, and 10
  // rows remain.
  if (y < top) {
    source.Top += top - y;
    y = top;
  }
  source.Bottom = std::min(source.Bottom, source.Top + (bottom - y));
  if (source.Bottom <= source.Top) return;
  target.CopyRect(x, y, source, from);
}

TAuroraBoard* DisplayBoard() { return Game().Display != nullptr ? &Game().Display->Board() : nullptr; }

uint8_t CurrentScene() { return Game().System != nullptr ? Game().System->Scene : uint8_t{kSceneTitle}; }

}  // namespace

TLcfSystemGraphic& WindowSystemGraphic() {
  TLcfSystemGraphic* graphic = Game().SystemGraphic.get();
  // Drawing code uses the returned reference without a check, so a missing graphic stops here with
  // a clear message.
  if (graphic == nullptr) throw std::logic_error("The system graphic has not been created.");
  return *graphic;
}

bool TranslucentWindows() {
  const uint8_t scene = CurrentScene();
  // Only the map and battle can have translucent windows; elsewhere the database setting has no
  // effect.
  return Game().System != nullptr && DataBase().Battle.Translucent && (scene == kSceneField || scene == kSceneBattle);
}

bool SmallBattleWindows() {
  return Game().System != nullptr && CurrentScene() == kSceneBattle && DataBase().Battle.SmallWindows != 0;
}

// --- TLcfWindow ----------------------------------------------------------------

TLcfWindow::TLcfWindow() {
  window_.Transparent = true;
  contents_.Transparent = true;
}

TRect TLcfWindow::ItemRect(int index) const {
  // Where an item stands in the window, relative to the top row. With a width of 320 and two
  // columns, a column is 160 and an item 144 wide, so item 0 spans 4 to 156 and item 1 spans 164
  // to 316: the item plus 4 pixels on each side.
  const int columns = std::max(Columns, 1);
  const int left = (index % columns) * column_width_ + item_x_ - 4;
  const int top = (index / columns - top_row_) * row_height_ + top_margin_;
  return {left, top, left + item_width_ + 8, top + item_height_};
}

TRect TLcfWindow::ContentRect(int index) const {
  const int columns = std::max(Columns, 1);
  const int left = (index % columns) * column_width_ + item_x_ - 4;
  // The contents sheet is a ring with one row more than the window shows, so a row entering by
  // scrolling never overwrites one still in view. With 4 visible rows, row 7 lies in ring row 7 %
  // 5 = 2, at top 2 * 16 + 8 = 40.
  const int top = (index / columns) % (visible_rows_ + 1) * row_height_ + top_margin_;
  return {left, top, left + item_width_ + 8, top + item_height_};
}

void TLcfWindow::DrawItem(int x, int y, int index) {}

TRect TLcfWindow::RingRow(int row) const {
  const int top = row % (visible_rows_ + 1) * row_height_ + top_margin_;
  return {0, top, width_, top + row_height_};
}

void TLcfWindow::PrepareRow(int row) {
  if (row < 0) return;
  // The ring row still holds the text of the row that used it before. The whole strip is cleared,
  // so a short last row leaves no old items beside it.
  contents_.FillRect(RingRow(row), 0);
  const int columns = std::max(Columns, 1);
  for (int column = 0; column < columns; ++column) {
    const int index = row * columns + column;
    if (index >= ItemCount) break;
    const TRect place = ContentRect(index);
    // ContentRect starts 4 pixels left of the item, so adding 4 gives the item's own x.
    DrawItem(place.Left + 4, place.Top, index);
  }
}

void TLcfWindow::ScrollDown() {
  // The entering row must be drawn before the slide shows it. The offset then starts at a full row
  // height, which puts the old rows exactly where they were, and Update brings it back to 0. The
  // caller checks that there is a row below.
  PrepareRow(top_row_ + visible_rows_);
  ++top_row_;
  scroll_offset_ = -row_height_;
}

void TLcfWindow::ScrollUp() {
  if (top_row_ <= 0) return;
  PrepareRow(top_row_ - 1);
  --top_row_;
  scroll_offset_ = row_height_;
}

void TLcfWindow::MoveCursor() {
  const TKeySet keys = Game().Input != nullptr ? Game().Input->Repeated() : TKeySet{};
  const int c = std::max(Columns, 1), n = ItemCount, v = visible_rows_, t = top_row_;
  int k = cursor_;
  if (c > 1) {
    // Down moves a full row, or to the last item when the row below is short and not yet in view.
    // With 2 columns, 5 items and 2 visible rows, index 3 goes to min(4, 5) = 4; were all three
    // rows in view, the cursor would stay.
    if (keys.Has(KeyDown) && (k < n - c || c * (t + v) < n)) k = std::min(n - 1, k + c);
    if (keys.Has(KeyUp) && k >= c) k = std::max(0, k - c);
    if (keys.Has(KeyRight)) k = std::min(n - 1, k + 1);
    if (keys.Has(KeyLeft)) k = std::max(0, k - 1);
  } else if (CustomCursorFlag) {
    // CustomCursor changes cursor_ itself, so the local copy is taken again before it is written
    // back below.
    CustomCursor();
    k = cursor_;
  } else if (n > v) {
    if (keys.Has(KeyDown)) k = std::min(n - 1, k + 1);
    if (keys.Has(KeyUp)) k = std::max(0, k - 1);
  } else if (n > 0) {
    // A list that fits wraps around.
    if (keys.Has(KeyDown)) k = (k + 1) % n;
    if (keys.Has(KeyUp)) k = (k + n - 1) % n;
  }
  // In an empty list n - 1 is -1, and this brings the cursor back to 0.
  cursor_ = std::max(k, 0);
  if (cursor_ < t * c) ScrollUp();
  // Reads top_row_ again rather than t, since ScrollUp may just have changed it. Without visible
  // rows the test would hold for every cursor, hence the check of v.
  if (cursor_ >= (top_row_ + v) * c && v > 0) ScrollDown();
}

void TLcfWindow::ComposeScroll() {
  // Starting from the clean frame removes the rows of the previous step and the cursor, so no
  // cursor is seen during a slide.
  CopySheet(window_, clean_);
  const int columns_rows_top = top_margin_, band_bottom = top_margin_ + visible_rows_ * row_height_;
  // While sliding down the row above the top is still partly in view; while
  // sliding up, the row below the bottom.
  const int first = scroll_offset_ < 0 ? top_row_ - 1 : top_row_;
  const int last = scroll_offset_ > 0 ? top_row_ + visible_rows_ : top_row_ + visible_rows_ - 1;
  for (int row = std::max(first, 0); row <= last; ++row) {
    // Right after ScrollDown the offset is -16 for 16-pixel rows, so the new top row stands one
    // row too low and moves up as the offset nears 0. After ScrollUp the sign and the direction
    // are reversed.
    const int y = (row - top_row_) * row_height_ + top_margin_ - scroll_offset_;
    CopyRowsClipped(window_, 0, y, RingRow(row), contents_, columns_rows_top, band_bottom);
  }
}

void TLcfWindow::CustomCursor() {}

void TLcfWindow::Refresh() {
  if (!IsSetUp()) return;
  CopySheet(window_, clean_);
  // Clears the whole ring, so rows outside the view are gone too; PrepareRow draws them again when
  // they scroll in.
  contents_.FillRect(contents_.BoundsRect(), 0);
  const int columns = std::max(Columns, 1);
  for (int i = 0; i < visible_rows_ * columns; ++i) {
    const int index = top_row_ * columns + i;
    if (index < ItemCount) {
      const TRect place = ContentRect(index);
      DrawItem(place.Left + 4, place.Top, index);
    }
    RedrawItem(index, false);
  }
}

void TLcfWindow::Release() {
  // Comes before the pixels are freed, because SetActive redraws the cursor's item.
  SetActive(false);
  open_state_ = close_state_ = 0;
  scroll_offset_ = 0;
  for (TAuroraSheet* sheet : {&window_, &clean_, &contents_, &background_}) sheet->FreePixels();
}

void TLcfWindow::StartClosing() {
  if (!IsSetUp()) return;
  // Brings the sheet to its final contents, and SetActive then leaves the cursor's item without a
  // cursor, so the window shrinks with its text only.
  Refresh();
  SetActive(false);
  // An open state of 0 tells Update to release the window once the closing animation ends.
  open_state_ = 0;
  close_state_ = 1;
}

void TLcfWindow::Update() {
  ++frame_counter_;
  // Closing goes before opening. If Setup opened the window again during the animation,
  // open_state_ is no longer 0, so the end of the closing keeps the sheets and the opening goes on
  // from there.
  if (close_state_ >= 1 && close_state_ < kAnimationDone) {
    ++close_state_;
    if (close_state_ == kAnimationDone) {
      if (open_state_ == 0) Release();
      close_state_ = 0;
    }
  } else if (open_state_ >= 1 && open_state_ < kAnimationDone) {
    ++open_state_;
  }
  if (!IsOpen() || !active_) return;
  // Keys are read only between slides, so a new scroll cannot start before the last one has ended.
  if (scroll_offset_ == 0) {
    if (input_enabled_) {
      const int old = cursor_;
      MoveCursor();
      if (cursor_ != old) {
        if (Game().System != nullptr) Game().System->PlaySystemSound(TSystemSoundRole::Cursor);
        // Takes the cursor off the old item; the counter set to 0 makes the check below draw it on
        // the new one in the same frame.
        RedrawItem(old, false);
        blink_counter_ = 0;
      }
    }
    if (blink_counter_ % kBlinkFrames == 0) RedrawItem(cursor_, true);
    ++blink_counter_;
  } else {
    scroll_offset_ =
        scroll_offset_ < 0 ? std::min(scroll_offset_ + kScrollStep, 0) : std::max(scroll_offset_ - kScrollStep, 0);
    if (scroll_offset_ == 0) {
      // Draw composes only while the offset is not 0, so the resting position has to be composed
      // here once. The cursor returns with the next Update, as the blink counter starts at 0.
      ComposeScroll();
      blink_counter_ = 0;
      RedrawItem(cursor_, false);
    }
  }
}

TRect TLcfWindow::TargetRect() const {
  // The cut is taken off both top and bottom, so the window opens and closes around its middle
  // line. Closing at state 3 with a height of 56 gives 56 * 3 / 14 = 12, which leaves a strip 32
  // pixels high.
  int cut = 0;
  if (close_state_ == kAnimationDone || (close_state_ == 0 && open_state_ <= 0)) {
    cut = height_ / 2;
  } else if (close_state_ > 0) {
    cut = height_ * close_state_ / 14;
  } else {
    cut = height_ * (kAnimationDone - std::min(open_state_, kAnimationDone)) / 14;
  }
  return {x_, y_ + cut, x_ + width_, y_ + height_ - cut};
}

void TLcfWindow::Draw() {
  TAuroraBoard* board = DisplayBoard();
  if (!IsSetUp() || board == nullptr) return;
  if (scroll_offset_ != 0) ComposeScroll();
  const TRect target = TargetRect();
  if (target.Height() > 0) {
    // With the background hidden only the window sheet is drawn, and the board shows through
    // wherever it has index 0.
    if (hide_background_ != 0) {
      board->StretchDraw(target, window_, window_.BoundsRect());
    } else if (PlainUnderlay()) {
      DrawOverPlainBackground(*board, target);
    } else {
      board->StretchDraw(target, background_, background_.BoundsRect());
      board->StretchDraw(target, window_, window_.BoundsRect());
    }
  }
  if (frame_counter_ / kArrowBlinkFrames % 2 == 0) {
    TLcfSystemGraphic& graphic = WindowSystemGraphic();
    const int columns = std::max(Columns, 1);
    if (top_row_ > 0) graphic.DrawUpArrow(*board, x_ + width_ / 2 - 8, y_);
    // Counts whole rows: with 2 columns, top row 0 and 4 visible rows, a ninth item makes the down
    // arrow appear.
    if ((top_row_ + visible_rows_) * columns < ItemCount) {
      graphic.DrawDownArrow(*board, x_ + width_ / 2 - 8, y_ + height_ - 8);
    }
  }
}

bool TLcfWindow::PlainUnderlay() const {
  // Conditions for replacing two draws by one: an opaque, evenly coloured background and a window
  // of the same size on top. If one fails, Draw takes the two separate draws.
  return plain_background_ && background_.Opacity >= 255 && !background_.Transparent && window_.Transparent &&
         window_.Opacity >= 255 && background_.Width() == window_.Width() && background_.Height() == window_.Height();
}

void TLcfWindow::DrawOverPlainBackground(TAuroraBoard& board, const TRect& target) {
  // Both sheets map every board pixel of the target to the same source
  // pixel, so the window's index 0 there shows the background's colour 0:
  // one opaque draw of the window with that colour as its entry 0 gives
  // the same pixels as the two draws, at the cost of one. Both tables are
  // brought to the board's fade level first, as each draw would.
  const int brightness = std::clamp(board.Brightness, 0, 200);
  background_.SetBrightness(brightness);
  window_.SetBrightness(brightness);
  // The entry is kept and put back after the draw, and Transparent is set again, because the sheet
  // must have its see-through index 0 for later draws.
  const uint16_t kept = window_.ColorTable[0];
  window_.ColorTable[0] = background_.ColorTable[0];
  window_.Transparent = false;
  board.StretchDraw(target, window_, window_.BoundsRect());
  window_.Transparent = true;
  window_.ColorTable[0] = kept;
}

void TLcfWindow::DrawString(int x, int y, bool direct, int colour, std::string_view text) {
  if (!IsSetUp()) return;
  WindowSystemGraphic().DrawText(contents_, x, y, text, colour);
  // Window and ring coordinates agree only while the top row is 0, so only then can the text be
  // copied straight across. Four characters at 8, 8 copy the area from 8, 10 to 33, 23.
  if (direct && top_row_ == 0) {
    const TRect area{x, y + 2, x + 6 * static_cast<int>(text.size()) + 1, y + 2 + 13};
    window_.CopyRect(area.Left, area.Top, area, contents_);
  }
}

void TLcfWindow::Setup(int x, int y, int width, int height, bool animateOpening) {
  TLcfSystemGraphic& graphic = WindowSystemGraphic();
  const bool small = SmallBattleWindows();
  width = std::max(width, 0);
  height = std::max(height, 0);
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
  row_height_ = small ? 15 : 16;
  top_margin_ = small ? 3 : 8;
  item_height_ = small ? 14 : 16;
  item_x_ = 8;
  column_width_ = width / std::max(Columns, 1);
  // A height of 80 gives (80 - 16) / 16 = 4 rows, and a small battle window of height 68 gives 52
  // / 15 = 3. Columns must be set before Setup, since the column width above is derived from it.
  visible_rows_ = std::max(0, (height - 16) / row_height_);
  item_width_ = column_width_ - 16;
  // Only a default: list windows set their own count after Setup and before Refresh.
  ItemCount = visible_rows_;
  cursor_ = top_row_ = scroll_offset_ = 0;
  active_ = input_enabled_ = false;
  blink_counter_ = 0;
  open_state_ = animateOpening ? 1 : kAnimationDone;
  // A closing that was requested but has not advanced yet is dropped; one already running is left
  // for Update to finish.
  if (close_state_ == 1) close_state_ = 0;
  hide_background_ = Game().System != nullptr ? Game().System->MessageBackgroundHidden : 0;
  translucent_ = TranslucentWindows();

  window_.SetSize(width, height);
  window_.FillRect(window_.BoundsRect(), 0);
  window_.Palette = graphic.Palette();
  window_.UpdateColorTable();
  if (translucent_) {
    graphic.DrawWindowFrame(window_, 0, 0, width, height);
  } else {
    graphic.DrawWindow(window_, 0, 0, width, height);
  }
  // Taken after the frame and before any text or cursor: this copy is what RedrawItem and
  // ComposeScroll erase with.
  CopySheet(clean_, window_);
  // The extra row height makes room for the additional ring row.
  contents_.SetSize(width, height + row_height_);
  contents_.FillRect(contents_.BoundsRect(), 0);
  contents_.Palette = graphic.Palette();
  contents_.UpdateColorTable();
  background_.SetSize(width, height);
  background_.Clear();
  background_.Opacity = 255;
  // Without translucency the background sheet is only cleared and keeps one colour, which is what
  // the single draw in DrawOverPlainBackground relies on.
  plain_background_ = !translucent_;
  if (translucent_) {
    background_.Palette = graphic.Palette();
    background_.UpdateColorTable();
    background_.Opacity = kTranslucentOpacity;
    graphic.DrawWindowBackground(background_, 0, 0, width, height);
  }
}

void TLcfWindow::SetupAndRefresh(int x, int y, int width, int height, bool animateOpening) {
  Setup(x, y, width, height, animateOpening);
  Refresh();
}

void TLcfWindow::RedrawItem(int index, bool withCursor) {
  if (!IsSetUp() || index < 0 || !RowVisible(index / std::max(Columns, 1))) return;
  const TRect place = ItemRect(index);
  // Three layers in this order: the clean frame removes the old cursor and text, the cursor
  // follows, and the transparent text comes last so that it stays readable on the cursor.
  window_.CopyRect(place.Left, place.Top, place, clean_);
  if (active_ && withCursor) {
    // Only a window that takes input blinks; an active one without input shows the cursor steadily
    // in frame 1.
    const int frame = input_enabled_ ? blink_counter_ / kBlinkFrames % 2 : 1;
    WindowSystemGraphic().DrawCursor(window_, place, frame);
  }
  window_.CopyRect(place.Left, place.Top, ContentRect(index), contents_);
}

void TLcfWindow::SetCursor(int index) {
  RedrawItem(cursor_, false);
  // The lower limit is applied last, so an empty list gives 0 and not -1.
  cursor_ = std::max(std::min(index, ItemCount - 1), 0);
  const int columns = std::max(Columns, 1);
  const int row = cursor_ / columns;
  if (row < top_row_) {
    SetTopRow(row);
  } else if (visible_rows_ > 0 && row >= top_row_ + visible_rows_) {
    // Makes the cursor's row the last visible one: row 6 with 4 visible rows gives top row 3. The
    // list jumps there without a slide.
    SetTopRow(row - visible_rows_ + 1);
  }
}

void TLcfWindow::SetTopRow(int row) {
  top_row_ = std::max(row, 0);
  // A slide in progress would show rows that are no longer prepared.
  scroll_offset_ = 0;
  Refresh();
}

void TLcfWindow::SetActive(bool active) {
  active_ = active;
  // An inactive window never takes input. The reverse does not hold: SetInputEnabled(false) leaves
  // the window active with a steady cursor.
  if (!active) input_enabled_ = false;
  blink_counter_ = 0;
  RedrawItem(cursor_, true);
}

void TLcfWindow::SetInputEnabled(bool enabled) {
  input_enabled_ = enabled;
  if (enabled) active_ = true;
  blink_counter_ = 0;
  RedrawItem(cursor_, true);
}

// --- TLcfGoldWindow ------------------------------------------------------------

void TLcfGoldWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsOpen()) return;
  const int gold = Game().Host->PartyGold();
  const std::string& currency = DataBase().Vocabulary.Currency;
  const int length = static_cast<int>(currency.size());
  // The amount ends where the currency begins. With a width of 88 and a one-letter currency, the
  // amount starts at 38, its six characters take 36 pixels, and the currency stands at 74.
  DrawString(Width() - 6 * length - 44, 8, true, 0, Format("%6d", gold));
  DrawString(Width() - 6 * length - 8, 8, true, 1, currency);
}

void TLcfGoldWindow::Update() {
  TLcfWindow::Update();
  // Refresh writes the amount only in an open window, so it is drawn again when the open state
  // changes. Gold that changes while the window stays open needs a Refresh from elsewhere.
  if (IsOpen() != was_open_) {
    was_open_ = IsOpen();
    Refresh();
  }
}

// --- TLcfHelpWindow ------------------------------------------------------------

void TLcfHelpWindow::SetText(std::string_view text) {
  std::string narrow(text);
  std::replace(narrow.begin(), narrow.end(), ' ', '\x01');
  // text_ holds the replaced form, so the comparison has to come after the replacement. It keeps
  // the calls made every frame by the list windows from redrawing the same text.
  if (narrow == text_) return;
  text_ = std::move(narrow);
  Refresh();
}

void TLcfHelpWindow::Refresh() {
  TLcfWindow::Refresh();
  DrawString(8, 8, true, 0, text_);
}

void TLcfHelpWindow::Release() {
  TLcfWindow::Release();
  // Otherwise the same text set after the next Setup would count as already drawn and the window
  // would stay empty.
  text_.clear();
}

// --- Item and skill lists -------------------------------------------------------

namespace {

bool MenuForm() { return CurrentScene() == kSceneMenu; }

// The list's place in battle: above the status window, or at the top in
// the gauge layout.
TRect BattleListPlace() {
  const bool small = SmallBattleWindows();
  // The bottom edge is the same in both sizes: 160 + 80 and 172 + 68 both give 240, or 144 in
  // layout 2.
  const int y = (DataBase().Battle.Layout == 2 ? 64 : 160) + (small ? 12 : 0);
  return {0, y, 320, y + (small ? 68 : 80)};
}

}  // namespace

int SkillSpCost(const TLcfSkillItem& skill, int maxSp, bool halfCost) {
  if (skill.SpCostPercent != 0) {
    // The product is formed in 64 bits so that it cannot overflow. 15 percent of 300 SP costs 45,
    // and half of that rounds down to 22.
    const int cost = static_cast<int>(int64_t{maxSp} * skill.SpPercent / 100);
    return halfCost ? cost / 2 : cost;
  }
  // A fixed cost rounds up when halved: 7 becomes 4, and 1 stays 1.
  return halfCost ? static_cast<int>((int64_t{skill.SpCost} + 1) / 2) : skill.SpCost;
}

TLcfItemWindow::TLcfItemWindow() { Columns = 2; }

void TLcfItemWindow::SetupList(const TLcfItemListSource& source) {
  // Only the address is kept, so the source must outlive the list until Release.
  source_ = &source;
  const TRect place = MenuForm() ? TRect{0, 32, 320, 240} : BattleListPlace();
  Setup(place.Left, place.Top, place.Width(), place.Height(), false);
  // Comes after Setup, which resets the count, and before Refresh, which draws only that many
  // items.
  ItemCount = source.ItemEntryCount();
  help_.Setup(0, 0, 320, 32, false);
  Refresh();
  SetInputEnabled(true);
  RefreshHelp();
}

int32_t TLcfItemWindow::ItemIdAt(int index) const {
  // The count is asked anew each time, so an index left over from a longer list gives 0.
  if (source_ == nullptr || index < 0 || index >= source_->ItemEntryCount()) return 0;
  return source_->ItemIdAt(index);
}

int32_t TLcfItemWindow::CurrentItemId() const { return ItemIdAt(Cursor()); }

void TLcfItemWindow::RefreshHelp() {
  if (!help_.IsSetUp()) return;
  const TLcfItemItem* item = DataBase().Items.Find(CurrentItemId());
  help_.SetText(item != nullptr ? item->Description : std::string());
}

void TLcfItemWindow::DrawItem(int x, int y, int index) {
  if (source_ == nullptr || index >= source_->ItemEntryCount()) return;
  const int32_t id = source_->ItemIdAt(index);
  const int colour = source_->ItemUsable(id) ? 0 : 3;
  // The inventory may hold items the database lacks: they show their count.
  if (const TLcfItemItem* item = DataBase().Items.Find(id)) DrawString(x, y, false, colour, item->Name);
  // The count takes four characters, 24 pixels, so from x + 120 it ends exactly at the item width
  // of 144.
  DrawString(x + 120, y, false, colour, Format(": %2d", source_->ItemCountAt(index)));
}

void TLcfItemWindow::Release() {
  TLcfWindow::Release();
  help_.Release();
  source_ = nullptr;
}

void TLcfItemWindow::StartClosing() {
  TLcfWindow::StartClosing();
  help_.StartClosing();
}

void TLcfItemWindow::Update() {
  TLcfWindow::Update();
  // The base Update may have released the window at the end of its closing, so this is checked
  // afterwards.
  if (IsSetUp()) RefreshHelp();
  help_.Update();
}

void TLcfItemWindow::Draw() {
  TLcfWindow::Draw();
  help_.Draw();
}

TLcfSkillWindow::TLcfSkillWindow() { Columns = 2; }

void TLcfSkillWindow::SetupList(const TLcfSkillListSource& hero, int32_t battleCommandId) {
  hero_ = &hero;
  const bool menu = MenuForm();
  // -1 means no filter: the menu, and battle without a command id, list all of the hero's skills.
  const int subset = !menu && battleCommandId != 0 ? DataBase().Battle.SubsetSkillType(battleCommandId) : -1;
  skills_.clear();
  for (int i = 0; i < hero.SkillCount(); ++i) {
    const int32_t id = hero.SkillIdAt(i);
    if (subset >= 0) {
      const TLcfSkillItem* skill = DataBase().Skills.Find(id);
      // A skill missing from the database has no type to compare, so a filtered list leaves it
      // out. An unfiltered list keeps its id, and DrawItem leaves that place blank.
      if (skill == nullptr || skill->Type != subset) continue;
    }
    skills_.push_back(id);
  }
  // The same object serves the menu and battle, so the extra windows of the previous form are
  // removed before the current one sets up its own.
  header_.Release();
  sp_box_.Release();
  if (menu) {
    header_.Setup(0, 32, 320, 32, false);
    Setup(0, 64, 320, 176, false);
  } else {
    const TRect place = BattleListPlace();
    Setup(place.Left, place.Top, place.Width(), place.Height(), false);
    if (DataBase().Battle.Layout == 0) {
      const bool small = SmallBattleWindows();
      sp_box_.Setup(260, small ? 154 : 136, 60, small ? 20 : 32, false);
    }
  }
  ItemCount = static_cast<int>(skills_.size());
  help_.Setup(0, 0, 320, 32, false);
  Refresh();
  RefreshHeader();
  SetInputEnabled(true);
  RefreshHelp();
}

int32_t TLcfSkillWindow::SkillIdAt(int index) const {
  return index >= 0 && index < static_cast<int>(skills_.size()) ? skills_[static_cast<size_t>(index)] : 0;
}

int32_t TLcfSkillWindow::CurrentSkillId() const { return SkillIdAt(Cursor()); }

void TLcfSkillWindow::RefreshHelp() {
  if (!help_.IsSetUp()) return;
  const TLcfSkillItem* skill = DataBase().Skills.Find(CurrentSkillId());
  help_.SetText(skill != nullptr ? skill->Description : std::string());
}

void TLcfSkillWindow::RefreshHeader() {
  if (hero_ == nullptr) return;
  const TLcfVocabulary& words = DataBase().Vocabulary;
  if (header_.IsSetUp()) {
    // Erases the old values before the new ones are written. Update does not repeat this, so
    // changed HP or SP show only after another call of RefreshHeader.
    header_.Refresh();
    header_.DrawString(8, 8, true, 0, hero_->DisplayName());
    header_.DrawString(88, 8, true, 1, words.LevelShort);
    header_.DrawString(100, 8, true, 0, Format("%2d", hero_->Level()));
    header_.DrawString(132, 8, true, hero_->TopConditionColor(), hero_->TopConditionName());
    header_.DrawString(186, 8, true, 1, words.HealthShort);
    header_.DrawString(198, 8, true, hero_->HpColor(), Format("%4d", hero_->Hp()));
    header_.DrawString(222, 8, true, 0, Format("/%4d", hero_->MaxHp()));
    header_.DrawString(258, 8, true, 1, words.SkillPointsShort);
    header_.DrawString(270, 8, true, hero_->SpColor(), Format("%3d", hero_->Sp()));
    header_.DrawString(288, 8, true, 0, Format("/%3d", hero_->MaxSp()));
  }
  if (sp_box_.IsSetUp()) {
    sp_box_.Refresh();
    sp_box_.DrawString(8, sp_box_.TopMargin(), true, 0, Format("%3d/%3d", hero_->Sp(), hero_->MaxSp()));
  }
}

void TLcfSkillWindow::DrawItem(int x, int y, int index) {
  if (hero_ == nullptr) return;
  const int32_t id = SkillIdAt(index);
  const TLcfSkillItem* skill = DataBase().Skills.Find(id);
  if (skill == nullptr) return;
  // Colour 3 marks a skill the hero cannot use now; it stays in the list and can still be reached
  // by the cursor.
  const int colour = hero_->CanUseSkill(id) ? 0 : 3;
  DrawString(x, y, false, colour, skill->Name);
  DrawString(x + 120, y, false, colour, Format("-%3d", SkillSpCost(*skill, hero_->MaxSp(), hero_->HasHalfSpCost())));
}

void TLcfSkillWindow::Release() {
  TLcfWindow::Release();
  help_.Release();
  header_.Release();
  sp_box_.Release();
  hero_ = nullptr;
  skills_.clear();
}

void TLcfSkillWindow::StartClosing() {
  TLcfWindow::StartClosing();
  // The cast gives the list one common pointer type. Windows that were not set up in this form
  // ignore the call.
  for (TLcfWindow* window : {static_cast<TLcfWindow*>(&help_), &header_, &sp_box_}) window->StartClosing();
}

void TLcfSkillWindow::Update() {
  TLcfWindow::Update();
  if (IsSetUp()) RefreshHelp();
  help_.Update();
  header_.Update();
  sp_box_.Update();
}

void TLcfSkillWindow::Draw() {
  // The order matters where windows overlap: the SP box at 136 to 168 reaches over the list, which
  // starts at 160, so it is drawn after it.
  TLcfWindow::Draw();
  help_.Draw();
  header_.Draw();
  sp_box_.Draw();
}

}  // namespace zorv
