// What stands in every slot, judged by the names in the library's own symbol table.
#include <dlfcn.h>
#include <link.h>
#include <sys/prctl.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tests/support.h"

namespace quadrel::test {
namespace {

// Sets how many slots a family fills, which samplers are illegal for it and which parts its
// function names have. A `single` family fills one slot; the others fill `blockSize` slots, one
// for each sampler value.
enum class Kind : std::uint8_t { floats, floats1d, integerCoordinates, integerResults, single };
using enum Kind;

struct Family {
  // The stem without the leading underscores, the sampler's part or the build suffix, which
  // `expectedName` adds.
  std::string name;
  Kind kind;
};

// In slot order.
std::vector<Family> familiesOf(TableLayout layout) {
  // Slot numbers come from counting through this list, so an entry added, dropped or moved here
  // shifts the expected slot of everything after it.
  if (layout == TableLayout::interleaved) {
    return {{"read4_2d_ff", floats},      {"read4_3d_ff", floats},       {"write4_2d_fi", single},
            {"read_array_2d_ff", floats}, {"write_array_2d_fi", single}, {"read8_2d_ff", floats},
            {"write8_2d_fi", single}};
  }
  return {
      {"read_1d_ff", floats1d},
      {"read_2d_fi", integerCoordinates},
      {"read_2d_ff", floats},
      {"read4_2d_ff", floats},
      {"read_3d_fi", integerCoordinates},
      {"read_3d_ff", floats},
      {"read4_3d_ff", floats},
      {"read_1d_arr_ff", floats1d},
      {"read_2d_arr_fi", integerCoordinates},
      {"read_2d_arr_ff", floats},
      {"write_2d_fi", single},
      {"write4_2d_fi", single},
      {"write_3d_fi", single},
      {"read_array_2d_ff", floats},
      {"write_array_2d_fi", single},
      {"read_2d_ii", integerCoordinates},
      {"read_2d_if", integerResults},
      {"read_3d_ii", integerCoordinates},
      {"read_3d_if", integerResults},
      {"read_2d_arr_ii", integerCoordinates},
      {"read_2d_arr_if", integerResults},
      {"write_2d_ii", single},
      {"write_3d_ii", single},
      {"read_2d_ui", integerCoordinates},
      {"read_2d_uf", integerResults},
      {"read_3d_ui", integerCoordinates},
      {"read_3d_uf", integerResults},
      {"read_2d_arr_ui", integerCoordinates},
      {"read_2d_arr_uf", integerResults},
      {"write_2d_ui", single},
      {"write_3d_ui", single},
      {"convert_pixel", single},
      {"read8_2d_ff", floats},
      {"write8_2d_fi", single},
      {"write8_array_2d_fi", single},
  };
}

constexpr std::array layouts{TableLayout::interleaved, TableLayout::transposed};
constexpr const char* trapPrefix = "__illegal_sampler_mode__";

// Null for a legal sampler. The first rule that matches decides.
const char* trapReason(Kind kind, unsigned sampler) {
  // The low three bits are the address mode, bit 3 marks normalized coordinates, bits 4 and 5 are
  // the filter and the rest the mip mode. Sampler 25, for example, is 16 + 8 + 1: linear,
  // normalized, clamp.
  const unsigned addressing = sampler & 7, filter = sampler >> 4 & 3, mip = sampler >> 6;
  const bool normalized = (sampler & 8) != 0;
  if (mip == 1) return "linear_mip_filtering_is_not_a_feature_of_OpenCL_1_0";
  if (mip == 2) return "anisotropic_mip_filtering_is_not_a_feature_of_OpenCL_1_0";
  if (mip == 3) return "unknown_mip_mode";
  if (filter == 2) return "anisotropic_filtering_is_not_a_feature_of_OpenCL_1_0";
  if (filter == 3) return "unknown_filter_mode";
  if (addressing > 4) return "unknown_address_mode";
  // These come before the general rules on repeating modes, so sampler 3 is refused here for its
  // integer coordinates, not below for being unnormalized. What passes is 0, 1 and 2.
  if (kind == integerCoordinates) {
    if (addressing == 3) return "integer_coords_may_not_use_clamp_repeat";
    if (addressing == 4) return "integer_coords_may_not_use_clamp_mirrored_repeat";
    if (normalized) return "integer_coords_may_not_use_normalized_coords";
    if (filter == 1) return "integer_coords_must_use_nearest_filter_mode";
  }
  if (kind == integerResults && filter == 1) {
    return "read_imagei_and_read_imageu_must_use_nearest_filter_mode";
  }
  if (addressing == 3 && !normalized) return "clamp_repeat_must_use_normalized_coords";
  if (addressing == 4 && !normalized) return "clamp_mirrored_repeat_must_use_normalized_coords";
  return nullptr;
}

// Builds the symbol name a slot should have. For `read4_2d_ff` and sampler 28 that is
// `__read4_2d_ff_normalized_linear_clamp_mirrored_repeat` plus the suffix.
std::string expectedName(const Family& family, unsigned sampler, const std::string& suffix) {
  // Trap names carry no suffix, so the stubs of different tables share a name; this is why
  // `Symbols` is a multimap.
  if (const char* reason = trapReason(family.kind, sampler))
    return std::string(trapPrefix) + reason;
  std::string name = "__" + family.name;
  if (family.name == "convert_pixel") return name + suffix;
  // A 1D image needs functions of its own only where a linear read would blend in the border.
  if (family.kind == floats1d && sampler != 17 && sampler != 25) name[name.find('1')] = '2';
  // Integer coordinates leave one legal choice of filter and normalization, so their names omit
  // both: sampler 2 gives `__read_2d_fi_clamp_edge`.
  if (family.kind != integerCoordinates && family.kind != single) {
    name += (sampler & 8) != 0 ? "_normalized" : "_unnormalized";
    name += (sampler & 16) != 0 ? "_linear" : "_nearest";
  }
  constexpr std::array modes{"_clamp_none", "_clamp", "_clamp_edge", "_clamp_repeat",
                             "_clamp_mirrored_repeat"};
  // `trapReason` has already turned away modes above 4, so `at` stays in range. A `single` family
  // comes here with sampler 0 and ends in `_clamp_none`.
  return name + modes.at(sampler & 7) + suffix;
}

using Symbols = std::multimap<std::string, Slot>;

// The functions are not exported, so dlsym cannot find them: their names come from the file.
Symbols functionsOf(const host::Library& library) {
  Dl_info loaded{};
  // Any address inside the library would do to find its path and load base; slot 0 is at hand. On
  // failure the map is empty, and the lookups by name then fail their tests.
  if (dladdr(reinterpret_cast<void*>(library.slot(layouts[0], 0)), &loaded) == 0) return {};
  std::ostringstream contents;
  contents << std::ifstream(loaded.dli_fname, std::ios::binary).rdbuf();
  const std::string file = contents.str();
  const auto* header = reinterpret_cast<const ElfW(Ehdr)*>(file.data());
  const auto* sections = reinterpret_cast<const ElfW(Shdr)*>(&file[header->e_shoff]);

  Symbols functions;
  for (const auto* section = sections; section != sections + header->e_shnum; ++section) {
    // The full symbol table includes local functions. A stripped library has none, which leaves
    // the map empty.
    if (section->sh_type != SHT_SYMTAB) continue;
    // `sh_link` is the index of the section that holds this table's strings.
    const char* names = &file[sections[section->sh_link].sh_offset];
    const auto* symbols = reinterpret_cast<const ElfW(Sym)*>(&file[section->sh_offset]);
    for (std::size_t i = 0; i < section->sh_size / sizeof *symbols; ++i) {
      // The type sits in the low four bits in both ELF classes, so the 32-bit macro serves 64-bit
      // files too.
      if (ELF32_ST_TYPE(symbols[i].st_info) != STT_FUNC) continue;
      // In a shared object the symbol's value is relative to the load base, so the sum is
      // comparable with a slot's address.
      char* address = static_cast<char*>(loaded.dli_fbase) + symbols[i].st_value;
      functions.emplace(names + symbols[i].st_name, reinterpret_cast<Slot>(address));
    }
  }
  return functions;
}

// Reaches functions that no slot lists. The stem includes the leading underscores, and the build's
// suffix is added here. Nothing checks `Function` against the real signature, so the caller must
// name the right type; an unknown name gives null.
template <class Function>
Function* functionNamed(const host::Library& library, const std::string& stem) {
  const Symbols functions = functionsOf(library);
  const auto found = functions.find(stem + "_quadrel_" + host::nameOf(library.build()));
  return found == functions.end() ? nullptr : reinterpret_cast<Function*>(found->second);
}

// Walks the slots in the same order as the name test and must count legal ones too, or later
// indices would be off. Many samplers share a reason, and the set keeps each stub once.
std::set<Slot> trapsOf(const host::Library& library, TableLayout layout) {
  std::set<Slot> traps;
  unsigned index = 0;
  for (const Family& family : familiesOf(layout)) {
    for (unsigned sampler = 0; sampler < (family.kind == single ? 1 : blockSize); ++sampler) {
      if (trapReason(family.kind, sampler)) traps.insert(library.slot(layout, index));
      ++index;
    }
  }
  return traps;
}

FOR_EVERY_BUILD(Tables);

TEST_P(Tables, EverySlotHoldsTheFunctionNamedForIt) {
  const Symbols functions = functionsOf(*library);
  for (const TableLayout layout : layouts) {
    const std::string suffix = (layout == TableLayout::transposed ? "_transposed" : "") +
                               ("_quadrel_" + host::nameOf(GetParam()));
    unsigned index = 0;
    for (const Family& family : familiesOf(layout)) {
      for (unsigned sampler = 0; sampler < (family.kind == single ? 1 : blockSize); ++sampler) {
        const std::string name = expectedName(family, sampler, suffix);
        const Slot slot = library->slot(layout, index);
        // Several stubs may bear one trap name, so a match with any of them passes; the stub test
        // below checks that tables do not share them.
        const auto [first, last] = functions.equal_range(name);
        ASSERT_TRUE(
            std::any_of(first, last, [&](const auto& named) { return named.second == slot; }))
            << "slot " << index << " of table " << suffix << " is not " << name;
        ++index;
      }
    }
  }
}

// A linker that folds identical code would leave a debugger showing the wrong reason.
TEST(TrapStubs, AreDistinctForEveryReasonAndTable) {
  // Held to the end so that the library stays mapped and the addresses collected here remain
  // comparable with those from the libraries opened in the loop.
  const host::Library keepLoaded(QUADREL_LIBRARY_PATH);
  std::set<Slot> stubs;
  for (const auto& [name, address] : functionsOf(keepLoaded)) {
    if (name.starts_with(trapPrefix)) stubs.insert(address);
  }
  // `trapReason` can give 8 reasons for the interleaved table, whose families are all `floats` or
  // `single`, and 13 for the transposed one. That is 21 a build, and 63 for three builds. The
  // count comes from the file, so it holds even where the processor lacks a build.
  EXPECT_EQ(stubs.size(), 63U);
  for (const host::Build build : host::allBuilds) {
    if (!host::processorSupports(build)) continue;
    for (const TableLayout layout : layouts) {
      for (const Slot trap : trapsOf(host::Library(QUADREL_LIBRARY_PATH, build), layout)) {
        // Erasing succeeds once per stub, so a stub met again in a second table yields 0 and
        // fails.
        EXPECT_EQ(stubs.erase(trap), 1U) << host::nameOf(build) << " uses another table's stub";
      }
    }
  }
}

// Runs in the child process of a death test, so neither setting reaches the test program itself.
// The default action lets the signal kill the child, as `KilledBySignal` requires, and a process
// that is not dumpable leaves no core file.
void callWithoutCrashReport(Slot trap) {
  prctl(PR_SET_DUMPABLE, 0);
  std::signal(SIGILL, SIG_DFL);
  trap();
}

TEST_P(Tables, IllegalSamplersRaiseAnInvalidInstructionTrap) {
  for (const TableLayout layout : layouts) {
    for (const Slot trap : trapsOf(*library, layout)) {
      EXPECT_EXIT(callWithoutCrashReport(trap), testing::KilledBySignal(SIGILL), "");
    }
  }
}

TEST_P(Tables, EightPixelRunWritesReturnOne) {
  EXPECT_EQ(library->find(transposed::write8_array_2d_fi)(), 1);
  // The interleaved table has no slot for this function, so it is looked up by its symbol, which
  // lacks `_transposed`.
  auto* unlisted = functionNamed<Write8Array>(*library, "__write8_array_2d_fi_clamp_none");
  ASSERT_NE(unlisted, nullptr);
  EXPECT_EQ(unlisted(), 1);
}

TEST_P(Tables, UnlistedBilinearReadEqualsItsListedTwin) {
  auto* unlisted = functionNamed<ReadPixel<float4, float4>>(
      *library, "__read_2d_ff_unnormalized_linear_clamp_edge");
  ASSERT_NE(unlisted, nullptr);
  auto* listed =
      library->find(transposed::read_2d_ff,
                    {Coordinates::unnormalized, FilterMode::linear, AddressMode::clamp_edge});
  // Five texels by four, with the right edge against an unmapped page, so a blend that reads past
  // the last column faults.
  const GuardedImage image(5, 4, 0, Flush::end);
  // The range passes the image on all sides, so clamping is exercised as well as blending.
  std::uniform_real_distribution<float> position(-2, 7);
  for (int trial = 0; trial < 100; ++trial) {
    const float4 at = {position(random), position(random)};
    const float4 actual = unlisted(&image.descriptor, at), expected = listed(&image.descriptor, at);
    for (int channel = 0; channel < 4; ++channel) {
      // Exact equality is meant: the twins must agree to the last bit of rounding, not just
      // closely.
      ASSERT_EQ(actual[channel], expected[channel]) << "at " << at[0] << ", " << at[1];
    }
  }
}

}  // namespace
}  // namespace quadrel::test
