// Set-up of screen primitives and binning (see RasterBatch.h).
//
// Vertices are rounded to 12.4 fixed point (1/16 pixel). A triangle's edge
// functions are exact integers, so whether a pixel centre is inside, on an
// edge (drawn only for top and left edges) or outside is decided without
// rounding. Attribute planes are solved once per triangle in 128-bit
// integers and rounded to 1/65536 per 1/16 pixel; a tile evaluates a plane
// at the start of each span exactly and steps along it by whole pixels, so
// a pixel's value does not depend on where its span began.
#include <cmath>
#include <cstring>

#include "RasterBatch.h"

namespace rwraster {

namespace {

// Integer division in C++ rounds towards zero, which would put coordinates just left of or above
// zero into pixel 0. One is taken off when there is a remainder and the signs differ: -1 / 16
// gives -1, not 0, while -16 / 16 stays -1.
int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Rounds to the nearest sixteenth of a pixel and holds the result within +-2^20, which is 65536
// pixels. The limit keeps the edge products in setupTriangle, at most about 2^43, well inside 64
// bits. The negated comparison also sends a NaN to the low end.
int32_t fixed(float v) {
  double d = std::floor(static_cast<double>(v) * 16.0 + 0.5);
  if (!(d > -1048576.0)) d = -1048576.0;
  if (d > 1048576.0) d = 1048576.0;
  return static_cast<int32_t>(d);
}

// Set-up takes finite vertices only: a cut far outside the picture can
// overflow to infinity, and such a primitive is dropped.
bool finiteVertex(const ScreenVertex& v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || !std::isfinite(v.s) ||
      !std::isfinite(v.t) || !std::isfinite(v.q))
    return false;
  for (float c : v.c)
    if (!std::isfinite(c)) return false;
  return true;
}

// Depth is reversed: z 0 becomes 4294967295 and z 1 becomes 0, so a smaller z gives a larger word,
// matching the spans' test that passes where the word is >= the stored one. Computed in double
// because a float cannot hold 32 significant bits.
int64_t depthValue(double z) {
  double d = std::floor((1.0 - z) * 4294967295.0 + 0.5);
  if (!(d > 0.0)) return 0;
  if (d > 4294967295.0) return 4294967295LL;
  return static_cast<int64_t>(d);
}

int32_t channelValue(float c) {
  const double v = std::floor(static_cast<double>(c) + 0.5);
  return v > 0.0 ? (v < 255.0 ? static_cast<int32_t>(v) : 255) : 0;
}

// Rounded n / d for d > 0, saturated where a step of 16 units could not be
// held in 64 bits (only slivers a fraction of a pixel wide get there).
int64_t roundDiv(__int128 n, int64_t d) {
  // The magnitude is rounded and the sign put back, so halves go away from zero on both sides: -7
  // / 2 gives -4, as 7 / 2 gives 4.
  __int128 q = n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
  const __int128 limit = static_cast<__int128>(1) << 58;
  if (q > limit) q = limit;
  if (q < -limit) q = -limit;
  return static_cast<int64_t>(q);
}

// Solves for the gradients by Cramer's rule, with d the determinant of the two corner offsets; d
// must be positive for roundDiv. With offsets (160, 0) and (0, 160) and values 0, 160, 0, d is
// 25600 and gx is 65536: one unit per sixteenth, 16 per pixel. The 32768 added to the start is a
// half, so a later shift by 16 rounds to nearest. A depth difference alone can take the products
// to 2^69, hence the 128 bits.
Plane plane(int64_t a0, int64_t a1, int64_t a2, int64_t dx1, int64_t dy1, int64_t dx2, int64_t dy2, int64_t d) {
  const __int128 n1 = a1 - a0, n2 = a2 - a0;
  const __int128 gx = (n1 * dy2 - n2 * dy1) * 65536;
  const __int128 gy = (n2 * dx1 - n1 * dx2) * 65536;
  return Plane{a0 * 65536 + 32768, roundDiv(gx, d), roundDiv(gy, d)};
}

Plane flatPlane(int64_t a) { return Plane{a * 65536 + 32768, 0, 0}; }

// A vertex after rounding. fx and fy are the rounded position in pixels, not the original one, so
// texture planes are anchored to the same corners as the edges.
struct Fixed {
  int32_t x, y;
  int64_t z;
  int32_t c[kChannels];
  float s, t, q;
  float fx, fy;
};

Fixed toFixed(const ScreenVertex& v, const float* flat) {
  Fixed f;
  f.x = fixed(v.x);
  f.y = fixed(v.y);
  f.z = depthValue(v.z);
  // A flat colour replaces every channel but fog, which still comes from the vertex. A null `flat`
  // keeps the vertex's own colour.
  for (int i = 0; i < kChannels; ++i) f.c[i] = channelValue(flat && i != kFog ? flat[i] : v.c[i]);
  f.s = v.s;
  f.t = v.t;
  f.q = v.q;
  f.fx = static_cast<float>(f.x) / 16.0f;
  f.fy = static_cast<float>(f.y) / 16.0f;
  return f;
}

// Unlike plane(), the gradients here are per whole pixel. The division needs a triangle with area,
// so setupTriangle rejects d == 0 before calling this.
FPlane fplane(float a0, float a1, float a2, const Fixed& p0, const Fixed& p1, const Fixed& p2) {
  const double dx1 = p1.fx - p0.fx, dy1 = p1.fy - p0.fy, dx2 = p2.fx - p0.fx, dy2 = p2.fy - p0.fy;
  const double d = dx1 * dy2 - dx2 * dy1;
  const double n1 = static_cast<double>(a1) - a0, n2 = static_cast<double>(a2) - a0;
  return FPlane{a0, static_cast<float>((n1 * dy2 - n2 * dy1) / d), static_cast<float>((n2 * dx1 - n1 * dx2) / d)};
}

// The right and bottom ends are exclusive: x from 24 to 40 sixteenths (1.5 to 2.5 pixels) gives
// pixels 1 to 2, stored as 1 and 3.
Rect pixelBounds(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) {
  return Rect{static_cast<int32_t>(floorDiv(minX, 16)), static_cast<int32_t>(floorDiv(minY, 16)),
              static_cast<int32_t>(floorDiv(maxX, 16)) + 1, static_cast<int32_t>(floorDiv(maxY, 16)) + 1};
}

}  // namespace

