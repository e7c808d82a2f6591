// Images, the search path, masked reading and the image work of texture
// readers (see rwimage.h). The file decoders live in rwbmp.cpp and rwpng.cpp.
#include "rwimage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "HostFault.h"
#include "HostTrace.h"
#include "rwcamera.h"
#include "rwinternal.h"
#include "rwstream.h"

namespace {

constexpr size_t kMaxPath = 255;
// Semicolon-separated prefixes; an empty string means names are used as given.
char g_path[kMaxPath + 1] = "";
RwReal g_gamma = 1.0f;
// Holds the answer of RwImageFindFileType, dot included, until a later successful call overwrites
// it.
char g_fileType[20];

// Gives 0 for a depth without a palette, which callers also use as the test for whether there is
// one.
int paletteSize(RwInt32 depth) { return depth == 4 ? 16 : depth == 8 ? 256 : 0; }

// True when the name must not get a path prefix.
bool absoluteName(const char* name) { return std::strchr(name, ':') != nullptr || name[0] == '/'; }

// Calls fn(fullName) for each place the name may be along the path, until
// it answers true.
template <class Fn>
bool forEachCandidate(const char* name, Fn fn) {
  // Longer names are cut to fit this buffer by snprintf.
  char full[600];
  if (absoluteName(name) || g_path[0] == '\0') {
    std::snprintf(full, sizeof full, "%s", name);
    return fn(full);
  }
  const char* entry = g_path;
  while (true) {
    const char* end = std::strchr(entry, ';');
    const size_t length = end ? static_cast<size_t>(end - entry) : std::strlen(entry);
    // The prefix and the name are joined with nothing between them, so a path entry must bring its
    // own separator. With the path "a/;b/", the name x.png is tried as a/x.png and then b/x.png.
    // An empty entry tries the bare name.
    std::snprintf(full, sizeof full, "%.*s%s", static_cast<int>(length), entry, name);
    if (fn(full)) return true;
    if (!end) return false;
    entry = end + 1;
  }
}

// Points just past the last dot, inside the caller's string. A dot that belongs to a directory
// does not count: "dir.v2/wall" has a separator after its last dot and gives null. A name ending
// in a dot gives an empty extension.
const char* extensionOf(const char* name) {
  const char* dot = std::strrchr(name, '.');
  const char* slash = std::strpbrk(name, "/\\:");
  if (!dot) return nullptr;
  for (const char* s = slash; s; s = std::strpbrk(s + 1, "/\\:"))
    if (s > dot) return nullptr;
  return dot + 1;
}

// Picks the first registered format that has a reader and whose extension matches, ignoring case.
// Only the name is looked at, not the file's contents.
RwImageCallBackRead readerFor(const char* name) {
  const char* extension = extensionOf(name);
  if (!extension) return nullptr;
  for (int i = 0; i < rwhost::imageFormatCount(); ++i) {
    const char* e = rwhost::imageFormatExtension(i);
    if (rwhost::imageFormatReader(i) && strcasecmp(e, extension) == 0) return rwhost::imageFormatReader(i);
  }
  return nullptr;
}

// The colour of pixel (x, y) of any image.
inline RwRGBA pixelAt(const RwImage* image, RwInt32 x, RwInt32 y) {
  const RwUInt8* row = image->pixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride);
  if (image->depth == 32) {
    const RwUInt8* p = row + static_cast<size_t>(x) * 4;
    return RwRGBA{p[0], p[1], p[2], p[3]};
  }
  // Palettised images hold one index byte per pixel at depth 4 as well as 8, so a depth 4 byte can
  // exceed 15. Such an index, or a missing palette, gives transparent black.
  const int entries = paletteSize(image->depth);
  const RwUInt8 index = row[x];
  return index < entries && image->palette ? image->palette[index] : RwRGBA{0, 0, 0, 0};
}

// The colours a palettised image's index bytes stand for, as pixelAt gives
// them: every byte value has one, transparent black beyond the palette.
void colourTable(const RwImage* image, RwRGBA (&colours)[256]) {
  // Filling all 256 places lets callers index by any pixel byte without a range check.
  const int entries = image->palette ? paletteSize(image->depth) : 0;
  for (int i = 0; i < 256; ++i) colours[i] = i < entries ? image->palette[i] : RwRGBA{0, 0, 0, 0};
}

// Expands any image into a new 32-bit one (kit memory); null on failure.
RwImage* expandTo32(const RwImage* source) {
  RwImage* out = RwImageCreate(source->width, source->height, 32);
  if (!out || !RwImageAllocatePixels(out)) {
    // RwImageDestroy accepts null, so this covers both a failed create and a failed pixel
    // allocation.
    RwImageDestroy(out);
    return nullptr;
  }
  // The sizes match and the target is 32-bit, so the copy handles every source depth, provided the
  // source has pixels.
  RwImageCopy(out, source);
  return out;
}

// ---- gamma ----
void gammaTable(RwUInt8 table[256]) {
  for (int i = 0; i < 256; ++i) {
    if (g_gamma == 1.0f) {
      table[i] = static_cast<RwUInt8>(i);
      continue;
    }
    // Raises the value, scaled to 0..1, to the power 1/gamma and rounds to nearest. With gamma 2,
    // 64 becomes sqrt(64/255) * 255, about 127.75, and so 128. The ends 0 and 255 map to
    // themselves.
    const double v = std::pow(static_cast<double>(i) / 255.0, 1.0 / static_cast<double>(g_gamma));
    table[i] = static_cast<RwUInt8>(std::min(255.0, std::floor(v * 255.0 + 0.5)));
  }
}

}  // namespace

