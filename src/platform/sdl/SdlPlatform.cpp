// The platform over SDL2: one window (or full screen) showing the board,
// keyboard and mouse state kept from events, the first game controller or
// joystick, a timer thread, and SDL's message box.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

#include "platform/Platform.h"

namespace zorv::platform {
namespace {

// Maps the physical key, not the character it types. The range cases need the `Key` enumerators to
// run in the same unbroken order as SDL's: C lies 2 past A, so it becomes `Key::A` + 2. Keys
// without a mapping give `Key::None`, which `HandleEvent` drops.
Key KeyFromScancode(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
  // SDL orders this row 1 to 9 and then 0, so 0 is mapped by itself in the switch; the keypad is
  // handled the same way.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
    return static_cast<Key>(static_cast<int>(Key::Keypad1) + (code - SDL_SCANCODE_KP_1));
  switch (code) {
    case SDL_SCANCODE_0: return Key::Digit0;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_INSERT: return Key::Insert;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_HOME: return Key::Home;
    case SDL_SCANCODE_END: return Key::End;
    case SDL_SCANCODE_PAGEUP: return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    case SDL_SCANCODE_KP_0: return Key::Keypad0;
    case SDL_SCANCODE_KP_PLUS: return Key::KeypadPlus;
    case SDL_SCANCODE_KP_MINUS: return Key::KeypadMinus;
    case SDL_SCANCODE_KP_MULTIPLY: return Key::KeypadMultiply;
    case SDL_SCANCODE_KP_DIVIDE: return Key::KeypadDivide;
    case SDL_SCANCODE_KP_PERIOD: return Key::KeypadPeriod;
    case SDL_SCANCODE_KP_ENTER: return Key::KeypadEnter;
    default: return Key::None;
  }
}

// RGB565 to RGB888 by bit replication, split by byte so that two small
// tables replace a per-pixel computation: the green channel's replicated
// low bits come only from the high byte.
struct WideningTables {
  std::array<uint32_t, 256> high{}, low{};
  WideningTables() {
    for (uint32_t byte = 0; byte < 256; ++byte) {
      const uint32_t r5 = byte >> 3, g_high = byte & 7;
      // For white, 0xFFFF, this entry is 0xFFE300 and the low one 0x001CFF; the two share no bits,
      // so OR joins them to 0xFFFFFF.
      high[byte] = ((r5 << 3 | r5 >> 2) << 16) | ((g_high << 5 | g_high >> 1) << 8);
      const uint32_t g_low = byte >> 5, b5 = byte & 31;
      low[byte] = (g_low << 2) << 8 | (b5 << 3 | b5 >> 2);
    }
  }
};

// Calls `tick_` on a thread of its own, so the tick must guard what it shares with other threads.
// The destructor waits for a running tick to finish, and none runs after it. It must not be called
// from the tick itself, since a thread cannot join itself.
class SdlTimer final : public Timer {
 public:
  SdlTimer(uint32_t periodMs, std::function<void()> tick) : tick_(std::move(tick)) {
    // Started in the constructor's body, when the mutex, the condition and the stop flag it uses
    // already exist.
    thread_ = std::thread([this, periodMs] {
      auto next = std::chrono::steady_clock::now();
      std::unique_lock lock(mutex_);
      while (!stop_) {
        // Counted from the last deadline, not from the end of the tick, so delays do not add up.
        // With a period of 10 ms, a tick that lasts from 10 to 35 is followed at once by those due
        // at 20 and 30.
        next += std::chrono::milliseconds(periodMs);
        // True means stop, false that the deadline came. The predicate also sends a spurious
        // wake-up back to waiting.
        if (wake_.wait_until(lock, next, [this] { return stop_; })) break;
        // Released during the tick, so the destructor can set the stop flag while a long tick is
        // still running.
        lock.unlock();
        tick_();
        lock.lock();
      }
    });
  }
  ~SdlTimer() override {
    {
      std::lock_guard lock(mutex_);
      // Set under the mutex: otherwise the notification could fall between the thread's check and
      // its sleep, and the join would last until the next deadline.
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

 private:
  std::function<void()> tick_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

// Owns the window, the renderer and the input devices. `PumpMessages` drives the input: it turns
// events into key states and presses, then samples mouse and joystick, and the `Device...` queries
// return what the last pump left. Nothing is drawn until `SetScreenMode` has made the window and
// its texture.
class SdlPlatform final : public Platform {
 public:
  SdlPlatform() {
    // Keeps SDL from turning interrupt and terminate signals into quit events; it has to be set
    // before SDL starts.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A failure is only printed and construction goes on; `SetScreenMode` reports its own error if
    // no window can be made.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    }
    // Started apart from the video, so that a failure here costs only the joystick.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0) OpenJoystick();
    start_ = std::chrono::steady_clock::now();
  }

  ~SdlPlatform() override {
    // Children go before parents: the texture belongs to the renderer, and the renderer draws to
    // the window.
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (controller_ != nullptr) SDL_GameControllerClose(controller_);
    // A joystick obtained from a controller belongs to it and went with it above; only one opened
    // by itself is closed here.
    if (joystick_ != nullptr && controller_ == nullptr) SDL_JoystickClose(joystick_);
    SDL_Quit();
  }

  [[nodiscard]] bool Headless() const override { return false; }

  [[nodiscard]] double Milliseconds() override {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
  }

  void Sleep(uint32_t ms) override { SDL_Delay(ms); }

  [[nodiscard]] LocalDateTime LocalTime() override {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Without a time zone the universal time is the best there is.
    if (localtime_r(&now, &local) == nullptr && gmtime_r(&now, &local) == nullptr) return LocalDateTime{};
    // The C library counts years from 1900 and months from 0, so 124 and 0 mean January 2024. A
    // leap second may read 60 and is held at 59.
    return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};
  }

  // May return well before `untilMs`, so the caller has to loop on the clock: with 5 ms left it
  // sleeps for one step, with 1.5 ms left it returns at once.
  void WaitBriefly(double untilMs) override {
    // A sleep of one millisecond may last two; near the deadline spin instead.
    if (untilMs - Milliseconds() > 2.0) SDL_Delay(1);
  }

  std::unique_ptr<Timer> StartTimer(uint32_t periodMs, std::function<void()> tick) override {
    // A zero period would never move the deadline on, and the thread would tick without a pause.
    if (periodMs == 0) return nullptr;
    return std::make_unique<SdlTimer>(periodMs, std::move(tick));
  }

  void SetTitle(const std::string& title) override {
    // Kept even without a window, because `SetScreenMode` gives it to the window it creates.
    title_ = title;
    if (window_ != nullptr) SDL_SetWindowTitle(window_, title_.c_str());
  }

  // The first call creates the window, later ones change it. `zoom` sets only the size of the
  // window; the picture is always drawn in screen coordinates and scaled by SDL. After a failed
  // creation `window_` stays null, so the next call tries again.
  void SetScreenMode(bool fullScreen, bool zoom) override {
    const int scale = zoom ? 2 : 1;
    if (window_ == nullptr) {
      Uint32 flags = SDL_WINDOW_RESIZABLE | (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kScreenWidth * scale, kScreenHeight * scale, flags);
      if (window_ == nullptr) {
        std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
        return;
      }
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
      if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
      if (renderer_ == nullptr) {
        std::fprintf(stderr, "SDL renderer: %s\n", SDL_GetError());
        return;
      }
      SDL_RenderSetLogicalSize(renderer_, kScreenWidth, kScreenHeight);
      // Whole factors only, so all pixels come out equally large: a 1920 x 1080 desktop shows the
      // 320 x 240 picture four times as large, 1280 x 960, with borders around it.
      SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
      // SDL's RGB888 takes 32 bits a pixel with the top byte unused, which is the layout
      // `WideningTables` produces.
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                   kScreenHeight);
      if (texture_ != nullptr) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
      SDL_ShowCursor(SDL_DISABLE);
      full_screen_ = fullScreen;
      return;
    }
    if (fullScreen != full_screen_) {
      SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      full_screen_ = fullScreen;
    }
    // In full screen the desktop sets the size, so a new zoom shows only in a window. The size is
    // set on each windowed call, which also undoes a resize by the user.
    if (!fullScreen) {
      SDL_SetWindowSize(window_, kScreenWidth * scale, kScreenHeight * scale);
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }

  void Present(const uint16_t* pixels, int pitch) override {
    // Without a window or renderer there is no texture, and presenting does nothing.
    if (texture_ == nullptr) return;
    void* target = nullptr;
    int target_pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &target, &target_pitch) != 0) return;
    static const WideningTables tables;
    for (int y = 0; y < kScreenHeight; ++y) {
      const uint16_t* source = pixels + static_cast<ptrdiff_t>(y) * pitch;
      // The texture's pitch is in bytes, the source's in pixels, hence the step through a byte
      // pointer.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target) + static_cast<ptrdiff_t>(y) * target_pitch);
      // The locked memory need not hold the previous picture, so each pixel is written. Pure red,
      // 0xF800, takes 0xFF0000 from the high table and 0 from the low one.
      for (int x = 0; x < kScreenWidth; ++x) row[x] = tables.high[source[x] >> 8] | tables.low[source[x] & 0xFF];
    }
    SDL_UnlockTexture(texture_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // The copy covers only the scaled picture; clearing first keeps old contents out of the
    // borders.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  std::vector<KeyPress> PumpMessages() override {
    // Injected presses come ahead of those from the keyboard in the same pump.
    std::vector<KeyPress> presses = TakeInjectedPresses();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) HandleEvent(event, presses);
    // Read after the event loop, since SDL updates its mouse and joystick state while it gathers
    // events.
    const Uint32 mouse = SDL_GetMouseState(nullptr, nullptr);
    mouse_[0] = (mouse & SDL_BUTTON_LMASK) != 0;
    mouse_[1] = (mouse & SDL_BUTTON_RMASK) != 0;
    SampleJoystick();
    return presses;
  }

