// Device paths onto the data root and the write root.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "HostFiles.h"
#include "HostFs.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void spit(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A data root and a write root in a fresh temporary directory.
class HostFiles : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/hostfiles-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_top = pattern;
    m_data = m_top / "data";
    m_write = m_top / "out" / "write";  // made on first write
    spit(m_data / "Levels" / "Town" / "Town.WAD", "wad");
    spit(m_data / "readme.txt", "data copy");
    spit(m_data / "Dup.txt", "upper");
    spit(m_data / "dup.txt", "lower");
    host::filesSetDataRoot(m_data.c_str());
    host::filesSetWriteRoot(m_write.c_str());
  }
  void TearDown() override {
    host::filesSetDataRoot(nullptr);
    host::filesSetDataOverlay(nullptr);
    host::filesSetWriteRoot(nullptr);
    fs::remove_all(m_top);
  }

  std::string resolveRead(const char* name, int* result = nullptr) {
    char out[host::kFilePathMax] = "";
    const int r = host::filesResolveRead(name, out, sizeof out);
    if (result) *result = r;
    return r == 0 ? out : "";
  }

  fs::path m_top, m_data, m_write;
};

TEST_F(HostFiles, RelativePathsOfDevicePaths) {
  struct Case {
    const char* in;
    int result;
    const char* out;
  };
  const Case cases[] = {
      {"host0:levels/town/town.wad", 0, "levels/town/town.wad"},
      {"host:textures\\hud.txd", 0, "textures/hud.txd"},
      {"cdrom0:\\LEVELS\\TOWN\\TOWN.WAD;1", 0, "LEVELS/TOWN/TOWN.WAD"},
      {"cdrom0:LEVELS/A.WAD", 0, "LEVELS/A.WAD"},
      {"host0:a/./b//c", 0, "a/b/c"},
      {"host0:a/x/../b", 0, "a/b"},
      {"host0:../secret", host::kFileRefused, nullptr},
      {"host0:a/../../secret", host::kFileRefused, nullptr},
      {"cdrom0:\\..\\SECRET;1", host::kFileRefused, nullptr},
      {"host0:/etc/passwd", host::kFileRefused, nullptr},
      {"host:\\windows\\x", host::kFileRefused, nullptr},
      {"host0:c:/x", host::kFileRefused, nullptr},
      {"host0:host0:x", host::kFileRefused, nullptr},
      {"mc0:save.bin", host::kFileNoDevice, nullptr},
      {"levels/a.wad", host::kFileNoDevice, nullptr},
      {"HOST0:a", 0, "a"},
      {"CDROM0:\\A.WAD;1", 0, "A.WAD"},
      {"", host::kFileInvalid, nullptr},
      {"host0:", host::kFileInvalid, nullptr},
      {"host0:a/..", host::kFileInvalid, nullptr},
  };
  for (const Case& c : cases) {
    char out[host::kFilePathMax] = "";
    EXPECT_EQ(host::filesRelativePath(c.in, out, sizeof out), c.result) << c.in;
    if (c.out) {
      EXPECT_STREQ(out, c.out) << c.in;
    }
  }
  char tiny[8];
  EXPECT_EQ(host::filesRelativePath("host0:levels/town.wad", tiny, sizeof tiny), host::kFileInvalid);
  EXPECT_EQ(host::filesRelativePath(nullptr, tiny, sizeof tiny), host::kFileInvalid);
}

