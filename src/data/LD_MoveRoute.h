// Move routes: the list of movement commands a map character carries out,
// stored in its record as one encoded block.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_EventCodes.h"

namespace zorv {

// One command of a route: its code (`moves::k...`) and, for a few codes,
// arguments.
struct TLcfMoveRouteItem {
  int32_t Code = 0;
  int32_t SwitchID = 0;      // kSwitchOn, kSwitchOff
  std::string GraphicName;   // kChangeGraphic, folder "CharSet"
  int32_t GraphicIndex = 0;  // kChangeGraphic
  std::string SoundName;     // kPlaySound, folder "Sound"
  int32_t Volume = 100;      // kPlaySound
  int32_t Tempo = 100;       // kPlaySound
  int32_t Balance = 50;      // kPlaySound

  friend bool operator==(const TLcfMoveRouteItem&, const TLcfMoveRouteItem&) = default;
};

// A route record. The commands are kept decoded in `Commands` and encoded in
// `CommandData`: reading decodes the block, writing encodes the commands.
// Code that sets `CommandData` directly (the JSON reader does) gets it
// decoded when the record is next written.
class TLcfMoveRoute : public TCatalogBaseItem {
 public:
  TLcfMoveRoute() = default;

  void DescribeFields(TCatalogFields& fields) override;
  void Clear() override;
  // A block that ends inside a command raises EStreamReadError.
  void ReadFromStream(TStreamReader& stream) override;
  void WriteToStream(TStreamWriter& stream) override;

  [[nodiscard]] int Count() const { return static_cast<int>(Commands.size()); }
  // The command at a position; nullptr outside the route.
  [[nodiscard]] const TLcfMoveRouteItem* Items(int index) const;
  TLcfMoveRouteItem& Append(int32_t code = 0);
  // Replaces the commands by those of an encoded block (EStreamReadError
  // when it ends inside a command; the commands are then unchanged).
  void SetFromBlock(std::span<const uint8_t> block);
  // The encoded form of the commands.
  [[nodiscard]] std::vector<uint8_t> Encode() const;
  // The same number of commands with the same codes, position by position;
  // arguments and flags are not compared.
  [[nodiscard]] bool SameCommands(const TLcfMoveRoute& other) const;

  std::vector<TLcfMoveRouteItem> Commands;
  int32_t CommandSize = 0;           // bytes of the encoded block, as stored
  std::vector<uint8_t> CommandData;  // the encoded block
  bool Repeat = true;                // start again after the last command
  bool Skippable = false;            // skip commands that cannot be carried out

 private:
  // The block `Commands` was last decoded from or encoded to.
  std::vector<uint8_t> synced_data_;
};

// Decodes route commands from a block; EStreamReadError when it ends inside
// a command.
std::vector<TLcfMoveRouteItem> DecodeMoveRoute(std::span<const uint8_t> block);
void EncodeMoveRoute(const std::vector<TLcfMoveRouteItem>& commands, TStreamWriter& stream);

}  // namespace zorv
