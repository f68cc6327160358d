// Single-pixel writes and the pixel copy.
#pragma once

#include "common/sampling.h"
#include "common/texels.h"

namespace quadrel::QUADREL_UNIT {

// Stores one pixel as a texel, converting by the colour's type: float4 goes through the image's
// channel format, int4 saturates, uint4 is stored unchanged. The address must be 16-byte aligned,
// as `store` assumes.
template <class Color, class Coordinate>
void writePixel(const ImageDescriptor& image, Color color, Coordinate at) {
  int slice = 0;
  if constexpr (std::is_same_v<Coordinate, int4>) slice = at[zAxis];
  std::byte* texel = texelAt(image, texelOffset(image, at[xAxis], at[yAxis], slice));

  if constexpr (std::is_same_v<Color, float4>) {
    store(texel, FloatToChannels(image).convert_uint_sat_rte(color));
  } else if constexpr (std::is_same_v<Color, int4>) {
    store(texel, convert_uint_sat(color));
  } else {
    store(texel, color);
  }
}

// Being a memmove, it allows source and destination to overlap.
inline void copyPixel(const void* source, void* destination) {
  __builtin_memmove(destination, source, texelSize);
}

}  // namespace quadrel::QUADREL_UNIT
