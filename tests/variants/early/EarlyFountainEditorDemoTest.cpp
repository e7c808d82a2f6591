// The oldest build's particle editor on the hall's two fountains, through
// the game's own session (the level harness) on the build's data, the debug
// menu driven from pad 0 as a developer drives it: R1 and R2 held with
// SELECT (show the menu), DOWN / UP (the cursor), X (open a page), RIGHT
// (raise a value or switch an on/off line).
//
// The editor measures from the camera manager's default camera, the level's
// follow camera. The test takes its subject away (it then stands where it is
// put) and stands it, and the view (scene 0's camera), at the places below,
// so that walking the camera is setting its place.
//
// Worked by hand:
// - Fountains: "fountain01" at (-640, 0, -380) read first, "fountain02" at
//   (-160, 0, -450) read second, so fountain02 heads the editor's list.
// - Camera at (-400, 260, -1000) looking at (-400, 60, -380): forward
//   (0, -200, 620) / 651.5. To fountain01: (-240, -260, 620), 713.9 away,
//   dot (52000 + 384400) / (713.9 x 651.5) = 0.938; to fountain02:
//   (240, -260, 550), 654.0 away, dot (52000 + 341000) / (654.0 x 651.5)
//   = 0.922. Both within 2000 and above 0.9: selection takes the list's
//   head, fountain02.
// - At (-400, 260, 2000) fountain02 is sqrt(240^2 + 260^2 + 2450^2) = 2475
//   away, fountain01 2406: out of range.
// - After selection every colour line shows 100 / 255 = 0.392157, the
//   emitter lines 100; START COLOR RED one step up is 0.412157, and
//   int(255 x 0.412157) = 105. The push sends start (105, 100, 100, 100) and
//   end (100, 100, 100, 100) to both atomics.
// - The model (object/fountain/fountain.dff): the jet atomic (60 particles,
//   size 6, growth 6, aspect 1, speeds 260 to 300, damping 0) and the spray
//   (45, size 4, growth 2, aspect 1, speeds 120 to 160, damping 0, flight
//   1.5), in that order in the file. The copy's walk visits the jet first
//   and the spray last, and the getters keep the last atomic's value: the
//   page shows the spray's. START SIZE one up is 5 (growth 2 and aspect 1
//   with it, on both atomics), SPEED MIN one up 121 (maximum 160).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "EarlyFountainHall.h"
#include "Golden.h"
#include "Level.h"
#include "ParticleSystemManager.h"
#include "RWParticleSystemEntity.h"
#include "RWWad.h"
#include "RWWrapper.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "ZColor.h"
#include "ZString.h"
#include "eepad.h"
#include "rwparticles.h"
#include "rwstream.h"
#include "support/FreshPad.h"
#include "support/LevelHarness.h"

namespace {

namespace fs = std::filesystem;

using earlyfountain::atomicsOf;

struct Colours {
  RwRGBA start{}, end{};
};
Colours coloursOf(RpAtomic* atomic) {
  Colours c;
  RpParticlesAtomicGetColors(atomic, &c.start, &c.end);
  return c;
}
bool same(const RwRGBA& c, int r, int g, int b, int a) {
  return c.red == r && c.green == g && c.blue == b && c.alpha == a;
}

class EarlyFountainEditorDemo : public earlyfountain::FountainHall {
 protected:
  void SetUp() override {
    FountainHall::SetUp();
    if (setUpStopped()) return;
    m_eye = SorbelCameraManager::instance()->getpDefaultCamera();
    ASSERT_NE(m_eye, nullptr);
    m_eye->setSubject(nullptr);
  }
  void TearDown() override {
    eePadSetButtons(0, 0);
    FountainHall::TearDown();
  }

