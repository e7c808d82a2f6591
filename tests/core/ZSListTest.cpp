// ZSList and ZSListIterator: order, iterator positions, ownership callbacks,
// recovery from a stale previous-node pointer, and a seeded random walk
// checked against std::forward_list.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <forward_list>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "ZSList.h"
#include "SRBMemory.h"

namespace {

std::vector<int> contents(const ZSList<int>& list) {
  std::vector<int> out;
  for (ZSListIterator<int> it(list); !it.isDone(); it.next()) out.push_back(it.currentItem());
  return out;
}

// Builds a list whose walk from the head yields items in the given order.
void fill(ZSList<int>& list, const std::vector<int>& items) {
  for (auto i = items.rbegin(); i != items.rend(); ++i) list.insertItem(*i);
}

const int kDone = -1;  // expected position: iterator done

int position(const ZSListIterator<int>& it) { return it.isDone() ? kDone : it.currentItem(); }

TEST(ZSList, EmptyListAndDoneIterator) {
  ZSList<int> list;
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(list.getNumItems(), 0);
  ZSListIterator<int> it(list);
  EXPECT_TRUE(it.isDone());
  it.first();
  it.next();
  EXPECT_TRUE(it.isDone());
  EXPECT_FALSE(it.findItem(1, true));
  EXPECT_EQ(it.findNumberOfInstancesOf(1, true), 0);
  int out = 77;
  EXPECT_FALSE(it.removeCurrent(&out));
  EXPECT_EQ(out, 77);
  EXPECT_TRUE(list.isEmpty());
}

#if !defined(ZRELEASE)
TEST(ZSListDeathTest, RemoveFromHeadOfEmptyListAsserts) {
  ZSList<int> list;
  const char* report =
      "ZASSERT\\( m_phead \\).*File: ZSList.h.*Warning: Trying to remove an item from the head of the list when it is "
      "empty!";
  EXPECT_EXIT(list.removeFromHead(nullptr), testing::KilledBySignal(SIGTRAP), report);
  ZSListIterator<int> it(list);
  EXPECT_EXIT(it.removeFromHead(nullptr), testing::KilledBySignal(SIGTRAP), report);
}
#else
// Without assertions, removing from an empty list answers false and leaves
// the list and the caller's item alone.
TEST(ZSList, RemoveFromHeadOfEmptyListAnswersFalse) {
  ZSList<int> list;
  int out = 9;
  EXPECT_FALSE(list.removeFromHead(&out));
  ZSListIterator<int> it(list);
  EXPECT_FALSE(it.removeFromHead(&out));
  EXPECT_EQ(out, 9);
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(list.getNumItems(), 0);
}
#endif

// Nodes come from the untracked operator new, booked to the owner "Unknown".
TEST(ZSList, NodesComeFromTheUntrackedNew) {
  ZSList<int> list;
  SRBMemory::setOwner("elsewhere", 1, nullptr);
  list.insertItem(1);
  const allocation_type type = SRBMemory::m_Type;  // read before anything else allocates
  const std::string owner = SRBMemory::m_pFilename;
  EXPECT_EQ(owner, "Unknown");
  EXPECT_EQ(type, ALLOCATION_NEW);
}

TEST(ZSList, InsertItemPutsNewestFirstAndRemoveFromHeadTakesIt) {
  ZSList<int> list;
  for (int v : {1, 2, 3}) list.insertItem(v);
  EXPECT_EQ(contents(list), (std::vector<int>{3, 2, 1}));
  int out = 0;
  EXPECT_TRUE(list.removeFromHead(&out));
  EXPECT_EQ(out, 3);
  EXPECT_TRUE(list.removeFromHead(nullptr));
  EXPECT_EQ(contents(list), (std::vector<int>{1}));
  EXPECT_EQ(list.getNumItems(), 1);
}

// One insertion at an iterator position.
struct InsertCase {
  const char* name;
  std::vector<int> items;  // walk order before
  int steps;               // next() calls after first()
  bool before;             // insertItemBeforeCurrent, else insertItemAfterCurrent
  std::vector<int> expected;
  int expectedPosition;
};

TEST(ZSListIterator, InsertAtPositionTable) {
  const InsertCase cases[] = {
      {"before, walked off the end: appends", {1, 2}, 2, true, {1, 2, 9}, 9},
      {"before, on the head", {1, 2}, 0, true, {9, 1, 2}, 9},
      {"before, in the middle", {1, 2, 3}, 2, true, {1, 2, 9, 3}, 9},
      {"before, empty list", {}, 0, true, {9}, 9},
      {"after, walked off the end: goes to the head", {1, 2}, 2, false, {9, 1, 2}, 9},
      {"after, on the only item: iterator stays", {1}, 0, false, {1, 9}, 1},
      {"after, in the middle", {1, 2, 3}, 1, false, {1, 2, 9, 3}, 2},
      {"after, empty list", {}, 0, false, {9}, 9},
  };
  for (const InsertCase& c : cases) {
    SCOPED_TRACE(c.name);
    ZSList<int> list;
    fill(list, c.items);
    ZSListIterator<int> it(list);
    for (int i = 0; i < c.steps; ++i) it.next();
    if (c.before)
      it.insertItemBeforeCurrent(9);
    else
      it.insertItemAfterCurrent(9);
    EXPECT_EQ(contents(list), c.expected);
    EXPECT_EQ(list.getNumItems(), static_cast<int>(c.expected.size()));
    EXPECT_EQ(position(it), c.expectedPosition);
  }
}

TEST(ZSListIterator, RemoveCurrentTable) {
  struct Case {
    int steps;
    std::vector<int> expected;
    int expectedPosition;
  };
  const Case cases[] = {
      {0, {2, 3}, 2},  // head: on the new head
      {1, {1, 3}, 3},  // middle: on the following node
      {2, {1, 2}, kDone},  // last: done
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    ZSList<int> list;
    fill(list, {1, 2, 3});
    ZSListIterator<int> it(list);
    for (int i = 0; i < c.steps; ++i) it.next();
    int out = 0;
    EXPECT_TRUE(it.removeCurrent(&out));
    EXPECT_EQ(out, c.steps + 1);
    EXPECT_EQ(contents(list), c.expected);
    EXPECT_EQ(list.getNumItems(), 2);
    EXPECT_EQ(position(it), c.expectedPosition);
  }
}

// The filtering loop: removeCurrent for items that go, next for the others.
TEST(ZSListIterator, FilterLoopRemovesExactlyTheChosenItems) {
  const std::vector<int> items = {0, 1, 2, 3, 4, 5};
  const unsigned masks[] = {0x00, 0x3f, 0x01, 0x20, 0x06, 0x21, 0x15, 0x2a, 0x1e};
  for (unsigned mask : masks) {
    SCOPED_TRACE(mask);
    ZSList<int> list;
    fill(list, items);
    std::vector<int> visited, kept;
    for (ZSListIterator<int> it(list); !it.isDone();) {
      int v = it.currentItem();
      visited.push_back(v);
      if (mask & (1u << v)) {
        EXPECT_TRUE(it.removeCurrent(nullptr));
      } else {
        kept.push_back(v);
        it.next();
      }
    }
    EXPECT_EQ(visited, items);
    EXPECT_EQ(contents(list), kept);
    EXPECT_EQ(list.getNumItems(), static_cast<int>(kept.size()));
    EXPECT_EQ(list.isEmpty(), kept.empty());
  }
}

TEST(ZSListIterator, FindItemAndCount) {
  ZSList<int> list;
  fill(list, {4, 7, 5, 7, 7});
  ZSListIterator<int> it(list);
  it.next();
  it.next();  // on 5
  EXPECT_TRUE(it.findItem(5, false));
  EXPECT_EQ(it.currentItem(), 5);  // did not move
  EXPECT_TRUE(it.findItem(7, false));
  it.removeCurrent(nullptr);  // m_plast was left on 5: removes the 7 after it
  EXPECT_EQ(contents(list), (std::vector<int>{4, 7, 5, 7}));
  EXPECT_TRUE(it.findItem(7, true));  // first 7 from the head
  it.removeCurrent(nullptr);
  EXPECT_EQ(contents(list), (std::vector<int>{4, 5, 7}));
  EXPECT_FALSE(it.findItem(4, false));  // searches from 5 on
  EXPECT_TRUE(it.isDone());
  EXPECT_EQ(it.findNumberOfInstancesOf(7, true), 1);
  list.insertItem(7);
  EXPECT_EQ(it.findNumberOfInstancesOf(7, true), 2);
  EXPECT_TRUE(it.isDone());
}

// Callback log: the item and the list's count at the time of the call.
std::vector<std::pair<int, int>> g_deleted;
const ZSList<int>* g_observed = nullptr;
void recordDelete(int& item) { g_deleted.push_back({item, g_observed->getNumItems()}); }

TEST(ZSList, ItemDeleteCallbackRunsOnEveryDeletedNode) {
  g_deleted.clear();
  {
    ZSList<int> list(recordDelete);
    g_observed = &list;
    fill(list, {1, 2, 3, 4, 5, 6});
    int out = 0;
    EXPECT_TRUE(list.removeFromHead(&out));  // handed out and also called back
    EXPECT_EQ(out, 1);
    ZSListIterator<int> it(list);
    it.next();
    EXPECT_TRUE(it.removeCurrent(&out));  // 3
    EXPECT_TRUE(it.removeFromHead(nullptr));  // 2
    EXPECT_EQ(g_deleted, (std::vector<std::pair<int, int>>{{1, 5}, {3, 4}, {2, 3}}));
    g_deleted.clear();
    list.empty();
    EXPECT_EQ(g_deleted, (std::vector<std::pair<int, int>>{{4, 2}, {5, 1}, {6, 0}}));
    g_deleted.clear();
    fill(list, {8, 9});
  }  // destructor empties head to tail
  EXPECT_EQ(g_deleted, (std::vector<std::pair<int, int>>{{8, 1}, {9, 0}}));
}

TEST(ZSList, WithoutCallbackPointedObjectsAreLeftAlone) {
  int a = 1, b = 2;
  {
    ZSList<int*> list;
    list.insertItem(&a);
    list.insertItem(&b);
  }
  EXPECT_EQ(a + b, 3);  // nothing freed or touched (ASan would report a bad free)
}

// The previous-node pointer can be stale while the iterator is not on the
// head: null after an insertion at the head made through the list, or no
// longer linked to the current node after another iterator linked a node in
// between. Removal and insertion at the iterator must still keep the list
// intact.
TEST(ZSListIterator, StalePreviousNodeIsRecovered) {
  {
    ZSList<int> list;
    list.insertItem(1);
    ZSListIterator<int> it(list);  // on 1, no previous node
    list.insertItem(2);            // 2, 1: the iterator still stands on 1
    EXPECT_TRUE(it.removeCurrent(nullptr));
    EXPECT_EQ(contents(list), (std::vector<int>{2}));
    EXPECT_EQ(list.getNumItems(), 1);
    EXPECT_TRUE(it.isDone());
  }
  {
    ZSList<int> list;
    list.insertItem(1);
    ZSListIterator<int> it(list);
    list.insertItem(2);
    list.insertItem(3);  // 3, 2, 1 with the iterator on 1
    it.insertItemBeforeCurrent(9);
    EXPECT_EQ(contents(list), (std::vector<int>{3, 2, 9, 1}));
    EXPECT_EQ(it.currentItem(), 9);
    it.next();
    EXPECT_TRUE(it.removeCurrent(nullptr));
    EXPECT_EQ(contents(list), (std::vector<int>{3, 2, 9}));
  }
  {
    ZSList<int> list;
    fill(list, {1, 2});
    ZSListIterator<int> walker(list);
    walker.next();  // on 2, previous node 1
    ZSListIterator<int> other(list);
    other.insertItemAfterCurrent(5);  // 1, 5, 2
    EXPECT_TRUE(walker.removeCurrent(nullptr));
    EXPECT_EQ(contents(list), (std::vector<int>{1, 5}));
    EXPECT_EQ(list.getNumItems(), 2);
  }
}

// The iterator's own removeFromHead of the node before the current one makes
// the iterator forget that node, so a later insertion at the head through
// the list cannot leave it with a dangling previous node.
TEST(ZSListIterator, IteratorRemovingItsPreviousNodeForgetsIt) {
  ZSList<int> list;
  fill(list, {1, 2, 3});
  ZSListIterator<int> it(list);
  it.next();  // on 2, previous node 1
  EXPECT_TRUE(it.removeFromHead(nullptr));
  list.insertItem(7);  // 7, 2, 3 with the iterator on 2
  EXPECT_TRUE(it.removeCurrent(nullptr));
  EXPECT_EQ(contents(list), (std::vector<int>{7, 3}));
  EXPECT_EQ(it.currentItem(), 3);
}

// When the head was the node before the current one and is removed through
// the list, the current node becomes the head and removal still works.
TEST(ZSListIterator, RemovingThePreviousHeadThroughTheList) {
  ZSList<int> list;
  fill(list, {1, 2, 3});
  ZSListIterator<int> it(list);
  it.next();  // on 2
  EXPECT_TRUE(list.removeFromHead(nullptr));
  EXPECT_TRUE(it.removeCurrent(nullptr));
  EXPECT_EQ(contents(list), (std::vector<int>{3}));
  EXPECT_EQ(it.currentItem(), 3);
}

// A seeded random walk of every operation, compared after each step with
// std::forward_list holding the same items and an iterator on the same node.
TEST(ZSList, RandomWalkMatchesForwardList) {
  for (unsigned seed : {1u, 2u, 3u, 2024u}) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    ZSList<int> list;
    ZSListIterator<int> it(list);
    std::forward_list<int> model;
    auto cur = model.end();
    int size = 0;
    auto before = [&](std::forward_list<int>::iterator node) {
      auto p = model.before_begin();
      while (std::next(p) != node) ++p;
      return p;
    };
    for (int step = 0; step < 4000; ++step) {
      int value = static_cast<int>(rng() % 16);
      bool grow = size < 40 && (step / 250) % 2 == 0;  // fill, then drain to empty
      // Insertions weigh more than removals so that the list grows long.
      static const int kOps[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 5, 6, 2, 5};
      switch (kOps[rng() % 16]) {
        case 0:
          if (grow) {
            list.insertItem(value);
            model.push_front(value);
            ++size;
          }
          break;
        case 1:  // through the list: never the iterator's current or previous node
          if (size > 0 && cur != model.begin() && cur != std::next(model.begin())) {
            int out = -1;
            EXPECT_TRUE(list.removeFromHead(&out));
            EXPECT_EQ(out, model.front());
            model.pop_front();
            --size;
          }
          break;
        case 2:
        case 3:
          it.next();
          if (cur != model.end()) ++cur;
          break;
        case 4:
          it.first();
          cur = model.begin();
          break;
        case 5:
          if (grow) {
            it.insertItemBeforeCurrent(value);
            cur = model.insert_after(before(cur), value);
            ++size;
          }
          break;
        case 6:
          if (grow) {
            it.insertItemAfterCurrent(value);
            if (cur == model.end()) {
              model.push_front(value);
              cur = model.begin();
            } else {
              model.insert_after(cur, value);
            }
            ++size;
          }
          break;
        case 7:
        case 8: {
          int out = -1;
          bool removed = it.removeCurrent(&out);
          EXPECT_EQ(removed, cur != model.end());
          if (removed) {
            EXPECT_EQ(out, *cur);
            cur = model.erase_after(before(cur));
            --size;
          }
          break;
        }
        case 9:
          if (size > 0) {
            bool onHead = cur == model.begin();
            EXPECT_TRUE(it.removeFromHead(nullptr));
            model.pop_front();
            if (onHead) cur = model.begin();
            --size;
          }
          break;
        case 10: {
          bool fromStart = rng() % 2;
          auto from = fromStart ? model.begin() : cur;
          auto found = std::find(from, model.end(), value);
          EXPECT_EQ(it.findItem(value, fromStart), found != model.end());
          cur = found;
          break;
        }
      }
      ASSERT_EQ(contents(list), std::vector<int>(model.begin(), model.end())) << "step " << step;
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
