#include "layout/ChordLayout.h"

#include <algorithm>
#include <cstdlib>

namespace quavel {
namespace {

// Accidentals closer than a sixth would touch: they go into separate columns.
constexpr int kAccidentalClearSteps = 6;
// Right edges of what a note glyph draws, in staff heights from the slot x (the music font's
// heads, flags and dots).
constexpr float kHeadRight = 0.34f;
constexpr float kFlagRight = 0.55f;
constexpr float kDotRight = 0.52f;
constexpr float kDotAfterFlagRight = 0.66f;
constexpr float kRestRight = 0.36f;
// A sharp reaches a little further left than where it is placed.
constexpr float kAccidentalOverhang = 0.04f;

bool Dotted(int duration) {
  return duration == 3 || duration == 6 || duration == 12 || duration == 24 || duration == 48 ||
         duration == 96;
}

bool Stemmed(int duration) {
  return duration < 64;
}

// How far a voice reaches right of the slot x: its heads (`headsRight`), its flags when it shows
// them, and a dot after either.
float VoiceRight(int duration, bool flags, float headsRight = kHeadRight) {
  float right = flags ? std::max(headsRight, kFlagRight) : headsRight;
  if (Dotted(duration)) right = std::max(right + 0.18f, flags ? kDotAfterFlagRight : kDotRight);
  return right;
}

// Sorts a few elements in place, keeping equal ones in their order (no allocation, unlike
// std::stable_sort): a chord has a handful of notes.
template <typename T, typename Less>
void InsertionSort(T* first, T* last, Less less) {
  for (T* i = first + (first != last); i < last; ++i) {
    for (T* j = i; j > first && less(*j, *(j - 1)); --j) std::swap(*j, *(j - 1));
  }
}

// Lists of indices kept from one chord to the next on each thread, so that working out the
// chords of a song allocates only while the lists grow.
struct IndexLists {
  std::vector<std::vector<int>> lists;
  size_t count = 0;
  void Clear() { count = 0; }
  std::vector<int>& Add() {
    if (count == lists.size()) lists.emplace_back();
    lists[count].clear();
    return lists[count++];
  }
  std::vector<int>* begin() { return lists.data(); }
  std::vector<int>* end() { return lists.data() + count; }
};

// Accidentals from the top down, each in the first column where no other accidental lies
// within a sixth; the columns start left of any head moved across a down stem (`leftHeads`).
void PlaceAccidentals(const PieceList& pieces, SlotChord& chord, bool leftHeads) {
  thread_local std::vector<ChordHead*> signedHeads;
  std::vector<ChordHead*>& signed_ = signedHeads;
  signed_.clear();
  for (ChordHead& head : chord.heads) {
    const uint8_t a = pieces[head.index].accidental;
    if (a >= AccidentalSharp && a <= AccidentalFlat) signed_.push_back(&head);
  }
  InsertionSort(signed_.data(), signed_.data() + signed_.size(),
                [&](const ChordHead* a, const ChordHead* b) {
                  return pieces[a->index].step > pieces[b->index].step;
                });
  thread_local IndexLists columnLists;
  IndexLists& columns = columnLists;
  columns.Clear();
  const float base = leftHeads ? HeadWidth : 0.0f;
  for (size_t k = 0; k < signed_.size(); ++k) {
    ChordHead* head = signed_[k];
    const int step = pieces[head->index].step;
    // Notes of one pitch in two voices share their sign.
    if (k > 0 && pieces[signed_[k - 1]->index].step == step &&
        pieces[signed_[k - 1]->index].accidental == pieces[head->index].accidental) {
      head->accidentalShift = signed_[k - 1]->accidentalShift;
      continue;
    }
    size_t c = 0;
    for (; c < columns.count; ++c) {
      const std::vector<int>& column = columns.lists[c];
      const bool clear = std::all_of(column.begin(), column.end(), [&](int other) {
        return std::abs(other - step) >= kAccidentalClearSteps;
      });
      if (clear) break;
    }
    if (c == columns.count) columns.Add();
    columns.lists[c].push_back(step);
    head->accidentalShift = base + static_cast<float>(c) * AccidentalColumn;
  }
  chord.leftReach = leftHeads ? HeadWidth : 0.0f;
  if (columns.count > 0) {
    chord.leftReach = base + AccidentalOffset + kAccidentalOverhang +
                      static_cast<float>(columns.count - 1) * AccidentalColumn;
  }
}

// Every note a voice of its own (notes of different values, as a held note beside new ones):
// the chord the general way below gives, without its lists. False when notes share a value.
bool SingleNoteVoices(const PieceList& pieces, ForcedStem forced, SlotChord& chord) {
  constexpr int kMaxVoices = 8;
  int order[kMaxVoices];
  int count = 0;
  for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
    if (pieces[i].attributes & NoteRest) continue;
    if (count == kMaxVoices) return false;
    for (int k = 0; k < count; ++k) {
      if (pieces[order[k]].duration == pieces[i].duration) return false;
    }
    order[count++] = i;
  }
  if (count < 2) return false;
  // Voices by their note, highest first; with the same note the shorter value is the upper one.
  InsertionSort(order, order + count, [&](int a, int b) {
    if (pieces[a].step != pieces[b].step) return pieces[a].step > pieces[b].step;
    return pieces[a].duration < pieces[b].duration;
  });
  for (int v = 0; v < count; ++v) {
    const ScoreNote& note = pieces[order[v]];
    // The upper voice stems up, the others down.
    const bool up = forced != ForcedStem::None ? forced == ForcedStem::Up : v == 0;
    ChordHead head;
    head.index = order[v];
    head.voice = v;
    head.stemUp = up;
    head.carriesStem = true;
    chord.heads.push_back(head);
    const bool flags = note.duration < 16 && up && forced == ForcedStem::None;
    chord.rightReach = std::max(chord.rightReach, VoiceRight(note.duration, flags));
  }
  PlaceAccidentals(pieces, chord, false);
  return true;
}

}  // namespace

