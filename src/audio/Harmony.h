// The flat functions through which the game reaches the audio facade. Each
// reports success as a boolean and never lets an error escape: false when
// the facade does not exist or a player failed. Main thread only.
#pragma once

#include <string>

#include "audio/AudioHarmony.h"

namespace zorv {

// Creates the facade (and the MP3 player) unless it exists.
bool HarmonyInit(platform::Platform& platform, const THarmonyOptions& options = {});
bool HarmonyInit(THarmonySetup setup);
// Frees the facade.
bool HarmonyDone();
bool HarmonyOpenMidi();
bool HarmonyOpenWave();
bool HarmonyCloseWave();
bool HarmonyPlayMusic(const std::string& path);
bool HarmonyStopMusic();
bool HarmonyFadeInMusic(int ms);
bool HarmonyFadeOutMusic(int ms);
bool HarmonySetMusicVolume(int volume);
bool HarmonySetMusicTempo(int tempo);
bool HarmonySetMusicBalance(int balance);
bool HarmonyIsMusicPlaying();
bool HarmonyHasMusicLooped();
// 0 without a facade.
int HarmonyMusicPosition();
bool HarmonyPlaySound(const std::string& path, int volume, int tempo, int balance);
bool HarmonyStopSounds();
bool HarmonyReserveSound(const std::string& path);
bool HarmonyReleaseSound(const std::string& path);
// The display calls this wherever it processes window messages (every
// frame): it sends what the MIDI timer handed to the main thread and runs
// the wave and MP3 updates.
bool HarmonyProcessMessages();

// The facade itself, or nullptr (tests, the debug view).
TAudioHarmony* Harmony();

}  // namespace zorv
