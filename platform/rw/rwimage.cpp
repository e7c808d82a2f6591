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
char g_path[kMaxPath + 1] = "";
RwReal g_gamma = 1.0f;
char g_fileType[20];

int paletteSize(RwInt32 depth) { return depth == 4 ? 16 : depth == 8 ? 256 : 0; }

// True when the name must not get a path prefix.
bool absoluteName(const char* name) { return std::strchr(name, ':') != nullptr || name[0] == '/'; }

// Calls fn(fullName) for each place the name may be along the path, until
// it answers true.
template <class Fn>
bool forEachCandidate(const char* name, Fn fn) {
  char full[600];
  if (absoluteName(name) || g_path[0] == '\0') {
    std::snprintf(full, sizeof full, "%s", name);
    return fn(full);
  }
  const char* entry = g_path;
  while (true) {
    const char* end = std::strchr(entry, ';');
    const size_t length = end ? static_cast<size_t>(end - entry) : std::strlen(entry);
    std::snprintf(full, sizeof full, "%.*s%s", static_cast<int>(length), entry, name);
    if (fn(full)) return true;
    if (!end) return false;
    entry = end + 1;
  }
}

const char* extensionOf(const char* name) {
  const char* dot = std::strrchr(name, '.');
  const char* slash = std::strpbrk(name, "/\\:");
  if (!dot) return nullptr;
  for (const char* s = slash; s; s = std::strpbrk(s + 1, "/\\:"))
    if (s > dot) return nullptr;
  return dot + 1;
}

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
  const int entries = paletteSize(image->depth);
  const RwUInt8 index = row[x];
  return index < entries && image->palette ? image->palette[index] : RwRGBA{0, 0, 0, 0};
}

// Expands any image into a new 32-bit one (kit memory); null on failure.
RwImage* expandTo32(const RwImage* source) {
  RwImage* out = RwImageCreate(source->width, source->height, 32);
  if (!out || !RwImageAllocatePixels(out)) {
    RwImageDestroy(out);
    return nullptr;
  }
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
  image->stride = depth == 32 ? width * 4 : width;
  image->pixels = nullptr;
  image->palette = nullptr;
  image->ownsPixels = false;
  return image;
}

RwBool RwImageDestroy(RwImage* image) {
  host::traceCall("RwImageDestroy");
  if (!image) return 0;
  RwImageFreePixels(image);
  RwFree(image);
  return 1;
}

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
  image->ownsPixels = true;
  return image;
}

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

RwUInt8* RwImageGetPixels(const RwImage* image) { return image->pixels; }
RwRGBA* RwImageGetPalette(const RwImage* image) { return image->palette; }
RwInt32 RwImageGetWidth(const RwImage* image) { return image->width; }
RwInt32 RwImageGetHeight(const RwImage* image) { return image->height; }
RwInt32 RwImageGetDepth(const RwImage* image) { return image->depth; }
RwInt32 RwImageGetStride(const RwImage* image) { return image->stride; }

// ---- path and reading ------------------------------------------------------------------------------

const RwChar* RwImageSetPath(const RwChar* path) {
  RWTRACE("RwImageSetPath", "\"%s\"", path ? path : "(null)");
  if (!path || std::strlen(path) > kMaxPath) return nullptr;
  std::snprintf(g_path, sizeof g_path, "%s", path);
  return g_path;
}

const RwChar* RwImageGetPath() { return g_path; }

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
  if (!image || !maskName || !maskName[0]) return image;
  RwImage* mask = RwImageRead(maskName);
  if (!mask || mask->width != image->width || mask->height != image->height || !mask->pixels) {
    if (mask) RwImageDestroy(mask);
    return image;
  }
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
      image->pixels[static_cast<size_t>(y) * static_cast<size_t>(image->stride) + static_cast<size_t>(x) * 4 + 3] =
          static_cast<RwUInt8>((m.red + m.green + m.blue) / 3);
    }
  RwImageDestroy(mask);
  return image;
}

// ---- image work ------------------------------------------------------------------------------------

