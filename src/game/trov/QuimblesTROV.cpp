/*
 * Plays the game's spoken lines on two audio streams, one for dialogue and one for the announcer.
 * A line is chosen either by situation or by sample number; the TROV then reports its choice to a
 * callback, which queues that stretch of the one speech file on the matching stream. A regular
 * update notices when a line has ended, moves the speaker's mouth from the stream's markers and
 * steps the running volume fades. The volume sent to a stream is its base volume times its fade
 * fraction, then scaled by the player's settings. While dialogue plays, the music and the
 * announcer are turned down.
 */
#include "QuimblesTROV.h"

#include <cstring>
#include <thread>

#include "AsyncFileSystem.h"
#include "AudioStream_Base.h"
#include "CAIManager.h"
#include "CharacterActorEntity.h"
#include "SRBFilename.h"
#include "SRBMemory.h"
#include "SndInterface_Base.h"
#include "SndLibFileAFS.h"
#include "ZArchive.h"
#include "ZCore.h"
#include "ZDebugPrintf.h"
#include "ZFileManagerPS2.h"

namespace {

constexpr const char* kSpeechFile = "SPEECH/QUIMBLES.TVX";
constexpr int kOpenPriority = 50;

ZAudio::SndInterface_Base* soundInterface() { return ZAudio::SndInterface_Base::instance(); }

}  // namespace

// Without a sound interface the clock stands at 0.
int QTROV::getMillisecondTicks() {
  ZAudio::SndInterface_Base* si = soundInterface();
  return si ? static_cast<int>(si->getMillisecondTicks()) : 0;
}

// On success the two blocks belong to the caller, who frees them with delete[] and keeps them as
// long as trov uses them. On failure both pointers are null again and nothing is left to free.
bool readSpeechFile(const char* path, QTROV& trov, uint8_t*& controlData, uint8_t*& sampleTable) {
  controlData = sampleTable = nullptr;
  ZFileManagerPS2 manager;
  ZArchive* reader = manager.createFileReader(path, 0);
  if (!reader) return false;
  uint8_t head[kTrovFileHeaderBytes];
  reader->serialize(head, kTrovFileHeaderBytes);
  const _TROV_fileHeader header = trovReadFileHeader(head);
  // A negative size becomes 0, so the bounds test below then refuses any non-empty block.
  const uint64_t fileSize = reader->getTotalSize() < 0 ? 0 : static_cast<uint64_t>(reader->getTotalSize());
  // The sums below are made in 64 bits. In 32 bits an offset of 0xFFFFFFF0 plus a size of 0x20
  // would wrap to 0x10 and pass as inside the file.
  bool ok = !reader->hasError() && trov.verifyVersion(&header) == 0;
  // Both blocks must lie inside the file and hold something.
  if (ok && (header.controlDataSize == 0 || header.sampleTableSize == 0 ||
             uint64_t{header.controlDataOffset} + header.controlDataSize > fileSize ||
             uint64_t{header.sampleTableOffset} + header.sampleTableSize > fileSize)) {
    ZDebugPrintf::channel_printf(0, "Error : speech file blocks outside the file\n");
    ok = false;
  }
  if (ok) {
    controlData = SRB_NEW uint8_t[header.controlDataSize];
    reader->seek(static_cast<int>(header.controlDataOffset));
    reader->serialize(controlData, static_cast<int>(header.controlDataSize));
    sampleTable = SRB_NEW uint8_t[header.sampleTableSize];
    reader->seek(static_cast<int>(header.sampleTableOffset));
    reader->serialize(sampleTable, static_cast<int>(header.sampleTableSize));
    // A failed read must stop here, before trov is given half-filled blocks.
    ok = !reader->hasError();
    ZDebugPrintf::channel_printf(0, "controlDataSize: %d, sampleTableSize: %d\n", static_cast<int>(header.controlDataSize),
                                 static_cast<int>(header.sampleTableSize));
  }
  if (ok)
    ok = trov.attachControlData(controlData, header.controlDataSize, sampleTable, header.sampleTableSize,
                                static_cast<uint32_t>(fileSize)) == 0;
  reader->close();
  delete reader;
  // Also reached when trov refuses the blocks. If the header was already refused, both pointers
  // are still null and the deletes do nothing.
  if (!ok) {
    delete[] controlData;
    delete[] sampleTable;
    controlData = sampleTable = nullptr;
  }
  return ok;
}

