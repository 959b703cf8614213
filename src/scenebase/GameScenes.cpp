/*
 * Runs the screen transitions of a scene as blocking loops over the display's one board.
 * ShowScreen and EraseScreen first take snapshots of the outgoing and incoming pictures, then
 * RunTransition builds each step on the board from those two snapshots. The plain fades work
 * differently: they change only the board's brightness and call the scene's Draw on the way. The
 * brightness left behind by one transition matters to the next, because it decides whether a fade
 * kind blends two pictures or rises from the dark.
 */
#include "scenebase/GameScenes.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "data/Random.h"
#include "graphics/AuroraDraw.h"
#include "input/MultiInput.h"
#include "platform/Platform.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

constexpr int kWidth = platform::kScreenWidth;
constexpr int kHeight = platform::kScreenHeight;
// Steps run from 0 to 40, and step 40 is the finished picture: 6 * 40 = 240 rows, 8 * 40 = 320
// columns.
constexpr int kSteps = 41;
constexpr TRect kWhole{0, 0, kWidth, kHeight};

TAuroraDraw& Display() { return *Game().Display; }
TAuroraBoard& Board() { return Game().Display->Board(); }

// False once the lag reaches half the allowed maximum. Callers then skip drawing but still wait
// and count the step, so a slow machine loses pictures and not time.
bool OnSchedule() { return Display().FrameLag() < Display().MaxLag() / 2; }

void FlushInput() {
  if (Game().Input != nullptr) Game().Input->FlushInput();
}

// Rows first..last (inclusive) of `source` onto the board at their own place.
void CopyRows(const TAuroraBoard& source, int first, int last) {
  // The rectangle's bottom is exclusive, hence last + 1.
  Board().CopyBoard(0, first, {0, first, kWidth, last + 1}, source);
}

void CopyColumns(const TAuroraBoard& source, int first, int last) {
  Board().CopyBoard(first, 0, {first, 0, last + 1, kHeight}, source);
}

// The 4800 blocks of 4 x 4 pixels in the order a dissolve uncovers them.
std::vector<uint16_t> DissolveOrder(uint8_t kind) {
  std::vector<uint16_t> order(4800);
  std::iota(order.begin(), order.end(), uint16_t{0});
  if (kind == kTransitionDissolveUp) std::reverse(order.begin(), order.end());
  if (kind == kTransitionDissolve) {
    for (int p = 0; p < 4800; ++p) std::swap(order[p], order[Random(4800)]);
  } else {
    // Each entry swaps with one at most 800 places away, so the ragged front still travels down,
    // or up after the reversal. Starting at 800 and stopping before 4000 keeps the partner inside
    // the array: 0 to 1599 for the first p, 3199 to 4798 for the last.
    for (int p = 800; p < 4000; ++p) std::swap(order[p], order[p - 800 + Random(1600)]);
  }
  return order;
}

}  // namespace

TLcfScene::TLcfScene() : OldScreen(kWidth, kHeight), NewScreen(kWidth, kHeight) {}

void TLcfScene::Reset() {
  OldScreen.Clear();
  NewScreen.Clear();
}

void TLcfScene::RenderFrame() {
  if (OnSchedule()) {
    Draw();
    Display().Flip();
  }
  Display().WaitFrame();
}

// Moves the brightness towards 0 or 100 and clamps it there. The level is kept as a double because
// rounding after each addition would lose small steps: 0 + 0.4 would round back to 0 for ever.
// With a step of 3, going from 100 to 0 takes 34 frames.
void TLcfScene::Fade(double step, int target) {
  TAuroraBoard& board = Board();
  const bool up = target == 100;
  const auto unfinished = [&] { return up ? board.Brightness < 100 : board.Brightness > 0; };
  if (step > 0) {
    double level = board.Brightness;
    while (unfinished()) {
      level += up ? step : -step;
      const int rounded = static_cast<int>(std::nearbyint(level));
      board.Brightness = up ? std::min(rounded, 100) : std::max(rounded, 0);
      RenderFrame();
    }
  } else if (unfinished()) {
    // A step that never arrives would fade forever.
    board.Brightness = target;
  }
  // RenderFrame may have skipped the last frames for lag, so the final level is presented here
  // unconditionally.
  Draw();
  Display().Flip();
  FlushInput();
}

void TLcfScene::FadeIn(double step) { Fade(step, 100); }

