// The four- and eight-pixel entry points for 2D images.
#pragma once

#include "common/entry.h"
#include "vec2d/access.h"

namespace quadrel::QUADREL_UNIT {

// Binds entry points to the access templates, turning the image pointer into a reference. The
// eight-pixel entries take the four-pixel ones as template arguments, the read using
// read4_2d_ff[sampler] for its own sampler, so the four-pixel declarations have to come first.
QUADREL_FAMILY(read4_2d_ff, QUADREL_ALL_SAMPLERS, PixelQuad,
               (const ImageDescriptor* image, float4 x, float4 y),
               read4From2d<sampler>(*image, x, y))

QUADREL_FAMILY(read8_2d_ff, QUADREL_ALL_SAMPLERS, PixelOctet,
               (const ImageDescriptor* image, float8 x, float8 y),
               read8From2d<read4_2d_ff[sampler]>(*image, x, y))

QUADREL_ENTRY(write4_2d_fi_clamp_none, void,
              (const ImageDescriptor* image, float4 a, float4 b, float4 c, float4 d, int2 first),
              write4To2d(*image, a, b, c, d, first))

QUADREL_ENTRY(write8_2d_fi_clamp_none, void,
              (const ImageDescriptor* image, float8 a, float8 b, float8 c, float8 d, int2 first),
              write8To2d<write4_2d_fi_clamp_none>(*image, a, b, c, d, first))

}  // namespace quadrel::QUADREL_UNIT
