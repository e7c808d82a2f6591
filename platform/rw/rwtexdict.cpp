// Texture dictionaries in streams (chunk 0x16 of native textures 0x15; the
// payload is documented in docs/rw-formats.md). Writing then reading gives
// the same textures: names, filter, addressing, raster size, depth, format,
// level count, palette and every level's texels.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "rwinternal.h"

namespace {

using rwi::ChunkReader;

// The reader refuses larger counts or sides before it creates a dictionary or raster for them.
constexpr RwUInt32 kMaxTextures = 4096;
constexpr RwUInt32 kMaxSide = 4096;
// The words are filter, addressing, width, height, depth, format and level count. readTexture and
// RwTexDictionaryStreamWrite must keep to this same order.
constexpr RwUInt32 kHeaderWords = 7;

// Room for the text and at least one zero, rounded up to a multiple of four: "abc" takes 4 bytes,
// "abcd" takes 8 and an empty string 4.
RwUInt32 stringSize(const char* text) { return (static_cast<RwUInt32>(std::strlen(text)) + 4) & ~3u; }

// Accepts up to 256 payload bytes and cuts the text to size - 1 characters, so `out` is terminated
// whenever this succeeds.
bool readString(ChunkReader& parent, char* out, size_t size) {
  ChunkReader r = parent.enter(rwID_STRING);
  if (!r.ok() || r.left() > 256) return false;
  char buffer[257];
  const RwUInt32 n = r.left();
  if (!r.bytes(buffer, n)) return false;
  // The payload may come without a zero of its own; strlen below relies on this one, for which the
  // buffer has its 257th byte.
  buffer[n] = '\0';
  const size_t length = std::min(std::strlen(buffer), size - 1);
  std::memcpy(out, buffer, length);
  out[length] = '\0';
  return true;
}

bool writeString(RwStream* s, const char* text) {
  const RwUInt32 size = stringSize(text);
  // Zero filled, so the padding bytes go out as zeros. The longest name, rwTEXTUREBASENAMELENGTH -
  // 1 characters, needs at most rwTEXTUREBASENAMELENGTH + 3 bytes with its padding.
  char buffer[rwTEXTUREBASENAMELENGTH + 4] = {};
  std::snprintf(buffer, sizeof buffer, "%s", text);
  return rwi::streamWriteHeader(s, rwID_STRING, size) && rwi::streamWrite(s, buffer, size);
}

// Bytes of every level's texels.
size_t levelBytes(const RwRaster* r) { return rwi::rasterLevelOffset(r, r->numLevels); }

// Zero means that the raster has no palette, and both reader and writer then leave that step out.
size_t paletteBytes(const RwRaster* r) {
  return static_cast<size_t>(rwi::rasterPaletteSize(r->format)) * static_cast<size_t>(rwi::rasterPaletteEntryBytes(r->format));
}

// Size of the last struct chunk of a texture: palette first, then the levels. It depends on
// numLevels, which must be set before the call.
size_t dataBytes(const RwRaster* r) {
  return paletteBytes(r) + levelBytes(r);
}

// The longest mip chain of a size (down to 1 x 1).
RwInt32 fullChain(RwInt32 w, RwInt32 h) {
  // For 8 x 2 the loop passes 4 x 1, 2 x 1 and 1 x 1, giving 4 levels; a side that has reached 1
  // stays there.
  RwInt32 levels = 1;
  while (w > 1 || h > 1) {
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
    ++levels;
  }
  return levels;
}

// Answers a texture whose one reference belongs to the caller, or null with nothing left
// allocated.
RwTexture* readTexture(ChunkReader& dictionary) {
  ChunkReader t = dictionary.enter(rwID_TEXTURENATIVE);
  ChunkReader head = t.enter(rwID_STRUCT);
  const RwUInt32 filter = head.u32();
  const RwUInt32 addressing = head.u32();
  const RwUInt32 width = head.u32();
  const RwUInt32 height = head.u32();
  const RwUInt32 depth = head.u32();
  const RwUInt32 format = head.u32();
  const RwUInt32 levels = head.u32();
  // The format may only use bits 0 to 2 and 8 to 15. Without the mipmap flag there must be exactly
  // one level. The side checks come before fullChain, so it only sees sides from 1 to 4096, at
  // most 13 levels.
  if (!head.ok() || head.left() != 0 || filter > rwFILTERLINEARMIPLINEAR || addressing > rwTEXTUREADDRESSBORDER ||
      width < 1 || width > kMaxSide || height < 1 || height > kMaxSide ||
      (format & rwRASTERTYPEMASK) != rwRASTERTYPETEXTURE || (format & ~0xff07u) != 0 || levels < 1 ||
      (!(format & rwRASTERFORMATMIPMAP) && levels != 1) ||
      levels > static_cast<RwUInt32>(fullChain(static_cast<RwInt32>(width), static_cast<RwInt32>(height))))
    return nullptr;
  char name[rwTEXTUREBASENAMELENGTH], mask[rwTEXTUREBASENAMELENGTH];
  if (!readString(t, name, sizeof name) || !readString(t, mask, sizeof mask)) return nullptr;
  ChunkReader data = t.enter(rwID_STRUCT);
  if (!data.ok()) return nullptr;

  // Depth is passed as 0; the depth the raster ends up with is compared with the stored one below,
  // so a header whose depth disagrees with its format is refused.
  RwRaster* raster = RwRasterCreate(static_cast<RwInt32>(width), static_cast<RwInt32>(height), 0,
                                    static_cast<RwInt32>(format));
  if (!raster) return nullptr;
  bool ok = static_cast<RwUInt32>(raster->depth) == depth && raster->type == rwRASTERTYPETEXTURE &&
            static_cast<RwUInt32>(raster->format) == (format & rwRASTERFORMATMASK);
  // Must precede dataBytes and levelBytes, which count the bytes over numLevels; the file may hold
  // a shorter chain than the full one.
  if (ok) raster->numLevels = static_cast<RwInt32>(levels);
  ok = ok && data.left() == dataBytes(raster) && data.fits(1, data.left());
  RwUInt8* pixels = ok ? rwi::rasterPixels(raster) : nullptr;
  ok = ok && pixels;
  if (ok) {
    if (paletteBytes(raster)) {
      RwUInt8* palette = rwi::rasterPalette(raster);
      ok = palette && data.bytes(palette, static_cast<RwUInt32>(paletteBytes(raster)));
    }
    ok = ok && data.bytes(pixels, static_cast<RwUInt32>(levelBytes(raster)));
  }
  ok = ok && t.skipRest();
  // From here a created texture owns the raster. If an earlier step failed or no texture was made,
  // the raster still belongs to this function and is destroyed below.
  RwTexture* texture = ok ? RwTextureCreate(raster) : nullptr;
  if (!texture) {
    RwRasterDestroy(raster);
    return nullptr;
  }
  RwTextureSetName(texture, name);
  RwTextureSetMaskName(texture, mask);
  texture->filter = static_cast<RwTextureFilterMode>(filter);
  texture->addressing = static_cast<RwTextureAddressMode>(addressing);
  return texture;
}

}  // namespace

