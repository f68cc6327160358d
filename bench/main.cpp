// Times every family and path through the tables, against a row-by-row memcpy of the same pixels.
//
// Cases are named build/layout/work/size. A fast path has a twin ending in /general, which takes
// all but the same input down the general path. No time is asserted.
//
//   --brief                    one short pass at the small size
//   --benchmark_filter=REGEX   these cases only, and the baseline
//   QUADREL_LIBRARY=PATH       in the environment: time another copy of the library
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <list>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/workloads.h"
#include "host/image.h"
#include "host/library.h"

namespace quadrel::bench {
namespace {

// Each Goal lists its ratios in this order, and --brief stops after the first entry, so the small
// size has to stay first.
constexpr std::array sizes{128, 2048};
constexpr std::array layouts{TableLayout::interleaved, TableLayout::transposed};
// This also sets the width of the `wide` image and the number of texels a Scene owns. At size 128
// the last pixel of a step of 3 lies at 3 * 127 + 0.75 = 381.75, inside the 384 columns.
constexpr int longestStep = 3;
// compareWithFastPath() cuts a name at its last slash to find the twin, so this must hold one
// slash, at its start.
constexpr const char* generalSuffix = "/general";

std::string nameOf(TableLayout layout) {
  return layout == TableLayout::interleaved ? "interleaved" : "transposed";
}

// The names are also keys: printRow() builds them again to look up times, and searches for the
// layout and work between their slashes. A change of format has to suit both.
std::string caseName(host::Build build, TableLayout layout, const std::string& work, int size) {
  return host::nameOf(build) + "/" + nameOf(layout) + "/" + work + "/" + std::to_string(size);
}

std::string baselineName(int size) { return "memcpy/" + std::to_string(size); }

// ---- Inputs -------------------------------------------------------------------------------------

// The images and buffers of one size. Writes have an image and colours of their own, so that no
// case changes the input of another.
class Scene {
  // Sixteen floats are 64 bytes, or four texels of four channels, hence the buffer lengths of size
  // * size / 4. At size 128 that is 4096 lines for 16384 texels.
  struct alignas(64) CacheLine {
    std::array<float, 16> values;
  };
  // One allocation of texels backs all four input images. `plane` spans size * size of them,
  // `volume` twice and `wide` longestStep times as many, so longestStep may not drop below 2. The
  // buffers are declared before the descriptors because members are initialized in that order and
  // the descriptors take their addresses.
  std::vector<CacheLine> texels_, colors_, output_;

 public:
  explicit Scene(int size)
      : texels_(std::size_t(size) * size / 4 * longestStep),
        colors_(std::size_t(size) * size / 4),
        output_(colors_.size()),
        size(size),
        row(host::describe({size}, texels_.data())),
        plane(host::describe({size, size}, texels_.data())),
        wide(host::describe({std::int64_t{longestStep} * size, size}, texels_.data())),
        volume(host::describe({size, size, 2}, texels_.data())),
        target(host::describe({size, size}, output_.data())) {
    // A default-constructed generator starts from a fixed seed, so every run reads the same texels
    // and writes the same colours.
    std::mt19937 random;
    for (CacheLine& line : texels_) {
      for (float& channel : line.values) {
        const std::uint32_t bits = random();
        // The 32 bits are copied, not converted, so the texels hold arbitrary bit patterns. The
        // colours below are converted and are whole numbers from 0 to 2^32.
        std::memcpy(&channel, &bits, sizeof bits);
      }
    }
    for (CacheLine& line : colors_) {
      for (float& channel : line.values) channel = float(random());
    }
  }

  // A step of more than one texel needs a wider image to stay inside it.
  const ImageDescriptor& imageFor(const Lines& lines) const {
    // The sign does not matter: at size 128 a step of 2 or -2 spans columns 0 to 254, which `wide`
    // has and `plane` does not.
    return std::abs(lines.step[0]) > 1 ? wide : plane;
  }

  float* colors() { return reinterpret_cast<float*>(colors_.data()); }
  float* output() { return reinterpret_cast<float*>(output_.data()); }