// A field added to DrawState must be compared here too, or two different states would count as
// equal. `texture` is an index into a batch's textures, so equality means something only between
// states of one batch.
bool DrawState::operator==(const DrawState& o) const {
  return texFunc == o.texFunc && texture == o.texture && blending == o.blending && blend == o.blend &&
         zTest == o.zTest && zWrite == o.zWrite && fog == o.fog && std::memcmp(fogColor, o.fogColor, 3) == 0 &&
         dither == o.dither && dimx == o.dimx && alphaTest == o.alphaTest && alphaTestMethod == o.alphaTestMethod &&
         alphaRef == o.alphaRef && alphaFail == o.alphaFail;
}

// A dropped triangle leaves the batch untouched, as both lists are appended to only at the end.
// The batch's target must be set beforehand, because the bounds are cut to its viewport.
void setupTriangle(Batch& batch, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                   const float* flat, uint32_t cull, uint32_t state) {
  if (!finiteVertex(a) || !finiteVertex(b) || !finiteVertex(c)) return;
  Fixed p[3] = {toFixed(a, flat), toFixed(b, flat), toFixed(c, flat)};
  int64_t dx1 = p[1].x - p[0].x, dy1 = p[1].y - p[0].y, dx2 = p[2].x - p[0].x, dy2 = p[2].y - p[0].y;
  int64_t d = dx1 * dy2 - dx2 * dy1;
  // d is twice the signed area; at zero the rounded corners lie on one line and the planes would
  // divide by zero.
  if (d == 0) return;
  // Front faces turn counter-clockwise in the picture: clockwise in pixel
  // coordinates, whose y runs down (d < 0).
  if ((cull == rwCULLMODECULLBACK && d > 0) || (cull == rwCULLMODECULLFRONT && d < 0)) return;
  // Swapping two corners makes d positive, so the inside is the positive side of all three edges
  // and one rule serves both windings. The offsets must be taken again, since the planes below use
  // them with the new order.
  if (d < 0) {
    const Fixed swap = p[1];
    p[1] = p[2];
    p[2] = swap;
    dx1 = p[1].x - p[0].x;
    dy1 = p[1].y - p[0].y;
    dx2 = p[2].x - p[0].x;
    dy2 = p[2].y - p[0].y;
    d = -d;
  }
  Triangle tri;
  int32_t minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (int i = 1; i < 3; ++i) {
    minX = p[i].x < minX ? p[i].x : minX;
    maxX = p[i].x > maxX ? p[i].x : maxX;
    minY = p[i].y < minY ? p[i].y : minY;
    maxY = p[i].y > maxY ? p[i].y : maxY;
  }
  tri.bounds = intersect(pixelBounds(minX, minY, maxX, maxY), batch.target.viewport);
  if (tri.bounds.empty()) return;
  tri.topLeft = 0;
  for (int i = 0; i < 3; ++i) {
    const Fixed& from = p[i];
    const Fixed& to = p[(i + 1) % 3];
    // Edge i is ea * x + eb * y + ec: zero on the line and positive inside. For corners (0, 0),
    // (160, 0), (0, 160) the first edge has ea 0 and eb 160, giving 25600 at the third corner,
    // which equals d.
    tri.ea[i] = static_cast<int64_t>(from.y) - to.y;
    tri.eb[i] = static_cast<int64_t>(to.x) - from.x;
    tri.ec[i] = -(tri.ea[i] * from.x + tri.eb[i] * from.y);
    // A left edge grows to the right (ea > 0); a top edge is level with the inside below it. Two
    // triangles sharing an edge walk it in opposite directions, so the signs flip and exactly one
    // of them owns the pixels centred on it.
    if (tri.ea[i] > 0 || (tri.ea[i] == 0 && tri.eb[i] > 0)) tri.topLeft |= static_cast<uint8_t>(1 << i);
  }
  tri.x0 = p[0].x;
  tri.y0 = p[0].y;
  for (int ch = 0; ch < kChannels; ++ch)
    tri.color[ch] = flat && ch != kFog ? flatPlane(p[0].c[ch])
                                       : plane(p[0].c[ch], p[1].c[ch], p[2].c[ch], dx1, dy1, dx2, dy2, d);
  tri.z = plane(p[0].z, p[1].z, p[2].z, dx1, dy1, dx2, dy2, d);
  tri.s = fplane(p[0].s, p[1].s, p[2].s, p[0], p[1], p[2]);
  tri.t = fplane(p[0].t, p[1].t, p[2].t, p[0], p[1], p[2]);
  tri.q = fplane(p[0].q, p[1].q, p[2].q, p[0], p[1], p[2]);
  tri.fx0 = p[0].fx;
  tri.fy0 = p[0].fy;
  tri.state = state;
  // The index is the list's size before the push below, so the reference must be added first.
  // `order` keeps the sequence across all kinds of primitive.
  batch.order.push_back(PrimRef{PrimKind::Triangle, static_cast<uint32_t>(batch.triangles.size())});
  batch.triangles.push_back(tri);
}