#if !defined(QUIMBLES_OLDER)
QuimblesTROV* QuimblesTROV::m_pMe = nullptr;

// Indexed by the marker's phoneme, 0 to 3; handleLips brings larger values back to 0 before it
// looks here.
const char* const QuimblesTROV::phonemeWaveForms[4] = {"shh", "neutral", "shh", "eee"};

// The first call builds the object, which creates the streams and loads the speech file. The sound
// interface must exist by then: the streams are created nowhere else, so without it their handles
// stay 0 and no line is heard.
QuimblesTROV* QuimblesTROV::instance() {
  if (!m_pMe) m_pMe = SRB_NEW QuimblesTROV;
  return m_pMe;
}

void QuimblesTROV::killInstanceForTest() {
  delete m_pMe;
  m_pMe = nullptr;
}

QuimblesTROV::QuimblesTROV() : m_pTrovControlData(nullptr), m_pTrovSampleTable(nullptr), m_trov() {
  m_speakingEntity[DIALOG] = m_speakingEntity[PA_ANNOUNCER] = nullptr;
  // 0 counts as a valid descriptor, so -1 marks one that isn't open.
  for (int& fd : m_fds) fd = -1;
  for (t_trovStream& s : m_stream) {
    s.streamHandle = 0;
    // These are fractions in spite of their names: 1.0 is the full base volume.
    s.fadeDestPercent = s.fadeStartPercent = s.fadeCurrentPercent = 1.0f;
    // A negative start time means that no fade is running; evolve tests for it.
    s.fadeStartTime = s.fadeEndTime = -1;
    s.curBaseVol = 0;
    s.wasActive = 0;
    s.stype = GameSound::SNDTYPE_SPEECH;
    for (SndLibFileAFS_TROV*& f : s.m_pSndFiles) f = nullptr;
  }
  if (ZAudio::SndInterface_Base* si = soundInterface()) {
    ZAudio::_PlayOptions po;
    si->fillDefaultPlayOptions(&po);
    po.m_looping = 0;
    ZAudio::AudioStream_Base* streams = si->m_AudioStream;

    t_trovStream& dialog = m_stream[DIALOG];
    dialog.stype = GameSound::SNDTYPE_SPEECH;
    dialog.curBaseVol = 127;
    po.m_vol = static_cast<ZAudio::s8>(GameSound::scaleVol(dialog.stype, 127));
    po.m_use3dpos = 1;
    dialog.streamHandle = streams->create(kChunkSize, kChunks, &po);
    ZASSERT(m_stream[DIALOG].streamHandle);

    t_trovStream& pa = m_stream[PA_ANNOUNCER];
    pa.stype = GameSound::SNDTYPE_AMBIENCE;
    pa.curBaseVol = 127;
    po.m_vol = static_cast<ZAudio::s8>(GameSound::scaleVol(pa.stype, 127));
    po.m_use3dpos = 1;
    // Set after the dialogue stream has been created from the same options, so only the
    // announcer's stream starts out at 180.
    po.m_azimuth = 180;
    pa.streamHandle = streams->create(kChunkSize, kChunks, &po);
    ZASSERT(m_stream[PA_ANNOUNCER].streamHandle);

    for (const t_trovStream& s : m_stream) {
      if (!s.streamHandle) continue;
      streams->setNormalFilePriority(s.streamHandle, 60);
      streams->setNeedyFilePriority(s.streamHandle, 40);
      streams->setNeedyUnfilledTriggerPercentage(s.streamHandle, 49);
    }
  }
  // If this fails, the select callback isn't registered and the file slots stay null, so no line
  // reaches the streams.
  loadData();
}

