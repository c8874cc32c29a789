#include "notebook/NotebookValues.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace quavel {

std::string FormatDecimal(double value) {
  char buffer[400];  // room for the largest float in fixed notation
  // to_chars, unlike printf, never writes the locale's decimal comma itself.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  std::string text(buffer, result.ptr);
  const size_t point = text.find('.');
  if (point != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";  // a tiny negative value rounds to zero
  for (char& c : text) {
    if (c == '.') c = ',';
  }
  return text;
}

std::string ShowValue(double millimetres, std::string_view suffix) {
  std::string text = FormatDecimal(millimetres / 10.0);
  text += suffix;
  return text;
}

std::optional<double> ReadValue(std::string_view text) {
  // Only plain decimal numbers: no exponents, hexadecimal, "inf" or "nan", which a length
  // or a count could not use.
  std::string number;
  size_t i = 0;
  const size_t end = std::min<size_t>(text.size(), 79);
  while (i < end && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < end && (text[i] == '-' || text[i] == '+')) number += text[i++];
  bool digits = false;
  while (i < end && std::isdigit(static_cast<unsigned char>(text[i]))) {
    number += text[i++];
    digits = true;
  }
  if (i < end && (text[i] == ',' || text[i] == '.')) {
    number += '.';
    ++i;
    while (i < end && std::isdigit(static_cast<unsigned char>(text[i]))) {
      number += text[i++];
      digits = true;
    }
  }
  if (!digits) return std::nullopt;
  // from_chars reads the point whatever the process's locale says; it takes no '+'.
  const char* first = number.data() + (number[0] == '+' ? 1 : 0);
  double value = 0.0;
  std::from_chars(first, number.data() + number.size(), value);
  return value;
}

bool InShownRange(double value, double lowest, double highest) {
  // FormatDecimal rounds to three decimals.
  constexpr double rounding = 0.0005;
  return value >= lowest - rounding && value <= highest + rounding;
}

std::string RangeMessage(std::string_view label, double lowest, double highest,
                         std::string_view unit) {
  std::string text = "Ungültiger Wert für „";
  text += label;
  text += "“. Erlaubt sind ";
  text += FormatDecimal(lowest);
  text += " bis ";
  text += FormatDecimal(highest);
  text += unit;
  text += ".";
  return text;
}

}  // namespace quavel
