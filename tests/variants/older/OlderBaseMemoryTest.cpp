// The older builds' whole sub-bases in memory (BASE_LoadBaseToMemory,
// BASE_GetDataPtr, BASE_UnLoadBase) over data base files laid out by the
// fixture writer, with expected positions worked out from the format.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Base.h"
#include "BaseFixture.h"
#include "BaseFolderFixture.h"
#include "HostFault.h"
#include "HostFiles.h"
#include "eefileio.h"

using fixture::Bytes;

namespace {

// Sub-bases 0, 1 and 3; sub-base 0 with items 0, 1 and 2 of 40, 7 and 300
// bytes. Layout by the writer: top header (524), then sub-base 0 (its header
// 524 + 347 bytes of items), sub-base 1, sub-base 3. Sub-base 0's items lie
// at its own offsets 524, 564 and 571.
fixture::BaseWriter threeSubBases() {
  fixture::BaseWriter writer;
  writer.addItem(0, 0, fixture::patternBytes(40, 1));
  writer.addItem(0, 1, fixture::patternBytes(7, 2));
  writer.addItem(0, 2, fixture::patternBytes(300, 3));
  writer.addItem(1, 0, fixture::patternBytes(16, 4));
  writer.addItem(3, 0, fixture::patternBytes(2000, 5));
  writer.addItem(3, 1, fixture::patternBytes(64, 6));
  return writer;
}
constexpr int kSubBase0Size = 524 + 40 + 7 + 300;

class OlderBaseMemory : public BaseFolderTest {
 protected:
  void SetUp() override {
    BaseFolderTest::SetUp();
    // The build's own overlay would lay its data base over the test's.
    host::filesSetDataOverlay(dataFolder().c_str());
  }
  void TearDown() override {
    host::filesSetDataOverlay(nullptr);
    BaseFolderTest::TearDown();
  }

  void open(const Bytes& bytes) {
    install(bytes);
    testing::internal::CaptureStdout();
    ASSERT_EQ(BASE_InitBase(), 0);
    testing::internal::GetCapturedStdout();
  }

  int load(int subBase, std::string* printed = nullptr) {
    testing::internal::CaptureStdout();
    const int result = BASE_LoadBaseToMemory(subBase);
    const std::string out = testing::internal::GetCapturedStdout();
    if (printed) *printed = out;
    return result;
  }