// ---- images ----------------------------------------------------------------------------------------

RwImage* RwImageCreate(RwInt32 width, RwInt32 height, RwInt32 depth) {
  host::traceCall("RwImageCreate", "%d, %d, %d", width, height, depth);
  if (host::faultShouldFail("RwImageCreate")) return nullptr;
  if ((depth != 4 && depth != 8 && depth != 32) || width < 1 || width > 65535 || height < 1 || height > 65535)
    return nullptr;
  RwImage* image = static_cast<RwImage*>(RwMalloc(sizeof(RwImage)));
  if (!image) return nullptr;
  image->width = width;
  image->height = height;
  image->depth = depth;
  // A row takes one byte per pixel at depths 4 and 8 and four at depth 32: a width of 10 gives 10
  // or 40 bytes, with no padding.
  image->stride = depth == 32 ? width * 4 : width;
  image->pixels = nullptr;
  image->palette = nullptr;
  image->ownsPixels = false;
  return image;
}

RwBool RwImageDestroy(RwImage* image) {
  host::traceCall("RwImageDestroy");
  if (!image) return 0;
  // Pixels the image does not own are left alone and remain the caller's to free.
  RwImageFreePixels(image);
  RwFree(image);
  return 1;
}

// Drops any pixels the image had and gives it a new buffer, plus a palette at depths 4 and 8. On
// an allocation failure the image is left with neither, not with its old ones. Only the palette is
// cleared, so the pixels must be written before they are read.
RwImage* RwImageAllocatePixels(RwImage* image) {
  host::traceCall("RwImageAllocatePixels");
  if (host::faultShouldFail("RwImageAllocatePixels")) return nullptr;
  if (!image) return nullptr;
  RwImageFreePixels(image);
  const size_t size = static_cast<size_t>(image->stride) * static_cast<size_t>(image->height);
  image->pixels = static_cast<RwUInt8*>(RwMalloc(size));
  if (!image->pixels) return nullptr;
  if (const int entries = paletteSize(image->depth)) {
    image->palette = static_cast<RwRGBA*>(RwMalloc(sizeof(RwRGBA) * static_cast<size_t>(entries)));
    if (!image->palette) {
      RwFree(image->pixels);
      image->pixels = nullptr;
      return nullptr;
    }
    std::memset(image->palette, 0, sizeof(RwRGBA) * static_cast<size_t>(entries));
  }
  // Set only once both allocations are in place, so RwImageFreePixels frees them as a pair.
  image->ownsPixels = true;
  return image;
}

// Frees the pixels and the palette only when ownsPixels is set, but clears the pointers either
// way. Calling it again is harmless, since the flag is down by then.
RwImage* RwImageFreePixels(RwImage* image) {
  if (!image) return nullptr;
  if (image->ownsPixels) {
    RwFree(image->pixels);
    RwFree(image->palette);
  }
  image->pixels = nullptr;
  image->palette = nullptr;
  image->ownsPixels = false;
  return image;
}

// These getters read the image directly, so it must not be null. The pixel and palette pointers
// stay owned as before and end with RwImageFreePixels, RwImageAllocatePixels or RwImageDestroy.
RwUInt8* RwImageGetPixels(const RwImage* image) { return image->pixels; }
RwRGBA* RwImageGetPalette(const RwImage* image) { return image->palette; }
RwInt32 RwImageGetWidth(const RwImage* image) { return image->width; }
RwInt32 RwImageGetHeight(const RwImage* image) { return image->height; }
RwInt32 RwImageGetDepth(const RwImage* image) { return image->depth; }
RwInt32 RwImageGetStride(const RwImage* image) { return image->stride; }

// ---- path and reading ------------------------------------------------------------------------------

const RwChar* RwImageSetPath(const RwChar* path) {
  RWTRACE("RwImageSetPath", "\"%s\"", path ? path : "(null)");
  // A path over 255 characters is refused whole rather than cut, and the previous path stays in
  // force.
  if (!path || std::strlen(path) > kMaxPath) return nullptr;
  std::snprintf(g_path, sizeof g_path, "%s", path);
  return g_path;
}

// Returns the live buffer, so the text changes with the next successful RwImageSetPath.
const RwChar* RwImageGetPath() { return g_path; }

// Tries each readable format's extension on the name and returns the first, with its dot, for
// which a file exists. Formats are the outer loop and places the inner one, so an earlier format
// in a late path entry wins over a later format in the first entry.
const RwChar* RwImageFindFileType(const RwChar* name) {
  if (!name || !name[0]) return nullptr;
  const RwFileFunctions* files = RwOsGetFileInterface();
  for (int i = 0; i < rwhost::imageFormatCount(); ++i) {
    if (!rwhost::imageFormatReader(i)) continue;
    const char* extension = rwhost::imageFormatExtension(i);
    char withExtension[400];
    std::snprintf(withExtension, sizeof withExtension, "%s.%s", name, extension);
    const bool found = forEachCandidate(withExtension, [&](const char* full) { return files->rwfexist(full) != 0; });
    if (found) {
      std::snprintf(g_fileType, sizeof g_fileType, ".%s", extension);
      return g_fileType;
    }
  }
  return nullptr;
}

