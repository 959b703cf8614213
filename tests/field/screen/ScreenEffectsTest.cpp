// The screen effects over time: tone, flash and shake frame by frame, the
// weather's particles and what they draw, the map animation's flashes,
// sounds and places, the scroll notifications and what the map and its
// characters take from the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "data/LD_Animation.h"
#include "field/screen/ScreenFixture.h"

namespace zorv::testing {
namespace {

// Advances only the screen, calling Update directly, so the map's events stand still meanwhile. A
// count of 0 or less does nothing.
void RunScreen(TLcfgScreen& screen, int frames) {
  for (int i = 0; i < frames; ++i) screen.Update();
}

// --- Tone, flash, shake ------------------------------------------------------

TEST_F(ScreenTest, ATintMovesLinearlyAndReachesItsTargetOnTheLastFrame) {
  // The tone starts at 100 in each channel, so red loses 100/60 a frame, blue gains 50/60, and
  // saturation stays where it is because its target is also 100.
  screen_->TintScreen(0, 50, 150, 100, 60);
  struct TRow {
    int frame;
    double red, blue;
  };
  const std::vector<TRow> rows = {{1, 98.333, 100.833}, {30, 50, 125}, {59, 1.667, 149.167}};
  int done = 0;
  for (const TRow& row : rows) {
    // The screen carries on from row to row, so only the missing updates are run: 1, 29 and 29.
    // That leaves exactly one of the 60 frames for the update after the loop.
    RunScreen(*screen_, row.frame - done);
    done = row.frame;
    EXPECT_NEAR(screen_->CurrentRed, row.red, 0.001) << "frame " << row.frame;
    EXPECT_NEAR(screen_->CurrentBlue, row.blue, 0.001) << "frame " << row.frame;
    EXPECT_EQ(screen_->ToneSaturation(), 100);
  }
  screen_->Update();
  // The comparison is exact, unlike the ones in the loop. With one frame left the whole remaining
  // distance is taken, so rounding errors of the earlier steps must not survive.
  EXPECT_EQ(screen_->CurrentRed, 0.0) << "the last step divides by 1";
  EXPECT_EQ(screen_->CurrentGreen, 50.0);
  EXPECT_EQ(screen_->CurrentBlue, 150.0);
  EXPECT_EQ(screen_->ToneFrames, 0);

  // At once with no duration, and with a negative one.
  screen_->TintScreen(120, 80, 30, 0, 0);
  // No update comes between the call and the check: without a positive duration the tint has to be
  // in place when TintScreen returns.
  EXPECT_EQ(screen_->ToneRed(), 120);
  screen_->TintScreen(100, 100, 100, 100, -6);
  EXPECT_EQ(screen_->ToneRed(), 100);
  EXPECT_EQ(screen_->ToneSaturation(), 100);
}

TEST_F(ScreenTest, ToneRoundsHalvesToEven) {
  // The fields are set directly because a tint would rarely land on a half. 50.5 goes down to 50
  // and 51.5 up to 52, where rounding halves up would give 51 for the first.
  for (auto [value, rounded] : std::vector<std::pair<double, int>>{{50.5, 50}, {51.5, 52}, {99.49, 99}, {-0.5, 0}}) {
    screen_->CurrentRed = value;
    EXPECT_EQ(screen_->ToneRed(), rounded) << value;
  }
  // Converting a NaN to an integer is undefined in C++, so it has to be caught before the
  // conversion; the result is 0.
  screen_->CurrentRed = std::nan("");
  EXPECT_EQ(screen_->ToneRed(), 0) << "a value a save cannot mean";
}

TEST_F(ScreenTest, AFlashFadesLinearlyAndARepeatingOneStartsAgain) {
  screen_->FlashScreen(31, 10, 0, 31, 30, false);
  for (int frame = 1; frame <= 29; ++frame) {
    screen_->Update();
    // The level falls by 31/30 a frame, so frame 15 gives 15.5 and frame 29 about 1.03. The small
    // tolerance allows for error gathered over repeated subtraction or division.
    EXPECT_NEAR(screen_->FlashLevel, 31.0 * (30 - frame) / 30, 1e-9) << "frame " << frame;
  }
  screen_->Update();
  EXPECT_EQ(screen_->FlashLevel, 0.0) << "after 30 updates";
  // One update beyond the end shows that the level stays at 0 and neither goes negative nor starts
  // again.
  screen_->Update();
  EXPECT_EQ(screen_->FlashLevel, 0.0);

  screen_->FlashScreen(0, 0, 31, 20, 10, true);
  EXPECT_EQ(screen_->FlashMode, kFlashRepeat);
  // Level 20 over 10 frames loses 2 a frame, so 2 is left after nine updates.
  RunScreen(*screen_, 9);
  EXPECT_NEAR(screen_->FlashLevel, 2, 1e-9);
  // The tenth update both ends the fade and starts the next one, so a caller reading the level
  // after each update sees 2 and then 20, never 0.
  screen_->Update();
  EXPECT_EQ(screen_->FlashLevel, 20.0) << "faded out, it starts again at full level";
  EXPECT_EQ(screen_->FlashFrames, 10);
  screen_->Update();
  EXPECT_NEAR(screen_->FlashLevel, 18, 1e-9);

  screen_->StopFlash();
  EXPECT_EQ(screen_->FlashMode, kFlashStopped);
  screen_->Update();
  EXPECT_EQ(screen_->FlashLevel, 0.0);
  // Twenty updates are two full periods of the flash above, long enough for a restart to show.
  RunScreen(*screen_, 20);
  EXPECT_EQ(screen_->FlashLevel, 0.0) << "a stopped flash does not come back";
}

TEST_F(ScreenTest, AShakeFollowsTheSineWithinItsStepAndEnds) {
  struct TCase {
    const char* what;
    int strength, speed;
    // The slow row shows the limit at work: from 0 it moves 2 a frame to -2, -4 and -6, then only
    // 1 more, because it stops at the target -7 instead of passing it. In the fast row every move
    // is 6 or less, so each target is reached in its own frame.
    std::vector<int> offsets;  // after updates 1, 2, 3, 4
  };
  // Strength 5, speed 5: step 6; targets trunc(sine((frames x 28) mod 256)
  // x 11) for frames left 59, 58, 57, 56: 3, 9, 10, 7.
  // Strength 5, speed 1: step 1, so at most 2 a frame toward the targets
  // -10, -10, -9, -7.
  const std::vector<TCase> cases = {
      {"fast", 5, 5, {3, 9, 10, 7}},
      {"slow", 5, 1, {-2, -4, -6, -7}},
  };
  for (const TCase& c : cases) {
    // The limited step counts from the current offset, so each case has to begin at rest for its
    // list to hold.
    screen_->Clear();
    screen_->ShakeScreen(c.strength, c.speed, 60, kShakeOnce);
    for (size_t i = 0; i < c.offsets.size(); ++i) {
      screen_->Update();
      EXPECT_EQ(screen_->ShakeOffsetX(), c.offsets[i]) << c.what << ", update " << i + 1;
      EXPECT_EQ(screen_->ShakeOffsetY(), 0);
    }
    // Four updates have run in the loop, so 55 more make 59 of the 60 and one frame is left. The
    // next update ends the shake and must leave the offset at 0 itself, with no further frames to
    // glide back.
    RunScreen(*screen_, 55);
    EXPECT_EQ(screen_->ShakeFrames, 1);
    screen_->Update();
    EXPECT_EQ(screen_->ShakeOffsetX(), 0) << c.what << ": ended after its frames";
  }
}

TEST_F(ScreenTest, ARepeatingShakeGoesOnUntilStopped) {
  screen_->ShakeScreen(9, 9, 3, kShakeRepeat);
  // Three updates use up the three frames given; the third one refills the counter with
  // kShakeRepeatFrames instead of ending the shake.
  RunScreen(*screen_, 3);
  EXPECT_EQ(screen_->ShakeFrames, kShakeRepeatFrames);
  RunScreen(*screen_, 10);
  // The set keeps distinct offsets only. A shake frozen at some offset would leave one entry, so
  // more than three in 20 updates means real movement.
  std::set<int> offsets;
  for (int i = 0; i < 20; ++i) {
    screen_->Update();
    offsets.insert(screen_->ShakeOffsetX());
  }
  EXPECT_GT(offsets.size(), 3u) << "still shaking";
  screen_->StopShake();
  screen_->Update();
  EXPECT_EQ(screen_->ShakeOffsetX(), 0);
  RunScreen(*screen_, 5);
  EXPECT_EQ(screen_->ShakeOffsetX(), 0);

  // Saved values far out of range do not overflow.
  screen_->ShakeScreen(INT32_MAX, INT32_MAX, INT32_MAX, kShakeOnce);
  screen_->Update();
  // Nothing is compared for these two shakes; the updates only have to run through. The most
  // negative integer is worth its own call because negating it overflows as well.
  screen_->ShakeScreen(INT32_MIN, -7, 100, kShakeOnce);
  screen_->Update();
}

TEST_F(ScreenTest, TheToneGoesIntoSheetsAndPicturesKeepTheirOwn) {
  screen_->TintScreen(150, 60, 100, 20, 0);
  // With 0 frames the level is set at once and lasts until the next screen update. No update may
  // be added before the checks below, or the flash would be gone.
  screen_->FlashScreen(31, 0, 0, 16, 0, false);
  TAuroraSheet sheet;
  screen_->ApplyScreenTone(sheet.ScreenColor);
  EXPECT_EQ(sheet.ScreenColor.Red(), 150);
  EXPECT_EQ(sheet.ScreenColor.Green(), 60);
  EXPECT_EQ(sheet.ScreenColor.Saturation(), 20);
  EXPECT_EQ(sheet.ScreenColor.FlashRed(), 31);
  EXPECT_EQ(sheet.ScreenColor.FlashLevel(), 16);
  // ApplyFlash replaces the tone with the four values it is given but still passes on the screen's
  // flash. This is how a picture keeps its own tone and yet flashes with the screen.
  screen_->ApplyFlash(sheet.ScreenColor, 100, 100, 100, 100);
  EXPECT_EQ(sheet.ScreenColor.Red(), 100);
  EXPECT_EQ(sheet.ScreenColor.FlashLevel(), 16);

  // A character drawn takes it into its sheet.
  WritePicture("CharSet/Hero.xyz", IndexedPicture(
                                       288, 256, [](int, int) { return uint8_t{200}; }, GreyEntry));
  TLcfEventPageItem& page = *AddEvent(1, 3, 3).Pages.Find(1);
  page.CharSetName = "Hero";
  Enter(0, 0);
  Event(1).Draw(board_);
  const int hero = map_.CharSets.IndexOfSheet("Hero");
  // The sheet is found only if drawing the event has loaded it. This has to be an ASSERT, since
  // the index is used right below.
  ASSERT_GE(hero, 0);
  EXPECT_EQ(map_.CharSets.SheetAt(hero).ScreenColor.Green(), 60);
  EXPECT_EQ(map_.CharSets.SheetAt(hero).ScreenColor.FlashLevel(), 16);
  ApplyScreenToneToMap(map_);
  EXPECT_EQ(map_.ChipSetGraphic.Sheet().ScreenColor.Red(), 150);
  EXPECT_EQ(panorama_.Sheet().ScreenColor.Saturation(), 20);
}

// --- Weather -------------------------------------------------------------------

TEST_F(ScreenTest, ParticlesMoveAndComeBackByTheirRules) {
  struct TCase {
    int type;
    int first, last;  // slots the type updates
  };
  for (const TCase& c : std::vector<TCase>{{kWeatherRain, 1, 100}, {kWeatherSnow, 1, 100}, {kWeatherSparks, 3, 255}}) {
    screen_->Clear();
    screen_->SetWeather(c.type, 1);
    int respawned = 0;
    for (int frame = 0; frame < 120; ++frame) {
      // Update changes the particles in place, so the slots are copied first and each one is
      // compared with its own state a frame earlier. Entry 0 stays unused because slots count from
      // 1.
      std::vector<TLcfgWeatherParticle> before(256);
      for (int slot = 1; slot < 256; ++slot) before[static_cast<size_t>(slot)] = screen_->Particle(slot);
      screen_->Update();
      for (int slot = 1; slot < 256; ++slot) {
        const TLcfgWeatherParticle& was = before[static_cast<size_t>(slot)];
        const TLcfgWeatherParticle& now = screen_->Particle(slot);
        const std::string where = "type " + std::to_string(c.type) + ", slot " + std::to_string(slot);
        // For rain and snow these are slots 101 to 255, for sparks slots 1 and 2. An update must
        // not age or revive them.
        if (slot < c.first || slot > c.last) {
          ASSERT_EQ(now.Life, was.Life) << where << ": not a slot of this weather";
          continue;
        }
        // Each slot of the weather is in one of three states: alive before the update, so it moves
        // and loses one life; dead before and alive now, so it has just been placed; or dead both
        // times, since a dead slot need not come back at once.
        if (was.Life > 0) {
          ASSERT_EQ(now.Life, was.Life - 1) << where;
          if (c.type == kWeatherRain) {
            ASSERT_EQ(now.X, was.X - 1) << where;
            ASSERT_EQ(now.Y, was.Y + 4) << where;
          } else if (c.type == kWeatherSnow) {
            ASSERT_TRUE(now.X == was.X || now.X == was.X - 1) << where;
            ASSERT_TRUE(now.Y == was.Y + 2 || now.Y == was.Y + 3) << where;
          } else {
            ASSERT_EQ(now.DX, was.DX + was.VX) << where;
            // The speed is added to DX first and the new DX then moves X, cut toward zero. With DX
            // 1.2 and VX 0.5 the new DX is 1.7 and X moves by 1; a DX of -1.7 moves it by -1, not
            // -2.
            ASSERT_EQ(now.X, was.X + static_cast<int>(std::trunc(now.DX))) << where;
            ASSERT_EQ(now.Y, was.Y + static_cast<int>(std::trunc(now.DY))) << where;
            ASSERT_EQ(now.Opacity, was.Opacity + 2) << where;
          }
        } else if (now.Life > 0) {
          ++respawned;
          // A particle has its full life right after the update that placed it; its first loss
          // comes with the next one.
          const int life = c.type == kWeatherRain ? 12 : c.type == kWeatherSnow ? 30 : 80;
          ASSERT_EQ(now.Life, life) << where;
          if (c.type == kWeatherSparks) {
            // Around (160, 0): a radius of 16 to 95 toward the lower half.
            ASSERT_EQ(now.Opacity, 180) << where;
            ASSERT_GT(now.VY, 0) << where;
            ASSERT_LE(std::abs(now.VX), 2.0) << where;
            ASSERT_LT(std::abs(now.X - 160), 2 * 96) << where;
            ASSERT_LT(now.Y, 96) << where;
          } else {
            // Rain and snow are placed within one 320 x 160 area, the same size DrawWeather
            // repeats over the board.
            ASSERT_TRUE(now.X >= 0 && now.X < 320 && now.Y >= 0 && now.Y < 160) << where;
          }
        } else {
          ASSERT_EQ(now.X, was.X) << where << ": a dead particle stays";
        }
      }
    }
    // Without this count the checks on new particles could pass by never being reached.
    EXPECT_GT(respawned, 0) << "type " << c.type;
  }
}

TEST_F(ScreenTest, WeatherStrengthChoosesHowManySlotsAreDrawn) {
  // Slot k at cell ((k - 1) mod 20, (k - 1) div 20) of a 16 x 32 grid, all
  // alive with a life that draws: a cell with a lit pixel is a drawn slot.
  struct TCase {
    int type, strength, drawn;
  };
  // Strengths 0, 1 and 2 draw 20, 60 and 100 slots. The last row shows that a strength beyond the
  // range draws no more than the highest one.
  for (const TCase& c : std::vector<TCase>{{kWeatherRain, 0, 20},
                                           {kWeatherRain, 1, 60},
                                           {kWeatherRain, 2, 100},
                                           {kWeatherSnow, 0, 20},
                                           {kWeatherSnow, 2, 100},
                                           {kWeatherRain, 9, 100}}) {
    screen_->SetWeather(c.type, c.strength);
    for (int slot = 1; slot < 256; ++slot) {
      TLcfgWeatherParticle& p = screen_->Particle(slot);
      p = TLcfgWeatherParticle{};
      // Slots beyond 100 stay dead, so whatever is lit on the board comes from the grid. Resetting
      // the whole particle also drops what the previous case left in it.
      if (slot > 100) continue;
      p.Life = c.type == kWeatherRain ? 12 : 30;
      p.X = 16 * ((slot - 1) % 20);
      // Slot 21 is at (0, 32) and slot 100 at (304, 128). The 20 columns and 5 rows fill one 320 x
      // 160 area exactly, so the copy drawn one area down starts below every cell scanned here.
      p.Y = 32 * ((slot - 1) / 20);
    }
    board_.Clear();
    screen_->DrawWeather(board_);
    int drawn = 0;
    for (int slot = 1; slot <= 100; ++slot) {
      const int x0 = 16 * ((slot - 1) % 20), y0 = 32 * ((slot - 1) / 20);
      bool lit = false;
      // A streak is 24 rows high and 6 columns wide, which is the part of the cell that is
      // searched. The rest of the 16 x 32 cell keeps neighbours apart.
      for (int y = y0; y < y0 + 24; ++y) {
        for (int x = x0; x < x0 + 6; ++x) lit = lit || PixelAt(board_, x, y) != kBoardBlack;
      }
      drawn += lit ? 1 : 0;
      if (lit) {
        // The total alone would also fit a random choice; this check makes the drawn slots the
        // first ones, such as 1 to 20 at strength 0.
        EXPECT_LE(slot, c.drawn) << "type " << c.type << ", strength " << c.strength;
      }
    }
    EXPECT_EQ(drawn, c.drawn) << "type " << c.type << ", strength " << c.strength;
  }

  // A rain streak: one pixel per row, one column further left every four
  // rows, with the opacity of its life; repeated one area (320 x 160) away.
  screen_->SetWeather(kWeatherRain, 0);
  for (int slot = 1; slot < 256; ++slot) screen_->Particle(slot) = TLcfgWeatherParticle{};
  screen_->Particle(1) = TLcfgWeatherParticle{12, 100, 20};
  board_.Clear();
  screen_->DrawWeather(board_);
  // Opacity 12 x 5 = 60 of white over black: (31 x 61) >> 8 = 7.
  EXPECT_EQ(PixelAt(board_, 105, 20), (TRgb{7, 15, 7}));
  EXPECT_EQ(PixelAt(board_, 104, 24), (TRgb{7, 15, 7}));
  EXPECT_EQ(PixelAt(board_, 100, 43), (TRgb{7, 15, 7}));
  EXPECT_EQ(PixelAt(board_, 104, 20), kBoardBlack);
  EXPECT_EQ(PixelAt(board_, 105, 180), (TRgb{7, 15, 7})) << "the copy one area down";
  // The copies follow the effect offset (1/16 pixel).
  screen_->EffectX = 16 * 10;
  board_.Clear();
  screen_->DrawWeather(board_);
  EXPECT_EQ(PixelAt(board_, 115, 20), (TRgb{7, 15, 7}));
  EXPECT_EQ(PixelAt(board_, 105, 20), kBoardBlack);
  // Copies cut by the board's edges keep the part that is on it: at an
  // offset of (310, 150) a particle at (5, 5) has copies at x -5 and 315
  // and at y -5 and 155.
  screen_->Particle(1) = TLcfgWeatherParticle{12, 5, 5};
  screen_->EffectX = 16 * 310;
  screen_->EffectY = 16 * 150;
  board_.Clear();
  screen_->DrawWeather(board_);
  EXPECT_EQ(PixelAt(board_, 0, 155), (TRgb{7, 15, 7})) << "the last column of the copy at x -5";
  EXPECT_EQ(PixelAt(board_, 0, 154), kBoardBlack);
  // Here the copy at (315, -5) is seen: board row 0 is its row 5, whose column is 5 - 5/4 = 4,
  // hence x 319. Its last row, 23, falls on y 18 in column 0, which is the pixel checked next.
  EXPECT_EQ(PixelAt(board_, 319, 0), (TRgb{7, 15, 7})) << "the rows below the top edge of the copy at y -5";
  EXPECT_EQ(PixelAt(board_, 315, 18), (TRgb{7, 15, 7}));
  // Row 0 of this copy would be at x 320, off the board. Row 4 is the first row one column further
  // left, at 319, so it is the first to show.
  EXPECT_EQ(PixelAt(board_, 320 - 1, 155 + 4), (TRgb{7, 15, 7})) << "the copy at (315, 155), cut on the right";
}

TEST_F(ScreenTest, FogColoursAndOpacitiesByStrength) {
  struct TCase {
    int type, strength, layer1, layer2;
    TAuroraRgb first;
  };
  for (const TCase& c : std::vector<TCase>{{kWeatherFog, 0, 32, 64, {255, 255, 255}},
                                           {kWeatherFog, 1, 64, 80, {255, 255, 255}},
                                           {kWeatherSparks, 2, 96, 160, {240, 180, 240}}}) {
    screen_->SetWeather(c.type, c.strength);
    EXPECT_EQ(screen_->FogOpacity(1), c.layer1);
    EXPECT_EQ(screen_->FogOpacity(2), c.layer2);
    // The noise is shared by fog and sparks; SetWeather tells them apart by recolouring the
    // palette, so the check has to follow the call for each type.
    EXPECT_EQ(screen_->FogSheet().Palette[1], c.first);
  }
  EXPECT_EQ(screen_->FogSheet().Palette[7], (TAuroraRgb{255, 32, 32}));
  // The fog sheet: noise of colours 1-3 above, the spark colours below.
  const TAuroraSheet& fog = screen_->FogSheet();
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) EXPECT_TRUE(fog.Pixel(x, y) >= 1 && fog.Pixel(x, y) <= 3);
  }
  EXPECT_EQ(fog.Pixel(2, 17), 6);
  // Fog covers the whole board.
  screen_->SetWeather(kWeatherFog, 2);
  board_.Clear();
  screen_->DrawWeather(board_);
  for (int y = 0; y < 240; y += 7) {
    for (int x = 0; x < 320; x += 7) ASSERT_NE(PixelAt(board_, x, y), kBoardBlack) << x << ", " << y;
  }
}

