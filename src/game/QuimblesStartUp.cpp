// The console start-up: QuimblesApplication::initOperatingSystem brings up
// the console's services in a fixed order, once, before anything else uses
// them.
//
//   1  the main thread at priority 64 (the file system's worker, 63, runs
//      ahead of it when woken);
//   2  the remote-call service to the IOP and the IOP heap service (a heap
//      service failure is reported and start-up goes on);
//      [release: the disc library; the IOP rebooted with its replacement
//      image (asked until it accepts, then its synchronisation polled); the
//      two services again, the file loader reset, the disc library again,
//      the drive polled until ready, the disc's type choosing DVD or CD
//      media mode; the console file system reset; on at 5]
//   3  the development memory module "eat6MB" (not in release);
//   4  the IOP file loader and the console file system reset;
//   5  the packed data base; 6 the RenderWare layer; 7 the camera manager;
//   8  the loading screen started with its text and the first report;
//   9  the text base in language 0; 10 the camera debug pages;
//   11 the remote-call service again, the pad driver module "sio2man";
//   12 the memory card's identity (directory "BASCUS-95286", the title in
//      full-width Shift-JIS);
//   13 the settings; 14 the input manager (the pad module, the pads);
//   15 the debug menu's start-up pages (not in release);
//   16 the version text from "date.inf" as a page of its own (not in
//      release).
// A module that will not load is asked for again after each vertical
// blank; after the loader's bound of tries start-up ends with the line and
// false, which run and the entry turn into the failure exit.
//
// Main thread only, before any other console thread exists.
#include <cstdio>
#include <cstring>

#include "Base.h"
#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "GameTextBase.h"
#include "GameTimer.h"
#include "IopModule.h"
#include "QuimblesApplication.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesDebugSwitches.h"
#include "QuimblesGame.h"
#include "QuimblesLoadingScreen.h"
#include "QuimblesStartUp.h"
#include "RWWrapper.h"
#include "SRBFilename.h"
#include "SRBMemcard.h"
#include "SRBMemory.h"
#include "SorbelCameraManager.h"
#include "SubSystemCameraAdapter.h"
#include "ZCore.h"
#include "ZInputManager.h"
#include "eecd.h"
#include "eefileio.h"
#include "eekernel.h"
#include "eesif.h"

// Tuning values the debug menu's "OPTIONS" page binds.
float QuimblesGravityValue = 0.95f;
float QuimblesInitialJumpVelocity = 9.1f;
float test_elastity_ball_value = 10.0f;
float test_friction_ball_value = 0.97f;

namespace {

constexpr int kMainThreadPriority = 64;

// The product code and title the memory card's saves are made under.
constexpr const char* kProductCode = "SCUS-95286";
// "Ｑｕｉｍｂｌｅｔｏｎ" in full-width Shift-JIS.
constexpr const char kCardTitle[] =
    "\x82\x70\x82\x95\x82\x89\x82\x8D\x82\x82\x82\x8C\x82\x85\x82\x94\x82\x8F\x82\x8E";

// The version text: "VERSION = " and a 7-character placeholder that
// "date.inf" overwrites.
char s_versionText[quimblesstartup::kVersionTextSize] = "VERSION = MMDDYYv";

bool startRemoteCalls() {
  sceSifInitRpc(0);
  if (sceSifInitIopHeap() < 0) {
    ZCore::dprintf("Error : sceSifInitIopHeap() has failed\n");
  }
  return true;
}

#if defined(ZRELEASE)
// The release build's IOP: the replacement image, then the disc's media.
void rebootIop() {
  SRBFilename image("iop/modules/");
  image += "IOPRP23.IMG";
  const char* name = image.getAsChar();
  ZCore::dprintf("Rebooting the IOP with image file %s\n", name);
  while (!sceSifRebootIop(name)) {
  }
  while (!sceSifSyncIop()) {
  }
  startRemoteCalls();
  sceSifLoadFileReset();
  sceCdInit(SCECdINIT);
  while (sceCdDiskReady(0) != SCECdComplete) {
  }
  if (sceCdGetDiskType() == SCECdPS2DVD) {
    ZCore::dprintf("DVD\n");
    sceCdMmode(SCECdDVD);
  } else {
    ZCore::dprintf("CD\n");
    sceCdMmode(SCECdCD);
  }
  sceFsReset();
}
#endif

#if !defined(ZRELEASE)
DebugMenuMenu* root() { return DebugMenu::instance()->get_pMenu(); }

// A line (or page) under the page titled `parent`, unless the parent is
// missing or a line of that text is anywhere in the menu already.
bool canAdd(const char* parent, const char* text, DebugMenuMenu** page) {
  DebugMenuMenu* r = root();
  *page = r ? r->findMenu(parent) : nullptr;
  return *page && !r->findItem(text);
}

void addPage(const char* parent, const char* title) {
  DebugMenuMenu* page = nullptr;
  if (!canAdd(parent, title, &page)) return;
  DebugMenuMenu* added = SRB_NEW DebugMenuMenu();
  added->set_MenuTitle(title);
  page->addItem(title, added);
}

void addReal(const char* parent, const char* text, float* value, float minVal, float maxVal, float step) {
  DebugMenuMenu* page = nullptr;
  if (canAdd(parent, text, &page)) page->addItem(text, value, minVal, maxVal, step);
}

void addInt(const char* parent, const char* text, int* value) {
  DebugMenuMenu* page = nullptr;
  if (canAdd(parent, text, &page)) page->addItem(text, value, 0, 0, 0);
}

void addSwitch(const char* parent, const char* text, bool* value) {
  DebugMenuMenu* page = nullptr;
  if (canAdd(parent, text, &page)) page->addItem(text, value);
}

// Integers the memory page binds that the memory manager keeps unsigned.
int s_totalAllocated = 0, s_totalAllocatedMax = 0, s_largestAllocation = 0, s_numberOfAllocations = 0;
#endif

}  // namespace