SlotReach ReachOf(const PieceList& pieces) {
  SlotReach reach;
  if (pieces.empty()) return reach;
  reach.any = true;
  int notes = 0;
  for (const ScoreNote& piece : pieces) {
    if (piece.attributes & NoteRest) {
      reach.right = std::max(reach.right, kRestRight);
    } else {
      ++notes;
    }
  }
  if (notes == 0) return reach;
  if (notes == 1 && pieces.size() == 1) {
    const ScoreNote& note = pieces.front();
    const bool flags = note.duration < 16 && StemUpFor(note.step, note.step);
    float right = flags ? kFlagRight : kHeadRight;
    if (Dotted(note.duration)) right = flags ? kDotAfterFlagRight : kDotRight;
    reach.right = right;
    const bool sign = note.accidental >= AccidentalSharp && note.accidental <= AccidentalFlat;
    reach.left = sign ? AccidentalOffset + kAccidentalOverhang : 0.0f;
    return reach;
  }
  // Notes of different values only (a held note beside a new one): each is a voice of its
  // own, without seconds inside it; the signs are counted as if each needed its own column.
  bool distinct = pieces.size() <= 4;
  for (size_t i = 0; distinct && i < pieces.size(); ++i) {
    for (size_t k = i + 1; k < pieces.size(); ++k) {
      if (!(pieces[i].attributes & NoteRest) && !(pieces[k].attributes & NoteRest) &&
          pieces[i].duration == pieces[k].duration) {
        distinct = false;
      }
    }
  }
  if (distinct) {
    int signs = 0;
    for (const ScoreNote& note : pieces) {
      if (note.attributes & NoteRest) continue;
      // Any voice may be the upper one, which stems up and shows its flags to the right.
      const bool flags = note.duration < 16;
      float right = flags ? kFlagRight : kHeadRight;
      if (Dotted(note.duration)) right = flags ? kDotAfterFlagRight : kDotRight;
      reach.right = std::max(reach.right, right);
      if (note.accidental >= AccidentalSharp && note.accidental <= AccidentalFlat) ++signs;
    }
    if (signs > 0) {
      reach.left =
          AccidentalOffset + kAccidentalOverhang + static_cast<float>(signs - 1) * AccidentalColumn;
    }
    return reach;
  }
  const SlotChord chord = ChordOf(pieces);
  reach.left = chord.leftReach;
  reach.right = std::max(reach.right, chord.rightReach);
  return reach;
}

bool StemUpFor(int lowStep, int highStep) {
  return (lowStep + highStep) / 2 <= 40;
}

