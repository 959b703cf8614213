// Clipping shared by the sheet and board operations (internal to graphics).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zorv::clip {

// One axis of an unscaled copy, first against the source, then against the
// destination: a negative start shrinks the length and moves the partner
// forward; an overlong run is cut at the limit. False when nothing is left.
// Works in 64 bits, so no rectangle from game data can overflow it.
inline bool ClipAxis(int& src, int& dest, int64_t length, int64_t srcLimit, int64_t destLimit, int& clipped) {
  int64_t s = src, d = dest, n = length;
  if (s < 0) {
    n += s;
    d -= s;
    s = 0;
  }
  if (s + n > srcLimit) n = srcLimit - s;
  if (d < 0) {
    n += d;
    s -= d;
    d = 0;
  }
  if (d + n > destLimit) n = destLimit - d;
  if (n <= 0) return false;
  src = static_cast<int>(s);
  dest = static_cast<int>(d);
  clipped = static_cast<int>(n);
  return true;
}

// a * b / c truncated toward zero, with a 128-bit product: coordinates from
// game data may be anywhere in the 32-bit range. The quotients that callers
// use stay within 64 bits. Factors within 32 bits, as every ordinary one is,
// take the plain 64-bit division.
inline int64_t MulDiv(int64_t a, int64_t b, int64_t c) {
  if (a == static_cast<int32_t>(a) && b == static_cast<int32_t>(b)) return a * b / c;
  return static_cast<int64_t>(static_cast<__int128>(a) * b / c);
}

// One axis of a scaled copy: coordinate p with length l against [0, limit),
// its partner q with length m adjusted in proportion. False once l is not
// positive (it cannot grow back).
inline bool ClipScaled(int64_t& p, int64_t& q, int64_t& l, int64_t& m, int64_t limit) {
  if (l <= 0) return false;
  if (p < 0) {
    const int64_t shorter = l + p;
    if (shorter > 0) {
      m = MulDiv(m, shorter, l);
      q = q - MulDiv(p, m, shorter);
      p = 0;
    }
    l = shorter;
    if (l <= 0) return false;
  }
  if (p + l > limit) {
    m = MulDiv(m, limit - p, l);
    l = limit - p;
    if (m == 0) m = 1;
  }
  return l > 0;
}

// trunc and round (halves to even) into a range where later arithmetic in
// 64 bits cannot overflow; NaN counts as 0.
inline int64_t TruncClamped(double value) {
  if (!(value == value)) return 0;
  return static_cast<int64_t>(std::clamp(value, -1e15, 1e15));
}
inline int64_t RoundClamped(double value) { return TruncClamped(std::nearbyint(value)); }

}  // namespace zorv::clip
