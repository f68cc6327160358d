// The interleaved table of one build.
#include "tables/builder.h"

namespace quadrel::QUADREL_UNIT {

// Assembles the table of multi-pixel entry points during compilation, one `put` for each slot.
// `finish` comes last, since a slot still null there stops the constant evaluation.
constexpr interleaved::Table buildTable() {
  namespace slots = interleaved;
  TableBuilder<slots::layout, slots::Table> table;
  table.put(slots::read4_2d_ff, read4_2d_ff);
  table.put(slots::read8_2d_ff, read8_2d_ff);
  table.put(slots::read4_3d_ff, read4_3d_ff);
  table.put(slots::read_array_2d_ff, read_array_2d_ff);
  table.put(slots::write4_2d_fi, write4_2d_fi_clamp_none);
  table.put(slots::write8_2d_fi, write8_2d_fi_clamp_none);
  table.put(slots::write_array_2d_fi, write_array_2d_fi_clamp_none);
  return table.finish();
}

}  // namespace quadrel::QUADREL_UNIT

// constinit demands a compile-time value, so the table is ready before any dynamic initializer
// runs.
constinit const quadrel::interleaved::Table QUADREL_JOIN(__FunctionTable_, QUADREL_BUILD) =
    quadrel::QUADREL_UNIT::buildTable();
