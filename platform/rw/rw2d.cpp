// The 2D toolkit: device, transformation stack, brushes, paths and fonts
// (see rw2d.h; the font file format is in docs/rw-formats.md).
#include "rw2d.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "rwinternal.h"

// colors[i] and uvs[i] describe the same corner. A non-null texture holds one reference, taken in
// Rt2dBrushSetTexture and given back when it is replaced or the brush is destroyed.
struct Rt2dBrush {
  rwi::Tag tag;
  RwRGBA colors[4];
  RwV2d uvs[4];
  RwTexture* texture;
  RwReal width;
};

// The points of the sub-paths lie back to back in one array, and subLengths[i] tells how many
// belong to sub-path i, so the lengths add up to numPoints. A Moveto, a Lineto and a Rect give
// numPoints 6 and subLengths {2, 4}.
struct Rt2dPath {
  rwi::Tag tag;
  Rt2dPoint* points = nullptr;
  int numPoints = 0;
  int pointCapacity = 0;
  RwInt32* subLengths = nullptr;
  bool* subClosed = nullptr;
  int numSubs = 0;
  int subCapacity = 0;
};

namespace {

// Counts the bottom entry too, so at most 15 pushes can be outstanding.
constexpr int kStackDepth = 16;
// Doubling from 8 reaches exactly this number, so the capacity cannot overflow an int.
constexpr int kMaxPathPoints = 1 << 16;

// The state shared by the calls below. A null camera means the toolkit is closed, and depth counts
// the stack entries in use, from 1 to kStackDepth. The member defaults leave the matrices zero,
// which would map every point to the origin, so rt2dReset and Rt2dOpen write the identity into the
// bottom entry.
struct Toolkit {
  RwCamera* camera = nullptr;
  RwReal flatness = 0.5f;
  RwReal layerDepth = 0.0f;
  Rt2dMatrix stack[kStackDepth];
  int depth = 1;
  // Joined to the font name without a separator, so a folder must bring its own trailing slash.
  char fontPath[256] = "";
};
Toolkit g_2d;

const Rt2dMatrix kIdentity = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

// Returns a reference, so the transformation calls edit the stack entry in place. The index is
// valid because depth does not drop below 1.
Rt2dMatrix& top() { return g_2d.stack[g_2d.depth - 1]; }

// Works from the camera's current view window at each call, so a changed window shows in the next
// draw. A window of 0.5 by 0.25 gives w 1 and h 0.5; a zero width gives h 0 instead of a division
// by zero.
void metric(Rt2dBBox* box) {
  *box = Rt2dBBox{0.0f, 0.0f, 0.0f, 0.0f};
  if (!g_2d.camera) return;
  const RwV2d& vw = g_2d.camera->viewWindow;
  box->w = 1.0f;
  box->h = vw.x != 0.0f ? vw.y / vw.x : 0.0f;
}

// ---- paths ----
bool addPoint(Rt2dPath* path, RwReal x, RwReal y) {
  // A point must be counted in some sub-path, so a Lineto before the first Moveto fails here.
  if (path->numSubs == 0 || path->numPoints >= kMaxPathPoints) return false;
  if (path->numPoints == path->pointCapacity) {
    const int capacity = path->pointCapacity ? path->pointCapacity * 2 : 8;
    // The new block is obtained before the old one is released, so a failed allocation leaves the
    // path as it was.
    Rt2dPoint* points = static_cast<Rt2dPoint*>(rwi::alloc(sizeof(Rt2dPoint) * static_cast<size_t>(capacity)));
    if (!points) return false;
    // On the first growth points is still null, and memcpy must not be given a null source.
    if (path->numPoints) std::memcpy(points, path->points, sizeof(Rt2dPoint) * static_cast<size_t>(path->numPoints));
    rwi::release(path->points);
    path->points = points;
    path->pointCapacity = capacity;
  }
  path->points[path->numPoints++] = Rt2dPoint{x, y};
  ++path->subLengths[path->numSubs - 1];
  return true;
}

// Opens an empty, unclosed sub-path, to which addPoint then appends. On failure the path is
// unchanged.
bool startSub(Rt2dPath* path) {
  if (path->numSubs == path->subCapacity) {
    const int capacity = path->subCapacity ? path->subCapacity * 2 : 4;
    RwInt32* lengths = static_cast<RwInt32*>(rwi::alloc(sizeof(RwInt32) * static_cast<size_t>(capacity)));
    bool* closed = static_cast<bool*>(rwi::alloc(sizeof(bool) * static_cast<size_t>(capacity)));
    // The two arrays share one capacity and must grow together, so if either allocation fails both
    // new blocks are given back and the old arrays stay in use.
    if (!lengths || !closed) {
      rwi::release(lengths);
      rwi::release(closed);
      return false;
    }
    if (path->numSubs) {
      std::memcpy(lengths, path->subLengths, sizeof(RwInt32) * static_cast<size_t>(path->numSubs));
      std::memcpy(closed, path->subClosed, sizeof(bool) * static_cast<size_t>(path->numSubs));
    }
    rwi::release(path->subLengths);
    rwi::release(path->subClosed);
    path->subLengths = lengths;
    path->subClosed = closed;
    path->subCapacity = capacity;
  }
  // The slot may be fresh memory or hold values from before Rt2dPathEmpty, so both entries are set
  // here.
  path->subLengths[path->numSubs] = 0;
  path->subClosed[path->numSubs] = false;
  ++path->numSubs;
  return true;
}

// Splits the cubic in halves until each piece is nearly straight, then appends the piece's end
// point. The start p0 must already be in the path, which keeps neighbouring pieces from storing
// their shared point twice. Distances are taken before the CTM, so a path drawn enlarged strays
// further from the true curve.
void flattenCurve(Rt2dPath* path, Rt2dPoint p0, Rt2dPoint p1, Rt2dPoint p2, Rt2dPoint p3, int level) {
  // Flat enough when the control points lie within the flatness of the chord.
  const RwReal dx = p3.x - p0.x, dy = p3.y - p0.y;
  const RwReal length = std::sqrt(dx * dx + dy * dy);
  RwReal d1, d2;
  // The cross product with the chord, divided by the chord's length, is the distance from the
  // chord's line: for p0 (0, 0), p3 (4, 0) and p1 (1, 3) it is |1 * 0 - 3 * 4| / 4 = 3. When the
  // ends coincide there is no line, so the distance from p0 is used.
  if (length > 0.0f) {
    d1 = std::fabs((p1.x - p0.x) * dy - (p1.y - p0.y) * dx) / length;
    d2 = std::fabs((p2.x - p0.x) * dy - (p2.y - p0.y) * dx) / length;
  } else {
    d1 = std::hypot(p1.x - p0.x, p1.y - p0.y);
    d2 = std::hypot(p2.x - p0.x, p2.y - p0.y);
  }
  // The level limit ends the recursion even when the distances never pass the test, as with NaN
  // coordinates. It bounds one curve to 2^16 pieces.
  if (level >= 16 || (d1 <= g_2d.flatness && d2 <= g_2d.flatness)) {
    addPoint(path, p3.x, p3.y);
    return;
  }
  auto mid = [](Rt2dPoint a, Rt2dPoint b) { return Rt2dPoint{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; };
  // De Casteljau's halving: m lies on the curve, and the two sets of four points trace exactly its
  // two halves. For x values 0, 0, 4, 4 the midpoints are 0, 2, 4, then 1 and 3, and m is 2.
  const Rt2dPoint p01 = mid(p0, p1), p12 = mid(p1, p2), p23 = mid(p2, p3);
  const Rt2dPoint p012 = mid(p01, p12), p123 = mid(p12, p23);
  const Rt2dPoint m = mid(p012, p123);
  // The first half must go first, because the end points are appended in drawing order.
  flattenCurve(path, p0, p01, p012, m, level + 1);
  flattenCurve(path, m, p123, p23, p3, level + 1);
}

// Two cameras take part: the current one supplies the view, while the toolkit's own supplies the
// metric. Null means that something needed is absent; suspended drawing counts as success and
// answers the path.
Rt2dPath* drawPath(Rt2dPath* path, Rt2dBrush* brush, bool fill) {
  RwCamera* camera = rwi::currentCamera();
  if (!path || !brush || !camera || !g_2d.camera) return nullptr;
  if (rwi::drawingSuspended()) return path;
  rwhost::CameraView view;
  rwi::cameraView(camera, &view);
  // Every field is set below, so the draw is not cleared first.
  rwhost::Path2DDraw draw;
  draw.fill = fill;
  // The draw carries pointers to the path's arrays, not copies. The points are still
  // untransformed, with the matrix travelling beside them in ctm.
  draw.points = path->points;
  draw.numPoints = path->numPoints;
  draw.subPathLengths = path->subLengths;
  draw.subPathClosed = path->subClosed;
  draw.numSubPaths = path->numSubs;
  draw.ctm = top();
  for (int i = 0; i < 4; ++i) {
    draw.colors[i] = brush->colors[i];
    draw.uvs[i] = brush->uvs[i];
  }
  draw.textureRaster = brush->texture ? RwTextureGetRaster(brush->texture) : nullptr;
  draw.width = brush->width;
  draw.layerDepth = g_2d.layerDepth;
  metric(&draw.metric);
  draw.states = rwi::renderStates();
  rwhost::device().drawPath2D(view, draw);
  return path;
}

}  // namespace

namespace {
constexpr int kKeptWidths = 8;
// Longer strings are measured afresh each time, not kept.
constexpr size_t kKeptTextLength = 47;
}  // namespace

// Glyphs are indexed by character byte and share one bitmap block, which the font owns. height is
// in 2D units, while advances, widths and intergap are in pixels at pixelHeight. parseFont clears
// the whole struct with memset, so its members must stay plain data.
struct Rt2dFont {
  rwi::Tag tag;
  char name[32];
  RwReal height;
  RwUInt32 pixelHeight;
  RwUInt32 baseline;
  RwReal intergap;
  struct Glyph {
    RwUInt32 advance;
    RwUInt32 width;
    // Byte offset of the glyph's first row within bitmap.
    RwUInt32 offset;
    bool present;
  } glyphs[256];
  RwUInt8* bitmap;
  RwUInt32 bitmapBytes;
  // The widths of the last strings measured whole, so that a menu measuring
  // and showing the same labels every frame walks their glyphs once. An
  // entry holds the string's own characters (not its address): a string
  // rewritten in place misses and is measured again.
  struct KeptWidth {
    RwUInt32 length;  // 0: empty slot
    // Not null-terminated; length tells how many characters count.
    char text[kKeptTextLength];
    // The width before scaling, so one entry serves the string at every height.
    RwReal pixels;
  } kept[kKeptWidths];
  // The slot to overwrite next, going round the table.
  RwUInt32 nextKept;
};

namespace rwi {
// Also returns the flatness and the font path to their defaults, which Rt2dOpen leaves alone.
void rt2dReset() {
  g_2d = Toolkit();
  g_2d.stack[0] = kIdentity;
}
}  // namespace rwi

// ---- device -----------------------------------------------------------------------------------------------------
RwBool Rt2dOpen(RwCamera* camera) {
  RWTRACE("Rt2dOpen", "%s", rwi::tag(camera));
  if (rwi::fault("Rt2dOpen") || !camera) return FALSE;
  g_2d.camera = camera;
  // Halfway between the clip planes: near 1 and far 9 give 1 + 8 * 0.5 = 5.
  g_2d.layerDepth = camera->nearPlane + (camera->farPlane - camera->nearPlane) * 0.5f;
  // Drops whatever was pushed before, so each opening starts with one identity entry.
  g_2d.depth = 1;
  g_2d.stack[0] = kIdentity;
  return TRUE;
}

RwBool Rt2dClose() {
  RWTRACE("Rt2dClose");
  if (!g_2d.camera) return FALSE;
  // Only the camera is cleared; the stack, flatness and font path keep their values. Brushes,
  // paths and fonts are not tracked here, so their owners must still destroy them.
  g_2d.camera = nullptr;
  return TRUE;
}

// Unlike Rt2dOpen, this keeps the matrix stack and the layer depth, so the depth does not follow
// the new camera's clip planes.
RwBool Rt2dDeviceSetCamera(RwCamera* camera) {
  RWTRACE("Rt2dDeviceSetCamera", "%s", rwi::tag(camera));
  if (!camera) return FALSE;
  g_2d.camera = camera;
  return TRUE;
}

RwCamera* Rt2dDeviceGetCamera() { return g_2d.camera; }

RwBool Rt2dDeviceSetFlat(RwReal flatness) {
  RWTRACE("Rt2dDeviceSetFlat", "%g", flatness);
  // Written as a negation so that NaN is refused too; with NaN the test in flattenCurve would not
  // pass and every curve would split down to its level limit.
  if (!(flatness > 0.0f)) return FALSE;
  g_2d.flatness = flatness;
  return TRUE;
}

RwBool Rt2dDeviceSetLayerDepth(RwReal depth) {
  RWTRACE("Rt2dDeviceSetLayerDepth", "%g", depth);
  if (!g_2d.camera) return FALSE;
  // Rt2dOpen overwrites this value, so a chosen depth must be set after opening.
  g_2d.layerDepth = depth;
  return TRUE;
}

RwBool Rt2dDeviceGetMetric(RwReal* x, RwReal* y, RwReal* w, RwReal* h) {
  RWTRACE("Rt2dDeviceGetMetric");
  if (!g_2d.camera) return FALSE;
  Rt2dBBox box;
  metric(&box);
  // Each output may be null, so a caller can ask for just the values it needs.
  if (x) *x = box.x;
  if (y) *y = box.y;
  if (w) *w = box.w;
  if (h) *h = box.h;
  return TRUE;
}

RwBool Rt2dDeviceGetClippath(Rt2dPath* path) {
  RWTRACE("Rt2dDeviceGetClippath", "%s", rwi::tag(path));
  if (!path || !g_2d.camera) return FALSE;
  Rt2dBBox box;
  metric(&box);
  // Rt2dPathRect appends a sub-path, so the old content has to go first.
  Rt2dPathEmpty(path);
  return Rt2dPathRect(path, box.x, box.y, box.w, box.h) ? TRUE : FALSE;
}

// ---- transformation -----------------------------------------------------------------------------------------
RwBool Rt2dCTMPush() {
  RWTRACE("Rt2dCTMPush");
  // A refused push leaves the stack as it was, so it must not be paired with a pop, which would
  // drop an outer entry.
  if (g_2d.depth >= kStackDepth) return FALSE;
  g_2d.stack[g_2d.depth] = g_2d.stack[g_2d.depth - 1];
  ++g_2d.depth;
  return TRUE;
}

RwBool Rt2dCTMPop() {
  RWTRACE("Rt2dCTMPop");
  if (g_2d.depth <= 1) return FALSE;
  --g_2d.depth;
  return TRUE;
}

RwBool Rt2dCTMSetIdentity() {
  RWTRACE("Rt2dCTMSetIdentity");
  top() = kIdentity;
  return TRUE;
}

RwBool Rt2dCTMTranslate(RwReal x, RwReal y) {
  RWTRACE("Rt2dCTMTranslate", "%g, %g", x, y);
  Rt2dMatrix& m = top();
  // The offset passes through the matrix's linear part first, so it is measured in the current,
  // already scaled and rotated axes: after a scale by 2, translating by 3 moves tx by 6.
  m.tx = x * m.a + y * m.c + m.tx;
  m.ty = x * m.b + y * m.d + m.ty;
  return TRUE;
}

RwBool Rt2dCTMRotate(RwReal degrees) {
  RWTRACE("Rt2dCTMRotate", "%g", degrees);
  const RwReal radians = degrees * (3.14159265358979323846f / 180.0f);
  const RwReal c = std::cos(radians), s = std::sin(radians);
  Rt2dMatrix& m = top();
  // Each new row mixes both old rows, so the old values must be kept while the matrix is
  // overwritten.
  const Rt2dMatrix o = m;
  // From the identity, 90 degrees gives (up to rounding) a 0, b 1, c -1, d 0, which takes (1, 0)
  // to (0, 1): counter-clockwise with y upwards.
  m.a = c * o.a + s * o.c;
  m.b = c * o.b + s * o.d;
  m.c = c * o.c - s * o.a;
  m.d = c * o.d - s * o.b;
  return TRUE;
}

RwBool Rt2dCTMScale(RwReal x, RwReal y) {
  RWTRACE("Rt2dCTMScale", "%g, %g", x, y);
  Rt2dMatrix& m = top();
  // x scales the row applied to a point's x, and y the other. tx and ty stay, so shapes grow about
  // the current origin and not the bottom left of the view.
  m.a = m.a * x;
  m.b = m.b * x;
  m.c = m.c * y;
  m.d = m.d * y;
  return TRUE;
}

RwBool Rt2dCTMRead(Rt2dMatrix* matrix) {
  if (!matrix) return FALSE;
  *matrix = top();
  return TRUE;
}

// ---- brushes -------------------------------------------------------------------------------------------------------
Rt2dBrush* Rt2dBrushCreate() {
  Rt2dBrush* brush = rwi::fault("Rt2dBrushCreate") ? nullptr : rwi::make<Rt2dBrush>();
  // Rt2dBrush has no member defaults, so a field added to it needs its starting value here.
  if (brush) {
    brush->tag = rwi::newTag(rwi::Kind::Brush);
    for (RwRGBA& c : brush->colors) c = RwRGBA{255, 255, 255, 255};
    brush->uvs[0] = {0.0f, 0.0f};
    brush->uvs[1] = {1.0f, 0.0f};
    brush->uvs[2] = {1.0f, 1.0f};
    brush->uvs[3] = {0.0f, 1.0f};
    brush->texture = nullptr;
    brush->width = 1.0f;
  }
  RWTRACE("Rt2dBrushCreate", "-> %s", rwi::tag(brush));
  return brush;
}

RwBool Rt2dBrushDestroy(Rt2dBrush* brush) {
  RWTRACE("Rt2dBrushDestroy", "%s", rwi::tag(brush));
  if (!brush) return FALSE;
  if (brush->texture) RwTextureDestroy(brush->texture);
  rwi::unmake(brush);
  return TRUE;
}

Rt2dBrush* Rt2dBrushSetRGBA(Rt2dBrush* brush, const RwRGBA* c0, const RwRGBA* c1, const RwRGBA* c2,
                            const RwRGBA* c3) {
  RWTRACE("Rt2dBrushSetRGBA", "%s, (%d, %d, %d, %d), (%d, %d, %d, %d), (%d, %d, %d, %d), (%d, %d, %d, %d)",
          rwi::tag(brush), c0->red, c0->green, c0->blue, c0->alpha, c1->red, c1->green, c1->blue, c1->alpha,
          c2->red, c2->green, c2->blue, c2->alpha, c3->red, c3->green, c3->blue, c3->alpha);
  if (!brush || !c0 || !c1 || !c2 || !c3) return nullptr;
  brush->colors[0] = *c0;
  brush->colors[1] = *c1;
  brush->colors[2] = *c2;
  brush->colors[3] = *c3;
  return brush;
}

Rt2dBrush* Rt2dBrushSetUV(Rt2dBrush* brush, const RwV2d* uv0, const RwV2d* uv1, const RwV2d* uv2,
                          const RwV2d* uv3) {
  RWTRACE("Rt2dBrushSetUV", "%s", rwi::tag(brush));
  // All four are needed; if one is absent the brush keeps its old coordinates.
  if (!brush || !uv0 || !uv1 || !uv2 || !uv3) return nullptr;
  brush->uvs[0] = *uv0;
  brush->uvs[1] = *uv1;
  brush->uvs[2] = *uv2;
  brush->uvs[3] = *uv3;
  return brush;
}

Rt2dBrush* Rt2dBrushSetTexture(Rt2dBrush* brush, RwTexture* texture) {
  RWTRACE("Rt2dBrushSetTexture", "%s, %s", rwi::tag(brush), rwi::tag(texture));
  if (!brush) return nullptr;
  // The new reference is taken before the old one is dropped. If the same texture is set again,
  // the other order could destroy it while it is still wanted.
  if (texture) RwTextureAddRef(texture);
  if (brush->texture) RwTextureDestroy(brush->texture);
  brush->texture = texture;
  return brush;
}

Rt2dBrush* Rt2dBrushSetWidth(Rt2dBrush* brush, RwReal width) {
  RWTRACE("Rt2dBrushSetWidth", "%s, %g", rwi::tag(brush), width);
  if (!brush) return nullptr;
  brush->width = width;
  return brush;
}

RwReal Rt2dBrushGetWidth(const Rt2dBrush* brush) { return brush ? brush->width : 0.0f; }

// ---- paths -----------------------------------------------------------------------------------------------------------
Rt2dPath* Rt2dPathCreate() {
  // A new path has no sub-path, so it must begin with Moveto, Rect or Oval; Lineto and Curveto
  // answer null until then.
  Rt2dPath* path = rwi::fault("Rt2dPathCreate") ? nullptr : rwi::make<Rt2dPath>();
  if (path) path->tag = rwi::newTag(rwi::Kind::Path);
  RWTRACE("Rt2dPathCreate", "-> %s", rwi::tag(path));
  return path;
}

RwBool Rt2dPathDestroy(Rt2dPath* path) {
  RWTRACE("Rt2dPathDestroy", "%s", rwi::tag(path));
  if (!path) return FALSE;
  rwi::release(path->points);
  rwi::release(path->subLengths);
  rwi::release(path->subClosed);
  rwi::unmake(path);
  return TRUE;
}

Rt2dPath* Rt2dPathEmpty(Rt2dPath* path) {
  RWTRACE("Rt2dPathEmpty", "%s", rwi::tag(path));
  if (!path) return nullptr;
  // The arrays and their capacities are kept, so a path that is emptied and refilled does not
  // allocate again until it outgrows them.
  path->numPoints = 0;
  path->numSubs = 0;
  return path;
}

Rt2dPath* Rt2dPathMoveto(Rt2dPath* path, RwReal x, RwReal y) {
  RWTRACE("Rt2dPathMoveto", "%s, %g, %g", rwi::tag(path), x, y);
  // startSub has to run first, because addPoint counts the point in the newest sub-path.
  if (!path || !startSub(path) || !addPoint(path, x, y)) return nullptr;
  return path;
}

Rt2dPath* Rt2dPathLineto(Rt2dPath* path, RwReal x, RwReal y) {
  RWTRACE("Rt2dPathLineto", "%s, %g, %g", rwi::tag(path), x, y);
  if (!path || !addPoint(path, x, y)) return nullptr;
  return path;
}

Rt2dPath* Rt2dPathCurveto(Rt2dPath* path, RwReal x1, RwReal y1, RwReal x2, RwReal y2, RwReal x3, RwReal y3) {
  RWTRACE("Rt2dPathCurveto", "%s, %g, %g, %g, %g, %g, %g", rwi::tag(path), x1, y1, x2, y2, x3, y3);
  if (!path || path->numPoints == 0 || path->numSubs == 0) return nullptr;
  // The current point is the last one stored. It is copied, not referenced, because addPoint may
  // replace the array while the curve is flattened.
  const Rt2dPoint p0 = path->points[path->numPoints - 1];
  flattenCurve(path, p0, Rt2dPoint{x1, y1}, Rt2dPoint{x2, y2}, Rt2dPoint{x3, y3}, 0);
  return path;
}

Rt2dPath* Rt2dPathClose(Rt2dPath* path) {
  RWTRACE("Rt2dPathClose", "%s", rwi::tag(path));
  if (!path || path->numSubs == 0) return nullptr;
  // Just a flag: no closing point is added and no new sub-path begins, so a Lineto after this
  // still extends the same, closed sub-path.
  path->subClosed[path->numSubs - 1] = true;
  return path;
}

Rt2dPath* Rt2dPathRect(Rt2dPath* path, RwReal x, RwReal y, RwReal w, RwReal h) {
  RWTRACE("Rt2dPathRect", "%s, %g, %g, %g, %g", rwi::tag(path), x, y, w, h);
  if (!path || !startSub(path)) return nullptr;
  // For positive sizes the corners run bottom left, bottom right, top right, top left, the order
  // of a brush's corners.
  if (!addPoint(path, x, y) || !addPoint(path, x + w, y) || !addPoint(path, x + w, y + h) || !addPoint(path, x, y + h))
    return nullptr;
  path->subClosed[path->numSubs - 1] = true;
  return path;
}

Rt2dPath* Rt2dPathOval(Rt2dPath* path, RwReal x, RwReal y, RwReal w, RwReal h) {
  RWTRACE("Rt2dPathOval", "%s, %g, %g, %g, %g", rwi::tag(path), x, y, w, h);
  if (!path || !(w != 0.0f) || !(h != 0.0f)) return nullptr;
  // The circle's quarter as one cubic: control points at kappa of the radius.
  const RwReal kappa = 0.5522847f;
  const RwReal rx = w * 0.5f, ry = h * 0.5f;
  const RwReal cx = x + rx, cy = y + ry;
  const RwReal kx = rx * kappa, ky = ry * kappa;
  // flattenCurve stores only end points, so the start of the first arc is put in by hand.
  if (!startSub(path) || !addPoint(path, cx + rx, cy)) return nullptr;
  // Each row holds an arc's two control points and its end; its start is the end of the row
  // before. For the box (0, 0, 2, 2) the first arc runs from (2, 1) by (2, 1.552) and (1.552, 2)
  // to (1, 2).
  const Rt2dPoint arcs[4][3] = {
      {{cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry}},
      {{cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy}},
      {{cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry}},
      {{cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy}},
  };
  Rt2dPoint from{cx + rx, cy};
  for (const auto& arc : arcs) {
    flattenCurve(path, from, arc[0], arc[1], arc[2], 0);
    from = arc[2];
  }
  // The last arc ends where the first began, so that point is both the first and the last of a
  // complete oval.
  path->subClosed[path->numSubs - 1] = true;
  return path;
}

Rt2dPath* Rt2dPathGetBBox(Rt2dPath* path, Rt2dBBox* bbox) {
  RWTRACE("Rt2dPathGetBBox", "%s", rwi::tag(path));
  if (!path || !bbox) return nullptr;
  if (path->numPoints == 0) {
    *bbox = Rt2dBBox{0.0f, 0.0f, 0.0f, 0.0f};
    return path;
  }
  // Starts from the first point and not from zero, so a path away from the origin does not get a
  // box stretched to reach it. The points are taken before the CTM, and stroke width is not
  // counted.
  RwReal x0 = path->points[0].x, y0 = path->points[0].y, x1 = x0, y1 = y0;
  for (int i = 1; i < path->numPoints; ++i) {
    const Rt2dPoint& p = path->points[i];
    x0 = std::fmin(x0, p.x);
    y0 = std::fmin(y0, p.y);
    x1 = std::fmax(x1, p.x);
    y1 = std::fmax(y1, p.y);
  }
  *bbox = Rt2dBBox{x0, y0, x1 - x0, y1 - y0};
  return path;
}

Rt2dPath* Rt2dPathStroke(Rt2dPath* path, Rt2dBrush* brush) {
  RWTRACE("Rt2dPathStroke", "%s, %s", rwi::tag(path), rwi::tag(brush));
  return drawPath(path, brush, false);
}

Rt2dPath* Rt2dPathFill(Rt2dPath* path, Rt2dBrush* brush) {
  RWTRACE("Rt2dPathFill", "%s, %s", rwi::tag(path), rwi::tag(brush));
  return drawPath(path, brush, true);
}

// ---- fonts -------------------------------------------------------------------------------------------------------------
namespace {

constexpr RwUInt32 kFontFormatVersion = 1;

// Advance of the first `length` characters in pixels.
RwReal pixelWidth(const Rt2dFont* font, const char* text, size_t length) {
  RwReal width = 0.0f;
  int drawn = 0;
  for (size_t i = 0; i < length; ++i) {
    // char may be signed; without the cast, codes from 128 up could become negative indices.
    const Rt2dFont::Glyph& g = font->glyphs[static_cast<unsigned char>(text[i])];
    if (!g.present) continue;
    // The gap goes before each drawn glyph but the first: three glyphs of advance 10 with a gap of
    // 2 make 34. Characters without a glyph were skipped above and add no gap either.
    if (drawn++) width = width + font->intergap;
    width = width + static_cast<RwReal>(g.advance);
  }
  return width;
}

RwReal scaledWidth(const Rt2dFont* font, const char* text, size_t length, RwReal height) {
  return pixelWidth(font, text, length) * (height / static_cast<RwReal>(font->pixelHeight));
}

// scaledWidth of a whole string, through the font's kept widths: the same
// sum of the same advances, so the same value.
RwReal keptScaledWidth(Rt2dFont* font, const char* text, size_t length, RwReal height) {
  const RwReal scale = height / static_cast<RwReal>(font->pixelHeight);
  // Length 0 marks an empty slot and a longer text would overrun the entry, so neither may enter
  // the table.
  if (length == 0 || length > kKeptTextLength) return pixelWidth(font, text, length) * scale;
  for (const Rt2dFont::KeptWidth& k : font->kept)
    if (k.length == length && std::memcmp(k.text, text, length) == 0) return k.pixels * scale;
  // The slots are refilled in turn, so the ninth different string replaces the first, however
  // recently that was used. Entries do not go stale, because the glyphs and the gap are written
  // only while parseFont loads the font.
  Rt2dFont::KeptWidth& k = font->kept[font->nextKept];
  font->nextKept = (font->nextKept + 1) % kKeptWidths;
  k.length = static_cast<RwUInt32>(length);
  std::memcpy(k.text, text, length);
  k.pixels = pixelWidth(font, text, length);
  return k.pixels * scale;
}

// Sends one line of text to the device, with a width its caller has already measured at this
// height.
bool showRun(Rt2dFont* font, const char* text, size_t length, RwReal height, Rt2dPoint anchor, RwReal width,
             Rt2dBrush* brush) {
  RwCamera* camera = rwi::currentCamera();
  if (!camera || !g_2d.camera) return false;
  // Nothing to draw still counts as success, so Rt2dFontShow moves its anchor even while drawing
  // is suspended. The camera test comes first and fails even for an empty text.
  if (rwi::drawingSuspended() || length == 0) return true;
  rwhost::CameraView view;
  rwi::cameraView(camera, &view);
  // Every field is set below, so the draw is not cleared first.
  rwhost::Text2DDraw draw;
  draw.font = font;
  // The run may be part of a longer string, as in Rt2dFontFlow, so its end is given by length and
  // not by a terminator.
  draw.text = text;
  draw.length = static_cast<RwInt32>(length);
  draw.height = height;
  draw.anchor = anchor;
  draw.width = width;
  draw.ctm = top();
  for (int i = 0; i < 4; ++i) draw.colors[i] = brush->colors[i];
  draw.textureRaster = brush->texture ? RwTextureGetRaster(brush->texture) : nullptr;
  draw.layerDepth = g_2d.layerDepth;
  metric(&draw.metric);
  draw.states = rwi::renderStates();
  rwhost::device().drawText2D(view, draw);
  return true;
}

// Reads the header, the glyph table and the bitmap in that order, and answers null if any value is
// out of range. The caller keeps the stream and closes it.
Rt2dFont* parseFont(RwStream* stream, const char* name) {
  RwUInt32 length = 0;
  if (!rwi::streamFindChunk(stream, rwID_2DFONT, &length, nullptr)) return nullptr;
  rwi::ChunkReader top(stream, length);
  rwi::ChunkReader r = top.enter(rwID_STRUCT);
  const RwUInt32 version = r.u32();
  const RwReal height = r.f32();
  const RwUInt32 pixelHeight = r.u32();
  const RwUInt32 baseline = r.u32();
  const RwReal intergap = r.f32();
  const RwUInt32 count = r.u32();
  // One test covers the whole group of reads. pixelHeight must not be zero because widths are
  // divided by it, infinity has to be excluded separately since it passes the comparison with
  // zero, and 16 is the size of a glyph record, four 32-bit values.
  if (!r.ok() || version != kFontFormatVersion || !(height > 0.0f) || !std::isfinite(height) || pixelHeight == 0 ||
      pixelHeight > 256 || baseline > pixelHeight || !std::isfinite(intergap) || intergap < 0.0f ||
      intergap > 1024.0f || count > 256 || !r.fits(count, 16))
    return nullptr;
  Rt2dFont* font = rwi::make<Rt2dFont>();
  if (!font) return nullptr;
  // Zero means absent for glyphs, empty for kept widths and null for the bitmap, which the failure
  // branch below relies on. The tag has to be set after this.
  std::memset(font, 0, sizeof *font);
  font->tag = rwi::newTag(rwi::Kind::Font);
  std::snprintf(font->name, sizeof font->name, "%s", name);
  font->height = height;
  font->pixelHeight = pixelHeight;
  font->baseline = baseline;
  font->intergap = intergap;
  bool ok = true;
  for (RwUInt32 i = 0; ok && i < count; ++i) {
    const RwUInt32 code = r.u32();
    const RwUInt32 advance = r.u32();
    const RwUInt32 width = r.u32();
    const RwUInt32 offset = r.u32();
    // The code is checked before it is used as an index, and a second record for the same code
    // makes the font bad.
    ok = r.ok() && code < 256 && !font->glyphs[code].present && advance <= 1024 && width <= 256;
    if (ok) font->glyphs[code] = Rt2dFont::Glyph{advance, width, offset, true};
  }
  const RwUInt32 bitmapBytes = ok ? r.u32() : 0;
  // The bitmap has to fill exactly what is left of the chunk.
  ok = ok && r.ok() && bitmapBytes == r.left() && r.fits(bitmapBytes, 1);
  for (int code = 0; ok && code < 256; ++code) {
    const Rt2dFont::Glyph& g = font->glyphs[code];
    if (!g.present) continue;
    // Rows are rounded up to whole bytes: width 10 at pixel height 16 takes 2 * 16 = 32 bytes. The
    // sum is made in 64 bits, since a large offset could wrap round in 32 and pass the test.
    const uint64_t size = uint64_t{(g.width + 7) / 8} * pixelHeight;
    ok = uint64_t{g.offset} + size <= bitmapBytes;
  }
  // A font without bitmap bytes is accepted; its bitmap stays null, and rt2dFontGlyph then hands
  // out null.
  if (ok && bitmapBytes) {
    font->bitmap = static_cast<RwUInt8*>(rwi::alloc(bitmapBytes));
    ok = font->bitmap && r.bytes(font->bitmap, bitmapBytes);
  }
  font->bitmapBytes = bitmapBytes;
  if (!ok) {
    rwi::release(font->bitmap);
    rwi::unmake(font);
    return nullptr;
  }
  return font;
}

}  // namespace

RwBool Rt2dFontSetPath(const RwChar* path) {
  RWTRACE("Rt2dFontSetPath", "\"%s\"", path ? path : "");
  // A length equal to the buffer size is refused too, leaving room for the terminator that strcpy
  // writes. A refused path leaves the old one in force.
  if (!path || std::strlen(path) >= sizeof g_2d.fontPath) return FALSE;
  std::strcpy(g_2d.fontPath, path);
  return TRUE;
}

Rt2dFont* Rt2dFontRead(const RwChar* name) {
  RWTRACE("Rt2dFontRead", "\"%s\"", name ? name : "");
  if (!name || rwi::fault("Rt2dFontRead")) return nullptr;
  char file[320];
  // snprintf answers the length it wanted to write, so a result of 320 or more means the name was
  // cut and could refer to another file. The path "fonts/2D/" and the name "menu" give
  // "fonts/2D/menu.met".
  if (std::snprintf(file, sizeof file, "%s%s.met", g_2d.fontPath, name) >= static_cast<int>(sizeof file)) return nullptr;
  RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, file);
  if (!stream) return nullptr;
  Rt2dFont* font = parseFont(stream, name);
  // Closed whether or not parsing succeeded; the font has its own copy of the bitmap and needs the
  // stream no longer.
  RwStreamClose(stream, nullptr);
  return font;
}

