// libFuzzer target: the dialogue database. The input is written as a
// level's .dlg file (in the host's memory file tree) and loaded by the AI
// manager over a fixture level ("torvo", "nubo", "crate01" and a
// current camera) with a fixed AI database naming them. Then each of the
// first conversations the file holds is started from nubo's object and run
// for 300 passes with a scripted prompt (the speech box's button "pushed"
// every seventh pass once its sign shows), ended if it still runs, and the
// level's AI is freed. Every report must be composed and go on (it prints
// while the output goes somewhere, see FuzzOutput.h); nothing may trap, read
// outside the file or hang.
//
// Each input starts from the same state, as the first input of a run does:
// the fixture level is built afresh and goes with the input, with whatever
// the AI attached to its entities; the AI manager and its process-wide
// values are made anew; the random sequences start again. What the AI keeps
// for the whole run (the speech channels, the camera manager, the fixture's
// camera) is made before the first input, and a self-check at start-up
// proves that it carries nothing from one input to the next: two probes
// (the demo's conversations and one over every rule kind), each run again
// after the other, must take the same course both times.
#include <fcntl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AIDatabaseWriter.h"
#include "CAIManager.h"
#include "CharacterActorEntity.h"
#include "EntityList.h"
#include "FuzzCheck.h"
#include "FuzzOutput.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "Level.h"
#include "QuimblesTROV.h"
#include "SceneEntity.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "ZCore.h"
#include "ZInputManager.h"
#include "ZMath.h"
#include "eepad.h"

