// The x86-64 calling convention, register by register. A caller made by the library's own compiler
// would follow any change of convention unnoticed, so these calls go through assembly.
#ifdef __x86_64__

#include <algorithm>
#include <bit>
#include <cmath>

#include "tests/support.h"

namespace quadrel::test {

// The vectors are loaded before the call and stored after it. The SSE caller uses four lanes.
struct Registers {
  // Slots are 32 bytes apart in both callers; the SSE one leaves the upper four lanes of each as
  // they were.
  std::array<std::array<float, 8>, 5> vectors{};
  // 128 bytes, enough for the four float8 colors of an eight-pixel write.
  std::array<float, 32> stack{};
  std::array<const void*, 6> integers{};  // rdi, rsi, rdx, rcx, r8, r9
};
// The assembly addresses these members by literal offsets, so a change of layout has to be made
// there as well.
static_assert(offsetof(Registers, stack) == 160 && offsetof(Registers, integers) == 288);

// Both return rax, and put the stack arguments on a 16-byte boundary that is no 32-byte boundary.
extern "C" std::uintptr_t callWithXmm(Registers*, Slot);
extern "C" std::uintptr_t callWithYmm(Registers*, Slot);

// rbx survives the call and keeps the Registers pointer. Aligning to 32 and then taking 144 bytes,
// 128 of arguments and 16 more, puts the arguments on a 16-byte boundary that isn't a 32-byte one.
// The copy comes before the integer registers are loaded because rep movsb uses rdi, rsi and rcx.
// Nothing after the call touches rax, so it becomes the caller's result. rbx is restored relative
// to rbp, as rsp was realigned.
asm(R"(
  .macro defineCaller name, move, vector, cleanup
  .pushsection .text
  .type \name, @function
\name:
  push %rbp
  mov %rsp, %rbp
  push %rbx
  mov %rdi, %rbx
  mov %rsi, %rax
  and $-32, %rsp
  sub $144, %rsp
  lea 160(%rbx), %rsi
  mov %rsp, %rdi
  mov $128, %ecx
  rep movsb
  .irp index, 0, 1, 2, 3, 4
  \move 32*\index(%rbx), %\vector\index
  .endr
  mov 288(%rbx), %rdi
  mov 296(%rbx), %rsi
  mov 304(%rbx), %rdx
  mov 312(%rbx), %rcx
  mov 320(%rbx), %r8
  mov 328(%rbx), %r9
  call *%rax
  .irp index, 0, 1, 2, 3
  \move %\vector\index, 32*\index(%rbx)
  .endr
  \cleanup
  mov -8(%rbp), %rbx
  leave
  ret
  .popsection
  .endm

  defineCaller callWithXmm, movups, xmm, nop
  defineCaller callWithYmm, vmovups, ymm, vzeroupper
  .purgem defineCaller
)");

namespace {

constexpr std::array layouts{TableLayout::interleaved, TableLayout::transposed};
// Fractions of the image size, so these suit samplers with normalized coordinates. zs fills four
// lanes because 3D reads take four pixels.
constexpr std::array<float, 8> xs{0.6f, 0.9f, 0.3f, 0.7f, 0.8f, 0.4f, 0.35f, 0.55f};
constexpr std::array<float, 8> ys{0.3f, 0.5f, 0.8f, 0.4f, 0.7f, 0.6f, 0.45f, 0.65f};
constexpr std::array<float, 8> zs{0.7f, 0.3f, 0.6f, 0.4f};
constexpr SamplerIndex linearEdge{Coordinates::normalized, FilterMode::linear,
                                  AddressMode::clamp_edge};

// The slot of one family in the table of either layout.
#define SLOT(...)                                                       \
  (layout == TableLayout::transposed                                    \
       ? reinterpret_cast<Slot>(library->find(transposed::__VA_ARGS__)) \
       : reinterpret_cast<Slot>(library->find(interleaved::__VA_ARGS__)))

std::uintptr_t call(host::Build build, Slot function, Registers& registers) {
  return (build == host::Build::AVX10 ? callWithYmm : callWithXmm)(&registers, function);
}

int indexOf(TableLayout layout, int pixels, int pixel, int channel) {
  // Channel 1 of pixel 2 among four is float 4 * 1 + 2 = 6 when transposed and 4 * 2 + 1 = 9 when
  // interleaved.
  return layout == TableLayout::transposed ? pixels * channel + pixel : 4 * pixel + channel;
}

// An int2 fills the low half of an xmm register; the rest is junk.
std::array<float, 8> int2Register(int x, int y) {
  // The integers travel as raw bits; converting them to float values would pass other coordinates.
  return {std::bit_cast<float>(x), std::bit_cast<float>(y), NAN, NAN};
}

FOR_EVERY_BUILD(Convention);

TEST_P(Convention, FourPixelsComeBackInVectorRegisters) {
  const GuardedImage image(9, 7, 5, Flush::end);
  // Sixteen floats come back in two ymm registers or four xmm ones. Float 9 is lane 1 of register
  // 1 with eight lanes, and lane 1 of register 2 with four.
  const int lanes = GetParam() == host::Build::AVX10 ? 8 : 4;
  for (const TableLayout layout : layouts) {
    for (const bool is3d : {false, true}) {
      Registers registers{.vectors = {xs, ys, zs}, .integers = {&image.descriptor}};
      call(GetParam(), is3d ? SLOT(read4_3d_ff, linearEdge) : SLOT(read4_2d_ff, linearEdge),
           registers);
      auto* read =
          library->find(is3d ? transposed::read_3d_ff : transposed::read_2d_ff, linearEdge);
      for (int pixel = 0; pixel < 4; ++pixel) {
        const float4 expected = read(&image.descriptor, float4{xs[pixel], ys[pixel], zs[pixel]});
        for (int channel = 0; channel < 4; ++channel) {
          const int index = indexOf(layout, 4, pixel, channel);
          ASSERT_EQ(registers.vectors[index / lanes][index % lanes], expected[channel]) << index;
        }
      }
    }
  }
}

TEST_P(Convention, EightPixelsComeBackInTheCallersBuffer) {
  const GuardedImage image(9, 7, 0, Flush::end);
  for (const TableLayout layout : layouts) {
    for (const SamplerIndex sampler : legalSamplers()) {
      if (!sampler.normalizedCoords()) continue;
      // The leading float4 puts the octet 16 bytes past a 32-byte boundary, so a store that
      // assumes 32-byte alignment would fault.
      struct alignas(32) {
        float4 misalignment;
        PixelOctet octet;
      } buffer{};
      // A result returned in memory takes the first integer register for its address and moves the
      // image to the second. The callee must hand the same address back in rax.
      Registers registers{.integers = {&buffer.octet, &image.descriptor}};
      if (GetParam() == host::Build::AVX10) {
        registers.vectors = {xs, ys};
      } else {
        // Without ymm registers both float8 arguments go on the stack, the eight x values before
        // the eight y values.
        std::copy(ys.begin(), ys.end(), std::copy(xs.begin(), xs.end(), registers.stack.begin()));
      }
      ASSERT_EQ(call(GetParam(), SLOT(read8_2d_ff, sampler), registers),
                reinterpret_cast<std::uintptr_t>(&buffer.octet));
      auto* read = library->find(transposed::read_2d_ff, sampler);
      for (int pixel = 0; pixel < 8; ++pixel) {
        const float4 expected = read(&image.descriptor, float4{xs[pixel], ys[pixel]});
        for (int channel = 0; channel < 4; ++channel) {
          ASSERT_EQ(buffer.octet.values[indexOf(layout, 8, pixel, channel)], expected[channel])
              << "sampler " << int{sampler.value} << ", pixel " << pixel;
        }
      }
    }
  }
}

TEST_P(Convention, WritesTakeColorsThenAnInt2InTheNextVectorRegister) {
  for (const TableLayout layout : layouts) {
    for (const int pixels : {4, 8}) {
      const GuardedImage image(11, 3, 0, Flush::end);
      const bool onStack = pixels == 8 && GetParam() != host::Build::AVX10;
      Registers registers{.integers = {&image.descriptor}};
      for (int index = 0; index < 4 * pixels; ++index) {
        (onStack ? registers.stack[index] : registers.vectors[index / pixels][index % pixels]) =
            static_cast<float>(index);
      }
      // Four colors in registers leave vector register 4 for the int2. With the colors on the
      // stack no vector register is taken yet, so it goes into register 0.
      registers.vectors[onStack ? 0 : 4] = int2Register(3, 2);
      call(GetParam(), pixels == 8 ? SLOT(write8_2d_fi) : SLOT(write4_2d_fi), registers);
      for (int pixel = 0; pixel < pixels; ++pixel) {
        // Interleaved, pixels k and k + 4 share a vector.
        const int start = pixels * (pixel % 4) + 4 * (pixel / 4);
        for (int channel = 0; channel < 4; ++channel) {
          ASSERT_EQ(static_cast<int>(image.texel(3 + pixel, 2)[channel]),
                    layout == TableLayout::transposed ? pixels * channel + pixel : start + channel);
        }
      }
    }
  }
}

TEST_P(Convention, ArrayReadsIgnoreTheUpperLanesOfOriginAndStep) {
  constexpr std::uintptr_t count = 8;
  const GuardedImage image(16, 16, 0, Flush::end);
  const auto read = [&](TableLayout layout, SamplerIndex sampler, float2 step, float junk) {
    const float scale = sampler.normalizedCoords() ? 1.0f / 16 : 1.0f;
    PixelOctet out{};
    float* values = out.values.data();
    // Vector and integer arguments are numbered separately: origin and step fill the first two
    // vector registers, while image, a start of 0, the count and the output pointers fill the
    // integer ones.
    Registers registers{.vectors = {{{2.25f * scale, 3.75f * scale, junk, junk},
                                     {step[0] * scale, step[1] * scale, junk, junk}}},
                        .integers = {&image.descriptor, nullptr, std::bit_cast<const void*>(count),
                                     values, values + count, values + 2 * count}};
    // The fourth plane is the seventh integer argument, so its address goes on the stack, split
    // into two floats to fit that array.
    const auto alphaPlane = std::bit_cast<std::array<float, 2>>(values + 3 * count);
    std::copy(alphaPlane.begin(), alphaPlane.end(), registers.stack.begin());
    call(GetParam(), SLOT(read_array_2d_ff, sampler), registers);
    return out.values;
  };
  for (const TableLayout layout : layouts) {
    for (const SamplerIndex sampler : legalSamplers()) {
      // One step for each path: constant, horizontal, fixed row, sloped and generic.
      for (const float2 step :
           std::array<float2, 5>{{{0, 0}, {1, 0}, {0.75f, 0}, {1, 1}, {0.75f, 0.25f}}}) {
        const auto expected = read(layout, sampler, step, 0);
        // Guards the comparison below: two blank outputs would agree whatever the junk did.
        ASSERT_NE(expected, PixelOctet{}.values);
        for (const float junk : {NAN, INFINITY, -1e30f, -1.0f, 0.3f}) {
          ASSERT_EQ(read(layout, sampler, step, junk), expected)
              << "sampler " << int{sampler.value} << ", junk " << junk;
        }
      }
    }
  }
}

}  // namespace
}  // namespace quadrel::test

#endif  // __x86_64__
