/*
 * Starts the game's sound interface, updates it each frame, scales and pauses what plays, and
 * turns a level's sound package into IOP memory and sound banks. init comes first: while m_pSi is
 * null the frame, slider and pause methods do nothing, and loadLevelWad skips the banks.
 * loadLevelWad stores an IOP address or a bank handle per loaded file in the package's directory.
 * searchWadsForFile hands that reference over and zeroes the entry, so unloadLevelWad frees only
 * what nobody claimed.
 */
#include "GameSound.h"

#include <cstdio>
#include <cstring>
#include <thread>

#include "AsyncFileSystem.h"
#include "CAIManager.h"
#include "Game_SndInterface.h"
#include "MIDI_Manager.h"
#include "AudioStream_Base.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesTROV.h"
#include "SRBFilename.h"
#include "SRBMemory.h"
#include "SndInterface.h"
#include "SndLibFileAFS.h"
#include "ZArchive.h"
#include "ZCore.h"
#include "ZFileManagerPS2.h"
#include "ZStdLib.h"
#include "eekernel.h"
#include "eesif.h"

#if !defined(ZRELEASE)
#include "DebugMenu.h"
#include "DebugMenuMenu.h"
#endif

// A failed check reported with the system's own expression text.
#if defined(ZRELEASE)
#define GAMESOUND_CHECK(condition, text, message) ((void)sizeof(!(condition)))
#else
// The do/while makes the check one statement, which the unbraced else in loadLevelWad relies on.
// It traps only when failAssert answers true.
#define GAMESOUND_CHECK(condition, text, message)                                   \
  do {                                                                               \
    if (!(condition) && ZCore::failAssert((text), (message), __FILE_NAME__, __LINE__)) \
      ZCore::trap();                                                                 \
  } while (0)
#endif

namespace {

// The static state of gameFrame's debug page and file-read test.
int startFopTest = 0;
int bytesRead = 0;
// The debug page edits this copy; gameFrame compares it with m_trovLogging and switches the log
// only when the two differ.
int trovLoggingRequest = 0;
int numSlots = 0;
#if !defined(ZRELEASE)
// Zero while no read is running. buf and fd belong to the running read and are given back together
// with it.
int fop = 0;
uint8_t* buf = nullptr;
int fd = -1;
#endif

// One static transfer descriptor: transfers start one at a time.
SifDmaTransfer_t s_dmaDescriptor;
// transToIOP's wait polls at most this often.
constexpr int kDmaWaitPolls = 1000000;
// Most interface updates loadLevelWad spends on one bank's load (the loader
// gives up far sooner on its own).
constexpr int kBankWaitUpdates = 100000;

bool isIopFile(const char* ext) {
  return ext && (zstricmp(ext, "zm") == 0 || zstricmp(ext, "zs") == 0 || zstricmp(ext, "xfo") == 0);
}
bool isBank(const char* ext) { return ext && zstricmp(ext, "bnk") == 0; }

// Loads one IOP module, one vertical blank between attempts; false when it
// never loaded.
bool loadModule(const char* path) {
  SRBFilename name(path);
  for (int attempt = 0; attempt < GameSound::kModuleLoadTries; ++attempt) {
    if (sceSifLoadModule(name.getAsChar(), 0, nullptr) >= 0) return true;
    sceGsSyncV(0);
  }
  return false;
}

#if !defined(ZRELEASE)
// Polls an asynchronous operation until it is no longer busy (bounded).
bool waitForOp(AsyncFileSystem& afs, int op) {
  // True means only that the operation has ended, not that it succeeded: the caller still has to
  // look at its status or value and release it.
  for (int polls = 0; afs.getStatus(op) == AsyncFileSystem::FILEOP_STATUS_BUSY; ++polls) {
    if (polls >= SndLibFileAFS::kWaitPolls) return false;
    std::this_thread::yield();
  }
  return true;
}
#endif

// The player settings lie below the sound and know no GameSound: their
// volume setters report a changed volume here, installed when the program
// starts, and it is re-applied to what plays.
void reapplyVolume(int soundType) { GameSound::instance()->updateSlider(static_cast<GameSound::e_sndType>(soundType)); }

constexpr bool sameType(QuimblesApplicationSettings::SoundType reported, GameSound::e_sndType type) {
  return static_cast<int>(reported) == static_cast<int>(type);
}
// reapplyVolume casts the reported number straight to e_sndType, so a value that differed between
// the two enums would re-apply the wrong kind of sound.
static_assert(sameType(QuimblesApplicationSettings::kSoundSFX, GameSound::SNDTYPE_SFX) &&
                  sameType(QuimblesApplicationSettings::kSoundAmbience, GameSound::SNDTYPE_AMBIENCE) &&
                  sameType(QuimblesApplicationSettings::kSoundFEMusic, GameSound::SNDTYPE_FE_MUSIC) &&
                  sameType(QuimblesApplicationSettings::kSoundSpeech, GameSound::SNDTYPE_SPEECH),
              "the settings report GameSound's sound types");

// The comma expression installs the listener during static initialisation; the variable exists
// only to make that call happen.
[[maybe_unused]] const bool s_volumeListenerInstalled =
    (QuimblesApplicationSettings::setVolumeListener(reapplyVolume), true);

}  // namespace

