// The game's object: its own copy of the package's model, the prefix,
// volume, camera-sphere and PVS tables, rotation, pulsing, the frame it
// writes, fades, drawing (and the alpha pass), world membership and the
// links to level lights.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "CollisionBoxAxisAligned.h"
#include "CollisionSphere.h"
#include "EntityList.h"
#include "ObjectFixture.h"
#include "RWScene.h"
#include "RWWrapper.h"
#include "RwLightEntity.h"
#include "SceneEntityLight.h"
#include "rwanim.h"
#include "rwframe.h"
#include "rwsky.h"

namespace {

using objfix::ObjectLevel;

// Each test starts from a fresh level with the whole model package already read in. A failed load
// is a fatal failure in SetUp, so the test body is then skipped and no test runs against absent
// models.
class RWObject : public ObjectLevel {
 protected:
  void SetUp() override {
    ObjectLevel::SetUp();
    ASSERT_TRUE(loadPackage());
  }
};

// Takes the angle from the dot product, so both vectors must have length one; a dot product even
// slightly above 1 would make acos return NaN. The result lies between 0 and 180 and does not tell
// which way the turn went.
float angleDegrees(const ZVec3& a, const ZVec3& b) {
  return static_cast<float>(std::acos(static_cast<double>(a.dot(b))) * 180.0 / 3.14159265358979323846);
}

// Compares pointers rather than contents: the clump must differ from the package's, while its
// geometry is either the same object (crate) or a different one (zapbolt).
TEST_F(RWObject, TheModelIsTheObjectsOwnCopyWithItsRenderFlagsOff) {
  RWObjectEntity* crate = object("crate01", "crate");
  RpClump* model = RWWrapper::instance()->getModelResource(ZSizedString<16>("crate"));
  ASSERT_NE(crate->getClump(), nullptr);
  EXPECT_NE(crate->getClump(), model);
  // A clone shares the package's geometry; a saved model has its own.
  EXPECT_EQ(geometryOf(crate), RpAtomicGetGeometry(firstAtomic(model)));
  RWObjectEntity* bolt = object("bolt", "zapbolt");
  EXPECT_NE(geometryOf(bolt), RpAtomicGetGeometry(firstAtomic(RWWrapper::instance()->getModelResource(
                                  ZSizedString<16>("zapbolt")))));
  // The world's pass never draws an object: its render flag is off.
  EXPECT_EQ(RpAtomicGetFlags(firstAtomic(crate->getClump())) & rpATOMICRENDER, 0u);
  // The visibility-set callback, unless an ObjectPVS row of the level
  // matches (level 8: the coin).
  EXPECT_EQ(RpAtomicGetRenderCallBack(firstAtomic(crate->getClump())), PVSAtomicRenderCallback);
  // The level number is global and has to be set before the object is made, because the callback
  // is chosen while the object is set up. The crate made on the same level shows that the level
  // alone does not make a row match. TearDown sets the number back to 1.
  FE_GameInterface.setLevelToLoad(8);
  RWObjectEntity* coin = object("coin08", "coin");
  EXPECT_EQ(RpAtomicGetRenderCallBack(firstAtomic(coin->getClump())), RpAtomicDefaultRender);
  RWObjectEntity* crate8 = object("crate08", "crate");
  EXPECT_EQ(RpAtomicGetRenderCallBack(firstAtomic(crate8->getClump())), PVSAtomicRenderCallback);
}

// Runs the ObjectPVS table through objectTableRowMatches directly, without making objects. A row
// has to agree in level and in one field, the object's name or its resource as isName says. So
// spring04 matches at level 8 as a name, but not when the same text stands in the resource field.
TEST_F(RWObject, ObjectPVSRowsMatchByTheirLevelAndField) {
  struct Case {
    int level;
    const char* name;
    const char* resource;
    bool exception;
  };
  const Case cases[] = {
      {8, "spring04", "crate", true},   {8, "x", "spring04", false},  // a name row
      {8, "x", "coin", true},           {1, "x", "coin", false},      // a resource row, other level
      {23, "x", "shavecurtain", true},  {8, "torvo", "crate", false},
  };
  for (const Case& c : cases) {
    // One matching row is enough, so the results are or-ed over the whole table and the order of
    // the rows does not matter here.
    bool matched = false;
    for (const _ObjectPVSExceptions& row : ObjectPVS)
      matched = matched || objectTableRowMatches(row.isName != 0, row.level, row.text, c.level,
                                                 ZSizedString<24>(c.name), ZSizedString<32>(c.resource));
    EXPECT_EQ(matched, c.exception) << c.name << "/" << c.resource;
  }
}

// Name prefixes are applied first and resource rows second, so a later row can replace the kind.
// For smash01 with the coin model the prefix gives a smasher, then the coin row makes it
// ENTITY_TOKEN1 with a spin of 8. The last case, xsmash, has the word inside the name and not at
// its start, and stays ENTITY_UNKNOWN.
TEST_F(RWObject, NamePrefixesSetKindsAndTheResourceRowsComeAfter) {
  struct Case {
    const char* name;
    const char* resource;
    SceneEntity::e_EntityType kind;
    float spin;  // m_VelRot.y after initialize
  };
  const Case cases[] = {
      {"smash01", "coin", SceneEntity::ENTITY_TOKEN1, 8},  // smasher by name, then the coin row
      {"smash02", "crate", SceneEntity::ENTITY_SMASHER, 0},
      {"gsmash", "crate", SceneEntity::ENTITY_SMASHER, 0},
      {"h_smasher1", "crate", SceneEntity::ENTITY_HSMASHER, 0},
      {"train_b", "crate", SceneEntity::ENTITY_TRAIN, 0},
      {"ball_big", "crate", SceneEntity::ENTITY_SNOWBALL, 0},
      {"pierce3", "crate", SceneEntity::ENTITY_STALACTITE, 0},
      {"springy", "crate", SceneEntity::ENTITY_BOUNCY, 0},
      {"sbreak14", "crate", SceneEntity::ENTITY_BREAKABLE_SMALL, 0},
      {"xsmash", "crate", SceneEntity::ENTITY_UNKNOWN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RWObjectEntity* o = object(c.name, c.resource);
    EXPECT_EQ(o->getType(), c.kind);
    EXPECT_EQ(o->getVelRot().y, c.spin);
  }
  // A smasher loses a spin it had; a snowball keeps it.
  for (const char* name : {"smash03", "ball_small"}) {
    // Built by hand instead of through object(), since the spin must be in place before
    // initialize() runs. The object goes into m_objects at once so that it is freed even if a
    // later check fails.
    auto* o = new RWObjectEntity();
    m_objects.emplace_back(o);
    o->setName(name);
    o->setResourceReference("crate");
    o->setVelRot(ZVec3(0, 5, 0));
    o->initialize();
    EXPECT_EQ(o->getVelRot().y, name[0] == 's' ? 0.0f : 5.0f) << name;
  }
}

// Goes through resource rows of different shapes: sphere or box, a trigger volume besides or
// instead of a bounding volume, or motion with no volume at all. The dynamic_casts check the
// volume's class as well, since a wrong class gives null and stops the test before it is used.
TEST_F(RWObject, ResourceRowsGiveVolumesKindsAndMotions) {
  RWObjectEntity* health = object("health01", "health_01");
  EXPECT_EQ(health->getType(), SceneEntity::ENTITY_TOKEN2);
  auto* sphere = dynamic_cast<CollisionSphere*>(health->getBoundingVolume());
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(sphere->getRadius(), 50.0f);
  EXPECT_FALSE(health->getbCollidable());
  EXPECT_EQ(health->getScaleDir(), ZVec3(-0.04f, 0.04f, -0.04f));
  EXPECT_EQ(health->getVelRot().y, 8.0f);

  RWObjectEntity* coin1 = object("c1", "coin1");
  EXPECT_EQ(coin1->getScaleDir(), ZVec3(0, 0.04f, 0));
  RWObjectEntity* bridge = object("bridge", "hingedbridge01");
  EXPECT_EQ(bridge->getBoundingVolume(), nullptr);
  EXPECT_EQ(bridge->getVelRot().y, 8.0f);
  RWObjectEntity* wall = object("sw", "switch_wall");
  EXPECT_EQ(wall->getBoundingVolume()->getPosition(), ZVec3(0, 100, 0));
  RWObjectEntity* manual = object("scaremanual", "crate");
  EXPECT_EQ(manual->getType(), SceneEntity::ENTITY_MANUAL);
  EXPECT_NE(manual->getBoundingVolume(), nullptr);

  RWObjectEntity* ladder = object("l1", "ladder1");
  EXPECT_EQ(ladder->getType(), SceneEntity::ENTITY_LADDER_BOT);
  auto* box = dynamic_cast<CollisionBoxAxisAligned*>(ladder->getBoundingVolume());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getBoundingVector(), ZVec3(110, 160, 20));
  EXPECT_EQ(box->getPosition(), ZVec3(0, 150, -30));
  auto* trigger = dynamic_cast<CollisionSphere*>(ladder->getTriggerVolume());
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(trigger->getPosition(), ZVec3(0, 80, 40));
  EXPECT_EQ(trigger->getRadius(), 120.0f);
  EXPECT_TRUE(ladder->getbCollidable());
  RWObjectEntity* top = object("l3", "ladder3");
  EXPECT_EQ(top->getType(), SceneEntity::ENTITY_LADDER_TOP);
  EXPECT_EQ(top->getBoundingVolume(), nullptr);
  EXPECT_EQ(top->getTriggerVolume()->getPosition(), ZVec3(0, 120, 0));

  RWObjectEntity* platform = object("p", "tq_eplat");
  // Tests just the one bit, so other property bits of the platform may change without breaking
  // this check.
  EXPECT_NE(platform->getProperties() & SceneEntity::PROPERTY_NOT_GATHERED, 0u);

  // A coin that already has a volume (a COLLISIONDATA block, or the
  // package's) keeps it and gets no kind; a health pickup always gets its
  // sphere.
  for (const char* resource : {"coin", "health_01"}) {
    // The volume has to be set before initialize(), because the coin row looks at whether one is
    // already there. With the coin the pointer is still the same afterwards; with health_01 a
    // different volume has taken its place.
    auto* o = new RWObjectEntity();
    m_objects.emplace_back(o);
    o->setName("held");
    o->setResourceReference(resource);
    auto* own = new CollisionSphere();
    own->setRadius(7.0f);
    o->setBoundingVolume(own, false);
    o->initialize();
    const bool coin = resource[0] == 'c';
    EXPECT_EQ(o->getBoundingVolume() == own, coin) << resource;
    EXPECT_EQ(o->getType(), coin ? SceneEntity::ENTITY_UNKNOWN : SceneEntity::ENTITY_TOKEN2) << resource;
  }
}

// The sphere's centre is the bounding volume's position lowered by the drop, or the origin lowered
// by it when the object was given no volume. For breakbox01, with a drop of 180, the bare object
// gets (0, -180, 0) and the one with a volume at (5, 10, -2) gets (5, -170, -2).
TEST_F(RWObject, CameraSpheresHangBelowTheBoundingVolume) {
  struct Case {
    const char* resource;
    float drop, radius;
  };
  const Case cases[] = {{"breakbox01", 180, 270},    {"pushablebox", 180, 270}, {"hyster_dynamic", 400, 600},
                        {"hyster_dynamic2", 400, 600}, {"dm_movrails", 350, 300}, {"v_smasher_03", 480, 480},
                        {"bigplunge", 2000, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resource);
    RWObjectEntity* bare = object("bare", c.resource);
    auto* sphere = dynamic_cast<CollisionSphere*>(bare->getCameraCollisionVolume());
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->getPosition(), ZVec3(0, -c.drop, 0));
    EXPECT_EQ(sphere->getRadius(), c.radius);
    EXPECT_TRUE(sphere->getDrawMe());
    auto* o = new RWObjectEntity();
    m_objects.emplace_back(o);
    o->setName("placed");
    o->setResourceReference(c.resource);
    // The x and z offsets are not zero so that the test also notices a sphere that takes over the
    // height alone.
    auto* volume = new CollisionSphere();
    volume->setPosition(ZVec3(5, 10, -2));
    o->setBoundingVolume(volume, false);
    o->initialize();
    EXPECT_EQ(o->getCameraCollisionVolume()->getPosition(), ZVec3(5, 10 - c.drop, -2));
  }
  // A resource without a camera row gets no camera volume at all, so callers have to expect null.
  EXPECT_EQ(object("c", "crate")->getCameraCollisionVolume(), nullptr);
}

