// Drawing sheets onto boards. The per-pixel work is the pixel rule: skip
// index 0 when the sheet is transparent, look the index up in the colour
// table, and blend when the sheet is translucent. The rule is a template
// parameter, so each inner loop is compiled for one case with no tests but
// the ones that case needs.
//
// Every operation comes down to runs of board pixels fed from a source of
// indices: a plain draw reads the sheet's row, a scaled one goes through a
// column map, a rotation steps through the sheet. The runs go eight pixels
// at a time where the machine has vectors, so the rule's tests and the blend
// cost little per pixel; the indices come four at a time in one word, never
// stored and read back on the way.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphics/AuroraClip.h"
#include "graphics/AuroraSheet.h"

namespace zorv {
namespace {

using clip::ClipScaled;
using clip::RoundClamped;
using clip::TruncClamped;

// A blend one pixel at a time works on all three channels at once: each
// 5/6/5 channel gets a 21-bit field of a 64-bit word (blue at bit 0, green at
// 21, red at 42), wide enough for channel x 257 without carries, so
// (c * a + d * n) >> 8 per channel is two multiplies and an add on the
// spread words.
constexpr uint64_t Spread(uint32_t colour) {
  return (colour & 31) | uint64_t{(colour >> 5) & 63} << 21 | uint64_t{colour >> 11} << 42;
}
constexpr uint16_t Gather(uint64_t sum) {
  return static_cast<uint16_t>(((sum >> 50) & 31) << 11 | ((sum >> 29) & 63) << 5 | ((sum >> 8) & 31));
}

// Sources of indices, read in order: `Four` gives the next four packed in a
// word, first pixel lowest; `One` the next one.
constexpr uint32_t Pack(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return a | b << 8 | c << 16 | d << 24; }

// Consecutive indices.
struct TConsecutive {
  static constexpr bool kConsecutive = true;
  const uint8_t* in;
  uint32_t Four() {
    uint32_t word;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&word, in, 4);
    } else {
      word = Pack(in[0], in[1], in[2], in[3]);
    }
    in += 4;
    return word;
  }
  uint8_t One() { return *in++; }
};

// Indices of a row through a column map.
struct TMapped {
  static constexpr bool kConsecutive = false;
  const uint8_t* in;
  const int* columns;
  uint32_t Four() {
    const uint32_t word = Pack(in[columns[0]], in[columns[1]], in[columns[2]], in[columns[3]]);
    columns += 4;
    return word;
  }
  uint8_t One() { return in[*columns++]; }
};

// Indices stepped through the sheet in 16.16 fixed point, every one inside.
struct TStepped {
  static constexpr bool kConsecutive = false;
  const uint8_t* pixels;
  ptrdiff_t pitch;
  uint32_t u, v, du, dv;
  uint8_t One() {
    const uint8_t p = pixels[static_cast<ptrdiff_t>(v >> 16) * pitch + (u >> 16)];
    u += du;
    v += dv;
    return p;
  }
  uint32_t Four() {
    const uint32_t a = One(), b = One(), c = One(), d = One();
    return Pack(a, b, c, d);
  }
};

template <bool kKeyed, bool kBlend>
struct TPixelRule {
  // Whether a pixel's result depends on the index alone, not on the board.
  static constexpr bool kReplaces = !kKeyed && !kBlend;
  static constexpr bool kBlends = kBlend;

  const uint16_t* table;
  uint32_t a;  // blend only: the source's weight, Opacity + 1
  uint32_t n;  // blend only: the destination's weight, 257 - a

  void operator()(uint16_t& d, uint8_t p) const {
    if constexpr (kKeyed) {
      if (p == 0) return;
    }
    if constexpr (!kBlend) {
      d = table[p];
    } else {
      d = Gather(Spread(table[p]) * a + Spread(d) * n);
    }
  }

