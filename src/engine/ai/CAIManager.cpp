/*
 * Runs the level music, its volume fades, the reverb and the pausing of positional sounds through
 * the interface that Game_SndInterface returns. InitMusic makes the stream whose handle the other
 * music calls use, so it has to run before them. FadeMusic only arms a fade; MonitorMusic, reached
 * once per frame through Evolve or EvolveFadeOut, moves the volume. The volume sent is the
 * designer volume times the fade's current fraction, passed through GameSound::scaleVol.
 * FreeSoundMem ends a level: it silences everything, drains the stream, and only then unloads the
 * level's package.
 */
#include "CAIManager.h"

#include <cstring>

#include "AudioStream_Base.h"
#include "Game_SndInterface.h"
#include "QuimblesTROV.h"
#include "SRBMemory.h"
#include "ZCore.h"

// ---- soundFadeType ------------------------------------------------------------

void soundFadeType::reset() {
  m_currentPercent = m_destPercent = m_startPercent = 1.0f;
  // A start time of -1 is what isFading reads as idle, while the fraction of 1.0 leaves the
  // designer volume unchanged.
  m_endTime = m_startTime = -1;
}

void soundFadeType::start(float dest, int now, int duration) {
  // At least 1 ms, because update divides by the end time minus the start time.
  if (duration <= 0) {
    ZASSERT(duration > 0);
    duration = 1;
  }
  if (dest < 0.0f) {
    ZASSERT(dest >= 0.0f, "destPercent >= 0.0f");
    dest = 0.0f;
  }
  if (dest > 1.0f) {
    ZASSERT(dest <= 1.0f, "destPercent <= 1.0f");
    dest = 1.0f;
  }
  m_startTime = now;
  m_endTime = now + duration;
  // Starting from the current fraction lets a fade that interrupts another carry on without a jump
  // in volume.
  m_startPercent = m_currentPercent;
  m_destPercent = dest;
}

void soundFadeType::update(int now) {
  // Linear in time: from 1.0 to 0.2 over 1000 ms, 250 ms in gives t = 0.25 and a fraction of 0.8.
  const float t = static_cast<float>(now - m_startTime) / static_cast<float>(m_endTime - m_startTime);
  m_currentPercent = m_startPercent + t * (m_destPercent - m_startPercent);
  // A late frame gives t above 1 and would overshoot, so the fraction is held at the destination,
  // on the side the fade is heading for.
  if (m_destPercent < m_startPercent) {
    if (m_currentPercent < m_destPercent) m_currentPercent = m_destPercent;
  } else if (m_currentPercent > m_destPercent) {
    m_currentPercent = m_destPercent;
  }
}

void soundFadeType::end() {
  m_currentPercent = m_startPercent = m_destPercent;
  m_endTime = m_startTime = -1;
}

// ---- CAIManager ---------------------------------------------------------------------

CAIManager* CAIManager::instance() {
  static CAIManager* s_instance = nullptr;
  if (!s_instance) s_instance = SRB_NEW CAIManager;
  return s_instance;
}

// m_BankHandle has to be null before resetForTest runs, since that deletes the array it points to.
CAIManager::CAIManager() : m_BankHandle(nullptr) { resetForTest(); }

CAIManager::~CAIManager() { delete[] m_BankHandle; }

void CAIManager::resetForTest() {
  m_HUD = HUD_DATA{};
  m_MusicHandle = 0;
  m_musicActive = false;
  m_lastPlayingMusicVol = 0;
  m_musicPitch = 0;
  m_musicFade.reset();
  m_soundFade.reset();
  m_EffectType = -1;
  std::memset(static_cast<void*>(m_PlayingSounds), 0, sizeof m_PlayingSounds);
  m_debugNumSoundSlotsUsed = 0;
  delete[] m_BankHandle;
  m_BankHandle = nullptr;
  m_numBankHandles = 0;
  m_MyPO = ZAudio::_PlayOptions();
}

void CAIManager::InitMusic() {
  m_musicActive = false;
  m_musicFade.reset();
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (si) {
    ZAudio::_PlayOptions po;
    si->fillDefaultPlayOptions(&po);
    po.m_looping = 1;
    m_MusicHandle = si->m_AudioStream->create(kMusicChunkSize, kMusicChunks, &po);
    ZASSERT(m_MusicHandle);
    si->m_AudioStream->setNormalFilePriority(m_MusicHandle, 60);
    si->m_AudioStream->setNeedyFilePriority(m_MusicHandle, 40);
    si->m_AudioStream->setNeedyUnfilledTriggerPercentage(m_MusicHandle, 49);
  }
  // -1 matches no effect type, so the call below creates the reverb instead of only changing the
  // mix of a remembered one.
  m_EffectType = -1;
  DoEffect(ZAudio::SNDLIB_EFFECT_TYPE_REVERB_ROOM_EMPTY_GARAGE, 20);
}

