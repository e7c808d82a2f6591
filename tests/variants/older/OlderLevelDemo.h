// The older builds' in-level demos: the demo level ("dreskflr", with the
// build's overlay) loaded through the game's own session in the level
// harness, with a fresh pad 0, the load's log swallowed. A fixture sets the
// harness options it needs in configure() (and what must be in place before
// the load in beforeLoad()) and checks what its level must
// have after OlderLevelDemo::SetUp (which skips without the demo data).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Level.h"
#include "SceneEntity.h"
#include "SorbelCameraManager.h"
#include "ZString.h"
#include "eepad.h"
#include "support/FreshPad.h"
#include "support/LevelHarness.h"

class OlderLevelDemo : public testing::Test {
 protected:
  // The harness options beyond the demo's data and write roots.
  virtual void configure(harness::Options& options) = 0;
  // Runs with the harness made, before the level loads (the harness resets
  // the sound's process-wide state when it is made).
  virtual void beforeLoad() {}

  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    harness::Options options = harness::demoOptions(m_demo);
    configure(options);
    harness::plugFreshPad0();
    m_harness = std::make_unique<harness::LevelHarness>(options);
    beforeLoad();
    testing::internal::CaptureStdout();
    const bool loaded = m_harness->load();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
  }
  void TearDown() override {
    eePadSetButtons(0, 0);
    eePadSetSticks(0, 128, 128, 128, 128);
    testing::internal::CaptureStdout();
    m_harness.reset();
    testing::internal::GetCapturedStdout();
    SorbelCameraManager::destroyInstanceForTest();
  }
  // Whether SetUp got as far as a loaded level (a derived SetUp returns
  // early otherwise).
  bool levelLoaded() const { return m_harness && !IsSkipped() && !HasFatalFailure(); }
  SceneEntity* find(const char* name) { return m_harness->level()->findSceneEntity(ZSizedString<32>(name)); }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_harness;
};