// The order matters: the streams go first because they may still hold the file objects, then the
// file objects, then the descriptors those were built on.
QuimblesTROV::~QuimblesTROV() {
  ZAudio::SndInterface_Base* si = soundInterface();
  for (t_trovStream& s : m_stream) {
    if (si && s.streamHandle) si->m_AudioStream->destroy(s.streamHandle);
    for (SndLibFileAFS_TROV*& f : s.m_pSndFiles) {
      delete f;
      f = nullptr;
    }
  }
  for (int& fd : m_fds) {
    if (fd >= 0) AsyncFileSystem::instance().close(fd, kOpenPriority, true);
    fd = -1;
  }
  delete[] m_pTrovControlData;
  delete[] m_pTrovSampleTable;
  // Lets a later instance() build a new object instead of returning a dangling pointer.
  if (m_pMe == this) m_pMe = nullptr;
}

bool QuimblesTROV::loadData() {
  SRBFilename name("SOUND/");
  name += kSpeechFile;
  m_trov.init(2, 1, 32);
  if (!readSpeechFile(name.getAsChar(), m_trov, m_pTrovControlData, m_pTrovSampleTable)) return false;
  m_trov.registerSelectCallback(
      makeFunctor(static_cast<ZFunctor1<_t_callBackData*>*>(nullptr), *this, &QuimblesTROV::selectCallback));

  AsyncFileSystem& afs = AsyncFileSystem::instance();
  int n = 0;
  // Every file slot of every stream gets its own descriptor on the same speech file. m_fds keeps
  // them in the same order for the destructor to close.
  for (t_trovStream& s : m_stream) {
    for (SndLibFileAFS_TROV*& f : s.m_pSndFiles) {
      const int op = afs.open(name.getAsChar(), AsyncFileSystem::MODE_READ, kOpenPriority);
      int fd = -1;
      if (op) {
        // Each poll yields to the file system's worker (bounded); an open
        // still busy after it is left to the file system, never released.
        for (int polls = 0; afs.getStatus(op) == AsyncFileSystem::FILEOP_STATUS_BUSY && polls < SndLibFileAFS::kWaitPolls;
             ++polls)
          std::this_thread::yield();
        const bool complete = afs.getStatus(op) == AsyncFileSystem::FILEOP_STATUS_COMPLETE;
        ZASSERT(complete);
        if (complete) {
          fd = afs.getReturnValue(op);
          afs.releaseFileOp(op);
        }
      }
      ZASSERT(fd >= 0);
      // The index moves on after a failed open too, leaving -1 in that place. The slot then stays
      // null, and selectCallback passes over it.
      m_fds[n++] = fd;
      if (fd >= 0) f = SRB_NEW SndLibFileAFS_TROV(fd);
    }
  }
  return true;
}

// ---- lines ---------------------------------------------------------------------------

void QuimblesTROV::setStreamVolume(e_who who, int volume) {
  // Takes the volume before the player's settings, which are applied here, so callers must not
  // scale it themselves. They must also have checked that the sound interface exists.
  t_trovStream& s = m_stream[who];
  soundInterface()->m_AudioStream->setVolume(s.streamHandle,
                                             static_cast<ZAudio::u8>(GameSound::scaleVol(s.stype, volume)));
}

void QuimblesTROV::log(bool on) {
  if (on)
    m_trov.openLog(nullptr);
  else
    m_trov.closeLog();
}

void QuimblesTROV::registerEvent(int queue, _QUIMP_QUIMBLES_SPEECH_EVENTS* params, TROV* trov) {
  trov->registerEvent(static_cast<unsigned>(queue), 0, params, static_cast<int>(sizeof *params));
}