RwBool Rt2dFontDestroy(Rt2dFont* font) {
  RWTRACE("Rt2dFontDestroy", "%s", rwi::tag(font));
  if (!font) return FALSE;
  rwi::release(font->bitmap);
  rwi::unmake(font);
  return TRUE;
}

RwReal Rt2dFontGetHeight(const Rt2dFont* font) { return font ? font->height : 0.0f; }

RwReal Rt2dFontGetStringWidth(const Rt2dFont* font, const RwChar* string, RwReal height) {
  if (!font || !string) return 0.0f;
  // The kept widths are a cache: measuring changes nothing a caller sees.
  return keptScaledWidth(const_cast<Rt2dFont*>(font), string, std::strlen(string), height);
}

Rt2dFont* Rt2dFontShow(Rt2dFont* font, const RwChar* string, RwReal height, Rt2dPoint* anchor, Rt2dBrush* brush) {
  RWTRACE("Rt2dFontShow", "%s, \"%s\", %g, (%g, %g), %s", rwi::tag(font), string ? string : "", height,
          anchor ? anchor->x : 0.0f, anchor ? anchor->y : 0.0f, rwi::tag(brush));
  if (!font || !string || !anchor || !brush) return nullptr;
  const size_t length = std::strlen(string);
  const RwReal width = keptScaledWidth(font, string, length, height);
  if (!showRun(font, string, length, height, *anchor, width, brush)) return nullptr;
  // The anchor moves along the untransformed x axis, so a following Show continues the line even
  // under a rotation. If drawing fails it stays put, and no glyph gap is added between two runs.
  anchor->x = anchor->x + width;
  return font;
}

