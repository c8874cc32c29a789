#include "musicxml/DirectionReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "model/SongRecords.h"
#include "musicxml/XmlNumbers.h"

namespace quavel {
namespace {

// Quarter notes of a metronome's beat unit; 0 for a name the import does not know.
double QuarterNotesOf(const char* unit) {
  static const struct {
    const char* name;
    double quarters;
  } kUnits[] = {{"breve", 8}, {"whole", 4}, {"half", 2},     {"quarter", 1},
                {"eighth", 0.5}, {"16th", 0.25}, {"32nd", 0.125}};
  for (const auto& u : kUnits) {
    if (std::strcmp(unit, u.name) == 0) return u.quarters;
  }
  return 0;
}

int ClampedTempo(double quartersPerMinute) {
  return std::clamp(static_cast<int>(std::lround(quartersPerMinute)), 11, 255);
}

}  // namespace

int VelocityOfDynamics(const char* name) {
  static const struct {
    const char* name;
    int velocity;
  } kMarks[] = {{"pppp", 8},  {"ppp", 16},  {"pp", 33},  {"p", 49},   {"mp", 64},
                {"mf", 80},   {"f", 96},    {"ff", 112}, {"fff", 120}, {"ffff", 127},
                {"fp", 96},   {"sf", 104},  {"sfz", 112}, {"sffz", 120}, {"fz", 104},
                {"sfp", 104}, {"rfz", 104}, {"rf", 104}};
  for (const auto& m : kMarks) {
    if (std::strcmp(name, m.name) == 0) return m.velocity;
  }
  return 0;
}

void ReadSound(pugi::xml_node sound, double position, ReadMeasure& measure) {
  const double tempo = ReadNumber(sound.attribute("tempo"), 0, 100000, 0, "Tempo", measure.number);
  if (tempo > 0) measure.tempos.push_back({position, ClampedTempo(tempo)});
  // Sound dynamics count in percent of forte, velocity 90.
  const double dynamics =
      ReadNumber(sound.attribute("dynamics"), 0, 100000, -1, "Lautstärke", measure.number);
  if (dynamics >= 0) {
    measure.dynamics.push_back(
        {position, std::clamp(static_cast<int>(std::lround(dynamics * 0.9)), 1, 127)});
  }
}

void ReadDirection(pugi::xml_node direction, double position, int divisions, int staves,
                   ReadMeasure& measure) {
  const double offset = ReadNumber(direction.child("offset"), -1e6, 1e6, 0, "Versatz",
                                   measure.number);
  position = std::max(0.0, position + offset * 16.0 / divisions);
  const int staff = std::clamp(
      static_cast<int>(ReadNumber(direction.child("staff"), 1, 1000, 1, "Notensystem",
                                  measure.number)) - 1,
      0, staves - 1);
  for (pugi::xml_node type : direction.children("direction-type")) {
    for (pugi::xml_node item : type.children()) {
      const std::string name = item.name();
      if (name == "metronome") {
        const double quarters = QuarterNotesOf(item.child_value("beat-unit"));
        const double perMinute = ReadNumber(item.child("per-minute"), 0, 100000, 0, "Tempo",
                                            measure.number);
        double factor = quarters;
        if (item.child("beat-unit-dot")) factor *= 1.5;
        if (factor > 0 && perMinute > 0)
          measure.tempos.push_back({position, ClampedTempo(perMinute * factor)});
      } else if (name == "dynamics") {
        for (pugi::xml_node mark : item.children()) {
          const int velocity = VelocityOfDynamics(mark.name());
          if (velocity > 0) measure.dynamics.push_back({position, velocity});
        }
      } else if (name == "wedge") {
        const std::string kind = item.attribute("type").as_string();
        if (kind == "crescendo") measure.wedges.push_back({staff, position, NoteCrescendo});
        if (kind == "diminuendo") measure.wedges.push_back({staff, position, NoteDecrescendo});
      }
    }
  }
  // The sound element of a direction gives the tempo and dynamics that play; a tempo given
  // both ways counts once (the later entry at one position wins alike).
  if (pugi::xml_node sound = direction.child("sound")) ReadSound(sound, position, measure);
}

}  // namespace quavel
