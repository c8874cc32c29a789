// Internal to the bar drawing: the bar and staff being drawn, and the drawing of the runs that
// span several slots (triplet brackets, beams with their stems, legato slurs).
#pragma once

#include <vector>

#include "drawing/ScorePen.h"
#include "layout/ScoreLayout.h"

namespace quavel {

// One bar of one system on one staff.
struct BarFrame {
  ScorePen& pen;
  const BarColumn& column;
  float systemTop;  // Y
  float left;       // c
  float unit;       // u
  float top;        // T, the staff's top line
  float height;     // H
  float space;      // L
  int staff;
  // Units from the bar's left end to every slot, and to the bar's right end at index slotCount.
  const std::vector<int>& offsets;

  // x_j, the left end of slot j; j = slotCount gives the bar's right end.
  float SlotX(int j) const { return left + static_cast<float>(offsets[j]) * unit; }
  // yN(p), the note point of step p.
  float NoteY(int step) const {
    return top + 23.0f * space - static_cast<float>(step) * space / 2.0f;
  }
};

void DrawTriplet(const BarFrame& frame, int j, int count);
void DrawBindingRun(const BarFrame& frame, int j);
void DrawLegatoSlur(const BarFrame& frame, int j);

}  // namespace quavel
