// The player's settings and the saved game: the screen move with its limits
// and display-register fields, the picture the display then shows, the
// setters' saved copies and what they tell the sound system, Reset, and the
// round trip through the saved record (updateToMC, updateFromMC) with the
// values a damaged or foreign record may hold.
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "HostDisplay.h"
#include "MemcardFixture.h"
#include "QuimblesApplicationSettings.h"
#include "rwsky.h"

namespace {

using Settings = QuimblesApplicationSettings;

// What the volume listener was told: the sound type and the volume of that
// type that the settings held as it was told.
using Told = std::vector<std::pair<int, int>>;
Told g_told;
void recordTold(int type) {
  Settings* s = Settings::instance();
  const int volume = type == Settings::kSoundFEMusic ? s->getVolumeMusic()
                     : type == Settings::kSoundSpeech ? s->getVolumeSpeech()
                                                      : s->getVolumeSFX();
  g_told.emplace_back(type, volume);
}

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

TEST_F(SettingsTest, TheVolumeSettersTellTheSoundSystemAfterStoring) {
  constexpr int kMusic = Settings::kSoundFEMusic, kSfx = Settings::kSoundSFX, kAmbience = Settings::kSoundAmbience,
                kSpeech = Settings::kSoundSpeech;
  // GameSound's numbering of the types.
  EXPECT_EQ(kSfx, 0);
  EXPECT_EQ(kAmbience, 1);
  EXPECT_EQ(kMusic, 3);
  EXPECT_EQ(kSpeech, 4);
  const Settings::VolumeListener before = Settings::volumeListener();
  Settings::setVolumeListener(recordTold);
  struct Row {
    const char* what;
    void (*act)(Settings*, savedgamedata&);
    Told told;
  };
  const Row rows[] = {
      {"music", [](Settings* s, savedgamedata&) { s->setVolumeMusic(40); }, {{kMusic, 40}}},
      {"effects", [](Settings* s, savedgamedata&) { s->setVolumeSFX(30); }, {{kSfx, 30}, {kAmbience, 30}}},
      {"speech", [](Settings* s, savedgamedata&) { s->setVolumeSpeech(20); }, {{kSpeech, 20}}},
      {"speech kept within 0..100", [](Settings* s, savedgamedata&) { s->setVolumeSpeech(300); }, {{kSpeech, 100}}},
      {"stereo", [](Settings* s, savedgamedata&) { s->setAudioStereo(false); }, {}},
      {"vibration", [](Settings* s, savedgamedata&) { s->setControllerVibration(false); }, {}},
      {"preset", [](Settings* s, savedgamedata&) { s->setControllerSetup(2); }, {}},
      {"screen", [](Settings* s, savedgamedata&) { s->MoveScreen(3, 4); }, {}},
      {"copied out", [](Settings* s, savedgamedata&) { s->updateToMC(); }, {}},
      // Applying a saved game sets the three volumes in turn (57.9 as 57).
      {"applied",
       [](Settings* s, savedgamedata& saved) {
         saved.SoundVolumeMusic = 57.9f;
         saved.SoundVolumeSFX = 12.0f;
         saved.SoundVolumeSpeech = 99.5f;
         s->updateFromMC();
       },
       {{kMusic, 57}, {kSfx, 12}, {kAmbience, 12}, {kSpeech, 99}}},
      {"reset",
       [](Settings* s, savedgamedata&) { s->Reset(); },
       {{kMusic, 100}, {kSfx, 100}, {kAmbience, 100}, {kSpeech, 100}}},
  };
  for (const Row& r : rows) {
    g_told.clear();
    r.act(settings, saved());
    EXPECT_EQ(g_told, r.told) << r.what;
  }
  // Nobody listening: the setters only store.
  Settings::setVolumeListener(nullptr);
  g_told.clear();
  settings->setVolumeMusic(15);
  EXPECT_TRUE(g_told.empty());
  EXPECT_EQ(settings->getVolumeMusic(), 15);
  EXPECT_EQ(saved().SoundVolumeMusic, 15.0f);
  Settings::setVolumeListener(before);
}

// Each of the two switches writes its own setting and saved byte, and
// nothing else: no other setting, saved byte, display register or listener.
TEST_F(SettingsTest, StereoAndVibrationTouchOnlyTheirOwnField) {
  const Settings::VolumeListener before = Settings::volumeListener();
  Settings::setVolumeListener(recordTold);
  settings->setVolumeMusic(45);
  settings->setControllerSetup(1);
  settings->setScreenOffset(-7, 4);
  struct Row {
    const char* what;
    void (*set)(Settings*, bool);
    size_t savedAt;
  };
  const Row rows[] = {
      {"stereo", [](Settings* s, bool on) { s->setAudioStereo(on); }, offsetof(savedgamedata, bAudioStereo)},
      {"vibration", [](Settings* s, bool on) { s->setControllerVibration(on); },
       offsetof(savedgamedata, m_bControllerVibration)},
  };
  for (const Row& r : rows) {
    for (bool on : {false, true}) {
      SCOPED_TRACE(testing::Message() << r.what << " " << on);
      const Bytes record = mcfixture::recordBytes(*mc);
      const uint64_t first = sweDb.disp[0].display, second = sweDb.disp[1].display;
      const uint64_t aa0 = tcaaDisp[0], aa1 = tcaaDisp[1];
      const bool stereo = settings->getAudioStereo(), vibration = settings->getControllerVibration();
      g_told.clear();
      r.set(settings, on);
      const bool isStereo = r.savedAt == offsetof(savedgamedata, bAudioStereo);
      EXPECT_EQ(settings->getAudioStereo(), isStereo ? on : stereo);
      EXPECT_EQ(settings->getControllerVibration(), isStereo ? vibration : on);
      const Bytes after = mcfixture::recordBytes(*mc);
      for (size_t i = 0; i < after.size(); ++i) {
        if (i == r.savedAt) {
          EXPECT_EQ(after[i], on ? 1 : 0);
        } else {
          EXPECT_EQ(after[i], record[i]) << "byte " << i;
        }
      }
      EXPECT_EQ(settings->getVolumeMusic(), 45);
      EXPECT_EQ(settings->getControllerSetup(), 1);
      EXPECT_EQ(settings->get_iButtonIDforJump(), 3);
      EXPECT_EQ(settings->get_iX_offset(), -7);
      EXPECT_EQ(settings->get_iY_offset(), 4);
      EXPECT_EQ(sweDb.disp[0].display, first);
      EXPECT_EQ(sweDb.disp[1].display, second);
      EXPECT_EQ(tcaaDisp[0], aa0);
      EXPECT_EQ(tcaaDisp[1], aa1);
      EXPECT_TRUE(g_told.empty());
    }
  }
  Settings::setVolumeListener(before);
}

// The constructor applies preset 0 with setControllerSetup, which writes the
// saved preset; it sets no volume through its setter (nothing is told, the
// saved volumes stay).
TEST_F(SettingsTest, ConstructionSavesPresetZero) {
  const Settings::VolumeListener before = Settings::volumeListener();
  Settings::setVolumeListener(recordTold);
  saved().iControllerSetup = 7;
  saved().SoundVolumeMusic = 33.0f;
  const Bytes record = mcfixture::recordBytes(*mc);
  g_told.clear();
  {
    Settings fresh;
    EXPECT_EQ(fresh.getControllerSetup(), 0);
    EXPECT_EQ(fresh.getVolumeMusic(), 100);
    EXPECT_EQ(fresh.get_iX_offset(), 0);
  }
  EXPECT_EQ(saved().iControllerSetup, 0);
  const Bytes after = mcfixture::recordBytes(*mc);
  const size_t at = offsetof(savedgamedata, iControllerSetup);
  for (size_t i = 0; i < after.size(); ++i)
    if (i < at || i >= at + 4) {
      EXPECT_EQ(after[i], record[i]) << "byte " << i;
    }
  EXPECT_TRUE(g_told.empty());
  Settings::setVolumeListener(before);
}

// ---- the picture the display shows --------------------------------------------------

struct Capture : host::FramePresenter {
  void present(const host::DisplayFrame& frame) override {
    received = frame.rgba;
    rgba.assign(frame.rgba, frame.rgba + static_cast<size_t>(frame.width) * frame.height * 4);
    width = frame.width;
  }
  std::vector<uint8_t> pixel(int x, int y) const {
    const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  int black() const {
    int n = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) n += rgba[i] == 0 && rgba[i + 1] == 0 && rgba[i + 2] == 0;
    return n;
  }
  const uint8_t* received = nullptr;
  std::vector<uint8_t> rgba;
  int width = 0;
};

// A frame of 80 x 40, wider and taller than the largest offsets; pixel (x,
// y) is (x + 1, y + 1, 200, 255), never black.
TEST_F(SettingsTest, ThePresentedFrameMovesWithTheScreen) {
  constexpr int kW = 80, kH = 40;
  std::vector<uint8_t> frame;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) frame.insert(frame.end(), {uint8_t(x + 1), uint8_t(y + 1), 200, 255});
  auto from = [](int x, int y) { return std::vector<uint8_t>{uint8_t(x + 1), uint8_t(y + 1), 200, 255}; };
  const std::vector<uint8_t> black = {0, 0, 0, 255};
  Capture capture;
  host::displayResetForTest();
  ASSERT_TRUE(host::displayAddPresenter(&capture));
  struct Row {
    int fromX, fromY, dx, dy;
    int black;  // worked by hand: 3200 less the pixels still shown
    std::vector<std::pair<std::pair<int, int>, std::vector<uint8_t>>> probes;
  };
  const Row rows[] = {
      // 5 left and 3 down: 75 x 37 pixels shown, the top 3 rows and the
      // right 5 columns black.
      {0, 0, -5, 3, 3200 - 75 * 37,
       {{{0, 3}, from(5, 0)}, {{74, 39}, from(79, 36)}, {{75, 3}, black}, {{0, 2}, black}}},
      // Clamped to 60 and -30: 20 x 10 shown.
      {0, 0, 100, -100, 3200 - 200,
       {{{60, 0}, from(0, 30)}, {{79, 9}, from(19, 39)}, {{59, 0}, black}, {{60, 10}, black}}},
      // Clamped to -60 and 30 from (-20, 25).
      {-20, 25, -1000, 1000, 3200 - 200,
       {{{0, 30}, from(60, 0)}, {{19, 39}, from(79, 9)}, {{20, 30}, black}, {{0, 29}, black}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "MoveScreen(" << r.dx << ", " << r.dy << ")");
    settings->setScreenOffset(r.fromX, r.fromY);
    settings->MoveScreen(r.dx, r.dy);
    host::displayPresent(frame.data(), kW, kH);
    ASSERT_EQ(capture.rgba.size(), frame.size());
    EXPECT_EQ(capture.black(), r.black);
    for (const auto& p : r.probes)
      EXPECT_EQ(capture.pixel(p.first.first, p.first.second), p.second) << p.first.first << "," << p.first.second;
  }
  // Centred again, the frame itself is shown.
  settings->resetScreenPosition();
  host::displayPresent(frame.data(), kW, kH);
  EXPECT_EQ(capture.received, frame.data());
  host::displayResetForTest();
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
