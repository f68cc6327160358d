// Single-pixel reads of every kind of image.
#pragma once

#include "common/layout.h"
#include "common/sampling.h"
#include "common/texels.h"

namespace quadrel::QUADREL_UNIT {

struct ImageKind {
  int axes;  // how many lanes the sampler applies to
  bool layered;

  constexpr unsigned axisMask() const { return (1u << axes) - 1; }
};

inline constexpr ImageKind image1d{1, false}, image2d{2, false}, image3d{3, false};
inline constexpr ImageKind image1dArray{1, true}, image2dArray{2, true};

// Where the texel of `index` lies, in the layer that `coordinate` names if the image has layers.
template <ImageKind kind>
Offset locate(const ImageDescriptor& image, int4 index, auto coordinate) {
  const int row = kind.axes >= 2 ? index[yAxis] : 0;
  const int slice = kind.axes == 3 ? index[zAxis] : 0;
  return texelOffset(image, index[xAxis], row,
                     kind.layered ? layerIndex(coordinate, image) : slice);
}

template <class Result, ImageKind kind, SamplerIndex sampler>
Result readNearest(const ImageDescriptor& image, auto coordinate) {
  const int4 index = nearestIndex<sampler>(coordinate, extentOfAxes(image));
  if (hasBorder<sampler> && (signMask(index) & kind.axisMask()) != 0) return borderColor<Result>;

  const auto texel = load<uint4>(texelAt(image, locate<kind>(image, index, coordinate)));
  if constexpr (std::is_same_v<Result, float4>) {
    return ChannelsToFloat(image).convert_float_rte(texel);
  } else if constexpr (std::is_same_v<Result, int4>) {
    return convert_int_sat(texel);
  } else {
    return texel;
  }
}

// The two, four or eight texels round a position. Bit k of each flag word speaks of axis k.
struct Cell {
  const ImageDescriptor& image;
  float4 weight;
  std::array<Offset, 3> toSecond;
  unsigned single;
  unsigned out0 = 0;
  unsigned out1 = 0;

  // The common case within a plane: four texels, with both rows blended along x at once.
  float4 allCorners(Offset first) const {
    const Offset below = first + toSecond[yAxis];
    const PixelQuad corners = TexelReader<Interleaved>(image).gather(
        {first, below, first + toSecond[xAxis], below + toSecond[xAxis]});
    const float4 xWeight = splat(weight[xAxis]);
    const float8 rows = lerp(half<0>(corners), half<1>(corners), join(xWeight, xWeight));
    return lerp(part<0>(rows), part<1>(rows), splat(weight[yAxis]));
  }

  // Blends from `first` along x, then y, and so on up to `axis`. A single axis is not blended, and
  // a side that is out is the border as a whole: neither costs a load.
  template <int axis>
  float4 blend(Offset first) const {
    if constexpr (axis < 0) {
      return TexelReader<Interleaved>(image).one(first);
    } else {
      if (axis == yAxis && ((single | out0 | out1) & image2d.axisMask()) == 0)
        return allCorners(first);
      const auto side = [&](unsigned out, Offset offset) {
        return out >> axis & 1 ? borderColor<float4> : blend<axis - 1>(offset);
      };
      const float4 lower = side(out0, first);
      if (single >> axis & 1) return lower;
      return lerp(lower, side(out1, first + toSecond[axis]), splat(weight[axis]));
    }
  }
};

template <ImageKind kind, SamplerIndex sampler>
float4 readLinear(const ImageDescriptor& image, float4 coordinate) {
  const LinearAxis axes = linearAxis<sampler>(coordinate, extentOfAxes(image));
  const Offset first = locate<kind>(image, axes.i0, coordinate);
  // Only across the seam of a repeated image is the second texel not the next one.
  const int4 apart =
      sampler.addressMode() == AddressMode::clamp_repeat ? axes.i1 - axes.i0 : splat(1);
  Cell cell{.image = image,
            .weight = axes.weight,
            .toSecond = {columnOffset(apart[xAxis]), texelOffset(image, 0, apart[yAxis]),
                         texelOffset(image, 0, 0, apart[zAxis])},
            .single = signMask(axes.single())};

  if (hasBorder<sampler> && (signMask(axes.eitherOut()) & kind.axisMask()) != 0) {
    // A 1D read does not blend two border texels, so that even a NaN weight gives the border.
    if (kind.axes == 1 && axes.bothOut()[xAxis] < 0) return borderColor<float4>;
    cell.out0 = axes.out0();
    cell.out1 = axes.out1();
    return cell.blend<kind.axes - 1>(first);
  }
  return cell.blend<kind.axes - 1>(first);  // compiled apart, without the border tests
}

template <class Result, ImageKind kind, SamplerIndex sampler>
Result readPixel(const ImageDescriptor& image, auto coordinate) {
  if constexpr (isLinear<sampler>) {
    return readLinear<kind, sampler>(image, coordinate);
  } else {
    return readNearest<Result, kind, sampler>(image, coordinate);
  }
}

}  // namespace quadrel::QUADREL_UNIT