TEST_F(ScreenTest, FogLayersAreTheirPiecesDrawnOneByOne) {
  // The fog is drawn as one picture per layer; it must give the pixels of
  // the 16 x 16 pieces the rule places, at every drift, wave and shake.
  screen_->SetWeather(kWeatherFog, 1);
  TAuroraSheet& fog = screen_->FogSheet();
  TAuroraBoard expected(320, 240);
  // Layer 1 drifts one pixel every 4 draws and layer 2 one every 8, each over 16 pixels. Their
  // cycles take 64 and 128 draws, so 160 draws pass through both completely.
  for (int draw = 1; draw <= 160; ++draw) {
    screen_->ShakeX = draw % 23 - 11;
    screen_->ShakeY = draw % 7 == 0 ? 3 : 0;
    const int sx = screen_->ShakeX, sy = screen_->ShakeY;
    // Both boards get the same background, with a red that changes from draw to draw, because the
    // fog is translucent and its result depends on what lies beneath.
    board_.FillRect(board_.BoundsRect(), 10 * (draw % 20), 80, 40);
    expected.FillRect(expected.BoundsRect(), 10 * (draw % 20), 80, 40);
    screen_->DrawWeather(board_);
    screen_->ApplyScreenTone(fog.ScreenColor);
    // The fixture makes a new screen for each test, so the counters start from nothing here. An
    // extra DrawWeather before the loop would shift them against the draw number.
    const int f1 = draw, f2 = draw;  // both counters count the draws
    const int wave = static_cast<int>(std::trunc(SineTable()[static_cast<size_t>((f1 / 32) % 256)] * 8));
    fog.Opacity = screen_->FogOpacity(1);
    // Layer 1 moves to the right, so its columns begin far left of the board and the shift opens
    // no gap. Layer 2 moves to the left and has a spare column on the right instead. Layer 1 must
    // be drawn first, as blending depends on the order.
    for (int i = 0; i <= 14; ++i) {
      for (int j = -16; j <= 19; ++j) expected.Draw(16 * j + sx + (f1 / 4) % 16, 16 * i + sy, {0, 0, 16, 16}, fog);
    }
    fog.Opacity = screen_->FogOpacity(2);
    for (int i = -16; i <= 15; ++i) {
      for (int j = 0; j <= 20; ++j)
        expected.Draw(16 * j + sx - (f2 / 8) % 16, 16 * i + sy + wave - 4, {0, 0, 16, 16}, fog);
    }
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x)
        ASSERT_EQ(board_.Pixel(x, y), expected.Pixel(x, y)) << "draw " << draw << " at " << x << ", " << y;
    }
  }
}

