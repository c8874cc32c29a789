// Widths of the score's texts without a drawing surface: the layout needs the width of every
// syllable before anything is drawn. The advances are those of the faces the drawing uses for
// the text font: the Times metrics of Liberation Serif (the stand-in for "Times New Roman" and
// "Tms Rmn") for serif faces, the Helvetica metrics of Liberation Sans for every other face.
// Characters outside the table count as a digit's width.
#pragma once

#include <string_view>

namespace quavel {

// True for the faces drawn with the serif metrics.
bool IsSerifFace(std::string_view faceName);

// The width of a UTF-8 text in a character box `boxWidth` wide (any unit; the result is in the
// same unit).
float TextWidth(std::string_view text, float boxWidth, bool serif);
// The same for a NUL-terminated text, read once.
float TextWidth(const char* text, float boxWidth, bool serif);

}  // namespace quavel
