// The converter is three programs with one command line: quavel-convert (song, MIDI and PDF
// files), quavel-convert-score (PNG and SVG, with Qt) and quavel-convert-wav (WAV, with
// FluidSynth). Each loads only the libraries of its own outputs, which is most of the start-up
// time of a short job; a job for another program's output is handed over to that program.
#pragma once

#include <string>
#include <string_view>

#include "cli/FileKinds.h"

namespace quavel::cli {

// The program that writes `output` when the running program (by name) does not, else nullptr.
const char* ProgramFor(const OutputKind& output, std::string_view runningProgram);

// Replaces this process by `program` from the running program's folder, with the same
// arguments. Returns only when that failed, with a German message.
std::string HandOver(const char* program, char** argv);

}  // namespace quavel::cli
