#include "CollisionWriter.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace collwriter {

namespace {

// Binary tags.
enum : int {
  kVertexList = 1, kVertex = 2, kOctNode = 3, kQuad = 4, kTri = 5, kBox = 6, kOriented = 7, kSphere = 8,
  kPlanarList = 9, kPlanarIndex = 10, kTrigger = 11, kMin = 101, kMax = 102, kPos = 103, kNodeTypeFirst = 301,
  kCenter = 311, kProperties = 601, kTransform = 701, kRadius = 801, kOctNodeCount = 200, kTriCount = 201,
  kQuadCount = 202, kLeafCount = 203,
};

const char* const kNodeTypes[] = {"ROOT", "LUF", "RUF", "LDF", "RDF", "LUB", "RUB", "LDB", "RDB"};

int nodeTypeTag(const std::string& type) {
  for (int i = 0; i < 9; ++i) {
    if (type == kNodeTypes[i]) return kNodeTypeFirst + i;
  }
  return kNodeTypeFirst;
}

// ---- binary ------------------------------------------------------------------------------------

class BinaryOut {
 public:
  void i32(int value) { u32(static_cast<std::uint32_t>(value)); }
  void u32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void f32(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    u32(bits);
  }
  void vec(const Vec3& v) {
    f32(v.x);
    f32(v.y);
    f32(v.z);
  }
  // A section: its byte count is patched in when it ends.
  void begin() {
    m_open.push_back(m_bytes.size());
    u32(0);
  }
  void end() {
    const size_t at = m_open.back();
    m_open.pop_back();
    const std::uint32_t size = static_cast<std::uint32_t>(m_bytes.size() - at - 4);
    for (int i = 0; i < 4; ++i) m_bytes[at + i] = static_cast<std::uint8_t>(size >> (8 * i));
  }
  Bytes take() { return std::move(m_bytes); }

 private:
  Bytes m_bytes;
  std::vector<size_t> m_open;
};

void counts(BinaryOut& out, const Counts& c) {
  out.i32(kOctNodeCount);
  out.i32(c.octNodes);
  out.i32(kTriCount);
  out.i32(c.triangles);
  out.i32(kQuadCount);
  out.i32(c.quads);
  out.i32(kLeafCount);
  out.i32(c.leaves);
}

void vertexList(BinaryOut& out, const std::vector<Vec3>& vertices, const std::optional<int>& announced) {
  out.i32(kVertexList);
  out.i32(announced.value_or(static_cast<int>(vertices.size())));
  out.begin();
  for (const Vec3& v : vertices) {
    out.i32(kVertex);
    out.vec(v);
  }
  out.end();
}

void polygon(BinaryOut& out, const Polygon& p) {
  out.i32(p.vertices.size() == 4 ? kQuad : kTri);
  for (int index : p.vertices) out.i32(index);
  out.u32(p.properties);
  out.f32(p.friction);
}

void node(BinaryOut& out, const Node& n) {
  out.i32(kOctNode);
  out.i32(nodeTypeTag(n.type));
  out.i32(n.number);
  out.begin();
  if (n.min) {
    out.i32(kMin);
    out.vec(*n.min);
  }
  if (n.max) {
    out.i32(kMax);
    out.vec(*n.max);
  }
  if (n.writeCenter && n.min && n.max) {
    out.i32(kCenter);
    out.vec(Vec3{(n.min->x + n.max->x) * 0.5f, (n.min->y + n.max->y) * 0.5f, (n.min->z + n.max->z) * 0.5f});
  }
  for (int index : n.polygons) {
    out.i32(kPlanarIndex);
    out.i32(index);
  }
  for (const Node& child : n.children) node(out, child);
  out.end();
}

void volume(BinaryOut& out, const Volume& v, int tag) {
  out.i32(tag);
  out.begin();
  if (v.position) {
    out.i32(kPos);
    out.vec(*v.position);
  }
  if (v.radius) {
    out.i32(kRadius);
    out.f32(*v.radius);
  }
  if (v.min) {
    out.i32(kMin);
    out.vec(*v.min);
  }
  if (v.max) {
    out.i32(kMax);
    out.vec(*v.max);
  }
  if (v.transform) {
    out.i32(kTransform);
    out.begin();
    for (float f : *v.transform) out.f32(f);
    out.end();
  }
  if (v.properties) {
    out.i32(kProperties);
    out.i32(*v.properties);
  }
  for (const Polygon& p : v.triangles) polygon(out, p);
  for (const Volume& child : v.children) {
    volume(out, child, child.kind == Volume::Sphere ? kSphere : child.kind == Volume::Box ? kBox : kOriented);
  }
  out.end();
}

// ---- text --------------------------------------------------------------------------------------

class TextOut {
 public:
  void word(const std::string& w) {
    if (!m_lineStart) m_text += ' ';
    m_text += w;
    m_lineStart = false;
  }
  void i32(int value) { word(std::to_string(value)); }
  void u32(std::uint32_t value) { word(std::to_string(value)); }
  void f32(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    word(buffer);
  }
  void vec(const Vec3& v) {
    f32(v.x);
    f32(v.y);
    f32(v.z);
  }
  void line() {
    m_text += '\n';
    m_text.append(static_cast<size_t>(m_depth) * 2, ' ');
    m_lineStart = true;
  }
  void begin() {
    word("{");
    ++m_depth;
    line();
  }
  void end() {
    --m_depth;
    // The closing brace on a line of its own, at the outer indentation.
    while (!m_text.empty() && m_text.back() == ' ') m_text.pop_back();
    if (!m_text.empty() && m_text.back() != '\n') m_text += '\n';
    m_text.append(static_cast<size_t>(m_depth) * 2, ' ');
    m_lineStart = true;
    word("}");
    line();
  }
  std::string take() { return std::move(m_text); }

