// The score settings notebook on the offscreen platform: its pages set by their controls' ids,
// the song's settings checked after each change, "~Widerrufen" and "~Standard" on each page,
// and the centimetre fields' formatting and reading.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/ScoreLayout.h"
#include "layout/TextWidths.h"
#include "model/SongFile.h"
#include "notebook/ColorSample.h"
#include "notebook/Notebook.h"
#include "notebook/NotebookValues.h"
#include "notebook/ZoomScale.h"
#include "tests/shell/ModalScript.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

// ---- Centimetre fields -------------------------------------------------------------------

TEST(NotebookValues, LengthsShowAsCentimetresWithADecimalComma) {
  // The length is divided by 10 and rounded to at most three decimals, trailing zeros dropped:
  // 3.4375 mm gives 0,344. The suffix is appended exactly as passed, with or without a space. A
  // tiny negative length shows as 0 without a sign, and a huge one without an exponent.
  struct Case {
    double millimetres;
    const char* suffix;
    const char* shown;
  };
  const Case cases[] = {
      {210.0, " cm", "21 cm"},   {15.0, " cm", "1,5 cm"},    {21.0, "", "2,1"},
      {3.4375, "cm", "0,344cm"}, {8.7, " cm", "0,87 cm"},    {13.0, " cm", "1,3 cm"},
      {-10.0, " cm", "-1 cm"},   {0.0001, " cm", "0 cm"},    {-0.0001, "", "0"},
      {297.0, " cm", "29,7 cm"}, {1e12, "", "100000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShowValue(c.millimetres, c.suffix), c.shown) << c.millimetres;
  }
  // FormatDecimal does not convert to centimetres: 30 stays 30.
  EXPECT_EQ(FormatDecimal(30.0), "30");
}

// Reading stops at the first character that cannot continue a plain decimal number, so "1e5" gives
// 1 and "0x10" gives 0. Text without any digit gives no value, which callers can tell apart from a
// typed 0.
TEST(NotebookValues, TypedNumbersReadWithCommaOrPoint) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"2,5", 2.5}, {"2.5 cm", 2.5}, {"  3", 3.0}, {"-1,5cm", -1.5}, {"+2", 2.0},
      {",5", 0.5},  {"7,", 7.0},     {"1e5", 1.0}, {"abc", {}},      {"", {}},
      {"inf", {}},  {"nan", {}},     {"-", {}},    {",", {}},        {"0x10", 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadValue(c.text), c.value) << '"' << c.text << '"';
  }
  // Only the first 79 characters count.
  EXPECT_EQ(ReadValue(std::string(79, ' ') + "5"), std::nullopt);
  // Here the digit is the 79th character and is still read.
  EXPECT_EQ(ReadValue(std::string(78, ' ') + "5"), 5.0);
}

// Factors below the scale land on position 0 and those above it on 99, so a damaged zoom still has
// a place on the slider.
TEST(ZoomScale, PositionsAndFactors) {
  EXPECT_EQ(ZoomPosition(3.2), 23);
  EXPECT_EQ(ZoomPosition(0.5), 0);
  EXPECT_EQ(ZoomPosition(0.1), 0);
  EXPECT_EQ(ZoomPosition(1e30), 99);
  EXPECT_FLOAT_EQ(ZoomAt(0), 0.5f);
  EXPECT_NEAR(ZoomAt(99), 11.772, 0.001);
  // The window width is divided by the page length plus a fifth: 600 / (250 * 1.2) = 2.
  EXPECT_FLOAT_EQ(FitZoom(600, 250.0f, 1.0f), 2.0f);
  // Nothing to divide by: the zoom stays.
  EXPECT_EQ(FitZoom(600, 0.0f, 1.5f), 1.5f);
  // A window without size keeps the zoom too, since the quotient would be 0 and nothing could be
  // drawn with it.
  EXPECT_EQ(FitZoom(0, 210.0f, 1.5f), 1.5f);
}

// ---- The notebook ------------------------------------------------------------------------

class NotebookTest : public ::testing::Test {
 protected:
  // Tracks 0 and 1 get twelve bars each, which gives the score two staves. The client size is
  // fixed, so the zoom that fits a page to the window can be computed in the tests.
  void SetUp() override {
    song = NewTestSong();
    for (int b = 0; b < 12; ++b) {
      AddBar(*song, 0, {{0, 16, 48}, {16, 16, 52}});
      AddBar(*song, 1, {{0, 32, 36}});
    }
    song->tracks[0].name = Cp850String::FromUtf8("Melodie");
    hooks.songChanged = [this] { ++repaints; };
    hooks.showHelp = [this](int panel) { helpPanels.push_back(panel); };
    hooks.clientSize = [] { return QSize(600, 400); };
  }

  // The pages read the song while they are built, so a test that needs particular starting values
  // must set them before calling this. Those values are also what "~Widerrufen" goes back to.
  void Open() {
    dialog = std::make_unique<NoteOptionsDialog>(*song, hooks);
    dialog->show();
  }

  // The page with this tab text ("Spuren" is track 0, "1".."15" the other tracks).
  NotebookPage* Page(const QString& tab) {
    for (NotebookPage* page : dialog->pages()) {
      if (page->tabText() == tab) return page;
    }
    ADD_FAILURE() << "no page " << tab.toStdString();
    return nullptr;
  }
  // Control ids are unique only within a page: 3038, for instance, is a radio button on
  // "Darstellung" and a margin field on "Layout". The search therefore starts at the page, not at
  // the dialog.
  template <typename W>
  W* Control(const QString& tab, int id) {
    W* w = Page(tab)->findChild<W*>(QStringLiteral("id%1").arg(id));
    EXPECT_NE(w, nullptr) << tab.toStdString() << " id" << id;
    return w;
  }
  // Brings a page to the top, as a click on its tab does.
  void ToTop(const QString& tab) {
    NotebookPage* page = Page(tab);
    // The tab widgets are nested, and only the one that holds the page directly returns an index.
    // Qt keeps the pages of a tab widget in an inner stack, so the outer tab widget is two parents
    // up; it has to be switched as well, or the page would stay hidden behind another tab.
    for (QTabWidget* tabs : dialog->findChildren<QTabWidget*>()) {
      const int index = tabs->indexOf(page);
      if (index >= 0) {
        tabs->setCurrentIndex(index);
        if (auto* outer = qobject_cast<QTabWidget*>(tabs->parentWidget()->parentWidget())) {
          outer->setCurrentWidget(tabs);
        }
      }
    }
    ASSERT_EQ(dialog->currentPage(), page);
  }
  // The three buttons belong to the dialog and act on the page that is on top, so ToTop has to
  // come first when a particular page is meant.
  void Button(int id) { dialog->findChild<QPushButton*>(QStringLiteral("id%1").arg(id))->click(); }
  // Types into a field and leaves it with Return, as the user finishes an entry.
  static void Type(QLineEdit* field, const QString& text) {
    // Setting the text alone does not finish an edit in Qt; the Return key does, and only then is
    // the field's value taken over.
    field->setText(text);
    QTest::keyClick(field, Qt::Key_Return);
  }

