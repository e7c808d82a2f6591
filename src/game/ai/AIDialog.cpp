// Conversations: the dialogue database and the conversation it drives.
//
// levels/<level>/<level>.dlg has the AI database's container (magic "AI_",
// tagged tables, a 16-bit count after each tag, packed records) and five
// tables: story-camera shots, speech-state rules, conversations, speeches
// and speech triggers. LoadSpeechStates reads it whole into m_sDB; the
// tables are views into that buffer until the level ends (FreeDialogMem).
//
// A conversation (StartDialog) places its first entity 300 units in front
// of its second, switches to the story camera and starts its first speech.
// Each object pass MonitorDialog steps it: the speech timer, the speech
// box's prompt, then the rules of the running speech, whose firing may move
// the camera, run a speech action (5 ends the conversation) and name the
// next speech. StopDialog puts entity, camera and game mode back.
//
// Checks, each with a line and a defined outcome (never a trap):
//   - no file, no buffer, no "AI_" magic, a file not read whole: the load
//     gives up (1), every dialogue table is empty;
//   - a missing tag: the table's message, the table is empty;
//   - a table whose count or records pass the end of the file: the load
//     gives up (1), every dialogue table is empty;
//   - every row reference (conversation, speech, shot, rule trigger, an
//     Entities row) is checked before use; out of table means none.
// A conversation that cannot start (a row out of table, one already
// running, an entity missing, its first speech refused) changes nothing:
// no object is taken out of the pass, no camera switched, nobody moved.
//
// Main thread only, inside the AI pass.
#include <cstdio>
#include <cstring>

#include "AudioStream_Base.h"
#include "CAIManager.h"
#include "HUDManager.h"
#include "HUDSpeechSystem.h"
#include "Level.h"
#include "QuimblesTROV.h"
#include "SRBGameMode.h"
#include "SRBMemory.h"
#include "SceneEntity.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "StoryCamera.h"
#include "ZArchive.h"
#include "ZFileManagerPS2.h"
#include "ZMatrix4.h"
#include "ZString.h"

HUDSpeechSystem* pHUDSpeechSystem = nullptr;

namespace {

// One dialogue table in m_sDB: the byte after its tag holds the count, then
// the records. False (reported) when the count or the records pass the end.
template <class T>
bool locateSpeechTable(const uint8_t* buffer, int size, const char* tag, const char* missing, int16_t& count,
                       AIRows<T>& rows) {
  count = 0;
  rows = AIRows<T>();
  const uint8_t* p = CAIManager::FindTag(buffer, tag, static_cast<unsigned>(size));
  if (!p) {
    aiReport("%s\n", missing);
    return true;
  }
  const uint8_t* end = buffer + size;
  if (end - p < 2) {
    aiReport("AI: dialogue table %s: the file ends before its count\n", tag);
    return false;
  }
  const int16_t n = static_cast<int16_t>(aidb::u16(p));
  p += 2;
  const long reachable = n > 0 ? static_cast<long>(n) * T::kSize : 0;
  if (reachable > static_cast<long>(end - p)) {
    aiReport("AI: dialogue table %s: %d records of %d bytes need %ld bytes, the file has %ld left\n", tag, n,
             T::kSize, reachable, static_cast<long>(end - p));
    return false;
  }
  count = n;
  rows = AIRows<T>(p);
  return true;
}

}  // namespace

