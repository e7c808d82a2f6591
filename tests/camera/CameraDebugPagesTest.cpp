// The camera debug pages: what the first cameras register, that later
// cameras and a second set-up add nothing, the position lines that follow
// the activated camera, and the parallel camera's removal of its lines.
#include "CameraFixture.h"
#include "ParallelCamera.h"
#include "StoryCamera.h"
#include "SubSystemCameraAdapter.h"

namespace cameratest {
namespace {

using DebugPages = CameraTest;

#if !defined(ZRELEASE)

struct Line {
  const char* page;
  const char* text;
  char kind;  // 'b' on/off, 'i' integer, 'r' real
  float min, max, step, initial;
};

// Every line the manager's three cameras register at start-up, by page.
const Line kStartUpLines[] = {
    {"CAMERA SETTINGS", "debug mode", 'b', 0, 0, 0, 0},
    {"CAMERA SETTINGS", "debug_mode_step", 'r', 1, 120, 0.5f, 80},
    {"CAMERA SETTINGS", "debug_mode_rot_step", 'r', 1, 120, 0.5f, 18},
    {"CAMERA PHYSICS", "Max Vel", 'r', 0, 100, 0.5f, 35},
    {"CAMERA PHYSICS", "Max Accel", 'r', 0, 10, 0.02f, 16},  // above its maximum
    {"CAMERA PHYSICS", "Accel Koeff", 'r', 0, 1, 0.001f, 0.1f},
    {"CAMERA PHYSICS", "Resist Koeff", 'r', 0, 1, 0.01f, 0.8f},
    {"TARGET SETTINGS", "target.x", 'r', 0, 500, 1, 0},
    {"TARGET SETTINGS", "target.y", 'r', 0, 500, 1, 140},
    {"TARGET SETTINGS", "target.z", 'r', 0, 500, 1, 0},
    {"STORY CAMERA", "Accel mode", 'i', 0, 3, 1, 0},
    {"STORY CAMERA", "Rot Accel mode", 'i', 0, 3, 1, 0},
    {"PARALLEL CAMERA", "parallel debug", 'b', 0, 0, 0, 0},
    {"PARALLEL CAMERA", "par_pos.x", 'r', 0, 10, 0.1f, 21.5f},
    {"PARALLEL CAMERA", "par_pos.y", 'r', 0, 10, 0.1f, 18},
    {"PARALLEL CAMERA", "par_pos.z", 'r', 0, 10, 0.1f, 200},
    {"PARALLEL CAMERA", "Parall ViewWindow", 'r', 0.2f, 1000, 0.2f, 22},
};

void expectLines(DebugMenuMenu* rootPage, const Line* lines, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Line& line = lines[i];
    SCOPED_TRACE(line.text);
    DebugMenuMenu* page = rootPage->findMenu(line.page);
    ASSERT_NE(page, nullptr);
    DebugMenuItem* found = page->findItem(line.text);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->get_pParent(), page);
    if (line.kind == 'b') {
      auto* b = dynamic_cast<DebugMenuItemBool*>(found);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(*b->get_pRefVar(), line.initial != 0);
    } else if (line.kind == 'i') {
      auto* n = dynamic_cast<DebugMenuItemInt*>(found);
      ASSERT_NE(n, nullptr);
      EXPECT_EQ(n->get_minVal(), static_cast<int>(line.min));
      EXPECT_EQ(n->get_maxVal(), static_cast<int>(line.max));
      EXPECT_EQ(n->get_step(), static_cast<int>(line.step));
      EXPECT_EQ(*n->get_pRefVar(), static_cast<int>(line.initial));
    } else {
      auto* r = dynamic_cast<DebugMenuItemReal*>(found);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->get_minVal(), line.min);
      EXPECT_EQ(r->get_maxVal(), line.max);
      EXPECT_EQ(r->get_step(), line.step);
      EXPECT_EQ(*r->get_pRefVar(), line.initial);
    }
  }
}

TEST_F(DebugPages, StartUpRegistersEveryLineOnItsPage) {
  SorbelCameraManager::instance();
  expectLines(root(), kStartUpLines, sizeof kStartUpLines / sizeof kStartUpLines[0]);
  // "Max Accel" keeps 16 though its maximum is 10.
  EXPECT_EQ(SorbelCamera::MaxAccelerationValue, 16.0f);
  // The lines edit the class-wide values themselves.
  auto* target = dynamic_cast<DebugMenuItemReal*>(item("target.y"));
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->get_pRefVar(), &const_cast<ZVec3&>(SorbelCamera::getTargetVec()).y);
}

TEST_F(DebugPages, ASecondCameraAddsNothingButResetsTheTargetVector) {
  SorbelCameraManager::instance();
  const int lines = countLines(root());
  SorbelCamera::setTargetVec(1.0f, 2.0f, 3.0f);
  SorbelCamera second;
  StoryCamera secondStory;
  EXPECT_EQ(countLines(root()), lines);
  EXPECT_EQ(SorbelCamera::getTargetVec(), ZVec3(0.0f, 140.0f, 0.0f));
  // The story lines stay bound to the first story camera.
  auto* mode = dynamic_cast<DebugMenuItemInt*>(item("Accel mode"));
  ASSERT_NE(mode, nullptr);
  secondStory.setAccelerationMode(3);
  EXPECT_EQ(*mode->get_pRefVar(), 0);
}

