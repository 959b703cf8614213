// The screen: erasing and showing it, its tone, flash, shake, the camera,
// the weather, pictures and battle animations shown on the map.

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "data/LD_EventCodes.h"
#include "field/LGD_Party.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"
#include "field/LGD_World.h"
#include "field/LS_Field.h"
#include "graphics/AuroraDraw.h"
#include "scenebase/GameScenes.h"
#include "script/LGD_Scripter.h"
#include "script/LGD_ScripterCommands.h"
#include "script/LGD_ScripterSupport.h"
#include "script/LGD_ScripterWorld.h"
#include "windows/MessageWindow.h"

namespace zorv {
namespace {

using scripter::ReleaseMessageWindow;
using scripter::System;
using scripter::TenthsToFrames;
using scripter::Variable;
using scripter::WaitFrames;

// MapAnimation replaces this ID with that of the event it finds; other target IDs go to the screen
// as they are.
constexpr int32_t kThisEventId = 10005;

// Modes of the flash and shake commands.
constexpr int32_t kModeOnce = 0;
constexpr int32_t kModeRepeat = 1;
constexpr int32_t kModeStop = 2;
// Pan screen settings.
constexpr int32_t kPanFreeze = 0;
// PanScreen compares against this value: the settings above it move the camera and can be waited
// for, so the order of the four matters.
constexpr int32_t kPanFollow = 1;
constexpr int32_t kPanMove = 2;
constexpr int32_t kPanReset = 3;

// A transition setting of the erase and show commands: below 0 the system
// state's teleport transition; a kind the transitions do not know shows
// none.
uint8_t TransitionKind(int32_t setting, TSystemTransitionRole role) {
  if (setting < 0) return System().Transition(role);
  // The cap comes before the cast, so a setting of 256 becomes kTransitionNone instead of wrapping
  // to kind 0.
  return static_cast<uint8_t>(std::min<int32_t>(setting, kTransitionNone));
}

// --- Erase and show ---

void EraseScreen(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  // The window is released first, even when the field scene or the display is missing and nothing
  // else happens.
  ReleaseMessageWindow();
  TLcfFieldScene* field = World().FieldScene;
  if (field == nullptr || Game().Display == nullptr) return;
  // A screen that is black already stays so without a transition.
  if (Game().Display->Board().Brightness <= 0) return;
  field->EraseScreen(TransitionKind(line.Arg(0), TSystemTransitionRole::TeleportErase));
}

void ShowScreen(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  ReleaseMessageWindow();
  TLcfFieldScene* field = World().FieldScene;
  if (field == nullptr || Game().Display == nullptr) return;
  // Unlike erasing, showing does not look at the brightness first, so the transition is asked for
  // on a screen that is already lit as well.
  field->ShowScreen(TransitionKind(line.Arg(0), TSystemTransitionRole::TeleportShow));
}

// --- Tone, flash, shake, weather ---

void TintScreen(TLcfgBaseScripter& scripter, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  TLcfgScreen* screen = World().Screen;
  // Without a screen the command ends before the wait is set, so the script is not held for a
  // change that never starts.
  if (screen == nullptr) return;
  screen->TintScreen(line.Arg(0), line.Arg(1), line.Arg(2), line.Arg(3), TenthsToFrames(line.Arg(4)));
  if (line.Arg(5) != 0) scripter.WaitFrames = WaitFrames(line.Arg(4));
}

void FlashScreen(TLcfgBaseScripter& scripter, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  TLcfgScreen* screen = World().Screen;
  if (screen == nullptr) return;
  // A line of fewer than seven arguments carries no mode and flashes once.
  const int32_t mode = line.ArgCount() >= 7 ? line.Arg(6) : kModeOnce;
  switch (mode) {
    case kModeOnce:
    case kModeRepeat:
      screen->FlashScreen(line.Arg(0), line.Arg(1), line.Arg(2), line.Arg(3), TenthsToFrames(line.Arg(4)),
                          mode == kModeRepeat);
      // A repeating flash never ends by itself: nothing to wait for.
      if (mode == kModeOnce && line.Arg(5) != 0) scripter.WaitFrames = WaitFrames(line.Arg(4));
      break;
    case kModeStop:
      screen->StopFlash();
      break;
    default:
      break;
  }
}

void ShakeScreen(TLcfgBaseScripter& scripter, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  TLcfgScreen* screen = World().Screen;
  if (screen == nullptr) return;
  // The mode is argument 4 here, and a line of fewer than five arguments shakes once. An unknown
  // mode does nothing.
  const int32_t mode = line.ArgCount() >= 5 ? line.Arg(4) : kModeOnce;
  switch (mode) {
    case kModeOnce:
      screen->ShakeScreen(line.Arg(0), line.Arg(1), TenthsToFrames(line.Arg(2)), kShakeOnce);
      if (line.Arg(3) != 0) scripter.WaitFrames = WaitFrames(line.Arg(2));
      break;
    case kModeRepeat:
      // A repeating shake takes its length from a constant. The duration and wait arguments are
      // not read, so this command sets no wait.
      screen->ShakeScreen(line.Arg(0), line.Arg(1), kShakeRepeatFrames, kShakeRepeat);
      break;
    case kModeStop:
      screen->StopShake();
      break;
    default:
      break;
  }
}

void PanScreen(TLcfgBaseScripter& scripter, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  TLcfgParty* player = World().Party;
  if (player == nullptr) return;
  const int32_t setting = line.Arg(0);
  switch (setting) {
    case kPanFreeze:
      player->CameraFollows = false;
      break;
    case kPanFollow:
      player->CameraFollows = true;
      break;
    case kPanMove:
      player->PanCamera(line.Arg(1), line.Arg(2), line.Arg(3));
      break;
    case kPanReset:
      // The reset reads argument 3, the same place as the last argument of the move; arguments 1
      // and 2 go unused here.
      player->ResetCamera(line.Arg(3));
      break;
    default:
      break;
  }
  // This is read after the switch, so that the frames left include the pan just started. The
  // length comes from the party and not from a duration argument, unlike the waits of the tone,
  // flash and shake.
  if (setting > kPanFollow && line.Arg(4) != 0) scripter.WaitFrames = player->PanFramesLeft();
}

void Weather(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  if (TLcfgScreen* screen = World().Screen) screen->SetWeather(line.Arg(0), line.Arg(1));
}

// --- Pictures ---

// The picture's centre: the numbers, or the variables they name.
void PicturePosition(const TLcfEventScriptLine& line, int32_t& x, int32_t& y) {
  // One setting governs both coordinates. With argument 1 set and arguments 2 and 3 being 7 and 8,
  // x and y become the values of variables 7 and 8.
  const bool direct = line.Arg(1) == 0;
  x = direct ? line.Arg(2) : Variable(line.Arg(2));
  y = direct ? line.Arg(3) : Variable(line.Arg(3));
}

// Gathers the settings in one structure and hands them to the picture numbered by argument 0.
// Arguments 0 to 3, 5, 6 and 8 to 13 have the same places in MovePicture, so a change to the
// layout concerns both commands.
void ShowPicture(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  TLcfgPicture* pictures = World().Pictures;
  if (pictures == nullptr) return;
  TLcfgPictureShow show;
  show.Name = line.Text;
  PicturePosition(line, show.X, show.Y);
  show.Fixed = line.Arg(4) != 0;
  show.Magnification = line.Arg(5);
  show.TopTransparency = line.Arg(6);
  // Older data gives both halves one transparency.
  show.BottomTransparency = line.ArgCount() > 15 ? line.Arg(14) : line.Arg(6);
  show.TransparentColor = line.Arg(7) != 0;
  show.Red = line.Arg(8);
  show.Green = line.Arg(9);
  show.Blue = line.Arg(10);
  show.Saturation = line.Arg(11);
  show.Effect = line.Arg(12);
  show.EffectStrength = line.Arg(13);
  pictures->Picture(line.Arg(0)).ShowPicture(show);
}

void MovePicture(TLcfgBaseScripter& scripter, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  TLcfgPicture* pictures = World().Pictures;
  if (pictures == nullptr) return;
  TLcfgPictureMove move;
  PicturePosition(line, move.X, move.Y);
  move.Magnification = line.Arg(5);
  move.TopTransparency = line.Arg(6);
  // Argument 16 exists only in lines of 17 arguments or more; a shorter line moves both halves to
  // the top's transparency. Arguments 14 and 15 are the duration and the wait here.
  move.BottomTransparency = line.ArgCount() > 16 ? line.Arg(16) : line.Arg(6);
  move.Red = line.Arg(8);
  move.Green = line.Arg(9);
  move.Blue = line.Arg(10);
  move.Saturation = line.Arg(11);
  move.Effect = line.Arg(12);
  move.EffectStrength = line.Arg(13);
  move.Frames = TenthsToFrames(line.Arg(14));
  pictures->Picture(line.Arg(0)).MovePicture(move);
  if (line.Arg(15) != 0) scripter.WaitFrames = WaitFrames(line.Arg(14));
}

void ErasePicture(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  if (TLcfgPicture* pictures = World().Pictures) pictures->Picture(line.Arg(0)).ErasePicture();
}

// --- Battle animation on the map ---

void MapAnimation(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfgScreen* screen = World().Screen;
  if (screen == nullptr) return;
  int32_t target = line.Arg(1);
  if (target == kThisEventId) {
    // The running event's own (or, in a called common event, its caller's),
    // which must be there.
    if (World().Map == nullptr) throw ELcfError("Event script referenced an event that does not exist.");
    // The screen is given the ID of the event found, not 10005.
    target = World().Map->Events.Get(scripter.ThisEventId(frame)).ID;
  }
  screen->ShowMapAnimation(line.Arg(0), false, line.Arg(3) != 0, target);
  if (line.Arg(2) != 0) {
    // An animation frame counts as two frames of the wait, so 15 of them hold the script for 30.
    // The product is formed in 64 bits and capped, as doubling a very large count could overflow
    // 32 bits.
    const int64_t frames = int64_t{2} * DataBase().Animations.Get(line.Arg(0)).FrameCount();
    scripter.WaitFrames = static_cast<int32_t>(std::min<int64_t>(frames, std::numeric_limits<int32_t>::max()));
  }
}

}  // namespace

// Erasing, showing and the picture commands are registered with the window option; the tone,
// flash, shake, pan, weather and map animation go without it. A handler missing from this table is
// not reached through it.
void RegisterScreenCommands(TLcfgCommandTable& table) {
  table.Register(kEraseScreen, EraseScreen, {.WaitsForWindow = true});
  table.Register(kShowScreen, ShowScreen, {.WaitsForWindow = true});
  table.Register(kTintScreen, TintScreen);
  table.Register(kFlashScreen, FlashScreen);
  table.Register(kShakeScreen, ShakeScreen);
  table.Register(kPanScreen, PanScreen);
  table.Register(kWeather, Weather);
  table.Register(kShowPicture, ShowPicture, {.WaitsForWindow = true});
  table.Register(kMovePicture, MovePicture, {.WaitsForWindow = true});
  table.Register(kErasePicture, ErasePicture, {.WaitsForWindow = true});
  table.Register(kMapAnimation, MapAnimation);
}

}  // namespace zorv
