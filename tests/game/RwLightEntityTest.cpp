// Level lights: the RenderWare light each kind makes, the switches, the
// refresh rules (target type 0, dirty marks, the AI's ambient changes and
// pulse), world membership, the level's ambient light and the "LIGHT
// SETTINGS" debug page.
#include <memory>
#include <string>

#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "EntityList.h"
#include "ObjectFixture.h"
#include "PathControl.h"
#include "RWScene.h"
#include "RwLightEntity.h"
#include "rwframe.h"
#include "rwworld.h"

namespace {

using objfix::ObjectLevel;

// The fixture owns the lights a test makes, since a light reaches into the world and, outside
// ZRELEASE, the debug menu, and must leave both while the level still stands. Tests get plain
// pointers from light(), set what they need, initialise, and drive the refresh by hand with
// step().
class Lights : public ObjectLevel {
 protected:
  // A light of the kind and target type, named, initialised; the test
  // keeps it.
  RwLightEntity* light(LightEntity::eLightType kind, int target = 3, const char* name = "lamp") {
    // The vector holds owning pointers, so its growth moves only those; the address handed back
    // stays good until the entry is erased or cleared.
    m_lights.emplace_back(new RwLightEntity());
    RwLightEntity* l = m_lights.back().get();
    l->setName(name);
    l->seteType(kind);
    l->setTargetType(target);
    // Radius and cone angle are set for each kind, even those without them, so a test can see
    // which kinds pass them on to RenderWare.
    l->setRadius(250.0f);
    l->setConeAngle(0.75f);
    return l;
  }
  void TearDown() override {
    // Lights go before the base class tears down the level, because their destructor still takes
    // them out of its world.
    m_lights.clear();
    // The flag and the timer are globals that outlive a test. A pulse left at 2 would carry on in
    // the next test's ambient light.
    FlagChangeAmbient = 0;
    PulsingLightTimer = 0;
    ObjectLevel::TearDown();
  }
  // One refresh by hand. The updated flag is cleared first, so several steps in one test each
  // start as a fresh update.
  void step(RwLightEntity* l) {
    l->setbUpdatedFlag(false);
    l->evolve(*m_timer);
  }
  std::vector<std::unique_ptr<RwLightEntity>> m_lights;
};

TEST_F(Lights, EachKindMakesItsRenderWareLightWithTheTargetFlags) {
  struct Case {
    LightEntity::eLightType kind;
    int target;
    RwInt32 type;
    RwUInt32 flags;
    float radius, cone;  // 0: not set
  };
  // The expected flags equal the target type: bit 0 lights atomics, bit 1 the world, so 3 is both.
  // A directional or ambient light must leave radius and cone at 0 although light() set them.
  const Case cases[] = {
      {LightEntity::ePoint, 1, rpLIGHTPOINT, 1, 250, 0},
      {LightEntity::eSpotLight, 3, rpLIGHTSPOT, 3, 250, 0.75f},
      {LightEntity::eSoftSpotLight, 2, rpLIGHTSPOTSOFT, 2, 250, 0.75f},
      {LightEntity::eDirectional, 3, rpLIGHTDIRECTIONAL, 3, 0, 0},
      {LightEntity::eAmbient, 0, rpLIGHTAMBIENT, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    RwLightEntity* l = light(c.kind, c.target);
    l->setColor(ZColor(255, 127, 0, 255));
    l->setPosition(ZVec3(10, 20, 30));
    ASSERT_TRUE(l->initialize());
    ASSERT_NE(l->getLight(), nullptr);
    EXPECT_EQ(RpLightGetType(l->getLight()), c.type);
    EXPECT_EQ(RpLightGetFlags(l->getLight()), c.flags);
    EXPECT_EQ(RpLightGetRadius(l->getLight()), c.radius);
    EXPECT_EQ(RpLightGetConeAngle(l->getLight()), c.cone);
    const RwRGBAReal* colour = RpLightGetColor(l->getLight());
    EXPECT_EQ(colour->red, 1.0f);
    EXPECT_EQ(colour->green, 127 / 255.0f);
    EXPECT_EQ(colour->blue, 0.0f);
    EXPECT_EQ(RwFrameGetMatrix(RpLightGetFrame(l->getLight()))->pos.y, 20.0f);
    EXPECT_EQ(RpLightGetWorld(l->getLight()), nullptr);  // activate adds it
    EXPECT_FALSE(l->isRenderable());
    EXPECT_EQ(l->getType(), SceneEntity::ENTITY_LIGHT);
    // Initialising also copies the colour into the pending one, so the first refresh writes back
    // the same colour.
    EXPECT_EQ(l->getNewGreen(), 127 / 255.0f);
  }
  // 7 is none of the kinds above: initialise must refuse it and leave no half-made light behind.
  RwLightEntity* bad = light(static_cast<LightEntity::eLightType>(7));
  EXPECT_FALSE(bad->initialize());
  EXPECT_EQ(bad->getLight(), nullptr);
}

TEST_F(Lights, SwitchesSetTheFlagsAtOnceAndTheRefreshKeepsThem) {
  RwLightEntity* l = light(LightEntity::ePoint, 3);
  ASSERT_TRUE(l->initialize());
  l->setActive(false);
  EXPECT_EQ(RpLightGetFlags(l->getLight()), 0u);
  // Without the dirty mark the step would do nothing and the next check would prove little. The
  // target type is still 3 here, so the refresh must heed the switch as well.
  l->setDirty(true);
  step(l);
  EXPECT_EQ(RpLightGetFlags(l->getLight()), 0u);
  l->setActive(true);
  EXPECT_EQ(RpLightGetFlags(l->getLight()), 3u);

  // Each switch changes its own bit of the target type: 3 without atomics is 2, without the world
  // 0, then atomics alone 1, and both 3 again.
  l->setActiveAtomics(false);
  EXPECT_EQ(l->getTargetType(), 2);
  EXPECT_EQ(RpLightGetFlags(l->getLight()), 2u);
  l->setActiveWorld(false);
  EXPECT_EQ(l->getTargetType(), 0);
  l->setActiveAtomics(true);
  EXPECT_EQ(RpLightGetFlags(l->getLight()), 1u);
  l->setActiveWorld(true);
  EXPECT_EQ(l->getTargetType(), 3);
  // Without a RenderWare light the switches change nothing.
  RwLightEntity* none = light(LightEntity::ePoint, 3);
  none->setActiveAtomics(false);
  EXPECT_EQ(none->getTargetType(), 3);
}

TEST_F(Lights, TheRefreshWritesThePendingColourOnlyWhenDirtyAndNeverForTargetZero) {
  RwLightEntity* l = light(LightEntity::ePoint, 1);
  ASSERT_TRUE(l->initialize());
  l->setProperties(SceneEntity::PROPERTY_ACTIVE);
  step(l);  // dirty from initialize: refreshed once
  l->setNewColor(0.5f, 0.25f, 1.0f);
  l->setPosition(ZVec3(5, 6, 7));
  step(l);  // not dirty: nothing
  EXPECT_EQ(RpLightGetColor(l->getLight())->red, 1.0f);
  l->setDirty(true);
  step(l);
  // The pending colour passes through bytes: 0.5 x 255 = 127.5 is cut to 127, so RenderWare gets
  // 127 / 255 and not 0.5.
  EXPECT_EQ(l->getColor().m_rgba.asAU8[ZColor::eRED], 127);
  EXPECT_EQ(l->getColor().m_rgba.asAU8[ZColor::eALPHA], 255);
  EXPECT_EQ(RpLightGetColor(l->getLight())->red, 127 / 255.0f);
  EXPECT_EQ(RwFrameGetMatrix(RpLightGetFrame(l->getLight()))->pos.z, 7.0f);
  EXPECT_FALSE(l->isDirty());

  RwLightEntity* zero = light(LightEntity::ePoint, 0, "zero");
  ASSERT_TRUE(zero->initialize());
  zero->setNewColor(0.0f, 0.0f, 0.0f);
  zero->setDirty(true);
  step(zero);
  // The refresh leaves a light of target type 0 before it clears the mark, so the mark stays and
  // the white from initialise is kept.
  EXPECT_TRUE(zero->isDirty());
  EXPECT_EQ(RpLightGetColor(zero->getLight())->red, 1.0f);
}

TEST_F(Lights, TheAmbientLightTakesTheAIsChangesAndPulses) {
  RwLightEntity* ambient = light(LightEntity::eAmbient);
  ASSERT_TRUE(ambient->initialize());
  // Uses up the dirty mark from initialise, so the colour change below can come only from the
  // flag.
  step(ambient);
  FlagChangeAmbient = 1;
  AmbientChangeRed = 0.5f;
  AmbientChangeGreen = 0.25f;
  AmbientChangeBlue = 0.75f;
  step(ambient);
  EXPECT_EQ(FlagChangeAmbient, 0);
  EXPECT_EQ(ambient->getNewBlue(), 0.75f);
  // A flag of 1 is taken once and reset, and needs no dirty mark. 0.25 x 255 = 63.75 is cut to 63.
  EXPECT_EQ(RpLightGetColor(ambient->getLight())->green, 63 / 255.0f);

  // The pulse: up 0.055 a frame from 0.1 over eight frames, 0.54 for
  // eight, down over eight, 0.1 for eight; the flag stays.
  FlagChangeAmbient = 2;
  PulsingLightTimer = 0;
  const float expected[32] = {0.155f, 0.21f, 0.265f, 0.32f, 0.375f, 0.43f, 0.485f, 0.54f, 0.54f, 0.54f, 0.54f,
                              0.54f, 0.54f, 0.54f, 0.54f, 0.54f, 0.485f, 0.43f, 0.375f, 0.32f, 0.265f, 0.21f,
                              0.155f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
  // Two full cycles of 32 frames, so the timer's wrap is covered and it ends at 0 again. Red is
  // compared with a tolerance because its steps add up rounding; green holds at 0.1.
  for (int frame = 0; frame < 64; ++frame) {
    step(ambient);
    EXPECT_NEAR(ambient->getNewRed(), expected[frame % 32], 1e-6f) << frame;
    EXPECT_EQ(ambient->getNewGreen(), 0.1f);
  }
  EXPECT_EQ(FlagChangeAmbient, 2);
  EXPECT_EQ(PulsingLightTimer, 0);
  // Only ambient lights take the change.
  RwLightEntity* point = light(LightEntity::ePoint, 3, "point");
  ASSERT_TRUE(point->initialize());
  // The flag is still 2 here, so a point light that took the pulse would move the timer off 0.
  step(point);
  step(point);
  EXPECT_EQ(PulsingLightTimer, 0);
  EXPECT_EQ(point->getNewRed(), 1.0f);
}

TEST_F(Lights, APathLightGoesBackAndForth) {
  RwLightEntity* l = light(LightEntity::ePoint);
  ASSERT_TRUE(l->initialize());
  l->setProperties(SceneEntity::PROPERTY_ACTIVE);
  auto* path = new PathControl();
  l->setPathControl(path);
  path->getPathPosition() = ZVec3(33.33f, 0, 0);
  path->getPathDirection() = ZVec3(1, 0, 0);
  // T at 1 is one end of the path and turns the follow flag on; T at 0 is the other end and turns
  // it off.
  path->setT(1.0f);
  step(l);
  EXPECT_TRUE(path->getFollowPathDirection());
  // The product comes to about 33.33, but is spelled out in this order so that single precision
  // rounds as in the code under test; a shortened form could fail the exact comparison.
  EXPECT_EQ(l->getPosition().x, ((33.33f / 3.333f) * 100.0f) * 0.03333f);
  path->setT(0.0f);
  step(l);
  EXPECT_FALSE(path->getFollowPathDirection());
}

TEST_F(Lights, ActivationAddsTheLightToTheMainWorldOnce) {
  RpWorld* world = scene(0)->getWorld();
  // Counts are compared with this one, so lights already in the world do not matter.
  const int before = RpWorldGetNumLights(world);
  RwLightEntity* never = light(LightEntity::ePoint, 3, "never");
  never->activate();  // not initialised: no light to add
  EXPECT_EQ(RpWorldGetNumLights(world), before);
  RwLightEntity* l = light(LightEntity::ePoint);
  ASSERT_TRUE(l->initialize());
  l->activate();
  l->activate();
  EXPECT_EQ(RpWorldGetNumLights(world), before + 1);
  EXPECT_EQ(RpLightGetWorld(l->getLight()), world);
  // The qualified call asks for the base class's active state, which is separate from the switch
  // that setActive sets.
  EXPECT_TRUE(l->SceneEntity::isActive());
  // A switched-off light stays in the world and active on deactivate.
  l->setActive(false);
  l->deactivate();
  EXPECT_EQ(RpLightGetWorld(l->getLight()), world);
  EXPECT_TRUE(l->SceneEntity::isActive());
  // Deactivate takes the light out only while it is switched on, so the switch must come back
  // first.
  l->setActive(true);
  l->deactivate();
  EXPECT_EQ(RpLightGetWorld(l->getLight()), nullptr);
  EXPECT_FALSE(l->SceneEntity::isActive());
  l->activate();
  m_lights.clear();  // the destructor takes it out of the world
  EXPECT_EQ(RpWorldGetNumLights(world), before);
}

TEST_F(Lights, TheGameLevelMakesItsAmbientLight) {
  LightEntity* ambient = Level::instance()->addAmbientLight(ZColor(51, 102, 153, 255));
  ASSERT_NE(ambient, nullptr);
  // The level answers with the base type; the cast proves that the game's level made the
  // RenderWare kind.
  auto* rw = dynamic_cast<RwLightEntity*>(ambient);
  ASSERT_NE(rw, nullptr);
  EXPECT_EQ(ambient->geteType(), LightEntity::eAmbient);
  EXPECT_EQ(ambient->getTargetType(), 3);
  ASSERT_NE(rw->getLight(), nullptr);
  EXPECT_EQ(RpLightGetType(rw->getLight()), rpLIGHTAMBIENT);
  EXPECT_EQ(RpLightGetColor(rw->getLight())->blue, 153 / 255.0f);
  EXPECT_EQ(Level::instance()->getLightRegistry()->getList().getNumItems(), 1);
  EXPECT_EQ(Level::instance()->findSceneEntity(ambient->getName()), ambient);
}

#if !defined(ZRELEASE)
TEST_F(Lights, EachLightGetsItsColourEntriesUntilTheFirstLightGoes) {
  DebugMenu* menu = DebugMenu::instance();
  EXPECT_EQ(menu->findItem(LightEntity::kLightSettingsTitle), nullptr);
  RwLightEntity* a = light(LightEntity::ePoint, 3, "lampa");
  RwLightEntity* b = light(LightEntity::ePoint, 3, "lampb");
  ASSERT_TRUE(a->initialize());
  ASSERT_TRUE(b->initialize());
  DebugMenuMenu* page = menu->get_pMenu()->findMenu(LightEntity::kLightSettingsTitle);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->get_NumItems(), 6);
  // A label is the light's name with the colour joined on, so the two lights need different names
  // to be told apart.
  for (const char* label : {"lampared", "lampagreen", "lampablue", "lampbred", "lampbgreen", "lampbblue"})
    EXPECT_NE(menu->findItem(label), nullptr) << label;
  // A light initialised again adds no second set.
  ASSERT_TRUE(a->initialize());
  EXPECT_EQ(page->get_NumItems(), 6);
  // The entries edit the pending colour, 0 to 1 by 0.01.
  DebugMenuItem* green = menu->findItem("lampbgreen");
  green->set_Selected(true);
  int left = 0x08;
  green->Step(left);
  // The pending green starts at 1 from the white of initialise, and one step left lowers it by
  // 0.01. Only the second light is edited.
  EXPECT_EQ(b->getNewGreen(), 1.0f - 0.01f);
  // The first light destroyed takes the page and every entry with it.
  m_lights.erase(m_lights.begin());
  EXPECT_EQ(menu->findItem(LightEntity::kLightSettingsTitle), nullptr);
  EXPECT_EQ(menu->findItem("lampbred"), nullptr);
  // The menu works on: the next light makes the page again.
  RwLightEntity* c = light(LightEntity::ePoint, 3, "lampc");
  ASSERT_TRUE(c->initialize());
  EXPECT_NE(menu->findItem("lampcred"), nullptr);
  EXPECT_NE(menu->get_pMenu()->findMenu("OPTIONS"), nullptr);
  m_lights.clear();
  EXPECT_EQ(menu->findItem(LightEntity::kLightSettingsTitle), nullptr);
}
#endif

}  // namespace
