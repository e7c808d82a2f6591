// SpawnPointEntity: a place where the player or a character can (re)start.
//
// A spawn point whose name contains "ledge" is a ledge box instead: its
// level-file matrix carries the box's size in the lengths of its rows, and
// initialize turns it into an oriented box volume reaching forward from the
// spawn point (kind ENTITY_LEDGE, none in the older builds; not
// collidable) and leaves the entity a
// pure rotation. The two ends of the last ledge initialised are kept for a
// debug line that every spawn point draws.
#pragma once

#include "SceneEntity.h"
#include "ZVec3.h"

class SpawnPointEntity : public SceneEntity {
 public:
  SpawnPointEntity();
  ~SpawnPointEntity() override;
  // Draws the volume (while "Show Bounding Volumes" is on) and the debug
  // line; true.
  bool render() override;
  // True without the common step.
  bool evolve(const GameTimer& timer) override;
  // Builds the ledge box for a "ledge" spawn point; true.
  bool initialize() override;

  bool setStart(bool on) {
    m_bStart = on;
    return true;
  }
  bool setReSpawn(bool on) {
    m_bReSpawn = on;
    return true;
  }
  bool setForNPCUse(bool on) {
    m_bForNPCUse = on;
    return true;
  }
  bool setForPlayerUse(bool on) {
    m_bForPlayerUse = on;
    return true;
  }
  bool isStart() const { return m_bStart != 0; }
  bool isReSpawn() const { return m_bReSpawn != 0; }
  bool isForNPCUse() const { return m_bForNPCUse != 0; }
  bool isForPlayerUse() const { return m_bForPlayerUse != 0; }

  // The ends of the debug line: the start and the far end of the last ledge
  // initialised (both the origin before any).
  static ZVec3 s_DebugStart;
  static ZVec3 s_DebugEnd;

 private:
  uint8_t m_bStart;
  uint8_t m_bReSpawn;
  uint8_t m_bForNPCUse;
  uint8_t m_bForPlayerUse;
};
