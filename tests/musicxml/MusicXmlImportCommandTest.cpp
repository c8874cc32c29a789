// The import command and the command line with MusicXML scores, in the real main window: the
// file dialog offers them beside MIDI files, a score opens in a window of its own with what the
// import could not hold said once, and a damaged file says why and opens nothing.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QMessageBox>
#include <fstream>
#include <string>

#include "model/Commands.h"
#include "musicxml/MusicXmlImport.h"
#include "musicxml/MusicXmlMessages.h"
#include "tests/musicxml/MusicXmlTestSupport.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/shell/ModalScript.h"
#include "tests/support/RecordingUi.h"

namespace quavel {
namespace {

using test::ModalScript;
using test::XmlFixture;

class MusicXmlImportCommand : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    window->show();
  }
  size_t Open() { return docs().songs().songs.size(); }
  std::string Shown() {
    std::shared_ptr<Song> song = docs().FindCurrentSong();
    if (!song) return {};
    docs().WaitForJobs(song.get());
    auto lock = song->Lock();
    return test::DumpTracks(*song);
  }
  static std::string Imported(const std::string& path) {
    Song song;
    NewSong(song, 1);
    test::RecordingUi ui;
    EXPECT_TRUE(ImportMusicXmlFile(song, path, ui).imported);
    return test::DumpTracks(song);
  }
};

TEST_F(MusicXmlImportCommand, ImportsAScoreChosenInTheFileDialog) {
  ModalScript script;
  script
      .Then([](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), "Datei importieren");
        EXPECT_EQ(dialog->nameFilters(),
                  QStringList({"MIDI-Dateien (*.mid *.midi *.kar)",
                               "MusicXML-Dateien (*.musicxml *.xml *.mxl)", "Alle Dateien (*)"}));
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QString::fromStdString(XmlFixture("Abendlied.mxl")));
        QMetaObject::invokeMethod(dialog, "accept");
      })
      .Then([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->windowTitle(), "Import");
        EXPECT_TRUE(box->text().startsWith(QString::fromUtf8(MsgXmlDropped)))
            << box->text().toStdString();
        box->button(QMessageBox::Ok)->click();
      });
  window->DispatchCommand(CmdImport);
  EXPECT_TRUE(script.done());
  ASSERT_EQ(Open(), 1u);
  EXPECT_EQ(Shown(), Imported(XmlFixture("Abendlied.musicxml")));
}

TEST_F(MusicXmlImportCommand, ADamagedScoreSaysWhyAndOpensNothing) {
  const std::string damaged = P("kaputt.musicxml");
  std::ofstream(damaged) << "<score-partwise><part-list><score-part id=\"P1\">";
  ModalScript script;
  script.ChooseFile(damaged).Then([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text().toStdString(), std::string(MsgXmlNotXml) + " (" + damaged + ")");
    box->button(QMessageBox::Ok)->click();
  });
  window->DispatchCommand(CmdImport);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(Open(), 0u);
}

// A score named on the command line (or dropped, or from the file history) is imported as well.
TEST_F(MusicXmlImportCommand, AScoreOpenedByNameIsImported) {
  ModalScript none;  // any dialog fails the test
  docs().OpenPath(XmlFixture("Kanon.timewise.xml"));
  ASSERT_EQ(Open(), 1u);
  EXPECT_EQ(Shown(), Imported(XmlFixture("Kanon.timewise.xml")));
}

}  // namespace
}  // namespace quavel