// The extension settles the reader once, before the path is searched. A place where the reader
// returns null is passed over, so a file that fails to decode does not stop a good one in a later
// path entry from being found. The caller owns the image returned.
RwImage* RwImageRead(const RwChar* name) {
  RWTRACE("RwImageRead", "\"%s\"", name ? name : "(null)");
  if (!name || !name[0]) return nullptr;
  RwImageCallBackRead reader = readerFor(name);
  if (!reader) return nullptr;
  RwImage* image = nullptr;
  forEachCandidate(name, [&](const char* full) {
    image = reader(full);
    return image != nullptr;
  });
  return image;
}

RwImage* RwImageReadMaskedImage(const RwChar* name, const RwChar* maskName) {
  RWTRACE("RwImageReadMaskedImage", "\"%s\", \"%s\"", name ? name : "(null)", maskName ? maskName : "");
  RwImage* image = RwImageRead(name);
  // A missing mask name is not an error: the image comes back as read, or null if it could not be
  // read.
  if (!image || !maskName || !maskName[0]) return image;
  RwImage* mask = RwImageRead(maskName);
  // A mask that is unreadable or of a different size is ignored, and the image is returned without
  // it.
  if (!mask || mask->width != image->width || mask->height != image->height || !mask->pixels) {
    if (mask) RwImageDestroy(mask);
    return image;
  }
  // Only 32-bit pixels have an alpha byte of their own, so a palettised image is expanded first.
  // If that fails, the unexpanded image is returned unmasked.
  if (image->depth != 32) {
    RwImage* expanded = expandTo32(image);
    if (!expanded) {
      RwImageDestroy(mask);
      return image;
    }
    RwImageDestroy(image);
    image = expanded;
  }
  for (RwInt32 y = 0; y < image->height; ++y)
    for (RwInt32 x = 0; x < image->width; ++x) {
      const RwRGBA m = pixelAt(mask, x, y);
      // The mask's brightness replaces the image's alpha: white gives 255, and pure red gives 255
      // / 3 = 85. The mask's own alpha plays no part.
      image->pixels[static_cast<size_t>(y) * static_cast<size_t>(image->stride) + static_cast<size_t>(x) * 4 + 3] =
          static_cast<RwUInt8>((m.red + m.green + m.blue) / 3);
    }
  RwImageDestroy(mask);
  return image;
}

// ---- image work ------------------------------------------------------------------------------------

RwImage* RwImageFindRasterFormat(RwImage* image, RwInt32 rasterType, RwInt32* width, RwInt32* height,
                                 RwInt32* depth, RwInt32* format) {
  // Works out the raster size, depth and format that suit the image without changing it. Nothing
  // is written to the outputs unless all pointers and the pixels are present.
  if (!image || !image->pixels || !width || !height || !depth || !format) return nullptr;
  // Rounds a side up to a power of two and stops at 1024: 300 gives 512, 256 stays 256 and 3000
  // gives 1024.
  auto side = [](RwInt32 n) {
    RwInt32 s = 1;
    while (s < n && s < 1024) s *= 2;
    return s;
  };
  *width = side(image->width);
  *height = side(image->height);
  RwInt32 pixelFormat;
  if (image->depth == 4) {
    *depth = 4;
    pixelFormat = rwRASTERFORMATPAL4 | rwRASTERFORMAT8888;
  } else if (image->depth == 8) {
    *depth = 8;
    pixelFormat = rwRASTERFORMATPAL8 | rwRASTERFORMAT8888;
  } else {
    // The alpha bytes decide the format, not the depth alone. A single pixel with alpha below 255
    // is enough to choose 8888 at depth 32; otherwise the raster drops alpha and is 888 at depth
    // 24. The scan stops at the first such pixel.
    bool opaque = true;
    for (RwInt32 y = 0; opaque && y < image->height; ++y) {
      const RwUInt8* row = image->pixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride);
      for (RwInt32 x = 0; x < image->width; ++x)
        if (row[x * 4 + 3] != 255) {
          opaque = false;
          break;
        }
    }
    *depth = opaque ? 24 : 32;
    pixelFormat = opaque ? rwRASTERFORMAT888 : rwRASTERFORMAT8888;
  }
  *format = (rasterType & rwRASTERTYPEMASK) | pixelFormat |
            (rasterType & (rwRASTERFORMATMIPMAP | rwRASTERFORMATAUTOMIPMAP));
  return image;
}

// Copies between images of equal size. Equal depths copy the bytes and the palette; a palettised
// source can also go into a 32-bit image, each index replaced by its colour. Other conversions are
// refused, since they would need a palette to be chosen.
RwImage* RwImageCopy(RwImage* dest, const RwImage* source) {
  if (!dest || !source || !dest->pixels || !source->pixels || dest->width != source->width ||
      dest->height != source->height)
    return nullptr;
  if (dest->depth == source->depth) {
    // Rows are placed one by one because each image steps by its own stride.
    for (RwInt32 y = 0; y < source->height; ++y)
      std::memcpy(dest->pixels + static_cast<size_t>(y) * static_cast<size_t>(dest->stride),
                  source->pixels + static_cast<size_t>(y) * static_cast<size_t>(source->stride),
                  static_cast<size_t>(source->stride));
    // Copied only when both sides have a palette; 32-bit images normally have none.
    if (source->palette && dest->palette)
      std::memcpy(dest->palette, source->palette, sizeof(RwRGBA) * static_cast<size_t>(paletteSize(source->depth)));
    return dest;
  }
  if (dest->depth != 32) return nullptr;
  // The depths differ, so the source is palettised.
  RwRGBA colours[256];
  // The table is built once so that the pixel loop needs no palette or range checks.
  colourTable(source, colours);
  for (RwInt32 y = 0; y < source->height; ++y) {
    RwUInt8* out = dest->pixels + static_cast<size_t>(y) * static_cast<size_t>(dest->stride);
    const RwUInt8* in = source->pixels + static_cast<size_t>(y) * static_cast<size_t>(source->stride);
    for (RwInt32 x = 0; x < source->width; ++x) {
      const RwRGBA c = colours[in[x]];
      out[x * 4 + 0] = c.red;
      out[x * 4 + 1] = c.green;
      out[x * 4 + 2] = c.blue;
      out[x * 4 + 3] = c.alpha;
    }
  }
  return dest;
}

