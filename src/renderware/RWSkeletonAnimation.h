// The game's skeletal animation resource: a SkeletonAnimation whose key
// frames are the kit's skin animation record (RpSkinAnim). Empty name and no
// key frames until the level package reader fills it.
#pragma once
#include "Animation.h"

class RWSkeletonAnimation : public SkeletonAnimation {
 public:
  RWSkeletonAnimation() {}
};
