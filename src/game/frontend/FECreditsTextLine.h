// FECreditsTextLine: one line of the scrolling credits, an object the
// credits menu uses again and again.
//
// A line holds at most 128 characters, a position (x the centre the menu
// uses, y the height it prints at, screen units with y up), an activity
// (0 hidden .. 100 shown) and the activity's change per step (+10 fading
// in, -10 fading out, 0 at rest).
//
// feedLine takes the next line from a text that ends with a NUL byte (the
// credits reader puts four after the data): a '~' or a NUL where the line
// would start ends the credits (null, the object untouched); otherwise the
// characters up to a CR, an LF, a NUL or the 128th are copied, the line
// starts fading in at (350, 144), and after it at most two CR or LF bytes,
// in any mix, are passed over. So CR LF ends a line, CR LF CR LF gives one
// empty line, LF LF none; a longer line goes on in the next one.
//
// States (getState): 0 free (activity 0 or less); else 1 below y 167, 2 from
// 167 to below 415, 3 from 415 up.
//
// Main thread only.
#pragma once
#include "ZVec2.h"

class FECreditsTextLine {
 public:
  static constexpr int kMaxLength = 128;
  // Where a fed line starts and where the next may follow it.
  static constexpr float kFeedX = 350.0f;
  static constexpr float kFeedY = 144.0f;
  static constexpr float kFollowY = 167.0f;
  static constexpr float kAboveY = 415.0f;
  // Above this height a line fades out.
  static constexpr float kFadeOutY = 394.0f;
  static constexpr float kFadeStep = 10.0f;

  // Empty text, position (0, 0), activity 0, at rest.
  FECreditsTextLine();
  virtual ~FECreditsTextLine();

  // Fills the line from `p` (see above); the position after the line and
  // its separators, or null at the end of the credits.
  const char* feedLine(const char* p);
#if defined(QUIMBLES_VARIANT_LATE2)
  // As below, the line moving by exactly 1 a step.
  void Step();
#else
  // The activity moves by its direction (held within 0..100, coming to rest
  // at either end), the line rises by dy, and above 394 starts fading out.
  void Step(float dy);
#endif
  int getState() const;
  // Activity 0, empty text, at rest.
  void reset();
  // A non-empty line, centred on x 350 in the big font at scales 0.17 x
  // 0.22, white at the activity's alpha, depth 0.2.
  void Render();

  const char* get_Text() const { return m_cLineToPrint; }
  const ZVec2& get_Position() const { return m_vPosition; }
  float get_Activity() const { return m_fActivity; }
  float get_ActivityDir() const { return m_fActivityDir; }

 private:
  char m_cLineToPrint[kMaxLength + 1];
  ZVec2 m_vPosition;
  float m_fActivity;
  float m_fActivityDir;
};
