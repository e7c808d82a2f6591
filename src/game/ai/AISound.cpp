// The AI's positional sounds: the level's sound banks, the 48-slot pool the
// sound descriptions fill, and the once-per-frame monitor that starts,
// re-levels, re-aims, stops and releases them relative to the current
// camera. Main thread only. Without an audio interface nothing is loaded,
// played or stopped and the pool is not touched.
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "AsyncFileSystem.h"
#include "CAIManager.h"
#include "CollisionPrimitive.h"
#include "HierarchicalCollisionPrimitive.h"
#include "MovementResolver.h"
#include "Game_SndInterface.h"
#include "Level.h"
#include "QuimblesTROV.h"
#include "SRBMemory.h"
#include "SceneEntity.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "ZCore.h"
#include "ZMath.h"

namespace {

#if !defined(QUIMBLES_VARIANT_EARLY)
constexpr float kTwoPi = 6.2831853f;
#endif

// Library updates a bank load may take before the loader gives it up (the
// bank then keeps handle 0 and its sounds do not play).
constexpr int kBankLoadUpdates = 2000000;

// Lets the disc's busy operations end (bounded: 1 s an operation).
void waitForDisc() {
  AsyncFileSystem& afs = AsyncFileSystem::instance();
  for (int op = 1; op <= AsyncFileSystem::NUM_FILE_OPS; ++op)
    for (int i = 0; i < 20000 && afs.getStatus(op) == AsyncFileSystem::FILEOP_STATUS_BUSY; ++i)
      std::this_thread::sleep_for(std::chrono::microseconds(50));
}

#if !defined(QUIMBLES_OLDER)
// Brings an angle into [0, 2pi] by one turn at most.
float wrapTurn(float a) {
  if (a > kTwoPi) a -= kTwoPi;
  if (a < 0.0f) a += kTwoPi;
  return a;
}
#endif

#if !defined(QUIMBLES_VARIANT_EARLY)
SorbelCamera* currentCamera() {
  SorbelCameraManager* cameras = SorbelCameraManager::existingInstance();
  return cameras ? cameras->getpCurrentCamera() : nullptr;
}
#endif

#if !defined(QUIMBLES_VARIANT_EARLY)
// A value drawn from start .. end (both included); end 0 means start. A
// range given backwards draws its start (its width would be a modulo by 0
// or a negative one).
int drawRange(int start, int end) {
  if (end == 0 || end < start) return start;
  return start + ZRandInt() % (end - start + 1);
}
#endif

}  // namespace

int CAIManager::loadLevelBank(const char* name, const char* table, int row) {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si || !name[0]) return 0;
  GameSound* gs = GameSound::instance();
  int size = 0;
  const SndWad& wad = gs->getLevelWad();
  if (wad.isAttached() && wad.FindFileIndex(name) >= 0) return static_cast<int>(gs->searchWadsForFile(name, &size));
  int handle = 0;
#if defined(QUIMBLES_OLDER)
  const int err = si->loadSndBank(&handle, 51200, name, 0, 0, nullptr);
#else
  const int err = si->loadSndBank(&handle, 51200, name, 0, 0, 0, nullptr);
#endif
  if (err != ZAudio::SNDLIB_ErrOK) {
    aiReport("AI: %s row %d: bank \"%s\" refused (%d)\n", table, row, name, err);
    return 0;
  }
  int updates = 0;
  while (si->bankStatus(handle) == ZAudio::SNDLIB_ErrorLoadInProgress && updates < kBankLoadUpdates) {
    si->update();
    ++updates;
    // The loader gives a load up after a bounded number of updates that
    // find its read still busy: the disc gets its time between them.
    waitForDisc();
  }
  const int status = si->bankStatus(handle);
  if (status != ZAudio::SNDLIB_ErrOK) {
    aiReport("AI: %s row %d: bank \"%s\" did not load (%d)\n", table, row, name, status);
    if (status == ZAudio::SNDLIB_ErrorLoadInProgress) si->removeBank(handle);
    return 0;
  }
  return handle;
}

void CAIManager::LoadSoundBanks() {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  delete[] m_BankHandle;
  m_numBankHandles = m_SndBankCount > 0 ? m_SndBankCount : 0;
  m_BankHandle = SRB_NEW int[m_numBankHandles > 0 ? m_numBankHandles : 1];
  for (int i = 0; i < m_numBankHandles; ++i) m_BankHandle[i] = 0;
  for (int row = 1; row < m_numBankHandles; ++row)
    m_BankHandle[row] = loadLevelBank(m_SndBanks.row(row).BANK().text, "SNDBNKS.txt", row);
  std::memset(static_cast<void*>(m_PlayingSounds), 0, sizeof m_PlayingSounds);
  m_debugNumSoundSlotsUsed = 0;
  si->fillDefaultPlayOptions(&m_MyPO);
}

