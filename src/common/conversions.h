// Between stored uint32 channels and the types that reads return and writes take. The float
// conversions take one pixel or four. They copy their constants out of the host's pools when
// constructed, so that a loop keeps them in registers across its stores.
#pragma once

#include "common/primitives.h"

namespace quadrel::QUADREL_UNIT {

inline const WriteConstantPool& writeConstants(const ImageDescriptor& image) {
  const auto* anchor = static_cast<const std::byte*>(image.writeConstants);
  return *reinterpret_cast<const WriteConstantPool*>(anchor - offsetof(WriteConstantPool, anchor));
}

class ChannelsToFloat {
 public:
  explicit ChannelsToFloat(const ImageDescriptor& image)
      : highHalfScale_(image.readConstants->highHalfScale),
        highHalfMask_(image.readConstants->highHalfMask) {}

  // Each half converts exactly, so the sum is the only rounding.
  template <class Channels>
  auto convert_float_rte(Channels channels) const {
    using Signed = IntLike<Channels>;
    const Channels mask = repeatFor<Channels>(highHalfMask_);
    const Channels low = channels & ~mask;
    return toFloat(std::bit_cast<Signed>(highHalf(channels))) *
               repeatFor<Channels>(highHalfScale_) +
           toFloat(std::bit_cast<Signed>(low));
  }

 private:
  // AVX 1.0 shifts only 128 bits at a time. Shifting each texel where it stands saves moving the
  // halves of a wider vector out and back, which the compiler would otherwise do.
  static uint4 highHalf(uint4 channels) { return channels >> 16; }
  static uint16 highHalf(uint16 channels) {
    return join(opaque(part<0>(channels) >> 16), opaque(part<1>(channels) >> 16),
                opaque(part<2>(channels) >> 16), opaque(part<3>(channels) >> 16));
  }

  float4 highHalfScale_;
  uint4 highHalfMask_;
};

class FloatToChannels {
 public:
  explicit FloatToChannels(const ImageDescriptor& image)
      : topBitMask_(std::bit_cast<int4>(writeConstants(image).topBitMask)),
        int32Limit_(writeConstants(image).int32Limit),
        uint32Limit_(writeConstants(image).uint32Limit) {}

  template <class Color>
  auto convert_uint_sat_rte(Color color) const {
    using Signed = IntLike<Color>;
    const Color positive = max(color, Color{});
    const Signed isLarge = repeatFor<Color>(int32Limit_) <= color;
    const Signed saturated = repeatFor<Color>(uint32Limit_) <= color;
    // From 2^31 to 2^32 the exponent is fixed: the value is the fraction bits under a leading one.
    const Signed large = std::bit_cast<Signed>(color) << 8 | repeatFor<Color>(topBitMask_);
    return (isLarge ? large : toIntRte(positive)) | saturated;
  }

 private:
  int4 topBitMask_;
  float4 int32Limit_;
  float4 uint32Limit_;
};

inline int4 convert_int_sat(uint4 channels) {
  return std::bit_cast<int4>(min(channels, splat(0x7FFFFFFFu)));
}

inline uint4 convert_uint_sat(int4 color) { return std::bit_cast<uint4>(max(color, int4{})); }

}  // namespace quadrel::QUADREL_UNIT
