// All that a host needs to call quadrel: image reads and writes for RGBA uint32 images.
//
// The library exports six tables of function pointers and nothing else. No function checks its
// arguments, allocates or keeps state, so any number of threads may call at once. Every call
// expects the default floating-point control state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quadrel {

// ---- Vectors ------------------------------------------------------------------------------------
//
// The caller's compiler is part of the calling convention. Code that passes a `float8` or receives
// a `PixelQuad` must be compiled by Clang: with -mavx to call the AVX10 build, and without it to
// call the SSE builds.

using int2 = std::int32_t __attribute__((vector_size(8)));
using float2 = float __attribute__((vector_size(8)));
using int4 = std::int32_t __attribute__((vector_size(16)));
using uint4 = std::uint32_t __attribute__((vector_size(16)));
using float4 = float __attribute__((vector_size(16)));

// One ymm register in AVX10; passed on the stack, 16-byte aligned, in the SSE builds.
using float8 = float __attribute__((vector_size(32)));

// Four pixels, returned in xmm0 to xmm3 (SSE builds) or in ymm0 and ymm1 (AVX10).
// Channel c of pixel k is float 4k + c when interleaved and float 4c + k when transposed.
using PixelQuad = float __attribute__((vector_size(64)));

// Eight pixels, returned through a buffer that the caller passes as a hidden first argument.
// Channel c of pixel k is float 4k + c when interleaved and float 8c + k when transposed.
struct alignas(16) PixelOctet {
  std::array<float, 32> values;
};

// ---- Records that the host builds ---------------------------------------------------------------

// Constants of the reads. A default-constructed pool holds the values that the library needs.
struct ReadConstantPool {
  uint4 unused0[3] = {};
  float4 halfTexel = {0.5f, 0.5f, 0.5f, 0.5f};
  uint4 unused1[1] = {};
  float4 highHalfScale = {0x1p16f, 0x1p16f, 0x1p16f, 0x1p16f};
  float4 unitStep = {1.0f, 1.0f, 1.0f, 1.0f};
  float4 rintLimit = {0x1p23f, 0x1p23f, 0x1p23f, 0x1p23f};
  uint4 unused2[4] = {};
  int4 laneIndex = {0, 1, 2, 3};
  uint4 highHalfMask = {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000};
  uint4 unused3[2] = {};
  float4 laneStep = {4.0f, 4.0f, 4.0f, 4.0f};
};

static_assert(offsetof(ReadConstantPool, halfTexel) == 0x30);
static_assert(offsetof(ReadConstantPool, highHalfScale) == 0x50);
static_assert(offsetof(ReadConstantPool, unitStep) == 0x60);
static_assert(offsetof(ReadConstantPool, rintLimit) == 0x70);
static_assert(offsetof(ReadConstantPool, laneIndex) == 0xC0);
static_assert(offsetof(ReadConstantPool, highHalfMask) == 0xD0);
static_assert(offsetof(ReadConstantPool, laneStep) == 0x100);

// Constants of the float writes and the array reads, likewise ready when default-constructed.
// A descriptor points at `anchor`, not at the start of the pool.
struct WriteConstantPool {
  uint4 topBitMask = {0x80000000, 0x80000000, 0x80000000, 0x80000000};
  uint4 unused0[3] = {};
  uint4 anchor = {};
  float4 int32Limit = {0x1p31f, 0x1p31f, 0x1p31f, 0x1p31f};
  float4 uint32Limit = {0x1p32f, 0x1p32f, 0x1p32f, 0x1p32f};
  uint4 unused1[7] = {};
  uint4 absMask = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
};

static_assert(offsetof(WriteConstantPool, topBitMask) == 0);
static_assert(offsetof(WriteConstantPool, anchor) == 0x40);
static_assert(offsetof(WriteConstantPool, int32Limit) == 0x40 + 0x10);
static_assert(offsetof(WriteConstantPool, uint32Limit) == 0x40 + 0x20);
static_assert(offsetof(WriteConstantPool, absMask) == 0x40 + 0xA0);

