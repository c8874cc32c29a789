#include "musicxml/DirectionReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
  } kUnits[] = {{"breve", 8},    {"whole", 4},   {"half", 2},    {"quarter", 1},
                {"eighth", 0.5}, {"16th", 0.25}, {"32nd", 0.125}};
  for (const auto& u : kUnits) {
    if (std::strcmp(unit, u.name) == 0) return u.quarters;
  }
  return 0;
}

int ClampedTempo(double quartersPerMinute) {
  return std::clamp(static_cast<int>(std::lround(quartersPerMinute)), 11, 255);
}

// Each mark with the velocity players give it and the bar volume the song gives it. A bar's
// volume goes up to 255, and the score names it by steps of 41: 0..40 "ppp", 41..81 "pp",
// 82..122 "p", 123..163 "mf" (127, a new bar's, among them), 164..204 "f", 205..245 "ff",
// 246.. "fff"; each mark takes a volume in its step. Accents (sf, sfz, fp) are no bar's volume.
struct DynamicMark {
  const char* name;
  int velocity;
  int volume;
};
constexpr DynamicMark kMarks[] = {
    {"pppp", 8, 10}, {"ppp", 16, 20}, {"pp", 33, 61},   {"p", 49, 102},    {"mp", 64, 115},
    {"mf", 80, 127}, {"f", 96, 184},  {"ff", 112, 225}, {"fff", 120, 250}, {"ffff", 127, 255}};

// The bar volume of a dynamics mark ("p", "mf", ...), so that the score names it again; 0 for
// a name that is no bar's volume (accents such as "sfz").
int VolumeOfDynamics(const char* name) {
  for (const DynamicMark& m : kMarks) {
    if (std::strcmp(name, m.name) == 0) return m.volume;
  }
  return 0;
}

// The bar volume of the mark whose velocity lies nearest.
int VolumeOfVelocity(int velocity) {
  const DynamicMark* nearest = &kMarks[0];
  for (const DynamicMark& m : kMarks) {
    if (std::abs(m.velocity - velocity) < std::abs(nearest->velocity - velocity)) nearest = &m;
  }
  return nearest->volume;
}

}  // namespace

void ReadSound(pugi::xml_node sound, double position, ReadMeasure& measure) {
  const double tempo = ReadNumber(sound.attribute("tempo"), 0, 100000, 0, "Tempo", measure.number);
  if (tempo > 0) measure.tempos.push_back({position, ClampedTempo(tempo)});
  // Sound dynamics count in percent of forte, velocity 90.
  const double dynamics =
      ReadNumber(sound.attribute("dynamics"), 0, 100000, -1, "Lautstärke", measure.number);
  if (dynamics >= 0)
    measure.dynamics.push_back({position, VolumeOfVelocity(static_cast<int>(dynamics * 0.9))});
}

void ReadDirection(pugi::xml_node direction, double position, int divisions, int staves,
                   ReadMeasure& measure) {
  const double offset =
      ReadNumber(direction.child("offset"), -1e6, 1e6, 0, "Versatz", measure.number);
  position = std::max(0.0, position + offset * 16.0 / divisions);
  bool marked = false;  // a dynamics mark: the sound's dynamics only say how it plays
  const int staff = std::clamp(static_cast<int>(ReadNumber(direction.child("staff"), 1, 1000, 1,
                                                           "Notensystem", measure.number)) -
                                   1,
                               0, staves - 1);
  for (pugi::xml_node type : direction.children("direction-type")) {
    for (pugi::xml_node item : type.children()) {
      const std::string name = item.name();
      if (name == "metronome") {
        const double quarters = QuarterNotesOf(item.child_value("beat-unit"));
        const double perMinute =
            ReadNumber(item.child("per-minute"), 0, 100000, 0, "Tempo", measure.number);
        double factor = quarters;
        if (item.child("beat-unit-dot")) factor *= 1.5;
        if (factor > 0 && perMinute > 0)
          measure.tempos.push_back({position, ClampedTempo(perMinute * factor)});
      } else if (name == "dynamics") {
        for (pugi::xml_node mark : item.children()) {
          const int volume = VolumeOfDynamics(mark.name());
          if (volume > 0) {
            measure.dynamics.push_back({position, volume});
            marked = true;
          }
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
  if (pugi::xml_node sound = direction.child("sound")) {
    const size_t dynamics = measure.dynamics.size();
    ReadSound(sound, position, measure);
    if (marked) measure.dynamics.resize(dynamics);
  }
}

}  // namespace quavel
