// What the unnormalized linear reads find out about a run, once, before they choose a path.
#pragma once

#include "array/run.h"
#include "array/walk.h"

namespace quadrel::QUADREL_UNIT {

// The edge read takes every coordinate from this origin. NaN becomes 2^30 too.
inline float2 clampedOrigin(float2 origin) { return min(origin, float2{0x1p30f, 0x1p30f}); }

// The whole-run-out test: whether both ends of the run lie beyond one edge, in the border.
inline bool wholeRunOut(const Run& run) {
  const float4 halfTexel = run.image.readConstants->halfTexel;
  const float4 first = run.coordinateOf(run.startIndex);
  const float4 last = run.coordinateOf(run.lastIndex());
  const int4 out =
      (max(first, last) <= -halfTexel) | (run.image.size <= min(first, last) - halfTexel);
  return (signMask(out) & image2d.axisMask()) != 0;
}

// Lanes are axes here. On an integral axis every pixel has the weight of the origin, and its
// texels are whole steps away from the origin's.
class RunAnalysis {
 public:
  explicit RunAnalysis(const Run& run)
      : run_(run), wholeStep_(toIntRte(widen(run.step))), base_(neighbours(widen(run.origin))) {
    const int4 stepIsWhole = toFloat(wholeStep_) == widen(run.step);
    const int4 fractionGuard = base_.weight < fractionBound(run.image, float(run.lastIndex()));
    // From 2^23 up, subtracting the half texel rounds and the weight means nothing.
    const int4 keepsHalfTexel = abs(widen(run.origin)) < 0x1p23f;
    integral_ = signMask(stepIsWhole & fractionGuard & keepsHalfTexel);
  }

  bool integralAxis(Axis axis) const { return (integral_ >> axis & 1) != 0; }

  // These two hold for an integral axis only.
  float runWeight(Axis axis) const { return base_.weight[axis]; }
  Walk walk(Axis axis) const {
    const std::int64_t baseTexel = base_.i0[axis];
    const std::int64_t step = wholeStep_[axis];
    return {.first = baseTexel + step * run_.startIndex,
            .step = step,
            .blends = base_.single()[axis] == 0,
            .extent = std::int64_t(run_.image.maxIndex[axis]) + 1,
            .groupCount = run_.groupCount()};
  }

 private:
  const Run& run_;
  int4 wholeStep_;
  LinearAxis base_;
  unsigned integral_;
};

}  // namespace quadrel::QUADREL_UNIT
