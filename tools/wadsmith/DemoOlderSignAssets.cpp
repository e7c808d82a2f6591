/*
 * Makes the stop and play signs as flat slabs: signFiles gives slab an outline, a thickness and a
 * colour, and slab returns the finished clump bytes. The outlines must be convex and
 * counter-clockwise, because both the fans and the outward normals rely on it.
 */
#include "DemoOlderSignAssets.h"

#include <cmath>
#include <cstdint>

namespace demoolder {
namespace {

struct P {
  float x, y;
};

// A flat slab of the outline (convex, counter-clockwise seen from +z),
// `depth` thick, lit, in one colour: front and back fanned from the first
// corner, a quad per edge.
kitbytes::Bytes slab(const std::vector<P>& outline, float depth, kitbytes::Rgba colour) {
  kitbytes::Geometry g;
  g.flags = kitbytes::kGeometryNormals | kitbytes::kGeometryLight | kitbytes::kGeometryModulateColour;
  g.materials = {{colour, "", ""}};
  const float hz = depth * 0.5f;
  auto vertex = [](float x, float y, float z, float nx, float ny, float nz) {
    kitbytes::Vertex v{x, y, z};
    v.nx = nx;
    v.ny = ny;
    v.nz = nz;
    return v;
  };
  const auto n = static_cast<uint16_t>(outline.size());
  for (float side : {1.0f, -1.0f}) {
    const auto base = static_cast<uint16_t>(g.vertices.size());
    for (const P& p : outline) g.vertices.push_back(vertex(p.x, p.y, side * hz, 0, 0, side));
    for (uint16_t i = 1; i + 1 < n; ++i) {
      // The back uses the same corners in reverse order, so that its triangles face -z.
      if (side > 0)
        g.triangles.push_back({base, static_cast<uint16_t>(base + i), static_cast<uint16_t>(base + i + 1), 0});
      else
        g.triangles.push_back({base, static_cast<uint16_t>(base + i + 1), static_cast<uint16_t>(base + i), 0});
    }
  }
  for (uint16_t i = 0; i < n; ++i) {
    const P& a = outline[i];
    const P& b = outline[(i + 1) % n];
    // The edge's outward normal (the outline runs counter-clockwise).
    float nx = b.y - a.y, ny = a.x - b.x;
    // Neighbouring corners must differ, since an edge of length zero has no direction to
    // normalise. For the square's bottom edge, (-2, -2) to (2, -2), the normal (0, -4) becomes (0,
    // -1), pointing down.
    const float length = std::sqrt(nx * nx + ny * ny);
    nx /= length;
    ny /= length;
    // An edge gets four vertices of its own, because a shared corner could hold only one normal
    // and the rim would lose its flat shading. The square comes to 8 + 16 = 24 vertices and 12
    // triangles.
    const auto base = static_cast<uint16_t>(g.vertices.size());
    g.vertices.push_back(vertex(a.x, a.y, hz, nx, ny, 0));
    g.vertices.push_back(vertex(b.x, b.y, hz, nx, ny, 0));
    g.vertices.push_back(vertex(b.x, b.y, -hz, nx, ny, 0));
    g.vertices.push_back(vertex(a.x, a.y, -hz, nx, ny, 0));
    g.triangles.push_back({base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 1), 0});
    g.triangles.push_back({base, static_cast<uint16_t>(base + 3), static_cast<uint16_t>(base + 2), 0});
  }
  return kitbytes::clump({g});
}

}  // namespace

// The paths name no build's folder, unlike those from overlayFiles and frontEndFiles.
std::vector<std::pair<std::string, kitbytes::Bytes>> signFiles() {
  std::vector<std::pair<std::string, kitbytes::Bytes>> out;
  out.push_back({"fonts/xtra/stopsign.dff",
                 slab({{-2.0f, -2.0f}, {2.0f, -2.0f}, {2.0f, 2.0f}, {-2.0f, 2.0f}}, 0.6f, {220, 40, 40, 255})});
  // The corners run bottom left, right tip, top left, which keeps the triangle counter-clockwise.
  out.push_back(
      {"fonts/xtra/playsign.dff", slab({{-1.8f, -2.2f}, {2.4f, 0.0f}, {-1.8f, 2.2f}}, 0.6f, {60, 200, 70, 255})});
  return out;
}

}  // namespace demoolder