// --- Map animation ------------------------------------------------------------

class MapAnimationTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // A 480 x 480 picture: cell 0 solid white, everything else clear.
    WritePicture(
        "Battle/Spark.xyz",
        IndexedPicture(
            480, 480, [](int x, int y) { return static_cast<uint8_t>(x < 96 && y < 96 ? 255 : 0); }, GreyEntry));
    TLcfAnimationItem& animation = DataBase().Animations.GetOrCreate(1);
    animation.PictureName = "Spark";
    animation.Frames().SetCount(3);
    // A 16 x 16 piece of cell 0 at 20 % zoom, so that a drawn frame is small.
    for (int frame = 1; frame <= 3; ++frame) {
      TLcfAnimationCellItem& cell = animation.Frames().Find(frame)->Cells.Append();
      cell.Zoom = 20;
    }
    // The timings are set apart by frame and scope: a screen flash on frame 1, a red flash of the
    // target on frame 2 and a sound on each frame, so that a wrong counter shows up as a wrong
    // level or name.
    TLcfAnimationTimingItem& flash = animation.Timings.Append();
    flash.Frame = 1;
    flash.FlashScope = kAnimationScopeScreen;
    flash.FlashPower = 31;
    TLcfAnimationTimingItem& target = animation.Timings.Append();
    target.Frame = 2;
    target.FlashScope = kAnimationScopeTarget;
    target.FlashRed = 31;
    target.FlashGreen = target.FlashBlue = 0;
    target.FlashPower = 12;
    for (int frame : {1, 2, 3}) {
      TLcfAnimationTimingItem& sound = animation.Timings.Append();
      sound.Frame = frame;
      sound.Sound.Name = "Hit" + std::to_string(frame);
    }
    // Sounds are recorded by name in the order played instead of being heard.
    screen_->MapAnimationGraphic().PlaySound = [this](const TLcfSound& sound) { sounds_.push_back(sound.Name); };
    AddEvent(1, 5, 4);
    Enter(9, 7);
  }

  std::vector<std::string> sounds_;
};

