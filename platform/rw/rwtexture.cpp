// Textures and texture dictionaries (see rwtexture.h).
#include <cstdio>
#include <cstring>

#include "rwinternal.h"

namespace {

// The dictionary that RwTextureRead searches and adds to. It is a plain pointer that holds no
// reference, so destroying the dictionary has to clear it.
RwTexDictionary* g_current = nullptr;
// Null selects defaultRead.
RwTextureCallBackRead g_readCallback = nullptr;

// Cuts the text to rwTEXTUREBASENAMELENGTH - 1 characters and always terminates it; a null name
// becomes an empty one.
void copyName(char* out, const char* in) {
  std::snprintf(out, rwTEXTUREBASENAMELENGTH, "%s", in ? in : "");
}

// Takes the texture off its dictionary's list without touching its reference count; callers decide
// what becomes of the reference. The list is singly linked, so the walk is needed to find the
// predecessor.
void unlinkFromDictionary(RwTexture* texture) {
  RwTexDictionary* d = texture->dictionary;
  if (!d) return;
  RwTexture* prev = nullptr;
  for (RwTexture* t = d->first; t; prev = t, t = t->nextInDictionary) {
    if (t != texture) continue;
    if (prev)
      prev->nextInDictionary = t->nextInDictionary;
    else
      d->first = t->nextInDictionary;
    // When the only texture goes, prev is null and both ends of the list become null.
    if (d->last == t) d->last = prev;
    --d->count;
    // The name index may still point at this texture, or may need to show a later one of the same
    // name, so the next lookup rebuilds it.
    d->byNameStale = true;
    break;
  }
  texture->dictionary = nullptr;
  texture->nextInDictionary = nullptr;
}

// Unlinking comes first so that no dictionary keeps a pointer to freed memory. The raster goes
// with the texture, so two textures must not share one when both are to be freed.
void freeTexture(RwTexture* texture) {
  unlinkFromDictionary(texture);
  if (texture->raster) RwRasterDestroy(texture->raster);
  rwi::unmake(texture);
}

// The kit's own read: the first registered image format whose reader gives
// an image for "<name>.<extension>" makes a 32-bit texture raster of it.
RwTexture* defaultRead(const RwChar* name, const RwChar* maskName) {
  // Registration order decides which file wins when several exist. Once a reader has given an
  // image the search is over: a failure after that answers null and does not try the next format.
  for (int i = 0; i < rwhost::imageFormatCount(); ++i) {
    RwImageCallBackRead reader = rwhost::imageFormatReader(i);
    if (!reader) continue;
    char file[300];
    std::snprintf(file, sizeof file, "%s.%s", name, rwhost::imageFormatExtension(i));
    RwImage* image = reader(file);
    if (!image) continue;
    RwRaster* raster = RwRasterCreate(RwImageGetWidth(image), RwImageGetHeight(image), 32,
                                      rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
    RwUInt8* pixels = raster ? RwRasterLock(raster, 0, rwRASTERLOCKWRITE) : nullptr;
    if (pixels && RwImageGetPixels(image)) {
      // Copied row by row because the two strides may differ. A row of 100 pixels copies 400
      // bytes, whatever padding follows it on either side.
      for (RwInt32 y = 0; y < RwImageGetHeight(image); ++y)
        std::memcpy(pixels + static_cast<size_t>(y) * static_cast<size_t>(RwRasterGetStride(raster)),
                    RwImageGetPixels(image) + static_cast<size_t>(y) * static_cast<size_t>(RwImageGetStride(image)),
                    static_cast<size_t>(RwImageGetWidth(image)) * 4);
    }
    if (pixels) RwRasterUnlock(raster);
    // The image is finished with on both paths, so it is released before the failure check.
    RwImageDestroy(image);
    if (!pixels) {
      if (raster) RwRasterDestroy(raster);
      return nullptr;
    }
    RwTexture* texture = RwTextureCreate(raster);
    if (!texture) {
      RwRasterDestroy(raster);
      return nullptr;
    }
    RwTextureSetName(texture, name);
    RwTextureSetMaskName(texture, maskName);
    return texture;
  }
  return nullptr;
}

}  // namespace

namespace rwi {
// Only forgets the two pointers; the dictionary itself is not destroyed.
void texturesReset() {
  g_current = nullptr;
  g_readCallback = nullptr;
}
}  // namespace rwi

RwTexture* RwTextureCreate(RwRaster* raster) {
  // The texture takes charge of the raster, which freeTexture later destroys. On failure the
  // raster stays with the caller, which is why callers in the kit destroy it themselves.
  RwTexture* texture = rwi::fault("RwTextureCreate") ? nullptr : rwi::make<RwTexture>();
  if (texture) {
    texture->tag = rwi::newTag(rwi::Kind::Texture);
    texture->raster = raster;
  }
  RWTRACE("RwTextureCreate", "%s -> %s", rwi::tag(raster), rwi::tag(texture));
  return texture;
}

RwBool RwTextureDestroy(RwTexture* texture) {
  RWTRACE("RwTextureDestroy", "%s", rwi::tag(texture));
  if (!texture) return FALSE;
  // Drops one reference. With a count of 2 the first call leaves the texture alive and the second
  // frees it, unlinking it from any dictionary; the answer is TRUE both times.
  if (--texture->refCount <= 0) freeTexture(texture);
  return TRUE;
}

RwTexture* RwTextureAddRef(RwTexture* texture) {
  RWTRACE("RwTextureAddRef", "%s", rwi::tag(texture));
  if (!texture) return nullptr;
  ++texture->refCount;
  return texture;
}

RwInt32 RwTextureGetRefCount(const RwTexture* texture) { return texture ? texture->refCount : 0; }

RwTexture* RwTextureSetRaster(RwTexture* texture, RwRaster* raster) {
  RWTRACE("RwTextureSetRaster", "%s, %s", rwi::tag(texture), rwi::tag(raster));
  if (!texture) return nullptr;
  // The previous raster is not destroyed, so a caller that replaces it must still release the old
  // one. The new one will go with the texture.
  texture->raster = raster;
  return texture;
}

RwRaster* RwTextureGetRaster(const RwTexture* texture) { return texture ? texture->raster : nullptr; }

RwTexture* RwTextureSetName(RwTexture* texture, const RwChar* name) {
  RWTRACE("RwTextureSetName", "%s, \"%s\"", rwi::tag(texture), name ? name : "");
  if (!texture) return nullptr;
  copyName(texture->name, name);
  // The index is keyed by name, so a rename makes it out of date.
  if (texture->dictionary) texture->dictionary->byNameStale = true;
  return texture;
}

const RwChar* RwTextureGetName(const RwTexture* texture) { return texture ? texture->name : nullptr; }

RwTexture* RwTextureSetMaskName(RwTexture* texture, const RwChar* maskName) {
  RWTRACE("RwTextureSetMaskName", "%s, \"%s\"", rwi::tag(texture), maskName ? maskName : "");
  if (!texture) return nullptr;
  copyName(texture->mask, maskName);
  return texture;
}

const RwChar* RwTextureGetMaskName(const RwTexture* texture) { return texture ? texture->mask : nullptr; }

RwTexture* RwTextureSetFilterMode(RwTexture* texture, RwTextureFilterMode filter) {
  RWTRACE("RwTextureSetFilterMode", "%s, %d", rwi::tag(texture), static_cast<int>(filter));
  if (!texture) return nullptr;
  texture->filter = filter;
  return texture;
}

RwTextureFilterMode RwTextureGetFilterMode(const RwTexture* texture) {
  return texture ? texture->filter : rwFILTERNAFILTERMODE;
}

RwTexture* RwTextureSetAddressing(RwTexture* texture, RwTextureAddressMode addressing) {
  RWTRACE("RwTextureSetAddressing", "%s, %d", rwi::tag(texture), static_cast<int>(addressing));
  if (!texture) return nullptr;
  texture->addressing = addressing;
  return texture;
}

RwTextureAddressMode RwTextureGetAddressing(const RwTexture* texture) {
  return texture ? texture->addressing : rwTEXTUREADDRESSNATEXTUREADDRESS;
}

RwTexture* RwTextureRead(const RwChar* name, const RwChar* maskName) {
  RWTRACE("RwTextureRead", "\"%s\", \"%s\"", name ? name : "", maskName ? maskName : "");
  if (!name || !name[0]) return nullptr;
  if (g_current) {
    // The caller gets a reference of its own, to be dropped with RwTextureDestroy. A hit goes by
    // name alone; the mask name plays no part.
    if (RwTexture* found = RwTexDictionaryFindNamedTexture(g_current, name)) return RwTextureAddRef(found);
  }
  RwTexture* texture = g_readCallback ? g_readCallback(name, maskName) : defaultRead(name, maskName);
  // A read callback may already have put the texture into a dictionary, in which case it is left
  // there and its references stay as they are.
  if (texture && g_current && !texture->dictionary) {
    RwTexDictionaryAddTexture(g_current, texture);
    // The creation reference now belongs to the dictionary; this second one is the caller's.
    // Without it, the caller's RwTextureDestroy would free a texture the dictionary is meant to
    // keep.
    RwTextureAddRef(texture);
  }
  return texture;
}

RwBool RwTextureGenerateMipmapName(RwChar* name, RwChar* maskName, RwUInt8 mipLevel, RwInt32 format) {
  RWTRACE("RwTextureGenerateMipmapName", "\"%s\", \"%s\", %u, 0x%x", name ? name : "", maskName ? maskName : "",
          mipLevel, static_cast<unsigned>(format));
  // The base level keeps its plain names. For level 2, "wall" becomes "wallm2"; the format is only
  // traced.
  if (mipLevel == 0) return TRUE;
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, "m%u", static_cast<unsigned>(mipLevel));
  auto append = [&suffix](RwChar* text) {
    const size_t length = std::strlen(text);
    // Both names must lie in buffers of 256 characters. At 255 there is no room left and the text
    // stays as it is; at 254 only the "m" fits.
    if (length >= 255) return;
    std::snprintf(text + length, 256 - length, "%s", suffix);
  };
  if (name) append(name);
  // An empty mask name stays empty, as a suffix would turn it into a name.
  if (maskName && maskName[0]) append(maskName);
  return TRUE;
}

