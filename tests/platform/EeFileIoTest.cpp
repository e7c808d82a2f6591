// The console's synchronous file calls over the host's file devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "HostFault.h"
#include "HostFiles.h"
#include "HostTrace.h"
#include "eefileio.h"
#include "eesif.h"

namespace fs = std::filesystem;

namespace {

// Drives the console's open, read, write, seek, close and ioctl calls against a small temporary
// folder tree and compares their results with literal numbers, errors being negative. The fixture
// builds a data root and names a write root beneath one temporary folder, then points the host
// file layer at both. Descriptors, the pending no-wait request, armed faults and the trace outlive
// a single test, so they are reset around the tests. The later tests cover injected faults, an IOP
// reboot and no-wait requests, which finish only when polled through sceIoctl.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class EeFileIo : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/eefileio-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_top = pattern;
    m_data = m_top / "data";
    // Only the path is set; the folder is not created here, so the write tests also show that
    // opening for writing makes the folders it needs.
    m_write = m_top / "write";
    fs::create_directories(m_data / "Sound");
    std::string bytes;
    // Byte i holds the value i, so a byte that was read tells its own file offset: after a seek to
    // 90 the first byte is 90.
    for (int i = 0; i < 100; ++i) bytes += static_cast<char>(i);
    // The mixed case matters, since tests open this file as bank.bin and BANK.BIN. The temporary
    // stream closes at the end of the statement, so the bytes are on disk before a test opens the
    // file.
    std::ofstream(m_data / "Sound" / "Bank.BIN", std::ios::binary) << bytes;
    std::ofstream(m_data / "notes.txt", std::ios::binary) << "original";
    host::filesSetDataRoot(m_data.c_str());
    host::filesSetWriteRoot(m_write.c_str());
    eeFileIoResetForTest();
    host::faultClear();
  }
  void TearDown() override {
    eeSifResetHeldForTest();  // no reboot left in progress
    eeFileIoResetForTest();
    host::faultClear();
    host::traceEnable(false);
    host::traceClear();
    // The roots are unset before the tree they point to is deleted.
    host::filesSetDataRoot(nullptr);
    host::filesSetWriteRoot(nullptr);
    fs::remove_all(m_top);
  }

  fs::path m_top, m_data, m_write;
};

TEST_F(EeFileIo, DescriptorsStartAtZeroLowestFreeFirst) {
  EXPECT_EQ(sceOpen("host0:sound/bank.bin", SCE_RDONLY), 0);
  EXPECT_EQ(sceOpen("cdrom0:\\SOUND\\BANK.BIN;1", SCE_RDONLY), 1);
  EXPECT_EQ(sceClose(0), 0);
  EXPECT_EQ(sceOpen("host:notes.txt", SCE_RDONLY, 0644), 0);
  EXPECT_EQ(sceClose(0), 0);
  EXPECT_EQ(sceClose(0), -9);
  EXPECT_EQ(sceClose(1), 0);
  // Both earlier descriptors are closed by now, so the loop counts the whole table: 32 opens
  // succeed and the next fails. They stay open until TearDown resets the table.
  int opened = 0;
  while (sceOpen("host0:notes.txt", SCE_RDONLY) >= 0) ++opened;
  EXPECT_EQ(opened, 32);
  EXPECT_EQ(sceOpen("host0:notes.txt", SCE_RDONLY), -24);
}

TEST_F(EeFileIo, ReadAndSeek) {
  const int fd = sceOpen("host0:SOUND/bank.bin", SCE_RDONLY);
  ASSERT_EQ(fd, 0);
  unsigned char buffer[32] = {};
  EXPECT_EQ(sceRead(fd, buffer, 10), 10);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[9], 9);
  // The position goes from 10 to 100, back to 90, and the 32-byte read then gets only the 10 bytes
  // left. At the end a read returns 0, not an error.
  EXPECT_EQ(sceLseek(fd, 0, SCE_SEEK_END), 100);
  EXPECT_EQ(sceLseek(fd, -10, SCE_SEEK_CUR), 90);
  EXPECT_EQ(sceRead(fd, buffer, 32), 10);  // short at the end
  EXPECT_EQ(buffer[0], 90);
  EXPECT_EQ(sceRead(fd, buffer, 32), 0);
  EXPECT_EQ(sceLseek(fd, 5, SCE_SEEK_SET), 5);
  EXPECT_EQ(sceRead(fd, buffer, 1), 1);
  EXPECT_EQ(buffer[0], 5);
  EXPECT_EQ(sceLseek(fd, 0, 3), -22);
  EXPECT_EQ(sceLseek(fd, -1, SCE_SEEK_SET), -22);
  EXPECT_EQ(sceLseek(fd, 0, SCE_SEEK_CUR), 6);  // failed seeks moved nothing
  EXPECT_EQ(sceRead(fd, buffer, 0), 0);
}

