// The installer's windows driven offscreen: the dialog sequence from the choice to the result
// message, a cancel in the middle of a copy, the de-installation, the help pages and the
// background picture.
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "installer/BackgroundPaint.h"
#include "installer/BackgroundWindow.h"
#include "installer/DlgDeInstall.h"
#include "installer/DlgMain.h"
#include "installer/DlgSelect.h"
#include "installer/GetInfos.h"
#include "installer/InstallMessage.h"
#include "installer/ProgObj.h"
#include "installer/WorkerThread.h"
#include "screen/PainterSurface.h"
#include "tests/installer/InstallerTest.h"
#include "tests/installer/ModalDriver.h"

namespace quavel::test {
namespace {

const char* const kDeleted = "Das Programm wurde erfolgreich gelöscht.";

class InstallerWindowTest : public InstallerTest {
 protected:
  InstallState state;
  QStringList messages;  // the texts of the message boxes shown

  // A medium whose script installs QUAVEL, SMALL.DAT and BIG.DAT (several copy blocks) into
  // C:\Quavel, that is ~/Quavel.
  void MakeMedium() {
    WriteFile(medium + "/Install.INI",
              Script({"[Title]", "Quavel", "C:\\Quavel", "QUAVEL", "Quavel Liededitor", "[Files]",
                      "3", "QUAVEL,QUAVEL,Programm", "SMALL.DAT,SMALL.DAT,Daten",
                      "BIG.DAT,BIG.DAT,Grosse Daten"}));
    WriteFile(medium + "/QUAVEL", "#!/bin/sh\n");
    WriteFile(medium + "/SMALL.DAT", Pattern(100));
    WriteFile(medium + "/BIG.DAT", Pattern(5 * 4096 + 10));
    GetInfos(state, medium);
  }

  // A step that records the message box's text and closes it.
  void ExpectMessage(ModalDriver& driver) {
    driver.Expect("InstallMessage", [this](QWidget* window) {
      auto* box = qobject_cast<QMessageBox*>(window);
      if (box == nullptr) return false;
      messages << box->text();
      box->accept();
      return true;
    });
  }

  // Runs the whole dialog sequence as the program does after start-up.
  void RunSequence(ModalDriver& driver, InstallWork work = {}) {
    BackgroundWindow window(state, medium, std::move(work));
    window.DialogSequence();
    EXPECT_TRUE(driver.AllDone());
    EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(", ").toStdString();
  }

  std::string Target(const std::string& name) const { return home + "/" + name; }
};

TEST_F(InstallerWindowTest, InstallsThroughTheDialogsIntoTheTypedPath) {
  MakeMedium();
  ModalDriver driver;
  driver.Expect("DlgSelect", [](QWidget* dialog) {
    // OK with neither option chosen leaves the dialog up.
    Click(dialog, "id1");
    EXPECT_TRUE(dialog->isVisible());
    Click(dialog, "id102");
    Click(dialog, "id1");
    return true;
  });
  driver.Expect("DlgMain", [this](QWidget* dialog) {
    EXPECT_EQ(dialog->findChild<QLineEdit*>("id102")->text().toStdString(), Target("Quavel"));
    EXPECT_EQ(dialog->findChild<QLineEdit*>("id104")->text().toStdString(), medium);
    Type(dialog, "id102", "C:\\ZIEL\\");
    Click(dialog, "id1");
    return true;
  });
  driver.MayPass("DlgInstall");
  ExpectMessage(driver);
  RunSequence(driver);

  EXPECT_EQ(messages, QStringList{kInstallSuccess});
  EXPECT_EQ(ReadFile(Target("ZIEL/BIG.DAT")), Pattern(5 * 4096 + 10));
  EXPECT_EQ(ReadFile(Target("ZIEL/SMALL.DAT")), Pattern(100));
  EXPECT_TRUE(std::filesystem::exists(AppLauncher("Quavel Liededitor")));
  EXPECT_FALSE(std::filesystem::exists(Target("Quavel")));
}

// Passes the reports on and holds the worker after the first block of `file` until the
// dialog has asked it to stop, so that the cancel comes in the middle of that copy.
class HoldingProgress : public InstProgress {
 public:
  HoldingProgress(InstProgress& dialog, const std::atomic<bool>& cancel, std::string file,
                  std::atomic<bool>& held)
      : dialog_(dialog), cancel_(cancel), file_(std::move(file)), held_(held) {}

