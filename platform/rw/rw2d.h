// The 2D toolkit (Rt2d): paths, brushes, fonts and a transformation stack,
// drawn through one camera.
//
// Device. Rt2dOpen binds the toolkit to a camera. The 2D space ("2D units")
// has its origin at the bottom left of the camera's view and y upwards; the
// visible area (the device's clip path) runs from (0, 0) to
// (1, viewWindow.y / viewWindow.x), so units are square and the width is
// always 1 (for the game's 2D camera, view window 1.0 by 0.875: 1 by 0.875).
// Rt2dDeviceSetLayerDepth sets the camera-space depth (between the camera's
// clip planes; the middle of them after Rt2dOpen) at which 2D primitives are
// drawn; it changes their depth order only, not their place on the screen. Rt2dDeviceSetFlat sets the
// flatness: the largest distance, in 2D units, by which the straight pieces
// of a flattened curve may stray from it.
//
// Transformation (CTM). Every coordinate given to a path or a font is
// carried by the current transformation matrix, a 2D affine matrix kept on a
// stack of 16 entries: Rt2dCTMPush duplicates the top, Rt2dCTMPop drops it
// (the last entry is never dropped), and Translate / Rotate / Scale multiply
// the top so that the new operation applies first (as a pre-concatenation:
// Translate then Scale draws a scaled shape at the translated place).
//
// Brushes carry the colours of the four corners of what they draw, in the
// order bottom left, bottom right, top right, top left (so (A, B, B, A) fades
// from A on the left to B on the right), texture coordinates, a texture and
// a stroke width.
//
// Fonts are bitmap fonts in this kit's own format (docs/rw-formats.md), read
// from "<font path><name>.met" through the kit's file functions. A text of
// height h draws each glyph h units tall; its width is the sum of the glyph
// advances (plus the font's inter-glyph gap between glyphs) scaled by
// h / the font's pixel height. Characters the font lacks take no space.
//
// Drawing (strokes, fills, text) needs the toolkit open and a camera in
// update, to which the primitives go (usually the toolkit's own camera);
// otherwise it draws nothing and answers null. Main thread only.
// Calls that create, change or draw are traced (plain getters are not);
// Rt2dOpen, Rt2dBrushCreate, Rt2dPathCreate and Rt2dFontRead can be failed
// by fault injection under their names.
#pragma once
#include "rwtypes.h"

struct RwCamera;
struct RwTexture;
struct RwStream;
struct Rt2dBrush;
struct Rt2dPath;
struct Rt2dFont;

typedef RwV2d Rt2dPoint;

struct Rt2dBBox {
  RwReal x;
  RwReal y;
  RwReal w;
  RwReal h;
};

// A 2D affine matrix: a point (x, y) maps to
// (x * a + y * c + tx, x * b + y * d + ty).
struct Rt2dMatrix {
  RwReal a, b;
  RwReal c, d;
  RwReal tx, ty;
};

enum Rt2dJustificationType {
  rt2dJUSTIFYLEFT = 0,
  rt2dJUSTIFYCENTER = 1,
  rt2dJUSTIFYRIGHT = 2,
};

// ---- device --------------------------------------------------------------------------------
RwBool Rt2dOpen(RwCamera* camera);
RwBool Rt2dClose();
RwBool Rt2dDeviceSetCamera(RwCamera* camera);
RwCamera* Rt2dDeviceGetCamera();
RwBool Rt2dDeviceSetFlat(RwReal flatness);
RwBool Rt2dDeviceSetLayerDepth(RwReal depth);
// The visible area in 2D units (see above).
RwBool Rt2dDeviceGetMetric(RwReal* x, RwReal* y, RwReal* w, RwReal* h);
// Empties `path` and makes it the visible area's rectangle.
RwBool Rt2dDeviceGetClippath(Rt2dPath* path);

// ---- transformation ----------------------------------------------------------------------
RwBool Rt2dCTMPush();
RwBool Rt2dCTMPop();
RwBool Rt2dCTMSetIdentity();
RwBool Rt2dCTMTranslate(RwReal x, RwReal y);
RwBool Rt2dCTMRotate(RwReal degrees);
RwBool Rt2dCTMScale(RwReal x, RwReal y);
RwBool Rt2dCTMRead(Rt2dMatrix* matrix);

// ---- brushes -----------------------------------------------------------------------------------
// A brush: all corners opaque white, coordinates (0,0) (1,0) (1,1) (0,1), no
// texture, width 1.
Rt2dBrush* Rt2dBrushCreate();
RwBool Rt2dBrushDestroy(Rt2dBrush* brush);
Rt2dBrush* Rt2dBrushSetRGBA(Rt2dBrush* brush, const RwRGBA* col0, const RwRGBA* col1, const RwRGBA* col2,
                            const RwRGBA* col3);
Rt2dBrush* Rt2dBrushSetUV(Rt2dBrush* brush, const RwV2d* uv0, const RwV2d* uv1, const RwV2d* uv2,
                          const RwV2d* uv3);
