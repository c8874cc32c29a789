// The vertical side of the system breaking: staff places inside each system, the staff scale
// that makes the tallest system fit the page, systems into pages and the spreading of full
// pages.
#include <algorithm>
#include <cmath>

#include "layout/StaffExtents.h"
#include "layout/SystemBreaking.h"
#include "layout/TextWidths.h"

namespace quavel {
namespace {

// Texts above the first staff of a system: bar numbers 3 mm above it in a 3 mm box, tempo
// words 6 mm above it in a 5 mm box.
constexpr float BarNumberAbove = 3.0f + 0.75f * 3.0f;
constexpr float TempoWordAbove = 6.0f + 0.75f * 5.0f;

struct SystemReach {
  StaffReaches staves{};
};

// The clear distances between the staves as written (top line to top line less the height).
std::array<float, MaxStaves> WrittenGaps(const LayoutValues& s) {
  std::array<float, MaxStaves> gaps{};
  for (int t = 0; t + 1 < s.staffCount && t + 1 < MaxStaves; ++t)
    gaps[t] = std::max(0.0f, s.staffTop[t + 1] - s.staffTop[t] - s.staffHeight[t]);
  return gaps;
}

// The least distances for a score that does not fit the page: about one staff height.
std::array<float, MaxStaves> ReducedGaps(const LayoutValues& s,
                                         const std::array<float, MaxStaves>& written) {
  std::array<float, MaxStaves> gaps = written;
  for (int t = 0; t + 1 < s.staffCount && t + 1 < MaxStaves; ++t)
    gaps[t] = std::min(written[t], 0.5f * (s.staffHeight[t] + s.staffHeight[t + 1]));
  return gaps;
}

std::vector<SystemReach> ReachOfSystems(const Song& song, const ScoreLayout& layout) {
  const ScoreSettings& s = song.settings;
  const StaffReaches frame = FrameReach(layout.values, song.info.key);
  std::vector<SystemReach> result(layout.systems.size());
  const int interval = std::max<int>(s.barNumberInterval, 1);
  for (size_t i = 0; i < layout.systems.size(); ++i) {
    const ScoreSystem& system = layout.systems[i];
    StaffReaches& reach = result[i].staves;
    reach = frame;
    float head = 0.0f;
    for (int b = 0; b < system.columnCount; ++b) {
      const int c = system.firstColumn + b;
      if (c < 0 || c >= static_cast<int>(layout.columns.size())) break;
      const BarColumn& column = layout.columns[c];
      AddColumnReach(s, layout.values, column, reach);
      if (s.showTempo && column.tempoMark >= 1 && column.tempoMark <= 11)
        head = std::max(head, TempoWordAbove);
      if (s.showBarNumbers && (s.barNumbersAtLineStart ? b == 0 : (c + 1) % interval == 0))
        head = std::max(head, BarNumberAbove);
    }
    reach[0].textAbove = std::max(reach[0].textAbove, head);
  }
  return result;
}

float Above(const StaffReach& r, float scale) {
  return r.AboveAt(scale);
}

// Places the staves of one system at staff scale `scale` with the least gaps `gaps` (written
// size); returns the system's height.
float PlaceStaves(const LayoutValues& s, const SystemReach& reach, float scale,
                  const std::array<float, MaxStaves>& gaps, ScoreSystem* system) {
  const int n = std::min<int>(s.staffCount, MaxStaves);
  float y = 0.0f;
  for (int t = 0; t < n; ++t) {
    if (system) {
      system->staves[t] = {y, Above(reach.staves[t], scale), scale * reach.staves[t].below};
    }
    if (t + 1 == n) return y + scale * s.staffHeight[t];
    const float meet = scale * reach.staves[t].below + Above(reach.staves[t + 1], scale);
    y += scale * s.staffHeight[t] + std::max(scale * gaps[t], meet + InkClearance);
  }
  return 0.0f;
}

// The bottom of the title block on page 1: the composer line, else the subtitle or title.
float TitleBlockBottom(const ScoreSettings& s) {
  if (s.showComposer) return 38.0f + 0.25f * 3.5f;
  if (s.showSubtitle) return 28.0f + 0.25f * 6.0f;
  return 20.0f + 0.25f * 8.0f;
}

// Where the first system of a page starts: at the top margin, on page 1 under the title band
// and low enough that what rises above its first staff clears the title block.
float FirstTop(const ScoreSettings& s, bool titled, float above) {
  if (!titled) return s.marginTop;
  return std::max(s.marginTop + TitleBandHeight, TitleBlockBottom(s) + 0.5f * InkClearance + above);
}

// The room the tallest system takes on a page, from the top margin (under the title band); the
// first system may stand lower to clear the title block.
float TallestSystem(const ScoreSettings& s, const LayoutValues& v,
                    const std::vector<SystemReach>& reaches, float scale,
                    const std::array<float, MaxStaves>& gaps, bool titleBand) {
  float tallest = 0.0f;
  const float plainTop = FirstTop(s, titleBand, 0.0f);
  for (size_t i = 0; i < reaches.size(); ++i) {
    const float lowered =
        i == 0 ? FirstTop(s, titleBand, Above(reaches[i].staves[0], scale)) - plainTop : 0.0f;
    tallest = std::max(tallest, PlaceStaves(v, reaches[i], scale, gaps, nullptr) + lowered);
  }
  return tallest;
}

// A stretch of the page in mm: from left to right, and how far it reaches above the line it
// belongs to.
struct HeadPart {
  float left, right, above;
};

// Estimated width of a text not known yet (a tempo word, a bar number, a track name): half the
// character box per character, as wide as most faces set it.
float EstimatedWidth(size_t chars, float box) {
  return 0.5f * box * static_cast<float>(chars);
}

// What rises above the first staff of the first system, bar by bar, with where it stands.
std::vector<HeadPart> HeadOfFirstSystem(const Song& song, const ScoreLayout& layout,
                                        const ScoreSystem& system, float scale, bool labels) {
  const ScoreSettings& s = song.settings;
  const LayoutValues& v = layout.values;
  std::vector<HeadPart> parts;
  const float maxStaffHeight = v.maxStaffHeight * scale;
  const NoteArea area = NoteAreaOf(s, maxStaffHeight, song.info.key);
  // The label column as the drawing measures it, at its widest.
  const float offset = labels ? EstimatedWidth(static_cast<size_t>(std::max(v.labelChars, 0)),
                                               0.72f * v.staffHeight[0] * scale) +
                                    2.5f + 0.08f * system.height
                              : 0.0f;
  const float most = 2.0f * maxStaffHeight;
  const float unit = system.units > 0
                         ? std::min((area.width - offset) / static_cast<float>(system.units), most)
                         : most;
  const StaffReaches frame = FrameReach(v, song.info.key);
  parts.push_back({s.marginLeft + offset, area.left + offset, scale * frame[0].above});
  float x = area.left + offset;
  for (int b = 0; b < system.columnCount; ++b) {
    const int c = system.firstColumn + b;
    if (c < 0 || c >= static_cast<int>(layout.columns.size())) break;
    const BarColumn& column = layout.columns[c];
    StaffReaches reach{};
    AddColumnReach(s, v, column, reach);
    const float right = x + static_cast<float>(column.units()) * unit;
    parts.push_back({x, right, reach[0].AboveAt(scale)});
    // Tempo words of up to ten letters, bar numbers of up to four digits.
    if (s.showTempo && column.tempoMark >= 1 && column.tempoMark <= 11)
      parts.push_back({x, x + EstimatedWidth(10, 5.0f), TempoWordAbove});
    if (s.showBarNumbers)
      parts.push_back({x - unit / 2.0f, x - unit / 2.0f + EstimatedWidth(4, 3.0f), BarNumberAbove});
    x = right;
  }
  return parts;
}

// The highest the first system may stand on page 1: under the title band, and where anything
// rises above its first staff under a text of the title block, low enough to clear that text.
float TitleClearTop(const Song& song, const ScoreLayout& layout, float scale, bool labels) {
  const ScoreSettings& s = song.settings;
  float top = s.marginTop + TitleBandHeight;
  struct Line {
    bool shown;
    float left, right, bottom;
  };
  const float w = s.pageWidth, r = s.pageWidth - s.marginRight;
  // The title block is set in the text face, measured as the page draws it.
  const TextMeasure& measure = ScoreTextMeasure(s);
  const float title = TextWidth(s.title.ToUtf8(), 8.0f, measure);
  const float subtitle = TextWidth(s.subtitle.ToUtf8(), 6.0f, measure);
  const float composer = TextWidth(s.composer.ToUtf8(), 3.5f, measure);
  const Line lines[] = {
      {s.showTitle != 0, (w - title) / 2.0f, (w + title) / 2.0f, 20.0f + 0.25f * 8.0f},
      {s.showSubtitle != 0, (w - subtitle) / 2.0f, (w + subtitle) / 2.0f, 28.0f + 0.25f * 6.0f},
      {s.showComposer != 0, r - composer, r, 38.0f + 0.25f * 3.5f},
  };
  constexpr float Slack = 3.0f;  // for the estimated widths of the words and numbers
  for (const HeadPart& part :
       HeadOfFirstSystem(song, layout, layout.systems.front(), scale, labels)) {
    for (const Line& line : lines) {
      if (!line.shown || part.right + Slack < line.left || line.right + Slack < part.left) continue;
      top = std::max(top, line.bottom + 0.5f * InkClearance + part.above);
    }
  }
  return top;
}

}  // namespace

void PlaceSystems(const Song& song, ScoreLayout& layout, bool titleBand, bool labels) {
  const ScoreSettings& s = song.settings;
  LayoutValues& v = layout.values;
  std::vector<ScoreSystem>& systems = layout.systems;
  layout.staffScale = 1.0f;
  if (systems.empty()) return;
  const std::vector<SystemReach> reaches = ReachOfSystems(song, layout);

  // The tallest system must fit between the margins (under the title band on page 1): first
  // the staff distances shrink to their least, then all staves get smaller together.
  const float pageBottom = s.pageHeight - s.marginBottom;
  const float room = pageBottom - s.marginTop - (titleBand ? TitleBandHeight : 0.0f);
  std::array<float, MaxStaves> gaps = WrittenGaps(v);
  float scale = 1.0f;
  const float tallest = TallestSystem(s, v, reaches, 1.0f, gaps, titleBand);
  if (std::isfinite(tallest) && room > 0.0f && tallest > room) {
    gaps = ReducedGaps(v, gaps);
    if (TallestSystem(s, v, reaches, 1.0f, gaps, titleBand) > room) {
      float fits = 0.05f, tooBig = 1.0f;
      for (int i = 0; i < 14; ++i) {
        const float mid = 0.5f * (fits + tooBig);
        (TallestSystem(s, v, reaches, mid, gaps, titleBand) <= room ? fits : tooBig) = mid;
      }
      scale = fits;
    }
  }
  layout.staffScale = scale;
  for (size_t i = 0; i < systems.size(); ++i)
    systems[i].height = PlaceStaves(v, reaches[i], scale, gaps, &systems[i]);

  // Systems into pages: the written distance between systems, or more where the ink of the
  // last staff of one and of the first staff of the next would meet. On page 1 whatever rises
  // above the first system stays clear of the title block.
  const int last = std::min<int>(v.staffCount, MaxStaves) - 1;
  const float titleTop = titleBand ? TitleClearTop(song, layout, scale, labels) : s.marginTop;
  auto firstTop = [&](int page) { return page == 1 && titleBand ? titleTop : s.marginTop; };
  int page = 1;
  systems[0].page = 1;
  systems[0].top = firstTop(1);
  for (size_t i = 1; i < systems.size(); ++i) {
    ScoreSystem& prev = systems[i - 1];
    ScoreSystem& system = systems[i];
    const float meet =
        (last >= 0 ? prev.staves[last].below : 0.0f) + system.staves[0].above + InkClearance;
    prev.gap = std::max(SystemDistance, meet);
    system.top = prev.top + prev.height + prev.gap;
    if (system.top + system.height > pageBottom) {
      ++page;
      system.top = firstTop(page);
    }
    system.page = page;
  }
  systems.back().gap = SystemDistance;
  v.pageCount = page;

  // Every full page ends its last system on the bottom margin.
  size_t first = 0;
  while (first < systems.size()) {
    size_t end = first;
    while (end < systems.size() && systems[end].page == systems[first].page) ++end;
    const size_t n = end - first;
    if (systems[first].page != page && n > 1) {
      const ScoreSystem& lastOnPage = systems[end - 1];
      const float extra =
          (pageBottom - lastOnPage.top - lastOnPage.height) / static_cast<float>(n - 1);
      if (extra > 0.0f && std::isfinite(extra)) {
        for (size_t i = first; i < end; ++i) {
          systems[i].gap += extra;
          if (i > first)
            systems[i].top = systems[i - 1].top + systems[i - 1].height + systems[i - 1].gap;
        }
      }
    }
    first = end;
  }
}

}  // namespace quavel