  std::unique_ptr<Song> song;
  NotebookHooks hooks;
  int repaints = 0;
  std::vector<int> helpPanels;
  // Declared last so that it is destroyed first, while the song and the hooks it works with still
  // exist.
  std::unique_ptr<NoteOptionsDialog> dialog;
};

// Each page is brought to the top, then its status line, its controls and its help number are
// checked, the last through both the button and the key.
TEST_F(NotebookTest, PagesInOrderWithTheirControlsStatusAndHelp) {
  Open();
  struct Expected {
    const char* tab;
    const char* status;
    int help;
    std::vector<int> ids;
  };
  const std::vector<Expected> pages = {
      {"Darstellung",
       "Darstellungsoptionen",
       3461,
       {3006, 3022, 3024, 3026, 3004, 3008, 3062, 3021, 3023, 3025, 3027, 3038, 3039, 3042}},
      {"Liedertexte", "Lieder-Texte", 3462, {3075, 3038, 3076, 3039, 3077, 3078}},
      {"Spuren",
       "Einstellungen für \"Melodie\"",
       3463,
       {3009, 3060, 3088, 3089, 3090, 3091, 3092, 3093, 3061, 3055, 3058, 3059}},
      {"Klammern", "Klammern bearbeiten", 3464, {3018, 3013, 3019, 3020}},
      {"Layout", "Layout, Seite 1", 3465, {3051, 3052, 3038, 3039, 3054, 3053}},
      {"Layout II", "Layout, Seite 2", 3466, {3056, 3057, 3050}},
      {"Zoom", "Vergrößerungsfaktor", 3467, {3012, 3069, 3070, 3071, 3072, 3073, 3074}},
      {"Versch.", "Verschiedenes", 3468, {3046, 3047}},
      {"Farben", "Farben", 3469, {3065, 3066}},
  };
  auto* status = dialog->findChild<QLabel*>(QStringLiteral("notebookStatus"));
  for (const Expected& e : pages) {
    SCOPED_TRACE(e.tab);
    ToTop(QString::fromUtf8(e.tab));
    EXPECT_EQ(status->text().toStdString(), e.status);
    for (int id : e.ids) {
      EXPECT_NE(dialog->currentPage()->findChild<QWidget*>(QStringLiteral("id%1").arg(id)), nullptr)
          << id;
    }
    Button(1002);
    ASSERT_FALSE(helpPanels.empty());
    EXPECT_EQ(helpPanels.back(), e.help);
    // F1 shows the same page as "~Hilfe".
    helpPanels.clear();
    QTest::keyClick(dialog.get(), Qt::Key_F1);
    // The list was emptied before the key press, so this also shows that one press asks for help
    // exactly once.
    EXPECT_EQ(helpPanels, std::vector<int>{e.help});
  }
  // Sixteen track pages, the tracks after the first under their numbers.
  for (int t = 1; t < TrackCount; ++t) {
    // The number on the tab is the track index, and the status line is made from that track's own
    // name.
    ToTop(QString::number(t));
    EXPECT_EQ(status->text().toStdString(),
              "Einstellungen für \"" + song->tracks[t].name.ToUtf8() + "\"");
  }
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Druckansicht - Optionen"));
  QTest::keyClick(dialog.get(), Qt::Key_F1);
  // The last page raised above is that of track 15. All track pages share the help number of
  // "Spuren".
  EXPECT_EQ(helpPanels.back(), 3463);  // a track page is on top
  for (int id : {1000, 1001, 1002}) {
    EXPECT_NE(dialog->findChild<QPushButton*>(QStringLiteral("id%1").arg(id)), nullptr);
  }
}

// Opening reads the song and changes nothing but the modified flag (the "Layout II" page
// sets it): no text is cut and the info text survives the page's own filling.
TEST_F(NotebookTest, OpeningAndClosingKeepsEveryValueOfTheSong) {
  // The three texts are long on purpose: a field with a shorter limit would cut them while the
  // page is filled, and the cut text could then flow back into the song.
  song->settings.title = Cp850String::FromUtf8(std::string(79, 'T'));
  song->tracks[0].name = Cp850String::FromUtf8(std::string(60, 'n'));
  song->info.text = Cp850String::FromUtf8(std::string(511, 'i'));
  song->info.key = 4;
  // Cleared first, so that the 1 found after opening can only come from the notebook.
  song->modified = 0;
  const std::string before = song->settings.title.ToUtf8();
  // Encoded before the notebook opens, to compare the whole file and not just the values named
  // below.
  const std::string stored = EncodeSongFile(*song);
  Open();
  EXPECT_EQ(song->modified, 1);
  EXPECT_EQ(song->info.text.size(), 511u);
  EXPECT_EQ(song->info.key, 4);
  // Leaving the fields as they were leaves the records as they were.
  Type(Control<QLineEdit>("Darstellung", 3021), Control<QLineEdit>("Darstellung", 3021)->text());
  Type(Control<QLineEdit>("Spuren", 3058), Control<QLineEdit>("Spuren", 3058)->text());
  // Closing is part of the check, because colours and text face are written to the song only then.
  dialog->close();
  EXPECT_EQ(song->settings.title.ToUtf8(), before);
  EXPECT_EQ(song->tracks[0].name.size(), 60u);
  EXPECT_EQ(song->info.text.size(), 511u);
  EXPECT_EQ(song->settings.textFace.ToUtf8(), "Times New Roman");
  EXPECT_EQ(song->settings.paperColor, (StoredColor{255, 255, 255, 0}));
  // The bytes agree although the modified flag went from 0 to 1, so that flag is not part of the
  // stored file.
  EXPECT_EQ(EncodeSongFile(*song), stored) << "the song file would differ";
}

