/*
 * Scales a text's length in ems by the width of its character box; syllables take that box from
 * the staff height, page texts a fixed one.
 */
#include "layout/TextWidths.h"

namespace quavel {

float TextWidth(std::string_view text, float boxWidth, const TextMeasure& measure) {
  return static_cast<float>(measure.Ems(text) * boxWidth);
}

float TextWidth(const char* text, float boxWidth, const TextMeasure& measure) {
  return static_cast<float>(measure.Ems(text) * boxWidth);
}

const TextMeasure& ScoreTextMeasure(const ScoreSettings& settings) {
  return TextMeasure::ForFaceName(settings.textFace.ToUtf8());
}

float SyllableWidth(const char* text, float staffHeight, const TextMeasure& measure) {
  // A 10 mm staff gives a 6 mm box, so 2.5 ems come to 15 mm.
  return TextWidth(text, 0.6f * staffHeight, measure);
}

float PageTextWidth(const ScoreSettings& settings, const Cp850String& text) {
  return TextWidth(text.ToUtf8(), PageTextSize, ScoreTextMeasure(settings));
}

void MeasurePageTexts(const ScoreSettings& settings, PageTextList& texts) {
  for (TextPage& page : texts.pages()) {
    // The stored width goes stale once the text or face changes.
    for (PageText& text : page.texts) text.width = PageTextWidth(settings, text.text);
  }
}

}  // namespace quavel
