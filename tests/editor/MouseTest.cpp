// Clicks, drags and double clicks at computed window positions, and the free page texts.
#include <gtest/gtest.h>

#include "editor/EditModes.h"
#include "editor/EditorGeometry.h"
#include "editor/EditorInput.h"
#include "editor/ScoreInput.h"
#include "layout/TextWidths.h"
#include "tests/editor/RecordingWindow.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

class EditorMouse : public ::testing::Test {
 protected:
  void SetUp() override {
    song = NewTestSong();
    for (int t = 0; t < 4; ++t) {
      for (int b = 0; b < 12; ++b) AddBar(*song, t);
    }
  }
  void BarMode(int bar = 0) {
    song->cursorBar = song->anchorBar = bar;
    SetEditMode(*song, window, quavel::BarMode);
  }
  // The window point of a bar-view position and pitch (600 wide: 8.2 pixels per 64th).
  int XOf(int position) { return static_cast<int>(position * 515.0f / 64.0f + 86.0f); }
  int YOf(int pitch) { return PitchRowOnScreen(*song, pitch); }

  std::unique_ptr<Song> song;
  RecordingWindow window;
};

TEST_F(EditorMouse, TrackClickDragAndShift) {
  // Bar 5 in the third visible row, then a drag to bar 8.
  HandleButton1(*song, window, 155 + 5 * 12 + 5, 320, ButtonPress);
  EXPECT_EQ(song->cursorTrack, 2);
  EXPECT_EQ(song->cursorBar, 5);
  EXPECT_EQ(song->anchorBar, 5);
  HandleButton1(*song, window, 155 + 8 * 12 + 5, 320, ButtonDrag);
  EXPECT_EQ(song->cursorBar, 8);
  EXPECT_EQ(song->anchorBar, 5);
  HandleKey(*song, window, {KcShift, 0, VkRight});
  EXPECT_EQ(song->cursorBar, 9);
  EXPECT_EQ(song->anchorBar, 5);
  // The name column and the header strip are not cells.
  HandleButton1(*song, window, 100, 320, ButtonPress);
  HandleButton1(*song, window, 300, 390, ButtonPress);
  EXPECT_EQ(song->cursorBar, 9);
}

TEST_F(EditorMouse, ScrollingKeepsTheCursorInView) {
  window.width = 400;  // columns for bars 0..19
  HandleKey(*song, window, {0, 0, VkEnd});
  HandleKey(*song, window, {0, 0, VkRight});
  for (int i = 0; i < 20; ++i) HandleKey(*song, window, {0, 0, VkRight});
  EXPECT_EQ(song->cursorBar, 32);
  EXPECT_LE((song->cursorBar - song->firstBar) * 12 + 167, window.width);
  window.top = 120;  // three rows
  HandleKey(*song, window, {KcCtrl, 0, VkPageDown});
  EXPECT_EQ(song->cursorTrack, 15);
  EXPECT_GE(window.top - (song->cursorTrack - song->firstTrack) * 20 - 50, 0);
  HandleKey(*song, window, {KcCtrl, 0, VkPageUp});
  EXPECT_EQ(song->firstTrack, 0);
}

TEST_F(EditorMouse, BarClickPicksPositionAndPitch) {
  BarMode();
  HandleButton1(*song, window, XOf(24) + 2, YOf(64), ButtonPress);
  EXPECT_EQ(song->cursorPos, 24);
  EXPECT_EQ(song->cursorPitch, 64);
  EXPECT_EQ(window.repaints, 1);
  // Rows above pitch 127 put the cursor on 127.
  song->pitchScroll = 70;
  HandleButton1(*song, window, XOf(0), PitchRowOnScreen(*song, 127) + 60, ButtonPress);
  EXPECT_EQ(song->cursorPitch, 127);
  // The lyric strip and the keyboard are no cells.
  HandleButton1(*song, window, XOf(8), window.top - 10, ButtonPress);
  HandleButton1(*song, window, 40, YOf(120), ButtonPress);
  EXPECT_EQ(song->cursorPos, 0);
  EXPECT_EQ(song->cursorPitch, 127);
}

TEST_F(EditorMouse, LyricDoubleClicks) {
  BarMode();
  Bar& bar = *song->tracks[0].bars[0];
  // Left of the note area: nothing.
  window.lyrics = [](LyricEntry&) {
    ADD_FAILURE() << "no dialog left of the note area";
    return true;
  };
  HandleDoubleClick(*song, window, 40, window.top - 5);
  EXPECT_TRUE(bar.lyrics.empty());
  // An empty position left empty leaves no entry behind.
  window.lyrics = [](LyricEntry&) { return true; };
  HandleDoubleClick(*song, window, XOf(16) + 1, window.top - 5);
  EXPECT_TRUE(bar.lyrics.empty());
  EXPECT_EQ(song->modified, 0);
  // A typed verse makes an entry at the position, and the song changed.
  window.lyrics = [](LyricEntry& entry) {
    entry.verses[1] = Cp850String::FromUtf8("Grüß");
    return true;
  };
  HandleDoubleClick(*song, window, XOf(16) + 1, window.top - 5);
  ASSERT_EQ(bar.lyrics.size(), 1u);
  EXPECT_EQ(bar.lyrics[0].position, 16);
  EXPECT_EQ(bar.lyrics[0].verses[1].ToUtf8(), "Grüß");
  EXPECT_EQ(song->modified, 1);
  // Cancel changes nothing; the key T opens the entry at the cursor.
  window.lyrics = [](LyricEntry& entry) {
    entry.verses[1].clear();
    return false;
  };
  HandleDoubleClick(*song, window, XOf(16) + 1, window.top - 5);
  EXPECT_EQ(bar.lyrics.size(), 1u);
  song->cursorPos = 16;
  window.lyrics = [](LyricEntry& entry) {
    EXPECT_EQ(entry.verses[1].ToUtf8(), "Grüß");
    entry.verses[1].clear();
    return true;
  };
  HandleKey(*song, window, {0, U'T', VkNone});
  EXPECT_TRUE(bar.lyrics.empty());
}

