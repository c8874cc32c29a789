// Over the recorded drawing of whole scores: every staff lies on the sheet, the ink of one
// staff never reaches into another staff's room, the texts at the head of a page stay clear of
// the music, and every key-signature sign sits on its staff.
//
// Each recorded call becomes an ink box in page millimetres. Music glyphs get the box of their
// kind around their reference point (a note with its stem up or down, a sign, a clef); texts
// the box of their character box; lines, boxes, dots and filled paths the box of their points,
// a slur the box of its curve. A call belongs to the staff whose room (its lines and what the
// layout gave it above and below) holds its reference point.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing/MusicGlyphs.h"
#include "drawing/ScoreGeometry.h"
#include "drawing/ScorePage.h"
#include "layout/ScoreLayout.h"
#include "midi/MidiFileReader.h"
#include "model/SongFile.h"
#include "surface/RecordingSurface.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

constexpr float Scale = 10.0f;  // device units per mm

struct Ink {
  float left, top, right, bottom;  // mm
  float anchorX, anchorY;
  bool connector = false;  // system lines, brackets and braces join staves on purpose
  std::string what;
  int32_t charSet = 0;
  float boxHeight = 0.0f;  // texts: the character box height in mm
};

struct Room {
  int system;
  int staff;
  float lineTop, lineBottom;  // the five lines
  float top, bottom;          // with what the layout gave the staff above and below
};

struct RecordedPage {
  RecordingSurface surface;
  int32_t pageTop = 0;
  float X(int32_t x) const { return static_cast<float>(x) / Scale; }
  float Y(int32_t y) const { return static_cast<float>(pageTop - y) / Scale; }
};

std::unique_ptr<RecordedPage> DrawPage(const Song& song, int page) {
  auto recorded = std::make_unique<RecordedPage>();
  recorded->pageTop = static_cast<int32_t>(std::ceil(song.settings.pageHeight * Scale));
  const ScoreTarget target = PrinterTarget(page, Scale, recorded->pageTop);
  const int32_t width = static_cast<int32_t>(std::ceil(song.settings.pageWidth * Scale));
  DrawScorePage(song, recorded->surface, GpiRect{0, 0, width, recorded->pageTop}, target);
  return recorded;
}

// How far a music glyph reaches above and below its reference point, in half staff spaces.
struct Reach {
  float up, down;
};
bool MusicReach(char c, Reach& reach) {
  if (c == 'L' || c == 'M' || c == 'l' || c == 'm') {
    reach = {2.0f, 0.0f};  // whole notes: a head
  } else if (c >= 'A' && c <= 'M') {
    reach = {8.0f, 0.0f};  // stem up
  } else if (c >= 'a' && c <= 'm') {
    reach = {2.0f, 6.0f};  // stem down
  } else if (c >= 'T' && c <= 'Z') {
    reach = {6.5f, 0.5f};  // rests
  } else if (c == GlyphSharp || c == GlyphNatural) {
    reach = {4.0f, 2.0f};
  } else if (c == GlyphFlat) {
    reach = {4.5f, 0.5f};
  } else if (c == GlyphTrebleClef) {
    reach = {11.0f, 2.5f};
  } else if (c == GlyphTrebleClef8) {
    reach = {11.0f, 4.5f};
  } else if (c == GlyphFClef || c == GlyphCClef) {
    reach = {8.5f, 0.5f};
  } else if (c == GlyphCommonTime || c == GlyphAllaBreve) {
    reach = {4.5f, 0.5f};
  } else if (c == GlyphFermata || c == GlyphTrill || c == GlyphCoMark || c == GlyphCrescendo ||
             c == GlyphDecrescendo) {
    reach = {3.0f, 0.5f};
  } else {
    return false;
  }
  return true;
}

