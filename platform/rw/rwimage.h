// The graphics kit's images: a block of pixels in memory with its size,
// depth and, for palettised depths, its palette; the image search path, the
// image readers (BMP, PNG), and the image work a texture reader needs
// (masking, choosing a raster format, copying, resampling, gamma, palette
// quantising).
//
// Depths. A 32-bit image holds four bytes per pixel (red, green, blue,
// alpha), rows contiguous, stride 4 x width. A 4-bit or 8-bit image is
// palettised: one index byte per pixel (stride = width) into a palette of
// 16 or 256 RwRGBA entries; a 4-bit image's indices are below 16. No other
// depth is made.
//
// Images, their pixels and palettes come from the kit's allocator (RwMalloc).
// Create, allocate-pixels and destroy are recorded in the host call trace
// and can be failed with host::faultArm; the accessors are neither traced
// nor failable.
//
// The search path (RwImageSetPath) is a list of folder prefixes separated by
// ';', each used as written in front of a file name ("host0:char/a/textures/"
// + "skin.png"). A name that carries a device (':') or starts with '/' is
// used as it is. With an empty path a name is used as it is.
//
// Rules of this kit (the texture reader relies on them):
//   - a raster for an image has sides that are the image's rounded up to a
//     power of two, at most 1024 each;
//   - 4-bit and 8-bit images go to PAL4 and PAL8 rasters (palette entries
//     8888), 32-bit images to 8888 when any pixel's alpha is below 255,
//     else to 888 (24 bits);
//   - resampling is one fixed filter: bilinear over the source's pixel
//     centres, edges clamped, in 8-bit fixed point;
//   - a mask gives each pixel the alpha (red + green + blue) / 3 of the
//     mask's pixel at the same place; a mask that cannot be read or has
//     another size leaves the image as it was read.
//
// Main thread only.
#pragma once
#include <cstddef>

#include "rwcore.h"
#include "rwtypes.h"

struct RwImage {
  RwInt32 width;
  RwInt32 height;
  RwInt32 depth;     // bits per pixel: 4, 8 or 32
  RwInt32 stride;    // bytes per row
  RwUInt8* pixels;   // null until allocated
  RwRGBA* palette;   // 16 or 256 entries for depths 4 and 8 once allocated; else null
  bool ownsPixels;   // the pixels were allocated by RwImageAllocatePixels
};

// A new image header of the given size and depth (4, 8 or 32), without
// pixels. Width and height must be 1 to 65535. Null on failure.
RwImage* RwImageCreate(RwInt32 width, RwInt32 height, RwInt32 depth);
// Frees the image and the pixels it allocated. TRUE.
RwBool RwImageDestroy(RwImage* image);
// Allocates stride x height bytes of pixels (not cleared) and, for a
// palettised image, a zeroed palette; null on failure.
RwImage* RwImageAllocatePixels(RwImage* image);
// Frees the pixels (and palette) the image allocated.
RwImage* RwImageFreePixels(RwImage* image);

RwUInt8* RwImageGetPixels(const RwImage* image);
RwRGBA* RwImageGetPalette(const RwImage* image);
RwInt32 RwImageGetWidth(const RwImage* image);
RwInt32 RwImageGetHeight(const RwImage* image);
RwInt32 RwImageGetDepth(const RwImage* image);
RwInt32 RwImageGetStride(const RwImage* image);

// ---- search path and reading ---------------------------------------------------------------
// Sets the search path; null (and nothing changes) for a null path or one
// longer than 255 characters. Traced.
const RwChar* RwImageSetPath(const RwChar* path);
const RwChar* RwImageGetPath();
// The extension (".png") of the first registered image format, in
// registration order, that has a reader and for which "<name>.<extension>"
// exists along the search path (through the kit's file functions); null
// when none does. The text stays valid until the next call.
const RwChar* RwImageFindFileType(const RwChar* name);
// Reads the image file `name` (its extension chooses the reader) along the
// search path; null when no reader takes it.
RwImage* RwImageRead(const RwChar* name);
// Reads `name` and, when maskName is not empty, the mask `maskName` (both
// with their extensions) and gives the image the mask's alpha (see the
// rules above; a masked palettised image becomes a 32-bit image). Null when
// the image cannot be read.
RwImage* RwImageReadMaskedImage(const RwChar* name, const RwChar* maskName);