#if !defined(QUIMBLES_VARIANT_EARLY)
// The oldest build's sound objects are in AISoundEarly.cpp.
void CAIManager::CreateSoundObject(short index) {
  if (index <= 0) return;
  if (index >= m_SndDesCount) {
    aiReport("Invalid Sound Object creation.\n");
    return;
  }
  const SOUND_DESCRIPTION_TABLE sd = m_SndDes.row(index);
  if (sd.Music_ID() != 0) StartMusic(sd);
  if (sd.Ambient_ID() != 0) AddAmbientSound(sd);
  if (sd.Sound_ID_Start() != 0) AddSoundEntity(sd);
}

void CAIManager::AddSoundEntity(SOUND_DESCRIPTION_TABLE sd) {
  if (!Game_SndInterface::instance()) return;
  int slot = 0;
  while (slot < MAX_SOUNDS && m_PlayingSounds[slot].Enable) ++slot;
  if (slot == MAX_SOUNDS) {
    aiReport("Ran out of sound slots..\n");
    return;
  }

  SceneEntity* carrier = nullptr;
  ZVec3 pos(0.0f, 0.0f, 0.0f);
  const int entityRow = sd.Entity();
  if (entityRow != 0) {
    if (!entityRowOk(entityRow)) {
      aiReport("AI: SNDDES.txt: Entity %d is not a row of Entities.txt (%d rows)\n", entityRow, m_EntityCount);
    } else if (Level* level = Level::existingInstance()) {
      carrier = level->findSceneEntity(ZSizedString<64>(m_Entities.row(entityRow).Internal_Name().text));
    }
  }
  if (carrier) {
    pos = carrier->getPosition();
  } else if (SorbelCamera* camera = currentCamera()) {
    pos = camera->getPosition();
  }

  const int r = drawRange(sd.Sound_ID_Start(), sd.Sound_ID_End());
  if (r <= 0 || r >= m_SndListCount) {
    aiReport("AI: SNDDES.txt: sound %d is not a row of SNDLIST.txt (%d rows)\n", r, m_SndListCount);
    return;
  }
  const int bank = m_SndList.row(r).Bank();
  if (bank <= 0 || bank >= m_SndBankCount) {
    aiReport("AI: SNDLIST.txt row %d: Bank %d is not a row of SNDBNKS.txt (%d rows)\n", r, bank, m_SndBankCount);
    return;
  }
  const int v = drawRange(sd.Volume_Start(), sd.Volume_End());

  SOUND_OBJECT& s = m_PlayingSounds[slot];
  s.Enable = 1;
  s.Status = 0;
  s.Handle = 0;
  s.Bank = bank;
  s.Sound = m_SndList.row(r).Sound();
  s.sd = sd;
  s.Entity = carrier;
  s.Pos = pos;
  s.MaxVolume = static_cast<short>(v);
  s.Volume = static_cast<short>(v);
  s.Azimuth = 0;
  s.Dist = 0.0f;
  ++m_debugNumSoundSlotsUsed;
}

namespace {
// The volume of a slot by its squared distance: full within the inner
// radius, none past the outer, falling with the squared distance between.
int soundVolume(const SOUND_OBJECT& s, bool& silent) {
  const float outer = static_cast<float>(s.sd.Outer_Radius());
  const float inner = static_cast<float>(s.sd.Inner_Radius());
  const float o2 = outer * outer;
  const float i2 = inner * inner;
  const float d2 = s.Dist;
  silent = d2 > o2;
  if (silent) return 0;
  if (d2 <= i2) return s.MaxVolume;
  return static_cast<int>(static_cast<float>(s.MaxVolume) * (o2 - d2) / (o2 - i2));
}
}  // namespace
#endif

#if defined(QUIMBLES_OLDER)
float CAIManager::AngleBetweenVectors(const ZVec3& a, const ZVec3& b) {
  const float la = std::sqrt(a.x * a.x + a.z * a.z);
  const float lb = std::sqrt(b.x * b.x + b.z * b.z);
  if (la == 0.0f || lb == 0.0f) return 0.0f;
  float c = (a.x / la) * (b.x / lb) + (a.z / la) * (b.z / lb);
  if (c > 1.0f) c = 1.0f;
  if (c < -1.0f) c = -1.0f;
  return std::acos(c);
}
#endif

