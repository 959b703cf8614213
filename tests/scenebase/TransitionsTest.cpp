// Screen transitions, checked by the pictures they present frame by frame:
// a test scene draws a known picture, the headless display runs the frames,
// and each `WaitFrame` records what the platform was last given to show.
#include <gtest/gtest.h>

#include "scenebase/TestHost.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/Random.h"
#include "graphics/AuroraDraw.h"
#include "input/MultiInput.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenebase/GameContext.h"
#include "scenebase/GameScenes.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

// Runs the real transitions of TLcfScene on a headless display and compares the recorded frames
// with pictures computed independently per pixel. The fixture points the shared game context at
// its own platform, display, input and system, then a PictureScene supplies the picture that Show
// or Erase hands to ShowScreen or EraseScreen. The display's OnFrameDone hook appends to `frames`
// and `brightness` in step, so an index into either is the step number of the effect; the long
// effects give 41 entries, steps 0 to 40. Capture has to come right before the effect, or entries
// of an earlier one shift the numbering.
constexpr int kW = 320, kH = 240;
// Matches the 60 frames a second the fixture sets on the display, so advancing the clock by this
// much is one frame of the game.
constexpr double kFrameMs = 1000.0 / 60.0;

using Picture = std::vector<uint16_t>;
using PixelFn = std::function<uint16_t(int x, int y)>;

// Unsigned arithmetic, so the multiplications wrap instead of overflowing. The same x, y and seed
// give the same pixel, which lets a picture be recomputed anywhere instead of being stored.
uint16_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ seed * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<uint16_t>(h | 1u);  // never black
}

// Two pictures that differ at every pixel and have no repeated rows.
uint16_t OldPixel(int x, int y) { return Hash(x, y, 1); }
// Where both hashes agree, bit 1 is flipped. Bit 0, which Hash sets, stays set, so the result
// differs from the old pixel and still isn't black.
uint16_t NewPixel(int x, int y) {
  const uint16_t p = Hash(x, y, 2);
  return p == OldPixel(x, y) ? static_cast<uint16_t>(p ^ 2u) : p;
}
uint16_t Black(int, int) { return 0; }
// A picture whose pixels tell where they come from: x exactly, y halved.
uint16_t Coded(int x, int y) { return static_cast<uint16_t>(x << 7 | y >> 1); }
// x needs 9 bits (up to 319) and y >> 1 needs 7 (up to 119), so the two never overlap in 16 bits.
// A white pixel, 0xFFFF, decodes to x = 511, which no pixel of a coded picture can give.
int CodedX(uint16_t p) { return p >> 7; }
// The lowest bit of y is lost, so the bottom row 239 is stored as 119 and comes back as 238.
int CodedY(uint16_t p) { return (p & 127) * 2; }

// Row by row, the pixel (x, y) at y * kW + x; the frames taken from the platform are indexed the
// same way.
Picture Make(const PixelFn& fn) {
  Picture picture(kW * kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) picture[y * kW + x] = fn(x, y);
  }
  return picture;
}

// "" when equal, else where and how the first pixel differs.
std::string Compare(const Picture& actual, const PixelFn& expected) {
  int wrong = 0;
  std::string first;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const uint16_t want = expected(x, y), got = actual[y * kW + x];
      // The short circuit matters: `wrong` is counted up only for a pixel that differs, and the
      // text is built only for the first of them.
      if (want != got && wrong++ == 0) {
        first = "(" + std::to_string(x) + "," + std::to_string(y) + ") is " + std::to_string(got) + ", not " +
                std::to_string(want);
      }
    }
  }
  return wrong == 0 ? "" : std::to_string(wrong) + " pixels differ, first " + first;
}

// Writes the rows directly instead of using the board's fill, so the pixels land unchanged
// whatever the brightness is.
void Paint(TAuroraBoard& board, const PixelFn& fn) {
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) board.Row(y)[x] = fn(x, y);
  }
}

// A scene that draws a fixed picture: pixel by pixel (ignoring brightness),
// or as one colour through the board's fill (which the brightness fades).
class PictureScene final : public TLcfScene {
 public:
  explicit PictureScene(PixelFn pixel) : pixel_(std::move(pixel)) {}
  PictureScene(int r, int g, int b) : solid_{r, g, b} {}
  void Update() override {}
  void Draw() override {
    TAuroraBoard& board = Game().Display->Board();
    // The colour constructor leaves `pixel_` empty, and an empty std::function tests false, so
    // that alone selects the fill.
    if (pixel_) {
      Paint(board, pixel_);
    } else {
      board.FillRect(board.BoundsRect(), solid_[0], solid_[1], solid_[2]);
    }
  }

 private:
  PixelFn pixel_;
  int solid_[3] = {0, 0, 0};
};