  // A run of `count` pixels from a source of indices. Opaque pixels whose
  // indices are not consecutive are cheapest one at a time: a load of the
  // index, one of its colour and a store (of the board's own pixel for index
  // 0 of a transparent sheet, so there is no branch to mispredict).
  // Otherwise, opaque, sixteen pixels go at a time (see Sixteen); with
  // transparency or a blend, eight and then four (see Group). Without
  // vectors and a blend, four pixels go at a time: one word of indices, four
  // lookups, one 64-bit store; with transparency, a group of four index-0
  // pixels is skipped whole and a group without any is stored whole.
  template <typename Source>
  void Run(uint16_t* out, Source in, int count) const {
    if constexpr (!kBlend && !Source::kConsecutive) {
      for (int i = 0; i < count; ++i) {
        const uint8_t p = in.One();
        if constexpr (kKeyed) {
          if (p != 0) out[i] = table[p];
        } else {
          out[i] = table[p];
        }
      }
      return;
    }
    int i = 0;
#if defined(__SSE2__)
    if constexpr (!kKeyed && !kBlend) {
      for (; i + 16 <= count; i += 16) {
        const uint32_t w0 = in.Four(), w1 = in.Four(), w2 = in.Four(), w3 = in.Four();
        Sixteen(out + i, w0, w1, w2, w3);
      }
    } else if constexpr (!Source::kConsecutive) {
      for (; i + 8 <= count; i += 8) Lanes(out + i, in);
    } else {
      for (; i + 8 <= count; i += 8) {
        const uint32_t low = in.Four(), high = in.Four();
        Group<8>(out + i, low, high);
      }
      if (i + 4 <= count) {
        Group<4>(out + i, in.Four(), 0);
        i += 4;
      }
    }
#endif
    if constexpr (!kBlend) {
      for (; i + 4 <= count; i += 4) {
        const uint32_t indices = in.Four();
        if constexpr (kKeyed) {
          if (indices == 0) continue;
          const bool has_zero = ((indices - 0x01010101u) & ~indices & 0x80808080u) != 0;
          if (has_zero) {
            for (int k = 0; k < 4; ++k) (*this)(out[i + k], static_cast<uint8_t>(indices >> (8 * k)));
            continue;
          }
        }
        if constexpr (std::endian::native == std::endian::little) {
          const uint64_t colours = uint64_t{table[indices & 255]} | uint64_t{table[(indices >> 8) & 255]} << 16 |
                                   uint64_t{table[(indices >> 16) & 255]} << 32 |
                                   uint64_t{table[indices >> 24]} << 48;
          std::memcpy(out + i, &colours, 8);
        } else {
          for (int k = 0; k < 4; ++k) out[i + k] = table[(indices >> (8 * k)) & 255];
        }
      }
    }
    for (; i < count; ++i) (*this)(out[i], in.One());
  }

#if defined(__SSE2__)
  // Eight looked-up colours gathered into one vector. Each lookup is a load
  // straight into its lane, so the work per pixel is a byte extract and that
  // load: the table loads, not shifting and merging in general registers,
  // set the pace. `low` and `high` hold the indices, first pixel lowest.
  static __m128i Eight(const uint16_t* table, uint32_t low, uint32_t high) {
    __m128i v = _mm_cvtsi32_si128(table[low & 255]);
    v = _mm_insert_epi16(v, table[(low >> 8) & 255], 1);
    low >>= 16;
    v = _mm_insert_epi16(v, table[low & 255], 2);
    v = _mm_insert_epi16(v, table[(low >> 8) & 255], 3);
    v = _mm_insert_epi16(v, table[high & 255], 4);
    v = _mm_insert_epi16(v, table[(high >> 8) & 255], 5);
    high >>= 16;
    v = _mm_insert_epi16(v, table[high & 255], 6);
    v = _mm_insert_epi16(v, table[(high >> 8) & 255], 7);
    return v;
  }

  // The same for four colours in the low half.
  static __m128i Four(const uint16_t* table, uint32_t low) {
    __m128i v = _mm_cvtsi32_si128(table[low & 255]);
    v = _mm_insert_epi16(v, table[(low >> 8) & 255], 1);
    low >>= 16;
    v = _mm_insert_epi16(v, table[low & 255], 2);
    return _mm_insert_epi16(v, table[(low >> 8) & 255], 3);
  }

