/*
 * Runs the game on a clock that is only a count of microseconds, so waiting takes no real time.
 * The timed waits and `AdvanceClock` work out a target for `AdvanceTo`, which fires the due timers
 * on the caller's thread and moves the clock through `MoveClock`, where the observer is told.
 * Timer entries are listed by the platform but owned by the timer handles, so a handle must be
 * destroyed before its platform. What is presented or shown is kept in members for tests to read.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace zorv::platform {

struct HeadlessPlatform::TimerEntry {
  int64_t period_us;
  int64_t next_us;
  std::function<void()> tick;
};

class HeadlessPlatform::HeadlessTimer final : public Timer {
 public:
  HeadlessTimer(HeadlessPlatform& owner, TimerEntry* entry) : owner_(owner), entry_(entry) {}
  ~HeadlessTimer() override {
    auto& timers = owner_.timers_;
    // Unlisted before it is freed, or `AdvanceTo` would go on reading a dead entry.
    timers.erase(std::remove(timers.begin(), timers.end(), entry_), timers.end());
    delete entry_;
  }

 private:
  HeadlessPlatform& owner_;
  TimerEntry* entry_;
};

HeadlessPlatform::HeadlessPlatform() : last_frame_(kScreenWidth * kScreenHeight, 0) {}

HeadlessPlatform::~HeadlessPlatform() = default;

double HeadlessPlatform::Milliseconds() { return static_cast<double>(now_us_) / 1000.0; }

LocalDateTime HeadlessPlatform::LocalTime() {
  using namespace std::chrono;
  constexpr int64_t kSecondsPerDay = 86400;
  const int64_t elapsed = now_us_ / 1000000;
  const int64_t start_second = kStartTime.hour * 3600 + kStartTime.minute * 60 + kStartTime.second;
  // With the start at midnight, 90061 elapsed seconds are one day and 3661 seconds: 2000-01-02
  // 01:01:01.
  const int64_t second_of_day = (start_second + elapsed) % kSecondsPerDay;
  const sys_days start{year{kStartTime.year} / month{static_cast<unsigned>(kStartTime.month)} /
                       day{static_cast<unsigned>(kStartTime.day)}};
  const year_month_day date{start + days{(start_second + elapsed) / kSecondsPerDay}};
  return LocalDateTime{static_cast<int>(date.year()),
                       static_cast<int>(static_cast<unsigned>(date.month())),
                       static_cast<int>(static_cast<unsigned>(date.day())),
                       static_cast<int>(second_of_day / 3600),
                       static_cast<int>(second_of_day / 60 % 60),
                       static_cast<int>(second_of_day % 60)};
}

void HeadlessPlatform::Sleep(uint32_t ms) { AdvanceTo(now_us_ + int64_t{ms} * 1000); }

void HeadlessPlatform::WaitBriefly(double untilMs) {
  // Just past the deadline, so that a wait "until the clock exceeds t" ends.
  const auto target = static_cast<int64_t>(std::floor(untilMs * 1000.0)) + 1;
  // A deadline already passed still moves the clock by 1 microsecond, so a loop polling it gets
  // on.
  AdvanceTo(std::max(target, now_us_ + 1));
}

void HeadlessPlatform::WaitVerticalBlank() {
  // The refreshes of a 60 Hz screen: every 1000000 / 60 microseconds.
  const int64_t tick = (now_us_ * 60) / 1000000 + 1;
  // Rounded up: from 0 the clock goes to 16667, then to 33334. At 16666 it would still count as
  // tick 0, and the next wait would not move it.
  AdvanceTo((tick * 1000000 + 59) / 60);
}

void HeadlessPlatform::AdvanceClock(double ms) {
  AdvanceTo(now_us_ + static_cast<int64_t>(std::llround(ms * 1000.0)));
}

void HeadlessPlatform::AdvanceTo(int64_t targetMicros) {
  // Fire due timers in time order, with the clock reading their due time.
  for (;;) {
    TimerEntry* due = nullptr;
    for (TimerEntry* entry : timers_) {
      // On a tie the strict comparison keeps the timer listed first.
      if (entry->next_us <= targetMicros && (due == nullptr || entry->next_us < due->next_us)) due = entry;
    }
    if (due == nullptr) break;
    MoveClock(due->next_us);
    // Rescheduled before the tick runs, so a tick that itself waits does not find this same firing
    // still due.
    due->next_us += due->period_us;
    due->tick();
  }
  MoveClock(targetMicros);
}

void HeadlessPlatform::MoveClock(int64_t micros) {
  // The clock never goes back: if a tick has waited beyond the outer target, the outer move is
  // dropped.
  if (micros <= now_us_) return;
  now_us_ = micros;
  if (observer_) observer_(now_us_);
}

std::unique_ptr<Timer> HeadlessPlatform::StartTimer(uint32_t periodMs, std::function<void()> tick) {
  // A zero period would keep its entry due for ever, and `AdvanceTo` would not end.
  if (periodMs == 0) return nullptr;
  auto* entry = new TimerEntry{int64_t{periodMs} * 1000, now_us_ + int64_t{periodMs} * 1000, std::move(tick)};
  timers_.push_back(entry);
  return std::make_unique<HeadlessTimer>(*this, entry);
}

void HeadlessPlatform::SetScreenMode(bool fullScreen, bool zoom) {
  full_screen_ = fullScreen;
  zoom_ = zoom;
}

void HeadlessPlatform::Present(const uint16_t* pixels, int pitch) {
  for (int y = 0; y < kScreenHeight; ++y) {
    // `pitch` counts pixels, not bytes; what a row holds past the screen width is left out.
    std::copy_n(pixels + static_cast<ptrdiff_t>(y) * pitch, kScreenWidth, last_frame_.begin() + y * kScreenWidth);
  }
  ++present_count_;
}

std::vector<KeyPress> HeadlessPlatform::PumpMessages() { return TakeInjectedPresses(); }

void HeadlessPlatform::WaitMessage() {
  // Nobody can switch back to a window that does not exist: returning to
  // the game is the only message that can come.
  active_ = true;
}

void HeadlessPlatform::MessageBox(const std::string& caption, const std::string& text, bool error) {
  (void)caption;
  messages_.push_back(text);
  std::fprintf(stderr, "%s%s\n", error ? "ERROR: " : "", text.c_str());
}

std::optional<JoystickCaps> HeadlessPlatform::DeviceJoystickCapabilities() { return std::nullopt; }

std::optional<JoystickState> HeadlessPlatform::DeviceReadJoystick() { return std::nullopt; }

std::unique_ptr<Platform> CreateHeadlessPlatform() { return std::make_unique<HeadlessPlatform>(); }

}  // namespace zorv::platform
