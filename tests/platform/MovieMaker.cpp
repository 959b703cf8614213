/*
 * Encodes small movies and sound files with the FFmpeg libraries, so that tests know exactly which
 * colours and tone went in. WriteTestMovie sets up the streams, writes the header, then paints,
 * converts and encodes picture after picture, bringing the tone up to the same moment each time;
 * flushing the encoders and writing the trailer come last. Failures become exceptions through
 * Check and Need, and the destructors of Encoder and ToneEncoder release whatever had been set up
 * by then. The in-memory variants go through a temporary file. The colour helpers at the end
 * supply pictures and compare decoded pixels with them.
 */
#include "platform/MovieMaker.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <stdexcept>

namespace zorv::testing {
namespace {

void Check(int result, const char* what) {
  // FFmpeg reports failure as a negative number; zero and positive results are successes, and
  // avformat_write_header can return a positive one.
  if (result < 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(result, text, sizeof(text));
    throw std::runtime_error(std::string("movie maker: ") + what + ": " + text);
  }
}

template <typename T>
T* Need(T* pointer, const char* what) {
  // For calls that signal failure with a null pointer and give no error code.
  if (pointer == nullptr) throw std::runtime_error(std::string("movie maker: ") + what);
  return pointer;
}

// Sends one frame (or nullptr to finish) and writes what comes out.
void EncodeInto(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, AVPacket* packet, AVFrame* frame) {
  Check(avcodec_send_frame(codec, frame), "send frame");
  // One frame may yield no packet or several, so the encoder is drained each time. EAGAIN means it
  // wants another frame, EOF that it has been flushed; both end the loop normally.
  for (;;) {
    const int got = avcodec_receive_packet(codec, packet);
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
    Check(got, "receive packet");
    // The encoder counts in its own time base, but the muxer may have chosen another for the
    // stream when the header was written. At 25 fps, tick 2 becomes 7200 in a stream counting
    // 1/90000 s.
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // This call takes over the packet's data and leaves the packet blank, so the same one can be
    // used for the next round.
    Check(av_interleaved_write_frame(format, packet), "write packet");
  }
}

// A stream of the sine tone: samples written up to a given one, the last
// encoder frame padded with silence.
struct ToneEncoder {
  AVCodecContext* codec = nullptr;
  // Belongs to the format context, so the destructor leaves it alone; the codec and the frame are
  // owned here.
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  ToneSpec tone;
  // Samples per channel sent so far, padding included. It is also the timestamp of the next frame.
  int64_t written = 0;

  ~ToneEncoder() {
    av_frame_free(&frame);
    avcodec_free_context(&codec);
  }

  // Adds a stream to the container, so it must run before the header is written.
  void Open(AVFormatContext* format, AVCodecID id, const ToneSpec& spec) {
    tone = spec;
    const AVCodec* encoder = Need(avcodec_find_encoder(id), "no such sound encoder");
    stream = Need(avformat_new_stream(format, nullptr), "new stream");
    codec = Need(avcodec_alloc_context3(encoder), "codec context");
    codec->sample_rate = spec.Rate;
    av_channel_layout_default(&codec->ch_layout, spec.Channels);
    codec->sample_fmt = AV_SAMPLE_FMT_NONE;
    // Takes the first format in the encoder's list that WriteUntil knows how to fill; a format
    // added here needs a branch there too.
    for (const AVSampleFormat* f = encoder->sample_fmts; f != nullptr && *f != AV_SAMPLE_FMT_NONE; ++f) {
      if (*f == AV_SAMPLE_FMT_S16 || *f == AV_SAMPLE_FMT_S16P || *f == AV_SAMPLE_FMT_FLTP) {
        codec->sample_fmt = *f;
        break;
      }
    }
    if (codec->sample_fmt == AV_SAMPLE_FMT_NONE) throw std::runtime_error("movie maker: no usable sample format");
    codec->bit_rate = spec.Channels * 96000;
    codec->time_base = AVRational{1, spec.Rate};
    codec->flags |= AV_CODEC_FLAG_BITEXACT;  // no encoder version in the bytes
    // Some containers keep the codec's setup data in their own header. The encoder has to be told
    // before it is opened.
    if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Check(avcodec_open2(codec, encoder, nullptr), "open sound encoder");
    // Copied after opening, because the encoder fills in its setup data and frame size only then.
    Check(avcodec_parameters_from_context(stream->codecpar, codec), "sound stream parameters");
    stream->time_base = codec->time_base;
    frame = Need(av_frame_alloc(), "frame");
    frame->format = codec->sample_fmt;
    // PCM encoders take frames of any length and report a size of 0, so 1024 is used for them.
    frame->nb_samples = codec->frame_size > 0 ? codec->frame_size : 1024;
    frame->sample_rate = spec.Rate;
    Check(av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout), "channel layout");
    Check(av_frame_get_buffer(frame, 0), "frame buffer");
  }