  // Sixteen opaque pixels: two independent groups of eight, so the lane
  // inserts of one overlap those of the other.
  void Sixteen(uint16_t* out, uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) const {
    const __m128i first = Eight(table, w0, w1);
    const __m128i second = Eight(table, w2, w3);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), second);
  }

  // The blend of every lane, channel by channel: (c * a + d * n) >> 8 stays
  // below 63 * 257, so 16-bit lanes hold it exactly.
  __m128i Blend(__m128i c, __m128i d) const {
    const __m128i va = _mm_set1_epi16(static_cast<int16_t>(a)), vn = _mm_set1_epi16(static_cast<int16_t>(n));
    const __m128i five = _mm_set1_epi16(31), six = _mm_set1_epi16(63);
    const auto mix = [&](__m128i cc, __m128i dc) {
      return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(cc, va), _mm_mullo_epi16(dc, vn)), 8);
    };
    const __m128i r = mix(_mm_srli_epi16(c, 11), _mm_srli_epi16(d, 11));
    const __m128i g = mix(_mm_and_si128(_mm_srli_epi16(c, 5), six), _mm_and_si128(_mm_srli_epi16(d, 5), six));
    const __m128i b = mix(_mm_and_si128(c, five), _mm_and_si128(d, five));
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 5)), b);
  }

  // `kCount` (8 or 4) pixels by the rule with vectors, their indices in
  // `low` and `high` (unused for 4).
  template <int kCount>
  void Group(uint16_t* out, uint32_t low, uint32_t high) const {
    if constexpr (kKeyed) {
      if ((low | high) == 0) return;
    }
    const __m128i c = kCount == 8 ? Eight(table, low, high) : Four(table, low);
    __m128i clear = _mm_setzero_si128();
    if constexpr (kKeyed) {
      const __m128i zero = _mm_setzero_si128();
      const __m128i indices = _mm_unpacklo_epi8(
          _mm_set_epi32(0, 0, static_cast<int>(high), static_cast<int>(low)), zero);
      clear = _mm_cmpeq_epi16(indices, zero);
    }
    Finish<kCount>(out, c, clear);
  }

  // Eight pixels from a source that is not consecutive: each index goes
  // straight to the lookup of its lane (and to its lane of indices, for the
  // mask of a transparent sheet).
  template <typename Source>
  void Lanes(uint16_t* out, Source& in) const {
    uint32_t p[8];
    for (uint32_t& index : p) index = in.One();
    if constexpr (kKeyed) {
      if ((p[0] | p[1] | p[2] | p[3] | p[4] | p[5] | p[6] | p[7]) == 0) return;
    }
    __m128i c = _mm_cvtsi32_si128(table[p[0]]);
    c = _mm_insert_epi16(c, table[p[1]], 1);
    c = _mm_insert_epi16(c, table[p[2]], 2);
    c = _mm_insert_epi16(c, table[p[3]], 3);
    c = _mm_insert_epi16(c, table[p[4]], 4);
    c = _mm_insert_epi16(c, table[p[5]], 5);
    c = _mm_insert_epi16(c, table[p[6]], 6);
    c = _mm_insert_epi16(c, table[p[7]], 7);
    __m128i clear = _mm_setzero_si128();
    if constexpr (kKeyed) {
      __m128i indices = _mm_cvtsi32_si128(static_cast<int>(p[0]));
      indices = _mm_insert_epi16(indices, static_cast<int>(p[1]), 1);
      indices = _mm_insert_epi16(indices, static_cast<int>(p[2]), 2);
      indices = _mm_insert_epi16(indices, static_cast<int>(p[3]), 3);
      indices = _mm_insert_epi16(indices, static_cast<int>(p[4]), 4);
      indices = _mm_insert_epi16(indices, static_cast<int>(p[5]), 5);
      indices = _mm_insert_epi16(indices, static_cast<int>(p[6]), 6);
      indices = _mm_insert_epi16(indices, static_cast<int>(p[7]), 7);
      clear = _mm_cmpeq_epi16(indices, _mm_setzero_si128());
    }
    Finish<8>(out, c, clear);
  }

  // The rule on `kCount` (8 or 4) lanes of looked-up colours `c`: blended
  // with the board's when translucent, and the board's kept in the lanes
  // marked in `clear` (index 0 of a transparent sheet).
  template <int kCount>
  void Finish(uint16_t* out, __m128i c, __m128i clear) const {
    const __m128i d = kCount == 8 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(out))
                                  : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(out));
    if constexpr (kBlend) c = Blend(c, d);
    if constexpr (kKeyed) c = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, c));
    if constexpr (kCount == 8) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), c);
    } else {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), c);
    }
  }
#endif
};

// Calls `body` with the pixel rule of the sheet; nothing for an invisible
// sheet (opacity 0 leaves every pixel as it is). The blend weights are all a
// translucent rule needs, so even a draw of a few pixels sets up nothing
// per palette entry.
template <typename Body>
void WithPixelRule(const TAuroraSheet& sheet, Body&& body) {
  if (sheet.Opacity <= 0) return;
  const uint16_t* table = sheet.ColorTable.data();
  if (sheet.Opacity >= 255) {
    if (sheet.Transparent) {
      body(TPixelRule<true, false>{table, 0, 0});
    } else {
      body(TPixelRule<false, false>{table, 0, 0});
    }
    return;
  }
  const uint32_t a = static_cast<uint32_t>(sheet.Opacity) + 1, n = 257 - a;
  if (sheet.Transparent) {
    body(TPixelRule<true, true>{table, a, n});
  } else {
    body(TPixelRule<false, true>{table, a, n});
  }
}

// A buffer for a board row's worth of columns or indices, on the stack for
// rows of ordinary boards.
template <typename T>
class TRowBuffer {
 public:
  explicit TRowBuffer(int64_t size) {
    if (size > static_cast<int64_t>(sizeof(small_) / sizeof(small_[0]))) {
      large_.resize(static_cast<size_t>(size));
      data_ = large_.data();
    }
  }
  T& operator[](int64_t i) { return data_[i]; }
  T* data() { return data_; }

 private:
  T small_[4096 / sizeof(T)];
  std::vector<T> large_;
  T* data_ = small_;
};

// Draws a run through a column map, or straight from the source row when
// the columns are consecutive.
template <typename Rule>
void MappedRun(const Rule& rule, uint16_t* out, const uint8_t* in, const int* columns, int count, bool consecutive) {
  if (consecutive) {
    rule.Run(out, TConsecutive{in + columns[0]}, count);
  } else {
    rule.Run(out, TMapped{in, columns}, count);
  }
}

