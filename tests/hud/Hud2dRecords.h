// Reading the 2-D drawing of a frame back in HUD screen units: the texts
// and paths the recorder kept, with their colours, sizes and places on the
// 640 x 480 screen (y upward).
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "RWWrapper.h"
#include "rw2d.h"
#include "rwdevice.h"

namespace hud2d {

struct Text {
  std::string text;
  float u, v;        // the text's start in screen units
  float height;      // the toolkit height it was drawn at (2-D units)
  RwRGBA colour;     // the brush's first corner
  float layerDepth;
  float drawnHeight;  // the height times the transformation's vertical scale (2-D units)
  float drawnWidth;   // the width times its horizontal scale, in screen units
};

struct Path {
  bool fill;
  std::vector<Rt2dPoint> points;  // carried by the path's transformation, in screen units
  RwRGBA colours[4];
  float width;
  float layerDepth;
  bool textured;
};

inline float toU(float x) { return (x - g_winBBox.x) * 640.0f / g_winBBox.w; }
inline float toV(float y) { return (y - g_winBBox.y) * 480.0f / g_winBBox.h; }

inline std::vector<Text> texts(const rwhost::RecorderDevice::Frame& frame) {
  std::vector<Text> out;
  for (const auto& t : frame.texts) {
    const Rt2dPoint p = t.position();
    out.push_back(Text{std::string(frame.text(t)), toU(p.x), toV(p.y), t.height, t.colors[0], t.layerDepth,
                       t.height * t.ctm.d, t.width * t.ctm.a * 640.0f / g_winBBox.w});
  }
  return out;
}

inline std::vector<Path> paths(const rwhost::RecorderDevice::Frame& frame) {
  std::vector<Path> out;
  for (const auto& p : frame.paths) {
    Path path{p.fill, {}, {p.colors[0], p.colors[1], p.colors[2], p.colors[3]}, p.width, p.layerDepth,
              p.textureRaster != nullptr};
    for (uint32_t i = 0; i < p.numPoints; ++i) {
      const Rt2dPoint& q = frame.points[p.firstPoint + i];
      const float x = q.x * p.ctm.a + q.y * p.ctm.c + p.ctm.tx;
      const float y = q.x * p.ctm.b + q.y * p.ctm.d + p.ctm.ty;
      path.points.push_back(Rt2dPoint{toU(x), toV(y)});
    }
    out.push_back(path);
  }
  return out;
}

// The texts drawn with that string.
inline std::vector<Text> textsOf(const rwhost::RecorderDevice::Frame& frame, const std::string& s) {
  std::vector<Text> out;
  for (const Text& t : texts(frame))
    if (t.text == s) out.push_back(t);
  return out;
}

// A path's points in screen units (no transformation).
inline std::vector<Rt2dPoint> pathPoints(const Rt2dPath* path) {
  int n = 0;
  const Rt2dPoint* p = rwhost::rt2dPathPoints(path, &n);
  std::vector<Rt2dPoint> out;
  for (int i = 0; i < n; ++i) out.push_back(Rt2dPoint{p[i].x * 640.0f / g_winBBox.w, p[i].y * 480.0f / g_winBBox.h});
  return out;
}

inline bool sameColour(const RwRGBA& c, int r, int g, int b, int a) {
  return c.red == r && c.green == g && c.blue == b && c.alpha == a;
}

}  // namespace hud2d
