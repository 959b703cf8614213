#include "platform/MovieDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/samplefmt.h>
#include <libswscale/swscale.h>
}

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace zorv::platform {
namespace {

// The containers a movie of the game may come in. Everything else the
// library can read (playlists, concatenation scripts, raw image pipes) is
// refused: those can name other files or addresses.
constexpr const char* kFormatWhitelist = "avi,mpeg,mpegvideo,mpegts,asf,mov,mp4,m4a,3gp,3g2,mj2,matroska,webm";
// No protocol at all: the one file comes through our own reader, and
// nothing inside it may open another.
constexpr const char* kProtocolWhitelist = "none";

constexpr int kReadBufferSize = 64 * 1024;
// Decode errors in a row after which the rest of the file counts as lost.
constexpr int kMaxErrorsInARow = 64;
// A jump between frames longer than this is taken for a damaged timestamp:
// the frame follows the one before by one frame time instead, so that a
// broken file cannot keep the game waiting for hours.
constexpr double kMaxFrameGap = 5.0;
// Sound rates outside this range are taken for damage: the track is skipped.
constexpr int kMinAudioRate = 1000;
constexpr int kMaxAudioRate = 192000;
// Sound held between two calls of TakeAudio at most, in seconds: a file
// whose sound runs far ahead of its pictures must not take the memory.
constexpr int kMaxHeldAudioSeconds = 30;

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof(text));
  return text;
}

// The library's own messages would flood the console for every damaged
// frame; the player reports what matters in its own words.
void QuietLibraryLog() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// Where the container's bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes; 0 at the end; negative on an error.
  virtual int Read(uint8_t* buffer, int size) = 0;
  // Moves to `offset` from `whence` (SEEK_SET, SEEK_CUR, SEEK_END) and
  // returns the new position, or negative.
  virtual int64_t Seek(int64_t offset, int whence) = 0;
  [[nodiscard]] virtual int64_t Size() = 0;
};

class FileSource final : public ByteSource {
 public:
  explicit FileSource(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
    if (file_ == nullptr) throw MovieError("cannot open the file (" + std::string(std::strerror(errno)) + ")");
  }
  ~FileSource() override { std::fclose(file_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  int Read(uint8_t* buffer, int size) override {
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(size), file_);
    if (got == 0 && std::ferror(file_)) return -1;
    return static_cast<int>(got);
  }
  int64_t Seek(int64_t offset, int whence) override {
    if (fseeko(file_, static_cast<off_t>(offset), whence) != 0) return -1;
    return ftello(file_);
  }
  int64_t Size() override {
    const off_t here = ftello(file_);
    if (here < 0 || fseeko(file_, 0, SEEK_END) != 0) return -1;
    const off_t size = ftello(file_);
    fseeko(file_, here, SEEK_SET);
    return size;
  }

 private:
  std::FILE* file_;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  int Read(uint8_t* buffer, int size) override {
    if (at_ >= Size()) return 0;
    const size_t n = std::min(static_cast<size_t>(size), static_cast<size_t>(Size() - at_));
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += static_cast<int64_t>(n);
    return static_cast<int>(n);
  }
  int64_t Seek(int64_t offset, int whence) override {
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? at_ : Size();
    if (offset > INT64_MAX - base) return -1;
    const int64_t target = base + offset;
    // Like a file: past the end is a place where reading finds nothing.
    if (target < 0) return -1;
    at_ = target;
    return target;
  }
  int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }

 private:
  std::span<const uint8_t> bytes_;
  int64_t at_ = 0;
};

int ReadPacket(void* opaque, uint8_t* buffer, int size) {
  const int got = static_cast<ByteSource*>(opaque)->Read(buffer, size);
  if (got < 0) return AVERROR(EIO);
  return got == 0 ? AVERROR_EOF : got;
}