namespace {

// Where destination column (or row) d of destSize samples a source of
// sourceSize: its two neighbours and the second one's weight, in 8-bit
// fixed point: (d + 0.5) * s / D - 0.5, clamped to the source.
struct SampleTap {
  RwInt32 i0, i1, f;
};

// Works in 64 bits because the product can pass the 32-bit range. Shrinking 4 columns to 2, d = 0
// gives 1024 / 4 - 128 = 128, so columns 0 and 1 are mixed half and half; d = 1 gives 640, so
// columns 2 and 3 are.
SampleTap sampleTap(RwInt32 d, RwInt32 destSize, RwInt32 sourceSize) {
  const int64_t pos = ((2 * int64_t{d} + 1) * sourceSize * 256) / (2 * int64_t{destSize}) - 128;
  // A position before the centre of the first source pixel takes that pixel alone.
  if (pos <= 0) return {0, 0, 0};
  const RwInt32 i0 = static_cast<RwInt32>(pos >> 8);
  // At the far edge there is no second neighbour, so both indices name the last pixel and the row
  // or column beyond is not read.
  if (i0 >= sourceSize - 1) return {sourceSize - 1, sourceSize - 1, 0};
  return {i0, i0 + 1, static_cast<RwInt32>(pos & 255)};
}

}  // namespace

// Scales between two 32-bit images with bilinear filtering: each output pixel mixes the four
// source pixels around its position. The caller creates dest at the wanted size and allocates its
// pixels.
RwImage* RwImageResample(RwImage* dest, const RwImage* source) {
  RWTRACE("RwImageResample", "%d x %d -> %d x %d", source ? source->width : 0, source ? source->height : 0,
          dest ? dest->width : 0, dest ? dest->height : 0);
  if (!dest || !source || dest->depth != 32 || source->depth != 32 || !dest->pixels || !source->pixels) return nullptr;
  if (dest->width == source->width) {
    // Column d then samples column d alone (weight 0 on its neighbour):
    // whole rows blend, byte by byte.
    const size_t bytes = static_cast<size_t>(dest->width) * 4;
    for (RwInt32 y = 0; y < dest->height; ++y) {
      const SampleTap row = sampleTap(y, dest->height, source->height);
      const RwInt32 fy = row.f;
      const RwUInt8* r0 = source->pixels + static_cast<size_t>(row.i0) * static_cast<size_t>(source->stride);
      const RwUInt8* r1 = source->pixels + static_cast<size_t>(row.i1) * static_cast<size_t>(source->stride);
      RwUInt8* out = dest->pixels + static_cast<size_t>(y) * static_cast<size_t>(dest->stride);
      for (size_t j = 0; j < bytes; ++j) {
        // Scaling by 256 stands in for the column weights of the general path below, whose sum is
        // 256, so both paths give the same bytes.
        const int top = r0[j] * 256;
        const int bottom = r1[j] * 256;
        // The row and column weights multiply to 65536 in total, so adding 32768 before the shift
        // by 16 rounds to nearest.
        out[j] = static_cast<RwUInt8>((top * (256 - fy) + bottom * fy + 32768) >> 16);
      }
    }
    return dest;
  }
  // Each destination column's taps are worked out once for all rows, a run
  // of columns at a time.
  constexpr RwInt32 kRun = 256;
  // A fixed buffer keeps the taps on the stack for any width. A width of 600 is done in runs of
  // 256, 256 and 88 columns, each covering all rows.
  SampleTap columns[kRun];
  for (RwInt32 first = 0; first < dest->width; first += kRun) {
    const RwInt32 run = std::min(kRun, dest->width - first);
    for (RwInt32 i = 0; i < run; ++i) columns[i] = sampleTap(first + i, dest->width, source->width);
    for (RwInt32 y = 0; y < dest->height; ++y) {
      const SampleTap row = sampleTap(y, dest->height, source->height);
      const RwInt32 fy = row.f;
      const RwUInt8* r0 = source->pixels + static_cast<size_t>(row.i0) * static_cast<size_t>(source->stride);
      const RwUInt8* r1 = source->pixels + static_cast<size_t>(row.i1) * static_cast<size_t>(source->stride);
      RwUInt8* out = dest->pixels + static_cast<size_t>(y) * static_cast<size_t>(dest->stride) +
                     static_cast<size_t>(first) * 4;
      for (RwInt32 i = 0; i < run; ++i) {
        const RwInt32 x0 = columns[i].i0, x1 = columns[i].i1, fx = columns[i].f;
        for (int c = 0; c < 4; ++c) {
          const int top = r0[x0 * 4 + c] * (256 - fx) + r0[x1 * 4 + c] * fx;
          const int bottom = r1[x0 * 4 + c] * (256 - fx) + r1[x1 * 4 + c] * fx;
          out[i * 4 + c] = static_cast<RwUInt8>((top * (256 - fy) + bottom * fy + 32768) >> 16);
        }
      }
    }
  }
  return dest;
}

