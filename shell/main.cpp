// Quavel: start-up, the event loop and shutdown.
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/InfoDialog.h"
#include "midi/MciSequencer.h"
#include "midi/PlaybackFile.h"
#include "model/Commands.h"
#include "screen/MusicFont.h"
#include "shell/DocumentWindows.h"
#include "shell/HelpWindow.h"
#include "shell/MainWindow.h"
#include "shell/Profile.h"

namespace {

// Qt's own buttons and dialogs in German.
void LoadGermanTranslations(QApplication& app) {
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* name : {"qtbase_de", "qt_de"}) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QString::fromLatin1(name), dir)) {
      QApplication::installTranslator(translator);
    } else {
      delete translator;
    }
  }
}

// The files named on the command line; false (after a German usage line) for an option.
bool SongArguments(const QStringList& arguments, std::vector<std::string>& files) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (a.startsWith(QLatin1Char('-'))) {
      std::fprintf(stderr,
                   "Aufruf: quavel [DATEI.MUS|DATEI.MID|DATEI.KAR|DATEI.MUSICXML|DATEI.MXL ...]\n");
      return false;
    }
    files.push_back(a.toStdString());
  }
  return true;
}

// The start-up work while the start-up dialog is shown: the sequencer probe, then two seconds.
void InitApplication(const quavel::SoundSettings& sound) {
  quavel::SilentUi quiet;
  quavel::MciSequencer sequencer(sound, quiet, quavel::PlaybackDirectory());
  sequencer.mciSendString("OPEN Sequencer ALIAS Sequa WAIT");
  sequencer.mciSendString("CLOSE Sequa WAIT");
}

// The main window's help: the pages of the help window and the about dialog.
class ProgramHelp final : public quavel::HelpDesk {
 public:
  explicit ProgramHelp(quavel::HelpWindow& window) : window_(window) {}
  void ShowPanel(int panel) override { window_.ShowPanel(panel); }
  void ShowIndex() override { window_.ShowIndex(); }
  void ShowContents() override { window_.ShowContents(); }
  void ShowAbout(QWidget& parent) override {
    quavel::InfoDialog about(quavel::InfoDialog::Kind::About, &parent);
    about.exec();
  }

 private:
  quavel::HelpWindow& window_;
};

// The main window placed as the profile says, with the first song window opening once the event
// loop runs.
std::unique_ptr<quavel::MainWindow> CreateMainWindow(const quavel::ProfileData& profile,
                                                     quavel::HelpDesk& help) {
  auto window = std::make_unique<quavel::MainWindow>(profile, help);
  quavel::MainWindow* main = window.get();
  if (profile.placement) window->ApplyPlacement(*profile.placement);
  window->show();
  QTimer::singleShot(0, main, [main] { main->DispatchCommand(quavel::CmdNew); });
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quavel"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/quavel.svg")));
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  std::vector<std::string> files;
  if (!SongArguments(QApplication::arguments(), files)) return 1;
  LoadGermanTranslations(app);
  quavel::LoadMusicFont();

  const quavel::ProfileData profile = quavel::ReadProfile();
  quavel::HelpWindow help;
  // An open help window does not keep the program running once the main window has closed.
  help.setAttribute(Qt::WA_QuitOnClose, false);
  ProgramHelp programHelp(help);
  // The start-up work runs while the start-up dialog is shown for its two seconds: the sequencer
  // probe, then the main window with its first song window.
  std::unique_ptr<quavel::MainWindow> window;
  {
    quavel::InfoDialog startup(quavel::InfoDialog::Kind::Startup);
    startup.showHelp = [&help](int panel) { help.ShowPanel(panel); };
    QTimer::singleShot(2000, &startup, &QDialog::accept);
    QTimer::singleShot(0, &startup, [&] {
      QCoreApplication::processEvents();  // the dialog is painted before the probe
      InitApplication(profile.sound);
      window = CreateMainWindow(profile, programHelp);
    });
    startup.exec();
  }
  // Then what the user has to decide: earlier unsaved work, and the files named on the command
  // line.
  QTimer::singleShot(0, window.get(), [&window, files] {
    window->documents().OfferRecovery();
    for (const std::string& file : files) window->documents().OpenPath(file);
  });
  const int result = QApplication::exec();
  window.reset();
  quavel::RemovePlaybackFile();
  return result;
}
