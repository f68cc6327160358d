// Linear filtering of four pixels along one axis. Nested with x innermost, these make the bilinear
// and trilinear filters. `valuesAt(indices)` gives the four values at one side of the pair.
#pragma once

#include "common/sampling.h"

namespace quadrel::QUADREL_UNIT {

template <class Order>
PixelQuad blend(const LinearAxis& axis, auto valuesAt) {
  return lerp(valuesAt(axis.i0), valuesAt(axis.i1), Order::spread(axis.weight));
}

// Leaves out the second side when no pixel needs it. With finite weights the bits are the same,
// since a value blended with itself is that value.
template <class Order>
PixelQuad blendIfNeeded(const LinearAxis& axis, auto valuesAt) {
  const PixelQuad first = valuesAt(axis.i0);
  if (all(axis.single())) return first;
  return lerp(first, valuesAt(axis.i1), Order::spread(axis.weight));
}

}  // namespace quadrel::QUADREL_UNIT