void TLcfScene::FadeOut(double step) { Fade(step, 0); }

void TLcfScene::Flash() {
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 10; ++i) {
      // Falls from 200 to 110 in each round; the level of 100 is set only after both.
      Board().Brightness = 200 - 10 * i;
      RenderFrame();
    }
  }
  Board().Brightness = 100;
  Draw();
  Display().Flip();
  FlushInput();
}

void TLcfScene::ShowScreen(uint8_t kind) {
  TAuroraBoard& board = Board();
  // The fade kind keeps the current brightness, since RunTransition chooses between cross-fade and
  // fade-in by it.
  if (kind != kTransitionFade) board.Brightness = 100;
  OldScreen.CopyBoard(0, 0, kWhole, board);
  // Draw can only paint onto the board, so the new picture is made there, saved, and the old one
  // put back. Nothing is presented in between, so the new picture does not show early.
  Draw();
  NewScreen.CopyBoard(0, 0, kWhole, board);
  board.CopyBoard(0, 0, kWhole, OldScreen);
  RunTransition(true, kind);
  FlushInput();
}

void TLcfScene::EraseScreen(uint8_t kind) {
  TAuroraBoard& board = Board();
  Draw();
  OldScreen.CopyBoard(0, 0, kWhole, board);
  NewScreen.Clear();
  RunTransition(false, kind);
  // Set only after the effect, which has to be visible. The scene is then drawn but not presented;
  // a later fade-in starts from this 0.
  board.Brightness = 0;
  Draw();
  FlushInput();
}

void TLcfScene::CrossFade() {
  TAuroraBoard& board = Board();
  for (int i = 0; i < kSteps; ++i) {
    if (OnSchedule()) {
      const int w = static_cast<int>(std::nearbyint(6.4 * i));
      // The weights add up to 257, and the shift by 8 drops the excess. Step 0 gives 256 and 1,
      // which is exactly the old picture; step 20 gives 128 and 129; step 40 gives 0 and 257,
      // exactly the new one.
      const int h = 256 - w, n_weight = 257 - h;
      for (int y = 0; y < kHeight; ++y) {
        const uint16_t* o_row = OldScreen.Row(y);
        const uint16_t* n_row = NewScreen.Row(y);
        uint16_t* out = board.Row(y);
        for (int x = 0; x < kWidth; ++x) {
          const int o = o_row[x], n = n_row[x];
          const int r = (h * (o >> 11) + n_weight * (n >> 11)) >> 8;
          const int g = (h * ((o >> 5) & 63) + n_weight * ((n >> 5) & 63)) >> 8;
          const int b = (h * (o & 31) + n_weight * (n & 31)) >> 8;
          out[x] = Rgb565(r, g, b);
        }
      }
      Display().Flip();
    }
    Display().WaitFrame();
  }
  FlushInput();
}

void TLcfScene::Mosaic(const TAuroraBoard& source, int size) {
  // Shifts the block grid at random on each call, by the same amount on both axes. With size 4 and
  // k = 2, columns 2 to 5 all read source column 2, and columns 0 and 1 are clamped to 0. Size 1
  // gives k = 0 and an unchanged picture.
  const int k = Random(size) + size / 2;
  int columns[kWidth];
  for (int x = 0; x < kWidth; ++x) columns[x] = std::clamp(size * ((x + k) / size) - size / 2, 0, kWidth - 1);
  TAuroraBoard& board = Board();
  for (int y = 0; y < kHeight; ++y) {
    const uint16_t* in = source.Row(std::clamp(size * ((y + k) / size) - size / 2, 0, kHeight - 1));
    uint16_t* out = board.Row(y);
    for (int x = 0; x < kWidth; ++x) out[x] = in[columns[x]];
  }
}

void TLcfScene::Wave(const TAuroraBoard& source, int strength) {
  const auto& sine = SineTable();
  TAuroraBoard& board = Board();
  for (int y = 0; y < kHeight; ++y) {
    // The shift repeats every 32 rows, as 8 * 32 = 256. Strength both widens the swing and moves
    // the phase, so the waves travel as it changes.
    const int c = static_cast<int>(std::nearbyint(sine[(16 * strength + 8 * y) % 256] * 2 * strength));
    const uint16_t* in = source.Row(y);
    uint16_t* out = board.Row(y);
    for (int x = 0; x < kWidth; ++x) {
      const int from = x + c;
      out[x] = from >= 0 && from < kWidth ? in[from] : 0;
    }
  }
}

