// The kit's BMP reader (see rwimage.h).
//
// A BMP file is a 14-byte file header ("BM", file size, two reserved words,
// offset of the pixel data), an information header whose first word is its
// own size (12 for the old core form with 16-bit sizes, 40 and larger for
// the Windows forms), an optional palette (entries of 4 bytes blue, green,
// red, unused; 3 bytes in the core form) and the pixel rows. Rows are
// padded to a multiple of 4 bytes and stored bottom-up unless the height is
// negative. Compression 0 stores the pixels plainly, 1 (RLE8) and 2 (RLE4)
// as runs, and 3 (bit fields) stores 16- or 32-bit pixels whose channels are
// given by masks (after the 40-byte header, or inside a larger header).
//
// Every size, count and offset is checked against the bytes present before
// it is used; pixels a run-length stream leaves unset are index 0.
#include <algorithm>
#include <cstring>

#include "rwimage.h"
#include "rwinternal.h"

namespace {

struct Reader {
  const RwUInt8* data;
  size_t size;
  RwUInt32 u32(size_t at) const { return rwi::getU32(data + at); }
  RwUInt16 u16(size_t at) const { return static_cast<RwUInt16>(data[at] | (data[at + 1] << 8)); }
};

// Channel of a bit-field mask: shift to the lowest set bit and the width.
struct Field {
  RwUInt32 mask = 0;
  int shift = 0;
  int bits = 0;
  void set(RwUInt32 m) {
    mask = m;
    shift = 0;
    bits = 0;
    if (!m) return;
    while (!(m & 1)) {
      m >>= 1;
      ++shift;
    }
    while (m & 1) {
      m >>= 1;
      ++bits;
    }
  }
  // The channel scaled to 0..255 (255 when the mask is empty and `full`).
  RwUInt8 get(RwUInt32 pixel, RwUInt8 empty) const {
    if (!mask || bits == 0) return empty;
    const RwUInt32 max = bits >= 32 ? 0xffffffffu : (1u << bits) - 1;
    const RwUInt32 v = std::min((pixel & mask) >> shift, max);
    return static_cast<RwUInt8>((static_cast<uint64_t>(v) * 255 + max / 2) / max);
  }
};

RwImage* newImage(RwInt32 width, RwInt32 height, RwInt32 depth) {
  RwImage* image = RwImageCreate(width, height, depth);
  if (!image) return nullptr;
  if (!RwImageAllocatePixels(image)) {
    RwImageDestroy(image);
    return nullptr;
  }
  std::memset(image->pixels, 0, static_cast<size_t>(image->stride) * static_cast<size_t>(image->height));
  return image;
}

// Run-length pixels into a palettised image (rows bottom-up). False on a
// stream that runs out or leaves the image.
bool decodeRLE(const RwUInt8* p, size_t n, RwImage* image, bool four) {
  const RwInt32 w = image->width, h = image->height;
  RwInt32 x = 0, y = 0;  // y counts rows from the bottom
  size_t i = 0;
  auto put = [&](RwUInt8 index) {
    if (x < w && y < h)
      image->pixels[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(image->stride) + static_cast<size_t>(x)] =
          index;
    ++x;
  };
  while (true) {
    if (i == n) return true;  // the data ends where a command would start
    if (i + 2 > n) return false;
    const RwUInt8 count = p[i], value = p[i + 1];
    i += 2;
    if (count) {
      if (y >= h) return false;
      for (int k = 0; k < count; ++k) put(four ? ((k & 1) ? value & 15 : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
      continue;
    }
    if (value == 1) return true;  // end of bitmap
    if (value == 2) {             // delta
      if (i + 2 > n) return false;
      x += p[i];
      y += p[i + 1];
      i += 2;
      if (y > h) return false;
      continue;
    }
    // Absolute run of `value` pixels, padded to a 16-bit boundary.
    if (y >= h) return false;
    const size_t bytes = four ? (value + 1u) / 2u : value;
    if (i + bytes > n) return false;
    for (int k = 0; k < value; ++k) put(four ? ((k & 1) ? p[i + k / 2] & 15 : p[i + k / 2] >> 4) : p[i + k]);
    i += (bytes + 1) & ~size_t{1};
  }
}

}  // namespace

namespace rwhost {

RwImage* imageDecodeBMP(const void* bytes, size_t size) {
  const Reader r{static_cast<const RwUInt8*>(bytes), size};
  if (!bytes || size < 14 + 12 || r.data[0] != 'B' || r.data[1] != 'M') return nullptr;
  const RwUInt32 pixelOffset = r.u32(10);
  const RwUInt32 infoSize = r.u32(14);
  if (infoSize < 12 || infoSize > size - 14) return nullptr;
  int64_t width, height;
  RwUInt32 bits, compression = 0, colorsUsed = 0;
  int paletteEntrySize;
  if (infoSize == 12) {
    width = r.u16(18);
    height = static_cast<int16_t>(r.u16(20));
    bits = r.u16(24);
    paletteEntrySize = 3;
  } else {
    if (infoSize < 40) return nullptr;
    width = static_cast<RwInt32>(r.u32(18));
    height = static_cast<RwInt32>(r.u32(22));
    if (r.u16(26) != 1) return nullptr;  // planes
    bits = r.u16(28);
    compression = r.u32(30);
    colorsUsed = r.u32(46);
    paletteEntrySize = 4;
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width < 1 || height < 1 || width > kImageMaxSide || height > kImageMaxSide || width * height > kImageMaxPixels)
    return nullptr;
  const bool paletted = bits == 1 || bits == 4 || bits == 8;
  if (!paletted && bits != 16 && bits != 24 && bits != 32) return nullptr;
  if (compression == 1 && bits != 8) return nullptr;
  if (compression == 2 && bits != 4) return nullptr;
  if (compression == 3 && bits != 16 && bits != 32) return nullptr;
  if (compression > 3) return nullptr;
  if ((compression == 1 || compression == 2) && topDown) return nullptr;

  // Bit-field masks: inside a header of 52 bytes or more, else (compression
  // 3) in the 12 bytes after a 40-byte header.
  Field red, green, blue, alpha;
  size_t paletteAt = 14 + infoSize;
  if (compression == 3) {
    const size_t masksAt = 14 + 40;
    if (infoSize != 40 && infoSize < 52) return nullptr;
    if (infoSize == 40) {
      if (size < 14 + 40 + 12) return nullptr;
      paletteAt += 12;
    }
    red.set(r.u32(masksAt));
    green.set(r.u32(masksAt + 4));
    blue.set(r.u32(masksAt + 8));
    if (infoSize >= 56) alpha.set(r.u32(masksAt + 12));
  } else if (bits == 16) {
    red.set(0x7c00);
    green.set(0x03e0);
    blue.set(0x001f);
  } else if (bits == 24 || bits == 32) {
    red.set(0x00ff0000);
    green.set(0x0000ff00);
    blue.set(0x000000ff);
  }

  RwImage* image = nullptr;
  if (paletted) {
    const RwUInt32 maxEntries = 1u << bits;
    // Without a count the palette fills the room before the pixels (the old
    // core form gives no count at all), at most 2^bits entries.
    RwUInt32 entries = colorsUsed;
    if (entries == 0) {
      entries = maxEntries;
      if (pixelOffset >= paletteAt)
        entries = std::min<RwUInt32>(maxEntries, static_cast<RwUInt32>((pixelOffset - paletteAt) / paletteEntrySize));
    }
    if (entries > maxEntries) return nullptr;
    if (paletteAt > size || uint64_t{entries} * paletteEntrySize > size - paletteAt) return nullptr;
    image = newImage(static_cast<RwInt32>(width), static_cast<RwInt32>(height), bits == 8 ? 8 : 4);
    if (!image) return nullptr;
    const int slots = bits == 8 ? 256 : 16;
    for (int i = 0; i < slots; ++i) image->palette[i] = RwRGBA{0, 0, 0, 255};
    for (RwUInt32 i = 0; i < entries; ++i) {
      const RwUInt8* e = r.data + paletteAt + static_cast<size_t>(i) * paletteEntrySize;
      image->palette[i] = RwRGBA{e[2], e[1], e[0], 255};
    }
  } else {
    image = newImage(static_cast<RwInt32>(width), static_cast<RwInt32>(height), 32);
    if (!image) return nullptr;
  }

  if (pixelOffset >= size) {
    RwImageDestroy(image);
    return nullptr;
  }
  const RwUInt8* pixels = r.data + pixelOffset;
  const size_t available = size - pixelOffset;
  if (compression == 1 || compression == 2) {
    if (!decodeRLE(pixels, available, image, compression == 2)) {
      RwImageDestroy(image);
      return nullptr;
    }
    return image;
  }

  const size_t rowBytes = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  if (rowBytes * static_cast<size_t>(height) > available) {
    RwImageDestroy(image);
    return nullptr;
  }
  for (int64_t row = 0; row < height; ++row) {
    const RwUInt8* in = pixels + static_cast<size_t>(row) * rowBytes;
    const int64_t y = topDown ? row : height - 1 - row;
    RwUInt8* out = image->pixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride);
    for (int64_t x = 0; x < width; ++x) {
      switch (bits) {
        case 1: out[x] = (in[x / 8] >> (7 - x % 8)) & 1; break;
        case 4: out[x] = (x & 1) ? in[x / 2] & 15 : in[x / 2] >> 4; break;
        case 8: out[x] = in[x]; break;
        case 24:
          out[x * 4 + 0] = in[x * 3 + 2];
          out[x * 4 + 1] = in[x * 3 + 1];
          out[x * 4 + 2] = in[x * 3 + 0];
          out[x * 4 + 3] = 255;
          break;
        default: {
          const RwUInt32 v = bits == 16 ? static_cast<RwUInt32>(in[x * 2] | (in[x * 2 + 1] << 8)) : rwi::getU32(in + x * 4);
          out[x * 4 + 0] = red.get(v, 0);
          out[x * 4 + 1] = green.get(v, 0);
          out[x * 4 + 2] = blue.get(v, 0);
          out[x * 4 + 3] = alpha.get(v, 255);
          break;
        }
      }
    }
  }
  return image;
}

}  // namespace rwhost

namespace {
constexpr size_t kMaxImageFile = size_t{256} << 20;
// Files are read into one buffer that is kept between reads (main thread
// only), so that reading many textures allocates nothing per file; a buffer
// grown past kKeptBuffer is released after its file.
constexpr size_t kKeptBuffer = size_t{4} << 20;
RwUInt8* g_fileBuffer = nullptr;
size_t g_fileCapacity = 0;

void releaseFileBuffer() {
  RwFree(g_fileBuffer);
  g_fileBuffer = nullptr;
  g_fileCapacity = 0;
}

// Reads the whole file into g_fileBuffer; its size, or -1.
int64_t readIntoBuffer(const char* name) {
  RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, name);
  if (!stream) return -1;
  size_t used = 0;
  bool ok = true;
  while (true) {
    if (used == g_fileCapacity) {
      if (g_fileCapacity > kMaxImageFile) {
        ok = false;
        break;
      }
      const size_t grown = g_fileCapacity ? g_fileCapacity * 2 : 65536;
      RwUInt8* bigger = static_cast<RwUInt8*>(RwMalloc(grown));
      if (!bigger) {
        ok = false;
        break;
      }
      if (used) std::memcpy(bigger, g_fileBuffer, used);
      RwFree(g_fileBuffer);
      g_fileBuffer = bigger;
      g_fileCapacity = grown;
    }
    const RwUInt32 want = static_cast<RwUInt32>(g_fileCapacity - used);
    const RwUInt32 got = RwStreamRead(stream, g_fileBuffer + used, want);
    used += got;
    if (got < want) break;
  }
  RwStreamClose(stream, nullptr);
  return ok && used <= kMaxImageFile ? static_cast<int64_t>(used) : -1;
}

RwImage* readFile(const char* name, RwImage* (*decode)(const void*, size_t)) {
  const int64_t size = readIntoBuffer(name);
  RwImage* image = size >= 0 ? decode(g_fileBuffer, static_cast<size_t>(size)) : nullptr;
  if (g_fileCapacity > kKeptBuffer) releaseFileBuffer();
  return image;
}
}  // namespace

namespace rwi {
void imagesReset() { releaseFileBuffer(); }
}  // namespace rwi

RwImage* RwImageReadBMP(const RwChar* imageName) {
  RWTRACE("RwImageReadBMP", "\"%s\"", imageName ? imageName : "(null)");
  return imageName ? readFile(imageName, rwhost::imageDecodeBMP) : nullptr;
}

RwImage* RtBMPImageRead(const RwChar* imageName) {
  RWTRACE("RtBMPImageRead", "\"%s\"", imageName ? imageName : "(null)");
  return imageName ? readFile(imageName, rwhost::imageDecodeBMP) : nullptr;
}

RwImage* RwImageReadPNG(const RwChar* imageName) {
  RWTRACE("RwImageReadPNG", "\"%s\"", imageName ? imageName : "(null)");
  return imageName ? readFile(imageName, rwhost::imageDecodePNG) : nullptr;
}

RwImage* RtPNGImageRead(const RwChar* imageName) {
  RWTRACE("RtPNGImageRead", "\"%s\"", imageName ? imageName : "(null)");
  return imageName ? readFile(imageName, rwhost::imageDecodePNG) : nullptr;
}
