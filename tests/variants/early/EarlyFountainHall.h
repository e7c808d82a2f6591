// What the oldest build's fountain tests share: the hall "dreskflr" loaded
// through the game's own session (the level harness) on the build's data,
// rasterised, with pad 0 plugged and released, and the atomics of a
// particle model's clump.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Level.h"
#include "RWParticleSystemEntity.h"
#include "SorbelCameraManager.h"
#include "ZString.h"
#include "rwparticles.h"
#include "support/FreshPad.h"
#include "support/LevelHarness.h"

namespace earlyfountain {

// The atomics of a clump, in the walk's order (none without a clump).
inline std::vector<RpAtomic*> atomicsOf(RpClump* clump) {
  std::vector<RpAtomic*> out;
  if (!clump) return out;
  RpClumpForAllAtomics(
      clump,
      [](RpAtomic* atomic, void* data) {
        static_cast<std::vector<RpAtomic*>*>(data)->push_back(atomic);
        return atomic;
      },
      &out);
  return out;
}

// The hall loaded with its load log kept; skipped without the build's data.
// A test's own SetUp runs this one first and returns when it skipped or
// failed.
class FountainHall : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    harness::Options options = harness::demoOptions(m_demo);
    options.rasterise = true;
    harness::plugFreshPad0();
    m_harness = std::make_unique<harness::LevelHarness>(options);
    testing::internal::CaptureStdout();
    const bool loaded = m_harness->load();
    m_loadLog = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded) << m_loadLog;
  }
  void TearDown() override {
    m_harness.reset();
    SorbelCameraManager::destroyInstanceForTest();
  }
  // Whether the shared set-up left the test nothing to do.
  bool setUpStopped() const { return IsSkipped() || HasFatalFailure(); }
  // `frames` frames, their output dropped.
  void run(int frames) {
    testing::internal::CaptureStdout();
    m_harness->runFrames(frames);
    testing::internal::GetCapturedStdout();
  }
  RWParticleSystemEntity* fountain(const char* name) {
    return dynamic_cast<RWParticleSystemEntity*>(m_harness->level()->findSceneEntity(ZGString(name)));
  }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_harness;
  std::string m_loadLog;
};

}  // namespace earlyfountain
