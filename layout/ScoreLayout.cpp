// The building blocks of the layout: slots, note splitting, pitch steps and the tempo and
// dynamic classes.
#include "layout/ScoreLayout.h"

#include <algorithm>
#include <new>

#include "layout/LayoutPasses.h"

namespace quavel {

namespace {

// Diatonic index (c = 0 .. h = 6) of each semitone of the octave.
constexpr std::array<int, 12> kWhiteKeyIndex = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};

// The written values a note is split into, longest first.
constexpr std::array<int, 13> kPieceValues = {96, 64, 48, 32, 24, 16, 12, 8, 6, 4, 3, 2, 1};

// Step of the lowest c. The score shows the octave that sounds: the MIDI writer plays pitch p
// as key p + 12, so every pitch is written one octave (seven steps) above its bare step.
constexpr int kSoundingOctaveSteps = 7;

}  // namespace

void PieceList::PushFront(const ScoreNote& piece) {
  ScoreNote* old = data();
  if (count_ == capacity_) {
    const uint32_t grown = capacity_ * 2;
    auto bigger = std::make_unique<ScoreNote[]>(grown);
    std::copy(old, old + count_, bigger.get() + 1);
    heap_ = std::move(bigger);
    capacity_ = grown;
  } else {
    std::copy_backward(old, old + count_, old + count_ + 1);
  }
  data()[0] = piece;
  ++count_;
}

void SlotLyrics::Set(int staff, int verse, const Cp850String& text) {
  if (!table_) table_ = std::make_unique<Table>();
  std::string& copy = table_->texts[staff][verse];
  copy = text.ToUtf8();
  table_->pointers[staff][verse] = copy.c_str();
}

const ScoreLayout* LayoutOf(const Song& song) {
  return dynamic_cast<const ScoreLayout*>(song.layout.get());
}

ScoreLayout* LayoutOf(Song& song) {
  return dynamic_cast<ScoreLayout*>(song.layout.get());
}

NoteArea NoteAreaOf(const ScoreSettings& settings, float maxStaffHeight, int key) {
  const float signs = static_cast<float>(KeySignatureOf(key).size());
  NoteArea area;
  area.left = settings.marginLeft + 1.5f * maxStaffHeight + 1.8f * signs;
  area.width = settings.pageWidth - area.left - settings.marginRight;
  return area;
}

void FreeScoreLayout(Song& song) {
  if (ScoreLayout* layout = LayoutOf(song)) {
    layout->columns.clear();
    layout->slots.Reset();
    layout->unitsCountedFor = 0.0f;
  }
  if (song.layout) song.layout->values.layoutBuilt = 0;
}

TimeSlot* SlotArena::New() {
  if (used_ == SlotsPerBlock) {
    blocks_.push_back(std::make_unique_for_overwrite<Place[]>(SlotsPerBlock));
    used_ = 0;
  }
  return new (&blocks_.back()[used_++]) TimeSlot();
}

TimeSlot& FindSlot(BarColumn& column, int position) {
  auto& positions = column.slotPositions;
  const auto at = std::lower_bound(positions.begin(), positions.end(), position);
  const auto index = at - positions.begin();
  if (at != positions.end() && *at == position) return *column.slots[index];
  SlotPointer slot = column.arena ? SlotPointer(column.arena->New(), SlotDeleter{true})
                                  : SlotPointer(new TimeSlot(), SlotDeleter{false});
  slot->position = static_cast<int16_t>(position);
  TimeSlot& added = *slot;
  positions.insert(at, static_cast<int16_t>(position));
  column.slots.insert(column.slots.begin() + index, std::move(slot));
  ++column.slotCount;
  return added;
}

void SplitNote(int staffCount, BarColumn& column, int staff, const Note& note) {
  if (staff < 0 || staff >= staffCount) return;
  const PitchStep pitch = PitchToStep(note.pitch);
  int position = note.position;
  int remaining = note.duration;
  for (int unit : kPieceValues) {
    while (unit <= remaining) {
      ScoreNote piece;
      piece.duration = static_cast<uint8_t>(unit);
      piece.step = static_cast<uint8_t>(pitch.step);
      piece.accidental = static_cast<uint8_t>(pitch.sharp);
      piece.attributes = note.attributes;
      // A note longer than one written value is tied through its pieces.
      if (unit < remaining) piece.attributes |= NoteLegato;
      TimeSlot& slot = FindSlot(column, position);
      // 0xff marks a slot where a run starts; the run passes count and clear the marks.
      if (piece.attributes & NoteLegato) slot.legato[staff][LegatoCount] = 0xff;
      if (piece.attributes & NoteBeam) slot.binding[staff][BindingCount] = 0xff;
      if (piece.attributes & NoteTriplet) slot.triplet[staff] = 0xff;
      if (piece.attributes & NoteRest) {
        piece.step = 0;
        piece.accidental = AccidentalNone;
      }
      slot.staffNotes[staff].PushFront(piece);
      position += unit;
      remaining -= unit;
    }
    if (remaining == 0) break;
  }
}

PitchStep PitchToStep(int pitch) {
  const int semitone = ((pitch % 12) + 12) % 12;
  const int octave = (pitch - semitone) / 12;
  PitchStep result;
  result.step = 7 * octave + kWhiteKeyIndex[semitone] + kSoundingOctaveSteps;
  result.sharp =
      (semitone == 1 || semitone == 3 || semitone == 6 || semitone == 8 || semitone == 10) ? 1 : 0;
  return result;
}

int TempoClass(int value) {
  // Lower bounds of the classes 1..11; 999 and above have no word.
  static constexpr std::array<int, 12> kBounds = {0,   250, 277, 303, 330, 357,
                                                  384, 411, 438, 465, 500, 999};
  if (value < 0 || value >= kBounds.back()) return 0;
  const auto above = std::upper_bound(kBounds.begin(), kBounds.end(), value);
  return static_cast<int>(above - kBounds.begin());
}

int DynamicClass(int volume) {
  return static_cast<int>(volume / 41.0) + 1;
}

}  // namespace quavel
