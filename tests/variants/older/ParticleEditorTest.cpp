// The older builds' particle editor and the kit-drawn particle systems it
// tunes: the systems' settings walks over their atomics, a new clump's start
// values, the save to "<name>new.dff", and the editor's selection (range,
// cone, order), page, colour conversion and one push a frame, over the kit
// started headless and the debug menu.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "HostFiles.h"
#include "Level.h"
#include "ParticleSystemManager.h"
#include "RWParticleSystemEntity.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "ZBuildVariant.h"
#include "ZColor.h"
#include "game/RWLayerFixture.h"
#include "rwcore.h"
#include "rwframe.h"
#include "rwparticles.h"
#include "rwstream.h"
#include "rwtexture.h"
#include "rwworld.h"

namespace {

// Plays single frames of the editor with no window: the fixture puts a camera at the origin
// looking along +z, and a test hands systems to a ParticleSystemManager, moves debug menu lines
// and calls updateSelected() once per frame. Results are then read back from the atomics
// themselves, so a value is seen to have travelled from the line through the editor's field to the
// kit. The menu, the camera manager and the manager pointer of RWParticleSystemEntity are shared
// by the whole process and are reset around each test. A line can be pressed only after
// initialize() has built the page, and an edit reaches a system only through a later
// updateSelected().
static_assert(ZBuildVariant::kOlder, "the particle editor is the older builds'");

namespace fs = std::filesystem;

// A kit-drawn particle system over a clump the test hands it. The old
// build never makes one, so there the test fills in the interface's
// operations that the class leaves open and destroys the clump itself.
class TestSystem : public RWParticleSystemEntity {
 public:
  // The name is also the stem of the saved file: "fountain" is written as "fountainnew.dff". No
  // clump is attached yet, a state the settings walks have to bear.
  explicit TestSystem(const char* name) { setName(name); }
  ~TestSystem() override {
#if !defined(QUIMBLES_VARIANT_EARLY)
    // Clearing the pointer afterwards matters because the base class destructor still runs after
    // this body and must not meet a destroyed clump.
    if (m_pClump) RpClumpDestroy(m_pClump);
    m_pClump = nullptr;
#endif
  }
  // Takes ownership of the clump. The one held before is destroyed first, so atomics collected
  // from it are dead afterwards, and the new clump must be a different one.
  void adopt(RpClump* clump) {
    if (m_pClump) RpClumpDestroy(m_pClump);
    m_pClump = clump;
  }
  void place(float x, float y, float z) { setPosition(ZVec3(x, y, z)); }
#if !defined(QUIMBLES_VARIANT_EARLY)
  bool hasActiveParticles() override { return false; }
  void setColorBegin(const ZColor&) override {}
  void setColorEnd(const ZColor&) override {}
  bool setCurrentForce(ZVec3&) override { return false; }
  void setConeAngle(float) override {}
  ParticleSystemInterface* clone() override { return nullptr; }
  void setEmitter(ParticleEmitter*) override {}
  void addForce(ParticleForce*, bool) override {}
#endif
};

// The atomics of a clump, in the walk's order.
std::vector<RpAtomic*> atomicsOf(RpClump* clump) {
  std::vector<RpAtomic*> out;
  // The callback has to be a plain function pointer, so the lambda captures nothing and the vector
  // travels through the data argument.
  RpClumpForAllAtomics(
      clump,
      [](RpAtomic* atomic, void* data) {
        static_cast<std::vector<RpAtomic*>*>(data)->push_back(atomic);
        // A non-null return keeps the walk going; null would end it after this atomic.
        return atomic;
      },
      &out);
  return out;
}

// A clump of particle atomics, one per count, under one frame.
RpClump* clumpOf(std::initializer_list<int> counts) {
  RpClump* clump = RpClumpCreate();
  RwFrame* frame = RwFrameCreate();
  RpClumpSetFrame(clump, frame);
  for (int count : counts) {
    RpMaterial* material = RpMaterialCreate();
    RpAtomic* atomic = RpParticlesAtomicCreate(count, material);
    // Gives up only the reference from creation. The atomic's geometry holds its own, so the
    // material lives on with the atomic.
    RpMaterialDestroy(material);
    // The particle atomic arrives with a frame of its own; hanging it under the clump's frame
    // makes it move with the clump.
    RwFrameAddChild(frame, RpAtomicGetFrame(atomic));
    RpClumpAddAtomic(clump, atomic);
  }
  return clump;
}

// Binary mode keeps the "\r\n" of the text exactly as given. A failed open ends only this helper,
// not the test that called it.
void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

class ParticleEditor : public RWLayer {
 protected:
  void SetUp() override {
    RWLayer::SetUp();
    // The process id keeps test processes running side by side out of each other's files, and the
    // removal below clears what an earlier run with the same id may have left.
    m_root = fs::temp_directory_path() / ("particle-editor-" + std::to_string(::getpid()));
    fs::remove_all(m_root);
    fs::create_directories(m_root / "data");
    fs::create_directories(m_root / "write");
    host::filesSetDataRoot((m_root / "data").c_str());
    // Points at a directory that is never created, so no overlay file can stand in for what a test
    // puts under "data".
    host::filesSetDataOverlay((m_root / "no-overlay").c_str());
    // Kept apart from the data root so that a test can tell which of the two a save went to.
    host::filesSetWriteRoot((m_root / "write").c_str());
    // Whatever the kit prints while starting is caught and dropped, which keeps it out of the
    // test's output.
    testing::internal::CaptureStdout();
    start();
    testing::internal::GetCapturedStdout();
    // Both singletons are dropped so that pages, lines or a default camera from an earlier test
    // cannot be found by this one. This has to come before a test calls initialize(), which puts
    // the editor's page into the menu.
    DebugMenu::destroyInstanceForTest();
    SorbelCameraManager::destroyInstanceForTest();
    // The camera settings file is another test's matter: the cameras here
    // take the settings as they stand.
    m_settingsRead = SorbelCamera::ConfigFileReadDone;
    // Has to be set before the camera below is constructed. The flag is static and outlives the
    // test, hence the saved value that TearDown puts back.
    SorbelCamera::ConfigFileReadDone = true;
    m_camera = std::make_unique<SorbelCamera>();
    // With this position and direction a system at (0, 0, 500) is 500 away and dead ahead, with a
    // dot product of 1. The placements in the tests count on it.
    m_camera->getPosition() = ZVec3(0.0f, 0.0f, 0.0f);
    m_camera->getForward() = ZVec3(0.0f, 0.0f, 1.0f);
    SorbelCameraManager::instance()->setDefaultCamera(m_camera.get());
    // Only registered here, not initialized: each test calls initialize() itself, so that it can
    // first prepare files or do without a page.
    RWParticleSystemEntity::setParticleSystemManager(&m_editor);
  }
  // Undoes the setup from the users down: the shared pointers to the editor and the camera are
  // cleared before the camera is freed, and the file roots are reset before their directory is
  // removed. m_editor is a member, so its destructor runs after this, when the menu instance is
  // already gone.
  void TearDown() override {
    RWParticleSystemEntity::setParticleSystemManager(nullptr);
    if (SorbelCameraManager::existingInstance()) SorbelCameraManager::instance()->setDefaultCamera(nullptr);
    m_camera.reset();
    SorbelCamera::ConfigFileReadDone = m_settingsRead;
    SorbelCameraManager::destroyInstanceForTest();
    DebugMenu::destroyInstanceForTest();
    RWLayer::TearDown();
    host::filesSetDataRoot(nullptr);
    host::filesSetDataOverlay(nullptr);
    host::filesSetWriteRoot(nullptr);
    fs::remove_all(m_root);
  }