// Order of the members matters: `platform` is declared before `display` and `input`, which are
// constructed with it, and is destroyed after them.
class TransitionsTest : public ::testing::Test {
 protected:
  TransitionsTest() : display(platform), input(platform) {
    display.SetFrameRate(60);
    display.SetMaxLag(20);
    display.Start();
    Game().Display = &display;
    Game().Input = &input;
    Game().System = &system;
    system.Scene = kSceneTitle;
    // A fixed seed makes effects that draw from the shared random generator repeat from run to
    // run.
    SeedRandom(12345);
    display.OnFrameDone = [this] {
      // The entry is stored before OnFrame is called, so the number passed to OnFrame is the index
      // of the entry just added. Without pictures an empty one is still pushed, which keeps
      // `frames.size()` a valid frame count.
      frames.push_back(keep_pictures ? platform.LastFrame() : Picture());
      brightness.push_back(display.Board().Brightness);
      if (OnFrame) OnFrame(static_cast<int>(frames.size()) - 1);
    };
  }
  // The context is global and holds pointers to members of this fixture, so it is cleared before
  // they are destroyed.
  ~TransitionsTest() override { Game() = TGameContext{}; }

  void Capture() {
    frames.clear();
    brightness.clear();
  }

  // From `from` on the board (at `startBrightness`) to the scene's picture.
  void Show(uint8_t kind, const PixelFn& from = OldPixel, const PixelFn& to = NewPixel, int startBrightness = 100) {
    Paint(display.Board(), from);
    display.Board().Brightness = startBrightness;
    // The new picture is not on the board yet; the effect can get it only by having the scene
    // draw. The board holds `from` up to that point.
    PictureScene scene(to);
    Capture();
    scene.ShowScreen(kind);
  }

  // From the scene's picture `from` to black.
  void Erase(uint8_t kind, const PixelFn& from = OldPixel) {
    display.Board().Brightness = 100;
    // Unlike in Show, nothing is painted on the board here: `from` reaches it only through the
    // scene's Draw.
    PictureScene scene(from);
    Capture();
    scene.EraseScreen(kind);
  }

  // Shared by display and input: tests advance its clock, inject keys into it and read back what
  // was presented.
  platform::HeadlessPlatform platform;
  TAuroraDraw display;
  TMultiInput input;
  TLcfgSystem system;
  std::vector<Picture> frames;
  std::vector<int> brightness;
  // Called at the end of each recorded frame, while the effect is still running. Capture doesn't
  // clear it, so a test that sets it has to reset it before work it should not touch.
  std::function<void(int frame)> OnFrame;
  // False to count frames without keeping their pictures.
  bool keep_pictures = true;
};

// One run with its expected cost in frames. `run` is given the scene rather than a kind, so that
// fades, the flash and both screen calls fit the same table.
struct CountCase {
  std::string name;
  int start_brightness;
  std::function<void(TLcfScene&)> run;
  size_t frames;
  int end_brightness;
};

TEST_F(TransitionsTest, EachEffectTakesItsNumberOfFrames) {
  // A fade takes 100 / step frames, rounded up: 34 for a step of 3, 10 for 10, 5 for 20, and none
  // when the brightness is already at its goal. ShowScreen(0) picks its way by the starting
  // brightness: a cross-fade of 41 frames at 100, a fade-in of 34 from 0.
  std::vector<CountCase> cases = {
      {"FadeIn(3) from black", 0, [](TLcfScene& s) { s.FadeIn(3); }, 34, 100},
      {"FadeIn(10) from black", 0, [](TLcfScene& s) { s.FadeIn(10); }, 10, 100},
      {"FadeIn(20) from black", 0, [](TLcfScene& s) { s.FadeIn(20); }, 5, 100},
      {"FadeIn(3) at full brightness", 100, [](TLcfScene& s) { s.FadeIn(3); }, 0, 100},
      {"FadeOut(3)", 100, [](TLcfScene& s) { s.FadeOut(3); }, 34, 0},
      {"FadeOut(10)", 100, [](TLcfScene& s) { s.FadeOut(10); }, 10, 0},
      {"FadeOut(3) when black", 0, [](TLcfScene& s) { s.FadeOut(3); }, 0, 0},
      {"Flash", 100, [](TLcfScene& s) { s.Flash(); }, 20, 100},
      {"ShowScreen(0) at full brightness (cross-fade)", 100, [](TLcfScene& s) { s.ShowScreen(0); }, 41, 100},
      {"ShowScreen(0) from black (fade in)", 0, [](TLcfScene& s) { s.ShowScreen(0); }, 34, 100},
      {"EraseScreen(0)", 100, [](TLcfScene& s) { s.EraseScreen(0); }, 34, 0},
      {"ShowScreen(19)", 100, [](TLcfScene& s) { s.ShowScreen(19); }, 0, 100},
      {"EraseScreen(19)", 100, [](TLcfScene& s) { s.EraseScreen(19); }, 0, 0},
      {"ShowScreen(20)", 100, [](TLcfScene& s) { s.ShowScreen(20); }, 41, 100},
      {"EraseScreen(20)", 100, [](TLcfScene& s) { s.EraseScreen(20); }, 41, 0},
      {"ShowScreen(255)", 100, [](TLcfScene& s) { s.ShowScreen(255); }, 41, 100},
  };
  for (int kind = 1; kind <= 18; ++kind) {
    // A fresh constant per round, captured by value, because the stored lambdas run only after
    // this loop has ended.
    const auto k = static_cast<uint8_t>(kind);
    cases.push_back({"ShowScreen(" + std::to_string(kind) + ")", 100, [k](TLcfScene& s) { s.ShowScreen(k); }, 41, 100});
    cases.push_back(
        {"ShowScreen(" + std::to_string(kind) + ") from black", 0, [k](TLcfScene& s) { s.ShowScreen(k); }, 41, 100});
    cases.push_back({"EraseScreen(" + std::to_string(kind) + ")", 100, [k](TLcfScene& s) { s.EraseScreen(k); }, 41, 0});
  }
  // Only counts and brightness are checked here, and a single picture takes 153,600 bytes, so none
  // are kept.
  keep_pictures = false;
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    PictureScene scene(120, 200, 80);
    display.Board().Brightness = c.start_brightness;
    Capture();
    c.run(scene);
    EXPECT_EQ(frames.size(), c.frames);
    EXPECT_EQ(display.Board().Brightness, c.end_brightness);
  }
}

