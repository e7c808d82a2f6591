// libFuzzer target: the settings applied from a saved game's bytes.
//
// Each input is laid over the in-memory saved game (as a read from the card
// leaves it; a short input is padded with zeros), then updateFromMC applies
// its settings. The target checks what a saved game of any bytes may give:
//   - each volume is a whole number in 0..100 and its saved copy is that
//     number as a float;
//   - the controller preset is 0, 1 or 2 and its saved copy the same;
//   - the screen offsets are within -60..60 and -30..30, their saved copies
//     the same, and the four display-register images hold 638 + x (the
//     double buffer's) or 636 + x (the anti-aliased pair's) and 50 + y in
//     their position fields and nothing else changed;
//   - the stereo and vibration bytes are 0 or 1 and match the settings.
// Then updateToMC and a second updateFromMC must give the same settings
// (what was applied survives its own round trip), and a frame presented to
// the host display must reach its presenters moved by the offsets (x right,
// y down), the uncovered border black.
//
// Then every option screen is drawn with those settings, made as the front
// end's tree makes them: the audio options, the controller screen and the
// centre screen, each opened and faded in with still pads, drawn through the
// 2-D pass every frame. Each must have taken the applied settings as the
// values it puts back on CANCEL (volumes, stereo, preset, vibration,
// offsets), draw something, and leave the settings, the saved copies and
// the display registers as they were.
//
// Input past the saved game carries screen moves, 8 bytes each (dx, dy as
// little-endian signed 32-bit; at most kMaxMoves). Each MoveScreen must
// give the offsets clamped to their limits and answer false exactly when
// it clamped, write the registers and the saved offsets, and move the next
// presented frame by the new offsets.
//
// The RenderWare layer, the fonts and the front end's pictures come from
// the demo data, copied once into the memory store at start-up; nothing
// reaches the disk.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Base.h"
#include "DataInMemory.h"
#include "FEAudioMenuBackground.h"
#include "FEAudioOptionsMenu.h"
#include "FECenterScreenBackground.h"
#include "FECenterScreenMenu.h"
#include "FEControllerBackground.h"
#include "FEControllerMenu.h"
#include "FESoundBank.h"
#include "FuzzCheck.h"
#include "FuzzOutput.h"
#include "Game_SndInterface.h"
#include "HostDisplay.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesFrontEnd.h"
#include "RWWrapper.h"
#include "SRBMemcard.h"
#include "SRBMemory.h"
#include "SavedGameData.h"
#include "ZCore.h"
#include "ZInputManager.h"
#include "eepad.h"
#include "rwdevice.h"
#include "rwsky.h"