  static DebugMenuMenu* root() { return DebugMenu::instance()->get_pMenu(); }
  // Searches from the root and also finds lines inside the editor's page. The result is null when
  // the line has been taken off, which the out-of-range test relies on.
  static DebugMenuItem* line(const char* text) { return root()->findItem(text); }
  // Null once the editor that made the page has been destroyed.
  static DebugMenuMenu* page() { return root()->findMenu(ParticleSystemManager::kPageTitle); }
  // The value a real line edits.
  static float& real(const char* text) {
    // A missing line and a line of another type both give null here. The failure is recorded
    // without stopping, since a function that returns a value cannot use ASSERT; the static
    // fallback just gives the reference something to refer to.
    DebugMenuItemReal* item = dynamic_cast<DebugMenuItemReal*>(line(text));
    EXPECT_NE(item, nullptr) << text;
    static float none = 0.0f;
    return item ? *item->get_pRefVar() : none;
  }
  // Raises a line one step through the menu's own step (RIGHT on it).
  static void raise(const char* text) {
    // The size of a step belongs to the line: START COLOR RED goes from 0.392157 to 0.412157,
    // START SIZE from 4 to 5, TEXTURE NUM from 0 to 1. Only the bound variable changes here; the
    // system follows at updateSelected().
    DebugMenuItem* item = line(text);
    ASSERT_NE(item, nullptr) << text;
    item->set_Selected(true);
    int pad = 0x04;
    item->Step(pad);
    item->set_Selected(false);
  }
  // Sets the request flag behind a yes/no line directly. It stays raised until updateSelected()
  // sees it and clears it, so one press serves one frame.
  static void press(const char* text) {
    DebugMenuItemBool* item = dynamic_cast<DebugMenuItemBool*>(line(text));
    ASSERT_NE(item, nullptr) << text;
    *item->get_pRefVar() = true;
  }

  // A system of one atomic with settings unlike the editor's start values.
  TestSystem* system(TestSystem& s, float x, float y, float z) {
    // The clump must be in place before the setters, because the settings are stored in its
    // atomics. The emitter, speed, size and colour values differ from the start values, so a test
    // can tell whether a number came from the system or from the editor.
    s.adopt(clumpOf({64}));
    s.setEmitterSize(7.0f, 9.0f);
    s.setSpeed(3.0f, 5.0f, 0.25f);
    s.setParticleSizeAttributes(4.0f, 2.0f, 1.5f);
    s.setEmitterAngle(30.0f);
    s.setFlightTime(2.5f);
    ZColor red(255, 0, 0, 255);
    ZColor blue(0, 0, 255, 128);
    s.setColors(red, blue);
    s.place(x, y, z);
    return &s;
  }