  // The default camera and the view at `eye` looking at `target`.
  void standAt(const ZVec3& eye, const ZVec3& target) {
    ZVec3 at = target - eye;
    at.normalize();
    ZVec3 right;
    right.cross(ZVec3(0.0f, 1.0f, 0.0f), at);
    right.normalize();
    ZVec3 up;
    up.cross(at, right);
    m_eye->getPosition() = eye;
    ZMatrix4& view = m_eye->getCameraMatrix();
    view.setSideVec(right);
    view.setUpVec(up);
    view.setForwardVec(at);
    m_harness->placeCamera(eye, target);
  }
  // One frame with R1, R2 and `buttons` down; then, unless `release` is
  // false, one frame with the pad released (the menu acts on a press once).
  void tap(uint16_t buttons, bool release = true) {
    eePadSetButtons(0, static_cast<uint16_t>(EE_PAD_R1 | EE_PAD_R2 | buttons));
    run(1);
    eePadSetButtons(0, 0);
    if (release) run(1);
  }
  // The cursor moved down the active page (DOWN, going round) to `text`.
  void cursorTo(DebugMenuMenu* page, const char* text) {
    ASSERT_NE(page, nullptr);
    for (int i = 0; i <= page->get_NumItems(); ++i) {
      DebugMenuItem* item = page->get_SelectedItem();
      if (item && std::string(item->get_pDescription()) == text) return;
      tap(EE_PAD_DOWN);
    }
    FAIL() << "the cursor never reached " << text;
  }
  static DebugMenuMenu* root() { return DebugMenu::instance()->get_pMenu(); }
  static DebugMenuMenu* page() { return root()->findMenu(ParticleSystemManager::kPageTitle); }
  static float value(const char* text) {
    auto* item = dynamic_cast<DebugMenuItemReal*>(root()->findItem(text));
    EXPECT_NE(item, nullptr) << text;
    return item ? *item->get_pRefVar() : -1.0f;
  }
  testing::AssertionResult frameMatches(const char* golden) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!m_harness->lastFrame(&rgba, &width, &height)) return testing::AssertionFailure() << "no frame";
    return rastertest::matchesGolden(golden, rgba.data(), width, height);
  }

  SorbelCamera* m_eye = nullptr;
};

