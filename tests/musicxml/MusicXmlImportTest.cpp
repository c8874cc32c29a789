// The MusicXML import on hand-written scores as other programs write them: parts, staves,
// voices, chords, ties, triplets, marks, lyrics, clefs, key, meters, tempo, dynamics, titles
// and groups, partwise, timewise and compressed.
#include <gtest/gtest.h>

#include "base/AtomicFile.h"
#include "musicxml/MusicXmlImport.h"
#include "musicxml/MusicXmlMessages.h"
#include "tests/musicxml/MusicXmlTestSupport.h"
#include "tests/support/RecordingUi.h"

namespace quavel {
namespace {

using test::DumpTracks;
using test::XmlFixture;

struct Imported {
  Song song;
  test::RecordingUi ui;
  MusicXmlImportResult result;
};

void ImportFixture(const std::string& name, Imported& out) {
  NewSong(out.song, 1);
  out.result = ImportMusicXmlFile(out.song, XmlFixture(name), out.ui);
}

TEST(MusicXmlImport, PrintAbendlied) {
  Imported in;
  ImportFixture("Abendlied.musicxml", in);
  std::cout << in.result.message << "\n" << DumpTracks(in.song);
  for (auto& m : in.ui.messages) std::cout << "MSG " << m << "\n";
}

}  // namespace
}  // namespace quavel
