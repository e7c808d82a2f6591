// The packed data base reader, over files laid out by the fixture writer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "Base.h"
#include "BaseFixture.h"
#include "BaseFolderFixture.h"
#include "HostFault.h"
#include "HostFiles.h"
#include "eefileio.h"

namespace fs = std::filesystem;
using fixture::Bytes;

namespace {

const std::string kReadOk = "INFO: read data from base OK in 0.000000 seconds (0)\n";

class BaseTest : public BaseFolderTest {
 protected:
  // Opens `bytes` as the data base; the printed lines in `printed`.
  int open(const Bytes& bytes, std::string* printed = nullptr) {
    install(bytes);
    testing::internal::CaptureStdout();
    const int result = BASE_InitBase();
    const std::string out = testing::internal::GetCapturedStdout();
    if (printed) *printed = out;
    return result;
  }

  // Reads `length` bytes of an item into a buffer with guard bytes after
  // them; checks the guards and returns the result.
  int read(int b, int i, unsigned long length, Bytes* data = nullptr, std::string* printed = nullptr) {
    Bytes buffer(length + 16, 0xEE);
    testing::internal::CaptureStdout();
    const int result = BASE_ReadData(b, i, buffer.data(), length);
    const std::string out = testing::internal::GetCapturedStdout();
    if (printed) *printed = out;
    for (size_t k = length; k < buffer.size(); ++k) EXPECT_EQ(buffer[k], 0xEE) << "written past length at " << k;
    if (data) data->assign(buffer.begin(), buffer.begin() + static_cast<long>(length));
    return result;
  }
};

TEST_F(BaseTest, ReadsEveryItemBack) {
  struct Item {
    int b, i;
    Bytes bytes;
  };
  const std::string credits = "CREDITS\nQuimbles\n";
  const Item items[] = {
      {2, 4, Bytes(credits.begin(), credits.end())},
      {3, 0, fixture::patternBytes(3000, 30)},
      {3, 1, fixture::patternBytes(1025, 31)},
      {3, 2, fixture::patternBytes(700, 32)},
      {3, 5, Bytes()},
      {0, 0, fixture::patternBytes(1, 0)},
      {0, 63, fixture::patternBytes(64, 63)},
      {63, 0, fixture::patternBytes(9, 630)},
  };
  std::string printed;
  ASSERT_EQ(open(fixture::sampleBase().build(), &printed), 0);
  EXPECT_EQ(printed, "Open base OK:0\r\n");
  ASSERT_EQ(open(fixture::sampleBase().build(), &printed), 0);  // already open
  EXPECT_EQ(printed, "");

  for (const Item& item : items) {
    EXPECT_EQ(BASE_GetDataSize(item.b, item.i), item.bytes.size()) << item.b << "/" << item.i;
    Bytes data;
    EXPECT_EQ(read(item.b, item.i, item.bytes.size(), &data, &printed), static_cast<int>(item.bytes.size()));
    EXPECT_EQ(data, item.bytes) << item.b << "/" << item.i;
    EXPECT_EQ(printed, kReadOk);
  }
  // A shorter length reads the item's first bytes and nothing more.
  Bytes data;
  EXPECT_EQ(read(3, 0, 100, &data), 100);
  EXPECT_EQ(data, Bytes(items[1].bytes.begin(), items[1].bytes.begin() + 100));

  // The data cannot be read whole (the sub-base header can).
  host::faultArm("sceRead", 1, 1);
  std::string failed;
  EXPECT_EQ(read(3, 0, 3000, nullptr, &failed), -2);
  EXPECT_EQ(failed, "");
  host::faultArm("sceRead", 1);  // the sub-base header cannot
  EXPECT_EQ(read(3, 0, 3000), -2);
  EXPECT_EQ(BASE_GetDataSize(3, 0), 3000u);
  host::faultClear();
}

TEST_F(BaseTest, FailedOpeningLeavesTheBaseClosed) {
  Bytes version4 = fixture::sampleBase().build();
  fixture::put32(version4, 0, 4);
  const Bytes full = fixture::sampleBase().build();
  struct Case {
    const char* what;
    bool present;
    Bytes bytes;
    int result;
    const char* printed;
  };
  const Case cases[] = {
      {"missing", false, {}, -1, "Open base failed\r\n"},
      {"short", true, Bytes(full.begin(), full.begin() + 523), -2, ""},
      {"empty", true, Bytes(), -2, ""},
      {"version 4", true, version4, -1, "Error opening base: Version is expired: 4 != 5\r\n"},
  };
  for (const Case& c : cases) {
    fs::remove(m_top / "data" / "QUIMBLES.BSE");
    if (c.present) install(c.bytes);
    testing::internal::CaptureStdout();
    EXPECT_EQ(BASE_InitBase(), c.result) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.what;
    // Closed: sizes answer 0, reads 0, and no descriptor was kept.
    EXPECT_EQ(BASE_GetDataSize(3, 0), 0u) << c.what;
    unsigned char byte = 0;
    EXPECT_EQ(BASE_ReadData(3, 0, &byte, 1), 0) << c.what;
    const int fd = sceOpen("host0:QUIMBLES.BSE", SCE_RDONLY);
    if (c.present) {
      EXPECT_EQ(fd, 0) << c.what;
      sceClose(fd);
    }
  }
  // A good file opens after the failures.
  EXPECT_EQ(open(full), 0);
}

TEST_F(BaseTest, SubBaseVersionIsCheckedBySizeOnly) {
  fixture::BaseWriter writer = fixture::sampleBase();
  writer.setSubBaseVersion(3, 6);
  ASSERT_EQ(open(writer.build()), 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(BASE_GetDataSize(3, 1), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error opening base: Version is expired: 6 != 5\r\n");
  Bytes data;
  EXPECT_EQ(read(3, 1, 1025, &data), 1025);
  EXPECT_EQ(data, fixture::patternBytes(1025, 31));
}

// Numbers, lengths, offsets and sizes are checked against the file before
// anything is read into the caller's buffer.
TEST_F(BaseTest, RefusesWhatLiesOutsideTheFile) {
  const Bytes good = fixture::sampleBase().build();
  const size_t sub3 = fixture::get32(good, fixture::offsetField(3));

  struct Case {
    const char* what;
    Bytes file;
    int b, i;
    unsigned long length;
    unsigned size;  // BASE_GetDataSize
  };
  Bytes truncated(good.begin(), good.end() - 5);  // the last item (63/0) loses its end
  Bytes itemTooLong = good;
  fixture::put32(itemTooLong, sub3 + fixture::sizeField(2), 0xFFFFFF00u);
  Bytes itemOffsetHuge = good;
  fixture::put32(itemOffsetHuge, sub3 + fixture::offsetField(2), 0xFFFFFFF0u);
  Bytes subBaseOutside = good;
  fixture::put32(subBaseOutside, fixture::offsetField(3), static_cast<uint32_t>(good.size() - 100));
  Bytes subBaseHuge = good;
  fixture::put32(subBaseHuge, fixture::offsetField(3), 0xFFFFFFFFu);

  const Case cases[] = {
      {"length past the item", good, 3, 2, 701, 700},
      {"length past the last item, at the file's end", good, 63, 0, 10, 9},
      {"item cut short by the file's end", truncated, 63, 0, 9, 0},
      {"item size beyond the file", itemTooLong, 3, 2, 700, 0},
      {"item offset beyond the file", itemOffsetHuge, 3, 2, 700, 0},
      {"sub-base header beyond the file", subBaseOutside, 3, 2, 700, 0},
      {"sub-base offset at 4 GB", subBaseHuge, 3, 2, 700, 0},
      {"sub-base -1", good, -1, 0, 1, 0},
      {"sub-base 64", good, 64, 0, 1, 0},
      {"item -1", good, 3, -1, 1, 0},
      {"item 64", good, 3, 64, 1, 0},
  };
  for (const Case& c : cases) {
    BASE_CloseForTest();
    ASSERT_EQ(open(c.file), 0) << c.what;
    EXPECT_EQ(BASE_GetDataSize(c.b, c.i), c.size) << c.what;
    std::string printed;
    EXPECT_EQ(read(c.b, c.i, c.length, nullptr, &printed), -2) << c.what;
    EXPECT_EQ(printed, "") << c.what;
  }
}

// Each size query answers from the fields of its own item, read from the
// file open at the time. Two hand-laid files of 1064 bytes: the top header,
// then sub-base 1's header at 524, then 16 bytes of items. Item 63 tests the
// last entry of each field table (its offset at 12 + 4 * 63 = 264, its size
// at 268 + 4 * 63 = 520 of the sub-base header).
TEST_F(BaseTest, SizesComeFromTheItemsOwnFieldsOfTheOpenFile) {
  struct Entry {
    int item;
    uint32_t offset, size;
  };
  const auto file = [](std::initializer_list<Entry> entries) {
    Bytes bytes(1064, 0);
    fixture::put32(bytes, 0, 5);                         // version
    fixture::put32(bytes, 8, 2);                         // nfile
    fixture::put32(bytes, 12 + 4 * 1, 524);              // sub-base 1 at 524
    fixture::put32(bytes, 268 + 4 * 1, 540);             // of 524 + 16 bytes
    fixture::put32(bytes, 524 + 0, 5);                   // its version
    for (const Entry& e : entries) {
      fixture::put32(bytes, 524 + 12 + 4 * e.item, e.offset);
      fixture::put32(bytes, 524 + 268 + 4 * e.item, e.size);
    }
    return bytes;
  };
  // Item 0: 10 bytes at 524 + 524 = 1048; item 63: 6 bytes at 524 + 534 =
  // 1058, ending at the file's end, 1064.
  const Bytes first = file({{0, 524, 10}, {63, 534, 6}});
  // Item 0: 4 bytes at 1048; item 63: 12 bytes at 524 + 528 = 1052, ending
  // at 1064; item 62: 1 byte at 524 + 540 = 1064, one past the end.
  const Bytes second = file({{0, 524, 4}, {63, 528, 12}, {62, 540, 1}});

  ASSERT_EQ(open(first), 0);
  EXPECT_EQ(BASE_GetDataSize(1, 0), 10u);
  EXPECT_EQ(BASE_GetDataSize(1, 63), 6u);
  EXPECT_EQ(BASE_GetDataSize(1, 0), 10u);  // asked again after another item
  EXPECT_EQ(BASE_GetDataSize(1, 62), 0u);  // empty entry
  Bytes data;
  EXPECT_EQ(read(1, 63, 6, &data), 6);
  EXPECT_EQ(read(1, 63, 7), -2);

  // Another file opened after a close is read anew.
  BASE_CloseForTest();
  ASSERT_EQ(open(second), 0);
  EXPECT_EQ(BASE_GetDataSize(1, 0), 4u);
  EXPECT_EQ(BASE_GetDataSize(1, 63), 12u);
  EXPECT_EQ(BASE_GetDataSize(1, 62), 0u);  // lies past the file's end
  EXPECT_EQ(read(1, 63, 12, &data), 12);
  EXPECT_EQ(read(1, 0, 5), -2);
  EXPECT_EQ(read(1, 62, 1), -2);
}

TEST_F(BaseTest, AsyncReadNeverCallsProgress) {
  static int calls;
  calls = 0;
  ASSERT_EQ(open(fixture::sampleBase().build()), 0);
  Bytes buffer(3000);
  testing::internal::CaptureStdout();
  EXPECT_EQ(BASE_ReadDataAsync(3, 0, buffer.data(), buffer.size(), [](float) { ++calls; }), 3000);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), kReadOk);
  EXPECT_EQ(buffer, fixture::patternBytes(3000, 30));
  EXPECT_EQ(calls, 0);
}

}  // namespace