namespace {

constexpr size_t kMaxInput = 1 << 16;
constexpr int kPasses = 300;
constexpr int kConversations = 3;

bool reportAndGoOn(char* report, int size, const char* expression, const char* message, const char* file, int line) {
  std::snprintf(report, static_cast<size_t>(size), "%s(%d): %s %s", file, line, expression, message ? message : "");
  return false;
}
const ZCore::Platform kPlatform = {&reportAndGoOn, &fuzzoutput::debugWrite};

class Character : public CharacterActorEntity {
 public:
  explicit Character(const char* name) { setName(name); }
};

struct Placed {
  SceneEntity* entity;
  ZVec3 position;
};
std::vector<Placed> g_placed;
// The fixture's camera (kept for the whole run: the debug menu's camera
// lines stay bound to the current camera) and the state it is made current
// with.
SorbelCamera* g_camera = nullptr;
SorbelCamera* g_cameraAsMade = nullptr;

template <class T>
T* place(const char* name, const ZVec3& at) {
  T* e = new T(name);
  e->setPosition(at);
  e->setGlobal(true);
  Level::instance()->getEntityList()->addSceneEntity(e);
  g_placed.push_back({e, at});
  return e;
}

bool writeFile(const char* path, const uint8_t* data, size_t size) {
  const int fd = host::fsOpen(host::filesDataRoot(), path, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return false;
  const bool ok = size == 0 || host::fsWrite(fd, data, size) == static_cast<long long>(size);
  return host::fsClose(fd) == 0 && ok;
}

// The fixture level, made for one input, and its camera made current as
// made (the manager copies the camera current before into a camera made
// current, so none is current before).
void buildFixture() {
  Level::setInstance(new Level);
  place<Character>("torvo", ZVec3(0.0f, 0.0f, 0.0f))->setType(SceneEntity::ENTITY_CHARACTER);
  place<Character>("nubo", ZVec3(0.0f, 0.0f, 400.0f))->setType(SceneEntity::ENTITY_CHARACTER);
  place<Character>("crate01", ZVec3(150.0f, 0.0f, 0.0f));
  *g_camera = *g_cameraAsMade;
  SorbelCameraManager::instance()->setCurrentCamera(nullptr);
  SorbelCameraManager::instance()->setCurrentCamera(g_camera);
}

// The fixture level goes, with everything its entities hold.
void dropFixture() {
  g_placed.clear();
  Level::killInstance();
}

bool setUp() {
  host::fsSetBackend(host::FsBackend::kMemory);
  host::filesSetDataRoot("/ai-dialogue-fuzz/data");
  if (host::fsMkdirs(host::filesDataRoot(), "levels/fuzz") != 0) return false;
  eePadPlug(0, EePadKind::Digital);
  eePadPlug(1, EePadKind::Digital);
  // The pads stay still for the whole run (nothing is pressed; the prompt is
  // pushed by the script), so they are read here and not at every pass:
  // reading them again would only decode the same empty reports.
  for (int i = 0; i < 4; ++i) ZInputManager::instance()->update();
  // What the AI makes on first use and keeps for the whole run.
  QuimblesTROV::instance();
  SorbelCameraManager::instance();
  g_cameraAsMade = new SorbelCamera;
  g_cameraAsMade->getCameraMatrix().setForwardVec(ZVec3(0.0f, 0.0f, 1.0f));
  g_camera = new SorbelCamera;

  // Entities 1 torvo, 2 nubo, 3 crate01, each an object; an animation row.
  aiwriter::Database db;
  for (const aiwriter::Schema& s : aiwriter::aiSchemas()) db.table(s.tag);
  db.table("Entities.txt")
      .row({})
      .row({{"type", 11}, {"Internal_Name", "torvo"}})
      .row({{"Internal_Name", "nubo"}})
      .row({{"Internal_Name", "crate01"}});
  db.table("STDES.TXT").row({{"firstIndex", 1}, {"lastIndex", 3}});
  db.table("STATES.txt").row({}).row({{"entity", 1}}).row({{"entity", 2}}).row({{"entity", 3}});
  db.table("TRIGGER.txt").row({{"Animation_Frame", -1}});
  db.table("ACTIONS.txt").row({});
  db.table("AnimList.txt").row({}).row({{"Animation_ID", "talk"}});
  db.table("ANIMDES.txt").row({}).row({{"Animation", 1}});
  std::vector<uint8_t> bytes;
  std::string error;
  if (!db.write(&bytes, &error)) return false;
  return writeFile("levels/fuzz/fuzz.ai", bytes.data(), bytes.size());
}

template <class T>
void append(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Where a pass of a conversation stands: the dialogue's state and speech,
// its timer and prompt, who speaks, the fixture's entities' places and
// directions, the current camera and its place.
void appendPass(std::string& out, const CAIManager& ai) {
  const DIALOG_INFO& d = ai.m_DialogInfo;
  append(out, ai.m_DialogState);
  for (int v : {int{d.cur_speech}, int{d.conversation}, int{d.speech_timer}, int{d.speech_timer_expired},
                int{d.prompt_state}, int{d.entity1Index}, int{d.entity2Index}})
    append(out, v);
  int speaker = -1;
  for (size_t i = 0; i < g_placed.size(); ++i)
    if (g_placed[i].entity == d.speakingEntity) speaker = static_cast<int>(i);
  append(out, speaker);
  for (const Placed& p : g_placed) {
    append(out, p.entity->getPosition());
    append(out, p.entity->getDirection());
  }
  const SorbelCamera* camera = SorbelCameraManager::instance()->getpCurrentCamera();
  append(out, camera == g_camera);
  if (camera) append(out, camera->getPosition());
}

// One input: the dialogue file loaded over a fresh fixture level, each of
// its first conversations run; the course of every pass goes to `course`
// when asked.
void run(const uint8_t* data, size_t size, std::string* course) {
  ZCore::setPlatform(&kPlatform);
  ZRandResetForTest();
  std::srand(1);
  FUZZ_CHECK(writeFile("levels/fuzz/fuzz.dlg", data, size));

  buildFixture();
  CAIManager::destroyInstanceForTest();
  CAIManager* ai = CAIManager::instance();
  ai->InitAI();
  FUZZ_CHECK(ai->LoadStates("levels/fuzz/fuzz.ai") == 0);
  const char loaded = ai->LoadSpeechStates("levels/fuzz/fuzz.dlg");
  FUZZ_CHECK(loaded == 0 || loaded == 1);
  if (loaded == 1) FUZZ_CHECK(ai->m_sDB == nullptr && ai->m_SpeechConversationEntries == 0);

  SceneEntity* nubo = Level::instance()->findSceneEntity(ZSizedString<8>("nubo"));
  const int conversations = ai->m_SpeechConversationEntries < kConversations + 1 ? ai->m_SpeechConversationEntries
                                                                                 : kConversations + 1;
  for (int c = 1; c < conversations; ++c) {
    ai->m_CurrentObject = static_cast<int>(nubo->IndexOfObjectBlock);
    ai->DoDialog(c);
    for (int i = 0; i < kPasses && ai->m_DialogState; ++i) {
      if (i % 7 == 6 && ai->m_DialogInfo.prompt_state == 1) ai->m_DialogInfo.prompt_state = 2;
      ai->Evolve();
      if (course) appendPass(*course, *ai);
    }
    if (ai->m_DialogState) ai->StopDialog();
    FUZZ_CHECK(ai->m_DialogState == 0);
    for (int slot = 0; slot < 3; ++slot) FUZZ_CHECK(ai->m_ObjectList[slot].inDialog == 0);
  }
  ai->FreeAI();
  FUZZ_CHECK(ai->m_sDB == nullptr);
  // The manager goes with the input that made it, and the fixture level.
  CAIManager::destroyInstanceForTest();
  dropFixture();
  ZCore::setPlatform(nullptr);
}

// The self-check's probes: the demo's conversations, and one over every
// rule kind (timers, prompts, camera shots, speech actions, a rule that
// ends it with a next speech).
std::vector<uint8_t> probe(bool demo) {
  aiwriter::Database db = demo ? aiwriter::demoDreskflrDialogue() : aiwriter::dialogueDatabase();
  if (!demo) {
    db.table("DLG_CAMERA.TXT")
        .row({})
        .row({{"TIME", 0}, {"TARGET_OFFSET", 1}, {"TARGET_Z_OFFSET", 200}})
        .row({{"TIME", 2}, {"TARGET_OFFSET", 0}});
    db.table("DLG_CONV.txt")
        .row({})
        .row({{"INITIAL_SPEECH", 1}, {"ENTITY1", 1}, {"ENTITY2", 2}})
        .row({{"INITIAL_SPEECH", 3}, {"ENTITY1", 2}, {"ENTITY2", 3}});
    db.table("DLG_SPEECH_DEF.TXT")
        .row({})
        .row({{"ENTITY_SPEAKING", 2}, {"CAMERA_DEFINITION", 1}, {"TIMER", 4}, {"AUDIO_ID", 1}, {"ANIM", 1},
              {"SIZE_OF_TEXT", 6}, {"TEXT_OF_SPEECH", "Hello"}})
        .row({{"ENTITY_SPEAKING", 1}, {"CAMERA_DEFINITION", 2}, {"PROMPT", 1}, {"SIZE_OF_TEXT", 1}})
        .row({{"ENTITY_SPEAKING", 0}, {"CAMERA_DEFINITION", 9}, {"ANIM", 5}, {"SIZE_OF_TEXT", 3},
              {"TEXT_OF_SPEECH", "ok"}});
    db.table("DLG_TRIGGER.TXT")
        .row({{"Animation_Frame", -1}})
        .row({{"Event", 54}, {"Animation_Frame", -1}})
        .row({{"Event", 47}, {"Animation_Frame", -1}});
    db.table("DLG_STATE.TXT")
        .row({})
        .row({{"SPEECH_DEFINITION", 1}, {"EVENT", 1}, {"CAMERA_DEFINITION", 1}, {"NEXT_SPEECH", 2}})
        .row({{"SPEECH_DEFINITION", 2}, {"EVENT", 2}, {"CAMERA_DEFINITION", 2}, {"NEXT_SPEECH", 3}})
        .row({{"SPEECH_DEFINITION", 3}, {"EVENT", 1}, {"ACTION_DEFINITION", 3}, {"NEXT_SPEECH", 1}});
  }
  std::vector<uint8_t> bytes;
  std::string error;
  FUZZ_CHECK(db.write(&bytes, &error));
  return bytes;
}

bool start() {
  FUZZ_CHECK(setUp());
  const std::vector<uint8_t> probes[] = {probe(true), probe(false)};
  std::string first[2], again[2];
  for (int i = 0; i < 2; ++i) run(probes[i].data(), probes[i].size(), &first[i]);
  for (int i = 0; i < 2; ++i) run(probes[i].data(), probes[i].size(), &again[i]);
  for (int i = 0; i < 2; ++i) FUZZ_CHECK(!first[i].empty() && again[i] == first[i]);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  static const bool ready = start();
  fuzzoutput::firstInput();
  FUZZ_CHECK(ready);
  run(data, size, nullptr);
  return 0;
}
