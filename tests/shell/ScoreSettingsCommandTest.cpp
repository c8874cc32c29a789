// The score settings notebook opened through its commands on a real main window: changes made
// on its pages reach the current song while it is open, and the song window follows.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <memory>
#include <string>

#include "layout/ScoreLayout.h"
#include "model/Commands.h"
#include "shell/DocumentWindows.h"
#include "shell/MainWindow.h"
#include "shell/Profile.h"
#include "shell/SongWindow.h"
#include "tests/shell/ModalScript.h"
#include "tests/shell/RecordingHelp.h"

namespace quavel::test {
namespace {

// The configuration folder stays the one of the test main (the profile is never written here):
// moving it once the fonts are loaded makes fontconfig read its configuration anew.
class ScoreSettingsCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<MainWindow>(ProfileData{}, help);
    window->show();
    window->DispatchCommand(CmdNew);
    song = window->documents().FindCurrentSong();
    for (int b = 0; b < 40; ++b) song->tracks[0].bars.push_back(NewBar());
    song->modified = 0;
  }
  void TearDown() override {
    for (const auto& s : window->documents().songs().songs) s->modified = 0;
    song.reset();
    window.reset();
  }

  // Answers the notebook: types `centimetres` into the left margin of its "Layout" page and
  // records what the song holds while the notebook is still open, then closes it.
  ModalScript::Answer SetLeftMargin(const QString& centimetres) {
    return [this, centimetres](QWidget* notebook) {
      title = notebook->windowTitle().toStdString();
      QWidget* layout = notebook->findChild<QWidget*>(QStringLiteral("dialog2016"));
      ASSERT_NE(layout, nullptr);
      auto* left = layout->findChild<QLineEdit*>(QStringLiteral("id3038"));
      ASSERT_NE(left, nullptr);
      left->setText(centimetres);
      QTest::keyClick(left, Qt::Key_Return);
      marginWhileOpen = song->settings.marginLeft;
      builtWhileOpen = LayoutValuesOf(*song).layoutBuilt;
      notebook->close();
    };
  }

  RecordingHelp help;
  std::unique_ptr<MainWindow> window;
  std::shared_ptr<Song> song;
  std::string title;
  float marginWhileOpen = 0.0f;
  int builtWhileOpen = 0;
};

TEST_F(ScoreSettingsCommandTest, SatzEinstellungenChangesTheSongWhileOpen) {
  ModalScript script;
  script.Then(SetLeftMargin(QStringLiteral("3,5 cm")));
  window->DispatchCommand(CmdScoreSettings);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(title, "Druckansicht - Optionen");
  EXPECT_FLOAT_EQ(marginWhileOpen, 35.0f);
  EXPECT_EQ(builtWhileOpen, 1);  // the systems were broken: the layout was built for it
  EXPECT_EQ(song->modified, 1);
}

// In score mode the pop-up menu's "Optionen" opens the notebook, while the layout worker may
// still be laying the song out: the two runs take turns on the song's lock.
TEST_F(ScoreSettingsCommandTest, OptionenInScoreModeOpensTheNotebook) {
  window->DispatchCommand(CmdScoreMode);
  ModalScript script;
  script.Then(SetLeftMargin(QStringLiteral("2")));
  window->DispatchCommand(CmdModeOptions);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(title, "Druckansicht - Optionen");
  window->documents().WaitForJobs(song.get());
  EXPECT_FLOAT_EQ(song->settings.marginLeft, 20.0f);
  ASSERT_NE(LayoutOf(*song), nullptr);
  EXPECT_EQ(LayoutValuesOf(*song).columnCount, 40);
  EXPECT_FALSE(LayoutOf(*song)->systems.empty());
}

}  // namespace
}  // namespace quavel::test
