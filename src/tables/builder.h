// Fills a table at compile time. An entry point whose type is not that of its block in the public
// header, or a slot left empty, is a compile error.
#pragma once

#include "array/entries.h"
#include "scalar/entries.h"
#include "tables/legality.h"
#include "vec2d/entries.h"
#include "vec3d/entries.h"

namespace quadrel::QUADREL_UNIT {

template <TableLayout layout, class Table>
class TableBuilder {
 public:
  template <class Function>
  constexpr void put(SingleSlot<layout, Function> slot, Function* entry) {
    table_[slot.index] = toSlot(entry);
  }

  // A legal sampler for which `family` has no member takes that of `fallback`.
  template <class Function>
  constexpr void put(Block<layout, Function> block, const Family<Function>& family,
                     const Family<Function>& fallback = {}) {
    for (unsigned value = 0; value < blockSize; ++value) {
      const SamplerIndex sampler(value);
      const Slot stub = trapFor(kindOf<Function>, sampler);
      Function* const member = family[sampler] != nullptr ? family[sampler] : fallback[sampler];
      table_[block.first + value] = stub != nullptr ? stub : toSlot(member);
    }
  }

  constexpr Table finish() const {
    for (const Slot slot : table_) {
      if (slot == nullptr) __builtin_unreachable();
    }
    return table_;
  }

 private:
  // Clang folds the arms of this particular conditional even where they are casts.
  template <class Function>
  static constexpr Slot toSlot(Function* entry) {
    return __builtin_constant_p(true) ? reinterpret_cast<Slot>(entry) : nullptr;
  }

  Table table_{};
};

}  // namespace quadrel::QUADREL_UNIT
