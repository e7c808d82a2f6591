// ZDebugPrintf: channelled debug output.
//
// channel_printf formats a message for one of 200 numbered channels and
// routes it. Each channel may have a name (debug_names, shown in the line's
// prefix "<name> ") and an enable flag (debug_channel_enabled). Without a
// router (ZDebugPrintf::instance() null) every line goes to the console as
// "<name> text", whatever the flag; a channel without a name shows "(null)".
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
};

class ZDebugPrintf {
 public:
  // The newest router becomes the instance; destroying it clears the
  // instance again.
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

 private:
  ZDebugOutput* channelOutput(int channel);

  ZArray<ZDebugOutput*> m_channelOutputs;
  ZDebugOutput* m_pConsoleOutput;
  ZDebugOutput* m_pAllChannelOutput;

  static ZDebugPrintf* m_pInstance;
};
