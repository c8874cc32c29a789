// Writes the hand-made seed songs of the score fuzzer into the directory given as the only
// argument: many staves with brackets, braces, every clef, lyrics in several verses, triplets,
// beams, slurs, repeats, changing time signatures, keys, tempi and dynamics.
#include <cstdio>
#include <string>

#include "base/Codepage850.h"
#include "examples/BarBuilder.h"
#include "examples/WriteSongs.h"
#include "model/Song.h"
#include "model/SongFile.h"

namespace {

using namespace quavel;

// Links a note at the head of a bar's list, as the editor does with every note entered.
void AddNote(Bar& bar, int position, int duration, int pitch, uint16_t attributes = 0) {
  LinkAtHead(bar.notes, Note{static_cast<int8_t>(position), static_cast<uint8_t>(duration),
                             static_cast<uint8_t>(pitch), attributes, 0});
}

void AddLyric(Bar& bar, int position, int verses, const char* text) {
  LyricEntry entry = NewLyricEntry();
  entry.position = static_cast<int16_t>(position);
  for (int v = 0; v < verses; ++v)
    entry.verses[v] = Cp850String::FromUtf8(text + std::to_string(v + 1));
  LinkAtHead(bar.lyrics, std::move(entry));
}

// One bar of 4/4 with a different figure by bar and track.
void FillBar(Bar& bar, int track, int index) {
  const int base = 36 + 3 * track + index % 12;
  switch ((index + track) % 6) {
    case 0:  // beamed eighths under a slur
      for (int i = 0; i < 8; ++i)
        AddNote(bar, 8 * i, 8, base + i,
                static_cast<uint16_t>((i % 4 != 3 ? NoteBeam : 0) | (i < 7 ? NoteLegato : 0)));
      break;
    case 1:  // a triplet of quarters and a chord
      AddNote(bar, 0, 16, base, NoteTriplet);
      AddNote(bar, 11, 16, base + 2, NoteTriplet);
      AddNote(bar, 22, 16, base + 4, NoteTriplet);
      AddNote(bar, 32, 32, base, NoteCrescendo);
      AddNote(bar, 32, 32, base + 4, NoteCo);
      AddNote(bar, 32, 32, base + 7, NoteCo);
      break;
    case 2:  // sixteenths, a rest and marks
      for (int i = 0; i < 4; ++i) AddNote(bar, 4 * i, 4, base + 2 * i, NoteBeam);
      AddNote(bar, 16, 16, 0, NoteRest);
      AddNote(bar, 32, 16, base + 1, NoteStaccato | NoteFermata);
      AddNote(bar, 48, 16, base + 13, NoteTrill | NoteDecrescendo);
      break;
    case 3:  // a note tied over the bar and ledger lines far above and below
      AddNote(bar, 0, 24, base - 30 > 0 ? base - 30 : 0);
      AddNote(bar, 24, 40, base + 40 < 127 ? base + 40 : 127, NoteLegato | NoteWholeToneTrill);
      break;
    case 4:
      AddNote(bar, 0, 64, base, NoteFermata);
      break;
    default:  // thirty-seconds and dotted values
      for (int i = 0; i < 8; ++i) AddNote(bar, 2 * i, 2, base + i, NoteBeam);
      AddNote(bar, 16, 12, base + 1);
      AddNote(bar, 28, 4, base + 2);
      AddNote(bar, 32, 6, base + 3);
      AddNote(bar, 38, 2, base + 4);
      AddNote(bar, 40, 24, base + 5);
      break;
  }
}

// Sixteen staves over several pages, every clef, brackets and braces, three verses.
void Orchestra(Song& song) {
  song.settings.title = Cp850String::FromUtf8("Orchester");
  song.info.key = 5;
  song.settings.maxNotesPerLine = 12;
  song.settings.barNumbersAtLineStart = 0;
  song.settings.barNumberInterval = 3;
  for (int t = 0; t < TrackCount; ++t) {
    Track& track = song.tracks[t];
    track.name = Cp850String::FromUtf8("Stimme " + std::to_string(t + 1));
    track.clef = static_cast<uint8_t>(t % 8);
    track.staffSize = 4.0f + 0.25f * static_cast<float>(t % 5);
    track.showLabel = static_cast<uint8_t>(t % 2);
    for (int b = 0; b < 24; ++b) {
      const uint8_t flags = b == 4    ? BarRepeatStart
                            : b == 7  ? BarRepeatEnd
                            : b == 12 ? BarDoubleLine
                                      : 0;
      Bar& bar = AddBar(track, {},
                        {.tempo = 40 + 10 * (b / 4), .volume = 20 + 15 * (b % 8), .flags = flags});
      FillBar(bar, t, b);
      if (t % 4 == 0) {
        AddLyric(bar, 0, 3, "La");
        AddLyric(bar, 32, 1, "lü-");
      }
    }
  }
  song.settings.brackets = {Bracket{0, 3, 0}, Bracket{4, 5, 1}, Bracket{8, 15, 0},
                            Bracket{10, 11, 1}};
}

// One staff with changing time signatures and keys of flats, the bar numbers at every line.
void Metres(Song& song) {
  song.info.key = 9;
  song.settings.showSubtitle = 0;
  song.settings.lyricAlign = 1;
  Track& track = song.tracks[0];
  track.clef = 2;
  const int metres[][2] = {{3, 4}, {6, 8}, {2, 2}, {5, 4}, {7, 8}, {3, 2}, {12, 8}, {1, 4}};
  for (int b = 0; b < 16; ++b) {
    const auto& m = metres[b % 8];
    Bar& bar = AddBar(track, {},
                      {.numerator = m[0],
                       .denominator = m[1],
                       .tempo = 60 + 20 * (b % 3),
                       .flags = b % 5 == 0 ? BarDoubleLine : uint8_t{0}});
    for (int p = 0; p < bar.length; p += 8) AddNote(bar, p, 8, 40 + (p / 8) % 20, NoteBeam);
    AddLyric(bar, 0, 8, "wort");
    AddLyric(bar, 8, 2, "ä");
  }
  Track& bass = song.tracks[3];
  bass.clef = 6;
  for (int b = 0; b < 10; ++b) {
    const auto& m = metres[b % 8];
    Bar& bar = AddBar(bass, {}, {m[0], m[1]});
    AddNote(bar, 0, bar.length, 20 + b);
  }
  song.settings.brackets = {Bracket{0, 1, 1}};
}

}  // namespace

int main(int argc, char** argv) {
  return quavel::WriteSongs(argc, argv, "make_score_seeds",
                            {{"orchestra.mus", Orchestra}, {"metres.mus", Metres}});
}
