// The horizontal run: a whole, non-zero x step along one pair of rows.
#pragma once

#include "array/generic.h"
#include "array/interior.h"

namespace quadrel::QUADREL_UNIT {

// Groups beyond the left or right edge: zeros, or copies of one edge value.
template <SamplerIndex sampler>
void outsideGroups(const Run& run, std::size_t begin, std::size_t end) {
  if constexpr (hasBorder<sampler>) {
    run.zeroGroups(begin, end);
  } else if (begin < end) {
    run.fill(begin, end, run.valueAt<sampler>(run.coordinateOf(run.indexOf(4 * begin))));
  }
}

// The one or two rows that every pixel of the run reads. A negative row is the border.
template <SamplerIndex sampler>
LinearAxis rowPair(const Run& run) {
  return linearAxis<sampler>(splat(run.origin[yAxis]), extentAlong(yAxis, run.image));
}

inline void interiorGroups(const Run& run, const RunAnalysis& analysis, const Stretches& stretches,
                           int upperRow, int lowerRow) {
  const Interior interior(run, analysis, stretches);
  if (upperRow < 0) {
    run.zeroGroups(stretches.interiorBegin, stretches.interiorEnd);
  } else {
    interior.firstPass(upperRow);
  }
  if (lowerRow == upperRow) return;
  if (lowerRow < 0) {
    interior.secondPassOfBorder();
  } else {
    interior.secondPass(lowerRow);
  }
}

// The one place where the layouts differ in bits. When the group after a blended unit-step interior
// overhangs the far edge by a single texel, the transposed layout gives it the weights of the
// origin too. Leftward it does so only after an even number of interior groups, and never above the
// border.
inline bool farGroupIsInline(const Walk& columns, const Stretches& stretches, int lowerRow) {
  if (!isTransposed || !columns.blends || lowerRow < 0) return false;
  const bool evenInterior = (stretches.interiorEnd - stretches.interiorBegin) % 2 == 0;
  return (columns.step == 1 || (columns.step == -1 && evenInterior)) &&
         columns.shortOfFarEdge(1) > stretches.interiorEnd;
}

template <SamplerIndex sampler>
void inlineFarGroup(const Run& run, const RunAnalysis& analysis, const LinearAxis& rows,
                    std::size_t group) {
  const Walk walk = analysis.walk(xAxis);
  const int4 left = int(walk.indexAt(group)) + int(walk.step) * run.image.readConstants->laneIndex;
  const LinearAxis columns = confine<sampler.addressMode()>(
      {left, left + 1, splat(analysis.runWeight(xAxis))}, extentAlong(xAxis, run.image).maxIndex);
  constexpr Masking masking = hasBorder<sampler> ? Masking::border : Masking::none;
  run.out.storeGroup(group,
                     Footprint{columns, rows}.filter<masking>(Plane<Interleaved>(run.image)));
}

template <SamplerIndex sampler>
void horizontalRun(const Run& run, const RunAnalysis& analysis) {
  const Walk columns = analysis.walk(xAxis);
  Stretches stretches = stretchesOf(columns);

  outsideGroups<sampler>(run, 0, stretches.outsideEnd);
  run.boundaryGroups<sampler>(stretches.outsideEnd, stretches.interiorBegin);
  if (stretches.hasInterior()) {
    const LinearAxis rows = rowPair<sampler>(run);
    interiorGroups(run, analysis, stretches, rows.i0[0], rows.i1[0]);
    if (farGroupIsInline(columns, stretches, rows.i1[0])) {
      inlineFarGroup<sampler>(run, analysis, rows, stretches.interiorEnd++);
    }
  }
  run.boundaryGroups<sampler>(stretches.interiorEnd, stretches.outsideBegin);
  outsideGroups<sampler>(run, stretches.outsideBegin, run.groupCount());
}

}  // namespace quadrel::QUADREL_UNIT
