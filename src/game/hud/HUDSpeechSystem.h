// HUDSpeechSystem: the speech box, which shows the words of a dialogue line.
//
// A plate (Quimbles2dPlate) unrolls at the shared position ((640 - width) /
// 2, 55); once it is fully open the text (QuimblesHudSpeechText) types
// itself in and scrolls through its five-line window, with arrows on the
// plate when lines lie above or below it. Action plate 3 of the HUD manager
// ("NEXT" / "FINISH") is the box's button: is_ButtonPushed answers true
// once per press, on the first call after the press was seen.
//
// Opening: addText, then Show(true) (which also tells the HUD manager, so
// the play widgets hide). Closing: Show(false); the text fades first, then
// the plate rolls up; is_OnScreen stays true until both are gone. The HUD
// manager steps, draws and resets the box; the AI's dialogue code drives it.
//
// The older builds' box watches action plate 2 (the cross button) and
// holds a spinning 3D sign (QuimblesHUDSpeechButton) shown beside that
// plate's sign: the play sign with ShowScrollButton, the stop sign with
// ShowStopButton; HideButton, Show(false) and addText hide it.
//
// Main thread only.
#pragma once
#include "HUDScreenDefinition.h"
#include "Quimbles2dPlate.h"
#include "QuimblesHudSpeechText.h"
#if defined(QUIMBLES_OLDER)
#include "QuimblesHUDSpeechButton.h"
#endif

class HUDSpeechSystem : public HUDScreenDefinition {
 public:
  static constexpr float kPositionY = 55.0f;
#if defined(QUIMBLES_OLDER)
  static constexpr int kButtonPlate = 2;
#else
  static constexpr int kButtonPlate = 3;
#endif

  HUDSpeechSystem();
  ~HUDSpeechSystem() override;

  // The text or the plate is active at all.
  bool is_OnScreen() override;
  // The base's operation; when the shared value changed the plate rebuilds
  // its outline.
  bool setWidth(float w) override;
  bool setHigh(float h) override;
  void Step() override;
  void Render() override;
  void Show(bool on) override;
  void Reset() override;

  // The text starts typing (once the plate is open); arrows off.
  void addText(const char* text);
  // Drops the text; arrows off.
  void Clear();
  // The whole text typed.
  bool is_TextOnScreen() { return m_Text.is_OnScreen(); }
  // Signs on the HUD manager's plate 3: "NEXT", "FINISH", none.
  void ShowScrollButton();
  void ShowStopButton();
  void HideButton();
  bool is_ButtonPushed();

  Quimbles2dPlate& get_Bgr() { return m_Bgr; }
  QuimblesHudSpeechText& get_Text() { return m_Text; }
  int get_iSpeechType() const { return m_iSpeechType; }
#if defined(QUIMBLES_OLDER)
  QuimblesHUDSpeechButton& get_SpeechButton() { return m_SpeechButton; }
#endif

  // Test support (tests/support/HudState.h) reads and puts back this object's
  // members, so that a test or fuzz target can start every case from the same HUD.
  friend class HudState;

 private:
  int m_iSpeechType;
  Quimbles2dPlate m_Bgr;
  QuimblesHudSpeechText m_Text;
  bool m_ButtonPushed;
#if defined(QUIMBLES_OLDER)
  QuimblesHUDSpeechButton m_SpeechButton;
#endif
};