char CAIManager::LoadSpeechStates(const char* path) {
  FreeDialogMem();
  ZFileManagerPS2 files;
  ZArchive* reader = path ? files.createFileReader(path, 0) : nullptr;
  if (!reader) {
    aiReport("***Can not open speech database file.\n");
    return 1;
  }
  const int size = reader->getTotalSize();
  m_sDB = SRB_NEW uint8_t[size > 0 ? size : 1];
  if (!m_sDB) {
    aiReport("***Allocation failed on speech database open.\n");
    reader->close();
    delete reader;
    return 1;
  }
  m_sDBSize = size > 0 ? size : 0;
  if (m_sDBSize > 0) reader->serialize(m_sDB, m_sDBSize);
  const bool readFailed = reader->hasError();
  reader->close();
  delete reader;
  if (readFailed) {
    aiReport("AI: %s: the file could not be read whole\n", path);
    FreeDialogMem();
    return 1;
  }
  if (m_sDBSize < 3 || m_sDB[0] != 'A' || m_sDB[1] != 'I' || m_sDB[2] != '_') {
    aiReport("*** Invalid database file.\n");
    FreeDialogMem();
    return 1;
  }

  bool ok = locateSpeechTable(m_sDB, m_sDBSize, "DLG_CAMERA.TXT", "*** Couldn't find Camera table.",
                              m_SpeechCameraEntries, m_SpeechCamera);
  ok = ok && locateSpeechTable(m_sDB, m_sDBSize, "DLG_STATE.TXT", "*** Couldn't find Speech State table.",
                               m_SpeechStateEntries, m_SpeechState);
  ok = ok && locateSpeechTable(m_sDB, m_sDBSize, "DLG_CONV.txt", "*** Couldn't find Speech Conversation table.",
                               m_SpeechConversationEntries, m_SpeechConversation);
  ok = ok && locateSpeechTable(m_sDB, m_sDBSize, "DLG_SPEECH_DEF.TXT", "*** Couldn't find Speech Definitions table.",
                               m_SpeechDefinitionEntries, m_SpeechDefinition);
  ok = ok && locateSpeechTable(m_sDB, m_sDBSize, "DLG_TRIGGER.TXT", "*** Couldn't find Speech Trigger table.",
                               m_SpeechTriggerEntries, m_SpeechTriggers);
  if (!ok) {
    FreeDialogMem();
    return 1;
  }

#if !defined(QUIMBLES_OLDER)
  // Both speech channels at full volume (a level that ended faded them out).
  QuimblesTROV* speech = QuimblesTROV::instance();
  speech->fade(QuimblesTROV::PA_ANNOUNCER, 1.0, 1);
  speech->fade(QuimblesTROV::DIALOG, 1.0, 1);
#endif
  return 0;
}

void CAIManager::FreeDialogMem() {
  delete[] m_sDB;
  m_sDB = nullptr;
  m_sDBSize = 0;
  m_SpeechCameraEntries = m_SpeechStateEntries = m_SpeechConversationEntries = 0;
  m_SpeechDefinitionEntries = m_SpeechTriggerEntries = 0;
  m_SpeechCamera = {};
  m_SpeechState = {};
  m_SpeechConversation = {};
  m_SpeechDefinition = {};
  m_SpeechTriggers = {};
  pHUDSpeechSystem = nullptr;
}

SceneEntity* CAIManager::dialogueEntity(int row, const char* table, const char* field, int from) {
  if (!entityRowOk(row) || row == 0) {
    aiReport("AI: %s row %d: %s %d is not a row of Entities.txt (%d rows)\n", table, from, field, row, m_EntityCount);
    return nullptr;
  }
  Level* level = Level::existingInstance();
  const AIName name = m_Entities.row(row).Internal_Name();
  SceneEntity* entity = level ? level->findSceneEntity(ZSizedString<64>(name.c_str())) : nullptr;
  if (!entity) aiReport("AI: Entities.txt row %d: no level entity \"%s\"\n", row, name.c_str());
  return entity;
}

void CAIManager::moveToSpeechShot(int shot, const char* from, int row) {
  if (shot < 0 || shot >= m_SpeechCameraEntries) {
    aiReport("AI: %s row %d: CAMERA_DEFINITION %d is not a row of DLG_CAMERA.TXT (%d rows)\n", from, row, shot,
             m_SpeechCameraEntries);
    return;
  }
  const SPEECH_CAMERA_TABLE s = m_SpeechCamera.row(shot);
  if (s.TARGET_OFFSET() == 0) return;
  SorbelCameraManager* cameras = SorbelCameraManager::existingInstance();
  StoryCamera* story = cameras ? cameras->getStoryCamera() : nullptr;
  if (!story) return;
  story->moveToRelativePosition(static_cast<float>(s.TARGET_X_OFFSET()), static_cast<float>(s.TARGET_Y_OFFSET()),
                                static_cast<float>(s.TARGET_Z_OFFSET()), static_cast<float>(s.TIME()));
  ZVec3 aim(static_cast<float>(s.X_OFFSET()), static_cast<float>(s.Y_OFFSET()), static_cast<float>(s.Z_OFFSET()));
  story->setvSecondaryTarget(aim);
}

void CAIManager::DoDialog(int conversation) {
  if (conversation <= 0) return;
  const char before = m_DialogState;
  StartDialog(conversation);
  // The two slots leave the object pass only for a conversation that this
  // call started: a refused start must not keep them out for good, nor
  // overwrite the running conversation's slots.
  if (before || !m_DialogState || !m_ObjectList) return;
  currentObject().inDialog = 1;
  m_ObjectList[0].inDialog = 1;
  m_DialogInfo.entity1Index = 0;
  m_DialogInfo.entity2Index = static_cast<short>(m_CurrentObject);
}

