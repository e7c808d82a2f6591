// HUDScreenDefinition: the base of every 2-D HUD screen element (the speech
// box and its plate and text).
//
// An element keeps an activity in percent (0 gone, 100 fully there) and a
// fade direction (+1 appearing, -1 vanishing, 0 still; subclasses read it as
// a rate). Width, height and lower-left position are shared by all such
// elements (one copy each, class-wide).
//
// HUD screen units: a virtual screen 640 wide and 480 high, x to the right
// and y upward; hudDeviceX/hudDeviceY turn a length in those units into the
// 2-D device's units (g_winBBox: x * w / 640, y * h / 480).
//
// Main thread only.
#pragma once
#include <cstdint>

#include "ZColor.h"
#include "ZVec2.h"
#include "rwtypes.h"

// Screen units to the 2-D device's units (lengths, no offset).
float hudDeviceX(float u);
float hudDeviceY(float v);
// A float colour or alpha value converted to an unsigned integer and cut to
// a byte (its low eight bits). Values below 0, NaN and values beyond the
// unsigned range, whose conversion the language leaves undefined, give 0.
uint8_t hudByte(float value);
RwRGBA hudRGBA(const ZColor& colour);
// The RenderWare layer's 2-D scene (scene 1): its camera's depth at the
// fraction f of the clip range (near + f * (far - near)); false, and nothing
// set, without a camera or a 2-D brush.
bool hudSet2dLayerDepth(float fraction);

class HUDScreenDefinition {
 public:
  static constexpr float kDefaultWidth = 500.0f;
  static constexpr float kDefaultHigh = 110.0f;

  // Shared by all elements: width and height in screen units, lower-left
  // corner.
  static float m_Width;
  static float m_High;
  static ZVec2 m_Position;

  // Activity 0, fade direction 0.
  HUDScreenDefinition();
  virtual ~HUDScreenDefinition();

  // Activity 100 or more.
  virtual bool is_OnScreen();
  // False when w equals the shared width; else stores it and answers true.
  virtual bool setWidth(float w);
  virtual bool setHigh(float h);
  virtual void Step();
  virtual void Render();
  // Fade direction +1 when on, -1 when off.
  virtual void Show(bool on);
  virtual void Reset();

  // Activity above 0.
  bool is_Active() const { return m_Activity > 0.0f; }
  float get_Activity() const { return m_Activity; }
  float get_FadeDir() const { return m_FadeDir; }

  static void set_Position(float x, float y) { m_Position.set(x, y); }
  static ZVec2 get_Position() { return m_Position; }

  // Tests: the shared values back to their start (500, 110, (0, 0)).
  static void resetClassStateForTest();

  // Test support (tests/support/HudState.h) reads and puts back this object's
  // members, so that a test or fuzz target can start every case from the same HUD.
  friend class HudState;

 protected:
  float m_Activity;
  float m_FadeDir;
};
