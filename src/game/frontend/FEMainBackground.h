// FEMainBackground: the background of the older builds' front-end menus:
// the monitor picture over the window box, or a dark blue gradient over the
// whole screen.
//
// The picture shows while the debug switch BGR_ShowBGR is on, as a
// rectangle of the window box g_winBBox scaled about its centre by
// bgr_picture_scale_x and _y, in white; otherwise the device's whole clip
// area is filled with a gradient from (5, 5, 40) at the bottom to
// (30, 30, 155) at the top. Both are drawn right in front of the far plane
// of the 2-D scene's camera (far - 0.0001 x (far - near)), with the 2-D
// transform set to identity for the drawing. Render draws whenever it is
// called, whatever the activity; Show and onScreen are the base's.
//
// The picture ("Monitor" with the mask "MonitorX"; "MainMenu" without a
// mask in the oldest build) is looked up once per run, by the first
// background made: in the front end's dictionary (slot 1), else read from
// "textures/" (linear filter, wrap addressing) and added to that
// dictionary when it exists. All backgrounds share it; it is never
// released. Without a picture the rectangle is filled untextured.
//
// Main thread only.
#pragma once
#include "FEBackground.h"

struct RwTexture;

class FEMainBackground : public FEBackground {
 public:
  // The picture's name and mask (null: none).
  static const char* const kPictureName;
  static const char* const kPictureMask;

  // The shared picture looked up when it is not yet.
  FEMainBackground();
  ~FEMainBackground() override;

  void Render() override;
  // Nothing; 0.
  int Step(int& word) override;

  // The shared picture, or null.
  static RwTexture* get_Texture();
  // TEST ONLY: lets go of the shared picture (a dictionary holding it keeps
  // it), so that the next background looks it up again.
  static void forgetTextureForTest();
};
static_assert(sizeof(FEMainBackground) == 16, "FEMainBackground adds no fields to FEBackground");