// Takes a reference to the texture (null: none).
Rt2dBrush* Rt2dBrushSetTexture(Rt2dBrush* brush, RwTexture* texture);
Rt2dBrush* Rt2dBrushSetWidth(Rt2dBrush* brush, RwReal width);
RwReal Rt2dBrushGetWidth(const Rt2dBrush* brush);

// ---- paths -----------------------------------------------------------------------------------------
// A path is a list of sub-paths of points in 2D units (before the CTM; the
// CTM applies when the path is drawn).
Rt2dPath* Rt2dPathCreate();
RwBool Rt2dPathDestroy(Rt2dPath* path);
Rt2dPath* Rt2dPathEmpty(Rt2dPath* path);
Rt2dPath* Rt2dPathMoveto(Rt2dPath* path, RwReal x, RwReal y);
Rt2dPath* Rt2dPathLineto(Rt2dPath* path, RwReal x, RwReal y);
// A cubic Bezier curve from the current point, flattened at the device's
// flatness.
Rt2dPath* Rt2dPathCurveto(Rt2dPath* path, RwReal x1, RwReal y1, RwReal x2, RwReal y2, RwReal x3, RwReal y3);
Rt2dPath* Rt2dPathClose(Rt2dPath* path);
// A closed rectangle sub-path from (x, y) of width w and height h.
Rt2dPath* Rt2dPathRect(Rt2dPath* path, RwReal x, RwReal y, RwReal w, RwReal h);
// A closed sub-path: the ellipse inscribed in the box from (x, y) of width
// w and height h, as four quarter arcs (cubic Bezier curves whose inner
// control points lie 0.5523 of the half-axis from the arc's ends, flattened
// at the device's flatness), starting at the box's right middle and running
// counter-clockwise. A box with no area gives nothing and answers null.
Rt2dPath* Rt2dPathOval(Rt2dPath* path, RwReal x, RwReal y, RwReal w, RwReal h);
// The smallest box holding every point of the path (zero for an empty path).
Rt2dPath* Rt2dPathGetBBox(Rt2dPath* path, Rt2dBBox* bbox);
Rt2dPath* Rt2dPathStroke(Rt2dPath* path, Rt2dBrush* brush);
Rt2dPath* Rt2dPathFill(Rt2dPath* path, Rt2dBrush* brush);

// ---- fonts -----------------------------------------------------------------------------------------
// The folder prefix of font files (e.g. "fonts/2D/"); at most 255 characters.
RwBool Rt2dFontSetPath(const RwChar* path);
// Reads "<path><name>.met"; null when the file is missing or bad.
Rt2dFont* Rt2dFontRead(const RwChar* name);
RwBool Rt2dFontDestroy(Rt2dFont* font);
// The font's nominal height in 2D units.
RwReal Rt2dFontGetHeight(const Rt2dFont* font);
RwReal Rt2dFontGetStringWidth(const Rt2dFont* font, const RwChar* string, RwReal height);
// Draws the string with its baseline's left end at `anchor` (2D units,
// carried by the CTM), then moves the anchor to the end of the text.
Rt2dFont* Rt2dFontShow(Rt2dFont* font, const RwChar* string, RwReal height, Rt2dPoint* anchor, Rt2dBrush* brush);
// Draws the string word-wrapped into the box, lines of `height` from the
// box's top downwards, as many as fit, each justified in the box's width.
Rt2dFont* Rt2dFontFlow(Rt2dFont* font, const RwChar* string, RwReal height, const Rt2dBBox* bbox,
                       Rt2dJustificationType format, Rt2dBrush* brush);

// ---- host side -----------------------------------------------------------------------------------
namespace rwhost {
RwReal rt2dFlatness();
RwReal rt2dLayerDepth();
const RwRGBA* rt2dBrushColors(const Rt2dBrush* brush);  // the four corners
const char* rt2dFontName(const Rt2dFont* font);
int rt2dCTMDepth();  // entries on the stack (1 when nothing is pushed)
// A path's points (all sub-paths, in order) and their count; sub-paths and
// whether each is closed through the other two. Null/0 for a null path.
const Rt2dPoint* rt2dPathPoints(const Rt2dPath* path, int* numPoints);
int rt2dPathSubPaths(const Rt2dPath* path);
bool rt2dPathSubPathClosed(const Rt2dPath* path, int sub);
// Reads a font from the next font chunk of `stream` (Rt2dFontRead does this
// for its file); null when there is none or it is bad.
Rt2dFont* rt2dFontReadStream(RwStream* stream, const char* name);
// One glyph of a font, for devices that draw text: its advance and bitmap
// (pixelHeight rows of (width + 7) / 8 bytes, leftmost pixel in the most
// significant bit). False when the font has no glyph for the code.
struct FontGlyph {
  RwUInt32 advance;
  RwUInt32 width;
  RwUInt32 pixelHeight;
  RwUInt32 baseline;
  RwReal intergap;
  const RwUInt8* bitmap;
};
bool rt2dFontGlyph(const Rt2dFont* font, int code, FontGlyph* glyph);
}  // namespace rwhost
