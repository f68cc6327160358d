// Images and their descriptors. The library checks nothing, so whatever is outside its contract
// throws std::invalid_argument here.
#pragma once

#include <quadrel/quadrel.h>

#include <vector>

namespace quadrel::host {

struct Shape {
  std::int64_t width;
  std::int64_t height = 1;
  std::int64_t depth = 1;  // or the number of layers
  // Packed unless given. One row has a pitch of 0, which is what a 1D image needs.
  std::int64_t rowPitch = height == 1 ? 0 : width * std::int64_t{texelSize};
  std::int64_t slicePitch = depth == 1    ? 0
                            : height == 1 ? width * std::int64_t{texelSize}
                                          : height * rowPitch;
};

// Describes texels that the caller owns. The constant pools are the host's, and live for ever.
ImageDescriptor describe(const Shape& shape, void* data);

// Owns its texels, which start as zeros.
class Image {
 public:
  explicit Image(const Shape& shape);
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  const ImageDescriptor* descriptor() const { return &descriptor_; }
  uint4& texel(std::int64_t x, std::int64_t y = 0, std::int64_t z = 0);

 private:
  std::vector<uint4> texels_;
  ImageDescriptor descriptor_;
};

}  // namespace quadrel::host
