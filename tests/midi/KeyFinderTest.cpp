// Finding a song's key from how long its pitch classes sound.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "midi/KeyFinder.h"

namespace quavel {
namespace {

// Pitch classes named as in German: "B" is b flat, "H" b.
enum : int { C, Cis, D, Es, E, F, Fis, G, As, A, B, H };
// Key codes round the circle of fifths.
enum : int { CDur, GDur, DDur, ADur, EDur, HDur, FisDur, DesDur, AsDur, EsDur, BDur, FDur };

// Each pitch class of `notes` sounding one unit per mention.
PitchClassWeights Weights(const std::vector<int>& notes) {
  PitchClassWeights weights{};
  for (int pc : notes) weights[static_cast<size_t>(pc % 12)] += 1;
  return weights;
}

// The major scale on `tonic`, up to its octave: eight notes of equal length.
std::vector<int> MajorScale(int tonic) {
  std::vector<int> notes;
  for (int step : {0, 2, 4, 5, 7, 9, 11, 12}) notes.push_back(tonic + step);
  return notes;
}

// The triads of a cadence, I-IV-V-I, in the major key on `tonic`.
std::vector<int> Cadence(int tonic) {
  std::vector<int> notes;
  for (int root : {0, 5, 7, 0}) {
    for (int third : {0, 4, 7}) notes.push_back(tonic + root + third);
  }
  return notes;
}

TEST(KeyFinder, ScalesAndCadencesOfSeveralKeys) {
  struct Case {
    const char* what;
    std::vector<int> notes;
    int key;
  };
  const Case cases[] = {
      {"C major scale", MajorScale(C), CDur},
      {"G major scale", MajorScale(G), GDur},
      {"F major scale", MajorScale(F), FDur},
      {"D major scale", MajorScale(D), DDur},
      {"B flat major scale", MajorScale(B), BDur},
      {"E major scale", MajorScale(E), EDur},
      {"A flat major scale", MajorScale(As), AsDur},
      {"D flat major scale", MajorScale(Cis), DesDur},
      {"F sharp major scale", MajorScale(Fis), FisDur},
      {"B major scale", MajorScale(H), HDur},
      {"cadence in E flat", Cadence(Es), EsDur},
      {"cadence in A", Cadence(A), ADur},
      // C major's notes with the tonic lasting longest: not G's or F's, which share six.
      {"C major melody", {C, C, C, D, E, E, F, G, G, A, H, C, C}, CDur},
  };
  for (const Case& c : cases) EXPECT_EQ(FindKey(Weights(c.notes)), c.key) << c.what;
}

TEST(KeyFinder, MinorKeysGiveTheirRelativeMajor) {
  struct Case {
    const char* what;
    std::vector<int> notes;
    int key;
  };
  const Case cases[] = {
      // A minor's tonic, third and fifth long, the leading tone g sharp: C major's signature.
      {"a minor piece", {A, A, A, C, C, E, E, H, D, F, As, A, A}, CDur},
      // e minor's i-iv-V-i with d sharp: G major's signature, not E major's.
      {"e minor cadence", {E, G, H, A, C, E, H, Es, Fis, E, G, H}, GDur},
      // d minor's harmonic scale with c sharp: one flat, F major's signature.
      {"d minor harmonic scale", {D, E, F, G, A, B, Cis, D, D, D, A}, FDur},
      // c minor's tonic chord and cadence: E flat major's three flats.
      {"c minor cadence", {C, Es, G, F, As, C, G, H, D, C, Es, G}, EsDur},
  };
  for (const Case& c : cases) EXPECT_EQ(FindKey(Weights(c.notes)), c.key) << c.what;
}

TEST(KeyFinder, SilenceAmbiguityAndOddWeights) {
  // Nothing sounds: no key.
  EXPECT_EQ(FindKey({}), -1);
  // All twelve equally long: no key is told apart, the plain one.
  PitchClassWeights chromatic;
  chromatic.fill(3.5);
  EXPECT_EQ(FindKey(chromatic), CDur);
  // A single pitch class, a tritone, a whole-tone scale: some key, no crash.
  for (const std::vector<int>& notes :
       {std::vector<int>{Fis}, std::vector<int>{C, Fis}, std::vector<int>{C, D, E, Fis, As, B}}) {
    const int key = FindKey(Weights(notes));
    EXPECT_GE(key, 0);
    EXPECT_LE(key, 11);
  }
  // Weights in any unit: huge durations decide as small ones do.
  PitchClassWeights huge = Weights(MajorScale(D));
  for (double& w : huge) w *= 1e300;
  EXPECT_EQ(FindKey(huge), DDur);
  // Negative or broken weights count as silence.
  PitchClassWeights odd = Weights(MajorScale(A));
  odd[static_cast<size_t>(C)] = -50;
  odd[static_cast<size_t>(F)] = std::numeric_limits<double>::quiet_NaN();
  odd[static_cast<size_t>(B)] = std::numeric_limits<double>::infinity();
  EXPECT_EQ(FindKey(odd), ADur);
  PitchClassWeights none{};
  none[static_cast<size_t>(G)] = -1;
  EXPECT_EQ(FindKey(none), -1);
}

}  // namespace
}  // namespace quavel
