#include "midi/RhythmRounding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace quavel {
namespace {

constexpr int kQuarter = GridPerWhole / 4;  // 48
constexpr int kEighth = GridPerWhole / 8;   // 24
constexpr int kSixteenth = GridPerWhole / 16;
constexpr int kThirtySecond = GridPerWhole / 32;
constexpr int kEighthTriplet = GridPerWhole / 12;     // 16
constexpr int kSixteenthTriplet = GridPerWhole / 24;  // 8

// How far a played start may lie from its written place, and how much a held length may differ
// beyond the player's shortening: a 64th.
constexpr double kSlack = GridPer64th;
// Players hold a note for at least this part of its written value.
constexpr double kShortestHold = 0.8;

// What a grid costs before it explains anything, in squared grid units: the finer a grid, the
// more it explains by chance, so it has to explain clearly better than 16ths to be taken.
constexpr double kPenaltyThirtySeconds = 50;
constexpr double kPenaltyEighthTriplets = 6;
constexpr double kPenaltySixteenthTriplets = 20;
// Two starts clearly apart (more than a chord's spread) that a grid puts on one point.
constexpr double kChordSpread = 4.5;
constexpr double kMergedStarts = 60;
// A change between straight and triplet grids from one beat to the next.
constexpr double kTripletChange = 12;

// Beyond this many bars the meters no longer change anything the import keeps; the beats go on
// in the last bar's length, so that a stray far-off note costs no long walk.
constexpr int kBarsToWalk = 20000;

struct Grid {
  int step = kSixteenth;
  bool triplet = false;
  double penalty = 0;
};

// One beat of the music: the stretch whose starts share a grid.
struct Beat {
  int64_t start = 0;
  int64_t end = 0;
  bool compound = false;  // a dotted beat: only straight grids fit it
};

// Hands out the beats of the bars in time order.
class BeatWalker {
 public:
  explicit BeatWalker(const MeterList& meters) : meters_(meters) { LoadBar(); }

  // The beat whose grid `u` (a start in grid units) is placed on: a start a little early for a
  // beat belongs to it.
  Beat At(double u) {
    const double t = u + kSlack;
    while (t >= static_cast<double>(barStart_ + barLength_)) {
      if (bars_ >= kBarsToWalk) {
        const auto skip =
            std::max<int64_t>(1, static_cast<int64_t>((t - static_cast<double>(barStart_)) /
                                                      static_cast<double>(barLength_)));
        barStart_ += skip * barLength_;
        continue;
      }
      barStart_ += barLength_;
      ++bars_;
      LoadBar();
    }
    const int64_t into = std::max<int64_t>(0, static_cast<int64_t>(t) - barStart_);
    Beat beat;
    beat.start = barStart_ + into / beatLength_ * beatLength_;
    beat.end = std::min(beat.start + beatLength_, barStart_ + barLength_);
    beat.compound = compound_;
    return beat;
  }

 private:
  void LoadBar() {
    if (bars_ >= kBarsToWalk) return;
    const auto time = static_cast<int32_t>(barStart_ / GridPer64th);
    const Meter meter = meters_.MeterAt(time);
    barLength_ = static_cast<int64_t>(meters_.BarLengthAt(time)) * GridPer64th;
    if (barLength_ <= 0) barLength_ = GridPerWhole;
    // 6/8, 9/8, 12/8 (and 3/8, 6/16 …) count in dotted beats of three.
    compound_ = meter.denominator >= 8 && meter.numerator % 3 == 0;
    beatLength_ = compound_ ? 3 * GridPerWhole / meter.denominator : kQuarter;
    beatLength_ = std::min(beatLength_, barLength_);
  }

