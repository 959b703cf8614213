/*
 * Runs the name input from opening to the return to the map. The first Update calls Start, which
 * loads the hero's face, sets up three windows and fades in; each Update then lets the windows
 * move the cursor and reacts to the decision or cancel key. The table supplies the entry under its
 * cursor, the view holds the name so far, and the hero is changed only when the done command is
 * confirmed. HeroId, Page and UseCurrentName must be set after Reset and before the first Update;
 * Leave resets them again.
 */
#include "scenes/LS_Name.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "assets/AssetLookup.h"
#include "battlers/LGD_Player.h"
#include "data/TextEncoding.h"
#include "field/LGD_World.h"
#include "graphics/AuroraDraw.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

constexpr int kFaceSize = 48;
constexpr int kFacesPerRow = 4;

void PlaySound(TSystemSoundRole role) {
  if (Game().System != nullptr) Game().System->PlaySystemSound(role);
}

TLcfgPlayerItem& Hero(int32_t id) {
  if (World().Heroes == nullptr) throw std::logic_error("The heroes have not been created.");
  return World().Heroes->Get(id);
}

// A name longer than the cells (an event may set any name) starts cut to
// them, without splitting a two-byte character.
std::string FitName(const std::string& name) {
  if (name.size() <= TLcfNameViewWindow::kMaxBytes) return name;
  size_t end = 0;
  while (end < name.size()) {
    const size_t next = end + (IsLeadByte(static_cast<uint8_t>(name[end])) ? 2 : 1);
    if (next > TLcfNameViewWindow::kMaxBytes) break;
    end = next;
  }
  return name.substr(0, end);
}

}  // namespace

void TLcfNameScene::Reset() {
  TLcfScene::Reset();
  started_ = false;
  face_window_.Release();
  view_.Release();
  table_.Release();
  face_.Clear();
  HeroId = 0;
  Page = 0;
  UseCurrentName = false;
}

void TLcfNameScene::Start() {
  // The lookup comes first: if it throws, started_ is still false and nothing has been set up.
  TLcfgPlayerItem& hero = Hero(HeroId);
  face_.Clear();
  face_.Transparent = true;
  if (const std::string face = hero.FaceName(); !face.empty()) {
    const int index = std::clamp(hero.FaceIndex(), 0, 1 << 20);
    face_.AutoSize = false;
    face_.SetSize(kFaceSize, kFaceSize);
    // The face sheet holds four faces per row: index 6 is cut from x = 6 % 4 * 48 = 96 and y = 6 /
    // 4 * 48 = 48.
    face_.LoadFromFile(GameAssets().FindAsset(face, "FaceSet"), index % kFacesPerRow * kFaceSize,
                       index / kFacesPerRow * kFaceSize, true);
  }
  if (Game().Display != nullptr) {
    Game().Display->Board().Clear();
    Game().Display->Flip();
  }
  started_ = true;
  face_window_.Setup(32, 8, 64, 64, false);
  view_.Setup(96, 40, 192, 32, false);
  view_.ItemCount = 1;
  view_.SetActive(true);
  table_.Setup(32, 72, 256, 160, false);
  table_.ItemCount = 1;
  table_.Row = table_.Column = 0;
  table_.Page = Page == 1 ? 1 : 0;
  table_.Refresh();
  table_.SetInputEnabled(true);
  view_.SetName(UseCurrentName ? FitName(hero.DisplayName()) : std::string());
  if (Game().Display != nullptr) FadeIn(20);
}

void TLcfNameScene::Update() {
  if (!started_) Start();
  face_window_.Update();
  view_.Update();
  table_.Update();
  const TKeySet keys = Game().Input != nullptr ? Game().Input->Triggered() : TKeySet{};
  // A reference into the view: later calls pass SetName a new string built from it, not a piece of
  // the text being replaced.
  const std::string& name = view_.Name();
  if (keys.Has(KeyDecision)) {
    const std::string_view entry = table_.CurrentEntry();
    if (table_.Row == TLcfNameInputWindow::kCommandRow && table_.Column == TLcfNameInputWindow::kDoneColumn) {
      PlaySound(TSystemSoundRole::Decision);
      TLcfgPlayerItem& hero = Hero(HeroId);
      if (name.empty()) {
        // An empty name is not taken: the hero's own comes back to edit.
        view_.SetName(FitName(hero.DisplayName()));
        return;
      }
      // The name is stored before Leave, whose Reset clears HeroId and releases the view.
      hero.SetName(name);
      Leave();
      return;
    }
    if (table_.Row == TLcfNameInputWindow::kCommandRow && table_.Column == TLcfNameInputWindow::kPageColumn) {
      PlaySound(TSystemSoundRole::Decision);
      table_.SetPage(1 - table_.Page);
      return;
    }
    // The limit is tested as 12 - 2: at 10 bytes two more still fit, from 11 on the buzzer sounds
    // and the name stays.
    if (name.size() > TLcfNameViewWindow::kMaxBytes - 2) {
      PlaySound(TSystemSoundRole::Buzzer);
      return;
    }
    PlaySound(TSystemSoundRole::Decision);
    view_.SetName(name + std::string(entry));
    // A full name moves the cursor to the done command, so the next decision confirms it.
    if (view_.Name().size() == TLcfNameViewWindow::kMaxBytes) {
      table_.Place(TLcfNameInputWindow::kCommandRow, TLcfNameInputWindow::kDoneColumn);
    }
  } else if (keys.Has(KeyCancel)) {
    PlaySound(TSystemSoundRole::Cancel);
    // Takes off the last two bytes; the test keeps the unsigned size - 2 from wrapping on a short
    // name.
    if (name.size() > 1) view_.SetName(name.substr(0, name.size() - 2));
  }
}

void TLcfNameScene::Leave() {
  if (Game().Display != nullptr) {
    FadeOut(20);
    Game().Display->Board().Clear();
    Game().Display->Flip();
  }
  Reset();
  if (Game().System != nullptr) Game().System->Scene = kSceneField;
}

TJson TLcfNameScene::DescribeState() const {
  TJson state = TJson::Object();
  state.Add("started", TJson(started_));
  if (!started_) return state;
  state.Add("screen", TJson("name_table"));
  state.Add("hero", TJson(HeroId));
  state.Add("page", TJson(table_.Page));
  state.Add("row", TJson(table_.Row));
  state.Add("column", TJson(table_.Column));
  state.Add("name", TJson(BytesToJsonText(view_.Name())));
  return state;
}

void TLcfNameScene::Draw() {
  if (!started_ || Game().Display == nullptr) return;
  TAuroraBoard& board = Game().Display->Board();
  const TAuroraRgb background = WindowSystemGraphic().BackgroundColor();
  board.FillRect(board.BoundsRect(), background.Red, background.Green, background.Blue);
  face_window_.Draw();
  view_.Draw();
  table_.Draw();
  // The 48-pixel face sits centred in the 64-pixel window at (32, 8), with 8 pixels on each side.
  if (face_.Width() > 0) board.Draw(40, 16, face_.BoundsRect(), face_);
}

}  // namespace zorv
