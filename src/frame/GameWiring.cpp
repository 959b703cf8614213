/*
 * Joins the game's modules by acting as the host object they call back into, so that system,
 * battler, script and world code can reach windows, scenes and save data without holding them. The
 * constructor publishes the message window and pool and registers the object as host. Install must
 * follow before the map interpreter is driven or a battle is set up, because it supplies the
 * scenes and interpreters those calls use. Many other handlers tolerate a missing target by doing
 * nothing or returning a neutral value. Battle requests go to one shared battle scene, some of
 * them only while a battle is running.
 */
#include "frame/GameWiring.h"

#include <string>

#include "battle/LS_Battle.h"
#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "field/LGD_Character.h"
#include "field/LGD_Map.h"
#include "field/LGD_Party.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_Screen.h"
#include "field/LGD_World.h"
#include "field/LS_Field.h"
#include "graphics/AuroraDraw.h"
#include "graphics/GR_MapGenerator.h"
#include "graphics/GR_System.h"
#include "scenebase/GameContext.h"
#include "scenes/LS_Debug.h"
#include "scenes/LS_Name.h"
#include "scenes/LS_SaveFile.h"
#include "scenes/LS_Shop.h"
#include "scenes/SaveData.h"
#include "script/LGD_Scripter.h"
#include "script/LGD_ScripterLinks.h"
#include "script/LGD_ScripterWorld.h"
#include "windows/MessagePool.h"
#include "windows/MessageWindow.h"

