// Queue: a first-in first-out ring of fixed size.
//
// A queue is sized by initialize, which obtains its ring of slots once
// (tracked, booked to this file), and is released by destroy; it is unusable
// before the one and after the other. enQueue on a full queue and deQueue on
// an empty one refuse by returning false and change nothing, the out
// variable included; callers act on the result. Items are copied in and out
// by assignment and slots are never destroyed or cleared. No locks.
//
// Invariant while initialised: m_in == (m_out + m_entries) % m_queueSize.
#pragma once

#include "SRBMemory.h"

template <class T>
class Queue {
 public:
  // An empty, unsized queue: initialize must follow. (Until then enQueue
  // and deQueue refuse.)
  Queue() : m_pQueueData(nullptr), m_in(0), m_out(0), m_queueSize(0), m_entries(0) {}

  // Does not release the ring: destroy does.
  ~Queue() {}

  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;

  bool initialize(int queueSize) {
    m_queueSize = queueSize;
    m_pQueueData = SRB_NEW T[queueSize];
    m_in = 0;
    m_out = 0;
    m_entries = 0;
    return true;
  }

  // Releases the ring; the queue needs initialize again before further use
  // (until then it is an empty queue of no slots).
  bool destroy() {
    delete[] m_pQueueData;
    m_pQueueData = nullptr;
    m_queueSize = 0;
    m_in = 0;
    m_out = 0;
    m_entries = 0;
    return true;
  }

  bool enQueue(T item) {
    if (m_entries >= m_queueSize) return false;
    m_pQueueData[m_in] = item;
    if (++m_in == m_queueSize) m_in = 0;
    ++m_entries;
    return true;
  }

  bool deQueue(T* item) {
    if (m_entries == 0) return false;
    *item = m_pQueueData[m_out];
    if (++m_out == m_queueSize) m_out = 0;
    --m_entries;
    return true;
  }

  // Empties the queue, keeping the ring.
  bool flushQueue() {
    m_in = 0;
    m_out = 0;
    m_entries = 0;
    return true;
  }

 private:
  T* m_pQueueData;
  int m_in;
  int m_out;
  int m_queueSize;
  int m_entries;
};
