// The audio module "ZAudio.irx", in-process: remote-call server 0x12346.
//
// Function 12 initialises the module (a 16-byte request: code 12, maxBanks
// u16, maxXFaders u8, maxActiveEffects u8, version 0x00011101). Function 50
// serves a batch of command records ending in the marker 51 (a request of
// 16 to 2,048 bytes, a multiple of 16) and answers the 352-byte status block.
// Every record is checked (code, size, handle, bank, IOP range); a rejected
// record does nothing and sets IOP_ASSERT_FAILED in that reply, and an
// unknown code ends the batch there. docs/audio-module.md lists the records
// and what the module does with each.
//
// The module makes sound: banks' samples (the console ADPCM, iopadpcm.h)
// live in 2 MB of sound memory of its own; 48 voices play them with the
// envelopes, modulators, pitch and volume rules of the sound banks, pan by a
// law of ours, through the effects (a reverb with a parameter row per type,
// a delay and an echo); sequences (Standard MIDI Files in IOP memory, program
// = patch) and cross-faders play on the same voices, their status words
// carrying bit 31. The movie sound driver's input (iopsdrdrv.h) is added
// after the voices. Mixing is integer 48 kHz stereo, run as the virtual clock
// advances (at each vertical blank, and up to the present before each batch),
// so the same run gives the same bytes on every machine; mixed frames go to
// the registered sinks.
//
// Threads: batches and clock advances may come from any thread; the module
// takes its own lock. Sinks are called under it, on the advancing thread.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kZAudioServerId = 0x12346;
constexpr int kZAudioRate = 48000;
constexpr int kZAudioVoices = 48;
constexpr uint32_t kZAudioSoundMemoryBytes = 2u * 1024u * 1024u;
constexpr int kZAudioStatusBytes = 352;
constexpr int kZAudioKeptBatches = 16;

// Registers the server and starts the module (called when "ZAudio.irx"
// loads; loading it again keeps the running module).
void iopStartAudioModule();
// Stops the module as a reboot of the IOP does (iopReboot): its banks,
// voices, streams and sound memory are forgotten and the output stops until
// a module needs it again; sinks stay registered. The next load starts it
// afresh.
void iopStopAudioModule();
// Starts the sound processor's output without the module (the movie sound
// driver, platform/iop/iopsdrdrv.h, loaded on its own): mixing runs on the
// clock from now on into the sinks. The module's start does it too.
void iopAudioStartOutput();

// Receives the mixed output: interleaved 16-bit stereo frames at 48 kHz.
class IopAudioSink {
 public:
  virtual void audioFrames(const int16_t* interleaved, int frames) = 0;

 protected:
  ~IopAudioSink() = default;
};
// At most kZAudioMaxSinks sinks; false when the table is full.
constexpr int kZAudioMaxSinks = 8;
bool iopAudioAddSink(IopAudioSink* sink);
void iopAudioRemoveSink(IopAudioSink* sink);

// A sink that writes a 16-bit stereo 48 kHz WAV file; the header's sizes
// are brought up to date after every write, so the file is complete at any
// moment.
class IopAudioWavWriter : public IopAudioSink {
 public:
  IopAudioWavWriter();
  ~IopAudioWavWriter();
  // Creates (truncates) the host file at path; false when it cannot.
  bool open(const char* path);
  void close();
  bool isOpen() const { return m_file != nullptr; }
  uint32_t framesWritten() const { return m_frames; }
  void audioFrames(const int16_t* interleaved, int frames) override;

 private:
  void writeHeader();
  void* m_file;
  uint32_t m_frames;
};

// The host option "--audio-wav FILE": when argv holds it, opens the
// program's WAV writer on FILE and registers it. Returns 0 when the option is
// absent or was taken, -1 (with a line on standard error) when FILE is
// missing or cannot be written.
int iopAudioHostOptions(int argc, char** argv);
// Closes the program's WAV writer, if any.
void iopAudioCloseWav();

// Mixes up to the virtual clock's present (the module does this itself at
// each vertical blank and before each batch).
void iopAudioMixToNow();

// ---- tests ---------------------------------------------------------------
// The last batches served (request bytes up to and including the marker),
// oldest first; at most kZAudioKeptBatches.
std::vector<std::vector<uint8_t>> iopAudioLastBatches();
void iopAudioClearBatches();
// The module's status block as it would answer now.
std::vector<uint8_t> iopAudioStatus();
// Lines the module printed (sound-memory map, reports), oldest first.
std::vector<std::string> iopAudioLog();
// The absolute frame (48,000 a second of virtual time) the mixing has
// reached: inside a sink's call, the frame of the first sample it receives.
uint64_t iopAudioMixedFrames();
// Bytes of sound memory in use; blocks in use.
uint32_t iopAudioSoundMemoryUsed();
// Bank slots that hold a bank, loading or attached.
int iopAudioBanksHeld();
// True when the bank of this handle is attached (it can play).
bool iopAudioBankAttached(int handle);
// iopStopAudioModule, and the lines printed and batches kept are forgotten
// too (sinks stay registered).
void iopAudioResetForTest();