GameSound* GameSound::instance() {
  static GameSound s_gameSound;
  return &s_gameSound;
}

GameSound::GameSound()
    : m_pSi(nullptr),
      m_initialized(0),
      m_dumpSPURequest(0),
      m_debugMenuInitted(0),
      m_numVoicesInUse(0),
      m_maxVoicesUsed(0),
      m_profile(),
      m_trovLogging(0),
      m_levelWad(),
      m_pLevelWadData(nullptr) {}

GameSound::~GameSound() {}

// Unlike unloadLevelWad, this forgets the interface and the recorded references without releasing
// the interface, the IOP memory or the banks. The package pointer is cleared before its bytes are
// deleted.
void GameSound::resetForTest() {
  m_levelWad.ClearDataPtr();
  delete[] m_pLevelWadData;
  m_pLevelWadData = nullptr;
  m_pSi = nullptr;
  m_initialized = 0;
  m_dumpSPURequest = 0;
  m_debugMenuInitted = 0;
  m_numVoicesInUse = 0;
  m_maxVoicesUsed = 0;
  m_trovLogging = 0;
  trovLoggingRequest = 0;
  startFopTest = 0;
  bytesRead = 0;
  numSlots = 0;
}

// ---- start-up ---------------------------------------------------------------

bool GameSound::init() {
  m_pSi = Game_SndInterface::instance();
  ZASSERT(m_pSi);
  if (!m_pSi) return false;
  // A copy, so the bank limit can be changed and handed back through setOptions before initialize
  // runs.
  ZAudio::_SndOptions options = *m_pSi->getOptions();
  // Starts as a failure, so a module that does not load takes the same clean-up path as a failed
  // initialize. The && also means the second module is not tried without the first.
  int err = ZAudio::SNDLIB_OperationFailed;
  if (loadModule("iop/modules/libsd.irx") && loadModule("iop/modules/ZAudio.irx")) {
    options.maxBanks = 12;
    m_pSi->setOptions(&options);
    err = m_pSi->initialize();
  }
  if (err != ZAudio::SNDLIB_ErrOK) {
    GAMESOUND_CHECK(err == ZAudio::SNDLIB_ErrOK, "err == SNDLIB_ErrOK", nullptr);
    delete m_pSi;
    m_pSi = nullptr;
    // Nobody may make an unstarted interface from here on.
    Game_SndInterface::refuseInstance();
    return false;
  }
  m_initialized = 1;
  return true;
}

// ---- the frame -------------------------------------------------------------------

