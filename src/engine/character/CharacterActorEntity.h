// CharacterActorEntity: a character of the level, as the speech player sees
// it so far: something whose mouth plays a named lip-sync animation at a
// strength. The base does nothing; the game's characters look the animation
// up and play it. The character issue completes this class in place (its
// scene-entity base, animation and the rest).
#pragma once
#include "ZGString.h"

class CharacterActorEntity {
 public:
  virtual ~CharacterActorEntity() {}
  // Plays the named facial animation as lip sync at strength (the marker's
  // value).
  virtual void setLipSyncAnimation(ZGString name, int strength) {
    (void)name;
    (void)strength;
  }
};
