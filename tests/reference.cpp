/*
 * Works out, one value at a time, what an image read must return and what a float write must
 * store, so that tests can compare the library bit for bit. A nearest read turns each coordinate
 * into a texel index and loads that texel. A linear read finds two neighbours and a weight on each
 * axis, then blends them recursively from the lowest axis up. Both go through the same addressing
 * step and the same load, which gives zero for an index on the border. Nothing is kept between
 * calls.
 */
#include "tests/reference.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quadrel::test::reference {
namespace {

using enum AddressMode;
using Position = std::array<int, 3>;

// Stands for any index that lies on the border.
constexpr int outside = -1;

bool isArray(Kind kind) { return kind == Kind::image1dArray || kind == Kind::image2dArray; }
// One-dimensional kinds count two axes too, so a nearest read of them still addresses y. The
// linear read narrows this to one.
int axisCount(Kind kind) { return kind == Kind::image3d ? 3 : 2; }

uint4 load(const ImageDescriptor& image, Position position) {
  // Must come before the offset is formed, as an index of -1 would point in front of the image.
  if (std::ranges::count(position, outside) != 0) return uint4{};
  const std::int64_t offset = position[0] * std::int64_t{texelSize} + position[1] * image.rowPitch +
                              position[2] * image.slicePitch;
  uint4 texel;
  std::memcpy(&texel, static_cast<const char*>(image.data) + offset, sizeof texel);
  return texel;
}

float4 toFloats(uint4 texel) { return __builtin_convertvector(texel, float4); }

// NaN lands on the upper bound.
float clampTo(float value, float upper) { return value < upper ? std::max(value, 0.0f) : upper; }

int layerOf(const ImageDescriptor& image, Kind kind, float4 coordinate) {
  if (!isArray(kind)) return 0;
  // Ties go to the even layer, so 2.5 picks layer 2. The sampler's address mode plays no part.
  return static_cast<int>(clampTo(std::nearbyint(coordinate[2]), image.size[2] - 1));
}

float positionInTexels(SamplerIndex sampler, float coordinate, float size) {
  const float scale = sampler.normalizedCoords() ? size : 1.0f;
  // The repeating modes treat a non-finite coordinate as 0, since infinity minus infinity would be
  // NaN.
  const float finite = std::isfinite(coordinate) ? coordinate : 0.0f;
  switch (sampler.addressMode()) {
    case clamp_edge:
      return clampTo(coordinate, sampler.normalizedCoords() ? 1.0f : size) * scale;
    case clamp_repeat:
      // -0.25 gives 0.75. A tiny negative such as -2^-25 rounds up to exactly 1, so the position
      // can equal the size.
      return (finite - std::floor(finite)) * scale;
    case clamp_mirrored_repeat:
      // The distance to the nearest even integer: 1.5 gives |1.5 - 2| = 0.5, and 3 gives |3 - 4| =
      // 1.
      return std::abs(finite - 2 * std::nearbyint(finite / 2)) * scale;
    default:
      return coordinate * scale;
  }
}

int nearestIndex(SamplerIndex sampler, float coordinate, float size) {
  const float position = positionInTexels(sampler, coordinate, size);
  // Negated so that NaN, which fails both comparisons, counts as outside.
  if (sampler.addressMode() == clamp && !(position >= 0 && position < size)) return outside;
  if (sampler.addressMode() == clamp_repeat && position == size) return 0;
  return static_cast<int>(clampTo(position, size - 1));
}

struct Neighbours {
  int first = 0;
  int second = 0;
  float weight = 0;
  bool blended = false;
};

Neighbours neighboursOf(SamplerIndex sampler, float coordinate, float size, host::Build build) {
  // Texel centres lie at halves, so 1.75 becomes 1.25: texels 1 and 2 with a weight of 0.25.
  const float position = positionInTexels(sampler, coordinate, size) - 0.5f;
  if (!std::isfinite(position)) {
    // SSE3 has no floor that keeps an infinity, so it sees a fraction there, as all do in NaN.
    return {outside, outside, NAN, std::isnan(position) || build == host::Build::SSE3};
  }
  const float below = std::floor(position);
  const auto index = [&](float whole) {
    if (sampler.addressMode() == clamp && (whole < 0 || whole >= size)) return outside;
    if (sampler.addressMode() == clamp_repeat) {
      // The whole part runs from -1 to size, so adding the size first keeps the remainder from
      // being negative.
      return static_cast<int>(whole + size) % static_cast<int>(size);
    }
    return static_cast<int>(clampTo(whole, size - 1));
  };
  const int first = index(below);
  // On a centre, ceil and floor agree, so the two indices match and nothing is blended.
  const int second = index(std::ceil(position));
  return {first, second, position - below, first != second};
}

// Blends axes 0 to `axis`, the lowest first. A row or plane on the border is zero as a whole.
float4 blend(const ImageDescriptor& image, const std::array<Neighbours, 3>& axes, int axis,
             Position position) {
  if (axis < 0) return toFloats(load(image, position));
  const auto side = [&](int index) {
    position[axis] = index;
    // Stopping here keeps a NaN weight on a lower axis out of a border row.
    return index == outside ? float4{} : blend(image, axes, axis - 1, position);
  };
  const float4 first = side(axes[axis].first);
  // The weight may be NaN here, and even zero times NaN would spoil the result.
  if (!axes[axis].blended) return first;
  return first + axes[axis].weight * (side(axes[axis].second) - first);
}

}  // namespace