 private:
  std::string m_text;
  int m_depth = 0;
  bool m_lineStart = true;
};

void counts(TextOut& out, const Counts& c) {
  out.word("OCTNODECOUNT");
  out.i32(c.octNodes);
  out.line();
  out.word("CTRICOUNT");
  out.i32(c.triangles);
  out.line();
  out.word("CQUADCOUNT");
  out.i32(c.quads);
  out.line();
  out.word("CLEAFCOUNT");
  out.i32(c.leaves);
  out.line();
}

void vertexList(TextOut& out, const std::vector<Vec3>& vertices, const std::optional<int>& announced) {
  out.word("VERTEXLIST");
  out.i32(announced.value_or(static_cast<int>(vertices.size())));
  out.begin();
  for (const Vec3& v : vertices) {
    out.word("CVTX");
    out.vec(v);
    out.line();
  }
  out.end();
}

void polygon(TextOut& out, const Polygon& p) {
  out.word(p.vertices.size() == 4 ? "CQUAD" : "CTRI");
  for (int index : p.vertices) out.i32(index);
  out.u32(p.properties);
  out.f32(p.friction);
  out.line();
}

void node(TextOut& out, const Node& n) {
  out.word("OCTNODE");
  out.word(n.type);
  out.i32(n.number);
  out.begin();
  if (n.min) {
    out.word("MIN");
    out.vec(*n.min);
    out.line();
  }
  if (n.max) {
    out.word("MAX");
    out.vec(*n.max);
    out.line();
  }
  if (n.writeCenter && n.min && n.max) {
    out.word("CENTER");
    out.vec(Vec3{(n.min->x + n.max->x) * 0.5f, (n.min->y + n.max->y) * 0.5f, (n.min->z + n.max->z) * 0.5f});
    out.line();
  }
  for (int index : n.polygons) {
    out.word("CPLANARINDEX");
    out.i32(index);
    out.line();
  }
  for (const Node& child : n.children) node(out, child);
  out.end();
}

void volume(TextOut& out, const Volume& v, const char* keyword) {
  out.word(keyword);
  out.begin();
  if (v.position) {
    out.word("POS");
    out.vec(*v.position);
    out.line();
  }
  if (v.radius) {
    out.word("RADIUS");
    out.f32(*v.radius);
    out.line();
  }
  if (v.min) {
    out.word("MIN");
    out.vec(*v.min);
    out.line();
  }
  if (v.max) {
    out.word("MAX");
    out.vec(*v.max);
    out.line();
  }
  if (v.transform) {
    out.word("TRANSFORM");
    out.begin();
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) out.f32((*v.transform)[row * 4 + column]);
      out.line();
    }
    out.end();
  }
  if (v.properties) {
    out.word("PROPERTIES");
    out.i32(*v.properties);
    out.line();
  }
  for (const Polygon& p : v.triangles) polygon(out, p);
  for (const Volume& child : v.children) {
    volume(out, child,
           child.kind == Volume::Sphere ? "CSPHERE" : child.kind == Volume::Box ? "CAABBOX" : "CORIENTEDBBOX");
  }
  out.end();
}

