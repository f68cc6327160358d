// Array reads and run writes, in both layouts.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "tests/reference.h"
#include "tests/support.h"

namespace quadrel::test {
namespace {

using enum AddressMode;
using enum Coordinates;
using enum FilterMode;

// Checks that one call for a whole run of pixels gives what pixel-by-pixel work would give, down
// to the bits. A Line describes the run and works out its coordinates, and a Reader calls the
// library, checks which floats were stored and compares them with an expectation that the test
// passes in. Random tests aim lines at small images, while tables of fixed cases pin down
// rounding, limits and the groups that take their weights from the origin. The write test compares
// whole images instead.
constexpr std::array layouts{TableLayout::interleaved, TableLayout::transposed};
constexpr SamplerIndex linearEdge{unnormalized, linear, clamp_edge};
constexpr SamplerIndex linearBorder{unnormalized, linear, clamp};
constexpr SamplerIndex nearestBorder{unnormalized, nearest, clamp};
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float unwritten = -12345.0f;  // no read gives this

// Pixel i samples origin + step * (start + i), as far as the float index can express it.
struct Line {
  float2 origin;
  float2 step;
  int start;
  int count;

  // Array reads store whole groups of four: a count of 5 gives 8 / 4 * 4 = 8 stored pixels, and a
  // count of 0 gives none.
  int stored() const { return (count + 3) / 4 * 4; }

  // The index is a running float sum, which drifts beyond 2^24.
  float2 at(int pixel) const {
    // Pixel 9 starts from start + 1 and adds 4 twice. A single product would round differently and
    // no longer match the library. start + 3 must fit an int, so the wild runs, which start as
    // high as INT32_MAX - 2, go through read(), which doesn't call this.
    auto index = static_cast<float>(start + pixel % 4);
    for (int group = 0; group < pixel / 4; ++group) index += 4.0f;
    return origin + step * index;
  }
};

// Calls one array read in both layouts, and checks what it stores.
struct Reader {
  // Held by reference, so a Reader may not outlive the library or the image it was made with.
  const host::Library& library;
  const GuardedImage& image;
  SamplerIndex sampler;

  testing::Message describe(TableLayout layout, const Line& line) const {
    return testing::Message() << "layout " << int(layout) << ", sampler " << int(sampler.value)
                              << ", image " << image.descriptor.size[0] << "x"
                              << image.descriptor.size[1] << ", origin " << line.origin[0] << " "
                              << line.origin[1] << ", step " << line.step[0] << " " << line.step[1]
                              << ", start " << line.start << ", count " << line.count;
  }

  // Fails unless exactly the whole groups are stored.
  std::vector<float4> read(TableLayout layout, const Line& line) const {
    // Serves both layouts, as the number of pixels in the buffer and as the floats from one
    // channel plane to the next. For a count of 5 it is 16: planar channel c starts at float 16c +
    // 4, and interleaved pixels start at float 16, which is pixel 4.
    const int plane = line.stored() + 8;  // four pixels of padding at each end
    std::vector<float4> buffer(plane, float4{} + unwritten);
    auto* out = reinterpret_cast<float*>(buffer.data());
    const bool planar = layout == TableLayout::transposed;
    const int result =
        planar ? library.find(transposed::read_array_2d_ff, sampler)(
                     &image.descriptor, line.origin, line.step, line.start, line.count, out + 4,
                     out + plane + 4, out + 2 * plane + 4, out + 3 * plane + 4)
               : library.find(interleaved::read_array_2d_ff, sampler)(
                     &image.descriptor, line.origin, line.step, line.start, line.count, out + 16);
    EXPECT_EQ(result, 0);

    std::vector<float4> pixels(line.stored());
    int misplaced = 0;
    for (int i = 0; i < plane; ++i) {
      const bool padding = i < 4 || i >= plane - 4;
      for (int channel = 0; channel < 4; ++channel) {
        const float value = out[planar ? channel * plane + i : 4 * i + channel];
        // Counts both faults at once: a padding float that was overwritten and a pixel float that
        // was left alone.
        misplaced += (value == unwritten) != padding;
        if (!padding) pixels[i - 4][channel] = value;
      }
    }
    // An ASSERT macro returns without a value and so can't be used in a function that returns the
    // pixels. The failure is recorded and the caller goes on.
    EXPECT_EQ(misplaced, 0) << describe(layout, line);
    return pixels;
  }

