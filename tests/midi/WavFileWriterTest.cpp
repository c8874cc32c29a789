#include <gtest/gtest.h>

#include <string>

#include "base/AtomicFile.h"
#include "midi/WavFileWriter.h"
#include "tests/midi/MidiTestSupport.h"
#include "tests/support/ScratchDirTest.h"

namespace quavel {
namespace {

using WavFileWriterTest = test::ScratchDirTest;

// The values libsndfile wrote for these floats in FluidSynth's file renderer (clipping on):
// scaled by 32768 and rounded down, held at the limits.
TEST(PcmFromFloat, ConvertsAsLibsndfileWithClipping) {
  const std::pair<float, int16_t> cases[] = {
      {0.0f, 0},           {0.5f, 16384},     {-0.5f, -16384},     {1.0f, 32767},
      {-1.0f, -32768},     {1.5f, 32767},     {-1.5f, -32768},     {0.999f, 32735},
      {-0.999f, -32736},   {0.3f, 9830},      {-0.3f, -9831},      {0.5f / 32767, 0},
      {-0.5f / 32767, -1}, {1.5f / 32767, 1}, {-1.5f / 32767, -2}, {0.00002f, 0},
  };
  for (const auto& [sample, pcm] : cases) {
    EXPECT_EQ(PcmFromFloat(sample), pcm) << sample;
  }
}

TEST_F(WavFileWriterTest, WritesTheHeaderWithTheSizesAndTheSamples) {
  const std::string path = P("a.wav");
  WavFileWriter wav(path, 44100);
  ASSERT_TRUE(wav.ok());
  const float first[] = {0.5f, -0.5f};
  const float second[] = {1.0f, -1.0f, 0.0f, 0.25f};
  ASSERT_TRUE(wav.Write(first, 1));
  ASSERT_TRUE(wav.Write(second, 2));
  ASSERT_TRUE(wav.Finish());
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes));
  EXPECT_EQ(test::Hex(bytes),
            "52 49 46 46 30 00 00 00 57 41 56 45 "  // RIFF, 48 bytes follow, WAVE
            "66 6D 74 20 10 00 00 00 01 00 02 00 "  // fmt, 16 bytes, PCM, stereo
            "44 AC 00 00 10 B1 02 00 04 00 10 00 "  // 44100 Hz, bytes/s, 4, 16 bit
            "64 61 74 61 0C 00 00 00 "              // data, 12 bytes
            "00 40 00 C0 FF 7F 00 80 00 00 00 20");
}

TEST_F(WavFileWriterTest, FailsWhenTheFileCannotBeWritten) {
  WavFileWriter missing(P("fehlt/a.wav"), 44100);
  EXPECT_FALSE(missing.ok());
  const float frame[] = {0.0f, 0.0f};
  EXPECT_FALSE(missing.Write(frame, 1));
  EXPECT_FALSE(missing.Finish());
  WavFileWriter full("/dev/full", 44100);
  // The header may sit in the buffer; at the latest the flush fails.
  EXPECT_FALSE(full.Write(frame, 1) && full.Finish());
}

}  // namespace
}  // namespace quavel