const char* rootKeyword(const Volume& v) { return v.kind == Volume::Box ? "CAABBOX" : "CSPHERE"; }
int rootTag(const Volume& v) { return v.kind == Volume::Box ? kBox : kSphere; }

// ---- the octree builder ---------------------------------------------------------------------------

struct Bounds {
  Vec3 lo, hi;
};

Bounds boundsOf(const Zone& zone, const Polygon& p) {
  Bounds b{zone.vertices[p.vertices[0]], zone.vertices[p.vertices[0]]};
  for (int index : p.vertices) {
    const Vec3& v = zone.vertices[index];
    b.lo = Vec3{std::fmin(b.lo.x, v.x), std::fmin(b.lo.y, v.y), std::fmin(b.lo.z, v.z)};
    b.hi = Vec3{std::fmax(b.hi.x, v.x), std::fmax(b.hi.y, v.y), std::fmax(b.hi.z, v.z)};
  }
  return b;
}

bool overlapsAxis(float plo, float phi, float blo, float bhi) {
  if (plo == phi) return blo <= plo && plo <= bhi;
  return plo < bhi && phi > blo;
}

bool overlaps(const Bounds& p, const Bounds& box) {
  return overlapsAxis(p.lo.x, p.hi.x, box.lo.x, box.hi.x) && overlapsAxis(p.lo.y, p.hi.y, box.lo.y, box.hi.y) &&
         overlapsAxis(p.lo.z, p.hi.z, box.lo.z, box.hi.z);
}

void subdivide(const Zone& zone, Node& n, const std::vector<int>& candidates, int maxPolygons, int depth,
               Counts& c) {
  const Bounds box{*n.min, *n.max};
  std::vector<int> inside;
  for (int index : candidates) {
    if (overlaps(boundsOf(zone, zone.polygons[index]), box)) inside.push_back(index);
  }
  ++c.octNodes;
  if (depth <= 1 || static_cast<int>(inside.size()) <= maxPolygons) {
    n.polygons = inside;
    ++c.leaves;
    return;
  }
  const Vec3 mid{(box.lo.x + box.hi.x) * 0.5f, (box.lo.y + box.hi.y) * 0.5f, (box.lo.z + box.hi.z) * 0.5f};
  // Octant k of LUF, RUF, LDF, RDF, LUB, RUB, LDB, RDB: L/R low/high x,
  // U/D high/low y, F/B low/high z.
  for (int k = 0; k < 8; ++k) {
    const bool right = (k & 1) != 0;
    const bool down = (k & 2) != 0;
    const bool back = (k & 4) != 0;
    Node child;
    child.type = kNodeTypes[1 + k];
    child.number = k;
    child.min = Vec3{right ? mid.x : box.lo.x, down ? box.lo.y : mid.y, back ? mid.z : box.lo.z};
    child.max = Vec3{right ? box.hi.x : mid.x, down ? mid.y : box.hi.y, back ? box.hi.z : mid.z};
    bool any = false;
    for (int index : inside) any = any || overlaps(boundsOf(zone, zone.polygons[index]), Bounds{*child.min, *child.max});
    if (!any) continue;
    subdivide(zone, child, inside, maxPolygons, depth - 1, c);
    n.children.push_back(std::move(child));
  }
}

Polygon quad(int a, int b, int c, int d, std::uint32_t properties, float friction) {
  return Polygon{{a, b, c, d}, properties, friction};
}

// ---- rooms ------------------------------------------------------------------------------------------
// Quads of four new vertices each; (b - a) x (c - a) is the normal.

constexpr std::uint32_t kFloor = 1, kWall = 2;

