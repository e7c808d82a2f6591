// The library's streams: creation and its geometry, handles and slots,
// queues and their queries, controls, and the frame feeding driven by
// status words set by hand (the module's report), then one file item fed
// through the real module.
#include <cstring>
#include <string>

#include "AudioFixture.h"
#include "AudioStream.h"

// Reports of development checks: compiled out of the release build.
#if defined(ZRELEASE)
#define EXPECT_REPORT(condition) \
  if (true) {                     \
  } else                          \
    EXPECT_TRUE(condition)
#else
#define EXPECT_REPORT(condition) EXPECT_TRUE(condition)
#endif

namespace audiotest {
namespace {

using ZAudio::AudioStream;
using ZAudio::QueueItem;
using ZAudio::Stream;

class AudioStreams : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    start();
    streams = static_cast<AudioStream*>(si->m_AudioStream);
    si->fillDefaultPlayOptions(&po);
    po.m_looping = 0;
  }
  // A stream of 2048-byte chunks (ring of 5 blocks, 10240 bytes) whose
  // creation the first frame step has passed.
  Stream* small() {
    const int h = streams->create(2048, 12, &po);
    Stream* s = streams->findStream(h);
    streams->update();  // the creation record's frame
    return s;
  }
  // The module's report for s: the block it plays and its write offset.
  void report(Stream* s, int playBlock, uint32_t writeOffset, uint8_t format = 0, uint16_t marker = 0) {
    const int slot = s->streamID % 8;
    ZAudio::setStatusWord(71 + slot, static_cast<uint8_t>(playBlock) | ((s->m_platformHandle + writeOffset) << 8));
    uint32_t w = ZAudio::statusWord(79 + slot / 4);
    w = (w & ~(0xFFu << (8 * (slot % 4)))) | static_cast<uint32_t>(format) << (8 * (slot % 4));
    ZAudio::setStatusWord(79 + slot / 4, w);
    uint32_t m = ZAudio::statusWord(81 + slot / 2);
    m = (m & ~(0xFFFFu << (16 * (slot % 2)))) | static_cast<uint32_t>(marker) << (16 * (slot % 2));
    ZAudio::setStatusWord(81 + slot / 2, m);
  }
  // Records appended to the current buffer since `from` (bytes).
  std::vector<std::vector<uint32_t>> appended(int from) {
    std::vector<std::vector<uint32_t>> out;
    const uint8_t* b = ZAudio::currentXferbuf();
    auto w = [&](int at) { return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16) | static_cast<uint32_t>(b[at + 3]) << 24; };
    for (int at = from; at < ZAudio::xferbufDataCount();) {
      const uint32_t code = w(at);
      const int size = code == 37 ? 40 : code == 39 ? 24 : (code >= 41 && code <= 44) ? 12 : 8;
      std::vector<uint32_t> r;
      for (int i = 0; i < size; i += 4) r.push_back(w(at + i));
      out.push_back(r);
      at += size;
    }
    return out;
  }

  AudioStream* streams = nullptr;
  ZAudio::_PlayOptions po;
};

TEST_F(AudioStreams, TheGamesStreamGeometry) {
  const int h = streams->create(16384, 12, &po);
  EXPECT_EQ(h, 8);  // slot 0, m_nextStreamID 1
  Stream* s = streams->findStream(h);
  ASSERT_NE(s, nullptr);
  uint32_t start = 0, size = 0;
  ASSERT_TRUE(iopHeapBlockOf(s->m_platformHandle, &start, &size));
  EXPECT_EQ(size, 196608u);
  EXPECT_EQ(s->size, 81920u);
  EXPECT_EQ(s->m_needyFreeSpaceTrigger, 54067u);
  EXPECT_EQ(s->IOPdiskTransferBuffer[0], s->m_platformHandle + 16384u * 10);
  EXPECT_EQ(s->IOPdiskTransferBuffer[1], s->m_platformHandle + 16384u * 11);
  EXPECT_EQ(streams->setNeedyUnfilledTriggerPercentage(h, 49), ZAudio::SNDLIB_ErrOK);
  EXPECT_EQ(s->m_needyFreeSpaceTrigger, 40140u);
  EXPECT_EQ(streams->setNeedyUnfilledTriggerPercentage(h, 101), ZAudio::SNDLIB_OutOfRange);
  EXPECT_EQ(s->m_needyFreeSpaceTrigger, 40140u);
  EXPECT_REPORT(si->reported("percent <= 100"));
  // The creation record.
  const auto recs = appended(0);
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0][0], 37u);
  EXPECT_EQ(recs[0][1], 8u);
  EXPECT_EQ(recs[0][2], s->m_platformHandle);
  EXPECT_EQ(recs[0][3], 16384u);
  EXPECT_EQ(recs[0][4], 12u);
}

