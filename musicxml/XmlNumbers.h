// Numbers of a MusicXML file, read strictly: a text that is no number, or one outside what a
// score can mean, ends the import with a message naming the item and the measure, instead of
// becoming a bar of millions of 64ths.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace quavel {

// Thrown by the readers of this folder; the import turns it into its message.
struct BadScore {
  std::string message;  // German
};

// Throws the "unbrauchbare Angabe" message for `what` in measure `measure`.
[[noreturn]] void ThrowBadNumber(std::string_view what, std::string_view measure);

// The text of the element as a number within [low, high]; `fallback` when the element is
// missing; throws when it holds anything else.
double ReadNumber(pugi::xml_node element, double low, double high, double fallback,
                  std::string_view what, std::string_view measure);
int ReadInt(pugi::xml_node element, int low, int high, int fallback, std::string_view what,
            std::string_view measure);
// The same for an attribute's value.
double ReadNumber(pugi::xml_attribute attribute, double low, double high, double fallback,
                  std::string_view what, std::string_view measure);

}  // namespace quavel