TEST_F(NotebookTest, DisplayPageWritesFlagsTextsIntervalAndPageUsage) {
  Open();
  auto* numbers = Control<QCheckBox>("Darstellung", 3026);
  auto* interval = Control<QSpinBox>("Darstellung", 3027);
  auto* lineStart = Control<QCheckBox>("Darstellung", 3062);
  interval->setValue(7);
  EXPECT_EQ(song->settings.barNumberInterval, 7);
  EXPECT_EQ(song->settings.barNumbersAtLineStart, 1);  // left as it was
  // Switching bar numbers off also disables what depends on them. The two labels beside the
  // interval have no id and are found by their text.
  numbers->setChecked(false);
  EXPECT_EQ(song->settings.showBarNumbers, 0);
  EXPECT_FALSE(interval->isEnabled());
  EXPECT_FALSE(lineStart->isEnabled());
  for (QLabel* label : Page("Darstellung")->findChildren<QLabel*>()) {
    if (label->text() == "alle" || label->text() == "Takte") {
      EXPECT_FALSE(label->isEnabled());
    }
  }
  Control<QCheckBox>("Darstellung", 3006)->setChecked(false);
  EXPECT_EQ(song->settings.showTitle, 0);
  EXPECT_FALSE(Control<QLineEdit>("Darstellung", 3021)->isEnabled());
  // A title longer than a record holds is cut to 79 characters.
  Type(Control<QLineEdit>("Darstellung", 3023), QString(120, QLatin1Char('u')));
  EXPECT_EQ(song->settings.subtitle.ToUtf8(), std::string(79, 'u'));
  Control<QRadioButton>("Darstellung", 3038)->setChecked(true);
  EXPECT_EQ(song->settings.pageUsage, 0);

  ToTop("Darstellung");
  // The interval returns to 5 although it was changed to 7 before the other controls: the page
  // goes back to the values found at opening, not one step.
  Button(1000);  // "~Widerrufen"
  EXPECT_EQ(song->settings.showBarNumbers, 1);
  EXPECT_EQ(song->settings.showTitle, 1);
  EXPECT_EQ(song->settings.barNumberInterval, 5);
  EXPECT_EQ(song->settings.subtitle.ToUtf8(), "Untertitel");
  EXPECT_EQ(song->settings.pageUsage, 2);
  EXPECT_TRUE(interval->isEnabled());

  // These two values are changed behind the page's back, so the fields still show the old ones.
  // "~Standard" has to write the defaults into the song whatever the fields show.
  song->settings.title = Cp850String::FromUtf8("Eigen");
  song->settings.showTempo = 0;
  Button(1001);  // "~Standard"
  EXPECT_EQ(song->settings.title.ToUtf8(), "Titel des Stückes");
  EXPECT_EQ(song->settings.showTempo, 1);
  EXPECT_TRUE(Control<QRadioButton>("Darstellung", 3042)->isChecked());
}

TEST_F(NotebookTest, LayoutPageReadsCentimetresRevertsAndSetsDefaults) {
  Open();
  // The member pointer names the setting each field writes, so one loop covers five fields. Stored
  // lengths are millimetres: "14,8" becomes 148.
  struct Case {
    int id;
    const char* typed;
    float ScoreSettings::*field;
    float stored;
  };
  const Case cases[] = {
      {3038, "2,5", &ScoreSettings::marginLeft, 25.0f},
      {3039, "2.5 cm", &ScoreSettings::marginRight, 25.0f},
      {3053, "0", &ScoreSettings::marginTop, 0.0f},
      {3052, "42", &ScoreSettings::pageHeight, 420.0f},
      {3051, "14,8", &ScoreSettings::pageWidth, 148.0f},
  };
  for (const Case& c : cases) {
    Type(Control<QLineEdit>("Layout", c.id), QString::fromUtf8(c.typed));
    EXPECT_FLOAT_EQ(song->settings.*c.field, c.stored) << c.id << " " << c.typed;
  }
  EXPECT_EQ(LayoutValuesOf(*song).layoutBuilt, 1);  // the pages were broken anew

  // "~Widerrufen" puts the song's values back at once, not only the fields.
  ToTop("Layout");
  // Margins and page size return together, and the field text is rewritten from the restored
  // value: 10 mm shows as "1 cm".
  Button(1000);
  EXPECT_FLOAT_EQ(song->settings.pageWidth, 210.0f);
  EXPECT_FLOAT_EQ(song->settings.pageHeight, 297.0f);
  EXPECT_FLOAT_EQ(song->settings.marginLeft, 10.0f);
  EXPECT_FLOAT_EQ(song->settings.marginTop, 15.0f);
  EXPECT_EQ(Control<QLineEdit>("Layout", 3038)->text(), QStringLiteral("1 cm"));

  // Set directly in the song, past the field, so the check covers both the stored default and the
  // refreshed text.
  song->settings.marginRight = 40.0f;
  Button(1001);
  EXPECT_FLOAT_EQ(song->settings.marginRight, 15.0f);
  EXPECT_EQ(Control<QLineEdit>("Layout", 3039)->text(), QStringLiteral("1,5 cm"));
}

