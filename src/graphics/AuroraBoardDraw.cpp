// Drawing sheets onto boards. The per-pixel work is the pixel rule: skip
// index 0 when the sheet is transparent, look the index up in the colour
// table, and blend when the sheet is translucent. The rule is a template
// parameter, so each inner loop is compiled for one case with no tests but
// the ones that case needs.
//
// Every operation comes down to runs of board pixels fed from a source of
// indices: a plain draw reads the sheet's row, a scaled one goes through a
// column map, a rotation steps through the sheet. Where the machine has
// vectors, runs go eight pixels at a time: the colours are looked up
// straight into the lanes of a vector, blended and merged with the board
// there, and the few pixels after the last eight go as the last eight of
// the run. A rotation works out the offsets of eight pixels at once in
// vectors too. Only the pixels that can change are visited: a rotation
// finds the run of each row inside the source instead of testing every
// pixel of its box, and a transparent sheet's clear margins are left out.
// What a row costs apart from its pixels counts as much: no division is
// made per row or pixel that a stepped quotient can replace.
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstddef>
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
// word, first pixel lowest; `One` the next one; `Eight` the next eight, one
// to an element; `Back` steps back. `kAhead` has a blend read each eight
// while it draws the eight before, which pays where reading costs much, as
// stepping through the sheet does.
constexpr uint32_t Pack(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return a | b << 8 | c << 16 | d << 24; }

// Not 0 when some byte of the word is 0.
constexpr uint64_t ZeroBytes(uint64_t word) { return (word - 0x0101010101010101u) & ~word & 0x8080808080808080u; }

#if defined(__SSE2__)
// The eight 32-bit lanes of `low` and `high` as integers, first lane first.
// Two at a time through a 64-bit register where there is one: a move out of
// a vector costs as much as a pixel's lookup.
inline void Unpack(__m128i low, __m128i high, uint32_t (&lanes)[8]) {
#if defined(__x86_64__) || defined(_M_X64)
  const auto pairs = [&](__m128i v, uint32_t* out) {
    const auto first = static_cast<uint64_t>(_mm_cvtsi128_si64(v));
    const auto second = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
    out[0] = static_cast<uint32_t>(first);
    out[1] = static_cast<uint32_t>(first >> 32);
    out[2] = static_cast<uint32_t>(second);
    out[3] = static_cast<uint32_t>(second >> 32);
  };
  pairs(low, lanes);
  pairs(high, lanes + 4);
#else
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), low);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes + 4), high);
#endif
}
#endif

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
  static constexpr bool kAhead = false;
  const uint8_t* in;
  const int* columns;
  uint8_t One() { return in[*columns++]; }
  void Back(int k) { columns -= k; }
  void Eight(uint32_t (&p)[8]) {
#if defined(__SSE2__)
    // Eight columns in two loads instead of eight.
    uint32_t lanes[8];
    Unpack(_mm_loadu_si128(reinterpret_cast<const __m128i*>(columns)),
           _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + 4)), lanes);
    for (int k = 0; k < 8; ++k) p[k] = in[static_cast<int>(lanes[k])];
#else
    for (int k = 0; k < 8; ++k) p[k] = in[columns[k]];
#endif
    columns += 8;
  }
};

// Indices stepped through the sheet in 16.16 fixed point, every one inside.
struct TStepped {
  static constexpr bool kConsecutive = false;
  static constexpr bool kAhead = false;
  const uint8_t* pixels;
  ptrdiff_t pitch;
  uint32_t u, v, du, dv;
  uint8_t One() {
    const uint8_t p = pixels[static_cast<ptrdiff_t>(v >> 16) * pitch + (u >> 16)];
    u += du;
    v += dv;
    return p;
  }
  void Back(int k) {
    u -= static_cast<uint32_t>(k) * du;
    v -= static_cast<uint32_t>(k) * dv;
  }
  void Eight(uint32_t (&p)[8]) {
    for (uint32_t& index : p) index = One();
  }
};

#if defined(__SSE2__)
// The same with the offsets of eight pixels worked out at once in vectors:
// column + row * pitch is one multiply-add on a word holding the row in its
// upper half and the column in its lower, which takes every column, row and
// the pitch below 2^15 (see SteppedInVectors).
class TSteppedLanes {
 public:
  static constexpr bool kConsecutive = false;
  static constexpr bool kAhead = true;

