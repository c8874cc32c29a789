// The score layout: a song's shown tracks turned into bar columns, time slots and note pieces,
// broken into systems and pages. `LayOutSong` reads the song and returns the result; it writes
// nothing into the song. The page drawing reads the result; it never changes it.
//
// Ownership: the result hangs from `Song::layout` as a `ScoreLayout`; putting a new one in place
// is one swap under the song's lock, which also shows the score from page 1 again.
// Threads: `BuildScoreLayout` holds `Song::Lock()` while it lays out and swaps. It resets
// the layout-done semaphore it is given at its start and posts it at its end, and
// `Song::layoutBusy` is 1 in between, so a drawing on another thread waits on the semaphore
// before it reads the records. The semaphore belongs to whoever runs layouts (the shell's
// workers); a caller that lays out and draws on one thread needs none.
// A worker lays out with `BuildScoreLayoutFromCopy` instead: it holds the lock only to copy the
// song and, at the end, to put the finished result in place, so the window can draw and edit
// the song meanwhile (showing the previous layout until then).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/EventSem.h"
#include "model/EditorUi.h"
#include "model/Song.h"

namespace quavel {

// Accidental codes of a piece.
inline constexpr uint8_t AccidentalNone = 0;
inline constexpr uint8_t AccidentalSharp = 1;
inline constexpr uint8_t AccidentalNatural = 2;
inline constexpr uint8_t AccidentalFlat = 3;

// Byte indices of `TimeSlot::legato` (count, start step, end step) and `TimeSlot::binding`
// (count, end step, extreme step; the binding run's start step is the legato start byte).
inline constexpr int LegatoCount = 0;
inline constexpr int LegatoStart = 1;
inline constexpr int LegatoEnd = 2;
inline constexpr int BindingCount = 0;
inline constexpr int BindingEnd = 1;
inline constexpr int BindingExtreme = 2;

// Special slot positions: the leading repeat slot sits before every other slot; the trailing
// repeat slot at 120, or after the bar's last position when the bar reaches that far.
inline constexpr int RepeatStartPosition = -1;
inline constexpr int RepeatEndPosition = 120;

// One drawable note piece or rest.
struct ScoreNote {
  uint8_t duration = 0;     // written value in 64ths (96, 64, 48, 32, 24, 16, 12, 8, 6, 4, 3, 2, 1)
  uint8_t step = 0;         // diatonic step including the clef offset; 0 for rests
  uint8_t accidental = 0;   // accidental to print: 0 none, 1 sharp, 2 natural, 3 flat
  uint16_t attributes = 0;  // the source note's attributes (+NoteLegato on all but the last
                            // piece of a split note); NoteRest for rests
};

// The pieces of one staff in one slot, newest first (index 0 is the list head). Reads like a
// vector; one or two pieces, the usual case, need no allocation of their own.
class PieceList {
 public:
  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }
  const ScoreNote* begin() const { return data(); }
  const ScoreNote* end() const { return data() + count_; }
  ScoreNote* begin() { return data(); }
  ScoreNote* end() { return data() + count_; }
  const ScoreNote& front() const { return data()[0]; }
  ScoreNote& front() { return data()[0]; }
  const ScoreNote& operator[](size_t i) const { return data()[i]; }
  ScoreNote& operator[](size_t i) { return data()[i]; }
  // Links a piece at the head of the list.
  void PushFront(const ScoreNote& piece);

 private:
  static constexpr uint32_t kInlinePieces = 2;
  const ScoreNote* data() const { return heap_ ? heap_.get() : inline_; }
  ScoreNote* data() { return heap_ ? heap_.get() : inline_; }

  ScoreNote inline_[kInlinePieces]{};
  uint32_t count_ = 0;
  uint32_t capacity_ = kInlinePieces;
  std::unique_ptr<ScoreNote[]> heap_;
};

