/*
 * Formats each message once into stack buffers, then offers the same prefix and text to the
 * console, the channel's own output and the all-channel output, in that order. Channel names and
 * flags sit in global tables, so they can be registered before a router exists and outlast it;
 * output pointers belong to one router.
 */
#include "ZDebugPrintf.h"

#include <cstdarg>
#include <cstdio>

#include "ZCore.h"

char* debug_names[ZDebugChannels::kNumChannels];
unsigned char debug_channel_enabled[ZDebugChannels::kNumChannels];

ZDebugPrintf* ZDebugPrintf::m_pInstance = nullptr;
ZDebugPrintf::StartHook ZDebugPrintf::s_startHook = nullptr;

namespace {

bool validChannel(int channel) { return channel >= 0 && channel < ZDebugChannels::kNumChannels; }

const char* channelName(int channel) {
  const char* name = validChannel(channel) ? debug_names[channel] : nullptr;
  return name ? name : "(null)";
}

void writeMessage(ZDebugOutput* output, const char* prefix, const char* text) {
  output->write(prefix, false);
  output->write(text, true);
}

}  // namespace

ZDebugOutput::~ZDebugOutput() {}

void ZDebugOutput::flush() {}

ZDebugPrintf::ZDebugPrintf() : m_pConsoleOutput(nullptr), m_pAllChannelOutput(nullptr) {
  // A refused router is still constructed, but m_pInstance stays as it was, so channel_printf does
  // not use this one.
  if (s_startHook && !s_startHook(*this)) return;
  m_pInstance = this;
}

ZDebugPrintf::~ZDebugPrintf() {
  // The test keeps an older router's destruction from clearing a newer instance; an older router
  // is not reinstated.
  if (m_pInstance == this) m_pInstance = nullptr;
}

void ZDebugPrintf::registerChannel(int channel, char* name, bool enabled) {
  if (!validChannel(channel)) return;
  debug_names[channel] = name;
  debug_channel_enabled[channel] = enabled ? 1 : 0;
}

#if defined(QUIMBLES_OLDER)
bool ZDebugPrintf::isChannelEnabled(int channel) {
  return validChannel(channel) && debug_channel_enabled[channel] != 0;
}
#endif

void ZDebugPrintf::setChannelOutput(int channel, ZDebugOutput* output) {
  if (!validChannel(channel)) return;
  // Grows just far enough: with size 3 and channel 5 it adds 3, making index 5 valid.
  if (channel >= m_channelOutputs.size()) m_channelOutputs.add(channel + 1 - m_channelOutputs.size());
  m_channelOutputs[channel] = output;
}

ZDebugOutput* ZDebugPrintf::channelOutput(int channel) {
  if (!validChannel(channel) || channel >= m_channelOutputs.size()) return nullptr;
  return m_channelOutputs[channel];
}

void ZDebugPrintf::channel_printf(int channel, const char* format, ...) {
  if (!format) return;

  char text[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);

  const char* name = channelName(channel);
  char prefix[256];
  // Names over 252 characters lose the closing "> " here, though the printf fallback below shows
  // them whole.
  std::snprintf(prefix, sizeof prefix, "<%s> ", name);

  ZDebugPrintf* router = m_pInstance;
  if (!router) {
    ZCore::debugWrite(prefix);
    ZCore::debugWrite(text);
    return;
  }

  if (validChannel(channel) && debug_channel_enabled[channel]) {
    if (router->m_pConsoleOutput)
      writeMessage(router->m_pConsoleOutput, prefix, text);
    else
      std::printf("<%s> %s", name, text);
  }
  // An output installed in several roles receives the message once for each.
  if (ZDebugOutput* own = router->channelOutput(channel)) writeMessage(own, prefix, text);
  if (router->m_pAllChannelOutput) writeMessage(router->m_pAllChannelOutput, prefix, text);
}
