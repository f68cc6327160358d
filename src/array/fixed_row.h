// The fixed-row path: a run along one pair of rows, both inside the image, with any x step. Each
// pixel has its own columns and x weight, so the bits are those of the generic path.
#pragma once

#include "array/analysis.h"

namespace quadrel::QUADREL_UNIT {

// Stores groups for as long as `interior` holds, in a single pass and without clamping.
void fixedRowInterior(const Run& run, const RunAnalysis& analysis, Cursor& cursor, auto interior) {
  const TexelReader<Interleaved> texels(run.image);
  const Walk rows = analysis.walk(yAxis);
  const Offset upperRow = texelOffset(run.image, 0, rows.first);
  const Offset lowerRow = texelOffset(run.image, 0, rows.first + 1);
  const PixelQuad yWeight = repeatFor<PixelQuad>(splat(analysis.runWeight(yAxis)));

  struct ColumnPair {
    LinearAxis columns;
    bool blends;
  };
  const auto locate = [&](float4 x, float4 /*y*/, ColumnPair& pair) {
    pair.columns = neighbours(x);
    pair.blends = !all(pair.columns.single());
    return interior();
  };
  const auto blendRows = [&](auto valuesIn) {
    const PixelQuad upper = valuesIn(upperRow);
    return Layout::arrange(rows.blends ? lerp(upper, valuesIn(lowerRow), yWeight) : upper);
  };
  const auto texelSet = [&](int4 columns, Offset row) {
    return texels.gather(Offsets::spaced(row, 0) + Offsets::of(columns, texelSize));
  };

  cursor.putWhile<ColumnPair>(locate, [&](const ColumnPair& pair) {
    if (!pair.blends) return blendRows([&](Offset row) { return texelSet(pair.columns.i0, row); });
    return blendRows([&](Offset row) {
      return blend<Interleaved>(pair.columns, [&](int4 column) { return texelSet(column, row); });
    });
  });
}

template <SamplerIndex sampler>
void fixedRowPath(const Run& run, const RunAnalysis& analysis) {
  const ImageDescriptor& image = run.image;
  const float4 halfTexel = image.readConstants->halfTexel;
  const Extent width = extentAlong(xAxis, image);
  const float4 lastColumn = toFloat(width.maxIndex);
  Cursor cursor(run);

  // Tests of the current group. A NaN passes none of them.
  const auto leftOfImage = [&] { return cursor.x() <= -halfTexel; };
  const auto rightOfImage = [&] { return width.size <= cursor.x() - halfTexel; };
  const auto interior = [&] {
    return all((halfTexel <= cursor.x()) & (cursor.x() - halfTexel <= lastColumn));
  };

  const auto boundaryGroup = [&] {
    cursor.put(read4_2d_ff[sampler](&image, cursor.x(), splat(run.origin[yAxis])));
  };

  if constexpr (hasBorder<sampler>) {
    const bool rightward = run.step[xAxis] >= 0.0f;
    while (cursor.more() && all(rightward ? leftOfImage() : rightOfImage()))
      cursor.put(borderColor<PixelQuad>);
  }
  while (cursor.more() && !interior()) boundaryGroup();
  fixedRowInterior(run, analysis, cursor, interior);
  while (cursor.more() && !(hasBorder<sampler> && all(leftOfImage() | rightOfImage())))
    boundaryGroup();
  cursor.zeroTheRest();
}

}  // namespace quadrel::QUADREL_UNIT
