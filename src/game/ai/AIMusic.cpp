// The AI's music and ambience: the vamp pieces held whole in IOP memory,
// the music start of a sound description (a vamp piece once, or a file
// looping), the function codes' music fade (27) and pitch-bend step (103),
// and up to MAX_AMB_SOUNDS ambient MIDI loops started, levelled
// by distance and stopped as the camera moves.
// The monitor of the ambience also advances the fade of every positional
// and ambient sound (m_soundFade). Main thread only. Without an audio
// interface nothing is loaded or played.
#include <chrono>
#include <cstring>
#include <thread>

#include "AudioStream_Base.h"
#include "CAIManager.h"
#include "Game_SndInterface.h"
#include "Level.h"
#include "MIDI_Manager.h"
#include "SRBMemory.h"
#include "SceneEntity.h"
#include "SndLibFile.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "ZBuildVariant.h"
#include "ZCore.h"
#include "ZMath.h"
#include "eesif.h"

namespace {

// Polls of a file operation (50 us apart, 10 s in all) before LoadMIDIData
// gives the file up.
constexpr int kFilePolls = 200000;

uint32_t iopAddress(const uint8_t* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
uint8_t* iopPointer(uint32_t address) { return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address)); }

// The outcome of the file's pending operation, waited for (bounded: still
// pending at the bound counts as an error).
ZAudio::SndLibFile::e_SndLibFileStatus finish(ZAudio::SndLibFile* file, long* result) {
  for (int polls = 0; polls < kFilePolls; ++polls) {
    const ZAudio::SndLibFile::e_SndLibFileStatus st = file->getStatus(result);
    if (st != ZAudio::SndLibFile::SNDLIB_FILE_STATUS_PENDING) return st;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return ZAudio::SndLibFile::SNDLIB_FILE_STATUS_ERROR;
}

// Closes the file when it is open and idle, then deletes it.
void dropFile(ZAudio::SndLibFile* file, bool open) {
  if (open && file->pendingOperation() == ZAudio::SndLibFile::SNDLIB_FILEOP_NONE) {
    file->close();
    finish(file, nullptr);
  }
  delete file;
}

SorbelCamera* listenerCamera() {
  SorbelCameraManager* cameras = SorbelCameraManager::existingInstance();
  return cameras ? cameras->getpCurrentCamera() : nullptr;
}

}  // namespace

uint8_t* CAIManager::LoadMIDIData(const char* name, int* size) {
  if (size) *size = 0;
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si || !name || !name[0]) return nullptr;

  GameSound* gs = GameSound::instance();
  const SndWad& wad = gs->getLevelWad();
  if (wad.isAttached() && wad.FindFileIndex(name) >= 0) {
    int wadSize = 0;
    const unsigned address = gs->searchWadsForFile(name, &wadSize);
    if (!address) {
      aiReport("AI: \"%s\" of the level's sound package has been handed over already\n", name);
      return nullptr;
    }
    if (size) *size = wadSize;
    return iopPointer(address);
  }

  ZAudio::SndLibFile* file = si->allocateFileHandle();
  if (!file) {
    aiReport("AI: \"%s\": no file object\n", name);
    return nullptr;
  }
  file->open(name, ZAudio::SndLibFile::SNDLIB_FILE_MODE_READ);
  if (finish(file, nullptr) != ZAudio::SndLibFile::SNDLIB_FILE_STATUS_COMPLETE) {
    aiReport("AI: \"%s\" could not be opened\n", name);
    dropFile(file, false);
    return nullptr;
  }
  const long length = file->getLength();
  if (length <= 0 || length > 0x7FFFFFFF) {
    aiReport("AI: \"%s\" is empty or its length (%ld) cannot be had\n", name, length);
    dropFile(file, true);
    return nullptr;
  }
  const uint32_t data = sceSifAllocIopHeap(static_cast<unsigned>(length));
  if (!data) {
    aiReport("AI: \"%s\": no IOP memory for its %ld bytes\n", name, length);
    dropFile(file, true);
    return nullptr;
  }
  file->read(iopPointer(data), static_cast<int>(length), ZAudio::SndLibFile::SNDLIB_FILE_BUFFER_TYPE_IOP);
  long read = 0;
  const ZAudio::SndLibFile::e_SndLibFileStatus st = finish(file, &read);
  if (st != ZAudio::SndLibFile::SNDLIB_FILE_STATUS_COMPLETE || read != length) {
    aiReport("AI: \"%s\": %ld of its %ld bytes read\n", name, read, length);
    // The file object goes first: its destructor lets a read still under
    // way end before the memory it writes is given back.
    dropFile(file, true);
    sceSifFreeIopHeap(data);
    return nullptr;
  }
  dropFile(file, true);
  if (size) *size = static_cast<int>(length);
  return iopPointer(data);
}