TEST_F(MapAnimationTest, FlashesAndSoundsFrameByFrameThenItEnds) {
  // The first argument is the animation, the third chooses the whole screen and the last is the
  // target event.
  screen_->ShowMapAnimation(1, false, false, 1);
  EXPECT_TRUE(screen_->AnimationPlaying);
  struct TRow {
    int counter;
    double screenLevel, targetLevel;
    std::vector<std::string> sounds;
  };
  // Counter c plays frame index c div 2: screen flash entries 0-5 of the
  // timing at frame 1 (31, 31, 25, ...), target entries 1-6 of the one at
  // frame 2 (14, 12, ...), sounds on odd counters.
  const std::vector<TRow> rows = {
      {1, 31, 0, {"Hit1"}}, {2, 31, 14, {}}, {3, 31, 14, {"Hit2"}}, {4, 25, 12, {}}, {5, 25, 12, {"Hit3"}},
  };
  for (const TRow& row : rows) {
    sounds_.clear();
    // The event has to update before the screen. The other way round, its update would fade the
    // level the animation has just set, and the target column would read 0.
    RunFrames(1);  // the event's own update fades its flash of 0 frames
    screen_->Update();
    EXPECT_EQ(screen_->AnimationFrame, row.counter);
    EXPECT_EQ(screen_->FlashLevel, row.screenLevel) << "counter " << row.counter;
    EXPECT_EQ(Event(1).FlashLevel, row.targetLevel) << "counter " << row.counter;
    EXPECT_EQ(sounds_, row.sounds) << "counter " << row.counter;
  }
  EXPECT_EQ(Event(1).FlashRed, 31);
  // This is the sixth update: three frames of two counts each end when the counter reaches 6.
  screen_->Update();
  EXPECT_FALSE(screen_->AnimationPlaying) << "after twice the frame count";
  screen_->Update();
  EXPECT_EQ(screen_->FlashLevel, 0.0) << "its last flash fades at once";
}

