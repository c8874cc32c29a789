#include "musicxml/TrackBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "model/BarStorage.h"

namespace quavel {
namespace {

// The one a bar can address: positions are signed bytes.
constexpr int kLastPosition = 127;

struct Placed {
  int position = 0;
  int duration = 0;
  int pitch = 0;
  uint16_t attributes = 0;
  bool tieStart = false, tieStop = false;
  const std::vector<ReadLyric>* lyrics = nullptr;
};

struct BarNotes {
  int length = 64;
  std::vector<Placed> notes;
};

// 64ths a triplet of this written value sounds: two thirds of it.
int TripletSounding(int written) {
  return static_cast<int>(written * 0.66 + 0.5);
}

// 64ths a note takes in the bar.
int SoundingOf(const Placed& note) {
  return note.attributes & NoteTriplet ? TripletSounding(note.duration) : note.duration;
}

// Notes in time order, the lower pitch first at one position.
bool ByPositionAndPitch(const Placed& a, const Placed& b) {
  return a.position != b.position ? a.position < b.position : a.pitch < b.pitch;
}

// Where a rest is written when the file does not say: the middle line of the staff (h 4 on a
// treble staff, d 3 on a bass staff, c 4 for the alto clef).
int RestPitch(int clef) {
  static constexpr int kMiddleLine[] = {59, 47, 38, 41, 55, 52, 48, 45};
  return clef >= 0 && clef < 8 ? kMiddleLine[clef] : 59;
}

// Places one read note in a bar of `length`; false when it lies where a bar cannot hold it.
bool Place(const ReadNote& note, int length, Placed& placed, DroppedItems& dropped) {
  const bool triplet = note.attributes & NoteTriplet;
  // Triplets of eighths start at 0, 5 and 10 64ths: each counts 5, so the group stays whole.
  const int position = triplet ? static_cast<int>(std::floor(note.start + 1e-6))
                               : static_cast<int>(std::lround(note.start));
  if (position >= length || position > kLastPosition) {
    ++dropped.lateNotes;
    return false;
  }
  int duration = note.measureRest ? length
                 : triplet        ? note.written
                           : static_cast<int>(std::lround(note.start + note.sounding)) - position;
  duration = std::clamp(duration, 1, length - position);
  if (triplet && position + TripletSounding(duration) > length) {
    placed.attributes = static_cast<uint16_t>(note.attributes & ~NoteTriplet);
  } else {
    placed.attributes = note.attributes;
  }
  placed.position = position;
  placed.duration = duration;
  placed.pitch = note.pitch;
  placed.tieStart = note.tieStart;
  placed.tieStop = note.tieStop;
  placed.lyrics = &note.lyrics;
  return true;
}

// Two voices sharing a note write it once: one note per position and pitch, the longer one
// with the marks of both.
void MergeEqualNotes(std::vector<Placed>& notes) {
  std::stable_sort(notes.begin(), notes.end(), ByPositionAndPitch);
  size_t out = 0;
  for (size_t i = 0; i < notes.size(); ++i) {
    if (out > 0 && notes[out - 1].position == notes[i].position &&
        notes[out - 1].pitch == notes[i].pitch) {
      Placed& kept = notes[out - 1];
      kept.duration = std::max(kept.duration, notes[i].duration);
      kept.attributes |= notes[i].attributes;
      if (kept.lyrics->empty()) kept.lyrics = notes[i].lyrics;
      continue;
    }
    notes[out++] = notes[i];
  }
  notes.resize(out);
}

// Rests are kept where no note of any voice sounds, each at most once. A bar is at most 255
// 64ths long, so the 64ths taken are marked in a table instead of comparing rests with notes.
void AddRests(std::vector<Placed>& rests, std::vector<Placed>& notes, int clef) {
  std::array<bool, 256> taken{};
  auto span = [](const Placed& p) {
    return std::pair<int, int>{p.position, std::min(255, p.position + std::max(1, SoundingOf(p)))};
  };
  for (const Placed& note : notes) {
    const auto [from, to] = span(note);
    std::fill(taken.begin() + from, taken.begin() + to, true);
  }
  std::stable_sort(rests.begin(), rests.end(),
                   [](const Placed& a, const Placed& b) { return a.position < b.position; });
  for (Placed& rest : rests) {
    const auto [from, to] = span(rest);
    if (std::any_of(taken.begin() + from, taken.begin() + to, [](bool t) { return t; })) continue;
    std::fill(taken.begin() + from, taken.begin() + to, true);
    rest.pitch = RestPitch(clef);
    rest.tieStart = rest.tieStop = false;
    notes.push_back(rest);
  }
}

// Velocity of each bar: the dynamics given up to the first note of the bar count for it, later
// ones from the next bar on. 127, a new bar's volume, until the file gives one.
void SetVolumes(const ReadPart& part, std::vector<std::unique_ptr<Bar>>& bars,
                const std::vector<BarNotes>& placed) {
  int volume = 127;
  for (size_t b = 0; b < bars.size(); ++b) {
    const ReadMeasure* measure = b < part.measures.size() ? &part.measures[b] : nullptr;
    int firstNote = 0;
    for (const Placed& note : placed[b].notes) {
      if (!(note.attributes & NoteRest)) {
        firstNote = note.position;
        break;
      }
    }
    std::vector<TimedValue> later;
    if (measure) {
      for (const TimedValue& dynamic : measure->dynamics) {
        if (std::lround(dynamic.position) <= firstNote) {
          volume = dynamic.value;
        } else {
          later.push_back(dynamic);
        }
      }
    }
    bars[b]->volume = static_cast<uint8_t>(volume);
    if (!later.empty()) volume = later.back().value;
  }
}

}  // namespace

BuiltTrack BuildStaffBars(const ReadPart& part, int staff, int barCount, DroppedItems& dropped) {
  BuiltTrack built;
  const int clef =
      staff < static_cast<int>(part.clefs.size()) && part.clefs[staff] >= 0 ? part.clefs[staff] : 0;
  std::vector<BarNotes> placed(static_cast<size_t>(barCount));
  struct Pending {
    size_t bar, note;
    int64_t end;  // 64ths from the start of the song
  };
  std::map<int, Pending> ties;  // by pitch: the note a later one may tie to
  int64_t barStart = 0;
  uint16_t wedgeMark = 0;  // a wedge that found no note yet
  int numerator = 4, denominator = 4;
  uint8_t flags = 0;
  AppendNewBars(built.bars, static_cast<size_t>(barCount));
  for (int m = 0; m < barCount; ++m) {
    auto& bar = built.bars[static_cast<size_t>(m)];
    const ReadMeasure* measure =
        m < static_cast<int>(part.measures.size()) ? &part.measures[m] : nullptr;
    if (measure) {
      numerator = measure->numerator;
      denominator = measure->denominator;
      flags = measure->flags;
    } else {
      flags = 0;
    }
    bar->numerator = static_cast<uint8_t>(numerator);
    bar->denominator = static_cast<uint8_t>(denominator);
    bar->length = BarLengthFor(numerator, denominator);
    bar->flags = flags;
    BarNotes& notes = placed[static_cast<size_t>(m)];
    notes.length = bar->length;
    if (!measure) {
      barStart += notes.length;
      continue;
    }

    std::vector<Placed> sounding, rests;
    for (const ReadNote& note : measure->notes) {
      if (note.staff != staff) continue;
      const bool rest = note.attributes & NoteRest;
      if (!rest && (note.pitch < 0 || note.pitch > 127)) continue;  // transposed out of range
      Placed p;
      if (!Place(note, notes.length, p, dropped)) continue;
      (rest ? rests : sounding).push_back(p);
    }
    std::stable_sort(sounding.begin(), sounding.end(),
                     [](const Placed& a, const Placed& b) { return a.position < b.position; });
    // Ties: a note tied to one that starts where it ends becomes part of it in the same bar,
    // and ties to it across the bar line (NoteLegato, as a user writes it).
    for (Placed& note : sounding) {
      const int64_t start = barStart + note.position;
      auto tie = ties.find(note.pitch);
      const bool joins = note.tieStop && tie != ties.end() && tie->second.end == start;
      if (joins) {
        Placed& before = placed[tie->second.bar].notes[tie->second.note];
        const bool triplets = (before.attributes | note.attributes) & NoteTriplet;
        if (tie->second.bar == static_cast<size_t>(m) && !triplets) {
          before.duration =
              std::min(before.duration + note.duration, notes.length - before.position);
          before.attributes |= note.attributes & ~NoteLegato;
          if (note.tieStart) {
            tie->second.end = start + note.duration;
          } else {
            ties.erase(tie);
          }
          continue;
        }
        before.attributes |= NoteLegato;
      }
      notes.notes.push_back(note);
      if (note.tieStart) {
        ties[note.pitch] = {static_cast<size_t>(m), notes.notes.size() - 1,
                            start + SoundingOf(note)};
      } else if (tie != ties.end()) {
        ties.erase(tie);
      }
    }
    MergeEqualNotes(notes.notes);
    // Ties point into the bar's notes by index: merging moved them, so look again by pitch.
    for (auto& [pitch, pending] : ties) {
      if (pending.bar != static_cast<size_t>(m)) continue;
      for (size_t i = notes.notes.size(); i-- > 0;) {
        if (notes.notes[i].pitch == pitch && notes.notes[i].tieStart) {
          pending.note = i;
          break;
        }
      }
    }
    // A wedge marks the first note at or after its start (the notes are sorted by position).
    std::vector<ReadWedge> wedges;
    for (const ReadWedge& wedge : measure->wedges) {
      if (wedge.staff == staff) wedges.push_back(wedge);
    }
    std::stable_sort(wedges.begin(), wedges.end(), [](const ReadWedge& a, const ReadWedge& b) {
      return a.position < b.position;
    });
    size_t nextWedge = 0;
    for (Placed& note : notes.notes) {
      if (wedgeMark) note.attributes |= wedgeMark, wedgeMark = 0;
      while (nextWedge < wedges.size() && std::lround(wedges[nextWedge].position) <= note.position)
        note.attributes |= wedges[nextWedge++].mark;
    }
    if (nextWedge < wedges.size()) wedgeMark = wedges.back().mark;
    AddRests(rests, notes.notes, clef);
    barStart += notes.length;
  }

  SetVolumes(part, built.bars, placed);
  for (size_t b = 0; b < placed.size(); ++b) {
    Bar& bar = *built.bars[b];
    std::vector<Placed>& notes = placed[b].notes;
    std::stable_sort(notes.begin(), notes.end(), ByPositionAndPitch);
    bar.notes.reserve(notes.size());
    std::map<int, LyricEntry> lyrics;
    // Walked from its head (the back) the bar's list gives the notes in time order.
    for (size_t i = notes.size(); i-- > 0;) {
      const Placed& p = notes[i];
      Note note;
      note.position = static_cast<int8_t>(p.position);
      note.duration = static_cast<uint8_t>(p.duration);
      note.pitch = static_cast<uint8_t>(p.pitch);
      note.attributes = p.attributes;
      bar.notes.push_back(note);
      if (!(p.attributes & NoteRest)) {
        ++built.notes;
        ++built.pitches[note.pitch];
      }
    }
    for (const Placed& p : notes) {
      if (!p.lyrics) continue;
      for (const ReadLyric& lyric : *p.lyrics) {
        auto [entry, made] = lyrics.try_emplace(p.position, NewLyricEntry());
        if (made) entry->second.position = static_cast<int16_t>(p.position);
        Cp850String& verse = entry->second.verses[static_cast<size_t>(lyric.verse)];
        if (verse.empty()) verse = Cp850String::FromUtf8(lyric.text).Left(255);
      }
    }
    for (auto it = lyrics.rbegin(); it != lyrics.rend(); ++it)
      bar.lyrics.push_back(std::move(it->second));
  }
  return built;
}

}  // namespace quavel
