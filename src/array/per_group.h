// The per-group loop: the whole of every array read that has no fast path.
#pragma once

#include "array/run.h"

namespace quadrel::QUADREL_UNIT {

// Negative in the lanes that addressing none would take outside the image.
template <SamplerIndex sampler>
int4 leavesImage(float4 coordinate, Extent extent) {
  if constexpr (isLinear<sampler>) {
    const LinearAxis axis = linearAxis<sampler>(coordinate, extent);
    return axis.i0 | markOutside(axis.i1, extent.maxIndex);
  } else {
    return nearestIndex<sampler>(coordinate, extent);
  }
}

// The caller answers only for the pixels that it asked for, so an extra pixel that would leave the
// image takes the coordinate of the last of those.
template <SamplerIndex sampler>
void keepExtraPixelsInside(const Run& run, float4& x, float4& y) {
  const int lastLane = int((run.count - 1) % 4);
  const int4 outside = leavesImage<sampler>(x, extentAlong(xAxis, run.image)) |
                       leavesImage<sampler>(y, extentAlong(yAxis, run.image));
  const int4 stray = (outside < 0) & (run.image.readConstants->laneIndex > lastLane);
  x = stray ? splat(x[lastLane]) : x;
  y = stray ? splat(y[lastLane]) : y;
}

template <SamplerIndex sampler>
void perGroupLoop(const Run& run) {
  for (Cursor cursor(run); cursor.more();) {
    float4 x = cursor.x();
    float4 y = cursor.y();
    if (sampler.addressMode() == AddressMode::clamp_none && cursor.atLastGroup()) {
      keepExtraPixelsInside<sampler>(run, x, y);
    }
    cursor.put(read4_2d_ff[sampler](&run.image, x, y));
  }
}

}  // namespace quadrel::QUADREL_UNIT