  fs::path m_root;
  // Owned here, while the camera manager is given just the bare pointer; the default camera is
  // therefore unset before this is reset.
  std::unique_ptr<SorbelCamera> m_camera;
  bool m_settingsRead = false;
  ParticleSystemManager m_editor;
};

// ---- the system's settings walks ----

TEST_F(ParticleEditor, ASetterChangesEveryAtomicAndAGetterReturnsTheLastAtomicsValue) {
  TestSystem s("fountain");
  s.adopt(clumpOf({10, 20}));
  const std::vector<RpAtomic*> atomics = atomicsOf(s.getClump());
  ASSERT_EQ(atomics.size(), 2u);
  // The second atomic of the walk differs from the first.
  RpParticlesAtomicSetSpeed(atomics[0], 1.0f, 2.0f, 0.5f);
  RpParticlesAtomicSetSpeed(atomics[1], 11.0f, 12.0f, 1.5f);
  RpParticlesAtomicSetEmitterAngle(atomics[0], 10.0f);
  RpParticlesAtomicSetEmitterAngle(atomics[1], 40.0f);
  // The second atomic's values are expected, not a sum or an average: counts of 10 and 20 read as
  // 20, angles of 10 and 40 as 40.
  float minimum = 0, maximum = 0, damping = 0;
  s.getSpeed(&minimum, &maximum, &damping);
  EXPECT_EQ(minimum, 11.0f);
  EXPECT_EQ(maximum, 12.0f);
  EXPECT_EQ(damping, 1.5f);
  EXPECT_EQ(s.getEmitterAngle(), 40.0f);
  EXPECT_EQ(s.getParticleNumber(), 20);

  ZVec3 force(1.0f, -2.0f, 3.0f);
  s.setForce(force);
  s.setEmitterSize(50.0f, 60.0f);
  ZColor start(10, 20, 30, 40);
  ZColor end(50, 60, 70, 80);
  s.setColors(start, end);
  // Each atomic is asked through the plug-in, since the system's own getters would show the last
  // one only and hide a setter that missed the first. The components all differ, so swapped ones
  // would show as well.
  for (RpAtomic* atomic : atomics) {
    RwV3d got{};
    RpParticlesAtomicGetForce(atomic, &got);
    EXPECT_EQ(got.x, 1.0f);
    EXPECT_EQ(got.y, -2.0f);
    EXPECT_EQ(got.z, 3.0f);
    float width = 0, length = 0;
    RpParticlesAtomicGetEmitterSize(atomic, &width, &length);
    EXPECT_EQ(width, 50.0f);
    EXPECT_EQ(length, 60.0f);
    RwRGBA a{}, b{};
    RpParticlesAtomicGetColors(atomic, &a, &b);
    EXPECT_EQ((std::vector<int>{a.red, a.green, a.blue, a.alpha, b.red, b.green, b.blue, b.alpha}),
              (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80}));
  }
}

TEST_F(ParticleEditor, WithoutAtomicsOrMaterialTheGettersReadZeroAndTheTextureChangesNothing) {
  TestSystem empty("empty");
  EXPECT_EQ(empty.getParticleNumber(), 0);
  EXPECT_EQ(empty.getFlightTime(), 0.0f);
  EXPECT_EQ(empty.getTexture(), nullptr);
  ZVec3 force(1.0f, 1.0f, 1.0f);
  empty.setForce(force);  // no clump: nothing to change, nothing fails

  // An atomic without geometry has no material 0.
  TestSystem bare("bare");
  // Built by hand because clumpOf() makes particle atomics, which come with geometry and a
  // material. RpAtomicCreate() gives neither, so setTexture() finds nowhere to put the texture.
  RpClump* clump = RpClumpCreate();
  RwFrame* top = RwFrameCreate();
  RpClumpSetFrame(clump, top);
  RpAtomic* atomic = RpAtomicCreate();
  RwFrame* own = RwFrameCreate();
  RwFrameAddChild(top, own);
  RpAtomicSetFrame(atomic, own);
  RpClumpAddAtomic(clump, atomic);
  bare.adopt(clump);
  RwTexture* texture = RwTextureCreate(RwRasterCreate(1, 1, 32, rwRASTERTYPETEXTURE));
  bare.setTexture(texture);
  EXPECT_EQ(bare.getTexture(), nullptr);
  // The system took no hold of the texture, so the test still has to release it.
  RwTextureDestroy(texture);
}

