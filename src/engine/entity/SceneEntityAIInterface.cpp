/*
 * In the early variant, passes the end of a talk to the entity's message handler; without an
 * entity or handler, nothing happens.
 */
#include "SceneEntityAIInterface.h"

#if defined(QUIMBLES_VARIANT_EARLY)
#include "SceneEntity.h"
#include "SceneEntityMessageHandler.h"
#endif

SceneEntityAIInterface::~SceneEntityAIInterface() {}

#if defined(QUIMBLES_VARIANT_EARLY)
void SceneEntityAIInterface::sendEndTalkMessage() {
  if (!m_pSceneEntity) return;
  if (SceneEntityMessageHandler* handler = m_pSceneEntity->getMessageHandler()) handler->onEndTalk();
}
#endif
