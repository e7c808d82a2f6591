// Animation, camera and particle rows: values worked by hand.
#include <cstdio>
#include <string>

#include "AIFixture.h"
#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "ParticleSystemInterface.h"
#include "SorbelCameraManager.h"
#include "StoryCamera.h"
#include "Zone.h"

using namespace aitest;

namespace {

// A character that records the animations it is given.
class Actor : public ProbeCharacter {
 public:
  explicit Actor(const char* name) : ProbeCharacter(name) {}
  bool setAnimation(ZString& animation, bool x, bool z, bool y, bool rot, float blend, float playRate) override {
    char line[128];
    std::snprintf(line, sizeof line, "anim %s %d%d%d%d blend %.4g rate %.4g\n", animation.getAsChar(), x, z, y, rot,
                  blend, playRate);
    log += line;
    return true;
  }
  bool setFacialAnimation(ZString& animation) override {
    log += std::string("face ") + animation.getAsChar() + "\n";
    return true;
  }
  std::string log;
};

// A particle system that records the settings it is given, in order.
class Sparks : public ParticleSystemInterface {
 public:
  explicit Sparks(const char* name) {
    setName(name);
    setGlobal(true);
  }
  void setEmitting(bool on) override { add("emit %d", on); }
  bool hasActiveParticles() override { return false; }
  void setEmissionRate(float rate) override { add("rate %g", rate); }
  void setLifeSpan(float life) override { add("life %g", life); }
  void setColorBegin(const ZColor& c) override { add4("begin", c); }
  void setColorEnd(const ZColor& c) override { add4("end", c); }
  void setInitialSpeed(float speed, float variance) override {
    char line[64];
    std::snprintf(line, sizeof line, "speed %g %.4g\n", speed, variance);
    log += line;
  }
  void setSizeBegin(float s) override { add("size0 %g", s); }
  void setSizeEnd(float s) override { add("size1 %g", s); }
  bool setCurrentForce(ZVec3& f) override {
    char line[64];
    std::snprintf(line, sizeof line, "force %g %g %g\n", f.x, f.y, f.z);
    log += line;
    return true;
  }
  void setConeAngle(float d) override { add("cone %g", d); }
  ParticleSystemInterface* clone() override { return nullptr; }
  void setEmitter(ParticleEmitter*) override {}
  void addForce(ParticleForce*, bool) override {}
  std::string log;

 private:
  template <class T>
  void add(const char* format, T v) {
    char line[64];
    std::snprintf(line, sizeof line, format, v);
    log += line;
    log += "\n";
  }
  void add4(const char* what, const ZColor& c) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %d %d %d %d\n", what, c.m_rgba.asAU8[0], c.m_rgba.asAU8[1], c.m_rgba.asAU8[2],
                  c.m_rgba.asAU8[3]);
    log += line;
  }
};

// Entities: 1 "torvo" (Actor), 2 "nubo" (Actor), 3 "sparks", 4 "crate01"
// (a plain probe).
class AIShowTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    torvo = new Actor("torvo");
    nubo = new Actor("nubo");
    for (Actor* a : {torvo, nubo}) {
      a->setGlobal(true);
      level().getEntityList()->addSceneEntity(a);
    }
    sparks = new Sparks("sparks");
    level().getEntityList()->addSceneEntity(sparks);
    crate = addProbe("crate01");
  }
  void TearDown() override {
    SorbelCameraManager::destroyInstanceForTest();
    AITest::TearDown();
  }
  void loadWith(aiwriter::Database db) {
    db.table("Entities.txt")
        .row({{"type", 11}, {"Internal_Name", "torvo"}})
        .row({{"Internal_Name", "nubo"}})
        .row({{"Internal_Name", "sparks"}})
        .row({{"Internal_Name", "crate01"}});
    db.table("STATES.txt").row(stateRow(1, 0, 0, 0, 0)).row(stateRow(2, 0, 0, 0, 0));
    ASSERT_EQ(load(db), 0);
    p_Torvey = torvo;
    ai().m_CurrentObject = static_cast<int>(nubo->IndexOfObjectBlock);
  }
  Actor* torvo = nullptr;
  Actor* nubo = nullptr;
  Sparks* sparks = nullptr;
  Probe* crate = nullptr;
};

}  // namespace

