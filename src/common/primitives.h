// Vector operations, and the only place that knows which instruction set a unit has.
//
// A mask has all bits of a lane set where it is true, so as an integer it is -1. Arithmetic on
// sixteen lanes is left to the compiler, which makes it two 256-bit or four 128-bit operations.
#pragma once

#include <immintrin.h>

#include <bit>
#include <type_traits>

#include "common/unit.h"

namespace quadrel::QUADREL_UNIT {

using int16 = std::int32_t __attribute__((vector_size(64)));
using uint16 = std::uint32_t __attribute__((vector_size(64)));

template <class Vector>
using IntLike = std::conditional_t<sizeof(Vector) == sizeof(int4), int4, int16>;

// ---- Moving lanes ----

template <class Lane>
auto splat(Lane value) {
  using Vector [[gnu::vector_size(4 * sizeof(Lane))]] = Lane;
  return Vector{value, value, value, value};
}

template <class Vector>
auto join(Vector low, Vector high) {
  if constexpr (sizeof(Vector) == 16) {
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
  } else {
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  }
}

template <class Vector>
auto join(Vector a, Vector b, Vector c, Vector d) {
  return join(join(a, b), join(c, d));
}

inline float4 widen(float2 v) { return float4{v[0], v[1], 0.0f, 0.0f}; }

// Lanes 4 * index to 4 * index + 3 of an eight- or sixteen-lane vector.
template <int index, class Vector>
auto part(Vector v) {
  return __builtin_shufflevector(v, v, 4 * index, 4 * index + 1, 4 * index + 2, 4 * index + 3);
}

// Lanes 8 * index to 8 * index + 7.
template <int index>
float8 half(PixelQuad v) {
  return join(part<2 * index>(v), part<2 * index + 1>(v));
}

// A four-lane vector repeated until it is as wide as `Wide`.
template <class Wide, class Vector>
auto repeatFor(Vector v) {
  if constexpr (sizeof(Wide) == sizeof(Vector)) {
    return v;
  } else {
    return join(v, v, v, v);
  }
}

// Hides where a value came from. Left alone, the compiler merges a chain of shuffles into one, and
// then finds a much longer way to do it.
template <class Vector>
Vector opaque(Vector v) {
  asm("" : "+x"(v));
  return v;
}

// Swaps the rows and columns of a 4 x 4 matrix, in two rounds of interleaving. This form keeps to
// 128-bit operations in every build.
inline void transpose(float4& a, float4& b, float4& c, float4& d) { _MM_TRANSPOSE4_PS(a, b, c, d); }

template <class Vector>
Vector transpose(Vector matrix) {
  const auto v = std::bit_cast<PixelQuad>(matrix);
#ifdef __AVX__
  const float8 low = opaque(_mm256_unpacklo_ps(half<0>(v), half<1>(v)));
  const float8 high = opaque(_mm256_unpackhi_ps(half<0>(v), half<1>(v)));
  const float8 even = opaque(join(part<0>(low), part<0>(high)));
  const float8 odd = opaque(join(part<1>(low), part<1>(high)));
  const float8 columns02 = opaque(_mm256_unpacklo_ps(even, odd));
  const float8 columns13 = opaque(_mm256_unpackhi_ps(even, odd));
  return std::bit_cast<Vector>(
      join(part<0>(columns02), part<0>(columns13), part<1>(columns02), part<1>(columns13)));
#else
  float4 a = part<0>(v), b = part<1>(v), c = part<2>(v), d = part<3>(v);
  transpose(a, b, c, d);
  return std::bit_cast<Vector>(join(a, b, c, d));
#endif
}

// ---- Memory ----

template <class Vector>
Vector load(const void* address) {
  Vector v;
  __builtin_memcpy(&v, __builtin_assume_aligned(address, 16), sizeof v);
  return v;
}

template <class Vector>
void store(void* address, Vector v) {
  __builtin_memcpy(__builtin_assume_aligned(address, 16), &v, sizeof v);
}

// ---- Masks ----

// Bit k is the sign of lane k: set for a true mask, and for a negative index.
inline unsigned signMask(int4 v) {
  return static_cast<unsigned>(_mm_movemask_ps(std::bit_cast<float4>(v)));
}
inline bool any(int4 mask) { return signMask(mask) != 0; }
inline bool all(int4 mask) { return signMask(mask) == 0b1111; }

// ---- Arithmetic ----

// These give `b` when either operand is NaN, so a NaN passed first lands on the bound.
template <class Vector>
Vector min(Vector a, Vector b) {
  return a < b ? a : b;
}
template <class Vector>
Vector max(Vector a, Vector b) {
  return a > b ? a : b;
}

inline float4 abs(float4 v) { return std::bit_cast<float4>(std::bit_cast<int4>(v) & 0x7FFFFFFF); }

// Three separately rounded operations, in this order.
template <class Vector>
Vector lerp(Vector a, Vector b, Vector t) {
  return a + t * (b - a);
}

// ---- Conversions. NaN and values beyond int32 convert to -2^31. ----

inline float4 toFloat(int4 v) { return __builtin_convertvector(v, float4); }
inline PixelQuad toFloat(int16 v) { return __builtin_convertvector(v, PixelQuad); }

inline int4 trunc(float4 v) { return std::bit_cast<int4>(_mm_cvttps_epi32(v)); }
inline int4 toIntRte(float4 v) { return std::bit_cast<int4>(_mm_cvtps_epi32(v)); }

inline int16 toIntRte(PixelQuad v) {
#ifdef __AVX__
  return std::bit_cast<int16>(join(_mm256_castsi256_ps(_mm256_cvtps_epi32(half<0>(v))),
                                   _mm256_castsi256_ps(_mm256_cvtps_epi32(half<1>(v)))));
#else
  return join(toIntRte(part<0>(v)), toIntRte(part<1>(v)), toIntRte(part<2>(v)),
              toIntRte(part<3>(v)));
#endif
}

// ---- Rounding ----

#ifdef __SSE4_1__

inline float4 floor(float4 v) { return _mm_round_ps(v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
inline float4 rint(float4 v) {
  return _mm_round_ps(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}
inline float4 guardedRint(float4 v, const ImageDescriptor& /*image*/) { return rint(v); }

#else

// Both pass through int32, so they are exact only within its range; beyond it they give +-2^31.
inline float4 floor(float4 v) {
  const int4 truncated = trunc(v);
  return toFloat(truncated + (v < toFloat(truncated)));
}
inline float4 rint(float4 v) { return toFloat(toIntRte(v)); }

// rint of any float: those from `rintLimit` up are whole already.
inline float4 guardedRint(float4 v, const ImageDescriptor& image) {
  return abs(v) < image.readConstants->rintLimit ? rint(v) : v;
}

#endif

}  // namespace quadrel::QUADREL_UNIT
