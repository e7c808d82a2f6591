// Character sets (RtCharset): the kit's built-in debug font drawn into a
// raster in two colours, printed at pixel positions of the camera in update.
//
// The built-in font has 96 characters (codes 32 to 127), each a cell of
// RtCharsetDesc::width by RtCharsetDesc::height pixels (8 by 12); the raster
// holds them in tiles of RtCharsetDesc::tilewidth cells across and
// RtCharsetDesc::tileheight cells down (16 by 6), glyph pixels in the
// foreground colour over the background colour, 32 bits deep. Characters
// outside the set print as blanks.
//
// RtCharsetPrint draws the text with its first character's cell at (x, y)
// in the pixels of the raster of the camera in update (x right, y down), one
// cell per character; nothing is drawn without a camera in update (null).
//
// Main thread only. Calls that create, change or draw are traced (plain
// getters are not); RtCharsetCreate can be failed by fault injection under
// its name.
#pragma once
#include "rwtypes.h"

struct RwRaster;
typedef RwRaster RtCharset;

struct RtCharsetDesc {
  RwInt32 width;       // cell width in pixels
  RwInt32 height;      // cell height in pixels
  RwInt32 count;       // characters in the set
  RwInt32 tilewidth;   // cells across the raster
  RwInt32 tileheight;  // cells down the raster
};

RtCharset* RtCharsetCreate(const RwRGBA* foreground, const RwRGBA* background);
RwBool RtCharsetDestroy(RtCharset* charset);
RtCharset* RtCharsetGetDesc(RtCharset* charset, RtCharsetDesc* desc);
RtCharset* RtCharsetPrint(RtCharset* charset, const RwChar* string, RwInt32 x, RwInt32 y);

// ---- host side -----------------------------------------------------------------------------------
namespace rwhost {
// The built-in font: 7 rows of 5 pixels per character (bit 4 of a row is its
// leftmost pixel), codes 32 to 127; null outside. The kit draws it into the
// cells of character sets; fixture writers use it to make bitmap fonts.
const RwUInt8* builtinGlyph(int code);
constexpr int kBuiltinGlyphWidth = 5;
constexpr int kBuiltinGlyphHeight = 7;
}  // namespace rwhost
