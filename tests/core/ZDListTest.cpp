// ZDList and ZDListIterator: both ends, two-way walks, iterator positions,
// the stable in-place sort, ownership callbacks, and a seeded random walk
// checked against std::list.
#include <gtest/gtest.h>

#include <csignal>
#include <iterator>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "ZDList.h"
#include "SRBMemory.h"

namespace {

std::vector<int> forward(const ZDList<int>& list) {
  std::vector<int> out;
  for (ZDListIterator<int> it(list); !it.isDone(); it.next()) out.push_back(it.currentItem());
  return out;
}

// Walk from the tail, reversed back into head-to-tail order.
std::vector<int> backward(const ZDList<int>& list) {
  std::vector<int> out;
  ZDListIterator<int> it(list);
  for (it.last(); !it.isDone(); it.previous()) out.insert(out.begin(), it.currentItem());
  return out;
}

void fill(ZDList<int>& list, const std::vector<int>& items) {
  for (int v : items) list.insertItemAtTail(v);
}

const int kDone = -1;
int position(const ZDListIterator<int>& it) { return it.isDone() ? kDone : it.currentItem(); }

TEST(ZDList, EmptyListAndDoneIterator) {
  ZDList<int> list;
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(list.getNumItems(), 0);
  ZDListIterator<int> it(list);
  EXPECT_TRUE(it.isDone());
  it.first();
  it.next();
  it.last();
  it.previous();
  EXPECT_TRUE(it.isDone());
  int out = 5;
  EXPECT_FALSE(it.removeCurrent(&out));
  EXPECT_EQ(out, 5);
}

#if !defined(ZRELEASE)
TEST(ZDListDeathTest, RemovingFromAnEmptyListAsserts) {
  ZDList<int> list;
  EXPECT_EXIT(list.removeFromHead(nullptr), testing::KilledBySignal(SIGTRAP),
              "ZASSERT\\( m_phead \\).*File: ZDList.h.*remove an item from the head of the list when it is empty!");
  EXPECT_EXIT(list.removeFromTail(nullptr), testing::KilledBySignal(SIGTRAP),
              "ZASSERT\\( m_phead \\).*File: ZDList.h.*remove an item from the tail of the list when it is empty!");
}
#else
// Without assertions, removing from an empty list answers false and leaves
// the list and the caller's item alone.
TEST(ZDList, RemovingFromAnEmptyListAnswersFalse) {
  ZDList<int> list;
  int out = 9;
  EXPECT_FALSE(list.removeFromHead(&out));
  EXPECT_FALSE(list.removeFromTail(&out));
  EXPECT_EQ(out, 9);
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(list.getNumItems(), 0);
}
#endif

// Nodes come from the untracked operator new, booked to the owner "Unknown".
TEST(ZDList, NodesComeFromTheUntrackedNew) {
  ZDList<int> list;
  SRBMemory::setOwner("elsewhere", 1, nullptr);
  list.insertItemAtTail(1);
  const allocation_type type = SRBMemory::m_Type;  // read before anything else allocates
  const std::string owner = SRBMemory::m_pFilename;
  EXPECT_EQ(owner, "Unknown");
  EXPECT_EQ(type, ALLOCATION_NEW);
}

TEST(ZDList, BothEnds) {
  ZDList<int> list;
  list.insertItemAtHead(1);
  list.insertItemAtHead(2);
  list.insertItemAtTail(3);
  list.insertItemAtTail(4);
  EXPECT_EQ(forward(list), (std::vector<int>{2, 1, 3, 4}));
  EXPECT_EQ(backward(list), forward(list));
  int out = 0;
  EXPECT_TRUE(list.removeFromTail(&out));
  EXPECT_EQ(out, 4);
  EXPECT_TRUE(list.removeFromHead(&out));
  EXPECT_EQ(out, 2);
  EXPECT_TRUE(list.removeFromHead(nullptr));
  EXPECT_EQ(forward(list), (std::vector<int>{3}));
  EXPECT_EQ(backward(list), forward(list));  // one node: head and tail
  EXPECT_TRUE(list.removeFromTail(nullptr));
  EXPECT_TRUE(list.isEmpty());
  list.insertItemAtTail(8);  // both ends were reset
  EXPECT_EQ(backward(list), (std::vector<int>{8}));
  EXPECT_EQ(list.getNumItems(), 1);
}

TEST(ZDListIterator, StepsOffBothEnds) {
  ZDList<int> list;
  fill(list, {1, 2});
  ZDListIterator<int> it(list);
  it.previous();
  EXPECT_TRUE(it.isDone());
  it.previous();  // a done iterator stays done
  EXPECT_TRUE(it.isDone());
  it.last();
  it.next();
  EXPECT_TRUE(it.isDone());
  it.last();
  it.previous();
  EXPECT_EQ(position(it), 1);
}

TEST(ZDListIterator, RemoveCurrentTable) {
  struct Case {
    int steps;  // next() calls from the head
    std::vector<int> expected;
    int expectedPosition;
    int afterPrevious;  // position after one previous()
  };
  const Case cases[] = {
      {0, {2, 3, 4}, 2, kDone},  // head: on the new head
      {1, {1, 3, 4}, 3, 1},      // middle: on the follower; previous reaches the predecessor
      {2, {1, 2, 4}, 4, 2},
      {3, {1, 2, 3}, 3, 2},      // tail: on the new tail
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    ZDList<int> list;
    fill(list, {1, 2, 3, 4});
    ZDListIterator<int> it(list);
    for (int i = 0; i < c.steps; ++i) it.next();
    int out = 0;
    EXPECT_TRUE(it.removeCurrent(&out));
    EXPECT_EQ(out, c.steps + 1);
    EXPECT_EQ(forward(list), c.expected);
    EXPECT_EQ(backward(list), c.expected);
    EXPECT_EQ(list.getNumItems(), 3);
    EXPECT_EQ(position(it), c.expectedPosition);
    it.previous();
    EXPECT_EQ(position(it), c.afterPrevious);
  }
}

// A middle node reached with no previous node recorded (after last(), with
// the tail then moved on through the list) is removed through its own
// links.
TEST(ZDListIterator, RemoveCurrentInTheMiddleWithoutPreviousNode) {
  ZDList<int> list;
  fill(list, {1, 2});
  ZDListIterator<int> it(list);
  it.last();                // on 2, no previous node
  list.insertItemAtTail(3); // 2 is now in the middle
  EXPECT_TRUE(it.removeCurrent(nullptr));
  EXPECT_EQ(forward(list), (std::vector<int>{1, 3}));
  EXPECT_EQ(backward(list), (std::vector<int>{1, 3}));
  EXPECT_EQ(position(it), 3);
}

TEST(ZDListIterator, InsertItemAtTailTable) {
  struct Case {
    const char* name;
    std::vector<int> items;
    int steps;  // next() calls from the head
    int expectedPosition;
  };
  const Case cases[] = {
      {"on the old tail: moves onto the new tail", {1, 2}, 1, 9},
      {"done over an empty list: on the new item", {}, 0, 9},
      {"done over a non-empty list: stays done", {1, 2}, 2, kDone},
      {"elsewhere: does not move", {1, 2}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZDList<int> list;
    fill(list, c.items);
    ZDListIterator<int> it(list);
    for (int i = 0; i < c.steps; ++i) it.next();
    it.insertItemAtTail(9);
    std::vector<int> expected = c.items;
    expected.push_back(9);
    EXPECT_EQ(forward(list), expected);
    EXPECT_EQ(position(it), c.expectedPosition);
  }
}

TEST(ZDListIterator, RemoveAtTheEndsMovesOnlyAnIteratorStandingThere) {
  ZDList<int> list;
  fill(list, {1, 2, 3, 4});
  ZDListIterator<int> atHead(list), atTail(list), inside(list);
  atTail.last();
  inside.next();
  EXPECT_TRUE(atHead.removeFromHead(nullptr));
  EXPECT_EQ(position(atHead), 2);
  EXPECT_TRUE(atTail.removeFromTail(nullptr));
  EXPECT_EQ(position(atTail), 3);
  EXPECT_TRUE(inside.removeFromTail(nullptr));
  EXPECT_EQ(position(inside), 2);
  EXPECT_EQ(forward(list), (std::vector<int>{2}));
}

// The audio library's pattern: a copy of the iterator removes the node the
// original has just left; the original's record of that node is never
// followed.
TEST(ZDListIterator, CopyRemovesTheNodeJustLeft) {
  ZDList<int> list;
  fill(list, {1, 2, 3, 4});
  ZDListIterator<int> it(list);
  it.next();  // on 2
  ZDListIterator<int> copy = it;
  it.next();  // on 3, previous node 2
  EXPECT_TRUE(copy.removeCurrent(nullptr));
  EXPECT_TRUE(it.removeCurrent(nullptr));
  EXPECT_EQ(forward(list), (std::vector<int>{1, 4}));
  EXPECT_EQ(position(it), 4);
}

int g_comparisons = 0;
// Orders by the tens digit only, so the units digit shows stability.
int byTens(const int& a, const int& b) {
  ++g_comparisons;
  return a / 10 - b / 10;
}

TEST(ZDList, SortTable) {
  struct Case {
    std::vector<int> items;
    std::vector<int> expected;
    int comparisons;  // -1: not checked
  };
  const Case cases[] = {
      {{}, {}, 0},
      {{30}, {30}, 0},
      {{30, 10, 20}, {10, 20, 30}, -1},
      {{10, 20, 30, 40, 50}, {10, 20, 30, 40, 50}, 4},
      {{21, 11, 22, 12, 23, 1}, {1, 11, 12, 21, 22, 23}, -1},
      {{50, 40, 30, 20, 10}, {10, 20, 30, 40, 50}, -1},
      {{31, 32, 33, 34}, {31, 32, 33, 34}, 3},
  };
  for (const Case& c : cases) {
    ZDList<int> list;
    fill(list, c.items);
    g_comparisons = 0;
    list.sort(byTens);
    EXPECT_EQ(forward(list), c.expected);
    EXPECT_EQ(backward(list), c.expected);
    EXPECT_EQ(list.getNumItems(), static_cast<int>(c.items.size()));
    if (c.comparisons >= 0) {
      EXPECT_EQ(g_comparisons, c.comparisons);
    }
  }
}

TEST(ZDList, SortKeepsIteratorsOnTheirNodes) {
  ZDList<int> list;
  fill(list, {30, 10, 20});
  ZDListIterator<int> it(list);  // on 30
  list.sort(byTens);
  EXPECT_EQ(it.currentItem(), 30);
  it.previous();
  EXPECT_EQ(it.currentItem(), 20);
  it.next();
  it.next();
  EXPECT_TRUE(it.isDone());  // 30 is now the tail
}

std::vector<std::pair<int, int>> g_deleted;
const ZDList<int>* g_observed = nullptr;
void recordDelete(int& item) { g_deleted.push_back({item, g_observed->getNumItems()}); }

TEST(ZDList, ItemDeleteCallbackRunsOnEveryDeletedNode) {
  g_deleted.clear();
  {
    ZDList<int> list(recordDelete);
    g_observed = &list;
    fill(list, {1, 2, 3, 4, 5, 6, 7});
    int out = 0;
    EXPECT_TRUE(list.removeFromTail(&out));
    EXPECT_EQ(out, 7);
    EXPECT_TRUE(list.removeFromHead(nullptr));  // 1
    ZDListIterator<int> it(list);
    it.next();
    EXPECT_TRUE(it.removeCurrent(&out));  // 3
    EXPECT_EQ(out, 3);
    EXPECT_EQ(g_deleted, (std::vector<std::pair<int, int>>{{7, 6}, {1, 5}, {3, 4}}));
    g_deleted.clear();
    list.empty();
    EXPECT_EQ(g_deleted, (std::vector<std::pair<int, int>>{{2, 3}, {4, 2}, {5, 1}, {6, 0}}));
    g_deleted.clear();
    fill(list, {8, 9});
  }
  EXPECT_EQ(g_deleted, (std::vector<std::pair<int, int>>{{8, 1}, {9, 0}}));
}

// A seeded random walk of every operation, compared after each step with
// std::list holding the same items and an iterator on the same node.
TEST(ZDList, RandomWalkMatchesStdList) {
  for (unsigned seed : {1u, 7u, 99u, 2024u}) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    ZDList<int> list;
    ZDListIterator<int> it(list);
    std::list<int> model;
    auto cur = model.end();
    int size = 0;
    auto isLast = [&](std::list<int>::iterator i) { return i != model.end() && std::next(i) == model.end(); };
    for (int step = 0; step < 4000; ++step) {
      int value = static_cast<int>(rng() % 100);
      bool grow = size < 40 && (step / 250) % 2 == 0;  // fill, then drain to empty
      // Insertions weigh more than removals so that the list grows long.
      static const int kOps[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 1, 8, 4, 0, 1};
      switch (kOps[rng() % 20]) {
        case 0:
          if (grow) {
            list.insertItemAtHead(value);
            model.push_front(value);
            ++size;
          }
          break;
        case 1:
          if (grow) {
            list.insertItemAtTail(value);
            model.push_back(value);
            ++size;
          }
          break;
        case 2:  // through the list: never the iterator's own node
          if (size > 0 && cur != model.begin()) {
            EXPECT_TRUE(list.removeFromHead(nullptr));
            model.pop_front();
            --size;
          }
          break;
        case 3:
          if (size > 0 && !isLast(cur)) {
            int out = -1;
            EXPECT_TRUE(list.removeFromTail(&out));
            EXPECT_EQ(out, model.back());
            model.pop_back();
            --size;
          }
          break;
        case 4:
          it.next();
          if (cur != model.end()) ++cur;
          break;
        case 5:
          it.previous();
          if (cur == model.begin())
            cur = model.end();
          else if (cur != model.end())
            --cur;
          break;
        case 6:
          it.first();
          cur = model.begin();
          break;
        case 7:
          it.last();
          cur = size ? std::prev(model.end()) : model.end();
          break;
        case 8:
          if (grow) {
            bool moves = isLast(cur) || size == 0;
            it.insertItemAtTail(value);
            model.push_back(value);
            if (moves) cur = std::prev(model.end());
            ++size;
          }
          break;
        case 9:
          if (size > 0) {
            bool onHead = cur == model.begin();
            EXPECT_TRUE(it.removeFromHead(nullptr));
            model.pop_front();
            if (onHead) cur = model.begin();
            --size;
          }
          break;
        case 10:
          if (size > 0) {
            bool onTail = isLast(cur);
            EXPECT_TRUE(it.removeFromTail(nullptr));
            model.pop_back();
            if (onTail) cur = size > 1 ? std::prev(model.end()) : model.end();
            --size;
          }
          break;
        case 11:
        case 12: {
          int out = -1;
          bool removed = it.removeCurrent(&out);
          EXPECT_EQ(removed, cur != model.end());
          if (removed) {
            EXPECT_EQ(out, *cur);
            bool onTail = isLast(cur);
            cur = model.erase(cur);
            if (onTail && !model.empty()) cur = std::prev(model.end());
            --size;
          }
          break;
        }
        case 13:
          if (rng() % 8 == 0) {
            list.sort(byTens);
            model.sort([](int a, int b) { return a / 10 < b / 10; });  // stable, keeps iterators
          }
          break;
      }
      std::vector<int> expected(model.begin(), model.end());
      ASSERT_EQ(forward(list), expected) << "step " << step;
      ASSERT_EQ(backward(list), expected) << "step " << step;
      ASSERT_EQ(list.getNumItems(), size);
      ASSERT_EQ(list.isEmpty(), size == 0);
      ASSERT_EQ(it.isDone(), cur == model.end());
      if (cur != model.end()) {
        ASSERT_EQ(it.currentItem(), *cur);
      }
    }
  }
}

}  // namespace