// ---- image work ---------------------------------------------------------------------------
// Chooses the raster for the image (rules above): width, height, depth and
// format (the type bits of rasterType, the pixel format, and rasterType's
// mipmap bits). Null for an image without pixels.
RwImage* RwImageFindRasterFormat(RwImage* image, RwInt32 rasterType, RwInt32* width, RwInt32* height,
                                 RwInt32* depth, RwInt32* format);
// Copies source into dest, which must have the same size and pixels;
// a palettised source is expanded into a 32-bit dest, a source of the same
// depth is copied with its palette. Null otherwise.
RwImage* RwImageCopy(RwImage* dest, const RwImage* source);
// Resamples the 32-bit source into the 32-bit dest (any sizes) with the
// kit's filter. Null when either is not 32-bit or lacks pixels.
RwImage* RwImageResample(RwImage* dest, const RwImage* source);
// Applies the kit's gamma to red, green and blue (of the palette for a
// palettised image). With the default gamma 1.0 nothing changes.
RwImage* RwImageGammaCorrect(RwImage* image);
RwBool RwImageSetGamma(RwReal gamma);  // gamma 0.1 to 10; FALSE otherwise
RwReal RwImageGetGamma();

// ---- palette quantiser ------------------------------------------------------------------------
// Gathers the colours of images (with weights), resolves a palette of at
// most 256 colours for them (median cut over the distinct colours; when
// there are no more distinct colours than asked for, the palette is those
// colours exactly), and matches images to it (the nearest entry by squared
// distance over red, green, blue and alpha, the lowest index on a tie).
// Deterministic: the same images give the same palette on every run.
struct RwPaletteQuantizer;
// Null when it cannot start (fault name "RwPaletteQuantizerCreate").
RwPaletteQuantizer* RwPaletteQuantizerCreate();
void RwPaletteQuantizerDestroy(RwPaletteQuantizer* quantizer);
// Adds the image's pixels (any depth) with the weight (above 0).
RwBool RwPaletteQuantizerAddImage(RwPaletteQuantizer* quantizer, const RwImage* image, RwReal weight);
// Resolves `numColours` (1 to 256) entries into palette; entries beyond the
// colours found are (0, 0, 0, 0). Later matches use this palette.
RwBool RwPaletteQuantizerResolvePalette(RwPaletteQuantizer* quantizer, RwRGBA* palette, RwInt32 numColours);
// Writes into the palettised dest (same size as source, pixels allocated)
// the index of the resolved entry nearest to each source pixel.
RwBool RwPaletteQuantizerMatchImage(RwPaletteQuantizer* quantizer, RwImage* dest, const RwImage* source);

// ---- image readers ---------------------------------------------------------------------------
// The kit's BMP and PNG readers, registered by the programs as image
// formats. BMP: 1, 4, 8, 16, 24 and 32 bits, uncompressed, RLE8, RLE4 and
// bit fields, rows bottom-up or top-down; 1- and 4-bit files give 4-bit
// images, 8-bit files 8-bit images, the others 32-bit images. PNG (through
// libpng): every colour type and bit depth, interlaced or not; palettised
// files of 1 to 4 bits give 4-bit images and 8-bit ones 8-bit images, with
// the palette's alpha from tRNS; everything else gives 32-bit images.
// Files wider or higher than kImageMaxSide, or of more than kImageMaxPixels
// pixels, are refused, as is anything malformed or truncated.
RwImage* RwImageReadBMP(const RwChar* imageName);
RwImage* RwImageReadPNG(const RwChar* imageName);
// The toolkit's BMP and PNG readers (the console game registers these); the
// same as the two above, recorded under their own names.
RwImage* RtBMPImageRead(const RwChar* imageName);
RwImage* RtPNGImageRead(const RwChar* imageName);

namespace rwhost {
constexpr RwInt32 kImageMaxSide = 16384;
constexpr RwInt32 kImageMaxPixels = 1 << 24;
// Decoders over a whole file in memory (the readers above and the fuzz
// targets): a new image, or null.
RwImage* imageDecodeBMP(const void* data, size_t size);
RwImage* imageDecodePNG(const void* data, size_t size);
}  // namespace rwhost