RwBool RwTextureSetReadCallBack(RwTextureCallBackRead callback) {
  RWTRACE("RwTextureSetReadCallBack", "%s", rwi::fnName(reinterpret_cast<const void*>(callback)));
  // Null brings back the kit's own read.
  g_readCallback = callback;
  return TRUE;
}

RwTextureCallBackRead RwTextureGetReadCallBack() { return g_readCallback; }

// ---- dictionaries --------------------------------------------------------------------------------------------
RwTexDictionary* RwTexDictionaryCreate() {
  RwTexDictionary* d = rwi::fault("RwTexDictionaryCreate") ? nullptr : rwi::make<RwTexDictionary>();
  if (d) d->tag = rwi::newTag(rwi::Kind::Dictionary);
  RWTRACE("RwTexDictionaryCreate", "-> %s", rwi::tag(d));
  return d;
}

RwBool RwTexDictionaryDestroy(RwTexDictionary* dictionary) {
  RWTRACE("RwTexDictionaryDestroy", "%s", rwi::tag(dictionary));
  if (!dictionary) return FALSE;
  if (g_current == dictionary) g_current = nullptr;
  while (RwTexture* t = dictionary->first) {
    // Unlinking moves `first` on, which is what ends the loop. Textures with references elsewhere
    // live on without a dictionary; the others are freed, and the unlink inside freeTexture then
    // finds nothing to do.
    unlinkFromDictionary(t);
    if (--t->refCount <= 0) freeTexture(t);
  }
  rwi::unmake(dictionary);
  return TRUE;
}

