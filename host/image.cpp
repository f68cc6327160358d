/*
 * Checks a shape and turns it into the descriptor that the library works from. An owning image
 * first sizes its zeroed texels from the checked shape, then describes that buffer with the same
 * pitches, and single-texel access reads its bounds and pitches back from the descriptor. Each
 * descriptor points at the same two constant pools.
 */
#include "host/image.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quadrel::host {
namespace {

constexpr ReadConstantPool readConstants;
constexpr WriteConstantPool writeConstants;
constexpr std::int64_t texelBytes = texelSize;

void checkExtent(const std::string& name, std::int64_t extent) {
  if (extent < 1 || extent > maxExtent) {
    throw std::invalid_argument(name + " " + std::to_string(extent) + " is not from 1 to 2^23");
  }
}

void checkPitch(const std::string& name, std::int64_t pitch) {
  if (pitch < 0 || pitch > UINT32_MAX || pitch % texelBytes != 0) {
    throw std::invalid_argument(name + " " + std::to_string(pitch) +
                                " is not a multiple of 16 in [0, 2^32)");
  }
}

void checkShape(const Shape& shape) {
  checkExtent("width", shape.width);
  checkExtent("height", shape.height);
  checkExtent("depth", shape.depth);
  checkPitch("row pitch", shape.rowPitch);
  checkPitch("slice pitch", shape.slicePitch);
}

std::size_t texelsSpanned(const Shape& shape) {
  // Checking first bounds the arithmetic: each product below stays under 2^23 * 2^32 = 2^55, so
  // the sum cannot overflow.
  checkShape(shape);
  const std::int64_t lastRow =
      (shape.depth - 1) * shape.slicePitch + (shape.height - 1) * shape.rowPitch;
  // The last row counts its width alone, without padding: 3 by 2 texels with a row pitch of 64
  // span 64 / 16 + 3 = 7.
  const std::int64_t count = lastRow / texelBytes + shape.width;
  if (count > PTRDIFF_MAX / texelBytes) {
    throw std::invalid_argument("the image is larger than the address space");
  }
  return static_cast<std::size_t>(count);
}

}  // namespace

ImageDescriptor describe(const Shape& shape, void* data) {
  checkShape(shape);
  if (data == nullptr || reinterpret_cast<std::uintptr_t>(data) % texelSize != 0) {
    throw std::invalid_argument("image data is null or not 16-byte aligned");
  }
  const int4 extents = {static_cast<std::int32_t>(shape.width),
                        static_cast<std::int32_t>(shape.height),
                        static_cast<std::int32_t>(shape.depth), 1};
  // Extents of at most 2^23 convert to float exactly.
  return {.maxIndex = extents - 1,
          .size = __builtin_convertvector(extents, float4),
          .rowPitch = shape.rowPitch,
          .slicePitch = shape.slicePitch,
          .data = data,
          .readConstants = &readConstants,
          .writeConstants = &writeConstants.anchor};
}

// `texels_` is declared before `descriptor_`, so the buffer exists when its address is taken.
// Resizing it later would leave the descriptor with a stale pointer.
Image::Image(const Shape& shape)
    : texels_(texelsSpanned(shape)), descriptor_(describe(shape, texels_.data())) {}

uint4& Image::texel(std::int64_t x, std::int64_t y, std::int64_t z) {
  const int4 last = descriptor_.maxIndex;
  if (x < 0 || x > last[0] || y < 0 || y > last[1] || z < 0 || z > last[2]) {
    throw std::invalid_argument("the texel is outside the image");
  }
  const std::int64_t row = z * descriptor_.slicePitch + y * descriptor_.rowPitch;
  return texels_[static_cast<std::size_t>(row / texelBytes + x)];
}

}  // namespace quadrel::host
