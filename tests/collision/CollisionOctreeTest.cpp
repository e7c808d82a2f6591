// The octree's queries: the nearest hit whatever the order of the leaves,
// ties, the shared query state, and the sphere gathering's list.
#include <algorithm>
#include <memory>
#include <random>

#include "CollisionTestSupport.h"
#include "ZMath.h"

namespace {

using collwriter::Vec3;
using colltest::expectVec;

// A wall in the plane x = at, 10 x 10 around the x axis, facing -x.
void wall(collwriter::Zone& zone, float at) {
  const int first = static_cast<int>(zone.vertices.size());
  zone.vertices.push_back({at, -5, 5});
  zone.vertices.push_back({at, 5, 5});
  zone.vertices.push_back({at, 5, -5});
  zone.vertices.push_back({at, -5, -5});
  zone.polygons.push_back({{first, first + 1, first + 2, first + 3}, 0, 0.0f});
}

collwriter::Node leaf(Vec3 min, Vec3 max, std::vector<int> polygons) {
  collwriter::Node n;
  n.type = "LUF";
  n.min = min;
  n.max = max;
  n.polygons = std::move(polygons);
  return n;
}

// Polygons: 0 the wall at x 20, 1 the wall at x 10, 2 a copy of 1.
collwriter::Zone walls(std::vector<collwriter::Node> children) {
  collwriter::Zone zone;
  wall(zone, 20);
  wall(zone, 10);
  zone.polygons.push_back(zone.polygons[1]);
  collwriter::Node root;
  root.min = Vec3{-30, -30, -30};
  root.max = Vec3{30, 30, 30};
  root.children = std::move(children);
  zone.root = root;
  return zone;
}

PlanarCollisionPrimitive* polygon(CollisionOctree& octree, int n) { return (*octree.getPlanarArray())[n]; }

struct NearestCase {
  const char* what;
  std::vector<collwriter::Node> children;
  int expected;
};

TEST(CollisionOctreeQueries, NearestHitWhateverTheOrder) {
  const NearestCase cases[] = {
      {"far leaf first", {leaf({15, -6, -6}, {25, 6, 6}, {0}), leaf({5, -6, -6}, {15, 6, 6}, {1})}, 1},
      {"near leaf first", {leaf({5, -6, -6}, {15, 6, 6}, {1}), leaf({15, -6, -6}, {25, 6, 6}, {0})}, 1},
      {"a tie across leaves: the first visited", {leaf({5, -6, -6}, {15, 6, 6}, {2}), leaf({5, -6, -6}, {15, 6, 6}, {1})}, 2},
      {"a tie in one leaf: the earlier polygon", {leaf({5, -6, -6}, {25, 6, 6}, {0, 2, 1})}, 2},
  };
  for (const NearestCase& c : cases) {
    SCOPED_TRACE(c.what);
    CollisionOctree octree;
    ASSERT_TRUE(colltest::loadZone(octree, colltest::asString(collwriter::binary(walls(c.children))), false));
    colltest::Ray ray(ZVec3(0, 1, 2), ZVec3(1, 0, 0));
    ZVec3 hit;
    float t;
    EXPECT_EQ(octree.getFirstRayIntersection(hit, t, ray), polygon(octree, c.expected));
    EXPECT_NEAR(t, 10.0f, 1e-5f);
    expectVec(hit, 10, 1, 2);
    const LineSegment3D segment(ZVec3(0, 1, 2), ZVec3(30, 1, 2));
    EXPECT_EQ(octree.getFirstLineSegmentIntersection(hit, t, segment), polygon(octree, c.expected));
    EXPECT_NEAR(t, 10.0f, 1e-5f);
  }
}

TEST(CollisionOctreeQueries, EachQueryStartsAfresh) {
  CollisionOctree octree;
  ASSERT_TRUE(colltest::loadZone(
      octree, colltest::asString(collwriter::binary(walls({leaf({5, -6, -6}, {25, 6, 6}, {0, 1})}))), false));
  colltest::Ray ray(ZVec3(0, 0, 0), ZVec3(1, 0, 0));
  ZVec3 hit;
  float t;
  ASSERT_EQ(octree.getFirstRayIntersection(hit, t, ray), polygon(octree, 1));
  // A segment short of both walls: a miss, with nothing of the ray's hit.
  EXPECT_EQ(octree.getFirstLineSegmentIntersection(hit, t, LineSegment3D(ZVec3(0, 0, 0), ZVec3(5, 0, 0))), nullptr);
  EXPECT_EQ(t, 9999999.0f);
  expectVec(hit, 0, 0, 0, 0.0f);
  // Only the far wall is left ahead of this ray.
  colltest::Ray beyond(ZVec3(15, 0, 0), ZVec3(1, 0, 0));
  EXPECT_EQ(octree.getFirstRayIntersection(hit, t, beyond), polygon(octree, 0));
  EXPECT_NEAR(t, 5.0f, 1e-5f);
  // A ray whose path misses every child box is not tested further.
  colltest::Ray above(ZVec3(0, 20, 0), ZVec3(1, 0, 0));
  EXPECT_EQ(octree.getFirstRayIntersection(hit, t, above), nullptr);
  EXPECT_EQ(t, 9999999.0f);
}

TEST(CollisionOctreeQueries, WithoutARootNothingIsTouched) {
  CollisionOctree octree;
  colltest::Ray ray(ZVec3(0, 0, 0), ZVec3(1, 0, 0));
  ZVec3 hit(1, 2, 3);
  float t = 42.0f;
  EXPECT_EQ(octree.getFirstRayIntersection(hit, t, ray), nullptr);
  EXPECT_EQ(octree.getFirstLineSegmentIntersection(hit, t, LineSegment3D(ZVec3(0, 0, 0), ZVec3(1, 0, 0))), nullptr);
  EXPECT_EQ(t, 42.0f);
  expectVec(hit, 1, 2, 3, 0.0f);
  ZSList<PlanarCollisionPrimitive*> list;
  colltest::Sphere sphere(0, 0, 0, 100);
  EXPECT_FALSE(octree.getAllSphereColliders(list, sphere));
  EXPECT_TRUE(list.isEmpty());
}

// A floor quad 20 x 20 at y 0 (polygon 0) over three leaves side by side,
// and a small floor quad (polygon 1) in the last one.
collwriter::Zone floorOverThreeLeaves() {
  collwriter::Zone zone;
  zone.vertices = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}, {4, 0, 4}, {4, 0, 6}, {6, 0, 6}, {6, 0, 4}};
  zone.polygons = {{{0, 1, 2, 3}, 1, 0.0f}, {{4, 5, 6, 7}, 1, 0.0f}};
  collwriter::Node root;
  root.min = Vec3{-10, -10, -10};
  root.max = Vec3{10, 10, 10};
  root.children = {leaf({-10, -1, -10}, {-3, 1, 10}, {0}), leaf({-3, -1, -10}, {3, 1, 10}, {0}),
                   leaf({3, -1, -10}, {10, 1, 10}, {0, 1})};
  zone.root = root;
  return zone;
}

