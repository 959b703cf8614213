/*
 * Reads and writes map files and keeps the two tile grids of a map. Load finds the file,
 * LoadFromBytes checks the signature, and the virtual ReadFromStream then clears the map, reads
 * its chunks and sizes the layers. Layer data is held back until the end because the map's width,
 * height and looping may come from other chunks. A grid's cell count and its stored width and
 * height can differ, so cell access checks both.
 */
#include "data/LD_Map.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "data/LD_MapTree.h"

namespace zorv {
namespace {

// ReadFromStream uses these IDs to divert the layer chunks and DescribeFields uses them to list
// the layers, so both must go on sharing them.
constexpr uint32_t kLowerLayerChunk = 71;
constexpr uint32_t kUpperLayerChunk = 72;

// A layer chunk fills the layer only when it holds exactly one 16-bit
// little-endian value per cell.
void FillLayer(TLcfMapLayer& layer, const std::optional<std::span<const uint8_t>>& bytes) {
  // Filling first means that a missing chunk or one of the wrong length leaves an empty layer, not
  // old tiles. A 20 x 15 layer has 300 cells and so needs exactly 600 bytes.
  layer.Fill();
  if (!bytes || bytes->size() != layer.Cells.size() * 2) return;
  for (size_t i = 0; i < layer.Cells.size(); ++i) {
    // The low byte comes first: 0x10, 0x27 gives 0x2710, which is 10000. Values from 0x8000 up
    // become negative, so 0xFF, 0xFF is -1.
    layer.Cells[i] = static_cast<int16_t>((*bytes)[2 * i] | (*bytes)[2 * i + 1] << 8);
  }
}

// A coordinate brought into 0..size-1, as a looping axis does.
int Wrap(int value, int size) {
  // The remainder takes the sign of the value in C++: with size 20, -1 leaves -1 and becomes 19,
  // while 45 becomes 5. The size must not be 0, which callers check.
  const int rest = value % size;
  return rest < 0 ? rest + size : rest;
}

}  // namespace

std::string MapFileName(int32_t mapId) {
  char name[32];
  std::snprintf(name, sizeof(name), "Map%.4d.lmu", static_cast<int>(mapId));
  return name;
}

// --- TLcfMapLayer -----------------------------------------------------------

int32_t TLcfMapLayer::GetTile(int x, int y) const {
  // An axis of size 0 is not wrapped, which avoids a division by zero; the range check below then
  // returns -1.
  if (LoopHorizontal && width_ > 0) x = Wrap(x, width_);
  if (LoopVertical && height_ > 0) y = Wrap(y, height_);
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
  const size_t index = static_cast<size_t>(x) + static_cast<size_t>(width_) * static_cast<size_t>(y);
  // Cells is public and may be shorter than the grid, hence this second check. A stored -1 can't
  // be told apart from "outside".
  return index < Cells.size() ? Cells[index] : -1;
}

void TLcfMapLayer::SetTile(int x, int y, int32_t tile) {
  // Unlike GetTile, writing doesn't wrap: x = -1 is ignored even on a looping layer.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const size_t index = static_cast<size_t>(x) + static_cast<size_t>(width_) * static_cast<size_t>(y);
  if (index < Cells.size()) Cells[index] = static_cast<int16_t>(tile);
}

void TLcfMapLayer::Resize(int width, int height) {
  width = width > 0 ? width : 0;
  height = height > 0 ? height : 0;
  // A changed width moves every row after the first, so the cells are copied into a new vector.
  // Going from width 20 to 30, cell (0, 1) moves from index 20 to index 30.
  std::vector<int16_t> cells(static_cast<size_t>(width) * static_cast<size_t>(height), default_tile_);
  for (int y = 0; y < std::min(height, height_); ++y) {
    for (int x = 0; x < std::min(width, width_); ++x) {
      const size_t old_index = static_cast<size_t>(x) + static_cast<size_t>(width_) * static_cast<size_t>(y);
      if (old_index < Cells.size()) {
        cells[static_cast<size_t>(x) + static_cast<size_t>(width) * static_cast<size_t>(y)] = Cells[old_index];
      }
    }
  }
  // The old width and height are needed for the copy above, so they are replaced only now.
  Cells = std::move(cells);
  width_ = width;
  height_ = height;
}

void TLcfMapLayer::Reset() {
  width_ = 20;
  height_ = 15;
  Cells.assign(static_cast<size_t>(width_ * height_), default_tile_);
}

// Besides the values, this restores the cell count to width x height if a caller changed it.
void TLcfMapLayer::Fill() { Cells.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), default_tile_); }

