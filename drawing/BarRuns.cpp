#include "drawing/BarRuns.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "drawing/MusicGlyphs.h"
#include "layout/SlotChords.h"

namespace quavel {
namespace {

// A thickness of `mm` millimetres in whole device units, at least one.
int32_t DeviceThickness(const ScorePen& pen, float mm) {
  return std::max<int32_t>(1, DeviceUnits(std::round(mm * pen.k)));
}

// A filled band whose upper edge runs from (x1, y1) to (x2, y2) in page mm and which is
// `thickness` device units high.
void FillBand(const ScorePen& pen, float x1, float y1, float x2, float y2, int32_t thickness) {
  DrawingSurface& surface = pen.surface;
  const GpiPoint a = pen.Map(x1, y1), b = pen.Map(x2, y2);
  surface.GpiBeginPath(1);
  surface.GpiMove(a);
  const GpiPoint outline[] = {b, {b.x, b.y - thickness}, {a.x, a.y - thickness}, a};
  surface.GpiPolyLine(outline);
  surface.GpiEndPath();
  surface.GpiFillPath(1, FpathAlternate);
}

const ScoreNote* FirstPiece(const TimeSlot& slot, int staff) {
  const auto& pieces = slot.staffNotes[staff];
  return pieces.empty() ? nullptr : &pieces.front();
}

// The largest power of two not above a value; 100 for a slot without a note, so that no beam
// reaches it.
int BeamValue(const ScoreNote* piece) {
  if (!piece || (piece->attributes & NoteRest) || piece->duration == 0) return 100;
  int w = 1;
  while (w * 2 <= piece->duration) w *= 2;
  return w;
}

}  // namespace

void DrawTriplet(const BarFrame& frame, int j, int count) {
  ScorePen& pen = frame.pen;
  const float T = frame.top, H = frame.height;
  const Fixed box = FixedFromFloat(0.5f * H * pen.k);
  pen.surface.GpiSetCharBox(box, box);
  // The bracket reaches from the first to the last of the `count` triplet slots.
  const float xa = frame.SlotX(j);
  const float xLast =
      frame.SlotX(OwnRunSlots(frame.column, frame.staff, j, std::max(count - 1, 0)).back());
  const float x3 = (xa + xLast) / 2.0f;
  pen.surface.GpiCharStringAt(pen.Map(x3, T - 0.5f * H), std::string(1, GlyphTriplet3));
  pen.MusicBox(H);
  const float xb = xLast + 0.3f * H;
  pen.Line(xa, T - 0.4f * H, xa, T - 0.2f * H);
  pen.Line(xb, T - 0.4f * H, xb, T - 0.2f * H);
  FillBand(pen, xa, T - 0.4f * H, xb, T - 0.4f * H, DeviceThickness(pen, 0.2f * frame.space));
}

void DrawBindingRun(const BarFrame& frame, int j) {
  ScorePen& pen = frame.pen;
  const int s = frame.staff;
  const int m = BindingReach(frame.column, frame.staff, j);
  if (m <= 0) return;
  const std::vector<int> run = OwnRunSlots(frame.column, frame.staff, j, m);
  const TimeSlot& first = *frame.column.slots[j];
  const int f = first.legato[s][LegatoStart], l = first.binding[s][BindingEnd],
            e = first.binding[s][BindingExtreme];
  const bool down = (f + l) / 2 > 40;
  // The beam line lies beyond every note of the run.
  int delta;
  if (!down) {
    delta = l < f ? std::max(e, f) - l : std::max(e, l) - f;
  } else {
    delta = l < f ? f - std::min(e, l) : l - std::min(e, f);
  }
  const float f1 = static_cast<float>(down ? f - delta : f + delta);
  const float l1 = static_cast<float>(down ? l - delta : l + delta);
  // The beam is a straight line from the first to the last stem, so its level follows x; with
  // evenly spaced slots this is f' + r x slope at the r-th note.
  const float x0 = frame.SlotX(run.front()), xm = frame.SlotX(run.back());
  const float slope = xm > x0 ? (l1 - f1) / (xm - x0) : 0.0f;
  auto beamAt = [&](float x) { return f1 + (x - x0) * slope; };

  const float T = frame.top, H = frame.height, L = frame.space, half = L / 2.0f;
  const float stemWidth = 0.123f;
  for (int r = 0; r <= m; ++r) {
    const TimeSlot& slot = *frame.column.slots[run[r]];
    const ScoreNote* piece = FirstPiece(slot, s);
    if (!piece || (piece->attributes & NoteRest)) continue;  // no note, no stem
    // The stem reaches the note farthest from the beam, so a chord hangs on one stem.
    int far = piece->step;
    for (const ScoreNote& n : slot.staffNotes[s]) {
      if (n.attributes & NoteRest) continue;
      far = down ? std::max<int>(far, n.step) : std::min<int>(far, n.step);
    }
    const float x = frame.SlotX(run[r]);
    const float q = beamAt(x) - 0.1f;
    const float head = T + 23.0f * L - static_cast<float>(far + 1) * half;
    if (!down) {
      pen.FilledBox(x + 0.3075f * H, T + 19.0f * L - q * half, x + 0.3075f * H + stemWidth, head);
    } else {
      pen.FilledBox(x, T + 27.0f * L - q * half, x + stemWidth, head);
    }
  }

  std::vector<int> w(m + 2);
  for (int r = 0; r <= m; ++r) w[r] = BeamValue(FirstPiece(*frame.column.slots[run[r]], s));
  w[m + 1] = 100;
  const float o = down ? 0.0f : 0.3075f * H;
  const int32_t thickness = DeviceThickness(pen, 0.4f * L);
  auto edge = [&](int level, float x) {
    const float lines = down ? 27.0f - 0.8f * level : 19.0f + 0.8f * level;
    return T + lines * L - beamAt(x) * half;
  };
  // A segment between two slot x values; its ends lie at the stem offset, the right one a stem
  // width further.
  auto segment = [&](int level, float x1, float x2, float extra) {
    FillBand(pen, x1 + o, edge(level, x1), x2 + o + extra, edge(level, x2), thickness);
  };
  for (int r = 0; r < m; ++r) {
    for (int i = 0; (w[r] << i) <= 8 && (w[r + 1] << i) <= 8; ++i) {
      segment(i, frame.SlotX(run[r]), frame.SlotX(run[r + 1]), stemWidth);
    }
  }
  const float u = frame.unit;
  for (int r = 0; r <= m; ++r) {
    if (w[r] >= w[r + 1]) continue;
    const float x = frame.SlotX(run[r]);
    // A hook of a level that a full beam already draws at this stem adds nothing.
    const bool joined = (r > 0 && w[r - 1] <= 8) || (r < m && w[r + 1] <= 8);
    for (int i = joined ? 1 : 0; (w[r] << i) <= 8; ++i) {
      if (r > 0) {
        segment(i, x, x - 0.4f * u, stemWidth);
      } else {
        segment(i, x, x + 0.4f * u, stemWidth);
      }
    }
  }
}

void DrawLegatoSlur(const BarFrame& frame, int j) {
  ScorePen& pen = frame.pen;
  const auto& legato = frame.column.slots[j]->legato[frame.staff];
  const int n = legato[LegatoCount];
  const int a = legato[LegatoStart];
  int z = legato[LegatoEnd];
  const float H = frame.height;
  const bool below = a < 40;
  if (below && z >= 40) z -= 6;
  if (!below && z < 40) z += 6;
  const float lift = below ? 0.3f * H : -0.3f * H;
  const float xj = frame.SlotX(j);
  const GpiPoint p0 = pen.Map(xj + 0.15f * H, frame.NoteY(a) + lift);
  const int last = OwnRunSlots(frame.column, frame.staff, j, n).back();
  // A slur that runs on into the next bar ends at the bar line.
  const float xEnd = last < static_cast<int>(frame.column.slots.size())
                         ? frame.SlotX(last) + 0.15f * H
                         : frame.SlotX(last) - 0.35f * frame.unit;
  const GpiPoint p3 = pen.Map(xEnd, frame.NoteY(z) + lift);
  const float dx = static_cast<float>(p3.x - p0.x), dy = static_cast<float>(p3.y - p0.y);
  // The bow rises a fifth of the slur's length, but no more than a staff height: a tie across
  // a whole bar would otherwise reach into the next staff.
  const float rise = std::min(dx / 5.0f, H * pen.k);
  const float bend = below ? -rise : rise;
  const GpiPoint m{DeviceUnits(static_cast<float>(p0.x) + dx / 2.0f),
                   DeviceUnits(static_cast<float>(p0.y) + dy / 2.0f + bend)};
  const GpiPoint m2{m.x, DeviceUnits(static_cast<float>(m.y) - (pen.k / 2.0f + 0.5f))};
  DrawingSurface& surface = pen.surface;
  surface.GpiBeginPath(1);
  surface.GpiMove(p0);
  const GpiPoint there[] = {p0, m, p3};
  surface.GpiPolySpline(there);
  const GpiPoint back[] = {p3, m2, p0};
  surface.GpiPolySpline(back);
  surface.GpiEndPath();
  surface.GpiFillPath(1, FpathAlternate);
}

}  // namespace quavel
