// The sloped run: whole steps on both axes, that of y not zero. A vertical run is one of these.
#pragma once

#include "array/interior.h"

namespace quadrel::QUADREL_UNIT {

template <SamplerIndex sampler>
Stretches slopedStretches(const Walk& columns, const Walk& rows) {
  const std::size_t interiorBegin = std::max(columns.acrossNearEdge(), rows.acrossNearEdge());
  const std::size_t interiorEnd =
      std::max(interiorBegin, std::min(columns.shortOfFarEdge(), rows.shortOfFarEdge()));
  // Under clamp to edge the values go on changing beside the image, so every group is read.
  if (!hasBorder<sampler>) return {0, interiorBegin, interiorEnd, columns.groupCount};

  // The zeros begin once the run is past both far edges; a leftward run reads one group at most.
  std::size_t outsideBegin = std::max(columns.notWhollyPastImage(), rows.notWhollyPastImage());
  if (columns.step < 0) outsideBegin = std::min(outsideBegin, interiorEnd + 1);
  return {std::max(columns.whollyBeforeImage(), rows.whollyBeforeImage()), interiorBegin,
          interiorEnd, outsideBegin};
}

template <SamplerIndex sampler>
void slopedRun(const Run& run, const RunAnalysis& analysis) {
  const Walk rows = analysis.walk(yAxis);
  const Stretches stretches = slopedStretches<sampler>(analysis.walk(xAxis), rows);

  run.zeroGroups(0, stretches.outsideEnd);
  run.boundaryGroups<sampler>(stretches.outsideEnd, stretches.interiorBegin);
  if (stretches.hasInterior()) Interior(run, analysis, stretches).sloped(rows);
  run.boundaryGroups<sampler>(stretches.interiorEnd, stretches.outsideBegin);
  run.zeroGroups(stretches.outsideBegin, run.groupCount());
}

}  // namespace quadrel::QUADREL_UNIT
