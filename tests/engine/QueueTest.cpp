// Queue: a fixed ring with boolean results; full and empty refuse without
// changing anything, wrap-around keeps first-in first-out order.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <random>

#include "Queue.h"
#include "SRBMemory.h"

namespace {

class QueueTest : public testing::Test {
 protected:
  void SetUp() override { queue.initialize(5); }
  void TearDown() override { queue.destroy(); }
  Queue<int> queue;
};

TEST_F(QueueTest, FullRefusesEmptyRefusesInOrderBetween) {
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(queue.enQueue(i));
  EXPECT_FALSE(queue.enQueue(6));
  int out = 0;
  for (int i = 1; i <= 5; ++i) {
    EXPECT_TRUE(queue.deQueue(&out));
    EXPECT_EQ(out, i);
  }
  out = 42;
  EXPECT_FALSE(queue.deQueue(&out));
  EXPECT_EQ(out, 42);  // untouched
}

TEST_F(QueueTest, WrapsAround) {
  for (int i = 1; i <= 5; ++i) queue.enQueue(i);
  int out = 0;
  for (int i = 0; i < 3; ++i) queue.deQueue(&out);
  for (int i = 6; i <= 8; ++i) EXPECT_TRUE(queue.enQueue(i));
  EXPECT_FALSE(queue.enQueue(9));
  for (int expected = 4; expected <= 8; ++expected) {
    EXPECT_TRUE(queue.deQueue(&out));
    EXPECT_EQ(out, expected);
  }
  EXPECT_FALSE(queue.deQueue(&out));
}

TEST_F(QueueTest, FlushEmptiesAndKeepsTheRing) {
  for (int i = 1; i <= 5; ++i) queue.enQueue(i);
  EXPECT_TRUE(queue.flushQueue());
  int out = 0;
  EXPECT_FALSE(queue.deQueue(&out));
  for (int i = 10; i < 15; ++i) EXPECT_TRUE(queue.enQueue(i));
  EXPECT_FALSE(queue.enQueue(15));
  EXPECT_TRUE(queue.deQueue(&out));
  EXPECT_EQ(out, 10);
}

// The ring is a tracked allocation booked to the queue's own source file.
TEST(Queue, RingIsBookedToTheQueue) {
  Queue<int> queue;
  SRBMemory::setOwner("elsewhere", 1, nullptr);
  queue.initialize(3);
  const allocation_type type = SRBMemory::m_Type;  // read before anything else allocates
  const std::string owner = SRBMemory::m_pFilename;
  queue.destroy();
  ASSERT_GE(owner.size(), 7u);
  EXPECT_EQ(owner.substr(owner.size() - 7), "Queue.h");
  EXPECT_EQ(type, ALLOCATION_NEWARRAY);
}

// A destroyed queue refuses everything until it is initialised again.
TEST_F(QueueTest, DestroyThenInitializeAgain) {
  queue.enQueue(1);
  EXPECT_TRUE(queue.destroy());
  int out = 0;
  EXPECT_FALSE(queue.enQueue(2));
  EXPECT_FALSE(queue.deQueue(&out));
  EXPECT_TRUE(queue.initialize(2));
  EXPECT_TRUE(queue.enQueue(3));
  EXPECT_TRUE(queue.enQueue(4));
  EXPECT_FALSE(queue.enQueue(5));
  EXPECT_TRUE(queue.deQueue(&out));
  EXPECT_EQ(out, 3);
}

// A seeded random mix of every operation against a bounded std::deque.
TEST_F(QueueTest, RandomMixMatchesDeque) {
  std::mt19937 rng(5);
  std::deque<int> model;
  for (int step = 0; step < 3000; ++step) {
    int value = static_cast<int>(rng());
    switch (rng() % 9) {
      case 0:
        queue.flushQueue();
        model.clear();
        break;
      case 1:
      case 2:
      case 3:
      case 4: {
        bool accepted = queue.enQueue(value);
        ASSERT_EQ(accepted, model.size() < 5u);
        if (accepted) model.push_back(value);
        break;
      }
      default: {
        int out = -1;
        bool given = queue.deQueue(&out);
        ASSERT_EQ(given, !model.empty());
        if (given) {
          ASSERT_EQ(out, model.front());
          model.pop_front();
        } else {
          ASSERT_EQ(out, -1);
        }
      }
    }
  }
}

}  // namespace