int64_t SeekSource(void* opaque, int64_t offset, int whence) {
  auto* source = static_cast<ByteSource*>(opaque);
  if ((whence & AVSEEK_SIZE) != 0) return source->Size();
  return source->Seek(offset, whence & ~AVSEEK_FORCE);
}

// The "J" formats are the plain ones at full range; swscale wants the
// plain one with the range given separately.
AVPixelFormat PlainFormat(AVPixelFormat format, bool& fullRange) {
  switch (format) {
    case AV_PIX_FMT_YUVJ420P:
      fullRange = true;
      return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
      fullRange = true;
      return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
      fullRange = true;
      return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
      fullRange = true;
      return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
      fullRange = true;
      return AV_PIX_FMT_YUV411P;
    default:
      return format;
  }
}

class LibavMovieDecoder final : public MovieDecoder {
 public:
  explicit LibavMovieDecoder(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

  // Separate from the constructor so that a failure half way runs the
  // destructor, which frees whatever was made.
  void Open() {
    QuietLibraryLog();
    OpenContainer();
    OpenVideoStream();
    OpenAudioStream();
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (frame_ == nullptr || packet_ == nullptr) throw std::bad_alloc();
  }

  ~LibavMovieDecoder() override {
    sws_freeContext(scaler_);
    av_frame_free(&audio_frame_);
    avcodec_free_context(&audio_codec_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
    if (io_ != nullptr) av_freep(&io_->buffer);
    avio_context_free(&io_);
  }

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  double FrameRate() const override { return frame_rate_; }
  double FrameTime() const override { return frame_time_; }
  const std::string& Problem() const override { return problem_; }
  int AudioRate() const override { return audio_codec_ != nullptr ? audio_rate_ : 0; }

  void TakeAudio(std::vector<int16_t>& stereo) override {
    stereo.insert(stereo.end(), audio_.begin(), audio_.end());
    audio_.clear();
  }

  bool NextFrame() override {
    have_frame_ = false;
    if (ended_) return false;
    int errors_in_a_row = 0;
    for (;;) {
      const int received = avcodec_receive_frame(codec_, frame_);
      if (received == 0) {
        if (frame_->width <= 0 || frame_->height <= 0 || frame_->width > kMaxPictureSide ||
            frame_->height > kMaxPictureSide) {
          av_frame_unref(frame_);
          if (!Tolerate(errors_in_a_row, "a frame of impossible size")) return End();
          continue;
        }
        TimeFrame();
        have_frame_ = true;
        return true;
      }
      if (received == AVERROR_EOF) return End();
      if (received != AVERROR(EAGAIN)) {
        if (!Tolerate(errors_in_a_row, "damaged frame (" + ErrorText(received) + ")")) return End();
        continue;
      }
      if (draining_) return End();  // nothing more will come
      if (!SendNextPacket(errors_in_a_row)) return End();
    }
  }

  bool Render(uint16_t* pixels, int pitch, int width, int height) override {
    if (!have_frame_ || pixels == nullptr || width < 1 || height < 1 || width > kMaxPictureSide ||
        height > kMaxPictureSide || pitch < width) {
      return false;
    }
    bool full_range = frame_->color_range == AVCOL_RANGE_JPEG;
    const AVPixelFormat source_format = PlainFormat(static_cast<AVPixelFormat>(frame_->format), full_range);
    // Native-endian 5/6/5, the board's own layout.
    scaler_ = sws_getCachedContext(scaler_, frame_->width, frame_->height, source_format, width, height,
                                   AV_PIX_FMT_RGB565, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (scaler_ == nullptr) {
      Note("no conversion from the movie's pixel format");
      return false;
    }
    const int colour_space = frame_->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : frame_->colorspace;
    if (scaler_ != range_scaler_ || colour_space != colour_space_ || full_range != full_range_) {
      // Brightness 0, contrast and saturation 1.0 in 16.16.
      sws_setColorspaceDetails(scaler_, sws_getCoefficients(colour_space), full_range ? 1 : 0,
                               sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
      range_scaler_ = scaler_;
      colour_space_ = colour_space;
      full_range_ = full_range;
    }
    // The converters write whole blocks of pixels and may run past the
    // row's end, so they write into rows of our own, wide enough for that,
    // and only the picture goes on to the caller.
    const int scratch_pitch = (width + 63) / 32 * 32;
    scratch_.resize(static_cast<size_t>(scratch_pitch) * height);
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(scratch_.data()), nullptr, nullptr, nullptr};
    const int strides[4] = {scratch_pitch * 2, 0, 0, 0};
    if (sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, planes, strides) != height) return false;
    for (int y = 0; y < height; ++y) {
      std::memcpy(pixels + static_cast<ptrdiff_t>(y) * pitch,
                  scratch_.data() + static_cast<ptrdiff_t>(y) * scratch_pitch, static_cast<size_t>(width) * 2);
    }
    return true;
  }

 private:
  void OpenContainer() {
    auto* buffer = static_cast<uint8_t*>(av_malloc(kReadBufferSize));
    if (buffer == nullptr) throw std::bad_alloc();
    io_ = avio_alloc_context(buffer, kReadBufferSize, 0, source_.get(), ReadPacket, nullptr, SeekSource);
    if (io_ == nullptr) {
      av_free(buffer);
      throw std::bad_alloc();
    }
    format_ = avformat_alloc_context();
    if (format_ == nullptr) throw std::bad_alloc();
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", kFormatWhitelist, 0);
    av_dict_set(&options, "protocol_whitelist", kProtocolWhitelist, 0);
    const int opened = avformat_open_input(&format_, nullptr, nullptr, &options);
    av_dict_free(&options);
    // On failure the library has freed the context already.
    if (opened < 0) throw MovieError("not a movie file that can be read (" + ErrorText(opened) + ")");
    const int found = avformat_find_stream_info(format_, nullptr);
    if (found < 0) throw MovieError("the movie's streams cannot be read (" + ErrorText(found) + ")");
  }

  void OpenVideoStream() {
    const AVCodec* decoder = nullptr;
    stream_index_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_index_ == AVERROR_STREAM_NOT_FOUND) throw MovieError("the file holds no video");
    if (stream_index_ < 0 || decoder == nullptr) throw MovieError("no decoder for the movie's video");
    stream_ = format_->streams[stream_index_];
    const AVCodecParameters* parameters = stream_->codecpar;
    if (parameters->width > kMaxPictureSide || parameters->height > kMaxPictureSide) {
      throw MovieError("the movie's picture is too large (" + std::to_string(parameters->width) + " x " +
                       std::to_string(parameters->height) + ")");
    }
    codec_ = avcodec_alloc_context3(decoder);
    if (codec_ == nullptr) throw std::bad_alloc();
    if (avcodec_parameters_to_context(codec_, parameters) < 0) throw MovieError("the movie's video cannot be set up");
    // One thread: frames come out as soon as they are decoded, and the
    // game's one thread stays the only one touching the board.
    codec_->thread_count = 1;
    codec_->max_pixels = int64_t{kMaxPictureSide} * kMaxPictureSide;
    const int opened = avcodec_open2(codec_, decoder, nullptr);
    if (opened < 0) throw MovieError("the movie's video cannot be decoded (" + ErrorText(opened) + ")");
    width_ = parameters->width;
    height_ = parameters->height;
    const AVRational rate = av_guess_frame_rate(format_, stream_, nullptr);
    const double fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
    frame_rate_ = fps >= 1.0 && fps <= 240.0 ? fps : 25.0;
  }

  // Reads packets until one of the video stream went to the decoder; at
  // the end of the file (or a read error) starts draining. False when the
  // decoder refuses too many packets in a row.
  bool SendNextPacket(int& errorsInARow) {
    for (;;) {
      const int read = av_read_frame(format_, packet_);
      if (read < 0) {
        if (read != AVERROR_EOF) Note("the file is cut short or cannot be read (" + ErrorText(read) + ")");
        if (audio_codec_ != nullptr) DecodeAudio(nullptr);
        avcodec_send_packet(codec_, nullptr);
        draining_ = true;
        return true;
      }
      if (audio_codec_ != nullptr && packet_->stream_index == audio_index_ && packet_->size > 0) {
        DecodeAudio(packet_);
        av_packet_unref(packet_);
        continue;
      }
      // An empty packet (a dropped frame of an AVI) would tell the decoder
      // that the stream has ended.
      if (packet_->stream_index != stream_index_ || packet_->size <= 0) {
        av_packet_unref(packet_);
        continue;
      }
      const int sent = avcodec_send_packet(codec_, packet_);
      av_packet_unref(packet_);
      // Only called once the decoder asked for input, so a refusal for a
      // full queue counts as damage too (it would otherwise loop forever).
      if (sent == 0) return true;
      if (!Tolerate(errorsInARow, "damaged data (" + ErrorText(sent) + ")")) return false;
    }
  }

  // The first sound track, when there is one that can be decoded; a track
  // that cannot leaves the movie silent, never unplayable.
  void OpenAudioStream() {
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, stream_index_, &decoder, 0);
    if (index < 0 || decoder == nullptr) return;
    const AVCodecParameters* parameters = format_->streams[index]->codecpar;
    if (parameters->sample_rate < kMinAudioRate || parameters->sample_rate > kMaxAudioRate) return;
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    if (codec == nullptr) throw std::bad_alloc();
    codec->thread_count = 1;
    if (avcodec_parameters_to_context(codec, parameters) < 0 || avcodec_open2(codec, decoder, nullptr) < 0 ||
        codec->sample_rate < kMinAudioRate || codec->sample_rate > kMaxAudioRate) {
      avcodec_free_context(&codec);
      Note("the movie's sound cannot be decoded; it plays silent");
      return;
    }
    audio_frame_ = av_frame_alloc();
    if (audio_frame_ == nullptr) {
      avcodec_free_context(&codec);
      throw std::bad_alloc();
    }
    audio_codec_ = codec;
    audio_index_ = index;
    audio_rate_ = codec->sample_rate;
  }