RwImage* RwImageFindRasterFormat(RwImage* image, RwInt32 rasterType, RwInt32* width, RwInt32* height,
                                 RwInt32* depth, RwInt32* format) {
  if (!image || !image->pixels || !width || !height || !depth || !format) return nullptr;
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

RwImage* RwImageCopy(RwImage* dest, const RwImage* source) {
  if (!dest || !source || !dest->pixels || !source->pixels || dest->width != source->width ||
      dest->height != source->height)
    return nullptr;
  if (dest->depth == source->depth) {
    for (RwInt32 y = 0; y < source->height; ++y)
      std::memcpy(dest->pixels + static_cast<size_t>(y) * static_cast<size_t>(dest->stride),
                  source->pixels + static_cast<size_t>(y) * static_cast<size_t>(source->stride),
                  static_cast<size_t>(source->stride));
    if (source->palette && dest->palette)
      std::memcpy(dest->palette, source->palette, sizeof(RwRGBA) * static_cast<size_t>(paletteSize(source->depth)));
    return dest;
  }
  if (dest->depth != 32) return nullptr;
  for (RwInt32 y = 0; y < source->height; ++y) {
    RwUInt8* out = dest->pixels + static_cast<size_t>(y) * static_cast<size_t>(dest->stride);
    for (RwInt32 x = 0; x < source->width; ++x) {
      const RwRGBA c = pixelAt(source, x, y);
      out[x * 4 + 0] = c.red;
      out[x * 4 + 1] = c.green;
      out[x * 4 + 2] = c.blue;
      out[x * 4 + 3] = c.alpha;
    }
  }
  return dest;
}

RwImage* RwImageResample(RwImage* dest, const RwImage* source) {
  RWTRACE("RwImageResample", "%d x %d -> %d x %d", source ? source->width : 0, source ? source->height : 0,
          dest ? dest->width : 0, dest ? dest->height : 0);
  if (!dest || !source || dest->depth != 32 || source->depth != 32 || !dest->pixels || !source->pixels) return nullptr;
  // Source position of each destination column and row in 8-bit fixed
  // point: (d + 0.5) * s / D - 0.5, clamped to the source.
  auto axis = [](RwInt32 d, RwInt32 destSize, RwInt32 sourceSize, RwInt32* i0, RwInt32* i1, RwInt32* f) {
    const int64_t pos = ((2 * int64_t{d} + 1) * sourceSize * 256) / (2 * int64_t{destSize}) - 128;
    if (pos <= 0) {
      *i0 = *i1 = 0;
      *f = 0;
      return;
    }
    *i0 = static_cast<RwInt32>(pos >> 8);
    *f = static_cast<RwInt32>(pos & 255);
    if (*i0 >= sourceSize - 1) {
      *i0 = *i1 = sourceSize - 1;
      *f = 0;
      return;
    }
    *i1 = *i0 + 1;
  };
  for (RwInt32 y = 0; y < dest->height; ++y) {
    RwInt32 y0, y1, fy;
    axis(y, dest->height, source->height, &y0, &y1, &fy);
    const RwUInt8* r0 = source->pixels + static_cast<size_t>(y0) * static_cast<size_t>(source->stride);
    const RwUInt8* r1 = source->pixels + static_cast<size_t>(y1) * static_cast<size_t>(source->stride);
    RwUInt8* out = dest->pixels + static_cast<size_t>(y) * static_cast<size_t>(dest->stride);
    for (RwInt32 x = 0; x < dest->width; ++x) {
      RwInt32 x0, x1, fx;
      axis(x, dest->width, source->width, &x0, &x1, &fx);
      for (int c = 0; c < 4; ++c) {
        const int top = r0[x0 * 4 + c] * (256 - fx) + r0[x1 * 4 + c] * fx;
        const int bottom = r1[x0 * 4 + c] * (256 - fx) + r1[x1 * 4 + c] * fx;
        out[x * 4 + c] = static_cast<RwUInt8>((top * (256 - fy) + bottom * fy + 32768) >> 16);
      }
    }
  }
  return dest;
}

RwImage* RwImageGammaCorrect(RwImage* image) {
  RWTRACE("RwImageGammaCorrect");
  if (!image || !image->pixels) return nullptr;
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

struct RwPaletteQuantizer {
  struct Entry {
    RwUInt32 key;
    double weight;
  };
  Entry* entries = nullptr;
  size_t count = 0;
  size_t capacity = 0;
  RwRGBA palette[256] = {};
  int numColours = 0;
  bool resolved = false;
  // Match cache: open addressing over colour keys.
  static constexpr size_t kCache = 4096;
  RwUInt32 cacheKey[kCache] = {};
  int16_t cacheIndex[kCache] = {};
};

namespace {

inline RwUInt32 keyOf(RwRGBA c) {
  return (RwUInt32{c.red} << 24) | (RwUInt32{c.green} << 16) | (RwUInt32{c.blue} << 8) | c.alpha;
}
inline int channel(RwUInt32 key, int c) { return static_cast<int>((key >> (24 - 8 * c)) & 255); }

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
  size_t out = 0;
  for (size_t i = 0; i < q->count; ++i) {
    if (out && q->entries[out - 1].key == q->entries[i].key)
      q->entries[out - 1].weight += q->entries[i].weight;
    else
      q->entries[out++] = q->entries[i];
  }
  q->count = out;
}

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
  for (int c = 0; c < 4; ++c)
    if (hi[c] - lo[c] > *range) {
      *range = hi[c] - lo[c];
      *widest = c;
    }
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

void RwPaletteQuantizerDestroy(RwPaletteQuantizer* q) {
  RWTRACE("RwPaletteQuantizerDestroy");
  if (!q) return;
  rwi::release(q->entries);
  rwi::unmake(q);
}

RwBool RwPaletteQuantizerAddImage(RwPaletteQuantizer* q, const RwImage* image, RwReal weight) {
  RWTRACE("RwPaletteQuantizerAddImage", "%d x %d x %d, %g", image ? image->width : 0, image ? image->height : 0,
          image ? image->depth : 0, weight);
  if (!q || !image || !image->pixels || !(weight > 0.0f)) return FALSE;
  q->resolved = false;
  for (RwInt32 y = 0; y < image->height; ++y)
    for (RwInt32 x = 0; x < image->width; ++x)
      if (!quantizerPush(q, keyOf(pixelAt(image, x, y)), weight)) return FALSE;
  // Keep the list short between images.
  quantizerMerge(q);
  return TRUE;
}

RwBool RwPaletteQuantizerResolvePalette(RwPaletteQuantizer* q, RwRGBA* palette, RwInt32 numColours) {
  RWTRACE("RwPaletteQuantizerResolvePalette", "%d", numColours);
  if (!q || !palette || numColours < 1 || numColours > 256) return FALSE;
  quantizerMerge(q);
  std::memset(q->palette, 0, sizeof q->palette);
  int made = 0;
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
        if (boxes[b].count < 2) continue;
        int widest, range;
        boxRange(q, boxes[b], &widest, &range);
        if (range <= 0) continue;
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
      std::stable_sort(first, last, [c](const RwPaletteQuantizer::Entry& a, const RwPaletteQuantizer::Entry& b) {
        return channel(a.key, c) < channel(b.key, c);
      });
      // Weighted median, keeping at least one entry on each side and
      // never splitting equal channel values apart.
      const double half = boxWeight(q, box) / 2.0;
      double running = 0.0;
      size_t split = 1;
      for (size_t i = 0; i < box.count - 1; ++i) {
        running += first[i].weight;
        split = i + 1;
        if (running >= half) break;
      }
      while (split < box.count && channel(first[split].key, c) == channel(first[split - 1].key, c)) ++split;
      if (split >= box.count) {
        split = box.count - 1;
        while (split > 0 && channel(first[split].key, c) == channel(first[split - 1].key, c)) --split;
      }
      if (split == 0) break;  // cannot happen with range > 0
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
      for (int c = 0; c < 4; ++c) v[c] = static_cast<RwUInt8>(std::min(255.0, std::floor(sum[c] / weight + 0.5)));
      q->palette[made++] = RwRGBA{v[0], v[1], v[2], v[3]};
    }
  }
  q->numColours = made;
  q->resolved = true;
  std::memset(q->cacheKey, 0, sizeof q->cacheKey);
  std::memset(q->cacheIndex, 0xff, sizeof q->cacheIndex);
  std::memcpy(palette, q->palette, sizeof(RwRGBA) * static_cast<size_t>(numColours));
  return TRUE;
}