  const int size;
  const ImageDescriptor row, plane, wide, volume, target;
};

// Lines with a whole x step. Leftward ones end at the first column.
Lines horizontal(int size, float step, float xFraction = 0.75f, float yFraction = 0.75f) {
  // For a step of -2 at size 128 this is 254, and pixel 127 then lies at 254 - 2 * 127 = 0, plus
  // the fraction. Steps of zero or more start at column 0.
  const float firstColumn = std::max(0.0f, -step * float(size - 1));
  return {{firstColumn + xFraction, yFraction, 0.75f}, {step}};
}

// The output turned by 0.5 rad about the centre of the image, with a step of 0.7.
Lines turned(int size) {
  const float4 step = {0.7f * std::cos(0.5f), 0.7f * std::sin(0.5f)};
  const float4 rowStep = {-step[1], step[0]};
  const float middle = float(size) / 2;
  // Solves for the origin that puts output pixel (middle, middle) on the centre of the image. The
  // corners of the output lie 0.7 * sqrt(2) = 0.99 of `middle` away from it, so the samples stay
  // inside the image at this angle.
  return {float4{middle, middle, 0.75f} - (step + rowStep) * middle, step, rowStep};
}

// The origin and both steps are scaled alike, so each pixel keeps its place in the image: x = 64
// of 128 columns becomes 0.5.
Lines normalized(const Lines& lines, const ImageDescriptor& image) {
  const float4 scale = {1 / image.size[0], 1 / image.size[1], 1 / image.size[2]};
  return {lines.origin * scale, lines.step * scale, lines.rowStep * scale};
}

// ---- Cases --------------------------------------------------------------------------------------

constexpr SamplerIndex nearest(AddressMode mode) {
  return {Coordinates::unnormalized, FilterMode::nearest, mode};
}

constexpr SamplerIndex linear(AddressMode mode) {
  return {Coordinates::unnormalized, FilterMode::linear, mode};
}

constexpr AddressMode edge = AddressMode::clamp_edge;
// In OpenCL, clamp gives the border colour outside the image, while clamp_edge repeats the nearest
// edge texel.
constexpr AddressMode border = AddressMode::clamp;

// The name becomes the ending of a case name, after an underscore. The entries of `goals` spell
// out the same endings.
struct NamedMode {
  const char* name;
  AddressMode mode;
};
constexpr std::array<NamedMode, 2> clampingModes{{{"edge", edge}, {"border", border}}};
// OpenCL defines these two modes for normalized coordinates only, so the cases that use them do
// not go through linear(), which asks for unnormalized ones.
constexpr std::array<NamedMode, 2> repeatingModes{
    {{"repeat", AddressMode::clamp_repeat}, {"mirror", AddressMode::clamp_mirrored_repeat}}};

// The closure keeps a copy of `pass` until the benchmarks run, long after registration. Whatever
// `pass` points to has to live until then. The result is returned so that a caller can set further
// options, as the baseline does.
auto* registerTimed(const std::string& name, int size, auto pass) {
  return benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
    for ([[maybe_unused]] auto iteration : state) {
      pass();
      // Makes the compiler assume that the output is read here, so it cannot drop a pass or merge
      // it with the next.
      benchmark::ClobberMemory();
    }
    // ReportRuns() needs this to turn the time of a pass into a time per pixel.
    state.counters["size"] = size;
  });
}

void registerBaseline(Scene& scene) {
  registerTimed(baselineName(scene.size), scene.size, [&scene] {
    const auto* from = static_cast<const char*>(scene.plane.data);
    auto* to = static_cast<char*>(scene.target.data);
    const std::size_t rowBytes = scene.size * texelSize;
    for (int row = 0; row < scene.size; ++row, from += rowBytes, to += rowBytes) {
      std::memcpy(to, from, rowBytes);
      // Keeps the rows as separate copies; without it the compiler could join them into one large
      // one.
      benchmark::ClobberMemory();
    }
  })->Repetitions(20);  // Every ratio rests on this time.
}

