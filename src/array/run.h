// One call of an array read, and the ways in which its paths step along it. A run is stored in
// whole groups of four pixels; those of the last group beyond `count` are its extra pixels.
#pragma once

#include "array/buffers.h"
#include "scalar/entries.h"
#include "vec2d/entries.h"

namespace quadrel::QUADREL_UNIT {

struct Run {
  const ImageDescriptor& image;
  float2 origin;
  float2 step;
  std::int32_t startIndex;
  std::uint64_t count;
  Buffer<float> out;

  std::size_t groupCount() const { return std::size_t((count + 3) >> 2); }

  // The pixel index of pixel i. Like the lanes of `pixelIndex`, it wraps in 32 bits.
  std::int32_t indexOf(std::uint64_t i) const {
    return std::int32_t(std::uint64_t(startIndex) + i);
  }
  std::int32_t lastIndex() const { return indexOf(count - 1); }

  float4 pixelIndex(std::size_t group) const {
    return toFloat(splat(indexOf(4 * group)) + image.readConstants->laneIndex);
  }

  // The coordinates on one axis of four pixels, and both coordinates of one pixel.
  float4 along(Axis axis, float4 pixelIndex) const {
    return origin[axis] + step[axis] * pixelIndex;
  }
  float4 coordinateOf(std::int32_t index) const { return widen(origin + step * float(index)); }

  // Stores one value into every pixel of groups [begin, end).
  void fill(std::size_t begin, std::size_t end, float4 pixel) const {
    const PixelQuad quad = Layout::arrange(repeatFor<PixelQuad>(pixel));
    for (std::size_t group = begin; group < end; ++group) out.storeGroup(group, quad);
  }

  void zeroGroups(std::size_t begin, std::size_t end) const {
    fill(begin, end, borderColor<float4>);
  }

  // Boundary groups: those that a fast path leaves to the four-pixel read.
  template <SamplerIndex sampler>
  void boundaryGroups(std::size_t begin, std::size_t end) const {
    for (std::size_t group = begin; group < end; ++group) {
      const float4 index = pixelIndex(group);
      out.storeGroup(group, read4_2d_ff[sampler](&image, along(xAxis, index), along(yAxis, index)));
    }
  }

  // The single-pixel read, for a stretch of pixels that all take one value.
  template <SamplerIndex sampler>
  float4 valueAt(float4 coordinate) const {
    if constexpr (read_2d_ff[sampler] != nullptr) {
      return read_2d_ff[sampler](&image, coordinate);
    } else {
      return readPixel<float4, image2d, sampler>(image, coordinate);
    }
  }
};

// Goes through a run in order, storing one group after another. Its `pixelIndex` is a running
// float sum, which drifts from the true index beyond 2^24 but never decreases in any lane.
class Cursor {
 public:
  explicit Cursor(const Run& run)
      : run_(run), pixelIndex_(run.pixelIndex(0)), laneStep_(run.image.readConstants->laneStep) {}

  bool more() const { return group_ < run_.groupCount(); }
  bool atLastGroup() const { return group_ + 1 == run_.groupCount(); }
  float4 x() const { return run_.along(xAxis, pixelIndex_); }
  float4 y() const { return run_.along(yAxis, pixelIndex_); }

  void put(PixelQuad quad) {
    run_.out.storeGroup(group_++, quad);
    pixelIndex_ += laneStep_;
  }

  // Stores groups for as long as `locate`, given the coordinates of one, fills in its `Footprint`
  // and returns true. The way from a coordinate to an address is long, so a batch of groups is
  // located first and filtered afterwards: the processor then overlaps far more of both.
  template <class Footprint>
  void putWhile(auto locate, auto filter) {
    std::array<Footprint, 16> batch;
    std::size_t located = 0;
    do {
      const std::size_t limit = std::min(batch.size(), run_.groupCount() - group_);
      for (located = 0; located < limit && locate(x(), y(), batch[located]); ++located) {
        pixelIndex_ += laneStep_;
      }
      for (std::size_t i = 0; i < located; ++i) run_.out.storeGroup(group_++, filter(batch[i]));
    } while (located == batch.size());
  }

  void zeroTheRest() const { run_.zeroGroups(group_, run_.groupCount()); }

 private:
  const Run& run_;
  std::size_t group_ = 0;
  float4 pixelIndex_;
  float4 laneStep_;
};

// 1 - |length| * 2^-23. Rounding a coordinate of up to that length cannot carry a fraction that is
// below this bound into the next texel.
inline float4 fractionBound(const ImageDescriptor& image, float length) {
  const uint4 margin =
      std::bit_cast<uint4>(splat(length * 0x1p-23f)) & writeConstants(image).absMask;
  return image.readConstants->unitStep - std::bit_cast<float4>(margin);
}

}  // namespace quadrel::QUADREL_UNIT
