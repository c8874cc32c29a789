#include "model/ScoreSettings.h"

#include "model/Codepage850.h"

namespace quavel {

ScoreSettings DefaultScoreSettings() {
  ScoreSettings s;
  s.title = Utf8ToCp850("Titel des Stückes");
  s.subtitle = "Untertitel";
  s.composer = "Komponist";
  s.textFace = "Times New Roman";
  return s;
}

}  // namespace quavel