TEST_F(TransitionsTest, FadesStepTheBrightnessOncePerFrame) {
  PictureScene scene(200, 200, 200);
  display.Board().Brightness = 0;
  Capture();
  scene.FadeIn(10);
  // The step comes before the frame: the first entry is 10, not the starting 0, and the last is
  // 100.
  EXPECT_EQ(brightness, std::vector<int>({10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));

  Capture();
  scene.FadeOut(3);
  std::vector<int> expected;
  // Gives 97, 94 ... 4, 1, which is 33 values. Another full step would reach -2, so the fade has
  // to stop at 0, the 34th value.
  for (int b = 97; b >= 1; b -= 3) expected.push_back(b);
  expected.push_back(0);
  EXPECT_EQ(brightness, expected);

  // Neither a fade nor the flash leaves the picture half done: the last
  // frame is drawn at the final brightness.
  Capture();
  scene.Flash();
  EXPECT_EQ(brightness, std::vector<int>({200, 190, 180, 170, 160, 150, 140, 130, 120, 110,  //
                                          200, 190, 180, 170, 160, 150, 140, 130, 120, 110}));
  // The recorded values end at 110, yet the picture shown last must have the plain colour (25, 50,
  // 25 in 5/6/5 steps), so this checks the restoring draw after the last counted frame.
  EXPECT_EQ(Compare(platform.LastFrame(), [](int, int) { return Rgb565(200 >> 3, 200 >> 2, 200 >> 3); }), "");
}

TEST_F(TransitionsTest, FadeInFromBlackBrightensThePictureToItsColours) {
  // Kind 19 takes no frames and leaves the brightness at 0, the state from which ShowScreen(0)
  // fades in instead of cross-fading.
  Erase(19, OldPixel);
  ASSERT_EQ(display.Board().Brightness, 0);
  PictureScene scene(248, 252, 248);
  Capture();
  scene.ShowScreen(0);
  ASSERT_EQ(frames.size(), 34u);
  int previous = -1;
  for (size_t i = 0; i < frames.size(); ++i) {
    const int red = frames[i][kW * 120 + 160] >> 11;
    // Not strictly greater: 34 frames share the 32 levels of a 5-bit channel, so neighbouring
    // frames can have the same red.
    EXPECT_GE(red, previous) << "frame " << i;
    previous = red;
  }
  // At the first step the brightness is 3, about one level of 31; the bound leaves room for
  // rounding.
  EXPECT_LE(frames.front()[0] >> 11, 2);
  const uint16_t full = Rgb565(31, 63, 31);
  EXPECT_EQ(Compare(frames.back(), [full](int, int) { return full; }), "");
}

TEST_F(TransitionsTest, FlashGoesWhiteAndBack) {
  PictureScene scene(64, 128, 32);
  Capture();
  scene.Flash();
  ASSERT_EQ(frames.size(), 20u);
  const uint16_t white = Rgb565(31, 63, 31);
  // Brightness 200 is plain white whatever the colour below it. Frames 0 and 10 both have it, as
  // the flash is two equal runs of ten.
  EXPECT_EQ(Compare(frames[0], [white](int, int) { return white; }), "");
  EXPECT_EQ(Compare(frames[10], [white](int, int) { return white; }), "");
  // Each half of the flash fades from white towards the picture.
  for (int i = 1; i < 10; ++i) {
    EXPECT_LT(frames[i][0] >> 11, frames[i - 1][0] >> 11) << "frame " << i;
  }
  // Frame 9 is at brightness 110, so its red is still above the scene's own level of 8.
  EXPECT_GT(frames[9][0] >> 11, 64 >> 3);
  EXPECT_EQ(Compare(platform.LastFrame(), [](int, int) { return Rgb565(64 >> 3, 128 >> 2, 32 >> 3); }), "");
  EXPECT_EQ(display.Board().Brightness, 100);
}

TEST_F(TransitionsTest, CrossFadeBlendsFromTheOldToExactlyTheNewPicture) {
  Show(0);
  ASSERT_EQ(frames.size(), 41u);
  EXPECT_EQ(Compare(frames.front(), OldPixel), "");
  EXPECT_EQ(Compare(frames.back(), NewPixel), "");
  // Every channel moves from the old value towards the new one, never back.
  const auto channels = [](uint16_t p) { return std::vector<int>{p >> 11, (p >> 5) & 63, p & 31}; };
  // Every 7th row and 5th column, 35 x 64 pixels, followed through all 41 frames; that keeps the
  // per-channel check affordable.
  for (int y = 0; y < kH; y += 7) {
    for (int x = 0; x < kW; x += 5) {
      const std::vector<int> n = channels(NewPixel(x, y));
      // Starts above the largest possible distance, 63 in the green channel, so that the first
      // frame passes and sets the real value.
      std::vector<int> distance = {99, 99, 99};
      for (size_t i = 0; i < frames.size(); ++i) {
        const std::vector<int> c = channels(frames[i][y * kW + x]);
        for (int k = 0; k < 3; ++k) {
          const int d = std::abs(c[k] - n[k]);
          ASSERT_LE(d, distance[k]) << "pixel " << x << "," << y << " frame " << i;
          distance[k] = d;
        }
      }
    }
  }
  // Half-way the picture is about half of each.
  const uint16_t o = OldPixel(10, 10), n = NewPixel(10, 10), mid = frames[20][10 * kW + 10];
  // Step 20 of 0 to 40 is the exact middle; the tolerance of one level covers the rounding of the
  // blend.
  EXPECT_NEAR(mid >> 11, ((o >> 11) + (n >> 11)) / 2.0, 1.0);
}

TEST_F(TransitionsTest, EffectsEndExactlyOnTheNewPicture) {
  // The wave (18) ends one pixel-shift short: its last frame is checked below.
  for (int kind = 1; kind <= 17; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    Show(static_cast<uint8_t>(kind));
    ASSERT_EQ(frames.size(), 41u);
    EXPECT_EQ(Compare(frames.back(), NewPixel), "");
    // Also requires that the first frame is not the new picture yet, so an effect that cut over at
    // once and then waited would fail.
    EXPECT_EQ(Compare(frames.front(), NewPixel).empty(), false);
  }
  Show(19);
  // Kind 19 records no frames, so `frames.back()` would be invalid here; what the platform was
  // last given is checked instead.
  EXPECT_EQ(Compare(platform.LastFrame(), NewPixel), "");
}

TEST_F(TransitionsTest, ErasingEffectsEndOnBlack) {
  // Zoom, mosaic and wave erase by distorting the old picture; the next
  // drawing after the erase is black.
  for (int kind = 1; kind <= 15; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    Erase(static_cast<uint8_t>(kind));
    ASSERT_EQ(frames.size(), 41u);
    EXPECT_EQ(Compare(frames.back(), Black), "");
    EXPECT_EQ(display.Board().Brightness, 0);
  }
  Erase(19);
  EXPECT_EQ(Compare(platform.LastFrame(), Black), "");
  EXPECT_EQ(display.Board().Brightness, 0);
}

TEST_F(TransitionsTest, NoTransitionKeepsThePictureFor41Frames) {
  for (uint8_t kind : {uint8_t{20}, uint8_t{21}, uint8_t{255}}) {
    // Cast because a uint8_t would be printed as a character.
    SCOPED_TRACE(static_cast<int>(kind));
    Show(kind);
    ASSERT_EQ(frames.size(), 41u);
    for (size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(Compare(frames[i], OldPixel), "") << "frame " << i;
    EXPECT_EQ(display.Board().Brightness, 100);
  }
  Erase(20);
  ASSERT_EQ(frames.size(), 41u);
  for (size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(Compare(frames[i], OldPixel), "") << "frame " << i;
  // The brightness drops to 0 although all 41 pictures still showed the old one undimmed: the
  // black comes with the next drawing.
  EXPECT_EQ(display.Board().Brightness, 0);
}

// Which picture each 4 x 4 block shows in a frame: 0 old, 1 new, -1 mixed.
std::vector<int> BlockStates(const Picture& frame, const Picture& from, const Picture& to) {
  // 320 x 240 in blocks of 4 x 4 is 80 across and 60 down, numbered row by row. Block 81 is the
  // second block of the second row, with its corner at (4, 4).
  std::vector<int> states(4800);
  for (int b = 0; b < 4800; ++b) {
    const int bx = b % 80 * 4, by = b / 80 * 4;
    int olds = 0, news = 0;
    for (int y = by; y < by + 4; ++y) {
      for (int x = bx; x < bx + 4; ++x) {
        const uint16_t p = frame[y * kW + x];
        olds += p == from[y * kW + x];
        news += p == to[y * kW + x];
      }
    }
    // The two pictures must differ at every pixel for this to be unambiguous. Old against new does
    // by construction, and old against black does because OldPixel is never 0.
    states[b] = news == 16 ? 1 : olds == 16 ? 0 : -1;
  }
  return states;
}

TEST_F(TransitionsTest, DissolveUncoversEveryBlockExactlyOnce) {
  struct Case {
    uint8_t kind;
    bool show;
  };
  for (const Case c : {Case{1, true}, Case{2, true}, Case{3, true}, Case{1, false}, Case{3, false}}) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.show ? " show" : " erase"));
    const Picture from = Make(OldPixel);
    const Picture to = Make(c.show ? PixelFn(NewPixel) : PixelFn(Black));
    if (c.show) {
      Show(c.kind);
    } else {
      Erase(c.kind);
    }
    ASSERT_EQ(frames.size(), 41u);
    // Holds the step at which each block turned new; -1 while it still shows the old picture.
    std::vector<int> uncovered_at(4800, -1);
    for (int i = 0; i < 41; ++i) {
      const std::vector<int> states = BlockStates(frames[i], from, to);
      int fresh = 0;
      for (int b = 0; b < 4800; ++b) {
        ASSERT_NE(states[b], -1) << "block " << b << " half drawn at step " << i;
        if (uncovered_at[b] >= 0) {
          ASSERT_EQ(states[b], 1) << "block " << b << " covered again at step " << i;
        } else if (states[b] == 1) {
          uncovered_at[b] = i;
          ++fresh;
        }
      }
      // 40 steps of 120 blocks make up the 4800, so steps 0 to 39 uncover and step 40 only shows
      // the finished picture.
      EXPECT_EQ(fresh, i < 40 ? 120 : 0) << "step " << i;
    }
    EXPECT_EQ(std::count(uncovered_at.begin(), uncovered_at.end(), -1), 0);

    // The order: random for kind 1, top first for 2, bottom first for 3.
    double early = 0, late = 0;
    // Ten steps uncover 1200 blocks, so `early` and `late` become the mean block row of the first
    // and last quarter. With no order both are near 29.5, the middle of rows 0 to 59. A strict
    // top-first order would give 7 (rows 0 to 14) and 52 (rows 45 to 59); the bounds of 20 and 40
    // allow for scatter.
    std::set<int> rows_of_step0;
    for (int b = 0; b < 4800; ++b) {
      if (uncovered_at[b] < 10) early += b / 80;
      if (uncovered_at[b] >= 30) late += b / 80;
      if (uncovered_at[b] == 0) rows_of_step0.insert(b / 80);
    }
    early /= 1200;
    late /= 1200;
    if (c.kind == 1) {
      EXPECT_NEAR(early, 29.5, 5);
      EXPECT_NEAR(late, 29.5, 5);
      // The 120 blocks of one step would fill less than two rows if they came in order; spread at
      // random they touch most of the 60 rows.
      EXPECT_GT(rows_of_step0.size(), 30u);
    } else if (c.kind == 2) {
      EXPECT_LT(early, 20);
      EXPECT_GT(late, 40);
    } else {
      EXPECT_GT(early, 40);
      EXPECT_LT(late, 20);
    }
  }
}

