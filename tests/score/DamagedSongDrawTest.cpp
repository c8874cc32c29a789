// Songs whose values lie outside their ranges, as a damaged file loads them, laid out and drawn
// on screen and for printing: every device point stays near the saturation bounds and the
// drawing ends with a bounded number of calls.
#include <limits>

#include "tests/score/ScoreDrawTestSupport.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

// NaN compares false with every number, so a range check written as "below the minimum or above
// the maximum" lets it through. An infinity does fail such a check, but turns into NaN once it is
// subtracted from itself or multiplied by 0.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// Two bracketed staves with a slur, beams, a triplet, a chord, repeats and lyrics.
std::unique_ptr<Song> RichSong() {
  auto song = NewTestSong();
  for (int t = 0; t < 2; ++t) {
    for (int b = 0; b < 3; ++b) {
      // The triplet stands at 32, 43 and 54 in the time of two values of 16, so its last note
      // carries the rest up to 64: 54 + 10.
      Bar& bar = AddBar(*song, t,
                        {{54, 10, 53, NoteTriplet | NoteStaccato | NoteFermata},
                         {43, 16, 52, NoteTriplet},
                         {32, 16, 50, NoteTriplet},
                         {24, 8, 40, NoteLegato},
                         {16, 8, 64},
                         {8, 8, 62, NoteBeam},
                         {0, 8, 60, NoteBeam | NoteLegato}});
      // The conditional operator binds more loosely than the bitwise or, so bar 0 gets the repeat
      // start alone, while bars 1 and 2 each get repeat end together with the double line.
      bar.flags = static_cast<uint8_t>(b == 0 ? BarRepeatStart : BarRepeatEnd | BarDoubleLine);
      LyricEntry entry = NewLyricEntry();
      // Position 8 is also the start of a note, and verses 1 and 2 stay empty between the two
      // filled ones.
      entry.position = 8;
      entry.verses[0] = Cp850String::FromUtf8("la");
      entry.verses[3] = Cp850String::FromUtf8("lu");
      LinkAtHead(bar.lyrics, std::move(entry));
    }
  }
  song->tracks[1].clef = 2;
  // Both brackets span staves 0 to 1, once as a brace and once as a plain bracket, so both shapes
  // are drawn on every damaged page.
  song->settings.brackets.push_back(Bracket{0, 1, 1});
  song->settings.brackets.push_back(Bracket{0, 1, 0});
  return song;
}

// Each entry changes a finished RichSong in place and is applied to a fresh one, so entries
// neither build on each other nor depend on their order.
struct Damage {
  const char* what;
  std::function<void(Song&)> apply;
};

// Needs a first track with at least one bar; RichSong gives it three.
Bar& FirstBar(Song& song) {
  return *song.tracks[0].bars[0];
}

