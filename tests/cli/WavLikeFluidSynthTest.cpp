// The converter's WAV output sounds as FluidSynth's own renderer plays the same file with the
// same SoundFont: the same notes at the same times, as loud (several synthesis threads and large
// blocks change only how fast it is made).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/midi/WavReader.h"
#include "tests/support/ConvertRunner.h"
#include "tests/support/MissingTool.h"
#include "tests/support/ScratchDirTest.h"

namespace quavel::test {
namespace {

using WavLikeFluidSynth = ScratchDirTest;

TEST_F(WavLikeFluidSynth, LoudnessFollowsFluidSynthsRendererWindowByWindow) {
  QUAVEL_NEED_PROGRAM("fluidsynth", "fluidsynth");
  // A song as Quavel holds it (imported from a real file, written back as MIDI), rendered by
  // both from the same MIDI bytes.
  const std::string midi = P("song.mid");
  ASSERT_EQ(
      RunConvert("'" + std::string(QUAVEL_MIDI_FIXTURES) + "/Temple.mid' '" + midi + "'").status,
      0);
  const std::string soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  const std::string ours = P("ours.wav"), theirs = P("theirs.wav");
  ASSERT_EQ(RunConvert("'" + midi + "' '" + ours + "' --soundfont " + soundFont).status, 0);
  ASSERT_EQ(std::system(("fluidsynth -ni -q -r 44100 -F '" + theirs + "' " + soundFont + " '" +
                         midi + "' >/dev/null 2>&1")
                            .c_str()),
            0);
  Wav a, b;
  ASSERT_TRUE(ReadWav(ours, a));
  ASSERT_TRUE(ReadWav(theirs, b));
  ASSERT_EQ(a.sampleRate, b.sampleRate);
  const double seconds =
      static_cast<double>(std::min(a.mono.size(), b.mono.size())) / a.sampleRate - 0.5;
  ASSERT_GT(seconds, 2.0);
  int compared = 0;
  for (double t = 0.0; t + 0.25 <= seconds; t += 0.25) {
    const double la = Loudness(a, t, 0.25), lb = Loudness(b, t, 0.25);
    EXPECT_NEAR(la, lb, 0.05 * std::max(la, lb) + 0.001) << "at " << t << " s";
    ++compared;
  }
  EXPECT_GT(compared, 8);
}

}  // namespace
}  // namespace quavel::test
