// Array reads with nearest filtering and clamp to border. On both paths every pixel is that of the
// four-pixel read at its coordinate.
#pragma once

#include "array/run.h"
#include "array/walk.h"

namespace quadrel::QUADREL_UNIT {

// Whether pixel i is sure to fall into column floor(origin.x) + startIndex + i of one row: the
// pixel indices are exact as floats, and no x within the image rounds up into the next column.
inline bool isUnitStepRun(const Run& run) {
  const ImageDescriptor& image = run.image;
  if (run.step[yAxis] != 0.0f || run.step[xAxis] != image.readConstants->unitStep[0]) return false;

  constexpr std::int64_t exactLimit = 1 << 24;
  const std::int64_t endIndex = run.startIndex + 4 * std::int64_t(run.groupCount());
  if (run.startIndex < -exactLimit || endIndex - 1 > exactLimit) return false;

  // An image wider than 2^23 leaves a bound that no fraction is below.
  const float4 x = splat(run.origin[xAxis]);
  const float4 fraction = x - floor(x);
  return all((0.0f <= fraction) &
             (fraction < fractionBound(image, float(std::int32_t(run.count - 1)))) &
             (fraction < fractionBound(image, image.size[xAxis])));
}

template <SamplerIndex sampler>
void unitStepRun(const Run& run) {
  const float y = run.origin[yAxis];
  if (!(0.0f <= y && y < run.image.size[yAxis])) return run.out.clear(run.groupCount());

  // A normalized image is one unit wide, so that no group is interior.
  const Walk columns{
      .first = std::int64_t(toIntRte(floor(widen(run.origin)))[xAxis]) + run.startIndex,
      .step = 1,
      .blends = false,
      .extent = sampler.normalizedCoords() ? 1 : trunc(run.image.size)[xAxis],
      .groupCount = run.groupCount()};
  const Stretches stretches = stretchesOf(columns);

  run.zeroGroups(0, stretches.outsideEnd);
  run.boundaryGroups<sampler>(stretches.outsideEnd, stretches.interiorBegin);
  if (!sampler.normalizedCoords()) {
    const TexelReader<Layout> texels(run.image);
    Offset first =
        texelOffset(run.image, columns.indexAt(stretches.interiorBegin), trunc(splat(y))[0]);
    for (std::size_t group = stretches.interiorBegin; group < stretches.interiorEnd; ++group) {
      run.out.storeGroup(group, texels.run(first));
      first += 4 * texelSize;
    }
  }
  run.boundaryGroups<sampler>(stretches.interiorEnd, stretches.outsideBegin);
  run.zeroGroups(stretches.outsideBegin, run.groupCount());
}

// The four-pixel read, inlined.
template <SamplerIndex sampler>
void genericLoop(const Run& run) {
  for (Cursor cursor(run); cursor.more();)
    cursor.put(nearest4<sampler>(run.image, cursor.x(), cursor.y()));
}

template <SamplerIndex sampler>
void readNearestBorder(const Run& run) {
  if (isUnitStepRun(run)) return unitStepRun<sampler>(run);
  genericLoop<sampler>(run);
}

}  // namespace quadrel::QUADREL_UNIT
