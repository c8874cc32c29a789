#include "model/ScoreSettings.h"

#include "model/Codepage850.h"

namespace quavel {

ScoreSettings DefaultScoreSettings() {
  ScoreSettings s;
  s.title = Cp850String::FromUtf8("Titel des Stückes");
  s.subtitle = Cp850String::FromUtf8("Untertitel");
  s.composer = Cp850String::FromUtf8("Komponist");
  s.textFace = Cp850String::FromUtf8("Times New Roman");
  return s;
}

LayoutValues LayoutValuesOf(const ScoreSettings& settings) {
  LayoutValues v;
  v.columnCount = settings.columnCount;
  v.pageCount = settings.pageCount;
  v.staffCount = settings.staffCount;
  v.layoutBuilt = settings.layoutBuilt;
  v.staffClef = settings.staffClef;
  v.staffTop = settings.staffTop;
  v.staffHeight = settings.staffHeight;
  v.staffSpace = settings.staffSpace;
  v.noteAreaWidth = settings.noteAreaWidth;
  v.systemHeight = settings.systemHeight;
  v.notesLeft = settings.notesLeft;
  v.maxStaffHeight = settings.maxStaffHeight;
  v.labelWidth = settings.labelWidth;
  v.labelChars = settings.labelChars;
  return v;
}

void SetLayoutValues(ScoreSettings& settings, const LayoutValues& values) {
  settings.columnCount = values.columnCount;
  settings.pageCount = values.pageCount;
  settings.staffCount = values.staffCount;
  settings.layoutBuilt = values.layoutBuilt;
  settings.staffClef = values.staffClef;
  settings.staffTop = values.staffTop;
  settings.staffHeight = values.staffHeight;
  settings.staffSpace = values.staffSpace;
  settings.noteAreaWidth = values.noteAreaWidth;
  settings.systemHeight = values.systemHeight;
  settings.notesLeft = values.notesLeft;
  settings.maxStaffHeight = values.maxStaffHeight;
  settings.labelWidth = values.labelWidth;
  settings.labelChars = values.labelChars;
}

}  // namespace quavel
