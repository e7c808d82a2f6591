// The camera manager: the default and current roles, the retirement of a
// replaced default camera, switches to and from the story camera, timed
// transitions with the pad status, the reset of the default camera and the
// camera-zone check.
#include "CameraFixture.h"
#include "CameraZone.h"
#include "Level.h"
#include "ParallelCamera.h"
#include "StoryCamera.h"
#include "TransitionCamera.h"
#include "Zone.h"

namespace cameratest {
namespace {

class Manager : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    testing::internal::CaptureStdout();
    ZInputManager::instance();
    testing::internal::GetCapturedStdout();
    manager = SorbelCameraManager::instance();
  }
  void TearDown() override {
    Level::killInstance();
    CameraTest::TearDown();
  }
  static int padStatus() { return ZInputManager::instance()->getController(0)->getControllerStatus(); }

  SorbelCameraManager* manager = nullptr;
};

TEST_F(Manager, DefaultAndCurrentRoles) {
  CountingCamera a, b, c;
  // The first default becomes current too, without activation.
  EXPECT_TRUE(manager->setDefaultCamera(&a));
  EXPECT_EQ(manager->getpDefaultCamera(), &a);
  EXPECT_EQ(manager->getpCurrentCamera(), &a);
  EXPECT_EQ(a.activations, 0);
  // Null clears the default role only.
  EXPECT_TRUE(manager->setDefaultCamera(nullptr));
  EXPECT_EQ(manager->getpDefaultCamera(), nullptr);
  EXPECT_EQ(manager->getpCurrentCamera(), &a);
  // A new default does not take the current role from another camera.
  manager->setDefaultCamera(&b);
  EXPECT_EQ(manager->getpDefaultCamera(), &b);
  EXPECT_EQ(manager->getpCurrentCamera(), &a);
  // Registering the default again changes nothing.
  manager->setDefaultCamera(&b);
  EXPECT_EQ(manager->getpDefaultCamera(), &b);

  // setCurrentCamera hands over position, matrix and subject and activates.
  SceneEntity subject;
  a.place(ZVec3(1.0f, 2.0f, 3.0f), ZVec3(1.0f, 0.0f, 0.0f));
  a.setSubject(&subject);
  EXPECT_TRUE(manager->setCurrentCamera(&c));
  EXPECT_EQ(manager->getpCurrentCamera(), &c);
  EXPECT_EQ(c.getPosition(), ZVec3(1.0f, 2.0f, 3.0f));
  EXPECT_TRUE(near(c.getForward(), ZVec3(1.0f, 0.0f, 0.0f), 1e-6f));
  EXPECT_EQ(c.getSubject(), &subject);
  EXPECT_EQ(c.activations, 1);
  // Null clears the current role; the next camera copies nothing.
  manager->setCurrentCamera(nullptr);
  EXPECT_EQ(manager->getpCurrentCamera(), nullptr);
  manager->setCurrentCamera(&a);
  EXPECT_EQ(a.activations, 1);
  manager->setDefaultCamera(nullptr);
  manager->setCurrentCamera(nullptr);
}

