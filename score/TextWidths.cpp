/*
 * Scales a text's measured width in ems by the character box width, giving the box's unit.
 */
#include "score/TextWidths.h"

namespace quavel {

float TextWidth(std::string_view text, float boxWidth, const TextMeasure& measure) {
  return static_cast<float>(measure.Ems(text) * boxWidth);
}

float TextWidth(const char* text, float boxWidth, const TextMeasure& measure) {
  return static_cast<float>(measure.Ems(text) * boxWidth);
}

}  // namespace quavel
