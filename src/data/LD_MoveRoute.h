// Move routes: the list of movement commands a map character carries out,
// stored in its record as one encoded block.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace zorv {

// The commands of a move route.
enum class TLcfMoveCode : int32_t {
  MoveUp = 0,
  MoveRight = 1,
  MoveDown = 2,
  MoveLeft = 3,
  MoveUpRight = 4,
  MoveDownRight = 5,
  MoveDownLeft = 6,
  MoveUpLeft = 7,
  MoveRandom = 8,
  MoveTowardHero = 9,
  MoveAwayFromHero = 10,
  MoveForward = 11,
  FaceUp = 12,
  FaceRight = 13,
  FaceDown = 14,
  FaceLeft = 15,
  TurnRight = 16,
  TurnLeft = 17,
  TurnAround = 18,
  TurnRandomly = 19,
  FaceRandom = 20,
  FaceHero = 21,
  FaceAwayFromHero = 22,
  Wait = 23,
  BeginJump = 24,
  EndJump = 25,
  FixDirection = 26,
  ReleaseDirection = 27,
  SpeedUp = 28,
  SpeedDown = 29,
  FrequencyUp = 30,
  FrequencyDown = 31,
  SwitchOn = 32,
  SwitchOff = 33,
  ChangeGraphic = 34,
  PlaySound = 35,
  ThroughOn = 36,
  ThroughOff = 37,
  StopAnimation = 38,
  ResumeAnimation = 39,
  MoreTransparent = 40,
  LessTransparent = 41,
};

// One command of a route: its code and, for a few codes, arguments.
struct TLcfMoveRouteItem {
  int32_t Code = 0;
  int32_t SwitchID = 0;      // codes 32 and 33
  std::string GraphicName;   // code 34, folder "CharSet"
  int32_t GraphicIndex = 0;  // code 34
  std::string SoundName;     // code 35, folder "Sound"
  int32_t Volume = 100;      // code 35
  int32_t Tempo = 100;       // code 35
  int32_t Balance = 50;      // code 35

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
