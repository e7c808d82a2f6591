// HudState (tests/support): the HUD's state taken once and put back, as the
// HUD's fuzz target starts every input. A state put back is the state taken
// (its bytes, the values a player sees, the loading screen's last report),
// and a session run again from it ends exactly as it did the first time,
// the texts and outlines drawn included.
#include <cstdint>
#include <string>
#include <vector>

#include "CAIManager.h"
#include "GameTimer.h"
#include "HUDAwardEffect.h"
#include "HUDCoinsContainer.h"
#include "HUDManager.h"
#include "HUDMouseTimer.h"
#include "HUDSpeechSystem.h"
#include "HUDVXDTextEffect.h"
#include "HostClock.h"
#include "HudFixture.h"
#include "HudState.h"
#include "QuimblesCounterPlate.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesHUDActionPlate.h"
#include "QuimblesLoadingScreen.h"
#include "RWWrapper.h"
#include "ZMath.h"
#include "rwdevice.h"

namespace {

// The vertical blanks and the hardware timers' prescalers fall at the same
// phases every 0.4 s of virtual time.
constexpr uint64_t kPhasePeriodNs = 400000000ull;

class HudStateTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // The HUD as the game's resets leave it between levels: a state with
    // the speech plate's outline or a model in the holder cannot be put back.
    printed([&] {
      m_hud = HUDManager::instance();
      QuimblesFadingScreen::instance()->reset();
      QuimblesLoadingScreen::instance()->Finish();
      m_hud->Show(false);
      m_hud->Reset();
      m_hud->ResetValues();
    });
    m_start = host::clockNow();
  }

  // A busy stretch of play: counts, the speech box, an award, the alarm,
  // the timer, plate signs, the pad, frames drawn, a fade and a loading
  // screen's text, progress and report.
  void session() {
    printed([&] {
      m_hud->Show(true);
      m_hud->setGameMode(0);
      m_hud->updateCoins(3);
      m_hud->updateLives(2);
      m_hud->updateMice(-7);
      m_hud->startAwardEffect(1);
      m_hud->showVXDAlarm(true);
      m_hud->get_HUDTimer()->Show(true);
      m_hud->get_HUDTimer()->setSeconds(90.0f);
      m_hud->getPlate(0)->ShowSign(1);
      m_hud->getPlate(3)->ShowSign(-1);
      m_hud->get_HUDSpeech()->addText("The lamp by the stairs flickers when the guard walks past.");
      m_hud->get_HUDSpeech()->Show(true);
      holdButtons(EE_PAD_X);
      for (int i = 0; i < 25; ++i) frame(i % 3 == 0 ? kFrame30 : kFrame60);
      holdButtons(0);
      m_hud->get_HUDSpeech()->Show(false);
      m_hud->showVXDAlarm(false);
      QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
      fader->set_FadingStyle(1);
      fader->Fade(24.0f);
      for (int i = 0; i < 5; ++i) fader->update();
      QuimblesLoadingScreen* loading = QuimblesLoadingScreen::instance();
      loading->Start(true);
      loading->set_ProgressValue(40.0f);
      loading->set_LoadingText("LOADING LEVEL");
      loading->set_DebugingText("WAD read");
      loading->Finish();
      m_hud->updateCoins(4);
      for (int i = 0; i < 10; ++i) frame(kFrame60);
    });
  }

  void frame(double seconds) {
    tick(seconds);
    m_hud->update();
    RWWrapper* rw = RWWrapper::instance();
    rw->begin2dRenderUpdate(false);
    m_hud->Render();
    rw->end2dRenderUpdate();
  }

  // The time as at the start: the next moment at the start's phase, the
  // game timer started there, the random sequence from its start.
  void timeAsAtStart() {
    const uint64_t periods = (host::clockNow() - m_start + kPhasePeriodNs - 1) / kPhasePeriodNs;
    host::clockAdvanceTo(m_start + periods * kPhasePeriodNs);
    g_GameTimer->reset();
    ZRandResetForTest();
  }

  // What the session drew last: the 2-D records of the frame in progress.
  static std::string drawn() {
    const rwhost::RecorderDevice::Frame& f = rwhost::recorder().current();
    std::string out;
    for (const rwhost::RecorderDevice::TextRecord& t : f.texts) {
      out += f.text(t);
      out += '\n';
    }
    out += std::to_string(f.paths.size()) + " paths, " + std::to_string(f.points.size()) + " points";
    return out;
  }

  // Values a player sees: the first counter's and the first plate's place
  // and activity, the award's, the speech box's, the alarm's and the
  // fader's activities, the timer's seconds.
  std::vector<float> visible() const {
    const QuimblesCounterPlate* counter = m_hud->get_HUDCoins(0)->get_Plate();
    const QuimblesHUDActionPlate* plate = m_hud->getPlate(0);
    return {counter->get_Position().x, counter->get_Position().y, counter->get_Activity(),
            plate->get_Position().x,   plate->get_Position().y,   plate->get_Activity(),
            m_hud->get_HUDAward()->get_AwardActivity(), m_hud->get_HUDSpeech()->get_Bgr().get_Activity(),
            m_hud->get_HADVXDAlarm()->get_Activity(), QuimblesFadingScreen::instance()->get_Activity(),
            m_hud->get_HUDTimer()->getSeconds()};
  }

  HUDManager* m_hud = nullptr;
  uint64_t m_start = 0;
};

TEST_F(HudStateTest, PutBackIsTheStateTaken) {
  const HudState start = HudState::take();
  const std::vector<float> shown = visible();
  const std::string report = QuimblesLoadingScreen::instance()->get_DebugingText();
  session();
  EXPECT_NE(HudState::take(), start);
  EXPECT_NE(visible(), shown);
  EXPECT_NE(QuimblesLoadingScreen::instance()->get_DebugingText(), report);

  printed([&] { start.restore(); });
  EXPECT_EQ(HudState::take(), start);
  EXPECT_EQ(visible(), shown);
  EXPECT_EQ(QuimblesLoadingScreen::instance()->get_DebugingText(), report);
  // Put back twice in a row changes nothing more.
  printed([&] { start.restore(); });
  EXPECT_EQ(HudState::take(), start);
}

TEST_F(HudStateTest, ASessionRunAgainFromThePutBackStateEndsTheSame) {
  const HudState start = HudState::take();
  const HUD_DATA ai = CAIManager::instance()->m_HUD;
  timeAsAtStart();
  rwhost::recorder().reset();
  session();
  const HudState first = HudState::take();
  EXPECT_NE(first, start);
  const std::string firstDrawn = drawn();
  const float firstSeconds = g_GameTimer->getSeconds();

  printed([&] { start.restore(); });
  CAIManager::instance()->m_HUD = ai;
  timeAsAtStart();
  rwhost::recorder().reset();
  session();
  EXPECT_EQ(HudState::take(), first);
  EXPECT_EQ(drawn(), firstDrawn);
  EXPECT_EQ(g_GameTimer->getSeconds(), firstSeconds);
}

}  // namespace
