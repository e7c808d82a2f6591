// Test fixtures of the memory-card service: a temporary data root with the
// icon files, a temporary write root holding the cards, and helpers that work
// on a card directly through the card library.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "SRBMemcard.h"
#include "SavedGameFixture.h"

namespace mcfixture {

// ---- the card, through the card library ----------------------------------
// Starts `started` and waits for it: the operation's result.
int mcWait(int started);
bool cardMkdir(int port, const std::string& path);
// Writes an exact file (replacing any file of that name).
bool cardWriteFile(int port, const std::string& path, const Bytes& bytes);
bool cardReadFile(int port, const std::string& path, Bytes& bytes);
bool cardDelete(int port, const std::string& path);
// Every entry of the card: directories as "<path>/" with no bytes, files
// with their bytes.
using Snapshot = std::map<std::string, Bytes>;
Snapshot cardSnapshot(int port);
// The snapshot without the entries of directory `dirName` (and itself).
Snapshot without(const Snapshot& snapshot, const std::string& dirName);
// Root entry names in listing order.
std::vector<std::string> rootListing(int port);

// The prefix + Shift-JIS directory name of a player.
std::string dirOf(const std::string& name);
// Card paths of a saved game's data file.
std::string dataFileOf(const std::string& name);

// The memory image of the in-memory record, for comparisons.
Bytes recordBytes(SRBMemcard& mc);

// Runs f with standard output captured; what it printed.
template <class F>
std::string quietly(F f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// A fresh card in port 0 and a fresh service state for every test.
class MemcardTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Other games' entries with this game's saved game "ZED" in between; the
  // root listing is then:
  //   BASLUS-20001SAVE/ (another game), BASCUS-95286FILE (a file), ZED,
  //   BASCUS-9528/ (a shorter prefix), a zero-byte file named like a saved
  //   game of "FAKE", BESCES-50000/ (another game).
  void populateBusyCard();
  // Creates, selects and writes a saved game; its index.
  int makeSavedGame(const char* name);
  // Writes an icon file of `size` bytes into the data root's memcard/.
  void writeIcon(const char* file, size_t size);

  SRBMemcard* mc = nullptr;
  std::string m_top;
  std::string m_dataRoot;
  std::map<std::string, Bytes> m_icons;
};

}  // namespace mcfixture
