// demo-art: draws the demo's pictures into a game folder.
//
//   demo-art GAME_DIR      writes the PNG files into the asset folders
//
// Every picture is an 8-bit palette PNG whose colour 0 is transparent.
#include <cstdio>
#include <filesystem>
#include <string>

#include "Art.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: demo-art GAME_DIR\n", stderr);
    return 2;
  }
  using namespace zorv::demo;
  const std::filesystem::path game(argv[1]);
  const struct {
    const char* Path;
    TCanvas (*Draw)();
  } pictures[] = {
      {"System/System.png", DrawSystem},          {"System2/System2.png", DrawSystem2},
      {"ChipSet/World.png", DrawTileset},         {"CharSet/Hero.png", DrawHeroSheet},
      {"CharSet/People.png", DrawPeopleSheet},    {"CharSet/Objects.png", DrawObjectSheet},
      {"CharSet/Vehicles.png", DrawVehicleSheet}, {"FaceSet/Faces.png", DrawFaces},
      {"Picture/Title.png", DrawTitle},           {"BattleCharSet/Kai.png", DrawBattleHero},
      {"BattleWeapon/Weapons.png", DrawBattleWeapons}, {"Monster/Mossling.png", DrawMossling},
      {"Monster/Thornback.png", DrawThornback},   {"Backdrop/Wood.png", DrawWoodBackdrop},
      {"Battle/Slash.png", DrawSlash},            {"Battle/Flare.png", DrawFlare},
  };
  try {
    for (const auto& picture : pictures) picture.Draw().WritePng((game / picture.Path).string());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "demo-art: %s\n", error.what());
    return 1;
  }
  return 0;
}
