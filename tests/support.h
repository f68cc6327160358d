// What the tests share: a fixture for each build, and images that fault on a stray access.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

#include "host/image.h"
#include "host/library.h"

namespace quadrel::test {

class BuildTest : public testing::TestWithParam<host::Build> {
 protected:
  void SetUp() override {
    if (!host::processorSupports(GetParam())) GTEST_SKIP() << "the processor lacks this build";
    library.emplace(QUADREL_LIBRARY_PATH, GetParam());
  }

  std::optional<host::Library> library;
  std::mt19937 random{1};
};

#define FOR_EVERY_BUILD(Suite)                                          \
  using Suite = BuildTest;                                              \
  INSTANTIATE_TEST_SUITE_P(, Suite, testing::ValuesIn(host::allBuilds), \
                           [](const auto& test) { return host::nameOf(test.param); })

// Which end of every row touches an unmapped page.
enum class Flush : bool { start, end };

// Seeded random texels, with unmapped pages between the rows and round the slices. The lanes of
// the descriptor that are no axis hold junk: lane 3, and lane 2 when `depth` is 0 (a 2D image).
class GuardedImage {
 public:
  GuardedImage(int width, int height, int depth, Flush flush);
  GuardedImage(const GuardedImage&) = delete;
  GuardedImage& operator=(const GuardedImage&) = delete;
  ~GuardedImage();

  uint4& texel(int x, int y = 0, int z = 0) const;

  ImageDescriptor descriptor;

 private:
  void* mapping_;
  std::size_t bytes_;
};

// The 16 samplers that are legal with float coordinates and float results.
std::vector<SamplerIndex> legalSamplers();

}  // namespace quadrel::test