  const MeterList& meters_;
  int64_t barStart_ = 0;
  int64_t barLength_ = GridPerWhole;
  int64_t beatLength_ = kQuarter;
  bool compound_ = false;
  int bars_ = 0;
};

// The point of the grid of `step` within `beat` nearest to `u` (the beat's end counts as one).
int64_t Snap(double u, const Beat& beat, int step) {
  const double steps = std::round((u - static_cast<double>(beat.start)) / step);
  int64_t p = beat.start + static_cast<int64_t>(std::max(0.0, steps)) * step;
  if (p > beat.end ||
      std::abs(static_cast<double>(beat.end) - u) < std::abs(static_cast<double>(p) - u)) {
    p = beat.end;
  }
  return p;
}

// The grids a beat may take, the plainest first.
int GridsFor(const Beat& beat, const MidiImportOptions& options, Grid* grids) {
  const int length = static_cast<int>(beat.end - beat.start);
  int count = 0;
  int finest = kSixteenth;
  switch (options.rounding) {
    case RhythmRounding::Eighth:
      finest = kEighth;
      break;
    case RhythmRounding::Sixteenth:
      finest = kSixteenth;
      break;
    default:
      finest = kThirtySecond;
      break;
  }
  grids[count++] = {std::max(finest, kSixteenth), false, 0};
  if (finest == kThirtySecond) grids[count++] = {kThirtySecond, false, kPenaltyThirtySeconds};
  if (options.triplets && !beat.compound) {
    // Triplets whose written value (one and a half units) is not finer than the finest
    // straight value.
    if (length % (3 * kEighthTriplet) == 0 && kEighthTriplet * 3 / 2 >= finest) {
      grids[count++] = {kEighthTriplet, true, kPenaltyEighthTriplets};
    }
    if (length % (3 * kSixteenthTriplet) == 0 && kSixteenthTriplet * 3 / 2 >= finest) {
      grids[count++] = {kSixteenthTriplet, true, kPenaltySixteenthTriplets};
    }
  }
  return count;
}

// What a grid costs to explain the starts `u[0..n)` of one beat: the squared distances to its
// points, its own penalty, and a charge for every two starts clearly apart that it merges.
double GridCost(const Grid& grid, const double* u, size_t n, const Beat& beat) {
  double cost = grid.penalty;
  int64_t previous = -1;
  for (size_t k = 0; k < n; ++k) {
    const int64_t p = Snap(u[k], beat, grid.step);
    const double d = u[k] - static_cast<double>(p);
    cost += d * d;
    if (k > 0 && p == previous && u[k] - u[k - 1] > kChordSpread) cost += kMergedStarts;
    previous = p;
  }
  return cost;
}

// The beats that hold starts, with what each grid would cost them. Music stays in triplets or
// out of them for a while: the grids are chosen for all beats together, a change between
// straight and triplet grids from one beat to the next costing extra (a shortest path through
// the beats, one step per beat).
struct BeatChoice {
  size_t first = 0, last = 0;  // the notes whose starts lie in the beat
  Beat beat;
  Grid grids[4];
  double total[4] = {};  // the cheapest choice up to this beat that ends in each grid
  uint8_t from[4] = {};  // the grid of the beat before on that choice
  int count = 0;
  int chosen = 0;
};

void ChooseGrids(std::vector<BeatChoice>& beats, const double* u,
                 const MidiImportOptions& options) {
  for (size_t b = 0; b < beats.size(); ++b) {
    BeatChoice& beat = beats[b];
    beat.count = GridsFor(beat.beat, options, beat.grids);
    for (int g = 0; g < beat.count; ++g) {
      const double own = GridCost(beat.grids[g], u + beat.first, beat.last - beat.first, beat.beat);
      if (b == 0) {
        beat.total[g] = own;
        continue;
      }
      const BeatChoice& before = beats[b - 1];
      // After a silent beat the music may well change its feel.
      const double change = before.beat.end < beat.beat.start ? kTripletChange / 2 : kTripletChange;
      double best = std::numeric_limits<double>::max();
      for (int h = 0; h < before.count; ++h) {
        const double via =
            before.total[h] + (before.grids[h].triplet != beat.grids[g].triplet ? change : 0);
        if (via < best) {
          best = via;
          beat.from[g] = static_cast<uint8_t>(h);
        }
      }
      beat.total[g] = own + best;
    }
  }
  if (beats.empty()) return;
  BeatChoice& last = beats.back();
  last.chosen =
      static_cast<int>(std::min_element(last.total, last.total + last.count) - last.total);
  for (size_t b = beats.size() - 1; b > 0; --b)
    beats[b - 1].chosen = beats[b].from[beats[b].chosen];
}

// What the end pass needs to know of a note once its start is placed.
struct PlacedStart {
  int64_t beatStart = 0;
  int beatLength = kQuarter;
  int step = kSixteenth;  // of the note's grid: straight step or triplet unit
  bool triplet = false;   // the note's beat lies on a triplet grid
};

// How well an end sits in the beat pattern: beats over eighths over the grid.
int EndLevel(int64_t end, const PlacedStart& placed) {
  const int64_t into = end - placed.beatStart;
  if (into % placed.beatLength == 0) return 3;
  if (!placed.triplet && into % kEighth == 0) return 2;
  return into % placed.step == 0 ? 1 : 0;
}

// The written end of a note that starts at `start` and was held `held` grid units: a point of
// its grid that the note, held 80–100 %, would give; of those the one that sits best in the
// beat, then the one nearest to a 90 % hold. Not after `limit`.
int64_t ChooseEnd(int64_t start, double held, const PlacedStart& placed, int64_t limit) {
  const int step = placed.step;
  const double lo = std::max(held - kSlack, static_cast<double>(step));
  const double hi = held / kShortestHold + kSlack;
  const double target = static_cast<double>(start) + held / 0.9;
  int64_t best = -1;
  int bestLevel = -1;
  double bestDistance = 0;
  // The coarser levels first; at most a few candidates each.
  const int levels[3] = {placed.beatLength, placed.triplet ? step : kEighth, step};
  for (int unit : levels) {
    if (unit < step || unit % step != 0) continue;
    // Points beatStart + k × unit in [start + lo, start + hi], nearest to the target first.
    const double base = static_cast<double>(placed.beatStart);
    const double kLo = std::ceil((static_cast<double>(start) + lo - base) / unit);
    const double kHi = std::floor((static_cast<double>(start) + hi - base) / unit);
    if (kLo > kHi) continue;
    const double kNear = std::clamp(std::round((target - base) / unit), kLo, kHi);
    for (double k : {kNear, kNear - 1, kNear + 1}) {
      if (k < kLo || k > kHi) continue;
      const int64_t end = placed.beatStart + static_cast<int64_t>(k) * unit;
      if (end <= start || end > limit) continue;
      const int level = EndLevel(end, placed);
      const double distance = std::abs(static_cast<double>(end) - target);
      if (level > bestLevel || (level == bestLevel && distance < bestDistance)) {
        best = end;
        bestLevel = level;
        bestDistance = distance;
      }
    }
  }
  if (best >= 0) return best;
  // Held far shorter than any value near it: the nearest point of the grid, at least one step.
  const auto steps = std::max<int64_t>(1, std::llround(held / step));
  return std::min(start + steps * step, limit);
}

// Lengths that the bars can write: a note on a triplet grid lasts whole triplet units; a
// straight note ends on a 64th.
GridNote Finish(int64_t start, int64_t end, const PlacedStart& placed, const PlayedNote& n) {
  GridNote note{start, end, n.key, n.velocity, false};
  if (start % GridPer64th == 0 && end % GridPer64th == 0) return note;
  if (placed.triplet || start % GridPer64th != 0) {
    const int unit = placed.triplet ? placed.step : kSixteenthTriplet;
    note.end = start + std::max<int64_t>(1, (end - start) / unit) * unit;
    note.triplet = start % GridPer64th != 0 || note.end % GridPer64th != 0;
    return note;
  }
  // A straight note that ran into a triplet's start ends on its own grid before it.
  note.end = start + std::max<int64_t>(1, (end - start) / placed.step) * placed.step;
  return note;
}

bool SortedByStartAndKey(const GridNote& a, const GridNote& b) {
  return a.start != b.start ? a.start < b.start : a.key < b.key;
}

// The notes come in start order already, only the keys of a chord may be out of order: an
// insertion sort costs next to nothing on that. Huge chords in reverse order would make it
// slow, so past a few moves per note a full sort takes over.
void SortByStartAndKey(GridNotes& notes) {
  size_t budget = 8 * notes.size();
  for (size_t i = 1; i < notes.size(); ++i) {
    if (!SortedByStartAndKey(notes[i], notes[i - 1])) continue;
    const GridNote moved = notes[i];
    size_t j = i;
    for (; j > 0 && SortedByStartAndKey(moved, notes[j - 1]); --j) notes[j] = notes[j - 1];
    notes[j] = moved;
    budget -= std::min(budget, i - j);
    if (budget == 0) {
      std::sort(notes.begin(), notes.end(), SortedByStartAndKey);
      return;
    }
  }
}

// A part whose every note already starts and ends on 64ths, or lies whole on a triplet grid
// (while triplets are wanted), is kept as it is.
bool IsExact(const PlayedNotes& notes, int division, bool triplets) {
  for (const PlayedNote& n : notes) {
    if (n.on < 0 || n.off <= n.on) return false;
    if (n.on * GridPerWhole % (4 * division) != 0 || n.off * GridPerWhole % (4 * division) != 0)
      return false;
    const int64_t start = n.on * GridPerWhole / (4 * division);
    const int64_t end = n.off * GridPerWhole / (4 * division);
    const bool straight = start % GridPer64th == 0 && end % GridPer64th == 0;
    // Triplet 16ths, eighths, quarters and halves, each starting on its triplet grid.
    const int64_t length = end - start;
    const bool triplet = (length == kSixteenthTriplet || length == kEighthTriplet ||
                          length == 2 * kEighthTriplet || length == 4 * kEighthTriplet) &&
                         start % std::min<int64_t>(length, kEighthTriplet) == 0;
    if (!straight && !(triplets && triplet)) return false;
  }
  return true;
}

GridNotes KeepExact(const PlayedNotes& notes, int division) {
  GridNotes out;
  out.reserve(notes.size());
  for (const PlayedNote& n : notes) {
    const int64_t start = n.on * GridPerWhole / (4 * division);
    const int64_t end = n.off * GridPerWhole / (4 * division);
    const bool straight = start % GridPer64th == 0 && end % GridPer64th == 0;
    out.push_back({start, end, n.key, n.velocity, !straight});
  }
  SortByStartAndKey(out);
  return out;
}

GridNotes RoundToSixtyFourths(const PlayedNotes& notes, int division) {
  GridNotes out;
  out.reserve(notes.size());
  auto grid = [&](int64_t ticks) { return (ticks * 16 + division / 2) / division * GridPer64th; };
  for (const PlayedNote& n : notes) {
    const int64_t start = grid(n.on);
    int64_t end = grid(n.off);
    if (end <= start) end = start + GridPer64th;
    out.push_back({start, end, n.key, n.velocity, false});
  }
  return out;
}

}  // namespace

