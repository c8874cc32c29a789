// System breaking: the written staff positions inside a system, the track-name column and the
// bars into systems under the capacity `maxNotesPerLine`; PlaceSystems does the vertical side.
#include <algorithm>

#include "layout/SystemBreaking.h"

namespace quavel {

namespace {

// Staves are `staffGap` apart, `staffGapBracketed` inside a bracket; overlapping brackets close
// the gap twice. A bracket that names no shown staff range is left out.
void PlaceStaves(const ScoreSettings& settings, LayoutValues& values) {
  float y = 0.0f;
  for (int s = 0; s < MaxStaves; ++s) {
    values.staffTop[s] = y;
    y = y + settings.staffGap + values.staffHeight[s];
  }
  const float closer = settings.staffGap - settings.staffGapBracketed;
  for (const Bracket& bracket : ListOrder(settings.brackets)) {
    if (bracket.firstStaff < 0 || bracket.lastStaff >= values.staffCount ||
        bracket.firstStaff > bracket.lastStaff) {
      continue;
    }
    for (int t = bracket.firstStaff + 1; t <= bracket.lastStaff; ++t) {
      for (int u = t; u < MaxStaves; ++u) values.staffTop[u] -= closer;
    }
  }
  const int n = values.staffCount;
  values.systemHeight = n >= 2 ? values.staffTop[n - 1] + values.staffHeight[n - 1]
                               : (n == 1 ? values.staffHeight[0] : 0.0f);
}

// The label column in front of the first system holds the longest shown track name.
bool MeasureLabels(const Song& song, LayoutValues& values) {
  bool present = false;
  int longest = 0;
  for (const Track& track : song.tracks) {
    if (!track.visible || !track.showLabel || track.barCount() == 0) continue;
    present = true;
    longest = std::max(longest, static_cast<int>(track.name.size()));
  }
  values.labelChars = longest;
  values.labelWidth = static_cast<float>(longest) * LabelCharWidth;
  return present;
}

void BreakIntoSystems(const ScoreSettings& settings, ScoreLayout& layout, bool labels) {
  const std::vector<BarColumn>& columns = layout.columns;
  std::vector<ScoreSystem>& systems = layout.systems;
  // More units than the byte of a system holds would not fit its width; a capacity below 0
  // (damaged file) puts every bar on its own line like 0 does.
  const int capacity = std::clamp(settings.maxNotesPerLine, 0, MaxSystemUnits);
  const int labelCapacity = capacity - layout.values.labelChars / 2;

  ScoreSystem open;
  int openUnits = 0;
  auto close = [&] {
    open.units = static_cast<uint8_t>(std::min(openUnits, MaxSystemUnits));
    systems.push_back(open);
  };
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    const int width = columns[c].units();
    const int fits = (systems.empty() && labels) ? labelCapacity : capacity;
    if (open.columnCount >= 1 && openUnits + width > fits) {
      close();
      open = ScoreSystem{};
      open.firstColumn = c;
      open.columnCount = 1;
      openUnits = width;
    } else {
      if (open.columnCount == 0) open.firstColumn = c;
      ++open.columnCount;
      openUnits += width;
    }
  }
  if (!columns.empty()) close();
  layout.values.pageCount = 1;
}

}  // namespace

void BreakLayout(const Song& song, ScoreLayout& layout) {
  layout.systems.clear();
  const ScoreSettings& settings = song.settings;
  LayoutValues& values = layout.values;
  AssignSlotUnits(song, layout);
  PlaceStaves(settings, values);
  const bool labels = MeasureLabels(song, values);
  const bool titleBand = settings.showTitle || settings.showSubtitle;
  BreakIntoSystems(settings, layout, labels);
  PlaceSystems(song, layout, titleBand, labels);
  const NoteArea area = NoteAreaOf(settings, values.maxStaffHeight, song.info.key);
  values.notesLeft = area.left;
  values.noteAreaWidth = area.width;
}

void BreakSystems(Song& song, const LayoutSignals& signals) {
  {
    auto lock = song.Lock();
    // Without bar columns there would be nothing to break: a layout never built (or freed)
    // runs in full instead. The lock goes first, since the full run waits out a loader.
    ScoreLayout* layout = LayoutOf(song);
    if (!layout || !layout->values.layoutBuilt) {
      lock.unlock();
      BuildScoreLayout(song, signals);
      return;
    }
    if (signals.layoutDone) signals.layoutDone->Reset();
    song.layoutBusy = 1;
    ++layout->runs;
    BreakLayout(song, *layout);
    song.settings.currentPage = 1;
    if (signals.layoutDone) signals.layoutDone->Post();
    song.layoutBusy = 0;
  }
  if (signals.ui) signals.ui->RefreshStatus();
}

}  // namespace quavel