std::vector<Ink> InkOf(const RecordedPage& page) {
  std::vector<Ink> inks;
  GpiPoint current{0, 0};
  auto boxOf = [&](const std::vector<GpiPoint>& points, const std::string& what) {
    Ink ink{1e9f, 1e9f, -1e9f, -1e9f, 0, 0, false, what, 0, 0.0f};
    for (const GpiPoint& p : points) {
      ink.left = std::min(ink.left, page.X(p.x));
      ink.right = std::max(ink.right, page.X(p.x));
      ink.top = std::min(ink.top, page.Y(p.y));
      ink.bottom = std::max(ink.bottom, page.Y(p.y));
    }
    ink.anchorX = (ink.left + ink.right) / 2.0f;
    ink.anchorY = (ink.top + ink.bottom) / 2.0f;
    return ink;
  };
  for (const GpiCall& c : page.surface.calls()) {
    switch (c.op) {
      case GpiOp::Move:
        current = c.points[0];
        break;
      case GpiOp::Line:
        inks.push_back(boxOf({current, c.points[0]}, "line"));
        current = c.points[0];
        break;
      case GpiOp::PolyLine:
        if (!c.points.empty()) {
          std::vector<GpiPoint> all = c.points;
          all.push_back(current);
          inks.push_back(boxOf(all, "polyline"));
          current = c.points.back();
        }
        break;
      case GpiOp::Box:
        if (c.color == ColorOf(DefaultScoreSettings().backgroundColor)) break;
        inks.push_back(boxOf({c.points[0], c.points[1]}, "box"));
        break;
      case GpiOp::FullArc: {
        const int32_t r = c.radius / 65536;
        inks.push_back(
            boxOf({{c.points[0].x - r, c.points[0].y - r}, {c.points[0].x + r, c.points[0].y + r}},
                  "dot"));
        break;
      }
      case GpiOp::PolySpline:
        // Cubic curves; the recording puts the current point first. The ink is the curve.
        for (size_t i = 0; i + 3 < c.points.size(); i += 3) {
          const GpiPoint p0 = c.points[i], p1 = c.points[i + 1], p2 = c.points[i + 2],
                         p3 = c.points[i + 3];
          std::vector<GpiPoint> curve;
          for (int k = 0; k <= 32; ++k) {
            const double t = k / 32.0, u = 1.0 - t;
            const double x =
                u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
            const double y =
                u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
            curve.push_back(
                {static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))});
          }
          inks.push_back(boxOf(curve, "slur"));
        }
        if (!c.points.empty()) current = c.points.back();
        break;
      case GpiOp::CharStringAt: {
        const float x = page.X(c.points[0].x), y = page.Y(c.points[0].y);
        const float bw = static_cast<float>(c.boxWidth) / 65536.0f / Scale;
        const float bh = static_cast<float>(c.boxHeight) / 65536.0f / Scale;
        const float width = 0.5f * bw * static_cast<float>(c.text.size());
        Ink ink{x, y - 0.75f * bh, x + width, y + 0.25f * bh, x, y, false, c.text, c.charSet, bh};
        if (c.charSet == 53 && c.text.size() == 1) {
          const char g = c.text[0];
          Reach reach;
          if (g == GlyphBracketUpper || g == GlyphBracketLower || g == GlyphBrace) {
            ink.connector = true;
          } else if (MusicReach(g, reach)) {
            const float half = bh / MusicBoxPerStaffHeight / 8.0f;
            ink.top = y - reach.up * half;
            ink.bottom = y + reach.down * half;
          }
        }
        inks.push_back(ink);
        break;
      }
      default:
        break;
    }
  }
  return inks;
}

// The texts at the head of a page: title, subtitle, composer and page number.
bool PageText(const Ink& ink, int page, const Song& song) {
  if (ink.charSet != 54) return false;
  const ScoreSettings& s = song.settings;
  return ink.what == std::to_string(page) && std::abs(ink.boxHeight - 3.5f) < 0.05f
             ? true
             : ink.what == s.title.ToUtf8() || ink.what == s.subtitle.ToUtf8() ||
                   ink.what == s.composer.ToUtf8();
}

