/*
 * Builds a small running game around the AI manager for each test: a temporary data folder,
 * plugged pads, a level and a fresh manager. A test adds entities to the level, appends rows
 * naming them to the empty database, and loads it through a real file and the game's own loader.
 * It then sets the pads and steps the AI frame by frame. Manager, level, pads and data root are
 * shared by the whole program, so the order in SetUp and TearDown keeps one test's state out of
 * the next.
 */
#include "AIFixture.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "EntityList.h"
#include "Game_SndInterface.h"
#include "HostFiles.h"
#include "Level.h"
#include "QuimblesFE_GameInterface.h"
#include "SorbelCameraManager.h"
#include "ZBuildVariant.h"
#include "ZInputManager.h"
#include "ZMath.h"

namespace aitest {

// Makes the resolver on first use only, so a later contact joins the earlier ones instead of
// replacing them.
void Probe::giveResolver() {
  if (m_pMovementResolver) return;
  m_pMovementResolver = new MovementResolver;
  m_pMovementResolver->setSubject(this);
}

void Probe::touch(SceneEntity* other) {
  giveResolver();
  EntityCollisionResolve* r = new EntityCollisionResolve;
  r->setEntity(other);
  m_pMovementResolver->addEntityCollider(r);
}

void Probe::touchPolygon(const ZVec3& normal, const ZVec3& point) {
  giveResolver();
  PlanarCollisionResolve* r = new PlanarCollisionResolve;
  r->setCollisionNormal(normal);
  r->setCollisionPoint(point);
  m_pMovementResolver->addPlanarCollider(r);
}

void Probe::clearContacts() {
  if (m_pMovementResolver) m_pMovementResolver->ClearColliders();
}

aiwriter::Row stateRow(int entity, int current, int exit, int trigger, int action) {
  return {{"entity", entity},
          {"Current_State", current},
          {"Exit_State", exit},
          {"Trigger_Description", trigger},
          {"Action_Description", action}};
}

// Counts without overlap, since each search resumes past the last match: "aa" is found once in
// "aaa". The needle must not be empty, or the search would not move on.
int count(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
  return n;
}

namespace {

// The pads are started once per program: the input manager lives as long
// as the program.
void startPads() {
  static bool started = false;
  if (!started) {
    started = true;
    printed([] { ZInputManager::instance(); });
  }
  // Each test starts with freshly plugged pads: unplugged first, so that the
  // controllers notice; then a DualShock in digital mode, which the game
  // switches to analogue (mapping its motors).
  eePadPlug(0, EePadKind::None);
  eePadPlug(1, EePadKind::None);
  ZInputManager::instance()->update();
  eePadPlug(0, EePadKind::Digital);
  eePadPlug(1, EePadKind::Digital);
  for (int i = 0; i < 4; ++i) ZInputManager::instance()->update();
}

}  // namespace

void AITest::SetUp() {
  // Must be a writable array: mkdtemp replaces the X's in place.
  char dir[] = "/tmp/aitest-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  m_root = dir;
  std::filesystem::create_directories(dataRoot() + "/levels/test");
  host::filesSetDataRoot(dataRoot().c_str());
  eePadSetButtons(0, 0);
  eePadSetButtons(1, 0);
  // 128 is the centre of a stick's byte range, so both sticks start at rest.
  eePadSetSticks(0, 128, 128, 128, 128);
  eePadSetSticks(1, 128, 128, 128, 128);
  startPads();
  FE_GameInterface.setLevelToLoad(3);
  // Restarts the random sequence, so a test's result does not depend on which tests ran before it.
  ZRandResetForTest();
  // The AI runs as after a failed start-up of sound (the level harness does
  // the same without its sound): no interface is made, so the level's end
  // and every sound step find none.
  Game_SndInterface::refuseInstance();
  printed([] { CAIManager::destroyInstanceForTest(); });
  Level::setInstance(new Level);
  // The manager's reset looks for the player in the level.
  printed([] { CAIManager::instance(); });
}

void AITest::TearDown() {
  printed([] { CAIManager::destroyInstanceForTest(); });
  m_camera.reset();
  SorbelCameraManager::destroyInstanceForTest();
  // The level ends while sound is still refused, so its end finds no interface; only then is sound
  // allowed again.
  Level::killInstance();
  Game_SndInterface::allowInstanceForTest();
  host::filesSetDataRoot(nullptr);
  eePadSetButtons(0, 0);
  eePadSetButtons(1, 0);
  eePadSetSticks(0, 128, 128, 128, 128);
  eePadSetSticks(1, 128, 128, 128, 128);
  std::error_code ec;
  // With an error code the removal does not throw, and a failure to delete is ignored.
  std::filesystem::remove_all(m_root, ec);
}

// The fixture owns the one camera and the manager gets a bare pointer to it. A second call in the
// same test overwrites the axes of that camera.
SorbelCamera* AITest::currentCamera(const ZVec3& side, const ZVec3& up, const ZVec3& forward) {
  SorbelCameraManager* cameras = SorbelCameraManager::instance();
  if (!m_camera) m_camera = std::make_unique<SorbelCamera>();
  ZMatrix4& m = m_camera->getCameraMatrix();
  m.setSideVec(side);
  m.setUpVec(up);
  m.setForwardVec(forward);
  cameras->setCurrentCamera(m_camera.get());
  return m_camera.get();
}

Level& AITest::level() { return *Level::instance(); }

// The entity is handed to the level's list and the fixture keeps no pointer, so the result must
// not be used after TearDown.
Probe* AITest::addProbe(const char* name, const ZVec3& at) {
  Probe* p = new Probe(name);
  p->setPosition(at);
  p->setGlobal(true);
  level().getEntityList()->addSceneEntity(p);
  return p;
}

ProbeCharacter* AITest::addCharacter(const char* name, const ZVec3& at) {
  ProbeCharacter* c = new ProbeCharacter(name);
  c->setPosition(at);
  c->setGlobal(true);
  level().getEntityList()->addSceneEntity(c);
  return c;
}

aiwriter::Database AITest::emptyDatabase() {
  // The record layouts of the build under test.
  const aiwriter::Layout layout = ZBuildVariant::kOld     ? aiwriter::Layout::kOld
                                  : ZBuildVariant::kEarly ? aiwriter::Layout::kEarly
                                                          : aiwriter::Layout::kReference;
  aiwriter::Database db(layout);
  for (const aiwriter::Schema& s : aiwriter::aiSchemas(layout)) db.table(s.tag);
  // Row 0 is a blank placeholder because references count from 1: four entities appended by a test
  // become rows 1 to 4 of a table of 5.
  db.table("Entities.txt").row({});
  db.table("STDES.TXT");
  db.table("STATES.txt").row({});
  db.table("TRIGGER.txt").row({{"Animation_Frame", -1}});
  db.table("ACTIONS.txt").row({});
  db.table("VARCOMP.txt").row({});
  db.table("VARMOD.txt").row({});
  return db;
}

int AITest::load(const aiwriter::Database& db) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(db.write(&bytes, &error)) << error;
  return loadBytes(bytes);
}

