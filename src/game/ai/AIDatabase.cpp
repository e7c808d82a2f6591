// The AI database: read whole, indexed by tag, used where it lies.
//
// LoadStates reads levels/<level>/<level>.ai into m_DB in one request and
// finds its 25 tables with FindTable (the byte after a tag is its count,
// then the records). Nothing is copied or converted; the table members
// point into m_DB until FreeAI frees it.
//
// Checks, each with a line and a defined outcome (never a trap):
//   - no file, no buffer, no "AI_" magic (under 3 bytes included): the
//     load gives up (1), no table is set and no object exists;
//   - a missing tag: "*** Couldn't find table." and the table is empty;
//   - a table whose count or reachable records (max(0, count) x record
//     size) pass the end of the file: the load gives up (1), no object.
// A count of 0x8000 or more is held as a negative count: its table has no
// rows to walk.
#include <cstdio>
#include <cstring>

#include "CAIManager.h"
#include "SRBMemory.h"
#include "ZArchive.h"
#include "ZFileManagerPS2.h"

const uint8_t* CAIManager::FindTag(const uint8_t* buffer, const char* tag, unsigned size) {
  if (!buffer || !tag) return nullptr;
  const size_t length = std::strlen(tag);
  if (length == 0 || size == 0) return nullptr;
  // The last character of the tag is not compared; the position returned
  // skips the whole tag. A one-character tag therefore matches at once.
  if (length == 1) return buffer + 1;
  const size_t compared = length - 1;
  for (size_t i = 0; i < size;) {
    // The next place where the tag's first character stands.
    const void* next = std::memchr(buffer + i, tag[0], size - i);
    if (!next) return nullptr;
    i = static_cast<size_t>(static_cast<const uint8_t*>(next) - buffer);
    if (size - i < length) return nullptr;
    if (std::memcmp(buffer + i + 1, tag + 1, compared - 1) == 0) return buffer + i + length;
    ++i;
  }
  return nullptr;
}

const uint8_t* CAIManager::FindTable(const char* tag, int16_t& count) {
  const uint8_t* p = FindTag(m_DB, tag, static_cast<unsigned>(m_DBSize));
  m_bTableCutShort = false;
  if (!p) {
    aiReport("*** Couldn't find table.\n");
    count = 0;
    return nullptr;
  }
  m_bTableCutShort = false;
  if (p + 2 > m_DB + m_DBSize) {
    aiReport("AI: table %s: the file ends before its count\n", tag);
    m_bTableCutShort = true;
    count = 0;
    return nullptr;
  }
  count = static_cast<int16_t>(aidb::u16(p));
  return p + 2;
}

namespace {

// Locates one table and checks that its count and its reachable records lie
// inside the file. False (reported) when they do not.
template <class T>
bool locate(CAIManager& ai, const char* tag, int16_t& count, AIRows<T>& rows) {
  rows = AIRows<T>();
  const uint8_t* p = ai.FindTable(tag, count);
  if (!p) return !ai.tableCutShort();  // missing: reported, empty
  const uint8_t* end = ai.m_DB + ai.m_DBSize;
  const long reachable = count > 0 ? static_cast<long>(count) * T::kSize : 0;
  const long left = static_cast<long>(end - p);
  if (reachable > left) {
    aiReport("AI: table %s: %d records of %d bytes need %ld bytes, the file has %ld left\n", tag, count, T::kSize,
             reachable, left);
    return false;
  }
  rows = AIRows<T>(p);
  return true;
}

}  // namespace

char CAIManager::LoadStates(const char* path) {
  ZFileManagerPS2 files;
  ZArchive* reader = path ? files.createFileReader(path, 0) : nullptr;
  if (!reader) {
    aiReport("***Can not open database file.\n");
    return 1;
  }
  const int size = reader->getTotalSize();
  delete[] m_DB;
  m_DB = SRB_NEW uint8_t[size > 0 ? size : 1];
  if (!m_DB) {
    aiReport("***Allocation failed on database open.\n");
    reader->close();
    delete reader;
    return 1;
  }
  m_DBSize = size > 0 ? size : 0;
  if (m_DBSize > 0) reader->serialize(m_DB, m_DBSize);
  const bool readFailed = reader->hasError();
  reader->close();
  delete reader;
  if (readFailed) {
    aiReport("AI: %s: the file could not be read whole\n", path);
    clearTables();
    m_DBSize = size > 0 ? size : 0;
    return 1;
  }

  if (m_DBSize < 3 || m_DB[0] != 'A' || m_DB[1] != 'I' || m_DB[2] != '_') {
    aiReport("*** Invalid database file.\n");
    return 1;
  }

  bool ok = true;
  ok = ok && locate(*this, "ACTIONS.txt", m_ActionsCount, m_Actions);
  ok = ok && locate(*this, "OBJGEN.txt", m_ObjGenCount, m_ObjGen);
  ok = ok && locate(*this, "SCRFILE.txt", m_ScriptFilesCount, m_ScriptFiles);
  ok = ok && locate(*this, "SCRIPT.txt", m_ScriptListCount, m_ScriptList);
  ok = ok && locate(*this, "ANIMDES.txt", m_AnimDesCount, m_AnimDes);
  ok = ok && locate(*this, "AnimList.txt", m_AnimListCount, m_AnimList);
  ok = ok && locate(*this, "CUTSCENE.txt", m_CutSceneCount, m_CutScenes);
  ok = ok && locate(*this, "Entities.txt", m_EntityCount, m_Entities);
  ok = ok && locate(*this, "FACIAL.txt", m_FacialCount, m_Facials);
  ok = ok && locate(*this, "LIPSYNC.txt", m_LipSyncCount, m_LipSync);
  ok = ok && locate(*this, "MOVEMENT.txt", m_MovementCount, m_Movements);
  ok = ok && locate(*this, "TRIGGER.txt", m_TriggerCount, m_Triggers);
  ok = ok && locate(*this, "AMBLIST.txt", m_AmbListCount, m_AmbList);
  ok = ok && locate(*this, "AMB.txt", m_AmbSoundsCount, m_AmbSounds);
  if (ok) LoadAmbSounds();
  ok = ok && locate(*this, "music.txt", m_MusicCount, m_Music);
  if (ok) LoadMusic();
  ok = ok && locate(*this, "SNDBNKS.txt", m_SndBankCount, m_SndBanks);
  ok = ok && locate(*this, "SNDDES.txt", m_SndDesCount, m_SndDes);
  ok = ok && locate(*this, "SNDLIST.txt", m_SndListCount, m_SndList);
  if (ok) LoadSoundBanks();
  ok = ok && locate(*this, "SNDSURF.txt", m_SurfaceSndCount, m_SurfaceSnd);
  ok = ok && locate(*this, "STDES.TXT", m_StateDesCount, m_StateDes);
  ok = ok && locate(*this, "STATES.txt", m_StateTableCount, m_StateTable);
  ok = ok && locate(*this, "VARCOMP.txt", m_VariableTriggerCount, m_VariableTriggers);
  ok = ok && locate(*this, "VARMOD.txt", m_VariableActionCount, m_VariableActions);
  ok = ok && locate(*this, "PARTICLE.txt", m_ParticleCount, m_Particle);
  ok = ok && locate(*this, "CAMERA.txt", m_CameraCount, m_Cameras);
  if (!ok) {
    // No table of a refused file is used; its buffer goes with the level.
    const int kept = m_DBSize;
    clearTables();
    m_DBSize = kept;
    return 1;
  }
  InitObjects();
  m_bLoaded = true;
  return 0;
}