TEST(CollisionOctreeQueries, SphereGatheringAddsEachPolygonOnce) {
  CollisionOctree octree;
  ASSERT_TRUE(colltest::loadZone(octree, colltest::asString(collwriter::binary(floorOverThreeLeaves())), false));
  PlanarCollisionPrimitive* big = polygon(octree, 0);
  PlanarCollisionPrimitive* small = polygon(octree, 1);
  big->setCollisionPriority(0);
  small->setCollisionPriority(1);

  colltest::Sphere sphere(0, 0.5f, 5, 5);
  ZSList<PlanarCollisionPrimitive*> list;
  ASSERT_TRUE(octree.getAllSphereColliders(list, sphere));
  ASSERT_EQ(list.getNumItems(), 2);
  // Newest first: the small quad was found last.
  ZSListIterator<PlanarCollisionPrimitive*> it(list);
  EXPECT_EQ(it.currentItem(), small);
  it.next();
  EXPECT_EQ(it.currentItem(), big);
  EXPECT_EQ(big->getCollisionPriority(), 10);
  EXPECT_EQ(small->getCollisionPriority(), 10);

  // Already listed: neither added again nor reset.
  big->setCollisionPriority(0);
  ASSERT_TRUE(octree.getAllSphereColliders(list, sphere));
  EXPECT_EQ(list.getNumItems(), 2);
  EXPECT_EQ(big->getCollisionPriority(), 0);

  // Far from every leaf: nothing new.
  colltest::Sphere away(0, 50, 0, 1);
  ZSList<PlanarCollisionPrimitive*> none;
  ASSERT_TRUE(octree.getAllSphereColliders(none, away));
  EXPECT_TRUE(none.isEmpty());
}

