#include "midi/MidiRenderer.h"

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

#include "base/AtomicFile.h"
#include "midi/FluidPlayerClock.h"
#include "midi/FluidSynthSession.h"
#include "midi/MidiEventCursor.h"
#include "midi/WavFileWriter.h"

namespace quavel {
namespace {

constexpr uint64_t kBlockFrames = FluidPlayerClock::kBlockFrames;
// After the last event, the releases ring out for at most this long.
constexpr double kMaxTailSeconds = 3.0;
// Once the last voice is silent, reverb and chorus fade for this long, as FluidSynth's own
// player lets them.
constexpr int64_t kFadeMilliseconds = 2000;
// Frames asked of the synthesizer at once at most: long runs without events keep all
// synthesis threads busy instead of waiting for each other every block. The file ends on a
// whole number of these, as FluidSynth's file renderer wrote it.
constexpr uint64_t kRenderBlockFrames = 4096;
constexpr int kSustainPedal = 64;
constexpr int kSostenutoPedal = 66;

// Hands a channel message or a SysEx message to the synthesizer, as FluidSynth's player does.
void SendToSynth(fluid_synth_t* synth, const MidiFileEvent& event) {
  const int channel = event.status & 0x0F;
  switch (event.status & 0xF0) {
    case 0x80:
      fluid_synth_noteoff(synth, channel, event.data1);
      break;
    case 0x90:
      fluid_synth_noteon(synth, channel, event.data1, event.data2);
      break;
    case 0xA0:
      fluid_synth_key_pressure(synth, channel, event.data1, event.data2);
      break;
    case 0xB0:
      fluid_synth_cc(synth, channel, event.data1, event.data2);
      break;
    case 0xC0:
      fluid_synth_program_change(synth, channel, event.data1);
      break;
    case 0xD0:
      fluid_synth_channel_pressure(synth, channel, event.data1);
      break;
    case 0xE0:
      fluid_synth_pitch_bend(synth, channel, (event.data2 << 7) | event.data1);
      break;
    default:
      if (event.status == 0xF0 && !event.body.empty()) {
        std::string_view data = event.body;
        if (data.back() == '\xF7') data.remove_suffix(1);  // the end mark is not part of it
        fluid_synth_sysex(synth, data.data(), static_cast<int>(data.size()), nullptr, nullptr,
                          nullptr, 0);
      }
      break;
  }
}

// The file's events in play order, each with the frame at which it sounds when FluidSynth's
// player sends it.
class PlayedEvents {
 public:
  PlayedEvents(std::string_view midiBytes, double sampleRate)
      : cursor_(midiBytes), clock_(cursor_.division(), sampleRate) {}

  bool valid() const { return cursor_.valid(); }
  const FluidPlayerClock& clock() const { return clock_; }

  bool Next(MidiFileEvent& event, uint64_t& frame) {
    if (!cursor_.Next(event)) return false;
    // The player's events reach the voices one block after the block it sends them in.
    frame = clock_.BlockFor(event.tick) + kBlockFrames;
    if (const std::optional<uint32_t> tempo = TempoChange(event)) clock_.SetTempo(*tempo);
    return true;
  }

 private:
  MidiEventCursor cursor_;
  FluidPlayerClock clock_;
};

// Where the music ends: the block of the file's last event.
uint64_t MusicFrames(std::string_view midiBytes, double sampleRate) {
  PlayedEvents events(midiBytes, sampleRate);
  MidiFileEvent event;
  uint64_t frame = 0;
  while (events.Next(event, frame)) {
  }
  return frame;
}

// Synthesizes up to a frame into the WAV file, reporting how far the music has come.
class SampleStream {
 public:
  SampleStream(fluid_synth_t* synth, WavFileWriter& wav, uint64_t musicFrames,
               const RenderProgress& progress)
      : synth_(synth),
        wav_(wav),
        musicFrames_(musicFrames),
        progress_(progress),
        buffer_(2 * kRenderBlockFrames) {}

  uint64_t rendered() const { return rendered_; }

