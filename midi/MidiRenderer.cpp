#include "midi/MidiRenderer.h"

#include <algorithm>
#include <thread>

#include "midi/FluidSynthSession.h"
#include "model/AtomicFile.h"

namespace quavel {
namespace {

// After the last event, the releases ring out for at most this long.
constexpr double kMaxTailSeconds = 3.0;
// Frames the renderer asks of the synthesizer at once: large blocks keep both synthesis threads
// busy instead of waiting for each other every 64 frames (events keep their 64-frame timing).
constexpr int kRenderBlockFrames = 4096;

// Renders into `tempPath`; false when the renderer could not be made or failed.
bool Render(std::string_view midiBytes, const std::string& tempPath, SoundSettings sound,
            std::string* error, const RenderProgress& progress) {
  sound.audioFile = tempPath;
  // Voices are synthesized on every core: the same samples, sooner.
  sound.synthCores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::unique_ptr<FluidSynthSession> session = FluidSynthSession::Create(sound, error);
  if (!session) return false;
  fluid_settings_setstr(session->settings(), "audio.file.type", "wav");
  fluid_settings_setstr(session->settings(), "player.timing-source", "sample");
  fluid_settings_setint(session->settings(), "audio.period-size", kRenderBlockFrames);
  fluid_player_t* player = new_fluid_player(session->synth());
  if (!player || fluid_player_add_mem(player, midiBytes.data(), midiBytes.size()) != FLUID_OK) {
    if (player) delete_fluid_player(player);
    if (error) *error = MsgRenderFailed;
    return false;
  }
  fluid_file_renderer_t* renderer = new_fluid_file_renderer(session->synth());
  if (!renderer) {
    delete_fluid_player(player);
    if (error) *error = std::string(MsgRenderFailed) + " " + LastFluidSynthError();
    return false;
  }
  bool ok = fluid_player_play(player) == FLUID_OK;
  int shown = -1;
  auto report = [&](int percent) {
    if (!progress || percent <= shown) return;
    shown = percent;
    progress(percent);
  };
  report(0);
  while (ok && fluid_player_get_status(player) == FLUID_PLAYER_PLAYING) {
    ok = fluid_file_renderer_process_block(renderer) == FLUID_OK;
    const int total = fluid_player_get_total_ticks(player);
    if (total > 0) {
      const long long tick = fluid_player_get_current_tick(player);
      report(static_cast<int>(std::clamp(tick * 100 / total, 0LL, 99LL)));
    }
  }
  double sampleRate = 44100.0;
  int periodSize = 64;
  fluid_settings_getnum(session->settings(), "synth.sample-rate", &sampleRate);
  fluid_settings_getint(session->settings(), "audio.period-size", &periodSize);
  const int tailBlocks = static_cast<int>(kMaxTailSeconds * sampleRate / periodSize);
  for (int i = 0; ok && i < tailBlocks && fluid_synth_get_active_voice_count(session->synth()) > 0;
       ++i) {
    ok = fluid_file_renderer_process_block(renderer) == FLUID_OK;
  }
  delete_fluid_file_renderer(renderer);  // finishes the file
  delete_fluid_player(player);
  if (ok) report(100);
  if (!ok && error) *error = MsgRenderFailed;
  return ok;
}

}  // namespace

bool RenderMidiToWav(std::string_view midiBytes, const std::string& wavPath,
                     const SoundSettings& sound, std::string* error,
                     const RenderProgress& progress) {
  if (error) error->clear();
  // The samples stream into a temporary file beside the target, so memory stays flat however
  // long the music; only a complete rendering takes the target's place.
  AtomicReplacement output(wavPath);
  if (!output.ok()) {
    if (error) *error = MsgRenderFailed;
    return false;
  }
  if (!Render(midiBytes, output.tempPath(), sound, error, progress) || !output.Commit()) {
    if (error && error->empty()) *error = MsgRenderFailed;
    return false;
  }
  return true;
}

}  // namespace quavel