// A node's box against the sphere, written out: the box widened by the
// radius on every side, one axis after the other.
bool plainBoxMeets(const CollisionBoxAxisAligned& box, const CollisionSphere& sphere) {
  const ZVec3 d = sphere.getGlobalPosition() - box.getGlobalPosition();
  const ZVec3& half = box.getBoundingVector();
  for (int i = 0; i < 3; ++i) {
    if (ZAbs(d[i]) > half[i] + sphere.getRadius()) return false;
  }
  return true;
}

// The gathering walk in its plain form: each node's children in order,
// every box tested as written out above and every polygon through the
// sphere itself, a polygon looked for in the whole list before it is put at
// the head.
void plainGathering(const CollisionOctNode& node, ZSList<PlanarCollisionPrimitive*>& list, CollisionSphere& sphere) {
  if (node.getNumChildOctNodes() > 0) {
    for (unsigned int i = 0; i < node.getNumChildOctNodes(); ++i) {
      const CollisionOctNode& child = *node.getChildOctNode(i);
      if (plainBoxMeets(child.getBoundingBox(), sphere)) plainGathering(child, list, sphere);
    }
    return;
  }
  for (unsigned int i = 0; i < node.getNumPlanarCollisionPrimitives(); ++i) {
    PlanarCollisionPrimitive* polygon = node.getPlanarCollisionPrimitive(i);
    if (!sphere.IsIntersecting(*polygon, false)) continue;
    ZSListIterator<PlanarCollisionPrimitive*> it(list);
    if (it.findItem(polygon, true)) continue;
    polygon->setCollisionPriority(CollisionPrimitive::kUntestedPriority);
    list.insertItem(polygon);
  }
}

