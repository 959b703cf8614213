// A window with a page of text, redrawn and drawn onto the board every
// iteration, beside the floor of copying a whole board (153,600 bytes).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "graphics/AuroraDraw.h"
#include "graphics/GR_System.h"
#include "graphics/SystemGraphicMaker.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"
#include "windows/GameWindows.h"

namespace zorv {
namespace {

class TPageWindow : public TLcfWindow {
 public:
  void DrawItem(int x, int y, int index) override {
    DrawString(x, y, false, index % 3, Lines[static_cast<size_t>(index)]);
  }
  std::vector<std::string> Lines;
};

// The game objects a window needs, headless.
struct TWindowWorld {
  TWindowWorld() : display(platform) {
    DataBase().Reset();
    graphic = std::make_shared<TLcfSystemGraphic>();
    graphic->SystemSheet().LoadFromBitmap(test::MakeSystemBitmap());
    graphic->SetBoard(&display.Board());
    Game().Display = &display;
    Game().System = &system;
    Game().SystemGraphic = graphic;
  }
  ~TWindowWorld() { Game() = TGameContext{}; }

  platform::HeadlessPlatform platform;
  TAuroraDraw display;
  TLcfgSystem system;
  std::shared_ptr<TLcfSystemGraphic> graphic;
};

void BM_CopyBaseline(benchmark::State& state) {
  std::vector<uint16_t> source(320 * 240, 0x1234), target(320 * 240);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), target.size() * sizeof(uint16_t));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 153600);
}
BENCHMARK(BM_CopyBaseline);

// Twelve lines of Japanese and ASCII text (about 300 glyphs), the cursor on
// one of them: the window is refreshed, which draws every glyph with its
// shadow, and drawn onto the board.
void SetUpPage(TPageWindow& window) {
  const std::string japanese =
      "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81\x41\x8A\xBF\x8E\x9A\x82\xC6"
      "\x83\x4A\x83\x5E\x83\x4A\x83\x69\x82\xCC\x95\xB6\x81\x42";
  for (int i = 0; i < 12; ++i) {
    window.Lines.push_back(i % 2 == 0 ? japanese + " HP 100/200" : "The quick brown fox jumps over 12 dogs.");
  }
  window.Setup(16, 12, 288, 216, false);
  window.ItemCount = 12;
  window.SetCursor(3);
  window.SetActive(true);
}

void BM_TextWindowPage(benchmark::State& state) {
  TWindowWorld world;
  TPageWindow window;
  SetUpPage(window);
  for (auto _ : state) {
    window.Refresh();
    window.Draw();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TextWindowPage);

// The two halves: composing the page, and drawing the composed window.
void BM_TextWindowRefresh(benchmark::State& state) {
  TWindowWorld world;
  TPageWindow window;
  SetUpPage(window);
  for (auto _ : state) {
    window.Refresh();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TextWindowRefresh);

void BM_TextWindowDraw(benchmark::State& state) {
  TWindowWorld world;
  TPageWindow window;
  SetUpPage(window);
  for (auto _ : state) {
    window.Draw();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TextWindowDraw);

}  // namespace
}  // namespace zorv
