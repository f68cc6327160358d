// One axis of a run that moves by whole texels, and where its groups stand against the image.
#pragma once

#include <algorithm>

#include "common/unit.h"

namespace quadrel::QUADREL_UNIT {

// The near edge is the one that the run comes from. Groups never go back, so each question below
// is answered by a count of leading groups; the extra pixels take part like the others.
// All of it is exact: no step or start index overflows 64 bits.
struct Walk {
  std::int64_t first;  // the lower texel index of pixel 0
  std::int64_t step;
  bool blends;  // whether a pixel also uses the next texel
  std::int64_t extent;
  std::size_t groupCount;

  std::int64_t indexAt(std::size_t group) const { return first + step * 4 * std::int64_t(group); }

  std::size_t whollyBeforeImage() const { return groupsBelow(0, front()); }
  std::size_t acrossNearEdge() const { return groupsBelow(0, back()); }
  std::size_t shortOfFarEdge(int overhang = 0) const {
    return groupsBelow(extent + overhang, front());
  }
  std::size_t notWhollyPastImage() const { return groupsBelow(extent, back()); }

 private:
  std::int64_t stride() const { return step < 0 ? -step : step; }

  // The rearmost and foremost texel of group 0, counted from the near edge.
  std::int64_t back() const { return step < 0 ? extent - 1 - first - int(blends) : first; }
  std::int64_t front() const { return back() + 3 * stride() + int(blends); }

  std::size_t groupsBelow(std::int64_t bound, std::int64_t start) const {
    if (start >= bound) return 0;
    if (step == 0) return groupCount;
    const std::uint64_t groups = std::uint64_t(bound - start - 1) / std::uint64_t(4 * stride()) + 1;
    return std::size_t(std::min<std::uint64_t>(groups, groupCount));
  }
};

// How a run falls into stretches of groups, each of which may be empty:
//   0          outsideEnd      interiorBegin   interiorEnd     outsideBegin   groupCount
//   | outside  | boundary      | interior      | boundary      | outside      |
struct Stretches {
  std::size_t outsideEnd;
  std::size_t interiorBegin;
  std::size_t interiorEnd;
  std::size_t outsideBegin;

  bool hasInterior() const { return interiorBegin < interiorEnd; }
};

// Along a single axis there is at most one boundary group at each edge.
inline Stretches stretchesOf(const Walk& walk) {
  const std::size_t interiorBegin = walk.acrossNearEdge();
  return {.outsideEnd = walk.whollyBeforeImage(),
          .interiorBegin = interiorBegin,
          .interiorEnd = std::max(interiorBegin, walk.shortOfFarEdge()),
          .outsideBegin = walk.notWhollyPastImage()};
}

}  // namespace quadrel::QUADREL_UNIT
