// The entry points of the array reads and run writes.
#pragma once

#include "array/read.h"
#include "array/write.h"
#include "common/entry.h"

// The parameters that make up a Buffer, and their names.
#if QUADREL_TRANSPOSED
#define QUADREL_BUFFER(Pointer) Pointer r, Pointer g, Pointer b, Pointer a
#else
#define QUADREL_BUFFER(Pointer) Pointer pixels
#endif

namespace quadrel::QUADREL_UNIT {

QUADREL_FAMILY(read_array_2d_ff, QUADREL_ALL_SAMPLERS, std::int32_t,
               (const ImageDescriptor* image, float2 origin, float2 step, std::int32_t startIndex,
                std::uint64_t count, QUADREL_BUFFER(float*)),
               readArray<sampler>({*image, origin, step, startIndex, count, {QUADREL_BUFFER()}}))

QUADREL_ENTRY(write_array_2d_fi_clamp_none, std::int32_t,
              (const ImageDescriptor* image, std::int64_t x, std::int64_t y, std::uint64_t count,
               QUADREL_BUFFER(const float*)),
              return writeArray(*image, x, y, count, {QUADREL_BUFFER()}))

// Hosts may call this slot, but it is defined to store nothing. The interleaved one is in no table.
QUADREL_ENTRY(write8_array_2d_fi_clamp_none, std::int32_t, (), return 1)

}  // namespace quadrel::QUADREL_UNIT
