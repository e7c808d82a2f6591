// The byte language of hud_fuzz: a list of operations, each an opcode byte
// and its arguments, as the AI and the loaders give them to the HUD, the
// loading screen and the fader, and as the game runs the pause menu. Shared by the target and its seed writer.
//
//   text:  u16 length (little-endian), then that many bytes (any bytes; the
//          text ends at its first zero byte, or at its length)
//   s16:   little-endian; floats are s16 / 8 (seconds, progress, steps)
//   u8:    one byte (indices, modes, kinds, flags are taken from it as
//          signed or unsigned as each operation says)
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hudfuzz {

enum Op : uint8_t {
  kSpeechText = 0,    // text: addText, then Show(true)
  kSpeechClose,       // Show(false)
  kSpeechClear,       // Clear
  kSpeechButtons,     // u8: 0 scroll, 1 stop, 2 hide, 3 is_ButtonPushed
  kCounter,           // u8 which (0 coins 1 lives 2 canisters 3 mice), s16 count
  kBestMice,          // s16 scares, s16 seconds
  kGameMode,          // u8 as int8 mode
  kAward,             // u8 as int8 kind
  kAlarm,             // u8 flag
  kPlateSign,         // u8 as int8 plate index, u8 as int8 side
  kButtonShow,        // u8 as int8 button index, u8 flag
  kTimerShow,         // u8 flag
  kTimerSeconds,      // s16 seconds
  kHint,              // u8 flag
  kShow,              // u8 flag
  kFrame,             // u8: 0 update, 1 updatePause, then Render in a 2-D pass and the show
  kReset,             // Reset and ResetValues
  kHeld,              // u8: 0 none, else one of the demo package's models
  kLevel,             // u8 as int8: the level to load
  kTick,              // s16 milliseconds of the clock (below 0: none), then tick and pads
  kLoadStart,         // u8 flag: Start(show_text)
  kLoadReport,        // text
  kLoadProgress,      // s16 progress
  kLoadPicture,       // u8 as int8 picture index
  kLoadFinish,        // Finish
  kLoadText,          // text: set_LoadingText
  kFade,              // s16 step
  kFaderFrame,        // update, Render in a 2-D pass
  kFaderStyle,        // u8 as int8 style, u8 as int8 depth mode
  kFaderReset,        // reset
  kPad,               // u8 buttons low, u8 buttons high, u8 stick y
  kOverlay,           // u8 flag: the overlay's m_active
  kPauseMenu,         // u8: 0 pause (the menu made on first use, then Reset), 1 a paused frame
                      // (evolve, updatePause, HUD and menu drawn), 2 the menu drawn alone
  kPauseValues,       // s16 Screams, s16 Scares, s16 Canisters: the AI's HUD values
  kNumOps
};

inline void put16(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xff));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}
inline void putText(std::vector<uint8_t>& out, const std::string& text) {
  put16(out, static_cast<int>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

}  // namespace hudfuzz
