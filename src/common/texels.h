// Where texels lie, and loading them as floats.
#pragma once

#include "common/conversions.h"

namespace quadrel::QUADREL_UNIT {

// Bytes from texel (0, 0, 0). It wraps, so it may step backwards and may be formed for a texel
// outside the image; it becomes a pointer only when the texel is accessed.
using Offset = std::size_t;

inline Offset columnOffset(std::int64_t column) { return Offset(column) * texelSize; }

inline Offset texelOffset(const ImageDescriptor& image, std::int64_t column, std::int64_t row,
                          std::int64_t slice = 0) {
  return columnOffset(column) + Offset(row) * Offset(image.rowPitch) +
         Offset(slice) * Offset(image.slicePitch);
}

inline std::byte* texelAt(const ImageDescriptor& image, Offset offset) {
  return static_cast<std::byte*>(image.data) + offset;
}

// The offsets of four texels, one for each pixel of a group.
struct Offsets {
  std::array<Offset, 4> lanes;

  // Indices count as unsigned, and only the low 32 bits of a pitch count. A negative index names
  // the border, which is never loaded.
  static Offsets of(int4 indices, std::int64_t pitch) {
    const auto lane = [&](int k) {
      return Offset(std::uint32_t(indices[k])) * Offset(std::uint32_t(pitch));
    };
    return {lane(0), lane(1), lane(2), lane(3)};
  }

  static Offsets spaced(Offset first, Offset stride) {
    return {first, first + stride, first + 2 * stride, first + 3 * stride};
  }

  friend Offsets operator+(const Offsets& a, const Offsets& b) {
    const auto lane = [&](std::size_t k) { return a.lanes[k] + b.lanes[k]; };
    return {lane(0), lane(1), lane(2), lane(3)};
  }
};

// Loads texels and converts them to float: one as a pixel, or a set of four arranged by `Order`.
template <class Order>
class TexelReader {
 public:
  explicit TexelReader(const ImageDescriptor& image)
      : data_(static_cast<const std::byte*>(image.data)), toFloat_(image) {}

  float4 one(Offset offset) const { return toFloat_.convert_float_rte(texel(offset)); }

  // Four consecutive texels of a row.
  PixelQuad run(Offset first) const { return convert(load<uint16>(data_ + first)); }

  PixelQuad gather(const Offsets& offsets) const {
    const auto lane = [&](std::size_t k) { return texel(offsets.lanes[k]); };
    return convert(join(lane(0), lane(1), lane(2), lane(3)));
  }

  // Lanes that are negative in `outside` are not loaded, and give the border colour.
  PixelQuad maskedGather(const Offsets& offsets, int4 outside) const {
    const unsigned skipped = signMask(outside);
    const auto lane = [&](std::size_t k) {
      return skipped >> k & 1 ? uint4{} : texel(offsets.lanes[k]);
    };
    return convert(join(lane(0), lane(1), lane(2), lane(3)));
  }

 private:
  uint4 texel(Offset offset) const { return load<uint4>(data_ + offset); }
  PixelQuad convert(uint16 texels) const {
    return Order::arrange(toFloat_.convert_float_rte(texels));
  }

  const std::byte* data_;
  ChannelsToFloat toFloat_;
};

}  // namespace quadrel::QUADREL_UNIT