  explicit TSteppedLanes(const TStepped& stepped) : scalar_(stepped) {
    Place();
    step_u_ = _mm_set1_epi32(static_cast<int>(4 * stepped.du));
    step_v_ = _mm_set1_epi32(static_cast<int>(4 * stepped.dv));
    weights_ = _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(stepped.pitch) << 16 | 1));
  }
  void Back(int k) {
    scalar_.Back(k);
    Place();
  }

  void Eight(uint32_t (&p)[8]) {
    const __m128i low = Next(), high = Next();
    uint32_t offsets[8];
    Unpack(low, high, offsets);
    for (int k = 0; k < 8; ++k) p[k] = scalar_.pixels[offsets[k]];
    scalar_.u += 8 * scalar_.du;  // for the pixels after the last eight
    scalar_.v += 8 * scalar_.dv;
  }
  uint8_t One() { return scalar_.One(); }

 private:
  // The lanes at the scalar position.
  void Place() {
    lanes_u_ = Lanes(scalar_.u, scalar_.du);
    lanes_v_ = Lanes(scalar_.v, scalar_.dv);
  }
  static __m128i Lanes(uint32_t start, uint32_t step) {
    return _mm_set_epi32(static_cast<int>(start + 3 * step), static_cast<int>(start + 2 * step),
                         static_cast<int>(start + step), static_cast<int>(start));
  }
  // The next four pixels' offsets.
  __m128i Next() {
    const __m128i rows = _mm_and_si128(lanes_v_, _mm_set1_epi32(static_cast<int>(0xffff0000u)));
    const __m128i offsets = _mm_madd_epi16(_mm_or_si128(_mm_srli_epi32(lanes_u_, 16), rows), weights_);
    lanes_u_ = _mm_add_epi32(lanes_u_, step_u_);
    lanes_v_ = _mm_add_epi32(lanes_v_, step_v_);
    return offsets;
  }

  TStepped scalar_;
  __m128i lanes_u_, lanes_v_, step_u_, step_v_, weights_;
};
#endif

template <bool kKeyed, bool kBlend>
struct TPixelRule {
  // Whether a pixel's result depends on the index alone, not on the board.
  static constexpr bool kReplaces = !kKeyed && !kBlend;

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

  // A run of `count` pixels from a source of indices. Where the machine has
  // vectors, eight pixels go at a time (sixteen when opaque from consecutive
  // indices, see Sixteen): their colours are gathered into a vector,
  // blended and merged with the board's there. Indices not consecutive come
  // one to an element (see Lanes). Without vectors, indices not consecutive
  // go one at a time; consecutive ones without a blend four at a time: one
  // word of indices, four lookups, one 64-bit store; with transparency, a
  // group of four index-0 pixels is skipped whole and a group without any is
  // stored whole.
  template <typename Source>
  void Run(uint16_t* out, Source in, int count) const {
    // A copy the stores to the board cannot be taken to change, so its
    // fields stay in registers.
    const TPixelRule rule = *this;
    rule.RunOwn(out, in, count);
  }

