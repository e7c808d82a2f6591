// RwRasterSetFromImage: images into texture rasters, with automatic mip
// levels (see rwcamera.h for the texel layouts and the rules).
#include <cstring>

#include "rwimage.h"
#include "rwinternal.h"

namespace {

bool palettised(const RwRaster* r) { return (r->format & (rwRASTERFORMATPAL4 | rwRASTERFORMATPAL8)) != 0; }

// Bytes in a packed row, rounded up to a whole byte: 5 texels at 4 bits are 20 bits, so 3 bytes.
// Raster rows use this, while images bring their own stride, so the two must not be mixed.
RwInt32 stride(RwInt32 width, RwInt32 depth) { return (width * depth + 7) / 8; }

// One texel of a non-palettised raster level.
void storeColour(RwUInt8* row, RwInt32 x, RwInt32 depth, RwRGBA c) {
  // Any other depth writes nothing; storeLevel turns such rasters away before it gets here.
  switch (depth) {
    case 32:
      row[x * 4 + 0] = c.red;
      row[x * 4 + 1] = c.green;
      row[x * 4 + 2] = c.blue;
      row[x * 4 + 3] = c.alpha;
      break;
    case 24:
      row[x * 3 + 0] = c.red;
      row[x * 3 + 1] = c.green;
      row[x * 3 + 2] = c.blue;
      break;
    case 16: {
      // Red takes the low five bits, then green, then blue, with one alpha bit on top that is set
      // from 128 up. The colour 255, 128, 0, 200 becomes 0x821F, stored low byte first as 1F 82.
      const unsigned v = (c.red >> 3) | ((c.green >> 3) << 5) | ((c.blue >> 3) << 10) | (c.alpha >= 128 ? 0x8000u : 0u);
      row[x * 2] = static_cast<RwUInt8>(v);
      row[x * 2 + 1] = static_cast<RwUInt8>(v >> 8);
      break;
    }
    default: break;
  }
}

// Reads back what the store functions write. The palette is touched only at depths 4 and 8, so it
// may be null for the others.
RwRGBA loadColour(const RwUInt8* row, RwInt32 x, RwInt32 depth, const RwRGBA* palette) {
  switch (depth) {
    case 32: return RwRGBA{row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
    case 24: return RwRGBA{row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 255};
    case 16: {
      const unsigned v = row[x * 2] | (row[x * 2 + 1] << 8);
      // Repeats the top bits in the low ones so the range stays full: 31 becomes 255 and 16
      // becomes 132. A plain shift would stop at 248 and darken each mip level further.
      auto expand = [](unsigned five) { return static_cast<RwUInt8>((five << 3) | (five >> 2)); };
      return RwRGBA{expand(v & 31), expand((v >> 5) & 31), expand((v >> 10) & 31),
                    static_cast<RwUInt8>((v & 0x8000) ? 255 : 0)};
    }
    case 8: return palette[row[x]];
    // Even texels sit in the low nibble and odd ones in the high: byte 0xA3 holds 3 and then 10.
    case 4: return palette[(x & 1) ? row[x / 2] >> 4 : row[x / 2] & 15];
    default: return RwRGBA{0, 0, 0, 0};
  }
}

void storeIndex(RwUInt8* row, RwInt32 x, RwInt32 depth, RwUInt8 index) {
  if (depth == 8) {
    row[x] = index;
  } else if (x & 1) {
    // Two texels share the byte, so the neighbour's nibble has to be kept.
    row[x / 2] = static_cast<RwUInt8>((row[x / 2] & 0x0f) | ((index & 15) << 4));
  } else {
    row[x / 2] = static_cast<RwUInt8>((row[x / 2] & 0xf0) | (index & 15));
  }
}

// A row of index bytes into a 4-bit or 8-bit raster row, as storeIndex
// pixel by pixel leaves it: two indices to a byte at 4 bits (the low
// nibble first), a last odd one keeping the byte's high nibble.
void storeIndices(RwUInt8* row, const RwUInt8* in, RwInt32 width, RwInt32 depth) {
  // The input is one byte per index even when the raster packs two to a byte.
  if (depth == 8) {
    std::memcpy(row, in, static_cast<size_t>(width));
    return;
  }
  RwInt32 x = 0;
  for (; x + 1 < width; x += 2) row[x / 2] = static_cast<RwUInt8>((in[x] & 15) | ((in[x + 1] & 15) << 4));
  if (x < width) storeIndex(row, x, depth, in[x]);
}

// Smallest squared distance over the four channels, alpha included. The strict comparison keeps
// the lowest index on a tie. The largest sum, 4 * 255 * 255 = 260100, fits an int easily.
int nearest(const RwRGBA* palette, int entries, RwRGBA c) {
  int best = 0, bestDistance = -1;
  for (int i = 0; i < entries; ++i) {
    const int dr = palette[i].red - c.red, dg = palette[i].green - c.green, db = palette[i].blue - c.blue,
              da = palette[i].alpha - c.alpha;
    const int d = dr * dr + dg * dg + db * db + da * da;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// Writes the image into one level (w x h at `level`).
bool storeLevel(RwRaster* r, RwUInt8* level, const RwImage* image) {
  // Uses the image's width as the level's, which holds because RwRasterSetFromImage has checked
  // that the sizes match.
  const RwInt32 levelStride = stride(image->width, r->depth);
  if (palettised(r)) {
    const int entries = rwi::rasterPaletteSize(r->format);
    // Palettes of this kit's texture rasters hold 8888 entries.
    if (rwi::rasterPaletteEntryBytes(r->format) != 4) return false;
    // The raster has one palette for all its levels, so storing into a single level also replaces
    // the colours that the other levels index.
    RwRGBA* palette = reinterpret_cast<RwRGBA*>(rwi::rasterPalette(r));
    if (!palette) return false;
    if (image->depth != 32) {
      const int imageEntries = image->depth == 4 ? 16 : 256;
      // A 16-entry image fits a 256-entry raster, where only the first 16 entries are replaced. A
      // 256-entry image is refused by a 16-entry raster, since its indices would not fit.
      if (imageEntries > entries || !image->palette) return false;
      std::memcpy(palette, image->palette, sizeof(RwRGBA) * static_cast<size_t>(imageEntries));
      for (RwInt32 y = 0; y < image->height; ++y) {
        const RwUInt8* in = image->pixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride);
        RwUInt8* out = level + static_cast<size_t>(y) * static_cast<size_t>(levelStride);
        storeIndices(out, in, image->width, r->depth);
      }
      return true;
    }
    // A 32-bit image: quantise into the raster's palette.
    RwPaletteQuantizer* q = RwPaletteQuantizerCreate();
    RwImage* indices = RwImageCreate(image->width, image->height, entries == 16 ? 4 : 8);
    // The order matters: the colours are gathered, then resolved straight into the raster's
    // palette, and only then matched to indices. The chain stops at the first failure, and ok then
    // also skips the copy loop.
    bool ok = q && indices && RwImageAllocatePixels(indices) && RwPaletteQuantizerAddImage(q, image, 1.0f) &&
              RwPaletteQuantizerResolvePalette(q, palette, entries) && RwPaletteQuantizerMatchImage(q, indices, image);
    for (RwInt32 y = 0; ok && y < image->height; ++y) {
      const RwUInt8* in = indices->pixels + static_cast<size_t>(y) * static_cast<size_t>(indices->stride);
      RwUInt8* out = level + static_cast<size_t>(y) * static_cast<size_t>(levelStride);
      storeIndices(out, in, image->width, r->depth);
    }
    if (indices) RwImageDestroy(indices);
    RwPaletteQuantizerDestroy(q);
    return ok;
  }
  if (r->depth != 16 && r->depth != 24 && r->depth != 32) return false;
  if (image->depth == 32 && r->depth == 32) {  // the same layout: whole rows
    // Copied row by row because the image's stride may differ from the level's packed one.
    for (RwInt32 y = 0; y < image->height; ++y)
      std::memcpy(level + static_cast<size_t>(y) * static_cast<size_t>(levelStride),
                  image->pixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride),
                  static_cast<size_t>(image->width) * 4);
    return true;
  }
  if (image->depth == 32 && r->depth == 24) {
    for (RwInt32 y = 0; y < image->height; ++y) {
      RwUInt8* out = level + static_cast<size_t>(y) * static_cast<size_t>(levelStride);
      const RwUInt8* in = image->pixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride);
      for (RwInt32 x = 0; x < image->width; ++x) {
        out[3 * x] = in[4 * x];
        out[3 * x + 1] = in[4 * x + 1];
        out[3 * x + 2] = in[4 * x + 2];
      }
    }
    return true;
  }
  // Handles what is left: 32-bit images into 16-bit rasters, and paletted images into 16, 24 or 32
  // bits by looking up each index.
  for (RwInt32 y = 0; y < image->height; ++y) {
    RwUInt8* out = level + static_cast<size_t>(y) * static_cast<size_t>(levelStride);
    const RwUInt8* in = image->pixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride);
    for (RwInt32 x = 0; x < image->width; ++x) {
      const RwRGBA c = image->depth == 32 ? RwRGBA{in[x * 4], in[x * 4 + 1], in[x * 4 + 2], in[x * 4 + 3]}
                                          : image->palette[in[x]];
      storeColour(out, x, r->depth, c);
    }
  }
  return true;
}

