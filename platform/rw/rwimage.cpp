#include "rwimage.h"

#include "HostFault.h"
#include "HostTrace.h"

RwImage* RwImageCreate(RwInt32 width, RwInt32 height, RwInt32 depth) {
  host::traceCall("RwImageCreate", "%d, %d, %d", width, height, depth);
  if (host::faultShouldFail("RwImageCreate")) return nullptr;
  if (depth != 32 || width < 1 || width > 65535 || height < 1 || height > 65535) return nullptr;
  RwImage* image = static_cast<RwImage*>(RwMalloc(sizeof(RwImage)));
  if (!image) return nullptr;
  image->width = width;
  image->height = height;
  image->depth = depth;
  image->stride = width * 4;
  image->pixels = nullptr;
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
  image->ownsPixels = true;
  return image;
}

RwImage* RwImageFreePixels(RwImage* image) {
  if (!image) return nullptr;
  if (image->ownsPixels) RwFree(image->pixels);
  image->pixels = nullptr;
  image->ownsPixels = false;
  return image;
}

RwUInt8* RwImageGetPixels(const RwImage* image) { return image->pixels; }
RwInt32 RwImageGetWidth(const RwImage* image) { return image->width; }
RwInt32 RwImageGetHeight(const RwImage* image) { return image->height; }
RwInt32 RwImageGetDepth(const RwImage* image) { return image->depth; }
RwInt32 RwImageGetStride(const RwImage* image) { return image->stride; }

RwImage* RwImageReadBMP(const RwChar* imageName) {
  host::traceCall("RwImageReadBMP", "\"%s\"", imageName ? imageName : "(null)");
  return nullptr;
}

RwImage* RwImageReadPNG(const RwChar* imageName) {
  host::traceCall("RwImageReadPNG", "\"%s\"", imageName ? imageName : "(null)");
  return nullptr;
}

RwImage* RtBMPImageRead(const RwChar* imageName) {
  host::traceCall("RtBMPImageRead", "\"%s\"", imageName ? imageName : "(null)");
  return nullptr;
}

RwImage* RtPNGImageRead(const RwChar* imageName) {
  host::traceCall("RtPNGImageRead", "\"%s\"", imageName ? imageName : "(null)");
  return nullptr;
}
