/*
 * Builds the three options screens for the tests and drives them frame by frame, with the shared
 * settings kept the same from one test to the next. SetUp() copies the settings these screens can
 * change, and TearDown() writes them back. The make functions bind menu items straight to fields
 * of the settings object, so a key press changes the settings themselves. A test makes a menu,
 * brings it up with open(), sends it keys through frame() and lets it close with runUntilResult();
 * it owns the menu and deletes it.
 */
#include "OptionsScreensFixture.h"

#include "FEAudioMenuBackground.h"
#include "FEAudioOptionsMenu.h"
#include "FECenterScreenBackground.h"
#include "FECenterScreenMenu.h"
#include "FEControllerBackground.h"
#include "FEControllerMenu.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesFrontEnd.h"
#include "SRBMemory.h"
#include "ZInputManager.h"

void OptionsScreens::SetUp() {
  FrontEndTest::SetUp();
  QuimblesApplicationSettings* s = QuimblesApplicationSettings::instance();
  m_music = s->getVolumeMusic();
  m_sfx = s->getVolumeSFX();
  m_speech = s->getVolumeSpeech();
  m_stereo = s->getAudioStereo();
  m_setup = s->getControllerSetup();
  m_vibration = s->getControllerVibration();
  m_x = s->get_iX_offset();
  m_y = s->get_iY_offset();
  useRecordingAudio();
}

// The settings go back before the base class takes the front end down.
void OptionsScreens::TearDown() {
  QuimblesApplicationSettings* s = QuimblesApplicationSettings::instance();
  s->setVolumeMusic(m_music);
  s->setVolumeSFX(m_sfx);
  s->setVolumeSpeech(m_speech);
  s->setAudioStereo(m_stereo);
  s->setControllerSetup(m_setup);
  s->setControllerVibration(m_vibration);
  s->setScreenOffset(m_x, m_y);
  FrontEndTest::TearDown();
}

FEAudioOptionsMenu* OptionsScreens::makeAudioMenu() {
  QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
  FEAudioOptionsMenu* audio = SRB_NEW FEAudioOptionsMenu();
  audio->set_PositionInfo(ZVec3(469.0f, 375.0f, 87.0f));
  audio->set_Scale(ZVec2(0.23f, 0.34f));
  audio->set_ButtonCancel("CANCEL", ZVec3(268.0f, 37.0f, 0.3f));
  audio->set_ButtonEnter("CONTINUE", ZVec3(450.0f, 37.0f, 0.3f));
  audio->set_Bgr(SRB_NEW FEAudioMenuBackground());
  // The item gets the field's address, so the settings object has to outlive the menu. Range 0 to
  // 100 in steps of 5; the order of these calls gives the lines their indices.
  audio->addItem("MUSIC", &settings->getVolumeMusic(), 0, 100, 5, &QuimblesFrontEnd::soundSetMusicVolumeCallback);
  audio->addItem("SFX", &settings->getVolumeSFX(), 0, 100, 5, &QuimblesFrontEnd::soundSetSFXVolumeCallback);
  audio->addItem("SPEECH", &settings->getVolumeSpeech(), 0, 100, 5, &QuimblesFrontEnd::soundSetSpeechVolumeCallback);
  audio->addItem("STEREO", &settings->getAudioStereo(), &QuimblesFrontEnd::soundSetStereoFlagCallback, 1);
  return audio;
}

FEControllerMenu* OptionsScreens::makeControllerMenu() {
  QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
  FEControllerMenu* controller = SRB_NEW FEControllerMenu();
  controller->set_PositionInfo(ZVec3(126.0f, 414.0f, 365.0f));
  controller->set_Scale(ZVec2(0.19f, 0.32f));
  controller->set_ButtonCancel("CANCEL", ZVec3(421.0f, 32.0f, 0.3f));
  controller->set_ButtonEnter("CONTINUE", ZVec3(421.0f, 62.0f, 0.3f));
  controller->set_Bgr(SRB_NEW FEControllerBackground());
  // Added first so that it is the selected line on opening; its range 0 to 2 covers the three
  // presets.
  controller->addControllerItem(&settings->getControllerSetup(), 0, 2, &QuimblesFrontEnd::controllerSetupCallback);
  controller->addItem("VIBRATION", &settings->getControllerVibration(), &QuimblesFrontEnd::controllerVibrationCallback,
                      0);
  return controller;
}

FECenterScreenMenu* OptionsScreens::makeCenterScreenMenu() {
  FECenterScreenMenu* centre = SRB_NEW FECenterScreenMenu();
  centre->set_ButtonEnter("CONTINUE", ZVec3(218.0f, 134.0f, 0.7f));
  centre->set_ButtonCancel("CANCEL", ZVec3(238.0f, 106.0f, 0.7f));
  centre->set_Bgr(SRB_NEW FECenterScreenBackground());
  return centre;
}

// The pad is updated before the step, so the menu sees this frame's state. Menu keys come only
// from `word`, while held buttons come from the pad.
int OptionsScreens::frame(FEMenu& menu, int word) {
  ZInputManager::instance()->update();
  return menu.Step(word);
}

void OptionsScreens::open(FEMenu& menu) {
  menu.set_IsActive(true);
  menu.set_fadeDir(1);
  // 25 frames without a key complete the fade-in; the checks below report a screen that is not
  // fully open here, not later in the test.
  for (int n = 0; n < 25; ++n) EXPECT_EQ(frame(menu, 0), 0);
  EXPECT_EQ(menu.get_fadeValue(), 100.0f);
  EXPECT_EQ(menu.get_fadeDir(), 0);
}

// Stops at the first result other than 0. A menu that gives none returns 0 after `limit` frames,
// so the caller's check fails instead of the test hanging.
int OptionsScreens::runUntilResult(FEMenu& menu, int limit) {
  int r = 0;
  for (int n = 0; n < limit && r == 0; ++n) r = frame(menu, 0);
  return r;
}
