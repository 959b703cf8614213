/*
 * Gives each window test its own game objects and moves it on frame by frame. SetUp lends the
 * objects to the shared `Game()`, and TearDown takes them back. Tap and Run both go through
 * NextFrame, so `Update` follows freshly latched input.
 */
#include "windows/WindowTestSupport.h"

#include "data/DataBaseObj.h"
#include "graphics/SystemGraphicMaker.h"
#include "scenebase/GameContext.h"

namespace zorv::test {

void WindowFixture::SetUp() {
  DataBase().Reset();
  display_ = std::make_unique<TAuroraDraw>(platform_);
  input_ = std::make_unique<TMultiInput>(platform_);
  system_ = std::make_unique<TLcfgSystem>();
  graphic_ = std::make_shared<TLcfSystemGraphic>();
  graphic_->SystemSheet().LoadFromBitmap(MakeSystemBitmap());
  graphic_->System2Sheet().LoadFromBitmap(MakeSystem2Bitmap());
  graphic_->SetBoard(&display_->Board());
  TGameContext& game = Game();
  game.Display = display_.get();
  game.Input = input_.get();
  game.System = system_.get();
  game.SystemGraphic = graphic_;
  NextFrame();
}

void WindowFixture::TearDown() {
  // Cleared first, so the shared state is not left pointing at objects the resets destroy.
  Game() = TGameContext{};
  input_.reset();
  system_.reset();
  display_.reset();
  DataBase().Reset();
}

void WindowFixture::NextFrame() {
  platform_.AdvanceClock(1000.0 / 60.0);
  input_->UpdateInput();
}

void WindowFixture::Tap(platform::Key key, TLcfWindow& window) {
  platform_.InjectKey(key, true);
  NextFrame();
  window.Update();
  // The release gets its own frame, so a second Tap starts from a key latched as up.
  platform_.InjectKey(key, false);
  NextFrame();
  window.Update();
}

void WindowFixture::Run(TLcfWindow& window, int frames, bool draw) {
  for (int i = 0; i < frames; ++i) {
    NextFrame();
    window.Update();
    if (draw) window.Draw();
  }
}

}  // namespace zorv::test