RwTexture* RwTexDictionaryAddTexture(RwTexDictionary* dictionary, RwTexture* texture) {
  RWTRACE("RwTexDictionaryAddTexture", "%s, %s", rwi::tag(dictionary), rwi::tag(texture));
  if (!dictionary || !texture) return nullptr;
  // A texture is in one dictionary at most, as it has a single link field. Adding it again to the
  // same dictionary moves it to the end. The count is not raised: the dictionary takes over the
  // caller's reference.
  unlinkFromDictionary(texture);
  texture->dictionary = dictionary;
  texture->nextInDictionary = nullptr;
  if (dictionary->last)
    dictionary->last->nextInDictionary = texture;
  else
    dictionary->first = texture;
  dictionary->last = texture;
  ++dictionary->count;
  // emplace keeps an existing entry, so the first texture of a name wins, as it does in a rebuild.
  // A stale index is left alone, since the next lookup refills it from the list.
  if (!dictionary->byNameStale) dictionary->byName.emplace(texture->name, texture);
  return texture;
}

RwTexture* RwTexDictionaryRemoveTexture(RwTexture* texture) {
  RWTRACE("RwTexDictionaryRemoveTexture", "%s", rwi::tag(texture));
  if (!texture || !texture->dictionary) return nullptr;
  // The reference the dictionary held passes to the caller, who must destroy the texture or add it
  // elsewhere.
  unlinkFromDictionary(texture);
  return texture;
}

