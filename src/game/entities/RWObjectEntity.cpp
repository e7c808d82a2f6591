#include "RWObjectEntity.h"

RWObjectEntity::RWObjectEntity()
    : m_pClump(nullptr),
      m_ScaleDir(0.0f, 0.0f, 0.0f),
      m_pAnimator(nullptr),
      m_inWorld(0),
      m_inWorldInit(nullptr),
      m_outWorldDestroy(nullptr),
      m_fade(0),
      m_minFade(0),
      m_maxFade(255),
      m_Prelit(0),
      m_bMatrixSet(0) {}

RWObjectEntity::~RWObjectEntity() {}