// Per staff and verse 0..7: the lyric text sung at a slot (UTF-8), or nullptr. The
// slot keeps its own copies: the layout outlives edits of the song (an undo may free the bars
// whose lyrics it shows), and drawing must never read the song's strings after that.
// Read as `lyrics[staff][verse]`; the table exists only in slots that have lyrics.
class SlotLyrics {
 public:
  using Verses = std::array<const char*, VerseCount>;
  const Verses& operator[](size_t staff) const {
    return table_ ? table_->pointers[staff] : kNoVerses;
  }
  void Set(int staff, int verse, const Cp850String& text);
  // False when no staff has a syllable here.
  bool any() const { return table_ != nullptr; }

 private:
  struct Table {
    std::array<std::array<std::string, VerseCount>, MaxStaves> texts;
    std::array<Verses, MaxStaves> pointers{};  // into `texts`, which never moves
  };
  static constexpr Verses kNoVerses{};
  std::unique_ptr<Table> table_;
};

// A stem direction forced on every note of the slot (a beamed run), or none.
enum class ForcedStem : uint8_t { None, Up, Down };

struct ChordHead {
  int index = 0;             // the piece's index in the slot's list of the staff
  int voice = 0;             // the notes of one value; voice 0 is the highest
  bool stemUp = true;        // the direction of its voice
  bool carriesStem = false;  // drawn with the glyph of its value (stem and flags); else the head
  float headShift = 0.0f;    // right of the slot x (negative: left), in staff heights
  float accidentalShift = 0.0f;  // further left than a lone note's accidental, in staff heights
};

// A stem line that joins the heads of a chord: from the head of `farStep` to that of the
// carrying note, whose own glyph draws the rest of the stem and the flags.
struct ChordStem {
  bool up = true;
  int farStep = 0;
  int carrierStep = 0;
};

// The heads of a chord, read like a vector. One or two heads, the usual case, need no
// allocation of their own.
class HeadList {
 public:
  bool empty() const { return size() == 0; }
  size_t size() const { return heap_.empty() ? count_ : heap_.size(); }
  const ChordHead* begin() const { return heap_.empty() ? inline_ : heap_.data(); }
  const ChordHead* end() const { return begin() + size(); }
  ChordHead* begin() { return heap_.empty() ? inline_ : heap_.data(); }
  ChordHead* end() { return begin() + size(); }
  const ChordHead& operator[](size_t i) const { return begin()[i]; }
  ChordHead& operator[](size_t i) { return begin()[i]; }
  void push_back(const ChordHead& head) {
    if (heap_.empty() && count_ < kInlineHeads) {
      inline_[count_++] = head;
      return;
    }
    if (heap_.empty()) heap_.assign(inline_, inline_ + count_);
    heap_.push_back(head);
  }

 private:
  static constexpr uint32_t kInlineHeads = 2;
  ChordHead inline_[kInlineHeads]{};
  uint32_t count_ = 0;
  std::vector<ChordHead> heap_;  // all heads once there are more than fit inline
};

struct SlotChord {
  HeadList heads;  // one per note (rests are left out)
  std::vector<ChordStem> stems;
  float leftReach = 0.0f;   // how far accidentals and heads reach left of the slot x
  float rightReach = 0.0f;  // and heads, dots and flags to the right, in staff heights
};

// Direction of the binding run a slot belongs to on a staff.
enum class RunStem : uint8_t { None, Up, Down };

// The chord of one staff in one slot, worked out by the layout (see SlotChords.h); stored for
// the staves with more than one piece in the slot.
struct StaffChord {
  uint8_t staff = 0;
  RunStem run = RunStem::None;  // the beamed run the slot belongs to on this staff
  SlotChord chord;
};

// One position inside a bar column, shared by all staves. A whole number of units wide: one,
// or more when its notes, accidentals, flags or syllables need the room.
struct TimeSlot {
  // Per staff: the pieces and rests that start here, newest first.
  std::array<PieceList, MaxStaves> staffNotes;
  int16_t position = 0;  // in 64ths; the repeat slots lie outside the bar (see above)
  SlotLyrics lyrics;     // lyrics[staff][verse]
  std::array<std::array<uint8_t, 3>, MaxStaves> legato{};   // count, start step, end step
  std::array<std::array<uint8_t, 3>, MaxStaves> binding{};  // count, end step, extreme step
  std::array<uint8_t, MaxStaves> triplet{};  // consecutive triplet slots beginning here
  uint8_t units = 1;                         // width in units
  std::array<RunStem, MaxStaves> runs{};     // the beamed run each staff's piece belongs to
  std::vector<StaffChord> chords;            // of the staves with a note and another piece here
};