// The spin is counted in degrees per update: three updates turn the forward vector to 8, 16 and 24
// degrees from its start on the z axis. The up vector must stay on y, which shows that the turn is
// about the vertical axis.
TEST_F(RWObject, ACoinTurnsEightDegreesEachUpdateAndTheFrameFollows) {
  RWObjectEntity* coin = object("coin01", "coin", SceneEntity::PROPERTY_ACTIVE);
  coin->setPosition(ZVec3(100, 20, -50));
  for (int n = 1; n <= 3; ++n) {
    update(coin);
    EXPECT_NEAR(angleDegrees(coin->getRotation().getForwardVec(), ZVec3(0, 0, 1)), 8.0f * n, 1e-3f) << n;
    EXPECT_NEAR(coin->getRotation().getUpVec().y, 1.0f, 1e-6f);
  }
  // The clump's frame: the rotation rows (scaled) and the position.
  RwMatrix* m = RwFrameGetMatrix(RpClumpGetFrame(coin->getClump()));
  const ZVec3& at = coin->getRotation().getForwardVec();
  EXPECT_EQ(m->at.x, at.x);
  EXPECT_EQ(m->at.z, at.z);
  EXPECT_EQ(m->pos.x, 100.0f);
  EXPECT_EQ(m->pos.y, 20.0f);
  EXPECT_EQ(m->pos.z, -50.0f);
  coin->setScale(ZVec3(2, 2, 2));
  update(coin);
  EXPECT_NEAR(m->right.x, 2.0f * coin->getRotation().getSideVec().x, 1e-6f);
}