TEST_F(HostFiles, LookUpIgnoresCaseOnEveryComponent) {
  const std::string wad = (m_data / "Levels" / "Town" / "Town.WAD").string();
  EXPECT_EQ(resolveRead("host0:levels/town/town.wad"), wad);
  EXPECT_EQ(resolveRead("cdrom0:\\LEVELS\\TOWN\\TOWN.WAD;1"), wad);
  EXPECT_EQ(resolveRead("host:Levels/TOWN/town.Wad"), wad);
  // The exact name wins; otherwise the first match in byte order.
  EXPECT_EQ(resolveRead("host0:dup.txt"), (m_data / "dup.txt").string());
  EXPECT_EQ(resolveRead("host0:Dup.txt"), (m_data / "Dup.txt").string());
  EXPECT_EQ(resolveRead("host0:DUP.TXT"), (m_data / "Dup.txt").string());
  int r = 0;
  EXPECT_EQ(resolveRead("host0:levels/town/missing.wad", &r), "");
  EXPECT_EQ(r, host::kFileNoEntry);
  EXPECT_EQ(resolveRead("host0:readme.txt/x", &r), "");
  EXPECT_EQ(r, host::kFileNoEntry);
  EXPECT_EQ(resolveRead("host0:../data/readme.txt", &r), "");
  EXPECT_EQ(r, host::kFileRefused);
}

TEST_F(HostFiles, ACaseInsensitiveLookUpSeesEntriesAddedSinceTheLastOne) {
  // A miss reads the folder; an entry added right afterwards (within the
  // same tick of the folder's clock) must still be found, and one removed
  // must no longer be.
  int result = 0;
  EXPECT_EQ(resolveRead("host0:LEVELS/TOWN/NEW.BIN", &result), "");
  EXPECT_EQ(result, host::kFileNoEntry);
  spit(m_data / "Levels" / "Town" / "new.bin", "new");
  EXPECT_EQ(resolveRead("host0:LEVELS/TOWN/NEW.BIN"), (m_data / "Levels" / "Town" / "new.bin").string());
  fs::remove(m_data / "Levels" / "Town" / "new.bin");
  EXPECT_EQ(resolveRead("host0:LEVELS/TOWN/NEW.BIN", &result), "");
  // A folder left alone for a while is read once and still answers.
  const auto old = fs::file_time_type::clock::now() - std::chrono::seconds(10);
  fs::last_write_time(m_data / "Levels" / "Town", old);
  EXPECT_EQ(resolveRead("host0:levels/town/town.wad"), (m_data / "Levels" / "Town" / "Town.WAD").string());
  EXPECT_EQ(resolveRead("host0:levels/town/town.wad"), (m_data / "Levels" / "Town" / "Town.WAD").string());
  EXPECT_EQ(resolveRead("host0:levels/town/gone.wad", &result), "");
}