  [[nodiscard]] bool CloseRequested() override { return close_requested_; }
  [[nodiscard]] bool Active() override { return active_; }

  // The null pointer leaves the event in the queue for `PumpMessages`. The limit of 100 ms gives
  // control back even when no event comes.
  void WaitMessage() override { SDL_WaitEventTimeout(nullptr, 100); }

  void MessageBox(const std::string& caption, const std::string& text, bool error) override {
    const Uint32 flags = error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    // If no box can be shown, the text still reaches standard error.
    if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) != 0) {
      std::fprintf(stderr, "%s%s\n", error ? "ERROR: " : "", text.c_str());
    }
  }

 protected:
  [[nodiscard]] bool DeviceKeyHeld(Key key) override { return keys_[static_cast<size_t>(key)]; }
  // `button` is used as an index unchecked: 0 is the left button, 1 the right.
  [[nodiscard]] bool DeviceMouseButtonHeld(int button) override { return mouse_[button]; }
  [[nodiscard]] std::optional<JoystickCaps> DeviceJoystickCapabilities() override {
    // Asks only whether a joystick was opened at the start; once it is unplugged,
    // `DeviceReadJoystick` is what comes back empty.
    if (joystick_ == nullptr) return std::nullopt;
    return JoystickCaps{};
  }
  [[nodiscard]] std::optional<JoystickState> DeviceReadJoystick() override {
    if (!joystick_ok_) return std::nullopt;
    return JoystickState{joy_x_, joy_y_, joy_buttons_};
  }