Rt2dFont* Rt2dFontFlow(Rt2dFont* font, const RwChar* string, RwReal height, const Rt2dBBox* bbox,
                       Rt2dJustificationType format, Rt2dBrush* brush) {
  RWTRACE("Rt2dFontFlow", "%s, \"%s\", %g, (%g, %g, %g, %g), %d", rwi::tag(font), string ? string : "", height,
          bbox ? bbox->x : 0.0f, bbox ? bbox->y : 0.0f, bbox ? bbox->w : 0.0f, bbox ? bbox->h : 0.0f,
          static_cast<int>(format));
  if (!font || !string || !bbox || !brush || !(height > 0.0f)) return nullptr;
  // Checked once up front, because the loop below does not look at showRun's result.
  if (!rwi::currentCamera() || !g_2d.camera) return nullptr;
  const char* p = string;
  // The first baseline lies one line height below the box's top. With y 0, h 1 and height 0.3 the
  // baselines are 0.7, 0.4 and 0.1; the next, -0.2, is below the box and ends the loop, leaving
  // the remaining text undrawn.
  RwReal baseline = bbox->y + bbox->h - height;
  while (*p && baseline >= bbox->y) {
    while (*p == ' ') ++p;
    // Only spaces were left, which should not become a line of their own.
    if (!*p) break;
    // The longest run of whole words that fits; a single word too wide for
    // the box stands alone on its line.
    size_t end = 0, fit = 0;
    const size_t rest = std::strlen(p);
    // Each pass adds the spaces before a word and the word itself, so it advances by at least one
    // character.
    while (end < rest && p[end] != '\n') {
      size_t wordEnd = end;
      while (wordEnd < rest && p[wordEnd] == ' ') ++wordEnd;
      while (wordEnd < rest && p[wordEnd] != ' ' && p[wordEnd] != '\n') ++wordEnd;
      // The line is measured from its start each time, so the spaces and glyph gaps between words
      // are included. The fit test lets the first word through at any width, without which an
      // overlong word would stop the text from advancing.
      if (fit > 0 && scaledWidth(font, p, wordEnd, height) > bbox->w) break;
      fit = end = wordEnd;
    }
    // Trailing spaces are left out of the width, as they would shift centred and right-justified
    // lines.
    size_t lineLength = fit;
    while (lineLength > 0 && p[lineLength - 1] == ' ') --lineLength;
    const RwReal width = scaledWidth(font, p, lineLength, height);
    RwReal x = bbox->x;
    if (format == rt2dJUSTIFYCENTER) x = bbox->x + (bbox->w - width) * 0.5f;
    if (format == rt2dJUSTIFYRIGHT) x = bbox->x + bbox->w - width;
    showRun(font, p, lineLength, height, Rt2dPoint{x, baseline}, width, brush);
    // Moves by fit, not lineLength, so the trimmed spaces are passed over as well.
    p += fit;
    // One newline is taken per line, so two in a row leave a blank line: the second gives an empty
    // run, but the baseline still drops.
    if (*p == '\n') ++p;
    baseline = baseline - height;
  }
  return font;
}

