// The old build's AI sound in "dreskflr", through the game's own session
// (the level harness, with the game's sound and the HUD) over the overlay's
// tables: crate01's hum levelled and aimed by the listener's place, and the
// level music queued again on the music stream once a conversation, whose
// lines share that stream, is over.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AudioStream_Base.h"
#include "CAIManager.h"
#include "Game_SndInterface.h"
#include "Level.h"
#include "QuimblesTROV.h"
#include "QuimblesFadingScreen.h"
#include "SceneEntity.h"
#include "SorbelCameraManager.h"
#include "eepad.h"
#include "older/OlderLevelDemo.h"

namespace {

constexpr const char* kLevelMusic = "music/dreskflr.zs";  // music.txt row 1
constexpr const char* kSpeech = "SPEECH/QUIMBLES.TVX";

class OldAISoundDemo : public OlderLevelDemo {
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
  }
  void frame(uint16_t buttons = 0) {
    eePadSetButtons(0, buttons);
    testing::internal::CaptureStdout();
    m_harness->runFrames(1);
    testing::internal::GetCapturedStdout();
  }
  // Runs frames until the level's fade-in is over (it swallows presses).
  void waitForTheFade() {
    QuimblesFadingScreen* fader = QuimblesFadingScreen::existingInstance();
    ASSERT_NE(fader, nullptr);
    for (int i = 0; i < 300 && fader->get_isProcessing(); ++i) frame();
    ASSERT_FALSE(fader->get_isProcessing());
  }
  // The AI's slot holding crate01's hum (SNDDES 1: entity 3, persistent).
  const SOUND_OBJECT* hum() const {
    for (const SOUND_OBJECT& s : ai->m_PlayingSounds)
      if (s.Enable && s.sd.Entity() == 3 && s.sd.Sound_Type() == 1) return &s;
    return nullptr;
  }
  ZAudio::Stream* music() {
    return Game_SndInterface::instance()->m_AudioStream->findStream(ai->m_MusicHandle);
  }
  // The files of the items on the music stream, waiting and buffered.
  std::vector<std::string> queued() {
    std::vector<std::string> out;
    ZAudio::Stream* s = music();
    if (!s) return out;
    for (ZDListIterator<ZAudio::QueueItem*> it(s->m_buffered); !it.isDone(); it.next())
      out.push_back(it.currentItem()->fileName);
    for (ZDListIterator<ZAudio::QueueItem*> it(s->m_request); !it.isDone(); it.next())
      out.push_back(it.currentItem()->fileName);
    return out;
  }
  int countOf(const char* file) {
    int n = 0;
    for (const std::string& f : queued()) n += f == file;
    return n;
  }

  CAIManager* ai = nullptr;
};