#if defined(QUIMBLES_VARIANT_OLD)
void CAIManager::CalcSoundAzimuth(const ZVec3& listener, const ZVec3& direction, const SOUND_OBJECT& s, int& volume,
                                  int& azimuth) const {
  bool silent = false;
  volume = soundVolume(s, silent);
  if (silent) {
    azimuth = 0;
    return;
  }
  ZVec3 toSound(s.Pos.x - listener.x, 0.0f, s.Pos.z - listener.z);
  const float length = std::sqrt(toSound.x * toSound.x + toSound.z * toSound.z);
  if (length > 0.0f) toSound = ZVec3(toSound.x / length, 0.0f, toSound.z / length);
  azimuth = static_cast<int>(359.0f * AngleBetweenVectors(toSound, direction) / kTwoPi);
}
#elif !defined(QUIMBLES_VARIANT_EARLY)
void CAIManager::CalcSoundAzimuth(const ZVec3& listener, float heading, const SOUND_OBJECT& s, int& volume,
                                  int& azimuth) const {
  bool silent = false;
  volume = soundVolume(s, silent);
  if (silent) {
    azimuth = 0;
    return;
  }
  const float bearing = std::atan2(s.Pos.x - listener.x, s.Pos.z - listener.z);
  const float a = wrapTurn(heading - bearing);
  azimuth = static_cast<int>(359.0f * a / kTwoPi);
}
#endif

#if !defined(QUIMBLES_VARIANT_EARLY)
namespace {
void releaseSlot(SOUND_OBJECT& s, int& used) {
  s.Enable = 0;
  --used;
}
}  // namespace

void CAIManager::MonitorSounds() {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si || m_debugNumSoundSlotsUsed <= 0) return;
  SorbelCamera* camera = currentCamera();
  if (!camera) return;
  const ZVec3 listener = camera->getPosition();
  const ZVec3& f = camera->getForward();
#if defined(QUIMBLES_OLDER)
  const ZVec3 facing = f;  // the older azimuth takes the direction itself
#else
  const float facing = wrapTurn(std::atan2(f.x, f.z));
#endif
  const bool fading = m_soundFade.isFading();
  const float fraction = m_soundFade.m_currentPercent;

  for (SOUND_OBJECT& s : m_PlayingSounds) {
    if (!s.Enable) continue;
    const int type = s.sd.Sound_Type();
    if ((type == 3 || type == 7) && s.Entity) s.Pos = s.Entity->getPosition();
    const ZVec3 d = listener - s.Pos;
    s.Dist = d.x * d.x + d.y * d.y + d.z * d.z;
    const float outer = static_cast<float>(s.sd.Outer_Radius());
    const bool inRange = s.Dist <= outer * outer;

    if (inRange && s.Status == 1) {
      if (type == 5 && !si->isPlaying(s.Handle)) {
        releaseSlot(s, m_debugNumSoundSlotsUsed);
        continue;
      }
      int v = 0, a = 0;
      CalcSoundAzimuth(listener, facing, s, v, a);
      if (v != s.Volume || fading) {
        si->setVolume(s.Handle, static_cast<ZAudio::u8>(static_cast<int>(
                                    fraction * static_cast<float>(GameSound::scaleVol(GameSound::SNDTYPE_SFX, v)))));
        s.Volume = static_cast<short>(v);
      }
      if (a != s.Azimuth) {
        si->setAzimuth(s.Handle, static_cast<ZAudio::s16>(a));
        s.Azimuth = static_cast<short>(a);
      }
    } else if (inRange) {
      int v = 0, a = 0;
      CalcSoundAzimuth(listener, facing, s, v, a);
      if (type == 6 || type == 7) {
#if defined(QUIMBLES_OLDER)
        // This build's speech player says conversation lines only: it has
        // no situations to trigger.
        aiReport("AI: speech event %d: the speech player takes no positional speech\n", s.Sound);
#else
        // The speech player registers its one game event (number 0) with the
        // situation as parameter: it needs its event table and a situation
        // of the game's, or nothing is said.
        if (QuimblesTROV::instance()->engine().getNumEvents() == 0 || s.Sound < QUIMP_LEVEL_TORVEY_IDLE_DRESKFLOOR ||
            s.Sound > QUIMP_LEVEL_VXD_HELICOPTER_PA)
          aiReport("AI: speech event %d: the speech player has no such event\n", s.Sound);
        else
          QuimblesTROV::instance()->triggerEvent(s.Sound, v, a, type == 7 ? s.Entity : nullptr);
#endif
        releaseSlot(s, m_debugNumSoundSlotsUsed);
        continue;
      }
      ZAudio::_PlayOptions po = m_MyPO;
      po.m_bankHandle = (m_BankHandle && s.Bank >= 0 && s.Bank < m_numBankHandles) ? m_BankHandle[s.Bank] : 0;
      po.m_patchNum = s.Sound;
      const ZAudio::s8 scaled = static_cast<ZAudio::s8>(GameSound::scaleVol(GameSound::SNDTYPE_SFX, v));
      po.m_vol = static_cast<ZAudio::s8>(static_cast<int>(static_cast<float>(scaled) * fraction));
      po.m_azimuth = static_cast<ZAudio::u16>(a);
      po.m_use3dpos = 1;
      // A bank that did not load keeps handle 0: its sounds do not play.
      s.Handle = po.m_bankHandle ? si->play(&po) : 0;
      s.Azimuth = static_cast<short>(a);
      s.Volume = static_cast<short>(v);
      if (type == 2)
        releaseSlot(s, m_debugNumSoundSlotsUsed);
      else
        s.Status = 1;
    } else {
      if (s.Status == 1) {
        if (si->isPlaying(s.Handle)) si->stop(s.Handle);
        s.Status = 0;
      }
      if (type == 2 || type == 5 || type == 6 || type == 7) releaseSlot(s, m_debugNumSoundSlotsUsed);
    }
  }
}

