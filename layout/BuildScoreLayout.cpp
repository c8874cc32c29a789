// The full layout run: from the song's shown tracks to bar columns with their slots and pieces,
// then the systems and pages.
#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "layout/LayoutPasses.h"
#include "layout/ScoreLayout.h"
#include "layout/SlotChords.h"
#include "layout/SlotWidths.h"
#include "layout/SystemBreaking.h"
#include "layout/TextWidths.h"
#include "model/SongCopy.h"

namespace quavel {

namespace {

using namespace std::chrono_literals;

// The loader flags the song while it fills it. It holds the song lock for that time, so the
// wait is mostly on the lock; the poll covers a loader that flags the song before locking.
constexpr auto kLoadingPoll = 5ms;
constexpr auto kLoadingPatience = 30s;

bool WaitWhileLoading(Song& song, std::unique_lock<std::recursive_mutex>& lock) {
  const auto giveUp = std::chrono::steady_clock::now() + kLoadingPatience;
  while (song.loading) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    lock.unlock();
    std::this_thread::sleep_for(kLoadingPoll);
    lock.lock();
  }
  return true;
}

// A track gets a staff when it is visible and has bars; staves count in track order.
void AssignStaves(const Song& song, LayoutValues& values) {
  values.staffCount = 0;
  for (int t = 0; t < TrackCount; ++t) {
    const Track& track = song.tracks[t];
    values.trackStaff[t] =
        track.barCount() > 0 && track.visible ? values.staffCount++ : StaffNotShown;
  }
  for (int t = 0; t < TrackCount; ++t) {
    const int s = values.trackStaff[t];
    if (s >= values.staffCount) continue;
    const Track& track = song.tracks[t];
    values.staffClef[s] = track.clef;
    values.staffHeight[s] = track.staffSize;
    values.staffSpace[s] = track.staffSize / 4.0f;
  }
  // Without staves the stored per-staff values are leftovers from a file: use none of them.
  values.maxStaffHeight = values.staffCount > 0 ? values.staffHeight[0] : 0.0f;
  for (int s = 1; s < values.staffCount; ++s) {
    values.maxStaffHeight = std::max(values.maxStaffHeight, values.staffHeight[s]);
  }
}

// A note that runs past the end of its bar is written as its part in the bar, tied into the
// next bar, which takes the rest from its start (and passes on what still runs over). Only the
// score reads it so: the song keeps the note as it is, for playback and export. Without a next
// bar the note ends with its bar. A note that starts outside the bar is split as it is.
void SplitWithinBar(int staffCount, BarColumn& column, int staff, const Note& note, bool nextBar,
                    std::vector<Note>& carried) {
  const int length = column.length;
  const int end = note.position + note.duration;
  if (note.position < 0 || note.position >= length || end <= length) {
    SplitNote(staffCount, column, staff, note);
    return;
  }
  Note part = note;
  part.duration = static_cast<uint8_t>(length - note.position);
  if (nextBar) {
    part.attributes |= NoteLegato;
    Note rest = note;
    rest.position = 0;
    rest.duration = static_cast<uint8_t>(end - length);
    // Beams, triplets and marks belong to where the note starts.
    rest.attributes = note.attributes & (NoteLegato | NoteRest);
    carried.push_back(rest);
  }
  SplitNote(staffCount, column, staff, part);
}

// Bar values, tempo words, dynamics and the note pieces of every shown bar.
void FillColumns(const Song& song, const LayoutValues& values, std::vector<BarColumn>& columns) {
  const int staffCount = values.staffCount;
  for (int t = 0; t < TrackCount; ++t) {
    const Track& track = song.tracks[t];
    if (!track.visible) continue;
    const int staff = values.trackStaff[t];
    std::vector<Note> carried;  // the parts of notes that run on into the next bar
    int previousTempo = -1;     // no bar yet: the first bar shows its word
    int shownWord = 0;
    int previousDynamic = 200;  // no class: the first bar of a staff always shows its mark
    for (int c = 0; c < track.barCount(); ++c) {
      const Bar& bar = *track.bars[c];
      BarColumn& column = columns[c];
      column.length = bar.length;
      column.numerator = bar.numerator;
      column.denominator = bar.denominator;
      column.flags = bar.flags;
      column.showTimeSignature = 0;
      // The word follows from tempo x denominator, but a new one is printed only where the
      // tempo itself changes (a change of metre alone keeps the pace), and not when the word
      // would be the one already standing.
      const int word = TempoClass(bar.tempo * bar.denominator);
      const bool newWord = bar.tempo != previousTempo && word != shownWord;
      column.tempoMark = static_cast<uint8_t>(newWord ? word : 0);
      if (newWord) shownWord = word;
      previousTempo = bar.tempo;
      const int dynamic = DynamicClass(bar.volume);
      if (staff < staffCount) {
        column.dynamics[staff] = static_cast<uint8_t>(dynamic != previousDynamic ? dynamic : 0);
      }
      previousDynamic = dynamic;
      // What the previous bar's notes hold over comes first, from the start of this bar.
      std::vector<Note> held = std::move(carried);
      carried.clear();
      const bool nextBar = c + 1 < track.barCount();
      for (const Note& note : held)
        SplitWithinBar(staffCount, column, staff, note, nextBar, carried);
      for (const Note& note : ListOrder(bar.notes)) {
        SplitWithinBar(staffCount, column, staff, note, nextBar, carried);
      }
    }
  }
}

// In flat keys a black key is written as the flat of the step above.
void SpellForFlatKey(std::vector<BarColumn>& columns, int staffCount) {
  for (BarColumn& column : columns) {
    for (const auto& slot : column.slots) {
      for (int s = 0; s < staffCount; ++s) {
        for (ScoreNote& piece : slot->staffNotes[s]) {
          if (piece.accidental != AccidentalSharp) continue;
          piece.step = static_cast<uint8_t>(piece.step + 1);
          piece.accidental = AccidentalFlat;
        }
      }
    }
  }
}

void AttachLyrics(const Song& song, const LayoutValues& values, std::vector<BarColumn>& columns) {
  for (int t = 0; t < TrackCount; ++t) {
    const Track& track = song.tracks[t];
    const int staff = values.trackStaff[t];
    if (!track.visible || staff >= values.staffCount) continue;
    for (int c = 0; c < track.barCount(); ++c) {
      for (const LyricEntry& entry : ListOrder(track.bars[c]->lyrics)) {
        for (int v = 0; v < VerseCount; ++v) {
          if (entry.verses[v].empty()) continue;
          // A syllable where no note starts gets a slot of its own.
          FindSlot(columns[c], entry.position).lyrics.Set(staff, v, entry.verses[v]);
        }
      }
    }
  }
}

// How many times a run on a copy starts again because the song was laid out meanwhile.
constexpr int kCopyRounds = 3;

uint64_t RunsOf(const Song& song) {
  const ScoreLayout* layout = LayoutOf(song);
  return layout ? layout->runs : 0;
}

// The part of the score the window shows; a new layout shows it from page 1 again.
struct ScoreView {
  int32_t page = 1;
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const ScoreView&, const ScoreView&) = default;
};