std::vector<Room> RoomsOf(const Song& song, int page) {
  std::vector<Room> rooms;
  const ScoreLayout* layout = LayoutOf(song);
  const LayoutValues& s = layout->values;
  for (size_t i = 0; i < layout->systems.size(); ++i) {
    const ScoreSystem& system = layout->systems[i];
    if (system.page != page) continue;
    for (int t = 0; t < s.staffCount; ++t) {
      const StaffPlace& place = system.staves[t];
      const float top = system.top + place.top;
      const float bottom = top + s.staffHeight[t] * layout->staffScale;
      rooms.push_back(
          {static_cast<int>(i), t, top, bottom, top - place.above, bottom + place.below});
    }
  }
  return rooms;
}

// Checks one page; `name` says which in failures.
void CheckPage(const Song& song, int page, const std::string& name) {
  const ScoreSettings& s = song.settings;
  const std::unique_ptr<RecordedPage> recorded = DrawPage(song, page);
  const std::vector<Room> rooms = RoomsOf(song, page);
  const std::vector<Ink> inks = InkOf(*recorded);
  const std::string where = name + " page " + std::to_string(page);

  // Every staff of every system of the page is drawn, on the sheet above the bottom margin.
  const auto outlines = recorded->surface.Calls([](const GpiCall& c) {
    return c.op == GpiOp::Box && c.value == DroOutline && c.charSet == 53;
  });
  EXPECT_EQ(outlines.size(), rooms.size()) << where;
  for (const Room& room : rooms) {
    EXPECT_GE(room.lineTop, 0.0f) << where;
    EXPECT_LE(room.lineBottom, s.pageHeight - s.marginBottom + 0.01f)
        << where << " staff " << room.staff << " of system " << room.system;
  }
  // Rooms of neighbouring staves do not overlap.
  for (size_t i = 0; i + 1 < rooms.size(); ++i) {
    EXPECT_LE(rooms[i].bottom, rooms[i + 1].top + 0.01f)
        << where << " staff " << rooms[i].staff << " of system " << rooms[i].system;
  }

  const float tolerance = 0.15f;  // device rounding
  std::vector<const Ink*> staffInk;
  std::vector<const Ink*> pageTexts;
  for (const Ink& ink : inks) {
    if (ink.connector) continue;
    const Room* room = nullptr;
    for (const Room& r : rooms) {
      if (ink.anchorY >= r.top - tolerance && ink.anchorY <= r.bottom + tolerance) room = &r;
    }
    // Lines and boxes that join staves (system lines, brackets, bar lines through a bracket)
    // run from the lines of one staff to the lines of another and no further.
    int joined = 0;
    bool inside = false;
    for (const Room& r : rooms) {
      if (ink.top <= r.lineBottom && ink.bottom >= r.lineTop) ++joined;
      if (ink.top >= r.lineTop - tolerance && ink.top <= r.lineBottom) inside = true;
    }
    bool endsOnLines = false;
    for (const Room& r : rooms) {
      if (ink.bottom >= r.lineTop && ink.bottom <= r.lineBottom + tolerance) endsOnLines = true;
    }
    if (joined >= 2 && inside && endsOnLines) continue;
    if (!room || PageText(ink, page, song)) {
      pageTexts.push_back(&ink);
      continue;
    }
    staffInk.push_back(&ink);
    EXPECT_GE(ink.top, room->top - tolerance)
        << where << ": \"" << ink.what << "\" at x " << ink.anchorX << " rises out of staff "
        << room->staff << " of system " << room->system;
    EXPECT_LE(ink.bottom, room->bottom + tolerance)
        << where << ": \"" << ink.what << "\" at x " << ink.anchorX << " hangs out of staff "
        << room->staff << " of system " << room->system << " (lines end at " << room->lineBottom
        << ", ink at " << ink.top << ".." << ink.bottom << ")";
  }
  // Tempo words never print over each other.
  std::vector<const Ink*> words;
  for (const Ink* ink : staffInk) {
    for (int t = 1; t <= 11; ++t)
      if (ink->charSet == 54 && ink->what == TempoWord(t)) words.push_back(ink);
  }
  for (size_t i = 0; i < words.size(); ++i) {
    for (size_t j = i + 1; j < words.size(); ++j) {
      const bool meet = words[i]->left < words[j]->right && words[j]->left < words[i]->right &&
                        words[i]->top < words[j]->bottom && words[j]->top < words[i]->bottom;
      EXPECT_FALSE(meet) << where << ": \"" << words[i]->what << "\" over \"" << words[j]->what
                         << "\"";
    }
  }
  // What stands outside every staff's room is the head of the page (title block, page number,
  // page texts): it keeps clear of the music.
  for (const Ink* text : pageTexts) {
    for (const Ink* ink : staffInk) {
      const bool meet = text->left < ink->right && ink->left < text->right &&
                        text->top < ink->bottom && ink->top < text->bottom;
      EXPECT_FALSE(meet) << where << ": \"" << text->what << "\" runs into \"" << ink->what << "\"";
    }
  }
}

