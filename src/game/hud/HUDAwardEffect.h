// HUDAwardEffect: the award's name swelling and fading three times in quick
// succession, centred on the screen point (320, 400), in the big 2-D font.
//
// Up to four awards queue; entry 0 is shown for 50 steps (activity +2 a
// step), then the next one moves up. Each step's drawing has three echoes
// 12 activity units apart; echo k at v = 3.33 x (activity - 12 k), drawn
// while 0 <= v <= 100, at size 0.3 + 0.002 v with alpha 255 - 2.55 v.
//
// Main thread only; Render runs inside the HUD's 2-D pass.
#pragma once

class HUDAwardEffect {
 public:
  static constexpr int kQueueLength = 4;
  static constexpr int kTextSize = 32;
  static constexpr int kNumKinds = 6;

  // The text of an award kind (0 "TOP SCARER" to 5 "CHECKPOINT"); null for
  // another kind.
  static const char* awardText(int award_type);

  // Activity 0, every entry empty.
  HUDAwardEffect();
  virtual ~HUDAwardEffect();

  // Queues the kind's text in the first empty entry. An unknown kind prints
  // "ERROR: Unknown award id! %d\n", a full queue "ERROR: Award buffer
  // overflow! %d\n"; neither queues anything.
  void startAward(int award_type);
  // Advances the award being shown; once per frame.
  void Step();
  // Draws the award being shown (dithering off meanwhile).
  void Render();

  const char* get_AwardText(int i) const { return i >= 0 && i < kQueueLength ? m_tAwardTexts[i] : nullptr; }
  float get_AwardActivity() const { return m_fAwardActivity; }

  // Test support (tests/support/HudState.h) reads and puts back this object's
  // members, so that a test or fuzz target can start every case from the same HUD.
  friend class HudState;

 private:
  char m_tAwardTexts[kQueueLength][kTextSize];
  float m_fAwardActivity;
};
