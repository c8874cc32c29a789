// WAV output in the converter programs without FluidSynth: quavel-convert-wav writes it.
#include "cli/WavOutput.h"

namespace quavel::cli {

ConvertResult WriteWavOutput(const ConvertOptions&, Song&) {
  return {false, std::string("Die WAV-Ausgabe schreibt ") + WavOutputProgram() + ".", {}};
}

const char* WavOutputProgram() {
  return "quavel-convert-wav";
}

}  // namespace quavel::cli
