#include "midi/KeyFinder.h"

#include <cmath>

namespace quavel {
namespace {

// How well each degree of the scale fits a key, from listeners' ratings (Krumhansl and
// Kessler), starting at the tonic.
constexpr PitchClassWeights kMajorProfile = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09,
                                             2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
constexpr PitchClassWeights kMinorProfile = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53,
                                             2.54, 4.75, 3.98, 2.69, 3.34, 3.17};

// Major keys are tried in this order of their tonics, fewest accidentals first, so that a tie
// goes to the simpler signature.
constexpr std::array<int, 12> kTonicsBySignature = {0, 7, 5, 2, 10, 9, 3, 4, 8, 11, 1, 6};

// The correlation of the weights (already centred, with their spread) with a profile turned
// to start at `tonic`.
double Correlation(const PitchClassWeights& centred, double spread,
                   const PitchClassWeights& profile, int tonic) {
  double mean = 0;
  for (double value : profile) mean += value;
  mean /= 12;
  double product = 0, profileSpread = 0;
  for (int pc = 0; pc < 12; ++pc) {
    const double p = profile[static_cast<size_t>((pc - tonic + 12) % 12)] - mean;
    product += centred[static_cast<size_t>(pc)] * p;
    profileSpread += p * p;
  }
  return product / std::sqrt(spread * profileSpread);
}

// The key code of the major key on `tonic`: its place round the circle of fifths from C.
int CodeOfMajor(int tonic) {
  return tonic * 7 % 12;
}

}  // namespace

int FindKey(const PitchClassWeights& weights) {
  // Nothing sounds for less than no time: odd values count as silence.
  double largest = 0;
  for (double value : weights) {
    if (std::isfinite(value) && value > largest) largest = value;
  }
  if (largest == 0) return -1;
  // Scaled to the longest, so that any finite weights add up without overflow.
  PitchClassWeights centred{};
  double mean = 0;
  for (size_t pc = 0; pc < 12; ++pc) {
    const double value = weights[pc];
    centred[pc] = std::isfinite(value) && value > 0 ? value / largest : 0;
    mean += centred[pc] / 12;
  }
  double spread = 0;
  for (double& value : centred) {
    value -= mean;
    spread += value * value;
  }
  // All twelve equally long say nothing about the key: the plain one.
  if (spread < 1e-12) return 0;
  int best = 0;
  double bestFit = -2;
  auto consider = [&](double fit, int code) {
    if (fit > bestFit) {
      bestFit = fit;
      best = code;
    }
  };
  for (int tonic : kTonicsBySignature) {
    consider(Correlation(centred, spread, kMajorProfile, tonic), CodeOfMajor(tonic));
    // A minor key is written with the signature of its relative major, three semitones up.
    const int minorTonic = (tonic + 9) % 12;
    consider(Correlation(centred, spread, kMinorProfile, minorTonic), CodeOfMajor(tonic));
  }
  return best;
}

}  // namespace quavel