// ---- host side -----------------------------------------------------------------------------------------------
namespace rwhost {
RwReal rt2dFlatness() { return g_2d.flatness; }
RwReal rt2dLayerDepth() { return g_2d.layerDepth; }
const RwRGBA* rt2dBrushColors(const Rt2dBrush* brush) { return brush ? brush->colors : nullptr; }
const char* rt2dFontName(const Rt2dFont* font) { return font ? font->name : nullptr; }
int rt2dCTMDepth() { return g_2d.depth; }
// The pointer is to the path's own array, so it is good only until the path grows or is destroyed.
const Rt2dPoint* rt2dPathPoints(const Rt2dPath* path, int* numPoints) {
  if (numPoints) *numPoints = path ? path->numPoints : 0;
  return path ? path->points : nullptr;
}
int rt2dPathSubPaths(const Rt2dPath* path) { return path ? path->numSubs : 0; }
bool rt2dPathSubPathClosed(const Rt2dPath* path, int sub) {
  return path && sub >= 0 && sub < path->numSubs && path->subClosed[sub];
}
bool rt2dFontGlyph(const Rt2dFont* font, int code, FontGlyph* glyph) {
  // The range test comes before the table lookup. The bitmap handed out below points into the
  // font's own block and ends with Rt2dFontDestroy.
  if (!font || !glyph || code < 0 || code > 255 || !font->glyphs[code].present) return false;
  const Rt2dFont::Glyph& g = font->glyphs[code];
  *glyph = FontGlyph{g.advance, g.width, font->pixelHeight, font->baseline, font->intergap,
                     font->bitmap ? font->bitmap + g.offset : nullptr};
  return true;
}

Rt2dFont* rt2dFontReadStream(RwStream* stream, const char* name) {
  return stream && name ? parseFont(stream, name) : nullptr;
}
}  // namespace rwhost
