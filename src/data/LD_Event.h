// Event data: event scripts (the command lists the interpreter runs), the
// scripted page every kind of event page derives from, page conditions,
// map event pages and map events.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_EventCodes.h"
#include "data/LD_MoveRoute.h"

namespace zorv {

// One command of a script.
class TLcfEventScriptLine {
 public:
  [[nodiscard]] int ArgCount() const { return static_cast<int>(Args.size()); }
  // 0 when `index` is not below the count.
  [[nodiscard]] int32_t Arg(int index) const {
    return index >= 0 && index < ArgCount() ? Args[static_cast<size_t>(index)] : 0;
  }
  // Ignored when `index` is not below the count.
  void SetArg(int index, int32_t value) {
    if (index >= 0 && index < ArgCount()) Args[static_cast<size_t>(index)] = value;
  }
  // New arguments are 0; a negative count empties the array.
  void SetArgCount(int count) { Args.resize(count > 0 ? static_cast<size_t>(count) : 0); }

  friend bool operator==(const TLcfEventScriptLine&, const TLcfEventScriptLine&) = default;

  int32_t Code = 0;    // an event command code; kEnd ends a block or the script
  int32_t Indent = 0;  // nesting depth; flow control works only on it
  std::string Text;    // code-page bytes
  std::vector<int32_t> Args;
};

// An event script: its lines in order. Encoded as the lines one after
// another, each: code, indent, text length and bytes, argument count and
// arguments, all as variable-length integers, with no count or terminator
// of its own.
class TLcfEventScriptList {
 public:
  [[nodiscard]] int Count() const { return static_cast<int>(lines_.size()); }
  // The line at a position; nullptr outside the script.
  [[nodiscard]] const TLcfEventScriptLine* Lines(int index) const {
    return index >= 0 && index < Count() ? &lines_[static_cast<size_t>(index)] : nullptr;
  }
  [[nodiscard]] TLcfEventScriptLine* Lines(int index) {
    return index >= 0 && index < Count() ? &lines_[static_cast<size_t>(index)] : nullptr;
  }
  TLcfEventScriptLine& Append(TLcfEventScriptLine line = {});
  TLcfEventScriptLine& Append(int32_t code, int32_t indent, std::string text, std::vector<int32_t> args);
  void Clear() { lines_.clear(); }

  // Replaces the lines by those of the stream up to its end. Any line that
  // does not fit the stream (cut short, a length or count past the end)
  // raises EStreamReadError; the script is then left unchanged.
  void DecodeFromStream(TStreamReader& stream);
  void Decode(std::span<const uint8_t> block) {
    TStreamReader stream(block);
    DecodeFromStream(stream);
  }
  void EncodeToStream(TStreamWriter& stream) const;
  [[nodiscard]] std::vector<uint8_t> Encode() const;
  // A copy of another script, through its encoded form.
  void Assign(const TLcfEventScriptList& source);

  [[nodiscard]] auto begin() const { return lines_.begin(); }
  [[nodiscard]] auto end() const { return lines_.end(); }
  friend bool operator==(const TLcfEventScriptList&, const TLcfEventScriptList&) = default;

 private:
  std::vector<TLcfEventScriptLine> lines_;
};

// The base of map event pages, common events and battle event pages: a
// catalogue item holding a script both decoded (`Script`) and encoded
// (`ScriptData`). Reading decodes the block; writing encodes the script
// first. Code that sets `ScriptData` directly (the JSON reader does) gets it
// decoded when the record is next written.
//
// A derived class reports the two script chunks with `DescribeScript` in its
// `DescribeFields` and calls `Clear()` in its constructor.
class TLcfBaseEventPageItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;

  // Beyond the fields: the block becomes four zero bytes, a script of one
  // end line (code 0, indent 0).
  void Clear() override;
  // A script block that does not decode raises EStreamReadError.
  void ReadFromStream(TStreamReader& stream) override;
  void WriteToStream(TStreamWriter& stream) override;

  TLcfEventScriptList Script;
  int32_t ScriptSize = 0;           // bytes of the encoded block, as stored
  std::vector<uint8_t> ScriptData;  // the encoded block

 protected:
  void DescribeScript(TCatalogFields& fields, uint32_t sizeId, uint32_t dataId);

 private:
  // The block `Script` was last decoded from or encoded to.
  std::vector<uint8_t> synced_data_;
};

// Bits of a page condition's flags: which conditions are active.
inline constexpr uint8_t kConditionSwitchA = 0x01;
inline constexpr uint8_t kConditionSwitchB = 0x02;
inline constexpr uint8_t kConditionVariable = 0x04;
inline constexpr uint8_t kConditionItem = 0x08;
inline constexpr uint8_t kConditionHero = 0x10;
inline constexpr uint8_t kConditionTimer1 = 0x20;
inline constexpr uint8_t kConditionTimer2 = 0x40;

// What a map event page needs to be the active one.
class TLcfEventCondition : public TCatalogBaseItem {
 public:
  // How the variable compares with the value (the variable on the left).
  enum TCompare : int32_t { Equal = 0, GreaterOrEqual = 1, LessOrEqual = 2, Greater = 3, Less = 4, NotEqual = 5 };

