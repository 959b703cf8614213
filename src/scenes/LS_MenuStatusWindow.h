// The menu's party rows: one 58-pixel row per member with name, level,
// condition, HP, SP and face. The wide form (`TLcfMenuStatusWindow1`) stands
// beside the command list on the main screen; the narrow form
// (`TLcfMenuStatusWindow2`) is the target choice of items and skills, with
// two header windows to its left.
#pragma once

#include <string>

#include "windows/GameWindows.h"

namespace zorv {

class TLcfgPlayerItem;

// What a party row cursor stands on.
enum class TMenuTargetMode : uint8_t {
  Member,     // one cursor row per member
  WholeParty, // one box over every row
  OneRow,     // one box fixed on a given member's row
};

class TLcfMenuPartyRows : public TLcfWindow {
 public:
  static constexpr int kRowHeight = 58;

  [[nodiscard]] TRect ItemRect(int index) const override;
  [[nodiscard]] TRect ContentRect(int index) const override;
  void DrawItem(int x, int y, int index) override {}
  // Every member's row into the contents, then shown.
  void Refresh() override;

  // The member a cursor item stands for.
  [[nodiscard]] int MemberOfItem(int index) const;

 protected:
  explicit TLcfMenuPartyRows(int boxWidth) : box_width_(boxWidth) {}
  // Sets up the rows for the party with the target mode; no input.
  void SetupRows(int x, int y, int width, int height, TMenuTargetMode mode, int fixedRow);
  virtual void DrawMember(int member, TLcfgPlayerItem& hero, int y0) = 0;
  void DrawFaces(int faceX);

 private:
  int box_width_;
  TMenuTargetMode mode_ = TMenuTargetMode::Member;
  int fixed_row_ = 0;
};

class TLcfMenuStatusWindow1 final : public TLcfMenuPartyRows {
 public:
  TLcfMenuStatusWindow1() : TLcfMenuPartyRows(160) {}
  // At (88, 0, 232 x 240), one item per member, no input.
  void SetupParty();
  // The window, then each face: a back-row hero's face stands 8 pixels
  // further right.
  void Draw() override;

 protected:
  void DrawMember(int member, TLcfgPlayerItem& hero, int y0) override;
};

class TLcfMenuStatusWindow2 final : public TLcfMenuPartyRows {
 public:
  TLcfMenuStatusWindow2() : TLcfMenuPartyRows(112) {}
  // At (136, 0, 184 x 240) with both headers, input enabled.
  void SetupTargets(TMenuTargetMode mode, int fixedRow);
  // The headers: the item's or skill's name above; below, a label with a
  // number at its x (the count of the item or the SP cost).
  void SetHeaders(const std::string& name, const std::string& label, int numberX, const std::string& number);
  void Release() override;
  void Update() override;
  void Draw() override;

  [[nodiscard]] TLcfWindow& UpperHeader() { return upper_; }
  [[nodiscard]] TLcfWindow& LowerHeader() { return lower_; }

 protected:
  void DrawMember(int member, TLcfgPlayerItem& hero, int y0) override;

 private:
  TLcfWindow upper_, lower_;
};

// "%7d/%7d" of experience and the next level's, or dashes at the highest
// level the hero can reach.
[[nodiscard]] std::string ExperienceText(const TLcfgPlayerItem& hero);
// printf with one number, for the menu's texts.
[[nodiscard]] std::string MenuNumber(const char* format, int value);

}  // namespace zorv