void CAIManager::StartDialog(int conversation) {
  if (conversation < 0 || conversation >= m_SpeechConversationEntries) {
    aiReport("***Non existing Conversation called for\n");
    return;
  }
  if (m_DialogState) {
    aiReport("***Cannot start two conversations at the same time\n");
    return;
  }
  const CONVERSATIONS_TABLE c = m_SpeechConversation.row(conversation);
  SceneEntity* entity1 = dialogueEntity(c.ENTITY1(), "DLG_CONV.txt", "ENTITY1", conversation);
  SceneEntity* entity2 = dialogueEntity(c.ENTITY2(), "DLG_CONV.txt", "ENTITY2", conversation);
  if (!entity1 || !entity2) return;
  const int first = c.INITIAL_SPEECH();
  if (first < 0 || first >= m_SpeechDefinitionEntries) {
    aiReport("***Non existing Speech called for\n");
    return;
  }

  m_DialogInfo.conversation = static_cast<short>(conversation);
  m_DialogInfo.lipSyncOn = 0;
  m_DialogInfo.entity1 = entity1;
  m_DialogInfo.entity2 = entity2;
  HUDManager* hud = HUDManager::existingInstance();
  pHUDSpeechSystem = hud ? hud->get_HUDSpeech() : nullptr;
  if (SorbelCameraManager* cameras = SorbelCameraManager::existingInstance()) cameras->useStoryCamera();

  // 300 units in front of the second entity, on the ground plane.
  ZVec3 ahead;
  entity2->getRotation().transformPoint(ZVec3(0.0f, 0.0f, 300.0f), ahead);
  ahead.y = 0.0f;
  ZVec3 place = entity2->getPosition() + ahead;

  m_DialogInfo.initialPosition = entity1->getPosition();
  m_DialogInfo.initialDirection = entity1->getDirection();
  if (m_dialogReposition) {
    place.y = entity1->getPosition().y;
    entity1->setPosition(place);
    ZVec3 facing = entity2->getPosition() - entity1->getPosition();
    facing.y = 0.0f;
    entity1->setDirection(facing);
  }
  entity1->setVel(ZVec3(0.0f, 0.0f, 0.0f));

  // The first speech was checked above, so it starts.
  if (StartSpeech(first)) m_DialogState = 1;
}

bool CAIManager::StartSpeech(int speech) {
  if (speech < 0 || speech >= m_SpeechDefinitionEntries) {
    aiReport("***Non existing Speech called for\n");
    return false;
  }
  const SPEECH_DEF_TABLE s = m_SpeechDefinition.row(speech);
  m_DialogInfo.cur_speech = static_cast<short>(speech);
  if (s.TIMER() > 0) m_DialogInfo.speech_timer = s.TIMER();
  m_DialogInfo.lipSyncOn = 1;
  if (s.SIZE_OF_TEXT() >= 2) {
    if (pHUDSpeechSystem) {
      pHUDSpeechSystem->addText(s.TEXT_OF_SPEECH().c_str());
      pHUDSpeechSystem->Show(true);
    }
    m_DialogInfo.prompt_state = 0;
  }

  // No speaker: the text alone (no line, no camera turn, no animation).
  SceneEntity* speaker = dialogueEntity(s.ENTITY_SPEAKING(), "DLG_SPEECH_DEF.TXT", "ENTITY_SPEAKING", speech);
  m_DialogInfo.speakingEntity = speaker;
  if (speaker) {
    const int audio = s.AUDIO_ID();
    if (audio != 0) {
      QuimblesTROV* player = QuimblesTROV::instance();
      const int event = audio - 1;
      if (event >= 0 && event < player->engine().getNumSamples())
#if defined(QUIMBLES_OLDER)
        player->play(event);
#else
        player->play(QuimblesTROV::DIALOG, event, speaker);
#endif
      else
        aiReport("AI: DLG_SPEECH_DEF.TXT row %d: AUDIO_ID %d names no recorded line (%d)\n", speech, audio,
                 player->engine().getNumSamples());
    }
    const int shot = s.CAMERA_DEFINITION();
    if (shot > 0) {
      if (shot >= m_SpeechCameraEntries) {
        aiReport("AI: DLG_SPEECH_DEF.TXT row %d: CAMERA_DEFINITION %d is not a row of DLG_CAMERA.TXT (%d rows)\n",
                 speech, shot, m_SpeechCameraEntries);
      } else {
        SorbelCameraManager* cameras = SorbelCameraManager::existingInstance();
        if (StoryCamera* story = cameras ? cameras->getStoryCamera() : nullptr) story->moveToTarget(speaker, 0.0f);
        moveToSpeechShot(shot, "DLG_SPEECH_DEF.TXT", speech);
      }
    }
#if defined(QUIMBLES_VARIANT_EARLY)
    if (s.ANIM() > 0) startAnimationOn(s.ANIM(), speaker);
#else
    if (s.ANIM() > 0) StartAnimation(s.ANIM(), speaker);
#endif
  }
  g_AI_DLG_init = true;
  return true;
}

