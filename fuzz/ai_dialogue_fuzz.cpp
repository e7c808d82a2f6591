// libFuzzer target: the dialogue database. The input is written as a
// level's .dlg file (in the host's memory file tree) and loaded by the AI
// manager over a fixture level built once ("torvo", "nubo", "crate01" and a
// current camera) with a fixed AI database naming them. Then each of the
// first conversations the file holds is started from nubo's object and run
// for 300 passes with a scripted prompt (the speech box's button "pushed"
// every seventh pass once its sign shows), ended if it still runs, and the
// level's AI is freed. Every report must print and go on; nothing may trap,
// read outside the file or hang.
//
// Each input starts from the same state: the AI manager and its process-
// wide values are made anew and the fixture's entities put back.
#include <fcntl.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "AIDatabaseWriter.h"
#include "CAIManager.h"
#include "CharacterActorEntity.h"
#include "EntityList.h"
#include "FuzzCheck.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "Level.h"
#include "SceneEntity.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "ZCore.h"
#include "ZInputManager.h"
#include "eepad.h"

namespace {

constexpr size_t kMaxInput = 1 << 16;
constexpr int kPasses = 300;
constexpr int kConversations = 3;

bool reportAndGoOn(char* report, int size, const char* expression, const char* message, const char* file, int line) {
  std::snprintf(report, static_cast<size_t>(size), "%s(%d): %s %s", file, line, expression, message ? message : "");
  return false;
}
const ZCore::Platform kPlatform = {&reportAndGoOn, nullptr};

class Character : public CharacterActorEntity {
 public:
  explicit Character(const char* name) { setName(name); }
};

struct Placed {
  SceneEntity* entity;
  ZVec3 position;
};
std::vector<Placed> g_placed;
SorbelCamera* g_camera = nullptr;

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

bool setUp() {
  host::fsSetBackend(host::FsBackend::kMemory);
  host::filesSetDataRoot("/ai-dialogue-fuzz/data");
  if (host::fsMkdirs(host::filesDataRoot(), "levels/fuzz") != 0) return false;
  eePadPlug(0, EePadKind::Digital);
  eePadPlug(1, EePadKind::Digital);
  for (int i = 0; i < 4; ++i) ZInputManager::instance()->update();

  Level::setInstance(new Level);
  place<Character>("torvo", ZVec3(0.0f, 0.0f, 0.0f))->setType(SceneEntity::ENTITY_CHARACTER);
  place<Character>("nubo", ZVec3(0.0f, 0.0f, 400.0f))->setType(SceneEntity::ENTITY_CHARACTER);
  place<Character>("crate01", ZVec3(150.0f, 0.0f, 0.0f));

  g_camera = new SorbelCamera;
  g_camera->getCameraMatrix().setForwardVec(ZVec3(0.0f, 0.0f, 1.0f));
  SorbelCameraManager::instance()->setCurrentCamera(g_camera);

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

void restore() {
  for (Placed& p : g_placed) {
    p.entity->setPosition(p.position);
    ZVec3 d(0.0f, 0.0f, 1.0f);
    p.entity->setDirection(d);
    p.entity->setVel(ZVec3(0.0f, 0.0f, 0.0f));
    p.entity->IndexOfObjectBlock = 0;
  }
  SorbelCameraManager::instance()->setCurrentCamera(g_camera);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  static const bool ready = setUp();
  FUZZ_CHECK(ready);
  ZCore::setPlatform(&kPlatform);
  FUZZ_CHECK(writeFile("levels/fuzz/fuzz.dlg", data, size));

  restore();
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
      ZInputManager::instance()->update();
      ai->Evolve();
    }
    if (ai->m_DialogState) ai->StopDialog();
    FUZZ_CHECK(ai->m_DialogState == 0);
    for (int slot = 0; slot < 3; ++slot) FUZZ_CHECK(ai->m_ObjectList[slot].inDialog == 0);
  }
  ai->FreeAI();
  FUZZ_CHECK(ai->m_sDB == nullptr);
  ZCore::setPlatform(nullptr);
  return 0;
}