// Situations 24 to 36 go to the announcer, all others to dialogue. A request is dropped when its
// volume is 0 or less or when that stream is still playing, so a trigger never cuts off a line.
void QuimblesTROV::triggerEvent(int situation, int volume, int azimuth, SceneEntity* speaker) {
  if (volume <= 0) return;
  const e_who who = situation >= 24 && situation <= 36 ? PA_ANNOUNCER : DIALOG;
  if (isPlaying(who)) return;
  _QUIMP_QUIMBLES_SPEECH_EVENTS params;
  params.m_LEVEL = static_cast<e_QUIMP_parm_LEVEL>(situation);
  registerEvent(who, &params, &m_trov);
  t_trovStream& s = m_stream[who];
  if (s.streamHandle && soundInterface()) {
    // Limited to 127 first because the value must fit a signed byte: 200 becomes 127.
    s.curBaseVol = static_cast<int8_t>(volume > 127 ? 127 : volume);
    setStreamVolume(who, static_cast<int>(static_cast<float>(s.curBaseVol) * s.fadeCurrentPercent));
    if (who == DIALOG) soundInterface()->m_AudioStream->setAzimuth(s.streamHandle, static_cast<ZAudio::s16>(azimuth));
  }
  m_trov.select(static_cast<unsigned>(who), 0u);
  // Closes the lip animation of the previous speaker, so it must come before the new speaker is
  // stored.
  resetLips(who);
  // Not owned. The entity must stay alive until evolve or stop clears this pointer, since the lip
  // code casts and calls through it.
  m_speakingEntity[who] = speaker;
}

// Unlike triggerEvent this doesn't wait for a free stream: selectCallback purges whatever is
// playing there. The base volume is full, but a running fade still applies.
void QuimblesTROV::play(e_who who, int sampleID, SceneEntity* speaker) {
  t_trovStream& s = m_stream[who];
  s.curBaseVol = 127;
  if (soundInterface() && s.streamHandle) {
    setStreamVolume(who, static_cast<int>(127.0f * s.fadeCurrentPercent));
    soundInterface()->m_AudioStream->setAzimuth(s.streamHandle, 0);
  }
  m_trov.select(static_cast<unsigned>(who), 0u, sampleID);
  resetLips(who);
  m_speakingEntity[who] = speaker;
}

// Runs when the TROV has picked a sample; the queue number is the stream's index, as passed to
// select.
void QuimblesTROV::selectCallback(_t_callBackData* data) {
  if (data->queue >= MAX_WHO) return;
  const e_who who = static_cast<e_who>(data->queue);
  t_trovStream& s = m_stream[who];
  ZAudio::SndInterface_Base* si = soundInterface();
  if (!s.streamHandle || !si) return;
  si->m_AudioStream->purgeAll(s.streamHandle);
  // Looks for a file object with no operation pending. One used for an earlier line may still be
  // busy after the purge, which is why a stream has several. If all are busy, the new line is
  // dropped.
  int sndFileIndex = 0;
  while (sndFileIndex < MAX_SND_FILES && (!s.m_pSndFiles[sndFileIndex] ||
                                          s.m_pSndFiles[sndFileIndex]->pendingOperation() !=
                                              ZAudio::SndLibFile::SNDLIB_FILEOP_NONE))
    ++sndFileIndex;
  if (sndFileIndex >= MAX_SND_FILES) {
    ZASSERT(sndFileIndex < MAX_SND_FILES, "ERROR: no available TROV sndFile instances!!!\n");
    return;
  }
#if defined(QUIMBLES_VARIANT_EARLY)
  // This build's streams take no data size: the line plays on from its
  // sample's start until the player stops it.
  si->m_AudioStream->playFile(kSpeechFile, s.streamHandle, 0, data->dataOffset, s.m_pSndFiles[sndFileIndex]);
#else
  si->m_AudioStream->playFile(kSpeechFile, s.streamHandle, 0, data->dataOffset, data->dataSize,
                              s.m_pSndFiles[sndFileIndex]);
#endif
  // Lets evolve recognise the end of this line later.
  s.wasActive = 1;
  if (who == DIALOG) {
    // Dialogue takes the music and the announcer down to a quarter; evolve brings both back to 1.0
    // when the line has ended.
    CAIManager::instance()->FadeMusic(0.25, 1000);
    fade(PA_ANNOUNCER, 0.25, 1000);
  }
}

