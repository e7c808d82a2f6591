// ZArray and ZAllocator: the pinned growth sequence, shrinking with and
// without reallocation, removal, element lifetimes and the index checks.
//
// Capacities are observed through an allocator that records the size of
// every block the array asks for (the array has no capacity accessor).
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "ZArray.h"
#include "SRBMemory.h"

namespace {

std::vector<int> g_blocks;  // sizes of the blocks obtained, in order

template <class T>
struct RecordingAllocator : ZAllocator<T> {
  T* reallocate(T* pArray, int size, int numCurrentItems, bool useCopyCtor) {
    g_blocks.push_back(size);
    return ZAllocator<T>::reallocate(pArray, size, numCurrentItems, useCopyCtor);
  }
};

template <class T>
using Recorded = ZArray<T, RecordingAllocator<T>>;

// An element that counts its lives and records its destructions.
struct Tracked {
  static int live;
  static std::vector<int> destroyed;
  int id = 0;
  Tracked() { ++live; }
  explicit Tracked(int i) : id(i) { ++live; }
  Tracked(const Tracked& o) : id(o.id) { ++live; }
  Tracked& operator=(const Tracked& o) = default;
  ~Tracked() {
    --live;
    destroyed.push_back(id);
  }
  bool operator==(const Tracked& o) const { return id == o.id; }
};
int Tracked::live = 0;
std::vector<int> Tracked::destroyed;

class ZArrayTest : public testing::Test {
 protected:
  void SetUp() override {
    g_blocks.clear();
    Tracked::live = 0;
    Tracked::destroyed.clear();
  }
  void TearDown() override { EXPECT_EQ(Tracked::live, 0) << "elements leaked or destroyed twice"; }
};

TEST_F(ZArrayTest, GrowSizeTable) {
  const int cases[][2] = {{0, 2}, {1, 3}, {19, 21}, {20, 22}, {29, 31}, {30, 33}, {100, 110}, {1000, 1100}};
  ZAllocator<float> allocator;
  for (const auto& c : cases) EXPECT_EQ(allocator.growSize(c[0]), c[1]) << c[0];
}

// Storage comes from the untracked operator new[], booked to "Unknown".
TEST_F(ZArrayTest, StorageComesFromTheUntrackedArrayNew) {
  ZArray<float> array;
  SRBMemory::setOwner("elsewhere", 1, nullptr);
  array.addItem(1.0f);
  const allocation_type type = SRBMemory::m_Type;  // read before anything else allocates
  const std::string owner = SRBMemory::m_pFilename;
  EXPECT_EQ(owner, "Unknown");
  EXPECT_EQ(type, ALLOCATION_NEWARRAY);
}

TEST_F(ZArrayTest, AppendingOneAtATimeGrowsByTheRule) {
  Recorded<int*> array;
  int values[124];
  for (int i = 0; i < 124; ++i) EXPECT_EQ(array.addItem(&values[i]), i);
  const std::vector<int> expected = {2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 33,  36, 39,
                                     42, 46, 50, 55, 60, 66, 72, 79, 86, 94, 103, 113, 124};
  EXPECT_EQ(g_blocks, expected);
  for (int i = 0; i < 124; ++i) ASSERT_EQ(array[i], &values[i]);
}

TEST_F(ZArrayTest, GrowthFromAnInitialSizeAndFromAdd) {
  {
    Recorded<float> array(10);
    EXPECT_EQ(g_blocks, (std::vector<int>{10}));
    EXPECT_EQ(array.size(), 0);
    for (int i = 0; i < 10; ++i) array.addItem(static_cast<float>(i));
    EXPECT_EQ(g_blocks.size(), 1u);
    array.addItem(10.0f);
    EXPECT_EQ(g_blocks, (std::vector<int>{10, 12}));
  }
  g_blocks.clear();
  {
    Recorded<float> array;
    EXPECT_EQ(array.add(5), 0);
    EXPECT_EQ(g_blocks, (std::vector<int>{5}));  // the needed count beats 0 + 2
    for (int i = 0; i < 5; ++i) EXPECT_EQ(array[i], 0.0f);
    EXPECT_EQ(array.add(1), 5);
    EXPECT_EQ(g_blocks, (std::vector<int>{5, 7}));
  }
  g_blocks.clear();
  {
    Recorded<int*> array;
    array.add(3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(array(i), nullptr);
  }
}

TEST_F(ZArrayTest, ShrinkWithoutReallocationKeepsTheBlock) {
  Recorded<Tracked> array(8);
  for (int i = 0; i < 5; ++i) array.addItem(Tracked(i));
  Tracked::destroyed.clear();
  Tracked* block = &array[0];
  EXPECT_TRUE(array.resize(3, false));
  EXPECT_EQ(Tracked::destroyed, (std::vector<int>{3, 4}));
  EXPECT_EQ(array.size(), 3);
  EXPECT_EQ(&array[0], block);
  EXPECT_EQ(g_blocks, (std::vector<int>{8}));
  array.addItem(Tracked(7));  // capacity 3 is full: 3 + 2
  EXPECT_EQ(g_blocks, (std::vector<int>{8, 5}));
  EXPECT_EQ(array.size(), 4);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(array[i].id, i);
  EXPECT_EQ(array[3].id, 7);
}

TEST_F(ZArrayTest, ShrinkWithReallocationMovesIntoAnExactBlock) {
  Recorded<Tracked> array(8);
  for (int i = 0; i < 5; ++i) array.addItem(Tracked(i));
  EXPECT_TRUE(array.resize(3, true));
  EXPECT_EQ(g_blocks, (std::vector<int>{8, 3}));
  EXPECT_EQ(array.size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(array[i].id, i);
  EXPECT_EQ(Tracked::live, 3);
  EXPECT_TRUE(array.resize(3, true));  // same capacity: nothing happens
  EXPECT_EQ(g_blocks.size(), 2u);
}

TEST_F(ZArrayTest, RemoveItemAndRemoveRuns) {
  ZArray<Tracked> array;
  const int ids[] = {0, 9, 2, 3, 9, 5, 9, 7};
  for (int id : ids) array.addItem(Tracked(id));
  EXPECT_EQ(array.removeItem(Tracked(9)), 3);
  EXPECT_EQ(array.removeItem(Tracked(42)), 0);
  std::vector<int> left;
  for (int i = 0; i < array.size(); ++i) left.push_back(array[i].id);
  EXPECT_EQ(left, (std::vector<int>{0, 2, 3, 5, 7}));

  array.remove(array.size(), 0);  // nothing, also at the end
  array.remove(1, 0);
  EXPECT_EQ(array.size(), 5);
  array.remove(1, 2);  // 2 and 3 go
  left.clear();
  for (int i = 0; i < array.size(); ++i) left.push_back(array[i].id);
  EXPECT_EQ(left, (std::vector<int>{0, 5, 7}));
  EXPECT_EQ(Tracked::live, 3);
}

TEST_F(ZArrayTest, PushAndPopMakeAStack) {
  Recorded<float> array;
  array.pushItem(1.5f);
  array.pushItem(2.5f);
  EXPECT_EQ(array.popItem(), 2.5f);
  EXPECT_EQ(array.popItem(), 1.5f);
  EXPECT_TRUE(array.isEmpty());
  array.pushItem(3.0f);
  array.pushItem(4.0f);
  EXPECT_EQ(g_blocks, (std::vector<int>{2}));  // popping kept the capacity
}

TEST_F(ZArrayTest, EmptyWithAndWithoutReleasingTheBlock) {
  Recorded<Tracked> array;
  for (int i = 0; i < 3; ++i) array.addItem(Tracked(i));
  EXPECT_EQ(g_blocks, (std::vector<int>{2, 4}));
  array.empty(false);
  EXPECT_EQ(array.size(), 0);
  EXPECT_EQ(Tracked::live, 0);
  for (int i = 0; i < 4; ++i) array.addItem(Tracked(i));
  EXPECT_EQ(g_blocks.size(), 2u);  // the 4-slot block was kept
  array.empty(true);
  EXPECT_EQ(Tracked::live, 0);
  array.addItem(Tracked(1));
  EXPECT_EQ(g_blocks, (std::vector<int>{2, 4, 2}));
}

// An item that is itself an element of the array stays valid while the
// array grows (the old block is released during the growth).
TEST_F(ZArrayTest, AddItemOfAnOwnElementWhileGrowing) {
  ZArray<std::string> array;
  const std::string a(40, 'a'), b(40, 'b'), c(40, 'c');
  array.addItem(a);
  array.addItem(b);        // full at capacity 2
  array.addItem(array[0]); // grows to 4
  array.addItem(c);        // full at capacity 4
  array.addItem(array[1]); // grows to 6
  ASSERT_EQ(array.size(), 5);
  EXPECT_EQ(array[2], a);
  EXPECT_EQ(array[4], b);
}

TEST_F(ZArrayTest, ElementsLiveFromAddToRemoval) {
  {
    ZArray<Tracked> array;
    for (int i = 0; i < 40; ++i) array.addItem(Tracked(i));
    EXPECT_EQ(Tracked::live, 40);
    array.popItem();
    EXPECT_EQ(Tracked::live, 39);
  }
  EXPECT_EQ(Tracked::live, 0);
}

#if !defined(ZRELEASE)
// Without assertions these misuses are the caller's fault and unchecked.
using ZArrayDeathTest = ZArrayTest;

TEST_F(ZArrayDeathTest, ChecksAssert) {
  ZArray<float> array;
  array.addItem(1.0f);
  const char* index = "ZASSERT\\( \\(index >= 0\\) && \\(index < m_currentSize\\) \\).*File: ZArray.h";
  EXPECT_EXIT(array[1], testing::KilledBySignal(SIGTRAP), index);
  EXPECT_EXIT(array(-1), testing::KilledBySignal(SIGTRAP), index);
  EXPECT_EXIT(array.resize(0, false), testing::KilledBySignal(SIGTRAP), "ZASSERT\\( newSize > 0 \\)");
  array.popItem();
  EXPECT_EXIT(array.popItem(), testing::KilledBySignal(SIGTRAP), "ZASSERT\\( m_currentSize > 0 \\)");
}

#endif

}  // namespace
