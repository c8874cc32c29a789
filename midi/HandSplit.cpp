#include "midi/HandSplit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace quavel {
namespace {

// The widest chord one hand plays, a tenth; keys sounding further apart take both hands.
constexpr int kHandSpan = 16;
// The most keys one hand holds down at once.
constexpr int kHandKeys = 5;
// A part is played by two hands when at one of its chord starts in this many, or more often,
// the keys that sound reach further than one hand (and at two starts at least).
constexpr int64_t kWideStartShare = 16;
constexpr int64_t kLeastWideStarts = 2;

// What a hand pays for a semitone beyond its span or a key beyond its fingers: more than
// any distance, so a hand never stretches while the other could take the key.
constexpr double kStretchCost = 100;
// What a hand that just played pays for falling silent while the other takes two keys or
// more at once: a line goes on (a melody over a busy accompaniment keeps its hand) unless
// a key lies far nearer to the other hand.
constexpr double kSilenceCost = 6;
// What a semitone of the gap between the hands' keys is worth when a chord must be parted.
constexpr double kGapWeight = 1;
// How long after its last key a hand still counts as playing its line: a quarter.
constexpr int64_t kLineGap = GridPerWhole / 4;
// The longest a key sounds on into the next for a legato player.
constexpr int64_t kLegatoOverlap = GridPerWhole / 16;
// What a semitone from the middle of a hand's reach costs a key, against a semitone beyond it.
constexpr double kMiddleWeight = 0.25;

struct Sounding {
  int64_t end;
  int key;
  bool upper;
};

// Where a hand is: the reach of the last two chords it played (a bass note and the chord
// after it, say), when it last played until, and the keys it holds at the moment.
struct HandState {
  int low = 0;
  int high = 0;
  int lastLow = 0;
  int lastHigh = 0;
  int64_t lastEnd = std::numeric_limits<int64_t>::min();
  int heldLow = 0;
  int heldHigh = 0;
  int heldCount = 0;

  void ClearHeld() { heldCount = 0; }
  void Hold(int key) {
    heldLow = heldCount == 0 ? key : std::min(heldLow, key);
    heldHigh = heldCount == 0 ? key : std::max(heldHigh, key);
    ++heldCount;
  }
  // What a key costs this hand: its distance beyond the hand's reach, and a little for its
  // distance from the middle, which tells between two hands whose reaches overlap.
  double KeyCost(int key) const {
    const int beyond = key < low ? low - key : key > high ? key - high : 0;
    return beyond + kMiddleWeight * std::abs(key - (low + high) / 2.0);
  }
  // Takes in the keys from `lowest` to `highest` the hand played as one chord.
  void Played(int lowest, int highest) {
    low = std::min(lowest, lastLow);
    high = std::max(highest, lastHigh);
    lastLow = lowest;
    lastHigh = highest;
  }
  void Start(double lowest, double highest) {
    low = lastLow = static_cast<int>(std::lround(lowest));
    high = lastHigh = static_cast<int>(std::lround(highest));
  }
  // What it costs this hand to take `count` more keys from `bottom` to `top` while it holds
  // its keys.
  double StretchCost(int bottom, int top, int count) const {
    if (count == 0) return 0;
    if (heldCount > 0) {
      bottom = std::min(bottom, heldLow);
      top = std::max(top, heldHigh);
    }
    const int over =
        std::max(0, top - bottom - kHandSpan) + std::max(0, count + heldCount - kHandKeys);
    return kStretchCost * over;
  }
};

// Drops the keys that stop sounding by `time` or a little after: a key held a 16th or less
// into the next one is a player's legato, not a key still held down.
void Release(std::vector<Sounding>& sounding, int64_t time) {
  std::erase_if(sounding, [time](const Sounding& s) { return s.end <= time + kLegatoOverlap; });
}

// The end of the chord that starts at `first`: the next note starting later.
size_t ChordEnd(const GridNotes& notes, size_t first) {
  size_t last = first + 1;
  while (last < notes.size() && notes[last].start == notes[first].start) ++last;
  return last;
}

// Whether the part reaches further than one hand often enough to be played by two; when it
// does, the reach each hand starts with: where the keys below and above the widest gap of
// those wide moments lie on average, from their lowest to their highest.
struct HandsFound {
  bool twoHands = false;
  HandState upper, lower;
};

HandsFound FindTwoHands(const GridNotes& notes, std::vector<Sounding>& sounding) {
  int64_t starts = 0, wide = 0;
  // Sums of the lowest key, the key below the gap, the key above it and the highest key.
  double lowest = 0, belowGap = 0, aboveGap = 0, highest = 0;
  std::vector<int> keys;  // the keys sounding at a wide moment, kept between them
  for (size_t first = 0; first < notes.size();) {
    const size_t last = ChordEnd(notes, first);
    Release(sounding, notes[first].start);
    for (size_t n = first; n < last; ++n) sounding.push_back({notes[n].end, notes[n].key, false});
    int low = sounding.front().key, high = low;
    for (const Sounding& s : sounding) {
      low = std::min(low, s.key);
      high = std::max(high, s.key);
    }
    ++starts;
    first = last;
    if (high - low <= kHandSpan) continue;
    ++wide;
    keys.clear();
    for (const Sounding& s : sounding) keys.push_back(s.key);
    std::sort(keys.begin(), keys.end());
    size_t gap = 1;
    for (size_t k = 2; k < keys.size(); ++k) {
      if (keys[k] - keys[k - 1] > keys[gap] - keys[gap - 1]) gap = k;
    }
    lowest += keys.front();
    belowGap += keys[gap - 1];
    aboveGap += keys[gap];
    highest += keys.back();
  }
  sounding.clear();
  HandsFound found;
  found.twoHands = wide >= kLeastWideStarts && wide * kWideStartShare >= starts;
  if (found.twoHands) {
    const auto count = static_cast<double>(wide);
    found.lower.Start(lowest / count, belowGap / count);
    found.upper.Start(aboveGap / count, highest / count);
  }
  return found;
}

}  // namespace

