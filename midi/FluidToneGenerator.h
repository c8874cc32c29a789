// The editor's tones through FluidSynth's audio driver, the output playback uses. The driver
// runs a callback of ours (no synthesizer or SoundFont needed); it is opened at the first tone,
// so start-up stays fast, and kept open. A driver that cannot be opened is not tried again.
//
// Play is called on the GUI thread; the driver's thread renders. The request between them is
// guarded by a mutex the audio thread only try-locks: it never waits for the GUI.
#pragma once

#include <fluidsynth.h>

#include <mutex>

#include "midi/SineTone.h"
#include "midi/SoundSettings.h"
#include "midi/ToneGenerator.h"

namespace quavel {

class FluidToneGenerator final : public ToneGenerator {
 public:
  // The audio driver is sound.audioDriver (empty: FluidSynth's default).
  explicit FluidToneGenerator(SoundSettings sound);
  ~FluidToneGenerator() override;
  FluidToneGenerator(const FluidToneGenerator&) = delete;
  FluidToneGenerator& operator=(const FluidToneGenerator&) = delete;

  bool Play(int frequency, int milliseconds) override;

 private:
  struct Request {
    int frequency = 0;
    int milliseconds = 0;
    unsigned serial = 0;  // counts the requests, so the audio thread sees each one once
  };

  bool OpenDriver();
  // FluidSynth's audio callback (fluid_audio_func_t); `data` is the generator.
  static int RenderBlock(void* data, int frames, int fxCount, float* fx[], int outCount,
                         float* out[]);

  SoundSettings sound_;
  fluid_settings_t* settings_ = nullptr;
  fluid_audio_driver_t* driver_ = nullptr;
  bool driverFailed_ = false;
  double sampleRate_ = 44100.0;  // set before the driver starts, read by the audio thread

  std::mutex requestMutex_;
  Request request_;  // guarded by requestMutex_

  // The audio thread's own.
  unsigned takenSerial_ = 0;
  ToneState tone_;
};

}  // namespace quavel
