// FEControllerButtonDscr: one label of the controller screen's pad picture:
// a plate "controller_key" (178 x 41) at the label's lower-left corner, the
// action the control has in the preset in force, and a thin white line from
// the plate's edge to the control.
//
// Key slots (the control each label stands for): 0 L1, 1 R1, 2 TRIANGLE,
// 3 SQUARE, 4 CIRCLE, 5 X, 6 the right stick, 7 the left stick. The text is
// read from a fixed table of three presets x eight slots at every draw, so a
// change of preset relabels the picture in the same frame; a preset outside
// 0..2 (a saved game may carry one) shows the row of preset 0, the layout
// the settings apply for it.
//
// The line (setSpline) starts where the plate faces its control: on the
// plate's left edge (x + 5, y + 20) when the label stands to the right of
// the control, else near the middle of its lower edge (x + 90, y + 5) when
// it stands above, else of its upper edge (x + 90, y + 35). It is kept as a
// path in device units (the screen's 640 x 480 scaled to the 2-D device box,
// without its origin) and stroked in opaque white, width 0.01, just behind
// the label's depth (1.01 x z).
//
// The text: the big font at scale 0.19 x 0.28, at (x + 25, y + 13), grey
// (175, 175, 175), depth 0.8 x z.
//
// Owns its plate and its path. Main thread only.
#pragma once
#include "ZVec2.h"
#include "ZVec3.h"

class FESprite;
struct Rt2dPath;

class FEControllerButtonDscr {
 public:
  static constexpr int kNumKeys = 8;
  static constexpr int kNumPresets = 3;
  static constexpr int kTextSize = 16;
  // The action labels, by preset and key slot.
  static const char kLabels[kNumPresets][kNumKeys][kTextSize];

  // Position (0, 0, 0.5), line ends (0, 0), key slot 0, no path or plate.
  FEControllerButtonDscr();
  // Destroys the path, deletes the plate.
  virtual ~FEControllerButtonDscr();
  FEControllerButtonDscr(const FEControllerButtonDscr&) = delete;
  FEControllerButtonDscr& operator=(const FEControllerButtonDscr&) = delete;

  // The plate's step.
  virtual void Step();
  // The plate, the line (when there is a path), the text.
  virtual void Render();

  // The line when there is none yet, then the plate.
  void initialize();
  // (Re)makes the line from the position and the line's end (see above).
  void setSpline();
  void renderSpline();

  void set_Position(const ZVec3& position) { m_Position = position; }
  void set_ConnectionEnd(const ZVec2& end) { m_ConnectionEnd = end; }
  void set_iKeyID(int key) { m_iKeyID = key; }
  const ZVec3& get_Position() const { return m_Position; }
  const ZVec2& get_ConnectionStart() const { return m_ConnectionStart; }
  const ZVec2& get_ConnectionEnd() const { return m_ConnectionEnd; }
  int get_iKeyID() const { return m_iKeyID; }
  FESprite* get_PadImage() const { return m_pPadImage; }
  Rt2dPath* get_Spline() const { return m_pSpline; }
  // The text shown for the preset in force.
  const char* get_Text() const;

 private:
  ZVec2 m_ConnectionStart;
  ZVec2 m_ConnectionEnd;
  ZVec3 m_Position;
  int m_iKeyID;
  Rt2dPath* m_pSpline;
  FESprite* m_pPadImage;
};