TEST_F(ParticleEditor, ANewClumpTakesTheEditorsStartValues) {
  // m_editor has not been initialized at this point: the start values are there from its
  // construction and need neither page nor texture list.
  RpClump* clump = RWParticleSystemEntity::ParticlesCreate(32);
  ASSERT_NE(clump, nullptr);
  const std::vector<RpAtomic*> atomics = atomicsOf(clump);
  ASSERT_EQ(atomics.size(), 1u);
  RpAtomic* atomic = atomics[0];
  EXPECT_EQ(RpParticlesAtomicGetNumParticles(atomic), 32);
  EXPECT_EQ(RwFrameGetParent(RpAtomicGetFrame(atomic)), RpClumpGetFrame(clump));
  // Starting from -1, a value none of the getters should return, shows up an output that was never
  // written; the 9s in the force below do the same.
  float a = -1, b = -1, c = -1;
  RpParticlesAtomicGetEmitterSize(atomic, &a, &b);
  EXPECT_EQ(a, 100.0f);
  EXPECT_EQ(b, 100.0f);
  RpParticlesAtomicGetEmitterAngle(atomic, &a);
  EXPECT_EQ(a, 0.0f);
  RpParticlesAtomicGetSize(atomic, &a, &b, &c);
  EXPECT_EQ(a, 10.0f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_EQ(c, 1.0f);
  RpParticlesAtomicGetSpeed(atomic, &a, &b, &c);
  EXPECT_EQ(a, 100.0f);
  EXPECT_EQ(b, 100.0f);
  EXPECT_EQ(c, 0.0f);
  RpParticlesAtomicGetFlightTime(atomic, &a);
  EXPECT_EQ(a, 1.0f);
  RwV3d force{9, 9, 9};
  RpParticlesAtomicGetForce(atomic, &force);
  EXPECT_EQ(force.x, 0.0f);
  EXPECT_EQ(force.y, 0.0f);
  EXPECT_EQ(force.z, 0.0f);
  RwRGBA start{}, end{};
  RpParticlesAtomicGetColors(atomic, &start, &end);
  // The parentheses matter: this is eight elements of 100, where braces would make a vector of the
  // two numbers 8 and 100.
  EXPECT_EQ((std::vector<int>{start.red, start.green, start.blue, start.alpha, end.red, end.green, end.blue, end.alpha}),
            (std::vector<int>(8, 100)));
  RpMaterial* material = RpGeometryGetMaterial(RpAtomicGetGeometry(atomic), 0);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(RpMaterialGetColor(material)->red, 100);
  EXPECT_EQ(RpMaterialGetTexture(material), nullptr) << "nothing selected: no texture";
  RpClumpDestroy(clump);

  // The start values belong to the registered manager, so without one no clump is made and the
  // result is null.
  RWParticleSystemEntity::setParticleSystemManager(nullptr);
  EXPECT_EQ(RWParticleSystemEntity::ParticlesCreate(32), nullptr);
}

TEST_F(ParticleEditor, ANewParticleNumberKeepsPlaceAndOrientationWithTheStartValues) {
  TestSystem s("fountain");
  system(s, 0, 0, 0);
  RwFrame* frame = RpClumpGetFrame(s.getClump());
  RwMatrix* m = RwFrameGetMatrix(frame);
  // A quarter turn about y, then moved to (100, 20, -300).
  m->right = {0, 0, -1};
  m->up = {0, 1, 0};
  m->at = {1, 0, 0};
  m->pos = {100, 20, -300};
  // The matrix was written directly, which the kit does not notice. This marks the frame as
  // changed so that its world matrix is worked out again.
  RwFrameUpdateObjects(frame);
  // Kept for comparing addresses only; after setParticleNumber() the old clump must not be used
  // through it.
  RpClump* before = s.getClump();

  s.setParticleNumber(50);
  EXPECT_NE(s.getClump(), before);
  EXPECT_EQ(s.getParticleNumber(), 50);
  const RwMatrix* ltm = RwFrameGetLTM(RpClumpGetFrame(s.getClump()));
  EXPECT_FLOAT_EQ(ltm->right.z, -1.0f);
  EXPECT_FLOAT_EQ(ltm->at.x, 1.0f);
  EXPECT_FLOAT_EQ(ltm->up.y, 1.0f);
  EXPECT_FLOAT_EQ(ltm->pos.x, 100.0f);
  EXPECT_FLOAT_EQ(ltm->pos.y, 20.0f);
  EXPECT_FLOAT_EQ(ltm->pos.z, -300.0f);
  // damping starts at 1 so that the expected 0 proves it was written. The replaced atomic had
  // speeds of 3 to 5 and a damping of 0.25, so reading 100 and 0 shows that those settings were
  // not carried over.
  float minimum = 0, maximum = 0, damping = 1;
  s.getSpeed(&minimum, &maximum, &damping);
  EXPECT_EQ(minimum, 100.0f) << "the start values, not the replaced atomic's";
  EXPECT_EQ(damping, 0.0f);

  // A count the plug-in refuses keeps the clump as it was.
  RpClump* kept = s.getClump();
  // Zero is such a count. The old clump may be let go only once a new one exists, or a refusal
  // would leave the system with none.
  s.setParticleNumber(0);
  EXPECT_EQ(s.getClump(), kept);
  EXPECT_EQ(s.getParticleNumber(), 50);
}

TEST_F(ParticleEditor, SavingWritesNameNewDffUnderTheWriteRootAndItReadsBack) {
  TestSystem s("fountain");
  system(s, 0, 0, 0);
  // Changed after system() set 2.5, so the file is shown to hold the current value.
  s.setFlightTime(3.5f);
  s.SaveParticleSystem();
  const fs::path written = m_root / "write" / "fountainnew.dff";
  ASSERT_TRUE(fs::exists(written));
  EXPECT_FALSE(fs::exists(m_root / "data" / "fountainnew.dff"));

  // The file exists under the write root alone, as checked above, so opening it by this name also
  // shows that reads look there.
  RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "host0:fountainnew.dff");
  ASSERT_NE(stream, nullptr);
  // RpClumpStreamRead() expects the stream just past the clump's chunk header, and finding the
  // chunk leaves it there.
  ASSERT_TRUE(RwStreamFindChunk(stream, rwID_CLUMP, nullptr, nullptr));
  RpClump* back = RpClumpStreamRead(stream);
  RwStreamClose(stream, nullptr);
  ASSERT_NE(back, nullptr);
  const std::vector<RpAtomic*> atomics = atomicsOf(back);
  ASSERT_EQ(atomics.size(), 1u);
  float seconds = 0, minimum = 0, maximum = 0, damping = 0;
  RpParticlesAtomicGetFlightTime(atomics[0], &seconds);
  RpParticlesAtomicGetSpeed(atomics[0], &minimum, &maximum, &damping);
  EXPECT_EQ(seconds, 3.5f);
  EXPECT_EQ(minimum, 3.0f);
  EXPECT_EQ(maximum, 5.0f);
  EXPECT_EQ(damping, 0.25f);
  RpClumpDestroy(back);
}

