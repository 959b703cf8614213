// The database's battle animations: frames of cells cut from one picture,
// and timings that add sounds, flashes and shakes at given frames.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_System.h"

namespace zorv {

// A list that stands for a fixed initial set of items until it is read,
// assigned or filled, and builds that set only when first used. A record
// whose chunk is absent then costs nothing for the list, so a file of many
// tiny records cannot make the reader allocate far beyond the file's size.
template <class T>
class TInitialListOf : public TCatalogOf<T> {
 public:
  using TBuild = void (*)(TCatalogOf<T>& list);

  explicit TInitialListOf(TBuild build) : build_(build) {}

  // Back to the initial set, not built yet.
  void Reset() {
    TCatalog::Clear();
    pending_ = true;
  }
  // The list, with the initial set built if it is still pending. Items put
  // in without reading (the JSON form fills lists directly) stand instead.
  TCatalogOf<T>& Built() {
    if (pending_) {
      pending_ = false;
      if (this->Count() == 0) build_(*this);
    }
    return *this;
  }

  void Assign(const TCatalog& source) override {
    const auto* initial = dynamic_cast<const TInitialListOf*>(&source);
    if (initial == this) return;
    if (initial != nullptr && initial->pending_ && initial->Count() == 0) {
      Reset();
      return;
    }
    pending_ = false;
    TCatalog::Assign(source);
  }
  void ReadFromStream(TStreamReader& stream) override {
    pending_ = false;
    TCatalog::ReadFromStream(stream);
  }
  void WriteToStream(TStreamWriter& stream) override {
    Built();
    TCatalog::WriteToStream(stream);
  }

 private:
  TBuild build_;
  bool pending_ = true;
};

// What a flash or shake of a timing reaches.
inline constexpr int kAnimationScopeNone = 0;
inline constexpr int kAnimationScopeTarget = 1;
inline constexpr int kAnimationScopeScreen = 2;

// A sound, flash or shake at one frame; IDs 1..n in list order.
class TLcfAnimationTimingItem : public TCatalogItem {
 public:
  explicit TLcfAnimationTimingItem(int32_t id) : TCatalogItem(id) {}
  void DescribeFields(TCatalogFields& fields) override;

  int32_t Frame = 0;  // counted from 1
  TLcfSound Sound;    // "(OFF)" plays nothing
  uint8_t FlashScope = kAnimationScopeNone;
  int32_t FlashRed = 31, FlashGreen = 31, FlashBlue = 31;  // 0-31 each
  int32_t FlashPower = 31;                                 // 0-31
  int32_t ShakeScope = kAnimationScopeNone;
};

// One cell of a frame: a pattern of the picture placed around the centre.
class TLcfAnimationCellItem : public TCatalogItem {
 public:
  explicit TLcfAnimationCellItem(int32_t id) : TCatalogItem(id) {}
  void DescribeFields(TCatalogFields& fields) override;

  bool Visible = true;
  int32_t Pattern = 0;  // five patterns per row of the picture
  int32_t X = 0, Y = 0;
  int32_t Zoom = 100;                                                        // percent
  int32_t ToneRed = 100, ToneGreen = 100, ToneBlue = 100, Saturation = 100;  // percent
  int32_t Transparency = 0;                                                  // percent
};

// One frame: its cells in drawing order.
class TLcfAnimationPatternItem : public TCatalogItem {
 public:
  explicit TLcfAnimationPatternItem(int32_t id) : TCatalogItem(id) {}
  void DescribeFields(TCatalogFields& fields) override;

  TCatalogOf<TLcfAnimationCellItem> Cells;
};

// Where over its target an animation is drawn.
inline constexpr uint8_t kAnimationPositionTop = 0;
inline constexpr uint8_t kAnimationPositionMiddle = 1;
inline constexpr uint8_t kAnimationPositionBottom = 2;

class TLcfAnimationItem : public TCatalogItem {
 public:
  static constexpr int kInitialFrameCount = 20;

  explicit TLcfAnimationItem(int32_t id);
  void DescribeFields(TCatalogFields& fields) override;
  // Beyond the fields: 20 empty frames, drawn at the bottom of the target.
  void Clear() override;

  // The frames, IDs 1..n in order; the 20 initial ones are built on first use.
  [[nodiscard]] TCatalogOf<TLcfAnimationPatternItem>& Frames() const { return frames_.Built(); }
  [[nodiscard]] int FrameCount() const { return Frames().Count(); }
  // The frame at a position (from 0), or nullptr.
  [[nodiscard]] TLcfAnimationPatternItem* Frame(int index) const { return Frames().Items(index); }

  std::string Name;
  std::string PictureName;
  bool LargeCells = false;  // 128-pixel cells from "Battle2" instead of 96 from "Battle"
  TCatalogOf<TLcfAnimationTimingItem> Timings;
  uint8_t Scope = 0;  // 1: once at the centre of the screen; otherwise over the target
  uint8_t Position = kAnimationPositionBottom;

 private:
  mutable TInitialListOf<TLcfAnimationPatternItem> frames_;
  bool clearing_ = false;
};

class TLcfAnimation : public TCatalogOf<TLcfAnimationItem> {
 public:
  // By ID and by position (from 0); both raise ELcfError when missing.
  [[nodiscard]] TLcfAnimationItem& Get(int32_t id) const;
  [[nodiscard]] TLcfAnimationItem& GetAt(int index) const;
};

}  // namespace zorv