  // At 441 Hz and a rate of 44100 one wave takes 100 samples, so sample 25 is the peak and equals
  // Amplitude. The amplitude must not exceed 32767, or the cast no longer holds the value.
  [[nodiscard]] int16_t Sample(int64_t n) const {
    return static_cast<int16_t>(std::lround(tone.Amplitude * std::sin(2 * M_PI * tone.Hertz * static_cast<double>(n) /
                                                                      tone.Rate)));
  }

  // Whole encoder frames until `end` samples are written; samples from
  // `last` on are silence.
  void WriteUntil(AVFormatContext* format, AVPacket* packet, int64_t end, int64_t last) {
    // A whole frame may run past `end`, and the next call carries on from there. With 1024-sample
    // frames, an end of 882 writes 1024 samples, and an end of 1764 then adds one more frame, up
    // to 2048.
    while (written < end) {
      // The encoder may still hold a reference to the last buffer; this gives the frame a fresh
      // one in that case.
      Check(av_frame_make_writable(frame), "writable frame");
      for (int i = 0; i < frame->nb_samples; ++i) {
        const int64_t n = written + i;
        // Compared with `last`, not `end`: samples beyond `end` are still tone as long as the
        // track goes on, otherwise gaps of silence would appear between pictures.
        const int16_t value = n < last ? Sample(n) : 0;
        for (int c = 0; c < tone.Channels; ++c) {
          if (codec->sample_fmt == AV_SAMPLE_FMT_S16) {
            // Packed samples share one plane with the channels taking turns; the two planar
            // formats below have a plane for each channel.
            reinterpret_cast<int16_t*>(frame->data[0])[i * tone.Channels + c] = value;
          } else if (codec->sample_fmt == AV_SAMPLE_FMT_S16P) {
            reinterpret_cast<int16_t*>(frame->extended_data[c])[i] = value;
          } else {
            // Float samples run from -1 to 1, so 16384 becomes 0.5.
            reinterpret_cast<float*>(frame->extended_data[c])[i] = static_cast<float>(value) / 32768.0f;
          }
        }
      }
      frame->pts = written;
      EncodeInto(format, codec, stream, packet, frame);
      written += frame->nb_samples;
    }
  }
};

// Everything the encoder holds, freed in one place whatever fails.
struct Encoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* rgb = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  std::optional<ToneEncoder> sound;