TEST_F(ParticleEditor, ANameThatIsNotOnePlainFileNamePartSavesNothing) {
  // Taken as a path, "../up" would land beside the write root as "upnew.dff", and "a/b" would need
  // a subdirectory. The checks below cover both: the write root stays empty, without even a new
  // directory, and nothing appears one level up.
  for (const char* name : {"../up", "a/b", "c:d", "..", "."}) {
    TestSystem s(name);
    system(s, 0, 0, 0);
    s.SaveParticleSystem();
  }
  EXPECT_TRUE(fs::is_empty(m_root / "write"));
  EXPECT_FALSE(fs::exists(m_root / "upnew.dff"));
}

// ---- the editor ----

TEST_F(ParticleEditor, RangeIsBelow2000AndTheConeAboveADotProductOf0_9) {
  m_editor.initialize();
  struct Case {
    ZVec3 at;
    ZVec3 forward;
    bool range;
    bool angle;
  };
  // The limit is compared as a double: 0.9f widens to just under 0.9 and falls outside, while the
  // next float up is inside. The cone test would come out differently if it were done against a
  // float limit.
  const float z = 0.9f;                                     // 0.899999976 as a double
  const float zUp = std::nextafter(0.9f, 1.0f);             // 0.900000036
  // The x part that makes the forward vector unit length: the square root of 1 - 0.81 is about
  // 0.436. For a system straight along z the dot product is then simply the z part.
  const float side = static_cast<float>(std::sqrt(1.0 - 0.81));
  const Case cases[] = {
      {ZVec3(0, 0, 1999), ZVec3(0, 0, 1), true, true},
      {ZVec3(0, 0, 2000), ZVec3(0, 0, 1), false, true},
      {ZVec3(0, 0, -500), ZVec3(0, 0, 1), true, false},
      {ZVec3(0, 0, 500), ZVec3(side, 0, z), true, false},
      {ZVec3(0, 0, 500), ZVec3(side, 0, zUp), true, true},
      {ZVec3(0, 0, 0), ZVec3(0, 0, 1), true, false},
  };
  // Both tests work from the entity's position alone, as these systems have no clump. Behind the
  // camera the dot product is -1, so the range holds and the cone does not. At the camera itself
  // there is no direction to compare, and the system counts as outside the cone.
  for (const Case& c : cases) {
    TestSystem s("s");
    s.place(c.at.x, c.at.y, c.at.z);
    m_camera->getForward() = c.forward;
    EXPECT_EQ(m_editor.inRange(&s), c.range) << c.at.z << " " << c.forward.z;
    EXPECT_EQ(m_editor.inAngle(&s), c.angle) << c.at.z << " " << c.forward.z;
  }
}

TEST_F(ParticleEditor, SelectionTakesTheOneHandedOverLastThenGoesRoundTheList) {
  m_editor.initialize();
  TestSystem a("a"), b("b"), c("c"), far("far");
  system(a, 0, 0, 500);
  system(b, 10, 0, 600);
  system(c, -10, 0, 700);
  system(far, 0, 0, 2500);
  // The list holds the newest first: handed over C, far, B, A it reads
  // A, B, far, C.
  for (TestSystem* s : {&c, &far, &b, &a}) EXPECT_TRUE(m_editor.addSystem(s));
  EXPECT_FALSE(m_editor.addSystem(&a)) << "listed once";
  EXPECT_EQ(m_editor.getList().getNumItems(), 4);

  // far is 2500 away and is passed over, so the step after b lands on c, and after c the search
  // wraps round to a. b and c sit 10 off the axis at 600 and 700, a dot product above 0.999 and
  // well within the cone.
  const TestSystem* expected[] = {&a, &b, &c, &a, &b};
  for (const TestSystem* want : expected) {
    press(ParticleSystemManager::kSelectLine);
    m_editor.updateSelected();
    EXPECT_EQ(m_editor.getSelectedSystem(), want) << want->getName().getAsChar();
    EXPECT_FALSE(*dynamic_cast<DebugMenuItemBool*>(line(ParticleSystemManager::kSelectLine))->get_pRefVar())
        << "the request is cleared in the frame it is seen";
  }
}

