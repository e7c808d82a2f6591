// SceneEntityAIInterface: the AI-side stand-in of one entity, handed out by
// SceneEntity::newSceneEntityAIInterfaceFactory. It refers to the entity
// without owning it.
#pragma once

class SceneEntity;

class SceneEntityAIInterface {
 public:
  SceneEntityAIInterface() : m_pSceneEntity(nullptr) {}
  virtual ~SceneEntityAIInterface();
  SceneEntityAIInterface(const SceneEntityAIInterface&) = delete;
  SceneEntityAIInterface& operator=(const SceneEntityAIInterface&) = delete;

  void setSceneEntity(SceneEntity* entity) { m_pSceneEntity = entity; }
  SceneEntity* getSceneEntity() const { return m_pSceneEntity; }

 private:
  SceneEntity* m_pSceneEntity;
};