RwBool RwPaletteQuantizerMatchImage(RwPaletteQuantizer* q, RwImage* dest, const RwImage* source) {
  RWTRACE("RwPaletteQuantizerMatchImage");
  if (!q || !q->resolved || !dest || !source || !dest->pixels || !source->pixels || dest->depth == 32 ||
      dest->width != source->width || dest->height != source->height || q->numColours == 0)
    return FALSE;
  const int limit = std::min(q->numColours, paletteSize(dest->depth));
  for (RwInt32 y = 0; y < source->height; ++y) {
    RwUInt8* out = dest->pixels + static_cast<size_t>(y) * static_cast<size_t>(dest->stride);
    for (RwInt32 x = 0; x < source->width; ++x) {
      const RwRGBA c = pixelAt(source, x, y);
      const RwUInt32 key = keyOf(c);
      size_t slot = (key * 2654435761u) >> 20 & (RwPaletteQuantizer::kCache - 1);
      int index = -1;
      for (size_t probe = 0; probe < 8; ++probe) {
        const size_t s = (slot + probe) & (RwPaletteQuantizer::kCache - 1);
        if (q->cacheIndex[s] < 0) {
          slot = s;
          break;
        }
        if (q->cacheKey[s] == key && q->cacheIndex[s] < limit) {
          index = q->cacheIndex[s];
          break;
        }
      }
      if (index < 0) {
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
        if (q->cacheIndex[slot] < 0) {
          q->cacheKey[slot] = key;
          q->cacheIndex[slot] = static_cast<int16_t>(index);
        }
      }
      out[x] = static_cast<RwUInt8>(index);
    }
  }
  return TRUE;
}
