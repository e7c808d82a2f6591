// The player's settings and the saved game: the screen move with its limits
// and display-register fields, the setters' saved copies, Reset, and the
// round trip through the saved record (updateToMC, updateFromMC) with the
// values a damaged or foreign record may hold.
#include <cmath>
#include <cstring>
#include <limits>

#include "MemcardFixture.h"
#include "QuimblesApplicationSettings.h"
#include "rwsky.h"

namespace {

using mcfixture::Bytes;

// A register image with every field but the position set: MAGH 4, DW 2559,
// DH 447 and a few high bits, position (111, 222).
constexpr uint64_t kImage = 111ull | (222ull << 12) | (4ull << 23) | (2559ull << 32) | (447ull << 44) | (1ull << 60);
constexpr uint64_t kPositionBits = 0xfffull | (0x7ffull << 12);

class SettingsTest : public mcfixture::MemcardTest {
 protected:
  void SetUp() override {
    MemcardTest::SetUp();
    for (SweDisplayEnv& env : sweDb.disp) env.display = kImage;
    tcaaDisp[0] = tcaaDisp[1] = kImage;
    settings = QuimblesApplicationSettings::instance();
    settings->Reset();
  }
  void TearDown() override {
    settings->Reset();
    MemcardTest::TearDown();
  }
  savedgamedata& saved() { return *mc->getSavedGameData(); }

  // The position fields of the four register images, and that nothing
  // else of them changed.
  void expectDisplay(int x, int y, int antiAliasedX) {
    for (const SweDisplayEnv& env : sweDb.disp) {
      EXPECT_EQ(env.display & 0xfff, static_cast<uint64_t>(x));
      EXPECT_EQ((env.display >> 12) & 0x7ff, static_cast<uint64_t>(y));
      EXPECT_EQ(env.display & ~kPositionBits, kImage & ~kPositionBits);
    }
    for (uint64_t image : tcaaDisp) {
      EXPECT_EQ(image & 0xfff, static_cast<uint64_t>(antiAliasedX));
      EXPECT_EQ((image >> 12) & 0x7ff, static_cast<uint64_t>(y));
      EXPECT_EQ(image & ~kPositionBits, kImage & ~kPositionBits);
    }
  }

