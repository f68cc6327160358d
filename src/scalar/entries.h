// The single-pixel entry points.
#pragma once

#include "common/entry.h"
#include "scalar/read.h"
#include "scalar/write.h"

// Generates the functions that handle one pixel at a time. A read has its sampler and image kind
// fixed as template arguments of `readPixel`, so addressing and filtering are chosen at compile
// time; a write takes no sampler and goes to `writePixel`. The transposed unit gets nearly all of
// them, the interleaved unit a single read.
#define QUADREL_READS(family, SAMPLERS, Result, kind, Coordinate)                         \
  QUADREL_FAMILY(family, SAMPLERS, Result, (const ImageDescriptor* image, Coordinate at), \
                 readPixel<Result, kind, sampler>(*image, at))

// `readLinear` yields float4 and takes float coordinates, so integer results and integer
// coordinates are limited to samplers that reach `readNearest`.
#define QUADREL_READS_OF_KIND(name, kind)                                        \
  QUADREL_READS(read_##name##_ff, QUADREL_ALL_SAMPLERS, float4, kind, float4)    \
  QUADREL_READS(read_##name##_if, QUADREL_NEAREST_SAMPLERS, int4, kind, float4)  \
  QUADREL_READS(read_##name##_uf, QUADREL_NEAREST_SAMPLERS, uint4, kind, float4) \
  QUADREL_READS(read_##name##_fi, QUADREL_INTEGER_SAMPLERS, float4, kind, int4)  \
  QUADREL_READS(read_##name##_ii, QUADREL_INTEGER_SAMPLERS, int4, kind, int4)    \
  QUADREL_READS(read_##name##_ui, QUADREL_INTEGER_SAMPLERS, uint4, kind, int4)

// The coordinate is used as it stands, so it must lie inside the image.
#define QUADREL_WRITE(name, Color, Coordinate)                              \
  QUADREL_ENTRY(name##_clamp_none, void,                                    \
                (const ImageDescriptor* image, Color color, Coordinate at), \
                writePixel(*image, color, at))

// With one axis, `blend` starts at x and `locate` takes row 0, so y never affects the result.
#define QUADREL_LINEAR_BORDER_SAMPLERS(...)                 \
  QUADREL_SAMPLER(unnormalized, linear, clamp, __VA_ARGS__) \
  QUADREL_SAMPLER(normalized, linear, clamp, __VA_ARGS__)

// Unnormalized coordinates are clamped to [0, size] and not scaled.
#define QUADREL_LINEAR_EDGE_SAMPLER(...) \
  QUADREL_SAMPLER(unnormalized, linear, clamp_edge, __VA_ARGS__)

namespace quadrel::QUADREL_UNIT {

#if QUADREL_TRANSPOSED

QUADREL_READS_OF_KIND(2d, image2d)
QUADREL_READS_OF_KIND(3d, image3d)
QUADREL_READS_OF_KIND(2d_arr, image2dArray)

// A 1D image is read as a 2D image of one row, except where that would blend in the border above.
QUADREL_READS(read_1d_ff, QUADREL_LINEAR_BORDER_SAMPLERS, float4, image1d, float4)
QUADREL_READS(read_1d_arr_ff, QUADREL_LINEAR_BORDER_SAMPLERS, float4, image1dArray, float4)

QUADREL_WRITE(write_2d_fi, float4, int2)
QUADREL_WRITE(write_2d_ii, int4, int2)
QUADREL_WRITE(write_2d_ui, uint4, int2)
QUADREL_WRITE(write_3d_fi, float4, int4)
QUADREL_WRITE(write_3d_ii, int4, int4)
QUADREL_WRITE(write_3d_ui, uint4, int4)

QUADREL_ENTRY(convert_pixel, void, (const void* source, void* destination),
              copyPixel(source, destination))

#else

// In no table: the interleaved array reads take their edge values from it.
QUADREL_READS(read_2d_ff, QUADREL_LINEAR_EDGE_SAMPLER, float4, image2d, float4)

#endif

}  // namespace quadrel::QUADREL_UNIT