void CAIManager::LoadMusic() {
  if (!Game_SndInterface::instance()) return;
  // Pieces of a level whose sound end did not run go first.
  for (int i = 0; i < m_numIOPStreamFiles && i < MAX_IOP_STREAM_FILES; ++i)
    if (m_iopStreamFile[i].ptr) sceSifFreeIopHeap(iopAddress(m_iopStreamFile[i].ptr));
  std::memset(static_cast<void*>(m_iopStreamFile), 0, sizeof m_iopStreamFile);
  m_numIOPStreamFiles = 0;
  for (int row = 1; row < m_MusicCount; ++row) {
    const MUSIC_TABLE m = m_Music.row(row);
    if (!m.isVamp()) continue;
    if (m_numIOPStreamFiles >= MAX_IOP_STREAM_FILES) {
      aiReport("MAX_IOP_STREAM_FILES exceeded\n");
      continue;
    }
    int size = 0;
    uint8_t* data = LoadMIDIData(m.Music().text, &size);
    // A piece that could not be had is left out: every entry counted plays.
    if (!data) {
      aiReport("AI: music.txt row %d: vamp piece \"%s\" not loaded\n", row, m.Music().text);
      continue;
    }
    m_iopStreamFile[m_numIOPStreamFiles].ptr = data;
    m_iopStreamFile[m_numIOPStreamFiles].size = size;
    ++m_numIOPStreamFiles;
  }
}

#if !defined(QUIMBLES_VARIANT_EARLY)
void CAIManager::StartMusic(SOUND_DESCRIPTION_TABLE sd) {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  const int m = sd.Music_ID();
  if (m <= 0 || m >= m_MusicCount) {
    aiReport("AI: SNDDES.txt: Music_ID %d is not a row of music.txt (%d rows)\n", m, m_MusicCount);
    return;
  }
  const MUSIC_TABLE row = m_Music.row(m);
  // The older builds remember the row, for the music's restart after a
  // conversation.
  if constexpr (ZBuildVariant::kOlder) m_lastPlayingMusic_ID = m;
  if (!row.isVamp()) {
    StartMusicFile(row.Music().text, sd.Volume_Start());
    return;
  }
  if (m_numIOPStreamFiles <= 0) {
    aiReport("AI: music.txt row %d: no vamp piece is loaded\n", m);
    return;
  }
  ZAudio::AudioStream_Base* streams = si->m_AudioStream;
  m_musicPitch = 0;
  streams->setPitchBend(m_MusicHandle, 0);
  // Any loaded piece, whichever vamp row asked.
  const IOP_STREAM_OBJECT& piece = m_iopStreamFile[ZRandInt() % m_numIOPStreamFiles];
  streams->setLoop(m_MusicHandle, 0);
  streams->playMemory(piece.ptr, m_MusicHandle, 0, piece.size);
  streams->setVolume(m_MusicHandle,
                     static_cast<ZAudio::u8>(GameSound::scaleVol(GameSound::SNDTYPE_MUSIC, sd.Volume_Start())));
  m_lastPlayingMusicVol = sd.Volume_Start();
  m_musicActive = true;
}
#endif

#if defined(QUIMBLES_OLDER)
void CAIManager::RestartMusic() {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si || m_musicActive || !m_lastPlayingMusic_ID) return;
  if (m_lastPlayingMusic_ID < 0 || m_lastPlayingMusic_ID >= m_MusicCount) {
    aiReport("AI: music.txt row %d to restart is not a row of music.txt (%d rows)\n", m_lastPlayingMusic_ID,
             m_MusicCount);
    return;
  }
  ZAudio::AudioStream_Base* streams = si->m_AudioStream;
  // A speech line took the stream without its loop: the music loops again,
  // as it started.
  streams->setLoop(m_MusicHandle, 1);
#if defined(QUIMBLES_VARIANT_EARLY)
  streams->queueFile(m_Music.row(m_lastPlayingMusic_ID).Music().text, m_MusicHandle, 0, 0, nullptr);
#else
  streams->queueFile(m_Music.row(m_lastPlayingMusic_ID).Music().text, m_MusicHandle, 0, 0, 0, nullptr);