RwTexDictionary* RwTextureGetDictionary(const RwTexture* texture) { return texture ? texture->dictionary : nullptr; }

RwTexture* RwTexDictionaryFindNamedTexture(RwTexDictionary* dictionary, const RwChar* name) {
  RWTRACE("RwTexDictionaryFindNamedTexture", "%s, \"%s\"", rwi::tag(dictionary), name ? name : "");
  if (!dictionary || !name) return nullptr;
  char key[rwTEXTUREBASENAMELENGTH];
  // Cut just as stored names are, so an overlong name still finds the texture that was given it.
  copyName(key, name);
  if (dictionary->byNameStale) {
    dictionary->byName.clear();
    // Walks in list order, so of several textures with one name the earliest added is found. The
    // answer carries no new reference.
    for (RwTexture* t = dictionary->first; t; t = t->nextInDictionary) dictionary->byName.emplace(t->name, t);
    dictionary->byNameStale = false;
  }
  const auto found = dictionary->byName.find(key);
  return found == dictionary->byName.end() ? nullptr : found->second;
}

const RwTexDictionary* RwTexDictionaryForAllTextures(const RwTexDictionary* dictionary, RwTextureCallBack callback,
                                                     void* data) {
  RWTRACE("RwTexDictionaryForAllTextures", "%s", rwi::tag(dictionary));
  if (!dictionary || !callback) return nullptr;
  for (RwTexture* t = dictionary->first; t;) {
    RwTexture* next = t->nextInDictionary;  // the callback may remove t
    // A null answer ends the walk early, yet the dictionary is still returned. The callback must
    // not free the texture after t, as `next` already points to it.
    if (!callback(t, data)) break;
    t = next;
  }
  return dictionary;
}

RwTexDictionary* RwTexDictionarySetCurrent(RwTexDictionary* dictionary) {
  RWTRACE("RwTexDictionarySetCurrent", "%s", rwi::tag(dictionary));
  // Takes no reference. With null, RwTextureRead neither searches a dictionary nor adds to one.
  g_current = dictionary;
  return dictionary;
}

RwTexDictionary* RwTexDictionaryGetCurrent() { return g_current; }

namespace rwhost {
int texDictionaryCount(const RwTexDictionary* dictionary) { return dictionary ? dictionary->count : 0; }
}  // namespace rwhost
