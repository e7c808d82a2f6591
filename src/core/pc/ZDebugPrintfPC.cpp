// The Windows form of ZDebugPrintf: the channel registry filled before main,
// the switches kept in the settings group "debug_channel", the channel menu,
// and the enumeration of the output objects.
#include <cstring>

#include "SRBMemory.h"
#include "ZCorePC.h"
#include "ZDebugMenuManager.h"
#include "ZDebugPrintf.h"
#include "ZRegistry.h"

namespace {

// Channels registered so far; a channel's number is its registration index.
// Constant-initialised, so registrations before main find it ready.
int numChannels = 0;

const char* const kSettingsGroup = "debug_channel";

const char* const kStartupChannels[ZDebugChannels::NUM_STARTUP_CHANNELS] = {
    "WARNING", "HEAP_MANAGER", "ZRENDERER", "ZFILE_SYSTEM", "GURNT", "WOLB", "WINDOWS", "TXTR",
};

// The "Debug Channel Menu": one line per channel; left switches it off,
// right switches it on.
void channelMenu() {
  ZDebugMenuManager::beginMenu();
  ZDebugMenuManager::print("*********   Debug Channel Menu   ********\n\n");
  for (int i = 0; i < numChannels; ++i) {
    ZDebugMenuManager::print(" #%2d : %14s = %s \n", i, ZDebugPrintf::getChannelName(i),
                             ZDebugPrintf::isChannelEnabled(i) ? "On" : "Off");
    if (ZDebugMenuManager::isLeftPressed()) ZDebugPrintf::setChannelEnabled(i, false);
    if (ZDebugMenuManager::isRightPressed()) ZDebugPrintf::setChannelEnabled(i, true);
  }
  ZDebugMenuManager::endMenu();
}

bool validChannel(int eChannel) { return eChannel >= 0 && eChannel < numChannels; }

// Adds output to aLogs unless it is null or already there.
void gather(ZArray<ZDebugOutput*>& aLogs, ZDebugOutput* output, bool activeOnly) {
  if (!output) return;
  if (activeOnly && !output->isActive()) return;
  for (int i = 0; i < aLogs.size(); ++i) {
    if (aLogs[i] == output) return;
  }
  aLogs.addItem(output);
}

// The distinct outputs: console, all-channel, then each channel's.
void collectLogs(ZArray<ZDebugOutput*>& aLogs, ZDebugOutput* console, ZDebugOutput* allChannels,
                 ZArray<ZDebugOutput*>& channels, bool activeOnly) {
  gather(aLogs, console, activeOnly);
  gather(aLogs, allChannels, activeOnly);
  for (int i = 0; i < channels.size(); ++i) gather(aLogs, channels[i], activeOnly);
}

}  // namespace

void ZDebugPrintf::installWindowsForm() {
  setStartHook(startWindows);
  for (int i = 0; i < ZDebugChannels::NUM_STARTUP_CHANNELS; ++i) register_debug_channel(kStartupChannels[i]);
}

int ZDebugPrintf::register_debug_channel(const char* pChannelName) {
  ZASSERT(numChannels<MAX_CHANNELS, "ZDebugPrintf::register_debug_channel - numChannels exceeded MAX_CHANNELS");
  ZASSERT(pChannelName);
  if (numChannels >= MAX_CHANNELS || !pChannelName) return -1;
  // The console tables keep names as char*; the name is never written through.
  debug_names[numChannels] = const_cast<char*>(pChannelName);
  debug_channel_enabled[numChannels] = 1;
  return numChannels++;
}

bool ZDebugPrintf::startWindows(ZDebugPrintf& router) {
  ZASSERT(!m_pInstance, "ZDebugPrintf::ZDebugPrintf() is a singleton; tried to construct 2nd object");
  // A second router (the assertion answered Ignore) stays a bystander: the
  // first one keeps being the instance.
  if (m_pInstance) return false;
  if (router.m_channelOutputs.size() < MAX_CHANNELS) router.m_channelOutputs.add(MAX_CHANNELS - router.m_channelOutputs.size());
  ZRegistry settings(kSettingsGroup);
  for (int i = 0; i < numChannels; ++i) setChannelEnabled(i, settings.getBool(debug_names[i], true));
  // A router made again later (after the first was deleted) finds the menu
  // still registered and keeps it.
  const ZDebugMenuFunc menu(channelMenu);
  if (!ZDebugMenuManager::findMenuInfo(menu)) ZDebugMenuManager::addMenu(menu, "Debug Channel Menu");
  return true;
}

ZDebugPrintf* ZDebugPrintf::createInstance() {
  if (!m_pInstance) {
    SRB_NEW ZDebugPrintf;
    ZASSERT(m_pInstance);
  }
  return m_pInstance;
}

void ZDebugPrintf::setChannelEnabled(int eChannel, bool bEnabled) {
  ZASSERT(eChannel >= 0 && eChannel < getNumberOfChannels());
  if (!validChannel(eChannel)) return;
  debug_channel_enabled[eChannel] = bEnabled ? 1 : 0;
  ZRegistry(kSettingsGroup).setBool(debug_names[eChannel], bEnabled);
}

bool ZDebugPrintf::isChannelEnabled(int eChannel) {
  return validChannel(eChannel) && debug_channel_enabled[eChannel] != 0;
}

int ZDebugPrintf::getNumberOfChannels() { return numChannels; }

const char* ZDebugPrintf::getChannelName(int eChannel) {
  return validChannel(eChannel) ? debug_names[eChannel] : nullptr;
}

int ZDebugPrintf::getNumberOfLogs() {
  ZArray<ZDebugOutput*> aLogs;
  collectLogs(aLogs, m_pConsoleOutput, m_pAllChannelOutput, m_channelOutputs, false);
  return aLogs.size();
}

ZDebugOutput* ZDebugPrintf::getLog(int n) {
  ZArray<ZDebugOutput*> aLogs;
  collectLogs(aLogs, m_pConsoleOutput, m_pAllChannelOutput, m_channelOutputs, false);
  ZASSERT(n >= 0 && n < aLogs.size());
  return n >= 0 && n < aLogs.size() ? aLogs[n] : nullptr;
}

int ZDebugPrintf::getNumberOfActiveLogs() {
  ZArray<ZDebugOutput*> aLogs;
  collectLogs(aLogs, m_pConsoleOutput, m_pAllChannelOutput, m_channelOutputs, true);
  return aLogs.size();
}

ZDebugOutput* ZDebugPrintf::getActiveLog(int n) {
  ZArray<ZDebugOutput*> aLogs;
  collectLogs(aLogs, m_pConsoleOutput, m_pAllChannelOutput, m_channelOutputs, true);
  ZASSERT(n >= 0 && n < aLogs.size());
  return n >= 0 && n < aLogs.size() ? aLogs[n] : nullptr;
}
