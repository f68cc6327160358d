// Four- and eight-pixel reads and writes of a 2D image. Eight pixels are twice four.
#pragma once

#include "vec2d/bilinear.h"
#include "vec2d/nearest.h"

namespace quadrel::QUADREL_UNIT {

template <SamplerIndex sampler>
PixelQuad read4From2d(const ImageDescriptor& image, float4 x, float4 y) {
  if constexpr (isLinear<sampler>) {
    return bilinear4<sampler>(image, x, y);
  } else {
    return nearest4<sampler>(image, x, y);
  }
}

template <Read4From2d* read4>
PixelOctet read8From2d(const ImageDescriptor& image, float8 x, float8 y) {
  const PixelQuad first = read4(&image, part<0>(x), part<0>(y));
  const PixelQuad second = read4(&image, part<1>(x), part<1>(y));
  return Layout::octet(first, second);
}

// Pixel by pixel, from the left, with one 16-byte store each and no wider operation.
inline void write4To2d(const ImageDescriptor& image, float4 a, float4 b, float4 c, float4 d,
                       int2 first) {
  Layout::arrange(a, b, c, d);
  std::byte* texel = texelAt(image, texelOffset(image, first[xAxis], first[yAxis]));
  const FloatToChannels toChannels(image);
  for (const float4 pixel : {a, b, c, d}) {
    store(texel, toChannels.convert_uint_sat_rte(pixel));
    texel += texelSize;
  }
}

template <Write4* write4>
void write8To2d(const ImageDescriptor& image, float8 a, float8 b, float8 c, float8 d, int2 first) {
  write4(&image, part<0>(a), part<0>(b), part<0>(c), part<0>(d), first);
  write4(&image, part<1>(a), part<1>(b), part<1>(c), part<1>(d), first + int2{4, 0});
}

}  // namespace quadrel::QUADREL_UNIT
