// The graphics kit's images: a block of pixels in memory with its size and
// depth.
//
// This stand-in holds 32-bit images (four bytes per pixel, red, green, blue,
// alpha, rows contiguous) as the image readers of the tool need them. The
// kit's object model extends it (palettised depths, rasters, resampling,
// the image search path) in its own files.
//
// Images and their pixels come from the kit's allocator (RwMalloc). Create,
// allocate-pixels and destroy are recorded in the host call trace and can be
// failed with host::faultArm; the accessors are neither traced nor failable.
#pragma once
#include "rwcore.h"

struct RwImage {
  RwInt32 width;
  RwInt32 height;
  RwInt32 depth;     // bits per pixel
  RwInt32 stride;    // bytes per row
  RwUInt8* pixels;   // null until allocated
  bool ownsPixels;   // the pixels were allocated by RwImageAllocatePixels
};

// A new image header of the given size and depth, without pixels. Only depth
// 32 is supported; width and height must be 1 to 65535. Null on failure.
RwImage* RwImageCreate(RwInt32 width, RwInt32 height, RwInt32 depth);
// Frees the image and the pixels it allocated. TRUE.
RwBool RwImageDestroy(RwImage* image);
// Allocates stride x height bytes of pixels (not cleared); null on failure.
RwImage* RwImageAllocatePixels(RwImage* image);
// Frees the pixels the image allocated; the image has none afterwards.
RwImage* RwImageFreePixels(RwImage* image);

RwUInt8* RwImageGetPixels(const RwImage* image);
RwInt32 RwImageGetWidth(const RwImage* image);
RwInt32 RwImageGetHeight(const RwImage* image);
RwInt32 RwImageGetDepth(const RwImage* image);
RwInt32 RwImageGetStride(const RwImage* image);

// The kit's BMP and PNG readers, registered by the programs as image
// formats. The stand-in does not decode these formats yet: each records the
// call and answers null.
RwImage* RwImageReadBMP(const RwChar* imageName);
RwImage* RwImageReadPNG(const RwChar* imageName);
// The toolkit's BMP and PNG readers (the console game registers these); the
// same as the two above, recorded under their own names.
RwImage* RtBMPImageRead(const RwChar* imageName);
RwImage* RtPNGImageRead(const RwChar* imageName);