  // Sends a sound packet (nullptr: the end) and keeps every frame that
  // comes out. Damaged sound is skipped: the pictures go on.
  void DecodeAudio(const AVPacket* packet) {
    if (avcodec_send_packet(audio_codec_, packet) < 0) {
      Note("damaged sound");
      return;
    }
    while (avcodec_receive_frame(audio_codec_, audio_frame_) == 0) {
      KeepAudio(*audio_frame_);
      av_frame_unref(audio_frame_);
    }
  }

  // One decoded sound frame as 16-bit stereo: the first two channels, or
  // the one channel on both sides.
  void KeepAudio(const AVFrame& frame) {
    const int channels = frame.ch_layout.nb_channels;
    if (channels < 1 || frame.nb_samples <= 0 || frame.sample_rate != audio_rate_) return;
    const size_t limit = static_cast<size_t>(audio_rate_) * 2 * kMaxHeldAudioSeconds;
    if (audio_.size() + static_cast<size_t>(frame.nb_samples) * 2 > limit) {
      Note("the movie's sound runs far ahead of its pictures");
      return;
    }
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    const int right = channels > 1 ? 1 : 0;
    audio_.reserve(audio_.size() + static_cast<size_t>(frame.nb_samples) * 2);
    for (int i = 0; i < frame.nb_samples; ++i) {
      for (int channel : {0, right}) {
        const uint8_t* plane = planar ? frame.extended_data[channel] : frame.extended_data[0];
        const int at = planar ? i : i * channels + channel;
        audio_.push_back(SampleAt(format, plane, at));
      }
    }
  }