// What a bar needs in width, in mm on the sheet, kept from the layout run so that the units can
// be counted again for a new page width or line capacity: the x of slot `to` lies at least
// `mm` + `units` x (the unit width) right of the x of slot `from`. Slot -1 stands for the bar's
// left end, slot `slotCount` for its right end.
struct WidthNeed {
  int16_t from = 0;
  int16_t to = 0;
  float mm = 0.0f;
  float units = 0.0f;
};

// The slots of one layout run come from large blocks rather than one allocation each: a long
// song has tens of thousands of them. A slot is destroyed with its column; the blocks are
// given back when the layout is freed, after all its columns.
class SlotArena {
 public:
  SlotArena() = default;
  SlotArena(const SlotArena&) = delete;
  SlotArena& operator=(const SlotArena&) = delete;
  TimeSlot* New();
  // Gives the blocks back; no slot of this arena may be alive.
  void Reset() {
    blocks_.clear();
    used_ = SlotsPerBlock;
  }

 private:
  static constexpr size_t SlotsPerBlock = 128;
  struct alignas(TimeSlot) Place {
    std::byte bytes[sizeof(TimeSlot)];
  };
  std::vector<std::unique_ptr<Place[]>> blocks_;
  size_t used_ = SlotsPerBlock;  // places taken in the last block
};

// Destroys a slot of an arena (which keeps its memory) or, without one, deletes it.
struct SlotDeleter {
  bool inArena = false;
  void operator()(TimeSlot* slot) const {
    if (inArena) {
      slot->~TimeSlot();
    } else {
      delete slot;
    }
  }
};
using SlotPointer = std::unique_ptr<TimeSlot, SlotDeleter>;

// One bar index across all staves.
struct BarColumn {
  std::vector<SlotPointer> slots;      // sorted by position ascending
  SlotArena* arena = nullptr;          // where new slots come from (none: one allocation each)
  std::vector<int16_t> slotPositions;  // the slots' positions, for a quick search
  int32_t slotCount = 0;               // slots.size(); each slot at least a unit wide
  uint8_t length = 0;                  // bar length in 64ths
  std::array<uint8_t, MaxStaves> dynamics{};  // per staff: 1..7 ("ppp".."fff"), 0 none
  uint8_t tempoMark = 0;                      // tempo word 1..11, 0 none
  uint8_t numerator = 0;
  uint8_t denominator = 0;
  uint8_t showTimeSignature = 0;  // 1: the time signature is printed here (one unit of width)
  uint8_t flags = 0;              // the bar's BarRepeatStart, BarRepeatEnd, BarDoubleLine
  uint8_t leadRoom = 0;           // units before the first slot beyond the time signature's
  int32_t extraUnits = 0;         // leadRoom plus every slot's units beyond its first
  std::vector<WidthNeed> widthNeeds;

  // Width of the bar in units: its slots plus a shown time signature, plus the extra room.
  int units() const { return slotCount + showTimeSignature + extraUnits; }
  // Units before the first slot.
  int leadUnits() const { return showTimeSignature + leadRoom; }
};

// Where one staff of a system lies, as drawn: its top line below the system's top, and how far
// its ink reaches above its top line and below its bottom line, in mm.
struct StaffPlace {
  float top = 0.0f;
  float above = 0.0f;
  float below = 0.0f;
};

// One system (line of staves), in order of bars.
struct ScoreSystem {
  int32_t page = 1;         // page number, from 1
  int32_t firstColumn = 0;  // index of its first bar column
  int32_t columnCount = 0;  // number of bars in the system
  uint8_t units = 0;        // width in units: the sum of its bars' units (at most 255)
  float gap = 0.0f;         // extra mm from the bottom of this system to the top of the next
  float top = 0.0f;         // mm from the top of the sheet to its top line
  float height = 0.0f;      // mm from its top line to the bottom line of its last staff
  std::array<StaffPlace, MaxStaves> staves{};  // widened where notes would meet
};

