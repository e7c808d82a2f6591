// RWObjectEntity: the game's object, an ObjectEntity drawn with a
// RenderWare model. The game's factory makes one for every OBJECT record;
// EMPTYOBJECT records stay plain ObjectEntity.
//
// This class holds the object's fields with their constructor values; the
// model, fades, scale pulsing, light links, animator and built-in set-ups
// (initialize, activate, render, ...) belong to the objects' own issue.
// Main thread only.
#pragma once
#include <cstdint>

#include "ObjectEntity.h"
#include "ZVec3.h"

struct RpClump;
struct RpWorld;
class RwObjectAnimator;

class RWObjectEntity : public ObjectEntity {
 public:
  // No model, scale step (0, 0, 0), not prelit, matrix not yet written.
  RWObjectEntity();
  ~RWObjectEntity() override;

  RpClump* getClump() const { return m_pClump; }
  const ZVec3& getScaleDir() const { return m_ScaleDir; }

 protected:
  RpClump* m_pClump;               // owned
  ZVec3 m_ScaleDir;
  RwObjectAnimator* m_pAnimator;   // owned; set by initialize
  uint8_t m_inWorld;               // set by initialize
  RpWorld* m_inWorldInit;
  RpWorld* m_outWorldDestroy;
  int32_t m_fade;                  // set by initialize
  int32_t m_minFade;
  int32_t m_maxFade;
  uint8_t m_Prelit;                // not read
  uint8_t m_bMatrixSet;
};
