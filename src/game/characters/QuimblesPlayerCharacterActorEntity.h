// QuimblesPlayerCharacterActorEntity: the character the player controls,
// the entity named "torvo" on the model "torvo". The game's factory makes
// it for the PLAYER record.
//
// initialize: the RenderWare character, then, when the package gave the
// model no entity collision, a body of spheres (R = 90): a root sphere at
// (0, 25, 0) (its radius 145, set after the children) holding seven
// children in this order: four feet of 13.5 at (+-22.5, -76.5, +-22.5) in
// the order (+,+), (+,-), (-,-), (-,+) with a torso pair of 63 at (0, 27, 0)
// and (0, -27, 0) after the third, and a head of 58.5 at (0, 76.5, 35);
// the root follows the entity. It moves physically (bit 0x2000) and is
// always drawn in the level's transparent pass (the alpha property).
//
// Each frame (once): the RenderWare character's step; in development
// builds, the second pad's debug free move (a DualShock with L1 held: the
// left stick moves it sideways and up or down, the right stick's y along
// its forward vector, 10 units per full tilt; an axis counts outside 0.4 to
// 0.6; any that counts zeroes the velocity, lets the zone check its portals
// and ends the step); gravity (the vertical velocity loses 0.95 per frame
// when gravity applies); each velocity component held to -20 .. 20.
//
// render draws nothing, shadow included, while the follow camera is in
// first-person mode (StandardCamera::getCameraMode 2) and the current
// camera is the default one.
//
// The oldest build's initialize also gives the player the shared state
// machine "torvo" (FiniteStateDictionary, table hardFSM), which hears the end
// of every talk. Main thread only.
#pragma once
#include "RWCharacterActorEntity.h"

// The player's controller: an object without state.
class QuimblesCharacterController {
 public:
  QuimblesCharacterController() {}
  ~QuimblesCharacterController() {}
};

class QuimblesPlayerCharacterActorEntity : public RWCharacterActorEntity {
 public:
  // The sphere body's scale.
  static constexpr float kR = 90.0f;

  // The base's defaults; velocity zero.
  QuimblesPlayerCharacterActorEntity();
  ~QuimblesPlayerCharacterActorEntity() override;

  bool render() override;
  bool evolve(const GameTimer& timer) override;
  bool initialize() override;
  bool destroy() override;
  bool activate() override;
  bool deactivate() override;

#if defined(QUIMBLES_OLDER)
  // Once a frame from the game's step; always true. When the settings' Use
  // button has just gone down on the first pad and no talk script is in a
  // talk, the nearest character within kTalkDistance that has a script is
  // sent onBeginTalk with the player as talker (only the oldest build has
  // scripts, so the older one starts no talk).
  bool checkInteractStatus();
  static constexpr float kTalkDistance = 200.0f;

  // The character's collision step, then, for a move that resolved his
  // collision, the program's line of it: "Torvo moved to (x, y, z)
  // m_bCollisionResult r collisionsInList n" (position to three places,
  // the collision result 0 or 1, the candidate polygons of the move), for
  // following a walk frame by frame in the log.
  bool evolveCollision(const GameTimer& timer) override;
#endif

 protected:
  // The debug free move on the second pad; true when it moved the player
  // (the rest of the step is then skipped).
  bool debugFreeMove();

  QuimblesCharacterController m_QuimblesCharacterController;
};
