// Single-pixel reads and writes against the reference, and hand-computed cases that pin both.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "tests/reference.h"
#include "tests/support.h"

namespace quadrel::test {
namespace {

using namespace transposed;
using reference::Kind;
using enum AddressMode;
using enum Coordinates;
constexpr FilterMode nearest = FilterMode::nearest;
constexpr FilterMode linear = FilterMode::linear;

FOR_EVERY_BUILD(SinglePixel);

// The bits of each lane, with all NaNs made alike.
template <class Vector>
std::array<std::uint32_t, 4> bitsOf(Vector vector) {
  // Zeros keep their sign, so -0 and +0 differ. Lanes of an integer vector are never NaN and pass
  // through unchanged.
  auto bits = std::bit_cast<std::array<std::uint32_t, 4>>(vector);
  for (int lane = 0; lane < 4; ++lane) {
    if (std::isnan(vector[lane])) bits[lane] = 0x7FC00000;
  }
  return bits;
}

// A third of the results are raw bit patterns; the rest are an edge value with either sign. The
// edges include the smallest subnormal, the last float below 1, and 8388607.5, the largest float
// that still has a fraction.
float wildFloat(std::mt19937& random) {
  constexpr std::array edges{0.0f,    0x1p-149f,  0x1p-25f, 0x1p-24f, 0x1.fffffep-1f,
                             1.0f,    0x1p23f,    0x1p31f,  3e9f,     0x1p32f,
                             0x1p33f, 8388607.5f, 3e38f,    INFINITY, NAN};
  if (random() % 3 == 0) return std::bit_cast<float>(static_cast<std::uint32_t>(random()));
  const float edge = edges[random() % edges.size()];
  return random() % 2 == 0 ? edge : -edge;
}

int wildInt(std::mt19937& random) {
  constexpr std::array edges{INT32_MIN, -1, 0, INT32_MAX};
  return random() % 2 == 0 ? edges[random() % edges.size()] : static_cast<int>(random());
}

// Any coordinate that the sampler allows on an axis, often on a texel's centre or edge.
float floatOnAxis(std::mt19937& random, SamplerIndex sampler, float size) {
  const float scale = sampler.normalizedCoords() ? size : 1.0f;
  while (true) {
    // Spans about one image size beyond each side. Half of the draws are then replaced by one
    // inside the image.
    float position = std::uniform_real_distribution(-size - 1, 2 * size + 1)(random);
    if (random() % 2 == 0) position = std::uniform_real_distribution(0.0f, size)(random);
    // Rounds to a multiple of a half, so 1.3 becomes 1.5. On an axis of size 1, linear clamp_none
    // accepts only 0.5, and without this rounding the loop would hardly ever end.
    if (random() % 2 == 0) position = std::round(position * 2) / 2;
    const float coordinate = random() % 6 == 0 ? wildFloat(random) : position / scale;
    if (sampler.addressMode() != clamp_none) return coordinate;
    // Judges the product that a read will form, because the division may have rounded and a wild
    // float ignored the range altogether.
    position = coordinate * scale;
    // Written as a negation so that NaN is kept. A nearest read without addressing must cope with
    // anything above -1, even far past the end.
    if (sampler.filterMode() == nearest && !(position <= -1)) return coordinate;
    // Within these limits, both neighbours of a linear read lie inside the image.
    if (position >= 0.5f && position <= size - 0.5f) return coordinate;
  }
}

int intOnAxis(std::mt19937& random, SamplerIndex sampler, int size) {
  if (sampler.addressMode() == clamp_none) return static_cast<int>(random() % size);
  // Mostly -1 to size, which is one step past either end.
  return random() % 6 == 0 ? wildInt(random) : static_cast<int>(random() % (size + 2)) - 1;
}

template <class Coordinate>
Coordinate randomCoordinate(std::mt19937& random, const ImageDescriptor& image, Kind kind,
                            SamplerIndex sampler) {
  // Lanes that are no axis, such as the layer or an unused lane, may hold any value whatever the
  // sampler's mode, so they are drawn under the most permissive one.
  const SamplerIndex anywhere(unnormalized, nearest, clamp_edge);
  Coordinate coordinate{};
  for (int lane = 0; lane < 4; ++lane) {
    // Lane 1 stays zero for one-row kinds, because the model's nearest read addresses y for them
    // as well.
    if (lane == 1 && (kind == Kind::image1d || kind == Kind::image1dArray)) continue;
    const bool isAxis = lane < (kind == Kind::image3d ? 3 : 2);
    const int size = std::max(image.maxIndex[lane] + 1, 1);
    if constexpr (std::is_same_v<Coordinate, int4>) {
      coordinate[lane] = intOnAxis(random, isAxis ? sampler : anywhere, size);
    } else {
      coordinate[lane] = floatOnAxis(random, isAxis ? sampler : anywhere, static_cast<float>(size));
    }
  }
  return coordinate;
}

template <class Result, class Coordinate>
Result expectedRead(const ImageDescriptor& image, Kind kind, SamplerIndex sampler,
                    Coordinate coordinate, host::Build build) {
  // Only float reads at float coordinates can filter. Every other pair takes the nearest texel and
  // converts it.
  if constexpr (std::is_same_v<Result, float4> && std::is_same_v<Coordinate, float4>) {
    return reference::read(image, kind, sampler, coordinate, build);
  } else {
    uint4 texel = reference::nearestTexel(image, kind, sampler, coordinate);
    if constexpr (std::is_same_v<Result, int4>) {
      // Signed results saturate: a channel of 0x80000000 reads as 0x7FFFFFFF, where a plain
      // conversion would turn negative.
      for (int lane = 0; lane < 4; ++lane) texel[lane] = std::min(+texel[lane], 0x7FFFFFFFu);
    }
    return __builtin_convertvector(texel, Result);
  }
}

template <class Result, class Coordinate>
void compareReads(const host::Library& library, std::mt19937& random, Kind kind,
                  Block<layout, ReadPixel<Result, Coordinate>> block) {
  constexpr bool intCoordinates = std::is_same_v<Coordinate, int4>;
  // Blocks with integer coordinates or integer results get no linear sampler, and the loop below
  // skips those combinations.
  constexpr bool nearestOnly = intCoordinates || !std::is_same_v<Result, float4>;
  const bool oneRow = kind == Kind::image1d || kind == Kind::image1dArray;
  const bool oneSlice = kind == Kind::image1d || kind == Kind::image2d;
  for (int4 extent : {int4{1, 1, 1}, int4{2, 7, 2}, int4{5, 3, 4}, int4{256, 2, 3}}) {
    for (Flush flush : {Flush::start, Flush::end}) {
      // One-row kinds get a height of 1, and kinds without slices or layers a depth of 0.
      const GuardedImage guarded(extent[0], oneRow ? 1 : extent[1], oneSlice ? 0 : extent[2],
                                 flush);
      const ImageDescriptor& image = guarded.descriptor;
      for (SamplerIndex sampler : legalSamplers()) {
        if (nearestOnly && sampler.filterMode() == linear) continue;
        // Integer coordinates count texels, so a normalized sampler has no meaning for them.
        if (intCoordinates && sampler.normalizedCoords()) continue;
        for (int trial = 0; trial < 200; ++trial) {
          const auto at = randomCoordinate<Coordinate>(random, image, kind, sampler);
          ASSERT_EQ(bitsOf(library.find(block, sampler)(&image, at)),
                    bitsOf(expectedRead<Result>(image, kind, sampler, at, library.build())))
              << "block " << block.first << ", sampler " << +sampler.value << ", width "
              << extent[0] << ", at " << at[0] << ", " << at[1] << ", " << at[2];
        }
      }
    }
  }
}

TEST_P(SinglePixel, ReadsMatchTheReference) {
  // The blocks have different types, so they are unfolded at compile time instead of looped over.
  // A failed ASSERT ends only its own block, and the others still run.
  const auto compare = [&](Kind kind, auto... blocks) {
    (compareReads(*library, random, kind, blocks), ...);
  };
  compare(Kind::image1d, read_1d_ff);
  compare(Kind::image1dArray, read_1d_arr_ff);
  compare(Kind::image2d, read_2d_ff, read_2d_fi, read_2d_if, read_2d_ii, read_2d_uf, read_2d_ui);
  compare(Kind::image3d, read_3d_ff, read_3d_fi, read_3d_if, read_3d_ii, read_3d_uf, read_3d_ui);
  compare(Kind::image2dArray, read_2d_arr_ff, read_2d_arr_fi, read_2d_arr_if, read_2d_arr_ii,
          read_2d_arr_uf, read_2d_arr_ui);
}

template <class Color, class Coordinate>
void compareWrites(const host::Library& library, std::mt19937& random,
                   SingleSlot<layout, WritePixel<Color, Coordinate>> slot) {
  constexpr int width = 5, height = 3, depth = std::is_same_v<Coordinate, int4> ? 2 : 1;
  for (Flush flush : {Flush::start, Flush::end}) {
    const GuardedImage image(width, height, depth, flush), expected(width, height, depth, flush);
    for (int trial = 0; trial < 500; ++trial) {
      // 5, 3 and 2 share no factor, so any 30 trials in a row visit each texel of the 3D image
      // once.
      const int x = trial % width, y = trial % height, z = trial % depth;
      Color color{};
      for (int lane = 0; lane < 4; ++lane) {
        if constexpr (std::is_same_v<Color, float4>) {
          // Half of the channels are wild. The others are multiples of 0.25 below 16, where ties
          // between integers are common.
          color[lane] = random() % 2 == 0 ? wildFloat(random) : float(random() % 64) / 4;
          expected.texel(x, y, z)[lane] = reference::toChannel(color[lane]);
        } else {
          color[lane] = wildInt(random);
          // A negative signed channel stores zero. With an unsigned Color the same bits are a
          // large positive number and are kept.
          expected.texel(x, y, z)[lane] = color[lane] > 0 ? color[lane] : 0;
        }
      }
      Coordinate at{x, y};
      // The fourth lane is random to show that a write ignores it.
      if constexpr (depth > 1) at = int4{x, y, z, wildInt(random)};
      library.find(slot)(&image.descriptor, color, at);
      // Walks the rows of every slice, so row 4 is y = 1 in slice 1. The whole image is compared
      // after each write, not just the texel.
      for (int row = 0; row < height * depth; ++row) {
        ASSERT_EQ(std::memcmp(&image.texel(0, row % height, row / height),
                              &expected.texel(0, row % height, row / height), width * texelSize),
                  0)
            << "slot " << slot.index << ", trial " << trial;
      }
    }
  }
}

TEST_P(SinglePixel, WritesChangeOneTexel) {
  const auto compare = [&](auto... slots) { (compareWrites(*library, random, slots), ...); };
  compare(write_2d_fi, write_2d_ii, write_2d_ui, write_3d_fi, write_3d_ii, write_3d_ui);
}

TEST_P(SinglePixel, CopyTakesOneTexelFromAnyAlignment) {
  // The source has two texels, so even at offset 16 the copy ends exactly at its last byte.
  const GuardedImage source(2, 1, 0, Flush::end), destination(1, 1, 0, Flush::end);
  for (std::size_t offset = 0; offset <= texelSize; ++offset) {
    const char* bytes = static_cast<const char*>(source.descriptor.data) + offset;
    library->find(convert_pixel)(bytes, destination.descriptor.data);
    EXPECT_EQ(std::memcmp(bytes, destination.descriptor.data, texelSize), 0) << offset;
  }
}

TEST_P(SinglePixel, HandComputedReads) {
  // Texel (x, y, z) holds 16 * (x + 1) + 100 * y + 1000 * z.
  const GuardedImage image(4, 2, 4, Flush::end);
  for (int index = 0; index < 32; ++index) {
    const int x = index % 4, y = index / 4 % 2, z = index / 8;
    // Adding a scalar to a vector fills all four channels, so one number describes a whole pixel.
    image.texel(x, y, z) = uint4{} + std::uint32_t(16 * (x + 1) + 100 * y + 1000 * z);
  }
  const float infiniteBorder = GetParam() == host::Build::SSE3 ? NAN : 0;
  // Each expected value is worked out by hand. For linear clamp_none at (1.75, 1), x lies a
  // quarter of the way from 32 to 48, which gives 36; y lies halfway between rows of 36 and 136,
  // which gives 86. For linear clamp at (0.25, 0), x gives 0.75 * 16 = 12 and y takes half of that
  // against the border, leaving 6.
  const struct {
    SamplerIndex sampler;
    float4 at;
    float expected;
    Kind kind = Kind::image2d;
  } cases[] = {
      {{unnormalized, nearest, clamp_none}, {-0.5f, NAN}, 116},
      {{unnormalized, nearest, clamp_edge}, {NAN, -INFINITY}, 64},
      {{unnormalized, nearest, clamp}, {-0.0f, 1.9f}, 116},
      {{unnormalized, nearest, clamp}, {-1e-30f, 0}, 0},
      {{normalized, nearest, clamp}, {1, 0}, 0},
      {{normalized, nearest, clamp_repeat}, {-0.25f, -0x1p-25f}, 64},
      {{normalized, nearest, clamp_repeat}, {3e9f, NAN}, 16},
      {{normalized, nearest, clamp_mirrored_repeat}, {1.5f, 3}, 148},
      {{unnormalized, linear, clamp_none}, {1.75f, 1}, 86},
      {{unnormalized, linear, clamp_edge}, {NAN, 0.25f}, 64},
      {{unnormalized, linear, clamp}, {0.25f, 0}, 6},
      {{unnormalized, linear, clamp}, {3.75f, 0.5f}, 48},
      {{unnormalized, linear, clamp}, {NAN, 0.5f}, NAN},
      {{unnormalized, linear, clamp}, {NAN, -5}, 0},
      {{unnormalized, linear, clamp}, {INFINITY, 0.5f}, infiniteBorder},
      {{normalized, linear, clamp_repeat}, {0.0625f, 0.25f}, 28},
      {{normalized, linear, clamp_repeat}, {INFINITY, -0x1p-25f}, 90},
      {{normalized, linear, clamp_mirrored_repeat}, {-0.25f, 1}, 124},
      {{unnormalized, linear, clamp_edge}, {1.75f, 1.5f, 2.25f}, 1886, Kind::image3d},
      {{normalized, linear, clamp}, {0.125f, 0.25f, 2.5f}, 2016, Kind::image2dArray},
      {{normalized, nearest, clamp_repeat}, {0, 0, 1.5f}, 2016, Kind::image2dArray},
      {{unnormalized, nearest, clamp}, {0, 0, NAN}, 3016, Kind::image2dArray},
      {{unnormalized, linear, clamp}, {NAN, 0.5f}, 0, Kind::image1d},
      {{unnormalized, linear, clamp}, {0.25f, 0, 1}, 762, Kind::image1dArray},
  };
  // Indexed by kind, so the order must follow the enumerators of Kind.
  constexpr std::array blockOfKind{read_1d_ff, read_2d_ff, read_3d_ff, read_1d_arr_ff,
                                   read_2d_arr_ff};
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    const auto expected = bitsOf(float4{} + test.expected);
    const auto read = library->find(blockOfKind[std::size_t(test.kind)], test.sampler);
    // The library and the model are each held to the hand-computed value, so an error that they
    // share cannot go unnoticed.
    EXPECT_EQ(bitsOf(read(&image.descriptor, test.at)), expected);
    EXPECT_EQ(
        bitsOf(reference::read(image.descriptor, test.kind, test.sampler, test.at, GetParam())),
        expected);
  }
}

TEST(Reference, FloatWritesRoundToEvenAndSaturate) {
  // 0x1.fffffep31 is the largest float below 2^32 and is stored exactly. Saturation starts at 2^32
  // itself.
  const std::pair<float, std::uint32_t> cases[] = {{NAN, 0},
                                                   {-1, 0},
                                                   {0.5f, 0},
                                                   {1.5f, 2},
                                                   {2.5f, 2},
                                                   {0x1.fffffep31f, 0xFFFFFF00},
                                                   {0x1p32f, 0xFFFFFFFF}};
  for (const auto& [value, stored] : cases) EXPECT_EQ(reference::toChannel(value), stored) << value;
}

}  // namespace
}  // namespace quadrel::test