 private:
  // Prefers the first game controller that opens, even when a plain joystick has a lower index,
  // because its buttons have known places. Otherwise device 0 is taken. Called only by the
  // constructor, so the choice holds for the whole run.
  void OpenJoystick() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_IsGameController(i)) {
        controller_ = SDL_GameControllerOpen(i);
        if (controller_ != nullptr) {
          joystick_ = SDL_GameControllerGetJoystick(controller_);
          break;
        }
      }
    }
    if (joystick_ == nullptr && SDL_NumJoysticks() > 0) joystick_ = SDL_JoystickOpen(0);
    SampleJoystick();
  }

  // Reads the joystick on the main thread into values the poll thread may read.
  void SampleJoystick() {
    if (joystick_ == nullptr) return;
    joystick_ok_ = SDL_JoystickGetAttached(joystick_) == SDL_TRUE;
    // Shifts the signed axis to 0 to 65535: -32768 becomes 0, the centre 32768, and 32767 becomes
    // 65535.
    auto widen = [](Sint16 v) { return static_cast<uint32_t>(static_cast<int>(v) + 32768); };
    uint32_t buttons = 0;
    if (controller_ != nullptr) {
      int x = SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTX);
      int y = SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTY);
      // The direction pad overrides the stick with a full deflection. Being tested later, right
      // wins over left and down over up.
      if (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) x = -32768;
      if (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) x = 32767;
      if (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_UP)) y = -32768;
      if (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) y = 32767;
      joy_x_ = widen(static_cast<Sint16>(x));
      joy_y_ = widen(static_cast<Sint16>(y));
      // Buttons 1 to 6 as a pad names them: A, B, X, Y and the shoulders.
      const SDL_GameControllerButton order[] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
                                                SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y,
                                                SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                SDL_CONTROLLER_BUTTON_RIGHTSHOULDER};
      for (int i = 0; i < 6; ++i) {
        // Bit i stands for button i + 1, so X, the third in the order, sets the value 4.
        if (SDL_GameControllerGetButton(controller_, order[i])) buttons |= 1u << i;
      }
    } else {
      joy_x_ = widen(SDL_JoystickGetAxis(joystick_, 0));
      joy_y_ = widen(SDL_JoystickGetAxis(joystick_, 1));
      const int count = SDL_JoystickNumButtons(joystick_);
      // The mask has 32 bits, so further buttons are ignored.
      for (int i = 0; i < count && i < 32; ++i) {
        if (SDL_JoystickGetButton(joystick_, i)) buttons |= 1u << i;
      }
    }
    // Stored once when complete, so another thread never reads a half-built mask.
    joy_buttons_ = buttons;
  }

  void HandleEvent(const SDL_Event& event, std::vector<KeyPress>& presses) {
    switch (event.type) {
      case SDL_QUIT:
        // Only noted: the game asks through `CloseRequested` and ends by itself, and the flag is
        // never cleared.
        close_requested_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) active_ = true;
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          active_ = false;
          // A key released while another window has the focus would otherwise seem to stay held.
          for (auto& key : keys_) key = false;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const Key key = KeyFromScancode(event.key.keysym.scancode);
        if (key == Key::None) break;
        const bool down = event.type == SDL_KEYDOWN;
        keys_[static_cast<size_t>(key)] = down;
        // Auto-repeat keeps the key held but adds no press, so holding a key down counts as one.
        if (down && event.key.repeat == 0) presses.push_back({key, (event.key.keysym.mod & KMOD_ALT) != 0});
        break;
      }
      default:
        break;
    }
  }

  std::chrono::steady_clock::time_point start_;
  std::string title_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool full_screen_ = false;
  bool close_requested_ = false;
  bool active_ = true;
  // Atomic, like the mouse and joystick values below, because they may be read by another thread
  // than the one that pumps.
  std::array<std::atomic<bool>, kKeyCount> keys_{};
  std::array<std::atomic<bool>, 2> mouse_{};
  SDL_GameController* controller_ = nullptr;
  SDL_Joystick* joystick_ = nullptr;
  std::atomic<bool> joystick_ok_{false};
  // The axes rest near their centre until the first sample.
  std::atomic<uint32_t> joy_x_{32767}, joy_y_{32767}, joy_buttons_{0};
};

}  // namespace

std::unique_ptr<Platform> CreateSdlPlatform() { return std::make_unique<SdlPlatform>(); }

}  // namespace zorv::platform