// One source axis of a rotation: a 32-bit register that starts each row at
// some value and grows by a fixed step per pixel, both wrapping, and the
// register values [low, high), 0 <= low <= high <= 2^32, inside the source.
class TRotationAxis {
 public:
  TRotationAxis(uint32_t step, int64_t low, int64_t high)
      : step_(static_cast<int32_t>(step)),
        inverse_(step_ != 0 ? 1.0 / static_cast<double>(step_) : 0.0),
        low_(low),
        high_(high) {}

  // The pixels of a row of `count` at which the register is inside, as
  // [first, last). False when they cannot be told as one run (a row that
  // wraps around the whole range, or meets it on both sides of a wrap); the
  // caller then tests pixel by pixel.
  bool Inside(uint32_t start, int64_t count, int64_t& first, int64_t& last) const {
    constexpr int64_t kWrap = int64_t{1} << 32;
    // Unwrapped from a start taken as itself or, for a row that climbs past
    // 2^32 (one that starts just below 0 does), as start - 2^32, the values
    // must stay in [-2^32, 2^32): a value v there holds the register value
    // v or v + 2^32.
    int64_t s = start, end = s + (count - 1) * step_;
    if (std::max(s, end) >= kWrap) {
      s -= kWrap;
      end -= kWrap;
    }
    const int64_t lowest = std::min(s, end), highest = std::max(s, end);
    if (lowest < -kWrap || highest >= kWrap) return false;
    const bool plain = highest >= low_ && lowest < high_;
    const bool wrapped = highest >= low_ - kWrap && lowest < high_ - kWrap;
    if (plain && wrapped) return false;
    first = last = 0;
    if (!plain && !wrapped) return true;
    if (wrapped) s += kWrap;
    if (step_ == 0) {
      last = count;  // the one value is inside
    } else if (step_ > 0) {
      first = Crossing(s, count, low_);
      last = Crossing(s, count, high_);
    } else {
      first = Crossing(s, count, high_);
      last = Crossing(s, count, low_);
    }
    last = std::max(first, last);
    return true;
  }

 private:
  // The first i in [0, count] at which start + i * step has crossed `edge`
  // (reached it when growing, gone below it when falling; count when
  // never). The quotient in doubles comes within one of it; exact steps
  // settle it.
  [[nodiscard]] int64_t Crossing(int64_t start, int64_t count, int64_t edge) const {
    const double estimate = static_cast<double>(edge - start) * inverse_;
    int64_t i = static_cast<int64_t>(std::clamp(estimate, 0.0, static_cast<double>(count)));
    if (step_ > 0) {
      while (i < count && start + i * step_ < edge) ++i;
      while (i > 0 && start + (i - 1) * step_ >= edge) --i;
    } else {
      while (i < count && start + i * step_ >= edge) ++i;
      while (i > 0 && start + (i - 1) * step_ < edge) --i;
    }
    return i;
  }

  int64_t step_;
  double inverse_;
  int64_t low_, high_;
};

// The source columns of destination columns [from, to) of a scaled run:
// column i takes srcLeft + min(last, i * srcWidth / destWidth), for
// i >= 0. Stepped with a remainder instead of a division per pixel; columns
// are clamped to [-1, limit], which keeps every one inside the sheet where
// it was and every other outside. The columns only grow, by the same step
// or one more, until `last` stops them.
void ScaledColumns(int64_t from, int64_t to, int64_t srcLeft, int64_t srcWidth, int64_t destWidth, int64_t last,
                   int64_t limit, int* columns) {
  int64_t column = clip::MulDiv(from, srcWidth, destWidth);
  int64_t remainder = static_cast<int64_t>(static_cast<__int128>(from) * srcWidth % destWidth);
  const int64_t step_q = srcWidth / destWidth, step_r = srcWidth % destWidth;
  for (int64_t i = from; i < to; ++i) {
    columns[i - from] = static_cast<int>(std::clamp<int64_t>(srcLeft + std::min(last, column), -1, limit));
    column += step_q;
    remainder += step_r;
    if (remainder >= destWidth) {
      remainder -= destWidth;
      ++column;
    }
  }
}

// Bytes whose bit 7 tells, for each byte of a word, that it is 0.
constexpr uint64_t ZeroBytes(uint64_t word) {
  return (word - 0x0101010101010101u) & ~word & 0x8080808080808080u;
}

// True when `count` indices are all 0.
bool AllClear(const uint8_t* in, int64_t count) {
  uint64_t any = 0;
  int64_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t word;
    std::memcpy(&word, in + i, 8);
    any |= word;
  }
  for (; i < count; ++i) any |= in[i];
  return any == 0;
}

