// Writes the seed files of the map fuzz corpus into the folder given: maps
// made by our own writer, from a cleared one to one that uses every kind of
// chunk (layers, looping, panorama, generator settings, events with pages,
// scripts and move routes, an unknown chunk).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/LD_EventCodes.h"
#include "data/LD_Map.h"

namespace {

// Replaces a file of the same name. The stream closes when the function returns, so the seed is
// complete by then.
void Save(const std::filesystem::path& folder, const std::string& name, zorv::TLcfMap& map) {
  const std::vector<uint8_t> bytes = map.SaveToBytes();
  std::ofstream file(folder / name, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Width and Height must be set first, since both layers take their size from them.
void FillLayers(zorv::TLcfMap& map) {
  map.LowerLayer.Resize(map.Width, map.Height);
  map.UpperLayer.Resize(map.Width, map.Height);
  for (int y = 0; y < map.Height; ++y) {
    for (int x = 0; x < map.Width; ++x) {
      // Mixes two ranges of tile numbers along the diagonals: (2, 1) gets 4000 + 100 + 1 = 4101,
      // while (1, 0) gets 5001.
      map.LowerLayer.SetTile(x, y, (x + y) % 3 == 0 ? 4000 + 50 * (x % 12) + y % 47 : 5000 + x);
      map.UpperLayer.SetTile(x, y, 10000 + (x * y) % 144);
    }
  }
}

void AddEvent(zorv::TLcfMap& map, int32_t id) {
  zorv::TLcfEventItem& event = map.Events.GetOrCreate(id);
  event.Name = "EV" + std::to_string(id);
  // The remainders keep the event on the map: ID 3 on the 6 by 4 map stands at (3, 3). A map
  // without a size would divide by zero.
  event.X = id % map.Width;
  event.Y = id % map.Height;
  // Relies on a new event already having one page; the second is added further down.
  zorv::TLcfEventPageItem& first = *event.Pages.Items(0);
  // The escaped bytes lie outside ASCII, so the seed also covers text that is not plain English.
  first.CharSetName = "People\x82\xa0";
  first.CharSetIndex = 3;
  first.Condition.Flags = zorv::kConditionSwitchA | zorv::kConditionVariable;
  first.Condition.VariableValue = -7;
  first.Script.Clear();
  first.Script.Append(zorv::kShowMessage, 0, "Hello\x81\x40world", {});
  first.Script.Append(zorv::kVariableControl, 0, "", {0, 1, 1, 0, -1, 9999999});
  first.Script.Append(zorv::kConditionalBranch, 0, "", {1, 2, 0});
  first.Script.Append(10, 1, "", {});
  first.Script.Append(zorv::kEnd, 0, "", {});
  zorv::TLcfEventPageItem& second = event.Pages.GetOrCreate(2);
  second.MoveType = static_cast<uint8_t>(zorv::TLcfEventMoveType::Custom);
  second.Trigger = static_cast<uint8_t>(zorv::TLcfEventTrigger::Parallel);
  second.MoveRoute.Repeat = false;
  second.MoveRoute.Append(zorv::moves::kMoveUp);
  // Append returns the new command, so its parameter is set in the same statement.
  second.MoveRoute.Append(zorv::moves::kSwitchOn).SwitchID = 12;
  second.MoveRoute.Append(zorv::moves::kChangeGraphic).GraphicName = "Monster";
  second.MoveRoute.Append(zorv::moves::kPlaySound).SoundName = "Door";
  second.MoveRoute.Append(zorv::moves::kWait);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_map_corpus FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);

  zorv::TLcfMap cleared;
  Save(folder, "cleared.lmu", cleared);

  zorv::TLcfMap small;
  small.Width = 6;
  small.Height = 4;
  small.Loop = zorv::kMapLoopBoth;
  small.PanoramaShown = true;
  small.PanoramaName = "Sky";
  small.PanoramaScrollX = true;
  small.PanoramaSpeedX = -3;
  FillLayers(small);
  AddEvent(small, 1);
  // ID 2 is left out, so the seed has a gap in its event IDs.
  AddEvent(small, 3);
  small.SaveCount = 17;
  Save(folder, "events.lmu", small);

  zorv::TLcfMap generated;
  generated.Width = 12;
  generated.Height = 9;
  generated.Loop = zorv::kMapLoopHorizontal;
  generated.GeneratorOn = true;
  generated.GeneratorMode = 2;
  generated.GeneratorWide = 1;
  for (int i = 0; i < zorv::TLcfMap::kGeneratorTileCount; ++i) generated.GeneratorTiles[i] = int16_t(5000 + i);
  // A chunk ID with three bytes of data, kept in the list of unknown chunks, so the fuzzer starts
  // with an example of that path.
  generated.UnknownChunks().push_back({99, {1, 2, 3}});
  FillLayers(generated);
  Save(folder, "generator.lmu", generated);

  // Events whose pages have no script lines at all, or no pages.
  zorv::TLcfMap sparse;
  sparse.Width = 3;
  sparse.Height = 2;
  FillLayers(sparse);
  sparse.Events.GetOrCreate(2).Pages.Items(0)->Script.Clear();
  // Takes away the page that a new event starts with, while event 2 keeps its page and loses only
  // the script lines.
  sparse.Events.GetOrCreate(5).Pages.Clear();
  Save(folder, "sparse.lmu", sparse);
  return 0;
}
