// The old build's polygon test against the candidate polygons: the records
// it files are those of testing each candidate through the moving volume
// itself, in list order, each record put right after the first one of at
// least its depth (at the head when there is none), for volumes all over a
// bumpy floor: single spheres and spheres with children, still and moving,
// free and linked to an entity's place (turned or not, scaled or not). The
// volume's own contact afterwards is that of the plain walk too.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "CollisionOctree.h"
#include "CollisionPrimitive.h"
#include "CollisionSphere.h"
#include "IndexedCollisionQuad.h"
#include "IndexedCollisionTriangle.h"
#include "PlanarCollisionSet.h"
#include "ZMatrix4.h"
#include "ZSList.h"

namespace {

struct Record {
  int type, priority;
  float value;
  ZVec3 normal, point;
};

bool same(const Record& a, const Record& b) {
  return a.type == b.type && a.priority == b.priority && a.value == b.value && a.normal.x == b.normal.x &&
         a.normal.y == b.normal.y && a.normal.z == b.normal.z && a.point.x == b.point.x && a.point.y == b.point.y &&
         a.point.z == b.point.z;
}

// The contact a sphere test leaves on the volume.
Record contactOf(const CollisionPrimitive& c) {
  return {0, c.getCollisionPriority(), c.getCollisionValue(), c.getCollisionNormal(), c.getCollisionPoint()};
}

void setContact(CollisionPrimitive& c, const Record& r) {
  c.setCollisionPriority(r.priority);
  c.setCollisionValue(r.value);
  c.setCollisionNormal(r.normal);
  c.setCollisionPoint(r.point);
}

Record recordOf(PlanarCollisionResolve& r) {
  return {r.getType(), r.getCollisionPriority(), r.getCollisionValue(), r.getCollisionNormal(),
          r.getCollisionPoint()};
}

// A bumpy 8 x 8 grid of cells 10 wide, quads and triangle pairs in turn; the
// octree only holds the vertices and polygons.
CollisionOctree* bumpyFloor(std::mt19937& random, std::vector<PlanarCollisionPrimitive*>& polygons) {
  constexpr int kCells = 8;
  std::uniform_real_distribution<float> height(-4.0f, 4.0f);
  CollisionOctree* octree = new CollisionOctree();
  octree->setVertexCount((kCells + 1) * (kCells + 1));
  for (int i = 0; i <= kCells; ++i)
    for (int j = 0; j <= kCells; ++j) octree->addVertex(new ZVec3(i * 10.0f, height(random), j * 10.0f));
  octree->allocatePlanarArray(2 * kCells * kCells);
  auto at = [](int i, int j) { return static_cast<uint32_t>(i * (kCells + 1) + j); };
  for (int i = 0; i < kCells; ++i) {
    for (int j = 0; j < kCells; ++j) {
      if ((i + j) % 2 == 0) {
        IndexedCollisionQuad* quad = new IndexedCollisionQuad();
        quad->setVertexArray(octree->getVertexArray());
        quad->setVertices(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
        polygons.push_back(quad);
      } else {
        for (int half = 0; half < 2; ++half) {
          IndexedCollisionTriangle* triangle = new IndexedCollisionTriangle();
          triangle->setVertexArray(octree->getVertexArray());
          if (half == 0) triangle->setVertices(at(i, j), at(i, j + 1), at(i + 1, j + 1));
          else triangle->setVertices(at(i, j), at(i + 1, j + 1), at(i + 1, j));
          polygons.push_back(triangle);
        }
      }
      octree->addPlanarCollisionPrimitive(polygons.back());
      if ((i + j) % 2 != 0) octree->addPlanarCollisionPrimitive(polygons[polygons.size() - 2]);
    }
  }
  return octree;
}

TEST(OldPolygonSet, RecordsAreThoseOfTheVolumesOwnTestInListOrder) {
  std::mt19937 random(20261219);
  std::vector<PlanarCollisionPrimitive*> polygons;
  std::unique_ptr<CollisionOctree> floor(bumpyFloor(random, polygons));
  ZSList<PlanarCollisionPrimitive*> candidates(nullptr);
  // The list in a shuffled order, as a gathering leaves it.
  std::vector<PlanarCollisionPrimitive*> order = polygons;
  std::shuffle(order.begin(), order.end(), random);
  for (PlanarCollisionPrimitive* p : order) candidates.insertItem(p);

  std::uniform_real_distribution<float> across(-10.0f, 90.0f), up(-6.0f, 14.0f), size(1.0f, 25.0f),
      step(-8.0f, 8.0f);
  std::uniform_real_distribution<float> angle(-3.0f, 3.0f), stretch(0.5f, 1.5f);
  int filed = 0, withChildren = 0, turned = 0, scaled = 0;
  for (int n = 0; n < 1500; ++n) {
    ZVec3 parent(step(random), step(random), step(random));
    ZMatrix4 rotation;
    rotation.buildRotY(angle(random));
    ZVec3 scale(stretch(random), stretch(random), stretch(random));
    CollisionSphere volume;
    volume.setRadius(size(random));
    volume.setPosition(ZVec3(across(random), up(random), across(random)));
    if (n % 4 == 1) volume.setpParentPosition(&parent);
    if (n % 8 == 1) {
      volume.setpParentRotation(&rotation);
      ++turned;
    }
    if (n % 3 == 1) {
      volume.setpParentScale(&scale);
      ++scaled;
    }
    // A contact left from an earlier test.
    const Record before{0, 2, 1.5f, ZVec3(0.0f, 1.0f, 0.0f), ZVec3(3.0f, 4.0f, 5.0f)};
    setContact(volume, before);
    if (n % 3 == 2) {
      for (int k = 0; k < 2; ++k) {
        CollisionSphere* child = new CollisionSphere();
        child->setRadius(volume.getRadius() * 0.5f);
        child->setPosition(volume.getPosition() + ZVec3(step(random), step(random), step(random)));
        volume.addHierarchicalCollisionPrimitive(child);
      }
      ++withChildren;
    }
    const ZVec3 travel = n % 5 == 0 ? ZVec3(0.0f, 0.0f, 0.0f) : ZVec3(step(random), step(random), step(random));

    PlanarCollisionSet set;
    set.resetPCS(candidates);
    set.processPCS(candidates, volume, travel);
    std::vector<Record> got;
    ZSListIterator<PlanarCollisionResolve*> it(const_cast<ZSList<PlanarCollisionResolve*>&>(set.getList()));
    for (it.first(); !it.isDone(); it.next()) got.push_back(recordOf(*it.currentItem()));
    std::vector<int> priorities;
    for (PlanarCollisionPrimitive* p : polygons) priorities.push_back(p->getCollisionPriority());
    const Record left = contactOf(volume);
    set.clear();

    // The plain walk.
    setContact(volume, before);
    set.resetPCS(candidates);
    volume.setTravel(travel);
    std::vector<Record> expected;
    ZSListIterator<PlanarCollisionPrimitive*> walk(candidates);
    for (walk.first(); !walk.isDone(); walk.next()) {
      if (!volume.IsIntersecting(*walk.currentItem(), true)) continue;
      std::unique_ptr<PlanarCollisionResolve> record(volume.getCollisionResolve());
      ASSERT_TRUE(record);
      const Record r = recordOf(*record);
      size_t at = 0;
      for (size_t k = 0; k < expected.size(); ++k) {
        if (expected[k].value >= r.value) {
          at = k + 1;
          break;
        }
      }
      expected.insert(expected.begin() + static_cast<long>(at), r);
    }
    ASSERT_EQ(got.size(), expected.size()) << "volume " << n;
    for (size_t k = 0; k < got.size(); ++k) ASSERT_TRUE(same(got[k], expected[k])) << "volume " << n << ", " << k;
    for (size_t i = 0; i < polygons.size(); ++i)
      ASSERT_EQ(polygons[i]->getCollisionPriority(), priorities[i]) << "volume " << n << ", polygon " << i;
    ASSERT_TRUE(same(left, contactOf(volume))) << "volume " << n;

    // The move's kept array holds the candidates in the order they were
    // found: read from its end it is the list.
    set.clear();
    setContact(volume, before);
    set.resetPCS(order);
    set.processPCS(order, volume, travel);
    std::vector<Record> fromArray;
    ZSListIterator<PlanarCollisionResolve*> filedFromArray(const_cast<ZSList<PlanarCollisionResolve*>&>(set.getList()));
    for (filedFromArray.first(); !filedFromArray.isDone(); filedFromArray.next())
      fromArray.push_back(recordOf(*filedFromArray.currentItem()));
    ASSERT_EQ(fromArray.size(), expected.size()) << "volume " << n;
    for (size_t k = 0; k < fromArray.size(); ++k)
      ASSERT_TRUE(same(fromArray[k], expected[k])) << "volume " << n << ", " << k;
    for (size_t i = 0; i < polygons.size(); ++i)
      ASSERT_EQ(polygons[i]->getCollisionPriority(), priorities[i]) << "volume " << n << ", polygon " << i;
    ASSERT_TRUE(same(left, contactOf(volume))) << "volume " << n;
    filed += static_cast<int>(got.size());
    volume.setpParentPosition(nullptr);
    volume.setpParentRotation(nullptr);
    volume.setpParentScale(nullptr);
  }
  // The volumes met the floor, often more than once.
  EXPECT_GT(filed, 1500);
  EXPECT_EQ(withChildren, 500);
  EXPECT_EQ(turned, 188);
  EXPECT_EQ(scaled, 500);
}

// The floor's polygons under a tree: four inner nodes of 4 x 4 cells, each
// with a leaf per cell, and every leaf also holding the polygons of the next
// cell along x, so that leaves overlap and a polygon is met more than once.
void plantTree(CollisionOctree& octree, const std::vector<std::vector<PlanarCollisionPrimitive*>>& cells) {
  CollisionOctNode* root = new CollisionOctNode();
  root->getBoundingBox().setSides(10.0f, -10.0f, 0.0f, 80.0f, 0.0f, 80.0f);
  for (int q = 0; q < 4; ++q) {
    const int i0 = (q / 2) * 4, j0 = (q % 2) * 4;
    CollisionOctNode* inner = new CollisionOctNode();
    inner->getBoundingBox().setSides(10.0f, -10.0f, i0 * 10.0f, (i0 + 4) * 10.0f + 10.0f, j0 * 10.0f,
                                     (j0 + 4) * 10.0f);
    for (int i = i0; i < i0 + 4; ++i) {
      for (int j = j0; j < j0 + 4; ++j) {
        CollisionOctNode* leaf = new CollisionOctNode();
        leaf->getBoundingBox().setSides(10.0f, -10.0f, i * 10.0f, (i + 2) * 10.0f, j * 10.0f, (j + 1) * 10.0f);
        for (int k = i; k < i + 2 && k < 8; ++k)
          for (PlanarCollisionPrimitive* p : cells[k * 8 + j]) leaf->addPlanarCollisionPrimitive(p);
        inner->addChildOctNode(leaf);
      }
    }
    root->addChildOctNode(inner);
  }
  octree.setOctNode(root);
}

TEST(OldPolygonSet, KeptArrayGathersTheListFormsPolygonsFromItsEnd) {
  std::mt19937 random(20261220);
  std::vector<PlanarCollisionPrimitive*> polygons;
  std::unique_ptr<CollisionOctree> floor(bumpyFloor(random, polygons));
  // The cells' polygons, as bumpyFloor lays them out.
  std::vector<std::vector<PlanarCollisionPrimitive*>> cells;
  size_t next = 0;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      const size_t count = (i + j) % 2 == 0 ? 1 : 2;
      cells.emplace_back(polygons.begin() + static_cast<long>(next), polygons.begin() + static_cast<long>(next + count));
      next += count;
    }
  ASSERT_EQ(next, polygons.size());

  // No tree yet: false, and the array emptied.
  CollisionSphere anywhere;
  anywhere.setRadius(100.0f);
  std::vector<PlanarCollisionPrimitive*> found(3, polygons[0]);
  EXPECT_FALSE(floor->getAllSphereColliders(found, anywhere));
  EXPECT_TRUE(found.empty());

  plantTree(*floor, cells);
  std::uniform_real_distribution<float> across(-15.0f, 95.0f), up(-10.0f, 10.0f), size(0.5f, 30.0f),
      step(-6.0f, 6.0f);
  std::uniform_int_distribution<int> priority(0, 10);
  size_t total = 0, largest = 0;
  for (int n = 0; n < 1000; ++n) {
    ZVec3 parent(step(random), step(random), step(random));
    CollisionSphere sphere;
    sphere.setRadius(size(random));
    sphere.setPosition(ZVec3(across(random), up(random), across(random)));
    if (n % 3 == 0) sphere.setTravel(ZVec3(step(random), step(random), step(random)));
    if (n % 4 == 1) sphere.setpParentPosition(&parent);
    if (n % 7 == 3) {
      CollisionSphere* child = new CollisionSphere();
      child->setRadius(sphere.getRadius() * 0.5f);
      child->setPosition(sphere.getPosition() + ZVec3(step(random), step(random), step(random)));
      sphere.addHierarchicalCollisionPrimitive(child);
    }
    std::vector<int> priorities(polygons.size());
    for (int& p : priorities) p = priority(random);

    for (size_t i = 0; i < polygons.size(); ++i) polygons[i]->setCollisionPriority(priorities[i]);
    ZSList<PlanarCollisionPrimitive*> list(nullptr);
    ASSERT_TRUE(floor->getAllSphereColliders(list, sphere));
    std::vector<PlanarCollisionPrimitive*> listed;
    ZSListIterator<PlanarCollisionPrimitive*> it(list);
    for (it.first(); !it.isDone(); it.next()) listed.push_back(it.currentItem());
    std::vector<int> listPriorities;
    for (PlanarCollisionPrimitive* p : polygons) listPriorities.push_back(p->getCollisionPriority());

    for (size_t i = 0; i < polygons.size(); ++i) polygons[i]->setCollisionPriority(priorities[i]);
    // What the last move left in the array goes.
    found.assign(n % 5, polygons[static_cast<size_t>(n) % polygons.size()]);
    ASSERT_TRUE(floor->getAllSphereColliders(found, sphere));
    ASSERT_EQ(std::vector<PlanarCollisionPrimitive*>(found.rbegin(), found.rend()), listed) << "sphere " << n;
    for (size_t i = 0; i < polygons.size(); ++i)
      ASSERT_EQ(polygons[i]->getCollisionPriority(), listPriorities[i]) << "sphere " << n << ", polygon " << i;
    total += listed.size();
    largest = std::max(largest, listed.size());
    sphere.setpParentPosition(nullptr);
  }
  // The spheres met many polygons at a time.
  EXPECT_GT(total, 1500u);
  EXPECT_GT(largest, 10u);
}

}  // namespace
