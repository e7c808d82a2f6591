/*
 * Tracks one character's talk from its start through its frame steps, and cuts the script's
 * pointers when the talker or the character goes away.
 */
#include "InlineScript.h"

#include "SceneEntity.h"
#include "SceneEntityAIInterface.h"

InlineScript::~InlineScript() {
#if defined(QUIMBLES_VARIANT_EARLY)
  if (m_pEntityInterface)
    if (SceneEntity* entity = m_pEntityInterface->getSceneEntity()) entity->forgetInlineScript(this);
#endif
  delete m_pEntityInterface;
  m_pEntityInterface = nullptr;
}

bool InlineScript::attachSceneEntityAIInterface(SceneEntityAIInterface* aiInterface) {
  m_pEntityInterface = aiInterface;
  return true;
}

void InlineScript::onBeginTalk(SceneEntity* talker) {
  m_bTalking = 1;
  m_pTalker = talker;
}

void InlineScript::evolve(const GameTimer&) {
  if (m_bTalking) evolveTalk();
}

void InlineScript::forgetEntity(const SceneEntity* entity) {
  // A null entity would otherwise match an interface whose link is already cut, and end a talk for
  // no reason.
  if (!entity) return;
  if (m_pTalker == entity) m_pTalker = nullptr;
  if (m_pEntityInterface && m_pEntityInterface->getSceneEntity() == entity) {
    m_pEntityInterface->setSceneEntity(nullptr);
    m_bTalking = 0;
    m_TalkStage = 1;
  }
}
