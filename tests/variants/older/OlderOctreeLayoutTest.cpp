// The older builds' laid-out octree: the copy of the node tree that both
// sphere gatherings walk. A small tree of mixed depth, with a leaf without
// arrays and an inner node that also holds a polygon, laid
// out breadth first with each node's children side by side; the gatherings
// over it give what the node walk gives; a new root or an unload lays it
// out again.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "CollisionOctree.h"
#include "CollisionSphere.h"
#include "IndexedCollisionQuad.h"
#include "ZBuildVariant.h"
#include "ZSList.h"

namespace {

// A floor quad at height 0 over x in [x0, x1], z in [0, 10], wound as the
// level's floors are (its face up).
PlanarCollisionPrimitive* floorQuad(CollisionOctree& octree, float x0, float x1) {
  const uint32_t base = static_cast<uint32_t>(octree.getVertexArray()->size());
  octree.addVertex(new ZVec3(x0, 0.0f, 0.0f));
  octree.addVertex(new ZVec3(x0, 0.0f, 10.0f));
  octree.addVertex(new ZVec3(x1, 0.0f, 10.0f));
  octree.addVertex(new ZVec3(x1, 0.0f, 0.0f));
  IndexedCollisionQuad* quad = new IndexedCollisionQuad();
  quad->setVertices(base, base + 1, base + 2, base + 3);
  quad->setVertexArray(octree.getVertexArray());
  quad->calculateNormal();
  octree.addPlanarCollisionPrimitive(quad);
  return quad;
}

CollisionOctNode* nodeOver(float left, float right) {
  CollisionOctNode* node = new CollisionOctNode();
  node->getBoundingBox().setSides(10.0f, -10.0f, left, right, 0.0f, 10.0f);
  return node;
}

// root [0, 40]: A [0, 10] (a leaf of two quads), B [10, 30] (its own quad
// under it, and two children: B1 [10, 20], a leaf of one quad, and B2
// [20, 30] over B21, a leaf holding A's first quad, which lies outside its
// box), C [30, 40] (a leaf never given a polygon).
struct MixedTree {
  std::unique_ptr<CollisionOctree> octree{new CollisionOctree()};
  PlanarCollisionPrimitive* a0 = nullptr;
  PlanarCollisionPrimitive* a1 = nullptr;
  PlanarCollisionPrimitive* bOwn = nullptr;
  PlanarCollisionPrimitive* b1 = nullptr;

