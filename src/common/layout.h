// The two orders of the sixteen floats of four pixels. `arrange` turns four pixels into the
// layout and is its own inverse; `spread` puts each pixel's weight beside each of its channels.
#pragma once

#include <type_traits>

#include "common/primitives.h"

namespace quadrel::QUADREL_UNIT {

// Four pixel vectors.
struct Interleaved {
  template <class Quad>
  static Quad arrange(Quad pixels) {
    return pixels;
  }
  static void arrange(float4& /*a*/, float4& /*b*/, float4& /*c*/, float4& /*d*/) {}

  static PixelQuad spread(float4 weights) {
    return join(splat(weights[0]), splat(weights[1]), splat(weights[2]), splat(weights[3]));
  }

  static PixelOctet octet(PixelQuad first, PixelQuad second) {
    PixelOctet pixels;
    store(&pixels.values[0], first);
    store(&pixels.values[16], second);
    return pixels;
  }
};

// Four channel vectors, which blend with the weights as they stand.
struct Transposed {
  template <class Quad>
  static Quad arrange(Quad pixels) {
    return transpose(pixels);
  }
  static void arrange(float4& a, float4& b, float4& c, float4& d) { transpose(a, b, c, d); }

  static PixelQuad spread(float4 weights) { return repeatFor<PixelQuad>(weights); }

  static PixelOctet octet(PixelQuad first, PixelQuad second) {
    return Interleaved::octet(
        join(part<0>(first), part<0>(second), part<1>(first), part<1>(second)),
        join(part<2>(first), part<2>(second), part<3>(first), part<3>(second)));
  }
};

inline constexpr bool isTransposed = QUADREL_TRANSPOSED;

// The layout of this unit.
using Layout = std::conditional_t<isTransposed, Transposed, Interleaved>;

}  // namespace quadrel::QUADREL_UNIT
