// WAV output in the converter programs without FluidSynth: quavel-convert-wav writes it, and a
// WAV job is handed over to it before any writer runs.
#include "cli/WavOutput.h"

namespace quavel::cli {

ConvertResult WriteWavOutput(const ConvertOptions&, Song&) {
  return {false, "Die WAV-Ausgabe schreibt quavel-convert-wav.", {}};
}

}  // namespace quavel::cli
