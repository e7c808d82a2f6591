// The kit's PNG reader over libpng (see rwimage.h).
//
// libpng reports errors by longjmp to the setjmp of its caller. Here that
// jump only ever crosses libpng's own frames and the memory read function
// below: setjmp sits in decodeInto, whose locals are plain values, and
// everything that must be released after a jump (libpng's structures, the
// image, the row table) lives in the Decode record owned by the caller,
// which releases it whatever the outcome. No C++ object is ever jumped over.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "rwimage.h"
#include "rwinternal.h"

namespace {

struct Source {
  const png_byte* data;
  size_t size;
  size_t pos;
};

struct Decode {
  png_structp png = nullptr;
  png_infop info = nullptr;
  RwImage* image = nullptr;
  png_bytep* rows = nullptr;
  Source source{};
};

void readData(png_structp png, png_bytep out, size_t length) {
  Source* s = static_cast<Source*>(png_get_io_ptr(png));
  if (length > s->size - s->pos) png_error(png, "truncated");
  std::memcpy(out, s->data + s->pos, length);
  s->pos += length;
}

void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

// Runs libpng over the source into d->image. False on any error. Plain
// values only in this frame (see the file comment).
bool decodeInto(Decode* d) {
  if (setjmp(png_jmpbuf(d->png))) return false;
  png_set_read_fn(d->png, &d->source, readData);
  png_set_user_limits(d->png, rwhost::kImageMaxSide, rwhost::kImageMaxSide);
  png_set_chunk_malloc_max(d->png, 8u << 20);
  png_read_info(d->png, d->info);
  const png_uint_32 width = png_get_image_width(d->png, d->info);
  const png_uint_32 height = png_get_image_height(d->png, d->info);
  const int colorType = png_get_color_type(d->png, d->info);
  const int bitDepth = png_get_bit_depth(d->png, d->info);
  if (width < 1 || height < 1 || width > static_cast<png_uint_32>(rwhost::kImageMaxSide) ||
      height > static_cast<png_uint_32>(rwhost::kImageMaxSide) ||
      uint64_t{width} * height > static_cast<uint64_t>(rwhost::kImageMaxPixels))
    return false;

  const bool paletted = colorType == PNG_COLOR_TYPE_PALETTE;
  if (paletted) {
    png_set_packing(d->png);
  } else {
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(d->png);
    if (png_get_valid(d->png, d->info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(d->png);
    if (bitDepth == 16) png_set_strip_16(d->png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(d->png);
    png_set_filler(d->png, 0xff, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(d->png);
  png_read_update_info(d->png, d->info);
  const size_t rowBytes = png_get_rowbytes(d->png, d->info);
  if (rowBytes != static_cast<size_t>(width) * (paletted ? 1 : 4)) return false;

  d->image = RwImageCreate(static_cast<RwInt32>(width), static_cast<RwInt32>(height),
                           paletted ? (bitDepth <= 4 ? 4 : 8) : 32);
  if (!d->image || !RwImageAllocatePixels(d->image)) return false;
  if (paletted) {
    png_colorp palette = nullptr;
    int entries = 0;
    if (!png_get_PLTE(d->png, d->info, &palette, &entries) || entries < 1) return false;
    const int slots = d->image->depth == 4 ? 16 : 256;
    if (entries > slots) entries = slots;
    png_bytep alphas = nullptr;
    int numAlphas = 0;
    png_color_16p unusedColour = nullptr;
    if (png_get_valid(d->png, d->info, PNG_INFO_tRNS))
      png_get_tRNS(d->png, d->info, &alphas, &numAlphas, &unusedColour);
    for (int i = 0; i < slots; ++i) d->image->palette[i] = RwRGBA{0, 0, 0, 255};
    for (int i = 0; i < entries; ++i)
      d->image->palette[i] = RwRGBA{palette[i].red, palette[i].green, palette[i].blue,
                                    static_cast<RwUInt8>(alphas && i < numAlphas ? alphas[i] : 255)};
  }
  d->rows = static_cast<png_bytep*>(RwMalloc(sizeof(png_bytep) * height));
  if (!d->rows) return false;
  for (png_uint_32 y = 0; y < height; ++y)
    d->rows[y] = d->image->pixels + static_cast<size_t>(y) * static_cast<size_t>(d->image->stride);
  png_read_image(d->png, d->rows);
  // Indices beyond a 4-bit palette (a 4-bit file can only hold 0..15) and
  // beyond the entries given stay valid: unused entries are opaque black.
  return true;
}

}  // namespace

namespace rwhost {

RwImage* imageDecodePNG(const void* data, size_t size) {
  if (!data || size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0) return nullptr;
  Decode d;
  d.source = Source{static_cast<const png_byte*>(data), size, 0};
  d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
  if (!d.png) return nullptr;
  d.info = png_create_info_struct(d.png);
  const bool ok = d.info && decodeInto(&d);
  png_destroy_read_struct(&d.png, d.info ? &d.info : nullptr, nullptr);
  RwFree(d.rows);
  if (!ok) {
    if (d.image) RwImageDestroy(d.image);
    return nullptr;
  }
  return d.image;
}

}  // namespace rwhost