TEST_F(TransitionsTest, BlindsAddOneRowPerStripeEveryFiveSteps) {
  for (bool show : {true, false}) {
    SCOPED_TRACE(show ? "show" : "erase");
    const PixelFn to = show ? PixelFn(NewPixel) : PixelFn(Black);
    if (show) {
      Show(4);
    } else {
      Erase(4);
    }
    ASSERT_EQ(frames.size(), 41u);
    for (int i = 0; i < 41; ++i) {
      // Steps 0 to 4 have one row per stripe, 5 to 9 two, and 35 to 39 all eight. Step 40 would
      // give nine, hence the limit.
      const int done = std::min(8, i / 5 + 1);
      // Showing fills each 8-row stripe from its bottom row up; erasing
      // from its top row down.
      const PixelFn expected = [&](int x, int y) {
        const int row = y % 8;
        // At step 12, three rows are done: rows 5, 6 and 7 of each stripe when showing, rows 0, 1
        // and 2 when erasing.
        const bool drawn = show ? row >= 8 - done : row < done;
        return drawn ? to(x, y) : OldPixel(x, y);
      };
      ASSERT_EQ(Compare(frames[i], expected), "") << "step " << i;
    }
  }
}

// The expected picture as a function of both sources, so that one expression can read a pixel from
// another place, as the scrolling effects need. For an erase, `n` is black.
struct SplitCase {
  uint8_t kind;
  bool show;
  // The picture at step 20 of 40, given the old (o) and new (n) pictures.
  std::function<uint16_t(const PixelFn& o, const PixelFn& n, int x, int y)> at_step_20;
};