// --- TLcfBaseMapUnit --------------------------------------------------------

void TLcfBaseMapUnit::LoadFromBytes(const std::vector<uint8_t>& bytes) {
  TStreamReader stream(bytes);
  // A wrong signature throws before the record is touched, so the map keeps its previous contents.
  if (!ReadSignature(stream, kMapSignature)) throw ELcfSignatureError();
  ReadFromStream(stream);
}

std::vector<uint8_t> TLcfBaseMapUnit::SaveToBytes() {
  TStreamWriter stream;
  stream.WriteString(kMapSignature);
  WriteToStream(stream);
  return stream.Bytes();
}

void TLcfBaseMapUnit::LoadFromFile(const std::string& path) { LoadFromBytes(ReadFileBytes(path)); }

// --- TLcfMap ----------------------------------------------------------------

TLcfMap::TLcfMap(int32_t id) : TLcfBaseMapUnit(id) { Clear(); }

void TLcfMap::DescribeFields(TCatalogFields& fields) {
  fields.Int(1, "tileset_id", ChipSetID, 1);
  fields.Int(2, "width", Width, 20);
  fields.Int(3, "height", Height, 15);
  fields.Block(11, "loop", &Loop, 1);
  fields.Bool(31, "panorama", PanoramaShown);
  fields.String(32, "panorama_name", PanoramaName);
  fields.Bool(33, "panorama_loop_x", PanoramaLoopX);
  fields.Bool(34, "panorama_loop_y", PanoramaLoopY);
  fields.Bool(35, "panorama_scroll_x", PanoramaScrollX);
  fields.Int(36, "panorama_speed_x", PanoramaSpeedX);
  fields.Bool(37, "panorama_scroll_y", PanoramaScrollY);
  fields.Int(38, "panorama_speed_y", PanoramaSpeedY);
  fields.Bool(40, "generator", GeneratorOn);
  fields.Int(41, "generator_mode", GeneratorMode);
  fields.Byte(42, "unused_42", Unused42);
  // Chunks 43 to 47 go to array entries 0 to 4.
  fields.Int(43, "unused_43", Unused43To47[0]);
  fields.Int(44, "unused_44", Unused43To47[1]);
  fields.Int(45, "unused_45", Unused43To47[2]);
  fields.Int(46, "unused_46", Unused43To47[3]);
  fields.Int(47, "unused_47", Unused43To47[4]);
  fields.Int(48, "generator_wide", GeneratorWide);
  fields.Int(49, "generator_room_width", GeneratorRoomWidth, 4);
  // Two numbers are passed here, unlike in the neighbouring calls; the second, 2, is the member's
  // initialiser.
  fields.Int(50, "generator_room_height", GeneratorRoomHeight, 1, 2);
  fields.Bool(51, "generator_closed_border", GeneratorClosedBorder, true);
  fields.Bool(52, "generator_high_walls", GeneratorHighWalls, true);
  fields.Bool(53, "generator_floor_a", GeneratorFloorA, true);
  fields.Bool(54, "generator_floor_b", GeneratorFloorB, true);
  fields.Bool(55, "generator_upper_2", GeneratorUpper2, true);
  fields.Bool(56, "generator_upper_3", GeneratorUpper3, true);
  fields.Block(60, "unused_60", Unused60.data(), sizeof(Unused60));
  fields.Block(61, "unused_61", Unused61.data(), sizeof(Unused61));
  fields.Block(62, "generator_tiles", GeneratorTiles.data(), sizeof(GeneratorTiles), TElementType::Int16);
  // When a map is read, ReadFromStream takes these two chunks out before the generic reader can
  // see them.
  fields.Buffer(kLowerLayerChunk, "lower_layer", LowerLayer.Cells);
  fields.Buffer(kUpperLayerChunk, "upper_layer", UpperLayer.Cells);
  fields.List(81, "events", Events);
  fields.Int(91, "save_count", SaveCount);
}