void CheckScore(Song& song, const std::string& name) {
  ASSERT_TRUE(BuildScoreLayout(song)) << name;
  ASSERT_GT(LayoutValuesOf(song).staffCount, 0) << name;
  for (int page = 1; page <= LayoutValuesOf(song).pageCount; ++page) CheckPage(song, page, name);
}

// The places of the key-signature signs of the first staff, in half spaces below its top line,
// counted at the signs' centres: the sharps and flats drawn right after the clef.
std::vector<float> KeySignCentres(const Song& song, const RecordedPage& page) {
  std::vector<float> centres;
  const ScoreLayout* layout = LayoutOf(song);
  const ScoreSystem& system = layout->systems.front();
  const float half = LayoutValuesOf(song).staffSpace[0] * layout->staffScale / 2.0f;
  bool afterClef = false;
  for (const GpiCall& c : page.surface.calls()) {
    if (c.op != GpiOp::CharStringAt || c.charSet != 53 || c.text.size() != 1) continue;
    const char g = c.text[0];
    if (g == GlyphTrebleClef || g == GlyphTrebleClef8 || g == GlyphFClef || g == GlyphCClef) {
      if (!centres.empty()) break;
      afterClef = true;
      continue;
    }
    if (!afterClef) continue;
    if (g != GlyphSharp && g != GlyphFlat) break;
    centres.push_back((page.Y(c.points[0].y) - system.top - system.staves[0].top) / half - 1.0f);
  }
  return centres;
}

// A score built to collide: ledger-line notes far below one staff and far above the next,
// beams and slurs out there, a fermata and tempo changes in the first bars under the title, and
// two verses of lyrics under the upper staff of a square bracket.
std::unique_ptr<Song> CollisionProbe() {
  auto song = NewTestSong();
  for (int b = 0; b < 12; ++b) {
    const BarShape shape{4, 4, b % 2 == 0 ? 60 : 140, 127, 0};
    AddBar(*song, 0,
           {{0, 8, 14, NoteBeam},
            {8, 8, 10, NoteBeam},
            {16, 16, 8, NoteFermata},
            {32, 32, 12, NoteLegato}},
           shape);
    AddBar(*song, 1, {{0, 16, 88}, {16, 8, 92, NoteBeam}, {24, 8, 86, NoteBeam}, {32, 32, 90}},
           shape);
    Bar& withLyrics =
        AddBar(*song, 2, {{0, 16, 40}, {16, 16, 43}, {32, 16, 47}, {48, 16, 45}}, shape);
    for (int position : {0, 16, 32, 48}) {
      LyricEntry entry = NewLyricEntry();
      entry.position = static_cast<int16_t>(position);
      entry.verses[0] = Cp850String::FromUtf8("la");
      entry.verses[1] = Cp850String::FromUtf8("lu");
      LinkAtHead(withLyrics.lyrics, entry);
    }
    AddBar(*song, 3, {{0, 16, 88, NoteTrill}, {16, 16, 26}, {32, 32, 95}}, shape);
  }
  song->tracks[3].clef = 2;
  song->settings.brackets.push_back(Bracket{2, 3, 0});
  return song;
}

