// The memory-card stand-in over the in-memory file backend answers exactly
// as it does over the disk: one script of card calls, run on both, gives the
// same transcript of results, listings, dates and contents.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "HostClock.h"
#include "HostFault.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "eemc.h"

namespace {

int run(int started) {
  if (started != kEeMcCallStarted) return 1000 + started;  // a refused start shows in the transcript
  int cmd = 0, result = -100;
  sceMcSync(kEeMcSyncWait, &cmd, &result);
  return result;
}

class Transcript {
 public:
  // Each step is noted; after it, what the library keeps between calls (in
  // memory) must agree with the store (the first step where it does not is
  // noted too).
  void note(const std::string& what, long long value) {
    m_text += what + " = " + std::to_string(value) + "\n";
    if (!eeMcKeptStateMatchesTheStoreForTest()) m_text += "kept state wrong after " + what + "\n";
  }
  void listing(const char* pattern) {
    sceMcTblGetDir table[32];
    const int n = run(sceMcGetDir(0, 0, pattern, 0, 32, table));
    note(std::string("list ") + pattern, n);
    for (int i = 0; i < n; ++i) {
      const sceMcTblGetDir& e = table[i];
      char line[256];
      std::snprintf(line, sizeof line, "  %s size %u attr %04x %04u-%02u-%02u %02u:%02u:%02u\n",
                    reinterpret_cast<const char*>(e.name), e.fileSize, e.attributes, e.modified.year,
                    e.modified.month, e.modified.day, e.modified.hour, e.modified.minute, e.modified.second);
      m_text += line;
    }
  }
  void file(const char* path) {
    const int fd = run(sceMcOpen(0, 0, path, kEeMcOpenRead));
    note(std::string("open ") + path, fd);
    if (fd < 0) return;
    char buf[5000];
    const int n = run(sceMcRead(fd, buf, sizeof buf));
    note("read", n);
    if (n > 0) m_text += "  " + std::string(buf, static_cast<size_t>(n < 40 ? n : 40)) + "\n";
    note("close", run(sceMcClose(fd)));
  }
  int write(const char* path, const std::string& bytes, int mode = kEeMcOpenCreate) {
    const int fd = run(sceMcOpen(0, 0, path, mode));
    note(std::string("create ") + path, fd);
    if (fd < 0) return fd;
    note("write", run(sceMcWrite(fd, bytes.data(), static_cast<int>(bytes.size()))));
    const int closed = run(sceMcClose(fd));
    note("close", closed);
    return closed;
  }
  void info(int port) {
    int type = -1, free = -1, format = -1;
    const int r = run(sceMcGetInfo(port, 0, &type, &free, &format));
    note("info " + std::to_string(port), r);
    note("  type", type);
    note("  free", free);
    note("  format", format);
  }
  const std::string& text() const { return m_text; }

 private:
  std::string m_text;
};

// The script: Shift-JIS names, nested folders, files growing over a unit,
// a write that does not fit, deletions that leave a place to be filled,
// relative paths, a pulled card, a format and an unformat.
std::string script() {
  Transcript t;
  host::clockResetForTest();
  eeMcResetForTest();
  t.note("init", sceMcInit());
  t.info(0);
  t.info(1);
  const std::string save = std::string("/BASCUS-95286") + "\x82\x60\x82\x61\x82\x62";
  t.note("mkdir save", run(sceMcMkdir(0, 0, save.c_str())));
  t.note("mkdir save again", run(sceMcMkdir(0, 0, save.c_str())));
  t.note("mkdir other", run(sceMcMkdir(0, 0, "/OTHER")));
  t.note("mkdir nested", run(sceMcMkdir(0, 0, "/OTHER/INNER")));
  t.note("mkdir under missing", run(sceMcMkdir(0, 0, "/NONE/INNER")));
  t.note("mkdir bad name", run(sceMcMkdir(0, 0, "/A*B")));
  host::clockAdvance(3 * host::kClockNsPerSecond);
  t.note("chdir save", run(sceMcChdir(0, 0, save.c_str(), nullptr)));
  t.write("icon.sys", std::string(964, 'i'));
  t.write("big.bin", std::string(2500, 'b'));
  t.write("/OTHER/INNER/x.txt", "inner file");
  t.note("chdir ..", run(sceMcChdir(0, 0, "..", nullptr)));
  t.listing("*");
  t.listing(("." + save + "/*").c_str());
  t.listing("/OTHER/*");
  t.listing("/OTHER/INNER/?.txt");
  t.file((save + "/icon.sys").c_str());
  t.file("/OTHER/INNER/x.txt");
  t.file("/MISSING");
  t.info(0);
  t.note("delete full folder", run(sceMcDelete(0, 0, "/OTHER")));
  t.note("delete inner file", run(sceMcDelete(0, 0, "/OTHER/INNER/x.txt")));
  t.note("delete inner", run(sceMcDelete(0, 0, "/OTHER/INNER")));
  t.note("delete root", run(sceMcDelete(0, 0, "/")));
  t.write("/FILL", "takes the lowest free place");
  t.listing("/OTHER/*");
  t.listing("/*");
  // Rewriting keeps the old bytes past the new ones; a write that does not fit changes nothing.
  t.write((save + "/big.bin").c_str(), "short", kEeMcOpenWrite);
  t.file((save + "/big.bin").c_str());
  t.note("capacity", eeMcSetCapacity(0, 12));
  t.write("/TOO-BIG", std::string(20000, 'z'));
  t.info(0);
  t.note("capacity back", eeMcSetCapacity(0, kEeMcDefaultCapacity));
  // A pulled card loses the write in progress.
  const int fd = run(sceMcOpen(0, 0, "/PULLED", kEeMcOpenCreate));
  t.note("open before pull", fd);
  t.note("write before pull", run(sceMcWrite(fd, "lost", 4)));
  t.note("pull", eeMcSetPresent(0, false));
  t.info(0);
  t.note("push", eeMcSetPresent(0, true));
  t.info(0);
  t.note("close after pull", run(sceMcClose(fd)));
  t.listing("/*");
  t.note("unformat", run(sceMcUnformat(0, 0)));
  t.info(0);
  t.listing("/*");
  t.note("format", run(sceMcFormat(0, 0)));
  t.info(0);
  t.listing("/*");
  t.note("new card in port 1", eeMcInsertNewCard(1, kEeMcTypeConsoleCard, true, 100));
  t.info(1);
  return t.text();
}

TEST(EeMcMemory, TheMemoryBackendAnswersLikeTheDisk) {
  char name[] = "/tmp/eemc-memory-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  host::faultClear();
  host::filesSetWriteRoot(name);
  const std::string disk = script();
  host::fsSetBackend(host::FsBackend::kMemory);
  const std::string memory = script();
  host::fsSetBackend(host::FsBackend::kDisk);
  eeMcResetForTest();
  host::filesSetWriteRoot(nullptr);
  host::clockResetForTest();
  std::filesystem::remove_all(name);

  EXPECT_EQ(memory, disk);
  // The script did what it says (a few anchors, worked by hand).
  EXPECT_NE(disk.find("mkdir save again = -8\n"), std::string::npos);
  EXPECT_NE(disk.find("delete full folder = -6\n"), std::string::npos);
  EXPECT_NE(disk.find("  shortbbbbb"), std::string::npos);
  EXPECT_NE(disk.find("  FILL size 27 attr 8017 2004-01-01 00:00:03\n"), std::string::npos) << disk;
}

}  // namespace