void addQuad(Zone& zone, Vec3 a, Vec3 b, Vec3 c, Vec3 d, std::uint32_t properties, float friction) {
  const int base = static_cast<int>(zone.vertices.size());
  for (const Vec3& v : {a, b, c, d}) zone.vertices.push_back(v);
  zone.polygons.push_back(quad(base, base + 1, base + 2, base + 3, properties, friction));
}
// A floor from (x0, z0) to (x1, z1) at height y, facing up.
void addFloor(Zone& zone, float x0, float z0, float x1, float z1, float y) {
  addQuad(zone, Vec3{x0, y, z0}, Vec3{x0, y, z1}, Vec3{x1, y, z1}, Vec3{x1, y, z0}, kFloor, 0.8f);
}
// A ceiling over the same, facing down.
void addCeiling(Zone& zone, float x0, float z0, float x1, float z1, float y) {
  addQuad(zone, Vec3{x0, y, z0}, Vec3{x1, y, z0}, Vec3{x1, y, z1}, Vec3{x0, y, z1}, kWall, 0.3f);
}
// A wall in the plane x = x0 from z0 to z1 and y0 to y1, facing +x (east)
// or -x.
void addWallX(Zone& zone, float x0, float z0, float z1, float y0, float y1, bool east) {
  if (east)
    addQuad(zone, Vec3{x0, y0, z0}, Vec3{x0, y1, z0}, Vec3{x0, y1, z1}, Vec3{x0, y0, z1}, kWall, 0.3f);
  else
    addQuad(zone, Vec3{x0, y0, z0}, Vec3{x0, y0, z1}, Vec3{x0, y1, z1}, Vec3{x0, y1, z0}, kWall, 0.3f);
}
// A wall in the plane z = z0 from x0 to x1 and y0 to y1, facing +z (north)
// or -z.
void addWallZ(Zone& zone, float z0, float x0, float x1, float y0, float y1, bool north) {
  if (north)
    addQuad(zone, Vec3{x1, y0, z0}, Vec3{x1, y1, z0}, Vec3{x0, y1, z0}, Vec3{x0, y0, z0}, kWall, 0.3f);
  else
    addQuad(zone, Vec3{x0, y0, z0}, Vec3{x0, y1, z0}, Vec3{x1, y1, z0}, Vec3{x1, y0, z0}, kWall, 0.3f);
}
// A room from (x0, z0) to (x1, z1): the floor and four walls facing in.
void addRoom(Zone& zone, float x0, float z0, float x1, float z1, float floorY, float wallTop) {
  addFloor(zone, x0, z0, x1, z1, floorY);
  addWallX(zone, x0, z0, z1, floorY, wallTop, true);
  addWallX(zone, x1, z0, z1, floorY, wallTop, false);
  addWallZ(zone, z0, x0, x1, floorY, wallTop, true);
  addWallZ(zone, z1, x0, x1, floorY, wallTop, false);
}

Polygon triangle(int a, int b, int c, std::uint32_t properties, float friction) {
  return Polygon{{a, b, c}, properties, friction};
}

// A solid block from (x0, y0, z0) to (x1, y1, z1): its top facing up (8)
// and its four sides facing out (2); no bottom.
void addBlock(Zone& zone, float x0, float y0, float z0, float x1, float y1, float z1) {
  addQuad(zone, Vec3{x0, y1, z0}, Vec3{x0, y1, z1}, Vec3{x1, y1, z1}, Vec3{x1, y1, z0}, 8, 0.8f);
  addWallX(zone, x0, z0, z1, y0, y1, false);
  addWallX(zone, x1, z0, z1, y0, y1, true);
  addWallZ(zone, z0, x0, x1, y0, y1, false);
  addWallZ(zone, z1, x0, x1, y0, y1, true);
}

}  // namespace

Bytes binary(const Zone& zone) {
  BinaryOut out;
  if (zone.counts) counts(out, *zone.counts);
  vertexList(out, zone.vertices, zone.announcedVertices);
  out.i32(kPlanarList);
  out.i32(zone.announcedPolygons.value_or(static_cast<int>(zone.polygons.size())));
  out.begin();
  for (const Polygon& p : zone.polygons) polygon(out, p);
  out.end();
  if (zone.root) node(out, *zone.root);
  return out.take();
}

Bytes binary(const Entity& entity) {
  BinaryOut out;
  if (entity.counts) counts(out, *entity.counts);
  if (entity.vertexList) vertexList(out, entity.vertices, entity.announcedVertices);
  if (entity.root) volume(out, *entity.root, rootTag(*entity.root));
  if (entity.trigger) volume(out, *entity.trigger, kTrigger);
  return out.take();
}

std::string text(const Zone& zone) {
  TextOut out;
  if (zone.counts) counts(out, *zone.counts);
  vertexList(out, zone.vertices, zone.announcedVertices);
  out.word("PLANARLIST");
  out.i32(zone.announcedPolygons.value_or(static_cast<int>(zone.polygons.size())));
  out.begin();
  for (const Polygon& p : zone.polygons) polygon(out, p);
  out.end();
  if (zone.root) node(out, *zone.root);
  return out.take();
}

std::string text(const Entity& entity) {
  TextOut out;
  if (entity.counts) counts(out, *entity.counts);
  if (entity.vertexList) vertexList(out, entity.vertices, entity.announcedVertices);
  if (entity.root) volume(out, *entity.root, rootKeyword(*entity.root));
  if (entity.trigger) volume(out, *entity.trigger, "TSPHERE");
  return out.take();
}