// The hum: SNDDES 1 on crate01, inner 100, outer 300, volume 100, made at
// crate01's place in the level, (-200, 0, -300). The listener is the
// current camera: it is stood where torvo is put, at the hum's height, and
// looks along +z, as torvo is turned. Worked by hand from the squared
// distance d2 (full within 100^2, none past 300^2, 100 (300^2 - d2) /
// (300^2 - 100^2) between) and the half-circle azimuth 359 a / 2 pi, a the
// angle between the way to the hum and the look, whatever its side.
TEST_F(OldAISoundDemo, TheHumsVolumeAndAzimuthFollowTorvoRoundCrate01) {
  SceneEntity* torvo = find("torvo");
  ASSERT_NE(torvo, nullptr);
  frame();
  const SOUND_OBJECT* s = hum();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->sd.Inner_Radius(), 100);
  EXPECT_EQ(s->sd.Outer_Radius(), 300);
  EXPECT_EQ(s->MaxVolume, 100);
  EXPECT_EQ(s->Pos.x, -200.0f);
  EXPECT_EQ(s->Pos.y, 0.0f);
  EXPECT_EQ(s->Pos.z, -300.0f);

  const struct {
    const char* where;
    float x, z;   // torvo's place (the listener's)
    float d2;     // its squared distance to the hum
    int volume, azimuth;
  } places[] = {
      // 90 short of it, the hum ahead: within the inner radius.
      {"90 ahead", -200.0f, -390.0f, 8100.0f, 100, 0},
      // 200 off: 100 x 50000 / 80000 = 62.5; a quarter turn: 89.75.
      {"200 on its -x side", -400.0f, -300.0f, 40000.0f, 62, 89},
      {"200 on its +x side", 0.0f, -300.0f, 40000.0f, 62, 89},
      // Half a turn: 179.5.
      {"200 past it", -200.0f, -100.0f, 40000.0f, 62, 179},
      // On the outer radius: (300^2 - 300^2) = 0.
      {"300 ahead", -200.0f, -600.0f, 90000.0f, 0, 0},
  };
  for (const auto& p : places) {
    SCOPED_TRACE(p.where);
    torvo->setPosition(ZVec3(p.x, torvo->getPosition().y, p.z));
    ZVec3 north(0.0f, 0.0f, 1.0f);
    torvo->setDirection(north);
    m_harness->placeCamera(ZVec3(p.x, 0.0f, p.z), ZVec3(p.x, 0.0f, p.z + 100.0f));
    frame();
    ASSERT_EQ(s, hum());
    EXPECT_EQ(s->Status, 1);  // playing
    EXPECT_FLOAT_EQ(s->Dist, p.d2);
    EXPECT_EQ(s->Volume, p.volume);
    EXPECT_EQ(s->Azimuth, p.azimuth);
  }
  // 310 ahead, past the outer radius: the hum is stopped, its slot kept.
  torvo->setPosition(ZVec3(-200.0f, torvo->getPosition().y, -610.0f));
  m_harness->placeCamera(ZVec3(-200.0f, 0.0f, -610.0f), ZVec3(-200.0f, 0.0f, -510.0f));
  frame();
  ASSERT_EQ(s, hum());
  EXPECT_EQ(s->Status, 0);
  // Back at 200 past it: playing again, at 62 and 179.
  torvo->setPosition(ZVec3(-200.0f, torvo->getPosition().y, -100.0f));
  m_harness->placeCamera(ZVec3(-200.0f, 0.0f, -100.0f), ZVec3(-200.0f, 0.0f, 0.0f));
  frame();
  EXPECT_EQ(s->Status, 1);
  EXPECT_EQ(s->Volume, 62);
  EXPECT_EQ(s->Azimuth, 179);
}

// The conversation: torvo within 200 of nubo ("near nubo") and a new USE
// ("use at nubo", code 8) start conversation 1 ("talk", Dialog_Index 1);
// its three speeches move on at each push of the speech box's button (code
// 50, DLG_TRIGGER 1) and the third push ends it (speech action 5,
// StopDialog). The start row's sound (SNDDES 1, Music_ID 1, volume 100)
// played music.txt row 1 on the music stream, looping.
TEST_F(OldAISoundDemo, AfterTheConversationTheLevelMusicIsQueuedAgain) {
  SceneEntity* torvo = find("torvo");
  SceneEntity* nubo = find("nubo");
  ASSERT_NE(torvo, nullptr);
  ASSERT_NE(nubo, nullptr);
  waitForTheFade();
  ASSERT_NE(music(), nullptr);
  EXPECT_EQ(queued(), std::vector<std::string>{kLevelMusic});
  EXPECT_TRUE(ai->musicActive());
  EXPECT_EQ(ai->m_lastPlayingMusic_ID, 1);
  EXPECT_EQ(ai->m_lastPlayingMusicVol, 100);

  // 140 from nubo, then USE.
  torvo->setPosition(nubo->getPosition() + ZVec3(-140.0f, torvo->getPosition().y - nubo->getPosition().y, 0.0f));
  frame();
  frame(EE_PAD_TRIANGLE);
  frame();
  ASSERT_EQ(ai->m_DialogState, 1);
  EXPECT_EQ(ai->m_DialogInfo.cur_speech, 1);
  // nubo's first line waits behind the music, which no longer loops.
  EXPECT_EQ(queued(), (std::vector<std::string>{kLevelMusic, kSpeech}));
  EXPECT_EQ(music()->m_playOptions.m_looping, 0);

  // Each push stops the line (and the music with it: one stream) and the
  // next speech's line is queued: no music while the lines are said.
  for (short next = 2; next <= 3; ++next) {
    SCOPED_TRACE(next);
    frame(EE_PAD_X);
    for (int i = 0; i < 3 && ai->m_DialogInfo.cur_speech != next; ++i) frame();
    ASSERT_EQ(ai->m_DialogInfo.cur_speech, next);
    EXPECT_EQ(countOf(kLevelMusic), 0);
    EXPECT_GE(countOf(kSpeech), 1);
    frame();
    EXPECT_EQ(countOf(kLevelMusic), 0);
  }

  // The last push ends the conversation: RestartMusic queues music.txt row
  // 1 on the stream again, looping, at the row's volume 100.
  frame(EE_PAD_X);
  for (int i = 0; i < 3 && ai->m_DialogState; ++i) frame();
  ASSERT_EQ(ai->m_DialogState, 0);
  EXPECT_EQ(countOf(kLevelMusic), 1);
  ASSERT_FALSE(queued().empty());
  EXPECT_EQ(queued().back(), kLevelMusic);
  EXPECT_EQ(music()->m_playOptions.m_looping, 1);
  EXPECT_EQ(static_cast<uint8_t>(music()->m_playOptions.m_vol), 100);
  EXPECT_TRUE(ai->musicActive());
  // Queued once: the next frames add nothing.
  frame();
  frame();
  EXPECT_EQ(countOf(kLevelMusic), 1);
}

