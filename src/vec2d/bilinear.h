// Four pixels of a 2D image with linear filtering. The paths differ in how they load, never in a
// value, and each leaves out the x-blend or the y-blend when none of the four pixels needs it.
#pragma once

#include "common/blend.h"
#include "common/layout.h"
#include "vec2d/gather.h"

namespace quadrel::QUADREL_UNIT {

// The general gather or, with masking, the masked path.
template <Masking masking>
PixelQuad gatherBilinear(const Plane<Layout>& plane, const LinearAxis& columns,
                         const LinearAxis& rows) {
  return blendIfNeeded<Layout>(rows, [&](int4 row) {
    return blendIfNeeded<Layout>(columns,
                                 [&](int4 column) { return plane.texelSet<masking>(column, row); });
  });
}

// Pixel k blends texels k and k + 1 of each row, so a row is five texels, each loaded and
// converted once. Blending before arranging halves the transposes.
inline PixelQuad consecutiveRun(const Plane<Interleaved>& plane, const LinearAxis& columns,
                                const LinearAxis& rows) {
  const bool blendsX = !all(columns.single());
  return blendIfNeeded<Layout>(rows, [&](int4 row) {
    const Offset first = plane.firstOffset(columns.i0, row);
    const PixelQuad left = plane.run(first);
    if (!blendsX) return Layout::arrange(left);
    const PixelQuad right =
        join(part<1>(left), part<2>(left), part<3>(left), plane.one(first + 4 * texelSize));
    return Layout::arrange(lerp(left, right, Interleaved::spread(columns.weight)));
  });
}

// Pixel k blends texels 2k and 2k + 1 of each row. Blending before arranging halves the transposes.
inline PixelQuad strideTwoRun(const Plane<Interleaved>& plane, const LinearAxis& columns,
                              const LinearAxis& rows) {
  return blendIfNeeded<Layout>(rows, [&](int4 row) {
    const Offset first = plane.firstOffset(columns.i0, row);
    const PixelQuad left = plane.gather(Offsets::spaced(first, 2 * texelSize));
    const PixelQuad right = plane.gather(Offsets::spaced(first + texelSize, 2 * texelSize));
    return Layout::arrange(lerp(left, right, Interleaved::spread(columns.weight)));
  });
}

template <SamplerIndex sampler>
PixelQuad bilinear4(const ImageDescriptor& image, float4 x, float4 y) {
  const LinearAxis columns = linearAxis<sampler>(x, extentAlong(xAxis, image));
  const LinearAxis rows = linearAxis<sampler>(y, extentAlong(yAxis, image));

  if (hasBorder<sampler> && any(columns.eitherOut() | rows.eitherOut())) {
    return gatherBilinear<Masking::border>(Plane<Layout>(image), columns, rows);
  }
  // The row-pair test. A run finds each row by its index, so the pair may wrap round the image.
  if (all(followsLane0(rows.i0) & followsLane0(rows.i1))) {
    const int4 lane = image.readConstants->laneIndex;
    if (all(followsLane0(columns.i0, lane) & followsLane0(columns.i1, lane))) {
      return consecutiveRun(Plane<Interleaved>(image), columns, rows);
    }
    if (all(followsLane0(columns.i0, lane + lane) & (columns.i1 == columns.i0 + 1))) {
      return strideTwoRun(Plane<Interleaved>(image), columns, rows);
    }
  }
  return gatherBilinear<Masking::none>(Plane<Layout>(image), columns, rows);
}

}  // namespace quadrel::QUADREL_UNIT