TEST_F(MapAnimationTest, MissingAnimationOrTargetRaise) {
  // The message is part of what is checked, so the exception is caught by hand, and FAIL covers
  // the case that nothing is thrown.
  try {
    screen_->ShowMapAnimation(1, false, false, 77);
    FAIL() << "no event 77";
  } catch (const ELcfError& error) {
    EXPECT_STREQ(error.what(), "Event script referenced an event that does not exist.");
  }
  // The target is checked before anything starts, so a refused call leaves no animation playing.
  EXPECT_FALSE(screen_->AnimationPlaying);
  try {
    screen_->ShowMapAnimation(9, false, false, 1);
    FAIL() << "no animation 9";
  } catch (const ELcfError& error) {
    EXPECT_STREQ(error.what(), "Event script referenced a battle animation that does not exist.");
  }
  EXPECT_NO_THROW(screen_->ShowMapAnimation(1, false, false, 10001)) << "the player";
}

TEST_F(MapAnimationTest, DrawnOverItsTargetTheScreenOrEverywhere) {
  // The centres of the drawn frames, found by their top-left corners: a cell
  // of 96 at 20 % covers 20 x 20 pixels from the centre - 10.
  const auto litCentres = [this] {
    board_.Clear();
    screen_->DrawMapAnimation(board_);
    std::vector<std::pair<int, int>> centres;
    // The scan begins at 1 because it reads the pixel to the left and the one above. It goes row
    // by row, so centres come out from top to bottom, the order the expected lists rely on. A
    // corner at (150, 110) gives the centre (160, 120).
    for (int y = 1; y < 240; ++y) {
      for (int x = 1; x < 320; ++x) {
        if (PixelAt(board_, x, y) != kBoardBlack && PixelAt(board_, x - 1, y) == kBoardBlack &&
            PixelAt(board_, x, y - 1) == kBoardBlack) {
          centres.emplace_back(x + 10, y + 10);
        }
      }
    }
    return centres;
  };
  // The event at tile (5, 4), the map scrolled so that the player at (9, 7)
  // is at the camera's centre: the event's anchor on the screen.
  screen_->ShowMapAnimation(1, false, false, 1);
  const int x = Event(1).ScreenX(), y = Event(1).ScreenY();
  struct TCase {
    uint8_t position;
    int lift;
  };
  for (const TCase& c :
       std::vector<TCase>{{kAnimationPositionTop, 24}, {kAnimationPositionMiddle, 12}, {kAnimationPositionBottom, 0}}) {
    // The record is changed while the animation is showing and the new position counts at the next
    // draw. The loop ends on the bottom position, which is why the shake check below expects y
    // without a lift.
    DataBase().Animations.Get(1).Position = c.position;
    EXPECT_EQ(litCentres(), (std::vector<std::pair<int, int>>{{x, y - c.lift}})) << int{c.position};
  }
  // With the shake.
  screen_->ShakeX = 3;
  EXPECT_EQ(litCentres(), (std::vector<std::pair<int, int>>{{x + 3, y}}));
  screen_->ShakeX = 0;

  DataBase().Animations.Get(1).Scope = 1;
  EXPECT_EQ(litCentres(), (std::vector<std::pair<int, int>>{{160, 120}})) << "the screen's centre";
  DataBase().Animations.Get(1).Scope = 0;

  // Whole screen: one copy per 320 x 160 area, following the effect offset.
  screen_->ShowMapAnimation(1, false, true, 1);
  screen_->EffectX = 16 * 100;
  screen_->EffectY = 16 * 50;
  // The offset of (1600, 800) sixteenths is (100, 50) pixels. The next area down puts a copy at 50
  // + 160 = 210, and the next one across, at 420, is off the board.
  EXPECT_EQ(litCentres(), (std::vector<std::pair<int, int>>{{100, 50}, {100, 210}}));

  // The target is looked up each time: a target that has gone draws nothing
  // and the animation runs out.
  screen_->ShowMapAnimation(1, false, false, 1);
  // Removing the events after the start must not raise as a missing target does in
  // ShowMapAnimation. Six updates, twice the three frames, still finish the animation.
  map_.Events.Clear();
  EXPECT_TRUE(litCentres().empty());
  RunScreen(*screen_, 6);
  EXPECT_FALSE(screen_->AnimationPlaying);
}

