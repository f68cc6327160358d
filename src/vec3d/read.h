// Four pixels of a 3D image. There are no runs and no skipped blends: apart from the tests that
// keep border texels unloaded, this is straight-line code.
#pragma once

#include "common/blend.h"
#include "common/layout.h"
#include "common/texels.h"

namespace quadrel::QUADREL_UNIT {

// Reads four independent pixels of a volume, choosing nearest or trilinear filtering by sampler at
// compile time. Both paths turn coordinates into indices per axis, combine those into byte offsets
// here and gather through a TexelReader. Column 2, row 3, slice 1 lies at 2 * texelSize + 3 *
// rowPitch + slicePitch.
inline Offsets volumeOffsets(const ImageDescriptor& image, int4 columns, int4 rows, int4 slices) {
  return Offsets::of(columns, texelSize) + Offsets::of(rows, image.rowPitch) +
         Offsets::of(slices, image.slicePitch);
}

template <SamplerIndex sampler>
PixelQuad nearest4(const ImageDescriptor& image, float4 x, float4 y, float4 z) {
  const int4 columns = nearestIndex<sampler>(x, extentAlong(xAxis, image));
  const int4 rows = nearestIndex<sampler>(y, extentAlong(yAxis, image));
  const int4 slices = nearestIndex<sampler>(z, extentAlong(zAxis, image));
  const TexelReader<Layout> texels(image);
  const Offsets offsets = volumeOffsets(image, columns, rows, slices);

  // The OR carries a sign bit from any axis into the pixel's lane: 5 | 2 | -1 is -1. One marked
  // axis is thus enough to mask the pixel.
  const int4 outside = columns | rows | slices;
  if (hasBorder<sampler> && any(outside)) return texels.maskedGather(offsets, outside);
  return texels.gather(offsets);
}

template <SamplerIndex sampler>
PixelQuad trilinear4(const ImageDescriptor& image, float4 x, float4 y, float4 z) {
  const LinearAxis columns = linearAxis<sampler>(x, extentAlong(xAxis, image));
  const LinearAxis rows = linearAxis<sampler>(y, extentAlong(yAxis, image));
  const LinearAxis slices = linearAxis<sampler>(z, extentAlong(zAxis, image));
  const TexelReader<Layout> texels(image);

  // The innermost blend runs along x, then y, then z, over 2 * 2 * 2 = 8 sets of corners. Float
  // sums round, so another nesting could change the last bits of a result.
  return blend<Layout>(slices, [&](int4 slice) {
    return blend<Layout>(rows, [&](int4 row) {
      return blend<Layout>(columns, [&](int4 column) {
        const Offsets corner = volumeOffsets(image, column, row, slice);
        // Masking is decided corner by corner, so a pixel astride the edge still loads its inside
        // corners.
        return hasBorder<sampler> ? texels.maskedGather(corner, column | row | slice)
                                  : texels.gather(corner);
      });
    });
  });
}

template <SamplerIndex sampler>
PixelQuad read4From3d(const ImageDescriptor& image, float4 x, float4 y, float4 z) {
  // if constexpr instantiates just the path that this sampler's filter needs.
  if constexpr (isLinear<sampler>) {
    return trilinear4<sampler>(image, x, y, z);
  } else {
    return nearest4<sampler>(image, x, y, z);
  }
}

}  // namespace quadrel::QUADREL_UNIT
