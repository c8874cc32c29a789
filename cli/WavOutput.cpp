/*
 * Encodes the song as MIDI and has it rendered to the output path; the progress line is a local,
 * so it outlives the rendering that reports to it.
 */
#include "cli/WavOutput.h"

#include "cli/RenderProgressLine.h"
#include "midi/MidiFileWriter.h"
#include "midi/MidiRenderer.h"

namespace quavel::cli {

ConvertResult WriteWavOutput(const ConvertOptions& options, Song& song) {
  SoundSettings sound;
  sound.soundFont = options.soundfont;
  std::string error;
  RenderProgressLine line;
  if (!RenderMidiToWav(EncodeMidiFile(song), options.output, sound, &error, line.Reporter())) {
    return {false, error + " (" + options.output + ")", {}};
  }
  return {};
}

}  // namespace quavel::cli