  QuimblesApplicationSettings* settings = nullptr;
};

TEST_F(SettingsTest, MoveScreenKeepsItsLimitsAndWritesTheRegisters) {
  struct Row {
    int fromX, fromY, dx, dy;
    int x, y;
    bool within;
  };
  const Row rows[] = {
      {0, 0, 100, 0, 60, 0, false},
      {0, 0, -5, 3, -5, 3, true},
      {0, 0, 0, -40, 0, -30, false},
      {59, 29, 1, 1, 60, 30, true},
      {60, 30, 1, 0, 60, 30, false},
      {-60, -30, -70, 40, -60, 10, false},
      {10, 10, std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 60, -30, false},
  };
  for (const Row& r : rows) {
    settings->setScreenOffset(r.fromX, r.fromY);
    EXPECT_EQ(settings->MoveScreen(r.dx, r.dy), r.within) << r.dx << "," << r.dy;
    EXPECT_EQ(settings->get_iX_offset(), r.x);
    EXPECT_EQ(settings->get_iY_offset(), r.y);
    expectDisplay(638 + r.x, 50 + r.y, 636 + r.x);
    EXPECT_EQ(saved().iScreenOffsetX, r.x);
    EXPECT_EQ(saved().iScreenOffsetY, r.y);
  }
  // The Part's example, worked by hand: 633, 631 and 53.
  settings->resetScreenPosition();
  ASSERT_TRUE(settings->MoveScreen(-5, 3));
  expectDisplay(633, 53, 631);
  settings->setScreenOffset(100, -100);
  EXPECT_EQ(settings->get_iX_offset(), 60);
  EXPECT_EQ(settings->get_iY_offset(), -30);
  settings->resetScreenPosition();
  expectDisplay(638, 50, 636);
}

TEST_F(SettingsTest, SettersWriteTheirSavedCopyAndNothingElse) {
  const Bytes before = mcfixture::recordBytes(*mc);
  settings->setVolumeMusic(35);
  settings->setVolumeSFX(140);  // kept within 0..100
  settings->setVolumeSpeech(-2);
  settings->setAudioStereo(false);
  settings->setControllerVibration(false);
  settings->setControllerSetup(5);
  EXPECT_EQ(saved().SoundVolumeMusic, 35.0f);
  EXPECT_EQ(saved().SoundVolumeSFX, 100.0f);
  EXPECT_EQ(saved().SoundVolumeSpeech, 0.0f);
  EXPECT_EQ(saved().bAudioStereo, 0);
  EXPECT_EQ(saved().m_bControllerVibration, 0);
  // Preset 5 applies preset 0's buttons and keeps (and saves) 5.
  EXPECT_EQ(saved().iControllerSetup, 5);
  EXPECT_EQ(settings->getControllerSetup(), 5);
  EXPECT_EQ(settings->get_iButtonIDforJump(), 0);
  // The record's other bytes, and the display, are as they were.
  const Bytes after = mcfixture::recordBytes(*mc);
  for (size_t i = 0; i < after.size(); ++i) {
    const bool settingsField = i >= offsetof(savedgamedata, SoundVolumeMusic) && i < offsetof(savedgamedata, pad);
    if (!settingsField) {
      EXPECT_EQ(after[i], before[i]) << i;
    }
  }
  expectDisplay(638, 50, 636);
  // The getters give the fields themselves: an item edits them in place.
  int& music = settings->getVolumeMusic();
  music = 60;
  EXPECT_EQ(settings->getVolumeMusic(), 60);
  bool& stereo = settings->getAudioStereo();
  EXPECT_EQ(&stereo, &settings->getAudioStereo());
}

TEST_F(SettingsTest, ResetWritesTheDefaultsAndAppliesThem) {
  settings->setVolumeMusic(10);
  settings->setVolumeSFX(20);
  settings->setVolumeSpeech(30);
  settings->setAudioStereo(false);
  settings->setControllerVibration(false);
  settings->setControllerSetup(2);
  settings->setScreenOffset(-12, 7);
  settings->Reset();
  EXPECT_EQ(settings->getVolumeMusic(), 100);
  EXPECT_EQ(settings->getVolumeSFX(), 100);
  EXPECT_EQ(settings->getVolumeSpeech(), 100);
  EXPECT_TRUE(settings->getAudioStereo());
  EXPECT_TRUE(settings->getControllerVibration());
  EXPECT_EQ(settings->getControllerSetup(), 0);
  EXPECT_EQ(settings->get_iButtonIDforJump(), 0);
  EXPECT_EQ(settings->get_iX_offset(), 0);
  EXPECT_EQ(settings->get_iY_offset(), 0);
  expectDisplay(638, 50, 636);
  // The file form's settings bytes, worked from the record's table:
  // 100.0 is 0x42c80000.
  Bytes file(kSavedGameFileSize);
  savedgamefile whole{};
  whole.data = saved();
  encodeSavedGameFile(whole, file.data());
  for (size_t at : {1308u, 1312u, 1316u}) EXPECT_EQ(mcfixture::get32(file, at), 0x42c80000u) << at;
  for (size_t at : {1320u, 1324u, 1328u}) EXPECT_EQ(mcfixture::get32(file, at), 0u) << at;
  EXPECT_EQ(file[1332], 1);
  EXPECT_EQ(file[1333], 1);
}

TEST_F(SettingsTest, TheRoundTripThroughTheSavedRecord) {
  settings->setVolumeMusic(45);
  settings->setVolumeSFX(55);
  settings->setVolumeSpeech(65);
  settings->setAudioStereo(false);
  settings->setControllerVibration(false);
  settings->setControllerSetup(1);
  settings->setScreenOffset(-20, 12);
  // Copied out, then the settings changed, then applied back.
  settings->updateToMC();
  const savedgamedata copy = saved();
  settings->Reset();
  saved() = copy;
  settings->updateFromMC();
  EXPECT_EQ(settings->getVolumeMusic(), 45);
  EXPECT_EQ(settings->getVolumeSFX(), 55);
  EXPECT_EQ(settings->getVolumeSpeech(), 65);
  EXPECT_FALSE(settings->getAudioStereo());
  EXPECT_FALSE(settings->getControllerVibration());
  EXPECT_EQ(settings->getControllerSetup(), 1);
  EXPECT_EQ(settings->get_iButtonIDforJump(), 3);
  EXPECT_EQ(settings->get_iX_offset(), -20);
  EXPECT_EQ(settings->get_iY_offset(), 12);
  expectDisplay(618, 62, 616);
  // Applying gave the record back unchanged.
  EXPECT_EQ(std::memcmp(&saved(), &copy, sizeof copy), 0);
}

TEST_F(SettingsTest, ARecordsOddValuesAreAppliedWithinTheirRanges) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Row {
    float saved;
    int applied;
  };
  const Row volumes[] = {{57.9f, 57}, {0.5f, 0}, {-3.0f, 0}, {250.0f, 100}, {100.0f, 100},
                         {nan, 0},    {inf, 100}, {-inf, 0}, {1e30f, 100}, {-1e30f, 0}};
  for (const Row& r : volumes) {
    saved().SoundVolumeMusic = r.saved;
    saved().SoundVolumeSFX = r.saved;
    saved().SoundVolumeSpeech = r.saved;
    settings->updateFromMC();
    EXPECT_EQ(settings->getVolumeMusic(), r.applied) << r.saved;
    EXPECT_EQ(settings->getVolumeSFX(), r.applied) << r.saved;
    EXPECT_EQ(settings->getVolumeSpeech(), r.applied) << r.saved;
    // The setters wrote the applied whole volume back.
    EXPECT_EQ(saved().SoundVolumeMusic, static_cast<float>(r.applied));
  }
  // A preset outside 0..2 applies (and is kept) as 0; 2 stays 2.
  for (int preset : {-1, 3, 5, 1 << 30}) {
    settings->setControllerSetup(2);
    saved().iControllerSetup = preset;
    settings->updateFromMC();
    EXPECT_EQ(settings->getControllerSetup(), 0) << preset;
    EXPECT_EQ(settings->get_iButtonIDforJump(), 0);
    EXPECT_EQ(saved().iControllerSetup, 0);
  }
  saved().iControllerSetup = 2;
  settings->updateFromMC();
  EXPECT_EQ(settings->getControllerSetup(), 2);
  // Offsets far out of range are limited by the final MoveScreen; any byte
  // but 0 is on.
  saved().iScreenOffsetX = std::numeric_limits<int32_t>::min();
  saved().iScreenOffsetY = 1000;
  saved().bAudioStereo = 7;
  saved().m_bControllerVibration = 0;
  settings->updateFromMC();
  EXPECT_EQ(settings->get_iX_offset(), -60);
  EXPECT_EQ(settings->get_iY_offset(), 30);
  EXPECT_EQ(saved().iScreenOffsetX, -60);
  EXPECT_EQ(saved().iScreenOffsetY, 30);
  expectDisplay(578, 80, 576);
  EXPECT_TRUE(settings->getAudioStereo());
  EXPECT_EQ(saved().bAudioStereo, 1);
  EXPECT_FALSE(settings->getControllerVibration());
}

}  // namespace