  bool RenderTo(uint64_t frame) {
    while (rendered_ < frame) {
      const auto frames = static_cast<int>(std::min(frame - rendered_, kRenderBlockFrames));
      fluid_synth_write_float(synth_, frames, buffer_.data(), 0, 2, buffer_.data(), 1, 2);
      if (!wav_.Write(buffer_.data(), static_cast<size_t>(frames))) return false;
      rendered_ += static_cast<uint64_t>(frames);
      if (musicFrames_ > 0) {
        Report(static_cast<int>(std::min<uint64_t>(rendered_ * 100 / musicFrames_, 99)));
      }
    }
    return true;
  }

  // Each percentage once, rising.
  void Report(int percent) {
    if (!progress_ || percent <= shown_) return;
    shown_ = percent;
    progress_(percent);
  }

 private:
  fluid_synth_t* synth_;
  WavFileWriter& wav_;
  uint64_t musicFrames_;
  const RenderProgress& progress_;
  std::vector<float> buffer_;
  uint64_t rendered_ = 0;
  int shown_ = -1;
};

// After the music: pedals let go, the releases ring out (checked before every block, as the
// player does), then the effects fade.
bool RenderTail(fluid_synth_t* synth, SampleStream& stream, const FluidPlayerClock& clock,
                double sampleRate) {
  if (fluid_synth_get_active_voice_count(synth) > 0) {
    for (int channel = 0; channel < fluid_synth_count_midi_channels(synth); ++channel) {
      fluid_synth_cc(synth, channel, kSustainPedal, 0);
      fluid_synth_cc(synth, channel, kSostenutoPedal, 0);
    }
  }
  const auto tailEnd = stream.rendered() + static_cast<uint64_t>(kMaxTailSeconds * sampleRate);
  while (stream.rendered() < tailEnd && fluid_synth_get_active_voice_count(synth) > 0) {
    if (!stream.RenderTo(stream.rendered() + kBlockFrames)) return false;
  }
  const int64_t fadeEnd = clock.MillisecondsAt(stream.rendered()) + kFadeMilliseconds;
  uint64_t last = stream.rendered();
  while (clock.MillisecondsAt(last) < fadeEnd) last += kBlockFrames;
  // The block where the fade ends is rendered with the rest of its period.
  return stream.RenderTo((last / kRenderBlockFrames + 1) * kRenderBlockFrames);
}

// Renders into `tempPath`; false when the synthesizer could not be made or writing failed.
// The events go to the synthesizer as the music reaches them, read straight from the bytes, so
// memory stays the same however long the music.
bool Render(std::string_view midiBytes, const std::string& tempPath, SoundSettings sound,
            std::string* error, const RenderProgress& progress) {
  // Voices are synthesized on every core: the same samples, sooner.
  sound.synthCores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::unique_ptr<FluidSynthSession> session = FluidSynthSession::Create(sound, error);
  if (!session) return false;
  fluid_synth_t* synth = session->synth();
  double sampleRate = 44100.0;
  fluid_settings_getnum(session->settings(), "synth.sample-rate", &sampleRate);
  PlayedEvents events(midiBytes, sampleRate);
  WavFileWriter wav(tempPath, static_cast<int>(sampleRate + 0.5));
  if (!events.valid() || !wav.ok()) {
    if (error) *error = MsgRenderFailed;
    return false;
  }
  SampleStream stream(synth, wav, MusicFrames(midiBytes, sampleRate), progress);
  stream.Report(0);
  // The events of one block go out in chunk order, as the player sends each track in turn.
  std::vector<MidiFileEvent> block;
  auto sendBlock = [&] {
    std::stable_sort(
        block.begin(), block.end(),
        [](const MidiFileEvent& a, const MidiFileEvent& b) { return a.chunk < b.chunk; });
    for (const MidiFileEvent& e : block) SendToSynth(synth, e);
    block.clear();
  };
  bool ok = true;
  MidiFileEvent event;
  uint64_t frame = 0;
  while (ok && events.Next(event, frame)) {
    if (frame != stream.rendered()) {
      sendBlock();
      ok = stream.RenderTo(frame);
    }
    block.push_back(event);
  }
  sendBlock();
  ok = ok && RenderTail(synth, stream, events.clock(), sampleRate);
  ok = wav.Finish() && ok;
  if (ok) stream.Report(100);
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