  // The FFmpeg free functions used here accept null, so a half-built encoder can be torn down too.
  // The file is closed separately because freeing the format context does not close it.
  ~Encoder() {
    sws_freeContext(scaler);
    sound.reset();
    av_packet_free(&packet);
    av_frame_free(&rgb);
    av_frame_free(&picture);
    avcodec_free_context(&codec);
    if (format != nullptr) {
      if (format->pb != nullptr) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  void Encode(AVFrame* frame) { EncodeInto(format, codec, stream, packet, frame); }
};

std::filesystem::path TemporaryPath(const char* extension) {
  static std::atomic<int> counter{0};
  // Several test programs may run at once: the name is unique to this one.
  static const unsigned run = std::random_device{}();
  // The counter keeps the paths of one run apart, even when threads ask at the same time.
  return std::filesystem::temp_directory_path() /
         ("zorv-movie-" + std::to_string(run) + "-" + std::to_string(counter++) + extension);
}

std::vector<uint8_t> ReadAndRemove(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Closed before removal, since Windows does not delete a file that is open in this way.
  file.close();
  std::filesystem::remove(path);
  return bytes;
}

}  // namespace

void WriteTestMovie(const std::string& path, const MovieSpec& spec, const std::vector<int64_t>& stamps,
                    const ToneSpec* sound) {
  // This setting is global to the process: it also silences FFmpeg messages from the decoder under
  // test.
  av_log_set_level(AV_LOG_QUIET);
  const char* muxer = spec.Kind == MovieKind::kMpeg1Mpg ? "mpeg" : "avi";
  const AVCodecID codec_id = spec.Kind == MovieKind::kMpeg1Mpg   ? AV_CODEC_ID_MPEG1VIDEO
                             : spec.Kind == MovieKind::kMpeg4Avi ? AV_CODEC_ID_MPEG4
                                                                 : AV_CODEC_ID_MJPEG;
  const AVPixelFormat pixel_format = spec.Kind == MovieKind::kMjpegAvi ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;

  Encoder e;
  Check(avformat_alloc_output_context2(&e.format, nullptr, muxer, path.c_str()), "output context");
  const AVCodec* codec = Need(avcodec_find_encoder(codec_id), "no such encoder");
  e.stream = Need(avformat_new_stream(e.format, nullptr), "new stream");
  e.codec = Need(avcodec_alloc_context3(codec), "codec context");
  e.codec->width = spec.Width;
  e.codec->height = spec.Height;
  e.codec->time_base = AVRational{1, spec.FrameRate};
  e.codec->framerate = AVRational{spec.FrameRate, 1};
  e.codec->pix_fmt = pixel_format;
  e.codec->gop_size = 4;
  // Without B-frames the packets leave the encoder in display order. The group size of 4 above
  // puts a key frame at least every fourth picture.
  e.codec->max_b_frames = 0;
  e.codec->color_range = spec.Kind == MovieKind::kMjpegAvi ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  // Fine quantisation: solid colours come back within a step or two.
  e.codec->flags |= AV_CODEC_FLAG_QSCALE;
  // The field is in lambda units, so this product asks for a quantiser of 2.
  e.codec->global_quality = FF_QP2LAMBDA * 2;
  e.codec->bit_rate = 4000000;
  if ((e.format->oformat->flags & AVFMT_GLOBALHEADER) != 0) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(e.codec, codec, nullptr), "open encoder");
  Check(avcodec_parameters_from_context(e.stream->codecpar, e.codec), "stream parameters");
  e.stream->time_base = e.codec->time_base;
  e.packet = Need(av_packet_alloc(), "packet");
  int64_t sound_samples = 0;
  if (sound != nullptr) {
    e.sound.emplace();
    e.sound->Open(e.format, spec.Kind == MovieKind::kMpeg1Mpg ? AV_CODEC_ID_MP2 : AV_CODEC_ID_PCM_S16LE, *sound);
    // Until the end of the last frame.
    const size_t n = spec.Frames.size();
    // The last picture's time in frame units: its stamp if it has one, else its index. No pictures
    // give -1 and so no sound; 10 unstamped pictures at 25 fps and 22050 Hz give 10 * 22050 / 25 =
    // 8820 samples, or 0.4 s.
    const int64_t last = n == 0 ? -1 : n - 1 < stamps.size() ? stamps[n - 1] : static_cast<int64_t>(n - 1);
    sound_samples = (last + 1) * sound->Rate / spec.FrameRate;
  }
  Check(avio_open(&e.format->pb, path.c_str(), AVIO_FLAG_WRITE), "open file");
  // Streams cannot be added after this, so the sound stream is opened above.
  Check(avformat_write_header(e.format, nullptr), "write header");

  e.picture = Need(av_frame_alloc(), "frame");
  e.picture->format = pixel_format;
  e.picture->width = spec.Width;
  e.picture->height = spec.Height;
  e.picture->color_range = e.codec->color_range;
  Check(av_frame_get_buffer(e.picture, 0), "frame buffer");
  e.rgb = Need(av_frame_alloc(), "frame");
  e.rgb->format = AV_PIX_FMT_RGB24;
  e.rgb->width = spec.Width;
  e.rgb->height = spec.Height;
  Check(av_frame_get_buffer(e.rgb, 0), "frame buffer");
  // Source and target have the same size, so this converts colours without resizing the picture.
  e.scaler = Need(sws_getContext(spec.Width, spec.Height, AV_PIX_FMT_RGB24, spec.Width, spec.Height, pixel_format,
                                 SWS_POINT, nullptr, nullptr, nullptr),
                  "converter");

  for (size_t k = 0; k < spec.Frames.size(); ++k) {
    const MovieFrame& frame = spec.Frames[k];
    Check(av_frame_make_writable(e.picture), "writable frame");
    for (int y = 0; y < spec.Height; ++y) {
      // Rows may be padded for alignment, so they are stepped by linesize and not by three times
      // the width.
      uint8_t* row = e.rgb->data[0] + static_cast<ptrdiff_t>(y) * e.rgb->linesize[0];
      for (int x = 0; x < spec.Width; ++x) {
        const MovieColour& c = x < spec.Width / 2 ? frame.Left : frame.Right;
        row[3 * x] = c.R;
        row[3 * x + 1] = c.G;
        row[3 * x + 2] = c.B;
      }
    }
    sws_scale(e.scaler, e.rgb->data, e.rgb->linesize, 0, spec.Height, e.picture->data, e.picture->linesize);
    // Stamps count frame times, so 52 at 25 fps means 2.08 s. Pictures beyond the end of the list
    // use their index.
    e.picture->pts = k < stamps.size() ? stamps[k] : static_cast<int64_t>(k);
    e.Encode(e.picture);
    // The sound up to the end of this frame, interleaved with the pictures.
    if (e.sound) {
      // At 25 fps and 22050 Hz the first picture brings the sound to sample 882, the second to
      // 1764.
      const int64_t until = std::min(sound_samples, (e.picture->pts + 1) * sound->Rate / spec.FrameRate);
      e.sound->WriteUntil(e.format, e.packet, until, sound_samples);
    }
  }
  // A null frame flushes the encoder; this has to happen before the trailer, which completes the
  // file.
  e.Encode(nullptr);
  if (e.sound) {
    e.sound->WriteUntil(e.format, e.packet, sound_samples, sound_samples);
    EncodeInto(e.format, e.sound->codec, e.sound->stream, e.packet, nullptr);
  }
  Check(av_write_trailer(e.format), "write trailer");
}

