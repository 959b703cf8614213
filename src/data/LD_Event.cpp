/*
 * Converts event scripts between their encoded block and a list of lines, and stores the pages and
 * events that carry them. A scripted page keeps both forms plus a private copy of the block they
 * last agreed on. Reading goes from block to lines and writing from lines to block, with that copy
 * telling the writer whether the block was replaced in between. Map events own their pages, and
 * lookups of missing records throw.
 */
#include "data/LD_Event.h"

#include <utility>

namespace zorv {
namespace {
constexpr const char* kNoEventPage = "Event script referenced an event page that does not exist.";
constexpr const char* kNoEvent = "Event script referenced an event that does not exist.";
// Four zero bytes: one line of code 0, indent 0, no text, no arguments.
const std::vector<uint8_t> kEmptyScriptBlock = {0, 0, 0, 0};
}  // namespace

// --- TLcfEventScriptList ----------------------------------------------------

TLcfEventScriptLine& TLcfEventScriptList::Append(TLcfEventScriptLine line) {
  // The returned reference is valid only until the list next grows, because the vector may move
  // its lines.
  return lines_.emplace_back(std::move(line));
}

TLcfEventScriptLine& TLcfEventScriptList::Append(int32_t code, int32_t indent, std::string text,
                                                 std::vector<int32_t> args) {
  TLcfEventScriptLine& line = lines_.emplace_back();
  line.Code = code;
  line.Indent = indent;
  line.Text = std::move(text);
  line.Args = std::move(args);
  return line;
}

// Reads lines until the stream is used up, so an empty block gives an empty script and the bytes
// 0, 0, 0, 0 give one line with code 0.
void TLcfEventScriptList::DecodeFromStream(TStreamReader& stream) {
  std::vector<TLcfEventScriptLine> lines;
  // A line takes at least four bytes, so the lines grow with the block.
  while (!stream.AtEnd()) {
    TLcfEventScriptLine& line = lines.emplace_back();
    line.Code = static_cast<int32_t>(stream.ReadNumber());
    line.Indent = static_cast<int32_t>(stream.ReadNumber());
    line.Text = stream.ReadString();
    const uint32_t count = stream.ReadNumber();
    // Each argument takes at least one byte: a count beyond the rest of the
    // block cannot be right, and nothing is reserved for it.
    if (count > stream.Remaining()) throw EStreamReadError();
    line.Args.resize(count);
    for (int32_t& arg : line.Args) arg = static_cast<int32_t>(stream.ReadNumber());
  }
  // Replacing the lines last means an exception thrown above leaves the old script whole.
  lines_ = std::move(lines);
}

void TLcfEventScriptList::EncodeToStream(TStreamWriter& stream) const {
  for (const TLcfEventScriptLine& line : lines_) {
    // Negative values survive the unsigned cast: -1 goes out as 4294967295, and the cast in
    // DecodeFromStream brings it back to -1.
    stream.WriteNumber(static_cast<uint32_t>(line.Code));
    stream.WriteNumber(static_cast<uint32_t>(line.Indent));
    stream.WriteString(line.Text);
    stream.WriteNumber(static_cast<uint32_t>(line.Args.size()));
    for (int32_t arg : line.Args) stream.WriteNumber(static_cast<uint32_t>(arg));
  }
}

std::vector<uint8_t> TLcfEventScriptList::Encode() const {
  TStreamWriter stream;
  EncodeToStream(stream);
  return stream.Bytes();
}

void TLcfEventScriptList::Assign(const TLcfEventScriptList& source) {
  if (&source == this) return;
  Decode(source.Encode());
}

// --- TLcfBaseEventPageItem --------------------------------------------------

void TLcfBaseEventPageItem::DescribeScript(TCatalogFields& fields, uint32_t sizeId, uint32_t dataId) {
  fields.Int(sizeId, "script_size", ScriptSize);
  fields.Form(TJsonForm::Derived);
  fields.Buffer(dataId, "script", ScriptData);
  fields.Form(TJsonForm::EventScript);
}

void TLcfBaseEventPageItem::Clear() {
  TCatalogItem::Clear();
  // Block, lines and synced copy are set together. If the copy lagged behind, the next write would
  // decode the block and lose edits made to Script.
  ScriptData = kEmptyScriptBlock;
  Script.Decode(ScriptData);
  synced_data_ = ScriptData;
}

void TLcfBaseEventPageItem::ReadFromStream(TStreamReader& stream) {
  TCatalogItem::ReadFromStream(stream);
  // The base call has to come first, since it fills ScriptData through the described fields.
  Script.Decode(ScriptData);
  synced_data_ = ScriptData;
}

void TLcfBaseEventPageItem::WriteToStream(TStreamWriter& stream) {
  // A block that differs from the copy was set directly and wins: it is decoded, and edits made to
  // Script are lost. With an unchanged block, Script wins and is encoded over it. A block that
  // fails to decode throws before the record is written.
  if (ScriptData != synced_data_) Script.Decode(ScriptData);
  ScriptData = Script.Encode();
  synced_data_ = ScriptData;
  // Size and block must be final before the base call, which writes both as fields.
  ScriptSize = static_cast<int32_t>(ScriptData.size());
  TCatalogItem::WriteToStream(stream);
}

// --- TLcfEventCondition -----------------------------------------------------

void TLcfEventCondition::DescribeFields(TCatalogFields& fields) {
  fields.Block(1, "flags", &Flags, 1);
  fields.Int(2, "switch_a_id", SwitchAID, 1);
  fields.Int(3, "switch_b_id", SwitchBID, 1);
  fields.Int(4, "variable_id", VariableID, 1);
  fields.Int(5, "variable_value", VariableValue);
  fields.Int(6, "item_id", ItemID, 1);
  fields.Int(7, "hero_id", HeroID, 0, 1);
  fields.Int(8, "timer1_limit", Timer1Limit);
  fields.Int(9, "timer2_limit", Timer2Limit);
  fields.Int(10, "variable_compare", VariableCompare, 1);
}

bool TLcfEventCondition::Compare(int32_t variable) const {
  switch (VariableCompare) {
    case Equal:
      return variable == VariableValue;
    case GreaterOrEqual:
      return variable >= VariableValue;
    case LessOrEqual:
      return variable <= VariableValue;
    case Greater:
      return variable > VariableValue;
    case Less:
      return variable < VariableValue;
    case NotEqual:
      return variable != VariableValue;
    default:
      return false;
  }
}

// --- TLcfEventPageItem ------------------------------------------------------

TLcfEventPageItem::TLcfEventPageItem(int32_t id) : TLcfBaseEventPageItem(id) { Clear(); }

void TLcfEventPageItem::DescribeFields(TCatalogFields& fields) {
  fields.Record(2, "condition", Condition);
  fields.String(21, "charset_name", CharSetName);
  fields.Int(22, "charset_index", CharSetIndex);
  fields.Block(23, "direction", &Direction, 1);
  fields.Int(24, "frame", Frame, 1);
  fields.Block(25, "transparent", &Transparent, 1);
  fields.Block(31, "move_type", &MoveType, 1);
  fields.Int(32, "move_frequency", MoveFrequency, 3);
  fields.Block(33, "trigger", &Trigger, 1);
  fields.Block(34, "layer", &Layer, 1);
  fields.Block(35, "overlap_forbidden", &OverlapForbidden, 1);
  fields.Block(36, "animation_type", &AnimationType, 1);
  fields.Int(37, "move_speed", MoveSpeed, 3);
  fields.Record(41, "move_route", MoveRoute);
  DescribeScript(fields, 51, 52);
}

void TLcfEventPageItem::Clear() {
  TLcfBaseEventPageItem::Clear();
  // Set after the base call, because the direction field is described without a default and 0
  // would mean facing up.
  Direction = kDirectionDown;
}

TLcfEventPageItem& TLcfEventPage::Get(int32_t id) const { return GetOrThrow(id, kNoEventPage); }

TLcfEventPageItem& TLcfEventPage::GetAt(int index) const {
  // Looks up by position rather than by ID. The null check turns a bad index into the same error
  // that Get raises.
  TLcfEventPageItem* page = Items(index);
  if (page == nullptr) throw ELcfError(kNoEventPage);
  return *page;
}

// --- TLcfEventItem ----------------------------------------------------------

TLcfEventItem::TLcfEventItem(int32_t id) : TCatalogItem(id) { Clear(); }

void TLcfEventItem::DescribeFields(TCatalogFields& fields) {
  fields.String(1, "name", Name);
  fields.Int(2, "x", X);
  fields.Int(3, "y", Y);
  fields.List(5, "pages", Pages);
}

void TLcfEventItem::Clear() {
  TCatalogItem::Clear();
  // Must follow the base call, which resets the described fields, the page list among them.
  Pages.SetCount(1);
}

TLcfEventItem& TLcfEvent::Get(int32_t id) const { return GetOrThrow(id, kNoEvent); }

TLcfEventItem& TLcfEvent::GetAt(int index) const {
  TLcfEventItem* event = Items(index);
  if (event == nullptr) throw ELcfError(kNoEvent);
  return *event;
}

}  // namespace zorv
