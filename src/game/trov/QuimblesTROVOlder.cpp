// The older builds' speech player: one channel on the AI manager's music
// stream (see QuimblesTROV.h).
#include <cstring>

#include "AudioStream_Base.h"
#include "CAIManager.h"
#include "QuimblesTROV.h"
#include "SRBFilename.h"
#include "SRBMemory.h"
#include "SndInterface_Base.h"

QuimblesTROV* QuimblesTROV::m_pMe = nullptr;

namespace {

constexpr const char* kSpeechFile = "SPEECH/QUIMBLES.TVX";

ZAudio::SndInterface_Base* soundInterface() { return ZAudio::SndInterface_Base::instance(); }

// The music stream's handle; 0 when the AI manager has none.
int musicStream() { return CAIManager::instance()->m_MusicHandle; }

}  // namespace

QuimblesTROV* QuimblesTROV::instance() {
  if (!m_pMe) m_pMe = SRB_NEW QuimblesTROV;
  return m_pMe;
}

void QuimblesTROV::killInstanceForTest() {
  delete m_pMe;
  m_pMe = nullptr;
}

QuimblesTROV::QuimblesTROV() : m_ItemHandle(0), m_pTrovControlData(nullptr), m_pTrovSampleTable(nullptr), m_trov() {
  loadData();
}

QuimblesTROV::~QuimblesTROV() {
  delete[] m_pTrovControlData;
  delete[] m_pTrovSampleTable;
  if (m_pMe == this) m_pMe = nullptr;
}

bool QuimblesTROV::loadData() {
  if (m_pTrovControlData || m_pTrovSampleTable) unloadData();
  SRBFilename name("SOUND/");
  name += kSpeechFile;
  m_trov.init(2, 1, 32);
  if (!readSpeechFile(name.getAsChar(), m_trov, m_pTrovControlData, m_pTrovSampleTable)) return false;
  m_trov.registerSelectCallback(
      makeFunctor(static_cast<ZFunctor1<_t_callBackData*>*>(nullptr), *this, &QuimblesTROV::selectCallback));
  return true;
}

void QuimblesTROV::unloadData() {
  m_trov.deInit();
  delete[] m_pTrovControlData;
  m_pTrovControlData = nullptr;
  delete[] m_pTrovSampleTable;
  m_pTrovSampleTable = nullptr;
}

void QuimblesTROV::play(int event) { m_trov.select(0u, 0u, event); }

void QuimblesTROV::selectCallback(_t_callBackData* data) {
  ZAudio::SndInterface_Base* si = soundInterface();
  const int handle = musicStream();
  if (!si || !handle || data->queue != 0) return;
  ZAudio::AudioStream_Base* streams = si->m_AudioStream;
  // The music stream is made looping; a line is said once, so that its item
  // ends (status 3) when the line does.
  streams->setLoop(handle, 0);
#if defined(QUIMBLES_VARIANT_EARLY)
  // This build's queue items take no data size: the line plays on from its
  // sample's start to the file's end unless it is stopped.
  m_ItemHandle = streams->queueFile(kSpeechFile, handle, 0, data->dataOffset, nullptr);
#else
  m_ItemHandle = streams->queueFile(kSpeechFile, handle, 0, data->dataOffset, data->dataSize, nullptr);
#endif
}

void QuimblesTROV::stop() {
  ZAudio::SndInterface_Base* si = soundInterface();
  const int handle = musicStream();
  if (!si || !handle) return;
  si->m_AudioStream->purgeAll(handle);
}

int16_t QuimblesTROV::isPlaying() {
  ZAudio::SndInterface_Base* si = soundInterface();
  const int handle = musicStream();
  if (!si || !handle) return 0;
  return static_cast<int16_t>(si->m_AudioStream->getQueueItemStatus(handle, m_ItemHandle, nullptr));
}
