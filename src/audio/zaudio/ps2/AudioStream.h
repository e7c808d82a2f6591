// AudioStream: the console's streams. This holds the frame step, the purge
// and destruction over the stream list; creation, queues and the feeding of
// data into the module's rings come with the stream buffering.
//
// Main thread only.
#pragma once
#include "AudioStream_Base.h"

namespace ZAudio {

class AudioStream : public AudioStream_Base {
 public:
  AudioStream();
  ~AudioStream() override;

  // The frame step over every stream (run by the interface's update once
  // the module has answered the previous batch).
  void update() override;
  // Purges the matching streams (the first match sends code 47 with the
  // caller's handle); SNDLIB_InvalidHandle when none matched.
  int purgeAll(int handle) override;
  // Purges, tells the module (code 38 with the caller's handle) and deletes
  // the matching streams; SNDLIB_InvalidHandle when none matched.
  int destroy(int handle) override;
};

}  // namespace ZAudio
