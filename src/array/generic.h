// The generic path of the unnormalized linear reads: any line through the image, each pixel from
// its own coordinate, without a call, a run test or a skipped blend.
#pragma once

#include "array/run.h"

namespace quadrel::QUADREL_UNIT {

// The texels and weights of the four pixels of a group.
struct Footprint {
  LinearAxis columns;
  LinearAxis rows;

  bool touchesBorder() const { return any(columns.eitherOut() | rows.eitherOut()); }
  bool whollyOutside() const { return all(columns.bothOut() | rows.bothOut()); }

  // Blends pixel vectors in either layout, which leaves one transpose in place of four.
  template <Masking masking>
  PixelQuad filter(const Plane<Interleaved>& plane) const {
    return Layout::arrange(blend<Interleaved>(rows, [&](int4 row) {
      return blend<Interleaved>(columns,
                                [&](int4 column) { return plane.texelSet<masking>(column, row); });
    }));
  }
};

template <SamplerIndex sampler>
void genericPath(const Run& run) {
  const Plane<Interleaved> plane(run.image);
  const Extent width = extentAlong(xAxis, run.image);
  const Extent height = extentAlong(yAxis, run.image);
  Cursor cursor(run);

  // One phase of the run: stores `value` of each group for as long as `holds` does.
  const auto phase = [&](auto holds, auto value) {
    const auto locate = [&](float4 x, float4 y, Footprint& group) {
      group = {linearAxis<sampler>(x, width), linearAxis<sampler>(y, height)};
      return holds(group);
    };
    cursor.putWhile<Footprint>(locate, value);
  };
  const auto plain = [&](const Footprint& group) { return group.filter<Masking::none>(plane); };

  if constexpr (hasBorder<sampler>) {
    // A line meets the image once, so a run goes through these phases in order.
    const auto zero = [](const Footprint& /*group*/) { return borderColor<PixelQuad>; };
    const auto masked = [&](const Footprint& group) {
      return group.filter<Masking::border>(plane);
    };
    phase([](const Footprint& group) { return group.whollyOutside(); }, zero);
    phase([](const Footprint& group) { return group.touchesBorder(); }, masked);
    phase([](const Footprint& group) { return !group.touchesBorder(); }, plain);
    phase([](const Footprint& group) { return !group.whollyOutside(); }, masked);
    cursor.zeroTheRest();
  } else {
    phase([](const Footprint& /*group*/) { return true; }, plain);
  }
}

}  // namespace quadrel::QUADREL_UNIT