std::vector<uint8_t> MakeTestMovie(const MovieSpec& spec, const std::vector<int64_t>& stamps,
                                   const ToneSpec* sound) {
  const std::filesystem::path path = TemporaryPath(spec.Kind == MovieKind::kMpeg1Mpg ? ".mpg" : ".avi");
  // The file is already closed when this returns, because the Encoder inside has been destroyed,
  // so the read below sees all of it.
  WriteTestMovie(path.string(), spec, stamps, sound);
  return ReadAndRemove(path);
}

std::vector<uint8_t> MakeTestSound(SoundKind kind, const ToneSpec& tone, double seconds) {
  av_log_set_level(AV_LOG_QUIET);
  const std::filesystem::path path = TemporaryPath(kind == SoundKind::kMp3 ? ".mp3" : ".mp2");
  {
    // The enclosing block ends the Encoder's life, and so closes the file, before ReadAndRemove
    // opens and deletes it.
    AVFormatContext* format = nullptr;
    Check(avformat_alloc_output_context2(&format, nullptr, kind == SoundKind::kMp3 ? "mp3" : "mp2", path.string().c_str()),
          "output context");
    Encoder e;  // frees the context and the file whatever fails
    e.format = format;
    // Keeps the library's version out of the container's tags.
    format->flags |= AVFMT_FLAG_BITEXACT;
    e.packet = Need(av_packet_alloc(), "packet");
    e.sound.emplace();
    e.sound->Open(format, kind == SoundKind::kMp3 ? AV_CODEC_ID_MP3 : AV_CODEC_ID_MP2, tone);
    Check(avio_open(&format->pb, path.string().c_str(), AVIO_FLAG_WRITE), "open file");
    Check(avformat_write_header(format, nullptr), "write header");
    // A fraction of a sample is dropped. Half a second at 44100 Hz is 22050 samples, which in
    // frames of 1152 take 20 frames, or 23040 samples, the last 990 of them silent.
    const auto samples = static_cast<int64_t>(seconds * tone.Rate);
    e.sound->WriteUntil(format, e.packet, samples, samples);
    EncodeInto(format, e.sound->codec, e.sound->stream, e.packet, nullptr);
    Check(av_write_trailer(format), "write trailer");
  }
  return ReadAndRemove(path);
}

std::vector<MovieFrame> DistinctFrames(int count) {
  static const MovieColour kColours[] = {
      {240, 32, 32}, {32, 224, 32}, {32, 48, 232},   {232, 224, 40}, {40, 216, 224}, {224, 40, 216},
      {160, 96, 32}, {96, 32, 160}, {248, 248, 248}, {24, 24, 24},   {128, 192, 64}, {64, 128, 192},
  };
  constexpr int kCount = static_cast<int>(sizeof(kColours) / sizeof(kColours[0]));
  std::vector<MovieFrame> frames;
  for (int k = 0; k < count; ++k) {
    // The colours repeat after kCount pictures, so longer movies contain equal frames. The right
    // half is the complement of the left: {240, 32, 32} stands beside {15, 223, 223}.
    const MovieColour c = kColours[k % kCount];
    frames.push_back(
        {c, {static_cast<uint8_t>(255 - c.R), static_cast<uint8_t>(255 - c.G), static_cast<uint8_t>(255 - c.B)}});
  }
  return frames;
}

uint16_t ToRgb565(MovieColour colour) {
  // The low bits are cut off, not rounded: {240, 32, 32} gives 30, 8 and 4, packed as 0xF104.
  return static_cast<uint16_t>((colour.R >> 3) << 11 | (colour.G >> 2) << 5 | colour.B >> 3);
}

bool NearColour(uint16_t pixel, MovieColour colour, int tolerance) {
  // Green loses its lowest bit so that all three channels compare on a scale of 0 to 31. One step
  // of tolerance is therefore 8 in an 8-bit channel: for 128, which is 16 here, a tolerance of 1
  // accepts 15 to 17.
  const int r = pixel >> 11, g = (pixel >> 6) & 31, b = pixel & 31;
  return std::abs(r - (colour.R >> 3)) <= tolerance && std::abs(g - (colour.G >> 3)) <= tolerance &&
         std::abs(b - (colour.B >> 3)) <= tolerance;
}

}  // namespace zorv::testing
