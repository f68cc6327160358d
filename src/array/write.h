// The run write: exactly `count` pixels into one row, four at a time and the rest one by one.
#pragma once

#include "array/buffers.h"
#include "common/texels.h"

namespace quadrel::QUADREL_UNIT {

inline std::int32_t writeArray(const ImageDescriptor& image, std::int64_t x, std::int64_t y,
                               std::uint64_t count, Buffer<const float> source) {
  const FloatToChannels toChannels(image);
  std::byte* const first = texelAt(image, texelOffset(image, x, y));
  const auto groupCount = std::size_t(count / 4);

  for (std::size_t group = 0; group < groupCount; ++group) {
    store(first + 4 * texelSize * group,
          Layout::arrange(toChannels.convert_uint_sat_rte(source.loadGroup(group))));
  }
  for (std::size_t i = 4 * groupCount; i < count; ++i) {
    store(first + texelSize * i, toChannels.convert_uint_sat_rte(source.loadPixel(i)));
  }
  return 1;
}

}  // namespace quadrel::QUADREL_UNIT
