// MIDI_Manager: the library's front for MIDI sequences. On the console each
// operation appends one command record for the audio module, which plays the
// sequence (a Standard MIDI File at an IOP address) with the instruments of
// a loaded bank. Sequence handles run 1, 2, 3 ... and wrap within 31 bits.
//
// One instance; main thread only.
#pragma once
#include <cstdint>

#include "SndTypes.h"
#include "ZAudio_Base.h"

namespace ZAudio {

class MIDI_Manager : public ZAudio_Base {
 public:
  static MIDI_Manager* instance();
  MIDI_Manager();
  ~MIDI_Manager() override;

  int init();
  int deInit();
  // data: the sequence's IOP address carried in the pointer (never
  // dereferenced here). Returns the new handle, or 0 when its record did not
  // fit (the handle is used up all the same).
  int playSequence(int bankHandle, uint8_t* data);
  int playSequence(uint8_t* data, _PlayOptions* po);
  int stopSeq(int handle);
  int pauseSeq(int handle);
  int resumeSeq(int handle);
  int setSeqVolume(int handle, unsigned char vol);

  struct SeqList {
    void* pHead;
    void* pTail;
  };
  SeqList m_sequences;
  int m_nextID;

 private:
  int sendHandleRecord(uint32_t code, int handle);
  static MIDI_Manager* s_instance;
};

}  // namespace ZAudio