// The part of `area` (a non-empty rectangle inside the sheet) whose pixels
// a blit can change about `destPixels` board pixels from: of a transparent
// sheet, the smallest rectangle holding every index other than 0, since no
// index 0 is ever drawn (empty when there is none). Transparent pictures are
// drawn as two sheets, each with half its rows cleared, and sprites have
// clear margins, so leaving those out saves much of the work on them. The
// search looks at every index of the area at most once, so it is skipped
// where the area far outweighs the board pixels.
TRect DrawnArea(const TAuroraSheet& sheet, TRect area, int64_t destPixels) {
  if (!sheet.Transparent || int64_t{area.Width()} * area.Height() > 4 * destPixels + 1024) return area;
  const int width = area.Width();
  while (area.Top < area.Bottom && AllClear(sheet.Row(area.Top) + area.Left, width)) ++area.Top;
  while (area.Bottom > area.Top && AllClear(sheet.Row(area.Bottom - 1) + area.Left, width)) --area.Bottom;
  if (area.Top == area.Bottom) return {area.Left, area.Top, area.Left, area.Top};
  // The columns with ink: the rows or-ed together, eight columns to a word,
  // until every column has some.
  const int words = width / 8, rest = width % 8;
  TRowBuffer<uint64_t> used(words + 1);
  uint64_t* const any = used.data();
  std::fill(any, any + words + 1, uint64_t{0});
  // The bytes past the last column count as used.
  uint8_t past[8] = {};
  std::fill(past + rest, past + 8, uint8_t{255});
  std::memcpy(&any[words], past, 8);
  for (int y = area.Top; y < area.Bottom; ++y) {
    const uint8_t* const in = sheet.Row(y) + area.Left;
    uint64_t gaps = 0;
    for (int k = 0; k < words; ++k) {
      uint64_t word;
      std::memcpy(&word, in + 8 * k, 8);
      any[k] |= word;
      gaps |= ZeroBytes(any[k]);
    }
    if (rest != 0) {
      uint64_t word = 0;
      std::memcpy(&word, in + 8 * words, static_cast<size_t>(rest));
      any[words] |= word;
      gaps |= ZeroBytes(any[words]);
    }
    if (gaps == 0) return area;
  }
  const uint8_t* const column_used = reinterpret_cast<const uint8_t*>(any);
  int first = 0, last = width;
  while (column_used[first] == 0) ++first;  // a row with ink is among them
  while (column_used[last - 1] == 0) --last;
  return {area.Left + first, area.Top, area.Left + last, area.Bottom};
}

// Before any drawing the sheet takes the board's fade level.
void SyncBrightness(const TAuroraBoard& board, TAuroraSheet& sheet) {
  const int brightness = std::clamp(board.Brightness, 0, 200);
  if (sheet.Brightness() != brightness) sheet.SetBrightness(brightness);
}

}  // namespace

void TAuroraBoard::Draw(int x, int y, const TRect& srcRect, TAuroraSheet& sheet) {
  SyncBrightness(*this, sheet);
  int sx = srcRect.Left, sy = srcRect.Top, width = 0, height = 0;
  if (!clip::ClipAxis(sx, x, int64_t{srcRect.Right} - srcRect.Left, sheet.Width(), width_, width)) return;
  if (!clip::ClipAxis(sy, y, int64_t{srcRect.Bottom} - srcRect.Top, sheet.Height(), height_, height)) return;
  WithPixelRule(sheet, [&](const auto& rule) {
    for (int row = 0; row < height; ++row) rule.Run(Row(y + row) + x, TConsecutive{sheet.Row(sy + row) + sx}, width);
  });
}

