// QuimblesSystemFont: the debug font, made of the graphics kit's character
// sets (RtCharset) in four colours.
//
// Positions are given in the game's display units (512 x 448, y downwards)
// and printed at the raster position (int(x * 640 / 512), int(y * 480 / 448)).
// Character set colours (foreground on background):
//   0 cyan (100, 255, 255, 255) on (0, 0, 0, 200)      plain lines
//   1 green (100, 255, 0, 255) on (50, 50, 50, 200)    the selected line
//   2 red (255, 50, 50, 255) on (0, 0, 0, 200)         values
//   3 white (255, 255, 255, 255) on (0, 0, 0, 200)     titles
// Printing needs a camera in update (the frame's 2D phase).
//
// Main thread only.
#pragma once

#include "rwcharset.h"

struct RwRaster;

class QuimblesSystemFont {
 public:
  static constexpr int kNumCharsets = 4;

  // Clears the pointers and makes the character sets (initilize).
  QuimblesSystemFont();
  // Destroys the character sets.
  virtual ~QuimblesSystemFont();
  QuimblesSystemFont(const QuimblesSystemFont&) = delete;
  QuimblesSystemFont& operator=(const QuimblesSystemFont&) = delete;

  // Makes each character set that is still missing, then reads set 0's
  // description.
  void initilize();
  // Destroys each character set that exists and clears it.
  void destroy();

  // Prints the text with character set `charset` (0 to 3). A null text, a
  // set out of range or a set that could not be made prints nothing.
  void PrintText(const char* text, int x, int y, int charset);
  // The width of one character in position units.
  int getFontWidth() const { return m_FontDescription.width; }
  const RtCharsetDesc& get_FontDescription() const { return m_FontDescription; }
  RwRaster* get_Charset(int charset) const;

 private:
  RwRaster* m_Charset[kNumCharsets];
  RwRaster* m_selectedCharset;
  RwRaster* m_varCharset;
  RwRaster* m_titleCharset;
  RtCharsetDesc m_FontDescription;
};
