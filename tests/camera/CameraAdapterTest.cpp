// The renderer adapter: start-up of the manager's cameras after the
// RenderWare layer, the rows each setter writes, the fourth vector word,
// the scene index, and the two adapters' lives.
#include <cstring>

#include "CameraFixture.h"
#include "ParallelCamera.h"
#include "StoryCamera.h"
#include "SubSystemCameraAdapter.h"
#include "TransitionCamera.h"

namespace cameratest {
namespace {

// Scene 0's camera frame and scene 2's, as the layer's start-up names them
// (camera1/frame1 is the main scene's, camera3/frame5 the parallel
// scene's).
const char* const kMainFrame = "RwFrameUpdateObjects(frame1)";
const char* const kParallelFrame = "RwFrameUpdateObjects(frame5)";

using AdapterTest = CameraTest;

TEST_F(AdapterTest, StartUpMakesThreeCamerasOneSharedAdapterAndPlacesTheParallelScene) {
  startLayer();
  const RwMatrix before = *sceneMatrix(0);
  host::traceEnable(true);
  host::traceClear();
  SorbelCameraManager* manager = SorbelCameraManager::instance();
  const std::vector<std::string> want = {kParallelFrame, kParallelFrame, kParallelFrame, kParallelFrame};
  EXPECT_EQ(takeTrace(), want);

  ASSERT_NE(manager->getStoryCamera(), nullptr);
  ASSERT_NE(manager->getTransitionCamera(), nullptr);
  ASSERT_NE(manager->getParallelCamera(), nullptr);
  SubSystemCameraAdapter* shared = SorbelCamera::getCameraAdapter();
  SubSystemCameraAdapter* parallel = ParallelCamera::getParallelCameraAdapter();
  ASSERT_NE(shared, nullptr);
  ASSERT_NE(parallel, nullptr);
  EXPECT_NE(shared, parallel);
  EXPECT_EQ(shared->getCameraType(), 0);
  EXPECT_EQ(parallel->getCameraType(), 2);

  // Scene 2 holds the parallel placement before any update; scene 0 is
  // untouched.
  const RwMatrix* m = sceneMatrix(2);
  EXPECT_EQ(v3(m->pos), ZVec3(21.5f, 18.0f, 200.0f));
  EXPECT_EQ(v3(m->right), ZVec3(-1.0f, 0.0f, 0.0f));
  EXPECT_EQ(v3(m->up), ZVec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(v3(m->at), ZVec3(0.0f, 0.0f, -1.0f));
  EXPECT_EQ(std::memcmp(&before, sceneMatrix(0), sizeof before), 0);

  // The cameras were made story first: its page comes before the parallel
  // camera's under "CAMERA SETTINGS" (the transition camera has none).
  std::vector<std::string> pages;
  DebugMenuMenu* settings = root()->findMenu("CAMERA SETTINGS");
  ASSERT_NE(settings, nullptr);
  for (int i = 0; i < settings->get_NumItems(); ++i) {
    if (dynamic_cast<DebugMenuItemMenu*>(settings->get_Item(i)))
      pages.push_back(settings->get_Item(i)->get_pDescription());
  }
#if !defined(ZRELEASE)
  EXPECT_EQ(pages, (std::vector<std::string>{"CAMERA PHYSICS", "TARGET SETTINGS", "STORY CAMERA", "PARALLEL CAMERA"}));
#else
  EXPECT_TRUE(pages.empty());
#endif

  // More cameras keep the one shared adapter.
  SorbelCamera second;
  StoryCamera third;
  EXPECT_EQ(SorbelCamera::getCameraAdapter(), shared);
}

TEST_F(AdapterTest, EachSetterWritesItsRowAndUpdatesTheFrameAndTheFourthWordIsNeverRead) {
  startLayer();
  SubSystemCameraAdapter adapter;
  host::traceEnable(true);
  host::traceClear();

  // A vector whose pad word holds garbage, and the same vector clean.
  ZVec3 dirty(1.0f, 2.0f, 3.0f);
  const int garbage = 0x7fc00001;
  std::memcpy(reinterpret_cast<char*>(&dirty) + 3 * sizeof(float), &garbage, sizeof garbage);
  ZVec3 clean(1.0f, 2.0f, 3.0f);

  struct Row {
    void (SubSystemCameraAdapter::*set)(ZVec3&);
    RwV3d RwMatrix::*row;
  } rows[] = {{&SubSystemCameraAdapter::SetPosition, &RwMatrix::pos},
              {&SubSystemCameraAdapter::SetSide, &RwMatrix::right},
              {&SubSystemCameraAdapter::SetUp, &RwMatrix::up},
              {&SubSystemCameraAdapter::SetForward, &RwMatrix::at}};
  for (const Row& r : rows) {
    RwMatrix* m = sceneMatrix(0);
    *m = RwMatrix{};
    (adapter.*r.set)(dirty);
    const RwMatrix withGarbage = *m;
    *m = RwMatrix{};
    (adapter.*r.set)(clean);
    EXPECT_EQ(std::memcmp(&withGarbage, m, sizeof withGarbage), 0);
    EXPECT_EQ(v3(m->*r.row), ZVec3(1.0f, 2.0f, 3.0f));
    // Only the setter's own row changed.
    RwMatrix other = *m;
    other.*r.row = RwV3d{0.0f, 0.0f, 0.0f};
    const RwMatrix zero{};
    EXPECT_EQ(std::memcmp(&other, &zero, sizeof zero), 0);
  }
  const std::vector<std::string> eight(8, kMainFrame);
  EXPECT_EQ(takeTrace(), eight);

  // A camera's full update writes four rows, each followed by the update.
  SorbelCamera camera;
  ZVec3 eye(5.0f, 6.0f, 7.0f);
  camera.getPosition() = eye;
  camera.UpdateAdapter();
  EXPECT_EQ(takeTrace(), std::vector<std::string>(4, kMainFrame));
  const RwMatrix* m = sceneMatrix(0);
  EXPECT_EQ(v3(m->pos), eye);
  EXPECT_EQ(v3(m->right), ZVec3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(v3(m->up), ZVec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(v3(m->at), ZVec3(0.0f, 0.0f, 1.0f));
  // setPosition writes the position alone.
  ZVec3 moved(8.0f, 9.0f, 10.0f);
  camera.setPosition(moved);
  EXPECT_EQ(takeTrace(), std::vector<std::string>(1, kMainFrame));
  EXPECT_EQ(v3(sceneMatrix(0)->pos), moved);
}

TEST_F(AdapterTest, SceneIndexTwoMovesTheParallelSceneOnly) {
  startLayer();
  const RwMatrix main = *sceneMatrix(0);
  SubSystemCameraAdapter adapter;
  adapter.setCameraType(2);
  ZVec3 p(-3.0f, 4.0f, -5.0f);
  adapter.SetPosition(p);
  EXPECT_EQ(v3(sceneMatrix(2)->pos), p);
  EXPECT_EQ(std::memcmp(&main, sceneMatrix(0), sizeof main), 0);
  // The index is read afresh at every call.
  adapter.setCameraType(0);
  adapter.SetPosition(p);
  EXPECT_EQ(v3(sceneMatrix(0)->pos), p);
}

TEST_F(AdapterTest, TheParallelAdapterLivesWithTheParallelCameraAndTheSharedOneIsNeverWrittenByIt) {
  startLayer();
  const RwMatrix main = *sceneMatrix(0);
  auto first = std::make_unique<ParallelCamera>();
  SubSystemCameraAdapter* shared = SorbelCamera::getCameraAdapter();
  ASSERT_NE(ParallelCamera::getParallelCameraAdapter(), nullptr);
  first->ActivateCamera();
  ZVec3 p(1.0f, 1.0f, 1.0f);
  first->setPosition(p);
  first->update();
  EXPECT_EQ(std::memcmp(&main, sceneMatrix(0), sizeof main), 0);
  EXPECT_EQ(v3(sceneMatrix(2)->pos), p);

  first.reset();
  EXPECT_EQ(ParallelCamera::getParallelCameraAdapter(), nullptr);
  ParallelCamera second;
  ASSERT_NE(ParallelCamera::getParallelCameraAdapter(), nullptr);
  EXPECT_EQ(ParallelCamera::getParallelCameraAdapter()->getCameraType(), 2);
  EXPECT_EQ(SorbelCamera::getCameraAdapter(), shared);
}

TEST_F(AdapterTest, WithoutTheLayerNothingIsWrittenAndTheKitIsNotStarted) {
  SorbelCameraManager::instance();
  SorbelCamera camera;
  camera.UpdateAdapter();
  ZVec3 p(1.0f, 2.0f, 3.0f);
  camera.setPosition(p);
  SorbelCameraManager::instance()->update(timer());
  EXPECT_EQ(RWWrapper::existingInstance(), nullptr);
  EXPECT_EQ(camera.getPosition(), p);
}

}  // namespace
}  // namespace cameratest