TEST_F(AudioStreams, CreateRefusesEveryGeometryItReports) {
  const struct {
    unsigned chunk, chunks;
    const char* text;
  } cases[] = {
      {0, 12, "chunkSize >= 2048"},       {2047, 12, "chunkSize >= 2048"},  {2050, 12, "chunkSize >= 2048"},
      {2048, 11, "(numChunks & 0x01)"},   {2048, 0, "Stream buffer too small"},
      {2048, 1, "Stream buffer too small"}, {2048, 4, "Stream buffer too small"},
      {2048, 258, "Stream buffer too large"},
  };
  for (const auto& c : cases) {
    si->reports.clear();
    EXPECT_EQ(streams->create(c.chunk, c.chunks, &po), 0) << c.chunk << " x " << c.chunks;
    EXPECT_REPORT(si->reported(c.text)) << c.chunk << " x " << c.chunks;
  }
  EXPECT_TRUE(streams->m_Streams.isEmpty());
  EXPECT_EQ(ZAudio::xferbufDataCount(), 0);
  EXPECT_NE(streams->create(2048, 6, &po), 0);    // 2 ring blocks
  EXPECT_NE(streams->create(2048, 256, &po), 0);  // 127 ring blocks
}

TEST_F(AudioStreams, SlotsHandlesAndTheNinthStream) {
  int handles[8];
  for (int i = 0; i < 8; ++i) {
    handles[i] = streams->create(2048, 6, &po);
    EXPECT_EQ(handles[i], (i + 1) * 8 + i);
  }
  EXPECT_EQ(streams->create(2048, 6, &po), 0);
  EXPECT_REPORT(si->reported("PS2 Max Streams exceeded"));
  EXPECT_EQ(streams->destroy(handles[3]), ZAudio::SNDLIB_ErrOK);
  EXPECT_EQ(streams->create(2048, 6, &po), 9 * 8 + 3);  // slot 3 again, a new handle
  EXPECT_EQ(streams->destroy(12345), ZAudio::SNDLIB_InvalidHandle);
}

