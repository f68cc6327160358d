// The sampling rules: from a coordinate to texel indices and a weight, lane by lane and without a
// branch. For one pixel the lanes are its axes; for four pixels they are the pixels, on one axis.
//
// Clamp to border marks an index outside the image by making it negative, so the OR of a texel's
// indices is negative exactly when that texel is the border.
#pragma once

#include "common/primitives.h"

namespace quadrel::QUADREL_UNIT {

template <SamplerIndex sampler>
constexpr bool isLinear = sampler.filterMode() == FilterMode::linear;
template <SamplerIndex sampler>
constexpr bool hasBorder = sampler.addressMode() == AddressMode::clamp;

template <class Color>
constexpr Color borderColor = {};

// How far the image reaches, in each lane.
struct Extent {
  float4 size;
  int4 maxIndex;
};

enum Axis : std::uint8_t { xAxis, yAxis, zAxis };

inline Extent extentOfAxes(const ImageDescriptor& image) { return {image.size, image.maxIndex}; }

inline Extent extentAlong(Axis axis, const ImageDescriptor& image) {
  return {splat(image.size[axis]), splat(image.maxIndex[axis])};
}

// Folds a normalized coordinate into [0, 1], whatever it holds.
template <AddressMode mode>
float4 fold(float4 coordinate) {
  // From 2^24 up every float is an even integer, which both modes fold to 0. Sending those there
  // at once keeps floor and rint in range in every build, and takes NaN and the infinities along.
  const float4 tame = abs(coordinate) < 0x1p24f ? coordinate : float4{};
  if constexpr (mode == AddressMode::clamp_repeat) {
    return tame - floor(tame);
  } else {
    const float4 periods = rint(tame * 0.5f);
    return abs(tame - (periods + periods));
  }
}

// The coordinate in texels. It lies in [0, size] unless the addressing is none or border.
template <SamplerIndex sampler>
float4 samplePosition(float4 coordinate, float4 size) {
  constexpr AddressMode mode = sampler.addressMode();
  if constexpr (mode == AddressMode::clamp_edge) {
    coordinate = max(min(coordinate, sampler.normalizedCoords() ? splat(1.0f) : size), float4{});
  } else if constexpr (mode == AddressMode::clamp_repeat ||
                       mode == AddressMode::clamp_mirrored_repeat) {
    coordinate = fold<mode>(coordinate);
  }
  return sampler.normalizedCoords() ? coordinate * size : coordinate;
}

// ---- Nearest filtering ----

template <SamplerIndex sampler>
int4 nearestIndex(float4 coordinate, Extent extent) {
  constexpr AddressMode mode = sampler.addressMode();
  const float4 position = samplePosition<sampler>(coordinate, extent.size);
  const int4 pastEnd = extent.size <= position;
  if constexpr (mode == AddressMode::clamp_none) {
    return trunc(min(position, extent.size - 1.0f));
  } else if constexpr (mode == AddressMode::clamp) {
    return trunc(position) | (position < 0.0f) | pastEnd;  // NaN truncates to a negative index
  } else if constexpr (mode == AddressMode::clamp_repeat) {
    return trunc(position) & ~pastEnd;
  } else {
    return trunc(position) + pastEnd;
  }
}

inline int4 markOutside(int4 index, int4 maxIndex) { return index | (index > maxIndex); }
inline int4 clampIndex(int4 index, int4 maxIndex) { return max(min(index, maxIndex), int4{}); }

template <SamplerIndex sampler>
int4 nearestIndex(int4 coordinate, Extent extent) {
  if constexpr (hasBorder<sampler>) {
    return markOutside(coordinate, extent.maxIndex);
  } else if constexpr (sampler.addressMode() == AddressMode::clamp_edge) {
    return clampIndex(coordinate, extent.maxIndex);
  } else {
    return coordinate;
  }
}

// ---- Linear filtering ----

struct LinearAxis {
  int4 i0;
  int4 i1;
  float4 weight;  // of i1, in [0, 1]

  int4 single() const { return i0 == i1; }
  // Under clamp to border:
  unsigned out0() const { return signMask(i0); }
  unsigned out1() const { return signMask(i1); }
  int4 eitherOut() const { return i0 | i1; }
  int4 bothOut() const { return i0 & i1; }
};

// The two texels either side of `position`, and how far it lies towards the second.
inline LinearAxis neighbours(float4 position) {
  const float4 centred = position - 0.5f;
  const float4 lower = floor(centred);
  const int4 i0 = toIntRte(lower);
  // At a texel centre both indices agree, so the next texel is never touched.
  return {.i0 = i0, .i1 = i0 - (lower != centred), .weight = centred - lower};
}

// Deals with neighbours beyond the image. Only the border allows them further out than one texel.
template <AddressMode mode>
LinearAxis confine(LinearAxis axis, int4 maxIndex) {
  if constexpr (mode == AddressMode::clamp) {
    axis.i0 = markOutside(axis.i0, maxIndex);
    axis.i1 = markOutside(axis.i1, maxIndex);
  } else if constexpr (mode == AddressMode::clamp_repeat) {
    axis.i0 += (axis.i0 < 0) & (maxIndex + 1);
    axis.i1 &= ~(axis.i1 > maxIndex);
  } else if constexpr (mode != AddressMode::clamp_none) {
    axis.i0 = max(axis.i0, int4{});
    axis.i1 = min(axis.i1, maxIndex);
  }
  return axis;
}

template <SamplerIndex sampler>
LinearAxis linearAxis(float4 coordinate, Extent extent) {
  const float4 position = samplePosition<sampler>(coordinate, extent.size);
  return confine<sampler.addressMode()>(neighbours(position), extent.maxIndex);
}

// ---- Image arrays. The layer is lane 2; no sampler scales, wraps or filters it. ----

inline int layerIndex(float4 coordinate, const ImageDescriptor& image) {
  return toIntRte(max(min(guardedRint(coordinate, image), image.size - 1.0f), float4{}))[zAxis];
}

inline int layerIndex(int4 coordinate, const ImageDescriptor& image) {
  return clampIndex(coordinate, image.maxIndex)[zAxis];
}

}  // namespace quadrel::QUADREL_UNIT
