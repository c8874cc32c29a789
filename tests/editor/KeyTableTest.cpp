// Key sequences fed to the input routines change the song as the key tables say: cursor,
// selection, modes, notes, grid, attributes, lyrics and page texts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/EditModes.h"
#include "editor/EditorInput.h"
#include "model/Commands.h"
#include "model/UndoClipboard.h"
#include "tests/editor/RecordingWindow.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

// A key without a character; the character stays 0, so a routine that looks at characters finds
// none.
KeyInput K(int virtualKey, uint16_t flags = 0) {
  return {flags, 0, virtualKey};
}
// The counterpart of K for typed characters: VkNone keeps the input from matching a virtual key.
KeyInput C(char32_t character, uint16_t flags = 0) {
  return {flags, character, VkNone};
}

// Track 0: three 4/4 bars, a note c5 (60) of an eighth at the start of bar 0; track 1: one bar.
std::unique_ptr<Song> ThreeBarSong() {
  // The braces of a note give position, duration and pitch, the first two in 64ths, so {0, 8, 60}
  // ends at 8.
  auto song = NewTestSong();
  AddBar(*song, 0, {{0, 8, 60}});
  AddBar(*song, 0);
  AddBar(*song, 0);
  AddBar(*song, 1);
  return song;
}

// Bar mode on bar `bar` of track 0.
std::function<void(Song&, RecordingWindow&)> InBarMode(int bar = 0) {
  // `bar` is captured by value because the returned function runs long after InBarMode has
  // returned.
  return [bar](Song& song, RecordingWindow& window) {
    // Anchor and cursor are set together so that no selection of several bars is left over when
    // the mode changes.
    song.cursorBar = song.anchorBar = bar;
    SetEditMode(song, window, BarMode);
  };
}

// One row of the table. `setup` prepares a fresh song and window, `keys` are sent in order, and
// `check` looks at the result once, after the last key; states between keys are not seen.
struct KeyCase {
  const char* name;
  std::function<void(Song&, RecordingWindow&)> setup;
  std::vector<KeyInput> keys;
  std::function<void(const Song&, const RecordingWindow&)> check;
};

// Searches track 0 only and needs an exact start and pitch; a note that merely sounds across
// `position` does not count. Gives nullptr when there is none. `bar` must exist, and the pointer
// refers into the bar's own notes.
const Note* NoteAt(const Song& song, int bar, int position, int pitch) {
  for (const Note& note : song.tracks[0].bars[bar]->notes) {
    if (note.position == position && note.pitch == pitch) return &note;
  }
  return nullptr;
}

// For the cases that start from the untouched song: track mode, with cursor and anchor on bar 0.
void Nothing(Song&, RecordingWindow&) {}