ScoreView ViewOf(const ScoreSettings& settings) {
  return {settings.currentPage, settings.viewOriginX, settings.viewOriginY};
}

// Swaps `result` in as the song's layout (the caller holds the lock) and shows the score from
// page 1 again. A view the user moved since `viewAtCopy` (the view when the song was copied for
// the run) stays, as it would had the move come after the run, on a page the new layout has.
// Returns the layout it replaced, for the caller to free after giving back the lock.
std::unique_ptr<ScoreLayoutData> PutLayoutInPlace(Song& song, std::unique_ptr<ScoreLayout> result,
                                                  const ScoreView* viewAtCopy) {
  ScoreSettings& settings = song.settings;
  result->runs = RunsOf(song) + 1;
  if (!viewAtCopy || ViewOf(settings) == *viewAtCopy) {
    settings.viewOriginX = 0.0f;
    settings.viewOriginY = 0.0f;
    settings.currentPage = 1;
  } else {
    settings.currentPage =
        std::clamp(settings.currentPage, 1, std::max(result->values.pageCount, 1));
  }
  return std::exchange(song.layout, std::move(result));
}

}  // namespace

std::unique_ptr<ScoreLayout> LayOutSong(const Song& song) {
  const ScoreSettings& settings = song.settings;
  auto result = std::make_unique<ScoreLayout>();
  ScoreLayout& layout = *result;
  LayoutValues& values = layout.values;
  values = LayoutValuesOf(song);
  values.layoutBuilt = 1;

  AssignStaves(song, values);
  int columnCount = 0;
  for (const Track& track : song.tracks) {
    if (track.visible) columnCount = std::max(columnCount, track.barCount());
  }
  values.columnCount = columnCount;
  layout.columns.resize(columnCount);
  for (BarColumn& column : layout.columns) column.arena = &layout.slots;

  FillColumns(song, values, layout.columns);
  const int staffCount = values.staffCount;
  const int key = song.info.key;
  if (IsFlatKey(key)) SpellForFlatKey(layout.columns, staffCount);
  const std::vector<KeySignatureEntry> keySignature = KeySignatureOf(key);

  // Per bar, in this order: printed signs (before the clefs move the steps), rests in the
  // gaps, clefs, the time signature where it changes, runs, and room for repeat signs.
  int previousNumerator = 0;
  int previousDenominator = 0;
  for (BarColumn& column : layout.columns) {
    MarkAccidentals(column, staffCount, keySignature);
    FillRests(column, staffCount);
    ApplyClefs(column, values);
    column.showTimeSignature =
        (column.numerator != previousNumerator || column.denominator != previousDenominator) ? 1
                                                                                             : 0;
    previousNumerator = column.numerator;
    previousDenominator = column.denominator;
    MeasureArcRuns(column, staffCount);
    CountTripletRuns(column, staffCount);
    AddRepeatRoom(column);
  }

  if (settings.showLyrics) AttachLyrics(song, values, layout.columns);
  const TextMeasure& text = ScoreTextMeasure(settings);
  for (BarColumn& column : layout.columns) {
    WorkOutChords(column, staffCount);
    CollectWidthNeeds(column, settings, values, text);
  }
  BreakLayout(song, layout);
  return result;
}

