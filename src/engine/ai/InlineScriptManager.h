// InlineScriptManager: the registry that owns every installed talk script
// of the oldest build, the last installed at the head.
//
// The level's installation step adds the scripts (InstallInlineScripts);
// the game's end deletes them all (deleteAllScripts) and then the manager
// (killInstance). Main thread only.
#pragma once

#include "ZSList.h"

class InlineScript;
class SceneEntity;

class InlineScriptManager {
 public:
  static InlineScriptManager* instance();
  // Destroys the manager (not its scripts); false when there is none.
  static bool killInstance();
  static InlineScriptManager* existingInstance() { return m_pInstance; }

  InlineScriptManager() {}
  // Empties the list; the scripts are not deleted.
  ~InlineScriptManager() {}
  InlineScriptManager(const InlineScriptManager&) = delete;
  InlineScriptManager& operator=(const InlineScriptManager&) = delete;

  void addScript(InlineScript* script);
  // Removes every script from the head and deletes it.
  void deleteAllScripts();
  // Every script forgets the entity (SceneEntity's destructor calls this).
  void forgetEntity(const SceneEntity* entity);

  const ZSList<InlineScript*>& getScriptList() const { return m_ScriptList; }

 private:
  static InlineScriptManager* m_pInstance;
  ZSList<InlineScript*> m_ScriptList;
};
