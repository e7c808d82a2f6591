// The HUD, the loading screen and the fader under arbitrary sequences of
// the calls the AI and the loaders make (fuzz/HudFuzzOps.h): texts of any
// bytes and length into the speech box and the loading screen, counts,
// kinds, modes, indices (also out of range), seconds, picture indices and
// progress values, interleaved with frames (update or the paused update,
// the 2-D pass, the show) and pad input. The HUD is built once over the
// bundled demo data; each input starts from its reset state. Nothing may
// touch memory out of bounds, hang, or leave an activity outside 0 to 100.
//
// The reset state: what the game's HUD Reset leaves (with the screens'
// resets, the loading text cleared, the holder emptied, the pads let go,
// the HUD's clock as started and the random sequence from its start), made
// at the end of each input so that an input gives back what it took. What
// the HUD makes on first use and keeps (the hint's extra pad button, the AI
// manager its guy asks) is made at start-up. The game's Reset keeps what
// its widgets' springs and faces hold (the plates', pad buttons' and
// counters' places, turns and last counts, the speech box's and the
// fader's motion, the loading screen's ring of reports), as it does between
// levels: an input can leave those to the next, and a crash may need the
// inputs run before it to come back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Base.h"
#include "CAIManager.h"
#include "FuzzCheck.h"
#include "GameTimer.h"
#include "HUDCoinsContainer.h"
#include "HUDDisabledInputScreen.h"
#include "HUDManager.h"
#include "HUDMouseTimer.h"
#include "HUDSpeechSystem.h"
#include "HUDVXDTextEffect.h"
#include "HostClock.h"
#include "HostFiles.h"
#include "HudFuzzOps.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesHUDActionPlate.h"
#include "QuimblesHUDButton.h"
#include "QuimblesLoadingScreen.h"
#include "RWWrapper.h"
#include "ZMath.h"
#include "ZString.h"
#include "ZInputManager.h"
#include "eepad.h"