namespace zorv {

namespace {

// \N[n]: hero n, and for 0 the first party member. With an empty party
// there is no one to name: nothing is inserted rather than failing on a
// hero 0 that no game has.
std::string HeroNameForMessage(int heroId) {
  TLcfgWorld& world = World();
  if (world.Heroes == nullptr) return {};
  if (heroId == 0) {
    if (world.PartyInfo == nullptr || world.PartyInfo->MemberCount() == 0) return {};
    const TLcfgPlayerItem* first = world.PartyInfo->MemberAt(0);
    return first != nullptr ? first->DisplayName() : std::string();
  }
  return world.Heroes->Get(heroId).DisplayName();
}

}  // namespace

// The globals receive plain pointers, while ownership of the window and pool stays here. The
// world's host is not set yet; Install does that once the scenes exist.
TGameWiring::TGameWiring()
    : window_(std::make_unique<TLcfMessageWindow>()), pool_(std::make_unique<TLcfMessagePool>()) {
  World().MessageWindow = window_.get();
  World().MessagePool = pool_.get();
  Game().Host = this;
  SetSystemHost(this);
  SetBattlerHost(this);
  SetScripterHost(this);
}

// Each link is undone only if it still points to this object, so a second wiring that registered
// itself meanwhile keeps its links. The window and pool are freed after this body, so their global
// pointers must be cleared here.
TGameWiring::~TGameWiring() {
  if (World().MessageWindow == window_.get()) World().MessageWindow = nullptr;
  if (World().MessagePool == pool_.get()) World().MessagePool = nullptr;
  if (Game().Host == this) Game().Host = TGameContext::NeutralHost();
  if (World().Host == this) World().Host = TLcfgWorld::NeutralHost();
  if (&SystemHost() == this) SetSystemHost(nullptr);
  if (&BattlerHost() == this) SetBattlerHost(nullptr);
  if (&ScripterHost() == this) SetScripterHost(nullptr);
}

// When this returns false, x and y are left untouched, so the caller must test the result before
// using them.
bool TGameWiring::PlayerScreenFocus(int& x, int& y) {
  const TLcfgParty* party = World().Party;
  if (party == nullptr || World().Map == nullptr) return false;
  x = party->ScreenX();
  y = party->ScreenY();
  return true;
}

int32_t TGameWiring::PartyGold() { return World().PartyInfo != nullptr ? World().PartyInfo->Gold : 0; }

void TGameWiring::SystemGraphicChanged(const std::string& name, int32_t background, int32_t font) {
  if (!Game().SystemGraphic) return;
  TLcfSystemGraphic& graphic = *Game().SystemGraphic;
  const TLcfSystem& database = DataBase().System;
  // The frame picture's name is passed on only when ShowFrame is exactly 1; with 0 or 2 it is
  // withheld.
  graphic.LoadSystemGraphics(name, database.SystemName2, database.ShowFrame == 1 ? database.FrameName : "");
  graphic.SetWallpaperMode(background != 0);
  graphic.SetFontChoice(font != 0);
}

void TGameWiring::FaceChanged() { window_->LoadFace(); }

TSaveSlotSummary TGameWiring::QuerySaveSlot(int slot) {
  return save_data_ != nullptr ? save_data_->SlotSummary(slot) : TSaveSlotSummary{};
}

void TGameWiring::SetSlotHeroName(const std::string& name) {
  // A database without hero 99 has nowhere to put the name; the level and
  // HP of the query stand, and the game goes on.
  if (World().Heroes == nullptr) return;
  if (TLcfgPlayerItem* hero = World().Heroes->Find(99)) hero->SetName(name);
}

void TGameWiring::MusicStarted() {
  if (Game().Display != nullptr) Game().Display->ResetFrameClock();
}

void TGameWiring::SoundPlayed(const TLcfSound& sound) { RecordSoundHeard(sound); }

void TGameWiring::AddMessage(const std::string& text) { pool_->Add(text); }

void TGameWiring::FlashScreen(int red, int green, int blue, int strength, int frames) {
  if (TLcfgScreen* screen = World().Screen) screen->FlashScreen(red, green, blue, strength, frames, false);
}

void TGameWiring::ShakeScreen(int strength, int speed, int frames) {
  if (TLcfgScreen* screen = World().Screen) screen->ShakeScreen(strength, speed, frames, kShakeOnce);
}

// The tileset comes from the world's current map, not from the map argument, so the two must
// belong together. Without a current map, or when its tileset is not in the database, the default
// patterns are used and the layers are still generated.
void TGameWiring::GenerateLayers(TLcfMap& map) {
  TLcfgMap* field = World().Map;
  TLcfTilePatterns patterns;
  if (field != nullptr) {
    // Which autotiles join is read from the tileset picture, so the map's
    // tileset is prepared before the layers are laid out.
    if (const TLcfChipSetItem* chip_set = DataBase().ChipSets.Find(field->EffectiveTilesetId())) {
      field->ChipSetGraphic.LoadTileset(*chip_set);
      // The patterns are built from the picture just loaded; building them before LoadTileset
      // would read the previous tileset's joins.
      patterns = TLcfTilePatterns(field->ChipSetGraphic);
    }
  }
  const TLcfgCharacter* player = field != nullptr ? field->Player : nullptr;
  const TLcfMapStartPosition* starts = Game().MapTree != nullptr ? &Game().MapTree->StartPositions : nullptr;
  // A missing player is passed as position -1, -1, and a missing map tree as null start positions.
  TLcfMapGenerator(patterns).GenerateLayers(map, starts, player != nullptr ? player->X : -1,
                                            player != nullptr ? player->Y : -1);
}

// Install must have run first: this and UpdateMapInterpreter use the interpreter without a null
// check.
bool TGameWiring::MapInterpreterBusy() { return map_scripter_->IsBusy(); }

void TGameWiring::UpdateMapInterpreter() { map_scripter_->RunMap(); }

// Every call makes a separate interpreter that the caller owns, so parallel events do not share
// script state with the map interpreter.
std::unique_ptr<TLcfgParallelInterpreter> TGameWiring::NewParallelInterpreter() {
  return std::make_unique<TLcfgRegularScripter>();
}

// Needs Install first. The values stay in the battle scene, where later queries such as
// BattleEscapeAllowed read them back.
void TGameWiring::SetUpBattle(const TLcfgBattleSetup& setup) {
  battle_->MonsterGroupId = setup.MonsterGroupId;
  battle_->Formation = setup.Formation;
  battle_->BattleCondition = setup.BattleCondition;
  battle_->TerrainId = setup.TerrainId;
  battle_->BackdropName = setup.BackdropName;
  battle_->EscapeAllowed = setup.EscapeAllowed;
  battle_->DefeatContinues = setup.DefeatContinues;
  battle_->FirstStrike = setup.FirstStrike;
  battle_->EventBattle = setup.EventBattle;
  battle_->NoEndTransition = setup.NoEndTransition;
}

std::string TGameWiring::HeroName(int heroId) { return HeroNameForMessage(heroId); }

// Without a battle scene the answer is no, whereas MonstersMayStart answers yes in that case.
bool TGameWiring::BattleEscapeAllowed() { return battle_ != nullptr && battle_->EscapeAllowed; }

// --- The battle scene ---

bool TGameWiring::MonstersMayStart() { return battle_ == nullptr || battle_->MonstersMayStart; }

void TGameWiring::ClearCheckEvents() {
  if (battle_ != nullptr) battle_->CheckEvents = false;
}

std::vector<int32_t> TGameWiring::PendingHeroes() {
  if (battle_ == nullptr) return {};
  return {battle_->PendingHeroes.begin(), battle_->PendingHeroes.end()};
}

// The whole array is reset to -1 first, so places not given are marked empty instead of keeping
// old heroes. With four places, {2, 0} becomes 2, 0, -1, -1; surplus entries are dropped.
void TGameWiring::SetPendingHeroes(const std::vector<int32_t>& places) {
  if (battle_ == nullptr) return;
  battle_->PendingHeroes.fill(-1);
  for (size_t i = 0; i < places.size() && i < battle_->PendingHeroes.size(); ++i) {
    battle_->PendingHeroes[i] = places[i];
  }
}

// A result of 0 can also mean that the hero does not exist.
int32_t TGameWiring::HeroLastCommand(int32_t heroId) {
  const TLcfgPlayerItem* hero = World().Heroes != nullptr ? World().Heroes->Find(heroId) : nullptr;
  return hero != nullptr ? hero->CurrentCommand : 0;
}

// The values are matched by position, so their order must follow the fields of
// TLcfgLastBattleCommand.
TLcfgLastBattleCommand TGameWiring::LastCommand() {
  if (battle_ == nullptr) return {};
  return {battle_->LastTargetKind, battle_->LastTargetIndex, battle_->LastHeroId};
}

void TGameWiring::PlacePartyAgain() {
  if (InBattleScene()) battle_->PlacePartyAgain();
}

void TGameWiring::RebuildBattleStatus() {
  if (InBattleScene()) battle_->RebuildStatus();
}

void TGameWiring::SetBattleResultTarget(std::function<void(int result)> target) {
  if (battle_ != nullptr) battle_->ResultTarget = std::move(target);
}

void TGameWiring::SetEscapeChance(int percent) {
  if (battle_ != nullptr) battle_->EscapeChance = percent;
}

void TGameWiring::StopMonsters() {
  if (battle_ != nullptr) battle_->MonstersMayStart = false;
}

// The hero is ignored: the battle scene makes the roll without being told who asked.
void TGameWiring::AttemptPartyEscape(TLcfgPlayerItem& /*hero*/) {
  if (InBattleScene()) battle_->RollHeroEscape();
}

void TGameWiring::SetBattleBackdrop(const std::string& name) {
  if (battle_ != nullptr) battle_->ChangeBackdrop(name);
}

void TGameWiring::EndBattle(int result) {
  if (InBattleScene()) battle_->EndBattle(result);
}

// The battle pointer stays set between battles, so it proves nothing by itself. The battle must
// also have started and its scene must be the active one.
bool TGameWiring::InBattleScene() const {
  return battle_ != nullptr && battle_->Started && Game().System != nullptr && Game().System->Scene == kSceneBattle;
}

// Needs only an installed battle scene, not a running battle, so InBattleScene is not asked.
void TGameWiring::AdvanceAnimation(TLcfgAnimationPlayer& player, int frameIndex) {
  if (battle_ != nullptr) battle_->AdvanceAnimation(player, frameIndex);
}

void TGameWiring::PrepareHeroSprite(TLcfgPlayerItem& hero) {
  if (battle_ != nullptr) battle_->PrepareHeroSprite(hero);
}

TLcfScene* TGameWiring::BattleScene() { return battle_; }

// The shop scene is fetched at the moment of the request; if there is none, the request is
// dropped.
void TGameWiring::OpenShop(const TLcfgShopRequest& request) {
  if (TLcfShopScene* scene = shop_ ? shop_() : nullptr) scene->Request = request;
}

void TGameWiring::OpenNameInput(int32_t heroId, int32_t letterSet, bool showName) {
  // The cast gives null when another class of scene stands under this number, as a test's own
  // scene may, and the request is then dropped.
  TLcfNameScene* scene = scene_of_ ? dynamic_cast<TLcfNameScene*>(scene_of_(kSceneName)) : nullptr;
  if (scene == nullptr) return;
  scene->HeroId = heroId;
  scene->Page = letterSet;
  scene->UseCurrentName = showName;
}

void TGameWiring::OpenSaveScene(bool saving) {
  if (save_scene_ == nullptr) return;
  save_scene_->OpenedForSaving = saving;
  // Clears what an earlier opening from the menu may have left set.
  save_scene_->ReturnToMenu = false;
}

// Only pointers are kept, so the scenes and save data must outlive their use here. The battle
// scene gets its own interpreter as well as the map's.
void TGameWiring::Install(TLcfFieldScene& field, TLcfBattleScene& battle, TLcfSaveFileScene& saveScene,
                          TLcfgSaveData& saveData, std::function<TLcfShopScene*()> shop) {
  map_scripter_ = &saveData.Scripter();
  save_data_ = &saveData;
  battle_ = &battle;
  battle.Interpreter = &saveData.BattleScripter();
  battle.MapInterpreter = map_scripter_;
  save_scene_ = &saveScene;
  shop_ = std::move(shop);
  World().FieldScene = &field;
  World().Host = this;
  InstallPlayerLinks();
}

// Parts that are not available are left out of the state rather than written as empty entries.
void TGameWiring::AddState(TJson& state) const {
  AddFieldState(state);
  state.Set("screen", ScreenStateJson());
  if (map_scripter_ != nullptr) state.Set("interpreter", DescribeScripterState(*map_scripter_));
  state.Set("audio", DescribeAudioState());
  if (battle_ != nullptr) state.Set("battle", battle_->DescribeState());
  if (scene_of_ && Game().System != nullptr) {
    // The class of the active scene decides which extra entry is added; a null scene fails each
    // cast and adds nothing.
    TLcfScene* open = scene_of_(Game().System->Scene);
    if (const auto* shop = dynamic_cast<const TLcfShopScene*>(open)) state.Set("shop", shop->DescribeState());
    if (const auto* name = dynamic_cast<const TLcfNameScene*>(open)) state.Set("name_input", name->DescribeState());
    if (const auto* debug = dynamic_cast<const TLcfDebugScene*>(open)) state.Set("debug", debug->DescribeState());
  }
}

}  // namespace zorv
