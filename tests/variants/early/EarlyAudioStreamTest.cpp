// The oldest build's stream queue: items without a data size, the status
// query without a time remaining, playFile's purge, and the sound
// interface's capability setter that takes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "../../audio/PortableInterface.h"
#include "AudioStream.h"
#include "SndLibFileAFS.h"
#include "ZAudioIOP.h"

namespace {

using namespace ZAudio;

class EarlyStreamQueue : public testing::Test {
 protected:
  void SetUp() override {
    zaudioLinkResetForTest();
    for (int id : {8, 17}) {
      Stream* s = new Stream;
      s->streamID = id;
      streams.m_Streams.insertItemAtTail(s);
    }
  }
  Stream* stream(int handle) { return streams.findStream(handle); }
  // Moves the request list's head to the buffered list's tail.
  void buffer(Stream* s) {
    QueueItem* item = nullptr;
    ASSERT_TRUE(s->m_request.removeFromHead(&item));
    item->state = QueueItem::STATE_BUFFERING_COMPLETE;
    s->m_buffered.insertItemAtTail(item);
  }

  const uint8_t bytes[64] = {};
  SndLibFileMemory file{bytes, 64};
  AudioStream streams;
};

TEST_F(EarlyStreamQueue, AQueuedItemHasNoDataSizeAndTakesTheNextRequestNumber) {
  streams.m_nextRequestID = 40;
  const int id = streams.queueFile("music/dreskflr.zs", 8, 4096, 12, &file);
  EXPECT_EQ(id, 40);
  EXPECT_EQ(streams.m_nextRequestID, 41);
  ZDListIterator<QueueItem*> it(stream(8)->m_request);
  it.first();
  ASSERT_FALSE(it.isDone());
  const QueueItem* item = it.currentItem();
  EXPECT_STREQ(item->fileName, "music/dreskflr.zs");
  EXPECT_EQ(item->startSize, 4096u);
  EXPECT_EQ(item->offset, 12u);
  EXPECT_EQ(item->dataSize, 0u);  // the whole file from the offset
  EXPECT_EQ(item->file, &file);
  EXPECT_EQ(item->usingUsersFileInstance, 1);
  EXPECT_EQ(item->state, QueueItem::STATE_WAITING_IN_QUEUE);
  // No stream with the handle: 0, nothing numbered.
  EXPECT_EQ(streams.queueFile("x.zs", 99, 0, 0, &file), 0);
  EXPECT_EQ(streams.m_nextRequestID, 41);
}

TEST_F(EarlyStreamQueue, StatusOfEachItemByWhereItStands) {
  const int first = streams.queueFile("a.zs", 8, 0, 0, &file);
  const int second = streams.queueFile("b.zs", 8, 0, 0, &file);
  const int third = streams.queueFile("c.zs", 8, 0, 0, &file);
  const int other = streams.queueFile("d.zs", 17, 0, 0, &file);
  u32 out = 77;
  // Nothing buffered: the request list's head plays, the rest wait.
  EXPECT_EQ(streams.getQueueItemStatus(8, first, &out), SNDLIB_STREAM_QITEM_STATUS_PLAYING);
  EXPECT_EQ(out, 0u);  // cleared, never filled
  EXPECT_EQ(streams.getQueueItemStatus(8, second, nullptr), SNDLIB_STREAM_QITEM_STATUS_QUEUED);
  // Handle -1 asks the first stream.
  EXPECT_EQ(streams.getQueueItemStatus(-1, first, nullptr), SNDLIB_STREAM_QITEM_STATUS_PLAYING);
  EXPECT_EQ(streams.getQueueItemStatus(-1, other, nullptr), SNDLIB_STREAM_QITEM_STATUS_STOPPED);
  EXPECT_EQ(streams.getQueueItemStatus(17, other, nullptr), SNDLIB_STREAM_QITEM_STATUS_PLAYING);

  // Two buffered: the head plays, the next buffers; the request list's head
  // now buffers too.
  buffer(stream(8));
  buffer(stream(8));
  struct Case {
    int handle, request;
    int status;
  } cases[] = {
      {8, first, SNDLIB_STREAM_QITEM_STATUS_PLAYING},
      {8, second, SNDLIB_STREAM_QITEM_STATUS_BUFFERING},
      {8, third, SNDLIB_STREAM_QITEM_STATUS_BUFFERING},
      {8, other, SNDLIB_STREAM_QITEM_STATUS_STOPPED},  // a number handed out, not on this stream
      {8, 0, SNDLIB_STREAM_QITEM_STATUS_INVALID_HANDLE},
      {8, -3, SNDLIB_STREAM_QITEM_STATUS_INVALID_HANDLE},
      {8, other + 1, SNDLIB_STREAM_QITEM_STATUS_INVALID_HANDLE},  // not yet handed out
      {99, first, SNDLIB_STREAM_QITEM_STATUS_INVALID_HANDLE},     // no such stream
  };
  for (const Case& c : cases) {
    out = 5;
    EXPECT_EQ(streams.getQueueItemStatus(c.handle, c.request, &out), c.status)
        << "handle " << c.handle << " request " << c.request;
    EXPECT_EQ(out, 0u);
  }
  // A paused stream answers 4 for any valid request, -249 for the others.
  stream(8)->m_isPaused = 1;
  EXPECT_EQ(streams.getQueueItemStatus(8, first, nullptr), SNDLIB_STREAM_QITEM_STATUS_PAUSED);
  EXPECT_EQ(streams.getQueueItemStatus(8, other, nullptr), SNDLIB_STREAM_QITEM_STATUS_PAUSED);
  EXPECT_EQ(streams.getQueueItemStatus(8, 0, nullptr), SNDLIB_STREAM_QITEM_STATUS_INVALID_HANDLE);
}

TEST_F(EarlyStreamQueue, PlayFileDropsWhatIsQueuedBeforeQueueing) {
  streams.queueFile("a.zs", 8, 0, 0, &file);
  streams.queueFile("b.zs", 8, 0, 0, &file);
  const int kept = streams.queueFile("other.zs", 17, 0, 0, &file);
  const int id = streams.playFile("speech.zs", 8, 0, 300, &file);
  EXPECT_EQ(stream(8)->m_request.getNumItems(), 1);
  EXPECT_EQ(streams.getQueueItemStatus(8, id, nullptr), SNDLIB_STREAM_QITEM_STATUS_PLAYING);
  ZDListIterator<QueueItem*> it(stream(8)->m_request);
  it.first();
  EXPECT_STREQ(it.currentItem()->fileName, "speech.zs");
  EXPECT_EQ(it.currentItem()->offset, 300u);
  EXPECT_EQ(streams.getQueueItemStatus(17, kept, nullptr), SNDLIB_STREAM_QITEM_STATUS_PLAYING);
}

TEST(EarlySndInterface, SetCapsTakesNothing) {
  audiotest::PortableInterface* si = audiotest::PortableInterface::make();
  const _SndCaps before = si->m_sndCaps;
  _SndCaps asked{};
  asked.maxOutputVoices = 3;
  EXPECT_EQ(si->setCaps(&asked), 0);
  EXPECT_EQ(si->setCaps(nullptr), 0);
  EXPECT_EQ(std::memcmp(&si->m_sndCaps, &before, sizeof before), 0);
  delete si;
}

}  // namespace
