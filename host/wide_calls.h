// Calls whose convention depends on the caller's flags, behind signatures that do not.
// wide_calls.cpp is compiled twice: with -mavx for AVX10, and without it for the SSE builds.
#pragma once

#include "host/library.h"

namespace quadrel::host {

struct WideCalls {
  void (*read4From2d)(Read4From2d*, const ImageDescriptor*, float4 x, float4 y, float* out16);
  void (*read4From3d)(Read4From3d*, const ImageDescriptor*, float4 x, float4 y, float4 z,
                      float* out16);
  void (*read8From2d)(Read8From2d*, const ImageDescriptor*, const float* x8, const float* y8,
                      float* out32);
  void (*write8)(Write8*, const ImageDescriptor*, const float* colors32, int2 first);
};

extern const WideCalls sseCalls;
extern const WideCalls avxCalls;

inline const WideCalls& wideCallsFor(Build build) {
  return build == Build::AVX10 ? avxCalls : sseCalls;
}

}  // namespace quadrel::host