namespace {

constexpr uint64_t kImage = 0x0123456789abcdefull;
constexpr uint64_t kPositionBits = 0xfffull | (0x7ffull << 12);

struct Applied {
  int music, sfx, speech, preset, x, y;
  bool stereo, vibration;
};

Applied applied(QuimblesApplicationSettings* s) {
  return {s->getVolumeMusic(), s->getVolumeSFX(),   s->getVolumeSpeech(),  s->getControllerSetup(),
          s->get_iX_offset(),  s->get_iY_offset(), s->getAudioStereo(), s->getControllerVibration()};
}

void checkVolume(int v, float saved) {
  FUZZ_CHECK(v >= 0 && v <= 100);
  FUZZ_CHECK(saved == static_cast<float>(v));
}

bool same(const Applied& a, const Applied& b) {
  return a.music == b.music && a.sfx == b.sfx && a.speech == b.speech && a.preset == b.preset && a.x == b.x &&
         a.y == b.y && a.stereo == b.stereo && a.vibration == b.vibration;
}

void checkRegisters(int x, int y) {
  for (const SweDisplayEnv& env : sweDb.disp) {
    FUZZ_CHECK((env.display & 0xfff) == static_cast<uint64_t>(638 + x));
    FUZZ_CHECK(((env.display >> 12) & 0x7ff) == static_cast<uint64_t>(50 + y));
    FUZZ_CHECK((env.display & ~kPositionBits) == (kImage & ~kPositionBits));
  }
  for (uint64_t image : tcaaDisp) {
    FUZZ_CHECK((image & 0xfff) == static_cast<uint64_t>(636 + x));
    FUZZ_CHECK(((image >> 12) & 0x7ff) == static_cast<uint64_t>(50 + y));
    FUZZ_CHECK((image & ~kPositionBits) == (kImage & ~kPositionBits));
  }
}

// ---- the presented picture -----------------------------------------------------------

// A frame wider and taller than twice the largest offsets; pixel (x, y) is
// (x, y, 77, 255), never black.
constexpr int kFrameWidth = 128, kFrameHeight = 64;
constexpr int kMaxMoves = 64;

struct Capture : host::FramePresenter {
  void present(const host::DisplayFrame& frame) override {
    FUZZ_CHECK(frame.width == kFrameWidth && frame.height == kFrameHeight);
    rgba.assign(frame.rgba, frame.rgba + static_cast<size_t>(frame.width) * frame.height * 4);
  }
  std::vector<uint8_t> rgba;
};
Capture g_capture;
std::vector<uint8_t> g_frame;

// Presents the frame and checks that it arrived moved by (x, y).
// Pixel (col, row) must show source pixel (col - x, row - y), and opaque
// black where that lies outside the frame. Each row is compared in its
// runs: the black columns left and right of the source's, compared with a
// row of black pixels, and the source's columns between, compared with the
// source row they come from (a row wholly outside the source is black).
void checkPresented(int x, int y) {
  host::displayPresent(g_frame.data(), kFrameWidth, kFrameHeight);
  FUZZ_CHECK(g_capture.rgba.size() == g_frame.size());
  static const std::vector<uint8_t> black = [] {
    std::vector<uint8_t> row;
    for (int col = 0; col < kFrameWidth; ++col) row.insert(row.end(), {0, 0, 0, 255});
    return row;
  }();
  constexpr size_t kRowBytes = static_cast<size_t>(kFrameWidth) * 4;
  // The columns that show the source: from - x clamped to the frame.
  const int first = x < 0 ? 0 : x > kFrameWidth ? kFrameWidth : x;
  const int end = x + kFrameWidth < 0 ? 0 : x + kFrameWidth > kFrameWidth ? kFrameWidth : x + kFrameWidth;
  for (int row = 0; row < kFrameHeight; ++row) {
    const uint8_t* got = g_capture.rgba.data() + static_cast<size_t>(row) * kRowBytes;
    const int fromY = row - y;
    if (fromY < 0 || fromY >= kFrameHeight || first >= end) {
      FUZZ_CHECK(std::memcmp(got, black.data(), kRowBytes) == 0);
      continue;
    }
    const uint8_t* source = g_frame.data() + static_cast<size_t>(fromY) * kRowBytes;
    FUZZ_CHECK(std::memcmp(got, black.data(), static_cast<size_t>(first) * 4) == 0);
    FUZZ_CHECK(std::memcmp(got + first * 4, source + (first - x) * 4, static_cast<size_t>(end - first) * 4) == 0);
    FUZZ_CHECK(std::memcmp(got + end * 4, black.data(), static_cast<size_t>(kFrameWidth - end) * 4) == 0);
  }
}

int32_t le32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// The input's moves, one after another from the applied offsets.
void moveScreen(const uint8_t* moves, size_t size) {
  QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
  const savedgamedata* saved = SRBMemcard::instance()->getSavedGameData();
  for (size_t n = 0; n < size / 8 && n < kMaxMoves; ++n) {
    const int32_t dx = le32(moves + n * 8), dy = le32(moves + n * 8 + 4);
    const int64_t wantX = static_cast<int64_t>(settings->get_iX_offset()) + dx;
    const int64_t wantY = static_cast<int64_t>(settings->get_iY_offset()) + dy;
    const int64_t x = wantX < -60 ? -60 : wantX > 60 ? 60 : wantX;
    const int64_t y = wantY < -30 ? -30 : wantY > 30 ? 30 : wantY;
    const bool within = settings->MoveScreen(dx, dy);
    FUZZ_CHECK(within == (x == wantX && y == wantY));
    FUZZ_CHECK(settings->get_iX_offset() == x && settings->get_iY_offset() == y);
    FUZZ_CHECK(saved->iScreenOffsetX == x && saved->iScreenOffsetY == y);
    checkRegisters(static_cast<int>(x), static_cast<int>(y));
    checkPresented(static_cast<int>(x), static_cast<int>(y));
  }
}

// ---- the option screens ------------------------------------------------------------

const ZCore::Platform kPlatform = {nullptr, &fuzzoutput::debugWrite};

// Frames of a screen's fade-in (4 a frame to 100), with room to spare.
constexpr int kOpenFrames = 30;

void start() {
  ZCore::setPlatform(&kPlatform);
  const std::string disk = host::filesDataRoot();
  host::fsSetBackend(host::FsBackend::kMemory);
  host::filesSetDataRoot("/settings-fuzz/data");
  host::filesSetWriteRoot("/settings-fuzz/write");
  if (!fuzzdata::copyTree(disk, "")) std::abort();
  eePadPlug(0, EePadKind::DualShock);
  eePadSetButtons(0, 0);
  ZInputManager::instance();
  RWWrapper::instance()->set_ToKeep30fps(false);
  Game_SndInterface::refuseInstance();
  FE_SoundBankHandle = -1;
  // The front end's pictures in slot 1, read from the packed data base.
  if (BASE_InitBase() != 0) std::abort();
  RWWrapper::instance()->setTextureDictionary(1, "FEtexts");
  if (!RWWrapper::instance()->getTextureDictionary(1)) std::abort();
  for (int y = 0; y < kFrameHeight; ++y)
    for (int x = 0; x < kFrameWidth; ++x) g_frame.insert(g_frame.end(), {uint8_t(x), uint8_t(y), 77, 255});
  if (!host::displayAddPresenter(&g_capture)) std::abort();
}

// The screens as the front end's tree makes them.
FEMenu* makeAudio(QuimblesApplicationSettings* settings) {
  FEAudioOptionsMenu* audio = SRB_NEW FEAudioOptionsMenu();
  audio->set_PositionInfo(ZVec3(469.0f, 375.0f, 87.0f));
  audio->set_Scale(ZVec2(0.23f, 0.34f));
  audio->set_ButtonCancel("CANCEL", ZVec3(268.0f, 37.0f, 0.3f));
  audio->set_ButtonEnter("CONTINUE", ZVec3(450.0f, 37.0f, 0.3f));
  audio->set_Bgr(SRB_NEW FEAudioMenuBackground());
  audio->addItem("MUSIC", &settings->getVolumeMusic(), 0, 100, 5, &QuimblesFrontEnd::soundSetMusicVolumeCallback);
  audio->addItem("SFX", &settings->getVolumeSFX(), 0, 100, 5, &QuimblesFrontEnd::soundSetSFXVolumeCallback);
  audio->addItem("SPEECH", &settings->getVolumeSpeech(), 0, 100, 5, &QuimblesFrontEnd::soundSetSpeechVolumeCallback);
  audio->addItem("STEREO", &settings->getAudioStereo(), &QuimblesFrontEnd::soundSetStereoFlagCallback, 1);
  return audio;
}

FEMenu* makeController(QuimblesApplicationSettings* settings) {
  FEControllerMenu* controller = SRB_NEW FEControllerMenu();
  controller->set_PositionInfo(ZVec3(126.0f, 414.0f, 365.0f));
  controller->set_Scale(ZVec2(0.19f, 0.32f));
  controller->set_ButtonCancel("CANCEL", ZVec3(421.0f, 32.0f, 0.3f));
  controller->set_ButtonEnter("CONTINUE", ZVec3(421.0f, 62.0f, 0.3f));
  controller->set_Bgr(SRB_NEW FEControllerBackground());
  controller->addControllerItem(&settings->getControllerSetup(), 0, 2, &QuimblesFrontEnd::controllerSetupCallback);
  controller->addItem("VIBRATION", &settings->getControllerVibration(), &QuimblesFrontEnd::controllerVibrationCallback,
                      0);
  return controller;
}

FEMenu* makeCentre(QuimblesApplicationSettings*) {
  FECenterScreenMenu* centre = SRB_NEW FECenterScreenMenu();
  centre->set_ButtonEnter("CONTINUE", ZVec3(218.0f, 134.0f, 0.7f));
  centre->set_ButtonCancel("CANCEL", ZVec3(238.0f, 106.0f, 0.7f));
  centre->set_Bgr(SRB_NEW FECenterScreenBackground());
  return centre;
}

// Opens the screen with still pads and draws each frame of its fade-in;
// answers whether the last pass drew anything.
bool openAndDraw(FEMenu& menu) {
  RWWrapper* rw = RWWrapper::instance();
  menu.set_IsActive(true);
  menu.set_fadeDir(1);
  bool drawn = false;
  for (int n = 0; n < kOpenFrames; ++n) {
    ZInputManager::instance()->update();
    int word = 0;
    FUZZ_CHECK(menu.Step(word) == 0);
    // Drawn as the fade starts and once it is in: what the settings change
    // (values, labels, positions) is the same on the frames between.
    if (n != 0 && n != kOpenFrames - 1) continue;
    rwhost::recorder().reset();
    rw->begin2dRenderUpdate(false);
    menu.RenderChildren();
    const rwhost::RecorderDevice::Frame& frame = rwhost::recorder().current();
    drawn = !frame.texts.empty() || !frame.paths.empty();
    rw->end2dRenderUpdate();
  }
  FUZZ_CHECK(menu.get_fadeValue() == 100.0f && menu.get_fadeDir() == 0);
  return drawn;
}

void drawScreens(const Applied& a) {
  QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
  savedgamedata* saved = SRBMemcard::instance()->getSavedGameData();
  static savedgamedata before;
  before = *saved;
  FEMenu* (*const makers[])(QuimblesApplicationSettings*) = {&makeAudio, &makeController, &makeCentre};
  for (int i = 0; i < 3; ++i) {
    FEMenu* menu = makers[i](settings);
    FUZZ_CHECK(openAndDraw(*menu));
    if (i == 0) {
      const FEAudioOptionsMenu* audio = static_cast<FEAudioOptionsMenu*>(menu);
      FUZZ_CHECK(audio->get_StoredVolumeMusic() == static_cast<float>(a.music));
      FUZZ_CHECK(audio->get_StoredVolumeSfx() == static_cast<float>(a.sfx));
      FUZZ_CHECK(audio->get_StoredVolumeSpeech() == static_cast<float>(a.speech));
      FUZZ_CHECK(audio->get_StoredStereoFlag() == a.stereo);
    } else if (i == 1) {
      const FEControllerMenu* controller = static_cast<FEControllerMenu*>(menu);
      FUZZ_CHECK(controller->get_iStoredSetup() == a.preset);
      FUZZ_CHECK(controller->get_bStoredVibration() == a.vibration);
    } else {
      const FECenterScreenMenu* centre = static_cast<FECenterScreenMenu*>(menu);
      FUZZ_CHECK(centre->get_iStoredOffset_X() == a.x && centre->get_iStoredOffset_Y() == a.y);
    }
    delete menu;
    // Opening and drawing a screen changes no setting.
    FUZZ_CHECK(same(applied(settings), a));
    FUZZ_CHECK(std::memcmp(saved, &before, sizeof before) == 0);
    checkRegisters(a.x, a.y);
  }
  QuimblesFadingScreen::instance()->reset();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzoutput::firstInput();
  QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
  savedgamedata* saved = SRBMemcard::instance()->getSavedGameData();
  for (SweDisplayEnv& env : sweDb.disp) env.display = kImage;
  tcaaDisp[0] = tcaaDisp[1] = kImage;

  std::memset(saved, 0, sizeof *saved);
  std::memcpy(saved, data, size < sizeof *saved ? size : sizeof *saved);
  settings->updateFromMC();

  const Applied a = applied(settings);
  checkVolume(a.music, saved->SoundVolumeMusic);
  checkVolume(a.sfx, saved->SoundVolumeSFX);
  checkVolume(a.speech, saved->SoundVolumeSpeech);
  FUZZ_CHECK(a.preset >= 0 && a.preset <= 2);
  FUZZ_CHECK(saved->iControllerSetup == a.preset);
  FUZZ_CHECK(a.x >= -QuimblesApplicationSettings::kMaxXOffset && a.x <= QuimblesApplicationSettings::kMaxXOffset);
  FUZZ_CHECK(a.y >= -QuimblesApplicationSettings::kMaxYOffset && a.y <= QuimblesApplicationSettings::kMaxYOffset);
  FUZZ_CHECK(saved->iScreenOffsetX == a.x && saved->iScreenOffsetY == a.y);
  checkRegisters(a.x, a.y);
  FUZZ_CHECK(saved->bAudioStereo == (a.stereo ? 1 : 0));
  FUZZ_CHECK(saved->m_bControllerVibration == (a.vibration ? 1 : 0));

  settings->updateToMC();
  settings->updateFromMC();
  const Applied b = applied(settings);
  FUZZ_CHECK(same(a, b));  // the applied settings survive their round trip
  checkPresented(b.x, b.y);

  drawScreens(b);
  if (size > sizeof *saved) moveScreen(data + sizeof *saved, size - sizeof *saved);
  return 0;
}
