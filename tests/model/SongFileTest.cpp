/*
 * Pins down the byte layout of a song file and checks that damaged input or a failed save costs no
 * data. Songs are encoded to a string with EncodeSongFile and decoded into a fresh song, or go
 * through WriteSongFile and ReadSongFile in the test's scratch directory. The offset tests rely on
 * fixed-size records: settings from byte 518, then sixteen 97-byte tracks from byte 1722, with a
 * track's bars directly after its record. Loading reverses the linked lists, whose head is the
 * vector's back(), so order comparisons depend on how many loads a song has been through.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <utility>

#include "base/BinaryIO.h"
#include "model/SongFile.h"
#include "tests/support/ScratchDirTest.h"
#include "tests/support/SongBuilder.h"

namespace quavel {
namespace {

namespace fs = std::filesystem;
using test::AddBar;
using test::NewTestSong;
using namespace std::string_literals;

using SongFileTest = test::ScratchDirTest;

// A song that uses every kind of record and a few values outside their usual ranges.
std::unique_ptr<Song> RichSong() {
  auto song = NewTestSong();
  song->settings.title = Cp850String::FromBytes("Sch\x94ne Lieder");
  song->settings.lyricAlign = 2;
  song->settings.maxNotesPerLine = 44;
  song->settings.deviceScale = 11.8f;
  song->settings.columnsLink = 0x1234;
  song->layout = std::make_unique<ScoreLayoutData>();
  song->layout->values.staffTop[3] = 42.5f;
  // Nonzero on purpose: the round trip can only show that loading resets these two fields if they
  // were set before.
  song->layout->values.layoutBuilt = 1;
  song->layout->values.staffCount = 3;
  song->settings.brackets = {{0, 1, 1}, {2, 3, 0}, {1, 5, 0}};
  song->info.key = 9;
  song->info.text = Cp850String::FromUtf8("Info\nzweite Zeile");
  Track& t5 = song->tracks[5];
  t5.name = Cp850String::FromBytes("Fl\x94te");
  t5.instrument = 73;
  t5.clef = 2;
  t5.staffSize = 4.25f;
  t5.visible = 0;
  // Damaged values (a denominator of 0, so length 0) are kept as they are.
  Bar& b = AddBar(*song, 5, {{12, 52, 64, NoteRest}, {8, 4, 62}, {0, 8, 60, NoteLegato}},
                  {.numerator = 3,
                   .denominator = 0,
                   .tempo = 88,
                   .volume = 200,
                   .flags = BarRepeatStart | BarDoubleLine});
  // Position 8 is linked last and so becomes the head. Verses 0 and 3 are filled and those between
  // stay empty, so a verse that slips to another index shows up.
  for (int pos : {0, 8}) {
    LyricEntry e = NewLyricEntry();
    e.position = static_cast<int16_t>(pos);
    e.verses[0] = Cp850String::FromUtf8("Strophe" + std::to_string(pos));
    e.verses[3] = Cp850String::FromUtf8("drei");
    LinkAtHead(b.lyrics, e);
  }
  // A negative position and a pitch above 127 show whether each byte is read back with the right
  // sign.
  AddBar(*song, 5, {{-5, 8, 200}}, {.tempo = 120});
  // The last track has a bar too, so the reader must get past all bars of track 5 correctly to
  // find it.
  AddBar(*song, 15, {}, {.tempo = 40});
  return song;
}

TEST_F(SongFileTest, AnEmptySongIs3274Bytes) {
  auto song = NewTestSong();
  const std::string bytes = EncodeSongFile(*song);
  // 1722 bytes before the tracks plus 16 * 97 for the empty tracks.
  ASSERT_EQ(bytes.size(), 3274u);
  // The length is passed explicitly because the text ends in a zero byte, which would otherwise be
  // cut off.
  EXPECT_EQ(bytes.substr(0, 6), std::string("QMUS\x01\x00", 6));
  EXPECT_EQ(bytes.substr(6, 10), std::string("File-Info\0", 10));
  // The literal is split because a hex escape takes every hex digit that follows: unsplit, the c
  // of "ckes" would join \x81.
  EXPECT_EQ(bytes.substr(518, 17),
            "Titel des St\x81"
            "ckes");  // code page 850
  EXPECT_EQ(bytes.substr(518 + 567, 16), "Times New Roman\0"s);
  EXPECT_EQ(bytes.substr(1722, 7), "Spur 0\0"s);
  EXPECT_EQ(bytes.substr(1722 + 15 * 97, 8), "Spur 15\0"s);
  // zoom 3.2 at offset 287 of the settings, maxNotesPerLine 30 at 543, printTo 999 at 678
  ByteReader at287(std::string_view(bytes).substr(518 + 287));
  EXPECT_EQ(at287.F32(), 3.2f);
  ByteReader at543(std::string_view(bytes).substr(518 + 543));
  EXPECT_EQ(at543.I32(), 30);
  ByteReader at678(std::string_view(bytes).substr(518 + 678));
  EXPECT_EQ(at678.I32(), 999);
}

TEST_F(SongFileTest, ABarWithOneEmptyLyricEntryHasTheStoredSize) {
  auto song = NewTestSong();
  Bar& bar = AddBar(*song, 0, {{0, 8, 60}});
  LinkAtHead(bar.lyrics, NewLyricEntry());
  // In order: bar header 18, lyric count 4, the entry's fixed part 38, eight empty verses of a
  // 4-byte length and one more byte, note count 4, one note 9. That makes 3387 bytes.
  EXPECT_EQ(EncodeSongFile(*song).size(), 3274u + 18 + 4 + 38 + 8 * (4 + 1) + 4 + 9);
}

TEST_F(SongFileTest, RoundTripKeepsEveryStoredValueAndReversesTheLists) {
  auto song = RichSong();
  const std::string path = P("lied.MUS");
  song->modified = 1;
  ASSERT_TRUE(WriteSongFile(*song, path).ok);
  EXPECT_EQ(song->modified, 0);
  EXPECT_EQ(song->name, "lied.MUS");
  EXPECT_EQ(song->path, path);

  auto loaded = NewTestSong();
  ASSERT_TRUE(ReadSongFile(*loaded, path).ok);
  EXPECT_EQ(loaded->name, "lied.MUS");
  EXPECT_EQ(loaded->loading, 0);
  const ScoreSettings& s = loaded->settings;
  EXPECT_EQ(s.title, song->settings.title);
  EXPECT_EQ(s.lyricAlign, 2);
  EXPECT_EQ(s.maxNotesPerLine, 44);
  EXPECT_EQ(s.deviceScale, 11.8f);
  EXPECT_EQ(s.columnsLink, 0x1234u);
  ASSERT_TRUE(loaded->layout);
  const LayoutValues& stored = loaded->layout->values;
  EXPECT_EQ(stored.staffTop[3], 42.5f);
  EXPECT_EQ(stored.layoutBuilt, 0);  // layout state is reset by loading
  EXPECT_EQ(stored.staffCount, 0);
  ASSERT_EQ(s.bracketCount(), 3);
  EXPECT_EQ(s.brackets.back().firstStaff, 0);  // head was {1, 5}: reversed
  EXPECT_EQ(loaded->info.key, 9);
  EXPECT_EQ(loaded->info.text.storedBytes(), "Info\nzweite Zeile");
  const Track& t = loaded->tracks[5];
  EXPECT_EQ(t.name.storedBytes(), "Fl\x94te");
  EXPECT_EQ(t.instrument, 73);
  EXPECT_EQ(t.clef, 2);
  EXPECT_EQ(t.staffSize, 4.25f);
  EXPECT_EQ(t.visible, 0);
  ASSERT_EQ(t.barCount(), 2);
  const Bar& b = *t.bars[0];
  EXPECT_EQ(std::tuple(b.tempo, b.volume, b.numerator, b.denominator, b.length, b.flags),
            std::tuple(88, 200, 3, 0, 0, BarRepeatStart | BarDoubleLine));
  ASSERT_EQ(b.notes.size(), 3u);
  EXPECT_EQ(b.notes.back().pitch, 60);  // was at the tail: the head after one load
  EXPECT_EQ(b.notes.back().attributes, NoteLegato);
  ASSERT_EQ(b.lyrics.size(), 2u);
  // Strophe0 was linked first and stood at the tail, so one load makes it the head.
  EXPECT_EQ(b.lyrics.back().verses[0].storedBytes(), "Strophe0");
  EXPECT_EQ(b.lyrics.back().verses[3].storedBytes(), "drei");
  EXPECT_EQ(t.bars[1]->notes[0].position, -5);
  EXPECT_EQ(t.bars[1]->notes[0].pitch, 200);
  EXPECT_EQ(loaded->tracks[15].bars[0]->tempo, 40);

  // A second save and load gives the original list orders back.
  ASSERT_TRUE(WriteSongFile(*loaded, P("zwei.mus")).ok);
  auto twice = NewTestSong();
  ASSERT_TRUE(ReadSongFile(*twice, P("zwei.mus")).ok);
  EXPECT_EQ(twice->tracks[5].bars[0]->notes.back().pitch, 64);
  EXPECT_EQ(twice->settings.brackets.back().firstStaff, 1);
  // Loading cleared both fields in the copies, so they are cleared in the original before whole
  // files are compared. The two songs have different file names by now, so equal bytes also
  // require that the name is not encoded.
  song->layout->values.layoutBuilt = 0;
  song->layout->values.staffCount = 0;
  EXPECT_EQ(EncodeSongFile(*twice), EncodeSongFile(*song));
}

TEST_F(SongFileTest, WrongMagicIsRefusedAndAnyFormatBytesAreRead) {
  auto song = RichSong();
  std::string bytes = EncodeSongFile(*song);
  // Bytes 4 and 5 follow the four magic letters; other values there must not stop a load.
  bytes[4] = 7;
  bytes[5] = 9;
  auto loaded = NewTestSong();
  EXPECT_TRUE(DecodeSongFile(*loaded, bytes).ok);
  bytes[1] = 'X';
  auto refused = NewTestSong();
  refused->modified = 0;
  const SongFileResult r = DecodeSongFile(*refused, bytes);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, MsgWrongFormat);
  EXPECT_EQ(refused->tracks[5].barCount(), 0);
  // Input shorter than the magic counts as a wrong format, not as a truncated song.
  EXPECT_EQ(DecodeSongFile(*refused, "QM").message, MsgWrongFormat);
}

TEST_F(SongFileTest, MissingFileAndDirectoryCannotBeOpened) {
  auto song = NewTestSong();
  EXPECT_EQ(ReadSongFile(*song, P("fehlt.mus")).message, MsgCannotOpen);
  EXPECT_EQ(ReadSongFile(*song, dir.string()).message, MsgCannotOpen);
}

TEST_F(SongFileTest, EveryTruncationKeepsWhatWasReadAndSaysSo) {
  const std::string bytes = EncodeSongFile(*RichSong());
  // Starts at 4 because a shorter piece lacks the full magic and gets the other message. The loop
  // ends one byte short of the full file, so even the last byte must be missed.
  for (size_t cut = 4; cut < bytes.size(); ++cut) {
    auto song = NewTestSong();
    const SongFileResult r = DecodeSongFile(*song, std::string_view(bytes).substr(0, cut));
    ASSERT_FALSE(r.ok) << cut;
    ASSERT_EQ(r.message, MsgTruncated) << cut;
    ASSERT_EQ(song->loading, 0);
  }
  // The uncut bytes load, so the failures above come from the cut alone.
  auto song = NewTestSong();
  EXPECT_TRUE(DecodeSongFile(*song, bytes).ok);
}

TEST_F(SongFileTest, HugeCountsAreDamageNotAllocations) {
  auto base = NewTestSong();
  AddBar(*base, 0, {{0, 8, 60}});
  const std::string bytes = EncodeSongFile(*base);
  // The bar count lies 84 bytes into the track record. The first bar starts after the 97 bytes,
  // and its lyric count follows the 18-byte header, at 1837.
  const size_t barCountAt = 1722 + 84;
  const size_t lyricCountAt = 1722 + 97 + 18;
  // Holds only while the bar has no lyrics: the note count then comes right after the lyric count.
  const size_t noteCountAt = lyricCountAt + 4;
  for (size_t at : {barCountAt, lyricCountAt, noteCountAt}) {
    // The largest signed value, two that are negative when read as signed, and a harmless-looking
    // 1000. Even 1000 notes of 9 bytes need 9000 bytes, more than this whole file of 3309.
    for (uint32_t value : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 1000u}) {
      std::string damaged = bytes;
      // Counts are stored low byte first.
      for (int i = 0; i < 4; ++i) damaged[at + i] = static_cast<char>(value >> (8 * i));
      auto song = NewTestSong();
      EXPECT_EQ(DecodeSongFile(*song, damaged).message, MsgTruncated) << at << " " << value;
    }
  }
  // A verse length beyond the end of the file.
  Bar& bar = *base->tracks[0].bars[0];
  LinkAtHead(bar.lyrics, NewLyricEntry());
  std::string withLyric = EncodeSongFile(*base);
  const size_t verseLengthAt = lyricCountAt + 4 + 38;
  // Sets the highest byte of the first verse's length, which makes it at least 0x40000000, about a
  // billion bytes.
  withLyric[verseLengthAt + 3] = 0x40;
  auto song = NewTestSong();
  EXPECT_EQ(DecodeSongFile(*song, withLyric).message, MsgTruncated);
  EXPECT_EQ(song->tracks[0].barCount(), 1);  // the bar read so far is kept
}

TEST_F(SongFileTest, AFailedSaveKeepsTheOldFileAndTheModifiedFlag) {
  const std::string path = P("alt.mus");
  auto song = RichSong();
  ASSERT_TRUE(WriteSongFile(*song, path).ok);
  // Taken before the next edit, so a save that did reach the file would differ from it.
  const std::string before = EncodeSongFile(*song);
  AddBar(*song, 0, {{0, 64, 50}}, {.tempo = 77});
  song->modified = 1;

  // A disk that fills up: the first write goes through in part, the next writes nothing.
  int calls = 0;
  const WriteFunction fullDisk = [&](int fd, const void* data, size_t size) -> ssize_t {
    // The encoded song is longer than 1000 bytes, so the writer has to call again and meets the
    // error.
    if (calls++ == 0) return ::write(fd, data, std::min<size_t>(size, 1000));
    errno = ENOSPC;
    return -1;
  };
  // A writer that silently writes short and then reports no progress.
  bool wroteShort = false;
  const WriteFunction shortWrite = [&](int fd, const void* data, size_t size) -> ssize_t {
    // exchange returns the old value: the first call writes half, later ones return 0. The save
    // must treat 0 as a failure, since retrying would never end.
    if (std::exchange(wroteShort, true)) return 0;
    return ::write(fd, data, size / 2);
  };
  for (const WriteFunction& writer : {fullDisk, shortWrite}) {
    const SongFileResult r = WriteSongFile(*song, path, writer);
    EXPECT_FALSE(r.ok);
    // rfind with position 0 tests for a prefix; a reason may follow the fixed text.
    EXPECT_EQ(r.message.rfind(MsgCannotSave, 0), 0u) << r.message;
    EXPECT_EQ(song->modified, 1);
    std::string onDisk;
    ASSERT_TRUE(ReadWholeFile(path, onDisk));
    EXPECT_EQ(onDisk, before);
    EXPECT_EQ(FileCount(), 1u);  // no temporary file left behind
  }
  EXPECT_GT(calls, 1);  // both faults were met
  EXPECT_TRUE(wroteShort);
}

TEST_F(SongFileTest, SavingIntoAnUnwritableOrMissingDirectoryFails) {
  auto song = NewTestSong();
  song->modified = 1;
  // No file can be created in /proc, not even by root, so this case does not depend on who runs
  // the test.
  for (const std::string& path : {P("fehlt/lied.mus"), std::string("/proc/lied.mus")}) {
    const SongFileResult r = WriteSongFile(*song, path);
    EXPECT_FALSE(r.ok) << path;
    EXPECT_EQ(r.message.rfind(MsgCannotSave, 0), 0u) << r.message;
  }
  // Renaming over a directory fails after the temporary file was written: it is removed.
  fs::create_directory(dir / "ziel.mus");
  EXPECT_FALSE(WriteSongFile(*song, P("ziel.mus")).ok);
  // The one entry left is the directory ziel.mus itself.
  EXPECT_EQ(FileCount(), 1u);
  EXPECT_EQ(song->modified, 1);
  // Only a successful save gives the song the file's name, so the default name is still there.
  EXPECT_EQ(song->name, "Unbenannt 1");
}

}  // namespace
}  // namespace quavel
