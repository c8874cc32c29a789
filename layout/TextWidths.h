// Widths of the score's texts without a drawing surface: the layout needs the width of every
// syllable before anything is drawn. They come from the text measure of fonts/, the advances
// of the font file the PDF pages embed and the screen draws to, so a text takes on the page the
// room the layout gave it.
#pragma once

#include <string_view>

#include "fonts/TextMeasure.h"
#include "model/PageTexts.h"
#include "model/ScoreSettings.h"

namespace quavel {

// Size of the page texts and page numbers, in mm.
inline constexpr float PageTextSize = 3.5f;

// The width of a UTF-8 text in a character box `boxWidth` wide (any unit; the result is in the
// same unit), measured in the face of `measure`.
float TextWidth(std::string_view text, float boxWidth, const TextMeasure& measure);
// The same for a NUL-terminated text, read once.
float TextWidth(const char* text, float boxWidth, const TextMeasure& measure);

// The measure the layout sets the score's texts in: the settings' text face.
const TextMeasure& ScoreTextMeasure(const ScoreSettings& settings);
// The width in mm the layout gives a syllable (UTF-8) under a staff `staffHeight` mm high: the
// syllables' character box is 0.6 of the staff height wide.
float SyllableWidth(const char* text, float staffHeight, const TextMeasure& measure);

// The width in mm of a page text as the page shows it: the text face at `PageTextSize`.
float PageTextWidth(const ScoreSettings& settings, const Cp850String& text);
// Gives every page text its width anew, for a new text face.
void MeasurePageTexts(const ScoreSettings& settings, PageTextList& texts);

}  // namespace quavel
