// Writes the seed files of the save fuzz corpus into the folder given: saves
// of the fuzz game made by our own writer, from a new game to one played a
// little, one whose player and pictures were written by hand, a header alone,
// one with a chunk of another version, and one with 1000 pictures and a
// chunk of another runtime.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "field/LGD_PartyInfo.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Teleport.h"
#include "fuzz/save/SaveFuzzGame.h"
#include "systemstate/LGD_System.h"

namespace {

void Save(const std::filesystem::path& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream file(folder / name, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The bytes of a chunk: its ID, its length, its payload.
void AppendChunk(std::vector<uint8_t>& file, uint32_t id, const std::vector<uint8_t>& payload) {
  zorv::TStreamWriter writer;
  writer.WriteNumber(id);
  writer.WriteNumber(static_cast<uint32_t>(payload.size()));
  writer.WriteBytes(payload);
  file.insert(file.end(), writer.Bytes().begin(), writer.Bytes().end());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_save_corpus FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  zorv::fuzz::TSaveFuzzGame game;
  zorv::TLcfgSaveData& save = game.Save();

  save.ResetAll();
  const std::vector<uint8_t> new_game = save.SaveToBytes();
  Save(folder, "new_game.lsd", new_game);

  save.NewGame();
  zorv::TLcfgSystem& system = save.System();
  system.SetSwitch(5, true);
  system.SetVariable(3, -77);
  system.CurrentMusic.Name = "Field";
  zorv::TLcfgPartyInfo& party = save.PartyInfo();
  party.AddMember(4);
  party.AddItem(3, 12);
  party.GainGold(500);
  party.SetTimer(2, 30);
  save.Heroes().Get(2).SetName("Bob");
  save.Teleport().AddTeleport(1, 4, 4, true, 5);
  save.Map().Events.GetOrCreate(2).X = 9;
  save.Map().Events.GetOrCreate(3).Y = 4;
  const std::vector<uint8_t> played = save.SaveToBytes();
  Save(folder, "played.lsd", played);

  // A player's record and a picture given as bytes: the player on map 1 at
  // (2, 3), a picture named "Sky".
  zorv::TLcfgSaveData kept(false);
  kept.ReadFieldsFromBytes(played);
  zorv::TJson document = kept.ToJson();
  zorv::TJson party_bytes = zorv::TJson::Object();
  party_bytes.Set("_hex", zorv::TJson("0b0101"
                                      "0c0102"
                                      "0d0103"
                                      "00"));
  document.Set("party", party_bytes);
  zorv::TJson pictures = zorv::TJson::Object();
  pictures.Set("_hex", zorv::TJson("01"
                                   "01"
                                   "0103536b79"
                                   "00"));
  document.Set("pictures", pictures);
  kept.FromJson(document);
  Save(folder, "by_hand.lsd", kept.WriteToBytes());

  // The signature and the header alone; a chunk 120 at the end.
  std::vector<uint8_t> header_only(new_game.begin(), new_game.begin() + 12);
  zorv::TStreamWriter header;
  save.Header().WriteToStream(header);
  AppendChunk(header_only, 100, header.Bytes());
  Save(folder, "header_only.lsd", header_only);
  std::vector<uint8_t> newer = new_game;
  AppendChunk(newer, 120, {1, 2, 3});
  Save(folder, "chunk120.lsd", newer);

  // What a later runtime writes: the game played a little with all 1000
  // pictures, the last one moved, and a chunk 200 after the objects.
  save.LoadFromBytes(played);
  zorv::TLcfgPictureItem& last = save.Pictures().Picture(zorv::kMaxPictureNumber);
  last.X = last.TargetX = 12;
  std::vector<uint8_t> later = save.SaveToBytes();
  AppendChunk(later, 200, {4, 5, 6});
  Save(folder, "pictures1000.lsd", later);
  return 0;
}
