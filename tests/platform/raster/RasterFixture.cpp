// Texture rasters for the rasterising device's tests, written in the pixel
// layouts the kit documents (rwcamera.h).
#include <algorithm>

#include "RasterFixture.h"

// Builds the texels and geometry that tests draw. A texture is filled by asking the callback for
// each texel, level by level, and packing the answer for the raster's format; a palettised one
// stores indices while its colours gather in a local list. A failed creation gives null, but a
// level that can't be locked only ends the filling, and the raster is still returned. The cube is
// built face by face from a normal and two axes across it. The caller owns what either returns.
RwRaster* RasterKit::makeTexture(int width, int height, int format,
                                 const std::function<RwRGBA(int, int, int)>& texel) {
  RwRaster* raster = RwRasterCreate(width, height, 0, rwRASTERTYPETEXTURE | format);
  if (!raster) return nullptr;
  const int pixelFormat = format & rwRASTERFORMATPIXELFORMATMASK;
  const bool pal4 = (format & rwRASTERFORMATPAL4) != 0, pal8 = (format & rwRASTERFORMATPAL8) != 0;
  std::vector<RwRGBA> palette;
  // Numbers colours in order of first appearance, with one list for all the levels, since they
  // share a palette.
  auto indexOf = [&](RwRGBA c) {
    for (size_t i = 0; i < palette.size(); ++i)
      if (palette[i] == c) return static_cast<int>(i);
    palette.push_back(c);
    return static_cast<int>(palette.size() - 1);
  };
  for (int level = 0; level < RwRasterGetNumLevels(raster); ++level) {
    RwUInt8* p = RwRasterLock(raster, static_cast<RwUInt8>(level), rwRASTERLOCKWRITE);
    if (!p) break;
    const int w = std::max(1, width >> level), h = std::max(1, height >> level);
    // Rounds a row up to whole bytes: 1 texel of 4 bits gives (4 + 7) / 8 = 1.
    const int stride = (w * RwRasterGetDepth(raster) + 7) / 8;
    for (int y = 0; y < h; ++y) {
      RwUInt8* row = p + y * stride;
      for (int x = 0; x < w; ++x) {
        const RwRGBA c = texel(x, y, level);
        if (pal4) {
          const int i = indexOf(c) & 15;
          // Two texels share a byte, the even x in the low four bits and the odd x in the high
          // four, so each write keeps the other half.
          row[x / 2] = static_cast<RwUInt8>((x & 1) ? (row[x / 2] & 0x0f) | (i << 4) : (row[x / 2] & 0xf0) | i);
        } else if (pal8) {
          row[x] = static_cast<RwUInt8>(indexOf(c));
        } else if (pixelFormat == rwRASTERFORMAT1555) {
          // Red 255, green 128, blue 0, alpha 128 give 31 | 16 << 5 | 0x8000 = 0x821f, stored low
          // byte first.
          const int v = (c.red >> 3) | ((c.green >> 3) << 5) | ((c.blue >> 3) << 10) | (c.alpha >= 128 ? 0x8000 : 0);
          row[x * 2] = static_cast<RwUInt8>(v);
          row[x * 2 + 1] = static_cast<RwUInt8>(v >> 8);
        } else if (pixelFormat == rwRASTERFORMATLUM8) {
          row[x] = c.red;
        } else if (pixelFormat == rwRASTERFORMAT888) {
          row[x * 3] = c.red;
          row[x * 3 + 1] = c.green;
          row[x * 3 + 2] = c.blue;
        } else {
          row[x * 4] = c.red;
          row[x * 4 + 1] = c.green;
          row[x * 4 + 2] = c.blue;
          row[x * 4 + 3] = c.alpha;
        }
      }
    }
    RwRasterUnlock(raster);
  }
  // Comes after the levels because only then is the colour list complete.
  if (pal4 || pal8) {
    RwUInt8* pal = RwRasterLockPalette(raster, rwRASTERLOCKWRITE);
    if (pal) {
      for (size_t i = 0; i < palette.size() && i < (pal4 ? 16u : 256u); ++i) {
        const RwRGBA c = palette[i];
        if (pixelFormat == rwRASTERFORMAT1555) {
          const int v = (c.red >> 3) | ((c.green >> 3) << 5) | ((c.blue >> 3) << 10) | (c.alpha >= 128 ? 0x8000 : 0);
          pal[i * 2] = static_cast<RwUInt8>(v);
          pal[i * 2 + 1] = static_cast<RwUInt8>(v >> 8);
        } else {
          pal[i * 4] = c.red;
          pal[i * 4 + 1] = c.green;
          pal[i * 4 + 2] = c.blue;
          pal[i * 4 + 3] = c.alpha;
        }
      }
      RwRasterUnlockPalette(raster);
    }
  }
  return raster;
}

// Corners aren't shared between faces, as each needs its face's normal: 6 * 4 = 24 vertices.
RpGeometry* RasterKit::makeCube(float half, RwRGBA materialColour, const RwRGBA* prelit) {
  RpGeometry* g = RpGeometryCreate(24, 12, rpGEOMETRYNORMALS | rpGEOMETRYLIGHT | (prelit ? rpGEOMETRYPRELIT : 0));
  RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0));
  RwV3d* n = RpMorphTargetGetVertexNormals(RpGeometryGetMorphTarget(g, 0));
  RpTriangle* t = RpGeometryGetTriangles(g);
  const RwV3d normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int f = 0; f < 6; ++f) {
    const RwV3d nn = normals[f];
    // Two axes across the face: a, and b = n x a.
    const RwV3d a = nn.x != 0 ? RwV3d{0, 1, 0} : RwV3d{1, 0, 0};
    RwV3d b;
    RwV3dCrossProduct(&b, &nn, &a);
    const float s[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int c = 0; c < 4; ++c) {
      // For face 0, n = (1, 0, 0), a = (0, 1, 0) and b = (0, 0, 1), so corner 0 is (1, -1, -1) *
      // half.
      v[f * 4 + c] = RwV3d{(nn.x + a.x * s[c][0] + b.x * s[c][1]) * half, (nn.y + a.y * s[c][0] + b.y * s[c][1]) * half,
                           (nn.z + a.z * s[c][0] + b.z * s[c][1]) * half};
      n[f * 4 + c] = nn;
      if (prelit) RpGeometryGetPreLightColors(g)[f * 4 + c] = *prelit;
    }
    const RwUInt16 o = static_cast<RwUInt16>(f * 4);
    // Counter-clockwise seen from outside: a x b is the normal.
    t[f * 2] = RpTriangle{{o, static_cast<RwUInt16>(o + 1), static_cast<RwUInt16>(o + 2)}, 0};
    t[f * 2 + 1] = RpTriangle{{o, static_cast<RwUInt16>(o + 2), static_cast<RwUInt16>(o + 3)}, 0};
  }
  RpMaterial* m = RpMaterialCreate();
  RpMaterialSetColor(m, &materialColour);
  RpGeometryAddMaterial(g, m);
  // The geometry holds its own reference, so this drops only the one from creation.
  RpMaterialDestroy(m);
  // Must follow the triangle and material writes, as unlocking builds the meshes from them.
  RpGeometryUnlock(g);
  return g;
}
