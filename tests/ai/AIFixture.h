// The AI's tests: a plain level holding test entities in its global list,
// AI databases written by the AI database writer into a temporary data
// root, both pads plugged (DualShocks), a fresh AI manager and every
// process-wide value of the AI at its start.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AIDatabaseWriter.h"
#include "CAIManager.h"
#include "CharacterActorEntity.h"
#include "CollisionPrimitive.h"
#include "Level.h"
#include "MovementResolver.h"
#include "SceneEntity.h"
#include "SorbelCamera.h"
#include "eepad.h"

namespace aitest {

// A level entity the tests control: its movement resolver and the contacts
// of its last move, its collision flag, and how often deactivateAI ran.
class Probe : public SceneEntity {
 public:
  explicit Probe(const char* name) { setName(name); }
  // Gives the entity a movement resolver (it then has contact lists).
  void giveResolver();
  // Files an entity contact (with `other`) or a polygon contact.
  void touch(SceneEntity* other);
  void touchPolygon(const ZVec3& normal, const ZVec3& point);
  void clearContacts();
  bool deactivateAI() override {
    ++deactivations;
    return SceneEntity::deactivateAI();
  }
  int deactivations = 0;
};

// A character whose animation answers a test sets.
class ProbeCharacter : public CharacterActorEntity {
 public:
  explicit ProbeCharacter(const char* name) { setName(name); }
  bool queryAnimationComplete() override { return animationComplete; }
  bool queryAnimationFramePlayed(int frame) override {
    framesAsked.push_back(frame);
    return frame <= framePlayed;
  }
  bool queryFacialAnimationComplete() override { return facialComplete; }
  bool queryLipSyncAnimationComplete() override { return lipSyncComplete; }
  bool animationComplete = false;
  bool facialComplete = false;
  bool lipSyncComplete = false;
  int framePlayed = -1;
  std::vector<int> framesAsked;
};

// A default camera that records its resets.
class RecordingCamera : public SorbelCamera {
 public:
  RecordingCamera() { setGlobal(true); }
  void ResetPosition(int mode) override { resets.push_back(mode); }
  std::vector<int> resets;
};

// A state row firing action `action`.
struct ActionRow {
  uint8_t bytes[STATE_TABLE::kSize] = {};
  explicit ActionRow(int action) {
    bytes[8] = static_cast<uint8_t>(action & 0xFF);
    bytes[9] = static_cast<uint8_t>((action >> 8) & 0xFF);
  }
  STATE_TABLE view() const { return STATE_TABLE{bytes}; }
};

// One row of STATES.txt.
aiwriter::Row stateRow(int entity, int current, int exit, int trigger, int action);

class AITest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  CAIManager& ai() { return *CAIManager::instance(); }
  Level& level();
  // Adds an entity (placed at `at`) to the level's global list; the level
  // owns it.
  Probe* addProbe(const char* name, const ZVec3& at = ZVec3(0.0f, 0.0f, 0.0f));
  ProbeCharacter* addCharacter(const char* name, const ZVec3& at = ZVec3(0.0f, 0.0f, 0.0f));

  // A database with every table present (empty) in the lookup order, and
  // the placeholder row 0 in the tables a test usually fills.
  static aiwriter::Database emptyDatabase();
  // Writes the database as levels/test/test.ai and loads it (InitAI, then
  // LoadStates); answers LoadStates' result. Also captures what it printed.
  int load(const aiwriter::Database& db);
  int loadBytes(const std::vector<uint8_t>& bytes);
  // The path load() writes.
  std::string dataRoot() const { return m_root + "/data"; }

  // One AI frame (pads updated first); answers what it printed.
  std::string frame();
  std::string frames(int n);
  // Pad 0's left stick bytes and held buttons (EePadButton bits), from the
  // next frame on.
  static void stick(uint8_t x, uint8_t y);
  static void buttons(uint16_t pressed);
  static void padOne(uint16_t pressed);

  // A camera of the test made current (the camera manager made on the way),
  // with its side, up and forward axes; deleted at the test's end.
  SorbelCamera* currentCamera(const ZVec3& side, const ZVec3& up, const ZVec3& forward);

  // The object slot of an entity (or null).
  OBJECT_BLOCK* object(SceneEntity* e) { return ai().objectOf(e); }

  std::string m_printed;  // what load() printed

 private:
  std::string m_root;
  std::unique_ptr<SorbelCamera> m_camera;
};

// Runs `step`, answering what it printed on standard output.
template <class Step>
std::string printed(Step step) {
  testing::internal::CaptureStdout();
  step();
  return testing::internal::GetCapturedStdout();
}

// The number of times `needle` occurs in `text`.
int count(const std::string& text, const std::string& needle);

}  // namespace aitest
