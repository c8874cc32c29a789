// A song laid out and drawn onto the recording surface, with the page geometry the drawing
// tests compare against: printing at 10 device units per mm on a page 3000 units high, so one
// unit is 0.1 mm.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing/ScoreGeometry.h"
#include "drawing/ScorePage.h"
#include "surface/RecordingSurface.h"
#include "tests/score/LayoutSongs.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {

struct DrawnPage {
  std::unique_ptr<Song> song;
  RecordingSurface surface;
  ScoreTarget target;

  const ScoreSettings& settings() const { return song->settings; }
  const LayoutValues& values() const { return LayoutValuesOf(*song); }
  GpiPoint At(float x, float y) const { return MapPoint(target, x, y); }
  // Music glyphs (font 53) drawn with this text.
  std::vector<GpiCall> Glyphs(std::string_view text) const {
    return surface.Calls([text](const GpiCall& c) {
      return c.op == GpiOp::CharStringAt && c.charSet == 53 && c.text == text;
    });
  }
  // Texts of the text font (54).
  std::vector<GpiCall> Words(std::string_view text) const {
    return surface.Calls([text](const GpiCall& c) {
      return c.op == GpiOp::CharStringAt && c.charSet == 54 && c.text == text;
    });
  }
  // Lines whose start lies at device x.
  std::vector<GpiCall> LinesFrom(int32_t x) const {
    return surface.Calls(
        [x](const GpiCall& c) { return c.op == GpiOp::Line && c.points[0].x == x; });
  }
};

// A one-staff song without title band and labels; `build` adds bars and changes settings.
inline std::unique_ptr<DrawnPage> DrawSong(const std::function<void(Song&)>& build, int page = 1) {
  auto drawn = std::make_unique<DrawnPage>();
  drawn->song = NewTestSong();
  Song& song = *drawn->song;
  song.settings.showTitle = 0;
  song.settings.showSubtitle = 0;
  for (Track& track : song.tracks) track.showLabel = 0;
  build(song);
  EXPECT_TRUE(BuildScoreLayout(song));
  drawn->target = PrinterTarget(page, 10.0f, 3000);
  DrawScorePage(song, drawn->surface, GpiRect{0, 0, 2100, 3000}, drawn->target);
  return drawn;
}

inline void ExpectNear(GpiPoint actual, GpiPoint expected, const std::string& what = {}) {
  EXPECT_LE(std::abs(actual.x - expected.x), 1)
      << what << " x " << actual.x << " vs " << expected.x;
  EXPECT_LE(std::abs(actual.y - expected.y), 1)
      << what << " y " << actual.y << " vs " << expected.y;
}

// Page geometry of the first system of such a song: staff top T, height H, space L, the left
// end c of the first bar and the unit u (key 0, one staff of 5.5 mm, at most 11 mm a unit).
inline constexpr float T = 15.0f, H = 5.5f, L = 1.375f, Half = L / 2.0f;
inline constexpr float FirstBar = 10.0f + 1.5f * 5.5f;  // notesLeft for key 0
inline float NoteY(int step) {
  return T + 23.0f * L - static_cast<float>(step) * Half;
}

}  // namespace quavel::test