const Damage kDamages[] = {
    {"zoom NaN", [](Song& s) { s.settings.zoom = NaN; }},
    {"zoom huge", [](Song& s) { s.settings.zoom = 1e30f; }},
    {"zoom 0", [](Song& s) { s.settings.zoom = 0.0f; }},
    {"device scale huge", [](Song& s) { s.settings.deviceScale = 3e30f; }},
    {"device scale -inf", [](Song& s) { s.settings.deviceScale = -Inf; }},
    {"staff size NaN", [](Song& s) { s.tracks[0].staffSize = NaN; }},
    {"staff size huge", [](Song& s) { s.tracks[1].staffSize = 1e35f; }},
    {"staff size negative", [](Song& s) { s.tracks[0].staffSize = -40.0f; }},
    {"staff gaps infinite",
     [](Song& s) {
       // The two gaps have opposite signs because their sum is NaN, which a check for infinity
       // alone would not catch.
       s.settings.staffGap = Inf;
       s.settings.staffGapBracketed = -Inf;
     }},
    {"page NaN",
     [](Song& s) {
       s.settings.pageWidth = NaN;
       s.settings.pageHeight = NaN;
     }},
    {"page 0",
     [](Song& s) {
       s.settings.pageWidth = 0.0f;
       s.settings.pageHeight = 0.0f;
     }},
    {"margins beyond the page",
     [](Song& s) {
       // Left and right margin together take 900 mm, so the width left over for music is negative
       // on the usual 210 mm sheet.
       s.settings.marginLeft = 500.0f;
       s.settings.marginRight = 400.0f;
       s.settings.marginTop = 1e30f;
       s.settings.marginBottom = -1e30f;
     }},
    {"lyric lines huge",
     [](Song& s) {
       // Both values still fit a float, whose largest value is about 3.4e38, but at 10 device
       // units per mm the product of 1e39 becomes infinite.
       s.settings.lyricFirstLine = 1e38f;
       s.settings.lyricLineSpacing = -1e38f;
       s.settings.lyricAlign = 1;
     }},
    {"capacity 0, interval 0",
     [](Song& s) {
       // An integer remainder or quotient by 0 is undefined in C++, so neither number may reach a
       // division as it stands.
       s.settings.maxNotesPerLine = 0;
       s.settings.barNumberInterval = 0;
       s.settings.barNumbersAtLineStart = 0;
     }},
    {"capacity negative and huge",
     [](Song& s) {
       // The smallest int32 has no positive counterpart, so even negating it or taking its
       // absolute value overflows.
       s.settings.maxNotesPerLine = std::numeric_limits<int32_t>::min();
       s.settings.barNumberInterval = -7;
     }},
    {"capacity huge", [](Song& s) { s.settings.maxNotesPerLine = 0x7fffffff; }},
    {"clef and key codes",
     [](Song& s) {
       s.tracks[0].clef = 200;
       s.info.key = -3;
     }},
    {"key beyond the table", [](Song& s) { s.info.key = 40; }},
    {"brackets anywhere",
     [](Song& s) {
       // The list holds a span far beyond the staves, a reversed pair, a pair on the last track, a
       // single staff, and ends whose difference does not fit in 32 bits.
       s.settings.brackets = {Bracket{-5, 99, 1}, Bracket{1, 0, 0}, Bracket{15, 15, 1},
                              Bracket{0, 0, 1}, Bracket{INT32_MIN, INT32_MAX, 0}};
     }},
    {"time signature 0/0, length 0",
     [](Song& s) {
       Bar& bar = FirstBar(s);
       bar.numerator = 0;
       bar.denominator = 0;
       bar.length = 0;
     }},
    {"length 255", [](Song& s) { FirstBar(s).length = 255; }},
    {"notes out of range",
     [](Song& s) {
       // With 0xffff every attribute is set at once, the rest flag included. The three notes start
       // at -128, 127 and 100, and the last would end at 355.
       LinkAtHead(FirstBar(s).notes, Note{-128, 255, 255, 0xffff, 0});
       LinkAtHead(FirstBar(s).notes, Note{127, 0, 127, NoteBeam | NoteLegato, 0});
       LinkAtHead(FirstBar(s).notes, Note{100, 255, 0, NoteTriplet | NoteLegato, 0});
     }},
    {"lyrics at odd positions",
     [](Song& s) {
       // Lyric positions are 16 bits wide while note positions have 8, so a syllable can lie much
       // farther outside its bar than a note.
       for (int16_t position : {int16_t{-32768}, int16_t{32767}, int16_t{-1}, int16_t{120}}) {
         LyricEntry entry = NewLyricEntry();
         entry.position = position;
         entry.verses[7] = Cp850String::FromBytes(std::string(300, 'x'));
         LinkAtHead(FirstBar(s).lyrics, std::move(entry));
       }
     }},
    {"long lyric on a huge staff",
     [](Song& s) {
       // A hundred thousand letters on a staff of 1e35 multiply to roughly 1e40, so the text width
       // overflows a float. Alignment 2 moves the text left by that whole width.
       s.tracks[0].staffSize = 1e35f;
       s.settings.lyricAlign = 2;
       LyricEntry entry = NewLyricEntry();
       entry.verses[0] = Cp850String::FromBytes(std::string(100000, 'a'));
       LinkAtHead(FirstBar(s).lyrics, std::move(entry));
     }},
    {"current page far away", [](Song& s) { s.settings.currentPage = -2000000000; }},
};

// Each damage runs once for the screen and once for printing, always on a newly built song. The
// layout is built once, then three pages are drawn, each on its own recorder.
TEST(DamagedSongDrawing, EveryPointStaysNearTheDeviceBounds) {
  // Mapped points lie within DeviceLimit; the drawing adds only small offsets to them.
  const int64_t limit = 2 * static_cast<int64_t>(DeviceLimit);
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.what);
    for (bool printing : {false, true}) {
      auto song = RichSong();
      // Set before the damage is applied, so that the entries which damage the device scale
      // overwrite it.
      song->settings.deviceScale = 10.0f;
      damage.apply(*song);
      // Read after the damage, so the page number of -2000000000 reaches the drawing as well.
      const int storedPage = song->settings.currentPage;
      ASSERT_TRUE(BuildScoreLayout(*song));
      for (int page : {storedPage, 1, 2}) {
        // The damaged zoom or device scale reaches the drawing through its target.
        ScoreTarget target = printing ? PrinterTarget(page, song->settings.deviceScale, 3000)
                                      : ScreenTarget(*song, 600);
        target.page = page;
        RecordingSurface surface;
        DrawScorePage(*song, surface, GpiRect{0, 0, 800, 600}, target);
        // The ceiling catches loops whose length comes from a damaged number, such as a capacity
        // of 0x7fffffff.
        EXPECT_LT(surface.calls().size(), 100000u);
        for (const GpiCall& call : surface.calls()) {
          for (const GpiPoint& p : call.points) {
            // The coordinate is widened first because the absolute value of the smallest int32
            // does not fit in 32 bits. A failed assertion ends the whole test, so later damages
            // are then not tried.
            ASSERT_LE(std::abs(int64_t{p.x}), limit) << static_cast<int>(call.op);
            ASSERT_LE(std::abs(int64_t{p.y}), limit) << static_cast<int>(call.op);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace quavel::test
