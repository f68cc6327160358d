// The interior of a horizontal or sloped run: groups whose texels all lie inside the image, found
// by stepping an offset and blended with the weights of the origin.
#pragma once

#include "array/analysis.h"

namespace quadrel::QUADREL_UNIT {

class Interior {
 public:
  Interior(const Run& run, const RunAnalysis& analysis, const Stretches& stretches)
      : run_(run),
        texels_(run.image),
        begin_(stretches.interiorBegin),
        end_(stretches.interiorEnd),
        columns_(analysis.walk(xAxis)),
        xWeight_(repeatFor<PixelQuad>(splat(analysis.runWeight(xAxis)))),
        yWeight_(repeatFor<PixelQuad>(splat(analysis.runWeight(yAxis)))) {}

  // A horizontal run takes the two-pass row blend. The first pass stores the values of the upper
  // row; the second reads them back and blends in the lower row. Both run the same loops.
  void firstPass(std::int64_t row) const {
    pass(row, [&](std::size_t group, PixelQuad upper) { run_.out.storeGroup(group, upper); });
  }

  void secondPass(std::int64_t row) const {
    pass(row, [&](std::size_t group, PixelQuad lower) { blendInto(group, lower); });
  }

  void secondPassOfBorder() const {
    for (std::size_t group = begin_; group < end_; ++group)
      blendInto(group, borderColor<PixelQuad>);
  }

  // A sloped run blends its rows group by group instead. Each pixel is on a row of its own, which
  // the next pixel reads again; a second pass, over the whole run or over a few groups at a time,
  // fetches every row again, and on a tall image then loses to the generic path.
  void sloped(const Walk& rows) const {
    const Offset first = texelOffset(run_.image, columns_.indexAt(begin_), rows.indexAt(begin_));
    const Offset stride = texelOffset(run_.image, columns_.step, rows.step);
    const Offset down = texelOffset(run_.image, 0, 1);
    const auto put = [&](std::size_t group, PixelQuad quad) { run_.out.storeGroup(group, quad); };
    withStridedRow(stride, [&](auto rowAt) {
      if (!rows.blends) return loop(first, stride, put, rowAt);
      loop(first, stride, put,
           [&](Offset at) { return lerp(rowAt(at), rowAt(at + down), yWeight_); });
    });
  }

 private:
  void blendInto(std::size_t group, PixelQuad lower) const {
    run_.out.storeGroup(group, lerp(run_.out.loadGroup(group), lower, yWeight_));
  }

  // Hands `put` the x-blended values of each group. The common steps are constants in loops of
  // their own.
  void pass(std::int64_t row, auto put) const {
    const Offset first = texelOffset(run_.image, columns_.indexAt(begin_), row);
    switch (columns_.step) {
      case 1:
        return unitStepLoop<1>(first, put);
      case -1:
        return unitStepLoop<-1>(first, put);
      case 2:
        return stridedLoop(first, columnOffset(2), put);
      case -2:
        return stridedLoop(first, columnOffset(-2), put);
      default:
        return stridedLoop(first, columnOffset(columns_.step), put);
    }
  }

  void loop(Offset first, Offset stride, auto put, auto pixelsAt) const {
#pragma unroll 2
    for (std::size_t group = begin_; group < end_; ++group, first += 4 * stride) {
      put(group, Layout::arrange(pixelsAt(first)));
    }
  }

  // Hands `use` the function that gives the values in one row of four pixels `stride` apart.
  void withStridedRow(Offset stride, auto use) const {
    const auto left = [&](Offset at) { return texels_.gather(Offsets::spaced(at, stride)); };
    if (!columns_.blends) return use(left);
    use([&](Offset at) { return lerp(left(at), left(at + texelSize), xWeight_); });
  }

  void stridedLoop(Offset first, Offset stride, auto put) const {
    withStridedRow(stride, [&](auto rowAt) { loop(first, stride, put, rowAt); });
  }

  template <int step>
  void unitStepLoop(Offset first, auto put) const {
    const Offset stride = columnOffset(step);
    // Four neighbouring texels, from `at` on in the direction of the run.
    const auto block = [&](Offset at) {
      if (step > 0) return texels_.run(at);
      const PixelQuad rising = texels_.run(at + 3 * stride);
      return join(part<3>(rising), part<2>(rising), part<1>(rising), part<0>(rising));
    };
    if (!columns_.blends) return loop(first, stride, put, block);

    // The blended unit-step loop. Each pixel shares the texel behind it with the pixel before, so
    // a group loads only the four texels ahead and takes one over from the group before.
    const Offset firstAhead = step > 0 ? first + texelSize : first;
    PixelQuad before = repeatFor<PixelQuad>(texels_.one(firstAhead - stride));
    loop(firstAhead, stride, put, [&](Offset at) {
      const PixelQuad ahead = block(at);
      const PixelQuad behind = __builtin_shufflevector(before, ahead, 12, 13, 14, 15, 16, 17, 18,
                                                       19, 20, 21, 22, 23, 24, 25, 26, 27);
      before = ahead;
      return step > 0 ? lerp(behind, ahead, xWeight_) : lerp(ahead, behind, xWeight_);
    });
  }

  const Run& run_;
  TexelReader<Interleaved> texels_;
  std::size_t begin_;
  std::size_t end_;
  Walk columns_;
  PixelQuad xWeight_;
  PixelQuad yWeight_;
};

}  // namespace quadrel::QUADREL_UNIT