// Changes the image in place by looking each colour byte up in the gamma table; alpha is left as
// it is. Calling it twice applies the gamma twice.
RwImage* RwImageGammaCorrect(RwImage* image) {
  RWTRACE("RwImageGammaCorrect");
  if (!image || !image->pixels) return nullptr;
  // A gamma of exactly 1 maps each byte to itself, so the image is not touched.
  if (g_gamma == 1.0f) return image;
  RwUInt8 table[256];
  gammaTable(table);
  if (image->depth == 32) {
    for (RwInt32 y = 0; y < image->height; ++y) {
      RwUInt8* row = image->pixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride);
      for (RwInt32 x = 0; x < image->width; ++x)
        for (int c = 0; c < 3; ++c) row[x * 4 + c] = table[row[x * 4 + c]];
    }
  } else if (image->palette) {
    // For a palettised image only the palette entries change; the index bytes still point at the
    // same entries.
    for (int i = 0; i < paletteSize(image->depth); ++i) {
      RwRGBA& e = image->palette[i];
      e.red = table[e.red];
      e.green = table[e.green];
      e.blue = table[e.blue];
    }
  }
  return image;
}

RwBool RwImageSetGamma(RwReal gamma) {
  RWTRACE("RwImageSetGamma", "%g", gamma);
  // Written as a negated range test so that a NaN, which fails both comparisons, is refused as
  // well. The old gamma then stays.
  if (!(gamma >= 0.1f && gamma <= 10.0f)) return FALSE;
  g_gamma = gamma;
  return TRUE;
}

RwReal RwImageGetGamma() { return g_gamma; }

// ---- palette quantiser ---------------------------------------------------------------------------------
//
// Colours are gathered as (key, weight) pairs where the key is the colour's
// four bytes (red in the top byte). Resolving sorts and merges the keys,
// then either takes them all (few enough) or cuts the weighted colour cube:
// repeatedly the box whose widest channel range times weight is largest is
// split at the weighted median of that channel, until there are as many
// boxes as colours asked for or no box can be split; each entry is its
// box's weighted mean. Matching caches the answer per colour.
//
// While every weight given is a whole number and their sum stays below
// 2^52, an image's colours are counted first and each distinct colour is
// gathered once with its count times the weight: every sum of such weights
// is exact in any order, so the merged list is the one a pair per pixel
// gives. Otherwise each pixel gives its pair.

struct RwPaletteQuantizer {
  struct Entry {
    RwUInt32 key;
    double weight;
  };
  // The gathered list, owned by the quantiser. It is in key order after quantizerMerge, but
  // RwPaletteQuantizerResolvePalette may reorder it while cutting boxes.
  Entry* entries = nullptr;
  size_t count = 0;
  size_t capacity = 0;
  double totalWeight = 0.0;   // of every pixel gathered
  bool wholeWeights = true;   // every weight so far a whole number
  // Kept for RwPaletteQuantizerMatchImage; only the first numColours entries are real, the rest
  // are zero.
  RwRGBA palette[256] = {};
  int numColours = 0;
  // Dropped by RwPaletteQuantizerAddImage and set again by RwPaletteQuantizerResolvePalette;
  // matching is refused while it is false.
  bool resolved = false;
  // Match cache: open addressing over colour keys.
  static constexpr size_t kCache = 4096;
  RwUInt32 cacheKey[kCache] = {};
  // A negative index marks a free slot. The key alone cannot, because 0 is a valid colour key.
  int16_t cacheIndex[kCache] = {};
};