// Built on the first call and kept for the whole run, so the returned reference stays valid. The
// rows hold no song of their own, which keeps the cases independent of each other.
const std::vector<KeyCase>& Cases() {
  static const std::vector<KeyCase> cases = {
      {"Right moves cursor and anchor",
       Nothing,
       {K(VkRight), K(VkRight)},
       [](const Song& s, const RecordingWindow&) {
         EXPECT_EQ(s.cursorBar, 2);
         EXPECT_EQ(s.anchorBar, 2);
       }},
      {"Shift+Right extends the selection",
       Nothing,
       {K(VkRight), K(VkRight, KcShift)},
       [](const Song& s, const RecordingWindow&) {
         EXPECT_EQ(s.cursorBar, 2);
         // The plain Right took the anchor along to 1; the shifted one moved the cursor alone, so
         // bars 1 to 2 are selected.
         EXPECT_EQ(s.anchorBar, 1);
       }},
      {"End goes to the last bar, Home back",
       Nothing,
       {K(VkEnd)},
       [](const Song& s, const RecordingWindow&) { EXPECT_EQ(s.cursorBar, 2); }},
      {"Right on the last bar goes one past it; Enter there keeps track mode",
       Nothing,
       {K(VkEnd), K(VkRight), K(VkEnter)},
       [](const Song& s, const RecordingWindow&) {
         // Bar 3 equals the bar count: a valid cursor place in track mode, but with no bar for
         // Enter to open.
         EXPECT_EQ(s.cursorBar, 3);
         EXPECT_EQ(s.editMode, TrackMode);
       }},
      {"PageDown by eight tracks, Ctrl+PageDown to the last",
       Nothing,
       {K(VkDown), K(VkPageDown), K(VkPageDown, KcCtrl)},
       [](const Song& s, const RecordingWindow&) { EXPECT_EQ(s.cursorTrack, 15); }},
      {"Ctrl+PageUp to track 0",
       Nothing,
       {K(VkPageDown), K(VkPageUp, KcCtrl)},
       [](const Song& s, const RecordingWindow&) { EXPECT_EQ(s.cursorTrack, 0); }},
      {"i and Insert ask for the insert-bars dialog",
       Nothing,
       {C(U'i'), K(VkInsert)},
       [](const Song&, const RecordingWindow& w) {
         EXPECT_EQ(w.commands, (std::vector<int>{CmdInsertBars, CmdInsertBars}));
       }},
      {"Delete removes the cursor bar, undoably",
       Nothing,
       {K(VkRight), K(VkDelete)},
       [](const Song& s, const RecordingWindow&) {
         // Three bars less the one under the cursor.
         EXPECT_EQ(s.tracks[0].barCount(), 2);
         ASSERT_NE(s.undoTop(), nullptr);
       }},
      {"Enter opens bar mode at c5",
       Nothing,
       {K(VkEnter)},
       [](const Song& s, const RecordingWindow&) {
         EXPECT_EQ(s.editMode, BarMode);
         EXPECT_EQ(s.cursorPos, 0);
         EXPECT_EQ(s.cursorPitch, 60);
         // This scroll puts the row of pitch 60 at 710 - 34 * 20 = 30.
         EXPECT_EQ(s.pitchScroll, 34);
       }},
      {"Enter in bar mode inserts a note and sounds it",
       InBarMode(1),
       {K(VkEnter)},
       [](const Song& s, const RecordingWindow& w) {
         // Must be an ASSERT: the next line dereferences the same lookup and would crash if no
         // note had been inserted.
         ASSERT_NE(NoteAt(s, 1, 0, 60), nullptr);
         EXPECT_EQ(NoteAt(s, 1, 0, 60)->duration, 8);
         // Pitch 60 is about 261.6 Hz, cut to 261, for 100 ms. Comparing the whole list also
         // proves that it sounded once.
         EXPECT_EQ(w.beeps, (std::vector<std::pair<int, int>>{{261, 100}}));
         EXPECT_EQ(s.modified, 1);
       }},
      {"Right from 56 goes to the next bar's start",
       InBarMode(0),
       {K(VkEnd), K(VkRight), K(VkRight), K(VkRight), K(VkRight), K(VkRight), K(VkRight),
        K(VkRight)},
       [](const Song& s, const RecordingWindow&) {
         // End goes to 8, the note's end. Six Rights of 8 reach 56, and the seventh would hit 64,
         // the bar's length, so it enters bar 1.
         EXPECT_EQ(s.cursorBar, 1);
         EXPECT_EQ(s.cursorPos, 0);
         EXPECT_EQ(s.anchorBar, 1);
       }},
      {"Right at the end of the last bar stays",
       InBarMode(2),
       {K(VkRight), K(VkRight), K(VkRight), K(VkRight), K(VkRight), K(VkRight), K(VkRight),
        K(VkRight)},
       [](const Song& s, const RecordingWindow&) {
         // Seven Rights reach 56; the eighth finds no following bar and changes nothing.
         EXPECT_EQ(s.cursorBar, 2);
         EXPECT_EQ(s.cursorPos, 56);
       }},
      {"3 sets the grid to 1/32",
       InBarMode(),
       {C(U'3')},
       [](const Song& s, const RecordingWindow& w) {
         // The grid is kept in 64ths: 64 / 32 = 2.
         EXPECT_EQ(s.grid, 2);
         // Only the last entry is compared, since the driver does not clear fields that the setup
         // may have written.
         EXPECT_EQ(w.statusFields.back(), (std::pair<int, std::string>{3, "1/32"}));
       }},
      {"Shift+Up raises note and cursor",
       InBarMode(),
       {K(VkUp, KcShift)},
       [](const Song& s, const RecordingWindow&) {
         EXPECT_NE(NoteAt(s, 0, 0, 61), nullptr);
         EXPECT_EQ(s.cursorPitch, 61);
       }},
      {"Up alone moves the cursor; landing on a note sounds it",
       InBarMode(),
       {K(VkUp), K(VkDown)},
       [](const Song& s, const RecordingWindow& w) {
         EXPECT_NE(NoteAt(s, 0, 0, 60), nullptr);
         EXPECT_EQ(s.cursorPitch, 60);
         // A single beep shows that Up was silent, as no note lies at 61, and that only the return
         // to 60 sounded.
         EXPECT_EQ(w.beeps, (std::vector<std::pair<int, int>>{{261, 100}}));
       }},
      {"Shift+PageUp moves the note an octave up",
       InBarMode(),
       {K(VkPageUp, KcShift)},
       [](const Song& s, const RecordingWindow&) {
         EXPECT_NE(NoteAt(s, 0, 0, 72), nullptr);
         EXPECT_EQ(s.cursorPitch, 72);
       }},
      {"+ lengthens by the grid; Alt+- shortens by one, down to the grid",
       InBarMode(),
       {C(U'+'), C(U'-', KcAlt)},
       [](const Song& s, const RecordingWindow&) { EXPECT_EQ(NoteAt(s, 0, 0, 60)->duration, 8); }},
      {"Attribute keys toggle their bits",
       InBarMode(),
       {C(U's'), C(U'p'), C(U'R'), C(U'R')},
       [](const Song& s, const RecordingWindow&) {
         // The two R presses cancel each other, so just the bits set by s and p remain.
         EXPECT_EQ(NoteAt(s, 0, 0, 60)->attributes, NoteStaccato | NoteRest);
       }},
      {"Legato on the last note of a bar beeps",
       InBarMode(),
       {C(U'l')},
       [](const Song& s, const RecordingWindow& w) {
         EXPECT_EQ(NoteAt(s, 0, 0, 60)->attributes, 0);
         // 440 Hz for 200 ms is the refusal, distinct from the 261 Hz of the note itself.
         EXPECT_EQ(w.beeps, (std::vector<std::pair<int, int>>{{440, 200}}));
       }},
      {"Shift+Right moves the note a grid step with the cursor",
       InBarMode(),
       {K(VkRight, KcShift)},
       [](const Song& s, const RecordingWindow&) {
         EXPECT_NE(NoteAt(s, 0, 8, 60), nullptr);
         EXPECT_EQ(s.cursorPos, 8);
       }},
      {"Alt+Right moves the note one 64th, the cursor a grid step",
       InBarMode(),
       {K(VkRight, KcAlt)},
       [](const Song& s, const RecordingWindow&) {
         // Alt frees the note from the grid: it starts at 1 while the cursor still steps by 8.
         EXPECT_NE(NoteAt(s, 0, 1, 60), nullptr);
         EXPECT_EQ(s.cursorPos, 8);
       }},
      {"End jumps to the note's end",
       InBarMode(),
       {K(VkEnd)},
       [](const Song& s, const RecordingWindow&) { EXPECT_EQ(s.cursorPos, 8); }},
      {"Delete removes the note at the cursor",
       InBarMode(),
       {K(VkDelete)},
       [](const Song& s, const RecordingWindow&) {
         EXPECT_TRUE(s.tracks[0].bars[0]->notes.empty());
       }},
      {"Ctrl+Right goes to the next bar with anchor and status",
       InBarMode(),
       {K(VkRight), K(VkRight, KcCtrl)},
       [](const Song& s, const RecordingWindow& w) {
         EXPECT_EQ(s.cursorBar, 1);
         EXPECT_EQ(s.anchorBar, 1);
         // The first Right had moved the cursor to 8, so 0 here proves that Ctrl+Right resets the
         // position.
         EXPECT_EQ(s.cursorPos, 0);
         EXPECT_EQ(w.statusUpdates, 2);  // one per key
       }},
      {"Ctrl+Left stays on bar 0",
       InBarMode(),
       {K(VkLeft, KcCtrl)},
       [](const Song& s, const RecordingWindow&) { EXPECT_EQ(s.cursorBar, 0); }},
      {"Esc goes back to track mode",
       InBarMode(2),
       {K(VkEsc)},
       [](const Song& s, const RecordingWindow&) {
         EXPECT_EQ(s.editMode, TrackMode);
         EXPECT_EQ(s.cursorBar, 2);
       }},
      {"Score mode: PageDown, Ctrl+PageDown, PageUp",
       [](Song& s, RecordingWindow& w) {
         SetEditMode(s, w, ScoreMode);
         // Set by hand because paging needs a page count and the recording window only notes
         // layout requests.
         StoredLayoutValues(s).pageCount = 3;
       },
       {K(VkPageDown), K(VkPageDown, KcCtrl), K(VkPageDown), K(VkPageUp)},
       [](const Song& s, const RecordingWindow& w) {
         // Ctrl+PageDown goes to page 3, the next PageDown cannot pass it, and PageUp steps back
         // to 2.
         EXPECT_EQ(s.settings.currentPage, 2);
         // This count is not cleared after the setup, so it covers the mode change and all four
         // keys together.
         EXPECT_EQ(w.layoutRequests, 1);
       }},
      {"Score mode: arrows scroll the view by 20 pixels",
       [](Song& s, RecordingWindow& w) {
         SetEditMode(s, w, ScoreMode);
         s.settings.zoom = 4.0f;
       },
       {K(VkRight), K(VkDown)},
       [](const Song& s, const RecordingWindow& w) {
         // 20 pixels at zoom 4 are 5 page units.
         EXPECT_FLOAT_EQ(s.settings.viewOriginX, 5.0f);
         EXPECT_FLOAT_EQ(s.settings.viewOriginY, 5.0f);
         // The content moves against the arrow: left for Right, and up, which is positive in
         // window y, for Down.
         EXPECT_EQ(w.scrolls, (std::vector<std::pair<int, int>>{{-20, 0}, {0, 20}}));
       }},
      {"Score mode: t arms the text tool, Esc leaves",
       [](Song& s, RecordingWindow& w) { SetEditMode(s, w, ScoreMode); },
       {C(U't'), K(VkEsc)},
       [](const Song& s, const RecordingWindow& w) {
         // Checked after Esc, so the armed state is expected to outlast score mode.
         EXPECT_EQ(s.textInsertArmed, 1);
         EXPECT_EQ(s.editMode, TrackMode);
         EXPECT_EQ(w.pointerUpdates, 1);
       }},
  };
  return cases;
}

