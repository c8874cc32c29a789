#include "midi/FluidToneGenerator.h"

#include "midi/FluidSynthSession.h"

namespace quavel {

FluidToneGenerator::FluidToneGenerator(SoundSettings sound) : sound_(std::move(sound)) {}

FluidToneGenerator::~FluidToneGenerator() {
  // The driver's thread runs our callback: it goes first.
  if (driver_) delete_fluid_audio_driver(driver_);
  if (settings_) delete_fluid_settings(settings_);
}

bool FluidToneGenerator::Play(int frequency, int milliseconds) {
  if (!OpenDriver()) return false;
  std::lock_guard<std::mutex> lock(requestMutex_);
  request_ = Request{frequency, milliseconds, request_.serial + 1};
  return true;
}

bool FluidToneGenerator::OpenDriver() {
  if (driver_) return true;
  if (driverFailed_) return false;
  settings_ = NewFluidSettings(sound_);
  // The drivers play at the synthesizer's sample rate, synthesizer or not.
  fluid_settings_getnum(settings_, "synth.sample-rate", &sampleRate_);
  driver_ = new_fluid_audio_driver2(settings_, &FluidToneGenerator::RenderBlock, this);
  if (!driver_) {
    driverFailed_ = true;
    delete_fluid_settings(settings_);
    settings_ = nullptr;
    return false;
  }
  return true;
}

int FluidToneGenerator::RenderBlock(void* data, int frames, int, float*[], int outCount,
                                    float* out[]) {
  auto* self = static_cast<FluidToneGenerator*>(data);
  // A request that comes while Play holds the lock is taken with the next block.
  if (self->requestMutex_.try_lock()) {
    const Request request = self->request_;
    self->requestMutex_.unlock();
    if (request.serial != self->takenSerial_) {
      self->takenSerial_ = request.serial;
      self->tone_.Start(request.frequency, request.milliseconds);
    }
  }
  if (outCount < 1) return FLUID_OK;
  RenderTone(self->tone_, out[0], outCount > 1 ? out[1] : out[0], frames, self->sampleRate_);
  return FLUID_OK;
}

}  // namespace quavel