void setupLine(Batch& batch, const ScreenVertex& a, const ScreenVertex& b, const float* flat, uint32_t state) {
  if (!finiteVertex(a) || !finiteVertex(b)) return;
  const Fixed p0 = toFixed(a, flat), p1 = toFixed(b, flat);
  // Ends that round to the same sixteenth leave no direction to step along, so nothing is drawn.
  if (p0.x == p1.x && p0.y == p1.y) return;
  Line line;
  line.bounds = intersect(pixelBounds(p0.x < p1.x ? p0.x : p1.x, p0.y < p1.y ? p0.y : p1.y, p0.x > p1.x ? p0.x : p1.x,
                                      p0.y > p1.y ? p0.y : p1.y),
                          batch.target.viewport);
  if (line.bounds.empty()) return;
  line.x0 = p0.x;
  line.y0 = p0.y;
  line.x1 = p1.x;
  line.y1 = p1.y;
  for (int ch = 0; ch < kChannels; ++ch) {
    line.c0[ch] = p0.c[ch];
    line.c1[ch] = p1.c[ch];
  }
  line.z0 = p0.z;
  line.z1 = p1.z;
  line.s0 = p0.s;
  line.t0 = p0.t;
  line.q0 = p0.q;
  line.s1 = p1.s;
  line.t1 = p1.t;
  line.q1 = p1.q;
  line.state = state;
  batch.order.push_back(PrimRef{PrimKind::Line, static_cast<uint32_t>(batch.lines.size())});
  batch.lines.push_back(line);
}

void setupPoint(Batch& batch, const ScreenVertex& a, uint32_t state) {
  if (!finiteVertex(a)) return;
  const Fixed p = toFixed(a, nullptr);
  Point point;
  // The point was rounded to sixteenths first, so x = 2.97 becomes 48 and lands in pixel 3, not 2.
  point.x = static_cast<int32_t>(floorDiv(p.x, 16));
  point.y = static_cast<int32_t>(floorDiv(p.y, 16));
  const Rect& v = batch.target.viewport;
  if (point.x < v.x0 || point.x >= v.x1 || point.y < v.y0 || point.y >= v.y1) return;
  for (int ch = 0; ch < kChannels; ++ch) point.c[ch] = p.c[ch];
  point.z = p.z;
  point.s = p.s;
  point.t = p.t;
  point.q = p.q;
  point.state = state;
  batch.order.push_back(PrimRef{PrimKind::Point, static_cast<uint32_t>(batch.points.size())});
  batch.points.push_back(point);
}

