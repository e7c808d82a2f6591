// Quimbles2dFont: a font of the 2D toolkit (Rt2d) and the game's ways of
// drawing text with it.
//
// Screen units. Positions are ints on a 640 x 480 screen, origin at the
// bottom left, y upwards. A position (x, y) is drawn at
//   X = g_winBBox.x + g_winBBox.w * x / 640,  Y = g_winBBox.y + g_winBBox.h * y / 480
// where g_winBBox is the 2D device's clip box kept by the RenderWare layer.
// Widths from get_TextLen are in the same 640-wide units.
//
// Size. A text size s is a multiple of the font's own height: the toolkit
// height used for s is the font height * (s * 2.0) (get_fontHeight). Every
// draw shows the text at that height and scales it by the font's horizontal
// and vertical scales, each acting once: a line printed at size s stands
// get_fontHeight(s * vertical scale) tall and get_TextLen(text, s *
// horizontal scale) wide, the measures the callers centre and stack their
// texts by. The fonts are shared, so a caller that needs particular scales
// sets them before it draws.
//
// Depth. A depth fraction d (0 nearest, 1 farthest) puts the text at the
// layer depth near + d * (far - near) of the 2D scene's camera (scene 1).
//
// Every draw takes the 2D scene's camera and brush from the RenderWare
// layer and draws nothing while either is missing or no font is loaded. It
// saves and switches off the console driver's dithering state around the
// draw (the rotated text leaves it alone) and pushes and pops the toolkit's
// transformation, so a draw leaves no state behind.
//
// Formatted text goes through a line buffer of kLineBufferSize bytes: one
// formatted line holds at most kMaxLineLength characters; a line is broken
// at a space so that it fits both the width and the buffer.
//
// Printing allocates nothing: pieces of a text are cut by writing a
// terminator into the text and restoring the character after the draw, so
// the texts given to PrintText1, PrintTextFormattedIn and
// GetNextFormattedLine must be writable; they come back unchanged.
//
// Main thread only.
#pragma once

#include "ZColor.h"

struct Rt2dFont;

class Quimbles2dFont {
 public:
  static constexpr int kLineBufferSize = 80;
  static constexpr int kMaxLineLength = kLineBufferSize - 1;
  // Lines of a formatted text shown at once.
  static constexpr int kFormattedWindowLines = 5;

  // Scales 1.0, no font.
  Quimbles2dFont();
  // Destroys the font.
  virtual ~Quimbles2dFont();
  Quimbles2dFont(const Quimbles2dFont&) = delete;
  Quimbles2dFont& operator=(const Quimbles2dFont&) = delete;

  // Drops the font held, then reads `fontName` from the folder "fonts/2D/".
  // On failure prints "Error: font reading error!!!" and holds no font.
  void loadFont(const char* fontName);
  // Destroys the font, if any.
  void destroy();
  bool isLoaded() const { return m_Font != nullptr; }
  Rt2dFont* get_Font() const { return m_Font; }

  void set_scale_X(float scale) { m_scale_X = scale; }
  void set_scale_Y(float scale) { m_scale_Y = scale; }
  float get_scale_X() const { return m_scale_X; }
  float get_scale_Y() const { return m_scale_Y; }

  // The toolkit height for size s: font height * (s * 2.0); 0 without a font.
  float get_fontHeight(float size) const;
  // The width of the text at size s in 640-wide units, truncated; the
  // scales are not applied. 0 without a font or for a null text.
  int get_TextLen(const char* text, float size) const;

  // One line at (x, y).
  void PrintText(const char* text, int x, int y, float size, const ZColor& colour, float depth);
  // Text flowed left-justified into the box of width w from height y down to
  // the bottom of the screen, fading in over two sweeps as fade runs from 0
  // to 100.
  void PrintText(const char* text, int x, int y, int width, float size, const ZColor& colour, float depth,
                 float fade);
  // One line whose last six characters fade out: all but the last six in
  // the colour, then up to three from the colour to yellow, then the last
  // three (or fewer) from yellow to transparent.
  void PrintText1(char* text, int x, int y, float size, const ZColor& colour, float depth);
  // Shows the first int(percent * length / 100) characters of the text,
  // word-wrapped to width w at size s, through a window of five lines that
  // starts at line `firstLine`; lines in the window are drawn from y
  // downwards, 1.5 line heights apart, the last visible one with a fading
  // end when the text is cut in it. Answers the number of the last line
  // reached (-1 for an empty text).
  int PrintTextFormattedIn(char* text, int x, int y, int width, float size, const ZColor& colour, float depth,
                           float percent, int firstLine);
#if defined(QUIMBLES_VARIANT_EARLY)
  // The oldest build's revealed text: the first int(percent x length / 100)
  // characters, word-wrapped to width w at size s, every line from its
  // first; whole lines with the one-line PrintText at (x, y), the next
  // int(1.5 x int(480 h)) lower (h = font height x s x 2), and the line in
  // which the count runs out cut there and drawn with PrintText1. A
  // negative percentage shows nothing.
  void PrintTextFormattedIn(char* text, int x, int y, int width, float size, const ZColor& colour, float depth,
                            float percent);
#endif
#if defined(QUIMBLES_OLDER)
  // The older builds' whole text word-wrapped to width w at size s, from its
  // first line, each line with the one-line PrintText at (x, y) and the next
  // 1.5 line heights lower (the line height h = font height x s x the Y
  // scale x 2, and y = int(y - 1.5 x int(480 h))). The old build stops once
  // 5 + firstLines lines are drawn; `unused` is not read.
#if defined(QUIMBLES_VARIANT_EARLY)
  void PrintTextFormattedOut(char* text, int x, int y, int width, float size, const ZColor& colour, float depth,
                             float unused);
#else
  void PrintTextFormattedOut(char* text, int x, int y, int width, float size, const ZColor& colour, float depth,
                             float unused, int firstLines);
#endif
#endif
  // Fills `line` (kLineBufferSize bytes) with the longest start of `text`
  // that fits the width w at size s and holds at most kMaxLineLength
  // characters: the whole text when its width is below w, else the text
  // cut at its last space that gives a part of width w or less. Empty when
  // no cut fits.
  void GetNextFormattedLine(char* text, char* line, float width, float size);
  // One line turned by `angle` degrees about its centre.
  void PrintRotateText(const char* text, int x, int y, float size, const ZColor& colour, float depth,
                       float angle);

 private:
  float m_scale_X;
  float m_scale_Y;
  Rt2dFont* m_Font;
};