// Registers the cases of one build, layout and size.
class Cases {
 public:
  Cases(const host::Library& library, TableLayout layout, Scene& scene)
      : library_(library),
        callers_(library.build() == host::Build::AVX10 ? avxCallers : sseCallers),
        layout_(layout),
        scene_(scene),
        size_(scene.size) {}

  void registerAll() const {
    arrayReads();
    groupReads();
    multiPixelWrites();
    // singlePixels() takes its slots from the transposed namespace, and those numbers do not apply
    // to the interleaved table.
    if (layout_ == TableLayout::transposed) singlePixels();
  }

 private:
  template <class Value>
  Value byLayout(Value ifInterleaved, Value ifTransposed) const {
    return layout_ == TableLayout::interleaved ? ifInterleaved : ifTransposed;
  }

  Sweep reading(unsigned block, SamplerIndex sampler, const ImageDescriptor& image,
                const Lines& lines) const {
    // A read has a block of slots, one for each sampler, and the sampler's value is the offset
    // into it. The sweep keeps a pointer to `image`, so callers pass descriptors that belong to
    // the Scene, not temporaries.
    return {.function = library_.slot(layout_, block + sampler.value),
            .image = &image,
            .pixels = scene_.output(),
            .size = size_,
            .lines = sampler.normalizedCoords() ? normalized(lines, image) : lines,
            .count = size_};
  }

  void add(const std::string& work, Caller caller, const Sweep& sweep,
           const char* suffix = "") const {
    // The closure copies `caller` and `sweep` and does not use `this`. That lets addFast() change
    // its sweep after adding the fast case, and lets the Cases object itself be a temporary.
    registerTimed(caseName(library_.build(), layout_, work, size_) + suffix, size_,
                  [=] { caller(sweep); });
  }

  void addWrite(const std::string& work, Caller caller, unsigned slot) const {
    // For a write, `pixels` is the source of the colours and the image is the separate target. The
    // lines stay empty because the write callers do not use them.
    add(work, caller,
        {library_.slot(layout_, slot), &scene_.target, scene_.colors(), size_, {}, size_});
  }

  void arrayReads() const {
    const Caller caller = byLayout(callers_.readArray, callers_.readArrayTransposed);
    const unsigned block =
        byLayout(interleaved::read_array_2d_ff.first, transposed::read_array_2d_ff.first);
    const auto sweepOf = [&](SamplerIndex sampler, const Lines& lines) {
      return reading(block, sampler, scene_.imageFor(lines), lines);
    };
    const auto addFast = [&](const std::string& work, SamplerIndex sampler, const Lines& lines) {
      Sweep sweep = sweepOf(sampler, lines);
      add(work, caller, sweep);
      // Every fast path needs a whole y step.
      const float yStep = lines.step[1];
      // Moves the y step off a whole number by too little to matter. A step of 1 becomes
      // 0.99999994, which drifts by about 0.00012 texels over 2048 pixels. Zero needs its own
      // case, as nextafter(0, 0) is still 0; 1e-30 vanishes when added to an origin of 0.75.
      sweep.lines.step[1] = yStep == 0 ? 1e-30f : std::nextafter(yStep, 0.0f);
      add(work, caller, sweep, generalSuffix);
    };

    addFast("array_nearest_unit_border", nearest(border), horizontal(size_, 1));
    for (const auto& [name, mode] : clampingModes) {
      const std::string ending = std::string("_") + name;
      // Raises the sloped lines by half the image, so that they cross both its top and bottom. At
      // size 128, row 0 starts at y = -63.25 and enters the image at pixel 64, while row 127
      // starts at 63.75 and leaves it after pixel 64.
      const float middle = float(size_) / 2;
      // A fraction of 0.5 is the centre of a texel, where a linear filter needs no neighbour along
      // that axis. At 0.75 the next texel gets a weight of a quarter. The _x_blend lines therefore
      // blend along x alone.
      const std::pair<const char*, Lines> fastPaths[] = {
          {"array_horizontal", horizontal(size_, 1)},
          {"array_horizontal_x_blend", horizontal(size_, 1, 0.75f, 0.5f)},
          {"array_horizontal_y_blend", horizontal(size_, 1, 0.5f, 0.75f)},
          {"array_horizontal_no_blend", horizontal(size_, 1, 0.5f, 0.5f)},
          {"array_leftward", horizontal(size_, -1)},
          {"array_step2", horizontal(size_, 2)},
          {"array_leftward_step2", horizontal(size_, -2)},
          {"array_step3", horizontal(size_, longestStep)},
          {"array_constant", horizontal(size_, 0)},
          {"array_fixed_row", {{0.75f, 0.75f}, {0.77f}}},
          {"array_sloped", {{0.75f, 0.75f - middle}, {1, 1}}},
          {"array_vertical", {{0.75f, 0.75f}, {0, 1}, {1, 0}}},
      };
      for (const auto& [work, lines] : fastPaths) addFast(work + ending, linear(mode), lines);
      // A turned line has a y step of about 0.34, so it takes the general path anyway and has no
      // twin.
      add("array_generic" + ending, caller, sweepOf(linear(mode), turned(size_)));
      add("array_nearest_turned" + ending, caller, sweepOf(nearest(mode), turned(size_)));
    }
    // At size 128, x runs from -256 to about -158, so the whole pass lies left of the image.
    add("array_outside_border", caller,
        sweepOf(linear(border), {{-2.0f * float(size_), 0.75f}, {0.77f}}));
    add("array_per_group_repeat", caller,
        sweepOf({Coordinates::normalized, FilterMode::linear, AddressMode::clamp_repeat},
                turned(size_)));

    // The same pixels in ever longer calls: the time per pixel should only fall.
    for (int count = 8; count <= size_; count *= 4) {
      Sweep sweep = sweepOf(linear(edge), horizontal(size_, 1));
      // The counts run 8, 32, 128, 512, 2048. Each must divide the size, because forEachGroup()
      // moves along a row by whole calls and the last one would otherwise pass its end.
      sweep.count = count;
      add("array_count_" + std::to_string(count), caller, sweep);
    }
  }

