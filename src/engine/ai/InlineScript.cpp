#include "InlineScript.h"

#include "SceneEntityAIInterface.h"

InlineScript::~InlineScript() {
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
