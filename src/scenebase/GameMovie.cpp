/*
 * Plays a movie with the wave player shut, then starts the current music again. A scope guard
 * brackets the lookup and the playback, so a missing file and an exception take the same way back
 * to an open wave player.
 */
#include "scenebase/GameMovie.h"

#include <cstdio>
#include <optional>

#include "assets/AssetLookup.h"
#include "audio/Harmony.h"
#include "graphics/AuroraDraw.h"
#include "input/MultiInput.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

bool IsWaveMusic(const TLcfMusic& music) {
  // kAudioOff is a marker and no file name, so it must not reach the asset lookup.
  if (music.Name == kAudioOff) return false;
  return IsRiffFile(GameAssets().FindAsset(music.Name, "Music", TExtensionList::kMusic));
}

// The wave player closed for the scope; opened again, with the system
// sounds back in their channels, however the scope is left.
class TWavePlayerAway {
 public:
  TWavePlayerAway() { HarmonyCloseWave(); }
  ~TWavePlayerAway() {
    HarmonyOpenWave();
    if (Game().System != nullptr) Game().System->ReserveSystemSounds();
  }
  TWavePlayerAway(const TWavePlayerAway&) = delete;
  TWavePlayerAway& operator=(const TWavePlayerAway&) = delete;
};

}  // namespace

bool PlayGameMovie(const std::string& name, int x, int y, int width, int height) {
  TLcfgSystem* system = Game().System;
  if (system != nullptr && IsWaveMusic(system->CurrentMusic)) system->FadeOutMusic(0);

  bool played = false;
  {
    const TWavePlayerAway away;
    const std::optional<std::string> path = GameAssets().TryFindAsset(name, "Movie", TExtensionList::kMovies);
    if (path) {
      played = Game().Display->PlayMovie(*path, x, y, width, height);
    } else {
      std::fprintf(stderr, "zorv-rt: movie \"%s\" skipped: not found in the Movie folder\n", name.c_str());
    }
    if (Game().Input != nullptr) Game().Input->UpdateInput();
  }

  if (system != nullptr) {
    // The guard's scope has ended here, so the wave player is open again before PlayMusic is
    // called.
    system->CurrentMusic.FadeIn = 0;
    system->PlayMusic(system->CurrentMusic);
  }
  return played;
}

}  // namespace zorv