void CAIManager::StopEntitySounds(short entity) {
  if (!entityRowOk(entity)) {
    aiReport("AI: Entity_Sound_Stop %d is not a row of Entities.txt (%d rows)\n", entity, m_EntityCount);
    return;
  }
  if (m_Entities.row(entity).type() == 5) {
    StopMusic();
    return;
  }
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  for (SOUND_OBJECT& s : m_PlayingSounds) {
    if (!s.Enable || s.sd.Entity() != entity) continue;
    if (s.Status == 1 && si->isPlaying(s.Handle)) si->stop(s.Handle);
    releaseSlot(s, m_debugNumSoundSlotsUsed);
  }
}
#endif

void CAIManager::FadeSounds(double fraction, int ms) {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  m_soundFade.start(static_cast<float>(fraction), static_cast<int>(si->getMillisecondTicks()), ms);
}

#if !defined(QUIMBLES_VARIANT_EARLY)
void CAIManager::PlaySurfaceSound(const STATE_TABLE& row) {
  if (!m_ObjectList) return;
  SceneEntity* e = currentObject().ENTITY_PTR;
  // Concrete unless the last move stood on something else: the last floor
  // entity, then the first floor polygon, which wins over any entity.
  uint32_t material = 0x4;
  if (MovementResolver* mr = e ? e->getMovementResolver() : nullptr) {
    if (ZSListIterator<EntityCollisionResolve*>* it = mr->getCollEntityIterator()) {
      for (it->first(); !it->isDone(); it->next()) {
        EntityCollisionResolve* r = it->currentItem();
        if (!r || !r->isFloorCollision(e) || !r->getEntity()) continue;
        if (HierarchicalCollisionPrimitive* volume = r->getEntity()->getBoundingVolume())
          material = volume->getCurrentPrimitive()->getProperties();
      }
    }
#if !defined(QUIMBLES_OLDER)
    // The older builds' polygon records name no polygon: their floor is an
    // entity's or concrete.
    if (ZSListIterator<PlanarCollisionResolve*>* it = mr->getCollIterator()) {
      for (it->first(); !it->isDone(); it->next()) {
        PlanarCollisionResolve* r = it->currentItem();
        if (!r || !r->isFloorCollision(e) || !r->getpPlanar()) continue;
        material = r->getpPlanar()->getProperties();
        break;
      }
    }
#endif
  }
  const int state = row.Current_State();
  for (int i = 1; i < m_SurfaceSndCount; ++i) {
    const SOUND_SURFACE_TABLE s = m_SurfaceSnd.row(i);
    if (s.State() != state) continue;
    const int16_t columns[9] = {s.Concrete_ID(), s.Metal1_ID(), s.Metal2_ID(), s.Wood1_ID(), s.Wood2_ID(),
                                s.Water1_ID(),   s.Water2_ID(), s.Snow_ID(),   s.Oil_ID()};
    int16_t sound = columns[0];
    for (int bit = 0; bit < 9; ++bit)
      if (material & (0x4u << bit)) {
        sound = columns[bit];
        break;
      }
    CreateSoundObject(sound);
  }
}
#endif
