// QuimblesFlyingText: one of the ten lines of text drifting across the
// title screen's background.
//
// A line starts at a random x (0 .. 639 - its width at scale 0.25 in the
// big font, the width counted as at most 600) and drifts at 3.0 .. 8.9
// units per 1/60 s, leftwards when it starts right of the centre; it
// restarts once it has left the screen. Its opacity climbs by 1 per 1/60 s
// to 100, then swings between 100 and 40. It is drawn in white in its row
// (y = 200 + 14 x its index), scale 0.25, far back (depth 0.98), its alpha
// 0.01 x opacity x the background's activity.
//
// Random numbers come from the program's one sequence (ZRandInt), so the
// run's seed fixes the lines.
//
// Main thread only.
#pragma once
#include "ZVec3.h"

class QuimblesFlyingText {
 public:
  static constexpr int kTextSize = 64;
  static constexpr float kScale = 0.25f;

  // Direction +1, no text; Reset (for the empty text), then a random
  // opacity 0 .. 99.
  QuimblesFlyingText();
  virtual ~QuimblesFlyingText();
  QuimblesFlyingText(const QuimblesFlyingText&) = delete;
  QuimblesFlyingText& operator=(const QuimblesFlyingText&) = delete;

  // Copies at most 63 characters.
  void setText(const char* text);
  // Opacity 0 rising; a new start position and speed (see above).
  void Reset();
  // One frame of drift and opacity; true.
  bool Step();
#if defined(QUIMBLES_VARIANT_LATE2)
  // Draws the line in row `index` at alpha = its opacity (whole units).
  void Render(int index);
#else
  // Draws the line in row `index` at the background's activity.
  void Render(int index, float activity);
#endif

  const char* get_Text() const { return m_pText; }
  const ZVec3& get_Position() const { return m_Position; }
  const ZVec3& get_Vel() const { return m_Vel; }
  float get_Opacity() const { return m_Opacity; }
  float get_OpacityDir() const { return m_OpacityDir; }

 private:
  // The line's width at its scale in the big font (0 without fonts).
  int textWidth() const;

  char m_pText[kTextSize];
  ZVec3 m_Position;
  float m_Opacity;
  ZVec3 m_Vel;
  float m_OpacityDir;
};
