// Loading the texels of four pixels of a 2D image, each from its own column and row.
#pragma once

#include "common/texels.h"

namespace quadrel::QUADREL_UNIT {

// Whether a gather may meet marked indices, whose texels it must leave unloaded.
enum class Masking : bool { none, border };

template <class Order>
class Plane : public TexelReader<Order> {
 public:
  explicit Plane(const ImageDescriptor& image)
      : TexelReader<Order>(image), rowPitch_(image.rowPitch) {}

  template <Masking masking>
  PixelQuad texelSet(int4 columns, int4 rows) const {
    const Offsets offsets = Offsets::of(columns, texelSize) + Offsets::of(rows, rowPitch_);
    return masking == Masking::border ? this->maskedGather(offsets, columns | rows)
                                      : this->gather(offsets);
  }

  // Where the texel of pixel 0 lies.
  Offset firstOffset(int4 columns, int4 rows) const {
    return columnOffset(columns[0]) + Offset(rows[0]) * Offset(rowPitch_);
  }

 private:
  std::int64_t rowPitch_;
};

// The lanes whose index is that of lane 0 plus `distance`.
inline int4 followsLane0(int4 indices, int4 distance = {}) {
  return indices - distance == splat(indices[0]);
}

}  // namespace quadrel::QUADREL_UNIT