  float4 single(float2 at) const {
    return reference::read(image.descriptor, reference::Kind::image2d, sampler,
                           float4{at[0], at[1], 0, 0}, library.build());
  }

  // The linear read with the origin's weights and exact whole-texel steps.
  float4 stepped(const Line& line, int pixel) const {
    // For origin 0.3, step 1 and start 2, pixel 0 has centred -0.2, lower -1 and weight 0.8, which
    // puts centre at -1 + 2 + 0.5 = 1.5. The weight comes from the origin alone; taken from 0.3 +
    // 2 it would carry the rounding of that sum.
    const float2 centred = line.origin - 0.5f;
    const float2 lower{std::floor(centred[0]), std::floor(centred[1])};
    const float2 weight = centred - lower;
    const float2 centre = lower + line.step * static_cast<float>(line.start + pixel) + 0.5f;
    const auto blendRow = [&](float2 at) {
      // At texel centres the linear read gives plain texels, and this blends them by hand. Results
      // are compared by bits, so the form (b - a) * w + a matters, as does blending x before y.
      return (single(at + float2{1, 0}) - single(at)) * weight[0] + single(at);
    };
    return (blendRow(centre + float2{0, 1}) - blendRow(centre)) * weight[1] + blendRow(centre);
  }

  template <class Expected>
  void expect(TableLayout layout, const Line& line, Expected expected) const {
    using Bits = std::array<std::uint32_t, 4>;
    // One read covers the whole run; expected(i) is then asked pixel by pixel, extra pixels of the
    // last group included.
    const std::vector<float4> pixels = read(layout, line);
    // A run found to miss the image stores zeros in its extra pixels too.
    const bool blank =
        sampler.value == linearBorder.value && std::ranges::all_of(pixels, [](float4 pixel) {
          return std::bit_cast<Bits>(pixel) == Bits{};
        });
    // A blank run has its first count pixels checked all the same, so one that was blanked wrongly
    // still fails if a nonzero pixel was due.
    for (int i = 0; i < (blank ? line.count : line.stored()); ++i) {
      // Comparing bits tells -0 from +0 and lets equal NaNs match, which float equality would not.
      ASSERT_EQ(std::bit_cast<Bits>(pixels[i]), std::bit_cast<Bits>(expected(i)))
          << describe(layout, line) << ", pixel " << i;
    }
  }

  // Tells whether a position may be read without addressing. Linear filtering accepts the span
  // from the first texel centre to the last, 0.5 to 4.5 for a width of 5, while nearest is bounded
  // from below alone. A NaN fails either comparison and counts as outside.
  bool trusted(float2 at) const {
    for (int axis : {0, 1}) {
      const float size = image.descriptor.size[axis];
      const float position = sampler.normalizedCoords() ? at[axis] * size : at[axis];
      const bool inside = sampler.filterMode() == linear
                              ? position >= 0.5f && position <= size - 0.5f
                              : position > -1.0f;
      if (!inside) return false;
    }
    return true;
  }