Volume sphere(Vec3 position, float radius) {
  Volume v;
  v.kind = Volume::Sphere;
  v.position = position;
  v.radius = radius;
  return v;
}

Volume box(Vec3 min, Vec3 max) {
  Volume v;
  v.kind = Volume::Box;
  v.min = min;
  v.max = max;
  return v;
}

Volume orientedBox(Vec3 centre, Vec3 half, float c, float s) {
  Volume v;
  v.kind = Volume::Oriented;
  v.transform = std::array<float, 16>{c * half.x, 0.0f,   -s * half.x, 0.0f,  // side
                                      0.0f,       half.y, 0.0f,        0.0f,  // up
                                      s * half.z, 0.0f,   c * half.z,  0.0f,  // forward
                                      centre.x,   centre.y, centre.z,  1.0f};
  return v;
}

void buildOctreeParts(Zone& zone, const std::vector<std::pair<Vec3, Vec3>>& parts, int maxPolygons, int depth) {
  Counts c;
  for (const Polygon& p : zone.polygons) (p.vertices.size() == 4 ? c.quads : c.triangles) += 1;
  Node root;
  root.type = "ROOT";
  Vec3 lo = parts.front().first, hi = parts.front().second;
  for (const auto& part : parts) {
    lo = Vec3{std::fmin(lo.x, part.first.x), std::fmin(lo.y, part.first.y), std::fmin(lo.z, part.first.z)};
    hi = Vec3{std::fmax(hi.x, part.second.x), std::fmax(hi.y, part.second.y), std::fmax(hi.z, part.second.z)};
  }
  root.min = lo;
  root.max = hi;
  ++c.octNodes;
  std::vector<int> all;
  for (int i = 0; i < static_cast<int>(zone.polygons.size()); ++i) all.push_back(i);
  for (size_t k = 0; k < parts.size(); ++k) {
    Node child;
    child.type = kNodeTypes[1 + (k % 8)];
    child.number = static_cast<int>(k);
    child.min = parts[k].first;
    child.max = parts[k].second;
    subdivide(zone, child, all, maxPolygons, depth, c);
    root.children.push_back(std::move(child));
  }
  zone.root = std::move(root);
  zone.counts = c;
}

void buildOctree(Zone& zone, Vec3 min, Vec3 max, int maxPolygons, int depth) {
  Counts c;
  for (const Polygon& p : zone.polygons) (p.vertices.size() == 4 ? c.quads : c.triangles) += 1;
  Node root;
  root.type = "ROOT";
  root.min = min;
  root.max = max;
  std::vector<int> all;
  for (int i = 0; i < static_cast<int>(zone.polygons.size()); ++i) all.push_back(i);
  subdivide(zone, root, all, maxPolygons, depth, c);
  zone.root = std::move(root);
  zone.counts = c;
}

namespace {

// The hall's annex, west of it through the opening in the west wall: a
// room (x -1800 to -1000, z -1000 to -200) with a pillar in it and a door
// north into the storeroom (a zone of its own), and a
// narrow dead end leaving it westward (x -2300 to -1800, z -1000 to -700)
// that turns north into a roofed pocket (x -2300 to -2000, z -700 to
// -400). All walls 400 high; the room's side of the hall's west wall
// stands 1 unit west of it.
void addAnnex(Zone& zone) {
  // The room.
  addFloor(zone, -1800.0f, -1000.0f, -1000.0f, -200.0f, 0.0f);
  addWallZ(zone, -1000.0f, -1800.0f, -1000.0f, 0.0f, 400.0f, true);
  // The north wall leaves a door (x -1450 to -1350) into the storeroom.
  addWallZ(zone, -200.0f, -1800.0f, -1450.0f, 0.0f, 400.0f, false);
  addWallZ(zone, -200.0f, -1350.0f, -1000.0f, 0.0f, 400.0f, false);
  addWallX(zone, -1001.0f, -700.0f, -200.0f, 0.0f, 400.0f, false);
  addWallX(zone, -1800.0f, -700.0f, -200.0f, 0.0f, 400.0f, true);
  // The pillar, 100 square, its faces out.
  addWallX(zone, -1450.0f, -650.0f, -550.0f, 0.0f, 400.0f, false);
  addWallX(zone, -1350.0f, -650.0f, -550.0f, 0.0f, 400.0f, true);
  addWallZ(zone, -650.0f, -1450.0f, -1350.0f, 0.0f, 400.0f, false);
  addWallZ(zone, -550.0f, -1450.0f, -1350.0f, 0.0f, 400.0f, true);
  // The dead end: west, then north under a roof.
  addFloor(zone, -2300.0f, -1000.0f, -1800.0f, -700.0f, 0.0f);
  addWallZ(zone, -1000.0f, -2300.0f, -1800.0f, 0.0f, 400.0f, true);
  addWallZ(zone, -700.0f, -2000.0f, -1800.0f, 0.0f, 400.0f, false);
  addWallX(zone, -2300.0f, -1000.0f, -700.0f, 0.0f, 400.0f, true);
  addFloor(zone, -2300.0f, -700.0f, -2000.0f, -400.0f, 0.0f);
  addWallX(zone, -2300.0f, -700.0f, -400.0f, 0.0f, 400.0f, true);
  addWallX(zone, -2000.0f, -700.0f, -400.0f, 0.0f, 400.0f, false);
  addWallZ(zone, -400.0f, -2300.0f, -2000.0f, 0.0f, 400.0f, false);
  addCeiling(zone, -2300.0f, -700.0f, -2000.0f, -400.0f, 250.0f);
}

}  // namespace

