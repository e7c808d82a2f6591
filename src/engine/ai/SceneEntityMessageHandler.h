// SceneEntityMessageHandler: the message hub every scene entity of the
// older builds owns (made by the entity's constructor, deleted by its
// destructor).
//
// It forwards the frame update and the start and end of a talk to the talk
// script installed on its entity, the end of a talk to the entity's state
// machine, marks the entity as being in a talk (property bit 0x2000 from
// onBeginTalk to onEndTalk) and switches the global game mode between
// story-camera takeover (2) and normal (0). It keeps no state besides its
// entity, and never owns the entity, the script or the machine.
//
// Main thread only.
#pragma once
#include <cstdint>

#include "AIMessageInterface.h"

class SceneEntityMessageHandler : public AIMessageInterface {
 public:
  // The entity's property bit that marks a talk.
  static constexpr uint32_t kTalkBit = 0x2000;

  SceneEntityMessageHandler() : m_pEntity(nullptr) {}
  ~SceneEntityMessageHandler() override {}

  void setSceneEntity(SceneEntity* entity) { m_pEntity = entity; }
  SceneEntity* getSceneEntity() const { return m_pEntity; }

  // Sets the talk bit and the story-camera mode, then hands the talker to
  // the entity's script; without a script the mode goes back to normal at
  // once (the bit stays until onEndTalk).
  void onBeginTalk(SceneEntity* talker) override;
  // Clears the talk bit, tells the script and the state machine, normal
  // mode.
  void onEndTalk() override;
  // The script's frame update, when the entity has a script.
  void onEvolve(const GameTimer& timer) override;

 private:
  SceneEntity* m_pEntity;
};