  // Without addressing, the run is first cut short where it would leave the image.
  void expectSingleReads(Line line) const {
    const bool unbounded = sampler.addressMode() == clamp_none;
    for (int i = 0; unbounded && i < line.count; ++i) {
      // Setting the count to i also ends the loop, so the run is cut at the first pixel that isn't
      // trusted, even if later ones come back inside.
      if (!trusted(line.at(i))) line.count = i;
    }
    for (TableLayout layout : layouts) {
      expect(layout, line, [&](int i) {
        // Extra pixels beyond the cut are expected to repeat the last counted pixel. With width 5,
        // origin 0.5 and step 1, pixels 5 to 7 lie at 5.5 and beyond and must equal pixel 4. A
        // count of 0 stores nothing, so the index can't become -1.
        return single(line.at(unbounded && !trusted(line.at(i)) ? line.count - 1 : i));
      });
    }
  }
};

// Both ends are included, and high must not be below low.
int between(std::mt19937& random, int low, int high) {
  return low + static_cast<int>(random() % (high - low + 1));
}

// A value listed several times is drawn more often, which is how the lists below favour common
// steps.
float pick(std::mt19937& random, std::initializer_list<float> values) {
  return values.begin()[random() % values.size()];
}

// Stops at the first failure, since one fault fails thousands of runs.
template <class Check>
void forEveryImageAndSampler(const host::Library& library, int runs, Check check) {
  // Widths and heights of 1 leave no second texel to blend with, and the odd sizes end rows away
  // from a multiple of four.
  constexpr std::array<std::array<int, 2>, 7> sizes{
      {{1, 1}, {2, 3}, {5, 1}, {1, 9}, {13, 4}, {16, 16}, {43, 21}}};
  for (const auto& [width, height] : sizes) {
    for (Flush flush : {Flush::start, Flush::end}) {
      const GuardedImage image(width, height, 0, flush);
      for (SamplerIndex sampler : legalSamplers()) {
        // Unnormalized samplers with addressing get ten times the runs, so 40 becomes 400.
        const bool manyPaths = !sampler.normalizedCoords() && sampler.addressMode() != clamp_none;
        for (int run = 0; run < (manyPaths ? 10 * runs : runs); ++run) {
          check(Reader{library, image, sampler});
          // A failed ASSERT leaves just the function it stands in, so the loops have to look for
          // the failure themselves.
          if (testing::Test::HasFailure()) return;
        }
      }
    }
  }
}

// A run one of whose pixels lies in or near the image, so that most enter or leave it.
Line aimedLine(std::mt19937& random, const Reader& reader, float2 step, int partsOfTexel) {
  // Now and then a run longer than the batches in which some paths locate their groups.
  Line line{{}, step, between(random, -20, 20), between(random, 0, random() % 8 ? 60 : 300)};
  const bool unbounded = reader.sampler.addressMode() == clamp_none;
  const int margin = unbounded ? 0 : 2;
  // An index counted like that in Line::at, start included. Without addressing the first pixel is
  // aimed, since expectSingleReads cuts the run at the first untrusted pixel and would often leave
  // nothing of a run aimed by a later one.
  const int aimed = line.start + (unbounded ? 0 : between(random, 0, line.count));
  for (int axis : {0, 1}) {
    const int size = reader.image.descriptor.maxIndex[axis] + 1;
    // With 4 parts, size 5 and margin 2 this draws from -8 to 28, which is -2.0 to 7.0 texels.
    const int parts = between(random, -margin * partsOfTexel, (size + margin) * partsOfTexel);
    // Solves the line for its origin: to put pixel index 4 at 3.25 with step 2, the origin is 3.25
    // - 8 = -4.75. It uses the step in texels, so the division by size has to follow.
    line.origin[axis] = float(parts) / float(partsOfTexel) - step[axis] * float(aimed);
    if (reader.sampler.normalizedCoords()) {
      line.origin[axis] /= float(size);
      line.step[axis] /= float(size);
    }
  }
  return line;
}

FOR_EVERY_BUILD(ArrayTest);

TEST_P(ArrayTest, RunsOnQuarterTexelsEqualSingleReads) {
  forEveryImageAndSampler(*library, 40, [&](const Reader& reader) {
    // Positions and steps are multiples of a quarter, so unnormalized coordinates of these lengths
    // are exact and any difference comes from the path taken. Five of the eleven y steps are zero,
    // which keeps many runs on one row.
    const float2 step{pick(random, {0, 1, 1, -1, -1, 2, -2, 3, -3, 7, 0.25f, -0.75f, 1.5f, -2.25f}),
                      pick(random, {0, 0, 0, 0, -0.0f, 1, -1, 2, -3, 0.25f, -0.5f})};
    reader.expectSingleReads(aimedLine(random, reader, step, 4));
  });
}

TEST_P(ArrayTest, FractionalStepsEqualSingleReads) {
  forEveryImageAndSampler(*library, 10, [&](const Reader& reader) {
    // An odd number over 2000, between -2.4995 and 2.5005. The odd numerator keeps the step off
    // whole, half, quarter and eighth texels.
    const auto fractional = [&] { return float(2 * between(random, -2500, 2500) + 1) / 2000.0f; };
    const float2 step{fractional(), pick(random, {0, 0, 1, fractional()})};
    reader.expectSingleReads(aimedLine(random, reader, step, 9973));
  });
}

TEST_P(ArrayTest, WildRunsStayInsideAndStoreEveryPixel) {
  const auto wild = [&] {
    // The magnitudes run from zero and a denormal past the ranges of exact floats and of 32-bit
    // integers to infinity and NaN.
    return pick(random, {1, -1}) *
           pick(random, {0,    0,       0,       0.5f,    1,           1,        1,
                         2,    2.75f,   44,      1e-40f,  0x1p23f - 1, 0x1p24f,  0x1p28f,
                         1e9f, 0x1p30f, 0x1p31f, 0x1p32f, 3e38f,       infinity, notANumber});
  };
  // At the two extremes and around 2^24 and 2^28, adding pixel numbers to the start overflows an
  // int or is lost in a float.
  constexpr std::array starts{
      0, 0, 0, -5, 1 << 22, 1 << 24, 1 << 28, -(1 << 28), INT32_MAX - 2, INT32_MIN};
  forEveryImageAndSampler(*library, 40, [&](const Reader& reader) {
    // Without addressing nothing would bring such coordinates back into the image.
    if (reader.sampler.addressMode() == clamp_none) return;
    const Line line{float2{wild(), wild()}, float2{wild(), wild()},
                    starts[random() % starts.size()], between(random, 0, 24)};
    // The pixels are dropped: read() itself checks the return value and that exactly the whole
    // groups were stored.
    for (TableLayout layout : layouts) reader.read(layout, line);
  });
}

// Guarded images also hold junk in lanes 2 and 3, which must not blank a run.
TEST_P(ArrayTest, AwkwardRunsEqualSingleReads) {
  // Several cases depend on how floats round. From index 2048 on, 0.9999 + index rounds up to the
  // next whole number, while below it the sum stays short of it, so that run skips a texel
  // halfway. In the last case -0.49999997 - 0.5 rounds to exactly -1, and the row below it is then
  // 0 with nothing left of the fraction.
  const struct {
    const char* name;
    SamplerIndex sampler;
    int width, height;
    // In the huge origin cases 44 * 6100802 = 268435288 nearly cancels 2^28 = 268435456. Floats of
    // that size are 16 apart, so the rounding of the product shifts the run by whole texels.
    Line line;
  } cases[] = {
      {"columns beyond 32 bits", linearEdge, 16, 16, {{0.5f, 0.5f}, {1e9f, 1}, 0, 4}},
      {"columns beyond 32 bits", linearBorder, 16, 16, {{0.5f, 0.5f}, {1e9f, 1}, 0, 4}},
      {"huge origin", linearEdge, 8, 1, {{-0x1p28f, 0.5f}, {44, 0}, 6100802, 8}},
      {"huge origin", linearBorder, 8, 1, {{-0x1p28f, 0.5f}, {44, 0}, 6100802, 8}},
      {"unit steps past 2^24", nearestBorder, 16, 2, {{-16777208.0f, 0.5f}, {1, 0}, 16777210, 16}},
      {"infinite row", linearEdge, 16, 16, {{2.5f, -infinity}, {0.5f, 0}, 0, 4}},
      {"repeated indices", nearestBorder, 4, 1, {{-0x1p28f, 0.5f}, {1, 0}, 1 << 28, 64}},
      {"rounding to next texel", nearestBorder, 4096, 1, {{0.9999f, 0.5f}, {1, 0}, 2040, 16}},
      {"NaN x step", nearestBorder, 16, 2, {{0.5f, 0.5f}, {notANumber, 0}, 0, 8}},
      {"NaN y step", nearestBorder, 16, 2, {{0.5f, 0.5f}, {1, notANumber}, 0, 8}},
      {"extra pixels", {unnormalized, linear, clamp_none}, 5, 1, {{0.5f, 0.5f}, {1, 0}, 0, 5}},
      {"row rounds to -1", linearBorder, 16, 4, {{0.5f, -0.49999997f}, {1, 0}, 0, 12}},
  };
  for (const auto& [name, sampler, width, height, line] : cases) {
    SCOPED_TRACE(name);
    for (Flush flush : {Flush::start, Flush::end}) {
      const GuardedImage image(width, height, 0, flush);
      Reader{*library, image, sampler}.expectSingleReads(line);
    }
  }
}

TEST_P(ArrayTest, PixelIndexDriftsBeyondExactFloats) {
  // Adding 4 no longer moves an index of 2^27, so the run stands still.
  const GuardedImage image(64, 2, 0, Flush::end);
  // 2^27 * 0.0625 = 2^23 cancels the origin, so all 64 pixels sample x = 0. An exact index would
  // have carried the last one to 63 * 0.0625 = 3.9375.
  const Line line{{-0x1p23f, 0.5f}, {0.0625f, 0}, 1 << 27, 64};
  for (SamplerIndex sampler : legalSamplers()) {
    if (sampler.normalizedCoords() || sampler.addressMode() == clamp_none) continue;
    const Reader reader{*library, image, sampler};
    for (TableLayout layout : layouts) {
      reader.expect(layout, line, [&](int) { return reader.single(float2{0, 0.5f}); });
    }
  }
}

TEST_P(ArrayTest, LinearEdgeReadLimitsItsOrigin) {
  const GuardedImage image(8, 2, 0, Flush::end);
  const Reader reader{*library, image, linearEdge};
  // The origin that larger or unusable ones are held to. Pixel 4 then lands on 2^30 - 4 * 2^28 =
  // 0, so the run crosses the image from right to left; from an unlimited 2^32 all eight pixels
  // would stay beyond the right edge.
  const Line limited{{0x1p30f, 0.5f}, {-0x1p28f, 0.25f}, 0, 8};
  for (float x : {0x1p32f, infinity, notANumber}) {
    for (TableLayout layout : layouts) {
      reader.expect(layout, {{x, 0.5f}, limited.step, 0, 8},
                    [&](int i) { return reader.single(limited.at(i)); });
    }
  }
}

// Sums with 0.3 round, so the weights tell an interior group from one read by its coordinates.
TEST_P(ArrayTest, InteriorGroupsTakeTheirWeightsFromTheOrigin) {
  const struct {
    const char* name;
    int width;
    float2 step;
    int start;
    // The ends are exclusive. In the first case pixel i blends columns i + 1 and i + 2, so group 2
    // reaches column 13 of a 13-wide image. The transposed layout still counts that group as
    // interior and the interleaved one does not. With width 12 the same group is two columns over
    // and neither counts it.
    int firstInterior, interleavedEnd, transposedEnd;  // in groups
  } cases[] = {
      {"right, far edge one column short", 13, {1, 0}, 2, 0, 2, 3},
      {"right, the same after an odd group", 17, {1, 0}, 2, 0, 3, 4},
      {"right, far edge two columns short", 12, {1, 0}, 2, 0, 2, 2},
      {"right, far edge in the first group", 5, {1, 0}, 2, 0, 0, 0},
      {"right, entering", 16, {1, 0}, -7, 2, 5, 6},
      {"left, far edge after one group", 40, {-1, 0}, -7, 0, 1, 1},
      {"left, far edge after two groups", 40, {-1, 0}, -11, 0, 2, 3},
      {"left, far edge after three groups", 40, {-1, 0}, -15, 0, 3, 3},
      {"left, far edge after four groups", 40, {-1, 0}, -19, 0, 4, 5},
      {"two columns", 20, {2, 0}, 1, 0, 2, 2},
      {"three columns leftward", 40, {-3, 0}, -12, 0, 3, 3},
      {"sloped", 40, {1, 1}, 2, 0, 6, 6},
      {"sloped backwards", 40, {-1, -1}, -30, 0, 6, 6},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const GuardedImage image(test.width, 40, 0, Flush::end);
    const Line line{{0.3f, 1.3f}, test.step, test.start, 24};
    for (SamplerIndex sampler : {linearEdge, linearBorder}) {
      const Reader reader{*library, image, sampler};
      for (TableLayout layout : layouts) {
        const int end =
            layout == TableLayout::transposed ? test.transposedEnd : test.interleavedEnd;
        reader.expect(layout, line, [&](int i) {
          // Groups before firstInterior or from end on must take their weights from their own
          // rounded coordinates.
          const bool interior = i / 4 >= test.firstInterior && i / 4 < end;
          return interior ? reader.stepped(line, i) : reader.single(line.at(i));
        });
      }
    }
  }
}

TEST_P(ArrayTest, FarEdgeGroupAboveTheBorderRowIsNotInterior) {
  const GuardedImage image(13, 4, 0, Flush::end);
  const Reader reader{*library, image, linearBorder};
  // y = 4.25 blends rows 3 and 4, and row 4 is past the last one. The columns are those of the
  // 13-wide case above, but here the third group is expected from its coordinates in both layouts.
  const Line line{{0.3f, 4.25f}, {1, 0}, 2, 24};
  for (TableLayout layout : layouts) {
    reader.expect(layout, line, [&](int i) {
      return i < 8 ? reader.stepped(line, i) : reader.single(line.at(i));
    });
  }
}

TEST_P(ArrayTest, RunWritesStoreExactlyTheirPixels) {
  constexpr int width = 21;
  // Floats per channel plane, which must be at least width to hold the longest run.
  constexpr int plane = 24;
  for (TableLayout layout : layouts) {
    const bool planar = layout == TableLayout::transposed;
    for (int count = 0; count <= width; ++count) {
      // Puts the run against the left edge, in the middle and against the right edge.
      for (int first : {0, (width - count) / 2, width - count}) {
        const GuardedImage image(width, 3, 0, Flush::end);
        // Serves as the record of untouched texels, which relies on two images built alike
        // starting with the same contents.
        const GuardedImage before(width, 3, 0, Flush::end);
        alignas(16) std::array<float, 4 * plane> colors;
        for (float& color : colors) {
          // Mixes in quarters, whose halves test ties, and negative, too large, infinite and NaN
          // colors, which need clamping.
          color = pick(random, {float(random()), float(random() % 4096) / 4, float(random() % 999),
                                -1.5f, 0x1p31f, 0x1p32f, infinity, notANumber});
        }
        const float* source = colors.data();
        const int row = count % 3;
        // A run write reports success with 1, where an array read returns 0.
        ASSERT_EQ(1, planar ? library->find(transposed::write_array_2d_fi)(
                                  &image.descriptor, first, row, count, source, source + plane,
                                  source + 2 * plane, source + 3 * plane)
                            : library->find(interleaved::write_array_2d_fi)(
                                  &image.descriptor, first, row, count, source));
        for (int y = 0; y < 3; ++y) {
          for (int x = 0; x < width; ++x) {
            const int i = x - first;
            // Outside the run i may be negative, so colors is indexed only where this holds.
            const bool written = y == row && i >= 0 && i < count;
            for (int channel = 0; channel < 4; ++channel) {
              const int offset = planar ? channel * plane + i : 4 * i + channel;
              const std::uint32_t expected =
                  written ? reference::toChannel(colors[offset]) : before.texel(x, y)[channel];
              const std::uint32_t actual = image.texel(x, y)[channel];
              ASSERT_EQ(actual, expected) << "layout " << int(layout) << ", first " << first
                                          << ", count " << count << ", texel " << x << " " << y;
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(library->find(transposed::write8_array_2d_fi)(), 1);
}

}  // namespace
}  // namespace quadrel::test