// Every number field of the notebook takes only what its record can hold and what stays on
// the page: below, at and above its bounds, and letters. A refusal names the field and its
// range, keeps the song's value and leaves the field with the focus and its text selected.
TEST_F(NotebookTest, NumberFieldsRefuseValuesOutsideTheirRange) {
  struct Case {
    const char* tab;
    int id;
    const char* typed;
    std::function<float(const Song&)> value;  // what the field sets, in the song
    float stored;                             // after an accepted value
    const char* range;                        // the refusal's text after "Erlaubt sind ", or null
    std::function<void(Song&)> before = nullptr;
  };
  // These small readers fetch the setting a field writes, so one table can hold lengths, a staff
  // size and a count. The count is converted to float for that reason.
  const auto width = [](const Song& s) { return s.settings.pageWidth; };
  const auto height = [](const Song& s) { return s.settings.pageHeight; };
  const auto left = [](const Song& s) { return s.settings.marginLeft; };
  const auto top = [](const Song& s) { return s.settings.marginTop; };
  const auto gap = [](const Song& s) { return s.settings.staffGap; };
  const auto notes = [](const Song& s) { return float(s.settings.maxNotesPerLine); };
  const auto firstLine = [](const Song& s) { return s.settings.lyricFirstLine; };
  const auto staff = [](const Song& s) { return s.tracks[0].staffSize; };
  // With 100 mm on the left and 15 mm on the right, the narrowest sheet allowed is 165 mm, which
  // keeps 50 mm for the music. The same 50 mm explain the widest left margin on the normal sheet:
  // 210 - 15 - 50 = 145.
  const auto wideLeft = [](Song& s) { s.settings.marginLeft = 100.0f; };
  // clang-format off
  const std::vector<Case> cases = {
      {"Layout", 3051, "9,9", width, 0, "„Seitenbreite“. Erlaubt sind 10 bis 120 cm."},
      {"Layout", 3051, "10", width, 100.0f, nullptr},
      {"Layout", 3051, "120 cm", width, 1200.0f, nullptr},
      {"Layout", 3051, "120,1", width, 0, "„Seitenbreite“. Erlaubt sind 10 bis 120 cm."},
      {"Layout", 3051, "-21", width, 0, "„Seitenbreite“. Erlaubt sind 10 bis 120 cm."},
      {"Layout", 3051, "breit", width, 0, "„Seitenbreite“. Erlaubt sind 10 bis 120 cm."},
      // A sheet too narrow for its margins is blamed on the sheet, a margin too wide on the margin.
      {"Layout", 3051, "16", width, 0, "„Seitenbreite“. Erlaubt sind 16,5 bis 120 cm.", wideLeft},
      {"Layout", 3051, "16,5", width, 165.0f, nullptr, wideLeft},
      {"Layout", 3052, "9", height, 0, "„Seitenhöhe“. Erlaubt sind 10 bis 120 cm."},
      {"Layout", 3052, "120", height, 1200.0f, nullptr},
      {"Layout", 3038, "-0,1", left, 0, "„Linker Rand“. Erlaubt sind 0 bis 14,5 cm."},
      {"Layout", 3038, "0", left, 0.0f, nullptr},
      {"Layout", 3038, "14,5", left, 145.0f, nullptr},
      {"Layout", 3038, "14,6", left, 0, "„Linker Rand“. Erlaubt sind 0 bis 14,5 cm."},
      {"Layout", 3038, "links", left, 0, "„Linker Rand“. Erlaubt sind 0 bis 14,5 cm."},
      {"Layout", 3053, "22,2", top, 222.0f, nullptr},
      {"Layout", 3053, "22,3", top, 0, "„Oberer Rand“. Erlaubt sind 0 bis 22,2 cm."},
      {"Layout II", 3056, "-0,1", gap, 0, "„Abstand ohne Klammer“. Erlaubt sind 0 bis 25,7 cm."},
      {"Layout II", 3056, "0", gap, 0.0f, nullptr},
      {"Layout II", 3056, "25,7", gap, 257.0f, nullptr},
      {"Layout II", 3056, "25,8", gap, 0, "„Abstand ohne Klammer“. Erlaubt sind 0 bis 25,7 cm."},
      {"Layout II", 3056, "weit", gap, 0, "„Abstand ohne Klammer“. Erlaubt sind 0 bis 25,7 cm."},
      {"Layout II", 3050, "0", notes, 0, "„Max. Noten/Zeile“. Erlaubt sind 1 bis 255."},
      {"Layout II", 3050, "-4", notes, 0, "„Max. Noten/Zeile“. Erlaubt sind 1 bis 255."},
      {"Layout II", 3050, "1", notes, 1.0f, nullptr},
      {"Layout II", 3050, "255", notes, 255.0f, nullptr},
      {"Layout II", 3050, "256", notes, 0, "„Max. Noten/Zeile“. Erlaubt sind 1 bis 255."},
      {"Layout II", 3050, "viele", notes, 0, "„Max. Noten/Zeile“. Erlaubt sind 1 bis 255."},
      {"Liedertexte", 3077, "-1", firstLine, 0, "„erste Zeile“. Erlaubt sind 0 bis 25,7 cm."},
      {"Liedertexte", 3077, "25,7", firstLine, 257.0f, nullptr},
      {"Liedertexte", 3077, "26", firstLine, 0, "„erste Zeile“. Erlaubt sind 0 bis 25,7 cm."},
      {"Spuren", 3055, "0", staff, 0, "„System-Größe“. Erlaubt sind 0,2 bis 3 cm."},
      {"Spuren", 3055, "0,19", staff, 0, "„System-Größe“. Erlaubt sind 0,2 bis 3 cm."},
      {"Spuren", 3055, "0,2", staff, 2.0f, nullptr},
      {"Spuren", 3055, "3 cm", staff, 30.0f, nullptr},
      {"Spuren", 3055, "3,1", staff, 0, "„System-Größe“. Erlaubt sind 0,2 bis 3 cm."},
      {"Spuren", 3055, "groß", staff, 0, "„System-Größe“. Erlaubt sind 0,2 bis 3 cm."},
  };
  // clang-format on
  const std::unique_ptr<Song> fresh = NewTestSong();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tab) + " " + std::to_string(c.id) + " \"" + c.typed + "\"");
    // The song is shared by all cases, so its values are reset before each one. The case's own
    // preparation must follow the reset and precede Open, because the pages take their values when
    // they are built.
    song->settings = fresh->settings;
    song->tracks[0].staffSize = fresh->tracks[0].staffSize;
    if (c.before) c.before(*song);
    const float was = c.value(*song);
    Open();
    // The field has the keyboard focus as the user's would; the message takes it away.
    dialog->activateWindow();
    // Keyboard focus is given only to a widget in an active window, so without this wait the focus
    // checks below could fail for no fault of the field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    ToTop(QString::fromUtf8(c.tab));
    auto* field = Control<QLineEdit>(QString::fromUtf8(c.tab), c.id);
    const QString shown = field->text();
    // The answer has to be queued before the value is typed: the message box runs its own event
    // loop, and Type does not return until the box is closed.
    ModalScript script;
    script.Click(QMessageBox::Ok);
    field->setFocus();
    Type(field, QString::fromUtf8(c.typed));
    if (c.range) {
      // Exactly one message is expected. A QLineEdit also reports a finished edit when it loses
      // the focus, which the message box itself causes, so a careless handler would refuse the
      // same text twice.
      ASSERT_EQ(script.seen().size(), 1u);
      EXPECT_EQ(script.seen()[0], std::string("Quavel|Ungültiger Wert für ") + c.range);
      EXPECT_EQ(c.value(*song), was) << "the song keeps its value";
      EXPECT_EQ(dialog->focusWidget(), field);
      // The refused text stays in the field, fully selected, so the next key typed replaces it.
      EXPECT_EQ(field->selectedText(), QString::fromUtf8(c.typed));
    } else {
      EXPECT_TRUE(script.seen().empty()) << script.seen().front();
      EXPECT_FLOAT_EQ(c.value(*song), c.stored);
    }
    // A refused text left in the field would be refused again while the notebook closes, and no
    // answer is queued for that message.
    field->setText(shown);  // the notebook closes without a value to refuse
    dialog.reset();
  }
}

