// The "MIDI-Import" dialog (2030): the parts a MIDI file holds, with the track and clef each will
// get, and the choices the import is made with. A changed choice lists the parts again on a
// worker thread (see PartSurveyWorker), so the dialog stays usable on a large file. GUI thread.
#pragma once

#include <optional>

#include "dialogs/DialogParts.h"
#include "midi/ImportedPartInfo.h"
#include "midi/MidiImportOptions.h"
#include "midi/PartSurveyWorker.h"

class QWidget;

namespace quavel {

inline constexpr int MidiImportHelpPanel = 3470;

// The dialog's controls, as object names "idNNNN".
enum MidiImportControl : int {
  IdImportParts = 3200,        // the table of parts
  IdImportPartsStatus = 3201,  // how many parts, or that the file is being read
  IdImportRounding = 3202,
  IdImportTriplets = 3203,
  IdImportChannels = 3204,
  IdImportTwoHands = 3205,
  IdImportDrums = 3206,
  IdImportFindKey = 3207,
};

// Runs the dialog preset with `choices`, listing `parts` (the survey with those choices) first;
// `survey` lists them again for changed choices, on the worker's thread. The choices
// "Importieren" was pressed with, or nothing for "Abbrechen".
std::optional<MidiImportOptions> DlgMidiImport(QWidget* parent, const MidiImportOptions& choices,
                                               const ImportedPartList& parts,
                                               PartSurveyWorker::Survey survey,
                                               const HelpHandler& showHelp);

}  // namespace quavel