void GameSound::gameFrame() {
  if (!m_pSi) return;
  m_pSi->update();
#if !defined(ZRELEASE)
  m_numVoicesInUse = m_pSi->getNumVoicesUsed();
  if (m_numVoicesInUse > m_maxVoicesUsed) m_maxVoicesUsed = m_numVoicesInUse;
  // Copied into a member because the debug page's items keep pointers to its fields.
  m_profile = *m_pSi->getProfile();
  numSlots = CAIManager::instance()->GetDebugNumSoundSlotsUsed();

  // Tried once: the flag is set whether or not the menu was found. The findItem checks keep a
  // second pass, possible after resetForTest, from adding the page or its items twice.
  if (!m_debugMenuInitted) {
    DebugMenu* dm = DebugMenu::instance();
    DebugMenuMenu* root = dm ? dm->get_pMenu() : nullptr;
    DebugMenuMenu* mainMenu = root ? root->findMenu("MAIN MENU") : nullptr;
    if (mainMenu && !dm->findItem("ZAUDIO")) {
      DebugMenuMenu* page = SRB_NEW DebugMenuMenu();
      page->set_MenuTitle("ZAUDIO");
      mainMenu->addItem("ZAUDIO", page);
    }
    if (DebugMenuMenu* page = root ? root->findMenu("ZAUDIO") : nullptr) {
      struct Item {
        const char* text;
        int* var;
        int min, max, step;
      } items[] = {
          {"Dump SPU ram map:  ", &m_dumpSPURequest, 0, 100, 1},
          {"Voices in use  :   ", &m_numVoicesInUse, 0, 2147483647, 0},
          {"Max voices used:   ", &m_maxVoicesUsed, 0, 64, 1},
          {"Num AI slots used: ", &numSlots, 0, 2147483647, 0},
          {"IOP buffer size: ", &m_profile.iopBufferSize, 0, 2147483647, 0},
          {"IOP buffer max : ", &m_profile.iopBufferMaxUsed, 0, 2147483647, 0},
          {"IOP buffer avg : ", &m_profile.iopBufferAvgUsed, 0, 2147483647, 0},
          {"Start file test: ", &startFopTest, 0, 100, 1},
          {"Bytes read     : ", &bytesRead, 0, 2147483647, 0},
          {"TROV Logging   : ", &trovLoggingRequest, 0, 100, 1},
      };
      for (const Item& item : items)
        if (!page->findItem(item.text)) page->addItem(item.text, item.var, item.min, item.max, item.step);
    }
    m_debugMenuInitted = 1;
  }

  // Any non-zero value asks for one dump; the request is cleared even when the interface is of
  // another type and the cast gives null.
  if (m_dumpSPURequest) {
    if (ZAudio::SndInterface* ps2 = dynamic_cast<ZAudio::SndInterface*>(m_pSi)) ps2->dumpSPURamMap();
    m_dumpSPURequest = 0;
  }

  if (trovLoggingRequest != m_trovLogging) {
    m_trovLogging = trovLoggingRequest;
#if defined(QUIMBLES_OLDER)
    // The older player has no log switch of its own: its engine's.
    QTROV& engine = QuimblesTROV::instance()->engine();
    if (m_trovLogging)
      engine.openLog(nullptr);
    else
      engine.closeLog();
#else
    QuimblesTROV::instance()->log(m_trovLogging != 0);
#endif
  }

  // The file-read test: the program's own file read whole through the
  // asynchronous file system, its byte count shown on the page.
  AsyncFileSystem& afs = AsyncFileSystem::instance();
  // Opening the file and asking its size block this frame, while the read is left running and
  // collected below, in this frame or a later one. A request made while a read is still running is
  // dropped. If the read cannot start, the buffer and the file are given back here, since the code
  // below acts only on a non-zero fop.
  if (startFopTest) {
    if (!fop) {
      SRBFilename name("quimblegame.elf");
      const int open = afs.open(name.getAsChar(), AsyncFileSystem::MODE_READ, 50);
      if (open && waitForOp(afs, open)) {
        ZASSERT(afs.getStatus(open) == AsyncFileSystem::FILEOP_STATUS_COMPLETE);
        fd = afs.getReturnValue(open);
        afs.releaseFileOp(open);
        ZASSERT(fd >= 0);
        if (fd >= 0) {
          const int sizeOp = afs.getSize(fd, 50);
          int size = -1;
          if (sizeOp && waitForOp(afs, sizeOp)) {
            size = afs.getReturnValue(sizeOp);
            afs.releaseFileOp(sizeOp);
          }
          ZASSERT(size >= 0);
          if (size >= 0) {
            buf = SRB_NEW uint8_t[size > 0 ? size : 1];
            fop = afs.read(fd, buf, static_cast<unsigned>(size), AsyncFileSystem::BUFFER_TYPE_EE, 50);
          }
          if (!fop) {
            delete[] buf;
            buf = nullptr;
            afs.close(fd, 50, true);
            fd = -1;
          }
        }
      }
    }
    startFopTest = 0;
  }
  if (fop && afs.getStatus(fop) != AsyncFileSystem::FILEOP_STATUS_BUSY) {
    ZASSERT(afs.getStatus(fop) == AsyncFileSystem::FILEOP_STATUS_COMPLETE);
    const int r = afs.getReturnValue(fop);
    // The count adds up over repeated tests; a negative result is an error and must not lower it.
    if (r > 0) bytesRead += r;
    afs.releaseFileOp(fop);
    fop = 0;
    delete[] buf;
    buf = nullptr;
    // The test's file is closed once its read is done.
    afs.close(fd, 50, true);
    fd = -1;
  }
#endif
}