TEST_F(DebugPages, MiscCameraPageIsAddedOnceAndCameraSettingsIsMadeWhenMissing) {
  test_AddMenuText();
  const Line misc[] = {
      {"MISC CAMERA", "Switch to pegged", 'b', 0, 0, 0, 0},
      {"MISC CAMERA", "Switch to rail", 'b', 0, 0, 0, 0},
      {"MISC CAMERA", "Main ViewWindow", 'r', 0.2f, 1000, 0.2f, 1},
  };
  expectLines(root(), misc, 3);
  EXPECT_EQ(root()->findMenu("MISC CAMERA"), root()->findMenu("CAMERA SETTINGS")->findMenu("MISC CAMERA"));
  const int lines = countLines(root());
  test_AddMenuText();
  EXPECT_EQ(countLines(root()), lines);

  // Without "CAMERA SETTINGS" the set-up makes it under "MAIN MENU" first.
  DebugMenu::destroyInstanceForTest();
  delete item("CAMERA SETTINGS");
  ASSERT_EQ(root()->findMenu("CAMERA SETTINGS"), nullptr);
  test_AddMenuText();
  ASSERT_NE(root()->findMenu("CAMERA SETTINGS"), nullptr);
  expectLines(root(), misc, 3);

  // Without "MAIN MENU" nothing can be added.
  DebugMenu::destroyInstanceForTest();
  delete item("CAMERA SETTINGS");
  root()->set_MenuTitle("ROOT");
  const int before = countLines(root());
  test_AddMenuText();
  EXPECT_EQ(countLines(root()), before);
}

TEST_F(DebugPages, PositionLinesFollowTheActivatedCameraAndGoWithIt) {
  SorbelCameraManager::instance();
  auto first = std::make_unique<SorbelCamera>();
  SorbelCamera second;
  first->ActivateCamera();
  auto* x = dynamic_cast<DebugMenuItemReal*>(item("pos.x"));
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->get_pRefVar(), &first->getPosition().x);
  EXPECT_EQ(x->get_minVal(), 0.0f);
  EXPECT_EQ(x->get_maxVal(), 0.0f);
  EXPECT_EQ(x->get_step(), 0.0f);
  EXPECT_EQ(x->get_pParent(), root()->findMenu("CAMERA SETTINGS"));

  // A second activation rebinds: one set of lines, bound to the new camera.
  const int lines = countLines(root());
  second.ActivateCamera();
  EXPECT_EQ(countLines(root()), lines);
  for (const char* text : {"pos.x", "pos.y", "pos.z"}) {
    auto* line = dynamic_cast<DebugMenuItemReal*>(item(text));
    ASSERT_NE(line, nullptr);
  }
  EXPECT_EQ(dynamic_cast<DebugMenuItemReal*>(item("pos.z"))->get_pRefVar(), &second.getPosition().z);

  // Deleting a camera whose lines were rebound leaves them; deleting the
  // bound camera takes them away.
  first.reset();
  EXPECT_NE(item("pos.y"), nullptr);
  {
    SorbelCamera third;
    third.ActivateCamera();
  }
  EXPECT_EQ(item("pos.x"), nullptr);
  EXPECT_EQ(item("pos.y"), nullptr);
  EXPECT_EQ(item("pos.z"), nullptr);
}

// Every line of the tree with that text.
std::vector<DebugMenuItem*> linesNamed(DebugMenuMenu* page, const char* text) {
  std::vector<DebugMenuItem*> found;
  for (int i = 0; i < page->get_NumItems(); ++i) {
    DebugMenuItem* line = page->get_Item(i);
    if (std::string(line->get_pDescription()) == text) found.push_back(line);
    if (auto* sub = dynamic_cast<DebugMenuItemMenu*>(line))
      if (sub->get_pRefVar())
        for (DebugMenuItem* below : linesNamed(sub->get_pRefVar(), text)) found.push_back(below);
  }
  return found;
}

// The menu shows exactly one line of each position text, on "CAMERA
// SETTINGS", bound to the camera's position.
void expectPositionLinesOf(SorbelCamera& camera) {
  DebugMenuMenu* settings = DebugMenu::instance()->get_pMenu()->findMenu("CAMERA SETTINGS");
  const char* texts[3] = {"pos.x", "pos.y", "pos.z"};
  const float* fields[3] = {&camera.getPosition().x, &camera.getPosition().y, &camera.getPosition().z};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(texts[i]);
    const std::vector<DebugMenuItem*> lines = linesNamed(DebugMenu::instance()->get_pMenu(), texts[i]);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->get_pParent(), settings);
    auto* real = dynamic_cast<DebugMenuItemReal*>(lines[0]);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->get_pRefVar(), fields[i]);
  }
}

