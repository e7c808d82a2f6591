// The oldest build's polygon containment query, its oriented box's two
// sphere queries and its two-component vector sum and difference. Nothing
// in that build calls the queries; the two unfinished ones report through
// the assertion mechanism on every call and answer false.
#include <gtest/gtest.h>

#include <string>

#include "CollisionBoxOriented.h"
#include "CollisionQuad.h"
#include "CollisionSphere.h"
#include "CollisionTriangle.h"
#include "IndexedCollisionQuad.h"
#include "IndexedCollisionTriangle.h"
#include "ZCore.h"
#include "ZVec2.h"

namespace {

// Failed assertions are recorded and the caller goes on (no trap).
struct Report {
  std::string expression, message, file;
  int line = 0;
  int count = 0;
};
Report g_report;

bool recordAssert(char* report, int reportSize, const char* expression, const char* message, const char* file,
                  int line) {
  g_report.expression = expression ? expression : "";
  g_report.message = message ? message : "";
  g_report.file = file ? file : "";
  g_report.line = line;
  ++g_report.count;
  if (reportSize > 0) report[0] = '\0';
  return false;
}
const ZCore::Platform kRecording = {recordAssert, nullptr};

class UnfinishedQueries : public testing::Test {
 protected:
  void SetUp() override {
    g_report = Report();
    ZCore::setPlatform(&kRecording);
  }
  void TearDown() override { ZCore::setPlatform(nullptr); }
};

TEST_F(UnfinishedQueries, QuadContainsReportsEveryCallAndAnswersFalse) {
  CollisionQuad quad;
  const ZVec3 centre(0.0f, 0.0f, 0.0f);
  for (int call = 1; call <= 2; ++call) {
    EXPECT_FALSE(quad.contains(centre));
    EXPECT_EQ(g_report.count, call);
  }
  EXPECT_EQ(g_report.expression, "0");
  EXPECT_EQ(g_report.message, "this function is currently not working and has not yet been debugged\n");
  EXPECT_EQ(g_report.file, "CollisionQuad.cpp");
  EXPECT_EQ(g_report.line, 181);
}

TEST_F(UnfinishedQueries, OrientedBoxSphereQueries) {
  CollisionBoxOriented box;
  CollisionSphere sphere;
  sphere.setRadius(1000.0f);  // round the box: still no answer
  EXPECT_FALSE(box.isIntersectingSphere(sphere));
  EXPECT_EQ(g_report.count, 1);
  EXPECT_EQ(g_report.expression, "0");
  EXPECT_EQ(g_report.message, "CollisionBoxOriented::isIntersectingSphere - This function has not yet been implemented\n");
  EXPECT_EQ(g_report.file, "CollisionBoxOriented.cpp");
  EXPECT_EQ(g_report.line, 38);
  EXPECT_FALSE(box.isIntersecting(sphere));
  EXPECT_EQ(g_report.count, 1);  // the second reports nothing
}

TEST_F(UnfinishedQueries, TheOtherPolygonsAnswerAtOnce) {
  CollisionTriangle triangle;
  IndexedCollisionTriangle indexedTriangle;
  IndexedCollisionQuad indexedQuad;
  const ZVec3 far(1e6f, 1e6f, 1e6f);
  EXPECT_TRUE(triangle.contains(far));
  EXPECT_FALSE(indexedTriangle.contains(far));
  EXPECT_FALSE(indexedQuad.contains(far));
  // Through the polygon layer's slot as well.
  const PlanarCollisionPrimitive& asPolygon = triangle;
  EXPECT_TRUE(asPolygon.contains(far));
  EXPECT_EQ(g_report.count, 0);
}

TEST(EarlyVec2, SumAndDifference) {
  const ZVec2 a(1.5f, -2.0f);
  const ZVec2 b(0.25f, 4.0f);
  const ZVec2 sum = a + b;
  const ZVec2 difference = a - b;
  EXPECT_FLOAT_EQ(sum.x, 1.75f);
  EXPECT_FLOAT_EQ(sum.y, 2.0f);
  EXPECT_FLOAT_EQ(difference.x, 1.25f);
  EXPECT_FLOAT_EQ(difference.y, -6.0f);
}

}  // namespace