void TLcfScene::Zoom(bool show, int i) {
  int fx = kWidth / 2, fy = kHeight / 2;
  if (Game().System != nullptr && Game().System->Scene == kSceneField) {
    int x = 0, y = 0;
    if (Game().Host->PlayerScreenFocus(x, y)) {
      fx = x;
      fy = y;
    }
  }
  // Aims 8 pixels above the focus, whose y is a bottom edge.
  const int focus_y = fy - 8;
  TRect source;
  if (show) {
    // The source grows from an empty rectangle at the focus to the whole picture, its centre
    // sliding to (160, 120). With fx = 80 and i = 20, x is 106 and left is 26, for a width of 160.
    // The clamps keep the rectangle inside the picture.
    const int x = ((40 - i) * 2 * fx + 160 * i) / (80 - i);
    const int y = ((40 - i) * 2 * focus_y + 120 * i) / (80 - i);
    const int left = std::clamp(x - 4 * i, 0, kWidth - 8 * i);
    const int top = std::clamp(y - 3 * i, 0, kHeight - 6 * i);
    source = {left, top, left + 8 * i, top + 6 * i};
    Board().StretchBoard(kWhole, NewScreen, source);
  } else {
    // The same path backwards: the whole picture at i = 0, an empty rectangle at the focus at i =
    // 40.
    const int x = (2 * i * fx + 160 * (40 - i)) / (40 + i);
    const int y = (2 * i * focus_y + 120 * (40 - i)) / (40 + i);
    const int left = std::clamp(x - 160 + 4 * i, 0, 8 * i);
    const int top = std::clamp(y - 120 + 3 * i, 0, 6 * i);
    source = {left, top, left + kWidth - 8 * i, top + kHeight - 6 * i};
    Board().StretchBoard(kWhole, OldScreen, source);
  }
}

