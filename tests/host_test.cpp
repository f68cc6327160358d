// The library checks nothing, so the host layer must refuse bad input and say what is wrong.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "host/image.h"
#include "host/library.h"

namespace quadrel::host {
namespace {

// Passes only when the action throws an Error, or a type derived from it, whose message contains
// the words. The checks are non-fatal, so one failed refusal does not hide the ones after it.
template <class Error, class Action>
void expectError(const std::string& words, Action action) {
  try {
    action();
    ADD_FAILURE() << "expected an error about: " << words;
  } catch (const Error& error) {
    EXPECT_PRED_FORMAT2(testing::IsSubstring, words, error.what());
  }
}

TEST(Host, NamesWhatItCannotFind) {
  expectError<std::runtime_error>("cannot load ./absent.so", [] { return Library("./absent.so"); });
  // The maths library does load, so this error has to come from the search for the table.
  expectError<std::runtime_error>("no table __FunctionTable_", [] { return Library("libm.so.6"); });
  expectError<std::runtime_error>("'AVX2'", [] { return buildNamed("AVX2"); });
  expectError<std::runtime_error>(
      "slot 1027", [] { return Library(QUADREL_LIBRARY_PATH).slot(interleaved::layout, 1027); });
}

TEST(Host, RefusesABuildThatTheProcessorLacks) {
  if (processorSupports(Build::AVX10)) GTEST_SKIP() << "needs a processor without AVX";
  expectError<std::runtime_error>("cannot run the AVX10",
                                  [] { return Library(QUADREL_LIBRARY_PATH, Build::AVX10); });
}

TEST(Host, RefusesShapesOutsideTheContract) {
  // Each entry pairs a word that the message must contain with a shape that is wrong in that
  // field. A row pitch of 24 has room for one 16-byte texel but is no multiple of 16.
  const std::pair<const char*, Shape> cases[] = {
      {"width", {.width = 0}},
      {"width", {.width = maxExtent + 1}},
      {"height", {.width = 1, .height = -1}},
      {"depth", {.width = 1, .depth = maxExtent + 1}},
      {"row pitch", {.width = 1, .height = 2, .rowPitch = 24}},
      {"row pitch", {.width = 1, .height = 2, .rowPitch = -16}},
      {"slice pitch", {.width = 1, .depth = 2, .slicePitch = std::int64_t{1} << 32}},
  };
  uint4 texel{};
  for (const auto& entry : cases) {
    // Both ways of making an image must refuse the shape, with the same word.
    expectError<std::invalid_argument>(entry.first, [&] { describe(entry.second, &texel); });
    expectError<std::invalid_argument>(entry.first, [&] { return Image(entry.second); });
  }
  // The largest multiple of 16 that fits in 32 bits is still accepted.
  EXPECT_NO_THROW(describe({.width = maxExtent, .height = 2, .slicePitch = 0xFFFFFFF0}, &texel));
}

TEST(Host, RefusesBadAddresses) {
  // The array starts on a 16-byte boundary, so byte 8 is misaligned wherever the array lands.
  alignas(16) std::array<char, 32> bytes{};
  expectError<std::invalid_argument>("aligned", [&] { describe({.width = 1}, &bytes[8]); });
  expectError<std::invalid_argument>("null", [] { describe({.width = 1}, nullptr); });
  expectError<std::invalid_argument>("outside", [] { Image({.width = 2}).texel(2); });
}

}  // namespace
}  // namespace quadrel::host
