// The transposed table of one build.
#include "tables/builder.h"

namespace quadrel::QUADREL_UNIT {

// Builds the transposed table as a constant, pairing slots with the functions of this build's
// namespace. Slots and functions mostly share a name, so the slots are reached through the alias
// and an unqualified name means the function. Each put files one function or family under its
// slot, and finish() turns the builder into the table that the global below stores.
constexpr transposed::Table buildTable() {
  namespace slots = transposed;
  TableBuilder<slots::layout, slots::Table> table;

  // The two 1D float reads pass the matching 2D family as a further argument; the other calls pass
  // a single one.
  table.put(slots::read_1d_ff, read_1d_ff, read_2d_ff);
  table.put(slots::read_1d_arr_ff, read_1d_arr_ff, read_2d_arr_ff);
  table.put(slots::read_2d_ff, read_2d_ff);
  table.put(slots::read_2d_if, read_2d_if);
  table.put(slots::read_2d_uf, read_2d_uf);
  table.put(slots::read_2d_fi, read_2d_fi);
  table.put(slots::read_2d_ii, read_2d_ii);
  table.put(slots::read_2d_ui, read_2d_ui);
  table.put(slots::read_3d_ff, read_3d_ff);
  table.put(slots::read_3d_if, read_3d_if);
  table.put(slots::read_3d_uf, read_3d_uf);
  table.put(slots::read_3d_fi, read_3d_fi);
  table.put(slots::read_3d_ii, read_3d_ii);
  table.put(slots::read_3d_ui, read_3d_ui);
  table.put(slots::read_2d_arr_ff, read_2d_arr_ff);
  table.put(slots::read_2d_arr_if, read_2d_arr_if);
  table.put(slots::read_2d_arr_uf, read_2d_arr_uf);
  table.put(slots::read_2d_arr_fi, read_2d_arr_fi);
  table.put(slots::read_2d_arr_ii, read_2d_arr_ii);
  table.put(slots::read_2d_arr_ui, read_2d_arr_ui);
  // From here the write slots take functions whose names end in _clamp_none, as a write has no
  // sampler to choose by.
  table.put(slots::write_2d_fi, write_2d_fi_clamp_none);
  table.put(slots::write_2d_ii, write_2d_ii_clamp_none);
  table.put(slots::write_2d_ui, write_2d_ui_clamp_none);
  table.put(slots::write_3d_fi, write_3d_fi_clamp_none);
  table.put(slots::write_3d_ii, write_3d_ii_clamp_none);
  table.put(slots::write_3d_ui, write_3d_ui_clamp_none);
  table.put(slots::convert_pixel, convert_pixel);

  table.put(slots::read4_2d_ff, read4_2d_ff);
  table.put(slots::read8_2d_ff, read8_2d_ff);
  table.put(slots::read4_3d_ff, read4_3d_ff);
  table.put(slots::read_array_2d_ff, read_array_2d_ff);
  table.put(slots::write4_2d_fi, write4_2d_fi_clamp_none);
  table.put(slots::write8_2d_fi, write8_2d_fi_clamp_none);
  table.put(slots::write_array_2d_fi, write_array_2d_fi_clamp_none);
  table.put(slots::write8_array_2d_fi, write8_array_2d_fi_clamp_none);
  return table.finish();
}

}  // namespace quadrel::QUADREL_UNIT

// constinit demands a constant initializer, so the table needs no code at startup and a put that
// can't be evaluated at compile time stops the build. The joined name gives the table of each
// QUADREL_BUILD its own symbol.
constinit const quadrel::transposed::Table QUADREL_JOIN(__FunctionTableTransposed_, QUADREL_BUILD) =
    quadrel::QUADREL_UNIT::buildTable();
