// The editor's tones: the samples of the sine renderer (pitch, length, fades, replacement), the
// FluidSynth generator without a usable audio driver, and the generator heard through a private
// PulseAudio server's null sink. Nothing here needs a sound card.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <thread>
#include <vector>

#include "midi/FluidToneGenerator.h"
#include "midi/SineTone.h"
#include "model/EditOps.h"
#include "tests/midi/PrivatePulse.h"
#include "tests/support/MissingTool.h"
#include "tests/support/ScratchDirTest.h"

namespace quavel {
namespace {

// Renders `frames` frames in blocks of `block`, appends the left channel to `out` and checks
// that the right channel is the same.
void Render(ToneState& tone, int frames, double sampleRate, int block, std::vector<float>& out) {
  std::vector<float> left(block), right(block);
  while (frames > 0) {
    const int n = std::min(block, frames);
    RenderTone(tone, left.data(), right.data(), n, sampleRate);
    for (int i = 0; i < n; ++i) ASSERT_EQ(left[i], right[i]) << "frame " << out.size() + i;
    out.insert(out.end(), left.begin(), left.begin() + n);
    frames -= n;
  }
}

int Frames(double milliseconds, double sampleRate) {
  return static_cast<int>(std::lround(milliseconds * sampleRate / 1000.0));
}

// Sign changes between samples [from, to), exact zeros skipped.
int ZeroCrossings(const std::vector<float>& samples, int from, int to) {
  int crossings = 0;
  float last = 0.0f;
  for (int i = from; i < to; ++i) {
    if (samples[i] == 0.0f) continue;
    if (last != 0.0f && (samples[i] > 0) != (last > 0)) ++crossings;
    last = samples[i];
  }
  return crossings;
}

// One past the last sample that is not silent (0 when all are).
int SoundEnd(const std::vector<float>& samples) {
  auto last = std::find_if(samples.rbegin(), samples.rend(), [](float s) { return s != 0.0f; });
  return static_cast<int>(samples.rend() - last);
}

float Peak(const std::vector<float>& samples, int from, int to) {
  float peak = 0.0f;
  for (int i = std::max(from, 0); i < to; ++i) peak = std::max(peak, std::abs(samples[i]));
  return peak;
}

// The largest step from one sample to the next that a faded sine of `frequency` can make; a
// cut or a jump in phase (a click) makes a larger one.
double SmoothStep(int frequency, double sampleRate) {
  const double fadeFrames = ToneFadeSeconds * sampleRate;
  return ToneAmplitude * (2.0 * std::numbers::pi * frequency / sampleRate + 1.0 / fadeFrames) *
             1.01 +
         1e-6;
}

double LargestStep(const std::vector<float>& samples) {
  double largest = 0.0;
  for (size_t i = 1; i < samples.size(); ++i) {
    largest = std::max(largest, static_cast<double>(std::abs(samples[i] - samples[i - 1])));
  }
  return largest;
}

TEST(SineTone, HasTheAskedPitchAndLength) {
  struct Case {
    int frequency;
    int milliseconds;
    double sampleRate;
    int block;  // frames the audio driver asks for at a time
  };
  const Case cases[] = {
      {440, 100, 44100, 4096}, {440, 200, 48000, 64},  {1000, 100, 44100, 1},
      {131, 250, 22050, 333},  {4000, 30, 48000, 512}, {2093, 100, 96000, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frequency << " Hz, " << c.milliseconds << " ms at "
                                    << c.sampleRate << " Hz in blocks of " << c.block);
    ToneState tone;
    tone.Start(c.frequency, c.milliseconds);
    std::vector<float> samples;
    const int length = Frames(c.milliseconds, c.sampleRate);
    const int fade = Frames(ToneFadeSeconds * 1000.0, c.sampleRate);
    Render(tone, length + Frames(300, c.sampleRate), c.sampleRate, c.block, samples);

    // Between the fade in and the end of the duration: full level at the asked pitch.
    const double held = (length - fade) / c.sampleRate;
    EXPECT_NEAR(ZeroCrossings(samples, fade, length), 2.0 * c.frequency * held, 1.5);
    EXPECT_NEAR(Peak(samples, fade, length), ToneAmplitude, 0.01);
    EXPECT_GT(Peak(samples, length - Frames(1, c.sampleRate), length), 0.9 * ToneAmplitude);
    // Faded in and out, silent after the duration and the fade.
    EXPECT_LT(Peak(samples, 0, fade / 4), 0.3 * ToneAmplitude);
    EXPECT_GT(SoundEnd(samples), length + fade / 2);
    EXPECT_LE(SoundEnd(samples), length + fade + 1);
    EXPECT_LE(LargestStep(samples), SmoothStep(c.frequency, c.sampleRate));
  }
}

TEST(SineTone, NoFrequencyOrNoDurationIsSilent) {
  const int cases[][2] = {{440, 0}, {440, -100}, {0, 100}, {-440, 100}, {0, 0}};
  for (const auto& [frequency, milliseconds] : cases) {
    SCOPED_TRACE(testing::Message() << frequency << " Hz, " << milliseconds << " ms");
    ToneState tone;
    tone.Start(frequency, milliseconds);
    std::vector<float> samples;
    Render(tone, 8820, 44100, 256, samples);
    EXPECT_EQ(SoundEnd(samples), 0);
  }
}

TEST(SineTone, ANewToneReplacesTheOneSoundingWithoutAClick) {
  constexpr double kRate = 44100;
  struct Case {
    int firstMilliseconds;
    double switchAfterMilliseconds;  // while the first holds, fades out, or after it ended
    int frequency;
    int milliseconds;
  };
  const Case cases[] = {
      {200, 50, 1000, 100}, {200, 50, 262, 200}, {100, 102, 880, 100},
      {100, 300, 660, 100}, {200, 50, 440, 0},   {200, 50, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "after " << c.switchAfterMilliseconds << " ms: "
                                    << c.frequency << " Hz, " << c.milliseconds << " ms");
    ToneState tone;
    tone.Start(440, c.firstMilliseconds);
    std::vector<float> samples;
    Render(tone, Frames(c.switchAfterMilliseconds, kRate), kRate, 128, samples);
    const int switchAt = static_cast<int>(samples.size());
    tone.Start(c.frequency, c.milliseconds);
    Render(tone, Frames(400, kRate), kRate, 128, samples);

    EXPECT_LE(LargestStep(samples), SmoothStep(std::max(c.frequency, 440), kRate));
    const int fade = Frames(ToneFadeSeconds * 1000.0, kRate);
    if (c.frequency <= 0 || c.milliseconds <= 0) {
      // Nothing new: what sounded fades out at once.
      EXPECT_LE(SoundEnd(samples), switchAt + fade + 1);
      continue;
    }
    const int length = Frames(c.milliseconds, kRate);
    // Only the new pitch is heard from the fade on, for the new tone's length.
    const double held = (length - fade) / kRate;
    EXPECT_NEAR(ZeroCrossings(samples, switchAt + fade, switchAt + length),
                2.0 * c.frequency * held, 1.5);
    EXPECT_GT(SoundEnd(samples), switchAt + length);
    EXPECT_LE(SoundEnd(samples), switchAt + length + fade + 1);
  }
}

TEST(FluidToneGenerator, WithoutAnAudioOutputNothingSounds) {
  SoundSettings sound;
  sound.audioDriver = "nosuchdriver";
  FluidToneGenerator tones(sound);
  EXPECT_FALSE(tones.Play(440, 100));
  EXPECT_FALSE(tones.Play(440, 200));
}

using HeardTone = test::ScratchDirTest;

// How many samples are not silent: a sound server puts silence into a stream that comes late,
// which this leaves out.
int SoundingFrames(const std::vector<float>& samples) {
  return static_cast<int>(std::count_if(samples.begin(), samples.end(),
                                        [](float x) { return std::abs(x) >= 2.0f / 32768; }));
}

// The frequency from the median distance of neighbouring zero crossings (placed between the
// samples by interpolation) in loud parts; a gap of silence only adds a few outliers.
double MedianFrequency(const std::vector<float>& samples, int rate, float loud) {
  std::vector<double> halfPeriods;
  double lastCrossing = -1.0;
  for (size_t i = 1; i < samples.size(); ++i) {
    const float a = samples[i - 1], b = samples[i];
    if (a == 0.0f || b == 0.0f || (a > 0) == (b > 0)) continue;
    const double crossing = static_cast<double>(i - 1) + a / (a - b);
    const bool nearLoud =
        std::abs(a) + std::abs(b) > 0.0f &&
        Peak(samples, static_cast<int>(i) - 60, std::min<int>(i + 60, samples.size())) > loud;
    if (lastCrossing >= 0.0 && nearLoud) halfPeriods.push_back(crossing - lastCrossing);
    lastCrossing = crossing;
  }
  if (halfPeriods.empty()) return 0.0;
  std::nth_element(halfPeriods.begin(), halfPeriods.begin() + halfPeriods.size() / 2,
                   halfPeriods.end());
  return rate / (2.0 * halfPeriods[halfPeriods.size() / 2]);
}

// A key's tone as the editor asks for it, played by the real generator through FluidSynth's
// PulseAudio driver into a null sink and recorded from it: heard at its pitch, for its length,
// and then silence.
TEST_F(HeardTone, AKeysToneSoundsAtItsPitchAndEnds) {
  QUAVEL_NEED_PROGRAM("pulseaudio", "pulseaudio");
  QUAVEL_NEED_PROGRAM("pactl", "pulseaudio-utils");
  QUAVEL_NEED_PROGRAM("parec", "pulseaudio-utils");
  test::PrivatePulse pulse(P("pulse"));
  ASSERT_EQ(pulse.Start(), "");
  ASSERT_TRUE(pulse.StartRecording(P("heard.raw")));
  constexpr int kPitch = 69;  // 440 Hz
  constexpr int kMilliseconds = 300;
  constexpr int kRate = test::PrivatePulse::kRate;
  constexpr float kLoud = ToneAmplitude / 2;
  const int frequency = PitchFrequency(kPitch);
  SoundSettings sound;
  sound.audioDriver = "pulseaudio";
  // A roomy buffer, so that a busy machine does not starve the stream into gaps.
  ::setenv("PULSE_LATENCY_MSEC", "200", 1);
  std::vector<float> heard;
  // The recorder is listening once the sink's silence arrives.
  for (int i = 0; i < 400 && heard.empty(); ++i) {
    pulse.ReadMore(heard);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_FALSE(heard.empty()) << "the recorder hears nothing";
  int silenceAfter = 0;
  {
    FluidToneGenerator tones(sound);
    ASSERT_TRUE(tones.Play(frequency, kMilliseconds));
    // Waits until the recording holds the whole tone and a quarter second of silence after it
    // (a guard of 20 s against a tone that never comes or never ends).
    for (int i = 0; i < 400; ++i) {
      pulse.ReadMore(heard);
      const auto last =
          std::find_if(heard.rbegin(), heard.rend(), [](float x) { return std::abs(x) > kLoud; });
      silenceAfter = static_cast<int>(last - heard.rbegin());
      if (SoundingFrames(heard) >= Frames(kMilliseconds / 2, kRate) && silenceAfter > kRate / 4)
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  pulse.Stop();
  ::unsetenv("PULSE_LATENCY_MSEC");
  ASSERT_GT(Peak(heard, 0, static_cast<int>(heard.size())), ToneAmplitude * 0.9)
      << "no tone was heard";
  EXPECT_GT(silenceAfter, kRate / 4) << "the tone did not end";
  // Its length with the two fades, and its pitch. A sound server on a busy machine may drop a
  // block or two of a stream, never add one.
  EXPECT_LE(SoundingFrames(heard), Frames(kMilliseconds + 1000 * ToneFadeSeconds + 5, kRate));
  EXPECT_GE(SoundingFrames(heard), Frames(kMilliseconds / 2, kRate));
  EXPECT_NEAR(MedianFrequency(heard, kRate, kLoud), frequency, frequency * 0.01);
}

}  // namespace
}  // namespace quavel
