// Which samplers a block accepts. The first rule that a sampler breaks names its trap.
#pragma once

#include "scalar/traps.h"

namespace quadrel::QUADREL_UNIT {

// Settles at compile time whether a block accepts a sampler. kindOf sorts blocks by their function
// type: a ReadPixel taking int4 coordinates counts as integerCoordinates whatever its result, one
// from float4 to int4 or uint4 counts as integerResults, and the rest fall back to floats. trapFor
// then tests the sampler's modes against that kind and leaves at the first broken rule, so the
// order of its tests decides which trap a sampler with several faults gets.
enum class BlockKind : std::uint8_t { floats, integerCoordinates, integerResults };

template <class Function>
constexpr BlockKind kindOf = BlockKind::floats;
template <class Result>
constexpr BlockKind kindOf<ReadPixel<Result, int4>> = BlockKind::integerCoordinates;
template <>
inline constexpr BlockKind kindOf<ReadPixel<int4, float4>> = BlockKind::integerResults;
template <>
inline constexpr BlockKind kindOf<ReadPixel<uint4, float4>> = BlockKind::integerResults;

// The trap stub of an illegal sampler, or null for a legal one.
constexpr Slot trapFor(BlockKind kind, SamplerIndex sampler) {
  using namespace trap;
  const MipMode mip = sampler.mipMode();
  const FilterMode filter = sampler.filterMode();
  const AddressMode addressing = sampler.addressMode();
  const bool repeats = addressing == AddressMode::clamp_repeat;
  const bool mirrors = addressing == AddressMode::clamp_mirrored_repeat;

  if (mip == MipMode::linear) return linear_mip_filtering_is_not_a_feature_of_OpenCL_1_0;
  if (mip == MipMode::anisotropic) return anisotropic_mip_filtering_is_not_a_feature_of_OpenCL_1_0;
  // The two known mip modes have left by now, so this catches values that match no enumerator.
  if (mip != MipMode::none) return unknown_mip_mode;
  if (filter == FilterMode::anisotropic)
    return anisotropic_filtering_is_not_a_feature_of_OpenCL_1_0;
  // The comparison with > relies on anisotropic being the highest enumerator. The address mode
  // test below leans on clamp_mirrored_repeat in the same way.
  if (filter > FilterMode::anisotropic) return unknown_filter_mode;
  if (addressing > AddressMode::clamp_mirrored_repeat) return unknown_address_mode;

  // These tests come before the general repeat rule, so an unnormalized clamp_repeat sampler on
  // such a block gets the integer_coords trap and not clamp_repeat_must_use_normalized_coords.
  if (kind == BlockKind::integerCoordinates) {
    if (repeats) return integer_coords_may_not_use_clamp_repeat;
    if (mirrors) return integer_coords_may_not_use_clamp_mirrored_repeat;
    if (sampler.normalizedCoords()) return integer_coords_may_not_use_normalized_coords;
    if (filter == FilterMode::linear) return integer_coords_must_use_nearest_filter_mode;
  }
  if (kind == BlockKind::integerResults && filter == FilterMode::linear) {
    return read_imagei_and_read_imageu_must_use_nearest_filter_mode;
  }
  if (repeats && !sampler.normalizedCoords()) return clamp_repeat_must_use_normalized_coords;
  if (mirrors && !sampler.normalizedCoords())
    return clamp_mirrored_repeat_must_use_normalized_coords;
  return nullptr;
}

}  // namespace quadrel::QUADREL_UNIT
