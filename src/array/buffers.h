// The caller's memory for a run of pixels, in either layout. It is accessed by groups of four
// pixels, as quads in that layout. `Float` is const for the source of a run write.
#pragma once

#include <algorithm>

#include "common/layout.h"

namespace quadrel::QUADREL_UNIT {

template <class Float>
struct PixelBuffer {
  Float* pixels;

  float4 loadPixel(std::size_t i) const { return load<float4>(pixels + 4 * i); }
  PixelQuad loadGroup(std::size_t group) const { return load<PixelQuad>(pixels + 16 * group); }
  void storeGroup(std::size_t group, PixelQuad quad) const { store(pixels + 16 * group, quad); }
  void clear(std::size_t groupCount) const { std::fill_n(pixels, 16 * groupCount, 0.0f); }
};

template <class Float>
struct ChannelPlanes {
  Float* r;
  Float* g;
  Float* b;
  Float* a;

  float4 loadPixel(std::size_t i) const { return float4{r[i], g[i], b[i], a[i]}; }

  PixelQuad loadGroup(std::size_t group) const {
    const auto channel = [&](Float* plane) { return load<float4>(plane + 4 * group); };
    return join(channel(r), channel(g), channel(b), channel(a));
  }

  void storeGroup(std::size_t group, PixelQuad quad) const {
    store(r + 4 * group, part<0>(quad));
    store(g + 4 * group, part<1>(quad));
    store(b + 4 * group, part<2>(quad));
    store(a + 4 * group, part<3>(quad));
  }

  void clear(std::size_t groupCount) const {
    for (Float* plane : {r, g, b, a}) std::fill_n(plane, 4 * groupCount, 0.0f);
  }
};

template <class Float>
using Buffer = std::conditional_t<isTransposed, ChannelPlanes<Float>, PixelBuffer<Float>>;

}  // namespace quadrel::QUADREL_UNIT
