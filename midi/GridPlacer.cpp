#include "midi/GridPlacer.h"

#include <algorithm>
#include <cstdint>

#include "model/BarStorage.h"

namespace quavel {
namespace {

struct Piece {
  uint32_t bar;
  uint8_t position;
  uint8_t duration;
  uint8_t pitch;
  uint8_t velocity;
  uint16_t attributes;
  bool first;  // the piece a note starts with: it counts for the bar's volume
};

// The bars' starts, made as far as the notes reach.
class BarGrid {
 public:
  BarGrid(const MeterList& meters, int maxBars) : meters_(meters), maxBars_(maxBars) {}

  // The bar that holds `time` (64ths), or -1 beyond the last bar an import may have.
  int BarAt(int64_t time) {
    while (starts_.empty() || time >= starts_.back() + lengths_.back()) {
      if (static_cast<int>(starts_.size()) >= maxBars_) return -1;
      const int64_t start = starts_.empty() ? 0 : starts_.back() + lengths_.back();
      const Meter meter =
          meters_.MeterAt(static_cast<int32_t>(std::min<int64_t>(start, INT32_MAX)));
      starts_.push_back(start);
      lengths_.push_back(static_cast<uint8_t>(meter.numerator * 64 / meter.denominator));
      meters.push_back(meter);
    }
    while (time < starts_[last_]) --last_;
    while (time >= starts_[last_] + lengths_[last_]) ++last_;
    return last_;
  }
  int64_t Start(int bar) const { return starts_[bar]; }
  int Length(int bar) const { return lengths_[bar]; }

  std::vector<Meter> meters;

 private:
  const MeterList& meters_;
  int maxBars_;
  std::vector<int64_t> starts_;
  std::vector<uint8_t> lengths_;
  int last_ = 0;
};

}  // namespace

PlacedPart PlaceGridNotes(const GridNotes& notes, const MeterList& meters, int maxBars) {
  PlacedPart part;
  BarGrid grid(meters, maxBars);
  std::vector<Piece> pieces;
  pieces.reserve(notes.size() + notes.size() / 4);
  int lastBar = -1;
  for (const GridNote& note : notes) {
    if (note.key < 12) continue;  // below the lowest pitch a bar holds
    const auto pitch = static_cast<uint8_t>(note.key - 12);
    // Triplets of eighths start at 0, 5 and 10 64ths: each counts 5, so the group stays whole.
    int64_t start = note.start / GridPer64th;
    int bar = grid.BarAt(start);
    if (bar < 0) {
      part.complete = false;
      break;
    }
    const int64_t barEnd = grid.Start(bar) + grid.Length(bar);
    if (note.triplet) {
      // Written as its written value: three eighth triplets are three eighths marked "3".
      const int64_t written = (note.end - note.start) / 2;
      const int64_t sounding = (note.end + 1) / GridPer64th - start;
      if (written >= 1 && written <= 255 && start + sounding <= barEnd) {
        pieces.push_back({static_cast<uint32_t>(bar), static_cast<uint8_t>(start - grid.Start(bar)),
                          static_cast<uint8_t>(written), pitch, note.velocity, NoteTriplet, true});
        lastBar = std::max(lastBar, bar);
        ++part.notes;
        continue;
      }
    }
    int64_t end = std::max<int64_t>((note.end + 1) / GridPer64th, start + 1);
    bool first = true;
    for (;;) {
      const int64_t pieceEnd = std::min<int64_t>(end, grid.Start(bar) + grid.Length(bar));
      const bool tied = pieceEnd < end;
      pieces.push_back({static_cast<uint32_t>(bar), static_cast<uint8_t>(start - grid.Start(bar)),
                        static_cast<uint8_t>(pieceEnd - start), pitch, note.velocity,
                        static_cast<uint16_t>(tied ? NoteLegato : 0), first});
      lastBar = std::max(lastBar, bar);
      first = false;
      if (!tied) break;
      start = pieceEnd;
      bar = grid.BarAt(start);
      if (bar < 0) {
        pieces.back().attributes = 0;  // the note ends with the last bar
        part.complete = false;
        break;
      }
    }
    ++part.notes;
    if (!part.complete) break;
  }
  if (lastBar < 0) return part;

  // Pieces of a tied note were made in time order, but a later note may start in an earlier
  // bar than a tied note's last piece: sort by bar, keeping the order of starts within a bar.
  auto byBar = [](const Piece& a, const Piece& b) { return a.bar < b.bar; };
  if (!std::is_sorted(pieces.begin(), pieces.end(), byBar))
    std::stable_sort(pieces.begin(), pieces.end(), byBar);
  const size_t barCount = static_cast<size_t>(lastBar) + 1;
  AppendNewBars(part.bars, barCount);
  NotePool pool(pieces.size());
  uint8_t volume = 0;  // of the bar before; 0 until a bar with notes is met
  size_t p = 0;
  for (size_t b = 0; b < barCount; ++b) {
    Bar& bar = *part.bars[b];
    bar.numerator = static_cast<uint8_t>(grid.meters[b].numerator);
    bar.denominator = static_cast<uint8_t>(grid.meters[b].denominator);
    bar.length = static_cast<uint8_t>(grid.Length(static_cast<int>(b)));
    bar.flags = 0;
    const size_t begin = p;
    uint32_t velocitySum = 0, starting = 0;
    while (p < pieces.size() && pieces[p].bar == b) {
      if (pieces[p].first) velocitySum += pieces[p].velocity, ++starting;
      ++p;
    }
    if (starting > 0) {
      volume = static_cast<uint8_t>((velocitySum + starting / 2) / starting);
      for (size_t k = b; k-- > 0 && part.bars[k]->volume == 0;) part.bars[k]->volume = volume;
    }
    bar.volume = volume;
    if (p == begin) continue;
    // Walked from its head (the vector's back) the bar's list gives the notes in time order.
    Note* out = pool.Fill(bar.notes, p - begin);
    for (size_t i = p; i-- > begin;) {
      const Piece& piece = pieces[i];
      StoreLoadedNote(out++,
                      static_cast<uint32_t>(piece.position) |
                          static_cast<uint32_t>(piece.duration) << 8 |
                          static_cast<uint32_t>(piece.pitch) << 16,
                      piece.attributes);
      ++part.pitches[piece.pitch];
    }
  }
  return part;
}

}  // namespace quavel
