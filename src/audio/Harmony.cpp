/*
 * Forwards the flat calls to the one TAudioHarmony held by Facade and turns the outcome into a
 * plain result. HarmonyInit must have created the facade first and HarmonyDone destroys it;
 * outside that span the forwarding calls do nothing. Try carries the null check and the catch for
 * them, so a new wrapper should go through it too.
 */
#include "audio/Harmony.h"

#include <type_traits>

namespace zorv {
namespace {

std::unique_ptr<TAudioHarmony>& Facade() {
  static std::unique_ptr<TAudioHarmony> facade;
  return facade;
}

// Runs `action` on the facade; false when there is none or it failed.
template <typename F>
bool Try(F action) {
  TAudioHarmony* facade = Facade().get();
  if (facade == nullptr) return false;
  try {
    // A bool action passes on its own answer, so PlayMusic can report false without an error; for
    // a void action, true means just that nothing was thrown.
    if constexpr (std::is_same_v<decltype(action(*facade)), bool>) {
      return action(*facade);
    } else {
      action(*facade);
      return true;
    }
  } catch (...) {
    // Audio failures are silent: the music or sound just does not play.
    return false;
  }
}

}  // namespace

TAudioHarmony* Harmony() { return Facade().get(); }

bool HarmonyInit(THarmonySetup setup) {
  // The first facade wins: a second set-up is dropped unused, its device freed with the parameter.
  if (Facade()) return true;
  try {
    // If the constructor throws, nothing is assigned, so a later call can try again.
    Facade() = std::make_unique<TAudioHarmony>(std::move(setup));
    return true;
  } catch (...) {
    return false;
  }
}

bool HarmonyInit(platform::Platform& platform, const THarmonyOptions& options) {
  if (Facade()) return true;
  try {
    return HarmonyInit(MakeGameHarmonySetup(platform, options));
  } catch (...) {
    return false;
  }
}

bool HarmonyDone() {
  if (!Facade()) return false;
  Facade().reset();
  return true;
}

bool HarmonyOpenMidi() {
  return Try([](TAudioHarmony& h) { h.OpenMidi(); });
}
bool HarmonyOpenWave() {
  return Try([](TAudioHarmony& h) { h.OpenWave(); });
}
bool HarmonyCloseWave() {
  return Try([](TAudioHarmony& h) { h.CloseWave(); });
}
bool HarmonyPlayMusic(const std::string& path) {
  return Try([&](TAudioHarmony& h) { return h.PlayMusic(path); });
}
bool HarmonyStopMusic() {
  return Try([](TAudioHarmony& h) { h.StopMusic(); });
}
bool HarmonyFadeInMusic(int ms) {
  return Try([&](TAudioHarmony& h) { h.FadeInMusic(ms); });
}
bool HarmonyFadeOutMusic(int ms) {
  return Try([&](TAudioHarmony& h) { h.FadeOutMusic(ms); });
}
bool HarmonySetMusicVolume(int volume) {
  return Try([&](TAudioHarmony& h) { h.SetMusicVolume(volume); });
}
bool HarmonySetMusicTempo(int tempo) {
  return Try([&](TAudioHarmony& h) { h.SetMusicTempo(tempo); });
}
bool HarmonySetMusicBalance(int balance) {
  return Try([&](TAudioHarmony& h) { h.SetMusicBalance(balance); });
}
// False also when there is no facade or the query failed; the caller cannot tell these from music
// that has stopped.
bool HarmonyIsMusicPlaying() {
  return Try([](TAudioHarmony& h) { return h.IsMusicPlaying(); });
}
bool HarmonyHasMusicLooped() {
  return Try([](TAudioHarmony& h) { return h.HasMusicLooped(); });
}
int HarmonyMusicPosition() {
  int position = 0;
  // The number leaves through the capture, since Try returns just success; it stays 0 on failure.
  Try([&](TAudioHarmony& h) { position = h.MusicPosition(); });
  return position;
}
bool HarmonyPlaySound(const std::string& path, int volume, int tempo, int balance) {
  return Try([&](TAudioHarmony& h) { return h.PlaySound(path, volume, tempo, balance); });
}
bool HarmonyStopSounds() {
  return Try([](TAudioHarmony& h) { h.StopSounds(); });
}
bool HarmonyReserveSound(const std::string& path) {
  return Try([&](TAudioHarmony& h) { return h.ReserveSound(path); });
}
bool HarmonyReleaseSound(const std::string& path) {
  return Try([&](TAudioHarmony& h) { h.ReleaseSound(path); });
}
bool HarmonyProcessMessages() {
  return Try([](TAudioHarmony& h) { h.ProcessMessages(); });
}

}  // namespace zorv
