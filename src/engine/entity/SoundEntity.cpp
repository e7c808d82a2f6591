/*
 * Starts a placed sound with its numbers at zero and makes the per-frame steps do nothing but
 * report success.
 */
#include "SoundEntity.h"

SoundEntity::SoundEntity()
    : m_Handle(0),
      m_Bank(0),
      m_Sound(0),
      m_Pos(0.0f, 0.0f, 0.0f),
      m_InnerRadius(0.0f),
      m_OuterRadius(0.0f),
      m_Volume(0),
      m_Reverb(0),
      m_BankIndex(0),
      m_Radius(0.0f) {}

SoundEntity::~SoundEntity() {}

bool SoundEntity::render() { return true; }

bool SoundEntity::evolve(const GameTimer&) { return true; }