TEST_F(DebugPages, ActivatingTheBoundCameraAgainLeavesTheMenuAsItIs) {
  SorbelCameraManager::instance();
  SorbelCamera first;
  SorbelCamera second;
  first.ActivateCamera();
  expectPositionLinesOf(first);
  DebugMenuItem* const y = item("pos.y");
  const int lines = countLines(root());
  const unsigned long long changes = DebugMenuMenu::get_ChangeCount();

  // The same camera a thousand times more (an AI row on every object): no
  // change to the menu at all, the same three lines.
  for (int i = 0; i < 1000; ++i) first.ActivateCamera();
  EXPECT_EQ(DebugMenuMenu::get_ChangeCount(), changes);
  EXPECT_EQ(item("pos.y"), y);
  EXPECT_EQ(countLines(root()), lines);
  expectPositionLinesOf(first);

  // Another camera rebinds: the three lines go and three new ones come.
  second.ActivateCamera();
  EXPECT_EQ(DebugMenuMenu::get_ChangeCount(), changes + 6);
  EXPECT_EQ(countLines(root()), lines);
  expectPositionLinesOf(second);
  first.ActivateCamera();
  expectPositionLinesOf(first);

  // A line deleted from outside comes back on the next activation.
  delete item("pos.y");
  first.ActivateCamera();
  expectPositionLinesOf(first);
  EXPECT_EQ(countLines(root()), lines);

  // A stray line of a position text elsewhere goes: one set remains.
  float stray = 0.0f;
  root()->findMenu("OPTIONS")->addItem("pos.x", &stray, 0.0f, 1.0f, 0.1f);
  first.ActivateCamera();
  expectPositionLinesOf(first);
  EXPECT_EQ(countLines(root()), lines);

  // A line rebound by hand is bound back to the camera.
  dynamic_cast<DebugMenuItemReal*>(item("pos.z"))->set_pRefVar(&stray);
  first.ActivateCamera();
  expectPositionLinesOf(first);

  // Without "CAMERA SETTINGS" the lines go and none come back, for either
  // camera.
  delete item("CAMERA SETTINGS");
  first.ActivateCamera();
  second.ActivateCamera();
  first.ActivateCamera();
  for (const char* text : {"pos.x", "pos.y", "pos.z"}) EXPECT_EQ(item(text), nullptr) << text;

  // A new menu gets its lines on the next activation.
  DebugMenu::destroyInstanceForTest();
  first.ActivateCamera();
  expectPositionLinesOf(first);
}

TEST_F(DebugPages, TheStoryCameraMadeCurrentAgainIsActivatedAgain) {
  SorbelCameraManager* manager = SorbelCameraManager::instance();
  SorbelCamera home;
  ZVec3 at(10.0f, 20.0f, 30.0f);
  home.setPosition(at);
  manager->setDefaultCamera(&home);
  StoryCamera* story = manager->getStoryCamera();
  manager->useStoryCamera();
  expectPositionLinesOf(*story);
  const unsigned long long changes = DebugMenuMenu::get_ChangeCount();

  // Already current: the activation still runs (the move's destination
  // becomes where the camera stands) and the menu stays as it is.
  story->moveToPosition(40.0f, 50.0f, 60.0f, 2.0f);
  EXPECT_EQ(story->getTargetPosition(), ZVec3(40.0f, 50.0f, 60.0f));
  manager->useStoryCamera();
  EXPECT_EQ(manager->getpCurrentCamera(), story);
  EXPECT_EQ(story->getTargetPosition(), ZVec3(10.0f, 20.0f, 30.0f));
  EXPECT_EQ(DebugMenuMenu::get_ChangeCount(), changes);
  expectPositionLinesOf(*story);

  // Back to the default camera: the lines follow it.
  manager->useDefaultCamera(false, 0.0f);
  expectPositionLinesOf(home);
  manager->setDefaultCamera(nullptr);
}

TEST_F(DebugPages, TheParallelCameraTakesItsLinesAndPageAway) {
  auto camera = std::make_unique<ParallelCamera>();
  ASSERT_NE(root()->findMenu("PARALLEL CAMERA"), nullptr);
  camera.reset();
  for (const char* text : {"PARALLEL CAMERA", "parallel debug", "par_pos.x", "par_pos.y", "par_pos.z", "Parall ViewWindow"})
    EXPECT_EQ(item(text), nullptr) << text;
  // The other camera lines stay.
  EXPECT_NE(item("debug mode"), nullptr);
}

#else

TEST_F(DebugPages, TheReleaseBuildRegistersNoCameraLine) {
  SorbelCameraManager::instance();
  test_AddMenuText();
  SorbelCameraManager::instance()->getStoryCamera()->ActivateCamera();
  for (const char* text : {"debug mode", "Max Accel", "target.y", "STORY CAMERA", "PARALLEL CAMERA", "MISC CAMERA",
                           "Main ViewWindow", "pos.x"})
    EXPECT_EQ(item(text), nullptr) << text;
}

#endif

}  // namespace
}  // namespace cameratest
