// Battle screens drawn headless and compared with reviewed pictures in
// reference/: a backdrop under monsters in their looks, heroes, a popup and
// an animation; and a terrain's two layers scrolled under a shaken screen.
// ZORV_ACCEPT_PICTURES=1 accepts new output after a person has looked at it.
#include <gtest/gtest.h>

#include <string>

#include "battle/display/DisplayFixture.h"
#include "graphics/ReferencePicture.h"

namespace zorv::testing {
namespace {

class DisplayReferenceTest : public BattleDisplayTest {
 protected:
  void SetUp() override {
    BattleDisplayTest::SetUp();
    // A dusk ramp with a horizon.
    AddPicture("Backdrop/Plain.xyz", 320, 240,
               [](int x, int y) { return static_cast<uint8_t>(y < 120 ? 20 + y / 4 : 120 + (x / 16 + y / 16) % 2); });
    // A round creature: blue body, red left eye, so that mirroring shows.
    AddPicture("Monster/Blob.xyz", 32, 32, [](int x, int y) -> uint8_t {
      const int dx = x - 16, dy = y - 16;
      if (dx * dx + dy * dy > 225) return 0;
      if (dy > -8 && dy < -2 && dx > -10 && dx < -4) return kRed;
      return kBlue;
    });
    AddPicture("Frame/Stripes.xyz", 48, 48,
               [](int x, int y) { return static_cast<uint8_t>(40 + ((x / 6 + y / 12) % 8) * 20); });
    AddPicture("Frame/Cloud.xyz", 64, 40, [](int x, int y) -> uint8_t {
      const int dx = x - 32, dy = 2 * (y - 20);
      return dx * dx + dy * dy < 600 ? kWhite : 0;
    });
  }

  static std::string Folder() { return ZORV_BATTLE_DISPLAY_REFERENCE_DIR; }
};

TEST_F(DisplayReferenceTest, MonstersHeroesAPopupAndAnAnimation) {
  display.SetUpBackdrop(0, "Plain");
  AddMonster(0, 1, "Blob", 50, 130);
  AddMonster(1, 1, "Blob", 100, 110).Facing = 1;
  AddMonster(2, 2, "Blob", 150, 90).SetFlash(31, 31, 0, 16, 10);  // a yellow flash, half strength
  TLcfgMonsterItem& fading = AddMonster(3, 1, "Blob", 100, 170);
  fading.HP = 0;
  fading.LeaveTimer = 18;  // half faded
  TLcfgMonsterItem& vanishing = AddMonster(4, 3, "Blob", 60, 60);
  vanishing.Present = false;
  vanishing.VanishTimer = 10;  // half grown
  DataBase().Monsters.Get(2).Flying = true;
  DataBase().Monsters.Get(3).Transparent = true;
  monsters.Items(2)->FrameCounter = 64;
  AddHero(1, 250, 100);
  TLcfgPlayerItem& hero = AddHero(2, 270, 150);
  const TAuroraRgb yellow = BenchColour(kYellow);
  hero.PopupSheet.SetPaletteEntry(kYellow, yellow.Red, yellow.Green, yellow.Blue);
  hero.PopupSheet.UpdateColorTable();
  hero.PopupSheet.FillRect(TRect{4, 4, 28, 12}, kYellow);
  hero.PopupTimer = 64;
  AddAnimation(1, "Burst", kRed);
  monsters.ShowGroupAnimation(1, false, 0);
  screen.TintScreen(110, 95, 90, 100, 0);
  DrawScene();
  test::ExpectMatchesReference(board, Folder(), "battle_scene");
}

TEST_F(DisplayReferenceTest, TerrainLayersScrolledUnderAShake) {
  TLcfGroundItem& terrain = DataBase().Terrain.GetOrCreate(1);
  terrain.Clear();
  terrain.BackgroundType = 1;
  terrain.Layer1Name = "Stripes";
  terrain.Layer1LoopX = true;
  terrain.Layer1SpeedX = 3;
  terrain.Layer2Shown = true;
  terrain.Layer2Name = "Cloud";
  terrain.Layer2LoopY = true;
  terrain.Layer2SpeedY = -4;
  display.SetUpBackdrop(1, "");
  for (int i = 0; i < 40; ++i) display.UpdateBackdrop();
  screen.ShakeX = 7;
  DrawScene();
  test::ExpectMatchesReference(board, Folder(), "battle_layers");
}

}  // namespace
}  // namespace zorv::testing
