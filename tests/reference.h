// A plain scalar model of the single-pixel reads and writes. It shares no code with the library.
#pragma once

#include "host/library.h"

namespace quadrel::test::reference {

enum class Kind : std::uint8_t { image1d, image2d, image3d, image1dArray, image2dArray };

// The float read. The build matters only for infinite positions under linear clamp to border.
float4 read(const ImageDescriptor& image, Kind kind, SamplerIndex sampler, float4 coordinate,
            host::Build build);

// The texel that a nearest read takes, before any conversion; zero on the border.
uint4 nearestTexel(const ImageDescriptor& image, Kind kind, SamplerIndex sampler,
                   float4 coordinate);
uint4 nearestTexel(const ImageDescriptor& image, Kind kind, SamplerIndex sampler, int4 coordinate);

// What a float write stores for one channel.
std::uint32_t toChannel(float value);

}  // namespace quadrel::test::reference
