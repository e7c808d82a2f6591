// Textures and texture dictionaries.
//
// A texture is a named raster with a mask name, a filter mode and
// addressing, shared by reference count: RwTextureCreate makes the first
// reference, RwTextureAddRef adds one, RwTextureDestroy drops one and frees
// the texture (and its raster) with the last.
//
// A dictionary holds textures by name (names compare exactly, at most 31
// characters are kept). One dictionary may be current: RwTextureRead looks
// there first; a texture it does not hold is asked of the read callback
// (RwTextureSetReadCallBack; by default the kit tries "<name>.<extension>"
// with the reader of each registered image format in turn and makes a 32-bit
// texture raster of the first image read), and a texture so made is added to
// the current dictionary.
// Destroying a dictionary destroys its references to its textures and, when
// it was current, leaves no current dictionary.
//
// Main thread only. Calls that create, change or draw are traced (plain
// getters are not); RwTextureCreate and RwTexDictionaryCreate can be failed
// by fault injection under their names.
#pragma once
#include "rwimmediate.h"
#include "rwtypes.h"

struct RwRaster;
struct RwTexture;
struct RwTexDictionary;
struct RwStream;

enum { rwTEXTUREBASENAMELENGTH = 32 };

typedef RwTexture* (*RwTextureCallBackRead)(const RwChar* name, const RwChar* maskName);
typedef RwTexture* (*RwTextureCallBack)(RwTexture* texture, void* data);

// A texture over `raster` (which it then owns); filter nearest, addressing
// wrap, empty names.
RwTexture* RwTextureCreate(RwRaster* raster);
RwBool RwTextureDestroy(RwTexture* texture);
RwTexture* RwTextureAddRef(RwTexture* texture);
RwInt32 RwTextureGetRefCount(const RwTexture* texture);
RwTexture* RwTextureSetRaster(RwTexture* texture, RwRaster* raster);
RwRaster* RwTextureGetRaster(const RwTexture* texture);
RwTexture* RwTextureSetName(RwTexture* texture, const RwChar* name);
const RwChar* RwTextureGetName(const RwTexture* texture);
RwTexture* RwTextureSetMaskName(RwTexture* texture, const RwChar* maskName);
const RwChar* RwTextureGetMaskName(const RwTexture* texture);
RwTexture* RwTextureSetFilterMode(RwTexture* texture, RwTextureFilterMode filter);
RwTextureFilterMode RwTextureGetFilterMode(const RwTexture* texture);
RwTexture* RwTextureSetAddressing(RwTexture* texture, RwTextureAddressMode addressing);
RwTextureAddressMode RwTextureGetAddressing(const RwTexture* texture);
// Looks the texture up (current dictionary, then the read callback); the
// answer carries one more reference for the caller. Null when not found.
RwTexture* RwTextureRead(const RwChar* name, const RwChar* maskName);
RwBool RwTextureSetReadCallBack(RwTextureCallBackRead callback);
RwTextureCallBackRead RwTextureGetReadCallBack();

RwTexDictionary* RwTexDictionaryCreate();
RwBool RwTexDictionaryDestroy(RwTexDictionary* dictionary);
// Adds the caller's reference to the dictionary (the dictionary now holds
// it). A texture is in at most one dictionary at a time.
RwTexture* RwTexDictionaryAddTexture(RwTexDictionary* dictionary, RwTexture* texture);
RwTexture* RwTexDictionaryRemoveTexture(RwTexture* texture);
// The dictionary that holds the texture, or null.
RwTexDictionary* RwTextureGetDictionary(const RwTexture* texture);
RwTexture* RwTexDictionaryFindNamedTexture(RwTexDictionary* dictionary, const RwChar* name);
const RwTexDictionary* RwTexDictionaryForAllTextures(const RwTexDictionary* dictionary,
                                                     RwTextureCallBack callback, void* data);
RwTexDictionary* RwTexDictionarySetCurrent(RwTexDictionary* dictionary);
RwTexDictionary* RwTexDictionaryGetCurrent();
// Reads a texture dictionary chunk (the stream stands at its payload, after
// RwStreamFindChunk(stream, rwID_TEXDICTIONARY, ...)): a new dictionary
// holding the native textures it lists, or null when any of it is bad
// (nothing is kept then). Writing then reading gives the same textures.
RwTexDictionary* RwTexDictionaryStreamRead(RwStream* stream);
// Writes the dictionary as one rwID_TEXDICTIONARY chunk.
const RwTexDictionary* RwTexDictionaryStreamWrite(const RwTexDictionary* dictionary, RwStream* stream);

// The file names of mip level `mipLevel` of a texture, formed in place:
// level 0 leaves both names as they are; level n > 0 appends "m<n>" to the
// name and to a mask name that is not empty. Both buffers must hold 256
// characters; a name never grows past 255. TRUE.
RwBool RwTextureGenerateMipmapName(RwChar* name, RwChar* maskName, RwUInt8 mipLevel, RwInt32 format);

// ---- host side -------------------------------------------------------------------------
namespace rwhost {
int texDictionaryCount(const RwTexDictionary* dictionary);
}  // namespace rwhost
