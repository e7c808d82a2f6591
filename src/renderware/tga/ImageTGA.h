// ImageTGA: 24-bit Truevision TGA images for the graphics kit.
//
// ImageReadTGA is the image reader that the level-package builder and the
// older game builds register with the kit under the extension "tga" (no
// writer is registered), so any texture the kit reads can come from a TGA
// file. It takes uncompressed (type 2) and run-length
// (type 10) true-colour files of 24 bits per pixel and gives a 32-bit kit
// image: red, green, blue and alpha 255, rows in file order (the origin bits
// of the descriptor are not consulted). Anything else, a file that ends
// early, a run-length stream that stops before the image is full, or an
// image larger than the kit's image readers take (16384 a side, 2^24
// pixels) gives null, with nothing left allocated and the file closed.
//
// ImageWriteTGA writes a 32-bit kit image as an uncompressed 24-bit TGA
// (alpha dropped). It is present for symmetry; nothing calls it.
//
// Both go through the kit's file-name streams and allocator. Main thread
// only, like the kit.
#pragma once
#include <cstdint>

#include "rwimage.h"
#include "rwstream.h"

// The 18-byte file header, read and written field by field (little-endian).
struct _TGAHeader {
  std::uint8_t idLength;           // bytes of image ID after the header
  std::uint8_t colorMapType;       // 1: a colour map follows the ID
  std::uint8_t imageType;          // 2 uncompressed, 10 run-length true colour
  std::uint16_t firstEntryIndex;
  std::uint16_t colorMapLength;    // entries
  std::uint8_t colorMapEntrySize;  // bits per entry
  std::uint16_t xOriginImage;
  std::uint16_t yOriginImage;
  std::uint16_t imageWidth;
  std::uint16_t imageHeight;
  std::uint8_t pixelDepth;         // bits per pixel; 24
  std::uint8_t imageDescriptor;
};

constexpr int kTGAHeaderSize = 18;

RwImage* ImageReadTGA(const RwChar* imageName);
// The same from a stream standing at the file's start (left open).
RwImage* ImageReadTGAStream(RwStream* stream);
RwImage* ImageWriteTGA(RwImage* image, const RwChar* imageName);

// The pixel readers, given the header and the stream positioned at the
// pixels; each answers a new image or null. The stream stays open.
RwImage* tgaImageReadUncompressed24bitRGB(_TGAHeader header, RwStream* stream);
RwImage* tgaImageReadRLECompressed24bitRGB(_TGAHeader header, RwStream* stream);
// Writes the image's pixels as blue, green, red triples; false when the
// write fails.
bool tgaImageWriteUncompressed24bitRGB(RwImage* image, _TGAHeader header, RwStream* stream);