  void groupReads() const {
    const unsigned four = byLayout(interleaved::read4_2d_ff.first, transposed::read4_2d_ff.first);
    const unsigned eight = byLayout(interleaved::read8_2d_ff.first, transposed::read8_2d_ff.first);
    const unsigned deep = byLayout(interleaved::read4_3d_ff.first, transposed::read4_3d_ff.first);
    const auto addFast = [&](const std::string& work, SamplerIndex sampler, const Lines& lines) {
      Sweep sweep = reading(four, sampler, scene_.imageFor(lines), lines);
      add(work, callers_.read4From2d, sweep);
      // The same pixels out of order are no run.
      sweep.lanes = float4{0, 2, 1, 3};
      // The lanes still cover the same four positions in each group, so the twin touches the same
      // texels and only the order of the results differs.
      add(work, callers_.read4From2d, sweep, generalSuffix);
    };
    const auto addTurned = [&](const std::string& ending, SamplerIndex sampler) {
      const Lines lines = turned(size_);
      add("read4" + ending, callers_.read4From2d, reading(four, sampler, scene_.plane, lines));
      add("read8" + ending, callers_.read8, reading(eight, sampler, scene_.plane, lines));
      // The lines stay at z = 0.75, between the layer centres 0.5 and 1.5, so the linear cases
      // blend both layers of the volume.
      add("read4_3d" + ending, callers_.read4From3d, reading(deep, sampler, scene_.volume, lines));
    };

    for (const auto& [name, mode] : clampingModes) {
      const std::string ending = std::string("_") + name;
      addFast("read4_nearest_run" + ending, nearest(mode), horizontal(size_, 1));
      addFast("read4_consecutive" + ending, linear(mode), horizontal(size_, 1));
      addFast("read4_stride_two" + ending, linear(mode), horizontal(size_, 2));
      addTurned("_nearest" + ending, nearest(mode));
      addTurned("_linear" + ending, linear(mode));
    }
    add("read4_no_blend_edge", callers_.read4From2d,
        reading(four, linear(edge), scene_.plane, horizontal(size_, 1, 0.5f, 0.5f)));
    // The last lane of every group lies in the border.
    Sweep masked = reading(four, nearest(border), scene_.plane, horizontal(size_, 1));
    // Lane 3 starts at pixel 128 instead of 3 when the size is 128. readGroups() only adds to it,
    // so its x is 128.75 or more, while the other three lanes stay inside the image.
    masked.lanes[3] = float(size_);
    add("read4_nearest_masked_border", callers_.read4From2d, masked);
    for (const auto& [name, mode] : repeatingModes) {
      addTurned(std::string("_linear_") + name,
                {Coordinates::normalized, FilterMode::linear, mode});
    }
  }

