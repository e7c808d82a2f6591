#include "InlineScriptManager.h"

#include "InlineScript.h"
#include "SRBMemory.h"

InlineScriptManager* InlineScriptManager::m_pInstance = nullptr;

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
  while (!m_ScriptList.isEmpty()) {
    InlineScript* script = nullptr;
    if (!m_ScriptList.removeFromHead(&script)) break;
    delete script;
  }
}

void InlineScriptManager::forgetEntity(const SceneEntity* entity) {
  for (ZSListIterator<InlineScript*> it(m_ScriptList); !it.isDone(); it.next())
    if (InlineScript* script = it.currentItem()) script->forgetEntity(entity);
}