  template <typename Source>
  void RunOwn(uint16_t* out, Source in, int count) const {
    int i = 0;
    if constexpr (Source::kConsecutive) {
#if defined(__SSE2__)
      if constexpr (kReplaces) {
        // One load takes sixteen indices.
        for (; i + 16 <= count; i += 16) {
          uint32_t words[4];
          std::memcpy(words, in.in, sizeof(words));
          in.in += sizeof(words);
          Sixteen(out + i, words[0], words[1], words[2], words[3]);
        }
      } else if constexpr (!kBlend) {
        // Sixteen at a time where a transparent sheet is opaque: sixteen
        // with ink are stored as they are, sixteen without are passed over,
        // and only those with both are merged with the board.
        for (; i + 16 <= count; i += 16) {
          uint64_t first, second;
          std::memcpy(&first, in.in, 8);
          std::memcpy(&second, in.in + 8, 8);
          in.in += 16;
          if ((first | second) == 0) continue;
          const auto low = [](uint64_t w) { return static_cast<uint32_t>(w); };
          const auto high = [](uint64_t w) { return static_cast<uint32_t>(w >> 32); };
          if ((ZeroBytes(first) | ZeroBytes(second)) == 0) {
            Sixteen(out + i, low(first), high(first), low(second), high(second));
          } else {
            Group<8>(out + i, low(first), high(first));
            Group<8>(out + i + 8, low(second), high(second));
          }
        }
        if (i + 8 <= count) {
          const uint32_t low = in.Four(), high = in.Four();
          Group<8>(out + i, low, high);
          i += 8;
        }
        if (i + 4 <= count) {
          Group<4>(out + i, in.Four(), 0);
          i += 4;
        }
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
    } else {
#if defined(__SSE2__)
      if (kBlend && Source::kAhead && count >= 8) {
        // The indices of each eight are read while the eight before are
        // drawn.
        uint32_t p[8];
        in.Eight(p);
        for (; i + 16 <= count; i += 8) {
          uint32_t next[8];
          in.Eight(next);
          Lanes(out + i, p);
          std::copy(next, next + 8, p);
        }
        Lanes(out + i, p);
        i += 8;
      }
      for (; i + 8 <= count; i += 8) {
        uint32_t p[8];
        in.Eight(p);
        Lanes(out + i, p);
      }
      if (i < count && count >= 8) {
        // A pixel by itself costs several times one of a group: the last
        // few go as the last eight, those already drawn left as they are.
        const int done = 8 - (count - i);
        uint32_t p[8];
        in.Back(done);
        in.Eight(p);
        Last(out + count - 8, p, done);
        return;
      }
#endif
    }
    for (; i < count; ++i) (*this)(out[i], in.One());
  }

#if defined(__SSE2__)
  // Four looked-up colours in the low half of a vector, each lookup a load
  // straight into its lane; `low` holds the indices, first pixel lowest.
  static __m128i Four(const uint16_t* table, uint32_t low) {
    __m128i v = _mm_cvtsi32_si128(table[low & 255]);
    v = _mm_insert_epi16(v, table[(low >> 8) & 255], 1);
    low >>= 16;
    v = _mm_insert_epi16(v, table[low & 255], 2);
    return _mm_insert_epi16(v, table[(low >> 8) & 255], 3);
  }

  // Eight, from two words.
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
    return _mm_insert_epi16(v, table[(high >> 8) & 255], 7);
  }
  // The same in two halves filled apart. Each lane insert waits for the one
  // before: where the pixels after wait on the lookups, as those of a blend
  // through a map or stepped through the sheet do, two short chains of
  // inserts overlap where one long one would hold them back.
  static __m128i EightApart(const uint16_t* table, uint32_t low, uint32_t high) {
    return _mm_unpacklo_epi64(Four(table, low), Four(table, high));
  }

  // Sixteen opaque pixels.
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

