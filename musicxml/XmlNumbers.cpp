/*
 * Reads numbers from elements and attributes within given bounds. The public readers return the
 * fallback for a missing item and pass a present one to Checked, which parses it and ends in
 * ThrowBadNumber when the text or range is wrong.
 */
#include "musicxml/XmlNumbers.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "musicxml/MusicXmlMessages.h"

namespace quavel {
namespace {

bool ParseNumber(const char* text, double& value) {
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
  // An item that is present but blank is an error, not a reason for the fallback.
  if (*text == '\0') return false;
  char* end = nullptr;
  // strtod does not reset errno, so an old ERANGE would spoil a good number.
  errno = 0;
  value = std::strtod(text, &end);
  // strtod also accepts "inf" and "nan"; NaN would slip through both range comparisons in Checked.
  if (end == text || errno == ERANGE || !std::isfinite(value)) return false;
  while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
  return *end == '\0';
}

double Checked(const char* text, double low, double high, std::string_view what,
               std::string_view measure) {
  double value = 0;
  if (!ParseNumber(text, value) || value < low || value > high) ThrowBadNumber(what, measure);
  return value;
}

}  // namespace

void ThrowBadNumber(std::string_view what, std::string_view measure) {
  std::string text = MsgXmlBadNumber;
  // The first "%s" takes the item and the next search then finds the measure's, so the order
  // matters.
  text.replace(text.find("%s"), 2, what);
  const std::string shownMeasure = measure.empty() ? std::string("?") : std::string(measure);
  text.replace(text.find("%s"), 2, shownMeasure.substr(0, 20));
  throw BadScore{text};
}

double ReadNumber(pugi::xml_node element, double low, double high, double fallback,
                  std::string_view what, std::string_view measure) {
  if (!element) return fallback;
  return Checked(element.child_value(), low, high, what, measure);
}

int ReadInt(pugi::xml_node element, int low, int high, int fallback, std::string_view what,
            std::string_view measure) {
  if (!element) return fallback;
  // The range is checked before rounding: 2.5 becomes 3, while 128.4 with a limit of 128 throws.
  return static_cast<int>(std::lround(Checked(element.child_value(), low, high, what, measure)));
}

double ReadNumber(pugi::xml_attribute attribute, double low, double high, double fallback,
                  std::string_view what, std::string_view measure) {
  if (!attribute) return fallback;
  return Checked(attribute.value(), low, high, what, measure);
}

}  // namespace quavel
