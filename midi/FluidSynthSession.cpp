/*
 * Builds a session in steps that depend on each other: log routing, settings, synthesizer,
 * SoundFont, then the gain reading. A unique_ptr owns the half-built session from the start, so a
 * failed load just returns null and the destructor frees what exists. Error text arrives through a
 * log callback and is kept in one process-wide string behind a mutex.
 */
#include "midi/FluidSynthSession.h"

#include <alsa/asoundlib.h>
#include <sys/stat.h>

#include <mutex>

namespace quavel {
namespace {

std::mutex logMutex;
std::string lastError;

// FluidSynth's level numbers grow as severity falls, so only panics and errors pass; each one
// replaces the text before it.
void KeepLogLine(int level, const char* message, void*) {
  if (level > FLUID_ERR) return;
  std::lock_guard<std::mutex> lock(logMutex);
  lastError = message ? message : "";
}

// ALSA prints its own complaints (two dozen lines on a machine without a sound card) straight to
// the terminal; what went wrong reaches the user through FluidSynth's answer instead.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The handlers are process-wide, so they are set once, and before new_fluid_settings so that its
// messages are caught too.
void RouteFluidSynthLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    snd_lib_error_set_handler(IgnoreAlsaError);
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) {
      fluid_set_log_function(level, KeepLogLine, nullptr);
    }
  });
}

}  // namespace

std::string LastFluidSynthError() {
  std::lock_guard<std::mutex> lock(logMutex);
  return lastError;
}

// Only the first %s is replaced, and a %s inside the value stays; text without one comes back
// unchanged.
std::string FormatSoundMessage(const char* text, const std::string& value) {
  std::string out = text;
  const size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

fluid_settings_t* NewFluidSettings(const SoundSettings& sound) {
  RouteFluidSynthLog();
  fluid_settings_t* settings = new_fluid_settings();
  if (!sound.audioDriver.empty()) {
    fluid_settings_setstr(settings, "audio.driver", sound.audioDriver.c_str());
  }
  if (!sound.audioFile.empty()) {
    fluid_settings_setstr(settings, "audio.file.name", sound.audioFile.c_str());
  }
  if (sound.synthCores > 1) fluid_settings_setint(settings, "synth.cpu-cores", sound.synthCores);
  return settings;
}

std::unique_ptr<FluidSynthSession> FluidSynthSession::Create(const SoundSettings& sound,
                                                             std::string* error) {
  std::unique_ptr<FluidSynthSession> session(new FluidSynthSession);
  session->settings_ = NewFluidSettings(sound);
  session->synth_ = new_fluid_synth(session->settings_);
  const std::string font = sound.ResolvedSoundFont();
  // FluidSynth would wait for ever reading a FIFO: only a regular file is a SoundFont.
  struct stat info {};
  const bool regular = ::stat(font.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  // The order matters: the load runs only with a synthesizer and a regular file.
  if (!session->synth_ || !regular ||
      fluid_synth_sfload(session->synth_, font.c_str(), 1) == FLUID_FAILED) {
    if (error) {
      *error = FormatSoundMessage(MsgSoundFontMissing, font);
      const std::string package = SoundFontPackage(font);
      if (!package.empty()) *error += FormatSoundMessage(MsgSoundFontPackage, package);
    }
    return nullptr;
  }
  session->fullGain_ = fluid_synth_get_gain(session->synth_);
  return session;
}

// The synthesizer goes first because it still uses the settings it was made from.
FluidSynthSession::~FluidSynthSession() {
  if (synth_) delete_fluid_synth(synth_);
  if (settings_) delete_fluid_settings(settings_);
}

}  // namespace quavel
