// FEAnimatedSprite: a sprite that cycles through numbered texture frames.
//
// Frame i of base name "spark" is the texture "spark<i>", looked up in the
// front end's dictionary (slot 1, whatever the sprite's slot says) and read
// from "fetexts/" when absent (then filed in slot 1). Its mask: none for a
// null alpha name; one shared mask "<alpha>_alpha" when the alpha name starts
// with '_'; otherwise "<alpha><i>_alpha" per frame.
//
// Advance (Step, once a frame): the velocity moves the sprite, then every
// (60 / fps) updates (integer division: 15 fps every 4th, 7 fps every 8th)
// the frame moves by the direction:
//   mode 0  ping-pong: the direction turns at the last frame and at 0
//   mode 1  loop: past the last frame back to 0
//   mode 2  hold the last frame; each later advance restarts at 0 with a
//           chance of 1 in the random factor (ZRandInt, so the run's seed
//           fixes it)
//   other   the frame just moves
// A frame rate is kept within 1..60 and the random factor at least 1 (the
// setters clamp); a sprite without frames draws nothing, and a frame number
// outside the loaded frames draws nothing either.
//
// The textures belong to the dictionary; the sprite keeps only its array
// (and gives back the references reads handed it).
//
// Main thread only.
#pragma once
#include "FESprite.h"

class FEAnimatedSprite : public FESprite {
 public:
  // Advances counted before the counter starts again at 0.
  static constexpr int kCounterWrap = 100000;

  // Base defaults; mode 0, 15 fps, frame 0, direction 1, no frames, random
  // factor 1, counter 0.
  FEAnimatedSprite();
  // Frees the frame array.
  ~FEAnimatedSprite() override;

  void Render() override;
  bool Step() override;
  // Allocates the frame array and loads frames 0 .. frames - 1 (setTexture),
  // then ShapeReset. With no frames: nothing at all.
  void initialize(const char* baseName, const char* alphaName) override;
  // Loads one frame (see above); nothing when that entry is set already or
  // the frame is outside the array.
  void setTexture(const char* baseName, int frame, const char* alphaName);

  void set_iFPS(int fps) { m_iFPS = fps < 1 ? 1 : fps > 60 ? 60 : fps; }
  void set_iNumFrames(int frames) { m_iNumFrames = frames < 0 ? 0 : frames; }
  void set_iCurDir(int dir) { m_iCurDir = dir; }
  void set_iAnimarionMode(int mode) { m_iAnimarionMode = mode; }
  void set_iRandFactor(int factor) { m_iRandFactor = factor < 1 ? 1 : factor; }
  int get_iFPS() const { return m_iFPS; }
  int get_iCurFrame() const { return m_iCurFrame; }
  int get_iCurDir() const { return m_iCurDir; }
  int get_iNumFrames() const { return m_iNumFrames; }
  int get_iFramesCounter() const { return m_iFramesCounter; }
  RwTexture* get_FrameTexture(int frame) const;

 private:
  void releaseFrames();

  int m_iAnimarionMode;
  int m_iFPS;
  int m_iCurFrame;
  int m_iCurDir;
  int m_iNumFrames;
  int m_iRandFactor;
  RwTexture** m_pTextures;
  int m_iFramesCounter;
  // The array's length, and which frames came from a read (whose reference
  // the sprite gives back).
  int m_iFramesAllocated;
  bool* m_pHeldReferences;
};
