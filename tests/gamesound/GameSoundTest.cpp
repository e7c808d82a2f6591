// The sound front end: scaleVol, a small package (a.zm, b.bnk, c.txt) in
// a data root of its own, packages it refuses, and the frame before init.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "SndLibFileAFS.h"
#include "SoundLevelFixture.h"
#include "SoundTools.h"
#include "iopmemory.h"
#if !defined(ZRELEASE)
#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#endif

// Reports of development checks: compiled out of the release build.
#if defined(ZRELEASE)
#define EXPECT_REPORT(condition) \
  if (true) {                     \
  } else                          \
    EXPECT_TRUE(condition)
#else
// The release form above keeps the condition in a branch that never runs, so it still has to
// compile and a message can still be streamed after it. In this build it is a plain expectation.
#define EXPECT_REPORT(condition) EXPECT_TRUE(condition)
#endif

namespace soundtest {
namespace {

namespace fs = std::filesystem;
using soundtools::Bytes;

// Uses no fixture, so it installs the capturing platform itself and has to take it away at the
// end. The settings are a singleton as well, so whatever is set here lasts until it is set back.
TEST(ScaleVol, TheSettingsTable) {
  CoreCapture::reports().clear();
  ZCore::setPlatform(CoreCapture::platform());
  QuimblesApplicationSettings* s = QuimblesApplicationSettings::instance();
  // The expected values agree with percent scaling cut to a whole number: effects at 30 give 127 *
  // 30 / 100 = 38.1, so 38. Speech fits a further factor of 0.75: 127 gives 95.25, so 95, and 79
  // gives 59.25, so 59. Movies follow the music slider with about a tenth added: at 50, 63.5 * 1.1
  // = 69.85, so 69. At 100 that would be 139, so the 127 expected there is the ceiling.
  const struct {
    int sfx, music, speech;
    GameSound::e_sndType type;
    int vol, played;
  } cases[] = {
      {100, 100, 100, GameSound::SNDTYPE_SFX, 127, 127},
      {100, 100, 100, GameSound::SNDTYPE_AMBIENCE, 127, 127},
      {100, 100, 100, GameSound::SNDTYPE_MUSIC, 127, 127},
      {100, 100, 100, GameSound::SNDTYPE_FE_MUSIC, 127, 127},
      {100, 100, 100, GameSound::SNDTYPE_SPEECH, 127, 95},
      {100, 100, 50, GameSound::SNDTYPE_SPEECH, 127, 47},
      {100, 100, 0, GameSound::SNDTYPE_SPEECH, 127, 0},
      {100, 100, 100, GameSound::SNDTYPE_SPEECH, 79, 59},
      {100, 50, 100, GameSound::SNDTYPE_MOVIE, 127, 69},
      {100, 91, 100, GameSound::SNDTYPE_MOVIE, 127, 127},
      {100, 100, 100, GameSound::SNDTYPE_MOVIE, 127, 127},
      {30, 100, 100, GameSound::SNDTYPE_SFX, 127, 38},
      {100, 33, 100, GameSound::SNDTYPE_MUSIC, 100, 33},
  };
  // All three sliders are set for each row, so no row depends on the one before it.
  for (const auto& c : cases) {
    s->setVolumeSFX(c.sfx);
    s->setVolumeMusic(c.music);
    s->setVolumeSpeech(c.speech);
    EXPECT_EQ(GameSound::scaleVol(c.type, c.vol), c.played) << c.type << " " << c.vol;
  }
  // Checked before the odd type below, so that a report found afterwards can only come from that
  // call.
  EXPECT_TRUE(CoreCapture::reports().empty());
  s->setVolumeSFX(50);
  // A type the function reports still gets a usable volume: 127 * 50 / 100 = 63.5, cut to 63.
  EXPECT_EQ(GameSound::scaleVol(static_cast<GameSound::e_sndType>(6), 127), 63);  // as effects
  EXPECT_REPORT(!CoreCapture::reports().empty());
  // The setter limits the percentage, so scaleVol is not handed 150 by way of the settings.
  s->setVolumeSFX(150);
  EXPECT_EQ(s->getVolumeSFX(), 100);
  // Back to full volume, because other tests in the same process expect unscaled figures from the
  // shared settings.
  s->setVolumeSFX(100);
  s->setVolumeMusic(100);
  s->setVolumeSpeech(100);
  ZCore::setPlatform(nullptr);
}

// Gives each test a data root of its own on disk, so that it can place packages there by level
// name and have GameSound load them by its normal path.
class GameSoundPackage : public SoundLevelFixture {
 protected:
  void SetUp() override {
    SoundLevelFixture::SetUp();
    // The process id keeps test programs running side by side apart. Tests within one process
    // share the name, so each must delete the tree before the next one builds it.
    root = fs::temp_directory_path() / ("gamesound-" + std::to_string(::getpid()));
    fs::create_directories(root / "levels" / "small");
    fs::create_directories(root / "sound" / "frontend");
    fs::create_directories(root / "iop" / "modules");
    // copy_file without options fails when the target exists, so a tree left over under the same
    // name would stop the set-up here.
    fs::copy_file(fs::path(QUIMBLES_DEMO_DATA) / "sound" / "frontend" / "FrontEnd.bnk",
                  root / "sound" / "frontend" / "FrontEnd.bnk");
    fs::create_directories(root / "sound" / "speech");
    // Comes after the base set-up and after the tree is built, so this root is the one in force
    // when the test body starts.
    host::filesSetDataRoot(root.c_str());
  }
  // The base is torn down while the root and its files still exist; only then is the root dropped
  // and the tree deleted.
  void TearDown() override {
    SoundLevelFixture::TearDown();
    host::filesSetDataRoot(nullptr);
    fs::remove_all(root);
  }
  // Writes levels/LEVEL/LEVEL.sad. It does not create the level's directory: set-up makes only
  // "small", and a test using another level must make its own, or the stream fails to open without
  // a word.
  void writePackage(const std::string& level, const Bytes& image) {
    std::ofstream out(root / "levels" / level / (level + ".sad"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }
  fs::path root;
};

// One file for each way an entry can be handled: a.zm is copied to IOP memory, b.bnk becomes a
// bank of the sound library, and c.txt is left alone.
TEST_F(GameSoundPackage, ThreeFilesOneOfEachKind) {
  ASSERT_TRUE(GameSound::instance()->init());
  Bytes zm = soundtools::humSequence();
  writePackage("small", soundtools::writeSwad({{"a.zm", zm},
                                              {"b.bnk", soundtools::writeBank(soundtools::ambienceBank())},
                                              {"c.txt", Bytes(7, 'c')}}));
  testing::internal::CaptureStdout();
  ASSERT_TRUE(GameSound::instance()->loadLevelWad("small"));
  testing::internal::GetCapturedStdout();
  const SndWad& wad = GameSound::instance()->getLevelWad();
  // The reference's meaning depends on the kind of file: an IOP address for a.zm here, a bank
  // number for b.bnk below, and 0 for a file that was not loaded.
  const uint32_t iop = wad.GetFileRuntimeReference(0);
  ASSERT_NE(iop, 0u);
  EXPECT_EQ(std::memcmp(iopMemoryPointer(iop, static_cast<uint32_t>(zm.size())), zm.data(), zm.size()), 0);
  const int bank = static_cast<int>(wad.GetFileRuntimeReference(1));
  EXPECT_EQ(si()->bankStatus(bank), ZAudio::SNDLIB_ErrOK);
  EXPECT_EQ(wad.GetFileRuntimeReference(2), 0u);
  int size = 0;
  // A successful search hands the reference over and clears it in the package. The same name
  // therefore gives 0 and a warning the second time, and from here on the caller has to remove the
  // bank. The upper-case name shows that the search ignores case.
  EXPECT_EQ(GameSound::instance()->searchWadsForFile("B.BNK", &size), static_cast<unsigned>(bank));
  EXPECT_EQ(size, static_cast<int>(soundtools::writeBank(soundtools::ambienceBank()).size()));
  testing::internal::CaptureStdout();
  EXPECT_EQ(GameSound::instance()->searchWadsForFile("b.bnk", &size), 0u);
  EXPECT_EQ(GameSound::instance()->searchWadsForFile("d.zs", nullptr), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "<GameSound> Warning: Wad file has no runtime reference: b.bnk\n"
            "<GameSound> Warning: File not found in SAD: d.zs\n");
  testing::internal::CaptureStdout();
  GameSound::instance()->unloadLevelWad();
  // Only a.zm is named: the reference of b.bnk was taken by the search, and c.txt never had one.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "<GameSound> Warning: Wadded file not unloaded by AI: a.zm\n");
  uint32_t start = 0, blockSize = 0;
  // The address is used only as a number to look up its heap block; the memory behind it is gone
  // after the unload.
  EXPECT_FALSE(iopHeapBlockOf(iop, &start, &blockSize));  // freed
  // The unload left this bank alone because the search had taken it, so the test removes it.
  si()->removeBank(bank);
}

// Separates two outcomes: a missing or malformed package fails as a whole, while a bad entry
// inside a sound package costs only that entry.
TEST_F(GameSoundPackage, PackagesThatCannotBeLoaded) {
  ASSERT_TRUE(GameSound::instance()->init());
  testing::internal::CaptureStdout();
  EXPECT_FALSE(GameSound::instance()->loadLevelWad("none"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "<GameSound> Warning: Sound wad not found: none\n");
  // No magic: refused.
  fs::create_directories(root / "levels" / "bad");
  Bytes image = soundtools::writeSwad({{"a.zm", Bytes(64, 1)}});
  // Spoils the first byte of the magic and nothing else, so the refusal cannot come from the
  // directory.
  image[0] = 'X';
  writePackage("bad", image);
  EXPECT_FALSE(GameSound::instance()->loadLevelWad("bad"));
  EXPECT_FALSE(GameSound::instance()->getLevelWad().isAttached());
  // A file whose data leaves the package is skipped; a bank that does not
  // load records nothing.
  image = soundtools::writeSwad({{"a.zm", Bytes(64, 1)}, {"b.bnk", Bytes(100, 7)}, {"c.xfo", Bytes(64, 2)}});
  // The header takes 8 bytes and each directory entry 16, with the data offset 4 bytes into the
  // entry. For the third file that is 8 + 32 + 4 = 44.
  const size_t dataOfC = 8 + 2 * 16 + 4;
  // Far beyond the package, and close enough to the signed limit that adding the 64 bytes of the
  // file gives 0x80000030, which is negative as a signed 32-bit number. The loop below stores it
  // low byte first: F0 FF FF 7F.
  const uint32_t far = 0x7FFFFFF0;
  for (int i = 0; i < 4; ++i) image[dataOfC + static_cast<size_t>(i)] = static_cast<uint8_t>(far >> (8 * i));
  writePackage("bad", image);
  testing::internal::CaptureStdout();
  // The load still succeeds: neither the broken bank nor the stray offset makes the package itself
  // unusable.
  ASSERT_TRUE(GameSound::instance()->loadLevelWad("bad"));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Wad file data outside the package: c.xfo"), std::string::npos);
  const SndWad& wad = GameSound::instance()->getLevelWad();
  EXPECT_NE(wad.GetFileRuntimeReference(0), 0u);
  EXPECT_EQ(wad.GetFileRuntimeReference(1), 0u);
  EXPECT_REPORT(CoreCapture::reported("Error loading bank from swad")) << testing::PrintToString(CoreCapture::reports());
  EXPECT_EQ(wad.GetFileRuntimeReference(2), 0u);
  testing::internal::CaptureStdout();
  GameSound::instance()->unloadLevelWad();
  // The unload warns about a.zm alone, so neither of the failed entries is treated as something to
  // release.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "<GameSound> Warning: Wadded file not unloaded by AI: a.zm\n");
}

// A bank entry cut by 4 KB (its sample chunk longer than the bytes the
// entry holds) loads as nothing: no run-time reference, and the module
// keeps no slot or sound memory for it; the whole bank after it loads.
TEST_F(GameSoundPackage, ABankCutShortInThePackageIsNotLoaded) {
  ASSERT_TRUE(GameSound::instance()->init());
  std::ifstream in(fs::path(QUIMBLES_DEMO_DATA) / "sound" / "frontend" / "FrontEnd.bnk", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  Bytes cut((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Guards the subtraction below, which is unsigned and would wrap to a huge size for a shorter
  // file.
  ASSERT_GT(cut.size(), 4096u);
  cut.resize(cut.size() - 4096);
  // The cut bank comes first, so the second entry also shows that a failed load does not end the
  // pass over the directory.
  writePackage("small", soundtools::writeSwad({{"cut.bnk", cut},
                                              {"whole.bnk", soundtools::writeBank(soundtools::ambienceBank())}}));
  // Taken after init and before the package, so the later checks measure only what the package
  // adds, whatever was already held.
  const int banksBefore = iopAudioBanksHeld();
  const uint32_t memoryBefore = iopAudioSoundMemoryUsed();
  testing::internal::CaptureStdout();
  ASSERT_TRUE(GameSound::instance()->loadLevelWad("small"));
  testing::internal::GetCapturedStdout();
  const SndWad& wad = GameSound::instance()->getLevelWad();
  EXPECT_EQ(wad.GetFileRuntimeReference(0), 0u);
  EXPECT_REPORT(CoreCapture::reported("Error loading bank from swad"));
  const int whole = static_cast<int>(wad.GetFileRuntimeReference(1));
  ASSERT_GT(whole, 0);
  EXPECT_EQ(si()->bankStatus(whole), ZAudio::SNDLIB_ErrOK);
  si()->update();
  EXPECT_EQ(iopAudioBanksHeld(), banksBefore + 1);
  EXPECT_TRUE(iopAudioBankAttached(whole));
  const soundtools::Bank ambience = soundtools::ambienceBank();
  // Sound memory holds only the samples, so the bank's data block is subtracted from the size of
  // the whole image.
  const uint32_t wholeSamples = static_cast<uint32_t>(soundtools::writeBank(ambience).size()) -
                                soundtools::bankDataBlockSize(ambience);
  // Sound memory is counted in steps of 16 bytes, so the sample size is rounded up: 100 would
  // become (100 + 15) & ~15 = 112. A leftover from the cut bank would show up as an excess here.
  EXPECT_EQ(iopAudioSoundMemoryUsed(), memoryBefore + ((wholeSamples + 15) & ~15u));
  testing::internal::CaptureStdout();
  GameSound::instance()->unloadLevelWad();
  testing::internal::GetCapturedStdout();
  si()->update();
  si()->update();
  // Nobody took whole.bnk through a search, so the unload itself had to remove it; both figures
  // are back where they started.
  EXPECT_EQ(iopAudioBanksHeld(), banksBefore);
  EXPECT_EQ(iopAudioSoundMemoryUsed(), memoryBefore);
}

// The package's directory stores a run-time reference of 0 for every file,
// but nothing in the file makes it so: a reference the file carries must not
// pass for a load of this run. Here a bank that does not load and a file
// whose data leaves the package claim a bank and an IOP block that belong to
// someone else; the unload must leave both alone.
TEST_F(GameSoundPackage, ReferencesStoredInThePackageAreNotTakenForLoads) {
  ASSERT_TRUE(GameSound::instance()->init());
  const Bytes bankImage = soundtools::writeBank(soundtools::ambienceBank());
  SndLibFileMemory file(bankImage.data(), static_cast<int>(bankImage.size()));
  int theirs = 0;
  ASSERT_EQ(si()->loadSndBank(&theirs, 0x5000, "", 0, 0, 0, &file), ZAudio::SNDLIB_ErrOK);
  // The load finishes over several updates. The limit of 500 makes a stuck load fail at the next
  // assertion instead of hanging the test.
  for (int i = 0; i < 500 && si()->bankStatus(theirs) == ZAudio::SNDLIB_ErrorLoadInProgress; ++i) si()->update();
  ASSERT_EQ(si()->bankStatus(theirs), ZAudio::SNDLIB_ErrOK);
  const uint32_t block = sceSifAllocIopHeap(64);
  ASSERT_NE(block, 0u);
  Bytes image = soundtools::writeSwad({{"b.bnk", Bytes(100, 7)}, {"c.xfo", Bytes(64, 2)}});
  // Stores a word low byte first. Entry i starts at 8 + 16 * i, with its data offset at +4 and its
  // runtime reference at +12.
  auto put = [&image](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) image[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  // Byte 20: entry 0 now claims the bank loaded above, while its 100 bytes of filler cannot load
  // as a bank.
  put(8 + 0 * 16 + 12, static_cast<uint32_t>(theirs));
  put(8 + 1 * 16 + 4, 0x7FFFFFF0);  // c.xfo's data leaves the package
  put(8 + 1 * 16 + 12, block);
  writePackage("small", image);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(GameSound::instance()->loadLevelWad("small"));
  const SndWad& wad = GameSound::instance()->getLevelWad();
  EXPECT_EQ(wad.GetFileRuntimeReference(0), 0u);
  EXPECT_EQ(wad.GetFileRuntimeReference(1), 0u);
  GameSound::instance()->unloadLevelWad();
  const std::string out = testing::internal::GetCapturedStdout();
  // Checked before the owners' things are: a warning here would mean the unload had seen a
  // reference and acted on it.
  EXPECT_EQ(out.find("not unloaded by AI"), std::string::npos) << out;
  EXPECT_EQ(si()->bankStatus(theirs), ZAudio::SNDLIB_ErrOK);
  uint32_t start = 0, size = 0;
  EXPECT_TRUE(iopHeapBlockOf(block, &start, &size));
  // The bank and the block belong to the test, so it releases them once they have been shown to
  // survive.
  sceSifFreeIopHeap(block);
  si()->removeBank(theirs);
}

TEST_F(GameSoundPackage, TheGamesTransferToIopMemory) {
  // The transfer checks that the source lies on a 64-byte boundary and that the size is a multiple
  // of 16; this buffer meets both, so the calls below must report nothing.
  alignas(64) uint8_t data[64];
  for (int i = 0; i < 64; ++i) data[i] = static_cast<uint8_t>(i);
  const uint32_t iop = sceSifAllocIopHeap(64);
  // An IOP address carried in a pointer type because the call wants one. It must not be
  // dereferenced here; the contents are read through iopMemoryPointer.
  auto dst = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(iop));
  EXPECT_NE(GameSound::transToIOP(data, dst, 64, 0), 0u);  // the id
  EXPECT_EQ(GameSound::transToIOP(data, dst, 64, 1), 1u);
  EXPECT_EQ(GameSound::transToIOP(data, dst, 64, 2), 1u);
  EXPECT_EQ(std::memcmp(iopMemoryPointer(iop, 64), data, 64), 0);
  EXPECT_TRUE(CoreCapture::reports().empty());
  // Breaks both rules at once: the source is one byte off its boundary, and 24 leaves 8 over a
  // multiple of 16. The read still stays inside the 64-byte array.
  GameSound::transToIOP(data + 1, dst, 24, 1);
  EXPECT_REPORT(CoreCapture::reported("((int)buff & 0x3F) == 0"));
  EXPECT_REPORT(CoreCapture::reported("(size & 0x0F)==0"));
  sceSifFreeIopHeap(iop);
}

// These calls can come before there is a sound interface. They must neither create one nor send a
// batch.
TEST_F(GameSoundPackage, BeforeInitNothingHappens) {
  GameSound::instance()->gameFrame();
  GameSound::instance()->pause();
  GameSound::instance()->unpause();
  GameSound::instance()->updateSlider(GameSound::SNDTYPE_SPEECH);
  EXPECT_EQ(ZAudio::SndInterface_Base::instance(), nullptr);
  EXPECT_TRUE(iopAudioLastBatches().empty());
}

TEST_F(GameSoundPackage, TheReleaseFrameIsTheUpdateAlone) {
  ASSERT_TRUE(GameSound::instance()->init());
  ZAudio::SndInterface_Base* sound = si();
  int bank = 0;
  // With no file object given, the bank is read from the data root by its path, so the load needs
  // file progress as well as sound updates.
  ASSERT_EQ(sound->loadSndBank(&bank, 0x5000, "frontend/FrontEnd.bnk", 0, 0, 0, nullptr), ZAudio::SNDLIB_ErrOK);
  for (int i = 0; i < 500 && sound->bankStatus(bank) == ZAudio::SNDLIB_ErrorLoadInProgress; ++i) {
    // Each turn runs one frame and then lets the file work settle; the load depends on both.
    GameSound::instance()->gameFrame();
    settleFiles();
  }
  ASSERT_EQ(sound->bankStatus(bank), ZAudio::SNDLIB_ErrOK);
  EXPECT_GT(sound->play(bank, 11), 0);
  GameSound::instance()->gameFrame();
  GameSound::instance()->gameFrame();
  EXPECT_EQ(sound->getNumVoicesUsed(), 1);
#if defined(ZRELEASE)
  EXPECT_EQ(GameSound::instance()->getMaxVoicesUsed(), 0);  // no statistics
#else
  // Only the development frame keeps the highest voice count, so the same single voice gives 1
  // here and 0 in the release build.
  EXPECT_EQ(GameSound::instance()->getMaxVoicesUsed(), 1);
#endif
  sound->removeBank(bank);
}

#if !defined(ZRELEASE)
TEST_F(GameSoundPackage, TheDebugPageHoldsTheTenItemsOnce) {
  ASSERT_TRUE(GameSound::instance()->init());
  ZAudio::SndInterface_Base* sound = si();
  // The first frame after a reset builds the page. Two rounds make that happen twice against the
  // same debug menu, which outlives the reset.
  for (int round = 0; round < 2; ++round) {
    GameSound::instance()->gameFrame();
    // A second first frame (the flag cleared) adds nothing twice.
    GameSound::instance()->resetForTest();
    GameSound::instance()->init();
  }
  (void)sound;
  DebugMenuMenu* root = DebugMenu::instance()->get_pMenu();
  DebugMenuMenu* page = root->findMenu("ZAUDIO");
  ASSERT_NE(page, nullptr);
  const char* texts[10] = {"Dump SPU ram map:  ", "Voices in use  :   ", "Max voices used:   ", "Num AI slots used: ",
                           "IOP buffer size: ",   "IOP buffer max : ",  "IOP buffer avg : ",  "Start file test: ",
                           "Bytes read     : ",   "TROV Logging   : "};
  // Ten items in number and ten different texts found below leave no room for a doubled one.
  ASSERT_EQ(page->get_NumItems(), 10);
  for (const char* t : texts) EXPECT_NE(page->findItem(t), nullptr) << t;
  // findMenu gives back one page even if there were two, so the root's items are counted by name.
  int pages = 0;
  for (int i = 0; i < root->get_NumItems(); ++i) {
    DebugMenuItem* item = root->get_Item(i);
    pages += item && std::string(item->get_pDescription()) == "ZAUDIO";
  }
  EXPECT_EQ(pages, 1);
}
#endif

}  // namespace
}  // namespace soundtest
