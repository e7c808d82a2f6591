/*
 * Passes talk and frame messages on to the entity's script and state machine, and does nothing
 * while no entity is set.
 */
#include "SceneEntityMessageHandler.h"

#include "FiniteStateMachine.h"
#include "InlineScript.h"
#include "SRBGameMode.h"
#include "SceneEntity.h"

void SceneEntityMessageHandler::onBeginTalk(SceneEntity* talker) {
  if (!m_pEntity) return;
  m_pEntity->setBit(kTalkBit, true);
  SRBGameMode::setToStoryCameraTakeover();
  if (InlineScript* script = m_pEntity->getInlineScript())
    script->onBeginTalk(talker);
  else
    SRBGameMode::setToNormal();
}

void SceneEntityMessageHandler::onEndTalk() {
  if (!m_pEntity) return;
  m_pEntity->setBit(kTalkBit, false);
  if (InlineScript* script = m_pEntity->getInlineScript()) script->onEndTalk();
  // The machine hears of the end after the script, and the mode is set last, so normal mode holds
  // whatever either of them did to it.
  if (FiniteStateMachine* machine = m_pEntity->getFSM()) machine->onEndTalk();
  SRBGameMode::setToNormal();
}

void SceneEntityMessageHandler::onEvolve(const GameTimer& timer) {
  if (!m_pEntity) return;
  if (InlineScript* script = m_pEntity->getInlineScript()) script->evolve(timer);
}