TEST_F(AIShowTest, AnimationRowsBlendRateAndNames) {
  aiwriter::Database db = emptyDatabase();
  db.table("AnimList.txt").row({}).row({{"Animation_ID", "trv_walk"}}).row(
      {{"Animation_ID", "a_name_of_twenty_four_ch"}});
  db.table("FACIAL.txt").row({}).row({{"Facial", "smile"}});
  db.table("ANIMDES.txt")
      .row({})
      .row({{"Animation", 1}, {"Play_Rate", 50}, {"X_Translation", 1}, {"Angular_Rotation", 7}, {"Blending_Frames", 4}})
      .row({{"Animation", 1}, {"Play_Rate", 100}, {"Blending_Frames", 0}})
      .row({{"Animation", 1}, {"Play_Rate", 100}, {"Blending_Frames", 1}, {"Z_Translation", 1}})
      .row({{"Facial_Animation", 1}})
      .row({{"Animation", 9}, {"Facial_Animation", 9}})
      .row({{"Animation", 2}, {"Play_Rate", 100}});
  loadWith(db);
  ai().currentObject().loginfo = 0x10;
  nubo->setSleeping(true);

  struct Case {
    int row;
    float speed;  // overall_anim_spped_percent
    const char* calls;
    const char* printed;
    int anim;  // the object's ANIM after
  };
  const Case cases[] = {
      {1, 100, "anim trv_walk 1001 blend 0.25 rate 0.5\n", "AI LOG >> Animation Started : trv_walk\n", 1},
      {1, 150, "anim trv_walk 1001 blend 0.25 rate 1.5\n", "AI LOG >> Animation Started : trv_walk\n", 1},
      {1, 60, "anim trv_walk 1001 blend 0.25 rate 0.5\n", "AI LOG >> Animation Started : trv_walk\n", 1},
      {1, 100.9f, "anim trv_walk 1001 blend 0.25 rate 0.5\n", "AI LOG >> Animation Started : trv_walk\n", 1},
      {2, 100, "anim trv_walk 0000 blend 1 rate 1\n", "AI LOG >> Animation Started : trv_walk\n", 1},
      // The flags reach the character in the order X, Y, Z, rotation.
      {3, 100, "anim trv_walk 0010 blend 1 rate 1\n", "AI LOG >> Animation Started : trv_walk\n", 1},
      {4, 100, "face smile\n", "", 0},
      {5, 100, "",
       "AI: ANIMDES.txt row 5: Animation 9 is not a row of AnimList.txt (3 rows)\n"
       "AI: ANIMDES.txt row 5: Facial_Animation 9 is not a row of FACIAL.txt (2 rows)\n",
       0},
      {7, 100, "", "*** Action- Invalid Animation.\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    nubo->log.clear();
    ai().currentObject().ANIM = 0;
    overall_anim_spped_percent = c.speed;
    EXPECT_EQ(printed([&] { ai().StartAnimation(static_cast<short>(c.row), nubo); }), c.printed);
    EXPECT_EQ(nubo->log, c.calls);
    EXPECT_EQ(ai().currentObject().ANIM, c.anim);
  }
  EXPECT_FALSE(nubo->isSleeping());
  overall_anim_spped_percent = 100.0f;

  // A name of 24 characters does not fit: the character gets it empty.
  nubo->log.clear();
  EXPECT_EQ(printed([&] { ai().StartAnimation(6, nubo); }),
            "AI: AnimList.txt row 2: the name \"a_name_of_twenty_four_ch\" is longer than 23 characters\n"
            "AI LOG >> Animation Started : a_name_of_twenty_four_ch\n");
  EXPECT_EQ(nubo->log, "anim  0000 blend 1 rate 1\n");
  EXPECT_EQ(ai().currentObject().ANIM, 2);

  // Not a character: nothing at all.
  ai().currentObject().ANIM = 0;
  EXPECT_EQ(printed([&] { ai().StartAnimation(1, crate); }), "");
  EXPECT_EQ(ai().currentObject().ANIM, 0);
}

TEST_F(AIShowTest, TheStoryShotAndTheHandBack) {
  aiwriter::Database db = emptyDatabase();
  db.table("CAMERA.txt")
      .row({})
      // 1: the story shot on nubo, (0, 150, 300) in 20 tenths.
      .row({{"Type", 5}, {"Near_Bound", 0}, {"Far_Bound", 150}, {"Max_Pan", 300}, {"Min_Pan", 20}, {"Target_Entity", 2}})
      // 2: type 1, far bound 800, no target.
      .row({{"Type", 1}, {"Far_Bound", 800}})
      // 3: type 1 on the player, near 5.
      .row({{"Type", 1}, {"Near_Bound", 5}, {"Target_Entity", 1}})
      // 4: a target outside the table.
      .row({{"Type", 1}, {"Target_Entity", 30}});
  loadWith(db);
  SorbelCameraManager* cameras = SorbelCameraManager::instance();
  SorbelCamera def;
  def.setGlobal(true);
  def.setNearBound(1);
  def.setFarBound(2);
  cameras->setDefaultCamera(&def);
  StoryCamera* story = cameras->getStoryCamera();
  ASSERT_NE(story, nullptr);
  nubo->setPosition(ZVec3(10, 0, 20));

  ai().SetCamera(1);
  EXPECT_TRUE(storyCameraOn);
  EXPECT_EQ(cameras->getpCurrentCamera(), story);
  EXPECT_EQ(story->getSubject(), nubo);
  // The offset in nubo's frame (the identity): world (10, 150, 320).
  const ZVec3 to = story->getTargetPosition();
  EXPECT_FLOAT_EQ(to.x, 10);
  EXPECT_FLOAT_EQ(to.y, 150);
  EXPECT_FLOAT_EQ(to.z, 320);
  EXPECT_TRUE(story->isMoving());

  // Type 1 with no target: the story camera pans to the current entity,
  // the default camera takes over at once with the current entity as its
  // subject; only the far bound changes.
  ai().SetCamera(2);
  EXPECT_FALSE(storyCameraOn);
  EXPECT_EQ(cameras->getpCurrentCamera(), &def);
  EXPECT_EQ(story->getSubject(), nubo);
  EXPECT_EQ(def.getSubject(), nubo);
  EXPECT_FLOAT_EQ(def.getFarBound(), 800);

  // On the player: the default camera goes into the player's zone.
  Zone* zone = new Zone();
  level().addZone(zone);
  torvo->setZone(zone);  // global: the zone is only recorded
  ai().SetCamera(3);
  EXPECT_EQ(def.getSubject(), torvo);
  EXPECT_FLOAT_EQ(def.getNearBound(), 5);
  EXPECT_FLOAT_EQ(def.getFarBound(), 800);
  EXPECT_EQ(def.getZone(), zone);
  torvo->setZone(nullptr);
  def.setZone(nullptr);

  EXPECT_EQ(printed([&] { ai().SetCamera(4); }),
            "AI: CAMERA.txt row 4: Target_Entity 30 is not a row of Entities.txt (5 rows)\n");
  EXPECT_EQ(def.getSubject(), torvo);
  EXPECT_EQ(printed([&] { ai().SetCamera(5); }), "*** Action- Invalid Camera.\n");
  cameras->setDefaultCamera(nullptr);
  cameras->setCurrentCamera(nullptr);
}

TEST_F(AIShowTest, WithoutACurrentCameraOnlyTheStoryPart) {
  aiwriter::Database db = emptyDatabase();
  db.table("CAMERA.txt").row({}).row({{"Type", 5}, {"Min_Pan", 10}}).row({{"Type", 1}, {"Far_Bound", 800}});
  loadWith(db);
  ai().SetCamera(1);
  EXPECT_TRUE(storyCameraOn);
  ai().SetCamera(2);
  EXPECT_FALSE(storyCameraOn);
}

// nubo's one row fires on every pass (all-mode, no test), makes another
// nubo object and shows the story shot on torvo. The walk reaches each new
// object in the same pass, so the first frame fills the array (torvo, nubo
// and 998 made; the 998th made finds no slot), and every later frame each
// of the 999 nubo objects finds none and makes the story camera current
// again: 29,970 switches to a camera that is already current in 30 frames.
// The story camera is activated every time, but the debug menu's position
// lines are rebound once (three lines out, three in).
TEST_F(AIShowTest, TheStoryShotOnEveryObjectOfAFullArray) {
  aiwriter::Database db = emptyDatabase();
  db.table("STDES.TXT").row({{"firstIndex", 1}, {"lastIndex", 3}, {"Name", "start"}});
  db.table("TRIGGER.txt").row({{"Animation_Frame", -1}, {"Check_All", 1}});
  db.table("OBJGEN.txt").row({}).row({{"Origin_Entity", 2}, {"Abs_X", 10}});
  db.table("CAMERA.txt")
      .row({})
      .row({{"Type", 5}, {"Far_Bound", 150}, {"Max_Pan", 300}, {"Min_Pan", 20}, {"Target_Entity", 1}});
  db.table("ACTIONS.txt").row({{"Object_Generator", 1}, {"Camera_Description", 1}});
  db.table("STATES.txt").row(stateRow(2, 0, 0, 1, 1));
  loadWith(db);
  ai().m_CurrentObject = 0;
  SorbelCamera* first = currentCamera(ZVec3(-1, 0, 0), ZVec3(0, 1, 0), ZVec3(0, 0, 1));
  StoryCamera* story = SorbelCameraManager::instance()->getStoryCamera();
  ASSERT_EQ(SorbelCameraManager::instance()->getpCurrentCamera(), first);
#if !defined(ZRELEASE)
  DebugMenuMenu* root = DebugMenu::instance()->get_pMenu();
  auto boundTo = [root](const char* text) {
    auto* line = dynamic_cast<DebugMenuItemReal*>(root->findItem(text));
    return line ? line->get_pRefVar() : nullptr;
  };
  ASSERT_EQ(boundTo("pos.x"), &first->getPosition().x);
  const unsigned long long changes = DebugMenuMenu::get_ChangeCount();
#endif

  const std::string out = frame();
  EXPECT_EQ(ai().objectCount(), MAX_OBJECTS);
  EXPECT_EQ(ai().generatedCount(), MAX_OBJECTS - 2);
  EXPECT_EQ(count(out, "*** Ran out of Object space.\n"), 1);
  EXPECT_TRUE(storyCameraOn);
  EXPECT_EQ(SorbelCameraManager::instance()->getpCurrentCamera(), story);
  EXPECT_EQ(story->getSubject(), torvo);

  EXPECT_EQ(count(frames(29), "*** Ran out of Object space.\n"), 29 * (MAX_OBJECTS - 1));
  EXPECT_EQ(ai().objectCount(), MAX_OBJECTS);
  EXPECT_EQ(SorbelCameraManager::instance()->getpCurrentCamera(), story);
#if !defined(ZRELEASE)
  EXPECT_EQ(DebugMenuMenu::get_ChangeCount() - changes, 6u);
  EXPECT_EQ(boundTo("pos.x"), &story->getPosition().x);
  EXPECT_EQ(boundTo("pos.y"), &story->getPosition().y);
  EXPECT_EQ(boundTo("pos.z"), &story->getPosition().z);
#endif
  SorbelCameraManager::instance()->setCurrentCamera(nullptr);
}

TEST_F(AIShowTest, ParticleRows) {
  aiwriter::Database db = emptyDatabase();
  db.table("PARTICLE.txt")
      .row({})
      .row({{"On_Off", 1}, {"Entity", 3}, {"Start_Alpha", 255}, {"Life_Span", 150}, {"Initial_Speed", 2}})
      .row({{"Entity", 3}})
      .row({{"On_Off", 1},
            {"Entity", 3},
            {"Emission_Rate", 40},
            {"Start_Red", 0x1FF},
            {"End_Green", 7},
            {"Initial_Variance", 51},
            {"Start_Size", 3},
            {"End_Size", 9},
            {"Force_Y", -10},
            {"Cone", 30}})
      .row({{"On_Off", 1}, {"Entity", 4}})
      .row({{"On_Off", 1}, {"Entity", 0}});
  loadWith(db);
  struct Case {
    int row;
    const char* calls;
    const char* printed;
  };
  const Case cases[] = {
      {1, "emit 1\nlife 1.5\nbegin 0 0 0 255\nspeed 200 0\n", ""},
      {2, "emit 0\n", ""},
      {3, "emit 1\nrate 40\nbegin 255 0 0 0\nend 0 7 0 0\nspeed 0 0.2\nsize0 3\nsize1 9\nforce 0 -10 0\ncone 30\n", ""},
      {4, "", "Entity not found.\n"},  // a plain entity
      {5, "", "Entity not found.\n"},  // no entity
      {6, "", "AI: ACTIONS.txt: Particle_ID 6 is not a row of PARTICLE.txt (6 rows)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    sparks->log.clear();
    EXPECT_EQ(printed([&] { ai().ModifyParticle(static_cast<short>(c.row)); }), c.printed);
    EXPECT_EQ(sparks->log, c.calls);
  }
}
