// The main front end's callbacks in the front-end harness: the volumes
// (a negative value keeps the volume without a sample), the vibration's
// buzz on the pads that have it, and the options' save only when the
// selected game's data changed.
#include <gtest/gtest.h>

#include <vector>

#include "../gamesound/SoundLevelFixture.h"
#include "FESoundBank.h"
#include "FrontEndRunFixture.h"
#include "GameSound.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFrontEnd.h"
#include "SRBMemcard.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "eepad.h"
#include "iopaudio.h"

namespace {

using runtest::FrontEndRun;

// The front-end patches the callback played, as the sound frame after it
// sends them.
template <typename F>
std::vector<int> patchesPlayedBy(F call) {
  iopAudioClearBatches();
  call();
  GameSound::instance()->gameFrame();
  std::vector<int> out;
  for (const std::vector<uint32_t>& r : soundtest::servedRecords())
    if (r[0] == 1 && static_cast<int>(r[1]) == FE_SoundBankHandle) out.push_back(static_cast<int>(r[2]));
  return out;
}

TEST_F(FrontEndRun, VolumeCallbacksStoreTheMagnitudeAndPlayASampleOnlyForAPositiveValue) {
  start();
  QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
  const struct {
    void (*callback)(int);
    int value;
    int& stored;
    std::vector<int> patches;
  } kCases[] = {
      {QuimblesFrontEnd::soundSetMusicVolumeCallback, -30, settings->getVolumeMusic(), {}},
      {QuimblesFrontEnd::soundSetMusicVolumeCallback, 45, settings->getVolumeMusic(), {}},
      {QuimblesFrontEnd::soundSetSFXVolumeCallback, -60, settings->getVolumeSFX(), {}},
      {QuimblesFrontEnd::soundSetSFXVolumeCallback, 70, settings->getVolumeSFX(), {0}},
      {QuimblesFrontEnd::soundSetSpeechVolumeCallback, -40, settings->getVolumeSpeech(), {}},
      {QuimblesFrontEnd::soundSetSpeechVolumeCallback, 55, settings->getVolumeSpeech(), {4}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(patchesPlayedBy([&] { c.callback(c.value); }), c.patches);
    EXPECT_EQ(c.stored, c.value < 0 ? -c.value : c.value);
  }
}

TEST_F(FrontEndRun, TheVibrationBuzzesOnlyAPadOfAKnownKind) {
  start();
  ZController* pad = ZInputManager::instance()->getController(0);
  ASSERT_EQ(pad->getType(), TYPE_PS2_DUALSHOCK);
  pad->setVibrationDelay(0);
  QuimblesFrontEnd::controllerVibrationCallback(true);
  EXPECT_EQ(pad->getVibrationDelay(), 10);
  EXPECT_TRUE(QuimblesApplicationSettings::instance()->getControllerVibration());
  // Switched off: no buzz.
  pad->setVibrationDelay(0);
  QuimblesFrontEnd::controllerVibrationCallback(false);
  EXPECT_EQ(pad->getVibrationDelay(), 0);
  EXPECT_FALSE(QuimblesApplicationSettings::instance()->getControllerVibration());
  // A pad object of no known kind (nothing in the port since start-up).
  eePadPlug(0, EePadKind::None);
  pad->initialize(0);
  ZInputManager::instance()->update();
  ASSERT_EQ(pad->getType(), TYPE_UNKNOWNCONTROLLER);
  QuimblesFrontEnd::controllerVibrationCallback(true);
  EXPECT_EQ(pad->getVibrationDelay(), 0);
  EXPECT_TRUE(QuimblesApplicationSettings::instance()->getControllerVibration());
}

TEST_F(FrontEndRun, TheOptionsSaveOnlyWhenTheSelectedGamesDataChanged) {
  start();
  SRBMemcard* card = SRBMemcard::instance();
  // Within the front end, where the level to load is -1: the save question
  // (the options' "DATA"), declined.
  FE_GameInterface.setLevelToLoad(-1);
  script({{"QuimblesSaveGameScreen", 1, 100, EE_PAD_X, 1}});
  // No saved game selected, though the data changed.
  card->updateLevelStatistics(1, true, 1, 0, 0, 100, 8);
  QuimblesFrontEnd::saveOptionsCallback();
  EXPECT_TRUE(framesOf("QuimblesSaveGameScreen", 1).empty());
  // Selected and just read: nothing changed.
  testing::internal::CaptureStdout();
  const int ana = card->createSavedGame(0, "ANA");
  ASSERT_GE(ana, 0);
  ASSERT_TRUE(card->setSelection(0, ana));
  ASSERT_TRUE(card->read());
  testing::internal::GetCapturedStdout();
  QuimblesFrontEnd::saveOptionsCallback();
  EXPECT_TRUE(framesOf("QuimblesSaveGameScreen", 1).empty());
  // Selected and changed: the save screen runs.
  QuimblesApplicationSettings::instance()->setVolumeMusic(35);
  ASSERT_TRUE(card->isDataDirty());
  testing::internal::CaptureStdout();
  QuimblesFrontEnd::saveOptionsCallback();
  testing::internal::GetCapturedStdout();
  EXPECT_GT(framesOf("QuimblesSaveGameScreen", 1).size(), 100u);
}

}  // namespace
