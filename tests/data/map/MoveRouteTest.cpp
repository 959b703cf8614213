// Move routes: the encoding of their commands, the record's chunks and the
// same-commands test.
#include <gtest/gtest.h>

#include "MapTestBytes.h"
#include "data/LD_EventCodes.h"
#include "data/LD_MoveRoute.h"

namespace zorv {
namespace {

using testing::Chunk;
using testing::IntChunk;
using testing::ReadRecord;
using testing::RecordBytes;
using testing::TBytes;

// Up; switch 5 ON; graphic "A" 2; sound "S" 80 100 50; wait.
const TBytes kRoute = {0x00, 0x20, 0x05, 0x22, 0x01, 'A', 0x02, 0x23, 0x01, 'S', 0x50, 0x64, 0x32, 0x17};

// A route of these codes (records are not copied, so it is filled in place).
TLcfMoveRoute& Codes(TLcfMoveRoute& route, std::initializer_list<int32_t> codes) {
  // The old commands are removed first, so one route can be filled again for several comparisons.
  route.Commands.clear();
  for (int32_t code : codes) route.Append(code);
  return route;
}

TEST(LcfMoveRoute, CommandsCarryTheirArgumentsOnly) {
  TLcfMoveRoute route;
  route.Append(moves::kMoveUp);
  route.Append(moves::kSwitchOn).SwitchID = 5;
  TLcfMoveRouteItem& graphic = route.Append(moves::kChangeGraphic);
  graphic.GraphicName = "A";
  graphic.GraphicIndex = 2;
  TLcfMoveRouteItem& sound = route.Append(moves::kPlaySound);
  // Tempo and balance are not set, so the 100 and 50 in the expected bytes (0x64, 0x32) are the
  // initial values of a command.
  sound.SoundName = "S";
  sound.Volume = 80;
  // Which arguments are written depends on the code alone, so this ID must not add a byte after
  // 0x17.
  route.Append(moves::kWait).SwitchID = 9;  // not stored
  EXPECT_EQ(route.Encode(), kRoute);

  TLcfMoveRoute decoded;
  decoded.SetFromBlock(kRoute);
  ASSERT_EQ(decoded.Count(), 5);
  // The ID on the wait command was never encoded and cannot come back, so it is cleared before the
  // two lists are compared.
  route.Commands[4].SwitchID = 0;
  EXPECT_EQ(decoded.Commands, route.Commands);
  EXPECT_EQ(decoded.Items(5), nullptr);
}

TEST(LcfMoveRoute, RecordChunks) {
  TLcfMoveRoute route;
  EXPECT_TRUE(route.Repeat);
  EXPECT_FALSE(route.Skippable);
  // A cleared route is an empty block and nothing else.
  EXPECT_EQ(testing::WriteRecord(route), (TBytes{0x0C, 0x00, 0x00}));

  // Chunk 11 holds the length of the block in chunk 12, which is 14 bytes for this route.
  ReadRecord(route, RecordBytes({IntChunk(11, 14), Chunk(12, kRoute), Chunk(21, {0}), Chunk(22, {1})}));
  EXPECT_EQ(route.Count(), 5);
  EXPECT_EQ(route.Items(1)->SwitchID, 5);
  EXPECT_FALSE(route.Repeat);
  EXPECT_TRUE(route.Skippable);
  // Both flags differ from their initial values here, so their chunks must be written. The cleared
  // route above left them out.
  EXPECT_EQ(testing::WriteRecord(route),
            RecordBytes({IntChunk(11, 14), Chunk(12, kRoute), Chunk(21, {0}), Chunk(22, {1})}));

  ReadRecord(route, RecordBytes({Chunk(21, {0, 0})}));
  // `Repeat` was false before this read. It is true again because the record is reset first and
  // the refused chunk then changes nothing.
  EXPECT_TRUE(route.Repeat) << "a flag chunk of two bytes is skipped";
  EXPECT_EQ(route.Count(), 0);
}

TEST(LcfMoveRoute, BlockEndingInsideACommandRaisesTheReadError) {
  const TBytes cases[] = {
      {0x81},                                // code cut
      {0x00, 0x20},                          // switch without its ID
      {0x22, 0x05, 'a'},                     // graphic name past the end
      {0x22, 0x01, 'a'},                     // graphic without its index
      {0x23, 0x00, 0x50},                    // sound without tempo and balance
      {0x23, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F},  // sound name of four billion bytes
  };
  for (const TBytes& block : cases) {
    TLcfMoveRoute route;
    // The route holds two commands before each attempt, so the count shows whether a failed decode
    // touched them.
    Codes(route, {moves::kMoveRight, moves::kMoveDown});
    EXPECT_THROW(route.SetFromBlock(block), EStreamReadError) << block.size();
    // A block has to be decoded completely before it replaces the commands. If the route were
    // cleared first, or filled command by command, a broken block would leave it half changed.
    EXPECT_EQ(route.Count(), 2);
    EXPECT_THROW(ReadRecord(route, RecordBytes({Chunk(12, block)})), EStreamReadError) << block.size();
  }
}

TEST(LcfMoveRoute, BlockSetDirectlyIsDecodedWhenWritten) {
  TLcfMoveRoute route;
  Codes(route, {moves::kMoveRight, moves::kMoveDown});
  // The block is set without decoding it, so the two old commands are still in the list at this
  // point. Writing must let the block win and bring the list up to date with it.
  route.CommandData = kRoute;
  const TBytes written = testing::WriteRecord(route);
  EXPECT_EQ(route.Count(), 5);
  // The length chunk follows the new block of 14 bytes, and the flags are absent because they
  // still have their initial values.
  EXPECT_EQ(written, RecordBytes({IntChunk(11, 14), Chunk(12, kRoute)}));
}

TEST(LcfMoveRoute, SameCommandsComparesCodesOnly) {
  TLcfMoveRoute a, b, other;
  Codes(a, {moves::kSwitchOn, moves::kMoveUp, moves::kChangeGraphic});
  Codes(b, {moves::kSwitchOn, moves::kMoveUp, moves::kChangeGraphic});
  a.Commands[0].SwitchID = 1;
  b.Commands[0].SwitchID = 2;
  b.Commands[2].GraphicName = "Other";
  b.Repeat = false;
  EXPECT_TRUE(a.SameCommands(b));
  // `other` is filled again in place for each comparison. This one is a shorter route with the
  // same beginning, and the next has the same length but a different last code.
  EXPECT_FALSE(a.SameCommands(Codes(other, {moves::kSwitchOn, moves::kMoveUp})));
  EXPECT_FALSE(a.SameCommands(Codes(other, {moves::kSwitchOn, moves::kMoveUp, moves::kPlaySound})));
  EXPECT_FALSE(Codes(other, {}).SameCommands(a));
  TLcfMoveRoute empty;
  // `other` is still empty from the line before, and two empty routes count as the same.
  EXPECT_TRUE(empty.SameCommands(other));
}

TEST(LcfMoveRoute, RoundTrip) {
  TLcfMoveRoute record, fresh;
  // The filler's bytes need not be valid commands, and writing decodes the block, so a real route
  // is put in first.
  testing::ExpectRoundTripRepaired(record, fresh, "move route",
                                   [](TCatalogBaseItem& r) { static_cast<TLcfMoveRoute&>(r).CommandData = kRoute; });
}

}  // namespace
}  // namespace zorv