void TLcfMap::Clear() {
  // Older map files lack the generator blocks: they keep what the map
  // before them left.
  const auto unused_60 = Unused60;
  const auto unused_61 = Unused61;
  const auto generator_tiles = GeneratorTiles;
  // The copies above guard the three blocks against whatever the base class resets; they must be
  // taken before this call and put back after it.
  TLcfBaseMapUnit::Clear();
  Unused60 = unused_60;
  Unused61 = unused_61;
  GeneratorTiles = generator_tiles;
  LowerLayer.Reset();
  UpperLayer.Reset();
  LowerLayer.LoopHorizontal = LowerLayer.LoopVertical = false;
  UpperLayer.LoopHorizontal = UpperLayer.LoopVertical = false;
}

void TLcfMap::ReadFromStream(TStreamReader& stream) {
  Clear();
  // The layers can only be sized once the map's size is known, so their
  // chunks are kept aside; every other chunk goes through the generic
  // reader, one at a time.
  std::optional<std::span<const uint8_t>> lower, upper;
  for (;;) {
    // This copy of the reader stays at the start of the chunk, so that the ID and length can be
    // read again by the generic reader.
    TStreamReader at_chunk = stream;
    const uint32_t id = stream.ReadNumber();
    if (id == 0) break;
    const uint32_t length = stream.ReadNumber();
    // The header is the bytes taken by ID and length. With one byte each and a payload of 5, the
    // slice passed on below is 7 bytes long.
    const size_t header = stream.Position() - at_chunk.Position();
    const std::span<const uint8_t> payload = stream.Take(length);
    if (id == kLowerLayerChunk) {
      // Only a view of the stream's bytes is kept, which is enough because it is used before this
      // method returns. If a layer chunk occurs twice, the last one counts.
      lower = payload;
    } else if (id == kUpperLayerChunk) {
      upper = payload;
    } else {
      TStreamReader chunk = at_chunk.Sub(header + length);
      ReadChunks(chunk, true);
    }
  }
  // This check must come before Resize, which would otherwise allocate whatever size the file
  // states. The limit allows 1000 x 1000, a million cells per layer.
  if (Width < 1 || Height < 1 || Width > kMaxSize || Height > kMaxSize) {
    throw ELcfError("The map is " + std::to_string(Width) + " x " + std::to_string(Height) + " tiles; a map has 1 to " +
                    std::to_string(kMaxSize) + " tiles a side.");
  }
  for (TLcfMapLayer* layer : {&LowerLayer, &UpperLayer}) {
    // Sizing has to precede FillLayer, which compares the chunk's length with the number of cells.
    layer->Resize(Width, Height);
    layer->LoopHorizontal = Loop == kMapLoopHorizontal || Loop == kMapLoopBoth;
    layer->LoopVertical = Loop == kMapLoopVertical || Loop == kMapLoopBoth;
  }
  FillLayer(LowerLayer, lower);
  FillLayer(UpperLayer, upper);
}

void TLcfMap::Load(const std::string& gameFolder, int32_t mapId) {
  LoadFromFile(FindGameFile(gameFolder, MapFileName(mapId)));
  // Reached only when loading succeeded; an exception skips the change of ID.
  SetID(mapId);
}

}  // namespace zorv