TEST_F(NotebookTest, LayoutTwoPageGapsCapacityAndDefaults) {
  // Neither 20 nor 44 is a default, so returning to the opening values can be told apart from
  // setting the defaults, 13 and 30.
  song->settings.staffGap = 20.0f;
  song->settings.maxNotesPerLine = 44;
  Open();
  Type(Control<QLineEdit>("Layout II", 3056), QStringLiteral("1,1 cm"));
  Type(Control<QLineEdit>("Layout II", 3057), QStringLiteral("0,5"));
  // The capacity is a whole number, and decimals are cut off, not rounded: "12,9" gives 12.
  Type(Control<QLineEdit>("Layout II", 3050), QStringLiteral("12,9"));
  EXPECT_FLOAT_EQ(song->settings.staffGap, 11.0f);
  EXPECT_FLOAT_EQ(song->settings.staffGapBracketed, 5.0f);
  EXPECT_EQ(song->settings.maxNotesPerLine, 12);
  Type(Control<QLineEdit>("Layout II", 3050), QStringLiteral("255"));
  EXPECT_EQ(song->settings.maxNotesPerLine, 255);
  ToTop("Layout II");
  Button(1001);
  EXPECT_EQ(Control<QLineEdit>("Layout II", 3056)->text(), QStringLiteral("1,3 cm"));
  EXPECT_EQ(Control<QLineEdit>("Layout II", 3057)->text(), QStringLiteral("0,87 cm"));
  EXPECT_EQ(Control<QLineEdit>("Layout II", 3050)->text(), QStringLiteral("30"));
  EXPECT_FLOAT_EQ(song->settings.staffGap, 13.0f);
  EXPECT_EQ(song->settings.maxNotesPerLine, 30);
  // Here "~Widerrufen" still reaches the values from opening after "~Standard" was pressed. The
  // "Liedertexte" page behaves differently, so the two must not be merged without care.
  Button(1000);
  EXPECT_FLOAT_EQ(song->settings.staffGap, 20.0f);
  EXPECT_EQ(song->settings.maxNotesPerLine, 44);
}

TEST_F(NotebookTest, LyricsPageAlignmentSpacingAndRevertAfterDefaults) {
  // Right alignment is set before opening, so the page must pick the matching radio button by
  // itself.
  song->settings.lyricAlign = 2;
  Open();
  EXPECT_TRUE(Control<QRadioButton>("Liedertexte", 3039)->isChecked());
  EXPECT_EQ(Control<QLineEdit>("Liedertexte", 3078)->text(), QStringLiteral("0,344cm"));
  Control<QRadioButton>("Liedertexte", 3038)->setChecked(true);
  // The radio buttons write at once, while the length field below needs Return.
  EXPECT_EQ(song->settings.lyricAlign, 0);
  Type(Control<QLineEdit>("Liedertexte", 3077), QStringLiteral("1,4"));
  EXPECT_FLOAT_EQ(song->settings.lyricFirstLine, 14.0f);
  Control<QCheckBox>("Liedertexte", 3075)->setChecked(false);
  EXPECT_EQ(song->settings.showLyrics, 0);
  // Switching the lyrics off disables the fields of the page, but their values stay in the song.
  EXPECT_FALSE(Control<QLineEdit>("Liedertexte", 3077)->isEnabled());
  ToTop("Liedertexte");
  Button(1000);
  EXPECT_EQ(song->settings.lyricAlign, 2);
  EXPECT_EQ(song->settings.showLyrics, 1);
  EXPECT_FLOAT_EQ(song->settings.lyricFirstLine, 11.0f);
  EXPECT_TRUE(Control<QRadioButton>("Liedertexte", 3039)->isChecked());
  // After "~Standard", "~Widerrufen" returns to the defaults.
  Button(1001);
  EXPECT_EQ(song->settings.lyricAlign, 0);
  Button(1000);
  EXPECT_EQ(song->settings.lyricAlign, 0);
}

