/*
 * Turns an octree or a collision container into text, with a line for each vertex, polygon, node
 * and volume. The two describe functions write the vertices first and then hand one string down
 * through the recursive helpers, which append to it and indent two spaces per level. Octree nodes
 * refer to polygons by their index in the planar array, which is also the order of the polygon
 * lines above them.
 */
#include "CollisionTestSupport.h"

#include "CollisionBoxOriented.h"
#include "CollisionSphere.h"

namespace colltest {

namespace {

std::string vec(const ZVec3& v) {
  char text[96];
  // Nine significant digits are enough to tell any two different floats apart, so a small change
  // in a value shows in the text.
  std::snprintf(text, sizeof text, "(%.9g %.9g %.9g)", v.x, v.y, v.z);
  return text;
}

// Finds the polygon by address, not by content, so two equal polygons keep separate numbers. One
// that is not in the array gives -1 and prints as "p-1". The octree must have a planar array.
int polygonNumber(const CollisionOctree& octree, const PlanarCollisionPrimitive* p) {
  CollisionOctree::PlanarArray& all = *octree.getPlanarArray();
  for (int i = 0; i < all.size(); ++i) {
    if (all[i] == p) return i;
  }
  return -1;
}

void describeNode(const CollisionOctree& octree, const CollisionOctNode& node, int depth, std::string& out) {
  out += std::string(static_cast<size_t>(depth) * 2, ' ') + "node " + vec(node.getBoundingBox().getMin()) + " " +
         vec(node.getBoundingBox().getMax());
  for (unsigned int i = 0; i < node.getNumPlanarCollisionPrimitives(); ++i)
    out += " p" + std::to_string(polygonNumber(octree, node.getPlanarCollisionPrimitive(i)));
  out += "\n";
  for (unsigned int i = 0; i < node.getNumChildOctNodes(); ++i)
    describeNode(octree, *node.getChildOctNode(i), depth + 1, out);
}

// The vertex count alone picks the cast, and static_cast checks nothing, so only indexed quads and
// indexed triangles may be passed in.
std::string polygon(const PlanarCollisionPrimitive& p) {
  std::string out = p.getNumVertices() == 4 ? "quad" : "tri";
  for (unsigned int i = 0; i < p.getNumVertices(); ++i) {
    const unsigned int index = p.getNumVertices() == 4
                                   ? static_cast<const IndexedCollisionQuad&>(p).getVertexIndex(i)
                                   : static_cast<const IndexedCollisionTriangle&>(p).getVertexIndex(i);
    out += " " + std::to_string(index);
  }
  char text[64];
  std::snprintf(text, sizeof text, " props %u friction %.9g normal ", p.getProperties(), p.getFriction());
  return out + text + vec(p.getNormal());
}

void describeVolume(const HierarchicalCollisionPrimitive& v, int depth, std::string& out) {
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  char text[160];
  // The first matching cast wins, so a new type derived from one of these needs its own test ahead
  // of its base.
  if (auto* s = dynamic_cast<const CollisionSphere*>(&v)) {
    std::snprintf(text, sizeof text, "sphere r %.9g", s->getRadius());
  } else if (auto* b = dynamic_cast<const CollisionBoxAxisAligned*>(&v)) {
    std::snprintf(text, sizeof text, "box half %s", vec(b->getBoundingVector()).c_str());
  } else if (auto* o = dynamic_cast<const CollisionBoxOriented*>(&v)) {
    const ZMatrix4& m = o->getMatrix();
    std::snprintf(text, sizeof text, "oriented half %s side %s up %s", vec(o->getBoundingVector()).c_str(),
                  vec(m.getSideVec()).c_str(), vec(m.getUpVec()).c_str());
  } else {
    // An unknown type still gets its position, properties, polygons and children printed below.
    std::snprintf(text, sizeof text, "volume");
  }
  out += indent + text + " at " + vec(v.getPosition()) + " props " + std::to_string(v.getProperties()) + "\n";
  if (const auto* leaves = v.getPrimitiveList()) {
    // A new iterator already stands on the list's head, so first() is not called.
    for (ZSListIterator<CollisionPrimitive*> it(*leaves); !it.isDone(); it.next())
      out += indent + "  " + polygon(static_cast<const PlanarCollisionPrimitive&>(*it.currentItem())) + "\n";
  }
  // getChild returns null past the last child, which ends the loop.
  for (int i = 0; v.getChild(i); ++i) describeVolume(*v.getChild(i), depth + 1, out);
}

}  // namespace

std::string describe(const CollisionOctree& octree) {
  std::string out;
  // Each part may be null and is then skipped, so an octree with nothing loaded gives an empty
  // string.
  if (auto* vertices = octree.getVertexArray()) {
    for (int i = 0; i < vertices->size(); ++i) out += "vertex " + vec(*(*vertices)[i]) + "\n";
  }
  if (auto* polygons = octree.getPlanarArray()) {
    for (int i = 0; i < polygons->size(); ++i) out += polygon(*(*polygons)[i]) + "\n";
  }
  if (octree.getOctNode()) describeNode(octree, *octree.getOctNode(), 0, out);
  return out;
}

std::string describe(const CollisionContainer& container) {
  std::string out;
  if (auto* vertices = container.getVertexArray()) {
    for (int i = 0; i < vertices->size(); ++i) out += "vertex " + vec(*(*vertices)[i]) + "\n";
  }
  if (container.getCollisionPrimitive()) {
    // The headings keep the two volume trees apart; both start at depth 1 to sit indented under
    // them.
    out += "root\n";
    describeVolume(*container.getCollisionPrimitive(), 1, out);
  }
  if (container.getTriggerVolume()) {
    out += "trigger\n";
    describeVolume(*container.getTriggerVolume(), 1, out);
  }
  return out;
}

}  // namespace colltest
