// Paints a small picture, samples it beyond its edges, and saves a contact sheet.
// Columns: border, edge, repeat, mirrored repeat. Rows: nearest, linear.
#include <png.h>

#include <cmath>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "host/image.h"
#include "host/library.h"

namespace {

using namespace quadrel;

// The order of this array and the next sets the columns and rows of the sheet, and their lengths
// set its size.
constexpr std::array addressModes{AddressMode::clamp, AddressMode::clamp_edge,
                                  AddressMode::clamp_repeat, AddressMode::clamp_mirrored_repeat};
constexpr std::array filters{FilterMode::nearest, FilterMode::linear};

constexpr int pictureSize = 12;
constexpr std::size_t tileSize = 180;
constexpr std::size_t gap = 8;
// Every tile has a gap on its left and one more closes the row: 4 * 188 + 8 = 760 pixels wide, and
// 2 * 188 + 8 = 384 high.
constexpr std::size_t sheetWidth = addressModes.size() * (tileSize + gap) + gap;
constexpr std::size_t sheetHeight = filters.size() * (tileSize + gap) + gap;

using Rgb = std::array<png_byte, 3>;

// A letter F on a gradient: it has no symmetry, so mirroring shows.
void paint(const host::Library& library, const host::Image& picture) {
  const auto write = library.find(transposed::write_2d_ui);
  for (int y = 0; y < pictureSize; ++y) {
    for (int x = 0; x < pictureSize; ++x) {
      const bool stem = x >= 3 && x < 5 && y >= 2 && y < 10;
      const bool arm = x >= 3 && ((y == 2 && x < 9) || (y == 5 && x < 8));
      // The channels stay within 0 to 255 for x and y up to 11: red reaches 250, green 204, and
      // blue falls to 56. The arithmetic is unsigned, so in a picture wider than 16 pixels blue
      // would wrap around.
      const uint4 gradient = {30 + 20U * x, 50 + 14U * y, 210 - 14U * x, 255};
      write(picture.descriptor(), stem || arm ? uint4{255, 255, 255, 255} : gradient, int2{x, y});
    }
  }
}

// Spreads a tile over [-1, 2]: the picture, and its own size again on every side.
float coordinateOf(std::size_t pixel) {
  // Samples at pixel centres. Pixel 0 gives about -0.99 and pixel 179 about 1.99; the picture
  // itself covers pixels 60 to 119, five to a texel.
  return (static_cast<float>(pixel) + 0.5f) * 3 / tileSize - 1;
}

void drawTile(const host::Library& library, const host::Image& picture, SamplerIndex sampler,
              Rgb* corner) {
  const auto read = library.find(transposed::read_2d_ff, sampler);
  for (std::size_t y = 0; y < tileSize; ++y) {
    for (std::size_t x = 0; x < tileSize; ++x) {
      const float4 color = read(picture.descriptor(), float4{coordinateOf(x), coordinateOf(y)});
      for (int channel = 0; channel < 3; ++channel) {
        // `corner` points into the sheet, so the next row of the tile is a whole sheet width
        // further on.
        corner[y * sheetWidth + x][channel] = static_cast<png_byte>(std::lround(color[channel]));
      }
    }
  }
}

void save(const std::vector<Rgb>& sheet, const std::string& path) {
  // libpng expects the structure to be zeroed, with only the version and the picture's format
  // filled in.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = sheetWidth;
  png.height = sheetHeight;
  png.format = PNG_FORMAT_RGB;
  // A row stride of 0 tells libpng that the rows are packed, as they are in `sheet`. A result of 0
  // means failure, with the reason in `message`.
  if (png_image_write_to_file(&png, path.c_str(), 0, sheet.data(), 0, nullptr) == 0) {
    throw std::runtime_error("cannot write " + path + ": " + png.message);
  }
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: " << argv[0] << " OUTPUT.png [SSE3|SSE41|AVX10]\n";
    return 2;
  }
  const host::Library library(QUADREL_LIBRARY_PATH,
                              argc == 3 ? host::buildNamed(argv[2]) : host::bestBuild());
  const host::Image picture({.width = pictureSize, .height = pictureSize});
  paint(library, picture);

  // The white fill is what remains visible in the gaps between tiles.
  std::vector<Rgb> sheet(sheetWidth * sheetHeight, Rgb{255, 255, 255});
  for (std::size_t row = 0; row < filters.size(); ++row) {
    for (std::size_t column = 0; column < addressModes.size(); ++column) {
      // The repeating modes need normalized coordinates, and coordinateOf() gives those.
      const SamplerIndex sampler(Coordinates::normalized, filters[row], addressModes[column]);
      const std::size_t top = gap + row * (tileSize + gap);
      const std::size_t left = gap + column * (tileSize + gap);
      // Row 1, column 2 has its corner at top 196 and left 384.
      drawTile(library, picture, sampler, &sheet[top * sheetWidth + left]);
    }
  }
  save(sheet, argv[1]);
  std::cout << "build: " << host::nameOf(library.build()) << "\nsaved: " << argv[1] << '\n';
  return 0;
} catch (const std::exception& error) {
  std::cerr << "error: " << error.what() << '\n';
  return 1;
}