#endif
  streams->setVolume(m_MusicHandle, static_cast<ZAudio::u8>(m_lastPlayingMusicVol));
  m_musicActive = true;
}
#endif

// Function code 27: a fade of the level music to a percentage.
void CAIManager::SetMusicVolume(int percent) {
  // Designer data: reported, never a trap; the fade keeps its destination
  // within 0..1 itself.
  if (percent > 100) aiReport("SetMusicVolume fade percent out of range.\n");
  FadeMusic(percent / 100.0, 1000);
}

// Function code 103: a step of the level music's pitch bend.
void CAIManager::BumpMusicPitch(int step) {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  int pitch = m_musicPitch + step;
  // 8191 is the largest bend up; there is none below 0.
  if (pitch < 0) pitch = 0;
  if (pitch > 8191) pitch = 8191;
  m_musicPitch = pitch;
  if (m_MusicHandle && si->m_AudioStream) si->m_AudioStream->setPitchBend(m_MusicHandle, static_cast<ZAudio::s16>(pitch));
}

void CAIManager::freeAmbientRows() {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  for (int row = 0; row < m_numAmbRows; ++row) {
    if (m_AmbMIDIFile && m_AmbMIDIFile[row]) sceSifFreeIopHeap(iopAddress(m_AmbMIDIFile[row]));
    if (si && m_AmbBankHandle && m_AmbBankHandle[row]) si->removeBank(m_AmbBankHandle[row]);
  }
  delete[] m_AmbMIDIFile;
  m_AmbMIDIFile = nullptr;
  delete[] m_AmbBankHandle;
  m_AmbBankHandle = nullptr;
  m_numAmbRows = 0;
}

void CAIManager::LoadAmbSounds() {
  // One reverb for the level: row 1's. The loaded table is made to agree.
  const int effect = m_AmbListCount > 1 ? m_AmbList.row(1).Effect() : 0;
  for (int row = 2; row < m_AmbListCount; ++row) {
    const AMBIENT_LIST_TABLE r = m_AmbList.row(row);
    if (r.Effect() == effect) continue;
    aiReport("<AISound> Warning: Ambience reverb are not all the same type\n");
    // The table lies in the database buffer this manager owns.
    const uintptr_t at = reinterpret_cast<uintptr_t>(r.p) + 24;
    const uintptr_t base = reinterpret_cast<uintptr_t>(m_DB);
    if (m_DB && at >= base && at + 2 <= base + static_cast<uintptr_t>(m_DBSize)) {
      uint8_t* field = m_DB + (at - base);
      field[0] = static_cast<uint8_t>(effect & 0xFF);
      field[1] = static_cast<uint8_t>((effect >> 8) & 0xFF);
    }
  }
  DoEffect(effect, 0);
  if (Game_SndInterface::instance()) GameSound::instance()->gameFrame();

  // Rows of a level whose sound end did not run go first.
  freeAmbientRows();
  m_numAmbRows = m_AmbSoundsCount > 0 ? m_AmbSoundsCount : 0;
  m_AmbBankHandle = SRB_NEW int[m_numAmbRows > 0 ? m_numAmbRows : 1];
  m_AmbMIDIFile = SRB_NEW uint8_t*[m_numAmbRows > 0 ? m_numAmbRows : 1];
  for (int row = 0; row < m_numAmbRows; ++row) {
    m_AmbBankHandle[row] = 0;
    m_AmbMIDIFile[row] = nullptr;
  }
  if (Game_SndInterface::instance()) {
    for (int row = 1; row < m_numAmbRows; ++row) {
      const AMBIENT_SOUNDS_TABLE a = m_AmbSounds.row(row);
      if (a.BANK().text[0]) m_AmbBankHandle[row] = loadLevelBank(a.BANK().text, "AMB.txt", row);
      if (a.MIDI().text[0]) m_AmbMIDIFile[row] = LoadMIDIData(a.MIDI().text);
    }
  }
  std::memset(static_cast<void*>(m_PlayingAmb), 0, sizeof m_PlayingAmb);
  m_soundFade.reset();
}

