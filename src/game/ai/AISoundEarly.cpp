// The oldest build's sound side of the AI: a state row's unplaced sound
// effect, the sound objects a generation record makes (music, the one
// ambient loop, a positional sound), the 16 positional-sound slots with
// their fixed radii and the once-per-frame monitor that re-levels and
// re-aims them relative to the current camera.
//
// A slot is free while its Handle is 0: a positional sound starts playing
// when it takes its slot and keeps it until the sounds are stopped
// (StopAllSounds, at the level's end). Every index a table supplies is checked against
// its table (reported, nothing played). Without the game's sound interface
// nothing is played and no slot is taken. Main thread only.
#include <cmath>

#include "AudioStream_Base.h"
#include "CAIManager.h"
#include "Game_SndInterface.h"
#include "SceneEntity.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kInnerRadius = 500.0f;
constexpr float kOuterRadius = 1000.0f;

SorbelCamera* currentCamera() {
  SorbelCameraManager* cameras = SorbelCameraManager::existingInstance();
  return cameras ? cameras->getpCurrentCamera() : nullptr;
}

}  // namespace

void CAIManager::PlaySFX(int sound, int volume) {
  if (sound <= 0) return;
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  if (sound >= m_SndListCount) {
    aiReport("AI: SFX %d is not a row of SNDLIST.txt (%d rows)\n", sound, m_SndListCount);
    return;
  }
  const SOUND_LIST_TABLE entry = m_SndList.row(sound);
  const int bank = entry.Bank();
  if (bank <= 0 || bank >= m_numBankHandles || !m_BankHandle) {
    aiReport("AI: SNDLIST.txt row %d: Bank %d is not a loaded bank (%d rows)\n", sound, bank, m_numBankHandles);
    return;
  }
  // A bank that did not load keeps handle 0: its sounds do not play.
  if (!m_BankHandle[bank]) return;
  const int handle = si->play(m_BankHandle[bank], entry.Sound());
  if (handle) si->setVolume(handle, static_cast<ZAudio::u8>(volume));
}

void CAIManager::CreateSoundObject(const OBJECT_GENERATION_TABLE* row) {
  const int item = row->Sound_ID();
  if (item < 0 || item >= m_SndDesCount) {
    aiReport("Invalid Sound Object creation.\n");
    return;
  }
  const SOUND_DESCRIPTION_TABLE sd = m_SndDes.row(item);
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  const int music = sd.Music_ID();
  if (music != 0 && si) {
    if (music < 0 || music >= m_MusicCount) {
      aiReport("AI: SNDDES.txt row %d: Music_ID %d is not a row of music.txt (%d rows)\n", item, music,
               m_MusicCount);
    } else {
      ZAudio::AudioStream_Base* streams = si->m_AudioStream;
      streams->queueFile(m_Music.row(music).Music().text, m_MusicHandle, 0, 0, nullptr);
      streams->setVolume(m_MusicHandle, static_cast<ZAudio::u8>(sd.Volume()));
      // Remembered for the music's restart after a conversation.
      m_lastPlayingMusic_ID = music;
      m_lastPlayingMusicVol = sd.Volume();
      m_musicActive = true;
    }
  }
  if (sd.Ambient_ID() != 0) AddAmbientSound(row);
  const int sound = sd.Sound_ID();
  if (sound == 0) return;
  if (sound < 0 || sound >= m_SndListCount) {
    aiReport("AI: SNDDES.txt row %d: Sound_ID %d is not a row of SNDLIST.txt (%d rows)\n", item, sound,
             m_SndListCount);
    return;
  }
  const SOUND_LIST_TABLE entry = m_SndList.row(sound);
  const int bank = entry.Bank();
  if (bank <= 0 || bank >= m_numBankHandles || !m_BankHandle) {
    aiReport("AI: SNDLIST.txt row %d: Bank %d is not a loaded bank (%d rows)\n", sound, bank, m_numBankHandles);
    return;
  }
  ZVec3 position, direction;
  if (!CalcObjectPosition(row, position, direction)) return;
  AddSoundEntity(m_BankHandle[bank], entry.Sound(), position, sd.Volume());
}