TEST_F(EarlyFountainEditorDemo, TheDeveloperSelectsTunesSavesAndWalksAwayFromTheFountainHandedOverLast) {
  // The package assembled from the summary and the loose files, no .wad
  // read: the summary's 19 objects and 6 characters (25 models; torvo's,
  // nubo's and quimble's 7 animations, torvo's and quimble's 5 facial
  // animations), one debug line for each character's model.
  EXPECT_NE(m_loadLog.find("INFO: Loading screen echo = load summary file\n"), std::string::npos);
  EXPECT_EQ(m_loadLog.find(".wad"), std::string::npos) << m_loadLog;
  size_t characterLines = 0;
  for (size_t at = m_loadLog.find("(nil), 0, 32\n"); at != std::string::npos;
       at = m_loadLog.find("(nil), 0, 32\n", at + 1))
    ++characterLines;
  EXPECT_EQ(characterLines, 6u);
  RWWad* wad = RWWrapper::instance()->getWad();
  ASSERT_NE(wad, nullptr);
  EXPECT_EQ(wad->getNumberOfResources(), 25u);
  EXPECT_EQ(wad->getNumberOfAnimations(), 7u);
  EXPECT_EQ(wad->getNumberOfFacialAnims(), 5u);
  for (const char* name : {"fountain", "crate", "lamp", "torvo", "nubo", "quimble"})
    EXPECT_NE(wad->getResource(ZGString(name)), nullptr) << name;

  ParticleSystemManager* editor = m_harness->level()->getParticleSystemManager();
  RWParticleSystemEntity* first = fountain("fountain01");
  RWParticleSystemEntity* second = fountain("fountain02");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(editor->getList().getNumItems(), 2) << "the two fountains and none of the engine's systems";
  const std::vector<RpAtomic*> atomics = atomicsOf(second->getClump());
  ASSERT_EQ(atomics.size(), 2u);
  RpAtomic* jet = RpParticlesAtomicGetNumParticles(atomics[0]) == 60 ? atomics[0] : atomics[1];
  RpAtomic* spray = jet == atomics[0] ? atomics[1] : atomics[0];
  ASSERT_EQ(RpParticlesAtomicGetNumParticles(spray), 45);
  ASSERT_EQ(atomics.back(), spray) << "the walk's last atomic";

  // Both fountains run; the page holds "SELECT SYSTEM" only.
  standAt(ZVec3(-400.0f, 260.0f, -1000.0f), ZVec3(-400.0f, 60.0f, -380.0f));
  run(40);
  for (RWParticleSystemEntity* f : {first, second})
    for (RpAtomic* a : atomicsOf(f->getClump())) EXPECT_GT(RpParticlesAtomicGetNumLive(a), 30);
  ASSERT_NE(page(), nullptr);
  EXPECT_EQ(page()->get_NumItems(), 1);

  // Show the menu, open the page, switch "SELECT SYSTEM".
  tap(EE_PAD_SELECT);
  cursorTo(root(), ParticleSystemManager::kPageTitle);
  tap(EE_PAD_X);
  ASSERT_TRUE(page()->get_IsActive());
  cursorTo(page(), ParticleSystemManager::kSelectLine);
  tap(EE_PAD_RIGHT, false);
  EXPECT_EQ(editor->getSelectedSystem(), second) << "the one handed over last";
  ASSERT_EQ(page()->get_NumItems(), 25);
  EXPECT_TRUE(editor->isMenuShown());
  for (const char* colour : {"START COLOR RED", "START COLOR GREEN", "START COLOR BLUE", "START COLOR ALPHA",
                             "END COLOR RED", "END COLOR GREEN", "END COLOR BLUE", "END COLOR ALPHA"})
    EXPECT_NEAR(value(colour), 0.392157f, 1e-6f) << colour;
  EXPECT_EQ(value("EMITTER WIDTH"), 100.0f);
  EXPECT_EQ(value("EMITTER LENGTH"), 100.0f);
  EXPECT_EQ(value("SPEED MIN"), 120.0f);
  EXPECT_EQ(value("SPEED MAX"), 160.0f);
  EXPECT_EQ(value("START SIZE"), 4.0f);
  EXPECT_EQ(value("GROWTH"), 2.0f);
  EXPECT_EQ(value("FLIGHT TIME"), 1.5f);
  run(1);
  // Nothing pushed: the model's own colours stay.
  EXPECT_TRUE(same(coloursOf(jet).start, 170, 220, 255, 255));
  EXPECT_TRUE(same(coloursOf(spray).end, 120, 200, 255, 0));

  // START COLOR RED one step up: 105, pushed in that frame.
  cursorTo(page(), "START COLOR RED");
  run(6);
  EXPECT_TRUE(frameMatches("early_fountain_editor_before"));
  ASSERT_TRUE(same(coloursOf(jet).start, 170, 220, 255, 255)) << "still nothing pushed";
  tap(EE_PAD_RIGHT, false);
  EXPECT_NEAR(value("START COLOR RED"), 0.412157f, 1e-6f);
  EXPECT_EQ(editor->getStartColor().m_rgba.asAU8[ZColor::eRED], 105);
  for (RpAtomic* a : atomics) {
    EXPECT_TRUE(same(coloursOf(a).start, 105, 100, 100, 100));
    EXPECT_TRUE(same(coloursOf(a).end, 100, 100, 100, 100));
  }
  EXPECT_TRUE(same(coloursOf(atomicsOf(first->getClump())[0]).start, 170, 220, 255, 255))
      << "the other fountain's jet keeps its colours";
  run(6);
  EXPECT_TRUE(frameMatches("early_fountain_editor_after"));

  // SPEED MIN and START SIZE changed before one evolve: the sizes reach the
  // system in the first frame, the speeds in the next. The pad edits one
  // line a frame, so both are edited under the pause menu, where the debug
  // menu still steps and the level does not evolve.
  m_harness->togglePause();
  run(1);
  ASSERT_TRUE(m_harness->paused());
  cursorTo(page(), "SPEED MIN");
  tap(EE_PAD_RIGHT);
  cursorTo(page(), "START SIZE");
  tap(EE_PAD_RIGHT);
  EXPECT_EQ(value("SPEED MIN"), 121.0f);
  EXPECT_EQ(value("START SIZE"), 5.0f);
  float size = 0, growth = 0, aspect = 0, lo = 0, hi = 0, damp = 0;
  RpParticlesAtomicGetSpeed(jet, &lo, &hi, &damp);
  EXPECT_EQ(lo, 260.0f) << "nothing pushed while paused";
  m_harness->resume();
  run(1);
  for (RpAtomic* a : atomics) {
    RpParticlesAtomicGetSize(a, &size, &growth, &aspect);
    RpParticlesAtomicGetSpeed(a, &lo, &hi, &damp);
    EXPECT_EQ(size, 5.0f);
    EXPECT_EQ(growth, 2.0f);
    EXPECT_EQ(lo, a == jet ? 260.0f : 120.0f) << "the speeds wait a frame";
  }
  run(1);
  for (RpAtomic* a : atomics) {
    RpParticlesAtomicGetSpeed(a, &lo, &hi, &damp);
    EXPECT_EQ(lo, 121.0f);
    EXPECT_EQ(hi, 160.0f);
  }

  // SAVE SYSTEM: "<name>new.dff" under the write root, read back.
  cursorTo(page(), ParticleSystemManager::kSaveLine);
  tap(EE_PAD_RIGHT);
  const fs::path written = fs::path(m_demo.writeRoot()) / "fountain02new.dff";
  ASSERT_TRUE(fs::exists(written));
  RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "host0:fountain02new.dff");
  ASSERT_NE(stream, nullptr);
  ASSERT_TRUE(RwStreamFindChunk(stream, rwID_CLUMP, nullptr, nullptr));
  RpClump* back = RpClumpStreamRead(stream);
  RwStreamClose(stream, nullptr);
  ASSERT_NE(back, nullptr);
  const std::vector<RpAtomic*> saved = atomicsOf(back);
  ASSERT_EQ(saved.size(), 2u);
  for (RpAtomic* a : saved) {
    EXPECT_TRUE(same(coloursOf(a).start, 105, 100, 100, 100));
    EXPECT_TRUE(same(coloursOf(a).end, 100, 100, 100, 100));
    RpParticlesAtomicGetSize(a, &size, &growth, &aspect);
    RpParticlesAtomicGetSpeed(a, &lo, &hi, &damp);
    EXPECT_EQ(size, 5.0f);
    EXPECT_EQ(lo, 121.0f);
  }
  RpClumpDestroy(back);

  // Beyond 2000 the setting lines go; back in reach they return with the
  // values as last edited.
  standAt(ZVec3(-400.0f, 260.0f, 2000.0f), ZVec3(-400.0f, 60.0f, -380.0f));
  run(1);
  EXPECT_FALSE(editor->isMenuShown());
  ASSERT_NE(page(), nullptr);
  EXPECT_EQ(page()->get_NumItems(), 1);
  EXPECT_EQ(editor->getSelectedSystem(), second);
  standAt(ZVec3(-400.0f, 260.0f, -1000.0f), ZVec3(-400.0f, 60.0f, -380.0f));
  run(1);
  EXPECT_TRUE(editor->isMenuShown());
  ASSERT_EQ(page()->get_NumItems(), 25);
  EXPECT_NEAR(value("START COLOR RED"), 0.412157f, 1e-6f);
  EXPECT_EQ(value("SPEED MIN"), 121.0f);
  EXPECT_EQ(value("START SIZE"), 5.0f);
}

}  // namespace
