// Which path an array read takes.
#pragma once

#include "array/fixed_row.h"
#include "array/generic.h"
#include "array/horizontal.h"
#include "array/nearest_border.h"
#include "array/per_group.h"
#include "array/sloped.h"

namespace quadrel::QUADREL_UNIT {

// The edge read and the border read: unnormalized and linear.
template <SamplerIndex sampler>
void readLinearRun(Run run) {
  if constexpr (hasBorder<sampler>) {
    if (wholeRunOut(run)) return run.zeroGroups(0, run.groupCount());
  } else {
    // `run` is a by-value copy, so the analysis and each path below work from the clamped origin
    // while the caller's run keeps its own.
    run.origin = clampedOrigin(run.origin);
  }

  const RunAnalysis analysis(run);
  if (analysis.integralAxis(yAxis)) {
    const Walk rows = analysis.walk(yAxis);
    if (analysis.integralAxis(xAxis)) {
      // The y step is tested first because a vertical run, with an x step of zero, also belongs
      // here; after this line y stands still.
      if (rows.step != 0) return slopedRun<sampler>(run, analysis);
      if (analysis.walk(xAxis).step != 0) return horizontalRun<sampler>(run, analysis);
      // The constant path.
      return run.fill(0, run.groupCount(), run.valueAt<sampler>(widen(run.origin)));
    }
    // A blended row also reads the one below: with an extent of 8, `first` may be 7 without
    // blending but at most 6 with it.
    const bool rowsInside = rows.first >= 0 && rows.first + int(rows.blends) < rows.extent;
    if (rows.step == 0 && rowsInside) return fixedRowPath<sampler>(run, analysis);
  }
  genericPath<sampler>(run);
}

template <SamplerIndex sampler>
std::int32_t readArray(const Run& run) {
  constexpr bool clamps = hasBorder<sampler> || sampler.addressMode() == AddressMode::clamp_edge;
  if constexpr (!isLinear<sampler> && hasBorder<sampler>) {
    readNearestBorder<sampler>(run);
  } else if constexpr (isLinear<sampler> && clamps && !sampler.normalizedCoords()) {
    readLinearRun<sampler>(run);
  } else {
    // Normalized linear reads, nearest reads without a border and linear reads that do not clamp
    // end up here.
    perGroupLoop<sampler>(run);
  }
  return 0;
}

}  // namespace quadrel::QUADREL_UNIT
