// The image readers over outside bytes: the input is decoded as a BMP, a
// PNG and a TGA, and read once more as the file "fuzz.tga" through the kit's
// own image reading with the formats registered as the older game builds
// register them (TGA first, then BMP and PNG), from the host's memory store. Each image read is then taken where a texture
// reader takes it: a raster format chosen, resampled to that size in 32
// bits, palettised back when it was palettised, and uploaded into a
// mipmapped raster with automatic levels. Nothing may touch memory outside
// the input or leak; large images are only decoded.
#include <cstddef>
#include <cstdint>

#include <fcntl.h>

#include "FuzzCheck.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "ImageTGA.h"
#include "rwcore.h"
#include "rwkit.h"

namespace {

bool startKit() {
  host::fsSetBackend(host::FsBackend::kMemory);
  host::filesSetDataRoot("/image-fuzz/data");
  host::filesSetDataOverlay("/image-fuzz/none");
  host::filesSetWriteRoot("/image-fuzz/write");
  host::fsMkdirs("/", "image-fuzz/data");
  RwEngineInit(nullptr, 0, 0);
  RwEngineOpen(nullptr);
  RwEngineStart();
  FUZZ_CHECK(RwImageRegisterImageFormat("tga", ImageReadTGA, nullptr));
  FUZZ_CHECK(RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr));
  FUZZ_CHECK(RwImageRegisterImageFormat("png", RtPNGImageRead, nullptr));
  RwImageSetPath("host0:");
  return true;
}

// The input as the file fuzz.tga of the data root.
void writeTgaFile(const uint8_t* data, size_t size) {
  const int fd = host::fsOpen(host::filesDataRoot(), "fuzz.tga", O_WRONLY | O_CREAT | O_TRUNC);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(size == 0 || host::fsWrite(fd, data, size) == static_cast<long long>(size));
  host::fsClose(fd);
}

void useImage(RwImage* image) {
  if (!image) return;
  FUZZ_CHECK(RwImageGetWidth(image) >= 1 && RwImageGetHeight(image) >= 1);
  const RwInt32 depth = RwImageGetDepth(image);
  FUZZ_CHECK(depth == 4 || depth == 8 || depth == 32);
  if (RwImageGetWidth(image) * RwImageGetHeight(image) <= 64 * 64) {
    RwInt32 w, h, d, f;
    FUZZ_CHECK(RwImageFindRasterFormat(image, rwRASTERTYPETEXTURE | rwRASTERFORMATMIPMAP | rwRASTERFORMATAUTOMIPMAP, &w,
                                       &h, &d, &f) != nullptr);
    RwImage* wide = RwImageCreate(RwImageGetWidth(image), RwImageGetHeight(image), 32);
    RwImageAllocatePixels(wide);
    FUZZ_CHECK(RwImageCopy(wide, image) != nullptr);
    RwImage* sized = RwImageCreate(w, h, 32);
    RwImageAllocatePixels(sized);
    FUZZ_CHECK(RwImageResample(sized, wide) != nullptr);
    RwImage* upload = sized;
    if (depth != 32) {
      RwImage* indexed = RwImageCreate(w, h, depth);
      RwImageAllocatePixels(indexed);
      RwPaletteQuantizer* q = RwPaletteQuantizerCreate();
      FUZZ_CHECK(RwPaletteQuantizerAddImage(q, sized, 1.0f));
      FUZZ_CHECK(RwPaletteQuantizerResolvePalette(q, RwImageGetPalette(indexed), 1 << depth));
      FUZZ_CHECK(RwPaletteQuantizerMatchImage(q, indexed, sized));
      RwPaletteQuantizerDestroy(q);
      upload = indexed;
    }
    RwRaster* raster = RwRasterCreate(w, h, d, f);
    FUZZ_CHECK(raster != nullptr);
    FUZZ_CHECK(RwRasterSetFromImage(raster, upload) != nullptr);
    RwRasterDestroy(raster);
    if (upload != sized) RwImageDestroy(upload);
    RwImageDestroy(sized);
    RwImageDestroy(wide);
  }
  RwImageDestroy(image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = startKit();
  (void)started;
  if (size > 1 << 20) return 0;
  useImage(rwhost::imageDecodeBMP(data, size));
  useImage(rwhost::imageDecodePNG(data, size));
  RwMemory memory{const_cast<uint8_t*>(data), static_cast<RwUInt32>(size)};
  if (RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory)) {
    useImage(ImageReadTGAStream(stream));
    RwStreamClose(stream, nullptr);
  }
  writeTgaFile(data, size);
  FUZZ_CHECK(RwImageFindFileType("fuzz") != nullptr);
  useImage(RwImageRead("fuzz.tga"));
  return 0;
}