namespace {

// Packs the bytes as red, green, blue, alpha from the top: 1, 2, 3, 4 becomes 0x01020304. The
// function channel undoes this, with c = 0 for red up to 3 for alpha.
inline RwUInt32 keyOf(RwRGBA c) {
  return (RwUInt32{c.red} << 24) | (RwUInt32{c.green} << 16) | (RwUInt32{c.blue} << 8) | c.alpha;
}
inline int channel(RwUInt32 key, int c) { return static_cast<int>((key >> (24 - 8 * c)) & 255); }

// Appends a pair, doubling the capacity from 1024 when the list is full. The old list is released
// only after the copy, so a failed allocation leaves it whole.
bool quantizerPush(RwPaletteQuantizer* q, RwUInt32 key, double weight) {
  if (q->count == q->capacity) {
    const size_t capacity = q->capacity ? q->capacity * 2 : 1024;
    auto* entries = static_cast<RwPaletteQuantizer::Entry*>(rwi::alloc(sizeof(RwPaletteQuantizer::Entry) * capacity));
    if (!entries) return false;
    if (q->count) std::memcpy(entries, q->entries, sizeof(RwPaletteQuantizer::Entry) * q->count);
    rwi::release(q->entries);
    q->entries = entries;
    q->capacity = capacity;
  }
  q->entries[q->count++] = {key, weight};
  return true;
}

// Sorts and merges equal keys (weights added).
void quantizerMerge(RwPaletteQuantizer* q) {
  std::sort(q->entries, q->entries + q->count,
            [](const RwPaletteQuantizer::Entry& a, const RwPaletteQuantizer::Entry& b) { return a.key < b.key; });
  // Compacts in place: out never passes i, so no unread entry is overwritten. Keys 5, 5, 9 with
  // weights 1, 2, 1 become 5 with weight 3 and 9 with weight 1.
  size_t out = 0;
  for (size_t i = 0; i < q->count; ++i) {
    if (out && q->entries[out - 1].key == q->entries[i].key)
      q->entries[out - 1].weight += q->entries[i].weight;
    else
      q->entries[out++] = q->entries[i];
  }
  q->count = out;
}

// A run of neighbouring entries in the quantiser's list. The boxes cover the list without
// overlapping, so sorting inside one box leaves the others alone.
struct Box {
  size_t first;
  size_t count;
};

// The widest channel of a box and its range.
void boxRange(const RwPaletteQuantizer* q, const Box& b, int* widest, int* range) {
  int lo[4] = {255, 255, 255, 255}, hi[4] = {0, 0, 0, 0};
  for (size_t i = b.first; i < b.first + b.count; ++i)
    for (int c = 0; c < 4; ++c) {
      const int v = channel(q->entries[i].key, c);
      lo[c] = std::min(lo[c], v);
      hi[c] = std::max(hi[c], v);
    }
  *widest = 0;
  *range = -1;
  // The strict comparison gives a tie to the earlier channel, red first. Starting from -1 lets a
  // box of one colour report a range of 0.
  for (int c = 0; c < 4; ++c)
    if (hi[c] - lo[c] > *range) {
      *range = hi[c] - lo[c];
      *widest = c;
    }
}

// Whole-number weights add up exactly below this sum.
constexpr double kExactWeights = 4503599627370496.0;  // 2^52

// The keys of an image's pixels, a row at a time.
template <class Fn>
void forEachKey(const RwImage* image, Fn fn) {
  // Used only for palettised images, where turning all 256 byte values into keys once saves doing
  // it per pixel.
  RwUInt32 keys[256];
  if (image->depth != 32) {
    RwRGBA colours[256];
    colourTable(image, colours);
    for (int i = 0; i < 256; ++i) keys[i] = keyOf(colours[i]);
  }
  for (RwInt32 y = 0; y < image->height; ++y) {
    const RwUInt8* row = image->pixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride);
    for (RwInt32 x = 0; x < image->width; ++x) {
      if (image->depth == 32) {
        const RwUInt8* p = row + static_cast<size_t>(x) * 4;
        fn(keyOf(RwRGBA{p[0], p[1], p[2], p[3]}));
      } else {
        fn(keys[row[x]]);
      }
    }
  }
}

// Gathers each distinct colour of the image once, weighted by its count
// times w (see the comment above the quantiser). 1 when done; 0, with
// nothing gathered, when the count table cannot be had; -1 when the list
// cannot grow (as a pair per pixel would fail).
int quantizerAddCounted(RwPaletteQuantizer* q, const RwImage* image, double w) {
  // Open addressing over the keys, kept at most half full.
  struct Slot {
    RwUInt32 key;
    // With sides of at most 65535, as RwImageCreate allows, a count reaches at most 65535 * 65535
    // = 4294836225, which still fits 32 bits.
    RwUInt32 count;  // 0 while free
  };
  int bits = 10;
  Slot* slots = static_cast<Slot*>(rwi::allocZero(sizeof(Slot) << bits));
  if (!slots) return 0;
  size_t used = 0;
  auto slotOf = [](const Slot* table, int tableBits, RwUInt32 key) {
    const size_t mask = (size_t{1} << tableBits) - 1;
    // The top bits of the product choose the starting slot, and a taken slot with another key
    // moves the probe to the next, wrapping at the end. The probe ends because the table is at
    // most half full.
    size_t at = static_cast<size_t>((uint64_t{key} * 0x9E3779B97F4A7C15ull) >> (64 - tableBits));
    while (table[at].count && table[at].key != key) at = (at + 1) & mask;
    return at;
  };
  bool ok = true;
  RwUInt32 lastKey = 0;
  // Points into the current table, so it must not outlive a move to a larger one; after growth it
  // is set again below.
  Slot* last = nullptr;
  forEachKey(image, [&](RwUInt32 key) {
    if (last && key == lastKey) {  // runs of one colour are common
      ++last->count;
      return;
    }
    if (!ok) return;
    size_t at = slotOf(slots, bits, key);
    if (!slots[at].count) {
      // The table of 1024 slots grows when the 513th distinct colour arrives, since 2 * 513 is
      // over 1024. Doubling changes where keys belong, so each used slot is placed afresh and the
      // slot for the new key is looked up again.
      if (2 * (used + 1) > (size_t{1} << bits)) {
        Slot* grown = static_cast<Slot*>(rwi::allocZero(sizeof(Slot) << (bits + 1)));
        if (!grown) {
          ok = false;
          // Clearing this sends the remaining pixels to the early return instead of counting into
          // the table.
          last = nullptr;
          return;
        }
        for (size_t i = 0; i < (size_t{1} << bits); ++i)
          if (slots[i].count) grown[slotOf(grown, bits + 1, slots[i].key)] = slots[i];
        rwi::release(slots);
        slots = grown;
        ++bits;
        at = slotOf(slots, bits, key);
      }
      slots[at].key = key;
      ++used;
    }
    ++slots[at].count;
    last = &slots[at];
    lastKey = key;
  });
  // Nothing has been pushed to the list yet, so the caller can start over with one pair per pixel.
  if (!ok) {
    rwi::release(slots);
    return 0;
  }
  for (size_t i = 0; ok && i < (size_t{1} << bits); ++i)
    if (slots[i].count) ok = quantizerPush(q, slots[i].key, static_cast<double>(slots[i].count) * w);
  rwi::release(slots);
  return ok ? 1 : -1;
}

