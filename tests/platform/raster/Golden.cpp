// Golden images (see Golden.h).
#include "Golden.h"

#include <png.h>

#include <cstdio>
#include <filesystem>

#include "RasterDevice.h"
#include "RasterTestOptions.h"

namespace rastertest {

// When this returns false, `out` may already have its new size and some of the rows, so go by the
// result and not by the image.
bool readPng(const std::string& path, Image* out) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info;
  if (ok) {
    // With no error handlers given, libpng reports an error by jumping back here with a non-zero
    // value. The read then ends as false and still reaches the cleanup below.
    if (setjmp(png_jmpbuf(png))) {
      ok = false;
    } else {
      png_init_io(png, file);
      png_read_info(png, info);
      const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
      const int type = png_get_color_type(png, info);
      // Palette, grey and 16-bit images are refused, not converted. The size limit caps the pixel
      // buffer at 8192 x 8192 x 4 bytes, 256 MiB.
      if (png_get_bit_depth(png, info) != 8 || (type != PNG_COLOR_TYPE_RGBA && type != PNG_COLOR_TYPE_RGB) ||
          w > 8192 || h > 8192) {
        ok = false;
      } else {
        // Opaque alpha after blue makes an RGB row w * 4 bytes long, as the buffer's rows are. It
        // has to be requested before png_read_update_info, which applies it.
        if (type == PNG_COLOR_TYPE_RGB) png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
        png_read_update_info(png, info);
        out->width = static_cast<int>(w);
        out->height = static_cast<int>(h);
        out->rgba.assign(static_cast<size_t>(w) * h * 4, 0);
        for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, out->rgba.data() + static_cast<size_t>(y) * w * 4, nullptr);
        png_read_end(png, nullptr);
      }
    }
  }
  png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
  std::fclose(file);
  return ok;
}

// `rgba` must hold width * height * 4 bytes with no padding between rows.
testing::AssertionResult matchesGolden(const std::string& name, const uint8_t* rgba, int width, int height) {
  namespace fs = std::filesystem;
  const std::string golden = std::string(RASTER_GOLDEN_DIR) + "/" + name + ".png";
  Image expected;
  const bool have = readPng(golden, &expected);
  // The sizes are compared first because std::equal reads as many bytes from `rgba` as the golden
  // has.
  const bool same = have && expected.width == width && expected.height == height &&
                    std::equal(expected.rgba.begin(), expected.rgba.end(), rgba);
  if (same) return testing::AssertionSuccess();
  // Reached only on a mismatch or an unreadable golden, so an update leaves matching files
  // untouched and creates absent ones.
  if (options().updateGoldens) {
    if (!rwraster::writePng(golden.c_str(), rgba, width, height))
      return testing::AssertionFailure() << "cannot write " << golden;
    std::printf("updated golden %s\n", golden.c_str());
    return testing::AssertionSuccess();
  }
  const fs::path dir = RASTER_DIFF_DIR;
  std::error_code ec;
  fs::create_directories(dir, ec);
  const std::string base = (dir / name).string();
  rwraster::writePng((base + "-actual.png").c_str(), rgba, width, height);
  if (!have) return testing::AssertionFailure() << "no golden " << golden << "; actual in " << base << "-actual.png";
  rwraster::writePng((base + "-expected.png").c_str(), expected.rgba.data(), expected.width, expected.height);
  // The loop below uses one index for both images, which needs equal sizes.
  if (expected.width != width || expected.height != height)
    return testing::AssertionFailure() << name << ": size " << width << "x" << height << ", golden "
                                       << expected.width << "x" << expected.height;
  std::vector<uint8_t> diff(static_cast<size_t>(width) * height * 4);
  int differing = 0;
  for (size_t i = 0; i < diff.size(); i += 4) {
    const bool d = rgba[i] != expected.rgba[i] || rgba[i + 1] != expected.rgba[i + 1] ||
                   rgba[i + 2] != expected.rgba[i + 2] || rgba[i + 3] != expected.rgba[i + 3];
    differing += d;
    // A quarter of the mean of the three colours: 200, 100, 60 gives 30, and white gives 63, well
    // below the red of 255.
    const uint8_t grey = static_cast<uint8_t>((rgba[i] + rgba[i + 1] + rgba[i + 2]) / 12);
    diff[i] = d ? 255 : grey;
    diff[i + 1] = d ? 0 : grey;
    diff[i + 2] = d ? 0 : grey;
    // Alpha is fixed at opaque, so a pixel that differs in alpha alone still shows red.
    diff[i + 3] = 255;
  }
  rwraster::writePng((base + "-diff.png").c_str(), diff.data(), width, height);
  return testing::AssertionFailure() << name << ": " << differing << " pixels differ from " << golden
                                     << "; see " << base << "-{actual,expected,diff}.png";
}

}  // namespace rastertest