// Level l + 1 from level l by 2 x 2 boxes (a side of 1 stays 1).
void makeLevel(RwRaster* r, int l) {
  RwUInt8* base = rwi::rasterPixels(r);
  const RwRGBA* palette = palettised(r) ? reinterpret_cast<const RwRGBA*>(rwi::rasterPalette(r)) : nullptr;
  if (palettised(r) && !palette) return;
  const int entries = rwi::rasterPaletteSize(r->format);
  // A shift can reach 0 on the shorter side, so sizes stop at 1: a height of 16 at level 5 is 1,
  // not 0.
  const RwInt32 sw = r->width >> l > 1 ? r->width >> l : 1, sh = r->height >> l > 1 ? r->height >> l : 1;
  const RwInt32 dw = sw > 1 ? sw / 2 : 1, dh = sh > 1 ? sh / 2 : 1;
  const RwUInt8* src = base + rwi::rasterLevelOffset(r, l);
  RwUInt8* dst = base + rwi::rasterLevelOffset(r, l + 1);
  const RwInt32 ss = stride(sw, r->depth), ds = stride(dw, r->depth);
  for (RwInt32 y = 0; y < dh; ++y) {
    // With a side of 1 both rows are the same one, so the box still averages four samples without
    // reading past the level.
    const RwInt32 y0 = sh > 1 ? 2 * y : 0, y1 = sh > 1 ? 2 * y + 1 : 0;
    RwUInt8* out = dst + static_cast<size_t>(y) * static_cast<size_t>(ds);
    for (RwInt32 x = 0; x < dw; ++x) {
      const RwInt32 x0 = sw > 1 ? 2 * x : 0, x1 = sw > 1 ? 2 * x + 1 : 0;
      const RwRGBA c[4] = {loadColour(src + static_cast<size_t>(y0) * ss, x0, r->depth, palette),
                           loadColour(src + static_cast<size_t>(y0) * ss, x1, r->depth, palette),
                           loadColour(src + static_cast<size_t>(y1) * ss, x0, r->depth, palette),
                           loadColour(src + static_cast<size_t>(y1) * ss, x1, r->depth, palette)};
      // Adding 2 rounds to nearest: 10, 11, 11 and 11 sum to 43, giving 11 where plain division
      // gives 10. Four times 255 still yields 255, so the byte cannot overflow.
      const RwRGBA mean = {static_cast<RwUInt8>((c[0].red + c[1].red + c[2].red + c[3].red + 2) / 4),
                           static_cast<RwUInt8>((c[0].green + c[1].green + c[2].green + c[3].green + 2) / 4),
                           static_cast<RwUInt8>((c[0].blue + c[1].blue + c[2].blue + c[3].blue + 2) / 4),
                           static_cast<RwUInt8>((c[0].alpha + c[1].alpha + c[2].alpha + c[3].alpha + 2) / 4)};
      // Indices cannot be averaged, so the mean colour is matched back to the existing palette,
      // which stays unchanged.
      if (palette)
        storeIndex(out, x, r->depth, static_cast<RwUInt8>(nearest(palette, entries, mean)));
      else
        storeColour(out, x, r->depth, mean);
    }
  }
}

}  // namespace

