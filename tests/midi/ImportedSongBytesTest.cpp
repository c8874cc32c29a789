// Real files imported and saved as song files, compared byte for byte with the song files they
// gave when these were made: whatever the reader's inside looks like, it must build the same
// songs. A difference leaves the new bytes beside the test's temporary files for a look.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/AtomicFile.h"
#include "midi/MidiFileReader.h"
#include "model/SongFile.h"
#include "tests/midi/MidiTestSupport.h"
#include "tests/support/RecordingUi.h"

namespace quavel {
namespace {

TEST(ImportedSongBytes, RealFilesGiveTheSameSongFiles) {
  for (const char* name : {"Solitude", "MainTheme", "Temple", "ItIs", "Homage", "test-karaoke-kar",
                           "test-2-tracks-type-0", "MIDIOkFormat1-lyrics"}) {
    Song song;
    NewSong(song, 1);
    test::RecordingUi ui;
    ImportMidiFile(song, test::Fixture(std::string(name) + ".mid"), ui);
    const std::string actual = EncodeSongFile(song);
    std::string expected;
    ASSERT_TRUE(ReadWholeFile(test::Fixture("imported/" + std::string(name) + ".mus"), expected))
        << name;
    if (actual == expected) continue;
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    const auto saved = std::filesystem::temp_directory_path() / (std::string(name) + ".mus");
    WriteFileAtomically(saved.string(), actual, nullptr);
    ADD_FAILURE() << name << ": first difference at byte " << at << " of " << expected.size()
                  << " (now " << actual.size() << " bytes, saved as " << saved << ")";
  }
}

}  // namespace
}  // namespace quavel