// ---- volumes ------------------------------------------------------------------------

int GameSound::scaleVol(e_sndType t, int vol) {
  QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
  const int s = settings->getVolumeSFX(), m = settings->getVolumeMusic(), p = settings->getVolumeSpeech();
  switch (t) {
    case SNDTYPE_SFX:
    case SNDTYPE_AMBIENCE:
      break;
    case SNDTYPE_MUSIC:
    case SNDTYPE_FE_MUSIC:
      return static_cast<int>(static_cast<float>(vol * m) / 100.0f);
    case SNDTYPE_SPEECH: {
      // Speech is first brought down from a 127 scale to a 95 scale: 100 becomes 74, and a speech
      // setting of 80 then makes it 59.
      const int v = vol * 95 / 127;
      return static_cast<int>(static_cast<float>(v * p) / 100.0f);
    }
    case SNDTYPE_MOVIE: {
      // Movies follow the music setting raised by a tenth and capped at 100: a setting of 80
      // counts as 88, and from 91 up the volume passes unchanged.
      float f = static_cast<float>(m) * 1.1f;
      if (f > 100.0f) f = 100.0f;
      return static_cast<int>(static_cast<float>(vol) * f / 100.0f);
    }
    default:
      ZASSERT(0);
      break;
  }
  return static_cast<int>(static_cast<float>(vol * s) / 100.0f);
}

void GameSound::updateSlider(e_sndType t) {
  // A volume changed before init, or after init has failed, has nothing playing to be applied to.
  if (!m_pSi) return;
  CAIManager::instance()->UpdateSoundSlider(t);
#if !defined(QUIMBLES_OLDER)
  // The older builds' speech plays on the music stream: the AI's music
  // slider covers it.
  QuimblesTROV::instance()->updateSlider(t);
#endif
}

void GameSound::pause() {
  if (!m_pSi) return;
  // The MIDI manager and the audio stream may each be absent. unpause resumes the same four parts
  // in the same order, the interface last.
  if (m_pSi->m_MIDImanager) m_pSi->m_MIDImanager->pauseSeq(-1);
  if (m_pSi->m_AudioStream) m_pSi->m_AudioStream->pause(-1);
  CAIManager::instance()->PauseSound();
  m_pSi->pause(-1);
}

void GameSound::unpause() {
  if (!m_pSi) return;
  if (m_pSi->m_MIDImanager) m_pSi->m_MIDImanager->resumeSeq(-1);
  if (m_pSi->m_AudioStream) m_pSi->m_AudioStream->resume(-1);
  CAIManager::instance()->ResumeSound();
  m_pSi->resume(-1);
}

// ---- the level's sound package ----------------------------------------------------------

uint8_t* GameSound::loadWadFile(const char* level, uint32_t* sizeOut) {
  if (sizeOut) *sizeOut = 0;
  SRBFilename name("LEVELS/");
  name += level;
  name += "/";
  name += level;
  name += ".sad";
  ZFileManagerPS2 manager;
  ZArchive* reader = manager.createFileReader(name.getAsChar(), 0);
  if (!reader) return nullptr;
  const int size = reader->getTotalSize();
  if (size < 0) {
    reader->close();
    delete reader;
    return nullptr;
  }
  // The spare bytes cover two needs: alignment moves the data by up to 63 bytes, and loadLevelWad
  // rounds a transfer up to 16, reading up to 15 bytes past the last file. Together that is 78 at
  // most.
  const unsigned bytes = static_cast<unsigned>(size) + 80;
  if (SRBMemory::isXLMA(bytes)) SRBMemory::hintXLMA(5);
  uint8_t* raw = SRB_NEW uint8_t[bytes];
  // Rounds up to a multiple of 64, as transToIOP checks: a block at 0x1010 gives 0x104F, masked to
  // 0x1040.
  uint8_t* data = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(raw) + 63) & ~uintptr_t{63});
  reader->serialize(data, size);
  const bool failed = reader->hasError();
  reader->close();
  delete reader;
  if (failed) {
    std::printf("<GameSound> Warning: Sound wad short read: %s\n", level);
    delete[] raw;
    return nullptr;
  }
  if (sizeOut) *sizeOut = static_cast<uint32_t>(size);
  return raw;
}

