/*
 * Works as a two-step scene: the first Update after a Reset loads the picture and fades in, later
 * ones wait for a key. The started_ flag separates the two and also keeps Draw idle until there is
 * something to show.
 */
#include "scenes/LS_GameOver.h"

#include <optional>
#include <string>

#include "assets/AssetLookup.h"
#include "data/DataBaseObj.h"
#include "graphics/AuroraDraw.h"
#include "graphics/AuroraImage.h"
#include "input/MultiInput.h"
#include "platform/Platform.h"
#include "scenebase/GameContext.h"

namespace zorv {

void TLcfGameOverScene::Reset() {
  TLcfScene::Reset();
  started_ = false;
  picture_.Clear();
}

void TLcfGameOverScene::Update() {
  if (!started_) {
    picture_.AutoSize = false;
    picture_.SetSize(platform::kScreenWidth, platform::kScreenHeight);
    // An empty name leaves the screen black; a name that is not found is
    // an error like a picture that cannot be read.
    const std::string& name = DataBase().System.GameOverName;
    if (!name.empty()) {
      const std::optional<std::string> path = GameAssets().TryFindAsset(name, "GameOver", TExtensionList::kPictures);
      if (!path) throw EAuroraFileOpenError("Cannot open file \"GameOver\\" + name + "\". No such file or directory");
      picture_.LoadFromFile(*path, true);
    } else {
      picture_.Clear();
    }
    // Set after loading, so when the file is not found and the exception leaves Update, the next
    // call tries to load again.
    started_ = true;
    FadeIn(1);
  }
  if (Game().Input == nullptr) return;
  const TKeySet keys = Game().Input->Triggered();
  if (keys.Has(KeyDecision) || keys.Has(KeyCancel)) {
    FadeOut(1);
    // Clears started_, so entering the scene again loads the picture afresh.
    Reset();
    Game().Display->RequestReset();
  }
}

void TLcfGameOverScene::Draw() {
  if (!started_) return;
  TAuroraBoard& board = Game().Display->Board();
  board.Clear();
  board.Draw(0, 0, picture_.BoundsRect(), picture_);
}

}  // namespace zorv