// Sixteen staves of plain music: taller than an A4 page at their written distances.
std::unique_ptr<Song> SixteenStaves() {
  auto song = NewTestSong();
  for (int t = 0; t < 16; ++t) {
    for (int b = 0; b < 6; ++b)
      AddBar(*song, t, {{0, 16, 40 + t}, {16, 16, 44 + t}, {32, 32, 47 + t}});
  }
  return song;
}

// Short bars whose tempo changes at every bar: more tempo words than their bars are wide.
std::unique_ptr<Song> TempoEveryBar() {
  auto song = NewTestSong();
  for (int b = 0; b < 40; ++b)
    AddBar(*song, 0, {{0, 64, 40}}, BarShape{4, 4, b % 2 == 0 ? 60 : 140, 127, 0});
  return song;
}

TEST(StaffInk, ProbesKeepEveryStaffOnThePageAndApart) {
  auto tempos = TempoEveryBar();
  CheckScore(*tempos, "tempo at every bar");
  auto probe = CollisionProbe();
  CheckScore(*probe, "collision probe");
  auto tall = SixteenStaves();
  CheckScore(*tall, "sixteen staves");
  EXPECT_EQ(LayoutValuesOf(*tall).staffCount, 16);
  // Sixteen staves do not fit at their written size; the song keeps the sizes it stores.
  EXPECT_LT(LayoutOf(*tall)->staffScale, 1.0f);
  EXPECT_FLOAT_EQ(LayoutValuesOf(*tall).staffHeight[15], tall->tracks[15].staffSize);
}

TEST(StaffInk, ExampleSongsKeepEveryStaffApart) {
  for (const char* name : {"Abendlied", "KleinesStueck", "TanzInEs"}) {
    Song song;
    const std::string path = std::string(QUAVEL_EXAMPLES) + "/" + name + ".mus";
    ASSERT_TRUE(ReadSongFile(song, path).ok) << path;
    CheckScore(song, name);
  }
}

TEST(StaffInk, ImportedMidiFilesKeepEveryStaffApart) {
  for (const char* name : {"Homage.mid", "ItIs.mid", "MainTheme.mid", "test-karaoke-kar.mid"}) {
    Song song;
    NewSong(song, 1);
    RecordingUi ui;
    const std::string path = std::string(QUAVEL_MIDI_FIXTURES) + "/" + name;
    ASSERT_EQ(ImportMidiFile(song, path, ui).status, MidiImportStatus::Imported) << path;
    CheckScore(song, name);
  }
}

// Track names end before the brace or bracket in front of the first system, whatever their
// length in the font that draws them.
TEST(StaffInk, TrackNamesEndBeforeTheBrace) {
  auto song = NewTestSong();
  song->tracks[0].name = Cp850String::FromUtf8("Violoncello und Kontrabass");
  song->tracks[1].name = Cp850String::FromUtf8("Wm");
  for (int t = 0; t < 2; ++t) AddBar(*song, t, {{0, 64, 40}});
  song->settings.brackets.push_back(Bracket{0, 1, 1});
  ASSERT_TRUE(BuildScoreLayout(*song));
  const auto page = DrawPage(*song, 1);
  const std::vector<Ink> inks = InkOf(*page);
  float braceLeft = 1e9f, nameRight = -1e9f;
  for (const Ink& ink : inks) {
    if (ink.what == std::string(1, GlyphBrace)) braceLeft = std::min(braceLeft, ink.left);
    if (ink.what == "Violoncello und Kontrabass") nameRight = ink.right;
  }
  ASSERT_LT(braceLeft, 1e9f);
  EXPECT_LT(nameRight + 1.0f, braceLeft);
}

