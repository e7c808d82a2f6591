// The older builds' growable arrays of untyped and texture pointers: the
// older growth rule (the larger of the needed count and 2 x size + size / 4
// + 32), zero-filled appends, and emptying with or without the storage.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ZArray.h"
#include "ZBuildVariant.h"

struct RwTexture;

namespace {

// One append, and whether it must move the elements to a new block.
struct Step {
  enum Kind { kAdd, kEmptyKeep, kEmptyFree } kind;
  int count;
  bool moves;
};

// Each append that grows takes a new block while the old one is still held,
// so the first element's address changes exactly when the array grows.
template <class T>
void play(const char* what, const std::vector<Step>& steps) {
  ZArray<T> array;
  const T* data = nullptr;
  int expectedSize = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    if (s.kind == Step::kEmptyKeep || s.kind == Step::kEmptyFree) {
      array.empty(s.kind == Step::kEmptyFree);
      expectedSize = 0;
      if (s.kind == Step::kEmptyFree) data = nullptr;
      EXPECT_EQ(array.size(), 0) << what << " step " << i;
      continue;
    }
    EXPECT_EQ(array.add(s.count), expectedSize) << what << " step " << i;
    expectedSize += s.count;
    ASSERT_EQ(array.size(), expectedSize) << what << " step " << i;
    EXPECT_EQ(&array[0] != data, s.moves) << what << " step " << i;
    data = &array[0];
    // The new slots are zero; the old ones keep what was stored in them.
    for (int j = expectedSize - s.count; j < expectedSize; ++j) {
      ASSERT_EQ(array[j], nullptr) << what << " step " << i << " slot " << j;
      array[j] = reinterpret_cast<T>(static_cast<std::uintptr_t>(0x1000 + 8 * j));
    }
    for (int j = 0; j < expectedSize; ++j)
      ASSERT_EQ(array[j], reinterpret_cast<T>(static_cast<std::uintptr_t>(0x1000 + 8 * j))) << what << " slot " << j;
  }
}

std::vector<Step> oneAtATime(int from, int to, bool firstMoves) {
  std::vector<Step> steps;
  for (int n = from; n <= to; ++n) steps.push_back({Step::kAdd, 1, firstMoves && n == from});
  return steps;
}

std::vector<Step> joined(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

const struct Sequence {
  const char* what;
  std::vector<Step> steps;
} kSequences[] = {
    // From empty one at a time: capacity 32 (2 x 0 + 0 + 32), then at the
    // 33rd 104 (2 x 32 + 8 + 32), then at the 105th 266 (2 x 104 + 26 + 32).
    {"one at a time", joined({oneAtATime(1, 32, true), oneAtATime(33, 104, true), oneAtATime(105, 266, true),
                              oneAtATime(267, 267, true)})},
    // A large first append takes exactly what it needs (100 > 32); the next
    // grows to 2 x 100 + 25 + 32 = 257.
    {"large appends",
     {{Step::kAdd, 100, true}, {Step::kAdd, 1, true}, {Step::kAdd, 156, false}, {Step::kAdd, 1, true}}},
    // Needing more than the rule gives: 40 + 200 > 2 x 40 + 10 + 32.
    {"an append larger than the rule", {{Step::kAdd, 40, true}, {Step::kAdd, 200, true}, {Step::kAdd, 1, true}}},
    // Emptying keeps the block unless told to free it.
    {"emptying",
     {{Step::kAdd, 40, true},
      {Step::kEmptyKeep, 0, false},
      {Step::kAdd, 40, false},
      {Step::kEmptyFree, 0, false},
      {Step::kAdd, 1, true}}},
};

TEST(OlderArray, UntypedPointersGrowByTheOlderRule) {
  for (const Sequence& s : kSequences) play<void*>(s.what, s.steps);
}

TEST(OlderArray, TexturePointersGrowByTheOlderRule) {
  for (const Sequence& s : kSequences) play<RwTexture*>(s.what, s.steps);
}

// A capacity set with resize is kept until an append needs more.
TEST(OlderArray, ResizeSetsTheCapacity) {
  ZArray<void*> array(10);
  array.add(10);
  void* const* data = &array[0];
  array.add(1);  // 2 x 10 + 2 + 32 = 54
  EXPECT_NE(data, &array[0]);
  data = &array[0];
  array.add(43);
  EXPECT_EQ(data, &array[0]);
  EXPECT_EQ(array.size(), 54);
  // Shrinking with reallocation moves the kept elements to a block of exactly
  // that size; the values stay.
  array[3] = &array;
  array.resize(5, true);
  EXPECT_EQ(array.size(), 5);
  EXPECT_EQ(array[3], &array);
  EXPECT_NE(data, &array[0]);
}

}  // namespace
