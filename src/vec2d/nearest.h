// Four pixels of a 2D image with nearest filtering.
#pragma once

#include "common/layout.h"
#include "common/sampling.h"
#include "vec2d/gather.h"

namespace quadrel::QUADREL_UNIT {

template <SamplerIndex sampler>
PixelQuad nearest4(const ImageDescriptor& image, float4 x, float4 y) {
  const int4 columns = nearestIndex<sampler>(x, extentAlong(xAxis, image));
  const int4 rows = nearestIndex<sampler>(y, extentAlong(yAxis, image));
  const Plane<Layout> plane(image);

  // Masked gather.
  if (hasBorder<sampler> && any(columns | rows))
    return plane.texelSet<Masking::border>(columns, rows);
  // Run path: four consecutive texels of one row.
  if (all(followsLane0(rows)) && all(followsLane0(columns, int4{0, 1, 2, 3}))) {
    return plane.run(plane.firstOffset(columns, rows));
  }
  // Gather path.
  return plane.texelSet<Masking::none>(columns, rows);
}

}  // namespace quadrel::QUADREL_UNIT