// The layout results of a song, kept in `Song::layout`.
struct ScoreLayout : ScoreLayoutData {
  SlotArena slots;                   // declared first: it outlives the columns' slots
  std::vector<BarColumn> columns;    // `values.columnCount` entries while `values.layoutBuilt` is 1
  std::vector<ScoreSystem> systems;  // in order of bars
  // The staves are drawn this much smaller than their written size so that the tallest
  // system fits the page; `values` keeps the written sizes.
  float staffScale = 1.0f;
  float unitsCountedFor = 0.0f;  // the unit width the slots' units were counted for
  // Counts the runs and re-breaks made on these records: a run on a copy of the song tells by
  // it whether the song was laid out meanwhile.
  uint64_t runs = 0;
};

// The layout of a song, or nullptr before the first run.
const ScoreLayout* LayoutOf(const Song& song);
ScoreLayout* LayoutOf(Song& song);

// Where the bars of a system start, after the widest clef and the key signature, and how much
// room the notes have up to the right margin, in mm.
struct NoteArea {
  float left = 0.0f;
  float width = 0.0f;
};
NoteArea NoteAreaOf(const ScoreSettings& settings, float maxStaffHeight, int key);

// Whom a layout run tells: `layoutDone` is reset while the run works and posted when it has
// finished; `ui` is asked at the end to redraw the window (score mode) and refresh the status
// line. Either may be absent.
struct LayoutSignals {
  EventSem* layoutDone = nullptr;
  EditorUi* ui = nullptr;
};

// The layout of `song` as it stands: staves (each track's staff), bar columns, slots, pieces and
// chords, systems and pages. Starts from the song's stored layout values, so the values of
// staves it does not use stay as they were. The caller keeps the song from changing meanwhile
// (holds its lock, or lays out a copy of its own).
std::unique_ptr<ScoreLayout> LayOutSong(const Song& song);
// The full layout run: `LayOutSong` under the song's lock, and the result put in place. Waits
// while the song is loading; false when the song stayed in loading and nothing was built.
bool BuildScoreLayout(Song& song, const LayoutSignals& signals = {});
// The full run for a song other threads use: the song is copied under its lock and laid out
// without it; the result then goes into the song under the lock. When the song was laid out
// meanwhile by someone else (the settings notebook lays out on the GUI thread), that newer
// result is not overwritten: the run starts again from a new copy, a few times at most. A page
// the user turned to meanwhile stays shown. False when the song stayed in loading.
bool BuildScoreLayoutFromCopy(Song& song);
// Places the staves, breaks the bar columns into systems and the systems into pages, spreads
// the systems over every full page, and stores where the notes start, in the song's layout
// (for new page settings); the score is shown from page 1 again. Keeps the bar columns; a song
// whose layout was never built gets the full run.
void BreakSystems(Song& song, const LayoutSignals& signals = {});
// Counts every slot's units (and the room before a bar's first slot) from the widths its bar
// needs, for the unit a full system gets: the note area's width over `maxNotesPerLine`.
void AssignSlotUnits(const Song& song, ScoreLayout& layout);
// Frees every column with its slots and pieces; the stored `layoutBuilt` becomes 0.
void FreeScoreLayout(Song& song);

// The slot of `column` at `position`; a new empty slot in sorted order when there is none.
TimeSlot& FindSlot(BarColumn& column, int position);
// Adds the pieces of one note (split into written values) to `column` on `staff`.
// Does nothing when `staff` is not below `staffCount`.
void SplitNote(int staffCount, BarColumn& column, int staff, const Note& note);

struct PitchStep {
  int step = 0;   // diatonic step, before any clef offset
  int sharp = 0;  // 1 for the black keys
};
// Pitch 48 (the key 60 that plays it) is step 35, the first ledger line below a treble staff.
PitchStep PitchToStep(int pitch);
// Tempo word class 0..11 of tempo × denominator.
int TempoClass(int value);
// Dynamic class 1..7 of a bar volume.
int DynamicClass(int volume);

}  // namespace quavel
