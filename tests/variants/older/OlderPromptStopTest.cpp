// The older builds' conversation prompt over the speech player that shares
// the music stream: a push of the speech box's button stops the line (a
// purge of the whole music stream) only while the line's item is queued (0),
// buffering (1), playing (2) or on a paused stream (4); a finished line (3)
// or no line ever queued (-249) leaves the stream alone, so the music queued
// on it plays on. In the demo level with the game's sound and the HUD; each
// case arranges the line's status, queues a marker file behind it and pushes
// the button (pad 0's X, held over one frame and released), asking the
// prompt during and after the push as the conversation step does.
#include <gtest/gtest.h>

#include <string>

#include "AudioStream_Base.h"
#include "CAIManager.h"
#include "Game_SndInterface.h"
#include "HUDManager.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesTROV.h"
#include "older/OlderLevelDemo.h"

namespace {

constexpr const char* kMarker = "music/dreskflr.zs";

class OlderPromptStop : public OlderLevelDemo {
 protected:
  void configure(harness::Options& options) override {
    options.sound = true;
    options.hud = true;
  }
  void SetUp() override {
    OlderLevelDemo::SetUp();
    if (!levelLoaded()) return;
    ASSERT_TRUE(m_harness->soundStarted());
    ai = CAIManager::instance();
    ASSERT_NE(ai->m_MusicHandle, 0);
    // What a conversation's start sets: the HUD's speech box.
    ASSERT_NE(HUDManager::existingInstance(), nullptr);
    pHUDSpeechSystem = HUDManager::existingInstance()->get_HUDSpeech();
    ASSERT_NE(pHUDSpeechSystem, nullptr);
    trov = QuimblesTROV::instance();
    ASSERT_TRUE(trov->hasData());
    ASSERT_GE(trov->engine().getNumSamples(), 2);
    QuimblesFadingScreen* fader = QuimblesFadingScreen::existingInstance();
    ASSERT_NE(fader, nullptr);
    for (int i = 0; i < 300 && fader->get_isProcessing(); ++i) frame();
    ASSERT_FALSE(fader->get_isProcessing());
  }
  void frame(uint16_t buttons = 0) {
    eePadSetButtons(0, buttons);
    testing::internal::CaptureStdout();
    m_harness->runFrames(1);
    testing::internal::GetCapturedStdout();
  }
  ZAudio::AudioStream_Base* streams() { return Game_SndInterface::instance()->m_AudioStream; }
  ZAudio::Stream* music() { return streams()->findStream(ai->m_MusicHandle); }
  int queueMarker() {
#if defined(QUIMBLES_VARIANT_EARLY)
    return streams()->queueFile(kMarker, ai->m_MusicHandle, 0, 0, nullptr);
#else
    return streams()->queueFile(kMarker, ai->m_MusicHandle, 0, 0, 0, nullptr);
#endif
  }
  bool waiting(int request) {
    for (ZDListIterator<ZAudio::QueueItem*> it(music()->m_request); !it.isDone(); it.next())
      if (it.currentItem()->requestID == request) return true;
    return false;
  }
  // The music stream emptied and its stop over.
  void emptyTheStream() {
    streams()->purgeAll(ai->m_MusicHandle);
    for (int i = 0; i < 60 && (streams()->getNumItemsQueued(ai->m_MusicHandle) != 0 ||
                               music()->m_waitingForStopToComplete);
         ++i)
      frame();
    ASSERT_EQ(streams()->getNumItemsQueued(ai->m_MusicHandle), 0);
    ASSERT_EQ(music()->m_waitingForStopToComplete, 0);
  }
  bool lineBuffered() {
    for (ZDListIterator<ZAudio::QueueItem*> it(music()->m_buffered); !it.isDone(); it.next())
      if (it.currentItem()->requestID == trov->itemHandle()) return true;
    return false;
  }

  CAIManager* ai = nullptr;
  QuimblesTROV* trov = nullptr;
};

enum class Arrange { kNoLine, kQueued, kBuffering, kPlaying, kFinished, kPaused };

struct PromptCase {
  const char* name;
  Arrange arrange;
  int status;  // the line's status when the push is over
  bool stops;
};

TEST_F(OlderPromptStop, APushStopsTheLineOnlyWhileItIsQueuedBufferingPlayingOrPaused) {
  // No line is said before the first case: it must come first.
  const PromptCase cases[] = {
      {"never queued", Arrange::kNoLine, ZAudio::SNDLIB_STREAM_QITEM_STATUS_INVALID_HANDLE, false},
      {"queued", Arrange::kQueued, ZAudio::SNDLIB_STREAM_QITEM_STATUS_QUEUED, true},
      {"buffering", Arrange::kBuffering, ZAudio::SNDLIB_STREAM_QITEM_STATUS_BUFFERING, true},
      {"playing", Arrange::kPlaying, ZAudio::SNDLIB_STREAM_QITEM_STATUS_PLAYING, true},
      {"finished", Arrange::kFinished, ZAudio::SNDLIB_STREAM_QITEM_STATUS_STOPPED, false},
      {"paused", Arrange::kPaused, 4, true},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.name);
    emptyTheStream();
    if (HasFatalFailure()) return;
    // The prompt comes up (the speech box's button and action plate 2's
    // sign shown), as at a speech's start.
    ai->m_DialogInfo.cur_speech = -1;  // no speech rules run
    ai->m_DialogInfo.prompt_state = 0;
    ai->MonitorDialog();
    ASSERT_EQ(ai->m_DialogInfo.prompt_state, 1);
    for (int i = 0; i < 10; ++i) frame();
    switch (c.arrange) {
      case Arrange::kNoLine:
        break;
      case Arrange::kQueued:
        queueMarker();  // the line waits behind a file
        trov->play(0);
        break;
      case Arrange::kBuffering:
        // A first line read whole into the stream's ring, a second behind
        // it. The first is the file's last sample: in the oldest build an
        // item runs from its offset to the file's end.
        trov->play(trov->engine().getNumSamples() - 1);
        for (int i = 0; i < 120 && !lineBuffered(); ++i) frame();
        ASSERT_TRUE(lineBuffered());
        trov->play(0);
        break;
      case Arrange::kPlaying:
        trov->play(0);
        break;
      case Arrange::kFinished:
        trov->play(0);
        for (int i = 0; i < 600 && trov->isPlaying() != ZAudio::SNDLIB_STREAM_QITEM_STATUS_STOPPED; ++i) frame();
        break;
      case Arrange::kPaused:
        trov->play(0);
        ASSERT_EQ(streams()->pause(ai->m_MusicHandle), ZAudio::SNDLIB_ErrOK);
        break;
    }
    const int marker = queueMarker();
    ASSERT_NE(marker, 0);
    ASSERT_EQ(music()->m_waitingForStopToComplete, 0);

    // The push is seen by the prompt while held and taken once it is
    // released.
    frame(EE_PAD_X);
    ai->MonitorDialog();
    ASSERT_EQ(ai->m_DialogInfo.prompt_state, 1);
    frame();
    EXPECT_EQ(trov->isPlaying(), c.status);
    ai->MonitorDialog();
    EXPECT_EQ(ai->m_DialogInfo.prompt_state, 2);  // the push was taken
    EXPECT_EQ(music()->m_waitingForStopToComplete, c.stops ? 1 : 0);
    EXPECT_EQ(waiting(marker), !c.stops);
    if (c.arrange == Arrange::kPaused && !c.stops) streams()->resume(ai->m_MusicHandle);
  }
}

}  // namespace
