// ZDebugPrintf: channelled debug output.
//
// channel_printf formats a message for one of 200 numbered channels and
// routes it. Each channel may have a name (debug_names, shown in the line's
// prefix "<name> ") and an enable flag (debug_channel_enabled). Without a
// router (ZDebugPrintf::instance() null) every line goes through the core
// debug print (ZCore::debugWrite: the console, or the platform's debug
// output) as "<name> text", whatever the flag; a channel without a name
// shows "(null)".
// With a router:
//   - an enabled channel's text goes to the console output, or to the
//     console when there is none;
//   - every channel's text goes to that channel's own output, if it has one;
//   - every channel's text goes to the all-channel output, if there is one.
// An output receives each message as two writes: the prefix (endOfMessage
// false), then the text (endOfMessage true).
//
// The message is cut at 4095 characters and the prefix at 255; nothing is
// written past either buffer. A channel number outside 0..199 is treated as
// a channel with no name, not enabled and with no output of its own.
//
// The router does not own its outputs. One thread at a time.
#pragma once

#include "ZArray.h"

namespace ZDebugChannels {
constexpr int kNumChannels = 200;
}

// Name of each channel, or null; the pointed-to texts belong to whoever set
// them.
extern char* debug_names[ZDebugChannels::kNumChannels];
// Per channel: non-zero when the channel's text is passed to the console
// output.
extern unsigned char debug_channel_enabled[ZDebugChannels::kNumChannels];

// A destination of channelled text.
class ZDebugOutput {
 public:
  virtual ~ZDebugOutput();
  // Pushes out anything the output holds back; nothing by default.
  virtual void flush();
  // Receives one piece of a message; endOfMessage is true for its last one.
  virtual void write(const char* text, bool endOfMessage) = 0;
  // Whether the output shows what it receives now; true by default.
  virtual bool isActive() { return true; }
};

class ZDebugPrintf {
 public:
  // The newest router becomes the instance (unless the platform's start
  // step below says otherwise); destroying it clears the instance again.
  ZDebugPrintf();
  ~ZDebugPrintf();
  ZDebugPrintf(const ZDebugPrintf&) = delete;
  ZDebugPrintf& operator=(const ZDebugPrintf&) = delete;

  static ZDebugPrintf* instance() { return m_pInstance; }

  // Names a channel and sets its enable flag (name may be null; it is kept
  // as given, not copied). Channels outside 0..199 are ignored.
  static void registerChannel(int channel, char* name, bool enabled);

  // Formats and routes one message (see above). A null format does nothing.
  static void channel_printf(int channel, const char* format, ...)
      __attribute__((format(printf, 2, 3)));

  // Outputs; null removes one. Channels outside 0..199 are ignored.
  void setChannelOutput(int channel, ZDebugOutput* output);
  void setConsoleOutput(ZDebugOutput* output) { m_pConsoleOutput = output; }
  void setAllChannelOutput(ZDebugOutput* output) { m_pAllChannelOutput = output; }

  // ---- Windows build (defined in the pc library, zcorepc; see ZCorePC.h) ----
  // There the router is a singleton: making a second one fails the
  // assertion "!m_pInstance"; the first one reads every registered channel's
  // switch from the settings group "debug_channel" (default on) and adds the
  // "Debug Channel Menu" to the debug menu manager.
  static constexpr int MAX_CHANNELS = ZDebugChannels::kNumChannels;
  // Registers the next channel under a name (kept, not copied), switched on;
  // returns its number. Asserts "numChannels<MAX_CHANNELS" and
  // "pChannelName"; answered Ignore, returns -1.
  static int register_debug_channel(const char* pChannelName);
  // The router, made on first call (the Windows build's instance()).
  static ZDebugPrintf* createInstance();
  // Sets a channel's switch and stores it at once in "debug_channel" under
  // the channel's name ("1" or "0"). Asserts "eChannel >= 0 && eChannel <
  // getNumberOfChannels()".
  static void setChannelEnabled(int eChannel, bool bEnabled);
  // Whether the channel's switch is on. The older builds (QUIMBLES_OLDER)
  // have this one in the console library too: there it reads the channel's
  // flag byte in debug_channel_enabled, and a channel outside 0..199 is off.
  static bool isChannelEnabled(int eChannel);
  static int getNumberOfChannels();
  static const char* getChannelName(int eChannel);
  // The distinct outputs, in the order console output, all-channel output,
  // then each channel's output by channel number, nulls and repeats left
  // out; getLog asserts "n >= 0 && n < aLogs.size()" (null when ignored).
  int getNumberOfLogs();
  ZDebugOutput* getLog(int n);
  // The same over the outputs that are active.
  int getNumberOfActiveLogs();
  ZDebugOutput* getActiveLog(int n);

  // Called once before main by the Windows build (ZCorePC.cpp): installs the
  // Windows start step below and registers the start-up channels.
  static void installWindowsForm();

  // Platform seam: a step every new router runs first; it answers whether
  // the router becomes the instance. Installed once before main by the
  // Windows build; null on the console (every new router becomes it).
  using StartHook = bool (*)(ZDebugPrintf& router);
  static void setStartHook(StartHook hook) { s_startHook = hook; }

 private:
  // The Windows build's start step (singleton check, stored switches,
  // channel menu); a second router does not become the instance.
  static bool startWindows(ZDebugPrintf& router);
  ZDebugOutput* channelOutput(int channel);

  ZArray<ZDebugOutput*> m_channelOutputs;
  ZDebugOutput* m_pConsoleOutput;
  ZDebugOutput* m_pAllChannelOutput;

  static ZDebugPrintf* m_pInstance;
  static StartHook s_startHook;
};