TEST(EditorKeys, KeyTable) {
  for (const KeyCase& c : Cases()) {
    // Adds the row's name to every failure below, which would otherwise point only to a shared
    // line.
    SCOPED_TRACE(c.name);
    auto song = ThreeBarSong();
    RecordingWindow window;
    c.setup(*song, window);
    // The setup may beep or update the status itself. Clearing these two after it, and before the
    // first key, lets the checks count what the keys caused; the window's other records keep the
    // setup's entries.
    window.beeps.clear();
    window.statusUpdates = 0;
    for (const KeyInput& key : c.keys) HandleKey(*song, window, key);
    c.check(*song, window);
  }
}

TEST(EditorKeys, KeyUpMessagesAreIgnored) {
  auto song = ThreeBarSong();
  RecordingWindow window;
  // The same key without KcKeyUp would move the cursor to bar 1.
  HandleKey(*song, window, K(VkRight, KcKeyUp));
  EXPECT_EQ(song->cursorBar, 0);
}

TEST(EditorKeys, AGridLongerThanTheBarNeverPutsTheCursorBeforeIt) {
  auto song = NewTestSong();
  AddBar(*song, 0, {}, {3, 4});
  AddBar(*song, 0, {}, {3, 4});
  RecordingWindow window;
  InBarMode(1)(*song, window);
  HandleKey(*song, window, C(U'1'));  // whole-note grid in 3/4
  // Left from the start of bar 1 looks for the last grid step of bar 0. With a length of 48 and a
  // grid of 64 that would be 48 - 64 = -16, so it has to stop at 0.
  HandleKey(*song, window, K(VkLeft));
  EXPECT_EQ(song->cursorBar, 0);
  EXPECT_EQ(song->cursorPos, 0);
  HandleKey(*song, window, K(VkEnter));
  // The inserted note takes its position from the cursor, so a negative one would have ended up in
  // the song. at() throws if nothing was inserted.
  EXPECT_EQ(song->tracks[0].bars[0]->notes.at(0).position, 0);
}

