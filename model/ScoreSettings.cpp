/*
 * Builds the settings of a new song: four texts are converted from UTF-8, the other fields keep
 * their member initialisers.
 */
#include "model/ScoreSettings.h"

#include "base/Codepage850.h"

namespace quavel {

ScoreSettings DefaultScoreSettings() {
  ScoreSettings s;
  s.title = Cp850String::FromUtf8("Titel des Stückes");
  s.subtitle = Cp850String::FromUtf8("Untertitel");
  s.composer = Cp850String::FromUtf8("Komponist");
  s.textFace = Cp850String::FromUtf8("Times New Roman");
  return s;
}

}  // namespace quavel
