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
#if defined(QUIMBLES_VARIANT_EARLY)
  // Ends the talk on the entity's side: its message handler's onEndTalk
  // (talk bit cleared, its script and machine told, normal game mode).
  void sendEndTalkMessage();
#endif

 private:
  SceneEntity* m_pSceneEntity;
};