namespace quimblesstartup {

void readVersion(const char* bytes, size_t length, char text[kVersionTextSize]) {
  std::memset(text, 0, kVersionTextSize);
  std::memcpy(text, "VERSION = MMDDYYv", 17);
  const size_t room = kVersionTextSize - kVersionPrefix - 1;
  if (length > room) length = room;
  if (bytes && length) std::memcpy(text + kVersionPrefix, bytes, length);
  text[kVersionTextSize - 1] = '\0';
}

const char* versionText() { return s_versionText; }

void addDebugBindings() {
#if !defined(ZRELEASE)
  addPage("MAIN MENU", "MEMORY USAGE");
  addPage("MAIN MENU", "PROFILER");
  struct Slot {
    const char* text;
    int slot;
    bool fps;
  };
  const Slot kSlots[] = {
      {"FPS MAIN LOOP", 0, true},        {"MS  MAIN LOOP", 0, false},      {"(2)MS  NPC1 COL", 3, false},
      {"(3)MS  NPC REND", 6, false},     {"(4)MS  WORLD REND", 7, false},  {"(6)MS  IFSEGMENTVIS", 9, false},
      {"(8)MS  2D RENDER", 11, false},   {"(9)MS  PAR RENDER", 12, false}, {"(10)MS  DO RENDER", 13, false},
      {"(11)MS  HUD UPDATE", 14, false}, {"(12)MS  GAME EVOLVE", 15, false}, {"(13)MS  IFSEG SETUP", 16, false},
      {"(14)MS  CAM UPDATE", 17, false}, {"(16)MS  LVL EVOLVE", 19, false}, {"(17)MS  CAM GET VISI", 20, false},
      {"(18)MS  AI", 21, false},
  };
  for (const Slot& s : kSlots)
    addReal("PROFILER", s.text, s.fps ? &VexTimer[s.slot].TimerInFPS : &VexTimer[s.slot].TimerInms, 0.0f, 0.0f, 0.0f);
  s_totalAllocated = static_cast<int>(SRBMemory::m_TotalAllocatedMemory);
  s_totalAllocatedMax = static_cast<int>(SRBMemory::m_TotalAllocatedMemoryMax);
  s_largestAllocation = static_cast<int>(SRBMemory::m_LargestAllocation);
  s_numberOfAllocations = static_cast<int>(SRBMemory::m_NumberOfAllocations);
  addInt("MEMORY USAGE", "Total allocated space    ", &QuimblesApplication::s_heapAllocated);
  addInt("MEMORY USAGE", "Total allocated from sys ", &QuimblesApplication::s_heapFromSystem);
  addInt("MEMORY USAGE", "Total non-in-use space   ", &QuimblesApplication::s_heapFree);
  addInt("MEMORY USAGE", "# of non-in-use chuncks  ", &QuimblesApplication::s_heapFreeChunks);
  addInt("MEMORY USAGE", "Top most space           ", &QuimblesApplication::s_heapTopMost);
  addInt("MEMORY USAGE", "m_TotalAllocatedMemory   ", &s_totalAllocated);
  addInt("MEMORY USAGE", "m_TotalAllocatedMemoryMax", &s_totalAllocatedMax);
  addInt("MEMORY USAGE", "m_LargestAllocation      ", &s_largestAllocation);
  addInt("MEMORY USAGE", "m_NumberOfAllocations    ", &s_numberOfAllocations);
  addSwitch("MEMORY USAGE", "show total", &show_total_allocated_memory);
  addReal("OPTIONS", "Gravity", &QuimblesGravityValue, -2.0f, 10.0f, 0.01f);
  addReal("OPTIONS", "Jump Velocity", &QuimblesInitialJumpVelocity, -20.0f, 20.0f, 0.1f);
  addSwitch("OPTIONS", "Show Bounding Volumes", &g_showEntityBoundingVolume);
  addSwitch("OPTIONS", "show debug in loading", &show_debug_info_over_loading_image);
  addReal("OPTIONS", "Ball Elastity", &test_elastity_ball_value, 0.0f, 100.0f, 1.0f);
  addReal("OPTIONS", "Ball Friction", &test_friction_ball_value, 0.0f, 1.0f, 0.005f);
  addSwitch("OPTIONS", "Entity Volume Rendering", &bEntityBoundingVolumeRenderOn);
  addSwitch("OPTIONS", "Main Volume Rendering", &bMainBoundingVolumeRenderOn);
  addPage("MAIN MENU", "FPS MENU");
  addReal("FPS MENU", "FPS", &tps, 0.0f, 0.0f, 0.0f);
#endif
}

void loadVersion() {
#if !defined(ZRELEASE)
  SRBFilename name("date.inf");
  char bytes[kVersionTextSize] = {};
  size_t length = 0;
  const int fd = sceOpen(name.getAsChar(), SCE_RDONLY);
  if (fd >= 0) {
    const int n = sceRead(fd, bytes, static_cast<int>(sizeof bytes));
    if (n > 0) length = static_cast<size_t>(n);
    sceClose(fd);
  }
  // The file laid over the placeholder: what it does not cover stays.
  readVersion(bytes, length, s_versionText);
  addPage("MAIN MENU", s_versionText);
#endif
}

}  // namespace quimblesstartup

