// Character sets (see rwcharset.h): the built-in font drawn into a raster.
#include "rwcharset.h"

#include <cstring>

#include "rwinternal.h"

namespace {

// Draws the built-in font once into a 128 by 72 raster, and that raster itself is the character
// set handle. The layout constants here are shared: creation places glyphs by them, the descriptor
// reports them, and printing passes the cell size to the device. Printing draws no pixels itself;
// it hands the text, the raster, the camera view and the render states to the device.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 12;
constexpr int kCount = 96;
// Across times down must equal kCount: the last code, 127, has index 95 and lands in column 15 of
// row 5.
constexpr int kTilesAcross = 16;
constexpr int kTilesDown = 6;
// Where the 5 x 7 glyph sits in its cell.
constexpr int kGlyphX = 1;
constexpr int kGlyphY = 2;

void putPixel(RwUInt8* row, int x, const RwRGBA& c) {
  RwUInt8* p = row + x * 4;
  p[0] = c.red;
  p[1] = c.green;
  p[2] = c.blue;
  p[3] = c.alpha;
}

}  // namespace

RtCharset* RtCharsetCreate(const RwRGBA* foreground, const RwRGBA* background) {
  RWTRACE("RtCharsetCreate", "(%d, %d, %d, %d), (%d, %d, %d, %d)", foreground ? foreground->red : 0,
          foreground ? foreground->green : 0, foreground ? foreground->blue : 0, foreground ? foreground->alpha : 0,
          background ? background->red : 0, background ? background->green : 0, background ? background->blue : 0,
          background ? background->alpha : 0);
  if (!foreground || !background || rwi::fault("RtCharsetCreate")) return nullptr;
  RwRaster* raster = RwRasterCreate(kCellWidth * kTilesAcross, kCellHeight * kTilesDown, 32,
                                    rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
  if (!raster) return nullptr;
  RwUInt8* pixels = RwRasterLock(raster, 0, rwRASTERLOCKWRITE);
  // The raster already exists here, so a failed lock has to destroy it before returning null.
  if (!pixels) {
    RwRasterDestroy(raster);
    return nullptr;
  }
  const int stride = RwRasterGetStride(raster);
  // The background goes down first, because the glyph loop below writes only the set bits.
  for (int y = 0; y < RwRasterGetHeight(raster); ++y)
    for (int x = 0; x < RwRasterGetWidth(raster); ++x) putPixel(pixels + y * stride, x, *background);
  // For code 65 the index is 33, so column 1 and row 2, and the glyph starts at x = 1 * 8 + 1 = 9,
  // y = 2 * 12 + 2 = 26.
  for (int code = 32; code < 32 + kCount; ++code) {
    const int index = code - 32;
    const int cellX = (index % kTilesAcross) * kCellWidth + kGlyphX;
    const int cellY = (index / kTilesAcross) * kCellHeight + kGlyphY;
    const RwUInt8* glyph = rwhost::builtinGlyph(code);
    for (int row = 0; row < rwhost::kBuiltinGlyphHeight; ++row)
      for (int col = 0; col < rwhost::kBuiltinGlyphWidth; ++col)
        if (glyph[row] & (0x10 >> col)) putPixel(pixels + (cellY + row) * stride, cellX + col, *foreground);
  }
  RwRasterUnlock(raster);
  return raster;
}

RwBool RtCharsetDestroy(RtCharset* charset) {
  RWTRACE("RtCharsetDestroy", "%s", rwi::tag(charset));
  return charset ? RwRasterDestroy(charset) : FALSE;
}

RtCharset* RtCharsetGetDesc(RtCharset* charset, RtCharsetDesc* desc) {
  if (!charset || !desc) return nullptr;
  *desc = RtCharsetDesc{kCellWidth, kCellHeight, kCount, kTilesAcross, kTilesDown};
  return charset;
}

RtCharset* RtCharsetPrint(RtCharset* charset, const RwChar* string, RwInt32 x, RwInt32 y) {
  RWTRACE("RtCharsetPrint", "%s, \"%s\", %d, %d", rwi::tag(charset), string ? string : "", static_cast<int>(x),
          static_cast<int>(y));
  RwCamera* camera = rwi::currentCamera();
  if (!charset || !string || !camera) return nullptr;
  // Suspended drawing still returns the set, so callers don't take it for a failure.
  if (rwi::drawingSuspended()) return charset;
  rwhost::CameraView view;
  rwi::cameraView(camera, &view);
  rwhost::CharsetDraw draw;
  draw.charset = charset;
  draw.text = string;
  draw.length = static_cast<RwInt32>(std::strlen(string));
  draw.x = x;
  draw.y = y;
  draw.cellWidth = kCellWidth;
  draw.cellHeight = kCellHeight;
  draw.states = rwi::renderStates();
  rwhost::device().drawCharset(view, draw);
  return charset;
}
