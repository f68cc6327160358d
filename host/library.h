// Loading the library, choosing a build and looking up slots. Failures throw std::runtime_error.
#pragma once

#include <quadrel/quadrel.h>

#include <memory>
#include <string>

namespace quadrel::host {

// The values index the names in nameOf. A new build needs its name at the same position there, and
// an entry in allBuilds for buildNamed to find it.
enum class Build : std::uint8_t { SSE3, SSE41, AVX10 };
inline constexpr std::array allBuilds{Build::SSE3, Build::SSE41, Build::AVX10};

std::string nameOf(Build build);
Build buildNamed(const std::string& name);
bool processorSupports(Build build);
Build bestBuild();

class Library {
 public:
  explicit Library(const std::string& path, Build build = bestBuild());

  Build build() const { return build_; }
  Slot slot(TableLayout layout, unsigned index) const;

  // The block's type supplies both the layout and the function type. Interleaved read8_2d_ff with
  // sampler value 5 gives slot 770 + 5 = 775.
  template <TableLayout layout, class Function>
  Function* find(Block<layout, Function> block, SamplerIndex sampler) const {
    return reinterpret_cast<Function*>(slot(layout, block.first + sampler.value));
  }

  template <TableLayout layout, class Function>
  Function* find(SingleSlot<layout, Function> single) const {
    return reinterpret_cast<Function*>(slot(layout, single.index));
  }

 private:
  Build build_;
  // Copies share the handle. The tables and the functions found through them stay valid only while
  // one copy lives.
  std::shared_ptr<void> handle_;
  const interleaved::Table* interleaved_;
  const transposed::Table* transposed_;
};

}  // namespace quadrel::host