TEST_F(EeFileIo, ErrorsAreNegativeConsoleNumbers) {
  const int rd = sceOpen("host0:notes.txt", SCE_RDONLY);
  ASSERT_EQ(rd, 0);
  char c = 0;
  struct Case {
    const char* what;
    int got;
    int expected;
  };
  // The calls run in order while this table is built; the loop below only compares. The escaping
  // path names a file that does exist, so -13 comes from leaving the root and not from a missing
  // file.
  const Case cases[] = {
      {"open missing", sceOpen("host0:missing.txt", SCE_RDONLY), -2},
      {"open a folder", sceOpen("host0:sound", SCE_RDONLY), -21},
      {"open escaping", sceOpen("host0:../data/notes.txt", SCE_RDONLY), -13},
      {"open unknown device", sceOpen("mc0:notes.txt", SCE_RDONLY), -19},
      {"open no access mode", sceOpen("host0:notes.txt", 0), -22},
      {"open unknown flag", sceOpen("host0:notes.txt", SCE_RDONLY | 0x10), -22},
      {"open null", sceOpen(nullptr, SCE_RDONLY), -22},
      {"open for writing, missing, no create", sceOpen("host0:new.txt", SCE_WRONLY), -2},
      {"read negative descriptor", sceRead(-1, &c, 1), -9},
      {"read unopened descriptor", sceRead(7, &c, 1), -9},
      {"read past the table", sceRead(1000, &c, 1), -9},
      {"read negative size", sceRead(rd, &c, -1), -22},
      {"write read-only", sceWrite(rd, "x", 1), -9},
      {"seek unopened", sceLseek(9, 0, SCE_SEEK_SET), -9},
  };
  for (const Case& k : cases) EXPECT_EQ(k.got, k.expected) << k.what;
  const int wr = sceOpen("host0:out.txt", SCE_WRONLY | SCE_CREAT);
  // Descriptor 1 shows that none of the failed opens above kept a slot; rd still holds 0.
  ASSERT_EQ(wr, 1);
  EXPECT_EQ(sceRead(wr, &c, 1), -9);  // write-only
}

TEST_F(EeFileIo, WritesLandInTheWriteRootOnly) {
  const int fd = sceOpen("host0:Saves/Slot.bin", SCE_WRONLY | SCE_CREAT | SCE_TRUNC);
  ASSERT_EQ(fd, 0);
  EXPECT_EQ(sceWrite(fd, "abc", 3), 3);
  EXPECT_EQ(sceClose(fd), 0);
  EXPECT_EQ(slurp(m_write / "Saves" / "Slot.bin"), "abc");
  EXPECT_FALSE(fs::exists(m_data / "Saves"));

  // A file of the data root opened for update is changed in a copy.
  const int up = sceOpen("host0:NOTES.TXT", SCE_RDWR);
  // Descriptor 0 is free again after the first close. The size of 8 seen next shows that the copy
  // starts with the full text "original".
  ASSERT_EQ(up, 0);
  EXPECT_EQ(sceLseek(up, 0, SCE_SEEK_END), 8);
  EXPECT_EQ(sceWrite(up, "+", 1), 1);
  EXPECT_EQ(sceClose(up), 0);
  const int app = sceOpen("host0:notes.txt", SCE_WRONLY | SCE_APPEND);
  EXPECT_EQ(sceWrite(app, "!", 1), 1);
  EXPECT_EQ(sceClose(app), 0);
  EXPECT_EQ(slurp(m_data / "notes.txt"), "original");
  // Opened first as NOTES.TXT, the copy still has the data root's spelling. The "+" went to offset
  // 8 after the seek, and the append put "!" at 9 without one.
  EXPECT_EQ(slurp(m_write / "notes.txt"), "original+!");

  // Reads find the written copy first.
  const int rd = sceOpen("cdrom0:\\NOTES.TXT;1", SCE_RDONLY);
  // The zero fill ends the string after the 10 bytes read, which the string comparison needs.
  char text[16] = {};
  EXPECT_EQ(sceRead(rd, text, sizeof text), 10);
  EXPECT_STREQ(text, "original+!");

  // Truncating needs no copy.
  const int tr = sceOpen("host0:sound/bank.bin", SCE_WRONLY | SCE_TRUNC);
  // The reading descriptor above is still open, so the number is not pinned to 0.
  EXPECT_GE(tr, 0);
  EXPECT_EQ(sceClose(tr), 0);
  EXPECT_EQ(fs::file_size(m_write / "Sound" / "Bank.BIN"), 0u);
  EXPECT_EQ(fs::file_size(m_data / "Sound" / "Bank.BIN"), 100u);
}