void CAIManager::MonitorDialog() {
  DIALOG_INFO& d = m_DialogInfo;
  d.speech_timer_expired = 0;
  if (d.speech_timer > 0 && --d.speech_timer == 0) d.speech_timer_expired = 1;

  if (d.prompt_state == 1 && pHUDSpeechSystem && pHUDSpeechSystem->is_ButtonPushed()) {
    pHUDSpeechSystem->HideButton();
    d.prompt_state = 2;
    if (!pHUDSpeechSystem->is_TextOnScreen()) pHUDSpeechSystem->Clear();
    QuimblesTROV* player = QuimblesTROV::instance();
#if defined(QUIMBLES_OLDER)
    // The line's item: 3 is its end; a negative answer means no line was
    // queued (stopping then would silence the music on the same stream).
    const int16_t line = player->isPlaying();
    if (line >= 0 && line != ZAudio::SNDLIB_STREAM_QITEM_STATUS_STOPPED) player->stop();
#else
    if (player->isPlaying(QuimblesTROV::DIALOG)) player->stop(QuimblesTROV::DIALOG);
#endif
  }
  if (d.prompt_state == 0) {
    const bool scroll = d.cur_speech >= 0 && d.cur_speech < m_SpeechDefinitionEntries &&
                        m_SpeechDefinition.row(d.cur_speech).PROMPT() == 0;
    if (pHUDSpeechSystem) {
      if (scroll)
        pHUDSpeechSystem->ShowScrollButton();
      else
        pHUDSpeechSystem->ShowStopButton();
    }
    d.prompt_state = 1;
  }

  int next = 0;
  for (int k = 1; k < m_SpeechStateEntries; ++k) {
    const SPEECH_STATE_TABLE rule = m_SpeechState.row(k);
    if (rule.SPEECH_DEFINITION() != d.cur_speech) continue;
    if (!CheckTrigger(rule)) continue;
    if (rule.CAMERA_DEFINITION() != 0) moveToSpeechShot(rule.CAMERA_DEFINITION(), "DLG_STATE.TXT", k);
    if (rule.ACTION_DEFINITION() > 0 && !DoSpeechAction(rule.ACTION_DEFINITION(), rule.PARAMETER()))
      aiReport("*** Error processing action.\n");
    // A rule that ended the conversation starts nothing after it: its
    // speech would leave a box that nothing takes down.
    if (!m_DialogState) {
      next = 0;
      break;
    }
    if (rule.NEXT_SPEECH() > 0) next = rule.NEXT_SPEECH();
  }
  g_AI_DLG_init = false;
  if (next > 0) StartSpeech(next);
}

void CAIManager::StopDialog() {
  if (!m_DialogState) {
    aiReport("***Cannot stop a Dialog when none is running\n");
    return;
  }
  DIALOG_INFO& d = m_DialogInfo;
#if defined(QUIMBLES_OLDER)
  QuimblesTROV::instance()->stop();
#else
  QuimblesTROV::instance()->stop(QuimblesTROV::DIALOG);
#endif
  d.lipSyncOn = 0;
  if (pHUDSpeechSystem) pHUDSpeechSystem->Show(false);

  SorbelCameraManager* cameras = SorbelCameraManager::existingInstance();
  StoryCamera* story = cameras ? cameras->getStoryCamera() : nullptr;
  if (story && d.entity1) story->moveToTarget(d.entity1, 0.0f);
  if (d.entity1) {
    ZVec3 facing = d.initialDirection;
    d.entity1->setDirection(facing);
    d.entity1->setPosition(d.initialPosition);
  }
  if (cameras) {
    SorbelCamera* def = cameras->getpDefaultCamera();
    ZVec3 kept = def ? def->getPosition() : ZVec3();
    cameras->useDefaultCamera(false, 1.0f);
    if (def) def->setPosition(kept);
  }
  SRBGameMode::setToNormal();
  m_DialogState = 0;
#if defined(QUIMBLES_OLDER)
  // The speech player's stop above purged the music stream, which the lines
  // share with the level music: that music is no longer playing, so the
  // restart below queues it again.
  if (m_MusicHandle) m_musicActive = false;
  RestartMusic();
#endif
  if (m_ObjectList) {
    if (d.entity1Index >= 0 && d.entity1Index < MAX_OBJECTS) m_ObjectList[d.entity1Index].inDialog = 0;
    if (d.entity2Index >= 0 && d.entity2Index < MAX_OBJECTS) m_ObjectList[d.entity2Index].inDialog = 0;
  }
}