  MixedTree() {
    octree->setVertexCount(16);
    octree->allocatePlanarArray(4);
    a0 = floorQuad(*octree, 0.0f, 5.0f);
    a1 = floorQuad(*octree, 5.0f, 10.0f);
    bOwn = floorQuad(*octree, 10.0f, 30.0f);
    b1 = floorQuad(*octree, 10.0f, 20.0f);
    CollisionOctNode* a = nodeOver(0.0f, 10.0f);
    a->addPlanarCollisionPrimitive(a0);
    a->addPlanarCollisionPrimitive(a1);
    CollisionOctNode* b = nodeOver(10.0f, 30.0f);
    b->addPlanarCollisionPrimitive(bOwn);
    CollisionOctNode* leafB1 = nodeOver(10.0f, 20.0f);
    leafB1->addPlanarCollisionPrimitive(b1);
    CollisionOctNode* b2 = nodeOver(20.0f, 30.0f);
    CollisionOctNode* b21 = nodeOver(20.0f, 30.0f);
    b21->addPlanarCollisionPrimitive(a0);
    b2->addChildOctNode(b21);
    b->addChildOctNode(leafB1);
    b->addChildOctNode(b2);
    CollisionOctNode* root = nodeOver(0.0f, 40.0f);
    root->addChildOctNode(a);
    root->addChildOctNode(b);
    root->addChildOctNode(nodeOver(30.0f, 40.0f));
    octree->setOctNode(root);
  }
};

std::vector<PlanarCollisionPrimitive*> itemsOf(ZSList<PlanarCollisionPrimitive*>& list) {
  std::vector<PlanarCollisionPrimitive*> items;
  ZSListIterator<PlanarCollisionPrimitive*> it(list);
  for (it.first(); !it.isDone(); it.next()) items.push_back(it.currentItem());
  return items;
}

TEST(OlderOctreeLayout, EachNodesChildrenSideBySideBreadthFirst) {
  MixedTree tree;
  const std::vector<CollisionOctree::FlatNode>& nodes = tree.octree->getFlatNodes();
  struct Expected {
    float centreX, halfX;
    bool leaf;
    uint32_t first, count;
  };
  // Worked from the tree: root, then its children A, B, C, then B's
  // children B1, B2, then B2's child B21. Polygons: A's two, B1's, B21's.
  const Expected expected[] = {
      {20.0f, 20.0f, false, 1, 3},  // root
      {5.0f, 5.0f, true, 0, 2},     // A
      {20.0f, 10.0f, false, 4, 2},  // B (its own quad is not listed)
      {35.0f, 5.0f, true, 2, 0},    // C
      {15.0f, 5.0f, true, 2, 1},    // B1
      {25.0f, 5.0f, false, 6, 1},   // B2
      {25.0f, 5.0f, true, 3, 1},    // B21
  };
  ASSERT_EQ(nodes.size(), 7u);
  for (size_t i = 0; i < nodes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(nodes[i].centre.x, expected[i].centreX);
    EXPECT_FLOAT_EQ(nodes[i].centre.y, 0.0f);
    EXPECT_FLOAT_EQ(nodes[i].centre.z, 5.0f);
    EXPECT_FLOAT_EQ(nodes[i].half.x, expected[i].halfX);
    EXPECT_FLOAT_EQ(nodes[i].half.y, 10.0f);
    EXPECT_FLOAT_EQ(nodes[i].half.z, 5.0f);
    EXPECT_FALSE(nodes[i].empty);
    EXPECT_EQ(nodes[i].leaf, expected[i].leaf);
    EXPECT_EQ(nodes[i].first, expected[i].first);
    EXPECT_EQ(nodes[i].count, expected[i].count);
  }
  const std::vector<PlanarCollisionPrimitive*> polygons{tree.a0, tree.a1, tree.b1, tree.a0};
  EXPECT_EQ(tree.octree->getFlatPolygons(), polygons);
}

TEST(OlderOctreeLayout, GatheringsOverTheLayoutAreTheNodeWalks) {
  MixedTree tree;
  struct Case {
    const char* what;
    ZVec3 centre;
    float radius;
    std::vector<PlanarCollisionPrimitive*> found;  // in the order found
  };
  const Case cases[] = {
      // Over the whole tree: A's two, B1's; B21's a0 is found already; B's
      // own quad is never tested (a node with children gives its
      // children's polygons only).
      {"over all", ZVec3(20.0f, 5.0f, 5.0f), 30.0f, {tree.a0, tree.a1, tree.b1}},
      // Over B1 only: A's box ends 10 - 5 = 5 beyond the radius 2 in x, B2's
      // likewise.
      {"over B1", ZVec3(15.0f, 1.0f, 5.0f), 2.0f, {tree.b1}},
      // Over B21 only: its a0 (which lies at x 0 to 5, far from the sphere,
      // but B21's leaf holds it and the quad's own test decides): not
      // touching, nothing found.
      {"over B21", ZVec3(25.0f, 1.0f, 5.0f), 2.0f, {}},
      // Over C (no polygons) and beyond every box.
      {"over C", ZVec3(35.0f, 1.0f, 5.0f), 2.0f, {}},
      {"beyond", ZVec3(100.0f, 1.0f, 5.0f), 2.0f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CollisionSphere sphere;
    sphere.setRadius(c.radius);
    sphere.setPosition(c.centre);
    std::vector<PlanarCollisionPrimitive*> kept{tree.bOwn};
    ASSERT_TRUE(tree.octree->getAllSphereColliders(kept, sphere));
    EXPECT_EQ(kept, c.found);
    ZSList<PlanarCollisionPrimitive*> list(nullptr);
    ASSERT_TRUE(tree.octree->getAllSphereColliders(list, sphere));
    const std::vector<PlanarCollisionPrimitive*> reversed(c.found.rbegin(), c.found.rend());
    EXPECT_EQ(itemsOf(list), reversed);
  }
}

TEST(OlderOctreeLayout, ANewRootOrAnUnloadLaysItOutAgain) {
  MixedTree tree;
  // A root whose box lies away from its polygon.
  CollisionOctNode* root = nodeOver(100.0f, 110.0f);
  root->addPlanarCollisionPrimitive(tree.a1);
  tree.octree->setOctNode(root);
  ASSERT_EQ(tree.octree->getFlatNodes().size(), 1u);
  EXPECT_TRUE(tree.octree->getFlatNodes()[0].leaf);
  EXPECT_EQ(tree.octree->getFlatPolygons(), std::vector<PlanarCollisionPrimitive*>{tree.a1});
  // The root's own box is not tested: a sphere far outside it still
  // reaches its polygon's own test, which decides (a1 lies at x 5 to 10).
  CollisionSphere sphere;
  sphere.setRadius(2.0f);
  sphere.setPosition(ZVec3(8.0f, 4.0f, 5.0f));
  std::vector<PlanarCollisionPrimitive*> kept;
  ASSERT_TRUE(tree.octree->getAllSphereColliders(kept, sphere));
  EXPECT_TRUE(kept.empty());
  sphere.setPosition(ZVec3(8.0f, 1.0f, 5.0f));
  ASSERT_TRUE(tree.octree->getAllSphereColliders(kept, sphere));
  EXPECT_EQ(kept, std::vector<PlanarCollisionPrimitive*>{tree.a1});

  tree.octree->unload();
  EXPECT_TRUE(tree.octree->getFlatNodes().empty());
  EXPECT_TRUE(tree.octree->getFlatPolygons().empty());
  EXPECT_FALSE(tree.octree->getAllSphereColliders(kept, sphere));
  EXPECT_TRUE(kept.empty());
}

// A node's box against a sphere, written out from the pointer tree: in the
// old build the box widened by the radius on every side, in the oldest the
// squared distance to the box (an empty box meets nothing).
bool plainBoxMeets(const CollisionBoxAxisAligned& box, const ZVec3& centre, float radius) {
  const ZVec3 d = centre - box.getGlobalPosition();
  const ZVec3& half = box.getBoundingVector();
  if constexpr (ZBuildVariant::kEarly) {
    if (box.isEmpty()) return false;
    float distance = 0.0f;
    for (int i = 0; i < 3; ++i) {
      const float beyond = std::fabs(d[i]) - half[i];
      if (beyond > 0.0f) distance += beyond * beyond;
    }
    return distance <= radius * radius;
  }
  for (int i = 0; i < 3; ++i)
    if (std::fabs(d[i]) > half[i] + radius) return false;
  return true;
}

// The gathering over the pointer tree: children in order where their boxes
// meet, a leaf's polygons through the sphere's own test, each found once.
void plainGathering(const CollisionOctNode& node, std::vector<PlanarCollisionPrimitive*>& found,
                    CollisionSphere& sphere) {
  if (node.getNumChildOctNodes() > 0) {
    for (unsigned int i = 0; i < node.getNumChildOctNodes(); ++i) {
      const CollisionOctNode& child = *node.getChildOctNode(i);
      if (plainBoxMeets(child.getBoundingBox(), sphere.getGlobalPosition(), sphere.getRadius()))
        plainGathering(child, found, sphere);
    }
    return;
  }
  for (unsigned int i = 0; i < node.getNumPlanarCollisionPrimitives(); ++i) {
    PlanarCollisionPrimitive* polygon = node.getPlanarCollisionPrimitive(i);
    if (!sphere.IsIntersecting(*polygon, false)) continue;
    bool known = false;
    for (PlanarCollisionPrimitive* p : found) known = known || p == polygon;
    if (!known) found.push_back(polygon);
  }
}

// Random trees over a floor of 40 quads (x 0 to 200 in steps of 5): up to
// four levels, 0 to 5 children a node, boxes anywhere near the floor (most
// not holding their polygons), some inner nodes with polygons of their own
// and, in the oldest build, some empty boxes; random spheres, single or with
// a child, free or linked. Both gatherings give the written-out walk's
// polygons in its order.
TEST(OlderOctreeLayout, RandomTreesGatherAsThePointerWalk) {
  std::mt19937 random(20261220);
  std::uniform_real_distribution<float> across(-20.0f, 220.0f), up(-15.0f, 15.0f), extent(0.0f, 60.0f),
      size(0.5f, 40.0f), step(-6.0f, 6.0f);
  std::uniform_int_distribution<int> children(0, 5), pick(0, 39), few(0, 4), coin(0, 3);
  size_t total = 0, nodes = 0;
  int empties = 0;
  for (int t = 0; t < 60; ++t) {
    std::unique_ptr<CollisionOctree> octree(new CollisionOctree());
    octree->setVertexCount(160);
    octree->allocatePlanarArray(40);
    std::vector<PlanarCollisionPrimitive*> quads;
    for (int q = 0; q < 40; ++q) quads.push_back(floorQuad(*octree, q * 5.0f, q * 5.0f + 5.0f));
    std::function<CollisionOctNode*(int)> grow = [&](int depth) {
      CollisionOctNode* node = new CollisionOctNode();
      const float x = across(random), y = up(random), z = across(random) * 0.05f;
      node->getBoundingBox().setSides(y + extent(random), y - extent(random), x - extent(random), x + extent(random),
                                      z - extent(random), z + extent(random));
#if defined(QUIMBLES_VARIANT_EARLY)
      if (coin(random) == 0) {
        node->getBoundingBox().emptyBox();
        ++empties;
      }
#endif
      const int count = depth < 4 ? children(random) : 0;
      for (int c = 0; c < count; ++c) node->addChildOctNode(grow(depth + 1));
      if (count == 0 || coin(random) == 0) {
        const int polygons = few(random);
        for (int k = 0; k < polygons; ++k) node->addPlanarCollisionPrimitive(quads[static_cast<size_t>(pick(random))]);
      }
      return node;
    };
    CollisionOctNode* root = grow(0);
    octree->setOctNode(root);
    nodes += octree->getFlatNodes().size();
    for (int n = 0; n < 100; ++n) {
      ZVec3 parent(step(random), step(random), step(random));
      CollisionSphere sphere;
      sphere.setRadius(size(random));
      sphere.setPosition(ZVec3(across(random), up(random), across(random) * 0.05f));
      if (n % 3 == 0) sphere.setTravel(ZVec3(step(random), step(random), step(random)));
      if (n % 4 == 1) sphere.setpParentPosition(&parent);
      if (n % 7 == 3) {
        CollisionSphere* child = new CollisionSphere();
        child->setRadius(sphere.getRadius() * 0.5f);
        child->setPosition(sphere.getPosition() + ZVec3(step(random), step(random), step(random)));
        sphere.addHierarchicalCollisionPrimitive(child);
      }
      std::vector<PlanarCollisionPrimitive*> plain, kept;
      plainGathering(*root, plain, sphere);
      ASSERT_TRUE(octree->getAllSphereColliders(kept, sphere));
      ASSERT_EQ(kept, plain) << "tree " << t << ", sphere " << n;
      ZSList<PlanarCollisionPrimitive*> list(nullptr);
      ASSERT_TRUE(octree->getAllSphereColliders(list, sphere));
      ASSERT_EQ(itemsOf(list), std::vector<PlanarCollisionPrimitive*>(plain.rbegin(), plain.rend()));
      total += plain.size();
      sphere.setpParentPosition(nullptr);
    }
  }
  // The trees were of many nodes and the spheres met polygons.
  EXPECT_GT(nodes, 1000u);
  EXPECT_GT(total, 500u);
  if constexpr (ZBuildVariant::kEarly) {
    EXPECT_GT(empties, 100);
  }
}

}  // namespace