TEST_F(Manager, AReplacedDefaultCameraLeavesTheGameOnceOrStaysWithItsCreator) {
  struct Case {
    const char* name;
    int where;  // 0 held by no list, 1 the level's global list, 2 a zone's list
    bool current;
    int deletions;
  } cases[] = {{"unlisted", 0, false, 0},      {"unlisted, current", 0, true, 0}, {"global", 1, false, 1},
               {"global, current", 1, true, 1}, {"in a zone", 2, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int deletions = 0;
    Level* level = new Level();
    Level::setInstance(level);
    Zone* zone = new Zone();
    level->addZone(zone);
    CountingCamera* old = new CountingCamera(&deletions);
    if (c.where == 1) {
      old->setGlobal(true);
      level->addSceneEntity(old);
    } else if (c.where == 2) {
      old->setZone(zone);
    }
    CountingCamera other;
    manager->setDefaultCamera(old);
    if (!c.current) manager->setCurrentCamera(&other);
    ASSERT_EQ(manager->getpDefaultCamera(), old);

    CountingCamera next;
    manager->setDefaultCamera(&next);
    EXPECT_EQ(deletions, c.deletions);
    EXPECT_EQ(manager->getpDefaultCamera(), &next);
    // A current old default is replaced by the new one as current.
    EXPECT_EQ(manager->getpCurrentCamera(), c.current ? static_cast<SorbelCamera*>(&next) : &other);
    // The list that held the old camera no longer does.
    EXPECT_EQ(level->getEntityList()->getList().getNumItems(), 0);
    EXPECT_EQ(zone->getEntityList()->getList().getNumItems(), 0);

    manager->setDefaultCamera(nullptr);
    manager->setCurrentCamera(nullptr);
    Level::killInstance();
    if (c.where == 0) delete old;
    EXPECT_EQ(deletions, 1);
  }
}

TEST_F(Manager, StoryCameraAndBackWithoutATransition) {
  CountingCamera home;
  SceneEntity subject;
  home.place(ZVec3(10.0f, 20.0f, 30.0f), ZVec3(0.0f, 0.0f, 1.0f));
  home.setSubject(&subject);
  manager->setDefaultCamera(&home);
  StoryCamera* story = manager->getStoryCamera();

  EXPECT_TRUE(manager->useStoryCamera());
  EXPECT_TRUE(manager->isInStoryMode());
  EXPECT_EQ(manager->getpCurrentCamera(), story);
  EXPECT_EQ(story->getPosition(), ZVec3(10.0f, 20.0f, 30.0f));
  EXPECT_EQ(story->getSubject(), &subject);
  EXPECT_EQ(story->getTargetPosition(), ZVec3(10.0f, 20.0f, 30.0f));  // its activation

  story->moveToPosition(40.0f, 50.0f, 60.0f, 0.0f);
  ZVec3 east(1.0f, 0.0f, 0.0f);
  story->pointCamera(east, 0.0f, 0.0f);
  EXPECT_TRUE(manager->useDefaultCamera(false, 2.0f));
  EXPECT_FALSE(manager->isInTransition());
  EXPECT_FALSE(manager->isInStoryMode());
  EXPECT_EQ(manager->getpCurrentCamera(), &home);
  EXPECT_EQ(home.getPosition(), ZVec3(40.0f, 50.0f, 60.0f));
  EXPECT_TRUE(near(home.getForward(), east, 5e-4f));
  EXPECT_EQ(home.getSubject(), &subject);
  EXPECT_EQ(home.activations, 1);

  // The default camera already current: nothing, even asked for a
  // transition.
  EXPECT_TRUE(manager->useDefaultCamera(true, 2.0f));
  EXPECT_FALSE(manager->isInTransition());
  EXPECT_EQ(home.activations, 1);
  EXPECT_EQ(padStatus(), 0);

  // Without a default camera nothing changes.
  manager->useStoryCamera();
  manager->setDefaultCamera(nullptr);
  manager->useDefaultCamera(true, 1.0f);
  EXPECT_EQ(manager->getpCurrentCamera(), story);
  manager->setCurrentCamera(nullptr);
  // Without a current camera the story camera is not switched to.
  manager->useStoryCamera();
  EXPECT_EQ(manager->getpCurrentCamera(), nullptr);
}

TEST_F(Manager, ATimedReturnRendersTheTransitionCameraUntilItEnds) {
  CountingCamera home;
  home.place(ZVec3(0.0f, 0.0f, 0.0f), ZVec3(0.0f, 0.0f, 1.0f));
  manager->setDefaultCamera(&home);
  manager->useStoryCamera();
  StoryCamera* story = manager->getStoryCamera();
  story->moveToPosition(400.0f, 0.0f, 0.0f, 0.0f);
  const int activationsBefore = home.activations;

  manager->useDefaultCamera(true, 2.0f);
  EXPECT_TRUE(manager->isInTransition());
  EXPECT_EQ(manager->getCurrentCameraRole(), &home);
  EXPECT_EQ(manager->getpCurrentCamera(), manager->getTransitionCamera());
  EXPECT_FALSE(manager->isInStoryMode());
  EXPECT_EQ(padStatus(), 2);
  EXPECT_EQ(manager->getTransitionCamera()->getPosition(), ZVec3(400.0f, 0.0f, 0.0f));
  EXPECT_EQ(home.activations, activationsBefore);  // not activated yet

  // 2 s of 1/30 s frames: the end is seen in the sixtieth update.
  int endedAt = 0;
  for (int f = 1; f <= 62 && !endedAt; ++f) {
    frame();
    manager->update(timer());
    if (!manager->isInTransition()) {
      endedAt = f;
    } else {
      EXPECT_EQ(manager->getpCurrentCamera(), manager->getTransitionCamera());
      EXPECT_EQ(padStatus(), 2);
      EXPECT_EQ(home.updates, 0);
    }
  }
  EXPECT_EQ(endedAt, 60);
  EXPECT_EQ(padStatus(), 0);
  EXPECT_EQ(manager->getpCurrentCamera(), &home);
  EXPECT_EQ(home.activations, activationsBefore + 1);
  EXPECT_EQ(home.updates, 0);  // updated again only from the next frame
  // The default camera takes over from its own state.
  EXPECT_EQ(home.getPosition(), ZVec3(0.0f, 0.0f, 0.0f));
  EXPECT_TRUE(near(manager->getTransitionCamera()->getPosition(), ZVec3(0.0f, 0.0f, 0.0f), 1.0f));
  frame();
  manager->update(timer());
  EXPECT_EQ(home.updates, 1);
}

TEST_F(Manager, SwitchesDuringATransitionAndWithoutAFromCamera) {
  CountingCamera home, away;
  manager->setDefaultCamera(&home);
  manager->setCurrentCamera(&away);
  // A story switch while the transition runs makes the story camera
  // current, but the transition camera keeps rendering until it ends.
  manager->useDefaultCamera(true, 0.5f);
  manager->useStoryCamera();
  EXPECT_TRUE(manager->isInStoryMode());
  EXPECT_EQ(manager->getpCurrentCamera(), manager->getTransitionCamera());
  for (int f = 0; f < 20 && manager->isInTransition(); ++f) {
    frame();
    manager->update(timer());
  }
  EXPECT_FALSE(manager->isInTransition());
  EXPECT_EQ(manager->getpCurrentCamera(), manager->getStoryCamera());

  // Without a from camera only the current role changes.
  manager->doTransition(nullptr, &away, 1.0f);
  EXPECT_FALSE(manager->isInTransition());
  EXPECT_EQ(manager->getpCurrentCamera(), &away);
  EXPECT_EQ(padStatus(), 0);
}

TEST_F(Manager, ResetDefaultCameraCopiesTheCurrentCameraAndResetsByMode) {
  CountingCamera home, away;
  manager->setDefaultCamera(&home);
  manager->setCurrentCamera(&away);
  away.place(ZVec3(7.0f, 7.0f, 7.0f), ZVec3(0.0f, 0.0f, -1.0f));
  manager->ResetDefaultCamera(3);
  EXPECT_EQ(home.getPosition(), ZVec3(7.0f, 7.0f, 7.0f));
  EXPECT_EQ(home.resetModes, std::vector<int>{3});
  // Without a current camera the default is only reset.
  manager->setCurrentCamera(nullptr);
  away.place(ZVec3(1.0f, 1.0f, 1.0f), ZVec3(0.0f, 0.0f, 1.0f));
  manager->ResetDefaultCamera(1);
  EXPECT_EQ(home.getPosition(), ZVec3(7.0f, 7.0f, 7.0f));
  EXPECT_EQ(home.resetModes, (std::vector<int>{3, 1}));
  // Without a default nothing happens.
  manager->setDefaultCamera(nullptr);
  manager->ResetDefaultCamera(2);
  EXPECT_EQ(home.resetModes.size(), 2u);
}

TEST_F(Manager, ACameraZoneLeftBehindByTheDefaultCameraIsWithdrawn) {
  Zone hall, office;
  CountingCamera home;
  home.setGlobal(true);
  home.setZone(&hall);
  manager->setDefaultCamera(&home);
  CameraZone zone;
  zone.setGlobal(true);
  zone.setZone(&hall);
  zone.setCameraAltitude(75.0f);
  zone.setNearBound(200.0f);
  zone.setFarBound(300.0f);
  zone.activateZone(true);
  EXPECT_EQ(manager->getpActiveZone(), &zone);
  EXPECT_TRUE(zone.isWorking());
  EXPECT_EQ(home.getNearBound(), 200.0f);
  EXPECT_EQ(home.getFarBound(), 300.0f);
  EXPECT_EQ(StandardCamera::getdefaultAltitude(), 75.0f);

  // Same level zone: the zone stays.
  manager->update(timer());
  EXPECT_EQ(manager->getpActiveZone(), &zone);
  // The camera went elsewhere: the zone is withdrawn and the camera reset.
  home.setZone(&office);
  manager->update(timer());
  EXPECT_EQ(manager->getpActiveZone(), nullptr);
  EXPECT_FALSE(zone.isWorking());
  EXPECT_EQ(home.getNearBound(), 350.0f);
  EXPECT_EQ(home.getFarBound(), 450.0f);
  StandardCamera::setdefaultAltitude(30.0f);
  manager->setDefaultCamera(nullptr);
  manager->setCurrentCamera(nullptr);
}

TEST_F(Manager, EachUpdateStepsTheParallelCameraThenTheCurrentOne) {
  startLayer();
  CountingCamera home;
  manager->setDefaultCamera(&home);
  ParallelCameraViewWindow = 30.0f;
  manager->update(timer());
  EXPECT_EQ(ParallelCameraViewWindow_, 30.0f);
  EXPECT_EQ(home.updates, 1);
  // During a transition as well.
  manager->useStoryCamera();
  manager->useDefaultCamera(true, 1.0f);
  ParallelCameraViewWindow = 40.0f;
  frame();
  manager->update(timer());
  EXPECT_EQ(ParallelCameraViewWindow_, 40.0f);
  EXPECT_EQ(home.updates, 1);
  ParallelCameraViewWindow = ParallelCameraViewWindow_ = 22.0f;
}

}  // namespace
}  // namespace cameratest