TEST_F(EeFileIo, FaultsAndTrace) {
  host::traceClear();
  host::traceEnable(true);
  ASSERT_TRUE(host::faultArm("sceOpen", 1));
  EXPECT_EQ(sceOpen("host0:notes.txt", SCE_RDONLY), -5);  // exists, but the call fails
  const int fd = sceOpen("host0:notes.txt", SCE_RDONLY);
  ASSERT_EQ(fd, 0);
  // The file "vanishes" after the first read.
  ASSERT_TRUE(host::faultArm("sceRead", -1, 1));
  char buffer[4];
  // The fault was armed to let one call through and then fail the rest: 4 bytes, then -5 twice.
  EXPECT_EQ(sceRead(fd, buffer, 4), 4);
  EXPECT_EQ(sceRead(fd, buffer, 4), -5);
  EXPECT_EQ(sceRead(fd, buffer, 4), -5);
  // Armed without a count, a fault hits one call, as the two closes below show: -5, then 0.
  host::faultArm("sceLseek");
  EXPECT_EQ(sceLseek(fd, 0, SCE_SEEK_SET), -5);
  host::faultArm("sceClose");
  EXPECT_EQ(sceClose(fd), -5);
  EXPECT_EQ(sceClose(fd), 0);  // the descriptor stayed open
  host::traceEnable(false);
  // Failed calls are traced too, so both opens and all three reads appear. The lines are still
  // there after tracing is switched off.
  const std::vector<std::string> expected = {
      "sceOpen(\"host0:notes.txt\", 1)", "sceOpen(\"host0:notes.txt\", 1)",
      "sceRead(0, 4)", "sceRead(0, 4)", "sceRead(0, 4)",
      "sceLseek(0, 0, 0)", "sceClose(0)", "sceClose(0)",
  };
  EXPECT_EQ(host::traceLines(), expected);
}

// A reboot of the IOP closes every descriptor (they are the IOP's handles);
// resetting the file system keeps them.
TEST_F(EeFileIo, ARebootClosesEveryDescriptorAndTheFileSystemResetKeepsThem) {
  host::traceClear();
  host::traceEnable(true);
  ASSERT_EQ(sceOpen("host0:sound/bank.bin", SCE_RDONLY), 0);
  ASSERT_EQ(sceOpen("host0:notes.txt", SCE_RDONLY), 1);
  EXPECT_EQ(sceFsReset(), 0);
  char byte = 0;
  EXPECT_EQ(sceRead(1, &byte, 1), 1);
  EXPECT_EQ(byte, 'o');
  ASSERT_EQ(sceSifRebootIop("cdrom0:\\IOP\\MODULES\\IOPRP23.IMG;1"), 1);
  EXPECT_EQ(sceRead(0, &byte, 1), -9);
  EXPECT_EQ(sceRead(1, &byte, 1), -9);
  // Getting 0 and not 2 shows that the reboot freed the slots as well as making the old
  // descriptors invalid.
  EXPECT_EQ(sceOpen("host0:notes.txt", SCE_RDONLY), 0);  // lowest free again
  EXPECT_EQ(sceFsReset(), 0);
  EXPECT_EQ(sceRead(0, &byte, 1), 1);
  const auto lines = host::traceLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "sceFsReset()"), 2);
}

}  // namespace