  void DescribeFields(TCatalogFields& fields) override;

  [[nodiscard]] bool Has(uint8_t condition) const { return (Flags & condition) != 0; }
  // Whether the variable holding `variable` passes the comparison with the
  // value; false for an unknown operator.
  [[nodiscard]] bool Compare(int32_t variable) const;

  uint8_t Flags = 0;
  int32_t SwitchAID = 1;
  int32_t SwitchBID = 1;
  int32_t VariableID = 1;
  int32_t VariableValue = 0;
  int32_t ItemID = 1;
  // Cleared to 1 but left out by the writer at 0, so a 0 reads back as 1.
  int32_t HeroID = 1;
  int32_t Timer1Limit = 0;  // seconds
  int32_t Timer2Limit = 0;  // seconds
  int32_t VariableCompare = GreaterOrEqual;
};

// Directions of characters.
inline constexpr uint8_t kDirectionUp = 0;
inline constexpr uint8_t kDirectionRight = 1;
inline constexpr uint8_t kDirectionDown = 2;
inline constexpr uint8_t kDirectionLeft = 3;

// What starts a map event page.
enum class TLcfEventTrigger : uint8_t { ActionKey = 0, Touched = 1, Collision = 2, AutoStart = 3, Parallel = 4 };
// How a map event page moves by itself.
enum class TLcfEventMoveType : uint8_t {
  Fixed = 0,
  Random = 1,
  UpAndDown = 2,
  LeftAndRight = 3,
  TowardHero = 4,
  AwayFromHero = 5,
  Custom = 6,
};
// Where a page's character stands relative to the hero.
enum class TLcfEventLayer : uint8_t { Below = 0, Same = 1, Above = 2 };
// How a page's character animates.
enum class TLcfEventAnimation : uint8_t {
  StepWhileMoving = 0,
  AlwaysStep = 1,
  StepWhileMovingFixedDirection = 2,
  AlwaysStepFixedDirection = 3,
  Fixed = 4,
  Spinning = 5,
};

// One page of a map event; ID = page number, counted from 1.
class TLcfEventPageItem : public TLcfBaseEventPageItem {
 public:
  explicit TLcfEventPageItem(int32_t id);
  void DescribeFields(TCatalogFields& fields) override;
  // Beyond the fields: facing down.
  void Clear() override;

  [[nodiscard]] TLcfEventTrigger GetTrigger() const { return static_cast<TLcfEventTrigger>(Trigger); }
  [[nodiscard]] TLcfEventMoveType GetMoveType() const { return static_cast<TLcfEventMoveType>(MoveType); }
  [[nodiscard]] TLcfEventLayer GetLayer() const { return static_cast<TLcfEventLayer>(Layer); }
  [[nodiscard]] TLcfEventAnimation GetAnimationType() const { return static_cast<TLcfEventAnimation>(AnimationType); }
  // The page shows a tile of the upper layer instead of a character.
  [[nodiscard]] bool ShowsTile() const { return CharSetName.empty(); }

  TLcfEventCondition Condition;
  std::string CharSetName;   // folder "CharSet"; empty: the page shows a tile
  int32_t CharSetIndex = 0;  // character within the graphic, or the upper tile index
  uint8_t Direction = kDirectionDown;
  int32_t Frame = 1;          // 0 to 3; 1 is the standing frame
  uint8_t Transparent = 0;    // semi-transparent when non-zero
  uint8_t MoveType = 0;       // TLcfEventMoveType
  int32_t MoveFrequency = 3;  // 1 to 8
  uint8_t Trigger = 0;        // TLcfEventTrigger
  uint8_t Layer = 0;          // TLcfEventLayer
  uint8_t OverlapForbidden = 0;
  uint8_t AnimationType = 0;  // TLcfEventAnimation
  int32_t MoveSpeed = 3;      // 1 to 6
  TLcfMoveRoute MoveRoute;    // used with the custom move type
};

class TLcfEventPage : public TCatalogOf<TLcfEventPageItem> {
 public:
  // Raise ELcfError when there is no such page.
  [[nodiscard]] TLcfEventPageItem& Get(int32_t id) const;
  [[nodiscard]] TLcfEventPageItem& GetAt(int index) const;
};

// A map event; ID = the event's number within its map.
class TLcfEventItem : public TCatalogItem {
 public:
  explicit TLcfEventItem(int32_t id);
  void DescribeFields(TCatalogFields& fields) override;
  // Beyond the fields: one cleared page, number 1.
  void Clear() override;

  std::string Name;
  int32_t X = 0;  // tiles
  int32_t Y = 0;
  TLcfEventPage Pages;
};

// The events of a map.
class TLcfEvent : public TCatalogOf<TLcfEventItem> {
 public:
  // Raise ELcfError when there is no such event.
  [[nodiscard]] TLcfEventItem& Get(int32_t id) const;
  [[nodiscard]] TLcfEventItem& GetAt(int index) const;
};

}  // namespace zorv
