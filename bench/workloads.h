// The callers whose time is measured. workloads.cpp is compiled twice, with -mavx for AVX10 and
// without it for the SSE builds, because the caller's flags are part of the calling convention.
#pragma once

#include <quadrel/quadrel.h>

namespace quadrel::bench {

// Pixel i of output row j lies at origin + rowStep * j + step * i.
struct Lines {
  float4 origin;
  float4 step;
  float4 rowStep = {0, 1, 0, 0};
};

// One pass over size x size pixels. Reads fill `pixels`; writes take their colours from it.
struct Sweep {
  Slot function;
  const ImageDescriptor* image;
  float* pixels;
  int size;
  Lines lines;
  int count;                    // pixels in each call of an array read
  float4 lanes = {0, 1, 2, 3};  // which pixel of a group each lane reads
};

using Caller = void (*)(Sweep);

// The letters are the result or colour type and the coordinate type, as in the names of the slots.
struct Callers {
  Caller readFF, readFI, readIF, readII, readUF, readUI;
  Caller write2dF, write2dI, write2dU, write3dF, write3dI, write3dU, convertPixel;
  Caller read4From2d, read4From3d, read8, write4, write8;
  Caller readArray, readArrayTransposed, writeArray, writeArrayTransposed;
};

extern const Callers sseCallers;
extern const Callers avxCallers;

}  // namespace quadrel::bench
