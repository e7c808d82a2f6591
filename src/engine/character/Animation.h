// Animation resources: named handles on key-frame data.
//
// The level package reader builds one per skeletal or facial animation of
// the level, names it with the record's name and stores the key frames it
// decoded; characters look them up by name and hand them to their
// animators. An animation never owns its key frames: whoever made them
// frees them (the package reader, at the end of the level).
//
//   Animation            the name (always lower case)
//   SkeletonAnimation    + a skin animation (the kit's RpSkinAnim)
//   FacialAnimation      + a delta-morph animation (RpDMorphAnimation)
//
// The RenderWare-bound kinds (RWSkeletonAnimation, RWFacialAnimation) are
// the game's and add nothing.
//
// Main thread only.
#pragma once
#include "ZString.h"

class Animation {
 public:
  Animation() {}
  // Virtual, so that deleting a kind through Animation* runs its own
  // destructor; frees the name only.
  virtual ~Animation();
  Animation(const Animation&) = delete;
  Animation& operator=(const Animation&) = delete;

  // Stores a lower-cased copy of the name; true.
  virtual bool setName(const ZString& name);
  const ZGString& getName() const { return m_resourceName; }

 protected:
  ZGString m_resourceName;
};

class SkeletonAnimation : public Animation {
 public:
  void setpKeyFrames(void* keyFrames) { m_pKeyFrames = keyFrames; }
  void* getpKeyFrames() const { return m_pKeyFrames; }

 protected:
  void* m_pKeyFrames = nullptr;  // RpSkinAnim*
};

class FacialAnimation : public Animation {
 public:
  void setpKeyFrames(void* keyFrames) { m_pKeyFrames = keyFrames; }
  void* getpKeyFrames() const { return m_pKeyFrames; }

 protected:
  void* m_pKeyFrames = nullptr;  // RpDMorphAnimation*
};
