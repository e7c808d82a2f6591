#include "SceneEntity.h"

SceneEntity::SceneEntity() : m_Position(0.0f, 0.0f, 0.0f), m_Rotation(ZMatrix4::Identity), m_Scale(1.0f, 1.0f, 1.0f) {}

SceneEntity::~SceneEntity() {}
