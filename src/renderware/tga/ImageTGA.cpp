/*
 * Converts between Targa files and the kit's 32-bit images, handling 24-bit true-colour pixels
 * only. On reading, the header is decoded and checked, the bytes between it and the pixels are
 * skipped, and a raw or run-length decoder is chosen. Both decoders pass a fill callback to one
 * shared routine, which owns the temporary buffer and the new image and returns null unless every
 * pixel arrived. Writing goes the other way: a plain header first, then the pixels as one
 * uncompressed block, with alpha dropped.
 */
#include "ImageTGA.h"

#include <cstddef>

namespace {

// Targa stores 16-bit fields low byte first: bytes 0x80, 0x02 give 0x0280, which is 640.
std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Fields are picked out by byte offset instead of reading into the struct, so neither padding nor
// the host's byte order matters. A short read fails before any field is set.
bool readHeader(RwStream* stream, _TGAHeader& header) {
  std::uint8_t bytes[kTGAHeaderSize];
  if (RwStreamRead(stream, bytes, kTGAHeaderSize) != static_cast<RwUInt32>(kTGAHeaderSize)) return false;
  header.idLength = bytes[0];
  header.colorMapType = bytes[1];
  header.imageType = bytes[2];
  header.firstEntryIndex = get16(bytes + 3);
  header.colorMapLength = get16(bytes + 5);
  header.colorMapEntrySize = bytes[7];
  header.xOriginImage = get16(bytes + 8);
  header.yOriginImage = get16(bytes + 10);
  header.imageWidth = get16(bytes + 12);
  header.imageHeight = get16(bytes + 14);
  header.pixelDepth = bytes[16];
  header.imageDescriptor = bytes[17];
  return true;
}

void encodeHeader(const _TGAHeader& header, std::uint8_t* bytes) {
  bytes[0] = header.idLength;
  bytes[1] = header.colorMapType;
  bytes[2] = header.imageType;
  put16(bytes + 3, header.firstEntryIndex);
  put16(bytes + 5, header.colorMapLength);
  bytes[7] = header.colorMapEntrySize;
  put16(bytes + 8, header.xOriginImage);
  put16(bytes + 10, header.yOriginImage);
  put16(bytes + 12, header.imageWidth);
  put16(bytes + 14, header.imageHeight);
  bytes[16] = header.pixelDepth;
  bytes[17] = header.imageDescriptor;
}

// Both sides are widened before multiplying, since 65535 x 65535 does not fit in a 32-bit int.
size_t pixelCount(const _TGAHeader& header) {
  return static_cast<size_t>(header.imageWidth) * static_cast<size_t>(header.imageHeight);
}

// A 32-bit image of the header's size with its pixels, or null. Sizes the
// kit's image readers refuse (over rwhost::kImageMaxSide a side or
// kImageMaxPixels pixels) are refused here too, before anything is
// allocated: a header alone must not ask for gigabytes.
RwImage* createImage(const _TGAHeader& header) {
  if (header.imageWidth > rwhost::kImageMaxSide || header.imageHeight > rwhost::kImageMaxSide ||
      pixelCount(header) > static_cast<size_t>(rwhost::kImageMaxPixels))
    return nullptr;
  RwImage* image = RwImageCreate(header.imageWidth, header.imageHeight, 32);
  if (!image) return nullptr;
  if (!RwImageAllocatePixels(image)) {
    RwImageDestroy(image);
    return nullptr;
  }
  return image;
}

// File pixels (blue, green, red) to image pixels (red, green, blue, 255).
void convertToImage(const std::uint8_t* file, size_t count, RwImage* image) {
  std::uint8_t* out = RwImageGetPixels(image);
  for (size_t i = 0; i < count; ++i) {
    out[4 * i + 0] = file[3 * i + 2];
    out[4 * i + 1] = file[3 * i + 1];
    out[4 * i + 2] = file[3 * i + 0];
    out[4 * i + 3] = 255;
  }
}

// Reads the pixels with `fill` into a temporary buffer and converts them.
template <typename Fill>
RwImage* readPixels(const _TGAHeader& header, Fill fill) {
  // The image comes first because its size check also bounds the count * 3 allocation below.
  RwImage* image = createImage(header);
  if (!image) return nullptr;
  const size_t count = pixelCount(header);
  std::uint8_t* buffer = static_cast<std::uint8_t*>(RwMalloc(count * 3));
  if (!buffer) {
    RwImageDestroy(image);
    return nullptr;
  }
  const bool complete = fill(buffer, count * 3);
  // The buffer is freed on both outcomes, while the image survives only a complete fill, so a
  // truncated file never yields a partial picture.
  if (complete) convertToImage(buffer, count, image);
  RwFree(buffer);
  if (!complete) {
    RwImageDestroy(image);
    return nullptr;
  }
  return image;
}

}  // namespace

RwImage* tgaImageReadUncompressed24bitRGB(_TGAHeader header, RwStream* stream) {
  return readPixels(header, [stream](std::uint8_t* buffer, size_t size) {
    return RwStreamRead(stream, buffer, static_cast<RwUInt32>(size)) == size;
  });
}

