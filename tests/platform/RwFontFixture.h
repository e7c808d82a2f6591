// Writer of the graphics kit's bitmap font files (docs/rw-formats.md): the
// fonts of the demo data and the fonts the tests read.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rwfixture {

struct FontSpec {
  int scale;          // each pixel of the kit's built-in 5 x 7 glyphs becomes scale x scale
  int pixelHeight;    // rows of every glyph cell
  int topPad;         // empty rows above the glyph in its cell
  int gap;            // empty columns after each glyph (part of its advance)
  float height;       // the font's nominal height in 2D units
  float intergap;     // extra space between glyphs, in pixels
};

// The demo fonts: "t12" (12-pixel cells, height 0.02) and "fbigtxt3" (the
// glyphs three times as large, height 0.07). make_rw_fonts writes them into
// data/demo; a game test checks the committed files against these.
FontSpec t12Spec();
FontSpec fbigtxt3Spec();

// The whole font file: one font chunk holding glyphs for the codes 32 to
// 127 of the built-in font.
std::vector<uint8_t> fontFile(const FontSpec& spec);

// Writes `bytes` to `path`, creating missing folders. False on failure.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace rwfixture