Zone demoHall() {
  Zone zone;
  // The floor grid: vertex 5 i + j at x = -1000 + 500 i, z = -1000 + 500 j.
  for (int i = 0; i <= 4; ++i) {
    for (int j = 0; j <= 4; ++j) zone.vertices.push_back(Vec3{-1000.0f + 500.0f * i, 0.0f, -1000.0f + 500.0f * j});
  }
  auto grid = [](int i, int j) { return 5 * i + j; };
  // Floor quads, (x0, z0), (x0, z1), (x1, z1), (x1, z0): the normal is +y.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) zone.polygons.push_back(quad(grid(i, j), grid(i, j + 1), grid(i + 1, j + 1), grid(i + 1, j), 1, 0.8f));
  }
  // The wall tops above the four floor corners.
  const int top = static_cast<int>(zone.vertices.size());
  zone.vertices.push_back(Vec3{-1000.0f, 400.0f, -1000.0f});  // top + 0 above grid(0, 0)
  zone.vertices.push_back(Vec3{-1000.0f, 400.0f, 1000.0f});   // top + 1 above grid(0, 4)
  zone.vertices.push_back(Vec3{1000.0f, 400.0f, 1000.0f});    // top + 2 above grid(4, 4)
  zone.vertices.push_back(Vec3{1000.0f, 400.0f, -1000.0f});   // top + 3 above grid(4, 0)
  // Walls facing into the hall: west (+x), east (-x), south (+z), north (-z).
  // The west wall leaves an opening from z -1000 to -700 into the annex.
  const int gap = static_cast<int>(zone.vertices.size());
  zone.vertices.push_back(Vec3{-1000.0f, 0.0f, -700.0f});    // gap + 0
  zone.vertices.push_back(Vec3{-1000.0f, 400.0f, -700.0f});  // gap + 1
  zone.polygons.push_back(quad(gap + 0, gap + 1, top + 1, grid(0, 4), 2, 0.3f));
  zone.polygons.push_back(quad(grid(4, 4), top + 2, top + 3, grid(4, 0), 2, 0.3f));
  zone.polygons.push_back(quad(grid(4, 0), top + 3, top + 0, grid(0, 0), 2, 0.3f));
  zone.polygons.push_back(quad(grid(0, 4), top + 1, top + 2, grid(4, 4), 2, 0.3f));
  // The ramp from z 100 on the floor up to the platform's front edge at
  // z 500, and the platform x 500..900, z 500..900, 100 high.
  const int r = static_cast<int>(zone.vertices.size());
  zone.vertices.push_back(Vec3{500.0f, 0.0f, 100.0f});    // r + 0 ramp foot, west
  zone.vertices.push_back(Vec3{900.0f, 0.0f, 100.0f});    // r + 1 ramp foot, east
  zone.vertices.push_back(Vec3{500.0f, 100.0f, 500.0f});  // r + 2 platform top corners
  zone.vertices.push_back(Vec3{900.0f, 100.0f, 500.0f});  // r + 3
  zone.vertices.push_back(Vec3{900.0f, 100.0f, 900.0f});  // r + 4
  zone.vertices.push_back(Vec3{500.0f, 100.0f, 900.0f});  // r + 5
  zone.vertices.push_back(Vec3{500.0f, 0.0f, 500.0f});    // r + 6 platform feet
  zone.vertices.push_back(Vec3{500.0f, 0.0f, 900.0f});    // r + 7
  zone.vertices.push_back(Vec3{900.0f, 0.0f, 900.0f});    // r + 8
  zone.vertices.push_back(Vec3{900.0f, 0.0f, 500.0f});    // r + 9
  zone.polygons.push_back(triangle(r + 0, r + 2, r + 3, 4, 0.6f));
  zone.polygons.push_back(triangle(r + 0, r + 3, r + 1, 4, 0.6f));
  zone.polygons.push_back(quad(r + 2, r + 5, r + 4, r + 3, 8, 0.8f));  // top, +y
  zone.polygons.push_back(quad(r + 7, r + 5, r + 2, r + 6, 8, 0.8f));  // west side, -x
  zone.polygons.push_back(quad(r + 9, r + 3, r + 4, r + 8, 8, 0.8f));  // east side, +x
  zone.polygons.push_back(quad(r + 8, r + 4, r + 5, r + 7, 8, 0.8f));  // north side, +z
  addAnnex(zone);
  // The hall's own octree as before, beside the annex's.
  buildOctreeParts(zone,
                   {{Vec3{-1000.0f, 0.0f, -1000.0f}, Vec3{1000.0f, 400.0f, 1000.0f}},
                    {Vec3{-2300.0f, 0.0f, -1000.0f}, Vec3{-1000.0f, 400.0f, -200.0f}}},
                   4, 3);
  return zone;
}

