/*
 * Reserves one inaccessible mapping per image, then opens just the pages that hold texels, so a
 * read or write that strays past them faults at once. The descriptor is filled before the texels
 * because `texel` finds its address through it. The sampler list is independent of the images.
 */
#include "tests/support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace quadrel::test {
namespace {

// Small values stay exact through a blend, middling ones round, and large ones saturate an int.
std::uint32_t randomChannel(std::mt19937& random) {
  // Zero stands twice, so half the channels keep all 32 bits; 7 leaves 25 bits, one more than a
  // float's significand, and 22 leaves at most 1023.
  constexpr std::array shifts{0, 0, 7, 22};
  const auto bits = static_cast<std::uint32_t>(random());
  return bits >> shifts[random() % shifts.size()];
}

}  // namespace

GuardedImage::GuardedImage(int width, int height, int depth, Flush flush) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const int slices = std::max(depth, 1);
  const std::size_t rowBytes = width * texelSize;
  // Rounds up to whole pages: with 4096-byte pages, 80 bytes become 4096 and the pitch 8192.
  const std::size_t mappedRowBytes = (rowBytes + page - 1) / page * page;
  const std::size_t rowPitch = mappedRowBytes + page;
  // A whole unmapped row parts the slices, and a whole unmapped slice lies at each end.
  const std::size_t slicePitch = (height + 1) * rowPitch;
  bytes_ = (slices + 2) * slicePitch;
  mapping_ = mmap(nullptr, bytes_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping_ == MAP_FAILED) throw std::system_error(errno, std::generic_category(), "mmap");

  char* firstRow = static_cast<char*>(mapping_) + slicePitch;
  // Flush::end shifts the data right, so the last texel of a row ends where the unmapped page
  // begins.
  descriptor = host::describe({.width = width,
                               .height = height,
                               .depth = slices,
                               .rowPitch = height == 1 ? 0 : static_cast<std::int64_t>(rowPitch),
                               .slicePitch = static_cast<std::int64_t>(slicePitch)},
                              firstRow + (flush == Flush::end ? mappedRowBytes - rowBytes : 0));
  for (int lane = depth == 0 ? 2 : 3; lane < 4; ++lane) {
    descriptor.maxIndex[lane] = -7;
    descriptor.size[lane] = -1.0f;
  }

  // `flush` stays out of the seed, so both variants of a size hold equal texels.
  std::mt19937 random(width * 31 + height * 7 + depth);
  for (int z = 0; z < slices; ++z) {
    for (int y = 0; y < height; ++y) {
      char* row = firstRow + z * slicePitch + y * rowPitch;
      // mprotect needs a page-aligned address, hence `firstRow` and not the possibly shifted
      // `descriptor.data`.
      if (mprotect(row, mappedRowBytes, PROT_READ | PROT_WRITE) != 0) {
        throw std::system_error(errno, std::generic_category(), "mprotect");
      }
      for (int x = 0; x < width; ++x) {
        texel(x, y, z) = uint4{randomChannel(random), randomChannel(random), randomChannel(random),
                               randomChannel(random)};
      }
    }
  }
}

GuardedImage::~GuardedImage() { munmap(mapping_, bytes_); }

uint4& GuardedImage::texel(int x, int y, int z) const {
  char* row =
      static_cast<char*>(descriptor.data) + y * descriptor.rowPitch + z * descriptor.slicePitch;
  return reinterpret_cast<uint4*>(row)[x];
}

std::vector<SamplerIndex> legalSamplers() {
  using enum AddressMode;
  std::vector<SamplerIndex> samplers;
  for (FilterMode filter : {FilterMode::nearest, FilterMode::linear}) {
    for (AddressMode mode : {clamp_none, clamp, clamp_edge}) {
      samplers.emplace_back(Coordinates::unnormalized, filter, mode);
    }
    // Repeating modes need normalized coordinates, which gives 2 * (3 + 5) samplers.
    for (AddressMode mode : {clamp_none, clamp, clamp_edge, clamp_repeat, clamp_mirrored_repeat}) {
      samplers.emplace_back(Coordinates::normalized, filter, mode);
    }
  }
  return samplers;
}

}  // namespace quadrel::test
