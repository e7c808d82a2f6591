/*
 * Turns sequence calls into command records for the audio module on the IOP, appended through the
 * registered SndInterface. A sequence is known by the handle that playSequence picks on this side
 * and sends along; the later stop, pause, resume and volume records name it by that number. No
 * call waits for the module, so a good return means the record was queued, not that the module has
 * acted on it.
 */
#include "MIDI_Manager.h"

#include "SRBMemory.h"
#include "SndInterface.h"
#include "ZAudioIOP.h"

namespace ZAudio {

MIDI_Manager* MIDI_Manager::s_instance = nullptr;

MIDI_Manager* MIDI_Manager::instance() {
  if (!s_instance) s_instance = SRB_NEW MIDI_Manager;
  return s_instance;
}

MIDI_Manager::MIDI_Manager() : m_sequences{nullptr, nullptr}, m_nextID(1) {}

MIDI_Manager::~MIDI_Manager() {
  if (s_instance == this) s_instance = nullptr;
}

int MIDI_Manager::init() { return 0; }
int MIDI_Manager::deInit() { return 0; }

int MIDI_Manager::playSequence(int bankHandle, uint8_t* data) {
  _PlayOptions po;
  SndInterface::instance()->fillDefaultPlayOptions(&po);
  po.m_bankHandle = bankHandle;
  return playSequence(data, &po);
}

int MIDI_Manager::playSequence(uint8_t* data, _PlayOptions* po) {
  const int handle = m_nextID;
  // Adding in unsigned arithmetic avoids signed overflow, and the mask clears the sign bit so that
  // a handle is never negative. The number is spent even when the record is then refused.
  m_nextID = static_cast<int>((static_cast<uint32_t>(m_nextID) + 1u) & 0x7FFFFFFFu);
  ZAudioRecord rec(32, ZAUDIO_CMD_MIDI_START);
  rec.put32(4, static_cast<uint32_t>(handle));
  // The sequence's IOP address rides in the pointer.
  rec.put32(8, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)));
  // Code, handle and address fill the first 12 bytes, which leaves 20 of the 32 for the options.
  if (po) writePlayOptions(rec.bytes + 12, *po);
  return appendRecord(SndInterface::instance(), rec, "pcd") ? handle : 0;
}

int MIDI_Manager::sendHandleRecord(uint32_t code, int handle) {
  ZAudioRecord rec(8, code);
  rec.put32(4, static_cast<uint32_t>(handle));
  return appendRecord(SndInterface::instance(), rec, "t_stopCmdData") ? SNDLIB_ErrOK : SNDLIB_OperationFailed;
}

int MIDI_Manager::stopSeq(int handle) { return sendHandleRecord(ZAUDIO_CMD_MIDI_STOP, handle); }
int MIDI_Manager::pauseSeq(int handle) { return sendHandleRecord(ZAUDIO_CMD_MIDI_PAUSE, handle); }
int MIDI_Manager::resumeSeq(int handle) { return sendHandleRecord(ZAUDIO_CMD_MIDI_RESUME, handle); }

int MIDI_Manager::setSeqVolume(int handle, unsigned char vol) {
  if (vol > SNDLIB_MAX_VOL) {
    ZAUDIO_REPORT(SndInterface::instance(), "vol >= 0 && vol <= SNDLIB_MAX_VOL", nullptr);
    vol = SNDLIB_MAX_VOL;
  }
  ZAudioRecord rec(12, ZAUDIO_CMD_MIDI_VOLUME);
  rec.put32(4, static_cast<uint32_t>(handle));
  rec.put32(8, vol);
  return appendRecord(SndInterface::instance(), rec, "t_controllerCmdData") ? SNDLIB_ErrOK : SNDLIB_OperationFailed;
}

}  // namespace ZAudio