bool GameSound::loadLevelWad(const char* level) {
  // A package still loaded goes first, so nothing it holds is lost.
  if (m_pLevelWadData) unloadLevelWad();
  uint32_t size = 0;
  uint8_t* raw = loadWadFile(level, &size);
  if (!raw) {
    std::printf("<GameSound> Warning: Sound wad not found: %s\n", level);
    return false;
  }
  // The same rounding as in loadWadFile, so this finds the bytes read there; raw is kept for
  // delete[].
  uint8_t* data = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(raw) + 63) & ~uintptr_t{63});
  if (!m_levelWad.SetDataPtr(data, size)) {
    delete[] raw;
    return false;
  }
  const int count = static_cast<int>(m_levelWad.GetFileCount());
  for (int i = 0; i < count; ++i) {
    // A reference stored in the file names nothing of this run: only what is
    // loaded below is recorded, so a skipped file or a bank that does not
    // load leaves 0, and unloadLevelWad frees only what was loaded.
    m_levelWad.SetFileRuntimeReference(i, 0);
    const char* name = m_levelWad.GetFileName(i);
    std::printf("Loading SWAD file: %s\n", name);
    const char* ext = m_levelWad.GetFileExtension(i);
    const uint32_t fileSize = m_levelWad.GetFileSize(i);
    const uint32_t offset = m_levelWad.GetFileOffset(i);
    // Added in 64 bits because a 32-bit sum could wrap: offset 0xFFFFFFF0 with size 0x20 would
    // come out as 0x10 and pass.
    if (uint64_t{offset} + fileSize > size) {
      std::printf("<GameSound> Warning: Wad file data outside the package: %s\n", name);
      continue;
    }
    if (isIopFile(ext)) {
      // transToIOP wants a multiple of 16, so 100 bytes become 112. An empty file allocates
      // nothing and is skipped after the assertion.
      const uint32_t rounded = static_cast<uint32_t>((uint64_t{fileSize} + 15) & ~uint64_t{15});
      const uint32_t iopMemory = rounded ? sceSifAllocIopHeap(rounded) : 0;
      ZASSERT(iopMemory);
      if (!iopMemory) continue;
      // Asks for the wait because the source lies in raw, which is deleted at the end of this
      // method.
      if (!transToIOP(data + offset, reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(iopMemory)), rounded, 1)) {
        ZASSERT(0, "transToIOP failed\n");
        sceSifFreeIopHeap(iopMemory);
        continue;
      }
      m_levelWad.SetFileRuntimeReference(i, static_cast<int>(iopMemory));
    } else if (isBank(ext) && m_pSi) {
      // The loader reads the bank out of the package in memory, so the updates below run until the
      // load has ended, before file and later raw are deleted.
      SndLibFileMemory* file = SRB_NEW SndLibFileMemory(data + offset, static_cast<int>(fileSize));
      int handle = 0;
#if defined(QUIMBLES_OLDER)
      const int err = m_pSi->loadSndBank(&handle, kWadBankChunk, "", 0, 0, file);
#else
      const int err = m_pSi->loadSndBank(&handle, kWadBankChunk, "", 0, 0, 0, file);
#endif
      if (err != ZAudio::SNDLIB_ErrOK) {
        GAMESOUND_CHECK(err == ZAudio::SNDLIB_ErrOK, "err == SNDLIB_ErrOK", "Error loading bank from swad\n");
      } else {
        for (int n = 0; n < kBankWaitUpdates && m_pSi->bankStatus(handle) == ZAudio::SNDLIB_ErrorLoadInProgress; ++n)
          m_pSi->update();
        if (m_pSi->bankStatus(handle) == ZAudio::SNDLIB_ErrOK)
          m_levelWad.SetFileRuntimeReference(i, handle);
        else
          GAMESOUND_CHECK(false, "err == SNDLIB_ErrOK", "Error loading bank from swad\n");
      }
      delete file;
    }
  }
  // Only the directory outlives the load: the contents are now in IOP memory or in banks. The copy
  // is made after the loop so that it carries the references recorded there, and before raw is
  // deleted.
  const uint32_t directory = m_levelWad.GetDirectorySize();
  m_pLevelWadData = SRB_NEW uint8_t[directory];
  std::memcpy(m_pLevelWadData, data, directory);
  m_levelWad.SetDataPtr(m_pLevelWadData, directory);
  delete[] raw;
  return true;
}

