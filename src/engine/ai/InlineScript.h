// InlineScript: the base of the per-character talk scripts of the oldest
// build.
//
// A script is a message receiver installed on one character
// (SceneEntity::installInlineScript). The character's message handler
// forwards the start of a talk (onBeginTalk: talking, and the talker
// remembered), the frame update (evolve: one step of evolveTalk while
// talking) and the end of a talk to it. The script itself ends its talk:
// its conversation machine clears m_bTalking in its closing step. The act
// and the step of the conversation persist between talks, so a talk goes on
// where the previous one left off.
//
// Ownership: the script owns its SceneEntityAIInterface (its link to the
// character); the InlineScriptManager owns the script; the character only
// points to it. Main thread only.
#pragma once
#include <cstdint>

#include "AIMessageInterface.h"

class SceneEntityAIInterface;

class InlineScript : public AIMessageInterface {
 public:
  InlineScript()
      : m_pEntityInterface(nullptr), m_bTalking(0), m_pTalker(nullptr), m_TalkStage(1), m_TalkAct(1) {}
  // Deletes the entity interface, after taking itself off the entity that
  // holds it.
  ~InlineScript() override;

  // Keeps the interface (the script then owns it); true.
  bool attachSceneEntityAIInterface(SceneEntityAIInterface* aiInterface);
  // Talking, with this talker; the act and step stay as they are.
  void onBeginTalk(SceneEntity* talker) override;
  void onEndTalk() override {}

  // evolveTalk while talking; the timer is not used.
  virtual void evolve(const GameTimer& timer);
  // One step of the conversation; nothing here.
  virtual void evolveTalk() {}
  // Once, right after installation; nothing here.
  virtual void initialize() {}

  // The entity is going away. As the talker it is forgotten; as the
  // script's own character the script loses its link, and a talk it was in
  // ends on its side (idle, back at step 1 of its act), so that the talks
  // of the other characters are not blocked by it.
  void forgetEntity(const SceneEntity* entity);

  bool isTalking() const { return m_bTalking != 0; }
  SceneEntity* getTalker() const { return m_pTalker; }
  uint32_t getTalkStage() const { return m_TalkStage; }
  uint32_t getTalkAct() const { return m_TalkAct; }
  SceneEntityAIInterface* getEntityInterface() const { return m_pEntityInterface; }

 protected:
  SceneEntityAIInterface* m_pEntityInterface;
  uint8_t m_bTalking;
  SceneEntity* m_pTalker;
  uint32_t m_TalkStage;
  uint32_t m_TalkAct;
};