// A dynamic mark at a bar whose first note stands high above the staff is set above that note.
TEST(StaffInk, DynamicMarksStandAboveTheNotesUnderThem) {
  auto song = NewTestSong();
  AddBar(*song, 0, {{0, 64, 40}});
  AddBar(*song, 0, {{0, 64, 88}}, BarShape{4, 4, 100, 40, 0});  // a new dynamic, "ppp"
  ASSERT_TRUE(BuildScoreLayout(*song));
  const auto page = DrawPage(*song, 1);
  const std::vector<Ink> inks = InkOf(*page);
  const Ink* mark = nullptr;
  float noteTop = 1e9f;
  for (const Ink& ink : inks) {
    if (ink.what == "ppp") mark = &ink;
  }
  ASSERT_NE(mark, nullptr);
  for (const Ink& ink : inks) {
    if (ink.charSet == 53 && ink.left < mark->right && mark->left < ink.right &&
        ink.what.size() == 1 && ink.what[0] >= 'A' && ink.what[0] <= 'm')
      noteTop = std::min(noteTop, ink.top);
  }
  ASSERT_LT(noteTop, 1e9f);
  EXPECT_LE(mark->bottom, noteTop);
  CheckScore(*song, "dynamic over a high note");
}

// Every clef with every key: each sign of the key signature stands on the staff or in the
// space just above or below it.
TEST(StaffInk, KeySignaturesStayOnTheStaffForEveryClef) {
  for (int clef = 0; clef < 8; ++clef) {
    for (int key = 1; key < 12; ++key) {
      auto song = NewTestSong();
      song->info.key = static_cast<uint8_t>(key);
      song->tracks[0].clef = static_cast<uint8_t>(clef);
      AddBar(*song, 0, {{0, 64, 40}});
      ASSERT_TRUE(BuildScoreLayout(*song));
      const auto page = DrawPage(*song, 1);
      const std::vector<float> centres = KeySignCentres(*song, *page);
      EXPECT_EQ(static_cast<int>(centres.size()), key <= 6 ? key : 12 - key)
          << "clef " << clef << " key " << key;
      for (float c : centres) {
        EXPECT_GE(c, -1.1f) << "clef " << clef << " key " << key;
        EXPECT_LE(c, 9.1f) << "clef " << clef << " key " << key;
      }
    }
  }
}

// The treble, bass and alto clefs keep the places engravers use for them.
TEST(StaffInk, KeySignaturesOfTheCommonClefsKeepTheirPlaces) {
  struct Case {
    int clef, key;
    std::vector<float> centres;
  };
  const std::vector<Case> cases = {
      {0, 6, {0, 3, -1, 2, 5, 1}},  // treble sharps F C G D A E
      {0, 7, {4, 1, 5, 2, 6}},      // treble flats B E A D G
      {2, 6, {2, 5, 1, 4, 7, 3}},   // bass sharps
      {2, 7, {6, 3, 7, 4, 8}},      // bass flats
      {6, 6, {1, 4, 0, 3, 6, 2}},   // alto sharps
      {7, 6, {6, 2, 5, 1, 4, 0}},   // tenor sharps start low
      {4, 7, {2, 6, 3, 7, 4}},      // soprano flats inside the staff
  };
  for (const Case& c : cases) {
    auto song = NewTestSong();
    song->info.key = static_cast<uint8_t>(c.key);
    song->tracks[0].clef = static_cast<uint8_t>(c.clef);
    AddBar(*song, 0, {{0, 64, 40}});
    ASSERT_TRUE(BuildScoreLayout(*song));
    const auto page = DrawPage(*song, 1);
    const std::vector<float> centres = KeySignCentres(*song, *page);
    ASSERT_EQ(centres.size(), c.centres.size()) << "clef " << c.clef;
    for (size_t i = 0; i < centres.size(); ++i)
      EXPECT_NEAR(centres[i], c.centres[i], 0.1f) << "clef " << c.clef << " sign " << i;
  }
}

}  // namespace
}  // namespace quavel::test