// A texel is four uint32 channels: R, G, B, A.
inline constexpr std::size_t texelSize = 16;
inline constexpr std::int32_t maxExtent = 1 << 23;

// An image. Lanes 0 to 2 are x, y, and z or the layer; a lane that is no axis may hold anything.
// A 1D image or image array is one row high and has a `rowPitch` of 0.
struct ImageDescriptor {
  int4 maxIndex;            // extent - 1, for extents from 1 to maxExtent
  float4 size;              // the same extents as floats
  std::int64_t rowPitch;    // bytes; a multiple of 16 in [0, 2^32)
  std::int64_t slicePitch;  // bytes between slices or layers, likewise
  void* data;               // texel (0, 0, 0), 16-byte aligned
  const ReadConstantPool* readConstants;
  const void* writeConstants;  // &WriteConstantPool::anchor
};

static_assert(alignof(ImageDescriptor) == 16);
static_assert(offsetof(ImageDescriptor, maxIndex) == 0);
static_assert(offsetof(ImageDescriptor, size) == 16);
static_assert(offsetof(ImageDescriptor, rowPitch) == 32);
static_assert(offsetof(ImageDescriptor, slicePitch) == 40);
static_assert(offsetof(ImageDescriptor, data) == 48);
static_assert(offsetof(ImageDescriptor, readConstants) == 48 + sizeof(void*));
static_assert(offsetof(ImageDescriptor, writeConstants) == 48 + 2 * sizeof(void*));

// ---- Samplers -----------------------------------------------------------------------------------

// Under every mode but `clamp_none`, no coordinate whatever leads a read outside the image.
// `clamp_none` trusts the caller: positions in texels must be above -1 for nearest filtering, in
// [0.5, size - 0.5] for linear filtering, and inside the image for integer coordinates.
enum class AddressMode : std::uint8_t {
  clamp_none,
  clamp,  // to the border colour, which is zero in every channel
  clamp_edge,
  clamp_repeat,           // normalized coordinates only
  clamp_mirrored_repeat,  // normalized coordinates only
};
enum class Coordinates : std::uint8_t { unnormalized, normalized };
enum class FilterMode : std::uint8_t { nearest, linear, anisotropic };
enum class MipMode : std::uint8_t { none, linear, anisotropic };

// Selects a slot within a block. Every value has a slot; that of an illegal value holds a stub
// which raises an invalid-instruction trap and is named for the reason.
struct SamplerIndex {
  std::uint8_t value;

  constexpr explicit SamplerIndex(unsigned bits) : value(static_cast<std::uint8_t>(bits)) {}
  constexpr SamplerIndex(Coordinates coordinates, FilterMode filter, AddressMode addressing)
      : SamplerIndex(unsigned(addressing) | unsigned(coordinates) << 3 | unsigned(filter) << 4) {}

  constexpr AddressMode addressMode() const { return AddressMode(value & 7); }
  constexpr bool normalizedCoords() const { return (value & 8) != 0; }
  constexpr FilterMode filterMode() const { return FilterMode(value >> 4 & 3); }
  constexpr MipMode mipMode() const { return MipMode(value >> 6); }
};

// ---- Function types -----------------------------------------------------------------------------

// One pixel at (x, y, z or layer). The layer of an image array, 1D arrays included, is lane 2; it
// is rounded and clamped, never scaled. Float results are rounded to nearest even, and int results
// saturate. Integer coordinates take only unnormalized nearest samplers that do not repeat; int and
// uint results take only nearest samplers.
template <class Result, class Coordinate>
using ReadPixel = Result(const ImageDescriptor*, Coordinate);

// Stores one pixel, which must lie inside the image. Colours saturate to uint32; floats round to
// nearest even, and NaN stores 0.
template <class Color, class Coordinate>
using WritePixel = void(const ImageDescriptor*, Color, Coordinate);