SlotChord ChordOf(const PieceList& pieces, ForcedStem forced) {
  SlotChord chord;
  // A lone note, by far the most common case, needs none of the voice and column work below
  // (every lone note drawn comes here through `ChordAt`).
  if (pieces.size() == 1 && !(pieces[0].attributes & NoteRest)) {
    const ScoreNote& note = pieces[0];
    ChordHead head;
    head.stemUp =
        forced != ForcedStem::None ? forced == ForcedStem::Up : StemUpFor(note.step, note.step);
    head.carriesStem = true;
    chord.heads.push_back(head);
    const bool flags = note.duration < 16 && head.stemUp && forced == ForcedStem::None;
    chord.rightReach = VoiceRight(note.duration, flags);
    if (note.accidental >= AccidentalSharp && note.accidental <= AccidentalFlat) {
      chord.leftReach = AccidentalOffset + kAccidentalOverhang;
    }
    return chord;
  }
  if (SingleNoteVoices(pieces, forced, chord)) return chord;
  // Voices: the notes of one written value, in order of their highest note, highest first.
  thread_local IndexLists voiceLists;
  IndexLists& voices = voiceLists;
  voices.Clear();
  for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
    if (pieces[i].attributes & NoteRest) continue;
    auto same = std::find_if(voices.begin(), voices.end(), [&](const std::vector<int>& v) {
      return pieces[v.front()].duration == pieces[i].duration;
    });
    if (same == voices.end()) {
      voices.Add().push_back(i);
    } else {
      same->push_back(i);
    }
  }
  if (voices.count == 0) return chord;
  auto highest = [&](const std::vector<int>& v) {
    int h = 0;
    for (int i : v) h = std::max<int>(h, pieces[i].step);
    return h;
  };
  // Voices with the same top note: the shorter value takes the upper voice.
  InsertionSort(voices.begin(), voices.end(), [&](const auto& a, const auto& b) {
    const int ha = highest(a), hb = highest(b);
    if (ha != hb) return ha > hb;
    return pieces[a.front()].duration < pieces[b.front()].duration;
  });

  bool leftHeads = false;
  thread_local std::vector<float> shifts;
  std::vector<float>& shift = shifts;
  for (size_t v = 0; v < voices.count; ++v) {
    std::vector<int>& notes = voices.lists[v];
    // Lowest first.
    InsertionSort(notes.data(), notes.data() + notes.size(),
                  [&](int a, int b) { return pieces[a].step < pieces[b].step; });
    const int low = pieces[notes.front()].step, high = pieces[notes.back()].step;
    bool up;
    if (forced != ForcedStem::None) {
      up = forced == ForcedStem::Up;
    } else if (voices.count == 1) {
      up = StemUpFor(low, high);
    } else {
      // Two voices: the upper one stems up, the others down.
      up = v == 0;
    }
    const int duration = pieces[notes.front()].duration;
    // Seconds: walking away from the stem's base, a head one step from a head in its place
    // moves across the stem. Up stems: the upper head to the right; down stems: the lower head
    // to the left. In either case the lower note stands left, as musicians read seconds.
    const size_t first = chord.heads.size();
    shift.assign(notes.size(), 0.0f);
    if (up || !Stemmed(duration)) {
      for (size_t k = 1; k < notes.size(); ++k) {
        if (pieces[notes[k]].step == pieces[notes[k - 1]].step + 1 && shift[k - 1] == 0.0f) {
          shift[k] = HeadWidth;
        }
      }
    } else {
      for (size_t k = notes.size() - 1; k-- > 0;) {
        if (pieces[notes[k]].step + 1 == pieces[notes[k + 1]].step && shift[k + 1] == 0.0f) {
          shift[k] = -HeadWidth;
          leftHeads = true;
        }
      }
    }
    // The note at the stem's end carries stem and flags: the highest (up) or lowest (down) head
    // in its usual place.
    int carrier = -1;
    for (size_t k = 0; k < notes.size(); ++k) {
      if (shift[k] != 0.0f) continue;
      if (carrier < 0 || up) carrier = static_cast<int>(k);
      if (!up) break;
    }
    for (size_t k = 0; k < notes.size(); ++k) {
      ChordHead head;
      head.index = notes[k];
      head.voice = static_cast<int>(v);
      head.stemUp = up;
      head.carriesStem = static_cast<int>(k) == carrier;
      head.headShift = shift[k];
      chord.heads.push_back(head);
    }
    if (Stemmed(duration) && carrier >= 0 && low != high && forced == ForcedStem::None) {
      chord.stems.push_back({up, up ? low : high, pieces[notes[carrier]].step});
    }
    float heads = kHeadRight;
    for (size_t k = first; k < chord.heads.size(); ++k) {
      heads = std::max(heads, kHeadRight + chord.heads[k].headShift);
    }
    const bool flags = duration < 16 && up && forced == ForcedStem::None;
    chord.rightReach = std::max(chord.rightReach, VoiceRight(duration, flags, heads));
  }

  PlaceAccidentals(pieces, chord, leftHeads);
  return chord;
}

}  // namespace quavel