TEST_F(NotebookTest, TrackPageHidesTheStaffAtOnceInScoreMode) {
  // In score mode a change on the page lays the score out again at once, which is why the staff
  // count can be read right after the click.
  song->editMode = ScoreMode;
  ASSERT_TRUE(BuildScoreLayout(*song));
  ASSERT_EQ(LayoutValuesOf(*song).staffCount, 2);
  const Cp850String name = song->tracks[1].name;
  Open();
  auto* shown = Control<QCheckBox>("1", 3061);
  shown->setChecked(false);
  EXPECT_EQ(song->tracks[1].visible, 0);
  EXPECT_EQ(LayoutValuesOf(*song).staffCount, 1);
  // Every control of the track page is listed except 3061, which must stay usable, or the staff
  // could not be shown again.
  for (int id : {3009, 3060, 3088, 3089, 3090, 3091, 3092, 3093, 3055, 3058, 3059}) {
    EXPECT_FALSE(Control<QWidget>("1", id)->isEnabled()) << id;
  }
  EXPECT_TRUE(Control<QWidget>("Spuren", 3009)->isEnabled());  // other tracks untouched
  shown->setChecked(true);
  EXPECT_EQ(LayoutValuesOf(*song).staffCount, 2);
  EXPECT_TRUE(Control<QWidget>("1", 3090)->isEnabled());

  // The clef buttons run in the order 3009, 3060, 3088 to 3093 for the codes 0 to 7, so 3090 is
  // the fifth and gives 4. The layout keeps its own copy per staff, checked on the next line but
  // one.
  Control<QRadioButton>("1", 3090)->setChecked(true);
  EXPECT_EQ(song->tracks[1].clef, 4);
  EXPECT_EQ(LayoutValuesOf(*song).staffClef[1], 4);
  Type(Control<QLineEdit>("1", 3055), QStringLiteral("0,7 cm"));
  EXPECT_FLOAT_EQ(song->tracks[1].staffSize, 7.0f);
  Type(Control<QLineEdit>("1", 3058), QStringLiteral("Bass"));
  EXPECT_EQ(song->tracks[1].name.ToUtf8(), "Bass");
  ToTop("1");
  Button(1000);
  EXPECT_EQ(song->tracks[1].clef, 0);
  EXPECT_FLOAT_EQ(song->tracks[1].staffSize, 5.5f);
  EXPECT_EQ(song->tracks[1].name, name);
  // Code 7 is chosen first, so that the 0 found after "~Standard" is a real change.
  Control<QRadioButton>("1", 3093)->setChecked(true);
  Button(1001);
  EXPECT_EQ(song->tracks[1].clef, 0);
}

TEST_F(NotebookTest, BracketsAreInsertedEditedAndDeletedOnlyWhenChosen) {
  Open();
  auto* list = Control<QListWidget>("Klammern", 3018);
  // Deleting or editing with no bracket chosen does nothing.
  song->settings.brackets.push_back({0, 1, 0});
  // The bracket was added directly to the song, so the list has no chosen row. Both buttons have
  // to check for that before they use a row number.
  Control<QPushButton>("Klammern", 3020)->click();
  Control<QPushButton>("Klammern", 3019)->click();
  EXPECT_EQ(song->settings.bracketCount(), 1);

  // Builds the step that fills in the bracket editor and presses one of its buttons: 1 accepts, 2
  // cancels. The values are captured by copy, because the step runs later, once the editor is
  // open.
  auto answer = [](const char* first, const char* last, bool brace, int button) {
    return [=](QWidget* modal) {
      modal->findChild<QLineEdit*>(QStringLiteral("id3016"))->setText(first);
      modal->findChild<QLineEdit*>(QStringLiteral("id3017"))->setText(last);
      modal->findChild<QRadioButton*>(brace ? QStringLiteral("id3015") : QStringLiteral("id3014"))
          ->setChecked(true);
      modal->findChild<QPushButton*>(QStringLiteral("id%1").arg(button))->click();
    };
  };
  {
    // The script must exist before the button is clicked, since the click returns only after the
    // editor has closed.
    ModalScript script;
    script.Then(answer("2", "3", true, 2));  // cancelled
    Control<QPushButton>("Klammern", 3013)->click();
    EXPECT_TRUE(script.done());
  }
  EXPECT_EQ(song->settings.bracketCount(), 1);
  {
    ModalScript script;
    // A first staff above the last one is accepted and stored as typed; the pair is not swapped.
    script.Then(answer("2", "0", true, 1));
    Control<QPushButton>("Klammern", 3013)->click();
    EXPECT_TRUE(script.done());
  }
  ASSERT_EQ(song->settings.bracketCount(), 2);
  EXPECT_EQ(song->settings.brackets.back().firstStaff, 2);
  EXPECT_EQ(song->settings.brackets.back().lastStaff, 0);
  EXPECT_EQ(song->settings.brackets.back().isBrace, 1);
  ASSERT_EQ(list->count(), 2);
  // The list shows the newest bracket first, the reverse of the stored order: row 0 is the last
  // element of the vector and row 1 the first. Editing and deleting must turn a row number round
  // accordingly.
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("2-0 {"));
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("0-1 ["));
  {
    ModalScript script;
    script.Then(answer("0", "1", false, 1));
    list->setCurrentRow(0);
    Control<QPushButton>("Klammern", 3019)->click();
    EXPECT_TRUE(script.done());
  }
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("0-1 ["));
  list->setCurrentRow(1);
  Control<QPushButton>("Klammern", 3020)->click();
  ASSERT_EQ(song->settings.bracketCount(), 1);
  EXPECT_EQ(list->count(), 1);
  // The song file stores the count in a byte: no 256th bracket.
  song->settings.brackets.assign(255, Bracket{});
  // This step should never run. It is there so that an editor opened by mistake is closed and the
  // test fails, instead of waiting for input without end.
  ModalScript none;
  none.Then([](QWidget* modal) { modal->findChild<QPushButton*>(QStringLiteral("id1"))->click(); });
  Control<QPushButton>("Klammern", 3013)->click();
  EXPECT_FALSE(none.done()) << "the bracket editor opened";
  EXPECT_EQ(song->settings.bracketCount(), 255);
}