TEST_F(MapAnimationTest, AReadAnimationAttachesAgainOrEnds) {
  screen_->ShowMapAnimation(1, false, false, 1);
  screen_->Update();
  TStreamWriter writer;
  screen_->WriteToStream(writer);

  TLcfgScreen loaded;
  TStreamReader reader(writer.Bytes());
  loaded.ReadFromStream(reader);
  EXPECT_TRUE(loaded.AnimationPlaying);
  EXPECT_EQ(loaded.AnimationFrame, 1);
  // Reading restores the counter, and this update goes on from it to 2 instead of starting over.
  // The record is compared by address: the loaded screen must use the database's own entry.
  loaded.Update();
  EXPECT_EQ(loaded.AnimationFrame, 2);
  EXPECT_EQ(loaded.MapAnimationGraphic().Record(), &DataBase().Animations.Get(1));
  EXPECT_EQ(loaded.FlashLevel, 31.0);

  // A save naming an animation the database no longer has.
  DataBase().Animations.Clear();
  // The first reader has already been read through, so the same bytes need a new one.
  TStreamReader again(writer.Bytes());
  loaded.ReadFromStream(again);
  // A missing animation is no error here, in contrast to ShowMapAnimation: the update just ends
  // it, so the save still loads.
  loaded.Update();
  EXPECT_FALSE(loaded.AnimationPlaying);
}

