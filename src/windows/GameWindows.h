// The framed window that every menu, list and status box is made of: the
// system graphic's background and frame, a grid of items, a blinking cursor
// that follows the repeat keys, smooth scrolling by whole rows with scroll
// arrows, and an opening and closing animation that squashes the window
// vertically. Subclasses only decide what an item looks like. Also the
// common windows: gold, help line, item list and skill list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/AuroraSheet.h"

namespace zorv {

class TLcfSystemGraphic;
class TLcfSkillItem;

// The game's one system graphic (`Game().SystemGraphic`); raises
// std::logic_error when the frame has not created it.
[[nodiscard]] TLcfSystemGraphic& WindowSystemGraphic();

// The translucent-windows mode: the battle settings ask for it and the scene
// is the field or the battle.
[[nodiscard]] bool TranslucentWindows();
// The battle scene with the battle settings' small windows.
[[nodiscard]] bool SmallBattleWindows();

class TLcfWindow {
 public:
  // Opening and closing take 7 frames each.
  static constexpr int kAnimationDone = 8;
  static constexpr int kScrollStep = 4;
  static constexpr int kBlinkFrames = 10;
  static constexpr int kArrowBlinkFrames = 20;
  static constexpr int kTranslucentOpacity = 160;

  TLcfWindow();
  virtual ~TLcfWindow() = default;
  TLcfWindow(const TLcfWindow&) = delete;
  TLcfWindow& operator=(const TLcfWindow&) = delete;

  // --- Virtual operations ---

  // Where an item sits in the window (and the cursor box around it).
  [[nodiscard]] virtual TRect ItemRect(int index) const;
  // Where the item sits in the contents ring.
  [[nodiscard]] virtual TRect ContentRect(int index) const;
  // Draws the item's content at (x, y) of the contents sheet (with
  // `DrawString`); nothing in the base.
  virtual void DrawItem(int x, int y, int index);
  // Prepares the row entering at the bottom (top) and starts the slide.
  virtual void ScrollDown();
  virtual void ScrollUp();
  // Moves the cursor by the repeat keys.
  virtual void MoveCursor();
  // The window sheet from the clean sheet and the contents ring shifted by
  // the scroll offset.
  virtual void ComposeScroll();
  // Cursor movement of a one-column window with `CustomCursorFlag`.
  virtual void CustomCursor();
  // Redraws every visible item, the cursor's without it: the cursor comes
  // back at its next blink.
  virtual void Refresh();
  // Frees the sheets: the window is no longer set up.
  virtual void Release();
  // Starts the closing animation, after which the window is released.
  virtual void StartClosing();
  // Once per frame: animation, cursor, blink, scroll.
  virtual void Update();
  // Onto the display's board.
  virtual void Draw();
  // Text into the contents sheet at (x, y); `direct` also shows it in the
  // window at once (while the first row is on top).
  virtual void DrawString(int x, int y, bool direct, int colour, std::string_view text);

  // --- Set-up and state ---

  // Places and sizes the window, draws its background and frame, and resets
  // cursor, rows and flags; the opening animation runs when asked.
  void Setup(int x, int y, int width, int height, bool animateOpening);
  void SetupAndRefresh(int x, int y, int width, int height, bool animateOpening);
  [[nodiscard]] bool IsSetUp() const { return window_.Width() > 0; }
  // Set up, not closing and fully opened.
  [[nodiscard]] bool IsOpen() const { return IsSetUp() && close_state_ == 0 && open_state_ == kAnimationDone; }

  // Restores the item's place from the clean sheet, draws the cursor there
  // when the window is active and `withCursor`, and copies the item's
  // contents over it. Items outside the visible rows are left alone.
  void RedrawItem(int index, bool withCursor);
  // Moves the cursor (at most the last item) and scrolls it into view; the
  // cursor is drawn at its next blink.
  void SetCursor(int index);
  void SetTopRow(int row);
  void SetActive(bool active);
  void SetInputEnabled(bool enabled);
  // Moves the set-up window without touching its contents or state (the
  // battle's windows slide in and out this way).
  void MoveTo(int x, int y) {
    x_ = x;
    y_ = y;
  }

