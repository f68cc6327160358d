// Everything here has internal linkage and uses no vector code from elsewhere, so the linker cannot
// hand an AVX copy of a shared inline function to the rest of the program.
#include "bench/workloads.h"

#include <new>

namespace quadrel::bench {
namespace {

// The cast is unchecked: `Function` must be the exact type behind the slot that the sweep was
// built with.
template <class Function>
Function* functionOf(const Sweep& sweep) {
  return reinterpret_cast<Function*>(sweep.function);
}

// `row` may equal the size, which gives the end of the last row; readGroups() relies on that.
float* rowOf(const Sweep& sweep, int row) {
  return sweep.pixels + std::ptrdiff_t{4} * sweep.size * row;
}

// Multiplying by the row number, instead of adding rowStep row after row, keeps rounding errors
// from building up.
float4 originOf(const Sweep& sweep, int row) {
  return sweep.lines.origin + sweep.lines.rowStep * float(row);
}

// Copies bits and converts nothing, so an integer colour gets the bit pattern of the floats.
// `from` needs no particular alignment.
template <class Vector>
Vector load(const float* from) {
  Vector vector;
  __builtin_memcpy(&vector, from, sizeof vector);
  return vector;
}

template <class Vector>
void store(float* to, Vector vector) {
  __builtin_memcpy(to, &vector, sizeof vector);
}

// Calls `visit` with the pixels, column and row of each group of `width` pixels.
void forEachGroup(const Sweep& sweep, int width, auto visit) {
  float* pixels = sweep.pixels;
  for (int y = 0; y < sweep.size; ++y) {
    // `pixels` runs on from row to row without a reset, so `width` must divide the size. Otherwise
    // the last group would pass the end of its row and shift all later rows.
    for (int x = 0; x < sweep.size; x += width, pixels += std::ptrdiff_t{4} * width) {
      visit(pixels, x, y);
    }
  }
}

// Stores what `read` gives for each row's origin and each group's pixel indices.
template <class Indices>
void readGroups(const Sweep& sweep, Indices firstIndices, int width, auto read) {
  for (int row = 0; row < sweep.size; ++row) {
    const float4 origin = originOf(sweep, row);
    const float* const end = rowOf(sweep, row + 1);
    Indices indices = firstIndices;
    // The test is for equality, so a width that does not divide the size would step over `end` and
    // not stop there.
    for (float* out = rowOf(sweep, row); out != end; out += std::ptrdiff_t{4} * width) {
      read(out, origin, indices);
      // Adds to every lane: {0, 1, 2, 3} becomes {4, 5, 6, 7}. Whole numbers of this size are
      // exact in a float, so the sum does not drift.
      indices += float(width);
    }
  }
}

template <class Result, class Coordinate>
void readPixels(Sweep sweep) {
  const auto read = functionOf<ReadPixel<Result, Coordinate>>(sweep);
  // All four components of `index` hold the same pixel number, so the product scales the whole
  // step by it.
  readGroups(sweep, float4{}, 1, [&](float* out, float4 origin, float4 index) {
    const float4 position = origin + sweep.lines.step * index;
    // For integer coordinates the conversion cuts off the fraction, so 46.16 reads column 46.
    store(out, read(sweep.image, __builtin_convertvector(position, Coordinate)));
  });
}

void read4From2d(Sweep sweep) {
  const auto read = functionOf<Read4From2d>(sweep);
  const float4 step = sweep.lines.step;
  readGroups(sweep, sweep.lanes, 4, [&](float* out, float4 origin, float4 index) {
    // The call takes all x in one vector and all y in another. With an origin of 0.75 and a step
    // of 2, the first group has x = {0.75, 2.75, 4.75, 6.75}.
    store(out, read(sweep.image, origin[0] + step[0] * index, origin[1] + step[1] * index));
  });
}

void read4From3d(Sweep sweep) {
  const auto read = functionOf<Read4From3d>(sweep);
  const float4 step = sweep.lines.step;
  readGroups(sweep, sweep.lanes, 4, [&](float* out, float4 origin, float4 index) {
    store(out, read(sweep.image, origin[0] + step[0] * index, origin[1] + step[1] * index,
                    origin[2] + step[2] * index));
  });
}

void read8(Sweep sweep) {
  const auto read = functionOf<Read8From2d>(sweep);
  const float4 step = sweep.lines.step;
  // Joins the four lanes and the same lanes plus 4, giving 0 to 7 by default.
  const float8 lanes =
      __builtin_shufflevector(sweep.lanes, sweep.lanes + 4.0f, 0, 1, 2, 3, 4, 5, 6, 7);
  readGroups(sweep, lanes, 8, [&](float* out, float4 origin, float8 index) {
    // Constructed in place, so that the library fills the output without a copy.
    new (out)
        PixelOctet(read(sweep.image, origin[0] + step[0] * index, origin[1] + step[1] * index));
  });
}

template <class Color, class Coordinate>
void writePixels(Sweep sweep) {
  const auto write = functionOf<WritePixel<Color, Coordinate>>(sweep);
  forEachGroup(sweep, 1, [&](const float* color, int x, int y) {
    // Components that are not listed become zero, so with int4 coordinates the 3D writes go to z =
    // 0.
    write(sweep.image, load<Color>(color), Coordinate{x, y});
  });
}

void convertPixels(Sweep sweep) {
  const auto convert = functionOf<ConvertPixel>(sweep);
  // The texels are filled through a running pointer with no coordinates, which relies on rows that
  // follow each other without padding.
  auto* texel = static_cast<uint4*>(sweep.image->data);
  forEachGroup(sweep, 1,
               [&](const float* color, int /*x*/, int /*y*/) { convert(color, texel++); });
}

template <class Function, class Vector>
void writeGroups(Sweep sweep) {
  const auto write = functionOf<Function>(sweep);
  // Four vectors hold the four channels of a group, so a group has as many pixels as a vector has
  // floats: 16 / 4 = 4 for float4 and 32 / 4 = 8 for float8.
  constexpr std::ptrdiff_t width = sizeof(Vector) / sizeof(float);
  forEachGroup(sweep, width, [&](const float* colors, int x, int y) {
    write(sweep.image, load<Vector>(colors), load<Vector>(colors + width),
          load<Vector>(colors + 2 * width), load<Vector>(colors + 3 * width), int2{x, y});
  });
}

// Transposed, each row of `pixels` holds its four planes one after another.
template <TableLayout layout>
void readArrays(Sweep sweep) {
  const float2 step = {sweep.lines.step[0], sweep.lines.step[1]};
  const std::ptrdiff_t plane = sweep.size;
  // Each call gets the origin of the row and the index of its first pixel, not an origin of its
  // own, so splitting a row into shorter calls leaves the positions the same.
  forEachGroup(sweep, sweep.count, [&](float* out, int first, int row) {
    const float4 start = originOf(sweep, row);
    const float2 origin = {start[0], start[1]};
    if constexpr (layout == TableLayout::interleaved) {
      functionOf<ReadArray>(sweep)(sweep.image, origin, step, first, sweep.count, out);
    } else {
      // `out` does not fit here, as it moves on by four floats a pixel. At size 128 with `first`
      // at 32, red starts at float 32 of the row and the next plane at 160, however short the call
      // is.
      float* red = rowOf(sweep, row) + first;
      functionOf<ReadArrayTransposed>(sweep)(sweep.image, origin, step, first, sweep.count, red,
                                             red + plane, red + 2 * plane, red + 3 * plane);
    }
  });
}

template <TableLayout layout>
void writeArrays(Sweep sweep) {
  const std::ptrdiff_t plane = sweep.size;
  // The group is a whole row, so there is one call for each row and x is 0.
  forEachGroup(sweep, sweep.size, [&](const float* colors, int x, int y) {
    if constexpr (layout == TableLayout::interleaved) {
      functionOf<WriteArray>(sweep)(sweep.image, x, y, sweep.size, colors);
    } else {
      functionOf<WriteArrayTransposed>(sweep)(sweep.image, x, y, sweep.size, colors, colors + plane,
                                              colors + 2 * plane, colors + 3 * plane);
    }
  });
}

constexpr Callers callers = {
    .readFF = readPixels<float4, float4>,
    .readFI = readPixels<float4, int4>,
    .readIF = readPixels<int4, float4>,
    .readII = readPixels<int4, int4>,
    .readUF = readPixels<uint4, float4>,
    .readUI = readPixels<uint4, int4>,
    .write2dF = writePixels<float4, int2>,
    .write2dI = writePixels<int4, int2>,
    .write2dU = writePixels<uint4, int2>,
    .write3dF = writePixels<float4, int4>,
    .write3dI = writePixels<int4, int4>,
    .write3dU = writePixels<uint4, int4>,
    .convertPixel = convertPixels,
    .read4From2d = read4From2d,
    .read4From3d = read4From3d,
    .read8 = read8,
    .write4 = writeGroups<Write4, float4>,
    .write8 = writeGroups<Write8, float8>,
    .readArray = readArrays<TableLayout::interleaved>,
    .readArrayTransposed = readArrays<TableLayout::transposed>,
    .writeArray = writeArrays<TableLayout::interleaved>,
    .writeArrayTransposed = writeArrays<TableLayout::transposed>,
};

}  // namespace

#ifdef __AVX__
// Each of the two compilations defines one of these names, so both objects can be linked together.
// The extern declaration in the header makes the constant visible outside this file.
const Callers avxCallers = callers;
#else
const Callers sseCallers = callers;
#endif

}  // namespace quadrel::bench