// --- Scrolling and what the map takes from the screen ------------------------

TEST_F(ScreenTest, ScrollingMovesTheEffectOffsetsTheOtherWay) {
  struct TCase {
    int direction;
    int32_t n;
    int32_t x, y;  // from (100, 100)
  };
  // Offsets are in 1/16 pixel and wrap at one area, 320 x 16 = 5120 across and 160 x 16 = 2560
  // down. Down by 256 gives 100 - 256 + 2560 = 2404, up by 2500 gives 2600 - 2560 = 40, and the
  // last row has to wrap three times to reach 99.
  for (const TCase& c : std::vector<TCase>{{kDirectionRight, 16, 84, 100},
                                           {kDirectionLeft, 16, 116, 100},
                                           {kDirectionDown, 256, 100, 2404},
                                           {kDirectionUp, 2500, 100, 40},
                                           {kDirectionRight, 5120 * 3 + 1, 99, 100}}) {
    screen_->EffectX = 100;
    screen_->EffectY = 100;
    screen_->Scrolled(c.direction, c.n);
    EXPECT_EQ(screen_->EffectX, c.x) << c.direction << " by " << c.n;
    EXPECT_EQ(screen_->EffectY, c.y) << c.direction << " by " << c.n;
  }
}

TEST_F(ScreenTest, TheMapsScrollReachesPanoramaPicturesAndEffects) {
  NewMap(60, 40);
  file_.PanoramaShown = true;
  file_.PanoramaName = "Sky";
  file_.PanoramaLoopX = true;  // the map file's name for horizontal scroll
  WritePicture("Panorama/Sky.xyz", IndexedPicture(
                                       64, 48, [](int x, int) { return static_cast<uint8_t>(x); }, GreyEntry));
  WritePicture("Picture/Dot.xyz", IndexedPicture(
                                      4, 4, [](int, int) { return uint8_t{255}; }, GreyEntry));
  Enter(30, 20);
  EXPECT_TRUE(panorama_.Settings().InUse);
  EXPECT_EQ(panorama_.Width(), 64);
  EXPECT_EQ(panorama_.OffsetX(), map_.ScrollX % (64 * 32)) << "placed at the map's scroll";

  TLcfgPictureShow show;
  show.Name = "Dot";
  show.X = 100;
  show.Y = 50;
  show.Fixed = true;
  pictures_.Picture(1).ShowPicture(show);
  show.Fixed = false;
  pictures_.Picture(2).ShowPicture(show);
  // The offset is read before the scroll, so the check does not depend on where Enter placed the
  // map.
  const int32_t offset = panorama_.OffsetX();
  screen_->EffectX = 1000;

  ASSERT_TRUE(map_.ScrollRight(256));
  // The panorama counts 32 units to a pixel where the map counts 16, so the same 256 units move it
  // half as far as the tiles.
  EXPECT_EQ(panorama_.OffsetX(), (offset + 256) % (64 * 32)) << "8 pixels for a tile";
  EXPECT_EQ(pictures_.Picture(1).X, 84.0) << "fixed to the map: one pixel per 16";
  // The target has to move along with the position; otherwise the picture would still have its old
  // place to move back to.
  EXPECT_EQ(pictures_.Picture(1).TargetX, 84.0);
  EXPECT_EQ(pictures_.Picture(2).X, 100.0) << "not fixed";
  EXPECT_EQ(screen_->EffectX, 744);
  ASSERT_TRUE(map_.ScrollDown(32));
  EXPECT_EQ(pictures_.Picture(1).Y, 48.0);

  screen_->ShakeScreen(5, 5, 60, kShakeOnce);
  RunScreen(*screen_, 2);
  // This is the second offset of the fast case in the shake test, reached again while the map is
  // in use.
  EXPECT_EQ(screen_->ShakeOffsetX(), 9);
  EXPECT_EQ(screen_->ShakeOffsetY(), 0);

  // Leaving the map: no flash, pictures, weather or shake.
  screen_->SetWeather(kWeatherSnow, 1);
  LeaveMapEffects();
  EXPECT_EQ(screen_->FlashMode, kFlashStopped);
  EXPECT_FALSE(pictures_.Picture(1).Shown());
  EXPECT_EQ(screen_->WeatherType, kWeatherNone);
  // LeaveMapEffects only has to stop the shake; the offset is read after one more update, as with
  // StopShake.
  screen_->Update();
  EXPECT_EQ(screen_->ShakeOffsetX(), 0);
}

