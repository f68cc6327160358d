// The four-pixel entry points for 3D images.
#pragma once

#include "common/entry.h"
#include "vec3d/read.h"

namespace quadrel::QUADREL_UNIT {

QUADREL_FAMILY(read4_3d_ff, QUADREL_ALL_SAMPLERS, PixelQuad,
               (const ImageDescriptor* image, float4 x, float4 y, float4 z),
               read4From3d<sampler>(*image, x, y, z))

}  // namespace quadrel::QUADREL_UNIT
