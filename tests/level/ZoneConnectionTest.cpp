// Portals: their polygon, centre and sphere, and when an entity passes.
#include <gtest/gtest.h>

#include <cmath>

#include "Level.h"
#include "Zone.h"
#include "ZoneConnection.h"
#include "support/EntityDoubles.h"

namespace {

using doubles::ProbeEntity;

// The square (0,0,0), (100,0,0), (100,100,0), (0,100,0): normal +z, so
// +z is the front.
void square(ZoneConnection& portal, int corners = 4) {
  // The order of the corners decides the front: (100,0,0) x (0,100,0) points along +z. Listed the
  // other way round, the normal and every front or behind check below would flip.
  const ZVec3 c[4] = {ZVec3(0.0f, 0.0f, 0.0f), ZVec3(100.0f, 0.0f, 0.0f), ZVec3(100.0f, 100.0f, 0.0f),
                      ZVec3(0.0f, 100.0f, 0.0f)};
  for (int i = 0; i < corners; ++i) EXPECT_TRUE(portal.setVertex(c[i]));
}

TEST(ZoneConnectionTest, CentreSphereAndNormalOfTheSquare) {
  ZoneConnection portal;
  EXPECT_EQ(portal.getNormal(), ZVec3(0.0f, 0.0f, 0.0f));
  square(portal, 2);
  EXPECT_EQ(portal.getNormal(), ZVec3(0.0f, 0.0f, 0.0f));  // zero until three corners
  square(portal, 0);
  ZoneConnection full;
  square(full);
  // The centre is the mean of the corners: (0 + 100 + 100 + 0) / 4 = 50 in x and in y. The radius
  // reaches from there to a corner: sqrt(50*50 + 50*50) = 70.71.
  EXPECT_EQ(full.getPosition(), ZVec3(50.0f, 50.0f, 0.0f));
  EXPECT_EQ(full.getNormal(), ZVec3(0.0f, 0.0f, 1.0f));
  EXPECT_NEAR(full.getBoundingSphere().radius, 70.71f, 0.005f);
  EXPECT_EQ(full.getBoundingSphere().center.x, 50.0f);

  bool accepted = true;
  // A fifth corner is refused and must leave no trace. Had it been averaged in, the centre's x
  // would be (200 + 9) / 5 = 41.8.
  const std::string out = doubles::printed([&] { accepted = full.setVertex(ZVec3(9.0f, 9.0f, 9.0f)); });
  EXPECT_FALSE(accepted);
  EXPECT_EQ(out, "Error : Zone connection: too many verts loaded for current method\n");
  EXPECT_EQ(full.getPosition(), ZVec3(50.0f, 50.0f, 0.0f));
  EXPECT_EQ(full.getVertexCount(), 4);
}

class PortalPassage : public testing::Test {
 protected:
  void SetUp() override {
    m_level = new Level();
    Level::setInstance(m_level);
    m_hall = new Zone();
    m_hall->setName("hall");
    m_alcove = new Zone();
    m_alcove->setName("alcove");
    m_level->addZone(m_hall);
    // The hall heads its own group, and the alcove inside it names the same head.
    m_hall->setGroupParentZone(m_hall);
    m_hall->addZone(m_alcove);
    m_alcove->setParentZone(m_hall);
    m_alcove->setGroupParentZone(m_hall);
    m_portal = new ZoneConnection();
    square(*m_portal);
    m_portal->setFromZone(m_hall);
    m_portal->setToZone(m_alcove);
    m_hall->addConnection(m_portal);

    m_walker = new ProbeEntity("walker");
    m_walker->setZone(m_hall);
    m_sphere = new CollisionSphere();
    m_sphere->setRadius(50.0f);
    m_sphere->setPosition(ZVec3(0.0f, 0.0f, 0.0f));
    m_walker->setBoundingVolume(m_sphere, false);
    // The sphere lies at offset zero and reads the walker's position through this pointer, so
    // offerAt has only to move the walker.
    m_sphere->setpParentPosition(&m_walker->getPosition());
  }
  void TearDown() override { Level::killInstance(); }

  bool offerAt(float z) {
    // The walker stands on the line through the portal's centre, so z is its signed distance from
    // the plane: positive in front, negative behind. At -200 it is out of reach even of both radii
    // together, 50 + 70.71 = 120.71.
    m_walker->setPosition(ZVec3(50.0f, 50.0f, z));
    std::string out;
    bool passed = false;
    out = doubles::printed([&] { passed = m_hall->checkConnections(*m_walker); });
    if (passed) {
      EXPECT_EQ(out, "Going to Zone alcove\n");
    }
    return passed;
  }

  doubles::FrameTimer m_timer;
  Level* m_level = nullptr;
  Zone* m_hall = nullptr;
  Zone* m_alcove = nullptr;
  ZoneConnection* m_portal = nullptr;
  ProbeEntity* m_walker = nullptr;
  CollisionSphere* m_sphere = nullptr;
};

// Both conditions are needed at once, and each refusal breaks one of them. Only -10 is on the far
// side and within the walker's radius of 50.
TEST_F(PortalPassage, PassesOnlyBehindThePlaneWhileTouching) {
  EXPECT_FALSE(offerAt(30.0f));    // touching, still in front
  EXPECT_FALSE(offerAt(0.00005f));  // on the plane
  EXPECT_FALSE(offerAt(-200.0f));  // behind but no longer touching
  EXPECT_TRUE(offerAt(-10.0f));    // touching and behind
  // The move waits for the level's evolve.
  EXPECT_EQ(m_walker->getZone(), m_hall);
  // checkConnections only asks for the move. The evolve carries it out, and the entity changes
  // lists along with its zone pointer.
  m_level->evolve(m_timer.get());
  EXPECT_EQ(m_walker->getZone(), m_alcove);
  EXPECT_EQ(m_alcove->getEntityList()->findSceneEntity(ZSizedString<24>("walker")), m_walker);
  EXPECT_EQ(m_hall->getEntityList()->findSceneEntity(ZSizedString<24>("walker")), nullptr);
}

TEST_F(PortalPassage, NoPassageWithoutATargetAFullPolygonOrAVolume) {
  m_portal->setToZone(nullptr);
  EXPECT_FALSE(offerAt(-10.0f));
  m_portal->setToZone(m_alcove);

  ZoneConnection* partial = new ZoneConnection();
  // Three corners already give a normal, but the polygon is complete only with four, so this
  // portal must not let anyone through.
  square(*partial, 3);
  partial->setFromZone(m_hall);
  partial->setToZone(m_alcove);
  m_hall->addConnection(partial);  // offered first, never passes
  // The refusal by the partial portal does not end the search; the full one after it is still
  // tried.
  EXPECT_TRUE(offerAt(-10.0f));

  m_walker->setBoundingVolume(nullptr, false);
  // This evolve carries out the move asked for by the passage above. The walker is then put back
  // in the hall, so that the missing volume is the reason for the last refusal.
  m_level->evolve(m_timer.get());
  m_walker->setZone(m_hall);
  EXPECT_FALSE(offerAt(-10.0f));
}

}  // namespace