// Takes raw bytes so that a test can also load a damaged or empty file. Returns -1 if the file
// cannot be created, otherwise the loader's result.
int AITest::loadBytes(const std::vector<uint8_t>& bytes) {
  const std::string path = dataRoot() + "/levels/test/test.ai";
  FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_NE(f, nullptr);
  if (!f) return -1;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  int result = -1;
  m_printed = printed([&] {
    ai().InitAI();
    // This path is relative to the data root set in SetUp, and so names the file just written.
    result = ai().LoadStates("levels/test/test.ai");
  });
  return result;
}

// The pads are read before the AI runs, so input set before the call counts in this same frame.
// The host clock is not advanced here.
std::string AITest::frame() {
  return printed([this] {
    ZInputManager::instance()->update();
    ai().Evolve();
  });
}

std::string AITest::frames(int n) {
  std::string all;
  for (int i = 0; i < n; ++i) all += frame();
  return all;
}

// The values hold until set again. Each button call replaces the whole mask, so 0 releases
// everything.
void AITest::stick(uint8_t x, uint8_t y) { eePadSetSticks(0, x, y, 128, 128); }
void AITest::buttons(uint16_t pressed) { eePadSetButtons(0, pressed); }
void AITest::padOne(uint16_t pressed) { eePadSetButtons(1, pressed); }

}  // namespace aitest
