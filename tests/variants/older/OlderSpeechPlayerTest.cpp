// The older builds' speech player: one channel whose lines are queued on the
// AI manager's music stream, watched by their queue item and stopped with the
// stream; its engine torn down and loaded again.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../../gamesound/SoundLevelFixture.h"
#include "AudioStream.h"
#include "CAIManager.h"
#include "HostFiles.h"
#include "QuimblesTROV.h"

namespace {

using soundtest::CoreCapture;
using soundtest::SoundLevelFixture;

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

// A speech file by hand. Header (28 bytes): "TVEX", version 0x1140, the
// control data at 32 (48 bytes), the sample table at 80 (36 bytes), two
// samples. The control data: one event (lifetime 10000 ms, no sentences, no
// parameters), no fragment lists. The table's three entries are the samples'
// starts and the end: sample 0 at 128 (4096 bytes), sample 1 at 4224 (8192
// bytes), the end at 12416, the file's size. Sample bytes are silence.
constexpr uint32_t kSample0 = 128, kSample1 = 4224, kEnd = 12416;

std::vector<uint8_t> speechFile() {
  std::vector<uint8_t> f(kEnd, 0);
  std::memcpy(&f[0], "TVEX", 4);
  put32(f, 4, 0x1140);
  put32(f, 8, 32);
  put32(f, 12, 48);
  put32(f, 16, 80);
  put32(f, 20, 36);
  put32(f, 24, 2);
  const size_t cd = 32;
  put32(f, cd + 0, 1);        // events
  put32(f, cd + 4, 0);        // fragment lists
  put32(f, cd + 12, 20);      // the event array
  put32(f, cd + 16, 24);      // the list array (empty)
  put32(f, cd + 20, 24);      // event 0
  put32(f, cd + 28, 10000);   // its lifetime
  put32(f, 80 + 0, kSample0);
  put32(f, 80 + 12, kSample1);
  put32(f, 80 + 24, kEnd);
  return f;
}

class OlderSpeechPlayer : public SoundLevelFixture {
 protected:
  void SetUp() override {
    SoundLevelFixture::SetUp();
    overlay = testing::TempDir() + "older_speech_" + std::to_string(::getpid());
    const std::string speech = overlay + "/sound/speech";
    ::mkdir(overlay.c_str(), 0755);
    ::mkdir((overlay + "/sound").c_str(), 0755);
    ::mkdir(speech.c_str(), 0755);
    const std::vector<uint8_t> bytes = speechFile();
    std::FILE* f = std::fopen((speech + "/QUIMBLES.TVX").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    host::filesSetDataOverlay(overlay.c_str());
    ASSERT_TRUE(startUp());  // makes the player, which reads the file
    trov = QuimblesTROV::instance();
    ASSERT_NE(musicHandle(), 0);
  }
  void TearDown() override {
    SoundLevelFixture::TearDown();
    host::filesSetDataOverlay(nullptr);
    const std::string speech = overlay + "/sound/speech";
    std::remove((speech + "/QUIMBLES.TVX").c_str());
    ::rmdir(speech.c_str());
    ::rmdir((overlay + "/sound").c_str());
    ::rmdir(overlay.c_str());
  }

  ZAudio::Stream* music() { return streams()->findStream(musicHandle()); }
  // The items waiting on the music stream, in order.
  std::vector<ZAudio::QueueItem*> requests() {
    std::vector<ZAudio::QueueItem*> out;
    ZDListIterator<ZAudio::QueueItem*> it(music()->m_request);
    for (it.first(); !it.isDone(); it.next()) out.push_back(it.currentItem());
    return out;
  }

  std::string overlay;
  QuimblesTROV* trov = nullptr;
};

TEST_F(OlderSpeechPlayer, ALineIsQueuedOnTheMusicStreamAndEndsWithStatusThree) {
  ASSERT_TRUE(trov->hasData());
  EXPECT_EQ(trov->engine().getNumSamples(), 2);
  EXPECT_NE(CoreCapture::text().find("controlDataSize: 48, sampleTableSize: 36\n"), std::string::npos);
  // Nothing said yet: request 0 is no item.
  EXPECT_EQ(trov->isPlaying(), ZAudio::SNDLIB_STREAM_QITEM_STATUS_INVALID_HANDLE);

  const uint8_t volumeBefore = static_cast<uint8_t>(music()->m_playOptions.m_vol);
  const int16_t azimuthBefore = static_cast<int16_t>(music()->m_playOptions.m_azimuth);
  trov->play(1);
  std::vector<ZAudio::QueueItem*> q = requests();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_STREQ(q[0]->fileName, "SPEECH/QUIMBLES.TVX");
  EXPECT_EQ(q[0]->offset, kSample1);
#if defined(QUIMBLES_VARIANT_EARLY)
  EXPECT_EQ(q[0]->dataSize, 0u);  // this build's items run to the file's end
#else
  EXPECT_EQ(q[0]->dataSize, kEnd - kSample1);
#endif
  EXPECT_EQ(q[0]->requestID, trov->itemHandle());
  EXPECT_EQ(music()->m_playOptions.m_looping, 0);  // said once
  // No volume or direction of its own.
  EXPECT_EQ(static_cast<uint8_t>(music()->m_playOptions.m_vol), volumeBefore);
  EXPECT_EQ(static_cast<int16_t>(music()->m_playOptions.m_azimuth), azimuthBefore);
  // First in the queue with nothing buffered: playing.
  EXPECT_EQ(trov->isPlaying(), ZAudio::SNDLIB_STREAM_QITEM_STATUS_PLAYING);

  int frames = 0;
  while (trov->isPlaying() != ZAudio::SNDLIB_STREAM_QITEM_STATUS_STOPPED && frames < 600) {
    frame();
    ++frames;
  }
  EXPECT_EQ(trov->isPlaying(), ZAudio::SNDLIB_STREAM_QITEM_STATUS_STOPPED) << "after " << frames << " frames";
  EXPECT_EQ(streams()->getNumItemsQueued(musicHandle()), 0);
  // Still 3 later: a finished line never reads as queued again.
  this->frames(3);
  EXPECT_EQ(trov->isPlaying(), ZAudio::SNDLIB_STREAM_QITEM_STATUS_STOPPED);
}

TEST_F(OlderSpeechPlayer, StopPurgesTheLineAndTheMusicQueuedWithIt) {
#if defined(QUIMBLES_VARIANT_EARLY)
  streams()->queueFile("music/dreskflr.zs", musicHandle(), 0, 0, nullptr);
#else
  streams()->queueFile("music/dreskflr.zs", musicHandle(), 0, 0, 0, nullptr);
#endif
  trov->play(0);
  std::vector<ZAudio::QueueItem*> q = requests();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[1]->offset, kSample0);
  EXPECT_EQ(q[1]->requestID, trov->itemHandle());
  EXPECT_EQ(trov->isPlaying(), ZAudio::SNDLIB_STREAM_QITEM_STATUS_QUEUED);  // behind the music

