// QuimblesPlayerCharacterActorEntity: the character the player controls
// (the entity named "torvo"). The game's factory makes it for the PLAYER
// record.
//
// This class holds the player's fields and its starting velocity; its body
// of spheres, gravity, velocity limit and first-person drawing (initialize,
// evolve, render, ...) belong to the player's own issue. Main thread only.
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
  // The base's defaults; velocity zero.
  QuimblesPlayerCharacterActorEntity();
  ~QuimblesPlayerCharacterActorEntity() override;

 protected:
  QuimblesCharacterController m_QuimblesCharacterController;
};