TEST_F(TransitionsTest, MovingEffectsShowTheRightSplitHalfWay) {
  const std::vector<SplitCase> cases = {
      // Bands: every sixth row from the top, interleaved with every sixth
      // from the bottom, three rows each.
      {5, true,
       [](auto& o, auto& n, int x, int y) {
         // By step 20, 21 bands have come from each side, one for each of the steps 0 to 20. From
         // the top the last is rows 120 to 122 (20 * 6 + 2), from the bottom rows 117 to 119, so
         // the two sets overlap around the middle.
         return (y % 6 < 3 && y <= 122) || (y % 6 >= 3 && y >= 117) ? n(x, y) : o(x, y);
       }},
      {6, true,
       [](auto& o, auto& n, int x, int y) {
         // The same with columns: 21 bands of four from each side, the last ones being 160 to 163
         // and 156 to 159.
         return (x % 8 < 4 && x <= 163) || (x % 8 >= 4 && x >= 156) ? n(x, y) : o(x, y);
       }},
      // Box closing: a frame 63 rows and 84 columns deep from each edge.
      {7, true,
       [](auto& o, auto& n, int x, int y) { return y < 63 || y >= 180 || x < 84 || x >= 240 ? n(x, y) : o(x, y); }},
      // Box growing: the centre 160 x 120.
      {8, true,
       [](auto& o, auto& n, int x, int y) { return x >= 80 && x < 240 && y >= 60 && y < 180 ? n(x, y) : o(x, y); }},
      {8, false,
       [](auto& o, auto& n, int x, int y) { return x >= 80 && x < 240 && y >= 60 && y < 180 ? n(x, y) : o(x, y); }},
      // Scrolls: half of each picture.
      {9, true, [](auto& o, auto& n, int x, int y) { return y < 120 ? o(x, y + 120) : n(x, y - 120); }},
      {9, false, [](auto& o, auto& n, int x, int y) { return y < 120 ? o(x, y + 120) : n(x, y - 120); }},
      {10, true, [](auto& o, auto& n, int x, int y) { return y < 120 ? n(x, y + 120) : o(x, y - 120); }},
      {11, true, [](auto& o, auto& n, int x, int y) { return x < 160 ? o(x + 160, y) : n(x - 160, y); }},
      {12, true, [](auto& o, auto& n, int x, int y) { return x < 160 ? n(x + 160, y) : o(x - 160, y); }},
      {12, false, [](auto& o, auto& n, int x, int y) { return x < 160 ? n(x + 160, y) : o(x - 160, y); }},
      // Vertical split: the new halves close in from top and bottom, or the
      // old halves part from the middle.
      {13, true,
       [](auto& o, auto& n, int x, int y) { return y < 60     ? n(x, y + 60)
                                                   : y >= 180 ? n(x, y - 60)
                                                              : o(x, y); }},
      {13, false,
       [](auto& o, auto& n, int x, int y) { return y < 60     ? o(x, y + 60)
                                                   : y >= 180 ? o(x, y - 60)
                                                              : n(x, y); }},
      {14, true,
       [](auto& o, auto& n, int x, int y) { return x < 80     ? n(x + 80, y)
                                                   : x >= 240 ? n(x - 80, y)
                                                              : o(x, y); }},
      {14, false,
       [](auto& o, auto& n, int x, int y) { return x < 80     ? o(x + 80, y)
                                                   : x >= 240 ? o(x - 80, y)
                                                              : n(x, y); }},
      // Quadrants: a corner of each quarter shows, 80 x 60.
      {15, true,
       [](auto& o, auto& n, int x, int y) {
         // The four corners together show the middle 160 x 120 of the new picture: x 0 to 79 reads
         // columns 80 to 159, and x 240 to 319 reads 160 to 239. The rows work the same way with
         // 60.
         if ((x < 80 || x >= 240) && (y < 60 || y >= 180)) return n(x < 80 ? x + 80 : x - 80, y < 60 ? y + 60 : y - 60);
         return o(x, y);
       }},
      {15, false,
       [](auto& o, auto& n, int x, int y) {
         // The reverse for an erase: the corners hold the middle of the old picture, and the cross
         // between them is already black.
         if ((x < 80 || x >= 240) && (y < 60 || y >= 180)) return o(x < 80 ? x + 80 : x - 80, y < 60 ? y + 60 : y - 60);
         return n(x, y);
       }},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.show ? " show" : " erase"));
    const PixelFn o = OldPixel;
    const PixelFn n = c.show ? PixelFn(NewPixel) : PixelFn(Black);
    if (c.show) {
      Show(c.kind);
    } else {
      Erase(c.kind);
    }
    ASSERT_EQ(frames.size(), 41u);
    EXPECT_EQ(Compare(frames[20], [&](int x, int y) { return c.at_step_20(o, n, x, y); }), "");
  }
}