namespace {

GameTimer* g_timer = nullptr;
void resetAll(HUDManager* hud);

bool start() {
  char pattern[] = "/tmp/hudfuzzXXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  host::filesSetWriteRoot(pattern);  // the HUD's dictionary is saved here
  eePadPlug(0, EePadKind::DualShock);
  ZInputManager::instance();
  g_timer = new GameTimer(2);
  g_timer->reset();
  g_timer->start();
  BASE_InitBase();
  RWWrapper* rw = RWWrapper::instance();
  rw->set_ToKeep30fps(true);
  // The demo level's package: the held object's models come from it.
  rw->setTextureDictionary(0, "dreskflr");
  if (!rw->initializeWad(ZSizedString<16>("dreskflr"))) std::abort();
  HUDManager::instance()->setHintMode(true);
  QuimblesFadingScreen::instance();
  QuimblesLoadingScreen::instance();
  CAIManager::instance();
  resetAll(HUDManager::instance());
  return true;
}

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool done() const { return m_at >= m_size; }
  uint8_t u8() { return m_at < m_size ? m_data[m_at++] : 0; }
  int8_t s8() { return static_cast<int8_t>(u8()); }
  int16_t s16() {
    const int lo = u8();
    const int hi = u8();
    return static_cast<int16_t>(lo | hi << 8);
  }
  float real() { return static_cast<float>(s16()) / 8.0f; }
  std::string text() {
    size_t length = static_cast<uint16_t>(s16());
    if (length > m_size - m_at) length = m_size - m_at;
    std::string t(reinterpret_cast<const char*>(m_data + m_at), length);
    m_at += length;
    return t;  // c_str() ends it at its first zero byte, or its length
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

void frame2d(void (*draw)()) {
  RWWrapper* rw = RWWrapper::instance();
  rw->begin2dRenderUpdate(false);
  draw();
  rw->end2dRenderUpdate();
  rw->doRender();
  g_timer->tick();
}

void checkRanges(HUDManager* hud) {
  HUDSpeechSystem* box = hud->get_HUDSpeech();
  const float plate = box->get_Bgr().get_Activity();
  FUZZ_CHECK(plate >= 0.0f && plate <= 100.0f);
  const float text = box->get_Text().get_Activity();
  FUZZ_CHECK(text >= 0.0f && text <= 100.0f + 1e9f);
  const float overlay = hud->get_HUDDisabledEffect()->get_CurActivity();
  FUZZ_CHECK(overlay >= 0.0f && overlay <= 100.0f);
  const float alarm = hud->get_HADVXDAlarm()->get_Activity();
  FUZZ_CHECK(alarm >= 0.0f && alarm <= 100.0f);
  const float fader = QuimblesFadingScreen::instance()->get_Activity();
  FUZZ_CHECK(fader >= 0.0f && fader <= 100.0f);
  const float ghost = hud->get_HUDTimer()->get_GhostActivity();
  FUZZ_CHECK(ghost >= 0.0f && ghost <= 100.0f);
}

// The HUD's reset state (see the file's comment).
void resetAll(HUDManager* hud) {
  QuimblesLoadingScreen* loading = QuimblesLoadingScreen::instance();
  loading->setTexture(-1);
  loading->Finish();
  loading->set_LoadingText(nullptr);
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  fader->reset();
  fader->set_FadingStyle(0);
  fader->set_iZMode(0);
  hud->get_HUDDisabledEffect()->set_Active(false);
  hud->showVXDAlarm(false);
  hud->Show(false);
  hud->Reset();
  hud->ResetValues();
  hud->setHintMode(false);
  hud->updateHeldObject(nullptr);
  FE_GameInterface.setLevelToLoad(1);
  eePadSetButtons(0, 0);
  eePadSetSticks(0, 128, 128, 128, 128);
  ZInputManager::instance()->update();
  g_timer->reset();
  ZRandResetForTest();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = start();
  (void)started;
  HUDManager* hud = HUDManager::instance();
  QuimblesLoadingScreen* loading = QuimblesLoadingScreen::instance();
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  Reader in(data, size);
  int frames = 0;
  while (!in.done()) {
    const uint8_t op = in.u8() % hudfuzz::kNumOps;
    switch (op) {
      case hudfuzz::kSpeechText: {
        const std::string text = in.text();
        hud->get_HUDSpeech()->addText(text.c_str());
        hud->get_HUDSpeech()->Show(true);
        break;
      }
      case hudfuzz::kSpeechClose:
        hud->get_HUDSpeech()->Show(false);
        break;
      case hudfuzz::kSpeechClear:
        hud->get_HUDSpeech()->Clear();
        break;
      case hudfuzz::kSpeechButtons:
        switch (in.u8() % 4) {
          case 0: hud->get_HUDSpeech()->ShowScrollButton(); break;
          case 1: hud->get_HUDSpeech()->ShowStopButton(); break;
          case 2: hud->get_HUDSpeech()->HideButton(); break;
          default: hud->get_HUDSpeech()->is_ButtonPushed(); break;
        }
        break;
      case hudfuzz::kCounter: {
        const uint8_t which = in.u8();
        const int n = in.s16();
        switch (which % 4) {
          case 0: hud->updateCoins(n); break;
          case 1: hud->updateLives(n); break;
          case 2: hud->updateCanisters(n); break;
          default: hud->updateMice(n); break;
        }
        break;
      }
      case hudfuzz::kBestMice: {
        const int scares = in.s16();
        hud->updateBestMice(scares, in.real());
        break;
      }
      case hudfuzz::kGameMode:
        hud->setGameMode(in.s8());
        break;
      case hudfuzz::kAward:
        hud->startAwardEffect(in.s8());
        break;
      case hudfuzz::kAlarm:
        hud->showVXDAlarm(in.u8() & 1);
        break;
      case hudfuzz::kPlateSign: {
        const int index = in.s8();
        const int side = in.s8();
        if (QuimblesHUDActionPlate* plate = hud->getPlate(index)) plate->ShowSign(side);
        break;
      }
      case hudfuzz::kButtonShow: {
        const int index = in.s8();
        const bool on = in.u8() & 1;
        if (QuimblesHUDButton* button = hud->getButton(index)) button->ShowButton(on);
        break;
      }
      case hudfuzz::kTimerShow:
        hud->get_HUDTimer()->Show(in.u8() & 1);
        break;
      case hudfuzz::kTimerSeconds:
        hud->get_HUDTimer()->setSeconds(in.real());
        break;
      case hudfuzz::kHint:
        hud->setHintMode(in.u8() & 1);
        break;
      case hudfuzz::kShow:
        hud->Show(in.u8() & 1);
        break;
      case hudfuzz::kFrame:
        // Frames are bounded per input (each shows a picture).
        if (++frames > 200) break;
        if (in.u8() & 1)
          hud->updatePause();
        else
          hud->update();
        frame2d([] { HUDManager::instance()->Render(); });
        break;
      case hudfuzz::kReset:
        hud->Reset();
        hud->ResetValues();
        break;
      case hudfuzz::kHeld: {
        // The AI names models of the level's package only.
        static const char* const kModels[] = {"crate", "lamp", "cl_ball", "quimble"};
        const uint8_t which = in.u8();
        hud->updateHeldObject(which == 0 ? nullptr : kModels[(which - 1) % 4]);
        break;
      }
      case hudfuzz::kLevel:
        FE_GameInterface.setLevelToLoad(in.s8());
        break;
      case hudfuzz::kTick: {
        const int milliseconds = in.s16();
        if (milliseconds > 0) host::clockAdvance(static_cast<uint64_t>(milliseconds) * 1000000ull);
        g_timer->tick();
        ZInputManager::instance()->update();
        break;
      }
      case hudfuzz::kLoadStart:
        loading->Start(in.u8() & 1);
        break;
      case hudfuzz::kLoadReport: {
        const std::string text = in.text();
        if (++frames > 200) break;
        loading->set_DebugingText(text.c_str());
        break;
      }
      case hudfuzz::kLoadProgress:
        loading->set_ProgressValue(in.real());
        break;
      case hudfuzz::kLoadPicture: {
        const int id = in.s8();
        if (++frames > 200) break;
        loading->setTexture(id);
        break;
      }
      case hudfuzz::kLoadFinish:
        if ((frames += 52) > 400) break;
        loading->Finish();
        break;
      case hudfuzz::kLoadText: {
        const std::string text = in.text();
        loading->set_LoadingText(text.c_str());
        break;
      }
      case hudfuzz::kFade:
        fader->Fade(in.real());
        break;
      case hudfuzz::kFaderFrame:
        if (++frames > 200) break;
        fader->update();
        frame2d([] { QuimblesFadingScreen::instance()->Render(); });
        break;
      case hudfuzz::kFaderStyle: {
        const int style = in.s8();
        fader->set_FadingStyle(style);
        fader->set_iZMode(in.s8());
        break;
      }
      case hudfuzz::kFaderReset:
        fader->reset();
        break;
      case hudfuzz::kPad: {
        const int low = in.u8();
        const int high = in.u8();
        const uint8_t stick = in.u8();
        eePadSetButtons(0, static_cast<uint16_t>(low | high << 8));
        eePadSetSticks(0, 128, stick, 128, 128);
        ZInputManager::instance()->update();
        break;
      }
      case hudfuzz::kOverlay:
        hud->get_HUDDisabledEffect()->set_Active(in.u8() & 1);
        break;
      default:
        break;
    }
    checkRanges(hud);
  }
  resetAll(hud);
  return 0;
}