// The speech player's stop at the conversation's end purges the shared
// stream: the line being said stops at once and is read no further; its
// item stays only until the file request it has outstanding ends (the
// console's file layer runs one request at a time, two polls a request by
// default, then its close, two more), so within four frames it is gone and
// the restarted music is at the head and being opened.
TEST_F(OldAISoundDemo, TheLineStoppedAtTheConversationsEndIsReadNoFurtherAndTheMusicFollows) {
  SceneEntity* torvo = find("torvo");
  SceneEntity* nubo = find("nubo");
  ASSERT_NE(torvo, nullptr);
  ASSERT_NE(nubo, nullptr);
  waitForTheFade();
  torvo->setPosition(nubo->getPosition() + ZVec3(-140.0f, torvo->getPosition().y - nubo->getPosition().y, 0.0f));
  frame();
  frame(EE_PAD_TRIANGLE);
  frame();
  ASSERT_EQ(ai->m_DialogState, 1);
  for (int push = 0; push < 3 && ai->m_DialogState; ++push) {
    frame(EE_PAD_X);
    for (int i = 0; i < 3 && ai->m_DialogInfo.cur_speech == push + 1 && ai->m_DialogState; ++i) frame();
    if (ai->m_DialogState) frame();
  }
  ASSERT_EQ(ai->m_DialogState, 0);
  const int line = QuimblesTROV::instance()->itemHandle();
  // Whatever of the line is still on the stream: its bytes read so far.
  auto lineItem = [&]() -> ZAudio::QueueItem* {
    for (ZDListIterator<ZAudio::QueueItem*> it(music()->m_request); !it.isDone(); it.next())
      if (it.currentItem()->requestID == line) return it.currentItem();
    for (ZDListIterator<ZAudio::QueueItem*> it(music()->m_buffered); !it.isDone(); it.next())
      if (it.currentItem()->requestID == line) return it.currentItem();
    return nullptr;
  };
  const ZAudio::QueueItem* stopped = lineItem();
  const uint32_t readAtStop = stopped ? stopped->sizeRead : 0;
  int frames = 0;
  for (; frames < 10 && lineItem(); ++frames) {
    const ZAudio::QueueItem* item = lineItem();
    EXPECT_EQ(item->sizeRead, readAtStop) << "frame " << frames;
    EXPECT_TRUE(item->state == ZAudio::QueueItem::STATE_PROCESSING_CANCEL ||
                item->state == ZAudio::QueueItem::STATE_PROCESSING_CANCEL_CLOSE)
        << "frame " << frames;
    frame();
  }
  EXPECT_EQ(lineItem(), nullptr);
  EXPECT_LE(frames, 4);
  // The music is the stream's only item, at its head, being opened or read.
  EXPECT_EQ(queued(), std::vector<std::string>{kLevelMusic});
  ASSERT_EQ(music()->m_request.getNumItems(), 1);
  ZDListIterator<ZAudio::QueueItem*> head(music()->m_request);
  head.first();
  EXPECT_NE(head.currentItem()->state, ZAudio::QueueItem::STATE_WAITING_IN_QUEUE);
}

}  // namespace