TEST_F(ParticleEditor, AloneInReachTheSelectedSystemStaysWithThePageAsItIs) {
  m_editor.initialize();
  TestSystem a("a"), b("b");
  system(a, 0, 0, 500);
  // At 3000 it is listed but out of range, which leaves a as the only candidate.
  system(b, 0, 0, 3000);
  m_editor.addSystem(&a);
  m_editor.addSystem(&b);
  press(ParticleSystemManager::kSelectLine);
  m_editor.updateSelected();
  ASSERT_EQ(m_editor.getSelectedSystem(), &a);
  // The system still holds 5 here, as no frame has run since the edit. Reading the page afresh on
  // the second press would risk losing the step.
  raise("SPEED MAX");
  const float edited = real("SPEED MAX");
  press(ParticleSystemManager::kSelectLine);
  m_editor.updateSelected();
  EXPECT_EQ(m_editor.getSelectedSystem(), &a);
  EXPECT_EQ(real("SPEED MAX"), edited) << "not read again from the system";
}

TEST_F(ParticleEditor, RightAfterSelectionThePageShowsTheStartColoursAndEmitterAndNothingIsPushed) {
  m_editor.initialize();
  TestSystem s("fountain");
  system(s, 0, 0, 500);
  m_editor.addSystem(&s);
  EXPECT_EQ(page()->get_NumItems(), 1) << "only SELECT SYSTEM before a selection";
  press(ParticleSystemManager::kSelectLine);
  m_editor.updateSelected();
  ASSERT_EQ(m_editor.getSelectedSystem(), &s);
  EXPECT_TRUE(m_editor.isMenuShown());
  EXPECT_EQ(page()->get_NumItems(), 25);

  // 0.392157 is 100 / 255, the start value as a fraction. The system's own colours are red and
  // blue, so these lines do not show what it has.
  for (const char* colour : {"START COLOR RED", "START COLOR GREEN", "START COLOR BLUE", "START COLOR ALPHA",
                             "END COLOR RED", "END COLOR GREEN", "END COLOR BLUE", "END COLOR ALPHA"})
    EXPECT_NEAR(real(colour), 0.392157f, 1e-6f) << colour;
  EXPECT_EQ(real("EMITTER WIDTH"), 100.0f);
  EXPECT_EQ(real("EMITTER LENGTH"), 100.0f);
  // The rest comes from the system.
  EXPECT_EQ(real("SPEED MIN"), 3.0f);
  EXPECT_EQ(real("SPEED DAMP"), 0.25f);
  EXPECT_EQ(real("START SIZE"), 4.0f);
  EXPECT_EQ(real("ASPECT RATIO"), 1.5f);
  EXPECT_EQ(real("EMITTER ANGLE"), 30.0f);
  EXPECT_EQ(real("FLIGHT TIME"), 2.5f);
  EXPECT_EQ(m_editor.getParticleNumber(), 64);

  // The page disagrees with the system on colours and emitter size, so pushing without an edit
  // would overwrite them. Idle frames must leave the red, the blue and the 7 by 9 emitter alone.
  for (int frame = 0; frame < 5; ++frame) m_editor.updateSelected();
  RpAtomic* atomic = atomicsOf(s.getClump())[0];
  RwRGBA start{}, end{};
  RpParticlesAtomicGetColors(atomic, &start, &end);
  EXPECT_EQ(start.red, 255);
  EXPECT_EQ(end.blue, 255);
  float width = 0, length = 0;
  RpParticlesAtomicGetEmitterSize(atomic, &width, &length);
  EXPECT_EQ(width, 7.0f);
  EXPECT_EQ(length, 9.0f);
}

TEST_F(ParticleEditor, OneColourStepIsConvertedAndPushedInTheSameFrame) {
  m_editor.initialize();
  TestSystem s("fountain");
  system(s, 0, 0, 500);
  m_editor.addSystem(&s);
  press(ParticleSystemManager::kSelectLine);
  m_editor.updateSelected();
  raise("START COLOR RED");
  EXPECT_NEAR(real("START COLOR RED"), 0.412157f, 1e-6f);
  m_editor.updateSelected();
  // 255 x 0.412157 = 105.1: the red byte 105, the others stay 100.
  EXPECT_EQ(m_editor.getStartColor().m_rgba.asAU8[ZColor::eRED], 105);
  RwRGBA start{}, end{};
  RpParticlesAtomicGetColors(atomicsOf(s.getClump())[0], &start, &end);
  // One changed line sends both whole colours: the system had start 255, 0, 0, 255 and end 0, 0,
  // 255, 128, and all eight bytes now come from the page.
  EXPECT_EQ((std::vector<int>{start.red, start.green, start.blue, start.alpha, end.red, end.green, end.blue, end.alpha}),
            (std::vector<int>{105, 100, 100, 100, 100, 100, 100, 100}));
}

