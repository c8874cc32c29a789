// System breaking: the written staff positions inside a system, the track-name column and the
// bars into systems under the capacity `maxNotesPerLine`; PlaceSystems does the vertical side.
#include <algorithm>

#include "score/SystemBreaking.h"

namespace quavel {

namespace {

// Staves are `staffGap` apart, `staffGapBracketed` inside a bracket; overlapping brackets close
// the gap twice. A bracket that names no shown staff range is left out.
void PlaceStaves(ScoreSettings& settings) {
  float y = 0.0f;
  for (int s = 0; s < MaxStaves; ++s) {
    settings.staffTop[s] = y;
    y = y + settings.staffGap + settings.staffHeight[s];
  }
  const float closer = settings.staffGap - settings.staffGapBracketed;
  for (const Bracket& bracket : ListOrder(settings.brackets)) {
    if (bracket.firstStaff < 0 || bracket.lastStaff >= settings.staffCount ||
        bracket.firstStaff > bracket.lastStaff) {
      continue;
    }
    for (int t = bracket.firstStaff + 1; t <= bracket.lastStaff; ++t) {
      for (int u = t; u < MaxStaves; ++u) settings.staffTop[u] -= closer;
    }
  }
  const int n = settings.staffCount;
  settings.systemHeight = n >= 2 ? settings.staffTop[n - 1] + settings.staffHeight[n - 1]
                                 : (n == 1 ? settings.staffHeight[0] : 0.0f);
}

// The label column in front of the first system holds the longest shown track name.
bool MeasureLabels(Song& song) {
  ScoreSettings& settings = song.settings;
  bool present = false;
  int longest = 0;
  for (const Track& track : song.tracks) {
    if (!track.visible || !track.showLabel || track.barCount() == 0) continue;
    present = true;
    longest = std::max(longest, static_cast<int>(track.name.size()));
  }
  settings.labelChars = longest;
  settings.labelWidth = static_cast<float>(longest) * LabelCharWidth;
  return present;
}

void BreakIntoSystems(Song& song, const std::vector<BarColumn>& columns, bool labels) {
  ScoreSettings& settings = song.settings;
  std::vector<ScoreSystem>& systems = LayoutOf(song)->systems;
  // More units than the byte of a system holds would not fit its width; a capacity below 0
  // (damaged file) puts every bar on its own line like 0 does.
  const int capacity = std::clamp(settings.maxNotesPerLine, 0, MaxSystemUnits);
  const int labelCapacity = capacity - settings.labelChars / 2;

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
  settings.pageCount = 1;
  settings.currentPage = 1;
}

}  // namespace

void BreakSystemsLocked(Song& song, EventSem* layoutDone) {
  if (layoutDone) layoutDone->Reset();
  song.layoutBusy = 1;
  if (!LayoutOf(song)) song.layout = std::make_unique<ScoreLayout>();
  ScoreLayout& layout = *LayoutOf(song);
  ++layout.runs;
  layout.systems.clear();

  ScoreSettings& settings = song.settings;
  AssignSlotUnits(song);
  PlaceStaves(settings);
  const bool labels = MeasureLabels(song);
  const bool titleBand = settings.showTitle || settings.showSubtitle;
  BreakIntoSystems(song, layout.columns, labels);
  PlaceSystems(song, titleBand, labels);
  const NoteArea area = NoteAreaOf(settings, song.info.key);
  settings.notesLeft = area.left;
  settings.noteAreaWidth = area.width;
  layout.values = LayoutValuesOf(settings);

  if (layoutDone) layoutDone->Post();
  song.layoutBusy = 0;
}

void BreakSystems(Song& song, const LayoutSignals& signals) {
  {
    auto lock = song.Lock();
    // Without bar columns there would be nothing to break: a layout never built (or freed)
    // runs in full instead. The lock goes first, since the full run waits out a loader.
    if (!song.settings.layoutBuilt || !LayoutOf(song)) {
      lock.unlock();
      BuildScoreLayout(song, signals);
      return;
    }
    BreakSystemsLocked(song, signals.layoutDone);
  }
  if (signals.ui) signals.ui->RefreshStatus();
}

}  // namespace quavel