// A no-wait read: accepted at once, executing for the scripted polls, its
// bytes in the buffer only once the last poll has finished it.
TEST_F(EeFileIo, NoWaitRequestsExecuteUntilPolled) {
  struct Case {
    int polls;
    // One less than polls, because the poll that finishes the request answers 0: with 4 polls the
    // answers are 1, 1, 1, 0.
    int executingAnswers;  // polls that answer 1 before the finishing one
  };
  for (const Case c : {Case{2, 1}, Case{1, 0}, Case{4, 3}}) {
    SCOPED_TRACE(c.polls);
    eeFileIoSetNoWaitPolls(c.polls);
    // The open is itself a request: the descriptor comes back at once, but it must be polled to 0
    // before the next no-wait call.
    const int fd = sceOpen("host0:sound/bank.bin", SCE_RDONLY | SCE_NOWAIT);
    ASSERT_EQ(fd, 0);
    for (int i = 0; i < c.executingAnswers; ++i) EXPECT_EQ(sceIoctl(fd, SCE_FS_EXECUTING, nullptr), 1);
    EXPECT_EQ(sceIoctl(fd, SCE_FS_EXECUTING, nullptr), 0);
    EXPECT_EQ(sceIoctl(fd, SCE_FS_EXECUTING, nullptr), 0);  // nothing executes now

    unsigned char buffer[8];
    // The bytes to be read are 4 to 11, so 0xEE still in the buffer means that nothing has
    // arrived.
    std::memset(buffer, 0xEE, sizeof buffer);
    // The new position is returned at once, yet the seek also counts as a request and needs its
    // polls.
    EXPECT_EQ(sceLseek(fd, 4, SCE_SEEK_SET), 4);
    for (int i = 0; i < c.executingAnswers; ++i) EXPECT_EQ(sceIoctl(fd, SCE_FS_EXECUTING, nullptr), 1);
    EXPECT_EQ(sceIoctl(fd, SCE_FS_EXECUTING, nullptr), 0);
    // A no-wait read returns 0 for accepted, not the byte count a blocking read gives.
    EXPECT_EQ(sceRead(fd, buffer, 8), 0);
    for (int i = 0; i < c.executingAnswers; ++i) {
      EXPECT_EQ(sceIoctl(fd, SCE_FS_EXECUTING, nullptr), 1);
      EXPECT_EQ(buffer[0], 0xEE);  // not there before the request has finished
    }
    EXPECT_EQ(sceIoctl(fd, SCE_FS_EXECUTING, nullptr), 0);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(buffer[7], 11);

    // The close keeps the descriptor taken until it has finished.
    EXPECT_EQ(sceClose(fd), 0);
    // While the close is executing, the descriptor refuses reads but still answers polls; after
    // the finishing poll it is unknown to both.
    EXPECT_EQ(sceRead(fd, buffer, 1), -9);
    for (int i = 0; i < c.executingAnswers; ++i) EXPECT_EQ(sceIoctl(fd, SCE_FS_EXECUTING, nullptr), 1);
    EXPECT_EQ(sceIoctl(fd, SCE_FS_EXECUTING, nullptr), 0);
    EXPECT_EQ(sceIoctl(fd, SCE_FS_EXECUTING, nullptr), -9);
    EXPECT_FALSE(eeFileIoRequestExecuting());
  }
}

// One no-wait request at a time on the whole console; blocking calls go on.
TEST_F(EeFileIo, OneNoWaitRequestAtATime) {
  // The test above changes this setting, so the check also covers the fixture's reset restoring
  // the default.
  EXPECT_EQ(eeFileIoNoWaitPolls(), kEeFileIoDefaultNoWaitPolls);
  const int a = sceOpen("host0:sound/bank.bin", SCE_RDONLY | SCE_NOWAIT);
  ASSERT_EQ(a, 0);
  EXPECT_TRUE(eeFileIoRequestExecuting());
  EXPECT_EQ(sceOpen("host0:notes.txt", SCE_RDONLY | SCE_NOWAIT), -16);
  unsigned char buffer[4] = {};
  EXPECT_EQ(sceRead(a, buffer, 4), -16);
  EXPECT_EQ(sceLseek(a, 0, SCE_SEEK_END), -16);
  EXPECT_EQ(sceClose(a), -16);
  // A blocking open, read and close complete at once meanwhile.
  const int b = sceOpen("host0:notes.txt", SCE_RDONLY);
  // Descriptor 1 shows that the refused no-wait open took no slot.
  ASSERT_EQ(b, 1);
  EXPECT_EQ(sceRead(b, buffer, 4), 4);
  EXPECT_EQ(sceIoctl(b, SCE_FS_EXECUTING, nullptr), 0);  // blocking: never executing
  EXPECT_EQ(sceClose(b), 0);
  // Answering 1 and then 0 means two polls by default. The poll of b did not use one up, or this
  // would already be 0.
  EXPECT_EQ(sceIoctl(a, SCE_FS_EXECUTING, nullptr), 1);
  EXPECT_EQ(sceIoctl(a, SCE_FS_EXECUTING, nullptr), 0);
  // Errors of the query itself, and a missing no-wait file failing at once.
  EXPECT_EQ(sceIoctl(a, 7, nullptr), -22);
  EXPECT_EQ(sceIoctl(9, SCE_FS_EXECUTING, nullptr), -9);
  ASSERT_TRUE(host::faultArm("sceIoctl", 1));
  EXPECT_EQ(sceIoctl(a, SCE_FS_EXECUTING, nullptr), -5);
  EXPECT_EQ(sceOpen("host0:missing.bin", SCE_RDONLY | SCE_NOWAIT), -2);
  EXPECT_FALSE(eeFileIoRequestExecuting());
  // A reset drops the executing request with the descriptors.
  EXPECT_EQ(sceRead(a, buffer, 4), 0);
  eeFileIoResetForTest();
  EXPECT_FALSE(eeFileIoRequestExecuting());
  EXPECT_EQ(sceIoctl(a, SCE_FS_EXECUTING, nullptr), -9);
}