#if !defined(QUIMBLES_VARIANT_EARLY)
// The oldest build's AddAmbientSound is in AISoundEarly.cpp.
void CAIManager::AddAmbientSound(SOUND_DESCRIPTION_TABLE sd) {
  if (!Game_SndInterface::instance()) return;
  const int r = sd.Ambient_ID();
  if (r <= 0 || r >= m_AmbListCount) {
    aiReport("AI: SNDDES.txt: Ambient_ID %d is not a row of AMBLIST.txt (%d rows)\n", r, m_AmbListCount);
    return;
  }
  const AMBIENT_LIST_TABLE row = m_AmbList.row(r);
  const int a = row.Ambient_Sound_Index();
  if (a <= 0 || a >= m_AmbSoundsCount) {
    aiReport("AI: AMBLIST.txt row %d: Ambient_Sound_Index %d is not a row of AMB.txt (%d rows)\n", r, a,
             m_AmbSoundsCount);
    return;
  }
  int slot = 0;
  while (slot < MAX_AMB_SOUNDS && m_PlayingAmb[slot].Enable) ++slot;
  if (slot == MAX_AMB_SOUNDS) return;

  ZVec3 pos(static_cast<float>(row.Abs_X()), static_cast<float>(row.Abs_Y()), static_cast<float>(row.Abs_Z()));
  const int placement = row.Placement_Entity();
  if (placement != 0) {
    SceneEntity* entity = nullptr;
    if (!entityRowOk(placement)) {
      aiReport("AI: AMBLIST.txt row %d: Placement_Entity %d is not a row of Entities.txt (%d rows)\n", r, placement,
               m_EntityCount);
    } else if (Level* level = Level::existingInstance()) {
      entity = level->findSceneEntity(ZSizedString<64>(m_Entities.row(placement).Internal_Name().text));
    }
    if (!entity) {
      // Dropped: a loop with no place of its own would sound from nowhere.
      aiReport("AISOUND: Ambience Entity not found!!!!\n");
      return;
    }
    pos = entity->getPosition();
  }
  AMB_SOUND_OBJECT& s = m_PlayingAmb[slot];
  s.Pos = pos;
  s.Index = static_cast<short>(r);
  s.Status = 0;
  s.MIDIHandle = 0;
  s.Enable = 1;
  s.Max_Volume = sd.Volume_Start();
}
#endif

void CAIManager::StopAllAmbients() {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  if (si->m_MIDImanager) si->m_MIDImanager->stopSeq(-1);
  for (AMB_SOUND_OBJECT& s : m_PlayingAmb)
    if (s.Enable == 1 && s.Status == 1) s.Status = 0;
}

void CAIManager::MonitorAmbientSound() {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  const int now = static_cast<int>(si->getMillisecondTicks());
  if (m_soundFade.isFading()) {
    if (now >= m_soundFade.m_endTime)
      m_soundFade.end();
    else
      m_soundFade.update(now);
  }
  SorbelCamera* camera = listenerCamera();
  ZAudio::MIDI_Manager* midi = si->m_MIDImanager;
  if (!camera || !midi) return;
  const ZVec3 listener = camera->getPosition();

  for (AMB_SOUND_OBJECT& s : m_PlayingAmb) {
    if (!s.Enable) continue;
    if (s.Index <= 0 || s.Index >= m_AmbListCount) continue;
    const AMBIENT_LIST_TABLE row = m_AmbList.row(s.Index);
    const int r2 = row.Outer_Radius() * row.Outer_Radius();
    const int i2 = row.Inner_Radius() * row.Inner_Radius();
    const ZVec3 d = listener - s.Pos;
    const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    const bool inRange = d2 <= static_cast<float>(r2);
    if (inRange && s.Status == 0) {
      const int a = row.Ambient_Sound_Index();
      // Checked when the loop was added; a loop whose bank or sequence did
      // not load stays silent.
      if (a <= 0 || a >= m_numAmbRows || !m_AmbBankHandle[a] || !m_AmbMIDIFile[a]) continue;
      DoEffect(row.Effect(), row.Effect_Level());
      s.MIDIHandle = midi->playSequence(m_AmbBankHandle[a], m_AmbMIDIFile[a]);
      midi->setSeqVolume(s.MIDIHandle, 0);
      s.Status = 1;
    } else if (inRange) {
      int v = s.Max_Volume;
      if (d2 > static_cast<float>(i2))
        v = static_cast<int>(static_cast<float>(s.Max_Volume) * (static_cast<float>(r2) - d2) /
                             static_cast<float>(r2 - i2));
      const ZAudio::u8 scaled = static_cast<ZAudio::u8>(GameSound::scaleVol(GameSound::SNDTYPE_AMBIENCE, v));
      v = static_cast<int>(static_cast<float>(scaled) * m_soundFade.m_currentPercent);
      midi->setSeqVolume(s.MIDIHandle, static_cast<unsigned char>(v));
    } else if (s.Status == 1) {
      midi->stopSeq(s.MIDIHandle);
      s.Status = 0;
    }
  }
}
