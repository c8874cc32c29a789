// Feeds arbitrary bytes to the song-file reader, lays out the score of whatever song it made and
// draws its first pages onto a recording surface, on screen and for printing. Whatever values
// the file holds, neither the layout nor the drawing may crash, hang or grow without bound.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "drawing/ScoreGeometry.h"
#include "drawing/ScorePage.h"
#include "layout/ScoreLayout.h"
#include "model/SongFile.h"
#include "surface/RecordingSurface.h"

namespace {

constexpr int kPagesDrawn = 3;
// A page of 16 staves of long bars records some ten thousand calls; far more means the drawing
// lost its bounds.
constexpr size_t kMostCallsPerPage = 2'000'000;

void DrawPage(const quavel::Song& song, int page, quavel::ScoreTarget target) {
  target.page = page;
  quavel::RecordingSurface surface;
  quavel::DrawScorePage(song, surface, quavel::GpiRect{0, 0, 800, 600}, target);
  if (surface.calls().size() > kMostCallsPerPage) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quavel::Song song;
  quavel::NewSong(song, 1);
  quavel::DecodeSongFile(song, std::string_view(reinterpret_cast<const char*>(data), size));
  // The page, zoom and device scale as the file left them; the drawing must cope with them.
  const int storedPage = song.settings.currentPage;
  // Page texts are not part of the file: give the first page one, placed by the stored margins.
  quavel::PageText& text =
      song.pageTexts.AddPageText(1, song.settings.marginLeft, song.settings.marginTop);
  text.text = song.settings.subtitle;
  quavel::BuildScoreLayout(song);

  // The stored zoom, scroll position and device scale reach the drawing through its targets.
  const quavel::ScoreTarget screen = quavel::ScreenTarget(song, 600);
  const quavel::ScoreTarget printer =
      quavel::PrinterTarget(storedPage, song.settings.deviceScale, 3000);

  const int pages = std::clamp(LayoutValuesOf(song).pageCount, 0, kPagesDrawn);
  for (const quavel::ScoreTarget& target : {screen, printer}) {
    DrawPage(song, storedPage, target);
    for (int page = 1; page <= pages; ++page) DrawPage(song, page, target);
  }
  return 0;
}