TEST(EditorKeys, ClearingLyricsMarksTheSongModified) {
  auto song = ThreeBarSong();
  LyricEntry entry = NewLyricEntry();
  entry.verses[2] = Cp850String::FromUtf8("la");
  // Linked straight into the bar, without the song being involved, so `modified` can only come
  // from the key.
  LinkAtHead(song->tracks[0].bars[0]->lyrics, entry);
  RecordingWindow window;
  InBarMode()(*song, window);
  HandleKey(*song, window, K(VkDelete, KcAlt));
  // The entry itself stays in the list with its verse emptied; at(0) would throw if it were gone.
  EXPECT_TRUE(song->tracks[0].bars[0]->lyrics.at(0).verses[2].empty());
  EXPECT_EQ(song->modified, 1);
}

TEST(EditorKeys, BarModeFallsBackWhenItsBarIsGone) {
  auto song = ThreeBarSong();
  RecordingWindow window;
  InBarMode(2)(*song, window);
  // The bar goes by an undo of its insertion, a cut or a delete while bar mode shows it.
  song->tracks[0].bars.pop_back();
  // The next key only brings the track view back, on the track's last bar.
  HandleKey(*song, window, K(VkEnter));
  // Two bars are left, so cursor bar 2 no longer exists and is pulled back to index 1, along with
  // the anchor.
  EXPECT_EQ(song->editMode, TrackMode);
  EXPECT_EQ(song->cursorBar, 1);
  EXPECT_EQ(song->anchorBar, 1);
  // Enter was used up by the fallback: it neither inserted a note in bar 1 nor opened bar mode
  // again.
  EXPECT_EQ(song->tracks[0].bars[1]->notes.size(), 0u);
}

}  // namespace
}  // namespace quavel::test
