// The four- and eight-pixel reads and writes, against the scalar model.
#include <sys/mman.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "host/wide_calls.h"
#include "tests/reference.h"
#include "tests/support.h"

namespace quadrel::test {
namespace {

using enum AddressMode;
using Points = std::array<float4, 8>;
using Pixels = std::vector<float4>;

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr std::array layouts{TableLayout::interleaved, TableLayout::transposed};

enum class Family : std::uint8_t { read4_2d, read8_2d, read4_3d };

// Reads at the first four points, or at all eight, and undoes the layout.
Pixels read(const host::Library& library, Family family, TableLayout layout, SamplerIndex sampler,
            const ImageDescriptor& image, const Points& points) {
  // The wide calls are chosen by the library's build and take eight-wide arguments through plain
  // arrays, so nothing here passes an eight-float vector itself.
  const host::WideCalls& calls = host::wideCallsFor(library.build());
  const bool planar = layout == TableLayout::transposed;
  // The two blocks are separate template parameters because their types differ by layout. Both
  // lookups must still give one function type, or the conditional would not compile.
  const auto find = [&](auto interleavedBlock, auto transposedBlock) {
    return planar ? library.find(transposedBlock, sampler)
                  : library.find(interleavedBlock, sampler);
  };
  // The calls want one vector for each axis, so this gathers the same coordinate of the first four
  // points.
  const auto along = [&](int axis) {
    return float4{points[0][axis], points[1][axis], points[2][axis], points[3][axis]};
  };
  alignas(32) std::array<float, 32> out{};
  if (family == Family::read4_2d) {
    calls.read4From2d(find(interleaved::read4_2d_ff, transposed::read4_2d_ff), &image, along(0),
                      along(1), out.data());
  } else if (family == Family::read4_3d) {
    calls.read4From3d(find(interleaved::read4_3d_ff, transposed::read4_3d_ff), &image, along(0),
                      along(1), along(2), out.data());
  } else {
    alignas(32) std::array<float, 8> x, y;
    for (int k = 0; k < 8; ++k) {
      x[k] = points[k][0];
      y[k] = points[k][1];
    }
    calls.read8From2d(find(interleaved::read8_2d_ff, transposed::read8_2d_ff), &image, x.data(),
                      y.data(), out.data());
  }
  const int count = family == Family::read8_2d ? 8 : 4;
  Pixels pixels(count);
  for (int k = 0; k < count; ++k) {
    // For eight transposed pixels, channel 2 of pixel 3 is at 8 * 2 + 3 = 19. Interleaved, it is
    // at 4 * 3 + 2 = 14.
    for (int c = 0; c < 4; ++c) pixels[k][c] = out[planar ? count * c + k : 4 * k + c];
  }
  return pixels;
}

// Compares bits, so -0 differs from +0, and a NaN equals only a NaN with the same bits.
bool sameBits(float4 a, float4 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool allNan(float4 pixel) {
  return std::isnan(pixel[0]) && std::isnan(pixel[1]) && std::isnan(pixel[2]) &&
         std::isnan(pixel[3]);
}

// Takes `points` in texels, and checks every family that suits the image in both layouts.
testing::AssertionResult matchesModel(const host::Library& library, const ImageDescriptor& image,
                                      int axes, SamplerIndex sampler, Points points) {
  const bool linear = sampler.filterMode() == FilterMode::linear;
  std::array<bool, 8> notFinite{};
  for (int k = 0; k < 8; ++k) {
    for (int axis = 0; axis < axes; ++axis) {
      const float size = image.size[axis];
      const float scale = sampler.normalizedCoords() ? size : 1.0f;
      // Normalized samplers multiply by the size again, and the division here may have rounded.
      // The tests below therefore use the product, not the position that was asked for.
      float coordinate = points[k][axis] / scale;
      const float position = coordinate * scale;
      // Addressing none trusts its caller, so what it may not be given moves to the middle.
      const bool trusted = linear ? position >= 0.5f && position <= size - 0.5f
                                  : position > -1.0f && position < size;
      // The middle suits both filters: on a width of 1 it is 0.5, the one position that linear
      // accepts there. A NaN fails the comparisons above, so it is moved as well.
      if (sampler.addressMode() == clamp_none && !trusted) coordinate = size / 2 / scale;
      points[k][axis] = coordinate;
      // Uses the coordinate after any move, so a point brought to the middle counts as finite.
      notFinite[k] = notFinite[k] || !std::isfinite(coordinate * scale);
    }
  }
  const auto kind = axes == 3 ? reference::Kind::image3d : reference::Kind::image2d;
  for (Family family : {Family::read4_2d, Family::read8_2d, Family::read4_3d}) {
    // The 3D family runs only with three axes and the two 2D families only with two.
    if ((family == Family::read4_3d) != (axes == 3)) continue;
    for (TableLayout layout : layouts) {
      const Pixels pixels = read(library, family, layout, sampler, image, points);
      for (std::size_t k = 0; k < pixels.size(); ++k) {
        const float4 expected = reference::read(image, kind, sampler, points[k], library.build());
        // Under linear clamp, whether a non-finite pixel turns into NaN can depend on the other
        // pixels of its call, which the model never sees. NaN is accepted there, and on 2D images
        // zero too. The test of non-finite border pixels pins which of the two it is.
        const bool matches = linear && sampler.addressMode() == clamp && notFinite[k]
                                 ? allNan(pixels[k]) || (axes == 2 && sameBits(pixels[k], float4{}))
                                 : sameBits(pixels[k], expected);
        if (matches) continue;
        return testing::AssertionFailure()
               << "family " << int(family) << ", layout " << int(layout) << ", sampler "
               << int(sampler.value) << ", width " << image.size[0] << ", pixel " << k << " at ("
               << points[k][0] << ", " << points[k][1] << ", " << points[k][2] << "): red is "
               << pixels[k][0] << ", the model's " << expected[0];
      }
    }
  }
  return testing::AssertionSuccess();
}

// Point k is origin + k * step, so a zero step gives eight equal points. Families of four pixels
// use only the first four.
Points line(float4 origin, float4 step) {
  Points points;
  for (int k = 0; k < 8; ++k) points[k] = origin + step * static_cast<float>(k);
  return points;
}

// Calls `check(descriptor, axes, sampler)` for every sampler on 2D and 3D guarded images.
void forEveryImageAndSampler(const auto& check) {
  // A depth of 0 makes a 2D image, while a depth of 1 makes a 3D image with a single slice.
  constexpr std::array<std::array<int, 3>, 6> shapes{
      {{1, 1, 0}, {4, 2, 0}, {16, 4, 0}, {19, 3, 0}, {1, 1, 1}, {5, 4, 3}}};
  for (const auto& [width, height, depth] : shapes) {
    for (Flush flush : {Flush::start, Flush::end}) {
      const GuardedImage image(width, height, depth, flush);
      for (SamplerIndex sampler : legalSamplers()) {
        check(image.descriptor, depth == 0 ? 2 : 3, sampler);
        // An ASSERT inside the check returns from that lambda only, so the loops have to stop
        // themselves.
        if (testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

FOR_EVERY_BUILD(MultiPixel);

// Runs, stride-two runs and gathers slide over both edges, on and off the texel centres.
TEST_P(MultiPixel, LinesMatchTheModel) {
  // Lanes that are not given are zero, so the first three steps move along x alone. The last also
  // climbs through rows and slices.
  constexpr std::array steps{float4{1}, float4{2}, float4{-1}, float4{1, 0.3f, 0.4f}};
  forEveryImageAndSampler([&](const ImageDescriptor& image, int axes, SamplerIndex sampler) {
    for (float4 step : steps) {
      // From column -4 with a step of 1, the first four points lie at columns -4 to -1, all left
      // of the image, and the fifth is on column 0.
      for (int column = -4; column <= image.maxIndex[0] + 2; ++column) {
        for (float fraction : {0.5f, 0.8f}) {
          for (float y : {0.2f, 0.5f, 1.1f, image.size[1] - 0.5f, image.size[1] - 0.2f}) {
            const float4 origin{static_cast<float>(column) + fraction, y, y + fraction - 0.5f};
            ASSERT_TRUE(matchesModel(*library, image, axes, sampler, line(origin, step)));
          }
        }
      }
    }
  });
}

// One stray lane must take the call off its run, and bring back a blend that the others skip.
TEST_P(MultiPixel, OneStrayLaneMatchesTheModel) {
  // The values run from a quarter texel, through one that clears the widest image here, to ones
  // too large for a 32-bit integer and ones that are not finite.
  constexpr std::array strays{0.25f, -0.25f, 1.0f,     -1.0f,     40.0f, 0x1p24f, 0x1p31f,
                              -3e9f, 3e38f,  infinity, -infinity, NAN,   -NAN};
  forEveryImageAndSampler([&](const ImageDescriptor& image, int axes, SamplerIndex sampler) {
    for (float stray : strays) {
      // Lanes 4 to 7 reach only the eight-pixel family. On 3D images they leave the four points
      // that are read in line.
      for (int lane = 0; lane < 8; ++lane) {
        for (int axis = 0; axis < axes; ++axis) {
          for (float step : {1.0f, 2.0f}) {
            // From 0.5, a stray of 0.25 makes one lane blend alone. From 0.75, a stray of -0.25
            // leaves one lane alone on a centre. A random choice covers both without another loop.
            const float start = random() % 2 == 0 ? 0.5f : 0.75f;
            Points points = line(float4{start, 1.5f, 0.5f}, float4{step});
            points[lane][axis] += stray;
            ASSERT_TRUE(matchesModel(*library, image, axes, sampler, points));
          }
        }
      }
    }
  });
}

TEST_P(MultiPixel, WildFloatsStayInsideTheImage) {
  forEveryImageAndSampler([&](const ImageDescriptor& image, int axes, SamplerIndex sampler) {
    for (int trial = 0; trial < 50; ++trial) {
      Points points{};
      for (float4& point : points) {
        for (int axis = 0; axis < axes; ++axis) {
          // Every 32-bit pattern is possible, including subnormals, infinities and NaNs. The
          // generator's result type may be wider than 32 bits, and bit_cast needs equal sizes,
          // hence the inner cast.
          point[axis] = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        }
      }
      ASSERT_TRUE(matchesModel(*library, image, axes, sampler, points));
    }
  });
}

TEST_P(MultiPixel, NonFiniteBorderPixelIsNanWhereItsAxisBlends) {
  const bool emulatedFloor = GetParam() == host::Build::SSE3;
  // A NaN coordinate blends by itself, so its pixel is NaN. An infinity stays zero until another
  // of the four pixels blends on that same axis: others at x = 1.25 turn an infinite x into NaN,
  // while others at y = 1.25 do not. With the emulated floor, an infinity is enough alone. The
  // last case is far away but finite, so it stays zero even beside blending pixels.
  const struct {
    float4 first, others;
    bool nan;
  } cases[] = {
      {{NAN, 1.5f}, {1.5f, 1.5f}, true},
      {{NAN, -9.0f}, {1.5f, 1.5f}, true},
      {{infinity, 1.5f}, {1.5f, 1.5f}, emulatedFloor},
      {{infinity, 1.5f}, {1.5f, 1.25f}, emulatedFloor},
      {{infinity, 1.5f}, {1.25f, 1.5f}, true},
      {{1.5f, -infinity}, {1.25f, 1.5f}, emulatedFloor},
      {{1.5f, -infinity}, {1.5f, 1.25f}, true},
      {{3e9f, 1.5f}, {1.25f, 1.25f}, false},
  };
  const GuardedImage image(4, 4, 0, Flush::end);
  const SamplerIndex sampler(Coordinates::unnormalized, FilterMode::linear, clamp);
  for (const auto& test : cases) {
    // The zero step puts the same point in all eight places before the first and last are
    // replaced.
    Points points = line(test.others, float4{});
    points[0] = test.first;
    // The second four pixels blend on both axes, which must not reach the first four.
    points[7] = float4{1.25f, 1.25f};
    for (Family family : {Family::read4_2d, Family::read8_2d}) {
      for (TableLayout layout : layouts) {
        const float4 pixel = read(*library, family, layout, sampler, image.descriptor, points)[0];
        EXPECT_TRUE(test.nan ? allNan(pixel) : sameBits(pixel, float4{})) << &test - cases;
      }
    }
  }
}

// Random channels almost never fall halfway between two floats, so these pin the rounding.
TEST_P(MultiPixel, TexelsConvertToTheNearestFloatTiesToEven) {
  // Above 2^24 floats are 2 apart, so 16777217 ties down to 16777216 and 16777219 ties up to
  // 16777220. From 2^31 they are 256 apart, so 0x80000080 ties down and 0x80000180 ties up to
  // 0x80000200. Channels with the top bit set would come out negative from a signed conversion.
  constexpr std::array<std::pair<std::uint32_t, float>, 16> channels{{
      {0, 0},
      {1, 1},
      {65535, 65535},
      {65536, 65536},
      {0x00FFFFFF, 16777215},
      {16777217, 16777216},
      {16777219, 16777220},
      {123456789, 123456792},
      {0x7FFFFFFF, 0x1p31f},
      {0x80000000, 0x1p31f},
      {0x80000080, 0x1p31f},
      {0x80000180, 2147484160.0f},
      {0xFFFFFF7F, 4294967040.0f},
      {0xFFFFFF80, 0x1p32f},
      {0xFFFFFFFF, 0x1p32f},
      {0x00010001, 65537},
  }};
  const GuardedImage image(4, 1, 0, Flush::end);
  for (int i = 0; i < 16; ++i) image.texel(i / 4)[i % 4] = channels[i].first;
  // Nearest filtering leaves the conversion as the only arithmetic done on a channel.
  const SamplerIndex sampler(Coordinates::unnormalized, FilterMode::nearest, clamp_edge);
  // A run of four texels, then the same texels gathered out of order.
  for (const float4 x : {float4{0.5f, 1.5f, 2.5f, 3.5f}, float4{3.5f, 0.5f, 2.5f, 1.5f}}) {
    Points points{};
    // The eight-pixel family gets the four positions twice, so it never sees a run of eight.
    for (int k = 0; k < 8; ++k) points[k] = float4{x[k % 4], 0.5f};
    for (Family family : {Family::read4_2d, Family::read8_2d}) {
      for (TableLayout layout : layouts) {
        const Pixels pixels = read(*library, family, layout, sampler, image.descriptor, points);
        for (std::size_t k = 0; k < pixels.size(); ++k) {
          const int texel = int(x[k % 4]);
          for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(pixels[k][c], channels[4 * texel + c].second)
                << "family " << int(family) << ", layout " << int(layout) << ", pixel " << k;
          }
        }
      }
    }
  }
  // The single-pixel read must round the same channels in the same way.
  for (int texel = 0; texel < 4; ++texel) {
    const float4 pixel = library->find(transposed::read_2d_ff, sampler)(
        &image.descriptor, float4{float(texel) + 0.5f, 0.5f});
    for (int c = 0; c < 4; ++c) EXPECT_EQ(pixel[c], channels[4 * texel + c].second) << texel;
  }
}

// Writes `count` pixels, and returns the texels that they should have become.
std::vector<uint4> write(const host::Library& library, TableLayout layout, int count,
                         const ImageDescriptor& image, int2 first, std::mt19937& random) {
  // The halves are ties, which go to the even integer. 2^31 - 128 and 2^32 - 256 are the largest
  // floats below those powers, 2^32 and infinity saturate, and -1, -0 and NaN store zero.
  constexpr std::array specials{-1.0f,         0.5f, 1.5f,    2.5f,     0x1p31f - 128, 0x1p31f,
                                0x1p32f - 256, 3e9f, 0x1p32f, infinity, -0.0f,         NAN};
  const bool planar = layout == TableLayout::transposed;
  alignas(32) std::array<float, 32> colors{};
  std::vector<uint4> expected(count);
  for (int k = 0; k < count; ++k) {
    for (int c = 0; c < 4; ++c) {
      // A third of the values are special. The rest are multiples of 0.25 below 25000, so about
      // one in four of them is a tie as well.
      const float value = random() % 3 == 0 ? specials[random() % specials.size()]
                                            : static_cast<float>(random() % 100000) / 4;
      // An interleaved write of eight holds pixels k and k + 4 in the two halves of one
      // eight-float vector: channel 0 of pixel 5 goes to 8 * 1 + 4 * 1 = 12. With four pixels the
      // formula reduces to 4 * k + c.
      colors[planar ? count * c + k : count * (k % 4) + 4 * (k / 4) + c] = value;
      expected[k][c] = reference::toChannel(value);
    }
  }
  if (count == 8) {
    Write8* write8 =
        planar ? library.find(transposed::write8_2d_fi) : library.find(interleaved::write8_2d_fi);
    host::wideCallsFor(library.build()).write8(write8, &image, colors.data(), first);
  } else {
    Write4* write4 =
        planar ? library.find(transposed::write4_2d_fi) : library.find(interleaved::write4_2d_fi);
    std::array<float4, 4> vectors;
    // Copies the first 16 floats, which are all that a write of four filled in.
    std::memcpy(vectors.data(), colors.data(), sizeof vectors);
    write4(&image, vectors[0], vectors[1], vectors[2], vectors[3], first);
  }
  return expected;
}

TEST_P(MultiPixel, WritesChangeExactlyTheirTexels) {
  constexpr int width = 11, height = 3;
  for (Flush flush : {Flush::start, Flush::end}) {
    for (TableLayout layout : layouts) {
      for (int count : {4, 8}) {
        // Eight pixels fit from columns 0 to 3 and four from columns 0 to 7, so writes start both
        // on and off a multiple of their own length.
        for (int left = 0; left + count <= width; ++left) {
          // Fresh images for each write keep one write from hiding the stray bytes of another. The
          // comparison relies on both images starting with equal contents.
          const GuardedImage image(width, height, 0, flush), expected(width, height, 0, flush);
          const int row = left % height;
          const auto texels =
              write(*library, layout, count, image.descriptor, int2{left, row}, random);
          // Only these texels change in the expected image, so a write that spills to either side
          // or into another row shows up.
          std::memcpy(&expected.texel(left, row), texels.data(), count * texelSize);
          for (int y = 0; y < height; ++y) {
            ASSERT_EQ(std::memcmp(&image.texel(0, y), &expected.texel(0, y), width * texelSize), 0)
                << "layout " << int(layout) << ", " << count << " pixels from column " << left;
          }
        }
      }
    }
  }
}

#if SIZE_MAX > UINT32_MAX
// Catches a pitch taken as signed, and an offset formed in 32 bits.
TEST_P(MultiPixel, PitchesAboveTwoGibibytes) {
  constexpr int width = 16, extent = 3;
  // As a signed 32-bit number this pitch is negative, and twice it passes 2^32, so the offset of
  // row 2 would wrap to 131104.
  constexpr std::int64_t pitch = (std::int64_t{1} << 31) + 0x10010;
  constexpr std::size_t bytes = extent * pitch;
  // Pages get memory only when they are touched, so this mapping of about 6 GiB costs just the few
  // pages around each row.
  void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (data == MAP_FAILED) GTEST_SKIP() << "too little address space";
  const auto rowAt = [&](int y) { return static_cast<char*>(data) + y * pitch; };
  const ImageDescriptor plane = host::describe({width, extent, 1, pitch}, data);
  // The same memory seen as three slices of two rows: the large pitch now separates slices, and
  // the 16 texels of a plane's row become rows 0 and 1 of a slice.
  const ImageDescriptor deep = host::describe({width / 2, 2, extent, 8 * texelSize, pitch}, data);

  for (int y = 0; y < extent; ++y) {
    for (TableLayout layout : layouts) {
      for (int count : {4, 8}) {
        // The layouts fill different halves of the row, and each write of eight covers the earlier
        // write of four. All 16 texels then hold data for the reads below.
        const int left = layout == TableLayout::transposed ? 8 : 0;
        const auto texels = write(*library, layout, count, plane, int2{left, y}, random);
        EXPECT_EQ(std::memcmp(rowAt(y) + left * texelSize, texels.data(), count * texelSize), 0);
      }
    }
  }
  for (SamplerIndex sampler : legalSamplers()) {
    for (float4 step : {float4{1}, float4{2}, float4{-0.7f, -0.4f, -0.6f}}) {
      // Starting at 2.25 reaches row or slice 2, whose offset lies above 4 GiB.
      const Points points = line(float4{0.75f, 2.25f, 2.25f}, step);
      EXPECT_TRUE(matchesModel(*library, plane, 2, sampler, points));
      EXPECT_TRUE(matchesModel(*library, plane, 3, sampler, points));
      EXPECT_TRUE(matchesModel(*library, deep, 3, sampler, points));
    }
  }
  // The checks above are EXPECTs, so the mapping is released even after a failure.
  munmap(data, bytes);
}
#endif

}  // namespace
}  // namespace quadrel::test
