// The battle display's bench: the battlers' test database and party, the
// party's heroes and the screen in the world, a display whose animation
// players' calls reach it, and a game folder of its own where the tests
// write coloured pictures (XYZ files made by our own encoder).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "assets/AssetLookup.h"
#include "battle/BattleDisplay.h"
#include "battlers/BattlerFixture.h"
#include "data/LD_Animation.h"
#include "field/LGD_Screen.h"
#include "field/LGD_World.h"
#include "graphics/ImageBuilders.h"

namespace zorv::testing {

struct TRgb {
  int R = 0, G = 0, B = 0;
  friend bool operator==(const TRgb&, const TRgb&) = default;
};
inline std::ostream& operator<<(std::ostream& out, const TRgb& c) {
  return out << "(" << c.R << ", " << c.G << ", " << c.B << ")";
}
inline TRgb PixelAt(const TAuroraBoard& board, int x, int y) {
  const uint16_t p = board.Pixel(x, y);
  return {p >> 11, (p >> 5) & 63, p & 31};
}
inline constexpr TRgb kBlack{0, 0, 0};

// The palette of every picture of the bench (8-bit entries).
inline constexpr uint8_t kGrey = 1, kBlue = 2, kRed = 3, kGreen = 4, kYellow = 5, kWhite = 6;
inline TAuroraRgb BenchColour(int index) {
  switch (index) {
    case kGrey:
      return {200, 200, 200};
    case kBlue:
      return {60, 120, 230};
    case kRed:
      return {240, 40, 40};
    case kGreen:
      return {40, 200, 60};
    case kYellow:
      return {250, 220, 60};
    case kWhite:
      return {255, 255, 255};
    default:
      // The rest a ramp, for pictures that tell their columns apart.
      return {static_cast<uint8_t>(index), static_cast<uint8_t>(255 - index), static_cast<uint8_t>(index / 2)};
  }
}
// The board colour of a bench colour drawn opaque and untinted.
inline TRgb BoardColour(int index) {
  const TAuroraRgb c = BenchColour(index);
  return {c.Red >> 3, c.Green >> 2, c.Blue >> 3};
}

// The bounding box of the board's pixels that pass a test; Right and
// Bottom exclusive, all 0 when none does.
inline TRect BoxOf(const TAuroraBoard& board, const std::function<bool(TRgb)>& test) {
  TRect box{board.Width(), board.Height(), 0, 0};
  for (int y = 0; y < board.Height(); ++y) {
    for (int x = 0; x < board.Width(); ++x) {
      if (!test(PixelAt(board, x, y))) continue;
      box.Left = std::min(box.Left, x);
      box.Top = std::min(box.Top, y);
      box.Right = std::max(box.Right, x + 1);
      box.Bottom = std::max(box.Bottom, y + 1);
    }
  }
  return box.Right == 0 ? TRect{} : box;
}
inline std::function<bool(TRgb)> Is(int index) {
  return [c = BoardColour(index)](TRgb p) { return p == c; };
}

class BattleDisplayTest : public BattlerTest {
 protected:
  void SetUp() override {
    BattlerTest::SetUp();
    saved_assets_ = std::move(GameAssets());
    GameAssets() = TAssetLookup(WithTrailingDelimiter(folder_.PathOf("")), "");
    DataBase().Terrain.Clear();
    DataBase().Animations.Clear();
    World().Heroes = &heroes;
    World().Screen = &screen;
    host.OnAdvanceAnimation = [this](TLcfgAnimationPlayer& player, int frame) {
      display.AdvanceAnimation(player, frame);
    };
    InBattleScene();
  }

  void TearDown() override {
    display.Reset();
    World().Heroes = nullptr;
    World().Screen = nullptr;
    GameAssets() = std::move(saved_assets_);
    BattlerTest::TearDown();
  }

  // A picture at a path such as "Monster/Block.xyz" in the bench's colours.
  void AddPicture(const std::string& relative, int width, int height,
                  const std::function<uint8_t(int x, int y)>& pixel) {
    test::Bytes plain;
    for (int i = 0; i < 256; ++i) {
      const TAuroraRgb c = BenchColour(i);
      plain.insert(plain.end(), {c.Red, c.Green, c.Blue});
    }
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) plain.push_back(pixel(x, y));
    }
    std::filesystem::create_directories(std::filesystem::path(folder_.PathOf(relative)).parent_path());
    static_cast<void>(folder_.Write(relative, test::BuildXyz(uint16_t(width), uint16_t(height), plain)));
    GameAssets().Invalidate();
  }
  void AddSolidPicture(const std::string& relative, int width, int height, uint8_t index) {
    AddPicture(relative, width, height, [index](int, int) { return index; });
  }

  // Monster `index` of the group (from 0), of record `recordId`, whose
  // picture is "Monster/<picture>".
  TLcfgMonsterItem& AddMonster(int index, int recordId, const std::string& picture, int x, int y) {
    TLcfMonsterItem& record =
        DataBase().Monsters.Find(recordId) != nullptr ? DataBase().Monsters.Get(recordId) : AddMonsterRecord(recordId);
    record.PictureName = picture;
    record.MaxHp = 100;
    TLcfgMonsterItem& monster = monsters.GetOrCreate(index + 1);
    monster.Clear();
    monster.MonsterId = recordId;
    monster.HP = 100;
    monster.LoadSheets();
    monster.X = monster.HomeX = x;
    monster.Y = monster.HomeY = y;
    monster.FrameCounter = 0;
    return monster;
  }

  TLcfgPlayerItem& AddHero(int id, int x, int y) {
    AddHeroRecord(id);
    TLcfgPlayerItem& hero = NewHero(id);
    hero.X = hero.HomeX = x;
    hero.Y = hero.HomeY = y;
    party.Members.push_back(&hero);
    return hero;
  }

  // An animation of one frame: pattern 0 (solid `colour` in "Battle/<picture>")
  // at quarter size, so that it covers 24 x 24 pixels around its point.
  TLcfAnimationItem& AddAnimation(int id, const std::string& picture, uint8_t colour) {
    AddPicture("Battle/" + picture + ".xyz", 5 * TLcfAnimationGraphic::kCellSize, TLcfAnimationGraphic::kCellSize,
               [colour](int x, int) { return x < TLcfAnimationGraphic::kCellSize ? colour : uint8_t{0}; });
    TLcfAnimationItem& record = DataBase().Animations.GetOrCreate(id);
    record.Clear();
    record.PictureName = picture;
    record.Frames().SetCount(1);
    TLcfAnimationCellItem& cell = record.Frames().Items(0)->Cells.Append();
    cell.Pattern = 0;
    cell.Zoom = 25;
    return record;
  }

  // Draws with heroes as 16 x 16 squares of `kGreen` centred on them,
  // noting their IDs in drawing order.
  void DrawScene() {
    drawn_heroes.clear();
    display.Draw(board, [this](TLcfgPlayerItem& hero) {
      drawn_heroes.push_back(hero.ID);
      const TAuroraRgb c = BenchColour(kGreen);
      board.FillRect(TRect{hero.X - 8, hero.Y - 8, hero.X + 8, hero.Y + 8}, c.Red, c.Green, c.Blue);
    });
  }

  TLcfgScreen screen;
  TLcfBattleDisplay display;
  TAuroraBoard board{320, 240};
  std::vector<int> drawn_heroes;

 private:
  test::TempFolder folder_;
  TAssetLookup saved_assets_;
};

}  // namespace zorv::testing