  [[nodiscard]] int X() const { return x_; }
  [[nodiscard]] int Y() const { return y_; }
  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  [[nodiscard]] int Cursor() const { return cursor_; }
  [[nodiscard]] int TopRow() const { return top_row_; }
  [[nodiscard]] bool Active() const { return active_; }
  [[nodiscard]] bool InputEnabled() const { return input_enabled_; }
  [[nodiscard]] int ColumnWidth() const { return column_width_; }
  [[nodiscard]] int RowHeight() const { return row_height_; }
  [[nodiscard]] int VisibleRows() const { return visible_rows_; }
  [[nodiscard]] int TopMargin() const { return top_margin_; }
  [[nodiscard]] int ItemX() const { return item_x_; }
  [[nodiscard]] int ItemWidth() const { return item_width_; }
  [[nodiscard]] int ScrollOffset() const { return scroll_offset_; }
  [[nodiscard]] int BlinkCounter() const { return blink_counter_; }
  [[nodiscard]] int OpenState() const { return open_state_; }
  [[nodiscard]] int CloseState() const { return close_state_; }
  [[nodiscard]] int FrameCounter() const { return frame_counter_; }
  // The rows that `Draw` puts on the board now: the window's rectangle cut
  // at top and bottom by the animation.
  [[nodiscard]] TRect TargetRect() const;

  // The composed sheets, for tests and subclasses.
  [[nodiscard]] TAuroraSheet& WindowSheet() { return window_; }
  [[nodiscard]] TAuroraSheet& CleanSheet() { return clean_; }
  [[nodiscard]] TAuroraSheet& ContentsSheet() { return contents_; }
  // A caller may write into the background it is handed: from then until
  // the next `Setup` the window no longer takes it for one plain colour.
  [[nodiscard]] TAuroraSheet& BackgroundSheet() {
    plain_background_ = false;
    return background_;
  }

  // Items per row (set before `Setup`).
  int Columns = 1;
  // Number of items; `Setup` sets the number of visible rows.
  int ItemCount = 0;
  // One-column windows hand the cursor keys to `CustomCursor`.
  bool CustomCursorFlag = false;

 protected:
  // The ring slot band of a row in the contents sheet.
  [[nodiscard]] TRect RingRow(int row) const;
  // Clears a row's band of the ring and draws its items.
  void PrepareRow(int row);
  [[nodiscard]] bool RowVisible(int row) const { return row >= top_row_ && row < top_row_ + visible_rows_; }
  // For windows that lay out their items themselves (the message window's
  // choices and digits) and restart the arrow blink.
  void SetItemX(int x) { item_x_ = x; }
  void SetItemWidth(int width) { item_width_ = width; }
  void SetTopMargin(int margin) { top_margin_ = margin; }
  void SetColumnWidth(int width) { column_width_ = width; }
  // For windows whose rows fit more tightly than the frame's margins say.
  void SetVisibleRows(int rows) { visible_rows_ = rows > 0 ? rows : 0; }
  void RestartFrameCounter() { frame_counter_ = 0; }

 private:
  // Whether the background is still the cleared, opaque sheet that `Setup`
  // made, every pixel index 0, under an opaque window sheet of its size.
  [[nodiscard]] bool PlainUnderlay() const;
  // The background and window sheets onto `target` in one draw.
  void DrawOverPlainBackground(TAuroraBoard& board, const TRect& target);

  TAuroraSheet window_, clean_, contents_, background_;
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  int column_width_ = 0, row_height_ = 16, visible_rows_ = 0;
  int item_x_ = 8, top_margin_ = 8, item_width_ = 0, item_height_ = 16;
  int cursor_ = 0, top_row_ = 0, scroll_offset_ = 0;
  bool active_ = false, input_enabled_ = false;
  int blink_counter_ = 0;
  int open_state_ = 0, close_state_ = 0;
  int frame_counter_ = 0;
  int hide_background_ = 0;
  bool translucent_ = false;
  bool plain_background_ = false;
};

// The party's gold and the currency word, right-aligned.
class TLcfGoldWindow : public TLcfWindow {
 public:
  void Refresh() override;
  void Update() override;

 private:
  bool was_open_ = false;
};

// One line of help text.
class TLcfHelpWindow : public TLcfWindow {
 public:
  // Single-byte spaces become code 1 (a 3-pixel space); only a new text is
  // stored and redrawn.
  void SetText(std::string_view text);
  [[nodiscard]] const std::string& Text() const { return text_; }
  void Refresh() override;
  void Release() override;