  // `kCount` (8 or 4) looked-up colours `c` put on the board by the rule:
  // blended with the board's when translucent, and the board's kept where
  // the index (in `low` and `high`, first pixel lowest) is 0 of a
  // transparent sheet.
  // `kMasked` false: none of the indices is 0.
  template <int kCount, bool kMasked = kKeyed>
  void Put(uint16_t* out, __m128i c, uint32_t low, uint32_t high) const {
    if constexpr (kMasked || kBlend) {
      const __m128i d = kCount == 8 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(out))
                                    : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(out));
      if constexpr (kBlend) c = Blend(c, d);
      if constexpr (kMasked) c = Keep(c, d, Clear(low, high));
    }
    if constexpr (kCount == 8) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), c);
    } else {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), c);
    }
  }

  // The lanes of index 0.
  static __m128i Clear(uint32_t low, uint32_t high) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i indices = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int>(high), static_cast<int>(low)), zero);
    return _mm_cmpeq_epi16(indices, zero);
  }
  // `c` with the lanes of `d` marked in `keep`.
  static __m128i Keep(__m128i c, __m128i d, __m128i keep) {
    return _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, c));
  }

  // `kCount` (8 or 4) pixels of consecutive indices, in `low` and `high`
  // (unused for 4).
  template <int kCount>
  void Group(uint16_t* out, uint32_t low, uint32_t high) const {
    const auto colours = [&] { return kCount == 8 ? Eight(table, low, high) : Four(table, low); };
    if constexpr (kKeyed) {
      if ((low | high) == 0) return;
      // All ink: no mask (the four unused bytes of a four count as ink).
      const uint64_t word = uint64_t{kCount == 8 ? high : 0x01010101u} << 32 | low;
      if (ZeroBytes(word) == 0) {
        Put<kCount, false>(out, colours(), 0, 0);
        return;
      }
    }
    Put<kCount>(out, colours(), low, high);
  }

  // Eight pixels of indices one to an element. The lookups go straight
  // into the lanes, in two chains as in Eight; the indices for the mask of
  // a transparent sheet are packed into words on the way.
  void Lanes(uint16_t* out, const uint32_t (&p)[8]) const {
    if constexpr (kKeyed) {
      // Packed first, so that only two words stay live until the mask.
      const uint32_t low = Pack(p[0], p[1], p[2], p[3]), high = Pack(p[4], p[5], p[6], p[7]);
      // Eight without ink leave the board as it is; eight with nothing
      // but ink need no mask.
      if ((low | high) == 0) return;
      if (ZeroBytes(uint64_t{high} << 32 | low) == 0) {
        Put<8, false>(out, EightApart(table, low, high), 0, 0);
      } else {
        Put<8>(out, EightApart(table, low, high), low, high);
      }
    } else {
      Put<8>(out, Colours(p), 0, 0);
    }
  }

  // The last pixels of a run of eight or more, drawn as the eight that end
  // it: `out` points at the first of those, whose first `done` pixels are
  // drawn already and stay as they are.
  void Last(uint16_t* out, const uint32_t (&p)[8], int done) const {
    __m128i c = Colours(p);
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    if constexpr (kBlend) c = Blend(c, d);
    __m128i keep = _mm_cmplt_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), _mm_set1_epi16(static_cast<int16_t>(done)));
    if constexpr (kKeyed) keep = _mm_or_si128(keep, Clear(Pack(p[0], p[1], p[2], p[3]), Pack(p[4], p[5], p[6], p[7])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Keep(c, d, keep));
  }

  // The colours of eight indices, one to an element.
  __m128i Colours(const uint32_t (&p)[8]) const {
    __m128i first = _mm_cvtsi32_si128(table[p[0]]), second = _mm_cvtsi32_si128(table[p[4]]);
    first = _mm_insert_epi16(first, table[p[1]], 1);
    second = _mm_insert_epi16(second, table[p[5]], 1);
    first = _mm_insert_epi16(first, table[p[2]], 2);
    second = _mm_insert_epi16(second, table[p[6]], 2);
    first = _mm_insert_epi16(first, table[p[3]], 3);
    second = _mm_insert_epi16(second, table[p[7]], 3);
    return _mm_unpacklo_epi64(first, second);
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
[[gnu::noinline]] void MappedRun(Rule rule, uint16_t* out, const uint8_t* in, const int* columns, int count,
                                 bool consecutive) {
  if (consecutive) {
    rule.Run(out, TConsecutive{in + columns[0]}, count);
  } else {
    rule.Run(out, TMapped{in, columns}, count);
  }
}

// Whether a sheet's stepped offsets can be worked out in vectors.
bool SteppedInVectors(const TAuroraSheet& sheet) {
#if defined(__SSE2__)
  return sheet.Width() < 32768 && sheet.Height() < 32768;
#else
  return false;
#endif
}

// Draws a run stepped through the sheet from (u, v) by (du, dv), its
// offsets in vectors when `lanes`. Apart from the drawing of each row, so
// that the run's parameters reach it in registers.
template <typename Rule>
[[gnu::noinline]] void SteppedRun(Rule rule, uint16_t* out, const uint8_t* pixels, ptrdiff_t pitch, uint32_t u,
                                  uint32_t v, uint32_t du, uint32_t dv, int count, bool lanes) {
  const TStepped stepped{pixels, pitch, u, v, du, dv};
#if defined(__SSE2__)
  if (lanes) {
    rule.Run(out, TSteppedLanes(stepped), count);
    return;
  }
#endif
  rule.Run(out, stepped, count);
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
  [[gnu::always_inline]] bool Inside(uint32_t start, int64_t count, int64_t& first, int64_t& last) const {
    constexpr int64_t kWrap = int64_t{1} << 32;
    const int64_t end_of_row = int64_t{start} + (count - 1) * step_;
    if (end_of_row >= 0 && end_of_row < kWrap) {
      // The usual row, which never wraps: an end already inside needs no
      // search.
      const int64_t s = start;
      first = last = 0;
      if (std::max(s, end_of_row) < low_ || std::min(s, end_of_row) >= high_) return true;
      if (step_ == 0) {
        last = count;
      } else if (step_ > 0) {
        first = s >= low_ ? 0 : Crossing(s, count, low_);
        last = end_of_row < high_ ? count : Crossing(s, count, high_);
      } else {
        first = s < high_ ? 0 : Crossing(s, count, high_);
        last = end_of_row >= low_ ? count : Crossing(s, count, low_);
      }
      last = std::max(first, last);
      return true;
    }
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
  [[nodiscard, gnu::always_inline]] int64_t Crossing(int64_t start, int64_t count, int64_t edge) const {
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

// i * num / den for i = from, from + 1, ... (from >= 0, num >= 0, den > 0),
// stepped with a remainder instead of a division each: a scaled run takes
// its source column or row so, and a 64-bit division costs as much as the
// drawing of a few dozen pixels.
class TRatio {
 public:
  TRatio(int64_t from, int64_t num, int64_t den)
      : value_(clip::MulDiv(from, num, den)),
        remainder_(Remainder(from, num, den)),
        step_(num / den),
        step_remainder_(num % den),
        den_(den) {}

  [[nodiscard]] int64_t operator*() const { return value_; }
  TRatio& operator++() {
    value_ += step_;
    remainder_ += step_remainder_;
    if (remainder_ >= den_) {
      remainder_ -= den_;
      ++value_;
    }
    return *this;
  }

 private:
  // from * num mod den, in 128 bits only where the product may need them:
  // the wide remainder is a call to a library routine, made per blit.
  static int64_t Remainder(int64_t from, int64_t num, int64_t den) {
    if (from == static_cast<int32_t>(from) && num == static_cast<int32_t>(num)) return from * num % den;
    return static_cast<int64_t>(static_cast<__int128>(from) * num % den);
  }

  int64_t value_, remainder_, step_, step_remainder_, den_;
};

// The source columns of destination columns [from, to) of a scaled run:
// column i takes srcLeft + min(last, i * srcWidth / destWidth), for
// i >= 0. Columns are clamped to [-1, limit], which keeps every one inside
// the sheet where it was and every other outside. The columns only grow, by
// the same step or one more, until `last` stops them.
void ScaledColumns(int64_t from, int64_t to, int64_t srcLeft, int64_t srcWidth, int64_t destWidth, int64_t last,
                   int64_t limit, int* columns) {
  TRatio column(from, srcWidth, destWidth);
  for (int64_t i = from; i < to; ++i, ++column) {
    columns[i - from] = static_cast<int>(std::clamp<int64_t>(srcLeft + std::min(last, *column), -1, limit));
  }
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

// The first of the indices [from, to) that is not 0; `to` when all are.
int FirstInk(const uint8_t* in, int from, int to) {
  int i = from;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= to; i += 8) {
      uint64_t word;
      std::memcpy(&word, in + i, 8);
      if (word != 0) return i + std::countr_zero(word) / 8;
    }
  }
  while (i < to && in[i] == 0) ++i;
  return i;
}

// One past the last of the indices [from, to) that is not 0; `from` when
// all are.
int LastInk(const uint8_t* in, int from, int to) {
  int i = to;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i - 8 >= from; i -= 8) {
      uint64_t word;
      std::memcpy(&word, in + i - 8, 8);
      if (word != 0) return i - std::countl_zero(word) / 8;
    }
  }
  while (i > from && in[i - 1] == 0) --i;
  return i;
}

// The part of `area` (a non-empty rectangle inside the sheet) whose pixels
// a blit can change about `destPixels` board pixels from: of a transparent
// sheet, the smallest rectangle holding every index other than 0, since no
// index 0 is ever drawn (empty when there is none). Transparent pictures are
// drawn as two sheets, each with half its rows cleared, and sprites have
// clear margins, so leaving those out saves much of the work on them. The
// search looks at every index of the area at most once, so it is skipped
// where the area far outweighs the board pixels, and for small sprites,
// where it would save less than it costs.
TRect DrawnArea(const TAuroraSheet& sheet, TRect area, int64_t destPixels) {
  const int64_t pixels = int64_t{area.Width()} * area.Height();
  if (!sheet.Transparent || pixels < 512 || pixels > 4 * destPixels + 1024) return area;
  const int width = area.Width();
  while (area.Top < area.Bottom && AllClear(sheet.Row(area.Top) + area.Left, width)) ++area.Top;
  while (area.Bottom > area.Top && AllClear(sheet.Row(area.Bottom - 1) + area.Left, width)) --area.Bottom;
  if (area.Top == area.Bottom) return {area.Left, area.Top, area.Left, area.Top};
  // The columns with ink: those of the first row, widened by each row after
  // it, which need only be looked at outside the columns found so far, and
  // not at all once they span the area.
  const uint8_t* const first_row = sheet.Row(area.Top) + area.Left;
  int first = FirstInk(first_row, 0, width), last = LastInk(first_row, 0, width);
  for (int y = area.Top + 1; y < area.Bottom && (first > 0 || last < width); ++y) {
    const uint8_t* const in = sheet.Row(y) + area.Left;
    first = FirstInk(in, 0, first);
    last = LastInk(in, last, width);
  }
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
  const int top_row = static_cast<int>(std::clamp<int64_t>(source_row_of(dy), 0, sheet.Height()));
  const int bottom_row = static_cast<int>(std::clamp<int64_t>(source_row_of(dy + dh - 1) + 1, 0, sheet.Height()));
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
    TRatio offset(dy - destRect.Top, src_h, dest_h);
    for (int64_t row = dy; row < dy + dh; ++row, ++offset) {
      const int64_t source_row = srcRect.Top + *offset;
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
  if (!(zoom > 0) || sheet.Opacity <= 0) return;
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
  // reaches outside the sheet's pixels; for a transparent sheet, within the
  // part with ink.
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

  // Only the rows of the box that the part with ink can reach: the box of
  // its corners taken back onto the board, with a margin for the rounding
  // of the registers (far below a source pixel over a row). Where a
  // register could wrap within the box, a far pixel may still meet the
  // source, so every row is looked at.
  int64_t row_first = y0, row_last = y1;
  {
    const double across = static_cast<double>(std::max(std::abs(x0 - cx), std::abs(x1 - cx)));
    const double down = static_cast<double>(std::max(std::abs(y0 - cy), std::abs(y1 - cy)));
    const double reach = (across + down) / zoom + std::abs(hw) + std::abs(hh) +
                         std::abs(static_cast<double>(srcRect.Left)) + std::abs(static_cast<double>(srcRect.Top)) +
                         static_cast<double>(std::max(right, bottom));
    if (reach < 16384) {
      double lowest = INFINITY, highest = -INFINITY;
      for (const double su : {static_cast<double>(left), static_cast<double>(right)}) {
        for (const double sv : {static_cast<double>(top), static_cast<double>(bottom)}) {
          const double a = su - hw - srcRect.Left, b = sv - hh - srcRect.Top;
          const double y = cy + zoom * (a * s + b * c);
          lowest = std::min(lowest, y);
          highest = std::max(highest, y);
        }
      }
      const double margin = zoom + 2;
      // At a zoom far beyond the board these lie beyond any integer.
      row_first = std::max(row_first, TruncClamped(std::floor(lowest - margin)));
      row_last = std::min(row_last, TruncClamped(std::ceil(highest + margin)) + 1);
      if (row_first >= row_last) return;
    }
  }

  // 16.16 fixed point that wraps like a 32-bit register.
  const auto fixed = [](double value) { return static_cast<uint32_t>(TruncClamped(value)); };
  const uint32_t du = fixed(c * 65536 / zoom), dv = fixed(-s * 65536 / zoom);
  const TRotationAxis axis_u(du, low_u, high_u), axis_v(dv, low_v, high_v);
  const double from_x = static_cast<double>(x0 - cx);
  const int count = static_cast<int>(x1 - x0);
  const uint8_t* pixels = sheet.Row(0);
  const ptrdiff_t pitch = sheet.Width();
  const bool lanes = SteppedInVectors(sheet);
  // Each row's run inside the source, found before any is drawn, so that
  // the divisions and searches of one row need not wait behind the drawing
  // of the one before. A row whose run cannot be told (count < 0) is tested
  // pixel by pixel, and so are the rows of a small box unless they blend:
  // there the search costs more than it saves.
  constexpr int kShortRow = 24;
  const bool tested = sheet.Opacity >= 255 && count <= kShortRow;
  struct TRowRun {
    int first, count;
    uint32_t u, v;
  };
  TRowBuffer<TRowRun> runs(row_last - row_first);
  // The starts first, in a loop of their own: they are a chain of double
  // operations each, which only rows side by side hide.
  for (int64_t y = row_first; y < row_last; ++y) {
    const double from_y = static_cast<double>(y - cy);
    runs[y - row_first].u = fixed(((from_x * c + from_y * s) / zoom + hw + srcRect.Left) * 65536);
    runs[y - row_first].v = fixed(((-from_x * s + from_y * c) / zoom + hh + srcRect.Top) * 65536);
  }
  for (int64_t y = row_first; y < row_last; ++y) {
    TRowRun& run = runs[y - row_first];
    const uint32_t u = run.u, v = run.v;
    int64_t first_u = 0, last_u = 0, first_v = 0, last_v = 0;
    if (!tested && axis_u.Inside(u, count, first_u, last_u) && axis_v.Inside(v, count, first_v, last_v)) {
      const int64_t first = std::max(first_u, first_v), last = std::min(last_u, last_v);
      run = {static_cast<int>(first), static_cast<int>(std::max<int64_t>(last - first, 0)),
             u + static_cast<uint32_t>(first) * du, v + static_cast<uint32_t>(first) * dv};
    } else {
      run = {0, -1, u, v};
    }
  }
  WithPixelRule(sheet, [&](const auto& rule) {
    for (int64_t y = row_first; y < row_last; ++y) {
      const TRowRun& run = runs[y - row_first];
      uint16_t* const out = Row(static_cast<int>(y)) + x0;
      if (run.count > 0) {
        SteppedRun(rule, out + run.first, pixels, pitch, run.u, run.v, du, dv, run.count, lanes);
      } else if (run.count < 0) {
        uint32_t u = run.u, v = run.v;
        for (int i = 0; i < count; ++i) {
          const uint32_t su = u >> 16, sv = v >> 16;
          if (su - left < span_u && sv - top < span_v) rule(out[i], sheet.Row(static_cast<int>(sv))[su]);
          u += du;
          v += dv;
        }
      }
    }
  });
}

void TAuroraBoard::DrawWave(int cx, int cy, TAuroraSheet& sheet, const TRect& srcRect, int halfWidth, int halfHeight,
                            int amplitude, int period, int phase, double zoom) {
  SyncBrightness(*this, sheet);
  if (period <= 0) return;
  // Beyond this the box covers any board many times over and shows the same
  // pixels; within it every length below stays far inside 64 bits, so the
  // box, the rows and the clipping keep their proportions.
  constexpr double kMaxZoom = 1 << 24;
  zoom = std::min(zoom, kMaxZoom);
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
  // j * 256 * srcRows / destRows / period, as one division stepped.
  TRatio step(0, 256 * src_rows, dest_rows * int64_t{period});
  for (int64_t j = 0; j < dest_rows; ++j, ++step) {
    const int64_t shift = TruncClamped(sine[static_cast<size_t>((*step + phase) & 255)] * amplitude * zoom);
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
    TRatio mapped(dest_top - top, src_h, box_h);
    for (int64_t j = 0; j < dest_rows; ++j, ++mapped) {
      const int64_t source_row = src_top + std::min(src_rows - 1, *mapped - (src_top - srcRect.Top));
      if (source_row < drawn.Top || source_row >= drawn.Bottom) continue;
      const int64_t shift = shifts[j];
      int64_t first = first_of(shift), last = last_of(shift);
      if (first >= last) continue;
      // Board column i of the box is entry i - base of the map. Indexed so,
      // never through a pointer moved by `base`, which may lie a long way
      // outside the map at a huge zoom.
      const int64_t base = one_map ? low : first;
      if (!one_map) ScaledColumns(first, last, srcRect.Left, src_w, box_w, src_w - 1, sheet_w, columns.data());
      const auto map = [&columns, base](int64_t i) { return columns[i - base]; };
      // Columns outside the sheet (or a transparent sheet's ink) are left
      // out; the map only grows.
      while (first < last && map(first) < drawn.Left) ++first;
      while (first < last && map(last - 1) >= drawn.Right) --last;
      if (first >= last) continue;
      // One source column per board column, until the last one repeats.
      const bool consecutive = src_w == box_w && map(last - 1) - map(first) == last - 1 - first;
      uint16_t* const out = Row(static_cast<int>(dest_top + j)) + (left + shift + first);
      // A row of an enlargement that repeats the one above it, source row,
      // shift and all, comes out the same when nothing of the board shows
      // through.
      if (std::decay_t<decltype(rule)>::kReplaces && previous_row == j - 1 && previous_source == source_row &&
          previous_shift == shift && previous_first == first && previous_last == last) {
        std::memcpy(out, out - width_, static_cast<size_t>(last - first) * sizeof(uint16_t));
      } else {
        MappedRun(rule, out, sheet.Row(static_cast<int>(source_row)), columns.data() + (first - base),
                  static_cast<int>(last - first), consecutive);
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