TEST_F(TransitionsTest, ZoomOnTheScreenCentreEndsOnTheNewPicture) {
  Show(
      16, [](int, int) { return uint16_t{0xFFFF}; }, Coded);
  ASSERT_EQ(frames.size(), 41u);
  EXPECT_EQ(Compare(frames[0], [](int, int) { return uint16_t{0xFFFF}; }), "");
  // Half-way: the middle half of the new picture's width, doubled.
  const Picture& mid = frames[20];
  // Columns 80 to 239 are 160 source columns stretched over 320, so each one appears twice: pixels
  // 0 and 1 show column 80, pixel 2 shows 81.
  EXPECT_EQ(CodedX(mid[0]), 80);
  EXPECT_EQ(CodedX(mid[kW - 1]), 239);
  EXPECT_EQ(CodedX(mid[1]), 80);
  EXPECT_EQ(CodedX(mid[2]), 81);
  EXPECT_EQ(Compare(frames[40], Coded), "");
}

TEST_F(TransitionsTest, ZoomOnThePlayerNearTheEdgesStaysInsideThePicture) {
  // A set flag demands that the edge is kept at every checked step; a cleared one checks nothing
  // about that edge.
  struct Focus {
    int x, y;
    bool left, top, right, bottom;  // edges the zoom must keep to
  };
  const std::vector<Focus> foci = {
      {0, 8, true, true, false, false},       {8, 128, false, false, false, false},
      {-64, -64, true, true, false, false},   {400, 400, false, false, true, true},
      {1000, 1000, false, false, true, true}, {160, 128, false, false, false, false},
  };
  // The fixture starts in the title scene, where the zoom test above centres on the screen. The
  // field scene together with a host that answers Focus makes the zoom follow the given point,
  // even one outside the picture.
  system.Scene = kSceneField;
  testing::TTestHost host;
  for (const Focus& f : foci) {
    host.Focus = [f](int& x, int& y) {
      x = f.x;
      y = f.y;
      return true;
    };
    for (bool show : {true, false}) {
      SCOPED_TRACE("focus " + std::to_string(f.x) + "," + std::to_string(f.y) + (show ? " show" : " erase"));
      // Only the coded picture has x below 320: any other pixel would be
      // read from outside it (or left over from before).
      if (show) {
        Show(
            16, [](int, int) { return uint16_t{0xFFFF}; }, Coded);
      } else {
        Erase(16, Coded);
      }
      ASSERT_EQ(frames.size(), 41u);
      // A show skips step 0, which is still the white starting picture and would decode to x =
      // 511. An erase is checked up to step 39.
      const int first = show ? 1 : 0, last = show ? 40 : 39;
      for (int i = first; i <= last; ++i) {
        const Picture& frame = frames[i];
        for (const uint16_t p : frame) ASSERT_LT(CodedX(p), kW) << "step " << i;
        if (f.left) {
          for (int y = 0; y < kH; ++y) ASSERT_EQ(CodedX(frame[y * kW]), 0) << "step " << i;
        }
        if (f.right) {
          for (int y = 0; y < kH; ++y) ASSERT_EQ(CodedX(frame[y * kW + kW - 1]), kW - 1) << "step " << i;
        }
        if (f.top) {
          for (int x = 0; x < kW; ++x) ASSERT_EQ(CodedY(frame[x]), 0) << "step " << i;
        }
        if (f.bottom) {
          // 238 and not 239, because the coded picture keeps only half of y.
          for (int x = 0; x < kW; ++x) ASSERT_EQ(CodedY(frame[(kH - 1) * kW + x]), 238) << "step " << i;
        }
      }
    }
  }
}