  trov->stop();
  EXPECT_EQ(streams()->getNumItemsQueued(musicHandle()), 0);
  EXPECT_EQ(trov->isPlaying(), ZAudio::SNDLIB_STREAM_QITEM_STATUS_STOPPED);
}

TEST_F(OlderSpeechPlayer, WithoutAMusicStreamNothingIsQueuedStoppedOrAnswered) {
  CAIManager* ai = CAIManager::instance();
  trov->play(0);
  ASSERT_EQ(streams()->getNumItemsQueued(musicHandle()), 1);
  const int handle = ai->m_MusicHandle;
  ai->m_MusicHandle = 0;
  EXPECT_EQ(trov->isPlaying(), 0);
  trov->stop();
  const int item = trov->itemHandle();
  trov->play(1);
  ai->m_MusicHandle = handle;
  EXPECT_EQ(streams()->getNumItemsQueued(musicHandle()), 1);  // neither purged nor added to
  EXPECT_EQ(trov->itemHandle(), item);
  trov->stop();
}

TEST_F(OlderSpeechPlayer, UnloadLeavesTheEngineFreshAndLoadAttachesAgain) {
  QTROV& e = trov->engine();
  e.setGameNumber(5);
  trov->unloadData();
  EXPECT_FALSE(trov->hasData());
  EXPECT_EQ(e.getGameNumber(), 1u);
  EXPECT_FALSE(e.isAttached());
  EXPECT_EQ(e.getNumSamples(), 0);
  EXPECT_FALSE(e.hasSelectCallback());
  // Nothing to say: no item queued.
  trov->play(0);
  EXPECT_EQ(streams()->getNumItemsQueued(musicHandle()), 0);

  ASSERT_TRUE(trov->loadData());
  EXPECT_TRUE(e.isAttached());
  EXPECT_EQ(e.getNumSamples(), 2);
  EXPECT_TRUE(e.hasSelectCallback());
  trov->play(1);
  ASSERT_EQ(requests().size(), 1u);
  EXPECT_EQ(requests()[0]->offset, kSample1);
  trov->stop();
}

}  // namespace