TEST_F(AudioStreams, QueuesAndTheirQueries) {
  Stream* s = small();
  const int h = s->streamID;
  EXPECT_EQ(streams->queueFile("music/dreskflr.zs", -1, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(streams->queueFile(std::string(256, 'a').c_str(), h, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(streams->queueFile(std::string(255, 'a').c_str(), h, 0, 0, 0, nullptr), 1);
  EXPECT_EQ(streams->queueMemory(reinterpret_cast<uint8_t*>(0x50000), h, 0, 5000), 2);
  EXPECT_EQ(streams->getNumItemsQueued(h), 2);
  EXPECT_EQ(streams->getCurrentQueueItem(h), 1);
  EXPECT_EQ(streams->getNumItemsQueued(-1), ZAudio::SNDLIB_InvalidHandle);
  int ms = 0;
  EXPECT_EQ(streams->getQueueItemStatus(h, 3, &ms), ZAudio::SNDLIB_STREAM_QITEM_STATUS_INVALID_HANDLE);
  EXPECT_EQ(ms, -1);
  EXPECT_EQ(streams->getQueueItemStatus(h, 1, &ms), ZAudio::SNDLIB_STREAM_QITEM_STATUS_PLAYING);
  EXPECT_EQ(streams->getQueueItemStatus(h, 2, &ms), ZAudio::SNDLIB_STREAM_QITEM_STATUS_QUEUED);
  EXPECT_EQ(streams->pause(h), ZAudio::SNDLIB_ErrOK);
  EXPECT_EQ(streams->getQueueItemStatus(h, 2, &ms), ZAudio::SNDLIB_STREAM_QITEM_STATUS_PAUSED);
  const int before = ZAudio::xferbufDataCount();
  EXPECT_EQ(streams->pause(h), ZAudio::SNDLIB_ErrOK);
  EXPECT_TRUE(si->printed("Attempt to pause an already paused stream"));
  EXPECT_EQ(ZAudio::xferbufDataCount(), before);  // one record only
  streams->resume(h);
  EXPECT_EQ(streams->purgeAll(h), ZAudio::SNDLIB_ErrOK);
  EXPECT_EQ(streams->getNumItemsQueued(h), 0);
  EXPECT_EQ(streams->getQueueItemStatus(h, 2, &ms), ZAudio::SNDLIB_STREAM_QITEM_STATUS_STOPPED);
  EXPECT_EQ(ms, 0);
  EXPECT_EQ(streams->getStreamDebugStatus(0), -1);
  EXPECT_EQ(streams->getStreamDebugStatus(-1), -1);
  EXPECT_EQ(streams->getStreamDebugStatus(-7), -1);
}

TEST_F(AudioStreams, VolumeForAllClampsAndSendsOneRecord) {
  const int a = streams->create(2048, 6, &po);
  const int b = streams->create(2048, 6, &po);
  const int from = ZAudio::xferbufDataCount();
  EXPECT_EQ(streams->setVolume(-1, 200), ZAudio::SNDLIB_ErrOK);
  EXPECT_REPORT(si->reported("vol >= 0 && vol <= SNDLIB_MAX_VOL"));
  EXPECT_EQ(streams->findStream(a)->m_playOptions.m_vol, 127);
  EXPECT_EQ(streams->findStream(b)->m_playOptions.m_vol, 127);
  const auto recs = appended(from);
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0], (std::vector<uint32_t>{42, 0xFFFFFFFFu, 127}));
  streams->setAzimuth(a, 400);
  streams->setPitchBend(a, -9000);
  EXPECT_EQ(streams->findStream(a)->m_playOptions.m_azimuth, 359);
  EXPECT_EQ(streams->findStream(a)->m_playOptions.m_bend, -8192);
}

TEST_F(AudioStreams, AMemoryItemGoesAsThreePiecesThenRetires) {
  Stream* s = small();
  const uint32_t source = 0x50000;
  const int id = streams->queueMemory(reinterpret_cast<uint8_t*>(source), s->streamID, 0, 5000);
  const uint32_t sizes[3] = {2048, 2048, 904};
  uint32_t w = 0;
  for (int frame = 0; frame < 3; ++frame) {
    report(s, -1, w);
    const int from = ZAudio::xferbufDataCount();
    streams->update();
    const auto recs = appended(from);
    ASSERT_EQ(recs.size(), 1u) << frame;
    EXPECT_EQ(recs[0], (std::vector<uint32_t>{39, static_cast<uint32_t>(s->streamID), source + w,
                                              s->m_platformHandle + w, frame == 0 ? 1u : 0u, sizes[frame]}))
        << frame;
    w += sizes[frame];
  }
  EXPECT_EQ(s->m_request.getNumItems(), 0);
  ASSERT_EQ(s->m_buffered.getNumItems(), 1);
  // The module plays; the data ended inside block 2.
  report(s, 0, w);
  streams->update();
  ZDListIterator<QueueItem*> it(s->m_buffered);
  it.first();
  EXPECT_EQ(it.currentItem()->lastWrittenBlock, 2);
  int ms = 0;
  EXPECT_EQ(streams->getQueueItemStatus(s->streamID, id, &ms), ZAudio::SNDLIB_STREAM_QITEM_STATUS_PLAYING);
  report(s, 2, w);
  streams->update();
  report(s, -1, w);  // stopped after code 40: retired
  streams->update();
  EXPECT_EQ(streams->getNumItemsQueued(s->streamID), 0);
  EXPECT_EQ(streams->getQueueItemStatus(s->streamID, id, &ms), ZAudio::SNDLIB_STREAM_QITEM_STATUS_STOPPED);
}

TEST_F(AudioStreams, EndOfDataIsSentWhileThePlayIsWithinThreeBlocks) {
  Stream* s = small();
  const struct {
    int play;
    uint32_t write;
    bool sent;
  } frames[] = {
      {0, 5000, true},    // block 2 from 0: 2 behind
      {4, 5000, false},   // 2 + (5 - 4) = 3
      {1, 5000, true},    // 1
      {2, 5000, true},    // 0
      {-1, 5000, false},  // not playing: 2 + 1 = 3
      {-1, 1000, true},   // 0 + 1
      {0, 4096, false},   // the data ended on a block's edge
  };
  for (const auto& f : frames) {
    report(s, f.play, f.write);
    const int from = ZAudio::xferbufDataCount();
    streams->update();
    const auto recs = appended(from);
    EXPECT_EQ(!recs.empty() && recs[0][0] == 40u, f.sent) << f.play << " " << f.write;
  }
}

TEST_F(AudioStreams, RetirementFollowsThePlayBlockRoundTheRing) {
  Stream* s = small();
  QueueItem* item = new QueueItem;
  item->lastWrittenBlock = 1;
  item->state = QueueItem::STATE_BUFFERING_COMPLETE;
  s->m_buffered.insertItemAtTail(item);
  s->m_waitingForStopToComplete = 1;  // nothing is fed: only the retirement is looked at
  s->m_currentPlayBlock = 3;          // the block played in the frame before
  const int blocks[] = {4, 0, 1, 2};
  const bool retired[] = {false, false, false, true};
  for (int i = 0; i < 4; ++i) {
    report(s, blocks[i], 3 * 2048);
    streams->update();
    EXPECT_EQ(s->m_buffered.isEmpty(), retired[i]) << blocks[i];
  }
}

TEST_F(AudioStreams, TheLastItemRetiresOnItsBlockOnlyOnceBitSixIsClear) {
  Stream* s = small();
  QueueItem* item = new QueueItem;
  item->lastWrittenBlock = 2;
  item->state = QueueItem::STATE_BUFFERING_COMPLETE;
  s->m_buffered.insertItemAtTail(item);
  report(s, 2, 4608, 0x40 | 48);
  streams->update();
  report(s, 2, 4608, 0x40 | 48);  // unchanged, unplayed data
  streams->update();
  EXPECT_EQ(s->m_buffered.getNumItems(), 1);
  report(s, 2, 4608, 48);  // bit 6 clear
  streams->update();
  EXPECT_TRUE(s->m_buffered.isEmpty());
}

TEST_F(AudioStreams, MillisecondsLeftAndTheMarker) {
  Stream* s = small();
  const int id = streams->queueMemory(reinterpret_cast<uint8_t*>(0x50000), s->streamID, 0, 16384);
  s->m_waitingForStopToComplete = 1;  // read the report only
  report(s, 0, 0, 48, 0x0342);
  streams->update();
  int ms = 0;
  EXPECT_EQ(streams->getQueueItemStatus(s->streamID, id, &ms), ZAudio::SNDLIB_STREAM_QITEM_STATUS_PLAYING);
  EXPECT_EQ(ms, 597);  // 16384 x 56 / 16 / 2 / 1 / 48
  report(s, 0, 0, 0x80 | 24);  // stereo at 24 kHz: a quarter of the bytes' time
  streams->update();
  EXPECT_EQ(streams->getQueueItemStatus(s->streamID, id, &ms), ZAudio::SNDLIB_STREAM_QITEM_STATUS_PLAYING);
  EXPECT_EQ(ms, 597);
  report(s, 0, 0, 0);  // no rate: cannot be told
  streams->update();
  streams->getQueueItemStatus(s->streamID, id, &ms);
  EXPECT_EQ(ms, -1);
  ZAudio::u8 value = 0, channel = 0;
  report(s, 0, 0, 48, 0x0342);
  streams->update();
  EXPECT_EQ(streams->getMostRecentMarkerData(s->streamID, &value, &channel), ZAudio::SNDLIB_ErrOK);
  EXPECT_EQ(value, 0x42);
  EXPECT_EQ(channel, 3);
  report(s, 7, 0);  // a play block outside the ring: stopped, reported once
  streams->update();
  streams->update();
  EXPECT_EQ(s->m_currentPlayBlock, -1);
  int reports = 0;
  for (const std::string& r : si->reports) reports += r.find("outside its ring") != std::string::npos;
  EXPECT_REPORT(reports == 1);
}

TEST_F(AudioStreams, ALoopingFileItemReopensAndKeepsItsRequestId) {
  // The demo's music through the module, looping: the item reads its last
  // piece, closes, reopens and goes on under the same request id.
  const int h = streams->create(16384, 12, &po);
  streams->setLoop(h, 1);
  const int id = streams->queueFile("music/dreskflr.zs", h, 0, 0, 0, nullptr);
  Stream* s = streams->findStream(h);
  bool looped = false;
  for (int f = 0; f < 900 && !looped; ++f) {
    frame();
    ZDListIterator<QueueItem*> it(s->m_request);
    it.first();
    ASSERT_FALSE(it.isDone());
    looped = it.currentItem()->state == QueueItem::STATE_PROCESSING_LOOP;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_TRUE(looped);
  int ms = 0;
  EXPECT_EQ(streams->getQueueItemStatus(h, id, &ms), ZAudio::SNDLIB_STREAM_QITEM_STATUS_PLAYING);
  frames(60);
  EXPECT_EQ(streams->getCurrentQueueItem(h), id);
  EXPECT_EQ(streams->getNumItemsQueued(h), 1);
  streams->destroy(h);
}

// A purge between a looping item's close and its next open (the music
// stream purged as the level ends): the file is no longer open, so the
// cancel issues no close and waits for none. The item ends at once, nothing
// is reported, and the stream plays the next item queued on it.
TEST_F(AudioStreams, APurgeBetweenACloseAndTheNextOpenEndsTheItemWithoutWaiting) {
  const int h = streams->create(16384, 12, &po);
  streams->setLoop(h, 1);
  streams->queueFile("music/dreskflr.zs", h, 0, 0, 0, nullptr);
  Stream* s = streams->findStream(h);
  bool looping = false;
  for (int f = 0; f < 900 && !looping; ++f) {
    frame();
    ZDListIterator<QueueItem*> it(s->m_request);
    it.first();
    ASSERT_FALSE(it.isDone());
    looping = it.currentItem()->state == QueueItem::STATE_PROCESSING_LOOP;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(looping);
  // The purge: the item's close (issued, finished or not) is seen through,
  // then the item goes.
  EXPECT_EQ(streams->purgeAll(h), ZAudio::SNDLIB_ErrOK);
  for (int f = 0; f < 200 && streams->getNumItemsQueued(h) != 0; ++f) {
    frame();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_EQ(streams->getNumItemsQueued(h), 0);
  EXPECT_TRUE(s->m_request.isEmpty());
  EXPECT_TRUE(s->m_buffered.isEmpty());
  EXPECT_TRUE(si->reports.empty()) << si->reports.front();
  // The stream is idle and takes the music again.
  const int id = streams->queueFile("music/dreskflr.zs", h, 0, 0, 0, nullptr);
  int status = ZAudio::SNDLIB_STREAM_QITEM_STATUS_QUEUED;
  for (int f = 0; f < 900 && status != ZAudio::SNDLIB_STREAM_QITEM_STATUS_PLAYING; ++f) {
    frame();
    status = streams->getQueueItemStatus(h, id, nullptr);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_EQ(status, ZAudio::SNDLIB_STREAM_QITEM_STATUS_PLAYING);
  EXPECT_TRUE(si->reports.empty()) << si->reports.front();
  streams->destroy(h);
}

}  // namespace
}  // namespace audiotest
