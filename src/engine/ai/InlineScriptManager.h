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
  // A script whose talk ends because its character is the entity going
  // away is reported to the cut-short handler, with its talker, so that the
  // game closes the speech box and hands the cameras back.
  void forgetEntity(const SceneEntity* entity);

  // The game's answer to a talk cut short: (talker, the entity going away).
  // Called from inside that entity's destructor: it may compare the pointer
  // but must never read through it. Null: nothing is reported.
  typedef void (*TalkCutShortHandler)(SceneEntity* talker, const SceneEntity* gone);
  static void setTalkCutShortHandler(TalkCutShortHandler handler) { m_pTalkCutShort = handler; }

  const ZSList<InlineScript*>& getScriptList() const { return m_ScriptList; }

 private:
  static InlineScriptManager* m_pInstance;
  static TalkCutShortHandler m_pTalkCutShort;
  ZSList<InlineScript*> m_ScriptList;
};