// A bumpy 12 x 12 grid of cells 10 wide: quads and triangle pairs in turn,
// in a tree of 4 x 4 inner nodes over 3 x 3 cell leaves whose boxes overlap
// by one cell, so that most polygons sit in two or four leaves.
CollisionOctree* bumpyOctree(std::mt19937& random) {
  constexpr int kCells = 12;
  std::uniform_real_distribution<float> height(-4.0f, 4.0f);
  CollisionOctree* octree = new CollisionOctree();
  octree->setVertexCount((kCells + 1) * (kCells + 1));
  for (int i = 0; i <= kCells; ++i)
    for (int j = 0; j <= kCells; ++j) octree->addVertex(new ZVec3(i * 10.0f, height(random), j * 10.0f));
  octree->allocatePlanarArray(2 * kCells * kCells);
  auto at = [](int i, int j) { return static_cast<uint32_t>(i * (kCells + 1) + j); };
  std::vector<std::vector<PlanarCollisionPrimitive*>> ofCell(kCells * kCells);
  for (int i = 0; i < kCells; ++i) {
    for (int j = 0; j < kCells; ++j) {
      std::vector<PlanarCollisionPrimitive*>& cell = ofCell[i * kCells + j];
      if ((i + j) % 2 == 0) {
        IndexedCollisionQuad* quad = new IndexedCollisionQuad();
        quad->setVertexArray(octree->getVertexArray());
        quad->setVertices(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
        cell.push_back(quad);
      } else {
        for (int half = 0; half < 2; ++half) {
          IndexedCollisionTriangle* triangle = new IndexedCollisionTriangle();
          triangle->setVertexArray(octree->getVertexArray());
          if (half == 0) triangle->setVertices(at(i, j), at(i, j + 1), at(i + 1, j + 1));
          else triangle->setVertices(at(i, j), at(i + 1, j + 1), at(i + 1, j));
          cell.push_back(triangle);
        }
      }
      for (PlanarCollisionPrimitive* p : cell) octree->addPlanarCollisionPrimitive(p);
    }
  }
  CollisionOctNode* root = new CollisionOctNode();
  root->getBoundingBox().setSides(10.0f, -10.0f, 0.0f, 120.0f, 0.0f, 120.0f);
  for (int a = 0; a < 4; ++a) {
    for (int b = 0; b < 4; ++b) {
      // Inner nodes in an order that is not the grid's.
      const int ni = (a * 3 + 1) % 4, nj = (b * 3 + 2) % 4;
      CollisionOctNode* inner = new CollisionOctNode();
      inner->getBoundingBox().setSides(10.0f, -10.0f, ni * 30.0f, ni * 30.0f + 30.0f, nj * 30.0f, nj * 30.0f + 30.0f);
      for (int li = 0; li < 2; ++li) {
        for (int lj = 0; lj < 2; ++lj) {
          const int i0 = ni * 3 + li * 2 - 1, j0 = nj * 3 + lj * 2 - 1;
          CollisionOctNode* leaf = new CollisionOctNode();
          leaf->getBoundingBox().setSides(10.0f, -10.0f, i0 * 10.0f, i0 * 10.0f + 30.0f, j0 * 10.0f,
                                          j0 * 10.0f + 30.0f);
          for (int i = i0; i < i0 + 3; ++i)
            for (int j = j0; j < j0 + 3; ++j)
              if (i >= 0 && j >= 0 && i < kCells && j < kCells)
                for (PlanarCollisionPrimitive* p : ofCell[i * kCells + j]) leaf->addPlanarCollisionPrimitive(p);
          inner->addChildOctNode(leaf);
        }
      }
      root->addChildOctNode(inner);
    }
  }
  octree->setOctNode(root);
  return octree;
}

std::vector<PlanarCollisionPrimitive*> itemsOf(ZSList<PlanarCollisionPrimitive*>& list) {
  std::vector<PlanarCollisionPrimitive*> items;
  ZSListIterator<PlanarCollisionPrimitive*> it(list);
  for (it.first(); !it.isDone(); it.next()) items.push_back(it.currentItem());
  return items;
}

// The octree's gathering lists the same polygons in the same order as the
// plain walk, with the same priorities, for spheres all over a bumpy floor:
// small and large, free and linked to a parent position, moving or still,
// single or with a child, into an empty list and into one that holds
// polygons already.
TEST(CollisionOctreeQueries, SphereGatheringKeepsThePlainWalksOrder) {
  std::mt19937 random(20261219);
  std::unique_ptr<CollisionOctree> octree(bumpyOctree(random));
  CollisionOctree::PlanarArray& all = *octree->getPlanarArray();
  std::uniform_real_distribution<float> across(-15.0f, 135.0f), up(-12.0f, 12.0f), size(0.5f, 40.0f),
      step(-6.0f, 6.0f);
  std::uniform_int_distribution<int> pick(0, all.size() - 1), priority(0, 10);
  int found = 0, largest = 0;
  for (int n = 0; n < 2000; ++n) {
    ZVec3 parent(across(random) * 0.1f, up(random) * 0.1f, across(random) * 0.1f);
    CollisionSphere sphere;
    sphere.setRadius(size(random));
    sphere.setPosition(ZVec3(across(random), up(random), across(random)));
    if (n % 3 == 0) sphere.setTravel(ZVec3(step(random), step(random), step(random)));
    if (n % 4 == 1) sphere.setpParentPosition(&parent);
    // Some with a child: the polygons are then tested through the children.
    if (n % 7 == 3) {
      CollisionSphere* child = new CollisionSphere();
      child->setRadius(sphere.getRadius() * 0.5f);
      child->setPosition(sphere.getPosition() + ZVec3(step(random), step(random), step(random)));
      sphere.addHierarchicalCollisionPrimitive(child);
    }
    // Priorities as a move leaves them; both walks start from the same.
    std::vector<int> priorities(all.size());
    for (int& p : priorities) p = priority(random);
    ZSList<PlanarCollisionPrimitive*> plain, gathered;
    if (n % 5 == 0) {
      for (int k = 0; k < 3; ++k) {
        PlanarCollisionPrimitive* listed = all[pick(random)];
        plain.insertItem(listed);
        gathered.insertItem(listed);
      }
    }
    for (int i = 0; i < all.size(); ++i) all[i]->setCollisionPriority(priorities[i]);
    plainGathering(*octree->getOctNode(), plain, sphere);
    std::vector<int> plainPriorities;
    for (int i = 0; i < all.size(); ++i) plainPriorities.push_back(all[i]->getCollisionPriority());
    for (int i = 0; i < all.size(); ++i) all[i]->setCollisionPriority(priorities[i]);
    ASSERT_TRUE(octree->getAllSphereColliders(gathered, sphere));
    ASSERT_EQ(itemsOf(gathered), itemsOf(plain)) << "sphere " << n;
    for (int i = 0; i < all.size(); ++i) ASSERT_EQ(all[i]->getCollisionPriority(), plainPriorities[i]) << n << ", " << i;
    found += plain.getNumItems();
    largest = std::max(largest, plain.getNumItems());
    sphere.setpParentPosition(nullptr);
  }
  // The spheres met polygons, many at a time.
  EXPECT_GT(found, 5000);
  EXPECT_GT(largest, 30);
}

TEST(CollisionOctreeQueries, UnloadEmptiesAndTheNameStays) {
  CollisionOctree octree;
  octree.setResourceReference(ZSizedString<32>("Zone_Two"));
  ASSERT_TRUE(colltest::loadZone(octree, colltest::asString(collwriter::binary(floorOverThreeLeaves())), false));
  octree.unload();
  EXPECT_EQ(octree.getOctNode(), nullptr);
  EXPECT_EQ(octree.getVertexArray(), nullptr);
  EXPECT_EQ(octree.getPlanarArray(), nullptr);
  EXPECT_STREQ(octree.getResourceReference().getAsChar(), "zone_two");
  colltest::Ray ray(ZVec3(0, 5, 0), ZVec3(0, -1, 0));
  ZVec3 hit;
  float t;
  EXPECT_EQ(octree.getFirstRayIntersection(hit, t, ray), nullptr);
  // Loaded again: the same answers.
  ASSERT_TRUE(colltest::loadZone(octree, colltest::asString(collwriter::binary(floorOverThreeLeaves())), false));
  EXPECT_EQ(octree.getFirstRayIntersection(hit, t, ray), polygon(octree, 0));
  EXPECT_NEAR(t, 5.0f, 1e-5f);
}

TEST(CollisionOctreeNodes, CountsAndOwnership) {
  CollisionOctNode fresh;
  EXPECT_EQ(fresh.getNumChildOctNodes(), 0u);
  EXPECT_EQ(fresh.getNumPlanarCollisionPrimitives(), 0u);

  CollisionOctree octree;
  CollisionOctNode* first = new CollisionOctNode();
  first->addChildOctNode(new CollisionOctNode());
  octree.setOctNode(first);
  // A new root replaces (and frees) the old one; setting the same is kept.
  CollisionOctNode* second = new CollisionOctNode();
  octree.setOctNode(second);
  octree.setOctNode(second);
  EXPECT_EQ(octree.getOctNode(), second);
  EXPECT_TRUE(octree.allocatePlanarArray(-3));
  EXPECT_FALSE(octree.allocatePlanarArray(4));
  octree.setVertexCount(0);
  octree.addVertex(new ZVec3(1, 2, 3));
  EXPECT_EQ(octree.getVertexArray()->size(), 1);
}

TEST(CollisionOctreeNames, LongNamesAreRefused) {
  CollisionOctree octree;
  testing::internal::CaptureStdout();
  octree.setResourceReference(ZSizedString<64>("a_collision_name_of_32_characters"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error : collision file name \"a_collision_name_of_32_characters\" is longer than 31 characters\n");
  EXPECT_EQ(octree.getResourceReference().getLength(), 0);
  octree.setResourceReference(ZSizedString<64>("A_COLLISION_NAME_OF_31_CHARACTE"));
  EXPECT_STREQ(octree.getResourceReference().getAsChar(), "a_collision_name_of_31_characte");
}

}  // namespace