TEST_F(TransitionsTest, MosaicGrowsFromBlocksToTheExactPicture) {
  const auto distinct = [](const Picture& p) { return std::set<uint16_t>(p.begin(), p.end()).size(); };
  Show(17);
  ASSERT_EQ(frames.size(), 41u);
  // Blocks of 41 x 41: at most 9 across and 7 down.
  EXPECT_LE(distinct(frames[0]), 63u);
  // Smaller blocks let more of the picture's colours through, so the count has to grow from step
  // 10 to step 30.
  EXPECT_GT(distinct(frames[30]), distinct(frames[10]));
  EXPECT_EQ(Compare(frames[40], NewPixel), "");

  Erase(17);
  // Erasing runs the other way: the exact old picture first, the coarsest blocks last.
  EXPECT_EQ(Compare(frames[0], OldPixel), "");
  EXPECT_LE(distinct(frames[40]), 63u);
}

// The shift of each row of `frame` against the rows of `source`, or a
// value above 300 when the row is no shifted copy.
std::vector<int> RowShifts(const Picture& frame, const PixelFn& source) {
  std::vector<int> shifts;
  for (int y = 0; y < kH; ++y) {
    int found = 999;
    for (int c = -100; c <= 100 && found == 999; ++c) {
      bool match = true;
      for (int x = 0; x < kW && match; ++x) {
        const int from = x + c;
        const uint16_t want = from >= 0 && from < kW ? source(from, y) : 0;
        match = frame[y * kW + x] == want;
      }
      if (match) found = c;
    }
    shifts.push_back(found);
  }
  return shifts;
}