TEST_F(ScreenTest, TheStateReportHoldsToneFlashShakeWeatherAndPictures) {
  WritePicture("Picture/Dot.xyz", IndexedPicture(
                                      4, 4, [](int, int) { return uint8_t{255}; }, GreyEntry));
  screen_->TintScreen(80, 90, 100, 110, 0);
  screen_->FlashScreen(31, 0, 0, 10, 6, false);
  screen_->SetWeather(kWeatherRain, 2);
  TLcfgPictureShow show;
  show.Name = "Dot";
  show.X = 12;
  show.Magnification = 150;
  show.TopTransparency = 50;
  // Only slot 7 is shown, so the report must list one picture and carry its slot number, not its
  // place in the list.
  pictures_.Picture(7).ShowPicture(show);
  const TJson state = ScreenStateJson();
  EXPECT_EQ(state.Find("tone")->Find("red")->AsInteger("red"), 80);
  EXPECT_EQ(state.Find("flash")->Find("level")->AsInteger("level"), 10);
  EXPECT_EQ(state.Find("weather")->Find("type")->AsInteger("type"), 1);
  EXPECT_EQ(state.Find("weather")->Find("strength")->AsInteger("strength"), 2);
  const TJson::TArray& shown = state.Find("pictures")->AsArray("pictures");
  // An ASSERT, because the lines below read the first entry, which an empty list does not have.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Find("id")->AsInteger("id"), 7);
  EXPECT_EQ(shown[0].Find("name")->AsString("name"), "Dot");
  EXPECT_EQ(shown[0].Find("x")->AsDouble("x"), 12.0);
  EXPECT_EQ(shown[0].Find("zoom")->AsDouble("zoom"), 150.0);
  // A transparency of 50 percent is reported as opacity, about half of 255.
  EXPECT_EQ(shown[0].Find("opacity")->AsInteger("opacity"), 128);
  EXPECT_NE(state.Find("panorama"), nullptr);
}

}  // namespace
}  // namespace zorv::testing