Zone demoOffice() {
  Zone zone;
  auto vertex = [&zone](float x, float y, float z) {
    zone.vertices.push_back(Vec3{x, y, z});
    return static_cast<int>(zone.vertices.size()) - 1;
  };
  // Floor corners (the lower half), the step's top corners, the wall feet
  // at the far end and the wall tops.
  const int f0 = vertex(1000.0f, 0.0f, -400.0f), f1 = vertex(1000.0f, 0.0f, 400.0f);
  const int f2 = vertex(1400.0f, 0.0f, 400.0f), f3 = vertex(1400.0f, 0.0f, -400.0f);
  const int s0 = vertex(1400.0f, 50.0f, -400.0f), s1 = vertex(1400.0f, 50.0f, 400.0f);
  const int s2 = vertex(1800.0f, 50.0f, 400.0f), s3 = vertex(1800.0f, 50.0f, -400.0f);
  const int b2 = vertex(1800.0f, 0.0f, 400.0f), b3 = vertex(1800.0f, 0.0f, -400.0f);
  const int t0 = vertex(1000.0f, 300.0f, -400.0f), t1 = vertex(1000.0f, 300.0f, 400.0f);
  const int t2 = vertex(1800.0f, 300.0f, 400.0f), t3 = vertex(1800.0f, 300.0f, -400.0f);
  zone.polygons.push_back(quad(f0, f1, f2, f3, 1, 0.8f));  // floor, +y
  zone.polygons.push_back(quad(s0, s1, s2, s3, 8, 0.8f));  // step top, +y
  zone.polygons.push_back(quad(f2, s1, s0, f3, 8, 0.8f));  // step riser, -x
  zone.polygons.push_back(quad(f0, t0, t1, f1, 2, 0.3f));  // west wall, +x
  zone.polygons.push_back(quad(b2, t2, t3, b3, 2, 0.3f));  // east wall, -x
  zone.polygons.push_back(quad(b3, t3, t0, f0, 2, 0.3f));  // south wall, +z
  zone.polygons.push_back(quad(f1, t1, t2, b2, 2, 0.3f));  // north wall, -z
  buildOctree(zone, Vec3{1000.0f, 0.0f, -400.0f}, Vec3{1800.0f, 300.0f, 400.0f}, 4, 3);
  return zone;
}

Zone demoStoreroom() {
  Zone zone;
  // The room, its south wall standing 1 unit north of the annex's and
  // leaving the same door.
  addFloor(zone, -1600.0f, -200.0f, -1200.0f, 200.0f, 0.0f);
  addWallX(zone, -1600.0f, -200.0f, 200.0f, 0.0f, 400.0f, true);
  addWallX(zone, -1200.0f, -200.0f, 200.0f, 0.0f, 400.0f, false);
  addWallZ(zone, 200.0f, -1600.0f, -1200.0f, 0.0f, 400.0f, false);
  addWallZ(zone, -199.0f, -1600.0f, -1450.0f, 0.0f, 400.0f, true);
  addWallZ(zone, -199.0f, -1350.0f, -1200.0f, 0.0f, 400.0f, true);
  buildOctree(zone, Vec3{-1600.0f, 0.0f, -200.0f}, Vec3{-1200.0f, 400.0f, 200.0f}, 4, 2);
  return zone;
}