  // A write takes no sampler, so it has a single slot, `index`, where a read has the `first` of a
  // block.
  void multiPixelWrites() const {
    addWrite("write4", callers_.write4,
             byLayout(interleaved::write4_2d_fi.index, transposed::write4_2d_fi.index));
    addWrite("write8", callers_.write8,
             byLayout(interleaved::write8_2d_fi.index, transposed::write8_2d_fi.index));
    addWrite("write_array", byLayout(callers_.writeArray, callers_.writeArrayTransposed),
             byLayout(interleaved::write_array_2d_fi.index, transposed::write_array_2d_fi.index));
  }

  void singlePixels() const {
    using namespace transposed;
    const auto addRead = [&](const std::string& work, Caller caller, auto block,
                             const ImageDescriptor& image, SamplerIndex sampler = nearest(edge)) {
      add(work, caller, reading(block.first, sampler, image, turned(size_)));
    };
    const ImageDescriptor& plane = scene_.plane;
    const ImageDescriptor& volume = scene_.volume;

    for (const auto& [name, mode] : clampingModes) {
      addRead(std::string("read1_linear_") + name, callers_.readFF, read_2d_ff, plane,
              linear(mode));
    }
    addRead("read1_1d_linear", callers_.readFF, read_1d_ff, scene_.row, linear(edge));
    addRead("read1_1d_arr_linear", callers_.readFF, read_1d_arr_ff, scene_.row, linear(edge));
    addRead("read1_2d_arr_linear", callers_.readFF, read_2d_arr_ff, volume, linear(edge));
    addRead("read1_3d_linear", callers_.readFF, read_3d_ff, volume, linear(edge));

    // All three blocks must have the result and coordinate types of `caller`, since readPixels()
    // casts the slot to its own function type without a check.
    const auto addNearest = [&](const std::string& types, Caller caller, auto flat, auto layered,
                                auto deep) {
      addRead("read1_2d_" + types, caller, flat, plane);
      addRead("read1_2d_arr_" + types, caller, layered, volume);
      addRead("read1_3d_" + types, caller, deep, volume);
    };
    addNearest("ff", callers_.readFF, read_2d_ff, read_2d_arr_ff, read_3d_ff);
    addNearest("fi", callers_.readFI, read_2d_fi, read_2d_arr_fi, read_3d_fi);
    addNearest("if", callers_.readIF, read_2d_if, read_2d_arr_if, read_3d_if);
    addNearest("ii", callers_.readII, read_2d_ii, read_2d_arr_ii, read_3d_ii);
    addNearest("uf", callers_.readUF, read_2d_uf, read_2d_arr_uf, read_3d_uf);
    addNearest("ui", callers_.readUI, read_2d_ui, read_2d_arr_ui, read_3d_ui);

    addWrite("write1_2d_fi", callers_.write2dF, write_2d_fi.index);
    addWrite("write1_2d_ii", callers_.write2dI, write_2d_ii.index);
    addWrite("write1_2d_ui", callers_.write2dU, write_2d_ui.index);
    addWrite("write1_3d_fi", callers_.write3dF, write_3d_fi.index);
    addWrite("write1_3d_ii", callers_.write3dI, write_3d_ii.index);
    addWrite("write1_3d_ui", callers_.write3dU, write_3d_ui.index);
    addWrite("convert_pixel", callers_.convertPixel, convert_pixel.index);
  }

  const host::Library& library_;
  const Callers& callers_;
  TableLayout layout_;
  Scene& scene_;
  int size_;
};

// ---- Report -------------------------------------------------------------------------------------

