// The console start-up (QuimblesApplication::initOperatingSystem): the
// console calls in their order, development and release; the debug menu's
// start-up pages in their order, a second pass adding nothing; the version
// text from "date.inf"; the program's statics before the entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../gamesound/SoundLevelFixture.h"
#include "Base.h"
#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "FEMenuItem.h"
#include "GameTextBase.h"
#include "HostTrace.h"
#include "QuimblesApplication.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesStartUp.h"
#include "SRBMemcard.h"
#include "SRBMemory.h"
#include "StaticHeap.h"
#include "ZAudioIOP.h"
#include "eecd.h"
#include "eesif.h"
#include "support/LevelHarness.h"

namespace {

class ApplicationStartUp : public testing::Test {
 protected:
  void SetUp() override {
    soundtest::prepareLevelSound();
    ASSERT_TRUE(m_demo.available()) << m_demo.why();
  }
  void TearDown() override {
    eeSifScriptRebootRefusals(0);
    eeSifScriptSyncPolls(0);
    eeCdResetForTest();
    GameTextBase::destroyInstanceForTest();
    m_harness.reset();
    BASE_CloseForTest();
    ZCore::setPlatform(nullptr);
  }
  // initOperatingSystem over the demo data (a fresh layer); the console
  // calls it made, the ones start-up names, in order, with the lines it
  // printed among them ("print: ...").
  std::vector<std::string> startUp() {
    m_harness = std::make_unique<harness::LevelHarness>(harness::demoOptions(m_demo));
    soundtest::CoreCapture::text().clear();
    host::traceEnable(true);
    host::traceClear();
    testing::internal::CaptureStdout();
    m_result = m_app.initOperatingSystem(kTargetConsole);
    testing::internal::GetCapturedStdout();
    const std::vector<std::string> trace = host::traceLines();
    host::traceEnable(false);
    static const char* const kCalls[] = {"ChangeThreadPriority(", "sceSifInitRpc(", "sceSifInitIopHeap(",
                                         "sceSifLoadModule(", "sceSifLoadFileReset(", "sceFsReset(",
                                         "sceSifRebootIop(", "sceSifSyncIop(", "sceCdInit(", "sceCdDiskReady(",
                                         "sceCdGetDiskType(", "sceCdMmode("};
    std::vector<std::string> out;
    for (const std::string& line : trace) {
      for (const char* call : kCalls)
        if (line.rfind(call, 0) == 0) out.push_back(line);
      if (line.rfind("sceOpen(", 0) == 0 && line.find("date.inf") != std::string::npos) out.push_back(line);
    }
    return out;
  }
  static DebugMenuMenu* page(const char* title) { return DebugMenu::instance()->get_pMenu()->findMenu(title); }
  static std::vector<std::string> lines(DebugMenuMenu* menu) {
    std::vector<std::string> out;
    for (int i = 0; menu && i < menu->get_NumItems(); ++i) out.push_back(menu->get_Item(i)->get_pDescription());
    return out;
  }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_harness;
  QuimblesApplication m_app;
  bool m_result = false;
};

#if !defined(ZRELEASE)

// Development: priority 64; the remote calls and the IOP heap; the memory
// module; the loader and file-system resets; (the data base, the layer,
// the cameras, the loading screen, the texts, the camera pages); the remote
// calls again and the pad driver module; the card's identity (the card
// service, made then, starts its modules), the settings, the input manager
// (the pad module); the version file.
TEST_F(ApplicationStartUp, TheConsoleCallsInTheirOrder) {
  const std::vector<std::string> calls = startUp();
  EXPECT_TRUE(m_result);
  const std::vector<std::string> kExpected = {
      "ChangeThreadPriority(1, 64)",
      "sceSifInitRpc(0)",
      "sceSifInitIopHeap()",
      "sceSifLoadModule(host0:iop/modules/eat6MB.irx, 0)",
      "sceSifLoadFileReset()",
      "sceFsReset()",
      "sceSifInitRpc(0)",
      "sceSifLoadModule(host0:iop/modules/sio2man.irx, 0)",
      // The memory-card service, made for its identity, starts its modules.
      "sceSifInitRpc(0)",
      "sceSifLoadModule(host0:iop/modules/mcman.irx, 0)",
      "sceSifLoadModule(host0:iop/modules/mcserv.irx, 0)",
      // The input manager starts the pad module.
      "sceSifInitRpc(0)",
      "sceSifLoadModule(host0:iop/modules/padman.irx, 0)",
      "sceOpen(\"host0:date.inf\", 1)",
  };
  EXPECT_EQ(calls, kExpected);
  EXPECT_STREQ(quimblesstartup::versionText(), "VERSION = 121926a");
}

// The debug menu's start-up pages and lines in their order; a second pass
// adds nothing.
TEST_F(ApplicationStartUp, TheDebugPagesInTheirOrderAndASecondPassAddsNothing) {
  startUp();
  ASSERT_TRUE(m_result);
  const std::vector<std::string> kProfiler = {
      "FPS MAIN LOOP",       "MS  MAIN LOOP",       "(2)MS  NPC1 COL",     "(3)MS  NPC REND",     "(4)MS  WORLD REND",
      "(6)MS  IFSEGMENTVIS", "(8)MS  2D RENDER",    "(9)MS  PAR RENDER",   "(10)MS  DO RENDER",   "(11)MS  HUD UPDATE",
      "(12)MS  GAME EVOLVE", "(13)MS  IFSEG SETUP", "(14)MS  CAM UPDATE",  "(16)MS  LVL EVOLVE",  "(17)MS  CAM GET VISI",
      "(18)MS  AI",
  };
  const std::vector<std::string> kMemory = {
      "Total allocated space    ", "Total allocated from sys ", "Total non-in-use space   ",
      "# of non-in-use chuncks  ", "Top most space           ", "m_TotalAllocatedMemory   ",
      "m_TotalAllocatedMemoryMax", "m_LargestAllocation      ", "m_NumberOfAllocations    ",
      "show total",
  };
  const std::vector<std::string> kFps = {"FPS"};
  EXPECT_EQ(lines(page("PROFILER")), kProfiler);
  EXPECT_EQ(lines(page("MEMORY USAGE")), kMemory);
  EXPECT_EQ(lines(page("FPS MENU")), kFps);
  // The options' lines come after whatever the menu's own "OPTIONS" held.
  const std::vector<std::string> options = lines(page("OPTIONS"));
  const std::vector<std::string> kOptions = {"Gravity",       "Jump Velocity",           "Show Bounding Volumes",
                                             "show debug in loading", "Ball Elastity", "Ball Friction",
                                             "Entity Volume Rendering", "Main Volume Rendering"};
  ASSERT_GE(options.size(), kOptions.size());
  EXPECT_EQ(std::vector<std::string>(options.end() - static_cast<long>(kOptions.size()), options.end()), kOptions);
  // Under the root, in order: the two pages, then the FPS page, then the
  // version's empty page.
  const std::vector<std::string> root = lines(DebugMenu::instance()->get_pMenu());
  auto at = [&](const std::string& text) { return std::find(root.begin(), root.end(), text) - root.begin(); };
  EXPECT_LT(at("MEMORY USAGE"), at("PROFILER"));
  EXPECT_LT(at("PROFILER"), at("FPS MENU"));
  EXPECT_LT(at("FPS MENU"), at("VERSION = 121926a"));
  EXPECT_LT(at("VERSION = 121926a"), static_cast<long>(root.size()));
  EXPECT_EQ(page("VERSION = 121926a")->get_NumItems(), 0);
  // A second pass: nothing more anywhere.
  const size_t before = root.size() + lines(page("PROFILER")).size() + lines(page("MEMORY USAGE")).size() +
                        lines(page("OPTIONS")).size() + lines(page("FPS MENU")).size();
  quimblesstartup::addDebugBindings();
  const size_t after = lines(DebugMenu::instance()->get_pMenu()).size() + lines(page("PROFILER")).size() +
                       lines(page("MEMORY USAGE")).size() + lines(page("OPTIONS")).size() +
                       lines(page("FPS MENU")).size();
  EXPECT_EQ(after, before);
}

#else

// Release: priority 64; the remote calls and the heap; the disc library;
// the IOP rebooted with its image (refused twice here), its sync polled
// (three polls "not yet"); the services again, the loader reset, the disc
// library again, the drive polled until ready, its type (a DVD: mode 2);
// the file system reset; no memory module and no version file.
TEST_F(ApplicationStartUp, TheReleaseConsoleCallsInTheirOrder) {
  struct Case {
    const char* what;
    int diskType;
    const char* printed;
    const char* mode;
  };
  const Case kCases[] = {{"a DVD", SCECdPS2DVD, "DVD\n", "sceCdMmode(2)"},
                         {"a CD", SCECdPS2CD, "CD\n", "sceCdMmode(1)"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    eeSifScriptRebootRefusals(2);
    eeSifScriptSyncPolls(3);
    eeCdSetDiskType(c.diskType);
    const std::vector<std::string> calls = startUp();
    EXPECT_TRUE(m_result);
    const std::string image = "cdrom0:\\IOP\\MODULES\\IOPRP23.IMG;1";
    const std::vector<std::string> kExpected = {
        "ChangeThreadPriority(1, 64)",
        "sceSifInitRpc(0)",
        "sceSifInitIopHeap()",
        "sceCdInit(0)",
        "sceSifRebootIop(" + image + ")",
        "sceSifRebootIop(" + image + ")",
        "sceSifRebootIop(" + image + ")",
        "sceSifSyncIop()",
        "sceSifSyncIop()",
        "sceSifSyncIop()",
        "sceSifSyncIop()",
        "sceSifInitRpc(0)",
        "sceSifInitIopHeap()",
        "sceSifLoadFileReset()",
        "sceCdInit(0)",
        "sceCdDiskReady(0)",
        "sceCdGetDiskType()",
        c.mode,
        "sceFsReset()",
        "sceSifInitRpc(0)",
        "sceSifLoadModule(cdrom0:\\IOP\\MODULES\\SIO2MAN.IRX;1, 0)",
    };
    std::vector<std::string> expected = kExpected;
    // The memory-card service and the input manager, made by the first
    // start-up (they are never destroyed), start their modules then only.
    if (&c == &kCases[0])
      expected.insert(expected.end(), {"sceSifInitRpc(0)", "sceSifLoadModule(cdrom0:\\IOP\\MODULES\\MCMAN.IRX;1, 0)",
                                       "sceSifLoadModule(cdrom0:\\IOP\\MODULES\\MCSERV.IRX;1, 0)", "sceSifInitRpc(0)",
                                       "sceSifLoadModule(cdrom0:\\IOP\\MODULES\\PADMAN.IRX;1, 0)"});
    EXPECT_EQ(calls, expected);
    const std::string& text = soundtest::CoreCapture::text();
    EXPECT_NE(text.find("Rebooting the IOP with image file " + image + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(c.printed), std::string::npos) << text;
    // No version, no start-up pages.
    EXPECT_EQ(page("PROFILER"), nullptr);
    EXPECT_STREQ(quimblesstartup::versionText(), "VERSION = MMDDYYv");
    GameTextBase::destroyInstanceForTest();
    m_harness.reset();
    BASE_CloseForTest();
  }
}

#endif

// The version text: "date.inf" laid over the placeholder, at most 21 bytes
// of it, the text kept terminated; a shorter file leaves the placeholder's
// tail.
TEST(VersionText, TheDateFileOverThePlaceholder) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* text;
  };
  const Case kCases[] = {
      {"seven bytes", "121926a", "VERSION = 121926a"},
      {"three bytes", "052", "VERSION = 052DYYv"},
      {"forty bytes", "0123456789abcdefghijklmnopqrstuvwxyzABCD", "VERSION = 0123456789abcdefghijk"},
      {"none", "", "VERSION = MMDDYYv"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    char text[quimblesstartup::kVersionTextSize];
    std::memset(text, 'x', sizeof text);
    quimblesstartup::readVersion(c.bytes.data(), c.bytes.size(), text);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(text[sizeof text - 1], '\0');
  }
}

// The program's statics as the entry finds them: the hand-over record at
// level 1 following "torvo" with camera collision on and no end; the
// front end's colours; the cycle's globals.
// The program's statics as the entry finds them: the hand-over record, the
// menu colours and the cycle's globals at their first values, the audio
// status read through the buffer's own address (no uncached alias on the
// host), and nothing taken from the static heap, which only the in-game
// loop switches on.
TEST(ProgramStatics, TheHandOverRecordAndTheColoursStartAsTheGameHasThem) {
  EXPECT_EQ(ZAudio::g_voiceStat, ZAudio::_g_voiceStatBuffer);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(ZAudio::g_voiceStat) % 64, 0u);
  EXPECT_FALSE(SRBMemory::m_bUseStatic);
  EXPECT_EQ(SRBMemory::m_Static.blocksInUse(), 0u);
  EXPECT_EQ(menu_item_selected_color.x, 255.0f);
  EXPECT_EQ(menu_item_selected_color.y, 133.0f);
  EXPECT_EQ(menu_item_selected_color.z, 2.0f);
  EXPECT_EQ(menu_item_regular_color.x, 40.0f);
  EXPECT_EQ(menu_item_regular_color.y, 109.0f);
  EXPECT_EQ(menu_item_regular_color.z, 191.0f);
  QuimblesFE_GameInterface record;
  EXPECT_EQ(record.getLevelToLoad(), 1);
  EXPECT_STREQ(record.getCharacterToFollow().getAsChar(), "torvo");
  EXPECT_TRUE(record.getCameraCollisionFlag());
  EXPECT_EQ(record.getEndGameType(), eEndGameNone);
  EXPECT_EQ(gCurrentMacroLevel, -1);
  EXPECT_EQ(gPreviousLevel, 0);
  EXPECT_EQ(go_to_credits_flag, 0);
}

}  // namespace
