// The demo data this part of the game reads: the generator reproduces the
// committed files byte for byte, and the office's collision (dreskflr_z2)
// is the room its description gives.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CollisionOctree.h"
#include "CollisionRay.h"
#include "Level.h"
#include "ZArray.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps each byte as it is on disk. A file that cannot be opened reads as an empty
// string, so callers check beforehand that it exists.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DemoData, GeneratorReproducesTheCommittedFiles) {
#if !defined(MAKE_DEMO_LEVEL_PROGRAM)
  GTEST_SKIP() << "the generator is not built in this form";
#else
  // A writable array, because mkdtemp() replaces the X characters in place; the path is taken from
  // it afterwards.
  char pattern[] = "/tmp/demo_level_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path out(pattern);
  const std::string command = std::string(MAKE_DEMO_LEVEL_PROGRAM) + " " + out.string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The count and the office flag keep the test from passing when the generator exits with 0 but
  // writes nothing, or leaves out the collision file the tests below load.
  int files = 0;
  bool office = false;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(out)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), out);
    SCOPED_TRACE(relative.string());
    const fs::path committed = fs::path(DEMO_DATA_DIR) / relative;
    ASSERT_TRUE(fs::exists(committed));
    // Compared inside EXPECT_TRUE so that a mismatch does not print both files' contents.
    EXPECT_TRUE(slurp(entry.path()) == slurp(committed));
    office |= relative == fs::path("levels/dreskflr/coll/dreskflr_z2.crb");
    ++files;
  }
  EXPECT_GT(files, 0);
  EXPECT_TRUE(office);
  fs::remove_all(out);
#endif
}

class Office : public testing::Test {
 protected:
  void SetUp() override {
    // The reference gives only the collision's name, while the file lies under
    // levels/dreskflr/coll, so the level's name is set before load().
    Level::instance()->setName("dreskflr");
    m_octree.setResourceReference(ZSizedString<32>("dreskflr_z2"));
    ASSERT_TRUE(m_octree.load());
  }
  void TearDown() override { Level::killInstance(); }
  // Drops a ray from height 300 and returns how far it falls, or -1 when it hits nothing. The
  // direction has length 1, so t is a distance: over the step it is 300 - 50 = 250.
  float down(float x, float z) {
    CollisionRay ray;
    ray.setOrigin(ZVec3(x, 300.0f, z));
    ray.setDirection(ZVec3(0.0f, -1.0f, 0.0f));
    ZVec3 hit(0.0f, 0.0f, 0.0f);
    float t = -1.0f;
    return m_octree.getFirstRayIntersection(hit, t, ray) ? t : -1.0f;
  }
  CollisionOctree m_octree;
};

TEST_F(Office, RoomWithOneStep) {
  ASSERT_NE(m_octree.getPlanarArray(), nullptr);
  EXPECT_EQ(m_octree.getPlanarArray()->size(), 7);  // floor, step top and riser, four walls
  EXPECT_NEAR(down(1200.0f, 0.0f), 300.0f, 1e-3f);   // the floor
  EXPECT_NEAR(down(1600.0f, 300.0f), 250.0f, 1e-3f);  // the step, 50 high
  EXPECT_LT(down(2000.0f, 0.0f), 0.0f);               // outside the room
  ZVec3 hit(0.0f, 0.0f, 0.0f);
  float t = -1.0f;
  // At height 20 the segment is below the step's top, so it meets the riser on its way from 1300
  // to 1500.
  EXPECT_NE(m_octree.getFirstLineSegmentIntersection(hit, t, LineSegment3D(ZVec3(1300.0f, 20.0f, 0.0f),
                                                                           ZVec3(1500.0f, 20.0f, 0.0f))),
            nullptr);
  EXPECT_NEAR(hit.x, 1400.0f, 1e-3f);  // the riser
  EXPECT_NE(m_octree.getFirstLineSegmentIntersection(hit, t, LineSegment3D(ZVec3(1700.0f, 150.0f, 0.0f),
                                                                           ZVec3(1900.0f, 150.0f, 0.0f))),
            nullptr);
  EXPECT_NEAR(hit.x, 1800.0f, 1e-3f);  // the east wall, 300 high
  // At height 350 the same stretch passes over the wall, and a miss is reported as null.
  EXPECT_EQ(m_octree.getFirstLineSegmentIntersection(hit, t, LineSegment3D(ZVec3(1700.0f, 350.0f, 0.0f),
                                                                           ZVec3(1900.0f, 350.0f, 0.0f))),
            nullptr);
}

}  // namespace