// Each update adds the step to every scale component; one that ends up more than 0.2 from 1 has
// the step undone and its direction reversed. That is why a turning value shows twice in the
// tables: x would go from 0.84 to 0.80, stays at 0.84 and climbs from there.
TEST_F(RWObject, AHealthPickupPulsesAndTurnsBackShortOfFiveSteps) {
  RWObjectEntity* health = object("health01", "health_01");
  // x and z fall by 0.04, y rises, in single precision: five steps down
  // land a hair more than 0.2 from 1, so x and z turn at 0.84; five steps
  // up land a hair less, so y reaches 1.2 and turns there.
  const float x[] = {0.96f, 0.92f, 0.88f, 0.84f, 0.84f, 0.88f, 0.92f, 0.96f, 1.0f, 1.04f};
  const float y[] = {1.04f, 1.08f, 1.12f, 1.16f, 1.2f, 1.2f, 1.16f, 1.12f, 1.08f, 1.04f};
  for (int n = 0; n < 10; ++n) {
    update(health);
    EXPECT_NEAR(health->getScale().x, x[n], 1e-5f) << n;
    EXPECT_NEAR(health->getScale().y, y[n], 1e-5f) << n;
    EXPECT_EQ(health->getScale().z, health->getScale().x) << n;
  }
  // A component farther than 0.2 from 1 keeps its value: each step is
  // undone at once and reversed.
  health->setScale(ZVec3(1.5f, 1.0f, 1.0f));
  // Read from the object rather than written as a number, since its sign depends on the ten
  // updates before. At 1.5 a step of 0.04 either way, to 1.54 or 1.46, is still out of range, so
  // the value stands still and only the sign flips each time.
  const float step = health->getScaleDir().x;
  update(health);
  EXPECT_EQ(health->getScale().x, 1.5f);
  EXPECT_EQ(health->getScaleDir().x, -step);
  update(health);
  EXPECT_EQ(health->getScale().x, 1.5f);
  EXPECT_EQ(health->getScaleDir().x, step);
}