// The ratios to memcpy that AVX10 aims for, at each of `sizes`.
struct Goal {
  // Must equal the whole work part of a case name, mode ending included. A goal that matches no
  // case gets no row in the summary.
  const char* work;
  std::array<double, 2> interleaved;
  // A goal with one pair of ratios uses it for both layouts; array_horizontal_edge gives a second
  // pair, 9 and 4.5, for transposed.
  std::array<double, 2> transposed = interleaved;
};

constexpr Goal goals[] = {
    {"array_nearest_unit_border", {2, 1.25}},
    {"write_array", {3.5, 1.4}},
    {"array_horizontal_edge", {6.5, 3}, {9, 4.5}},
    {"array_horizontal_border", {6.5, 3}, {9, 4.5}},
    {"array_fixed_row_edge", {17, 7}},
    {"array_fixed_row_border", {17, 7}},
    {"array_generic_edge", {23, 14}},
    {"array_generic_border", {23, 14}},
    {"read4_linear_edge", {23, 14}},
    {"read4_linear_border", {23, 14}},
    {"read1_linear_edge", {38, 18}},
    {"read1_linear_border", {38, 18}},
};

// Keeps the best repetition of each case, since noise only ever adds time.
class Reporter : public benchmark::BenchmarkReporter {
 public:
  // Returning false here would make the library skip the benchmarks.
  bool ReportContext(const Context& /*context*/) override {
    std::printf("%-66s %8s %8s\n", "case", "ns/pixel", "x memcpy");
    return true;
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    // Repeated cases are also reported as aggregates such as the mean and standard deviation.
    // Those are skipped, or they would replace the best time under the same name.
    if (runs.empty() || runs[0].run_type != Run::RT_Iteration) return;
    // The full run name of the baseline also carries its repetition count. The function name alone
    // is what was registered, and so what timeOf() can find.
    const std::string& name = runs[0].run_name.function_name;
    const int size = int(runs[0].counters.at("size"));
    double best = HUGE_VAL;
    // One iteration is a pass over size * size pixels, so a pass of 16384 ns at size 128 comes to
    // 1 ns per pixel.
    for (const Run& run : runs) best = std::min(best, run.GetAdjustedRealTime() / size / size);
    // Stored before printing, because the baseline looks up its own time for its ratio and
    // compareWithFastPath() looks up the general case just measured.
    times_[name] = best;

    std::printf("%-66s %8.3f %8.2f", name.c_str(), best, best / timeOf(baselineName(size)));
    if (name.ends_with(generalSuffix)) compareWithFastPath(name);
    std::printf("\n");
    std::fflush(stdout);
  }

  void printSummary() const {
    std::printf("\nNanoseconds per pixel (ratio to memcpy). The goals are ratios for AVX10.\n\n");
    std::printf("| work | layout |");
    // Columns go size by size: one for each build, then the goal. The rule below and printRow()
    // have to follow the same order.
    for (const int size : sizes) {
      for (const host::Build build : host::allBuilds) {
        std::printf(" %s %d² |", host::nameOf(build).c_str(), size);
      }
      std::printf(" goal |");
    }
    std::printf("\n|---|---|");
    for (std::size_t column = 0; column < sizes.size() * (host::allBuilds.size() + 1); ++column) {
      std::printf("--:|");
    }
    std::printf("\n");
    for (const Goal& goal : goals) {
      for (const TableLayout layout : layouts) printRow(goal, layout);
    }
    std::printf("\nFast paths that did not beat their general path:%s\n",
                losers_.empty() ? " none" : losers_.c_str());
  }

 private:
  // NaN for a case that did not run.
  double timeOf(const std::string& name) const {
    const auto found = times_.find(name);
    // NaN carries through the divisions, so a ratio without its baseline prints as nan and the
    // report goes on.
    return found == times_.end() ? NAN : found->second;
  }

