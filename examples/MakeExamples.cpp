// Writes the example songs of examples/ ("Abendlied.mus", "KleinesStueck.mus", "TanzInEs.mus")
// into the directory given as the only argument.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/Codepage850.h"
#include "examples/BarBuilder.h"
#include "examples/WriteSongs.h"
#include "model/Song.h"
#include "model/SongFile.h"

namespace {

using namespace quavel;

// A pitch by name, "c4" being middle C (sounded as MIDI key 60, stored as pitch 48).
int P(const char* name) {
  static const int white[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  const char* c = name;
  int semitone = white[*c - 'a'];
  ++c;
  if (*c == '#') semitone += 1, ++c;
  if (*c == 'b') semitone -= 1, ++c;
  const int octave = *c - '0';
  return 12 * (octave + 1) + semitone - 12;
}

struct Syllables {
  int position;
  const char* verse1;
  const char* verse2 = "";
};

// A bar's notes as the editor holds them after they were entered from left to right: each new
// note goes to the head of the list, so read from the head they come last entered first.
std::vector<N> Entered(std::vector<N> inTimeOrder) {
  std::reverse(inTimeOrder.begin(), inTimeOrder.end());
  return inTimeOrder;
}

void AddLyrics(Bar& bar, const std::vector<Syllables>& syllables) {
  for (const Syllables& s : syllables) {
    LyricEntry entry = NewLyricEntry();
    entry.position = static_cast<int16_t>(s.position);
    entry.verses[0] = Cp850String::FromUtf8(s.verse1);
    entry.verses[1] = Cp850String::FromUtf8(s.verse2);
    LinkAtHead(bar.lyrics, std::move(entry));
  }
}

void Titles(Song& song, const char* title, const char* subtitle, const char* composer) {
  song.settings.title = Cp850String::FromUtf8(title);
  song.settings.subtitle = Cp850String::FromUtf8(subtitle);
  song.settings.composer = Cp850String::FromUtf8(composer);
}

constexpr int E = 8, Q = 16, H = 32, DH = 48, W = 64;

// A folk song in G major, 3/4, with two verses under the melody.
void Abendlied(Song& song) {
  Titles(song, "Abendlied am Bach", "Volksweise in zwei Strophen", "Quavel-Beispiel");
  song.info.key = 1;
  Track& voice = song.tracks[0];
  voice.name = Cp850String::FromUtf8("Gesang");
  const std::vector<std::vector<N>> bars = {
      {{0, Q, P("g4")}, {16, Q, P("g4")}, {32, Q, P("a4")}},  {{0, H, P("b4")}, {32, Q, P("g4")}},
      {{0, Q, P("c5")}, {16, Q, P("b4")}, {32, Q, P("a4")}},  {{0, DH, P("g4")}},
      {{0, Q, P("b4")}, {16, Q, P("c5")}, {32, Q, P("d5")}},  {{0, H, P("e5")}, {32, Q, P("d5")}},
      {{0, Q, P("c5")}, {16, Q, P("a4")}, {32, Q, P("f#4")}}, {{0, DH, P("g4")}},
  };
  const std::vector<std::vector<Syllables>> words = {
      {{0, "Der", "Der"}, {16, "Bach,", "Mond,"}, {32, "er", "er"}},
      {{0, "singt", "steigt"}, {32, "so", "so"}},
      {{0, "lei-", "lei-"}, {16, "se", "se"}, {32, "sein", "em-"}},
      {{0, "Lied,", "por"}},
      {{0, "und", "und"}, {16, "al-", "wie-"}, {32, "le", "get"}},
      {{0, "Wei-", "al-"}, {32, "den", "le"}},
      {{0, "hö-", "Kin-"}, {16, "ren", "der"}, {32, "ihm", "still"}},
      {{0, "zu.", "ein."}},
  };
  for (size_t i = 0; i < bars.size(); ++i) {
    Bar& bar = AddBar(voice, Entered(bars[i]), {.numerator = 3, .denominator = 4, .tempo = 90});
    AddLyrics(bar, words[i]);
  }
}

// A piano piece in F major: right hand in the treble staff, left hand in the bass staff, both
// joined by a brace; beamed eighths, chords, a natural sign, low ledger lines and a double bar
// line in the middle.
void KleinesStueck(Song& song) {
  Titles(song, "Kleines Stück", "für Klavier", "Quavel-Beispiel");
  song.info.key = 11;
  Track& right = song.tracks[0];
  right.name = Cp850String::FromUtf8("Rechts");
  Track& left = song.tracks[1];
  left.name = Cp850String::FromUtf8("Links");
  left.clef = 2;
  left.instrument = 0;
  const uint16_t B = NoteBeam;
  const std::vector<std::vector<N>> rightBars = {
      {{0, Q, P("c5")}, {16, E, P("a4"), B}, {24, E, P("bb4")}, {32, Q, P("c5")}, {48, Q, P("f5")}},
      {{0, E, P("e5"), B},
       {8, E, P("d5"), B},
       {16, E, P("c5"), B},
       {24, E, P("bb4")},
       {32, H, P("a4")}},
      {{0, Q, P("g4")}, {16, Q, P("bb4")}, {32, Q, P("e5")}, {48, Q, P("g5")}},
      {{0, DH, P("f5")}},
      {{0, E, P("a4"), B},
       {8, E, P("c5"), B},
       {16, E, P("f5"), B},
       {24, E, P("c5")},
       {32, Q, P("b4")},
       {48, Q, P("c5")}},
      {{0, E, P("d5"), B},
       {8, E, P("c5"), B},
       {16, E, P("bb4"), B},
       {24, E, P("a4")},
       {32, H, P("g4")}},
      {{0, Q, P("a4")}, {16, Q, P("c5")}, {32, Q, P("g4")}, {48, Q, P("e4")}},
      {{0, W, P("f4")}, {0, W, P("a4")}, {0, W, P("c5")}},
  };
  const std::vector<std::vector<N>> leftBars = {
      {{0, H, P("f2")}, {0, H, P("c3")}, {32, H, P("a2")}},
      {{0, H, P("c3")}, {32, H, P("f2")}},
      {{0, H, P("c3")}, {0, H, P("e3")}, {32, H, P("c2")}},
      {{0, W, P("f2")}},
      {{0, H, P("f2")}, {32, H, P("g2")}},
      {{0, H, P("bb2")}, {32, H, P("c3")}},
      {{0, H, P("c3")}, {32, H, P("c2")}},
      {{0, W, P("f2")}, {0, W, P("f1")}},
  };
  for (size_t i = 0; i < rightBars.size(); ++i) {
    const BarShape shape{.volume = i < 4 ? 90 : 120, .flags = i == 3 ? BarDoubleLine : uint8_t{0}};
    AddBar(right, Entered(rightBars[i]), shape);
    AddBar(left, Entered(leftBars[i]), shape);
  }
  song.settings.brackets.push_back(Bracket{0, 1, 1});
}

// A dance in E flat major with repeats, beams, slurs, triplets, marks and a fermata.
void TanzInEs(Song& song) {
  Titles(song, "Tanz in Es", "mit Wiederholung", "Quavel-Beispiel");
  song.info.key = 9;
  Track& melody = song.tracks[0];
  melody.name = Cp850String::FromUtf8("Flöte");
  melody.instrument = 73;
  const uint16_t B = NoteBeam, L = NoteLegato, T = NoteTriplet;
  struct BarSpec {
    std::vector<N> notes;
    uint8_t flags;
  };
  const std::vector<BarSpec> bars = {
      {{{0, E, P("eb4"), B},
        {8, E, P("g4"), B},
        {16, E, P("bb4"), B},
        {24, E, P("g4")},
        {32, Q, P("eb5")},
        {48, Q, P("d5"), NoteStaccato}},
       BarRepeatStart},
      {{{0, Q, P("c5"), L}, {16, Q, P("bb4"), L}, {32, Q, P("ab4")}, {48, Q, P("g4")}}, 0},
      {{{0, Q, P("f4"), T},
        {11, Q, P("g4"), T},
        {22, Q, P("ab4"), T},
        {32, H, P("bb4"), NoteTrill}},
       0},
      {{{0, DH, P("eb4")}}, BarRepeatEnd},
      {{{0, E, P("g4"), B},
        {8, E, P("ab4"), B},
        {16, E, P("bb4"), B},
        {24, E, P("c5")},
        {32, Q, P("f5"), NoteStaccato},
        {48, Q, P("d5"), NoteStaccato}},
       0},
      {{{0, Q, P("eb5"), T},
        {11, Q, P("d5"), T},
        {22, Q, P("c5"), T},
        {32, Q, P("bb4"), NoteCrescendo},
        {48, Q, P("a4")}},
       0},
      {{{0, E, P("bb4"), B | L},
        {8, E, P("c5"), L},
        {16, E, P("d5"), B | L},
        {24, E, P("eb5"), L},
        {32, H, P("f5")}},
       0},
      {{{0, W, P("eb5"), NoteFermata}}, 0},
  };
  for (size_t i = 0; i < bars.size(); ++i) {
    AddBar(melody, Entered(bars[i].notes),
           {.tempo = 120, .volume = i < 3 ? 100 : 127, .flags = bars[i].flags});
  }
}

}  // namespace

int main(int argc, char** argv) {
  return quavel::WriteSongs(argc, argv, "quavel-make-examples",
                            {{"Abendlied.mus", Abendlied},
                             {"KleinesStueck.mus", KleinesStueck},
                             {"TanzInEs.mus", TanzInEs}});
}