 private:
  std::string text_;
};

// What an item window lists: the party's inventory in the menu, the
// commanding hero's battle items in battle. The libraries that own these
// implement it.
class TLcfItemListSource {
 public:
  virtual ~TLcfItemListSource() = default;
  [[nodiscard]] virtual int ItemEntryCount() const = 0;
  [[nodiscard]] virtual int32_t ItemIdAt(int index) const = 0;
  [[nodiscard]] virtual int ItemCountAt(int index) const = 0;
  // Drawn in colour 0 when usable now, else in colour 3.
  [[nodiscard]] virtual bool ItemUsable(int32_t itemId) const = 0;
};

// The hero whose skills a skill window lists.
class TLcfSkillListSource {
 public:
  virtual ~TLcfSkillListSource() = default;
  [[nodiscard]] virtual std::string DisplayName() const = 0;
  [[nodiscard]] virtual int Level() const = 0;
  [[nodiscard]] virtual std::string TopConditionName() const = 0;
  [[nodiscard]] virtual int TopConditionColor() const = 0;
  [[nodiscard]] virtual int Hp() const = 0;
  [[nodiscard]] virtual int MaxHp() const = 0;
  [[nodiscard]] virtual int Sp() const = 0;
  [[nodiscard]] virtual int MaxSp() const = 0;
  [[nodiscard]] virtual int HpColor() const = 0;
  [[nodiscard]] virtual int SpColor() const = 0;
  // The skills the hero knows, in its order.
  [[nodiscard]] virtual int SkillCount() const = 0;
  [[nodiscard]] virtual int32_t SkillIdAt(int index) const = 0;
  [[nodiscard]] virtual bool CanUseSkill(int32_t skillId) const = 0;
  // Some equipment halves the hero's skill costs.
  [[nodiscard]] virtual bool HasHalfSpCost() const = 0;
};

// The SP a skill costs: its fixed cost, or maximum SP x percentage / 100;
// halved costs are (cost + 1) div 2 for fixed and cost div 2 for percentage
// costs.
[[nodiscard]] int SkillSpCost(const TLcfSkillItem& skill, int maxSp, bool halfCost);

// Two columns of items with their counts, and the help line above.
class TLcfItemWindow : public TLcfWindow {
 public:
  TLcfItemWindow();

  // Lists the source (kept until the next set-up or `Release`): in the menu
  // at (0, 32, 320 x 208), in battle below the battle's own windows; input
  // enabled, the help line showing the current item's description.
  void SetupList(const TLcfItemListSource& source);
  // The item under the cursor; 0 when the list is empty.
  [[nodiscard]] int32_t CurrentItemId() const;
  [[nodiscard]] int32_t ItemIdAt(int index) const;
  // Shows the current item's description.
  void RefreshHelp();

  void DrawItem(int x, int y, int index) override;
  void Release() override;
  void StartClosing() override;
  void Update() override;
  void Draw() override;

  [[nodiscard]] TLcfHelpWindow& HelpWindow() { return help_; }

 private:
  TLcfHelpWindow help_;
  const TLcfItemListSource* source_ = nullptr;
};

// Two columns of a hero's skills with their costs, the help line above, the
// hero's header in the menu and an SP box in battle layout 0.
class TLcfSkillWindow : public TLcfWindow {
 public:
  TLcfSkillWindow();

  // Lists the hero's skills (the hero is kept until the next set-up or
  // `Release`). In battle, `battleCommandId` picks the battle command: a
  // skill-subset command lists only its subset; 0 lists every skill.
  void SetupList(const TLcfSkillListSource& hero, int32_t battleCommandId = 0);
  [[nodiscard]] int32_t CurrentSkillId() const;
  [[nodiscard]] int32_t SkillIdAt(int index) const;
  void RefreshHelp();
  // Redraws the header and the SP box (after SP changed).
  void RefreshHeader();

  void DrawItem(int x, int y, int index) override;
  void Release() override;
  void StartClosing() override;
  void Update() override;
  void Draw() override;

  [[nodiscard]] TLcfHelpWindow& HelpWindow() { return help_; }
  [[nodiscard]] TLcfWindow& HeaderWindow() { return header_; }
  [[nodiscard]] TLcfWindow& SpWindow() { return sp_box_; }

 private:
  TLcfHelpWindow help_;
  TLcfWindow header_;
  TLcfWindow sp_box_;
  const TLcfSkillListSource* hero_ = nullptr;
  std::vector<int32_t> skills_;
};

}  // namespace zorv
