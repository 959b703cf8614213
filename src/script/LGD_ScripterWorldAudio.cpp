// Music, sound effects and movies, and what the state report says of them.

#include <optional>
#include <string>

#include "audio/Harmony.h"
#include "data/LD_EventCodes.h"
#include "data/LD_System.h"
#include "scenebase/GameMovie.h"
#include "script/LGD_Scripter.h"
#include "script/LGD_ScripterCommands.h"
#include "script/LGD_ScripterSupport.h"
#include "script/LGD_ScripterWorld.h"

namespace zorv {
namespace {

using scripter::System;
using scripter::Variable;

// The sound records are not copied: the state report keeps what it shows.
struct THeardSound {
  std::string Name;
  int32_t Volume = 0, Tempo = 0, Balance = 0;
};

// A function-local static, empty until the first sound is recorded. It is returned by reference
// because `RecordSoundHeard` and `ForgetLastSound` change it in place.
std::optional<THeardSound>& LastSound() {
  static std::optional<THeardSound> sound;
  return sound;
}

void PlayMusic(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  // The line's text is the name; a0 to a3 fill fade-in, volume, tempo and balance in that order.
  // Sounds have no fade-in, so their volume starts at a0.
  TLcfMusic music;
  music.Name = line.Text;
  music.FadeIn = line.Arg(0);
  music.Volume = line.Arg(1);
  music.Tempo = line.Arg(2);
  music.Balance = line.Arg(3);
  System().PlayMusic(music);
}

void FadeOutMusic(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  System().FadeOutMusic(line.Arg(0));
}

void MemorizeMusic(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& /*line*/) {
  TLcfgSystem& system = System();
  system.MemorizedMusic.Assign(system.CurrentMusic);
}

void PlayMemorizedMusic(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/,
                        const TLcfEventScriptLine& /*line*/) {
  TLcfgSystem& system = System();
  // Cleared in the memorized record itself, so the music returns without a fade-in even if it was
  // first played with one.
  system.MemorizedMusic.FadeIn = 0;
  system.PlayMusic(system.MemorizedMusic);
}

void PlaySound(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  // The name `kAudioOff` is a command to silence the sounds, not a sound to play, so it returns
  // before a record is built.
  if (line.Text == kAudioOff) {
    HarmonyStopSounds();
    return;
  }
  TLcfSound sound;
  sound.Name = line.Text;
  sound.Volume = line.Arg(0);
  sound.Tempo = line.Arg(1);
  sound.Balance = line.Arg(2);
  System().PlaySound(sound);
}

void PlayMovie(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  // a0 chooses how both coordinates are read: with a0 = 1, a1 = 5 and variable 5 at 160, x is 160.
  // The last two arguments, a3 and a4, are always taken as plain numbers.
  const bool direct = line.Arg(0) == 0;
  const int32_t x = direct ? line.Arg(1) : Variable(line.Arg(1));
  const int32_t y = direct ? line.Arg(2) : Variable(line.Arg(2));
  // Without a display there is nothing to play into; the audio is left
  // as it is.
  if (Game().Display == nullptr) return;
  PlayGameMovie(line.Text, x, y, line.Arg(3), line.Arg(4));
}

TJson SoundJson(const THeardSound& sound) {
  TJson json = TJson::Object();
  json.Set("name", TJson(BytesToJsonText(sound.Name)));
  json.Set("volume", TJson(sound.Volume));
  json.Set("tempo", TJson(sound.Tempo));
  json.Set("balance", TJson(sound.Balance));
  return json;
}

}  // namespace

void RecordSoundHeard(const TLcfSound& sound) {
  // Copies the four values, so the report does not depend on how long the caller's record lives.
  // Each call replaces the previous sound.
  LastSound() = THeardSound{sound.Name, sound.Volume, sound.Tempo, sound.Balance};
}

void ForgetLastSound() { LastSound().reset(); }

TJson DescribeAudioState() {
  TJson state = TJson::Object();
  if (const TLcfgSystem* system = Game().System) {
    const TLcfMusic& current = system->CurrentMusic;
    TJson music = TJson::Object();
    music.Set("name", TJson(BytesToJsonText(current.Name)));
    music.Set("fade_in", TJson(current.FadeIn));
    music.Set("volume", TJson(current.Volume));
    music.Set("tempo", TJson(current.Tempo));
    music.Set("balance", TJson(current.Balance));
    // Two things make this false: the stopped flag, or a current track named `kAudioOff`, which
    // counts as silence even when the flag is not set.
    music.Set("playing", TJson(!system->MusicStopped && current.Name != kAudioOff));
    state.Set("music", std::move(music));
  } else {
    // The key is set even without a system state, so readers of the report can rely on "music"
    // being there.
    state.Set("music", TJson());
  }
  state.Set("last_sound", LastSound() ? SoundJson(*LastSound()) : TJson());
  return state;
}

void RegisterAudioCommands(TLcfgCommandTable& table) {
  table.Register(kPlayMusic, PlayMusic);
  table.Register(kFadeOutMusic, FadeOutMusic);
  table.Register(kMemorizeMusic, MemorizeMusic);
  table.Register(kPlayMemorizedMusic, PlayMemorizedMusic);
  table.Register(kPlaySound, PlaySound);
  // The movie is the only command in this table registered with `WaitsForWindow`; the others keep
  // the default options.
  table.Register(kPlayMovie, PlayMovie, {.WaitsForWindow = true});
}

}  // namespace zorv
