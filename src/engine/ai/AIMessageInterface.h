// AIMessageInterface: the receiver of the messages that drive an entity's
// behaviour in the older builds: one virtual handler per message, each of
// which does nothing here, so that a receiver overrides only what it cares
// for. Its receivers are the entity's message handler
// (SceneEntityMessageHandler), the talk scripts (InlineScript) and the named
// state machines (FiniteStateMachine).
//
// The slot order is fixed (0 the destructor, 1 to 17 below in this order);
// receivers add their own operations after slot 17. Main thread only.
#pragma once

class GameTimer;
class SceneEntity;

class AIMessageInterface {
 public:
  AIMessageInterface() {}
  virtual ~AIMessageInterface() {}
  AIMessageInterface(const AIMessageInterface&) = delete;
  AIMessageInterface& operator=(const AIMessageInterface&) = delete;

  virtual void onDeflectStick() {}
  virtual void onEndDeflectStick() {}
  virtual void onJumpPressed() {}
  virtual void onInteractPressed() {}
  virtual void onBeginAnimation() {}
  virtual void onEndAnimation() {}
  virtual void onReachWayPoint() {}
  virtual void onReachPathEnd() {}
  virtual void onObstruction() {}
  virtual void onBeginFall() {}
  virtual void onSight() {}
  virtual void onHear() {}
  virtual void onHitWall(float) {}
  virtual void onHitWallWhilstAirborne(float) {}
  // The talker is the entity that talks to the receiver's entity.
  virtual void onBeginTalk(SceneEntity*) {}
  virtual void onEndTalk() {}
  virtual void onEvolve(const GameTimer&) {}
};