  void compareWithFastPath(const std::string& generalName) {
    const std::string fastName = generalName.substr(0, generalName.rfind('/'));
    // A filter may have picked the general case without its twin.
    if (!times_.contains(fastName)) return;
    const double speedUp = timeOf(generalName) / timeOf(fastName);
    std::printf("   speed-up %.2f", speedUp);
    // Times of 2.0 for the fast path and 1.8 for the general one give 0.9, which puts the case on
    // the list.
    if (speedUp <= 1) losers_ += " " + fastName;
  }

  void printRow(const Goal& goal, TableLayout layout) const {
    const auto& ratios = layout == TableLayout::interleaved ? goal.interleaved : goal.transposed;
    const auto ran = [&](const auto& entry) {
      // The slashes on both sides keep array_horizontal_edge from matching
      // array_horizontal_x_blend_edge.
      return entry.first.find("/" + nameOf(layout) + "/" + goal.work + "/") != std::string::npos;
    };
    // Drops rows with no case at all, such as the read1 goals in the interleaved layout.
    if (std::none_of(times_.begin(), times_.end(), ran)) return;

    std::printf("| %s | %s |", goal.work, nameOf(layout).c_str());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      for (const host::Build build : host::allBuilds) {
        const double time = timeOf(caseName(build, layout, goal.work, sizes[i]));
        // The build is not supported here, the filter left the case out, or --brief skipped the
        // size.
        if (std::isnan(time)) {
          std::printf(" - |");
        } else {
          std::printf(" %.2f (%.2f) |", time, time / timeOf(baselineName(sizes[i])));
        }
      }
      std::printf(" %g |", ratios[i]);
    }
    std::printf("\n");
  }

  std::map<std::string, double> times_;
  std::string losers_;
};

int run(std::vector<std::string> arguments) {
  // Removed before Initialize() sees the arguments, since ReportUnrecognizedArguments() would
  // reject it.
  const bool brief = std::erase(arguments, "--brief") != 0;
  // Defaults go first, so that the user's flags override them.
  arguments.insert(arguments.begin() + 1,
                   {brief ? "--benchmark_min_time=0.001" : "--benchmark_min_time=0.004",
                    brief ? "--benchmark_repetitions=1" : "--benchmark_repetitions=3"});
  // Initialize() wants a mutable argv and removes the flags it knows from it. The pointers lead
  // into `arguments`, which must not change from here on.
  std::vector<char*> pointers;
  pointers.reserve(arguments.size());
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  int count = int(pointers.size());
  benchmark::Initialize(&count, pointers.data());
  if (benchmark::ReportUnrecognizedArguments(count, pointers.data())) return EXIT_FAILURE;

  const char* otherPath = std::getenv("QUADREL_LIBRARY");
  // Filled completely before the first case is registered, and kept until the benchmarks have run,
  // because the cases hold slots taken from these libraries.
  std::vector<host::Library> libraries;
  for (const host::Build build : host::allBuilds) {
    // Code for instructions that the processor lacks would end the program.
    if (!host::processorSupports(build)) continue;
    libraries.emplace_back(otherPath != nullptr ? otherPath : QUADREL_LIBRARY_PATH, build);
  }

  // A list never moves its elements as it grows, and the registered cases point to descriptors
  // inside each Scene.
  std::list<Scene> scenes;
  for (const int size : sizes) {
    Scene& scene = scenes.emplace_back(size);
    // Registered ahead of the cases of its size, so that its time is known when their ratios are
    // printed.
    registerBaseline(scene);
    for (const host::Library& library : libraries) {
      for (const TableLayout layout : layouts) Cases(library, layout, scene).registerAll();
    }
    if (brief) break;
  }

  // Every ratio needs the baseline. A leading minus makes a filter exclude instead.
  std::string filter = benchmark::GetBenchmarkFilter();
  // The filter read4 becomes read4|^memcpy/. Appending the same to -read4 would exclude the
  // baseline too, so that one is left alone.
  if (!filter.empty() && filter != "all" && filter[0] != '-') filter += "|^memcpy/";
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter, filter);
  reporter.printSummary();
  benchmark::Shutdown();
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace quadrel::bench

int main(int argc, char** argv) {
  try {
    return quadrel::bench::run({argv, argv + argc});
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return EXIT_FAILURE;
  }
}
