#include "tests/score/ScoreDrawTestSupport.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

constexpr float U = 11.0f;  // unit width of a short system: two staff heights
// x of slot j in the first bar, which shows the time signature in its first unit.
float SlotX(int j) {
  return FirstBar + static_cast<float>(j + 1) * U;
}

// Pitches and the steps they are written on (pitch 48 sounds as key 60: step 35).
constexpr int PitchOfStep33 = 45, PitchOfStep35 = 48, PitchOfStep38 = 53, PitchOfStep39 = 55,
              PitchOfStep40 = 57, PitchOfStep41 = 59, PitchOfStep42 = 60, PitchOfStep44 = 64,
              PitchOfStep46 = 67, PitchOfStep47 = 69, PitchOfStep49 = 72, PitchOfStep54 = 81;

TEST(BarColumnDrawing, NoteGlyphsStemsAndLedgerLines) {
  struct Case {
    int pitch, step;
    const char* glyph;
    std::vector<float> ledgers;  // page y of every ledger line
  };
  const Case cases[] = {
      {PitchOfStep33, 33, "H", {T + 5 * L, T + 6 * L}},
      {PitchOfStep35, 35, "H", {T + 5 * L}},
      {PitchOfStep40, 40, "H", {}},
      {PitchOfStep41, 41, "h", {}},
      {PitchOfStep46, 46, "h", {}},
      // Above the staff a note on a ledger line gets its line too, like below.
      {PitchOfStep47, 47, "h", {T - L}},
      {PitchOfStep49, 49, "h", {T - L, T - 2 * L}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    auto page = DrawSong([&](Song& song) { AddBar(song, 0, {{0, 16, c.pitch}}); });
    const auto notes = page->Glyphs(c.glyph);
    ASSERT_EQ(notes.size(), 1u);
    ExpectNear(notes[0].points[0], page->At(SlotX(0), NoteY(c.step)), "note");
    EXPECT_EQ(notes[0].boxHeight, FixedFromFloat(H * 1.10909f * 10.0f + 0.5f));
    const auto lines = page->LinesFrom(page->At(SlotX(0) - H / 10.0f, 0).x);
    ASSERT_EQ(lines.size(), c.ledgers.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      ExpectNear(lines[i].points[0], page->At(SlotX(0) - H / 10.0f, c.ledgers[i]), "ledger");
      ExpectNear(lines[i].points[1], page->At(SlotX(0) - H / 10.0f + H / 2.0f, c.ledgers[i]));
    }
  }
}

TEST(BarColumnDrawing, RestsTimeSignaturesAndAccidentals) {
  auto page = DrawSong([](Song& song) {
    AddBar(song, 0);                                        // whole-bar rest, with 4/4
    AddBar(song, 0, {{0, 16, PitchOfStep35 + 1}}, {3, 4});  // c sharp, then rests, 3/4
  });
  const auto whole = page->Glyphs("Z");
  ASSERT_EQ(whole.size(), 1u);
  ExpectNear(whole[0].points[0], page->At(FirstBar + 1.075f * U, T + 4.2181818f * L), "rest");
  const auto common = page->Glyphs("$");
  ASSERT_EQ(common.size(), 1u);
  EXPECT_EQ(common[0].points[0], page->At(FirstBar, T + 3.0f * L));

  // The second bar starts after the first one's two units.
  const float c2 = FirstBar + 2.0f * U;
  const auto three = page->Words("3");
  const auto four = page->Words("4");
  ASSERT_EQ(three.size(), 1u);
  ASSERT_EQ(four.size(), 1u);
  EXPECT_EQ(three[0].points[0], page->At(c2, T + H / 2.0f));
  EXPECT_EQ(four[0].points[0], page->At(c2, T + H));
  EXPECT_EQ(three[0].boxHeight, FixedFromFloat(L * 2.9090909f * 10.0f + 0.5f));
  const auto sharp = page->Glyphs("5");
  ASSERT_EQ(sharp.size(), 1u);
  ExpectNear(sharp[0].points[0], page->At(c2 + U - H / 3.6666f, NoteY(35)), "sharp");
  // The rest of the bar is a half rest after the note.
  const auto halfRest = page->Glyphs("Y");
  ASSERT_EQ(halfRest.size(), 1u);
  ExpectNear(halfRest[0].points[0], page->At(c2 + 2.0f * U, T + 4.2181818f * L), "half rest");
}

TEST(BarColumnDrawing, MarksStackAboveTheStaff) {
  const uint16_t marks = NoteStaccato | NoteTrill;
  auto high = DrawSong([&](Song& song) { AddBar(song, 0, {{0, 64, PitchOfStep54, marks}}); });
  const float yHigh = NoteY(54);
  ASSERT_EQ(high->Glyphs("'").size(), 1u);
  ExpectNear(high->Glyphs("'")[0].points[0], high->At(SlotX(0) - 0.3f * H, yHigh - 0.3f * H));
  const auto dots = high->surface.Calls(GpiOp::FullArc);
  ASSERT_EQ(dots.size(), 1u);
  ExpectNear(dots[0].points[0], high->At(SlotX(0) - 0.15f * H, yHigh - 0.6f * H));
  EXPECT_EQ(dots[0].radius, FixedFromFloat(H * 10.0f * 0.04f + 0.5f));

  auto inside = DrawSong([&](Song& song) { AddBar(song, 0, {{0, 64, PitchOfStep41, marks}}); });
  ExpectNear(inside->Glyphs("'")[0].points[0], inside->At(SlotX(0) - 0.3f * H, T - L));
  ExpectNear(inside->surface.Calls(GpiOp::FullArc)[0].points[0],
             inside->At(SlotX(0) - 0.15f * H, T - L - 0.3f * H));
}

TEST(BarColumnDrawing, MarksMoveLeftInTurnAndBelongToTheirOwnStaff) {
  auto page = DrawSong([](Song& song) {
    AddBar(song, 0, {{0, 64, PitchOfStep41}});
    AddBar(song, 1, {{0, 64, PitchOfStep41, NoteCrescendo | NoteFermata}});
  });
  const float lowerTop = T + page->values().staffTop[1];
  ASSERT_GT(lowerTop, T + H);
  const auto crescendo = page->Glyphs(">");
  const auto fermata = page->Glyphs("&");
  ASSERT_EQ(crescendo.size(), 1u);
  ASSERT_EQ(fermata.size(), 1u);
  ExpectNear(crescendo[0].points[0], page->At(SlotX(0) - 0.8f * H, lowerTop - L), "crescendo");
  ExpectNear(fermata[0].points[0], page->At(SlotX(0) - 1.1f * H, lowerTop - L - 0.3f * H),
             "fermata");
}

// The band of a beam: moved to its left upper corner, then right upper, right lower, left
// lower and back, filled.
struct Band {
  GpiPoint leftTop, rightTop;
  int32_t thickness;
};
std::vector<Band> Bands(const RecordingSurface& surface) {
  std::vector<Band> bands;
  const auto& calls = surface.calls();
  for (size_t i = 0; i + 2 < calls.size(); ++i) {
    if (calls[i].op == GpiOp::Move && calls[i].inPath && calls[i + 1].op == GpiOp::PolyLine &&
        calls[i + 1].points.size() == 4) {
      const auto& p = calls[i + 1].points;
      bands.push_back({calls[i].points[0], p[0], p[0].y - p[1].y});
    }
  }
  return bands;
}

TEST(BarColumnDrawing, BeamedEighthsRaiseTheBeamAboveTheHighestNote) {
  auto page = DrawSong([](Song& song) {
    AddBar(song, 0, {{8, 8, PitchOfStep42}, {0, 8, PitchOfStep38, NoteBeam}});
  });
  // Both notes are drawn as stemmed heads of the run, stem up.
  EXPECT_EQ(page->Glyphs("H").size(), 2u);
  EXPECT_TRUE(page->Glyphs("F").empty());
  // The beam line lies 4 steps higher: 42 at the first note, 46 at the second.
  const float b0 = 42.0f, b1 = 46.0f;
  const float o = 0.3075f * H;
  const auto stems = page->surface.Calls(
      [&](const GpiCall& c) { return c.op == GpiOp::Box && c.value == DroFill; });
  ASSERT_GE(stems.size(), 2u);
  ExpectNear(stems[0].points[0], page->At(SlotX(0) + o, T + 19.0f * L - (b0 - 0.1f) * Half),
             "stem 0");
  ExpectNear(stems[0].points[1], page->At(SlotX(0) + o + 0.123f, T + 23.0f * L - 39.0f * Half));
  ExpectNear(stems[1].points[0], page->At(SlotX(1) + o, T + 19.0f * L - (b1 - 0.1f) * Half),
             "stem 1");
  ExpectNear(stems[1].points[1], page->At(SlotX(1) + o + 0.123f, T + 23.0f * L - 43.0f * Half));
  // The full beam alone: a hook of level 0 would lie on it and add nothing.
  const auto bands = Bands(page->surface);
  ASSERT_EQ(bands.size(), 1u);
  ExpectNear(bands[0].leftTop, page->At(SlotX(0) + o, T + 19.0f * L - b0 * Half), "beam");
  ExpectNear(bands[0].rightTop, page->At(SlotX(1) + o + 0.123f, T + 19.0f * L - b1 * Half));
  EXPECT_EQ(bands[0].thickness, 6);  // 0.4 L = 0.55 mm
}

TEST(BarColumnDrawing, EighthAndSixteenthShareOneBeamAndAHook) {
  auto page = DrawSong([](Song& song) {
    AddBar(song, 0, {{8, 4, PitchOfStep39}, {0, 8, PitchOfStep38, NoteBeam}});
  });
  // Beam line from step 39 to 40 (one step above the higher note's start).
  const float o = 0.3075f * H;
  auto edge = [&](int level, float t) {
    return T + (19.0f + 0.8f * static_cast<float>(level)) * L - (39.0f + t) * Half;
  };
  const auto bands = Bands(page->surface);
  ASSERT_EQ(bands.size(), 2u);  // the full beam and the 16th's hook of level 1
  ExpectNear(bands[0].leftTop, page->At(SlotX(0) + o, edge(0, 0)), "full");
  ExpectNear(bands[0].rightTop, page->At(SlotX(1) + o + 0.123f, edge(0, 1)));
  ExpectNear(bands[1].leftTop, page->At(SlotX(1) + o, edge(1, 1)), "hook");
  ExpectNear(bands[1].rightTop, page->At(SlotX(1) + o - 0.4f * U + 0.123f, edge(1, 0.6f)));
}

TEST(BarColumnDrawing, DownBeamsHangBelowTheLowestNote) {
  auto page = DrawSong([](Song& song) {
    AddBar(song, 0, {{8, 8, PitchOfStep44}, {0, 8, PitchOfStep47, NoteBeam}});
  });
  EXPECT_EQ(page->Glyphs("h").size(), 2u);
  // Falling from 47 to 44: the line goes down by 3 steps to 44 .. 41.
  const auto bands = Bands(page->surface);
  ASSERT_EQ(bands.size(), 1u);
  ExpectNear(bands[0].leftTop, page->At(SlotX(0), T + 27.0f * L - 44.0f * Half), "beam");
  ExpectNear(bands[0].rightTop, page->At(SlotX(1) + 0.123f, T + 27.0f * L - 41.0f * Half));
}

TEST(BarColumnDrawing, LegatoSlurIsACrescentOfTwoSplines) {
  auto page = DrawSong([](Song& song) {
    AddBar(song, 0, {{16, 16, PitchOfStep40}, {0, 16, PitchOfStep42, NoteLegato}});
  });
  const auto splines = page->surface.Calls(GpiOp::PolySpline);
  ASSERT_EQ(splines.size(), 2u);
  // Above the notes, from the first head to the next slot.
  const GpiPoint p0 = page->At(SlotX(0) + 0.15f * H, NoteY(42) - 0.3f * H);
  const GpiPoint p3 = page->At(SlotX(1) + 0.15f * H, NoteY(40) - 0.3f * H);
  const float dx = static_cast<float>(p3.x - p0.x), dy = static_cast<float>(p3.y - p0.y);
  const GpiPoint m{static_cast<int32_t>(p0.x + dx / 2.0f),
                   static_cast<int32_t>(p0.y + dy / 2.0f + dx / 5.0f)};
  EXPECT_EQ(splines[0].points, (std::vector<GpiPoint>{p0, p0, m, p3}));
  // The inner curve's middle lies k / 2 + 0.5 = 5.5 units lower, truncated.
  EXPECT_EQ(splines[1].points, (std::vector<GpiPoint>{p3, p3, GpiPoint{m.x, m.y - 6}, p0}));
  const auto fills = page->surface.Calls(GpiOp::FillPath);
  ASSERT_FALSE(fills.empty());
  EXPECT_EQ(fills.back().value, FpathAlternate);
}

TEST(BarColumnDrawing, TripletBracketSpansItsThreeNotes) {
  auto page = DrawSong([](Song& song) {
    AddBar(song, 0,
           {{32, 32, PitchOfStep44},
            {22, 16, PitchOfStep44, NoteTriplet},
            {11, 16, PitchOfStep44, NoteTriplet},
            {0, 16, PitchOfStep44, NoteTriplet}});
  });
  const auto three = page->Glyphs("+");
  ASSERT_EQ(three.size(), 1u);
  ExpectNear(three[0].points[0], page->At(SlotX(0) + U, T - 0.5f * H), "3");
  EXPECT_EQ(three[0].boxHeight, FixedFromFloat(0.5f * H * 10.0f));
  const float xb = SlotX(2) + 0.3f * H;
  EXPECT_EQ(page->LinesFrom(page->At(SlotX(0), 0).x).size(), 1u);
  const auto right = page->LinesFrom(page->At(xb, 0).x);
  ASSERT_EQ(right.size(), 1u);
  ExpectNear(right[0].points[0], page->At(xb, T - 0.4f * H));
  ExpectNear(right[0].points[1], page->At(xb, T - 0.2f * H));
}

TEST(BarColumnDrawing, RepeatSignsAndLyrics) {
  auto page = DrawSong([](Song& song) {
    song.settings.lyricAlign = 1;
    Bar& bar = AddBar(song, 0, {{0, 64, PitchOfStep41}}, {.flags = BarRepeatStart | BarRepeatEnd});
    LyricEntry entry = NewLyricEntry();
    entry.verses[1] = Cp850String::FromUtf8("la");
    LinkAtHead(bar.lyrics, entry);
  });
  // Slots: the repeat slot, the note, the repeat-end slot; the time signature first.
  const float c = FirstBar, X = c + 4.0f * U, a = 0.35f * U;
  const auto dots = page->surface.Calls(GpiOp::FullArc);
  ASSERT_EQ(dots.size(), 4u);
  // The repeat start follows the time signature.
  ExpectNear(dots[0].points[0], page->At(c + U - a + 0.4f * H, T + 0.375f * H), "start dot");
  // The song's last bar: the repeat end's dots stand before the final bar line.
  ExpectNear(dots[2].points[0], page->At(X - a - 0.15f * H, T + 0.375f * H), "end dot");
  const auto la = page->Words("la");
  ASSERT_EQ(la.size(), 1u);
  const GpiPoint centre = page->At(SlotX(1) + 0.2f * H, T + 11.0f + 3.4375f);
  const int32_t width = static_cast<int32_t>(std::lround(0.5 * la[0].boxWidth / 65536.0 * 2));
  ExpectNear(la[0].points[0], GpiPoint{centre.x - width / 2, centre.y}, "lyric");
  EXPECT_EQ(la[0].boxHeight, FixedFromFloat(0.7f * H * 10.0f));
}

TEST(BarColumnDrawing, ARepeatEndAtTheEndIsOneFinalRepeatSign) {
  auto page = DrawSong([](Song& song) {
    AddBar(song, 0, {{0, 64, PitchOfStep41}}, {.flags = BarRepeatEnd});
    AddBar(song, 0, {{0, 64, PitchOfStep41}}, {.flags = BarRepeatEnd | BarDoubleLine});
  });
  // Staff-high boxes: the first bar's repeat sign (thick and thin), then only the final bar
  // line's thin and thick line; no second thick line, no double line.
  const auto boxes = page->surface.Calls([&](const GpiCall& c) {
    return c.op == GpiOp::Box && c.value == DroFill &&
           std::abs(std::abs(c.points[1].y - c.points[0].y) - 55) <= 1;
  });
  ASSERT_EQ(boxes.size(), 4u);
  const int32_t thin = std::min(boxes[2].points[0].x, boxes[2].points[1].x);
  // The last bar's dots stand just left of the final bar's thin line.
  const auto dots = page->surface.Calls(GpiOp::FullArc);
  ASSERT_EQ(dots.size(), 4u);
  EXPECT_LT(dots[3].points[0].x, thin);
  EXPECT_GT(dots[3].points[0].x, thin - static_cast<int32_t>(0.3f * H * 10.0f));
}

}  // namespace
}  // namespace quavel::test