TEST_F(ParticleEditor, TwoLinesChangedTogetherReachTheSystemOneAFrameSizesFirst) {
  m_editor.initialize();
  TestSystem s("fountain");
  system(s, 0, 0, 500);
  m_editor.addSystem(&s);
  press(ParticleSystemManager::kSelectLine);
  m_editor.updateSelected();
  raise("SPEED MIN");
  raise("START SIZE");
  float size = 0, growth = 0, aspect = 0, minimum = 0, maximum = 0, damping = 0;

  // Two groups are waiting, but a frame pushes one: the size goes from 4 to 5 while the minimum
  // speed stays at 3.
  m_editor.updateSelected();
  s.getParticleSizeAttributes(&size, &growth, &aspect);
  s.getSpeed(&minimum, &maximum, &damping);
  EXPECT_EQ(size, 5.0f);
  EXPECT_EQ(minimum, 3.0f) << "the speed waits a frame";

  // The waiting change must not be forgotten. The speed goes out now, with the maximum and damping
  // that were read from the system at selection.
  m_editor.updateSelected();
  s.getSpeed(&minimum, &maximum, &damping);
  EXPECT_EQ(minimum, 4.0f);
  EXPECT_EQ(maximum, 5.0f);
  EXPECT_EQ(damping, 0.25f);
}

TEST_F(ParticleEditor, WalkingOutOfRangeTakesTheLinesOffAndComingBackRestoresThem) {
  m_editor.initialize();
  TestSystem s("fountain");
  system(s, 0, 0, 500);
  m_editor.addSystem(&s);
  press(ParticleSystemManager::kSelectLine);
  m_editor.updateSelected();
  // Takes the growth from the system's 2 to 3, a value that can later be told from one read at
  // selection.
  raise("GROWTH");
  m_editor.updateSelected();

  m_camera->getPosition() = ZVec3(0, 0, -1600);  // 2100 away
  m_editor.updateSelected();
  EXPECT_FALSE(m_editor.isMenuShown());
  EXPECT_EQ(line("GROWTH"), nullptr);
  ASSERT_NE(page(), nullptr);
  EXPECT_EQ(page()->get_NumItems(), 1);
  EXPECT_NE(line(ParticleSystemManager::kSelectLine), nullptr);
  // The lines are put back without a new press, so the selection has outlasted the walk. The
  // edited numbers survive because they live in the editor's fields and not in the lines.
  m_camera->getPosition() = ZVec3(0, 0, 0);
  m_editor.updateSelected();
  EXPECT_TRUE(m_editor.isMenuShown());
  EXPECT_EQ(page()->get_NumItems(), 25);
  EXPECT_EQ(real("GROWTH"), 3.0f) << "as last edited";
}

TEST_F(ParticleEditor, WithoutADefaultCameraNothingIsSelectedAndThePageIsReduced) {
  m_editor.initialize();
  TestSystem s("fountain");
  system(s, 0, 0, 500);
  m_editor.addSystem(&s);
  // Range and cone are measured from the default camera, so without one no system qualifies,
  // however close it is.
  SorbelCameraManager::instance()->setDefaultCamera(nullptr);
  press(ParticleSystemManager::kSelectLine);
  m_editor.updateSelected();
  EXPECT_EQ(m_editor.getSelectedSystem(), nullptr);

  SorbelCameraManager::instance()->setDefaultCamera(m_camera.get());
  press(ParticleSystemManager::kSelectLine);
  m_editor.updateSelected();
  ASSERT_EQ(m_editor.getSelectedSystem(), &s);
  // Losing the camera after a selection is treated like being out of reach: the selection stays,
  // but the page shrinks to its one line.
  SorbelCameraManager::instance()->setDefaultCamera(nullptr);
  m_editor.updateSelected();
  EXPECT_EQ(m_editor.getSelectedSystem(), &s);
  EXPECT_EQ(page()->get_NumItems(), 1);
}

TEST_F(ParticleEditor, SaveRequestsAreClearedAndWriteOnlyWithASelection) {
  m_editor.initialize();
  TestSystem s("fountain");
  system(s, 0, 0, 500);
  m_editor.addSystem(&s);
  press(ParticleSystemManager::kSelectLine);
  m_editor.updateSelected();
  press(ParticleSystemManager::kSaveLine);
  m_editor.updateSelected();
  EXPECT_TRUE(fs::exists(m_root / "write" / "fountainnew.dff"));
  EXPECT_FALSE(*dynamic_cast<DebugMenuItemBool*>(line(ParticleSystemManager::kSaveLine))->get_pRefVar());

  // Never initialized and with nothing selected, so a frame must pass without a page or a list.
  // The earlier file is removed first so that an empty directory proves this.
  ParticleSystemManager idle;
  fs::remove(m_root / "write" / "fountainnew.dff");
  idle.updateSelected();
  EXPECT_TRUE(fs::is_empty(m_root / "write"));
}

