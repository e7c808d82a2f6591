// FE_InterfaceElement: the base of the title screen's elements.
//
// An element has an activity from 0 (not shown) to 100 (fully faded in) and
// a fade direction in activity units per 1/60 s (positive fades in,
// negative out, 0 still). The title screen gives each element its direction
// in turn and watches the activities; the element's update advances it,
// Render draws it and reset puts it back to the start.
//
// The base draws and updates nothing. Its standard fade step, which most
// elements use: activity += direction x k (the frame factor,
// TitleElementSupport.h); a direction that carries the activity past 100
// (fading in) or below 0 (fading out) stops there, the direction back to 0.
//
// Main thread only.
#pragma once

class FE_InterfaceElement {
 public:
  // Activity 0, direction 0.
  FE_InterfaceElement();
  virtual ~FE_InterfaceElement();
  FE_InterfaceElement(const FE_InterfaceElement&) = delete;
  FE_InterfaceElement& operator=(const FE_InterfaceElement&) = delete;

  // Nothing.
  virtual void update();
  virtual void Render();
  // Activity 100 or more.
  virtual bool onScreen();
  // Nothing.
  virtual void reset();
  virtual float get_Activity();
  virtual float get_FadeDirection();
  virtual void set_FadeDirection(float direction);

 protected:
  // The standard fade step (see above).
  void fadeStep();

  float m_Activity;
  float m_FadeDirection;
};