void CAIManager::DoEffect(int type, int mix) {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  // The same type keeps the running effect and changes its mix. Any other type empties slot 0
  // first, and type 0 leaves it empty.
  if (type == m_EffectType) {
    si->effectModify(0, static_cast<ZAudio::s8>(mix));
    return;
  }
  si->effectDestroy(0);
  if (type != 0) {
    ZAudio::_effect e{static_cast<ZAudio::_e_EffectTypes>(type), static_cast<ZAudio::s8>(mix), {0, 0}, 0};
    si->effectCreate(0, &e);
  }
  m_EffectType = type;
}

void CAIManager::StartMusicFile(const char* file, int volumeStart) {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  ZAudio::AudioStream_Base* streams = si->m_AudioStream;
  // The bend belongs to the stream, so one left by BumpMusicPitch would otherwise carry over into
  // the new file.
  m_musicPitch = 0;
  streams->setPitchBend(m_MusicHandle, 0);
  streams->setLoop(m_MusicHandle, 1);
  streams->playFile(file, m_MusicHandle, 0, 0, 0, nullptr);
  streams->setVolume(m_MusicHandle, static_cast<ZAudio::u8>(GameSound::scaleVol(GameSound::SNDTYPE_MUSIC, volumeStart)));
  // Kept unscaled, so that MonitorMusic and UpdateSoundSlider can work out the volume afresh from
  // the designer's value.
  m_lastPlayingMusicVol = volumeStart;
  m_musicActive = true;
}

void CAIManager::StopMusic() {
  if (ZAudio::SndInterface_Base* si = Game_SndInterface::instance()) {
    si->m_AudioStream->purgeAll(m_MusicHandle);
    m_musicPitch = 0;
    si->m_AudioStream->setPitchBend(m_MusicHandle, 0);
  }
  m_musicActive = false;
  m_musicFade.reset();
}

void CAIManager::FadeMusic(double fraction, int ms) {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  // Needs music started by StartMusicFile. SetMusicVolume(50), for example, arrives here as 0.5
  // over 1000 ms, and the volume itself first moves in MonitorMusic.
  if (!m_musicActive || !si) return;
  m_musicFade.start(static_cast<float>(fraction), static_cast<int>(si->getMillisecondTicks()), ms);
}

void CAIManager::MonitorMusic() {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!m_musicFade.isFading() || !si) return;
  const int now = static_cast<int>(si->getMillisecondTicks());
  if (now >= m_musicFade.m_endTime) {
    // Ending the fade first sets the fraction to exactly the destination, so the last volume sent
    // does not depend on when this frame fell.
    m_musicFade.end();
    const int v = static_cast<int>(static_cast<float>(m_lastPlayingMusicVol) * m_musicFade.m_currentPercent);
    si->m_AudioStream->setVolume(m_MusicHandle, static_cast<ZAudio::u8>(GameSound::scaleVol(GameSound::SNDTYPE_MUSIC, v)));
    return;
  }
  const int old = static_cast<int>(static_cast<float>(m_lastPlayingMusicVol) * m_musicFade.m_currentPercent);
  m_musicFade.update(now);
  const int v = static_cast<int>(static_cast<float>(m_lastPlayingMusicVol) * m_musicFade.m_currentPercent);
  // The library is called only when the whole-number volume changes: at designer volume 100,
  // fractions 0.805 and 0.801 both give 80 and send nothing.
  if (v != old)
    si->m_AudioStream->setVolume(m_MusicHandle, static_cast<ZAudio::u8>(GameSound::scaleVol(GameSound::SNDTYPE_MUSIC, v)));
}

void CAIManager::UpdateSoundSlider(GameSound::e_sndType t) {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  if (t == GameSound::SNDTYPE_MUSIC) {
    // Includes the fade's fraction, so moving the slider keeps a faded level: designer volume 100
    // at fraction 0.5 goes to scaleVol as 50.
    const int v = static_cast<int>(static_cast<float>(m_lastPlayingMusicVol) * m_musicFade.m_currentPercent);
    si->m_AudioStream->setVolume(m_MusicHandle, static_cast<ZAudio::u8>(GameSound::scaleVol(GameSound::SNDTYPE_MUSIC, v)));
  } else if (t == GameSound::SNDTYPE_FE_MUSIC) {
    si->m_AudioStream->setVolume(m_MusicHandle,
                                 static_cast<ZAudio::u8>(GameSound::scaleVol(GameSound::SNDTYPE_FE_MUSIC, 127)));
  }
}