void TAuroraBoard::StretchDraw(const TRect& destRect, TAuroraSheet& sheet, const TRect& srcRect) {
  const int64_t src_w = int64_t{srcRect.Right} - srcRect.Left, src_h = int64_t{srcRect.Bottom} - srcRect.Top;
  const int64_t dest_w = int64_t{destRect.Right} - destRect.Left;
  const int64_t dest_h = int64_t{destRect.Bottom} - destRect.Top;
  if (src_w == dest_w && src_h == dest_h) {
    Draw(destRect.Left, destRect.Top, srcRect, sheet);
    return;
  }
  SyncBrightness(*this, sheet);
  // An empty rectangle on either side draws nothing (the clip below could
  // otherwise give it a length of 1 and the mapping would divide by 0).
  if (src_w <= 0 || src_h <= 0 || dest_w <= 0 || dest_h <= 0) return;
  int64_t sx = srcRect.Left, sy = srcRect.Top, sw = src_w, sh = src_h;
  int64_t dx = destRect.Left, dy = destRect.Top, dw = dest_w, dh = dest_h;
  if (!ClipScaled(sx, dx, sw, dw, sheet.Width()) || !ClipScaled(sy, dy, sh, dh, sheet.Height()) ||
      !ClipScaled(dx, sx, dw, sw, width_) || !ClipScaled(dy, sy, dh, sh, height_)) {
    return;
  }
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;

  // Each board pixel takes its source pixel by the unclipped sizes
  // (srcRect.Left + (x - destRect.Left) * srcWidth / destWidth, where the
  // clip never leaves x left of destRect). Rounding in the clip can leave an
  // edge column or row mapped just outside the sheet; those are left out.
  TRowBuffer<int> columns(dw);
  ScaledColumns(dx - destRect.Left, dx - destRect.Left + dw, srcRect.Left, src_w, dest_w, INT64_MAX, sheet.Width(),
                columns.data());
  int64_t first = 0, last = dw;
  while (first < last && columns[first] < 0) ++first;
  while (first < last && columns[last - 1] >= sheet.Width()) --last;
  if (first >= last) return;
  const auto source_row_of = [&](int64_t row) { return srcRect.Top + clip::MulDiv(row - destRect.Top, src_h, dest_h); };
  const int top_row = static_cast<int>(std::max<int64_t>(source_row_of(dy), 0));
  const int bottom_row = static_cast<int>(std::min<int64_t>(source_row_of(dy + dh - 1) + 1, sheet.Height()));
  if (top_row >= bottom_row) return;
  const TRect drawn = DrawnArea(sheet, {columns[first], top_row, columns[last - 1] + 1, bottom_row}, dw * dh);
  while (first < last && columns[first] < drawn.Left) ++first;
  while (first < last && columns[last - 1] >= drawn.Right) --last;
  if (first >= last) return;
  const int count = static_cast<int>(last - first);
  const int board_x = static_cast<int>(dx + first);
  // Steps of 0 or 1, or of 1 or more, add up to count - 1 only when all are 1.
  const bool consecutive = columns[last - 1] - columns[first] == count - 1;
  WithPixelRule(sheet, [&](const auto& rule) {
    int64_t previous_row = -1, previous_source = -1;
    for (int64_t row = dy; row < dy + dh; ++row) {
      const int64_t source_row = source_row_of(row);
      if (source_row < drawn.Top || source_row >= drawn.Bottom) continue;
      uint16_t* const out = Row(static_cast<int>(row)) + board_x;
      // A row of an enlargement that repeats the source row above it comes
      // out the same, when nothing of the board shows through.
      if (std::decay_t<decltype(rule)>::kReplaces && previous_row == row - 1 && previous_source == source_row) {
        std::memcpy(out, out - width_, static_cast<size_t>(count) * sizeof(uint16_t));
      } else {
        MappedRun(rule, out, sheet.Row(static_cast<int>(source_row)), columns.data() + first, count, consecutive);
      }
      previous_row = row;
      previous_source = source_row;
    }
  });
}

void TAuroraBoard::DrawZoom(int cx, int cy, TAuroraSheet& sheet, const TRect& srcRect, int halfWidth, int halfHeight,
                            double zoom) {
  if (zoom == 1.0) {
    const auto corner = [](int centre, int half) {
      return static_cast<int>(std::clamp<int64_t>(int64_t{centre} - half, INT_MIN, INT_MAX));
    };
    Draw(corner(cx, halfWidth), corner(cy, halfHeight), srcRect, sheet);
    return;
  }
  const auto edge = [](int centre, int half, double zoom, int sign) {
    return static_cast<int>(
        std::clamp<int64_t>(RoundClamped(centre + sign * (half * zoom)), -(int64_t{1} << 30), int64_t{1} << 30));
  };
  const TRect dest{edge(cx, halfWidth, zoom, -1), edge(cy, halfHeight, zoom, -1), edge(cx, halfWidth, zoom, 1),
                   edge(cy, halfHeight, zoom, 1)};
  StretchDraw(dest, sheet, srcRect);
}

