// Frames out of the rasterising device: a raster as shown (RGBA8) and the
// PNG writer through libpng.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "RasterBatch.h"
#include "RasterDevice.h"
#include "RasterRules.h"

// Turns rasters into RGBA8 bytes, and RGBA8 bytes into PNG files. rasterRgba passes through
// rasterPixelsRgba, which checks the surface and then converts it row by row. 16-bit rows go
// through rgba16, which gives 1555 pixels to rgba1555x8 in groups of eight and finishes the
// remainder singly. On the output side, PngFramePresenter numbers the frames it receives and calls
// writePng for those it keeps; its counters and failure flag are the only state held between
// calls. The byte-order assertion is there for rgba1555x8, which copies memory straight into
// 16-bit lanes.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "16-bit pixels are read as little-endian words");

namespace rwraster {

bool writePng(const char* path, const uint8_t* rgba, int32_t width, int32_t height) {
  if (!path || !rgba || width <= 0 || height <= 0) return false;
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info;
  if (ok) {
    // With no error handlers installed, a libpng call that fails below jumps back here and setjmp
    // returns non-zero, so write errors reach the same cleanup as success.
    if (setjmp(png_jmpbuf(png))) {
      ok = false;
    } else {
      png_init_io(png, file);
      png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                   PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      png_write_info(png, info);
      // The offset is computed in size_t because 32 bits can be too few: 32768 x 32768 pixels take
      // 4 GiB.
      for (int32_t y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4));
      png_write_end(png, nullptr);
    }
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // Closing flushes buffered data, so a full disk may show only here; the result has to count
  // before the file is kept.
  if (std::fclose(file) != 0) ok = false;
  if (!ok) std::remove(path);
  return ok;
}

// An interval of 0 becomes 1, since present() divides by it.
PngFramePresenter::PngFramePresenter(const char* folder, uint64_t every) : m_every(every ? every : 1) {
  std::snprintf(m_folder, sizeof m_folder, "%s", folder ? folder : ".");
  mkdir(m_folder, 0777);  // an existing folder is fine; a failure shows at the first write
}

void PngFramePresenter::present(const Frame& frame) {
  const uint64_t index = m_received++;
  if (index % m_every != 0) return;
  // The longest name fits: 511 folder characters, 7 for "/frame-", up to 20 digits, 4 for ".png"
  // and the terminator make 543.
  char path[600];
  std::snprintf(path, sizeof path, "%s/frame-%06llu.png", m_folder, static_cast<unsigned long long>(index));
  if (writePng(path, frame.rgba, frame.width, frame.height)) {
    ++m_written;
  } else if (!m_failed) {
    m_failed = true;
    std::fprintf(stderr, "frames: cannot write %s\n", path);
  }
}

namespace {

int show6(int c) { return (c << 2) | (c >> 4); }

typedef uint16_t U16x8 __attribute__((vector_size(16)));

// Eight 1555 pixels as RGBA8 (show5 per channel), in the compiler's
// portable vector types; `alpha`: from the pixel's bit, else 255.
void rgba1555x8(const uint8_t* row, uint8_t* out, bool alpha) {
  U16x8 v;
  std::memcpy(&v, row, 16);  // little-endian pixels, as the lanes read them
  const U16x8 five{31, 31, 31, 31, 31, 31, 31, 31};
  // The top bits refill the low ones, so 31 gives 248 | 7 = 255. Results stay within a byte, which
  // lets two channels share a lane below.
  auto show = [&](U16x8 c) { return (c << 3) | (c >> 2); };
  const U16x8 r = show(v & five), g = show((v >> 5) & five), b = show((v >> 10) & five);
  const U16x8 a = alpha ? (v >> 15) * U16x8{255, 255, 255, 255, 255, 255, 255, 255}
                        : U16x8{255, 255, 255, 255, 255, 255, 255, 255};
  const U16x8 rg = r | (g << 8), ba = b | (a << 8);
  // Indices 0 to 7 pick from rg and 8 to 15 from ba, so lo holds pixels 0 to 3 and hi pixels 4 to
  // 7, each as R, G, B, A in memory.
  const U16x8 lo = __builtin_shufflevector(rg, ba, 0, 8, 1, 9, 2, 10, 3, 11);
  const U16x8 hi = __builtin_shufflevector(rg, ba, 4, 12, 5, 13, 6, 14, 7, 15);
  std::memcpy(out, &lo, 16);
  std::memcpy(out + 16, &hi, 16);
}

// One row of 16-bit pixels as RGBA8; `alpha`: the pixel's alpha (4444, 1555)
// or 255.
template <int PixelFormat>
void rgba16(const uint8_t* row, int32_t width, uint8_t* out, bool alpha) {
  int32_t x = 0;
  // Stops before a group would pass the row's end: a width of 20 converts 16 pixels here and
  // leaves 4 to the loop below.
  if (PixelFormat == rwRASTERFORMAT1555)
    for (; x + 8 <= width; x += 8) rgba1555x8(row + x * 2, out + x * 4, alpha);
  out += x * 4;
  for (; x < width; ++x, out += 4) {
    const int v = row[x * 2] | (row[x * 2 + 1] << 8);
    if (PixelFormat == rwRASTERFORMAT565) {
      out[0] = static_cast<uint8_t>(show5(v & 31));
      out[1] = static_cast<uint8_t>(show6((v >> 5) & 63));
      out[2] = static_cast<uint8_t>(show5((v >> 11) & 31));
      out[3] = 255;
    } else if (PixelFormat == rwRASTERFORMAT4444) {
      out[0] = static_cast<uint8_t>((v & 15) * 17);
      out[1] = static_cast<uint8_t>(((v >> 4) & 15) * 17);
      out[2] = static_cast<uint8_t>(((v >> 8) & 15) * 17);
      out[3] = static_cast<uint8_t>(alpha ? ((v >> 12) & 15) * 17 : 255);
    } else {
      out[0] = static_cast<uint8_t>(show5(v & 31));
      out[1] = static_cast<uint8_t>(show5((v >> 5) & 31));
      out[2] = static_cast<uint8_t>(show5((v >> 10) & 31));
      out[3] = static_cast<uint8_t>(!alpha || (v & 0x8000) ? 255 : 0);
    }
  }
}

}  // namespace

bool rasterRgba(const RwRaster* raster, rwhost::HostVector<uint8_t>* rgba, int32_t* width, int32_t* height) {
  return rasterPixelsRgba(raster, rgba, width, height, false);
}

bool rasterPixelsRgba(const RwRaster* raster, rwhost::HostVector<uint8_t>* rgba, int32_t* width, int32_t* height,
                      bool opaque) {
  rwhost::RasterSurface s;
  if (!rgba || !rwhost::rasterSurface(const_cast<RwRaster*>(raster), 0, false, &s) || !s.pixels) return false;
  // Palette pixels are indices, not colours.
  if (s.type == rwRASTERTYPEZBUFFER || (s.format & (rwRASTERFORMATPAL4 | rwRASTERFORMATPAL8))) return false;
  const int pixelFormat = s.format & rwRASTERFORMATPIXELFORMATMASK;
  if (s.depth != 16 && s.depth != 24 && s.depth != 32 && !(s.depth == 8 && pixelFormat == rwRASTERFORMATLUM8))
    return false;
  rgba->resize(static_cast<size_t>(s.width) * static_cast<size_t>(s.height) * 4);
  uint8_t* out = rgba->data();
  const size_t outStride = static_cast<size_t>(s.width) * 4;
  for (int32_t y = 0; y < s.height; ++y, out += outStride) {
    const uint8_t* row = s.pixels + static_cast<size_t>(y) * static_cast<size_t>(s.stride);
    if (s.depth == 16) {
      // 555 has no alpha bit: its pixels are opaque.
      const bool alpha = !opaque && pixelFormat != rwRASTERFORMAT555;
      // 555 shares the 1555 conversion, with alpha off.
      if (pixelFormat == rwRASTERFORMAT565)
        rgba16<rwRASTERFORMAT565>(row, s.width, out, alpha);
      else if (pixelFormat == rwRASTERFORMAT4444)
        rgba16<rwRASTERFORMAT4444>(row, s.width, out, alpha);
      else
        rgba16<rwRASTERFORMAT1555>(row, s.width, out, alpha);
      continue;
    }
    const int bytes = s.depth / 8;
    // In a 32-bit 888 raster the fourth byte is not alpha, so it is ignored.
    const bool alpha = !opaque && bytes == 4 && pixelFormat != rwRASTERFORMAT888;
    for (int32_t x = 0; x < s.width; ++x) {
      const uint8_t* p = row + x * bytes;
      uint8_t* o = out + x * 4;
      if (bytes == 1) {
        o[0] = o[1] = o[2] = p[0];
      } else {
        o[0] = p[0];
        o[1] = p[1];
        o[2] = p[2];
      }
      o[3] = alpha ? p[3] : 255;
    }
  }
  *width = s.width;
  *height = s.height;
  return true;
}

}  // namespace rwraster