namespace {
// Sound types that pause and resume with the game: all but the one-shots
// (2, 5) and the speech events (6).
bool pausable(const SOUND_OBJECT& s) {
  // A slot without a description counts as type 0 and therefore pauses.
  const int type = s.sd ? s.sd->Sound_Type : 0;
  return type != 2 && type != 5 && type != 6;
}
}  // namespace

void CAIManager::PauseSound() {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  for (SOUND_OBJECT& s : m_PlayingSounds) {
    // Enable and Status stay as they are, so the same test in ResumeSound finds these slots again;
    // only the handle is dropped.
    if (!s.Enable || s.Status != 1 || !pausable(s)) continue;
    si->stop(s.Handle);
    s.Handle = 0;
  }
}

void CAIManager::ResumeSound() {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  for (SOUND_OBJECT& s : m_PlayingSounds) {
    if (!s.Enable || s.Status != 1 || !pausable(s)) continue;
    // A copy, so that one slot's bank, volume and direction don't stay behind in the shared
    // options.
    ZAudio::_PlayOptions po = m_MyPO;
    // A bank row outside the table, or no table at all, gives bank handle 0.
    po.m_bankHandle = (m_BankHandle && s.Bank >= 0 && s.Bank < m_numBankHandles) ? m_BankHandle[s.Bank] : 0;
    po.m_patchNum = s.Sound;
    po.m_vol = static_cast<ZAudio::s8>(GameSound::scaleVol(GameSound::SNDTYPE_SFX, s.Volume));
    po.m_azimuth = static_cast<ZAudio::u16>(s.Azimuth);
    po.m_use3dpos = 1;
    // Playing again yields a new handle, which the slot must keep for the next PauseSound to stop
    // it.
    s.Handle = si->play(&po);
  }
}

// ---- the frame and the level's end ------------------------------------------------

void CAIManager::Evolve() {
  MonitorMusic();
  QuimblesTROV::instance()->evolve();
}

void CAIManager::EvolveFadeOut() {
  MonitorMusic();
  QuimblesTROV::instance()->evolve();
}

void CAIManager::FreeAI() { FreeSoundMem(); }

void CAIManager::StopAllSounds() {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  si->stopAll();
  for (SOUND_OBJECT& s : m_PlayingSounds) {
    if (!s.Enable) continue;
    s.Enable = 0;
    // Lowered once per enabled slot, which keeps the debug count in step with the slots in use.
    --m_debugNumSoundSlotsUsed;
  }
}

namespace {
// Most sound frames FreeSoundMem spends waiting for the music stream's
// cancelled items to end (each ends once its file read has; a read that
// never ends must not hang the level's end).
constexpr int kMusicDrainFrames = 1000000;
}  // namespace

void CAIManager::FreeSoundMem() {
  if (ZAudio::SndInterface_Base* si = Game_SndInterface::instance()) {
    StopAllSounds();
    StopMusic();
    GameSound::instance()->gameFrame();
    // Row 0 is passed over, and rows with a zero handle have nothing to remove.
    for (int row = 1; m_BankHandle && row < m_numBankHandles; ++row)
      if (m_BankHandle[row]) si->removeBank(m_BankHandle[row]);
    int frames = 0;
    // Each turn runs a sound frame so that the cancelled items can finish. The cap lets the level
    // end even if one does not, and the message below reports it.
    while (si->m_AudioStream->getNumItemsQueued(m_MusicHandle) > 0 && frames < kMusicDrainFrames) {
      GameSound::instance()->gameFrame();
      ++frames;
    }
    if (frames >= kMusicDrainFrames) ZCore::dprintf("AI: the music stream still has items queued at the level's end\n");
  }
  QuimblesTROV::instance()->stop(QuimblesTROV::PA_ANNOUNCER);
  QuimblesTROV::instance()->stop(QuimblesTROV::DIALOG);
  // Freed only after the loop above has read the handles. The null pointer and zero count make
  // ResumeSound fall back to bank handle 0.
  delete[] m_BankHandle;
  m_BankHandle = nullptr;
  m_numBankHandles = 0;
  GameSound::instance()->unloadLevelWad();
  DoEffect(ZAudio::SNDLIB_EFFECT_TYPE_REVERB_ROOM_EMPTY_GARAGE, 20);
}