TEST_F(HostFiles, CaseInsensitiveLookUpsInTurnAcrossManyFoldersEachAnswerForTheirOwnFolder) {
  // More folders than are kept read, each left alone for a while, looked up
  // in turn (twice round, so that kept and replaced listings both answer),
  // then the root itself: every answer is that folder's own entry.
  const auto old = fs::file_time_type::clock::now() - std::chrono::seconds(10);
  const char* const folders[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta"};
  for (const char* f : folders) spit(m_data / f / (std::string(f) + ".Bin"), f);
  for (const char* f : folders) fs::last_write_time(m_data / f, old);
  fs::last_write_time(m_data, old);
  for (int round = 0; round < 2; ++round) {
    for (const char* f : folders) {
      std::string upper = std::string("host0:") + f + "/" + f + ".BIN";
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      EXPECT_EQ(resolveRead(upper.c_str()), (m_data / f / (std::string(f) + ".Bin")).string()) << upper;
      int result = 0;
      EXPECT_EQ(resolveRead((std::string("host0:") + f + "/MISSING.BIN").c_str(), &result), "");
      EXPECT_EQ(result, host::kFileNoEntry);
    }
    EXPECT_EQ(resolveRead("host0:README.TXT"), (m_data / "readme.txt").string());
  }
  // A kept folder that changes is read again: the new entry is found, and
  // so is one new in the root.
  spit(m_data / "Beta" / "Late.Bin", "late");
  spit(m_data / "Root.Bin", "root");
  EXPECT_EQ(resolveRead("host0:BETA/LATE.BIN"), (m_data / "Beta" / "Late.Bin").string());
  EXPECT_EQ(resolveRead("host0:ROOT.BIN"), (m_data / "Root.Bin").string());
  fs::remove(m_data / "Root.Bin");
  int result = 0;
  EXPECT_EQ(resolveRead("host0:ROOT.BIN", &result), "");
  EXPECT_EQ(result, host::kFileNoEntry);
}

TEST_F(HostFiles, WritesGoUnderTheWriteRootAndAreReadBackFirst) {
  char out[host::kFilePathMax];
  // A new file in a folder the data root spells differently: the write root
  // copies the data root's spelling.
  ASSERT_EQ(host::filesResolveWrite("host0:LEVELS/TOWN/new.bin", false, out, sizeof out), 0);
  EXPECT_EQ(std::string(out), (m_write / "Levels" / "Town" / "new.bin").string());
  EXPECT_TRUE(fs::is_directory(m_write / "Levels" / "Town"));
  EXPECT_FALSE(fs::exists(out));  // the caller creates the file
  ASSERT_EQ(host::filesResolveWrite("host0:saves/new/slot.bin", false, out, sizeof out), 0);
  EXPECT_EQ(std::string(out), (m_write / "saves" / "new" / "slot.bin").string());

  // Copy on write: the data root's file is copied, and the copy is read next.
  ASSERT_EQ(host::filesResolveWrite("host:README.TXT", true, out, sizeof out), 0);
  EXPECT_EQ(std::string(out), (m_write / "readme.txt").string());
  EXPECT_EQ(slurp(out), "data copy");
  spit(out, "written back");
  EXPECT_EQ(slurp(resolveRead("host0:readme.txt")), "written back");
  EXPECT_EQ(slurp(m_data / "readme.txt"), "data copy");
  // The existing copy is found again, whatever the case of the name.
  ASSERT_EQ(host::filesResolveWrite("cdrom0:\\README.TXT;1", true, out, sizeof out), 0);
  EXPECT_EQ(std::string(out), (m_write / "readme.txt").string());
  EXPECT_EQ(slurp(out), "written back");

  EXPECT_EQ(host::filesResolveWrite("host0:../escape.bin", false, out, sizeof out), host::kFileRefused);
  EXPECT_FALSE(fs::exists(m_top / "out" / "escape.bin"));
}

// A variant's overlay stands over the data root: its files are read in
// place of the data root's (whatever the case of the name), the data root
// still serves what the overlay lacks, a write copies the overlay's file,
// the write root's copy wins over both, and the overlay's root is checked as
// the data root's is.
TEST_F(HostFiles, TheOverlayIsReadBeforeTheDataRoot) {
  const fs::path overlay = m_top / "overlay";
  spit(overlay / "LEVELS" / "town" / "town.wad", "overlay wad");
  spit(overlay / "only.txt", "overlay only");
  fs::create_directories(m_top / "outside");
  spit(m_top / "outside" / "secret.txt", "secret");
  fs::create_symlink(m_top / "outside", overlay / "link");
  host::filesSetDataOverlay((overlay.string() + "/").c_str());
  EXPECT_EQ(std::string(host::filesDataOverlay()), overlay.string());

  struct Case {
    const char* name;
    std::string file;  // read from, or "" when refused
  } const kCases[] = {
      {"host0:levels/Town/TOWN.WAD", (overlay / "LEVELS" / "town" / "town.wad").string()},
      {"cdrom0:\\ONLY.TXT;1", (overlay / "only.txt").string()},
      {"host:readme.txt", (m_data / "readme.txt").string()},
      {"host0:link/secret.txt", ""},
      {"host0:../outside/secret.txt", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int result = 0;
    EXPECT_EQ(resolveRead(c.name, &result), c.file);
    if (c.file.empty()) {
      EXPECT_EQ(result, host::kFileRefused);
    }
  }

  char out[host::kFilePathMax];
  ASSERT_EQ(host::filesResolveWrite("host0:levels/town/town.wad", true, out, sizeof out), 0);
  EXPECT_EQ(std::string(out), (m_write / "LEVELS" / "town" / "town.wad").string());
  EXPECT_EQ(slurp(out), "overlay wad");
  spit(out, "written");
  EXPECT_EQ(slurp(resolveRead("host0:levels/town/town.wad")), "written");
  EXPECT_EQ(slurp(overlay / "LEVELS" / "town" / "town.wad"), "overlay wad");
  EXPECT_EQ(slurp(m_data / "Levels" / "Town" / "Town.WAD"), "wad");

  // No overlay again: the data root's file.
  host::filesSetDataOverlay(nullptr);
  EXPECT_STREQ(host::filesDataOverlay(), "");
  EXPECT_EQ(resolveRead("cdrom0:\\ONLY.TXT;1"), "");
}

// Opening for reading finds what the look-up finds: the write root first,
// then the overlay, then the data root, each as written, else without
// regard to case.
TEST_F(HostFiles, OpeningForReadingTakesTheRootsInTurnAndIgnoresCase) {
  // The write root holds the data root's readme in other case, and a
  // folder; the overlay the data root's level in other case, its folders
  // spelled one way (a folder that exists as written is the one taken: a
  // second folder of the same name in other case is never searched).
  spit(m_write / "README.TXT", "written back");
  spit(m_write / "Saves" / "slot.bin", "slot");
  const fs::path overlay = m_top / "overlay";
  spit(overlay / "levels" / "TOWN" / "town.wad", "overlay wad");
  spit(overlay / "levels" / "TOWN" / "Town.BIN", "overlay bin");
  host::filesSetDataOverlay(overlay.c_str());
  struct Case {
    const char* name;
    int result;  // 0: opened
    const char* text;
  };
  const Case cases[] = {
      {"host0:readme.txt", 0, "written back"},  // the write root's copy, found by its case
      {"host0:README.TXT", 0, "written back"},
      {"host0:Levels/Town/Town.WAD", 0, "overlay wad"},  // the overlay's, found by its case
      {"cdrom0:\\LEVELS\\TOWN\\TOWN.WAD;1", 0, "overlay wad"},
      {"host0:levels/Town/town.bin", 0, "overlay bin"},
      {"host0:dup.txt", 0, "lower"},
      {"host0:DUP.TXT", 0, "upper"},
      {"host0:saves/SLOT.BIN", 0, "slot"},
      {"host0:Levels/Town", host::kFileIsFolder, nullptr},
      {"host0:saves", host::kFileIsFolder, nullptr},
      {"host0:levels/town/missing.wad", host::kFileNoEntry, nullptr},
      {"host0:levels/nowhere/town.wad", host::kFileNoEntry, nullptr},
      {"host0:readme.txt/x", host::kFileNoEntry, nullptr},
      {"host0:../data/readme.txt", host::kFileRefused, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int fd = host::filesOpenRead(c.name);
    if (c.result != 0) {
      EXPECT_EQ(fd, c.result);
      continue;
    }
    ASSERT_GE(fd, 0);
    char text[64] = "";
    const long long n = host::fsRead(fd, text, sizeof text - 1);
    host::fsClose(fd);
    ASSERT_GE(n, 0);
    EXPECT_EQ(std::string(text, static_cast<size_t>(n)), c.text);
  }
  // Without the overlay, the data root's level.
  host::filesSetDataOverlay(nullptr);
  const int fd = host::filesOpenRead("host0:Levels/Town/Town.WAD");
  ASSERT_GE(fd, 0);
  char text[8] = "";
  EXPECT_EQ(host::fsRead(fd, text, sizeof text), 3);
  host::fsClose(fd);
  EXPECT_EQ(std::string(text, 3), "wad");
}

// The whole file a read of `name` opens, or "<error N>".
std::string readOpened(const char* name) {
  const int fd = host::filesOpenRead(name);
  if (fd < 0) return "<error " + std::to_string(fd) + ">";
  std::string out;
  char buf[64];
  for (long long n; (n = host::fsRead(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  host::fsClose(fd);
  return out;
}

// A name found by a case-blind scan is found again through what the scan
// found, while its folders stand as they were; each change to one of those
// folders is seen at once, before and after the folder's time settles. The
// folders' times are set back by hand, each time to a new moment, as they
// stand when the game's data is at rest.
TEST_F(HostFiles, AKeptCaseBlindLookUpSeesEveryLaterChangeOfItsFolders) {
  const fs::path sound = m_data / "Sound";
  spit(sound / "Bank.bnk", "bank");
  const fs::path overlay = m_top / "overlay";
  spit(overlay / "sound" / "other.bnk", "other");
  host::filesSetDataOverlay(overlay.c_str());
  int settled = 100;
  auto settle = [&] {
    const auto at = fs::file_time_type::clock::now() - std::chrono::seconds(settled--);
    for (const fs::path& p : {m_data, sound, m_data / "SOUND", overlay, overlay / "sound"})
      if (fs::exists(p)) fs::last_write_time(p, at);
  };
  settle();
  int result = 0;
  for (int round = 0; round < 3; ++round) {  // the first walks, the rest use what it found
    SCOPED_TRACE(round);
    EXPECT_EQ(readOpened("host0:SOUND/BANK.BNK"), "bank");
    EXPECT_EQ(resolveRead("host0:sound/bank.bnk"), (sound / "Bank.bnk").string());
    EXPECT_EQ(readOpened("host0:SOUND/LATER.BNK"), "<error -2>");
    EXPECT_EQ(resolveRead("host0:sound/later.bnk", &result), "");
    EXPECT_EQ(result, host::kFileNoEntry);
  }
  // A file added where a kept look-up found none, seen at once and after.
  spit(sound / "Later.bnk", "later");
  EXPECT_EQ(readOpened("host0:SOUND/LATER.BNK"), "later");
  settle();
  EXPECT_EQ(readOpened("host0:SOUND/LATER.BNK"), "later");
  EXPECT_EQ(readOpened("host0:SOUND/LATER.BNK"), "later");
  // A spelling earlier in byte order ("BaNK" before "Bank"), added, is the
  // match from then on.
  spit(sound / "BaNK.bnk", "earlier");
  EXPECT_EQ(readOpened("host0:SOUND/BANK.BNK"), "earlier");
  settle();
  EXPECT_EQ(readOpened("host0:SOUND/BANK.BNK"), "earlier");
  EXPECT_EQ(readOpened("host0:sound/bank.bnk"), "earlier");
  EXPECT_EQ(readOpened("host0:sound/bank.bnk"), "earlier");
  // The name as written, added beside the kept case-blind match, wins (and
  // is the earliest spelling of all for the others).
  spit(sound / "BANK.BNK", "exact");
  EXPECT_EQ(readOpened("host0:SOUND/BANK.BNK"), "exact");
  settle();
  EXPECT_EQ(readOpened("host0:SOUND/BANK.BNK"), "exact");
  EXPECT_EQ(readOpened("host0:SOUND/BANK.BNK"), "exact");
  EXPECT_EQ(readOpened("host0:sound/bank.bnk"), "exact");
  // The overlay gains the file: it stands over the data root's.
  spit(overlay / "sound" / "LATER.bnk", "overlay later");
  EXPECT_EQ(readOpened("host0:SOUND/LATER.BNK"), "overlay later");
  settle();
  EXPECT_EQ(readOpened("host0:Sound/Later.bnk"), "overlay later");
  EXPECT_EQ(readOpened("host0:Sound/Later.bnk"), "overlay later");
  // Files removed are gone, however they were found before.
  fs::remove(overlay / "sound" / "LATER.bnk");
  fs::remove(sound / "Later.bnk");
  fs::remove(sound / "BaNK.bnk");
  fs::remove(sound / "BANK.BNK");
  EXPECT_EQ(readOpened("host0:Sound/Later.bnk"), "<error -2>");
  EXPECT_EQ(readOpened("host0:sound/bank.bnk"), "bank");
  settle();
  EXPECT_EQ(readOpened("host0:Sound/Later.bnk"), "<error -2>");
  EXPECT_EQ(resolveRead("host0:sound/later.bnk", &result), "");
  EXPECT_EQ(result, host::kFileNoEntry);
  // A folder renamed away and another made in its place.
  fs::rename(sound, m_data / "Old");
  spit(m_data / "SOUND" / "bank.BNK", "new folder");
  EXPECT_EQ(readOpened("host0:sound/bank.bnk"), "new folder");
  settle();
  EXPECT_EQ(readOpened("host0:sound/bank.bnk"), "new folder");
}

// The roots' descriptors are kept between calls: a root removed and made
// again, or renamed away with another folder put at its path, is the new
// folder at once.
TEST_F(HostFiles, ARootReplacedAtItsPathIsTheNewFolder) {
  EXPECT_EQ(readOpened("host0:readme.txt"), "data copy");
  EXPECT_EQ(readOpened("host0:README.TXT"), "data copy");
  fs::remove_all(m_data);
  EXPECT_EQ(readOpened("host0:readme.txt"), "<error -2>");
  spit(m_data / "readme.txt", "made again");
  EXPECT_EQ(readOpened("host0:readme.txt"), "made again");
  EXPECT_EQ(readOpened("host0:README.TXT"), "made again");
  fs::rename(m_data, m_top / "moved");
  spit(m_data / "Readme.txt", "renamed over");
  EXPECT_EQ(readOpened("host0:readme.txt"), "renamed over");
  EXPECT_EQ(readOpened("host0:README.TXT"), "renamed over");
  // The write root too: made, written, removed.
  char out[host::kFilePathMax];
  ASSERT_EQ(host::filesResolveWrite("host0:saves/a.bin", false, out, sizeof out), 0);
  spit(out, "saved");
  EXPECT_EQ(readOpened("host0:SAVES/A.BIN"), "saved");
  fs::remove_all(m_write);
  EXPECT_EQ(readOpened("host0:SAVES/A.BIN"), "<error -2>");
  ASSERT_EQ(host::filesResolveWrite("host0:saves/a.bin", false, out, sizeof out), 0);
  spit(out, "saved again");
  EXPECT_EQ(readOpened("host0:saves/a.bin"), "saved again");
}

// A write below folders the write root already has in part: the part it has
// keeps its spelling, the rest takes the data root's.
TEST_F(HostFiles, AWriteBelowPartOfItsFoldersKeepsEachRootsSpelling) {
  fs::create_directories(m_write / "LEVELS");
  char out[host::kFilePathMax];
  ASSERT_EQ(host::filesResolveWrite("host0:levels/town/extra.bin", false, out, sizeof out), 0);
  EXPECT_EQ(std::string(out), (m_write / "LEVELS" / "Town" / "extra.bin").string());
  ASSERT_EQ(host::filesResolveWrite("host0:LEVELS/Town/more/deep.bin", false, out, sizeof out), 0);
  EXPECT_EQ(std::string(out), (m_write / "LEVELS" / "Town" / "more" / "deep.bin").string());
  EXPECT_TRUE(fs::is_directory(m_write / "LEVELS" / "Town" / "more"));
}

TEST_F(HostFiles, RootsDefaultAndDropTrailingSeparators) {
  host::filesSetDataRoot((m_data.string() + "//").c_str());
  EXPECT_EQ(std::string(host::filesDataRoot()), m_data.string());
  EXPECT_EQ(resolveRead("host0:readme.txt"), (m_data / "readme.txt").string());
  host::filesSetDataRoot(nullptr);
  host::filesSetWriteRoot("");
  EXPECT_TRUE(std::string(host::filesDataRoot()).size() >= 9);
  EXPECT_EQ(std::string(host::filesDataRoot()).substr(std::string(host::filesDataRoot()).size() - 9),
            "data/demo");
  EXPECT_STREQ(host::filesWriteRoot(), "write");
}

}  // namespace