TEST_F(EditorMouse, DoubleClickElsewhereActsAsEnter) {
  HandleDoubleClick(*song, window, 300, 200);
  EXPECT_EQ(song->editMode, quavel::BarMode);
}

class PageTexts : public EditorMouse {
 protected:
  void SetUp() override {
    EditorMouse::SetUp();
    SetEditMode(*song, window, ScoreMode);
    song->settings.zoom = 2.0f;
  }
  // The window point of a page point.
  int WX(float x) { return static_cast<int>((x - song->settings.viewOriginX) * 2.0f + 30.0f); }
  int WY(float y) {
    return static_cast<int>(window.top - 30.0f - (y - song->settings.viewOriginY) * 2.0f);
  }
  PageText* Text() { return song->pageTexts.ActivePageText(1); }
};

TEST_F(PageTexts, PlaceAndType) {
  HandleKey(*song, window, {0, U't', VkNone});
  HandleButton1(*song, window, WX(50), WY(80), ButtonPress);
  EXPECT_EQ(song->textInsertArmed, 0);
  ASSERT_NE(Text(), nullptr);
  EXPECT_EQ(Text()->text.ToUtf8(), "Text");
  EXPECT_EQ(Text()->caret, 4);
  // Measured when it is placed, before any paint: the mouse finds it up to its right end.
  EXPECT_FLOAT_EQ(Text()->width, PageTextWidth(song->settings, Text()->text));
  EXPECT_GT(Text()->width, 4.0f);
  const float right = Text()->x + Text()->width, y = Text()->y - 1.0f;
  EXPECT_EQ(song->pageTexts.FindPageText(1, right - 0.2f, y), Text());
  EXPECT_EQ(song->pageTexts.FindPageText(1, right + 0.2f, y), nullptr);
  for (char32_t c : {U'a', U'b', U'ä'}) HandleKey(*song, window, {0, c, VkNone});
  EXPECT_EQ(Text()->text.ToUtf8(), "Textabä");
  EXPECT_EQ(Text()->text.storedBytes().back(), '\x84');
  // A character code page 850 lacks is refused with the short beep.
  HandleKey(*song, window, {0, U'€', VkNone});
  EXPECT_EQ(window.beeps, (std::vector<std::pair<int, int>>{{440, 100}}));
  const struct {
    int key;
    const char* text;
    int caret;
  } edits[] = {{VkLeft, "Textabä", 6}, {VkBackspace, "Textaä", 5}, {VkDelete, "Texta", 5},
               {VkDelete, "Texta", 5}, {VkRight, "Texta", 5},      {VkBackspace, "Text", 4}};
  for (const auto& edit : edits) {
    HandleKey(*song, window, {0, 0, edit.key});
    EXPECT_EQ(Text()->text.ToUtf8(), edit.text);
    EXPECT_EQ(Text()->caret, edit.caret);
    EXPECT_FLOAT_EQ(Text()->width, PageTextWidth(song->settings, Cp850String::FromUtf8(edit.text)))
        << edit.text;
  }
}

TEST_F(PageTexts, DragWithTheSecondButton) {
  PageText& text = song->pageTexts.AddPageText(1, 50.0f, 80.0f);
  text.width = 20.0f;
  text.active = 0;
  // Ending a drag that never began does nothing; neither does one without an active text.
  EndTextDrag(*song, window, WX(90), WY(100));
  EXPECT_FLOAT_EQ(text.x, 50.0f);
  ASSERT_TRUE(BeginTextDrag(*song, window, WX(55), WY(79)));
  EXPECT_EQ(text.active, 1);
  text.active = 0;
  EndTextDrag(*song, window, WX(90), WY(100));
  EXPECT_FLOAT_EQ(text.x, 50.0f);
  // A move of less than 5 pixels leaves the text; a longer one moves it by the distance.
  ASSERT_TRUE(BeginTextDrag(*song, window, WX(55), WY(79)));
  EndTextDrag(*song, window, WX(56), WY(79));
  EXPECT_FLOAT_EQ(text.x, 50.0f);
  ASSERT_TRUE(BeginTextDrag(*song, window, WX(55), WY(79)));
  EndTextDrag(*song, window, WX(65), WY(89));
  EXPECT_NEAR(text.x, 60.0f, 0.6f);
  EXPECT_NEAR(text.y, 90.0f, 0.6f);
  // Outside every text the second button shows the pop-up menu instead.
  EXPECT_FALSE(BeginTextDrag(*song, window, WX(10), WY(10)));
}

TEST(EditorWheel, ZoomSteps) {
  const struct {
    float zoom;
    int direction;
    float percent;
  } steps[] = {{3.2f, 1, 150},  {3.2f, -1, 50}, {1.6f, -1, 50},
               {12.8f, 1, 400}, {4.0f, 1, 150}, {4.0f, -1, 100}};
  for (const auto& s : steps)
    EXPECT_NEAR(NextZoomStep(s.zoom, s.direction) * 31.25f, s.percent, 0.01f) << s.zoom;
}

}  // namespace
}  // namespace quavel::test