// Copies one texel. Only `destination` must be 16-byte aligned.
using ConvertPixel = void(const void* source, void* destination);

// Pixel k is the single-pixel read at (x[k], y[k]) or (x[k], y[k], z[k]), bit for bit. Only under
// linear clamp to border, at a position that is not finite, may one give NaN and the other zero.
using Read4From2d = PixelQuad(const ImageDescriptor*, float4 x, float4 y);
using Read4From3d = PixelQuad(const ImageDescriptor*, float4 x, float4 y, float4 z);
using Read8From2d = PixelOctet(const ImageDescriptor*, float8 x, float8 y);

// Stores four or eight pixels from `first` rightwards, all inside the image. Transposed, vector k
// is channel k. Interleaved, vector k is pixel k, followed in a `float8` by pixel k + 4.
using Write4 = void(const ImageDescriptor*, float4, float4, float4, float4, int2 first);
using Write8 = void(const ImageDescriptor*, float8, float8, float8, float8, int2 first);

// Reads pixel i at origin + step * (startIndex + i), and returns 0. It stores `count` pixels
// ROUNDED UP TO A MULTIPLE OF FOUR, into 16-byte aligned buffers that overlap nothing else.
// Unnormalized linear runs with whole-texel steps take their blend weights once, from the origin,
// so they can differ from single-pixel reads in the last bits of a weight.
using ReadArray = std::int32_t(const ImageDescriptor*, float2 origin, float2 step,
                               std::int32_t startIndex, std::uint64_t count, float* out);
using ReadArrayTransposed = std::int32_t(const ImageDescriptor*, float2 origin, float2 step,
                                         std::int32_t startIndex, std::uint64_t count, float* outR,
                                         float* outG, float* outB, float* outA);

// Stores exactly `count` pixels from (x, y) rightwards, all inside the image, and returns 1.
// The source buffers are 16-byte aligned.
using WriteArray = std::int32_t(const ImageDescriptor*, std::int64_t x, std::int64_t y,
                                std::uint64_t count, const float* src);
using WriteArrayTransposed = std::int32_t(const ImageDescriptor*, std::int64_t x, std::int64_t y,
                                          std::uint64_t count, const float* srcR, const float* srcG,
                                          const float* srcB, const float* srcA);

// STORES NOTHING: it ignores any arguments and returns 1.
using Write8Array = std::int32_t();

// ---- Tables -------------------------------------------------------------------------------------

// Cast a slot to its block's function type to call it.
using Slot = void (*)();

enum class TableLayout : std::uint8_t { interleaved, transposed };

inline constexpr unsigned blockSize = 256;

// The function for a sampler stands in slot `first + sampler.value`.
template <TableLayout, class Function>
struct Block {
  unsigned first;
};

template <TableLayout, class Function>
struct SingleSlot {
  unsigned index;
};

// In a name, the last two letters are the result or colour type and the coordinate type; `arr` is
// an image array, and `array` a run of pixels of a 2D image.
namespace interleaved {
inline constexpr TableLayout layout = TableLayout::interleaved;
inline constexpr Block<layout, Read4From2d> read4_2d_ff{0};
inline constexpr Block<layout, Read4From3d> read4_3d_ff{256};
inline constexpr SingleSlot<layout, Write4> write4_2d_fi{512};
inline constexpr Block<layout, ReadArray> read_array_2d_ff{513};
inline constexpr SingleSlot<layout, WriteArray> write_array_2d_fi{769};
inline constexpr Block<layout, Read8From2d> read8_2d_ff{770};
inline constexpr SingleSlot<layout, Write8> write8_2d_fi{1026};
using Table = std::array<Slot, 1027>;
}  // namespace interleaved