Hands SplitHands(const GridNotes& notes) {
  // Kept between chords: a piano holds only a few keys at a time.
  std::vector<Sounding> sounding;
  sounding.reserve(32);
  const HandsFound found = FindTwoHands(notes, sounding);
  if (!found.twoHands) return {notes, {}};

  Hands hands;
  hands.upper.reserve(notes.size());
  hands.lower.reserve(notes.size());
  HandState upper = found.upper, lower = found.lower;
  for (size_t first = 0; first < notes.size();) {
    const size_t last = ChordEnd(notes, first);
    const int64_t start = notes[first].start;
    Release(sounding, start);
    upper.ClearHeld();
    lower.ClearHeld();
    for (const Sounding& s : sounding) (s.upper ? upper : lower).Hold(s.key);

    // The chord's keys rise from `first`: the lowest `split` go to the lower hand, the rest
    // to the upper. The split that costs least wins; each key costs its distance from the
    // reach of its hand.
    const size_t count = last - first;
    const bool upperPlaying = upper.lastEnd >= start - kLineGap;
    const bool lowerPlaying = lower.lastEnd >= start - kLineGap;
    const bool tooWide = notes[last - 1].key - notes[first].key > kHandSpan;
    double toUpper = 0;
    for (size_t n = first; n < last; ++n) toUpper += upper.KeyCost(notes[n].key);
    double toLower = 0;
    size_t best = 0;
    double bestCost = std::numeric_limits<double>::max();
    for (size_t split = 0; split <= count; ++split) {
      if (split > 0) {
        const int key = notes[first + split - 1].key;
        toLower += lower.KeyCost(key);
        toUpper -= upper.KeyCost(key);
      }
      const size_t above = count - split;
      double cost = toLower + toUpper;
      if (split > 0) {
        cost += lower.StretchCost(notes[first].key, notes[first + split - 1].key,
                                  static_cast<int>(split));
      }
      if (above > 0) {
        cost += upper.StretchCost(notes[first + split].key, notes[last - 1].key,
                                  static_cast<int>(above));
      }
      // A chord no hand can span parts where its keys lie furthest apart.
      if (tooWide && split > 0 && above > 0) {
        cost -= kGapWeight * (notes[first + split].key - notes[first + split - 1].key);
      }
      if (above == 0 && upperPlaying && split >= 2) cost += kSilenceCost;
      if (split == 0 && lowerPlaying && above >= 2) cost += kSilenceCost;
      if (cost < bestCost) {
        bestCost = cost;
        best = split;
      }
    }

    for (size_t n = first; n < last; ++n) {
      const GridNote& note = notes[n];
      const bool isUpper = n - first >= best;
      HandState& hand = isUpper ? upper : lower;
      (isUpper ? hands.upper : hands.lower).push_back(note);
      hand.lastEnd = std::max(hand.lastEnd, note.end);
      sounding.push_back({note.end, note.key, isUpper});
    }
    if (best > 0) lower.Played(notes[first].key, notes[first + best - 1].key);
    if (best < count) upper.Played(notes[first + best].key, notes[last - 1].key);
    first = last;
  }
  // A split that left one hand without a key was no split.
  if (hands.lower.empty() || hands.upper.empty()) return {notes, {}};
  return hands;
}

}  // namespace quavel