double boxWeight(const RwPaletteQuantizer* q, const Box& b) {
  double w = 0.0;
  for (size_t i = b.first; i < b.first + b.count; ++i) w += q->entries[i].weight;
  return w;
}

}  // namespace

RwPaletteQuantizer* RwPaletteQuantizerCreate() {
  RWTRACE("RwPaletteQuantizerCreate");
  if (rwi::fault("RwPaletteQuantizerCreate")) return nullptr;
  return rwi::make<RwPaletteQuantizer>();
}

// Releases the entry list first, since only the quantiser holds its pointer. Null is accepted.
void RwPaletteQuantizerDestroy(RwPaletteQuantizer* q) {
  RWTRACE("RwPaletteQuantizerDestroy");
  if (!q) return;
  rwi::release(q->entries);
  rwi::unmake(q);
}

// Adds the image's colours to those already gathered, so several images can share one palette; a
// larger weight gives an image more say in it. A palette resolved earlier no longer counts.
RwBool RwPaletteQuantizerAddImage(RwPaletteQuantizer* q, const RwImage* image, RwReal weight) {
  RWTRACE("RwPaletteQuantizerAddImage", "%d x %d x %d, %g", image ? image->width : 0, image ? image->height : 0,
          image ? image->depth : 0, weight);
  // The negated test refuses a NaN weight along with zero and negative ones.
  if (!q || !image || !image->pixels || !(weight > 0.0f)) return FALSE;
  q->resolved = false;
  const double w = weight;
  const double added = w * static_cast<double>(image->width) * static_cast<double>(image->height);
  // Once one image fails this test, wholeWeights stays false and later images are gathered pixel
  // by pixel too, because exact sums can no longer be relied on.
  const bool exact = q->wholeWeights && w == std::floor(w) && added + q->totalWeight < kExactWeights;
  const int counted = exact ? quantizerAddCounted(q, image, w) : 0;
  if (counted < 0) return FALSE;
  // Reached both when counting is not allowed and when the count table could not be had.
  if (counted == 0) {
    for (RwInt32 y = 0; y < image->height; ++y)
      for (RwInt32 x = 0; x < image->width; ++x)
        if (!quantizerPush(q, keyOf(pixelAt(image, x, y)), w)) return FALSE;
  }
  q->wholeWeights = exact;
  q->totalWeight += added;
  // Keep the list short between images.
  quantizerMerge(q);
  return TRUE;
}

// Fills palette, which must have room for numColours entries; places beyond the colours made are
// transparent black. With nothing gathered it still succeeds, but RwPaletteQuantizerMatchImage
// then refuses to run.
RwBool RwPaletteQuantizerResolvePalette(RwPaletteQuantizer* q, RwRGBA* palette, RwInt32 numColours) {
  RWTRACE("RwPaletteQuantizerResolvePalette", "%d", numColours);
  if (!q || !palette || numColours < 1 || numColours > 256) return FALSE;
  // An earlier resolve may have left the entries in box order, so key order is restored before
  // cutting again.
  quantizerMerge(q);
  std::memset(q->palette, 0, sizeof q->palette);
  int made = 0;
  // Few enough colours are taken exactly, in ascending key order.
  if (q->count <= static_cast<size_t>(numColours)) {
    for (size_t i = 0; i < q->count; ++i) {
      const RwUInt32 k = q->entries[i].key;
      q->palette[made++] = RwRGBA{static_cast<RwUInt8>(channel(k, 0)), static_cast<RwUInt8>(channel(k, 1)),
                                  static_cast<RwUInt8>(channel(k, 2)), static_cast<RwUInt8>(channel(k, 3))};
    }
  } else {
    Box boxes[256];
    int numBoxes = 1;
    boxes[0] = {0, q->count};
    while (numBoxes < numColours) {
      int best = -1;
      double bestScore = 0.0;
      int bestChannel = 0;
      for (int b = 0; b < numBoxes; ++b) {
        // A box with a single colour cannot be cut.
        if (boxes[b].count < 2) continue;
        int widest, range;
        boxRange(q, boxes[b], &widest, &range);
        if (range <= 0) continue;
        // Weighs spread against use: a range of 200 with weight 10 scores 2000 and is cut before a
        // range of 50 with weight 30, which scores 1500. On a tie the earlier box is kept.
        const double score = static_cast<double>(range) * boxWeight(q, boxes[b]);
        if (best < 0 || score > bestScore) {
          best = b;
          bestScore = score;
          bestChannel = widest;
        }
      }
      if (best < 0) break;
      Box& box = boxes[best];
      RwPaletteQuantizer::Entry* first = q->entries + box.first;
      RwPaletteQuantizer::Entry* last = first + box.count;
      const int c = bestChannel;
      // Splitting by position needs the box ordered along the chosen channel; a stable sort keeps
      // equal values in their former order, so the result is repeatable.
      std::stable_sort(first, last, [c](const RwPaletteQuantizer::Entry& a, const RwPaletteQuantizer::Entry& b) {
        return channel(a.key, c) < channel(b.key, c);
      });
      // Weighted median, keeping at least one entry on each side and
      // never splitting equal channel values apart.
      const double half = boxWeight(q, box) / 2.0;
      double running = 0.0;
      size_t split = 1;
      // Stopping one short of the end keeps an entry for the upper side. Weights 1, 1, 6 have half
      // 4; the running sum reaches only 2, so the split is 2 and the heavy colour gets its own
      // box.
      for (size_t i = 0; i < box.count - 1; ++i) {
        running += first[i].weight;
        split = i + 1;
        if (running >= half) break;
      }
      while (split < box.count && channel(first[split].key, c) == channel(first[split - 1].key, c)) ++split;
      // Moving up past equal values ran off the end, so the search goes down instead. For channel
      // values 10, 20, 20 with equal weights the split goes from 2 to 3, then back to 2 and 1,
      // leaving 10 apart from both 20s.
      if (split >= box.count) {
        split = box.count - 1;
        while (split > 0 && channel(first[split].key, c) == channel(first[split - 1].key, c)) --split;
      }
      if (split == 0) break;  // cannot happen with range > 0
      // The upper part is recorded first because it needs the box's old count; the box then
      // shrinks to the lower part.
      boxes[numBoxes++] = {box.first + split, box.count - split};
      box.count = split;
    }
    for (int b = 0; b < numBoxes; ++b) {
      double sum[4] = {0, 0, 0, 0};
      double weight = 0.0;
      for (size_t i = boxes[b].first; i < boxes[b].first + boxes[b].count; ++i) {
        for (int c = 0; c < 4; ++c) sum[c] += channel(q->entries[i].key, c) * q->entries[i].weight;
        weight += q->entries[i].weight;
      }
      RwUInt8 v[4];
      // Rounds the mean to nearest: values 10 with weight 3 and 20 with weight 1 give 50 / 4 =
      // 12.5, stored as 13.
      for (int c = 0; c < 4; ++c) v[c] = static_cast<RwUInt8>(std::min(255.0, std::floor(sum[c] / weight + 0.5)));
      q->palette[made++] = RwRGBA{v[0], v[1], v[2], v[3]};
    }
  }
  q->numColours = made;
  q->resolved = true;
  std::memset(q->cacheKey, 0, sizeof q->cacheKey);
  // Bytes of 0xff make each 16-bit index -1, which means free. The cache must be emptied here
  // because its indices refer to the previous palette.
  std::memset(q->cacheIndex, 0xff, sizeof q->cacheIndex);
  std::memcpy(palette, q->palette, sizeof(RwRGBA) * static_cast<size_t>(numColours));
  return TRUE;
}

