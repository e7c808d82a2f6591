/*
 * Turns a texture name into an uploaded raster and applies the level's mipmap K values.
 * RwTextureReadQuimbles checks the names, then TextureDefaultMipmapRead asks findKValue whether to
 * request mipmaps, has TextureImageReadAndSize read and fit the image, and creates, fills and
 * wraps the raster. That path uses the table only to choose the raster flags; setKValue puts K on
 * textures already in the current dictionary, so it has to run after they are loaded. Both table
 * users share forEachCountingLine and fetch the table again on each call.
 */
#include "RWTextureRead.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "RWWad.h"
#include "RWWrapper.h"
#include "ZString.h"
#include "rwcamera.h"
#include "rwsky.h"

namespace {

constexpr size_t kNameSize = 256;  // 255 characters and the zero
constexpr int kSignificant = 54;   // characters of a name that count

void copyName(char out[kNameSize], const char* in) { std::snprintf(out, kNameSize, "%s", in ? in : ""); }

// A slash, backslash or colon anywhere refuses the name, but dots do so only as the whole name:
// "a..b" passes. An empty name passes too, so the caller tests for that itself.
bool plainName(const char* name) {
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  return std::strpbrk(name, "/\\:") == nullptr;
}

// The mipmap table of the loaded level package, or null.
const char* mipmapTable() {
  RWWrapper* wrapper = RWWrapper::existingInstance();
  if (!wrapper || !wrapper->getWad()) return nullptr;
  ZGString name("mipmaptable.txt");
  return reinterpret_cast<const char*>(wrapper->getWad()->getTable(name));
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// One line of the table at `p`: its first word (up to 255 characters, blank
// lines before it skipped), and its K when the line gives one. Answers the
// position after the line's line feed, or null at the end of the text.
struct TableLine {
  char word[kNameSize];
  bool hasK;
  // Set only when hasK is true; otherwise it may still hold an earlier line's value.
  float k;
};

const char* readLine(const char* p, TableLine* line) {
  while (*p && blank(*p)) ++p;
  if (!*p) return nullptr;
  size_t n = 0;
  while (*p && !blank(*p)) {
    // Characters past the limit are consumed but not stored, so the tail of an overlong word is
    // not mistaken for its K.
    if (n < kNameSize - 1) line->word[n++] = *p;
    ++p;
  }
  line->word[n] = '\0';
  while (*p == ' ' || *p == '\t') ++p;
  // Only spaces and tabs were skipped after the word, so a line holding just a name stops at its
  // line end here and cannot take the next line's first word as its K.
  line->hasK = false;
  if (*p && *p != '\n' && *p != '\r') {
    char number[64];
    size_t m = 0;
    while (p[m] && !blank(p[m]) && m < sizeof number - 1) {
      number[m] = p[m];
      ++m;
    }
    number[m] = '\0';
    char* end = nullptr;
    const float k = std::strtof(number, &end);
    // strtof stops at the first character it cannot use, so "-0.5x" gives -0.5; an end that did
    // not move means no number was read.
    if (end != number) {
      line->hasK = true;
      line->k = k;
    }
  }
  const char* feed = std::strchr(p, '\n');
  // A last line without a line feed answers the position of the closing zero: its word is still
  // delivered, and the next call returns null.
  return feed ? feed + 1 : p + std::strlen(p);
}

// The first 54 characters of a name, as the table compares them.
ZSizedString<kSignificant + 1> significant(const char* name) {
  char cut[kSignificant + 1];
  size_t n = 0;
  while (n < kSignificant && name[n]) {
    cut[n] = name[n];
    ++n;
  }
  cut[n] = '\0';
  return ZSizedString<kSignificant + 1>(cut);
}

// Calls fn(word, k) for every counting line, in order, until it answers
// false.
template <class Fn>
void forEachCountingLine(const char* table, Fn fn) {
  TableLine line;
  for (const char* p = table; p;) {
    p = readLine(p, &line);
    if (!p || std::strcmp(line.word, "EndOfFileDoNotDelete") == 0) return;
    // hasK comes first because k is stale without it. A K of 0 or 0.5 is passed over and the walk
    // goes on, while -0.5 reaches fn.
    if (line.hasK && line.k < 0.0f && !fn(line.word, line.k)) return;
  }
}

void destroyImages(RwImage** images, int count) {
  for (int i = 0; i < count; ++i)
    if (images[i]) {
      RwImageDestroy(images[i]);
      images[i] = nullptr;
    }
}

// A depth of 4 gives 16 entries and 8 gives 256, which is the size of the local palette arrays; a
// greater depth would overrun them.
int paletteEntries(RwInt32 depth) { return 1 << depth; }

// Uploads `image` into the raster's locked level `level`.
bool uploadLevel(RwRaster* raster, int level, RwImage* image) {
  if (!RwRasterLock(raster, static_cast<RwUInt8>(level), rwRASTERLOCKWRITE)) return false;
  const bool ok = RwRasterSetFromImage(raster, image) != nullptr;
  RwRasterUnlock(raster);
  return ok;
}

// The mipmap flag without automatic levels: every level read from its own
// file ("<name>m<level>"), given one palette when the raster is palettised.
bool readMipLevels(RwRaster* raster, RwImage* base, const char* name, const char* maskName, RwInt32 flags) {
  const int count = RwRasterGetNumLevels(raster);
  RwImage* levels[16] = {};
  if (count > 16) return false;
  levels[0] = base;
  bool ok = true;
  for (int level = 1; ok && level < count; ++level) {
    char levelName[kNameSize], levelMask[kNameSize];
    copyName(levelName, name);
    copyName(levelMask, maskName);
    RwTextureGenerateMipmapName(levelName, levelMask, static_cast<RwUInt8>(level), flags);
    // Each level halves the raster's size by shifting, held at 1: for 64 by 16, level 5 gives 2 by
    // 0, so the height becomes 1. A zero would make TextureImageReadAndSize choose a size of its
    // own instead of imposing this one.
    RwInt32 w = RwRasterGetWidth(raster) >> level, h = RwRasterGetHeight(raster) >> level, d = 0, f = 0;
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    levels[level] = TextureImageReadAndSize(levelName, levelMask, flags, &w, &h, &d, &f);
    ok = levels[level] != nullptr;
  }
  if (ok) {
    if (RwRasterGetFormat(raster) & (rwRASTERFORMATPAL4 | rwRASTERFORMATPAL8)) {
      RwRGBA palette[256];
      const RwInt32 depth = (RwRasterGetFormat(raster) & rwRASTERFORMATPAL4) ? 4 : 8;
      ok = PalettizeMipmaps(palette, base, levels, count, depth);
      if (ok) RwImageGammaCorrect(levels[0]);
    } else {
      for (int level = 0; level < count; ++level) RwImageGammaCorrect(levels[level]);
    }
  }
  for (int level = 0; ok && level < count; ++level) ok = uploadLevel(raster, level, levels[level]);
  destroyImages(levels, count);
  return ok;
}

}  // namespace

// ---- the mipmap table ---------------------------------------------------------------------------------

bool findKValue(const char* textureName, float* k) {
  const char* table = mipmapTable();
  if (!table || !textureName) return false;
  const ZSizedString<kSignificant + 1> wanted = significant(textureName);
  bool found = false;
  forEachCountingLine(table, [&](const char* word, float value) {
    if (significant(word) != wanted) return true;
    // k is written only on a match, so the caller's value survives when the name is not listed.
    // Answering false then ends the walk at this first match.
    if (k) *k = value;
    found = true;
    return false;
  });
  return found;
}

bool setKValue() {
  const char* table = mipmapTable();
  RwTexDictionary* dictionary = RwTexDictionaryGetCurrent();
  if (!table || !dictionary) return false;
  forEachCountingLine(table, [&](const char* word, float value) {
    // The dictionary is searched with the cut name. A listed texture it does not hold is passed
    // over and does not affect the result, which is true even if nothing matched.
    if (RwTexture* texture = RwTexDictionaryFindNamedTexture(dictionary, significant(word).getAsChar())) {
      RwTextureSetFilterMode(texture, rwFILTERLINEARMIPLINEAR);
      RpSkyTextureSetMipmapK(texture, value);
    }
    return true;
  });
  return true;
}

// ---- images ---------------------------------------------------------------------------------------------

bool PalettizeImage(RwImage** image, RwInt32 depth) {
  RwPaletteQuantizer* quantizer = RwPaletteQuantizerCreate();
  if (!quantizer) return false;
  RwImage* old = *image;
  RwImage* out = RwImageCreate(RwImageGetWidth(old), RwImageGetHeight(old), depth);
  // The order is fixed: the quantizer must have seen the image before it can resolve a palette,
  // and needs that palette before it can match pixels to it.
  bool ok = out && RwImageAllocatePixels(out) && RwPaletteQuantizerAddImage(quantizer, old, 1.0f);
  RwRGBA palette[256];
  ok = ok && RwPaletteQuantizerResolvePalette(quantizer, palette, paletteEntries(depth)) &&
       RwPaletteQuantizerMatchImage(quantizer, out, old);
  RwPaletteQuantizerDestroy(quantizer);
  if (!ok) {
    if (out) RwImageDestroy(out);
    return false;
  }
  std::memcpy(RwImageGetPalette(out), palette, sizeof(RwRGBA) * static_cast<size_t>(paletteEntries(depth)));
  // The old image goes only once the new one is complete, so after a failure the caller's pointer
  // still refers to a live image.
  RwImageDestroy(old);
  *image = out;
  return true;
}

bool PalettizeMipmaps(RwRGBA* palette, RwImage* base, RwImage** levels, RwInt32 count, RwInt32 depth) {
  const size_t entries = static_cast<size_t>(paletteEntries(depth));
  const RwRGBA* first = count > 0 ? RwImageGetPalette(levels[0]) : nullptr;
  // A level without a palette, or with one differing byte in the compared entries, rules out
  // sharing and sends every level through the quantizer.
  bool shared = first != nullptr;
  for (RwInt32 i = 1; shared && i < count; ++i) {
    const RwRGBA* p = RwImageGetPalette(levels[i]);
    shared = p && std::memcmp(p, first, sizeof(RwRGBA) * entries) == 0;
  }
  if (shared) {
    std::memcpy(palette, first, sizeof(RwRGBA) * static_cast<size_t>(paletteEntries(RwImageGetDepth(levels[0]))));
    return true;
  }
  RwPaletteQuantizer* quantizer = RwPaletteQuantizerCreate();
  if (!quantizer) return false;
  bool ok = true;
  // All levels are added before the palette is resolved, so colours that occur in just one of them
  // are also weighed for the common palette.
  for (RwInt32 i = 0; ok && i < count; ++i) ok = RwPaletteQuantizerAddImage(quantizer, levels[i], 1.0f);
  ok = ok && RwPaletteQuantizerResolvePalette(quantizer, palette, static_cast<RwInt32>(entries));
  for (RwInt32 i = 0; ok && i < count; ++i) {
    RwImage* out = RwImageCreate(RwImageGetWidth(levels[i]), RwImageGetHeight(levels[i]), depth);
    ok = out && RwImageAllocatePixels(out) && RwPaletteQuantizerMatchImage(quantizer, out, levels[i]);
    if (!ok) {
      if (out) RwImageDestroy(out);
      break;
    }
    std::memcpy(RwImageGetPalette(out), palette, sizeof(RwRGBA) * entries);
    if (levels[i] != base) RwImageDestroy(levels[i]);
    // Levels are replaced one at a time: after a failure at level 2, entries 0 and 1 are new
    // images and the rest are still the originals.
    levels[i] = out;
  }
  RwPaletteQuantizerDestroy(quantizer);
  return ok;
}

RwImage* TextureImageReadAndSize(const RwChar* name, const RwChar* maskName, RwInt32 rasterFlags, RwInt32* width,
                                 RwInt32* height, RwInt32* depth, RwInt32* format) {
  // The callers here pass at most 255 characters, so the spare bytes have room for seven
  // characters of extension and the closing zero.
  char file[kNameSize + 8], mask[kNameSize + 8];
  std::snprintf(file, sizeof file, "%s", name ? name : "");
  std::snprintf(mask, sizeof mask, "%s", maskName ? maskName : "");
  if (const RwChar* extension = RwImageFindFileType(file)) std::strncat(file, extension, 7);
  if (mask[0])
    if (const RwChar* extension = RwImageFindFileType(mask)) std::strncat(mask, extension, 7);
  RwImage* image = RwImageReadMaskedImage(file, mask);
  if (!image) return nullptr;
  if (*width == 0 || *height == 0) {
    if (!RwImageFindRasterFormat(image, rasterFlags, width, height, depth, format)) {
      RwImageDestroy(image);
      return nullptr;
    }
  }
  if (RwImageGetWidth(image) == *width && RwImageGetHeight(image) == *height) return image;

  const RwInt32 imageDepth = RwImageGetDepth(image);
  RwImage* source = image;
  // Resampling blends neighbouring colours, which palette indices cannot express, so an image of
  // another depth is first expanded to 32 bits.
  if (imageDepth != 32) {
    source = RwImageCreate(RwImageGetWidth(image), RwImageGetHeight(image), 32);
    if (!source || !RwImageAllocatePixels(source)) {
      if (source) RwImageDestroy(source);
      RwImageDestroy(image);
      return nullptr;
    }
    RwImageCopy(source, image);
  }
  RwImage* sized = RwImageCreate(*width, *height, 32);
  const bool ok = sized && RwImageAllocatePixels(sized) && RwImageResample(sized, source);
  // A 32-bit image serves as its own source, and the test keeps it from being destroyed twice.
  if (source != image) RwImageDestroy(source);
  RwImageDestroy(image);
  if (!ok) {
    if (sized) RwImageDestroy(sized);
    return nullptr;
  }
  if (imageDepth == 4 || imageDepth == 8) PalettizeImage(&sized, imageDepth);
  return sized;
}

// ---- the callback -----------------------------------------------------------------------------------------

RwTexture* TextureDefaultMipmapRead(const RwChar* name, const RwChar* maskName) {
  char textureName[kNameSize], textureMask[kNameSize];
  copyName(textureName, name);
  copyName(textureMask, maskName);
  RwInt32 flags = rwRASTERTYPETEXTURE;
  float k = 0.0f;
  const bool mipmapped = findKValue(textureName, &k);
  if (mipmapped) flags |= rwRASTERFORMATMIPMAP | rwRASTERFORMATAUTOMIPMAP;

  char file[kNameSize], fileMask[kNameSize];
  copyName(file, textureName);
  copyName(fileMask, textureMask);
  RwTextureGenerateMipmapName(file, fileMask, 0, flags);
  RwInt32 width = 0, height = 0, depth = 0, format = 0;
  RwImage* image = TextureImageReadAndSize(file, fileMask, flags, &width, &height, &depth, &format);
  if (!image) return nullptr;
  // The kit chose the format from the image, so both bits are set again to make sure a listed
  // texture's raster is created with generated levels.
  if (mipmapped) format |= rwRASTERFORMATMIPMAP | rwRASTERFORMATAUTOMIPMAP;

  RwRaster* raster = RwRasterCreate(width, height, depth, format);
  if (!raster) {
    RwImageDestroy(image);
    return nullptr;
  }
  bool ok;
  // With both bits set only the base image is uploaded, and the kit makes the smaller levels from
  // it.
  if ((format & rwRASTERFORMATMIPMAP) && (format & rwRASTERFORMATAUTOMIPMAP)) {
    ok = RwRasterSetFromImage(raster, image) != nullptr;
    RwImageDestroy(image);
  } else if (format & rwRASTERFORMATMIPMAP) {
    ok = readMipLevels(raster, image, file, fileMask, flags);  // takes the image
  } else {
    RwImageGammaCorrect(image);
    ok = RwRasterSetFromImage(raster, image) != nullptr;
    RwImageDestroy(image);
  }
  if (!ok) {
    RwRasterDestroy(raster);
    return nullptr;
  }
  RwTexture* texture = RwTextureCreate(raster);
  if (!texture) {
    // Until a texture exists the raster has no other owner, so it must be released here;
    // afterwards the texture holds it.
    RwRasterDestroy(raster);
    return nullptr;
  }
  // The texture gets the requested name rather than the one in file, which
  // RwTextureGenerateMipmapName may have changed; lookups by name, such as setKValue's, depend on
  // this.
  RwTextureSetName(texture, textureName);
  RwTextureSetMaskName(texture, textureMask);
  return texture;
}

RwTexture* RwTextureReadQuimbles(const RwChar* name, const RwChar* maskName) {
  // The null and empty tests precede plainName, which would read through a null pointer. A null or
  // empty mask name is accepted and means no mask.
  if (!name || !name[0] || !plainName(name) || (maskName && maskName[0] && !plainName(maskName))) return nullptr;
  return TextureDefaultMipmapRead(name, maskName);
}
