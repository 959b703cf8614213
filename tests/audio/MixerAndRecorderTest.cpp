// The mixer's hold on its lock, which the game loop must never wait on for
// long, and the WAV writer behind --audio-out.
#include <gtest/gtest.h>

#include <thread>

#include "AudioTestSupport.h"
#include "audio/AudioMixer.h"
#include "audio/WaveFileWriter.h"
#include "platform/headless/HeadlessAudioDevice.h"

namespace zorv {
namespace {

// Remembers how many frames each call of `Mix` was given.
class TSliceRecorder final : public TMixerSource {
 public:
  void Mix(int32_t* accumulator, int frames) override {
    slices.push_back(frames);
    for (int i = 0; i < 2 * frames; ++i) accumulator[i] += 1;
  }
  std::vector<int> slices;
};

TEST(AudioMixerTest, MixesADeviceBufferInShortSlicesAndTapsTheWholeOfIt) {
  auto headless = std::make_unique<platform::HeadlessAudioDevice>();
  platform::HeadlessAudioDevice* device = headless.get();
  std::vector<int> tapped;
  TAudioMixer mixer(std::move(headless), [&](const int16_t* samples, int frames) {
    tapped.push_back(frames);
    EXPECT_EQ(samples[2 * frames - 1], 1);
  });
  TSliceRecorder source;
  mixer.Attach(&source);
  const std::vector<int16_t> out = device->Pull(1000);
  EXPECT_EQ(out.back(), 1);
  // Each slice under the lock on its own: a caller waits for one at most.
  std::vector<int> expected(15, TAudioMixer::kSliceFrames);
  expected.push_back(1000 - 15 * TAudioMixer::kSliceFrames);
  EXPECT_EQ(source.slices, expected);
  EXPECT_EQ(tapped, std::vector<int>{1000});
  mixer.Detach(&source);
}

TEST(TurnLockTest, AWaitingThreadGoesBeforeTheHolderTakesItAgain) {
  // The device thread takes the lock again right after each slice; a main
  // thread already waiting must get it first.
  TTurnLock lock;
  std::vector<char> order;
  lock.lock();
  std::thread main_thread([&] {
    lock.lock();
    order.push_back('M');
    lock.unlock();
  });
  while (lock.Waiting() == 0) std::this_thread::yield();
  lock.unlock();
  lock.lock();  // the holder again, at once
  order.push_back('D');
  lock.unlock();
  main_thread.join();
  EXPECT_EQ(order, (std::vector<char>{'M', 'D'}));
}

TEST(WaveFileWriterTest, WritesSixteenBitStereoAtTheMixRateWithItsSizes) {
  test::TTempFolder folder;
  const std::string path = folder.Path("out.wav");
  {
    TWaveFileWriter writer(path);
    // Until finished the header says nothing is in it yet.
    const std::optional<test::TRecording> early = test::ReadRecording(path);
    ASSERT_TRUE(early.has_value());
    EXPECT_EQ(early->Frames(), 0);
    const std::vector<int16_t> first = {1, -1, 32767, -32768};
    const std::vector<int16_t> second = {300, -300};
    writer.Append(first.data(), 2);
    writer.Append(second.data(), 1);
    writer.Append(second.data(), 0);
    EXPECT_EQ(writer.Frames(), 3);
    EXPECT_EQ(writer.Finish(), "");
    EXPECT_EQ(writer.Finish(), "");  // once only
    writer.Append(first.data(), 2);  // after the end: dropped
  }
  const std::optional<test::TRecording> recording = test::ReadRecording(path);
  ASSERT_TRUE(recording.has_value());
  EXPECT_EQ(recording->Channels, 2);
  EXPECT_EQ(recording->Rate, 44100);
  EXPECT_EQ(recording->Bits, 16);
  EXPECT_EQ(recording->Samples, (std::vector<int16_t>{1, -1, 32767, -32768, 300, -300}));

  // The destructor finishes a file too.
  { TWaveFileWriter(folder.Path("empty.wav")); }
  const std::optional<test::TRecording> empty = test::ReadRecording(folder.Path("empty.wav"));
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->Frames(), 0);

  try {
    TWaveFileWriter writer(folder.Path("no-such-folder/out.wav"));
    ADD_FAILURE() << "a file in a missing folder was opened";
  } catch (const EAudioFileError& error) {
    EXPECT_NE(std::string(error.what()).find("no-such-folder/out.wav"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace zorv