// The stream must stand at the start of the dictionary's payload, as RwStreamFindChunk leaves it,
// because the first thing read is the struct chunk with the count.
RwTexDictionary* RwTexDictionaryStreamRead(RwStream* stream) {
  RWTRACE("RwTexDictionaryStreamRead");
  if (!stream || rwi::fault("RwTexDictionaryStreamRead")) return nullptr;
  ChunkReader top(stream, 0xffffffffu);
  ChunkReader head = top.enter(rwID_STRUCT);
  const RwUInt32 count = head.u32();
  // Each texture needs at least its 12-byte chunk header, so a count that cannot fit is refused
  // before anything is created.
  if (!head.ok() || head.left() != 0 || count > kMaxTextures || !top.fits(count, 12)) return nullptr;
  RwTexDictionary* dictionary = RwTexDictionaryCreate();
  if (!dictionary) return nullptr;
  for (RwUInt32 i = 0; i < count; ++i) {
    RwTexture* texture = readTexture(top);
    if (!texture) {
      // Also releases the textures added so far, whose only reference the dictionary holds.
      RwTexDictionaryDestroy(dictionary);
      return nullptr;
    }
    RwTexDictionaryAddTexture(dictionary, texture);  // the dictionary holds the creation reference
  }
  return dictionary;
}

