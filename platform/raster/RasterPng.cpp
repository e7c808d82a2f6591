// Frames out of the rasterising device: a raster as shown (RGBA8) and the
// PNG writer through libpng.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "RasterDevice.h"
#include "RasterRules.h"

namespace rwraster {

bool writePng(const char* path, const uint8_t* rgba, int32_t width, int32_t height) {
  if (!path || !rgba || width <= 0 || height <= 0) return false;
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info;
  if (ok) {
    if (setjmp(png_jmpbuf(png))) {
      ok = false;
    } else {
      png_init_io(png, file);
      png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                   PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      png_write_info(png, info);
      for (int32_t y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4));
      png_write_end(png, nullptr);
    }
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  if (std::fclose(file) != 0) ok = false;
  if (!ok) std::remove(path);
  return ok;
}

PngFramePresenter::PngFramePresenter(const char* folder) {
  std::snprintf(m_folder, sizeof m_folder, "%s", folder ? folder : ".");
  mkdir(m_folder, 0777);  // an existing folder is fine; a failure shows at the first write
}

void PngFramePresenter::present(const Frame& frame) {
  char path[600];
  std::snprintf(path, sizeof path, "%s/frame-%06llu.png", m_folder, static_cast<unsigned long long>(frame.number));
  if (!writePng(path, frame.rgba, frame.width, frame.height) && !m_failed) {
    m_failed = true;
    std::fprintf(stderr, "frames: cannot write %s\n", path);
  }
}

namespace {
int show6(int c) { return (c << 2) | (c >> 4); }
}  // namespace

bool rasterRgba(const RwRaster* raster, rwhost::HostVector<uint8_t>* rgba, int32_t* width, int32_t* height) {
  rwhost::RasterSurface s;
  if (!rgba || !rwhost::rasterSurface(const_cast<RwRaster*>(raster), 0, false, &s) || !s.pixels) return false;
  if (s.type == rwRASTERTYPEZBUFFER || (s.format & (rwRASTERFORMATPAL4 | rwRASTERFORMATPAL8))) return false;
  const int pixelFormat = s.format & rwRASTERFORMATPIXELFORMATMASK;
  if (s.depth != 16 && s.depth != 24 && s.depth != 32 && !(s.depth == 8 && pixelFormat == rwRASTERFORMATLUM8))
    return false;
  rgba->resize(static_cast<size_t>(s.width) * static_cast<size_t>(s.height) * 4);
  uint8_t* out = rgba->data();
  for (int32_t y = 0; y < s.height; ++y) {
    const uint8_t* row = s.pixels + static_cast<size_t>(y) * static_cast<size_t>(s.stride);
    for (int32_t x = 0; x < s.width; ++x, out += 4) {
      int r, g, b, a = 255;
      if (s.depth == 16) {
        const int v = row[x * 2] | (row[x * 2 + 1] << 8);
        if (pixelFormat == rwRASTERFORMAT565) {
          r = show5(v & 31);
          g = show6((v >> 5) & 63);
          b = show5((v >> 11) & 31);
        } else if (pixelFormat == rwRASTERFORMAT4444) {
          r = (v & 15) * 17;
          g = ((v >> 4) & 15) * 17;
          b = ((v >> 8) & 15) * 17;
          a = ((v >> 12) & 15) * 17;
        } else {
          r = show5(v & 31);
          g = show5((v >> 5) & 31);
          b = show5((v >> 10) & 31);
          if (pixelFormat != rwRASTERFORMAT555) a = (v & 0x8000) ? 255 : 0;
        }
      } else if (s.depth == 8) {
        r = g = b = row[x];
      } else {
        const int bytes = s.depth / 8;
        const uint8_t* p = row + x * bytes;
        r = p[0];
        g = p[1];
        b = p[2];
        if (bytes == 4 && pixelFormat != rwRASTERFORMAT888) a = p[3];
      }
      out[0] = static_cast<uint8_t>(r);
      out[1] = static_cast<uint8_t>(g);
      out[2] = static_cast<uint8_t>(b);
      out[3] = static_cast<uint8_t>(a);
    }
  }
  *width = s.width;
  *height = s.height;
  return true;
}

}  // namespace rwraster