// A rate becomes a whole alpha step of rate times 255, cut down to an integer, and each update
// adds it to every vertex and clamps to 0 or 255. At 0.5 the step is 127, so fading out gives 255,
// 128, 1 and then 0, the last one clamped from -126.
TEST_F(RWObject, FadesStepTheAlphaToTheirLimit) {
  struct Case {
    const char* what;
    const char* resource;
    bool in;
    float rate;
    std::vector<std::vector<int>> afterUpdates;  // alphas of the four vertices, last first
  };
  // Alphas are listed in vertex order.
  const Case cases[] = {
      {"out at 2", "crate", false, 2.0f, {{0, 0, 0, 0}}},
      {"out at 0.5", "crate", false, 0.5f, {{128, 128, 128, 128}, {1, 1, 1, 1}, {0, 0, 0, 0}}},
      {"in at 0.5 over mixed alphas", "mixed", true, 0.5f, {{127, 227, 255, 255}, {254, 255, 255, 255}, {255, 255, 255, 255}}},
      {"in at 0.999", "mixed", true, 0.999f, {{254, 255, 255, 255}, {255, 255, 255, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RWObjectEntity* o = object("fader", c.resource);
    if (c.in)
      o->fadeIn(c.rate);
    else
      o->fadeOut(c.rate);
    for (size_t n = 0; n < c.afterUpdates.size(); ++n) {
      // The step has to be non-zero before each update, which catches a fade that ends too early,
      // for instance when only some vertices have reached the limit.
      EXPECT_NE(o->getFade(), 0) << n;
      update(o);
      EXPECT_EQ(alphas(o), c.afterUpdates[n]) << n;
    }
    EXPECT_EQ(o->getFade(), 0);  // every vertex at the limit: the fade is over
  }
  // The steps the rates give.
  RWObjectEntity* o = object("rates", "crate");
  // The step carries the direction, positive for in and negative for out, and zero is also what
  // getFade() gives when no fade is running.
  struct Rate {
    bool in;
    float rate;
    int step;
  };
  // Negative rates, and 1.5 when fading out, give the full step of 255. A rate of 0.003 makes
  // 0.765, which is cut to a step of 0.
  for (const Rate& r : {Rate{true, 0.5f, 127}, Rate{true, 0.999f, 254}, Rate{true, 0.003f, 0}, Rate{true, -1.0f, 255},
                        Rate{false, 0.5f, -127}, Rate{false, -1.0f, -255}, Rate{false, 1.5f, -255}}) {
    if (r.in)
      o->fadeIn(r.rate);
    else
      o->fadeOut(r.rate);
    EXPECT_EQ(o->getFade(), r.step) << r.rate;
  }
  // fadeIn above 0.999 applies at once: out first, then back in one call.
  RWObjectEntity* now = object("now", "mixed");
  now->fadeOut(2.0f);
  update(now);
  EXPECT_EQ(alphas(now), (std::vector<int>{0, 0, 0, 0}));
  now->fadeIn(2.0f);
  EXPECT_EQ(alphas(now), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(now->getFade(), 0);
  // A model without prelight colours drops the fade.
  RWObjectEntity* unlit = object("unlit", "unlit");
  unlit->fadeOut(0.5f);
  update(unlit);
  EXPECT_EQ(unlit->getFade(), 0);
}

// Clones share one geometry, and the alphas are stored in it, so a fade must first give its object
// a geometry of its own. Without that, every crate and the package's model would fade together, as
// would crates made later.
TEST_F(RWObject, AFadeChangesOnlyItsOwnObject) {
  RWObjectEntity* a = object("a", "crate");
  RWObjectEntity* b = object("b", "crate");
  ASSERT_EQ(geometryOf(a), geometryOf(b));  // clones share the package's geometry
  a->fadeOut(2.0f);
  update(a);
  EXPECT_NE(geometryOf(a), geometryOf(b));
  EXPECT_EQ(alphas(a), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(alphas(b), (std::vector<int>{255, 255, 255, 255}));
  RpClump* model = RWWrapper::instance()->getModelResource(ZSizedString<16>("crate"));
  EXPECT_EQ(RpGeometryGetPreLightColors(RpAtomicGetGeometry(firstAtomic(model)))[0].alpha, 255);
  // The copy keeps the shared materials.
  EXPECT_EQ(RpGeometryGetMaterial(geometryOf(a), 0), RpGeometryGetMaterial(geometryOf(b), 0));
}

TEST_F(RWObject, DrawingTogglesTheRenderFlagAroundTheObjectsOwnDraw) {
  RWObjectEntity* crate = object("crate01", "crate");
  crate->setPosition(ZVec3(0, 2, 300));  // before the camera
  EXPECT_FALSE(crate->isMatrixSet());
  RwCamera* camera = scene(0)->getCamera();
  // The recorder is emptied after the camera update has begun, so that the single mesh counted
  // below can only come from the crate's own render().
  RwCameraBeginUpdate(camera);
  rwhost::recorder().reset();
  crate->render();
  RwCameraEndUpdate(camera);
  EXPECT_TRUE(crate->isMatrixSet());  // an object never evolved still gets its frame once
  EXPECT_EQ(RwFrameGetMatrix(RpClumpGetFrame(crate->getClump()))->pos.y, 2.0f);
  EXPECT_EQ(rwhost::recorder().current().count(rwhost::RecorderDevice::Op::Mesh), 1);
  // The flag is on only during the object's own draw; if it stayed on, the world's pass would draw
  // the crate a second time.
  EXPECT_EQ(RpAtomicGetFlags(firstAtomic(crate->getClump())) & rpATOMICRENDER, 0u);
}

// For a translucent object render() draws nothing and only queues it in the level's alpha list;
// the mesh appears when renderAlphaList() runs, still within the camera update.
TEST_F(RWObject, ATranslucentObjectDrawsOnlyFromTheAlphaListWithDitheringOff) {
  RWObjectEntity* glass = object("glass", "crate", SceneEntity::PROPERTY_ACTIVE | SceneEntity::PROPERTY_ALPHA);
  glass->setPosition(ZVec3(0, 0, 300));
  RwCamera* camera = scene(0)->getCamera();
  RwCameraBeginUpdate(camera);
  rwhost::recorder().reset();
  glass->render();
  EXPECT_EQ(rwhost::recorder().current().count(rwhost::RecorderDevice::Op::Mesh), 0);
  EXPECT_EQ(Level::instance()->getAlphaRenderList().getNumItems(), 1);
  Level::instance()->renderAlphaList();
  RwCameraEndUpdate(camera);
  const auto& frame = rwhost::recorder().current();
  ASSERT_EQ(frame.count(rwhost::RecorderDevice::Op::Mesh), 1);
  for (const auto& record : frame.records) {
    if (record.op == rwhost::RecorderDevice::Op::Mesh) {
      // Each record points to the render states in force when it was drawn. The dither state has
      // to be looked up there, because by this time the live state has already been put back.
      EXPECT_EQ(frame.states[record.states].sky[rpSKYRENDERSTATEDITHER], 0u);
    }
  }
  RwUInt32 dither = 0;
  RpSkyRenderStateGet(rpSKYRENDERSTATEDITHER, &dither);
  EXPECT_EQ(dither, 1u);  // restored
}

// Follows one object through activate, deactivate, activate again and destroy. World membership
// follows each call, while light links are made on the first activation and last until destroy.
TEST_F(RWObject, ActivationPutsTheClumpInTheWorldAndLinksTheLightsOnce) {
  auto* light = new RwLightEntity();
  light->setName("lamp");
  light->setTargetType(1);
  light->initialize();
  Level::instance()->addLightToRegistry(light);
  Level::instance()->addSceneEntity(light);
  light->activate();

  RWObjectEntity* crate = object("crate01", "crate");
  crate->setPosition(ZVec3(10, 0, 5));
  crate->activate();
  RpWorld* world = scene(0)->getWorld();
  EXPECT_TRUE(crate->isInWorld());
  EXPECT_EQ(RpClumpGetWorld(crate->getClump()), world);
  EXPECT_EQ(crate->getNumLights(), 1);
  EXPECT_TRUE(crate->getLight(0)->isLight(light));
  // Points into the clump's frame, so it can be read after each step but not after destroy(),
  // which leaves the object without a clump.
  RwMatrix* m = RwFrameGetMatrix(RpClumpGetFrame(crate->getClump()));
  EXPECT_EQ(m->pos.x, 10.0f);
  EXPECT_EQ(m->right.x, 1.0f);  // a pure translation until the next update

  crate->deactivate();
  EXPECT_FALSE(crate->isInWorld());
  EXPECT_EQ(RpClumpGetWorld(crate->getClump()), nullptr);
  EXPECT_EQ(crate->getNumLights(), 1);  // links stay
  // The scale changes while the object is inactive. Activating writes only a translation, so the
  // cleared matrix flag is what makes the next render() write the scaled rows, without any update
  // in between.
  crate->setScale(ZVec3(3, 3, 3));
  crate->activate();
  EXPECT_EQ(RpClumpGetWorld(crate->getClump()), world);
  EXPECT_EQ(crate->getNumLights(), 1);  // linked once
  EXPECT_FALSE(crate->isMatrixSet());   // the whole frame is written again
  RwCamera* camera = scene(0)->getCamera();
  RwCameraBeginUpdate(camera);
  crate->render();
  RwCameraEndUpdate(camera);
  EXPECT_EQ(m->right.x, 3.0f);

  // destroy removes the links and stops the light lighting atomics.
  crate->destroy();
  EXPECT_EQ(crate->getNumLights(), 0);
  EXPECT_EQ(RpLightGetFlags(light->getLight()), 0u);
  EXPECT_EQ(crate->getClump(), nullptr);
}

// This light is never put in the light registry, so useLight() has to find it by name among the
// level's entities. The name of an ordinary object and a name nobody has both add no link.
TEST_F(RWObject, LightLinksNameOnlyLightsAndSurviveTheirLight) {
  auto* light = new RwLightEntity();
  light->setName("lamp");
  light->setTargetType(2);
  light->initialize();
  Level::instance()->addSceneEntity(light);
  RWObjectEntity* crate = object("crate01", "crate");
  Level::instance()->addSceneEntity(object("notalight", "crate"));
  // Both m_objects and the level would otherwise delete this object at teardown. The call to
  // object() has just appended it, so back() is the right entry.
  m_objects.back().release();  // the level owns it
  m_objects.pop_back();
  crate->useLight(ZSizedString<24>("notalight"));
  crate->useLight(ZSizedString<24>("nothing"));
  EXPECT_EQ(crate->getNumLights(), 0);
  crate->useLight(ZSizedString<24>("lamp"));
  // Links are not checked for duplicates: asking twice for the same light gives two links.
  crate->useLight(ZSizedString<24>("lamp"));
  EXPECT_EQ(crate->getNumLights(), 2);
  // Bit 1 lights atomics and bit 2 lights the world. With target type 2 the light starts with the
  // world bit alone, linking adds the other one, and unlinking takes it away again.
  EXPECT_EQ(RpLightGetFlags(light->getLight()), 3u);  // lights atomics now
  crate->dontUseLight(ZSizedString<24>("lamp"));      // the first link only
  EXPECT_EQ(crate->getNumLights(), 1);
  EXPECT_EQ(RpLightGetFlags(light->getLight()), 2u);
  // The light goes first (as teardown may do): the link forgets it.
  Level::instance()->getEntityList()->removeSceneEntity(light);
  delete light;
  // The link itself remains but holds a null light, and destroy() has to cope with that.
  EXPECT_EQ(crate->getLight(0)->getRwLight(), nullptr);
  crate->destroy();
  EXPECT_EQ(crate->getNumLights(), 0);
}

// Only the ten lights of target type 1 qualify, which fills the limit exactly; the lights of types
// 2 and 0 would bring the number to twelve if they counted. A second call finds the object already
// linked and adds nothing.
TEST_F(RWObject, InitLightsLinksTheQualifyingLightsUpToTen) {
  auto addLight = [](const std::string& name, int target) {
    auto* light = new RwLightEntity();
    light->setName(name.c_str());
    light->setTargetType(target);
    light->initialize();
    Level::instance()->addLightToRegistry(light);
    Level::instance()->addSceneEntity(light);
    return light;
  };
  addLight("world_only", 2);
  RwLightEntity* off = addLight("zero", 0);
  for (int i = 0; i < 10; ++i) addLight("l" + std::to_string(i), 1);
  RWObjectEntity* crate = object("crate01", "crate");
  crate->initLights();
  EXPECT_EQ(crate->getNumLights(), 10);
  EXPECT_EQ(RpLightGetFlags(off->getLight()), 0u);
  crate->initLights();  // again: nothing more
  EXPECT_EQ(crate->getNumLights(), 10);
  // Now twelve lights qualify, so a new object goes over the limit. A ZRELEASE build stops at ten
  // links, other builds end with an assertion.
  addLight("eleventh", 1);
  addLight("twelfth", 1);
#if !defined(ZRELEASE)
  // The death test runs in a child process, so this test's own objects are untouched. The text is
  // matched as a pattern against the assertion's message, so it has to keep that message's exact
  // spelling.
  EXPECT_DEATH(object("crate02", "crate")->initLights(), "too many lights assingned to character");
#else
  RWObjectEntity* second = object("crate02", "crate");
  second->initLights();
  EXPECT_EQ(second->getNumLights(), 10);
#endif
}

TEST_F(RWObject, AMissingModelLeavesNoClumpAndNothingBreaks) {
#if !defined(ZRELEASE)
  // The parentheses are escaped because the text is a regular expression and the message contains
  // them literally.
  EXPECT_DEATH(object("ghost", "nosuchmodel"), "Resource not found in SUM file if running\\(DEBUG\\) or not in WAD");
#else
  // Takes an object without a clump through its whole life, so each of these methods has to accept
  // a null clump. It stays in m_objects, so its destructor also runs after destroy().
  RWObjectEntity* ghost = object("ghost", "nosuchmodel", SceneEntity::PROPERTY_ACTIVE | SceneEntity::PROPERTY_ALPHA);
  EXPECT_EQ(ghost->getClump(), nullptr);
  ghost->activate();
  update(ghost);
  ghost->fadeOut(1.0f);
  update(ghost);
  ghost->startTextureAnim(1.0f);
  EXPECT_TRUE(ghost->render());
  ghost->deactivate();
  EXPECT_TRUE(ghost->destroy());
#endif
}

// The reader object is never initialised and serves only to call createDff(). The complete bytes
// are read first, to show that the later nulls come from the cutting; that clump belongs to the
// caller and is destroyed here.
TEST_F(RWObject, SavedModelBytesThatAreCutShortGiveNoClump) {
  unsigned int length = 0;
  unsigned char* bytes = RWWrapper::instance()->getDffResource(ZSizedString<16>("explode"), &length);
  ASSERT_NE(bytes, nullptr);
  RWObjectEntity reader;
  RpClump* whole = reader.createDff(bytes, length);
  ASSERT_NE(whole, nullptr);
  RpClumpDestroy(whole);
  // A chunk header in a RenderWare stream takes 12 bytes, so these lengths give no data, a broken
  // header, a header with nothing after it, and cuts further inside. One byte short of the full
  // length is the strictest case.
  for (unsigned int cut : {0u, 8u, 12u, 40u, length / 2, length - 1})
    EXPECT_EQ(reader.createDff(bytes, cut), nullptr) << cut;
}

}  // namespace
