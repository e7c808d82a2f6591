/*
 * Puts a memory card into a known state and reads it back through the card library, apart from the
 * service under test. Library calls here start an operation, and mcWait turns the start code into
 * the operation's result; the file helpers chain open, transfer and close on one descriptor. SetUp
 * points the file layer at a new temporary directory before it writes the icons or starts the
 * library, then clears the record and selection of the shared service object, which would
 * otherwise carry over from the test before.
 */
#include "MemcardFixture.h"

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "HostFault.h"
#include "HostFiles.h"
#include "HostTrace.h"
#include "eefileio.h"
#include "eemc.h"

namespace mcfixture {

// If the call did not start, there is nothing to wait for and the failure is returned at once.
// Otherwise the result is the operation's own: a descriptor from open, a byte count from read or
// write, 0 from a successful mkdir, delete or close.
int mcWait(int started) {
  if (started != kEeMcCallStarted) return kEeMcResultFailed;
  int cmd = 0;
  int result = kEeMcResultFailed;
  sceMcSync(kEeMcSyncWait, &cmd, &result);
  return result;
}

bool cardMkdir(int port, const std::string& path) { return mcWait(sceMcMkdir(port, 0, path.c_str())) == 0; }

// The result of the delete is ignored because the file may not exist yet. Deleting first makes the
// new length exact: a 1340-byte save rewritten with 1000 bytes ends at 1000.
bool cardWriteFile(int port, const std::string& path, const Bytes& bytes) {
  mcWait(sceMcDelete(port, 0, path.c_str()));
  const int fd = mcWait(sceMcOpen(port, 0, path.c_str(), kEeMcOpenCreate));
  if (fd < 0) return false;
  bool ok = true;
  if (!bytes.empty()) ok = mcWait(sceMcWrite(fd, bytes.data(), static_cast<int>(bytes.size()))) == static_cast<int>(bytes.size());
  // The close stands first in the condition so that the descriptor is released even after a short
  // write.
  return mcWait(sceMcClose(fd)) == 0 && ok;
}

bool cardReadFile(int port, const std::string& path, Bytes& bytes) {
  bytes.clear();
  const int fd = mcWait(sceMcOpen(port, 0, path.c_str(), kEeMcOpenRead));
  if (fd < 0) return false;
  uint8_t chunk[4096];
  // Needed after the loop: 0 means the end of the file, a negative value a failed read, which
  // leaves a partial copy in bytes.
  int got;
  while ((got = mcWait(sceMcRead(fd, chunk, sizeof(chunk)))) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  return mcWait(sceMcClose(fd)) == 0 && got == 0;
}

bool cardDelete(int port, const std::string& path) { return mcWait(sceMcDelete(port, 0, path.c_str())) == 0; }

namespace {
std::vector<sceMcTblGetDir> listDir(int port, const std::string& pattern) {
  std::vector<sceMcTblGetDir> table(kEeMcDirEntriesMax);
  const int n = mcWait(sceMcGetDir(port, 0, pattern.c_str(), 0, kEeMcDirEntriesMax, table.data()));
  table.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return table;
}
std::string entryName(const sceMcTblGetDir& e) { return std::string(reinterpret_cast<const char*>(e.name)); }

void snapshotDir(int port, const std::string& dir, Snapshot& out) {
  for (const sceMcTblGetDir& e : listDir(port, dir + "/*")) {
    const std::string name = entryName(e);
    // Following these two entries would recurse without end.
    if (name == "." || name == "..") continue;
    const std::string path = dir + "/" + name;
    if (e.attributes & kEeMcAttrSubdir) {
      // The trailing slash makes an empty directory visible and keeps its key apart from a file of
      // the same name.
      out[path + "/"] = Bytes();
      snapshotDir(port, path, out);
    } else {
      Bytes bytes;
      EXPECT_TRUE(cardReadFile(port, path, bytes)) << path;
      out[path] = bytes;
    }
  }
}
}  // namespace

Snapshot cardSnapshot(int port) {
  Snapshot s;
  snapshotDir(port, "", s);
  return s;
}

Snapshot without(const Snapshot& snapshot, const std::string& dirName) {
  Snapshot s;
  // With both slashes in the prefix, removing BASCUS-9528 keeps BASCUS-95286FILE.
  const std::string dir = "/" + dirName + "/";
  for (const auto& entry : snapshot)
    if (entry.first.compare(0, dir.size(), dir) != 0) s.insert(entry);
  return s;
}

std::vector<std::string> rootListing(int port) {
  std::vector<std::string> names;
  for (const sceMcTblGetDir& e : listDir(port, "/*")) names.push_back(entryName(e));
  return names;
}

std::string dirOf(const std::string& name) {
  char jis[64];
  SRBMemcard::toJIS(name.c_str(), jis);
  return std::string(kPrefix) + jis;
}

std::string dataFileOf(const std::string& name) { return "/" + dirOf(name) + "/" + dirOf(name); }

Bytes recordBytes(SRBMemcard& m) {
  const savedgamedata* d = m.getSavedGameData();
  Bytes b(sizeof(savedgamedata));
  std::memcpy(b.data(), d, sizeof(savedgamedata));
  return b;
}

void MemcardTest::SetUp() {
  char pattern[] = "/tmp/memcard-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  m_top = pattern;
  m_dataRoot = m_top + "/data";
  std::filesystem::create_directories(m_dataRoot + "/memcard");
  host::filesSetDataRoot(m_dataRoot.c_str());
  host::filesSetWriteRoot((m_top + "/write").c_str());
  host::faultClear();
  eeFileIoResetForTest();
  eeMcResetForTest();
  writeIcon("main.ico", 3000);
  writeIcon("copy.ico", 1500);
  writeIcon("delete.ico", 700);

  testing::internal::CaptureStdout();
  mc = SRBMemcard::instance();
  ASSERT_EQ(sceMcInit(), 0);
  ASSERT_TRUE(eeMcInsertNewCard(0));
  mc->setGameTitleInformation(kPrefix, kJISTitle);
  mc->reset();
  mc->setSelection(0, -1);
  testing::internal::GetCapturedStdout();
}

void MemcardTest::TearDown() {
  host::faultClear();
  host::traceEnable(false);
  host::traceClear();
  eeMcResetForTest();
  std::error_code ignored;
  std::filesystem::remove_all(m_top, ignored);
}

void MemcardTest::writeIcon(const char* file, size_t size) {
  Bytes bytes(size);
  // The first letter shifts the pattern, so the icons differ in content as well as size: main.ico
  // begins 109, 140 and copy.ico 99, 130.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + file[0]);
  std::ofstream out(m_dataRoot + "/memcard/" + file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  m_icons[file] = bytes;
}

void MemcardTest::populateBusyCard() {
  testing::internal::CaptureStdout();
  ASSERT_TRUE(cardMkdir(0, "/BASLUS-20001SAVE"));
  ASSERT_TRUE(cardWriteFile(0, "/BASLUS-20001SAVE/data", Bytes(2000, 0x5A)));
  ASSERT_TRUE(cardWriteFile(0, "/BASCUS-95286FILE", Bytes(10, 1)));
  ASSERT_EQ(mc->createSavedGame(0, "ZED"), 0);
  ASSERT_TRUE(cardMkdir(0, "/BASCUS-9528"));
  ASSERT_TRUE(cardWriteFile(0, "/" + dirOf("FAKE"), Bytes()));
  ASSERT_TRUE(cardMkdir(0, "/BESCES-50000"));
  ASSERT_TRUE(cardWriteFile(0, "/BESCES-50000/icon.sys", Bytes(964, 7)));
  testing::internal::GetCapturedStdout();
}

// The index is a position in the card's listing, so deleting an earlier saved game changes it.
int MemcardTest::makeSavedGame(const char* name) {
  testing::internal::CaptureStdout();
  const int index = mc->createSavedGame(0, name);
  EXPECT_GE(index, 0) << name;
  EXPECT_TRUE(mc->setSelection(0, index));
  EXPECT_TRUE(mc->write());
  testing::internal::GetCapturedStdout();
  return index;
}

}  // namespace mcfixture
