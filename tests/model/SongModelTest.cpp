/*
 * Checks the starting values and small rules of the song model: what a new song and a new bar
 * hold, how time signatures and pitch numbers become lengths, names and frequencies, and who owns
 * the data of moved or copied bars. Each test builds its own song, bars or text list, so none
 * depends on what another left behind. Bar lengths count in sixty-fourth notes and pitches in
 * semitones, and the expected numbers follow from these two units.
 */
#include <gtest/gtest.h>

#include "base/Codepage850.h"
#include "model/EditOps.h"
#include "model/Song.h"
#include "tests/support/SongBuilder.h"

namespace quavel {

TEST(NewSong, HasTheDefaultsOfANewSong) {
  auto song = test::NewTestSong();
  EXPECT_EQ(song->name, "Unbenannt 1");
  EXPECT_EQ(song->path, "Unbenannt 1");
  for (int t = 0; t < TrackCount; ++t) {
    const Track& track = song->tracks[t];
    EXPECT_EQ(track.name.ToUtf8(), "Spur " + std::to_string(t));
    EXPECT_EQ(track.barCount(), 0);
    EXPECT_EQ(track.staffSize, 5.5f);
    EXPECT_EQ(track.visible, 1);
    EXPECT_EQ(track.showLabel, 1);
  }
  EXPECT_EQ(song->cursorPitch, 48);
  EXPECT_EQ(song->pitchScroll, 22);
  EXPECT_EQ(song->noteLength, 8);
  EXPECT_EQ(song->grid, 8);
  EXPECT_EQ(song->undoTop(), nullptr);
  EXPECT_EQ(song->dragStart[0], -333.0f);
  const ScoreSettings& s = song->settings;
  EXPECT_EQ(s.title.ToUtf8(), "Titel des Stückes");
  EXPECT_EQ(s.subtitle.ToUtf8(), "Untertitel");
  EXPECT_EQ(s.composer.ToUtf8(), "Komponist");
  EXPECT_EQ(s.textFace.ToUtf8(), "Times New Roman");
  EXPECT_EQ(s.bracketCount(), 0);
  EXPECT_EQ(s.pageWidth, 210.0f);
  EXPECT_EQ(s.pageHeight, 297.0f);
  // Compared in the order left, right, bottom, top: the 25 belongs to the bottom margin.
  EXPECT_EQ((std::array{s.marginLeft, s.marginRight, s.marginBottom, s.marginTop}),
            (std::array{10.0f, 15.0f, 25.0f, 15.0f}));
  EXPECT_EQ(s.backgroundColor, (StoredColor{192, 192, 192, 0}));
  EXPECT_EQ(s.printTo, 999);
}

TEST(NewBar, IsAFourFourBarAtTempo100) {
  auto bar = NewBar();
  EXPECT_EQ(bar->length, 64);
  EXPECT_EQ(bar->numerator, 4);
  EXPECT_EQ(bar->denominator, 4);
  EXPECT_EQ(bar->tempo, 100);
  EXPECT_EQ(bar->volume, 127);
  EXPECT_EQ(bar->flags, 0);
}

TEST(NewBar, BarsMadeInOneGoLiveAndDieOneByOne) {
  // A loader's bars share memory; each still moves and goes on its own, in any order, and a bar
  // that outlives its track and its neighbours keeps its notes.
  std::vector<std::unique_ptr<Bar>> loaded;
  loaded.push_back(NewBar());
  AppendNewBars(loaded, 5);
  ASSERT_EQ(loaded.size(), 6u);
  for (size_t i = 0; i < loaded.size(); ++i) {
    EXPECT_EQ(loaded[i]->length, 64);
    EXPECT_EQ(loaded[i]->tempo, 100);
    EXPECT_TRUE(loaded[i]->notes.empty());
    // The pitch is the bar's index, so the checks after the moves can tell which bar survived.
    loaded[i]->notes.push_back(Note{0, 4, static_cast<uint8_t>(i), 0, 0});
  }
  // Moving bar 3 out leaves a null slot, so the erase below still takes bar 1 and pop_back still
  // takes bar 5. Bars 2 and 4 go with clear(), while 3 and 0 live on with their new owners.
  std::unique_ptr<Bar> clipboard = std::move(loaded[3]);
  loaded.erase(loaded.begin() + 1);  // one from the middle first
  loaded.pop_back();
  std::vector<std::unique_ptr<Bar>> other;
  other.push_back(std::move(loaded.front()));
  loaded.clear();  // the rest of the block goes with the track
  EXPECT_EQ(clipboard->notes.at(0).pitch, 3);
  EXPECT_EQ(other.front()->notes.at(0).pitch, 0);
  clipboard.reset();
  other.clear();
  AppendNewBars(loaded, 0);
  AppendNewBars(loaded, 1);
  EXPECT_EQ(loaded.size(), 1u);
}

// The length is numerator * 64 / denominator: 7/8 gives 7 * 64 / 8 = 56. A denominator of 0 has to
// give 0 instead of a division by zero.
TEST(BarLength, FollowsTheTimeSignature) {
  struct Case {
    int num, den, length;
  };
  for (const Case& c : {Case{4, 4, 64}, Case{3, 4, 48}, Case{6, 8, 48}, Case{3, 2, 96},
                        Case{7, 8, 56}, Case{1, 64, 1}, Case{3, 0, 0}}) {
    EXPECT_EQ(BarLengthFor(c.num, c.den), c.length) << c.num << "/" << c.den;
  }
}

// The octave is the number divided by 12, the name its remainder: 115 = 9 * 12 + 7 is "g 9". The
// names are German, so 58 is b and 59 is h. Twelve steps up double the frequency.
TEST(PitchNames, ShowNameAndOctave) {
  EXPECT_EQ(PitchText(0), "c 0");
  EXPECT_EQ(PitchText(48), "c 4");
  EXPECT_EQ(PitchText(115), "g 9");
  EXPECT_EQ(PitchText(58), "b 4");
  EXPECT_EQ(PitchText(59), "h 4");
  EXPECT_EQ(PitchFrequency(57), 220);
  EXPECT_EQ(PitchFrequency(69), 440);
}

TEST(CopyBar, GivesTheCopyListsOfItsOwnInReverseOrder) {
  auto song = test::NewTestSong();
  Bar& bar = test::AddBar(*song, 0, {{8, 8, 50}, {0, 8, 48}}, {.tempo = 90});
  LyricEntry entry = NewLyricEntry();
  entry.verses[0] = Cp850String::FromUtf8("la");
  LinkAtHead(bar.lyrics, entry);
  auto copy = CopyBar(bar, true);
  ASSERT_EQ(copy->notes.size(), 2u);
  EXPECT_EQ(copy->notes.back().pitch, 48);  // head of the copy = tail of the source
  copy->lyrics.back().verses[0] = Cp850String::FromUtf8("lu");
  EXPECT_EQ(bar.lyrics.back().verses[0].ToUtf8(), "la");
  // The second argument decides whether the lyrics go along; the source still has its entry here.
  EXPECT_EQ(CopyBar(bar, false)->lyrics.size(), 0u);
}

TEST(PageTexts, FindsOnlyMeasuredTextsInsideTheirBox) {
  PageTextList list;
  PageText& text = list.AddPageText(2, 50.0f, 100.0f);
  EXPECT_EQ(text.text.ToUtf8(), "Text");
  EXPECT_EQ(text.caret, 4);
  EXPECT_EQ(text.active, 1);
  EXPECT_EQ(list.FindPageText(2, 50.0f, 100.0f), nullptr);  // width -1: empty box
  // With this width the box spans x 50 to 70 and y 96 to 100, so a point at 60, 97 hits it.
  text.width = 20.0f;
  EXPECT_EQ(list.FindPageText(2, 60.0f, 97.0f), &text);
  EXPECT_EQ(list.FindPageText(2, 60.0f, 95.9f), nullptr);   // more than 4 mm above
  EXPECT_EQ(list.FindPageText(2, 60.0f, 100.5f), nullptr);  // below the baseline
  EXPECT_EQ(list.FindPageText(1, 60.0f, 97.0f), nullptr);   // another page
  EXPECT_EQ(&list.AddPageText(2, 55.0f, 99.0f), &text);     // hits the existing text
  EXPECT_EQ(list.ActivePageText(2), &text);
  list.AddPageText(2, 10.0f, 10.0f);
  EXPECT_EQ(list.FindTextPage(2)->texts.size(), 2u);
  EXPECT_EQ(list.FindTextPage(2)->texts.front().x, 10.0f);  // newest first
}

}  // namespace quavel