  void SetAction(const std::string& text) override { dialog_.SetAction(text); }
  void SetFile(const std::string& text) override {
    inFile_ = text.find(file_) != std::string::npos;
    dialog_.SetFile(text);
  }
  void SetFileBar(int value) override {
    dialog_.SetFileBar(value);
    if (!inFile_) return;
    held_ = true;
    while (!cancel_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void SetTotalBar(int value) override { dialog_.SetTotalBar(value); }

 private:
  InstProgress& dialog_;
  const std::atomic<bool>& cancel_;
  std::string file_;
  std::atomic<bool>& held_;
  bool inFile_ = false;
};

TEST_F(InstallerWindowTest, CancelMidCopyStopsTheWorkerAndReportsFailure) {
  MakeMedium();
  std::atomic<bool> held{false};
  InstallWork work = [&](InstProgress& dialog, const std::atomic<bool>& cancel) {
    HoldingProgress progress(dialog, cancel, "BIG.DAT", held);
    return WorkerThread(state, medium, progress, cancel);
  };
  ModalDriver driver;
  driver.Expect("DlgSelect", [](QWidget* dialog) {
    Click(dialog, "id102");
    Click(dialog, "id1");
    return true;
  });
  driver.Expect("DlgMain", [](QWidget* dialog) {
    Click(dialog, "id1");
    return true;
  });
  driver.Expect("DlgInstall", [&held](QWidget* dialog) {
    // Wait until the worker is inside BIG.DAT and the dialog shows it.
    const QString file = dialog->findChild<QLabel*>("id102")->text();
    if (!held || !file.contains("BIG.DAT")) return false;
    EXPECT_TRUE(file.contains(" => ")) << file.toStdString();
    Click(dialog, "id2");
    return true;
  });
  ExpectMessage(driver);
  RunSequence(driver, work);

  EXPECT_EQ(messages, QStringList{kInstallFailure});
  // The files copied before stay; the one cut short is gone, and no launcher was made.
  EXPECT_EQ(ReadFile(Target("Quavel/SMALL.DAT")), Pattern(100));
  EXPECT_FALSE(std::filesystem::exists(Target("Quavel/BIG.DAT")));
  EXPECT_FALSE(std::filesystem::exists(AppLauncher("Quavel Liededitor")));
}

TEST_F(InstallerWindowTest, DeInstallsThroughItsDialog) {
  MakeMedium();
  InstallState installed = state;
  RecordingProgress progress;
  ASSERT_EQ(WorkerThread(installed, medium, progress, progress.cancel), 1);
  ASSERT_TRUE(std::filesystem::exists(Target("Quavel/BIG.DAT")));

  ModalDriver driver;
  driver.Expect("DlgSelect", [](QWidget* dialog) {
    Click(dialog, "id103");
    Click(dialog, "id1");
    return true;
  });
  driver.Expect("DlgDeInstall", [](QWidget* dialog) {
    EXPECT_EQ(dialog->findChild<QLineEdit*>("id102")->text(), "C:\\Orvanti");
    Type(dialog, "id102", "C:\\Quavel");
    Click(dialog, "id1");
    return true;
  });
  ExpectMessage(driver);
  RunSequence(driver);

  EXPECT_EQ(messages, QStringList{kDeleted});
  EXPECT_FALSE(std::filesystem::exists(Target("Quavel")));
  EXPECT_FALSE(std::filesystem::exists(AppLauncher("Quavel Liededitor")));
}

// Ways out of the dialogs that end the program without touching the home directory.
struct WayOut {
  const char* name;
  int option;          // option button clicked in the first dialog, 0 for none
  const char* button;  // button clicked in the first dialog
  const char* second;  // the dialog that follows, or nullptr
};

class WayOutTest : public InstallerWindowTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(WayOutTest, EndsWithoutChangingAnything) {
  MakeMedium();
  const WayOut& way = GetParam();
  ModalDriver driver;
  driver.Expect("DlgSelect", [&way](QWidget* dialog) {
    if (way.option != 0) Click(dialog, QString("id%1").arg(way.option).toLatin1().constData());
    Click(dialog, way.button);
    return true;
  });
  if (way.second != nullptr) {
    driver.Expect(way.second, [](QWidget* dialog) {
      Click(dialog, "id2");
      return true;
    });
  }
  RunSequence(driver);

  EXPECT_TRUE(messages.isEmpty());
  EXPECT_TRUE(std::filesystem::is_empty(home));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, WayOutTest,
                         ::testing::Values(WayOut{"CancelFirst", 0, "id2", nullptr},
                                           WayOut{"CancelPaths", 102, "id1", "DlgMain"},
                                           WayOut{"CancelDeInstall", 103, "id1", "DlgDeInstall"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first dialog's result for the option chosen before OK.
TEST(DlgSelectTest, OkGivesTheChosenOperationAndNothingWithoutOne) {
  struct Case {
    const char* option;
    bool closes;
    int result;
  };
  for (const Case& c : {Case{nullptr, false, 0}, Case{"id102", true, DlgSelect::Install},
                        Case{"id103", true, DlgSelect::DeInstall}}) {
    InstallHelp help;
    DlgSelect dialog(nullptr, help);
    dialog.show();
    if (c.option != nullptr) Click(&dialog, c.option);
    Click(&dialog, "id1");
    EXPECT_EQ(!dialog.isVisible(), c.closes) << (c.option ? c.option : "none");
    if (c.closes) {
      EXPECT_EQ(dialog.result(), c.result);
    }
  }
}

// Each dialog's help button shows its own page in the help window; the dialog stays.
TEST(InstallHelpTest, HelpButtonsShowTheirPanels) {
  struct Case {
    std::function<std::unique_ptr<QDialog>(InstallHelp&)> make;
    const char* heading;
  };
  InstallState state;
  const std::vector<Case> cases = {
      {[](InstallHelp& h) { return std::make_unique<DlgSelect>(nullptr, h); },
       "Operation auswählen"},
      {[&state](InstallHelp& h) { return std::make_unique<DlgMain>(nullptr, state, h); },
       "Programmpfad"},
      {[](InstallHelp& h) { return std::make_unique<DlgDeInstall>(nullptr, h); }, "Programm-Pfad"},
  };
  for (const Case& c : cases) {
    InstallHelp help;
    std::unique_ptr<QDialog> dialog = c.make(help);
    dialog->show();
    Click(dialog.get(), "id998");
    EXPECT_TRUE(help.isVisible()) << c.heading;
    EXPECT_EQ(help.windowTitle(), "Installations-Hilfe");
    EXPECT_TRUE(help.toPlainText().contains(c.heading)) << c.heading;
    EXPECT_TRUE(dialog->isVisible()) << c.heading;
  }
}

// The background: 64 bands from black at the bottom to blue at the top without a gap, and the
// banner in white with its dark blue shadow near the top left corner.
TEST(BackgroundPaintTest, GradientAndBannerWithShadow) {
  // Wide enough that the texts stay clear of the right edge in any font.
  const int width = 2000, height = 600;
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::red);
  {
    QPainter painter(&image);
    PainterSurface surface(painter, height);
    PaintBackground(surface, width, height, "Quavel");
  }
  // Along the right edge, away from the texts: blue steps of 4 upwards, never red.
  int previous = 256;
  for (int row = 0; row < height; ++row) {
    const QColor c = image.pixelColor(width - 1, row);
    ASSERT_EQ(c.red(), 0) << row;
    ASSERT_EQ(c.green(), 0) << row;
    ASSERT_EQ(c.blue() % 4, 0) << row;
    ASSERT_LE(c.blue(), previous) << row;
    previous = c.blue();
  }
  EXPECT_EQ(image.pixelColor(width - 1, 0).blue(), 252);
  EXPECT_EQ(image.pixelColor(width - 1, height - 1).blue(), 0);

  int white = 0, shadow = 0;
  for (int row = 0; row < 80; ++row) {
    for (int x = 0; x < 300; ++x) {
      const QColor c = image.pixelColor(x, row);
      white += c == QColor(Qt::white);
      shadow += c == QColor(0, 0, 60);
    }
  }
  EXPECT_GT(white, 200);
  EXPECT_GT(shadow, 50);
}

}  // namespace
}  // namespace quavel::test