// ---- the batch ---------------------------------------------------------------------------------
void Batch::reset() {
  // tileX0 and tileY0 keep their old values; bin() sets them before it uses them.
  target = Target();
  states.clear();
  textures.clear();
  masks.clear();
  maskBits.clear();
  triangles.clear();
  lines.clear();
  points.clear();
  clears.clear();
  blits.clear();
  order.clear();
  tilesAcross = tilesDown = 0;
  tileStart.clear();
  tilePrims.clear();
}

Rect Batch::primBounds(const PrimRef& p) const {
  switch (p.kind) {
    case PrimKind::Triangle: return triangles[p.index].bounds;
    case PrimKind::Line: return lines[p.index].bounds;
    case PrimKind::Point: {
      const Point& pt = points[p.index];
      return Rect{pt.x, pt.y, pt.x + 1, pt.y + 1};
    }
    case PrimKind::Clear: return clears[p.index].rect;
    case PrimKind::Blit: return blits[p.index].rect;
  }
  return Rect{0, 0, 0, 0};
}

// A counting sort in two passes. Afterwards the entries of tilePrims from tileStart[t] up to, not
// including, tileStart[t + 1] are tile t's indices into `order`. It must run after the last
// primitive is added.
void Batch::bin() {
  const Rect& v = target.viewport;
  // The grid starts at a multiple of kTileSize at or before the viewport's corner, so tile borders
  // do not shift with the viewport.
  tileX0 = static_cast<int32_t>(floorDiv(v.x0, kTileSize)) * kTileSize;
  tileY0 = static_cast<int32_t>(floorDiv(v.y0, kTileSize)) * kTileSize;
  tilesAcross = v.empty() ? 0 : static_cast<int32_t>(floorDiv(v.x1 - 1 - tileX0, kTileSize)) + 1;
  tilesDown = v.empty() ? 0 : static_cast<int32_t>(floorDiv(v.y1 - 1 - tileY0, kTileSize)) + 1;
  const size_t tiles = static_cast<size_t>(tilesAcross) * static_cast<size_t>(tilesDown);
  // Counts go one slot up, so that the running sum turns them into starts in place; the extra slot
  // ends the last tile.
  tileStart.assign(tiles + 1, 0);
  auto range = [&](const PrimRef& p, int32_t* tx0, int32_t* ty0, int32_t* tx1, int32_t* ty1) {
    // After the cut to the viewport no offset from the grid's origin is negative, so plain
    // division is enough.
    const Rect r = intersect(primBounds(p), v);
    if (r.empty()) return false;
    *tx0 = (r.x0 - tileX0) / kTileSize;
    *ty0 = (r.y0 - tileY0) / kTileSize;
    *tx1 = (r.x1 - 1 - tileX0) / kTileSize;
    *ty1 = (r.y1 - 1 - tileY0) / kTileSize;
    return true;
  };
  int32_t tx0, ty0, tx1, ty1;
  for (const PrimRef& p : order) {
    if (!range(p, &tx0, &ty0, &tx1, &ty1)) continue;
    for (int32_t ty = ty0; ty <= ty1; ++ty)
      for (int32_t tx = tx0; tx <= tx1; ++tx) ++tileStart[static_cast<size_t>(ty * tilesAcross + tx) + 1];
  }
  // Counts of 2, 0 and 3, stored as 0, 2, 0, 3, become 0, 2, 2, 5: the second tile is empty and
  // the third holds entries 2 to 4.
  for (size_t i = 1; i <= tiles; ++i) tileStart[i] += tileStart[i - 1];
  tilePrims.resize(tileStart[tiles]);
  // A copy of the starts serves as write positions, leaving tileStart intact.
  HostVector<uint32_t> fill(tileStart.begin(), tileStart.end() - 1);
  // This pass must visit the same tiles as the counting pass, or entries would spill into a
  // neighbour's range. Going through `order` from the front keeps each tile's primitives in
  // drawing order, on which blending depends.
  for (uint32_t i = 0; i < order.size(); ++i) {
    if (!range(order[i], &tx0, &ty0, &tx1, &ty1)) continue;
    for (int32_t ty = ty0; ty <= ty1; ++ty)
      for (int32_t tx = tx0; tx <= tx1; ++tx) tilePrims[fill[static_cast<size_t>(ty * tilesAcross + tx)]++] = i;
  }
}

}  // namespace rwraster