// Writes into dest, for each source pixel, the index of the nearest palette colour. The source may
// have any depth; dest must be palettised and of the same size. Only index bytes are written, so
// dest's palette has to be filled separately.
RwBool RwPaletteQuantizerMatchImage(RwPaletteQuantizer* q, RwImage* dest, const RwImage* source) {
  RWTRACE("RwPaletteQuantizerMatchImage");
  if (!q || !q->resolved || !dest || !source || !dest->pixels || !source->pixels || dest->depth == 32 ||
      dest->width != source->width || dest->height != source->height || q->numColours == 0)
    return FALSE;
  // A depth 4 image can use only the first 16 colours, however many were resolved.
  const int limit = std::min(q->numColours, paletteSize(dest->depth));
  // Within one call a colour always gets the index its first pixel got (a
  // colour the cache did not take then finds no room later either), so a
  // pixel of its predecessor's colour takes its index without asking.
  bool havePrevious = false;
  RwUInt32 previousKey = 0;
  RwUInt8 previousIndex = 0;
  for (RwInt32 y = 0; y < source->height; ++y) {
    RwUInt8* out = dest->pixels + static_cast<size_t>(y) * static_cast<size_t>(dest->stride);
    for (RwInt32 x = 0; x < source->width; ++x) {
      const RwRGBA c = pixelAt(source, x, y);
      const RwUInt32 key = keyOf(c);
      if (havePrevious && key == previousKey) {
        out[x] = previousIndex;
        continue;
      }
      // The 32-bit product wraps, and its top 12 bits give a starting slot from 0 to 4095.
      size_t slot = (key * 2654435761u) >> 20 & (RwPaletteQuantizer::kCache - 1);
      int index = -1;
      for (size_t probe = 0; probe < 8; ++probe) {
        const size_t s = (slot + probe) & (RwPaletteQuantizer::kCache - 1);
        // Slots are not freed between resolves, so a free one means the key is not stored further
        // on; it is remembered as the place for the new answer.
        if (q->cacheIndex[s] < 0) {
          slot = s;
          break;
        }
        // The cache outlives a call, so an index stored for a depth 8 image may be too large for a
        // depth 4 one. An index of 40 is passed over when the limit is 16.
        if (q->cacheKey[s] == key && q->cacheIndex[s] < limit) {
          index = q->cacheIndex[s];
          break;
        }
      }
      if (index < 0) {
        // Searches the whole usable palette for the smallest squared distance over all four
        // channels, alpha counting like the others. Differences of 3 and 4 in two channels give 9
        // + 16 = 25. The lowest index wins a tie.
        int best = 0;
        int bestDistance = -1;
        for (int i = 0; i < limit; ++i) {
          const RwRGBA& p = q->palette[i];
          const int dr = p.red - c.red, dg = p.green - c.green, db = p.blue - c.blue, da = p.alpha - c.alpha;
          const int d = dr * dr + dg * dg + db * db + da * da;
          if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
          }
        }
        index = best;
        // When all eight probed slots are taken, slot still names the first of them, and the
        // answer is used without being stored.
        if (q->cacheIndex[slot] < 0) {
          q->cacheKey[slot] = key;
          q->cacheIndex[slot] = static_cast<int16_t>(index);
        }
      }
      out[x] = static_cast<RwUInt8>(index);
      havePrevious = true;
      previousKey = key;
      previousIndex = out[x];
    }
  }
  return TRUE;
}