void CAIManager::AddAmbientSound(const OBJECT_GENERATION_TABLE* row) {
  // One slot: a second ambient loop is ignored while the first is on.
  AMB_SOUND_OBJECT& s = m_PlayingAmb[0];
  if (s.Enable) return;
  const int item = row->Sound_ID();
  if (item <= 0 || item >= m_SndDesCount) {
    aiReport("Invalid Sound Object creation.\n");
    return;
  }
  const SOUND_DESCRIPTION_TABLE sd = m_SndDes.row(item);
  const int ambient = sd.Ambient_ID();
  if (ambient <= 0 || ambient >= m_AmbListCount) {
    aiReport("AI: SNDDES.txt row %d: Ambient_ID %d is not a row of AMBLIST.txt (%d rows)\n", item, ambient,
             m_AmbListCount);
    return;
  }
  ZVec3 position, direction;
  if (!CalcObjectPosition(row, position, direction)) return;
  s.Pos = position;
  s.Index = static_cast<short>(ambient);
  s.Status = 0;
  s.MIDIHandle = 0;
  s.Enable = 1;
  s.Max_Volume = sd.Volume();
}

void CAIManager::AddSoundEntity(int bank, int sound, const ZVec3& position, int volume) {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  int slot = 0;
  while (slot < MAX_SOUNDS && m_PlayingSounds[slot].Handle != 0) ++slot;
  if (slot == MAX_SOUNDS) return;  // all 16 taken: dropped
  // A bank that did not load keeps handle 0: its sounds do not play.
  const int handle = bank ? si->play(bank, sound) : 0;
  if (!handle) return;
  SOUND_OBJECT& s = m_PlayingSounds[slot];
  s.Handle = handle;
  s.Bank = bank;
  s.Sound = sound;
  s.Pos = position;
  s.InnerRadius = kInnerRadius;
  s.OuterRadius = kOuterRadius;
  s.MaxVolume = volume;
  s.Reverb = 0;
  s.Entity = nullptr;
  ++m_debugNumSoundSlotsUsed;
}

void CAIManager::CalcSoundAzimuth(const ZVec3& listener, const ZVec3& direction, const SOUND_OBJECT& s, int& volume,
                                  int& azimuth) const {
  const ZVec3 d = listener - s.Pos;
  const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
  const float o2 = s.OuterRadius * s.OuterRadius;
  const float i2 = s.InnerRadius * s.InnerRadius;
  if (d2 > o2) {
    volume = 0;
    azimuth = 0;
    return;
  }
  volume = d2 <= i2 ? s.MaxVolume : static_cast<int>(static_cast<float>(s.MaxVolume) * (o2 - d2) / (o2 - i2));
  ZVec3 toSound(s.Pos.x - listener.x, 0.0f, s.Pos.z - listener.z);
  const float length = std::sqrt(toSound.x * toSound.x + toSound.z * toSound.z);
  if (length > 0.0f) toSound = ZVec3(toSound.x / length, 0.0f, toSound.z / length);
  azimuth = static_cast<int>(359.0f * AngleBetweenVectors(toSound, direction) / kTwoPi);
}

void CAIManager::MonitorSounds() {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si || m_debugNumSoundSlotsUsed <= 0) return;
  SorbelCamera* camera = currentCamera();
  if (!camera) return;
  const ZVec3 listener = camera->getPosition();
  const ZVec3 facing = camera->getForward();
  const float fraction = m_soundFade.m_currentPercent;
  for (SOUND_OBJECT& s : m_PlayingSounds) {
    if (s.Handle == 0) continue;
    int v = 0, a = 0;
    CalcSoundAzimuth(listener, facing, s, v, a);
    si->setVolume(s.Handle, static_cast<ZAudio::u8>(static_cast<int>(
                                fraction * static_cast<float>(GameSound::scaleVol(GameSound::SNDTYPE_SFX, v)))));
    si->setAzimuth(s.Handle, static_cast<ZAudio::s16>(a));
  }
}

// Paused sounds go silent; the monitor's first frame after the pause
// re-levels them.
void CAIManager::PauseSound() {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  for (SOUND_OBJECT& s : m_PlayingSounds)
    if (s.Handle != 0) si->setVolume(s.Handle, 0);
}

void CAIManager::ResumeSound() {}

void CAIManager::StopAllSounds() {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  si->stopAll();
  for (SOUND_OBJECT& s : m_PlayingSounds) s.Handle = 0;
  m_debugNumSoundSlotsUsed = 0;
}