  void* get(int subBase, int item, std::string* printed = nullptr) {
    testing::internal::CaptureStdout();
    void* p = BASE_GetDataPtr(subBase, item);
    const std::string out = testing::internal::GetCapturedStdout();
    if (printed) *printed = out;
    return p;
  }
};

TEST_F(OlderBaseMemory, ClosedDataBaseAnswersSilently) {
  std::string printed;
  EXPECT_EQ(load(0, &printed), 0);
  EXPECT_EQ(printed, "");
  EXPECT_EQ(get(0, 0, &printed), nullptr);
  EXPECT_EQ(printed, "");
  testing::internal::CaptureStdout();
  EXPECT_EQ(BASE_UnLoadBase(0), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  for (unsigned char* slot : MainBases) EXPECT_EQ(slot, nullptr);
}

TEST_F(OlderBaseMemory, LoadedSubBaseHandsOutItsItems) {
  const Bytes file = threeSubBases().build();
  open(file);
  std::string printed;
  // Before the load: the error line with both numbers.
  EXPECT_EQ(get(0, 2, &printed), nullptr);
  EXPECT_EQ(printed, "ERROR: load base into memory first!!!baseid = 0, dataid = 2\n");

  EXPECT_EQ(load(0, &printed), kSubBase0Size);
  EXPECT_EQ(printed, "LoadBaseToMemory: size==" + std::to_string(kSubBase0Size) + "  ...  \n");
  ASSERT_NE(MainBases[0], nullptr);
  // The block is the sub-base as it lies in the file, from position 524.
  EXPECT_EQ(std::memcmp(MainBases[0], file.data() + 524, kSubBase0Size), 0);

  struct Case {
    int item;
    size_t offset;  // from the block's start, by the layout above
    Bytes bytes;
  } cases[] = {{0, 524, fixture::patternBytes(40, 1)},
               {1, 564, fixture::patternBytes(7, 2)},
               {2, 571, fixture::patternBytes(300, 3)}};
  for (const Case& c : cases) {
    unsigned char* p = static_cast<unsigned char*>(get(0, c.item, &printed));
    ASSERT_EQ(p, MainBases[0] + c.offset) << c.item;
    EXPECT_EQ(printed, "");
    EXPECT_EQ(Bytes(p, p + c.bytes.size()), c.bytes) << c.item;
    EXPECT_EQ(BASE_GetDataSize(0, c.item), c.bytes.size()) << c.item;
  }

  // Other slots are untouched; unloading one that is not loaded does nothing.
  EXPECT_EQ(MainBases[1], nullptr);
  EXPECT_EQ(BASE_UnLoadBase(1), 0);
  EXPECT_NE(MainBases[0], nullptr);
  EXPECT_EQ(BASE_UnLoadBase(0), 0);
  EXPECT_EQ(MainBases[0], nullptr);
  EXPECT_EQ(get(0, 0, &printed), nullptr);
  EXPECT_EQ(printed, "ERROR: load base into memory first!!!baseid = 0, dataid = 0\n");
}

TEST_F(OlderBaseMemory, ShortReadKeepsTheBlockAndReloadReplacesIt) {
  Bytes file = threeSubBases().build();
  fixture::put32(file, 8, 4);  // the top header counts sub-bases 0 to 3
  open(file);
  host::faultArm("sceRead", 1);
  EXPECT_EQ(load(3), -2);
  EXPECT_NE(MainBases[3], nullptr);  // the block stays loaded
  host::faultClear();
  // A second load frees the first block and reads the sub-base again.
  EXPECT_EQ(load(3), 524 + 2000 + 64);
  unsigned char* item1 = static_cast<unsigned char*>(get(3, 1));
  ASSERT_NE(item1, nullptr);
  EXPECT_EQ(Bytes(item1, item1 + 64), fixture::patternBytes(64, 6));
}

// Refusals: the line, -2 (or null) and nothing kept.
TEST_F(OlderBaseMemory, RefusesNumbersAndPlacesOutsideTheFile) {
  Bytes file = threeSubBases().build();
  // Sub-base 1 made to reach past the end of the file.
  const uint32_t sub1 = fixture::get32(file, fixture::offsetField(1));
  fixture::put32(file, fixture::sizeField(1), static_cast<uint32_t>(file.size()) - sub1 + 1);
  // The writer counts the sub-bases present (3): sub-base 3 lies beyond the
  // count; give the top header 4 entries so that it does not.
  fixture::put32(file, 8, 4);
  open(file);
  struct Case {
    int subBase;
    const char* line;
  } cases[] = {
      {-1, "ERROR: LoadBaseToMemory: there is no sub-base -1 in the base (4 entries)\n"},
      {6, "ERROR: LoadBaseToMemory: there is no sub-base 6 in the base (4 entries)\n"},
      {4, "ERROR: LoadBaseToMemory: there is no sub-base 4 in the base (4 entries)\n"},
  };
  std::string printed;
  for (const Case& c : cases) {
    EXPECT_EQ(load(c.subBase, &printed), -2) << c.subBase;
    EXPECT_EQ(printed, c.line);
  }
  EXPECT_EQ(load(1, &printed), -2);
  EXPECT_NE(printed.find("ERROR: LoadBaseToMemory: sub-base 1"), std::string::npos) << printed;
  EXPECT_NE(printed.find("lies outside the file"), std::string::npos) << printed;
  for (unsigned char* slot : MainBases) EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(BASE_UnLoadBase(-1), 0);
  EXPECT_EQ(BASE_UnLoadBase(6), 0);
  EXPECT_EQ(get(6, 0, &printed), nullptr);
  EXPECT_EQ(printed, "ERROR: load base into memory first!!!baseid = 6, dataid = 0\n");

  // With 3 entries in the top header, sub-base 3 is outside its count.
  fixture::put32(file, 8, 3);
  BASE_CloseForTest();
  open(file);
  EXPECT_EQ(load(3, &printed), -2);
  EXPECT_EQ(printed, "ERROR: LoadBaseToMemory: there is no sub-base 3 in the base (3 entries)\n");
}

TEST_F(OlderBaseMemory, ItemsAreCheckedAgainstTheLoadedBlock) {
  Bytes file = threeSubBases().build();
  // Sub-base 0's item 2 made to end one byte past the sub-base.
  const size_t sub0 = 524;
  fixture::put32(file, sub0 + fixture::sizeField(2), 301);
  open(file);
  ASSERT_EQ(load(0), kSubBase0Size);
  struct Case {
    int item;
    const char* line;
  } cases[] = {
      {3, "ERROR: GetDataPtr: there is no item 3 in sub-base 0 (3 entries)\n"},
      {-1, "ERROR: GetDataPtr: there is no item -1 in sub-base 0 (3 entries)\n"},
      {64, "ERROR: GetDataPtr: there is no item 64 in sub-base 0 (3 entries)\n"},
      {2, "ERROR: GetDataPtr: item 2 of sub-base 0 lies outside its block\n"},
  };
  std::string printed;
  for (const Case& c : cases) {
    EXPECT_EQ(get(0, c.item, &printed), nullptr) << c.item;
    EXPECT_EQ(printed, c.line);
  }
  EXPECT_NE(get(0, 1), nullptr);
}

}  // namespace