// The bracket editor takes staff numbers 0 to 15 only; a refusal keeps it open to correct.
TEST_F(NotebookTest, BracketEditorRefusesStavesOutsideTheScore) {
  struct Case {
    const char* first;
    const char* last;
    const char* refused;  // the field named in the message
  };
  // Each case has one bad end, either a number just outside 0 to 15 or a letter, and the message
  // must name that end and not the other.
  const Case cases[] = {
      {"-1", "3", "von Spur"}, {"x", "3", "von Spur"}, {"16", "3", "von Spur"},
      {"0", "16", "bis Spur"}, {"0", "y", "bis Spur"},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + "-" + c.last);
    auto fill = [](QWidget* modal, const char* first, const char* last) {
      modal->findChild<QLineEdit*>(QStringLiteral("id3016"))->setText(first);
      modal->findChild<QLineEdit*>(QStringLiteral("id3017"))->setText(last);
      // Clicked from the event loop, so that the refusal's message box is answered in turn.
      QTimer::singleShot(0, modal->findChild<QPushButton*>(QStringLiteral("id1")),
                         &QPushButton::click);
    };
    QString selected;
    ModalScript script;
    // Three steps run in turn during the one click below: the bad pair is entered, the refusal is
    // confirmed, and in the reopened input the selection is noted and 15 to 15 entered. They may
    // capture by reference because they finish before the click returns.
    script.Then([&](QWidget* modal) { fill(modal, c.first, c.last); })
        .Click(QMessageBox::Ok)
        .Then([&](QWidget* modal) {
          if (auto* field = qobject_cast<QLineEdit*>(modal->focusWidget()))
            selected = field->selectedText();
          fill(modal, "15", "15");
        });
    const int before = song->settings.bracketCount();
    Control<QPushButton>("Klammern", 3013)->click();
    EXPECT_TRUE(script.done());
    // The editor is seen twice, with the refusal between them at index 1, so it stayed open after
    // the message.
    ASSERT_EQ(script.seen().size(), 3u);
    EXPECT_EQ(script.seen()[1], std::string("Quavel|Ungültiger Wert für „") + c.refused +
                                    "“. Erlaubt sind 0 bis 15.");
    EXPECT_EQ(selected.toStdString(), std::string(c.refused) == "von Spur" ? c.first : c.last);
    // Only the corrected pair is added. The count is compared with the one before, as the brackets
    // of earlier cases remain in the song.
    ASSERT_EQ(song->settings.bracketCount(), before + 1);
    EXPECT_EQ(song->settings.brackets.back().firstStaff, 15);
    EXPECT_EQ(song->settings.brackets.back().lastStaff, 15);
  }
}

TEST_F(NotebookTest, ZoomPageButtonsSliderAndRevert) {
  song->settings.zoom = 2.0f;
  Open();
  auto* slider = Control<QSlider>("Zoom", 3012);
  // The slider has only whole positions, so the factor at its place need not be exactly 2. Placing
  // it must therefore not write back into the song.
  EXPECT_EQ(slider->value(), ZoomPosition(2.0));
  EXPECT_EQ(song->settings.zoom, 2.0f);  // placing the arm changes nothing
  Control<QPushButton>("Zoom", 3072)->click();
  EXPECT_FLOAT_EQ(song->settings.zoom, 3.2f);
  // The button sets 3.2 exactly and the slider follows to position 23, again without replacing the
  // factor by that of its position.
  EXPECT_EQ(slider->value(), 23);
  Control<QPushButton>("Zoom", 3069)->click();
  // The 600 comes from the client size hook and 210 is the page width in mm: 600 / 252 is about
  // 2.38.
  EXPECT_FLOAT_EQ(song->settings.zoom, 600.0f / (210.0f * 1.2f));
  slider->setValue(0);
  EXPECT_FLOAT_EQ(song->settings.zoom, 0.5f);
  // A page without height (a damaged file) leaves the zoom as it is.
  song->settings.pageHeight = 0.0f;
  // The other fit button divides by the page height, so 0 has to be caught there; the factor of
  // 0.5 from the slider remains.
  Control<QPushButton>("Zoom", 3070)->click();
  EXPECT_FLOAT_EQ(song->settings.zoom, 0.5f);
  ToTop("Zoom");
  Button(1000);
  EXPECT_FLOAT_EQ(song->settings.zoom, 2.0f);
  Button(1001);
  EXPECT_FLOAT_EQ(song->settings.zoom, 3.2f);
}

TEST_F(NotebookTest, MiscPageKeyAndInfoTextFollowTheUser) {
  song->info.key = 3;
  song->info.text = Cp850String::FromUtf8("Alte Info");
  song->editMode = ScoreMode;
  Open();
  // Key 3 means three sharps, which is A major.
  EXPECT_EQ(Control<QComboBox>("Versch.", 3047)->currentText(), QStringLiteral("A-Dur"));
  EXPECT_EQ(song->info.text.ToUtf8(), "Alte Info");
  // Cleared by hand, so that the 1 two checks later can only come from a new layout and not from
  // an earlier one.
  StoredLayoutValues(*song).layoutBuilt = 0;
  Control<QComboBox>("Versch.", 3047)->setCurrentIndex(9);
  EXPECT_EQ(song->info.key, 9);
  EXPECT_EQ(LayoutValuesOf(*song).layoutBuilt, 1);  // score mode: laid out at once
  Control<QPlainTextEdit>("Versch.", 3046)->setPlainText(QStringLiteral("Neue Info"));
  EXPECT_EQ(song->info.text.ToUtf8(), "Neue Info");
  ToTop("Versch.");
  Button(1000);
  EXPECT_EQ(song->info.key, 3);
  EXPECT_EQ(song->info.text.ToUtf8(), "Neue Info");  // the text is not reverted
  Button(1001);
  // "~Standard" sets the key to 0, not to the 3 that was stored when the notebook opened.
  EXPECT_EQ(song->info.key, 0);
}

// A key outside the list (a damaged file) selects nothing and comes back with "~Widerrufen".
TEST_F(NotebookTest, MiscPageRevertsAKeyOutsideTheList) {
  song->info.key = 15;
  Open();
  auto* key = Control<QComboBox>("Versch.", 3047);
  // Index -1 is Qt's way of saying that nothing is selected.
  EXPECT_EQ(key->currentIndex(), -1);
  key->setCurrentIndex(2);
  EXPECT_EQ(song->info.key, 2);
  ToTop("Versch.");
  Button(1000);
  // The page has to remember the stored number and not the list index, since going back by the
  // index would turn 15 into -1.
  EXPECT_EQ(song->info.key, 15);
  EXPECT_EQ(key->currentIndex(), -1);
}

