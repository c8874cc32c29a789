#include "layout/SlotWidths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "layout/ChordLayout.h"
#include "layout/SystemBreaking.h"
#include "layout/TextWidths.h"

namespace quavel {
namespace {

// The least white between two things on a staff, in staff heights.
constexpr float kStaffGap = 0.15f;
// Bar lines stand this many units left of the bar's end.
constexpr float kBarLineUnits = 0.35f;
// Width of the signs that stand left of a bar line, in staff heights.
constexpr float kRepeatSignWidth = 0.45f;
constexpr float kDoubleLineWidth = 0.2f;
// The music font's time signs, and the digits of the text font in the box of 2.909 spaces
// (half an em each), in staff heights.
constexpr float kTimeSignWidth = 0.45f;
constexpr float kDigitWidth = 0.5f * 2.9090909f / 4.0f;

int Digits(int value) {
  return static_cast<int>(std::to_string(value).size());
}

float TimeSignatureWidth(const BarColumn& column, const LayoutValues& staves) {
  const bool sign = (column.numerator == 2 && column.denominator == 2) ||
                    (column.numerator == 4 && column.denominator == 4);
  const float perHeight =
      sign ? kTimeSignWidth
           : kDigitWidth *
                 static_cast<float>(std::max(Digits(column.numerator), Digits(column.denominator)));
  float widest = 0.0f;
  for (int s = 0; s < staves.staffCount; ++s) {
    widest = std::max(widest, perHeight * staves.staffHeight[s]);
  }
  return widest;
}

// Where a syllable reaches, relative to its slot x, as the drawing places it.
struct Extent {
  float left, right;
};
Extent SyllableExtent(float width, float H, int align) {
  if (align == 1) return {0.2f * H - width / 2.0f, 0.2f * H + width / 2.0f};
  if (align == 0) return {0.0f, width};
  return {0.4f * H - width, 0.4f * H};
}

// Adds a need, or raises the one already there for the same pair of slots: the needs of one
// target slot come together while the slots are walked, so only those are looked through.
void AddNeed(std::vector<WidthNeed>& needs, size_t sameTarget, int from, int to, float mm,
             float units = 0.0f) {
  for (size_t i = sameTarget; i < needs.size(); ++i) {
    WidthNeed& need = needs[i];
    if (need.from == from && need.to == to && need.units == units) {
      need.mm = std::max(need.mm, mm);
      return;
    }
  }
  needs.push_back({static_cast<int16_t>(from), static_cast<int16_t>(to), mm, units});
}

}  // namespace

void CollectWidthNeeds(BarColumn& column, const ScoreSettings& settings, const LayoutValues& values,
                       const TextMeasure& text) {
  std::vector<WidthNeed>& needs = column.widthNeeds;
  needs.clear();
  const int n = static_cast<int>(column.slots.size());
  needs.reserve(static_cast<size_t>(2 * n + 4));
  const int staves = values.staffCount;
  const float signature = column.showTimeSignature ? TimeSignatureWidth(column, values) : 0.0f;
  const bool repeatStart =
      (column.flags & BarRepeatStart) && n > 0 && column.slots.front()->position < 0;
  const float endSign = (column.flags & BarRepeatEnd)    ? kRepeatSignWidth
                        : (column.flags & BarDoubleLine) ? kDoubleLineWidth
                                                         : 0.0f;
  if (repeatStart && column.showTimeSignature) {
    // The repeat sign stands a bar-line offset left of its slot, after the time signature.
    AddNeed(needs, 0, -1, 0, signature + kStaffGap * values.maxStaffHeight, kBarLineUnits);
  }

  // Per staff: the last slot with a piece and how far it reaches right (mm); per staff and
  // verse: the last syllable's slot and right end.
  std::array<int, MaxStaves> last;
  std::array<float, MaxStaves> lastRight{};
  std::array<std::array<int, VerseCount>, MaxStaves> syllable;
  std::array<std::array<float, VerseCount>, MaxStaves> syllableRight{};
  last.fill(-1);
  for (auto& verses : syllable) verses.fill(-1);
  std::array<float, MaxStaves> space{};
  for (int s = 0; s < staves; ++s) {
    space[s] = SyllableWidth(" ", values.staffHeight[s], text);
  }

  for (int j = 0; j < n; ++j) {
    const TimeSlot& slot = *column.slots[j];
    const size_t target = needs.size();
    for (int s = 0; s < staves; ++s) {
      // Notes and rests: each piece clears the staff's previous piece, the first one the start
      // of the bar (time signature, repeat sign or bar line).
      const SlotReach reach = ReachOf(slot.staffNotes[s]);
      if (!reach.any) continue;
      const float H = values.staffHeight[s];
      const float gap = kStaffGap * H;
      const float left = reach.left * H;
      if (last[s] >= 0) {
        AddNeed(needs, target, last[s], j, lastRight[s] + gap + left);
      } else if (repeatStart && j > 0) {
        AddNeed(needs, target, 0, j, kRepeatSignWidth * H + gap + left, -kBarLineUnits);
      } else if (column.showTimeSignature) {
        AddNeed(needs, target, -1, j, signature + gap + left);
      } else if (left > 0.0f) {
        AddNeed(needs, target, -1, j, left + gap, -kBarLineUnits);
      }
      last[s] = j;
      lastRight[s] = reach.right * H;
    }
    if (!slot.lyrics.any()) continue;
    // Syllables: each verse's syllables keep at least a space between them, and none reaches
    // out of its bar, so the neighbouring bar's syllables keep their space as well.
    for (int s = 0; s < staves; ++s) {
      const float H = values.staffHeight[s];
      for (int v = 0; v < VerseCount; ++v) {
        const char* syllableText = slot.lyrics[s][v];
        if (!syllableText) continue;
        const Extent e =
            SyllableExtent(SyllableWidth(syllableText, H, text), H, settings.lyricAlign);
        if (syllable[s][v] >= 0) {
          AddNeed(needs, target, syllable[s][v], j, syllableRight[s][v] + space[s] - e.left);
        } else if (e.left < 0.0f) {
          AddNeed(needs, target, -1, j, -e.left);
        }
        syllable[s][v] = j;
        syllableRight[s][v] = e.right;
      }
    }
  }

  // The bar's end: the last piece clears the bar line and the sign before it, the last
  // syllable keeps a space to the bar's end.
  const size_t target = needs.size();
  for (int s = 0; s < staves; ++s) {
    const float H = values.staffHeight[s];
    if (last[s] >= 0) {
      AddNeed(needs, target, last[s], n, lastRight[s] + kStaffGap * H + endSign * H, kBarLineUnits);
    }
    for (int v = 0; v < VerseCount; ++v) {
      if (syllable[s][v] >= 0) {
        AddNeed(needs, target, syllable[s][v], n, syllableRight[s][v] + space[s]);
      }
    }
  }
}

void AssignColumnUnits(BarColumn& column, float unit) {
  const int n = static_cast<int>(column.slots.size());
  for (auto& slot : column.slots) slot->units = 1;
  column.leadRoom = 0;
  column.extraUnits = 0;
  if (!(unit > 0.0f) || !std::isfinite(unit)) return;

  // x of every slot in units from the bar's left end; index 0 is the left end itself, j + 1
  // slot j, n + 1 the right end. A need that is not met widens the slot just before its target
  // (or the room before the first slot): widening only ever adds, so a need once met stays met.
  thread_local std::vector<int> x;
  x.assign(n + 2, 0);
  x[1] = column.showTimeSignature;
  size_t k = 0;
  for (int t = 0; t <= n; ++t) {
    if (t > 0) x[t + 1] = x[t] + column.slots[t - 1]->units;
    for (; k < column.widthNeeds.size() && column.widthNeeds[k].to <= t; ++k) {
      const WidthNeed& need = column.widthNeeds[k];
      if (need.to != t || need.from >= t) continue;
      const float required = need.mm + need.units * unit;
      const float have = static_cast<float>(x[t + 1] - x[need.from + 1]) * unit;
      // Sizes of a damaged song may be huge or not numbers: such a need widens by the most a
      // slot can take, or not at all.
      const float missing = std::ceil((required - have) / unit - 1e-4f);
      if (!(missing > 0.0f)) continue;
      const int more = static_cast<int>(std::min(missing, 255.0f));
      if (t == 0) {
        column.leadRoom = static_cast<uint8_t>(std::min(column.leadRoom + more, 255));
      } else {
        TimeSlot& slot = *column.slots[t - 1];
        slot.units = static_cast<uint8_t>(std::min(slot.units + more, 255));
      }
      x[t + 1] += more;
    }
  }

  int extra = column.leadRoom;
  for (const auto& slot : column.slots) extra += slot->units - 1;
  // A bar must fit the units a system counts: share out what room is left.
  const int room = MaxSystemUnits - column.slotCount - column.showTimeSignature;
  if (extra > room) {
    const float keep = room > 0 ? static_cast<float>(room) / static_cast<float>(extra) : 0.0f;
    column.leadRoom = static_cast<uint8_t>(static_cast<float>(column.leadRoom) * keep);
    extra = column.leadRoom;
    for (auto& slot : column.slots) {
      slot->units =
          static_cast<uint8_t>(1 + static_cast<int>(static_cast<float>(slot->units - 1) * keep));
      extra += slot->units - 1;
    }
  }
  column.extraUnits = extra;
}

}  // namespace quavel

namespace quavel {

void AssignSlotUnits(const Song& song, ScoreLayout& layout) {
  const ScoreSettings& settings = song.settings;
  const LayoutValues& values = layout.values;
  // The narrowest unit a full system gets: the note area shared by the most units a line holds,
  // and never more than the two staff heights the page drawing allows a unit.
  const int most = std::min(settings.maxNotesPerLine, MaxSystemUnits);
  const float unit =
      most > 0 ? std::min(NoteAreaOf(settings, values.maxStaffHeight, song.info.key).width /
                              static_cast<float>(most),
                          2.0f * values.maxStaffHeight)
               : 0.0f;
  // The units depend on nothing else: a new break for the same unit keeps them.
  if (unit == layout.unitsCountedFor && unit > 0.0f) return;
  for (BarColumn& column : layout.columns) AssignColumnUnits(column, unit);
  layout.unitsCountedFor = unit;
}

}  // namespace quavel