void TLcfScene::RunTransition(bool show, uint8_t kind) {
  TAuroraBoard& board = Board();
  const TAuroraBoard& O = OldScreen;
  const TAuroraBoard& N = NewScreen;
  if (kind == kTransitionInstant) {
    board.CopyBoard(0, 0, kWhole, N);
    Display().Flip();
    return;
  }
  if (kind == kTransitionFade) {
    if (!show) {
      FadeOut(3);
    } else if (board.Brightness > 99) {
      CrossFade();
    } else {
      FadeIn(3);
    }
    return;
  }
  std::vector<uint16_t> order;
  if (kind >= kTransitionDissolve && kind <= kTransitionDissolveUp) order = DissolveOrder(kind);

  for (int i = 0; i < kSteps; ++i) {
    // Kinds 1 to 8 add to the previous steps, so they draw whatever the lag.
    switch (kind) {
      case kTransitionDissolve:
      case kTransitionDissolveDown:
      case kTransitionDissolveUp:
        if (i < 40) {
          // 120 blocks a step use up all 4800 in 40 steps, so the last step adds none. Block 4799
          // lies at (316, 236).
          for (int p = 120 * i; p < 120 * i + 120; ++p) {
            const int x = order[p] % 80 * 4, y = order[p] / 80 * 4;
            board.CopyBoard(x, y, {x, y, x + 4, y + 4}, N);
          }
        }
        break;
      case kTransitionBlinds:
        for (int s = 0; s < 60; ++s) {
          // Each band of 8 rows gains one row every five steps, from its bottom up when showing
          // and from its top down when erasing.
          const int y = show ? 8 * s + 7 - i / 5 : 8 * s + i / 5;
          CopyRows(N, y, y);
        }
        break;
      case kTransitionBandsVertical:
        // Bands of three rows run down from the top while others run up from the bottom. The
        // second set starts at rows that are 3 modulo 6, so it fills exactly the gaps of the
        // first.
        CopyRows(N, 6 * i, 6 * i + 2);
        CopyRows(N, 237 - 6 * i, 239 - 6 * i);
        break;
      case kTransitionBandsHorizontal:
        CopyColumns(N, 8 * i, 8 * i + 3);
        CopyColumns(N, 316 - 8 * i, 319 - 8 * i);
        break;
      case kTransitionBoxClose:
        CopyRows(N, 3 * i, 3 * i + 2);
        CopyRows(N, 240 - 3 * i, 242 - 3 * i);
        CopyColumns(N, 4 * i, 4 * i + 3);
        CopyColumns(N, 320 - 4 * i, 323 - 4 * i);
        break;
      case kTransitionBoxOpen:
        board.CopyBoard(160 - 4 * i, 120 - 3 * i, {160 - 4 * i, 120 - 3 * i, 160 + 4 * i, 120 + 3 * i}, N);
        break;
      default:
        break;
    }
    // The kinds below rebuild the whole picture from i alone, so a late step can be left out and
    // the next one catches up.
    if (OnSchedule()) {
      switch (kind) {
        case kTransitionScrollUp:
          board.CopyBoard(0, -6 * i, kWhole, O);
          board.CopyBoard(0, 240 - 6 * i, kWhole, N);
          break;
        case kTransitionScrollDown:
          board.CopyBoard(0, 6 * i - 240, kWhole, N);
          board.CopyBoard(0, 6 * i, kWhole, O);
          break;
        case kTransitionScrollLeft:
          board.CopyBoard(-8 * i, 0, kWhole, O);
          board.CopyBoard(320 - 8 * i, 0, kWhole, N);
          break;
        case kTransitionScrollRight:
          board.CopyBoard(8 * i - 320, 0, kWhole, N);
          board.CopyBoard(8 * i, 0, kWhole, O);
          break;
        case kTransitionSplitVertical:
          if (show) {
            board.CopyBoard(0, 3 * i - 120, {0, 0, 320, 120}, N);
            board.CopyBoard(0, 240 - 3 * i, {0, 120, 320, 240}, N);
            // The strip of the old picture not yet covered shrinks from both sides and is empty at
            // i = 40.
            board.CopyBoard(0, 3 * i, {0, 3 * i, 320, 240 - 3 * i}, O);
          } else {
            board.CopyBoard(0, -3 * i, {0, 0, 320, 120}, O);
            board.CopyBoard(0, 120 + 3 * i, {0, 120, 320, 240}, O);
            board.CopyBoard(0, 120 - 3 * i, {0, 120 - 3 * i, 320, 120 + 3 * i}, N);
          }
          break;
        case kTransitionSplitHorizontal:
          if (show) {
            board.CopyBoard(4 * i - 160, 0, {0, 0, 160, 240}, N);
            board.CopyBoard(320 - 4 * i, 0, {160, 0, 320, 240}, N);
            board.CopyBoard(4 * i, 0, {4 * i, 0, 320 - 4 * i, 240}, O);
          } else {
            board.CopyBoard(-4 * i, 0, {0, 0, 160, 240}, O);
            board.CopyBoard(160 + 4 * i, 0, {160, 0, 320, 240}, O);
            board.CopyBoard(160 - 4 * i, 0, {160 - 4 * i, 0, 160 + 4 * i, 240}, N);
          }
          break;
        case kTransitionQuadrants:
          if (show) {
            board.CopyBoard(0, 0, kWhole, O);
            board.CopyBoard(4 * i - 160, 3 * i - 120, {0, 0, 160, 120}, N);
            board.CopyBoard(320 - 4 * i, 3 * i - 120, {160, 0, 320, 120}, N);
            board.CopyBoard(4 * i - 160, 240 - 3 * i, {0, 120, 160, 240}, N);
            board.CopyBoard(320 - 4 * i, 240 - 3 * i, {160, 120, 320, 240}, N);
          } else {
            board.CopyBoard(0, 0, kWhole, N);
            board.CopyBoard(-4 * i, -3 * i, {0, 0, 160, 120}, O);
            board.CopyBoard(160 + 4 * i, -3 * i, {160, 0, 320, 120}, O);
            board.CopyBoard(-4 * i, 120 + 3 * i, {0, 120, 160, 240}, O);
            board.CopyBoard(160 + 4 * i, 120 + 3 * i, {160, 120, 320, 240}, O);
          }
          break;
        case kTransitionZoom:
          Zoom(show, i);
          break;
        case kTransitionMosaic:
          // Showing counts the size down from 41 to 1, ending on the undistorted new picture;
          // erasing counts up from 1 and distorts only the old one.
          Mosaic(show ? N : O, show ? 41 - i : i + 1);
          break;
        case kTransitionWave:
          Wave(show ? N : O, show ? 41 - i : i + 1);
          break;
        default:
          break;
      }
      Display().Flip();
    }
    Display().WaitFrame();
  }
}

}  // namespace zorv