RwImage* tgaImageReadRLECompressed24bitRGB(_TGAHeader header, RwStream* stream) {
  return readPixels(header, [stream](std::uint8_t* buffer, size_t size) {
    size_t filled = 0;
    while (filled < size) {
      std::uint8_t packet;
      if (RwStreamRead(stream, &packet, 1) != 1) return false;
      // filled advances in whole pixels, so room is at least 1 here and each packet makes
      // progress.
      const size_t room = (size - filled) / 3;
      if (packet & 0x80) {
        std::uint8_t pixel[3];
        if (RwStreamRead(stream, pixel, 3) != 3) return false;
        // The low seven bits hold the run length minus one: 0x83 repeats the next pixel 4 times. A
        // run longer than the remaining room is cut so it cannot write past the buffer.
        size_t count = static_cast<size_t>(packet & 0x7F) + 1;
        if (count > room) count = room;
        for (size_t i = 0; i < count; ++i, filled += 3) {
          buffer[filled] = pixel[0];
          buffer[filled + 1] = pixel[1];
          buffer[filled + 2] = pixel[2];
        }
      } else {
        // A literal packet also stores its count minus one: 0x02 is followed by 3 pixels, 9 bytes.
        size_t count = static_cast<size_t>(packet) + 1;
        if (count > room) count = room;
        const RwUInt32 bytes = static_cast<RwUInt32>(count * 3);
        if (RwStreamRead(stream, buffer + filled, bytes) != bytes) return false;
        filled += bytes;
      }
    }
    return true;
  });
}

RwImage* ImageReadTGA(const RwChar* imageName) {
  RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, imageName);
  if (!stream) return nullptr;
  RwImage* image = ImageReadTGAStream(stream);
  RwStreamClose(stream, nullptr);
  return image;
}

// The caller keeps ownership of the stream, which is left open on success and failure alike.
RwImage* ImageReadTGAStream(RwStream* stream) {
  _TGAHeader header;
  RwImage* image = nullptr;
  if (readHeader(stream, header) && header.pixelDepth == 24 &&
      (header.imageType == 2 || header.imageType == 10)) {
    RwUInt32 skip = header.idLength;
    if (header.colorMapType == 1) {
      // Palette entries occupy whole bytes, so the bit size is rounded up: 15 bits take (15 + 7) /
      // 8 = 2 bytes.
      skip += static_cast<RwUInt32>(header.colorMapLength) * ((header.colorMapEntrySize + 7u) / 8u);
    }
    if (skip == 0 || RwStreamSkip(stream, skip)) {
      image = header.imageType == 2 ? tgaImageReadUncompressed24bitRGB(header, stream)
                                    : tgaImageReadRLECompressed24bitRGB(header, stream);
    }
  }
  return image;
}

bool tgaImageWriteUncompressed24bitRGB(RwImage* image, _TGAHeader header, RwStream* stream) {
  const size_t count = pixelCount(header);
  std::uint8_t* buffer = static_cast<std::uint8_t*>(RwMalloc(count * 3));
  if (!buffer) return false;
  const std::uint8_t* pixels = RwImageGetPixels(image);
  const size_t width = header.imageWidth;
  const size_t stride = static_cast<size_t>(RwImageGetStride(image));
  for (size_t i = 0; i < count; ++i) {
    // Rows are located by stride, which may exceed width * 4. With width 3 and stride 16, pixel 4
    // is row 1, column 1, at byte 20.
    const std::uint8_t* in = pixels + (i / width) * stride + (i % width) * 4;
    buffer[3 * i + 0] = in[2];
    buffer[3 * i + 1] = in[1];
    buffer[3 * i + 2] = in[0];
  }
  const RwUInt32 bytes = static_cast<RwUInt32>(count * 3);
  const bool written = RwStreamWrite(stream, buffer, bytes) != nullptr;
  RwFree(buffer);
  return written;
}

// Returns the caller's own image as the success value, not a copy; null means failure and leaves
// the image untouched.
RwImage* ImageWriteTGA(RwImage* image, const RwChar* imageName) {
  if (!image || RwImageGetDepth(image) != 32 || !RwImageGetPixels(image)) return nullptr;
  RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, imageName);
  if (!stream) return nullptr;
  // Zeroed fields declare no identification text and no palette, so the pixels follow the header
  // directly.
  _TGAHeader header = {};
  header.imageType = 2;
  header.imageWidth = static_cast<std::uint16_t>(RwImageGetWidth(image));
  header.imageHeight = static_cast<std::uint16_t>(RwImageGetHeight(image));
  header.pixelDepth = 24;
  std::uint8_t bytes[kTGAHeaderSize];
  encodeHeader(header, bytes);
  bool ok = RwStreamWrite(stream, bytes, kTGAHeaderSize) != nullptr &&
            tgaImageWriteUncompressed24bitRGB(image, header, stream);
  // The close stands first in the condition so it runs even after a failed write, and its own
  // failure also counts.
  ok = RwStreamClose(stream, nullptr) && ok;
  return ok ? image : nullptr;
}
