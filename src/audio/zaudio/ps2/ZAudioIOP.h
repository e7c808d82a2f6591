// The link to the audio module on the IOP: the module's server, the two
// command buffers that every library operation appends its records to, the
// status block that comes back with each batch, and the library's transfer
// of EE memory into IOP memory.
//
// Records are fixed-layout, little-endian and a multiple of 4 bytes; they
// are packed back to back into the current 2,048-byte buffer. Once a frame
// the frame step (SndInterface::update) ends the batch with the marker 51,
// sends it padded to 16 bytes by one no-wait call (function 50) and makes
// the other buffer current, so a buffer is never written while its call may
// still be reading it. At most one batch is in flight; the status block is
// read only after it has been answered.
//
// Main thread only. File-scope state: one link for the program.
#pragma once
#include <cstdint>

#include "eesif.h"

namespace ZAudio {

class ZAudio_Base;

constexpr unsigned int ZAUDIO_SERVER_ID = 0x12346;
constexpr unsigned int ZAUDIO_INIT_FUNCTION = 12;
constexpr unsigned int ZAUDIO_BATCH_FUNCTION = 50;
constexpr uint32_t ZAUDIO_END_MARKER = 51;
constexpr int ZAUDIO_RPC_ARG_BUFFER_SIZE = 2048;
constexpr int ZAUDIO_BATCH_ALIGNMENT = 16;
constexpr int ZAUDIO_STATUS_BLOCK_BYTES = 352;
constexpr int ZAUDIO_STATUS_DATA_BYTES = 340;
constexpr int ZAUDIO_STATUS_AREA_BYTES = 384;
constexpr uint32_t ZAUDIO_MODULE_VERSION = 0x00011101;
constexpr int ZAUDIO_PS2_MAX_STREAM = 8;
constexpr int ZAUDIO_PS2_VOICES = 48;

// The status block: a 384-byte area on a 64-byte boundary, of which each
// batch's reply fills the first 352 bytes, and the view the library reads
// it through.
extern uint8_t _g_voiceStatBuffer[ZAUDIO_STATUS_AREA_BYTES];
extern uint8_t* const g_voiceStat;

// Status words.
enum {
  ZAUDIO_PS2_STATUS_VOICES_IN_USE = 48,
  ZAUDIO_PS2_STATUS_FLAGS = 49,
  ZAUDIO_PS2_STATUS_XFADE_DEBUG = 50,
  ZAUDIO_PS2_STATUS_MILLISECONDS = 54,
  ZAUDIO_PS2_STATUS_STREAM_WORDS = 71,
};
enum : uint32_t {
  ZAUDIO_PS2_STATUS_FLAGS_BANK_DMA_COMPLETE = 1u << 0,
  ZAUDIO_PS2_STATUS_BATCH_COMPLETE = 1u << 1,
  ZAUDIO_PS2_STATUS_FLAGS_IOP_ASSERT_FAILED = 1u << 2,
};

// Command codes.
enum ZAudioCommand : uint32_t {
  ZAUDIO_CMD_PLAY = 1,
  ZAUDIO_CMD_STOP = 2,
  ZAUDIO_CMD_RELEASE = 3,
  ZAUDIO_CMD_PITCHBEND = 4,
  ZAUDIO_CMD_VOLUME = 5,
  ZAUDIO_CMD_PAN = 6,
  ZAUDIO_CMD_AZIMUTH = 7,
  ZAUDIO_CMD_BANK_DATA = 8,
  ZAUDIO_CMD_BANK_SAMPLES = 9,
  ZAUDIO_CMD_BANK_ATTACH = 10,
  ZAUDIO_CMD_BANK_REMOVE = 11,
  ZAUDIO_CMD_INIT = 12,
  ZAUDIO_CMD_XFADE_CREATE = 14,
  ZAUDIO_CMD_XFADE_DESTROY = 15,
  ZAUDIO_CMD_XFADE_START = 16,
  ZAUDIO_CMD_XFADE_STOP = 17,
  ZAUDIO_CMD_XFADE_CONTROL = 18,
  ZAUDIO_CMD_XFADE_VOLUME = 19,
  ZAUDIO_CMD_XFADE_PITCHBEND = 20,
  ZAUDIO_CMD_XFADE_PAN = 21,
  ZAUDIO_CMD_XFADE_AZIMUTH = 22,
  ZAUDIO_CMD_XFADE_EVENT = 23,
  ZAUDIO_CMD_MIDI_START = 24,
  ZAUDIO_CMD_MIDI_STOP = 25,
  ZAUDIO_CMD_MIDI_VOLUME = 26,
  ZAUDIO_CMD_MIDI_PAUSE = 32,
  ZAUDIO_CMD_MIDI_RESUME = 33,
  ZAUDIO_CMD_EFFECT_CREATE = 34,
  ZAUDIO_CMD_EFFECT_DESTROY = 35,
  ZAUDIO_CMD_EFFECT_MODIFY = 36,
  ZAUDIO_CMD_STREAM_CREATE = 37,
  ZAUDIO_CMD_STREAM_DESTROY = 38,
  ZAUDIO_CMD_STREAM_BUFFER = 39,
  ZAUDIO_CMD_STREAM_END = 40,
  ZAUDIO_CMD_STREAM_PITCHBEND = 41,
  ZAUDIO_CMD_STREAM_VOLUME = 42,
  ZAUDIO_CMD_STREAM_PAN = 43,
  ZAUDIO_CMD_STREAM_AZIMUTH = 44,
  ZAUDIO_CMD_STREAM_PAUSE = 45,
  ZAUDIO_CMD_STREAM_RESUME = 46,
  ZAUDIO_CMD_STREAM_PURGE = 47,
  ZAUDIO_CMD_DUMP_SPU_MAP = 49,
  ZAUDIO_CMD_BATCH = 50,
  ZAUDIO_CMD_END = 51,
};

// A record being built: little-endian fields at byte offsets.
struct ZAudioRecord {
  uint8_t bytes[40];
  int size;
  explicit ZAudioRecord(int n, uint32_t command);
  void put8(int offset, uint8_t v) { bytes[offset] = v; }
  void put16(int offset, uint16_t v);
  void put32(int offset, uint32_t v);
};

// Appends rec to the current buffer: when it does not leave at least 4
// bytes for the end marker it is reported through reporter with the text
// "g_xferbufDataCount + sizeof(<typeName>) < ZAUDIO_RPC_ARG_BUFFER_SIZE",
// dropped, and false is returned.
bool appendRecord(ZAudio_Base* reporter, const ZAudioRecord& rec, const char* typeName);
// True when n more bytes would be accepted.
bool recordFits(int n);

// Binds the module's server (a bounded number of tries) and sends the
// initialisation record; 1 when done, 0 when the link could not be made.
int ZAudioIOPInit();
// Ends the current batch and sends it (the frame step's last act).
void sendBatchCommands();
// The frame step's first question: is the previous batch still in flight?
bool batchInFlight();
// Batches sent since the program started (or the last test reset): a record
// appended when this was n rides in batch n + 1, whose reply is in the
// status block once the count has moved past n and no batch is in flight.
unsigned batchesSent();

// Copies size bytes of EE memory at buff (64-byte aligned, size a multiple
// of 16, both checked) to IOP address dest. Mode 0 returns the transfer id
// (0: not queued); mode 1 waits for the end and returns 1 (0: not queued);
// any other mode returns 1 or 0 at once.
unsigned transToIOP(void* buff, unsigned dest, unsigned size, unsigned mode);
bool isDMAComplete(unsigned id);

// The status block (the EE's view; words little-endian).
uint32_t statusWord(int n);
void setStatusWord(int n, uint32_t v);
void clearStatusFlags(uint32_t bits);
// Clears words 0-84 and sets ZAUDIO_PS2_STATUS_BATCH_COMPLETE (construction).
void resetStatusBlock();

// The current buffer's fill and profile helpers.
int xferbufDataCount();
// Which buffer is current: 0 for A, 1 for B (tests).
int currentXferbufIndex();
// The bytes of the current buffer (tests).
const uint8_t* currentXferbuf();

// Tests: back to program start (buffer A current and empty, server not
// bound, status block cleared).
void zaudioLinkResetForTest();

}  // namespace ZAudio