TEST_F(TransitionsTest, WaveShiftsRowsLessAndLess) {
  Show(18);
  ASSERT_EQ(frames.size(), 41u);
  for (int step : {0, 20, 40}) {
    SCOPED_TRACE("step " + std::to_string(step));
    // Falls from 41 at step 0 through 21 to 1 at step 40. The limit is twice that, so 82, 42 and 2
    // pixels; even the last frame is still slightly shifted.
    const int strength = 41 - step;
    const std::vector<int> shifts = RowShifts(frames[step], NewPixel);
    int largest = 0;
    for (int c : shifts) {
      ASSERT_LE(std::abs(c), 2 * strength);
      largest = std::max(largest, std::abs(c));
    }
    // A wave, not a slide: rows move by different amounts.
    EXPECT_GT(std::set<int>(shifts.begin(), shifts.end()).size(), 2u);
    // Some row must come within a pixel of the limit, or a wave that is too weak would pass as
    // well.
    EXPECT_GE(largest, 2 * strength - 1);
  }
  Erase(18);
  const std::vector<int> shifts = RowShifts(frames[0], OldPixel);
  // The erasing wave starts at its weakest, at most 2 pixels, and grows from there.
  for (int c : shifts) ASSERT_LE(std::abs(c), 2);
}

TEST_F(TransitionsTest, KeyPressedDuringATransitionIsNotNewAfterwards) {
  // The order matters, as each run starts at the brightness the one before it left. ShowScreen(0)
  // cross-fades after ShowScreen(1) but fades in after EraseScreen(0), and FadeIn(3) has frames to
  // run only because FadeOut(3) went before.
  const std::vector<std::pair<std::string, std::function<void(TLcfScene&)>>> runs = {
      {"ShowScreen(1)", [](TLcfScene& s) { s.ShowScreen(1); }},
      {"ShowScreen(0) cross-fade", [](TLcfScene& s) { s.ShowScreen(0); }},
      {"EraseScreen(0)", [](TLcfScene& s) { s.EraseScreen(0); }},
      {"ShowScreen(0) fade-in", [](TLcfScene& s) { s.ShowScreen(0); }},
      {"EraseScreen(4)", [](TLcfScene& s) { s.EraseScreen(4); }},
      {"ShowScreen(20)", [](TLcfScene& s) { s.ShowScreen(20); }},
      {"Flash", [](TLcfScene& s) { s.Flash(); }},
      {"FadeOut(3)", [](TLcfScene& s) { s.FadeOut(3); }},
      {"FadeIn(3)", [](TLcfScene& s) { s.FadeIn(3); }},
  };
  PictureScene scene(NewPixel);
  for (const auto& [name, run] : runs) {
    SCOPED_TRACE(name);
    Capture();
    OnFrame = [this](int frame) {
      if (frame == 5) platform.InjectKey(platform::Key::Return, true);
    };
    run(scene);
    OnFrame = nullptr;
    // The key goes down at frame 5, so a shorter run would never have pressed it and the checks
    // below would mean nothing.
    ASSERT_GT(frames.size(), 5u);
    // The next frame of the game: the key is held, but not new.
    platform.AdvanceClock(kFrameMs);
    input.UpdateInput();
    EXPECT_TRUE(input.Pressed().Has(KeyDecision));
    // The press must have been taken in during the transition; otherwise this first update
    // afterwards would report it as new and the next scene would act on it.
    EXPECT_FALSE(input.Triggered().Has(KeyDecision));
    EXPECT_FALSE(input.Repeated().Has(KeyDecision));
    platform.InjectKey(platform::Key::Return, false);
    platform.AdvanceClock(kFrameMs);
    // An update with the key up, so that the next run starts from a released key.
    input.UpdateInput();
  }
  // Pressed after a transition, a key is new as usual.
  scene.ShowScreen(1);
  platform.InjectKey(platform::Key::Return, true);
  platform.AdvanceClock(kFrameMs);
  input.UpdateInput();
  EXPECT_TRUE(input.Triggered().Has(KeyDecision));
}

TEST_F(TransitionsTest, EffectsAreNotDrawnWhenFarBehindButStillTakeTheirFrames) {
  // The display runs 16 frames behind throughout: every frame takes a frame
  // time, but the lag never shrinks. The moving effects present nothing;
  // those that add up step by step still draw every step.
  PictureScene scene(NewPixel);
  OnFrame = [this](int) { platform.AdvanceClock(kFrameMs - 1); };  // the wait sleeps 1 ms itself
  for (uint8_t kind : {uint8_t{9}, uint8_t{16}, uint8_t{17}, uint8_t{5}, uint8_t{1}}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    Paint(display.Board(), OldPixel);
    // Restarting the frame clock first makes the lag exactly the 16 frames added next, whatever
    // the previous kind left behind.
    display.ResetFrameClock();
    platform.AdvanceClock(16 * kFrameMs);
    const int before = platform.PresentCount();
    Capture();
    scene.ShowScreen(kind);
    EXPECT_EQ(frames.size(), 41u);
    EXPECT_EQ(display.FrameLag(), 16);
    EXPECT_EQ(platform.PresentCount() - before, 0);
    // Nothing was presented, so `frames` can't show the result and the board itself is read. These
    // two kinds build on what earlier steps drew, so a skipped step would leave old pixels behind.
    if (kind == 5 || kind == 1) {
      EXPECT_EQ(Compare(Make([this](int x, int y) { return display.Board().Pixel(x, y); }), NewPixel), "");
    }
  }
  OnFrame = nullptr;
}

}  // namespace
}  // namespace zorv
