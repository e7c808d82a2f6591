/*
 * Keeps the installed talk scripts in one list, deletes them on request and passes on the news
 * that an entity is going away. The manager is made on first use.
 */
#include "InlineScriptManager.h"

#include "InlineScript.h"
#include "SRBMemory.h"

InlineScriptManager* InlineScriptManager::m_pInstance = nullptr;
InlineScriptManager::TalkCutShortHandler InlineScriptManager::m_pTalkCutShort = nullptr;

InlineScriptManager* InlineScriptManager::instance() {
  if (!m_pInstance) m_pInstance = SRB_NEW InlineScriptManager();
  return m_pInstance;
}

bool InlineScriptManager::killInstance() {
  if (!m_pInstance) return false;
  delete m_pInstance;
  m_pInstance = nullptr;
  return true;
}

void InlineScriptManager::addScript(InlineScript* script) {
  ZSListIterator<InlineScript*> it(m_ScriptList);
  it.insertItem(script);
}

void InlineScriptManager::deleteAllScripts() {
  // A script leaves the list before it is deleted, so the list never holds a dead pointer.
  while (!m_ScriptList.isEmpty()) {
    InlineScript* script = nullptr;
    if (!m_ScriptList.removeFromHead(&script)) break;
    delete script;
  }
}

void InlineScriptManager::forgetEntity(const SceneEntity* entity) {
  for (ZSListIterator<InlineScript*> it(m_ScriptList); !it.isDone(); it.next()) {
    InlineScript* script = it.currentItem();
    if (!script) continue;
    const bool wasTalking = script->isTalking();
    script->forgetEntity(entity);
    // Comparing before and after reports only a talk that this very call ended. The talker passed
    // on may be null.
    if (wasTalking && !script->isTalking() && m_pTalkCutShort) m_pTalkCutShort(script->getTalker(), entity);
  }
}
