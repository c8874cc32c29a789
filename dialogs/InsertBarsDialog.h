// The insert-bars dialog (2001, "Takte einfügen", `DlgInsertTracks`): inserts bars of a time
// signature at the cursor, or gives the cursor track the bar structure of the track above.
// GUI thread only.
#pragma once

#include <string>

#include "dialogs/DialogParts.h"
#include "editor/EditorWindow.h"
#include "model/Song.h"

class QWidget;

namespace quavel {

inline constexpr int InsertBarsHelpPanel = 3405;
// The most bars one insertion makes, as many as an imported track may hold: a mistyped count
// must not try to build millions of bars.
inline constexpr int MaxInsertedBars = 10000;
// Why a typed bar is refused: the message of the bar rules, then the range of the field.
inline constexpr const char* MsgBadBarCount =
    "Fehlerhafte Takt-Werte! Die Anzahl muss zwischen 1 und 10000 liegen.";
inline constexpr const char* MsgBadDenominator =
    "Fehlerhafte Takt-Werte! Der Nenner muss 1, 2, 4, 8, 16, 32 oder 64 sein.";
// With the denominator and the largest numerator a bar of at most 127 64ths holds.
std::string BadNumeratorMessage(int denominator, int largest);
inline constexpr const char* ReplaceBarsTitle = "Takte einfügen";
inline constexpr const char* ReplaceBarsQuestion =
    "Die Spur hat schon Takte. Sollen sie mit allen Noten durch leere Takte nach der Spur "
    "darüber ersetzt werden? Das lässt sich nicht widerrufen.";

// Runs the dialog on `song`; true when it changed the song.
bool DlgInsertTracks(QWidget* parent, Song& song, EditorWindow& window,
                     const HelpHandler& showHelp);

}  // namespace quavel