void TAuroraBoard::DrawRotate(int cx, int cy, TAuroraSheet& sheet, const TRect& srcRect, int halfWidth, int halfHeight,
                              int angle, double zoom) {
  SyncBrightness(*this, sheet);
  if (!(zoom > 0)) return;
  const double s = SineTable()[angle & 255];
  const double c = CosineTable()[angle & 255];
  const double w = static_cast<double>(int64_t{srcRect.Right} - srcRect.Left);
  const double h = static_cast<double>(int64_t{srcRect.Bottom} - srcRect.Top);
  const double hw = halfWidth, hh = halfHeight;

  const int64_t tl_x = TruncClamped(cx - zoom * (hw * c - hh * s));
  const int64_t tl_y = TruncClamped(cy - zoom * (hw * s + hh * c));
  const int64_t tr_x = TruncClamped(zoom * w * c + tl_x);
  const int64_t tr_y = TruncClamped(zoom * w * s + tl_y);
  const int64_t bl_x = TruncClamped(tl_x - zoom * h * s);
  const int64_t bl_y = TruncClamped(zoom * h * c + tl_y);
  const int64_t br_x = TruncClamped(zoom * w * c + bl_x);
  const int64_t br_y = TruncClamped(zoom * w * s + bl_y);
  const int64_t x0 = std::max<int64_t>(std::min({tl_x, tr_x, bl_x, br_x}), 0);
  const int64_t x1 = std::min<int64_t>(std::max({tl_x, tr_x, bl_x, br_x}), width_);
  const int64_t y0 = std::max<int64_t>(std::min({tl_y, tr_y, bl_y, br_y}), 0);
  const int64_t y1 = std::min<int64_t>(std::max({tl_y, tr_y, bl_y, br_y}), height_);
  if (x0 >= x1 || y0 >= y1) return;

  // The source test runs against srcRect within the sheet, so no rectangle
  // reaches outside the sheet's pixels.
  // A transparent sheet narrows it further to the part with ink.
  uint32_t left = static_cast<uint32_t>(std::max(srcRect.Left, 0));
  uint32_t top = static_cast<uint32_t>(std::max(srcRect.Top, 0));
  if (std::min(srcRect.Right, sheet.Width()) <= static_cast<int64_t>(left) ||
      std::min(srcRect.Bottom, sheet.Height()) <= static_cast<int64_t>(top)) {
    return;
  }
  const TRect drawn = DrawnArea(sheet,
                                {static_cast<int>(left), static_cast<int>(top), std::min(srcRect.Right, sheet.Width()),
                                 std::min(srcRect.Bottom, sheet.Height())},
                                (x1 - x0) * (y1 - y0));
  if (drawn.Left >= drawn.Right || drawn.Top >= drawn.Bottom) return;
  left = static_cast<uint32_t>(drawn.Left);
  top = static_cast<uint32_t>(drawn.Top);
  const int64_t right = drawn.Right, bottom = drawn.Bottom;
  const uint32_t span_u = static_cast<uint32_t>(right - left), span_v = static_cast<uint32_t>(bottom - top);
  // The test su - left < span_u on the upper 16 bits of u holds exactly for
  // u in [left, min(right, 2^16)) x 2^16, and likewise for v.
  constexpr int64_t kOne = int64_t{1} << 16;
  const int64_t low_u = int64_t{left} * kOne, high_u = std::min<int64_t>(right, kOne) * kOne;
  const int64_t low_v = int64_t{top} * kOne, high_v = std::min<int64_t>(bottom, kOne) * kOne;
  if (low_u >= high_u || low_v >= high_v) return;

  // 16.16 fixed point that wraps like a 32-bit register.
  const auto fixed = [](double value) { return static_cast<uint32_t>(TruncClamped(value)); };
  const uint32_t du = fixed(c * 65536 / zoom), dv = fixed(-s * 65536 / zoom);
  const TRotationAxis axis_u(du, low_u, high_u), axis_v(dv, low_v, high_v);
  const double from_x = static_cast<double>(x0 - cx);
  const int count = static_cast<int>(x1 - x0);
  const uint8_t* pixels = sheet.Row(0);
  const ptrdiff_t pitch = sheet.Width();
  // Rows of a small box cost less tested pixel by pixel than found as runs,
  // unless they blend, which runs do several pixels at a time.
  constexpr int kShortRow = 40;
  WithPixelRule(sheet, [&](const auto& rule) {
    const bool as_runs = std::decay_t<decltype(rule)>::kBlends || count > kShortRow;
    for (int64_t y = y0; y < y1; ++y) {
      const double from_y = static_cast<double>(y - cy);
      uint32_t u = fixed(((from_x * c + from_y * s) / zoom + hw + srcRect.Left) * 65536);
      uint32_t v = fixed(((-from_x * s + from_y * c) / zoom + hh + srcRect.Top) * 65536);
      uint16_t* out = Row(static_cast<int>(y)) + x0;
      int64_t first_u = 0, last_u = 0, first_v = 0, last_v = 0;
      if (as_runs && axis_u.Inside(u, count, first_u, last_u) && axis_v.Inside(v, count, first_v, last_v)) {
        // The pixels inside the source are one run, drawn whole.
        const int64_t first = std::max(first_u, first_v), last = std::min(last_u, last_v);
        if (first >= last) continue;
        const TStepped source{pixels, pitch, u + static_cast<uint32_t>(first) * du,
                              v + static_cast<uint32_t>(first) * dv, du, dv};
        rule.Run(out + first, source, static_cast<int>(last - first));
        continue;
      }
      for (int i = 0; i < count; ++i) {
        const uint32_t su = u >> 16, sv = v >> 16;
        if (su - left < span_u && sv - top < span_v) rule(out[i], sheet.Row(static_cast<int>(sv))[su]);
        u += du;
        v += dv;
      }
    }
  });
}