  static int16_t SampleAt(AVSampleFormat format, const uint8_t* plane, int at) {
    auto clamp = [](double value) {
      return static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 32767.0 / 32768.0) * 32768.0));
    };
    switch (av_get_packed_sample_fmt(format)) {
      case AV_SAMPLE_FMT_U8:
        return static_cast<int16_t>((int{plane[at]} - 128) * 256);
      case AV_SAMPLE_FMT_S16:
        return reinterpret_cast<const int16_t*>(plane)[at];
      case AV_SAMPLE_FMT_S32:
        return static_cast<int16_t>(reinterpret_cast<const int32_t*>(plane)[at] >> 16);
      case AV_SAMPLE_FMT_S64:
        return static_cast<int16_t>(reinterpret_cast<const int64_t*>(plane)[at] >> 48);
      case AV_SAMPLE_FMT_FLT: {
        const float value = reinterpret_cast<const float*>(plane)[at];
        return std::isfinite(value) ? clamp(value) : int16_t{0};
      }
      case AV_SAMPLE_FMT_DBL: {
        const double value = reinterpret_cast<const double*>(plane)[at];
        return std::isfinite(value) ? clamp(value) : int16_t{0};
      }
      default:
        return 0;
    }
  }

  // Counts a skipped piece of damage; false once there were too many in a row.
  bool Tolerate(int& errorsInARow, const std::string& what) {
    Note(what);
    return ++errorsInARow < kMaxErrorsInARow;
  }

  void Note(const std::string& what) {
    if (problem_.empty()) problem_ = what;
  }

  bool End() {
    ended_ = true;
    have_frame_ = false;
    return false;
  }

  void TimeFrame() {
    const double step = 1.0 / frame_rate_;
    const int64_t stamp = frame_->best_effort_timestamp;
    double time = previous_time_ + step;
    if (stamp != AV_NOPTS_VALUE) {
      const double seconds = static_cast<double>(stamp) * av_q2d(stream_->time_base);
      if (!origin_known_) {
        origin_ = seconds;
        origin_known_ = true;
      }
      time = seconds - origin_;
    }
    if (frames_ == 0) {
      time = 0;
    } else if (!std::isfinite(time) || time < previous_time_) {
      time = previous_time_;
    } else if (time - previous_time_ > kMaxFrameGap) {
      time = previous_time_ + step;
      // Later frames keep the same distance to the damaged one.
      origin_ = static_cast<double>(stamp) * av_q2d(stream_->time_base) - time;
    }
    frame_time_ = time;
    previous_time_ = time;
    ++frames_;
  }

  std::unique_ptr<ByteSource> source_;
  AVIOContext* io_ = nullptr;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVStream* stream_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scaler_ = nullptr;
  SwsContext* range_scaler_ = nullptr;  // the scaler the colour details were set on
  int colour_space_ = -1;
  bool full_range_ = false;
  int stream_index_ = -1;
  int width_ = 0, height_ = 0;
  double frame_rate_ = 25.0;
  bool draining_ = false;
  bool ended_ = false;
  bool have_frame_ = false;
  bool origin_known_ = false;
  double origin_ = 0;
  double frame_time_ = 0;
  double previous_time_ = 0;
  int64_t frames_ = 0;
  std::vector<uint16_t> scratch_;
  AVCodecContext* audio_codec_ = nullptr;
  AVFrame* audio_frame_ = nullptr;
  int audio_index_ = -1;
  int audio_rate_ = 0;
  std::vector<int16_t> audio_;
  std::string problem_;
};

}  // namespace

std::unique_ptr<MovieDecoder> MovieDecoder::OpenFile(const std::string& path) {
  auto decoder = std::make_unique<LibavMovieDecoder>(std::make_unique<FileSource>(path));
  decoder->Open();
  return decoder;
}

std::unique_ptr<MovieDecoder> MovieDecoder::OpenMemory(std::span<const uint8_t> bytes) {
  auto decoder = std::make_unique<LibavMovieDecoder>(std::make_unique<MemorySource>(bytes));
  decoder->Open();
  return decoder;
}

}  // namespace zorv::platform