TEST_F(ParticleEditor, TheTextureListKeepsItsOrderSkipsMissingNamesAndFeedsTextureNum) {
  RwTexDictionary* dictionary = RwTexDictionaryCreate();
  // The names in the list are looked up in the current dictionary, so it has to be set before the
  // editor's initialize().
  RwTexDictionarySetCurrent(dictionary);
  auto make = [&](const char* name) {
    RwTexture* t = RwTextureCreate(RwRasterCreate(1, 1, 32, rwRASTERTYPETEXTURE));
    RwTextureSetName(t, name);
    RwTexDictionaryAddTexture(dictionary, t);
    return t;
  };
  RwTexture* ring = make("pring");
  RwTexture* spark = make("pspark");
  // Two entries result: "pspark" as 0 and "pring" as 1. "pnone" has no texture and leaves no gap,
  // and the last line does not count because it does not begin with a quote, even though a quoted
  // name follows.
  writeText(m_root / "data" / "object" / "textures" / "partsyst.txt",
            "\"pspark\"\r\n\"pnone\"\r\n\"pring\"\r\nnotquoted \"pspark\"\r\n");
  {
    // Lives in an inner scope so that its destructor runs before the reference counts are checked
    // at the end.
    ParticleSystemManager editor;
    RWParticleSystemEntity::setParticleSystemManager(&editor);
    editor.initialize();
    ASSERT_EQ(editor.getTextureCount(), 2);
    EXPECT_EQ(editor.getTextureEntry(0), spark);
    EXPECT_EQ(editor.getTextureEntry(1), ring);
    // The other reference is the dictionary's.
    EXPECT_EQ(RwTextureGetRefCount(spark), 2) << "one reference of the editor's own";

    TestSystem s("fountain");
    system(s, 0, 0, 500);
    editor.addSystem(&s);
    press(ParticleSystemManager::kSelectLine);
    editor.updateSelected();
    DebugMenuItemInt* num = dynamic_cast<DebugMenuItemInt*>(line("TEXTURE NUM"));
    ASSERT_NE(num, nullptr);
    // The highest index is the count less one, so two textures give 0 to 1.
    EXPECT_EQ(num->get_maxVal(), 1);
    raise("TEXTURE NUM");
    editor.updateSelected();
    EXPECT_EQ(s.getTexture(), ring);
    EXPECT_STREQ(editor.getTextureName(), "pring");
    // The fixture's editor goes back in before this one dies, so that the shared pointer does not
    // refer to a destroyed object.
    RWParticleSystemEntity::setParticleSystemManager(&m_editor);
  }
  EXPECT_EQ(RwTextureGetRefCount(spark), 1) << "released with the editor";
  EXPECT_EQ(RwTextureGetRefCount(ring), 1) << "the system's material let its reference go with the system";
  // The dictionary is taken out of use before it is destroyed, and the textures still in it go
  // with it.
  RwTexDictionarySetCurrent(nullptr);
  RwTexDictionaryDestroy(dictionary);
}

TEST_F(ParticleEditor, WithoutATextureListTextureNumRangesZeroToZeroAndSetsNoTexture) {
  m_editor.initialize();
  // No list file was written for this test, which counts as an empty list and not as an error.
  EXPECT_EQ(m_editor.getTextureCount(), 0);
  TestSystem s("fountain");
  system(s, 0, 0, 500);
  m_editor.addSystem(&s);
  press(ParticleSystemManager::kSelectLine);
  m_editor.updateSelected();
  DebugMenuItemInt* num = dynamic_cast<DebugMenuItemInt*>(line("TEXTURE NUM"));
  ASSERT_NE(num, nullptr);
  EXPECT_EQ(num->get_minVal(), 0);
  EXPECT_EQ(num->get_maxVal(), 0);
  *num->get_pRefVar() = 1;  // past the list, as no step of the line gives
  // With no textures, index 1 must be turned down before it is used to look one up.
  m_editor.updateSelected();
  EXPECT_EQ(s.getTexture(), nullptr);
}

TEST_F(ParticleEditor, TheNextLevelsEditorGetsAPageBoundToItsOwnFields) {
  // Declared outside both editors, so it outlives them; an editor lists systems but does not own
  // them.
  TestSystem s("fountain");
  system(s, 0, 0, 500);
  {
    ParticleSystemManager first;
    first.initialize();
    first.addSystem(&s);
    press(ParticleSystemManager::kSelectLine);
    first.updateSelected();
    ASSERT_TRUE(first.isMenuShown());
  }
  EXPECT_EQ(page(), nullptr) << "the page went with its editor";
  ParticleSystemManager next;
  next.initialize();
  next.addSystem(&s);
  // The press goes through the pointer the line holds, so a line still bound to the first editor's
  // field would leave this editor without a request and the selection null.
  press(ParticleSystemManager::kSelectLine);
  next.updateSelected();
  EXPECT_EQ(next.getSelectedSystem(), &s);
  EXPECT_EQ(page()->get_NumItems(), 25);
}

TEST_F(ParticleEditor, TheLevelKeepsAnEditorThatListsOnlyKitDrawnSystems) {
  // Cleared so that the pointer found below can only have been set by the Level.
  RWParticleSystemEntity::setParticleSystemManager(nullptr);
  {
    Level level;
    ParticleSystemManager* editor = level.getParticleSystemManager();
    EXPECT_EQ(RWParticleSystemEntity::getParticleSystemManager(), editor);
    TestSystem s("fountain");
    SceneEntity other;
    // Carries the particle system type but is a plain SceneEntity. As the list ends up with one
    // entry, what the object really is decides, not its type value.
    other.setType(SceneEntity::ENTITY_PARTICLESYSTEM);
    level.addParticleSystemToManager(&s);
    level.addParticleSystemToManager(&other);
    EXPECT_EQ(editor->getList().getNumItems(), 1);
    EXPECT_TRUE(editor->contains(&s));
  }
  // The Level takes its editor out of the shared pointer when it goes.
  EXPECT_EQ(RWParticleSystemEntity::getParticleSystemManager(), nullptr);
}

}  // namespace
