// QuimblesLogo: the title screen's logo drawn from vector shapes: a blue
// letter shape (a 13-point polygon), a black ring around it, and an eye
// whose upper lid opens once the logo is in.
//
// Fading in (direction positive) the shape's activity rises by direction x
// k to 100; then the eye opens by 3 x direction x k to 100, rebuilding its
// opening at each update, and the direction stops. Fading out (direction 0
// or negative) the eye closes first (rebuilt at every update while it is
// open, also when still), then the activity falls; at 0 the direction
// stops.
//
// Drawing (only with the 2-D scene's camera and brush), around the point
// (bw / 2, bh x "logo_test_trans") of the 2-D window's box, near the front:
// during the first half of the activity the letter shape fades in while it
// shrinks from 2.34 to its scale s = 0.1 x "Q scale" (0.34); during the
// second half the ring fades in while it shrinks from "circle scale" + 2 to
// "circle scale" (0.75) and its two strokes thin; at full activity the black
// eyeball shows through the transparent eye opening, which the letter shape
// leaves uncovered because the layers behind and in front of it are chosen
// so (eyeball deepest, opening nearest).
//
// Owns its four paths. Main thread only.
#pragma once
#include "FE_InterfaceElement.h"

struct Rt2dPath;

// Tuning values (debug menu lines of the same names).
extern float logo_test_trans;  // "logo_test_trans": the logo's height as a fraction of bh (0.62)
extern float circle_scale;     // "circle scale": the ring's final scale (0.75)
extern float Q_scale;          // "Q scale": ten times the letter shape's final scale (3.4)

class QuimblesLogo : public FE_InterfaceElement {
 public:
  QuimblesLogo();
  ~QuimblesLogo() override;

  void update() override;
  void Render() override;
  // Activity 0, direction 0, eye closed (and rebuilt).
  void reset() override;

  // Rebuilds the eye opening from the eye's activity: the lower lid fixed,
  // the upper lid's control points at 0.05 - 0.09 + 0.0018 x eye (-0.04
  // closed, 0.14 open).
  void ResetEye();
  float get_EyeActivity() const { return m_EyeActivity; }
  Rt2dPath* get_Eye() const { return m_pEye; }

 private:
  Rt2dPath* m_pQLogo;
  Rt2dPath* m_pSmallCircle;
  Rt2dPath* m_pEye;
  float m_EyeActivity;
  Rt2dPath* m_pEyeBall;
};
