// Drawing map characters: where on the board a character's cell lands (its
// tile, the step still to go, a jump, the screen shake), the cell it takes
// (index, facing, frame), its transparency, and the copies a small looping
// map shows. The expected board is drawn cell by cell through the sheet
// cache at the position worked out by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "assets/AssetLookup.h"
#include "field/LGD_Screen.h"
#include "field/map/FieldMapFixture.h"
#include "graphics/AuroraXyz.h"

namespace zorv::testing {
namespace {

class DrawTest : public FieldMapTest {
 protected:
  void SetUp() override {
    FieldMapTest::SetUp();
    // A character picture whose every cell has colours of its own.
    TAuroraXyz picture;
    picture.SetFormat(TAuroraPixelFormat::pf8bit, 288, 256);
    for (int k = 1; k < 256; ++k) {
      picture.Palette[static_cast<size_t>(k)] = {static_cast<uint8_t>(k), static_cast<uint8_t>(255 - k),
                                                 static_cast<uint8_t>(k * 7)};
    }
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 288; ++x) {
        const int cell = (y / 32) * 12 + x / 24;  // 8 rows of 12 cells
        // Index 0 (transparent) on the cell's left column, a few shades
        // across the rest, so that a shifted cell shows.
        picture.Row(y)[x] = x % 24 == 0 ? 0 : static_cast<uint8_t>(1 + (cell * 2 + (y % 32 > 15 ? 1 : 0)) % 255);
      }
    }
    std::filesystem::create_directories(folder_ / "CharSet");
    const std::vector<uint8_t> bytes = picture.SaveToBytes();
    std::ofstream(folder_ / "CharSet" / "Hero.xyz", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    GameAssets() = TAssetLookup(folder_.string(), "");
  }

  void TearDown() override {
    GameAssets() = TAssetLookup();
    FieldMapTest::TearDown();
  }

  TLcfEventItem& AddHero(int32_t id, int32_t x, int32_t y, int32_t index, uint8_t direction) {
    TLcfEventItem& event = AddEvent(id, x, y);
    TLcfEventPageItem& page = *event.Pages.Find(1);
    page.CharSetName = "Hero";
    page.CharSetIndex = index;
    page.Direction = direction;
    return event;
  }

  // The cell drawn by the cache itself with its bottom centre at (x, y).
  void ExpectCellAt(const TAuroraBoard& actual, std::initializer_list<std::pair<int, int>> anchors, int index,
                    int facing, int frame, int transparency = 0) {
    TAuroraBoard expected(320, 240);
    map_.CharSets.TransparencyLevel = transparency;
    for (auto [x, y] : anchors) {
      map_.CharSets.DrawCell(expected, x, y, 0, frame, facing, index, map_.CharSets.IndexOfSheet("Hero"));
    }
    map_.CharSets.TransparencyLevel = 0;
    int differing = 0;
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) differing += actual.Pixel(x, y) != expected.Pixel(x, y) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
  }

  static bool Black(const TAuroraBoard& board) {
    for (int y = 0; y < board.Height(); ++y) {
      for (int x = 0; x < board.Width(); ++x) {
        if (board.Pixel(x, y) != 0) return false;
      }
    }
    return true;
  }

  TAuroraBoard board_{320, 240};
};

TEST_F(DrawTest, ACharacterStandsOnItsTile) {
  AddHero(1, 3, 4, 5, kDirectionLeft);
  Enter(0, 0);
  EXPECT_EQ(map_.CharSets.IndexOfSheet("Hero"), 0) << "the map's sheets are loaded with it";
  Event(1).Draw(board_);
  EXPECT_FALSE(Black(board_));
  // Anchor (3 * 16 + 8, 4 * 16 + 16); facing left, the standing frame 1.
  ExpectCellAt(board_, {{56, 80}}, 5, kDirectionLeft, 1);
}

TEST_F(DrawTest, StepShakeAndTransparencyMoveAndFadeTheCell) {
  AddHero(1, 3, 4, 2, kDirectionDown);
  Enter(0, 0);
  TLcfgEventItem& e = Event(1);
  // A screen shaken by (3, -2), as a save may hold it.
  auto screen = std::make_unique<TLcfgScreen>();
  screen->ShakeX = 3;
  screen->ShakeY = -2;
  World().Screen = screen.get();
  e.Move(kDirectionRight);
  e.MoveRemaining = 100;  // (100 + 15) / 16 = 7 pixels still to go
  e.AnimFrame = 2;
  e.Transparency = 2;
  e.Draw(board_);
  World().Screen = nullptr;
  // (4 * 16 + 8 - 7 + 3, 4 * 16 + 16 - 2), facing right, frame 2.
  ExpectCellAt(board_, {{68, 78}}, 2, kDirectionRight, 2, 2);
}

TEST_F(DrawTest, AJumpingCharacterIsRaised) {
  AddHero(1, 3, 4, 0, kDirectionDown);
  Enter(0, 0);
  TLcfgEventItem& e = Event(1);
  e.JumpTo(5, 4);
  e.MoveRemaining = 128;  // the peak: 16 pixels up, halfway across
  e.Draw(board_);
  // x = (128 * 5 + 128 * 3) / 16 + 8 = 72, y = 80 - 16.
  ExpectCellAt(board_, {{72, 64}}, 0, kDirectionRight, 1);
}

TEST_F(DrawTest, SmallLoopingMapsShowCopies) {
  NewMap(15, 10, kMapLoopBoth);
  AddHero(1, 2, 3, 1, kDirectionUp);
  Enter(0, 0);
  map_.SetScrollX(0);
  map_.SetScrollY(0);
  Event(1).Draw(board_);
  // Map 240 x 160 pixels: one width right, one height down, and both.
  ExpectCellAt(board_, {{40, 64}, {280, 64}, {280, 224}, {40, 224}}, 1, kDirectionUp, 1);
}

TEST_F(DrawTest, HiddenInactiveOrPagelessCharactersAreNotDrawn) {
  TLcfEventItem& event = AddHero(1, 3, 4, 0, kDirectionDown);
  TLcfEventPageItem& page = *event.Pages.Find(1);
  AddHero(2, 6, 4, 0, kDirectionDown);
  AddHero(3, 9, 4, 0, kDirectionDown).Pages.Find(1)->Condition.Flags = kConditionSwitchA;
  (void)page;
  Enter(0, 0);
  Event(1).SetHidden(true);
  Event(2).Active = false;
  for (int id : {1, 2, 3}) Event(id).Draw(board_);
  EXPECT_TRUE(Black(board_));
}

}  // namespace
}  // namespace zorv::testing