GridNotes RoundRhythm(const PlayedNotes& notes, int division, const MeterList& meters,
                      const MidiImportOptions& options) {
  if (options.rounding == RhythmRounding::Off || division <= 0) {
    return RoundToSixtyFourths(notes, division > 0 ? division : 1);
  }
  if (options.rounding == RhythmRounding::Automatic && IsExact(notes, division, options.triplets)) {
    return KeepExact(notes, division);
  }
  const size_t n = notes.size();
  const double perTick = static_cast<double>(kQuarter) / division;
  // Played times in grid units; the starts first, then each note's held length.
  std::vector<double> on(n);
  for (size_t i = 0; i < n; ++i) on[i] = static_cast<double>(notes[i].on) * perTick;

  // Starts: beat by beat, on the grid that explains the beat's starts best.
  std::vector<BeatChoice> beats;
  BeatWalker walker(meters);
  for (size_t first = 0; first < n;) {
    BeatChoice choice;
    choice.beat = walker.At(on[first]);
    choice.first = first;
    size_t last = first + 1;
    while (last < n && on[last] + kSlack < static_cast<double>(choice.beat.end)) ++last;
    choice.last = last;
    beats.push_back(choice);
    first = last;
  }
  ChooseGrids(beats, on.data(), options);
  GridNotes out(n);
  std::vector<PlacedStart> placed(n);
  for (const BeatChoice& choice : beats) {
    const Beat& beat = choice.beat;
    const Grid& grid = choice.grids[choice.chosen];
    for (size_t i = choice.first; i < choice.last; ++i) {
      out[i].start = Snap(on[i], beat, grid.step);
      placed[i] = {beat.start, static_cast<int>(beat.end - beat.start), grid.step, grid.triplet};
    }
  }

  // Ends: held to the next start when the player let go a little early or late; else the value
  // the held length gives.
  std::vector<int64_t> starts(n);
  for (size_t i = 0; i < n; ++i) starts[i] = out[i].start;
  constexpr int64_t kNone = std::numeric_limits<int64_t>::max();
  int64_t next = kNone;  // the first start after the note's own
  for (size_t i = n; i-- > 0;) {
    if (i + 1 < n && starts[i + 1] > starts[i]) next = starts[i + 1];
    const int64_t start = starts[i];
    const double held = std::max(0.0, static_cast<double>(notes[i].off - notes[i].on) * perTick);
    const double end = static_cast<double>(start) + held;
    const PlacedStart& at = placed[i];
    int64_t written;
    if (next != kNone && end > static_cast<double>(next) + kSlack) {
      if (end - static_cast<double>(next) < static_cast<double>(next - start)) {
        written = next;  // held a little into the next note: cut
      } else {
        // Held on under the notes that follow, as a second voice: its own value, closed up to
        // a start it almost reaches.
        written = ChooseEnd(start, held, at, kNone);
        const auto later = std::lower_bound(starts.begin() + static_cast<std::ptrdiff_t>(i),
                                            starts.end(), static_cast<int64_t>(end - kSlack));
        if (later != starts.end() && *later > start &&
            (static_cast<double>(*later) - end < at.step ||
             static_cast<double>(*later - start) <= held / kShortestHold + kSlack)) {
          written = *later;
        }
      }
    } else if (next != kNone &&
               (static_cast<double>(next) - end < at.step ||
                static_cast<double>(next - start) <= held / kShortestHold + kSlack)) {
      written = next;  // a gap shorter than the grid, or only the player's shortening
    } else {
      written = ChooseEnd(start, held, at, next);
    }
    out[i] = Finish(start, written, at, notes[i]);
  }
  SortByStartAndKey(out);
  return out;
}

}  // namespace quavel