const RwTexDictionary* RwTexDictionaryStreamWrite(const RwTexDictionary* dictionary, RwStream* stream) {
  RWTRACE("RwTexDictionaryStreamWrite", "%s", rwi::tag(dictionary));
  if (!dictionary || !stream) return nullptr;
  // The struct header and the count word. The sum is 64-bit so that it can pass the 32-bit limit
  // and be caught below instead of wrapping.
  uint64_t total = 12 + 4;
  RwUInt32 count = 0;
  for (const RwTexture* t = dictionary->first; t; t = t->nextInDictionary) {
    // This first pass runs before any output, so a texture without a raster, or with one that has
    // a parent, fails with the stream untouched.
    if (!t->raster || t->raster->parent) return nullptr;
    // With name "abc", an empty mask and 64 data bytes this adds 12 + 12 + 28 + 12 + 4 + 12 + 4 +
    // 12 + 64 = 160.
    total += 12 + 12 + kHeaderWords * 4 + 12 + stringSize(t->name) + 12 + stringSize(t->mask) + 12 +
             dataBytes(t->raster);
    ++count;
  }
  if (total > 0xffffffffu) return nullptr;
  bool ok = rwi::streamWriteHeader(stream, rwID_TEXDICTIONARY, static_cast<RwUInt32>(total)) &&
            rwi::streamWriteHeader(stream, rwID_STRUCT, 4) && rwi::streamWriteU32(stream, count);
  for (const RwTexture* t = dictionary->first; ok && t; t = t->nextInDictionary) {
    RwRaster* r = t->raster;
    RwUInt8* pixels = rwi::rasterPixels(r);
    if (!pixels) return nullptr;
    const RwUInt32 data = static_cast<RwUInt32>(dataBytes(r));
    // The same sum as in the first pass less the texture chunk's own 12-byte header, as a chunk's
    // size covers its payload only: 148 in that example.
    const RwUInt32 size =
        12 + kHeaderWords * 4 + 12 + stringSize(t->name) + 12 + stringSize(t->mask) + 12 + data;
    // Type and format share one word; readTexture separates them again with the two masks.
    const RwUInt32 words[kHeaderWords] = {static_cast<RwUInt32>(t->filter),  static_cast<RwUInt32>(t->addressing),
                                          static_cast<RwUInt32>(r->width),   static_cast<RwUInt32>(r->height),
                                          static_cast<RwUInt32>(r->depth),   static_cast<RwUInt32>(r->type | r->format),
                                          static_cast<RwUInt32>(r->numLevels)};
    ok = rwi::streamWriteHeader(stream, rwID_TEXTURENATIVE, size) &&
         rwi::streamWriteHeader(stream, rwID_STRUCT, kHeaderWords * 4);
    for (RwUInt32 w : words) ok = ok && rwi::streamWriteU32(stream, w);
    ok = ok && writeString(stream, t->name) && writeString(stream, t->mask) &&
         rwi::streamWriteHeader(stream, rwID_STRUCT, data);
    if (ok && paletteBytes(r)) {
      const RwUInt8* palette = rwi::rasterPalette(r);
      ok = palette && rwi::streamWrite(stream, palette, static_cast<RwUInt32>(paletteBytes(r)));
    }
    ok = ok && rwi::streamWrite(stream, pixels, static_cast<RwUInt32>(levelBytes(r)));
  }
  return ok ? dictionary : nullptr;
}