RwRaster* RwRasterSetFromImage(RwRaster* raster, RwImage* image) {
  RWTRACE("RwRasterSetFromImage", "%s, %d x %d x %d", rwi::tag(raster), image ? image->width : 0,
          image ? image->height : 0, image ? image->depth : 0);
  // The fault check comes last in the chain, so it is consulted only once the earlier tests have
  // passed.
  if (!raster || !image || !image->pixels || raster->parent || rwi::fault("RwRasterSetFromImage")) return nullptr;
  if (image->depth != 32 && !image->palette) return nullptr;
  // Must stay ahead of the writes below, which change the raster's memory in place.
  rwhost::device().waitForRaster(raster);
  // A locked raster takes the image into its locked level, an unlocked one into level 0.
  const int level = raster->locked ? raster->lockedLevel : 0;
  // The image must match that level exactly, as nothing is scaled: level 5 of a 64 x 16 raster
  // takes a 2 x 1 image.
  const RwInt32 w = raster->width >> level > 1 ? raster->width >> level : 1;
  const RwInt32 h = raster->height >> level > 1 ? raster->height >> level : 1;
  if (image->width != w || image->height != h) return nullptr;
  RwUInt8* base = rwi::rasterPixels(raster);
  if (!base) return nullptr;
  if (!storeLevel(raster, base + rwi::rasterLevelOffset(raster, level), image)) return nullptr;
  // Runs only after level 0 has been stored, and upwards, because each level is built from the one
  // just made. A locked raster gets its one level and no others.
  if (!raster->locked && (raster->format & rwRASTERFORMATAUTOMIPMAP))
    for (int l = 0; l + 1 < raster->numLevels; ++l) makeLevel(raster, l);
  return raster;
}