uint4 nearestTexel(const ImageDescriptor& image, Kind kind, SamplerIndex sampler,
                   float4 coordinate) {
  Position position{0, 0, layerOf(image, kind, coordinate)};
  for (int axis = 0; axis < axisCount(kind); ++axis) {
    position[axis] = nearestIndex(sampler, coordinate[axis], image.size[axis]);
  }
  return load(image, position);
}

uint4 nearestTexel(const ImageDescriptor& image, Kind kind, SamplerIndex sampler, int4 coordinate) {
  Position position{0, 0, isArray(kind) ? std::clamp(+coordinate[2], 0, +image.maxIndex[2]) : 0};
  for (int axis = 0; axis < axisCount(kind); ++axis) {
    position[axis] = std::clamp(+coordinate[axis], 0, +image.maxIndex[axis]);
    // If clamping changed the coordinate, it lay outside.
    if (sampler.addressMode() == clamp && position[axis] != coordinate[axis]) return uint4{};
  }
  return load(image, position);
}

float4 read(const ImageDescriptor& image, Kind kind, SamplerIndex sampler, float4 coordinate,
            host::Build build) {
  if (sampler.filterMode() == FilterMode::nearest) {
    return toFloats(nearestTexel(image, kind, sampler, coordinate));
  }
  const bool oneRow = kind == Kind::image1d || kind == Kind::image1dArray;
  const int count = oneRow ? 1 : axisCount(kind);
  std::array<Neighbours, 3> axes;
  for (int axis = 0; axis < count; ++axis) {
    axes[axis] = neighboursOf(sampler, coordinate[axis], image.size[axis], build);
  }
  // A lone row has no higher axis to make it zero, so a NaN x is caught here.
  if (oneRow && axes[0].first == outside && axes[0].second == outside) return float4{};
  return blend(image, axes, count - 1, {0, 0, layerOf(image, kind, coordinate)});
}

std::uint32_t toChannel(float value) {
  // Goes first because converting 2^32 or more to 32 bits is undefined. NaN fails both comparisons
  // and gives 0.
  if (value >= 0x1p32f) return UINT32_MAX;
  return value > 0 ? static_cast<std::uint32_t>(std::nearbyint(value)) : 0;
}

}  // namespace quadrel::test::reference