// Must be called regularly: line ends, lip movement and fade steps are handled only here.
void QuimblesTROV::evolve() {
  ZAudio::SndInterface_Base* si = soundInterface();
  if (!si) return;
  const int now = static_cast<int>(si->getMillisecondTicks());
  for (int w = 0; w < MAX_WHO; ++w) {
    const e_who who = static_cast<e_who>(w);
    t_trovStream& s = m_stream[w];
    if (!s.streamHandle) continue;
    // True once per line. stop leaves wasActive set, so a stopped dialogue line also gets the
    // music and the announcer restored on the next call.
    if (s.wasActive && !isPlaying(who)) {
      s.wasActive = 0;
      if (who == DIALOG) {
        CAIManager::instance()->FadeMusic(1.0, 1000);
        fade(PA_ANNOUNCER, 1.0, 1000);
      }
    }
    if (m_speakingEntity[w]) {
      if (isPlaying(who)) {
        handleLips(who);
      } else {
        resetLips(who);
        m_speakingEntity[w] = nullptr;
      }
    }
    if (s.fadeStartTime >= 0) {
      // Takes the target itself rather than an interpolated value, so the fade ends exactly on it.
      if (now >= s.fadeEndTime) {
        s.fadeStartTime = s.fadeEndTime = -1;
        s.fadeCurrentPercent = s.fadeStartPercent = s.fadeDestPercent;
        setStreamVolume(who, static_cast<int>(static_cast<float>(s.curBaseVol) * s.fadeCurrentPercent));
      } else {
        // Kept to compare whole volume steps, so that the stream is called only when the result
        // changes.
        const int old = static_cast<int>(static_cast<float>(s.curBaseVol) * s.fadeCurrentPercent);
        // The divisor is at least 1 because fade raises shorter times to 1 ms. Example: from 1.0
        // to 0.25 over 1000 ms, after 500 ms t is 0.5 and current 0.625, so a base of 127 gives
        // 79.
        const float t = static_cast<float>(now - s.fadeStartTime) / static_cast<float>(s.fadeEndTime - s.fadeStartTime);
        float current = s.fadeStartPercent + t * (s.fadeDestPercent - s.fadeStartPercent);
        if (s.fadeDestPercent < s.fadeStartPercent) {
          if (current < s.fadeDestPercent) current = s.fadeDestPercent;
        } else if (current > s.fadeDestPercent) {
          current = s.fadeDestPercent;
        }
        s.fadeCurrentPercent = current;
        const int v = static_cast<int>(static_cast<float>(s.curBaseVol) * current);
        if (v != old) setStreamVolume(who, v);
      }
    }
  }
}

// Only records the fade; evolve carries it out. A target outside 0 to 1 is brought to the nearer
// limit, and a stream that doesn't exist is left alone.
void QuimblesTROV::fade(e_who who, double target, int msec) {
  if (msec <= 0) {
    ZASSERT(msec > 0);
    msec = 1;
  }
  float dest = static_cast<float>(target);
  if (dest < 0.0f) {
    ZASSERT(dest >= 0.0f, "destPercent >= 0.0f");
    dest = 0.0f;
  }
  if (dest > 1.0f) {
    ZASSERT(dest <= 1.0f, "destPercent <= 1.0f");
    dest = 1.0f;
  }
  ZAudio::SndInterface_Base* si = soundInterface();
  t_trovStream& s = m_stream[who];
  if (!si || !s.streamHandle) return;
  s.fadeStartTime = static_cast<int>(si->getMillisecondTicks());
  s.fadeEndTime = s.fadeStartTime + msec;
  // Starts from the present level, so a fade that replaces an unfinished one causes no jump.
  s.fadeStartPercent = s.fadeCurrentPercent;
  s.fadeDestPercent = dest;
}

