/*
 * Converts move routes between an encoded byte block and a list of commands, and keeps the two
 * forms of a route record in step. Reading a record decodes its block; writing encodes the list
 * again. synced_data_ remembers the block that last matched the list, which is how a write notices
 * that CommandData was replaced from outside.
 */
#include "data/LD_MoveRoute.h"

#include <algorithm>

namespace zorv {

std::vector<TLcfMoveRouteItem> DecodeMoveRoute(std::span<const uint8_t> block) {
  TStreamReader stream(block);
  std::vector<TLcfMoveRouteItem> commands;
  // Every command takes at least one byte, so the list grows with the block.
  while (!stream.AtEnd()) {
    TLcfMoveRouteItem& command = commands.emplace_back();
    command.Code = static_cast<int32_t>(stream.ReadNumber());
    switch (command.Code) {
      case moves::kSwitchOn:
      case moves::kSwitchOff:
        command.SwitchID = static_cast<int32_t>(stream.ReadNumber());
        break;
      case moves::kChangeGraphic:
        command.GraphicName = stream.ReadString();
        command.GraphicIndex = static_cast<int32_t>(stream.ReadNumber());
        break;
      case moves::kPlaySound:
        command.SoundName = stream.ReadString();
        command.Volume = static_cast<int32_t>(stream.ReadNumber());
        command.Tempo = static_cast<int32_t>(stream.ReadNumber());
        command.Balance = static_cast<int32_t>(stream.ReadNumber());
        break;
      // Any other code is kept as a bare code without arguments. A code that gains arguments needs
      // a case here and in EncodeMoveRoute, or its argument bytes would be read as further
      // commands.
      default:
        break;
    }
  }
  return commands;
}

// Must write the arguments in the order DecodeMoveRoute reads them. The casts keep the bit
// pattern, so an argument of -1 goes out as 4294967295.
void EncodeMoveRoute(const std::vector<TLcfMoveRouteItem>& commands, TStreamWriter& stream) {
  for (const TLcfMoveRouteItem& command : commands) {
    stream.WriteNumber(static_cast<uint32_t>(command.Code));
    switch (command.Code) {
      case moves::kSwitchOn:
      case moves::kSwitchOff:
        stream.WriteNumber(static_cast<uint32_t>(command.SwitchID));
        break;
      case moves::kChangeGraphic:
        stream.WriteString(command.GraphicName);
        stream.WriteNumber(static_cast<uint32_t>(command.GraphicIndex));
        break;
      case moves::kPlaySound:
        stream.WriteString(command.SoundName);
        stream.WriteNumber(static_cast<uint32_t>(command.Volume));
        stream.WriteNumber(static_cast<uint32_t>(command.Tempo));
        stream.WriteNumber(static_cast<uint32_t>(command.Balance));
        break;
      default:
        break;
    }
  }
}

void TLcfMoveRoute::DescribeFields(TCatalogFields& fields) {
  fields.Int(11, "commands_size", CommandSize);
  // Form applies to the field described just before it: the size is derived, and the block below
  // takes the move route form.
  fields.Form(TJsonForm::Derived);
  fields.Buffer(12, "commands", CommandData);
  fields.Form(TJsonForm::MoveRoute);
  fields.Bool(21, "repeat", Repeat, true);
  fields.Bool(22, "skippable", Skippable);
}

void TLcfMoveRoute::Clear() {
  TCatalogBaseItem::Clear();
  Commands.clear();
  // A stale copy here would make an emptied CommandData look replaced, and the next write would
  // then discard commands appended since.
  synced_data_.clear();
}

void TLcfMoveRoute::ReadFromStream(TStreamReader& stream) {
  TCatalogBaseItem::ReadFromStream(stream);
  Commands = DecodeMoveRoute(CommandData);
  synced_data_ = CommandData;
}

void TLcfMoveRoute::WriteToStream(TStreamWriter& stream) {
  // Append leaves CommandData equal to synced_data_, so this is skipped and the new command gets
  // encoded below. A replaced block is decoded first and wins over the list.
  if (CommandData != synced_data_) SetFromBlock(CommandData);
  CommandData = Encode();
  synced_data_ = CommandData;
  // The size and block must be current before the base writes the fields.
  CommandSize = static_cast<int32_t>(CommandData.size());
  TCatalogBaseItem::WriteToStream(stream);
}

// The pointer goes stale once the list grows or is replaced; the same holds for the reference
// Append returns.
const TLcfMoveRouteItem* TLcfMoveRoute::Items(int index) const {
  return index >= 0 && index < Count() ? &Commands[static_cast<size_t>(index)] : nullptr;
}

TLcfMoveRouteItem& TLcfMoveRoute::Append(int32_t code) {
  TLcfMoveRouteItem& command = Commands.emplace_back();
  command.Code = code;
  return command;
}

void TLcfMoveRoute::SetFromBlock(std::span<const uint8_t> block) {
  // Decoding comes before any member changes, so a failing block leaves the whole record as it
  // was.
  std::vector<TLcfMoveRouteItem> commands = DecodeMoveRoute(block);
  std::vector<uint8_t> data(block.begin(), block.end());  // the block may be `CommandData` itself
  CommandData = std::move(data);
  CommandSize = static_cast<int32_t>(CommandData.size());
  Commands = std::move(commands);
  synced_data_ = CommandData;
}

std::vector<uint8_t> TLcfMoveRoute::Encode() const {
  TStreamWriter stream;
  EncodeMoveRoute(Commands, stream);
  return stream.Bytes();
}

bool TLcfMoveRoute::SameCommands(const TLcfMoveRoute& other) const {
  // The four-iterator form also compares lengths, so a route that is merely the start of a longer
  // one differs from it.
  return std::equal(Commands.begin(), Commands.end(), other.Commands.begin(), other.Commands.end(),
                    [](const TLcfMoveRouteItem& a, const TLcfMoveRouteItem& b) { return a.Code == b.Code; });
}

}  // namespace zorv
