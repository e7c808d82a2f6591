// The texture read callback of the game and the level's mipmap settings.
//
// The graphics kit asks RwTextureReadQuimbles for every texture the current
// texture dictionary does not hold (mostly while the level package's models
// are read). It reads the texture's image file, and its mask's, from the
// kit's image search path (which the package reader points at the model's
// texture folder), fits the image to a raster the console can use
// (resampling in 32 bits and palettising 4- and 8-bit images back to their
// depth) and uploads it. A texture the level package's mipmap table lists
// with a negative K gets automatically made mip levels.
//
// The mipmap table ("mipmaptable.txt" of the level package) is text in
// lines: a texture name, white space, K as a decimal float, anything after
// it ignored. A line counts only when it has both and K < 0. A line whose
// first word is "EndOfFileDoNotDelete" ends the table, as does the end of
// the text. Names compare exactly, on their first 54 characters (words are
// read up to 255 characters). findKValue takes the first counting line of a
// name, setKValue applies every counting line in order (so the last one
// stays).
//
// Names given to the callback come from models (outside data): a name or
// mask name that is not a plain file name (a separator, a device, ".." or
// ".") is not read, and the callback answers null. Names are cut at 255
// characters.
//
// Main thread only; no state of its own.
#pragma once
#include "rwimage.h"
#include "rwtexture.h"

// The callback; answers TextureDefaultMipmapRead's texture.
RwTexture* RwTextureReadQuimbles(const RwChar* name, const RwChar* maskName);
// Reads one texture: raster flags 4 (texture), plus 0x9000 (mipmaps,
// generated) when findKValue lists it; null when anything fails, with what
// was made released.
RwTexture* TextureDefaultMipmapRead(const RwChar* name, const RwChar* maskName);
// Reads the image (+ the mask's alpha) with the extension of the first
// image format whose file is found, and fits it to the raster: with width
// or height 0 the kit chooses the raster's size, depth and format
// (returned), else the given size is imposed. Null on failure.
RwImage* TextureImageReadAndSize(const RwChar* name, const RwChar* maskName, RwInt32 rasterFlags, RwInt32* width,
                                 RwInt32* height, RwInt32* depth, RwInt32* format);
// Replaces the image by one palettised to `depth` bits; false (the image
// unchanged) when the quantiser cannot start or the new image cannot be
// made.
bool PalettizeImage(RwImage** image, RwInt32 depth);
// Gives the level images one shared palette of 2^depth entries (copied to
// `palette`); images already sharing level 0's palette are left as they
// are. Replaced images are destroyed, except `base`.
bool PalettizeMipmaps(RwRGBA* palette, RwImage* base, RwImage** levels, RwInt32 count, RwInt32 depth);
// Whether the loaded level package's mipmap table lists the texture with a
// negative K, and that K.
bool findKValue(const char* textureName, float* k);
// Gives every texture of the current dictionary that the table lists
// trilinear filtering (filter mode 6) and the table's K. Answers whether a
// table was walked.
bool setKValue();