// Colours and fonts dropped on the samples reach the song when the notebook closes.
TEST_F(NotebookTest, ColoursAndFontDroppedOnTheSamplesApplyOnClose) {
  Open();
  ToTop("Farben");
  // A page text measured in the face before: the hit test finds it by its width in the new one.
  PageText& text = song->pageTexts.AddPageText(1, 20.0f, 50.0f);
  // The width is measured now, in the face the song has at this point, and kept with the text.
  // Changing the face later makes it stale until it is measured again.
  text.text = Cp850String::FromUtf8("Wiederholung bis zum Ende");
  text.width = PageTextWidth(song->settings, text.text);
  const float timesWidth = text.width;
  auto drop = [](ColorSample* target, QMimeData& data, Qt::KeyboardModifiers modifiers) {
    target->Drop(data, modifiers);
  };
  auto* page = Control<ColorSample>("Farben", 3065);
  auto* view = Control<ColorSample>("Farben", 3066);
  QMimeData paper, ink, face, backdrop;
  paper.setColorData(QColor(250, 240, 200));
  ink.setColorData(QColor(10, 20, 130));
  // A dropped font arrives as text, with the size before the point and the face after it.
  face.setText(QStringLiteral("14.Helvetica"));
  backdrop.setColorData(QColor(0, 128, 0));
  drop(page, paper, Qt::NoModifier);
  // With the control key held, a dropped colour becomes the ink; without it, the paper.
  drop(page, ink, Qt::ControlModifier);
  drop(page, face, Qt::NoModifier);
  drop(view, backdrop, Qt::NoModifier);
  drop(view, face, Qt::NoModifier);  // the background sample takes no font
  // The sample changes at once while the song keeps its colours until the notebook closes.
  EXPECT_EQ(page->background(), QColor(250, 240, 200));
  EXPECT_EQ(song->settings.paperColor, (StoredColor{255, 255, 255, 0}));  // not yet
  dialog->close();
  // A stored colour holds blue, green and red in that order, so 250, 240, 200 becomes 200, 240,
  // 250. Swapping the order would exchange red and blue in the song.
  EXPECT_EQ(song->settings.paperColor, (StoredColor{200, 240, 250, 0}));
  EXPECT_EQ(song->settings.inkColor, (StoredColor{130, 20, 10, 0}));
  EXPECT_EQ(song->settings.backgroundColor, (StoredColor{0, 128, 0, 0}));
  EXPECT_EQ(song->settings.shadowColor, (StoredColor{0, 0, 0, 0}));
  EXPECT_EQ(song->settings.textFace.ToUtf8(), "Helvetica");
  // Closing has to measure the page text again for the new face; the second check makes sure that
  // the widths of the two faces really differ.
  EXPECT_FLOAT_EQ(text.width, PageTextWidth(song->settings, text.text));
  EXPECT_NE(text.width, timesWidth);
}

// The font chosen in the font dialog: its family and style become the score's text face, and
// the sample shows them at the chosen size. A stored style shows in the sample when it opens.
TEST_F(NotebookTest, FontDialogFamilyStyleAndSizeAreUsed) {
  // The face name carries the style as a trailing word, which the sample must split off and show
  // as bold.
  song->settings.textFace = Cp850String::FromUtf8("Helvetica Bold");
  Open();
  ToTop("Farben");
  auto* page = Control<ColorSample>("Farben", 3065);
  EXPECT_TRUE(page->sampleFont().bold());
  EXPECT_FALSE(page->sampleFont().italic());

  ModalScript script;
  // This step answers the font dialog that the menu item opens. It runs inside the sendEvent call
  // further down, like the menu itself.
  script.Then([](QWidget* modal) {
    auto* fonts = qobject_cast<QFontDialog*>(modal);
    ASSERT_TRUE(fonts);
    QFont chosen(QStringLiteral("Liberation Serif"), 20);
    chosen.setItalic(true);
    fonts->setCurrentFont(chosen);
    fonts->accept();
  });
  // The context menu's "Schrift..." item, chosen with the keyboard once the menu is up.
  QTimer menuWatch;
  // The menu waits in its own event loop, so nothing after sendEvent runs while it is open. A
  // repeating timer looks for it, does nothing until it is up, and stops itself before choosing
  // the item so that it acts only once.
  QObject::connect(&menuWatch, &QTimer::timeout, [&menuWatch] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    menuWatch.stop();
    QAction* font = nullptr;
    for (QAction* action : menu->actions()) {
      // Menu texts may contain an ampersand that marks the shortcut letter, so it is removed
      // before comparing.
      if (QString(action->text()).remove('&') == QStringLiteral("Schrift...")) font = action;
    }
    // Without the item the menu closes, and the test fails instead of waiting for it.
    if (!font) {
      menu->close();
      return;
    }
    menu->setActiveAction(font);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  // Started before the event is sent, because that call does not return until the menu and the
  // font dialog are closed.
  menuWatch.start(5);
  const QPoint inside(10, 10);
  QContextMenuEvent event(QContextMenuEvent::Keyboard, inside, page->mapToGlobal(inside));
  QApplication::sendEvent(page, &event);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(page->sampleFont().family(), QStringLiteral("Liberation Serif"));
  EXPECT_EQ(page->sampleFont().pointSize(), 20);
  EXPECT_TRUE(page->sampleFont().italic());
  EXPECT_FALSE(page->sampleFont().bold());
  dialog->close();
  // The song stores family and style in one name; the size of 20 belongs to the sample alone and
  // is not part of it.
  EXPECT_EQ(song->settings.textFace.ToUtf8(), "Liberation Serif Italic");
}

// Two notations are read: size, point and face, and Qt's comma list, which begins with the family.
// A bare name is returned whole, and blanks alone give an empty name.
TEST(FontDescription, FaceAfterTheSize) {
  EXPECT_EQ(FaceOfDescription(QStringLiteral("14.Times New Roman")),
            QStringLiteral("Times New Roman"));
  EXPECT_EQ(FaceOfDescription(QStringLiteral("Helvetica,12,-1,5,400,0,0,0,0,0")),
            QStringLiteral("Helvetica"));
  EXPECT_EQ(FaceOfDescription(QStringLiteral("Courier")), QStringLiteral("Courier"));
  EXPECT_EQ(FaceOfDescription(QStringLiteral("  ")), QString());
}

}  // namespace
}  // namespace quavel::test
