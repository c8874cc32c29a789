// How the score settings notebook shows and reads lengths: millimetres shown as centimetres
// with a decimal comma ("2,1 cm"), and typed numbers read with a comma or a point.
// Plain C++, used by the notebook's pages on the GUI thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quavel {

// "%.3f" without trailing zeros and trailing point, with a decimal comma: 2.1 -> "2,1",
// 21.0 -> "21", 0.34375 -> "0,344".
std::string FormatDecimal(double value);

// The text of a length field: `millimetres` ÷ 10 formatted, then `suffix` (" cm", "cm" or "").
std::string ShowValue(double millimetres, std::string_view suffix);

// The decimal number at the start of a field's text (at most its first 79 characters; commas
// read as points, blanks before it and text after it ignored), or nothing when the text does
// not start with a number.
std::optional<double> ReadValue(std::string_view text);

// Whether `value` lies from `lowest` to `highest`, allowing for the rounding of the bounds as
// FormatDecimal shows them (a bound typed as shown is accepted).
bool InShownRange(double value, double lowest, double highest);

// Why a typed value is refused: "Ungültiger Wert für „Linker Rand“. Erlaubt sind 0 bis 18,5 cm."
// The bounds are formatted with FormatDecimal; `unit` follows them as given (" cm" or "").
std::string RangeMessage(std::string_view label, double lowest, double highest,
                         std::string_view unit);

}  // namespace quavel
