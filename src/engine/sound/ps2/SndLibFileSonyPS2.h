// SndLibFileSonyPS2: the older builds' sound-library file, straight over the
// console's kernel file I/O in no-wait mode (sceOpen, sceRead, sceLseek,
// sceClose, and sceIoctl to ask whether a request still executes).
//
// Every operation only starts; the caller polls getStatus (which asks
// isComplete) until it is no longer pending. The console runs one file
// request at a time, so all files share one ticket queue: _fsLast is the
// next ticket to hand out, _fsProcessing the ticket whose operation may run.
// An operation issued while the queue is not empty is parked in its object
// with the ticket _fsLast and started, in ticket order, from that object's
// own isComplete once _fsProcessing has reached it; one that runs at once
// takes a ticket as well, so later operations park behind it. Completing an
// operation moves _fsProcessing on.
//
// A read into IOP memory goes to an aligned EE buffer first and reaches the
// IOP by SIF DMA; it is complete when both are done.
//
// Tickets are unsigned and only compared for equality, so wrapping round is
// harmless. An object destroyed while it holds the running ticket or a parked
// one gives it up, and the queue skips it; an owner that never polls keeps
// its ticket, and every later operation stays parked.
//
// Main thread only.
#pragma once
#include <cstdint>

#include "SndLibFile.h"

// The queue: the next ticket to hand out, and the ticket that may run now.
extern unsigned _fsLast;
extern unsigned _fsProcessing;

class SndLibFileSonyPS2 : public ZAudio::SndLibFile {
 public:
  // Longest file name an open takes (its parked copy holds kMaxName + 1).
  static constexpr int kMaxName = 1023;

  SndLibFileSonyPS2();
  ~SndLibFileSonyPS2() override;

  long getPosition() override;  // the counted position, -1 with no file open
  long getLength() override;    // the length learnt at open, -1 with no file open
  void seekAbsolute(long absolutePosition) override;
  void seekRelative(long relativePosition) override;
  void close() override;
  void read(void* buffer, int numBytes, e_SndLibFileBufferType bufferType) override;
  void open(const char* filename, e_SndLibFileMode mode) override;
  int isComplete(long& retVal, e_SndLibFileOp op) override;

  // The length of the file at the device path, by a blocking open, a seek to
  // the end and a close; -1 when it cannot be opened.
  static int _fsHack(const char* path);
  // True once the SIF DMA transfer id has finished.
  static bool isDMAComplete(int id);

  // Tests: the queue empty again, its tickets from 0 (every file object
  // must be gone).
  static void resetQueueForTest();

 private:
  enum ParkedOp : uint8_t {
    kParkedNone = 0,
    kParkedSeekAbsolute = 2,
    kParkedClose = 3,
    kParkedSeekRelative = 4,
    kParkedRead = 5,
    kParkedOpen = 7,
  };

  // True when the operation must wait for the queue: it is parked then.
  bool park(ParkedOp op);
  // Takes the next ticket for an operation that started at once.
  void takeTicket();
  // The completed operation's ticket is done: the queue moves on.
  void releaseTicket();
  // Leaves the holders' list (the ticket is given up).
  void unlinkHolder();
  // _fsProcessing one on, past every ticket whose holder is gone.
  static void advanceQueue();
  // Ends an IOP read: the temporary buffer goes, the DMA is forgotten.
  void dropTransfer();

  int fd;
  int64_t result;
  int m_dmaId;
  uint8_t* m_tempBuffer;
  uint32_t m_position;
  int m_length;
  int m_readSize;
  void* m_destination;
  uint8_t m_bufferType;
  uint8_t m_parkedOp;
  int64_t m_parkedPosition;
  int64_t m_parkedOffset;
  void* m_parkedBuffer;
  int m_parkedSize;
  int8_t m_parkedBufferType;
  char m_parkedName[kMaxName + 1];
  uint8_t m_parkedMode;
  unsigned m_ticket;
  // The objects holding a ticket (running or parked), linked through here,
  // so that the queue can tell a ticket whose holder is gone.
  bool m_holdsTicket;
  SndLibFileSonyPS2* m_prevHolder;
  SndLibFileSonyPS2* m_nextHolder;
  bool m_startingParked;  // isComplete is starting the parked operation
};
