#include "cli/PdfOutput.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "cli/ScorePages.h"
#include "drawing/ScoreGeometry.h"
#include "drawing/ScorePage.h"
#include "layout/ScoreLayout.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfSurface.h"
#include "surface/DataDirectory.h"

namespace quavel::cli {
namespace {

// A4 in whole points, as printing sets the page.
constexpr double PageWidth = 595.0, PageHeight = 842.0;

// The music font of this installation: in the data folder beside the program, else in the
// folder the build put it in.
std::string MusicFontPath() {
#ifdef QUAVEL_DATA_DIR
  const std::string builtIn = QUAVEL_DATA_DIR;
#else
  const std::string builtIn = "share/quavel";
#endif
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::string programDir = error ? std::string() : self.parent_path().string();
  return FindDataDirectory(programDir, builtIn) + "/fonts/QuavelClassic.otf";
}

}  // namespace

ConvertResult WritePdfOutput(const ConvertOptions& options, Song& song) {
  ConvertResult result;
  BuildScoreLayout(song);
  const int pages = LayoutValuesOf(song).pageCount;
  const int from = PageInScore(options.fromPage, pages, result);
  int to = options.toPage == 0 ? std::max(pages, 1) : PageInScore(options.toPage, pages, result);
  to = std::max(to, from);

  const int width = static_cast<int>(std::lround(PageWidth / pdf::PdfSurface::PointsPerUnit));
  const int height = static_cast<int>(std::lround(PageHeight / pdf::PdfSurface::PointsPerUnit));
  pdf::PdfDocument document(PageWidth, PageHeight);
  pdf::PdfSurface surface(document, width, height, MusicFontPath());
  // 210 mm fill the printable width, as on a printed page.
  for (int page = from; page <= to; ++page) {
    const ScoreTarget target = PrinterTarget(page, static_cast<float>(width) / 210.0f, height);
    DrawScorePage(song, surface, GpiRect{0, 0, width, height}, target);
    surface.EndPage();
  }
  const std::string bytes = document.Finish(song.settings.title.ToUtf8(), "Quavel");
  SaveOutput(options.output, bytes, result);
  return result;
}

}  // namespace quavel::cli