bool QuimblesApplication::initOperatingSystem(EnumTarget) {
  ChangeThreadPriority(GetThreadId(), kMainThreadPriority);
  startRemoteCalls();
#if defined(ZRELEASE)
  sceCdInit(SCECdINIT);
  rebootIop();
#else
  if (!tryLoadIopModule("iop/modules/eat6MB.irx", "eat6MB")) return false;
  sceSifLoadFileReset();
  sceFsReset();
#endif
  BASE_InitBase();
  RWWrapper::instance();
  SorbelCameraManager::instance();
  QuimblesLoadingScreen* loading = QuimblesLoadingScreen::instance();
#if defined(QUIMBLES_VARIANT_LATE2) || defined(QUIMBLES_VARIANT_EARLY)
  loading->Start();
#else
  loading->Start(true);
#endif
#if defined(QUIMBLES_OLDER)
  // The older builds hold the dictionaries' sub-base in memory through the
  // start-up; startUp lets it go once the HUD is made.
  BASE_LoadBaseToMemory(3);
#endif
  loading->set_DebugingText("First game frame rendering... Now loading... ");
  GameTextBase::set_curLanguage(0);
  GameTextBase::instance();
  test_AddMenuText();
  sceSifInitRpc(0);
  if (!tryLoadIopModule("iop/modules/sio2man.irx", "sio2man")) return false;
  ZSizedString<24> directory("BA");
  directory += ZSizedString<16>(kProductCode);
  char title[sizeof kCardTitle];
  std::memcpy(title, kCardTitle, sizeof kCardTitle);
  SRBMemcard::instance()->setGameTitleInformation(directory.getAsChar(), title);
  QuimblesApplicationSettings::instance();
  ZInputManager::instance();
  quimblesstartup::addDebugBindings();
  quimblesstartup::loadVersion();
  return true;
}