// Sends the volume again without touching base or fade, so a fade in progress carries on under the
// new setting.
void QuimblesTROV::updateSlider(GameSound::e_sndType type) {
  if (!soundInterface()) return;
  for (int w = 0; w < MAX_WHO; ++w) {
    const t_trovStream& s = m_stream[w];
    if (!s.streamHandle || s.stype != type) continue;
    setStreamVolume(static_cast<e_who>(w), static_cast<int>(static_cast<float>(s.curBaseVol) * s.fadeCurrentPercent));
  }
}

void QuimblesTROV::stop(e_who who) {
  ZAudio::SndInterface_Base* si = soundInterface();
  if (!m_stream[who].streamHandle || !si) return;
  si->m_AudioStream->purgeAll(m_stream[who].streamHandle);
  // Needs the speaker, so it comes before the pointer is cleared.
  resetLips(who);
  m_speakingEntity[who] = nullptr;
}

// Judged by the stream's queue, not by wasActive, which stays set until evolve has seen the end.
bool QuimblesTROV::isPlaying(e_who who) {
  ZAudio::SndInterface_Base* si = soundInterface();
  if (!m_stream[who].streamHandle || !si) return false;
  return si->m_AudioStream->getNumItemsQueued(m_stream[who].streamHandle) > 0;
}

// Returns the latest marker's value and puts its channel, which serves as the phoneme number, in
// phoneme if given. Both are 0 when nothing is playing.
uint8_t QuimblesTROV::getMarkerValue(e_who who, uint8_t* phoneme) {
  uint8_t value = 0;
  if (phoneme) *phoneme = 0;
  if (isPlaying(who)) {
    uint8_t channel = 0;
    soundInterface()->m_AudioStream->getMostRecentMarkerData(m_stream[who].streamHandle, &value, &channel);
    if (phoneme) *phoneme = channel;
  }
  return value;
}

namespace {

// The speaker's mouth: a speaker is a character; any other entity has none.
CharacterActorEntity* mouthOf(SceneEntity* speaker) { return dynamic_cast<CharacterActorEntity*>(speaker); }

}  // namespace

// Does nothing without a speaker or for one that isn't a character: the cast gives null in both
// cases.
void QuimblesTROV::resetLips(e_who who) {
  if (CharacterActorEntity* speaker = mouthOf(m_speakingEntity[who])) {
    ZGString name("shh");
#if defined(QUIMBLES_OLDER)
    speaker->setLipSyncAnimation(name);
#else
    speaker->setLipSyncAnimation(name, 0);
#endif
  }
}

void QuimblesTROV::handleLips(e_who who) {
  CharacterActorEntity* speaker = mouthOf(m_speakingEntity[who]);
  if (!speaker) return;
  uint8_t phoneme = 0;
  // The older builds' lip animation takes no marker value.
  [[maybe_unused]] const uint8_t value = getMarkerValue(who, &phoneme);
  // The number comes from the speech data and indexes a table of four, so larger ones fall back to
  // the first entry.
  if (phoneme >= 4) {
    ZDebugPrintf::channel_printf(0, "Warning: phoneme out of range. (%d)\n", phoneme);
    phoneme = 0;
  }
  ZGString name(phonemeWaveForms[phoneme]);
#if defined(QUIMBLES_OLDER)
  speaker->setLipSyncAnimation(name);
#else
  speaker->setLipSyncAnimation(name, value);
#endif
}
#endif
