#include "RwLightEntity.h"

RwLightEntity::RwLightEntity()
    : m_RWLight(nullptr), m_RWFrame(nullptr), m_FXState(0), m_FXangle(0.0f), m_miscFlags(0) {}

RwLightEntity::~RwLightEntity() {}
