// The game's facial animation resource: a FacialAnimation whose key frames
// are the kit's delta-morph animation (RpDMorphAnimation). Empty name and no
// key frames until the level package reader fills it.
#pragma once
#include "Animation.h"

class RWFacialAnimation : public FacialAnimation {
 public:
  RWFacialAnimation() {}
};
