// What an illegal sampler leads to: a stub that traps, and whose name tells a debugger why.
// Each unit keeps its own copy of those stubs that its table uses.
#pragma once

#include "common/unit.h"

#define QUADREL_TRAP(reason)                                    \
  static void reason() asm("__illegal_sampler_mode__" #reason); \
  static void reason() { __builtin_trap(); }

namespace quadrel::QUADREL_UNIT::trap {

QUADREL_TRAP(linear_mip_filtering_is_not_a_feature_of_OpenCL_1_0)
QUADREL_TRAP(anisotropic_mip_filtering_is_not_a_feature_of_OpenCL_1_0)
QUADREL_TRAP(unknown_mip_mode)
QUADREL_TRAP(anisotropic_filtering_is_not_a_feature_of_OpenCL_1_0)
QUADREL_TRAP(unknown_filter_mode)
QUADREL_TRAP(unknown_address_mode)
QUADREL_TRAP(clamp_repeat_must_use_normalized_coords)
QUADREL_TRAP(clamp_mirrored_repeat_must_use_normalized_coords)
QUADREL_TRAP(integer_coords_may_not_use_clamp_repeat)
QUADREL_TRAP(integer_coords_may_not_use_clamp_mirrored_repeat)
QUADREL_TRAP(integer_coords_may_not_use_normalized_coords)
QUADREL_TRAP(integer_coords_must_use_nearest_filter_mode)
QUADREL_TRAP(read_imagei_and_read_imageu_must_use_nearest_filter_mode)

}  // namespace quadrel::QUADREL_UNIT::trap
