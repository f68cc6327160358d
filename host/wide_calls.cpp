// Nothing here may call a shared inline function: the linker could keep its AVX copy for everyone.
#include "host/wide_calls.h"

#include <cstring>

namespace quadrel::host {
namespace {

// Copying bytes lets the caller's floats have any alignment.
float8 load8(const float* values) {
  float8 vector;
  std::memcpy(&vector, values, sizeof vector);
  return vector;
}

// The quad's return registers depend on this file's flags, so the result leaves through memory as
// 16 floats.
void read4From2d(Read4From2d* read, const ImageDescriptor* image, float4 x, float4 y,
                 float* out16) {
  const PixelQuad pixels = read(image, x, y);
  std::memcpy(out16, &pixels, sizeof pixels);
}

void read4From3d(Read4From3d* read, const ImageDescriptor* image, float4 x, float4 y, float4 z,
                 float* out16) {
  const PixelQuad pixels = read(image, x, y, z);
  std::memcpy(out16, &pixels, sizeof pixels);
}

void read8From2d(Read8From2d* read, const ImageDescriptor* image, const float* x8, const float* y8,
                 float* out32) {
  const PixelOctet pixels = read(image, load8(x8), load8(y8));
  std::memcpy(out32, &pixels, sizeof pixels);
}

// The 32 floats are the four vectors in order. Floats 8 to 15 are channel 1 of all eight pixels
// for a transposed function, but pixels 1 and 5 for an interleaved one.
void write8(Write8* write, const ImageDescriptor* image, const float* colors32, int2 first) {
  write(image, load8(colors32), load8(colors32 + 8), load8(colors32 + 16), load8(colors32 + 24),
        first);
}

}  // namespace

#ifdef __AVX__
// The header's extern declaration gives this const external linkage; without it the table would be
// local to this file.
const WideCalls avxCalls{read4From2d, read4From3d, read8From2d, write8};
#else
const WideCalls sseCalls{read4From2d, read4From3d, read8From2d, write8};
#endif

}  // namespace quadrel::host