// The caller takes over the reference and must release it, because the entry is zeroed. A second
// search for the same name therefore warns and returns 0, though it still reports the size.
unsigned GameSound::searchWadsForFile(const char* name, int* size) {
  const int index = m_levelWad.FindFileIndex(name);
  if (index < 0) {
    std::printf("<GameSound> Warning: File not found in SAD: %s\n", name);
    if (size) *size = 0;
    return 0;
  }
  if (size) *size = static_cast<int>(m_levelWad.GetFileSize(index));
  const unsigned reference = m_levelWad.GetFileRuntimeReference(index);
  if (reference == 0) std::printf("<GameSound> Warning: Wad file has no runtime reference: %s\n", name);
  m_levelWad.SetFileRuntimeReference(index, 0);
  return reference;
}

void GameSound::unloadLevelWad() {
  const int count = static_cast<int>(m_levelWad.GetFileCount());
  for (int i = 0; i < count; ++i) {
    // Still non-zero means that nobody claimed the file through searchWadsForFile, so it is freed
    // here.
    const uint32_t reference = m_levelWad.GetFileRuntimeReference(i);
    if (!reference) continue;
    const char* name = m_levelWad.GetFileName(i);
    std::printf("<GameSound> Warning: Wadded file not unloaded by AI: %s\n", name);
    const char* ext = m_levelWad.GetFileExtension(i);
    if (isIopFile(ext)) {
      sceSifFreeIopHeap(reference);
      m_levelWad.SetFileRuntimeReference(i, 0);
    } else if (isBank(ext)) {
      if (m_pSi) m_pSi->removeBank(static_cast<int>(reference));
      m_levelWad.SetFileRuntimeReference(i, 0);
    } else {
      // loadLevelWad records references only for IOP files and banks, so no other type is expected
      // with one.
      ZASSERT(0, "<ZGameSound> Unknown file type in wad!");
    }
  }
  // The package lets go of the directory before its bytes are deleted.
  m_levelWad.ClearDataPtr();
  delete[] m_pLevelWadData;
  m_pLevelWadData = nullptr;
}

// With wait 0 the result is the transfer's id; otherwise it is 1 when the transfer was started and
// 0 when it was not. Only wait 1 polls for the end.
unsigned GameSound::transToIOP(uint8_t* src, uint8_t* dst, unsigned size, unsigned wait) {
  s_dmaDescriptor.src = src;
  s_dmaDescriptor.dest = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(dst));
  s_dmaDescriptor.size = static_cast<int>(size);
  s_dmaDescriptor.attr = 0;
  // Writes the data cache back to memory, since the DMA reads memory and would miss bytes still
  // held in the cache.
  FlushCache(0);
  GAMESOUND_CHECK((reinterpret_cast<uintptr_t>(src) & 0x3F) == 0, "((int)buff & 0x3F) == 0", nullptr);
  GAMESOUND_CHECK((size & 0x0F) == 0, "(size & 0x0F)==0", nullptr);
  const unsigned id = sceSifSetDma(&s_dmaDescriptor, 1);
  if (wait == 0) return id;
  // sceSifDmaStat stays at 0 or above while the transfer is queued or running and turns negative
  // once it is done.
  if (wait == 1 && id)
    for (int polls = 0; polls < kDmaWaitPolls && sceSifDmaStat(id) >= 0; ++polls) {
    }
  return id ? 1u : 0u;
}