// The single-pixel functions stand only here.
namespace transposed {
inline constexpr TableLayout layout = TableLayout::transposed;
inline constexpr Block<layout, ReadPixel<float4, float4>> read_1d_ff{0};
inline constexpr Block<layout, ReadPixel<float4, int4>> read_2d_fi{256};
inline constexpr Block<layout, ReadPixel<float4, float4>> read_2d_ff{512};
inline constexpr Block<layout, Read4From2d> read4_2d_ff{768};
inline constexpr Block<layout, ReadPixel<float4, int4>> read_3d_fi{1024};
inline constexpr Block<layout, ReadPixel<float4, float4>> read_3d_ff{1280};
inline constexpr Block<layout, Read4From3d> read4_3d_ff{1536};
inline constexpr Block<layout, ReadPixel<float4, float4>> read_1d_arr_ff{1792};
inline constexpr Block<layout, ReadPixel<float4, int4>> read_2d_arr_fi{2048};
inline constexpr Block<layout, ReadPixel<float4, float4>> read_2d_arr_ff{2304};
inline constexpr SingleSlot<layout, WritePixel<float4, int2>> write_2d_fi{2560};
inline constexpr SingleSlot<layout, Write4> write4_2d_fi{2561};
inline constexpr SingleSlot<layout, WritePixel<float4, int4>> write_3d_fi{2562};
inline constexpr Block<layout, ReadArrayTransposed> read_array_2d_ff{2563};
inline constexpr SingleSlot<layout, WriteArrayTransposed> write_array_2d_fi{2819};
inline constexpr Block<layout, ReadPixel<int4, int4>> read_2d_ii{2820};
inline constexpr Block<layout, ReadPixel<int4, float4>> read_2d_if{3076};
inline constexpr Block<layout, ReadPixel<int4, int4>> read_3d_ii{3332};
inline constexpr Block<layout, ReadPixel<int4, float4>> read_3d_if{3588};
inline constexpr Block<layout, ReadPixel<int4, int4>> read_2d_arr_ii{3844};
inline constexpr Block<layout, ReadPixel<int4, float4>> read_2d_arr_if{4100};
inline constexpr SingleSlot<layout, WritePixel<int4, int2>> write_2d_ii{4356};
inline constexpr SingleSlot<layout, WritePixel<int4, int4>> write_3d_ii{4357};
inline constexpr Block<layout, ReadPixel<uint4, int4>> read_2d_ui{4358};
inline constexpr Block<layout, ReadPixel<uint4, float4>> read_2d_uf{4614};
inline constexpr Block<layout, ReadPixel<uint4, int4>> read_3d_ui{4870};
inline constexpr Block<layout, ReadPixel<uint4, float4>> read_3d_uf{5126};
inline constexpr Block<layout, ReadPixel<uint4, int4>> read_2d_arr_ui{5382};
inline constexpr Block<layout, ReadPixel<uint4, float4>> read_2d_arr_uf{5638};
inline constexpr SingleSlot<layout, WritePixel<uint4, int2>> write_2d_ui{5894};
inline constexpr SingleSlot<layout, WritePixel<uint4, int4>> write_3d_ui{5895};
inline constexpr SingleSlot<layout, ConvertPixel> convert_pixel{5896};
inline constexpr Block<layout, Read8From2d> read8_2d_ff{5897};
inline constexpr SingleSlot<layout, Write8> write8_2d_fi{6153};
inline constexpr SingleSlot<layout, Write8Array> write8_array_2d_fi{6154};
using Table = std::array<Slot, 6155>;
}  // namespace transposed

}  // namespace quadrel

// SSE3 needs only SSE2, SSE41 needs SSE4.1, and AVX10 needs AVX 1.0. The host picks the build.
extern "C" {
extern const quadrel::interleaved::Table __FunctionTable_SSE3;
extern const quadrel::interleaved::Table __FunctionTable_SSE41;
extern const quadrel::interleaved::Table __FunctionTable_AVX10;
extern const quadrel::transposed::Table __FunctionTableTransposed_SSE3;
extern const quadrel::transposed::Table __FunctionTableTransposed_SSE41;
extern const quadrel::transposed::Table __FunctionTableTransposed_AVX10;
}