Zone demoArena() {
  Zone zone;
  // The floor in four quads, a fence 60 high facing in.
  addFloor(zone, -700.0f, -700.0f, 0.0f, 0.0f, 0.0f);
  addFloor(zone, -700.0f, 0.0f, 0.0f, 700.0f, 0.0f);
  addFloor(zone, 0.0f, -700.0f, 700.0f, 0.0f, 0.0f);
  addFloor(zone, 0.0f, 0.0f, 700.0f, 700.0f, 0.0f);
  addWallX(zone, -700.0f, -700.0f, 700.0f, 0.0f, 60.0f, true);
  addWallX(zone, 700.0f, -700.0f, 700.0f, 0.0f, 60.0f, false);
  addWallZ(zone, -700.0f, -700.0f, 700.0f, 0.0f, 60.0f, true);
  addWallZ(zone, 700.0f, -700.0f, 700.0f, 0.0f, 60.0f, false);
  buildOctree(zone, Vec3{-700.0f, 0.0f, -700.0f}, Vec3{700.0f, 60.0f, 700.0f}, 4, 2);
  return zone;
}

Zone demoPit() {
  Zone zone;
  addRoom(zone, -1500.0f, -1500.0f, 1500.0f, 1500.0f, -1300.0f, 0.0f);
  buildOctree(zone, Vec3{-1500.0f, -1300.0f, -1500.0f}, Vec3{1500.0f, 0.0f, 1500.0f}, 4, 2);
  return zone;
}

Zone demoGarage() {
  Zone zone;
  addRoom(zone, -800.0f, -600.0f, 800.0f, 600.0f, 0.0f, 300.0f);
  addCeiling(zone, -800.0f, -600.0f, 800.0f, 600.0f, 300.0f);
  // The cars: a body, then its cabin standing on it.
  for (const float west : {-560.0f, 360.0f}) {
    addBlock(zone, west, 0.0f, 60.0f, west + 200.0f, 80.0f, 480.0f);
    addBlock(zone, west + 20.0f, 80.0f, 160.0f, west + 180.0f, 150.0f, 380.0f);
  }
  buildOctree(zone, Vec3{-800.0f, 0.0f, -600.0f}, Vec3{800.0f, 300.0f, 600.0f}, 4, 2);
  return zone;
}

Entity demoQuimble() {
  Entity entity;
  Volume body = sphere(Vec3{0.0f, 50.0f, 0.0f}, 50.0f);
  body.children.push_back(sphere(Vec3{0.0f, 25.0f, 0.0f}, 25.0f));
  body.children.push_back(sphere(Vec3{0.0f, 75.0f, 0.0f}, 25.0f));
  entity.root = body;
  entity.trigger = sphere(Vec3{0.0f, 50.0f, 0.0f}, 100.0f);
  return entity;
}

Entity demoCrate() {
  Entity entity;
  entity.vertices = {Vec3{-50.0f, 100.0f, -50.0f}, Vec3{-50.0f, 100.0f, 50.0f}, Vec3{50.0f, 100.0f, 50.0f},
                     Vec3{50.0f, 100.0f, -50.0f}};
  Volume crate = box(Vec3{-50.0f, 0.0f, -50.0f}, Vec3{50.0f, 100.0f, 50.0f});
  crate.properties = 16;
  // The top, facing up.
  crate.triangles.push_back(triangle(0, 1, 2, 16, 0.5f));
  crate.triangles.push_back(triangle(0, 2, 3, 16, 0.5f));
  entity.root = crate;
  return entity;
}

Entity demoLamp() {
  Entity entity;
  Volume lamp = sphere(Vec3{0.0f, 60.0f, 0.0f}, 60.0f);
  // Turned 45 degrees about y.
  Volume post = orientedBox(Vec3{0.0f, 55.0f, 0.0f}, Vec3{10.0f, 55.0f, 10.0f}, 0.707106781f, 0.707106781f);
  post.properties = 32;
  lamp.children.push_back(post);
  entity.root = lamp;
  entity.trigger = sphere(Vec3{0.0f, 60.0f, 0.0f}, 150.0f);
  return entity;
}

}  // namespace collwriter