bool BuildScoreLayoutFromCopy(Song& song) {
  for (int round = 1;; ++round) {
    Song copy;
    uint64_t runsBefore = 0;
    ScoreView viewAtCopy;
    {
      auto lock = song.Lock();
      if (!WaitWhileLoading(song, lock)) {
        if (round > 1) song.layoutBusy = 0;  // set by the round before
        return false;
      }
      CopySongContent(song, copy);
      runsBefore = RunsOf(song);
      viewAtCopy = ViewOf(song.settings);
      song.layoutBusy = 1;
    }
    std::unique_ptr<ScoreLayout> result = LayOutSong(copy);
    std::unique_ptr<ScoreLayoutData> replaced;  // freed after the lock is given back
    {
      auto lock = song.Lock();
      if (RunsOf(song) != runsBefore && round < kCopyRounds) continue;
      replaced = PutLayoutInPlace(song, std::move(result), &viewAtCopy);
      song.layoutBusy = 0;
    }
    return true;
  }
}

bool BuildScoreLayout(Song& song, const LayoutSignals& signals) {
  bool inScoreMode = false;
  std::unique_ptr<ScoreLayoutData> replaced;  // freed after the lock is given back
  {
    auto lock = song.Lock();
    if (!WaitWhileLoading(song, lock)) return false;
    song.layoutBusy = 1;
    if (signals.layoutDone) signals.layoutDone->Reset();
    // Nothing reads the old records while the lock is held: their memory goes back before the
    // new ones are made, for these to take its place.
    FreeScoreLayout(song);
    replaced = PutLayoutInPlace(song, LayOutSong(song), nullptr);
    inScoreMode = song.editMode == ScoreMode;
    if (signals.layoutDone) signals.layoutDone->Post();
    song.layoutBusy = 0;
  }
  // The window is told after the lock is released, so it may read the song at once.
  if (signals.ui) {
    if (inScoreMode) signals.ui->RedrawWindow();
    signals.ui->RefreshStatus();
  }
  return true;
}

}  // namespace quavel
