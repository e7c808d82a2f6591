// Level 3, "pgarage", played in the headless level harness under the
// application's HUD through the rasterising device: one zone, the garage,
// with torvo and two parked cars; no AI or dialogue tables and no sound
// package of its own, so the session plays it with level 1's databases,
// whose rows name entities the garage does not have. The first faded-in
// frame's golden image was reviewed by eye.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "CAIManager.h"
#include "Golden.h"
#include "HostTrace.h"
#include "Level.h"
#include "QuimblesGame.h"
#include "QuimblesLoadingScreen.h"
#include "RasterTestOptions.h"
#include "SceneEntity.h"
#include "Zone.h"
#include "support/FreshPad.h"
#include "support/LevelHarness.h"

namespace {

// The size of a file under the data root, or -1.
long fileSize(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

// The garage loaded (level 3) with the HUD, drawn by the rasterising device;
// what the load printed and the files it opened.
class GarageLevel : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    harness::resetPadsAndPlugFreshPad0();
  }
  void TearDown() override { m_level.reset(); }
  bool load(bool sound = false) {
    harness::Options options = harness::demoOptions(m_demo);
    options.levelNumber = 3;
    options.rasterise = true;
    options.hud = true;
    options.sound = sound;
    options.framesFolder = rastertest::testFramesFolder();
    m_level = std::make_unique<harness::LevelHarness>(options);
    host::traceEnable(true);
    host::traceClear();
    testing::internal::CaptureStdout();
    const bool loaded = m_level->load();
    m_printed = testing::internal::GetCapturedStdout();
    for (std::string line : host::traceLines()) {
      for (char& ch : line) ch = ch == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (line.rfind("sceopen(", 0) == 0) m_opened.push_back(line);
    }
    host::traceEnable(false);
    return loaded;
  }
  void frames(int n) {
    testing::internal::CaptureStdout();
    m_level->runFrames(n);
    testing::internal::GetCapturedStdout();
  }
  // How many of the load's file opens name `path`.
  int opens(const std::string& path) const {
    return static_cast<int>(std::count_if(m_opened.begin(), m_opened.end(), [&](const std::string& line) {
      return line.find(path) != std::string::npos;
    }));
  }
  SceneEntity* torvo() const { return m_level->level()->findSceneEntity(ZSizedString<16>("torvo")); }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_level;
  std::string m_printed;
  std::vector<std::string> m_opened;
};

// The loading screen shows level 3's picture ("fescreen/x_postal"); the
// level is the garage alone, torvo in it; the missing sound package is
// only a warning; the AI and the conversations come from level 1's files,
// whose sizes they have. Of level 1's entity rows only torvo's is found
// here: he is an object of the AI (he has state rows), with the ambience
// and music holders the AI makes itself, 3 in all (level 1's nubo,
// crate01, coin01 and the rest are not found and make none).
TEST_F(GarageLevel, LoadsItsOneZoneWithLevelOnesDatabases) {
  ASSERT_TRUE(load());
  EXPECT_EQ(QuimblesLoadingScreen::instance()->get_textureID(), 3);
  EXPECT_NE(m_printed.find("echo = Loading Screen in"), std::string::npos);
  EXPECT_EQ(m_printed.find("echo = Loading Screen init failed"), std::string::npos);
  EXPECT_NE(m_printed.find("<GameSound> Warning: Sound wad not found: pgarage"), std::string::npos);

  Level* level = m_level->level();
  EXPECT_STREQ(level->getName().getAsChar(), "pgarage");
  EXPECT_EQ(level->getZoneList().getNumItems(), 1);
  Zone* garage = level->findZone(ZSizedString<16>("garage"));
  ASSERT_NE(garage, nullptr);
  ASSERT_NE(torvo(), nullptr);
  EXPECT_EQ(torvo()->getZone(), garage);

  EXPECT_EQ(fileSize(m_demo.dataRoot() + "/levels/pgarage/pgarage.ai"), -1);
  EXPECT_EQ(fileSize(m_demo.dataRoot() + "/levels/pgarage/pgarage.dlg"), -1);
  EXPECT_GE(opens("levels/dreskflr/dreskflr.ai"), 1);
  EXPECT_GE(opens("levels/dreskflr/dreskflr.dlg"), 1);
  CAIManager* ai = CAIManager::instance();
  EXPECT_EQ(ai->m_DBSize, fileSize(m_demo.dataRoot() + "/levels/dreskflr/dreskflr.ai"));
  EXPECT_EQ(ai->m_sDBSize, fileSize(m_demo.dataRoot() + "/levels/dreskflr/dreskflr.dlg"));
  EXPECT_EQ(ai->objectCount(), 3);
}

// torvo starts with his origin 150 above the floor; his lowest spheres
// (13.5 round points 76.5 below his origin) reach 90 below it, so standing
// on the floor (y 0) his origin is 90 up, the collision leaving him less
// than a unit into it. He drops straight down (no pad input) and stays
// there through five more seconds of level 1's AI running in the garage.
TEST_F(GarageLevel, TorvoDropsOntoTheFloorAndStaysThere) {
  ASSERT_TRUE(load());
  frames(1);
  EXPECT_LT(torvo()->getPosition().y, 150.0f);
  frames(33);
  const ZVec3 standing = torvo()->getPosition();
  EXPECT_EQ(standing.x, 0.0f);
  EXPECT_EQ(standing.z, -250.0f);
  EXPECT_NEAR(standing.y, 90.0f, 1.0f);
  frames(150);
  EXPECT_TRUE(m_level->lastFrameWentOn());
  // Resting: each frame's fall and push back out may leave the last bit.
  EXPECT_EQ(torvo()->getPosition().x, 0.0f);
  EXPECT_EQ(torvo()->getPosition().z, -250.0f);
  EXPECT_NEAR(torvo()->getPosition().y, standing.y, 1e-4f);
}

// The same with the game's sound: level 1's AI asks for banks the garage's
// missing sound package would hold; they fail to load with a line and the
// level plays on.
TEST_F(GarageLevel, PlaysWithTheGamesSoundWithoutASoundPackage) {
  ASSERT_TRUE(load(true));
  ASSERT_TRUE(m_level->soundStarted());
  EXPECT_NE(m_printed.find("<GameSound> Warning: Sound wad not found: pgarage"), std::string::npos);
  EXPECT_NE(m_printed.find("bank \"dresksfx.bnk\" did not load"), std::string::npos);
  frames(150);
  EXPECT_TRUE(m_level->lastFrameWentOn());
}

// The session fades in by 3 a frame from 100: the 34th frame after the load
// is the first in fade mode 1 (faded in). The follow camera stands behind
// torvo, who stands between the two cars, looking north at the back wall.
TEST_F(GarageLevel, TheFirstFadedInFrame) {
  ASSERT_TRUE(load());
  frames(33);
  ASSERT_EQ(m_level->game()->getFadeMode(), 0);
  frames(1);
  ASSERT_EQ(m_level->game()->getFadeMode(), 1);
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  ASSERT_TRUE(m_level->lastFrame(&rgba, &width, &height));
  EXPECT_TRUE(rastertest::matchesGolden("pgarage_faded_in", rgba.data(), width, height));
}

}  // namespace