void TAuroraBoard::DrawWave(int cx, int cy, TAuroraSheet& sheet, const TRect& srcRect, int halfWidth, int halfHeight,
                            int amplitude, int period, int phase, double zoom) {
  SyncBrightness(*this, sheet);
  if (period <= 0) return;
  const int64_t src_w = int64_t{srcRect.Right} - srcRect.Left, src_h = int64_t{srcRect.Bottom} - srcRect.Top;
  const int64_t left = cx - TruncClamped(halfWidth * zoom), right = cx + TruncClamped(halfWidth * zoom);
  const int64_t top = cy - TruncClamped(halfHeight * zoom), bottom = cy + TruncClamped(halfHeight * zoom);
  const int64_t width = TruncClamped(src_w * zoom);
  if (right <= left || bottom <= top || src_w <= 0) return;

  // Rows are clipped in proportion, first the source against the sheet,
  // then the destination against the board; columns are cut per row.
  int64_t src_top = srcRect.Top, src_rows = src_h, dest_top = top, dest_rows = TruncClamped(src_h * zoom);
  if (!ClipScaled(src_top, dest_top, src_rows, dest_rows, sheet.Height()) ||
      !ClipScaled(dest_top, src_top, dest_rows, src_rows, height_)) {
    return;
  }
  if (src_rows <= 0 || dest_rows <= 0) return;

  const auto& sine = SineTable();
  const int64_t box_w = right - left, box_h = bottom - top;
  const int64_t sheet_w = sheet.Width();
  // Each row's shift; row j puts its columns [first, last) on the board.
  TRowBuffer<int64_t> shifts(dest_rows);
  const auto first_of = [&](int64_t shift) { return std::max<int64_t>(0, -left - shift); };
  const auto last_of = [&](int64_t shift) { return std::min<int64_t>(width, width_ - left - shift); };
  int64_t low = INT64_MAX, high = INT64_MIN;
  for (int64_t j = 0; j < dest_rows; ++j) {
    const int64_t step = j * 256 * src_rows / dest_rows / period + phase;
    const int64_t shift = TruncClamped(sine[static_cast<size_t>(((step % 256) + 256) % 256)] * amplitude * zoom);
    shifts[j] = shift;
    if (first_of(shift) < last_of(shift)) {
      low = std::min(low, first_of(shift));
      high = std::max(high, last_of(shift));
    }
  }
  if (low >= high) return;
  const int64_t area_left = std::max<int64_t>(srcRect.Left, 0), area_right = std::min<int64_t>(srcRect.Right, sheet_w);
  if (area_left >= area_right) return;
  const TRect drawn = DrawnArea(sheet,
                                {static_cast<int>(area_left), static_cast<int>(src_top), static_cast<int>(area_right),
                                 static_cast<int>(src_top + src_rows)},
                                std::min<int64_t>(width, width_) * dest_rows);

  // Column i takes srcRect.Left + min(srcWidth - 1, i * srcWidth /
  // boxWidth), the same in every row, so one map serves them all, unless the
  // wave spreads the rows far wider than the board: then each row maps its
  // own columns.
  const bool one_map = high - low <= 2 * int64_t{width_} + 4096;
  TRowBuffer<int> columns(one_map ? high - low : width_);
  if (one_map) ScaledColumns(low, high, srcRect.Left, src_w, box_w, src_w - 1, sheet_w, columns.data());
  WithPixelRule(sheet, [&](const auto& rule) {
    int64_t previous_row = -1, previous_source = -1, previous_shift = 0, previous_first = 0, previous_last = 0;
    for (int64_t j = 0; j < dest_rows; ++j) {
      const int64_t offset =
          std::min(src_rows - 1, clip::MulDiv(j + dest_top - top, src_h, box_h) - (src_top - srcRect.Top));
      const int64_t source_row = src_top + offset;
      if (source_row < drawn.Top || source_row >= drawn.Bottom) continue;
      const int64_t shift = shifts[j];
      int64_t first = first_of(shift), last = last_of(shift);
      if (first >= last) continue;
      const int* map = columns.data() - (one_map ? low : first);
      if (!one_map) ScaledColumns(first, last, srcRect.Left, src_w, box_w, src_w - 1, sheet_w, columns.data());
      // Columns outside the sheet are left out; the map only grows.
      while (first < last && map[first] < drawn.Left) ++first;
      while (first < last && map[last - 1] >= drawn.Right) --last;
      if (first >= last) continue;
      // One source column per board column, until the last one repeats.
      const bool consecutive = src_w == box_w && map[last - 1] - map[first] == last - 1 - first;
      uint16_t* const out = Row(static_cast<int>(dest_top + j)) + (left + shift + first);
      // A row of an enlargement that repeats the one above it, source row,
      // shift and all, comes out the same when nothing of the board shows
      // through.
      if (std::decay_t<decltype(rule)>::kReplaces && previous_row == j - 1 && previous_source == source_row &&
          previous_shift == shift && previous_first == first && previous_last == last) {
        std::memcpy(out, out - width_, static_cast<size_t>(last - first) * sizeof(uint16_t));
      } else {
        MappedRun(rule, out, sheet.Row(static_cast<int>(source_row)), map + first, static_cast<int>(last - first),
                  consecutive);
      }
      previous_row = j;
      previous_source = source_row;
      previous_shift = shift;
      previous_first = first;
      previous_last = last;
    }
  });
}

}  // namespace zorv
