// Printing to a real CUPS queue: a private scheduler (cupsd in the foreground, on a socket in a
// scratch folder, no network port, no system service or setting touched) with one cups-pdf queue,
// which writes every job it gets as a PDF file. The songs go through the real dialogs and the print
// worker; what arrives is counted and compared with what quavel-convert draws.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>

#include "model/Commands.h"
#include "printing/PrintSpooler.h"
#include "shell/DocumentWindows.h"
#include "shell/MainWindow.h"
#include "shell/Profile.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/shell/ModalScript.h"
#include "tests/shell/PrintTestSupport.h"
#include "tests/support/MissingTool.h"

namespace quavel::test {
namespace {

namespace fs = std::filesystem;

const QString QueueDescription = QStringLiteral("Quavel-Testdrucker");

// One scheduler per test program; it and its files go when the program's tests are done.
class PrivateCups {
 public:
  PrivateCups()
      : root_(fs::temp_directory_path() / ("quavel-cups-" + std::to_string(::getpid()))),
        queue_(QStringLiteral("QuavelTest%1").arg(::getpid())),
        pdfConf_(root_ / "cups-pdf-etc" / ("cups-pdf-" + queue_.toStdString() + ".conf")) {}
  ~PrivateCups() { Stop(); }

  // What the scheduler needs and this machine lacks (cupsd, the cups-pdf backend, root); empty
  // when all is there.
  static std::string Missing() {
    if (Cupsd().isEmpty()) return "the program cupsd (cups)";
    if (!fs::exists("/usr/lib/cups/backend/cups-pdf"))
      return "the cups-pdf backend "
             "(printer-driver-cups-pdf)";
    for (const char* tool : {"lpstat", "lpadmin", "cupsaccept", "cupsreject"}) {
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
        return std::string("the program ") + tool + " (cups-client)";
    }
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
      return "the program unshare (util-linux)";
    if (::geteuid() != 0) return "root, which cupsd and cups-pdf need,";
    return {};
  }

  // Empty when the scheduler runs with the queue; else what went wrong.
  std::string Start() {
    const QString cupsd = Cupsd();
    for (const char* sub : {"etc/ppd", "spool/tmp", "cache", "state", "log", "pdfspool", "out",
                            "cups-pdf-etc", "lib/backend"}) {
      fs::create_directories(root_ / sub);
    }
    // The filters run as user lp.
    for (const fs::path& p : {root_, root_ / "etc", root_ / "out", root_ / "cups-pdf-etc",
                              root_ / "lib", root_ / "lib/backend"}) {
      fs::permissions(p, fs::perms(0755));
    }
    fs::permissions(root_ / "spool/tmp", fs::perms(01777));
    const std::string r = root_.string();
    Write(root_ / "etc/cups-files.conf",
          "ServerRoot " + r + "/etc\nRequestRoot " + r + "/spool\nTempDir " + r +
              "/spool/tmp\nCacheDir " + r + "/cache\nStateDir " + r + "/state\nErrorLog " + r +
              "/log/error_log\nAccessLog " + r + "/log/access_log\nPageLog " + r +
              "/log/page_log\nPrintcap " + r + "/printcap\nServerBin " + r +
              "/lib\nSystemGroup root\n");
    MakeServerBin();
    Write(root_ / "etc/cupsd.conf",
          "LogLevel info\nListen " + r +
              "/cups.sock\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
              "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    Write(pdfConf_, "Out " + r + "/out\nSpool " + r + "/pdfspool\nLog " + r + "/log\nAnonDirName " +
                        r + "/out\nUserUMask 0022\nLogType 3\n");
    qputenv("CUPS_SERVER", QByteArray::fromStdString(r + "/cups.sock"));
    cupsd_.setProgram(cupsd);
    cupsd_.setArguments({"-f", "-c", QString::fromStdString(r + "/etc/cupsd.conf"), "-s",
                         QString::fromStdString(r + "/etc/cups-files.conf")});
    cupsd_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cupsd_.start();
    if (!cupsd_.waitForStarted()) return "cupsd did not start";
    // lpstat -r ends with 0 whether the scheduler listens or not: wait until its socket takes a
    // connection.
    bool running = false;
    for (int i = 0; i < 600 && !running; ++i) {
      if (cupsd_.state() != QProcess::Running) return "cupsd ended at once; see " + r + "/log";
      running = Accepts(r + "/cups.sock");
      if (!running) QThread::msleep(50);
    }
    if (!running) return "cupsd does not answer; see " + r + "/log";
    QProcess lpadmin;
    lpadmin.setProcessChannelMode(QProcess::MergedChannels);
    lpadmin.start(QStringLiteral("lpadmin"),
                  {"-p", queue_, "-E", "-v", "cups-pdf:/" + queue_, "-D", QueueDescription, "-P",
                   "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"});
    if (!lpadmin.waitForFinished(120000) || lpadmin.exitCode() != 0)
      return "lpadmin could not add the cups-pdf queue: " + lpadmin.readAll().toStdString();
    return {};
  }

  // Ends the scheduler this fixture started, by its process id.
  void Stop() {
    if (cupsd_.state() != QProcess::NotRunning) {
      cupsd_.terminate();
      if (!cupsd_.waitForFinished(10000)) {
        cupsd_.kill();
        cupsd_.waitForFinished();
      }
    }
  }
  void Remove() {
    Stop();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  const QString& queue() const { return queue_; }
  // The PDF of the first job once the queue has finished it (cups-pdf creates the file before
  // ghostscript has filled it); empty when none came.
  std::string WaitForPdf() const {
    for (int i = 0; i < 600; ++i) {
      for (const auto& entry : fs::directory_iterator(root_ / "out")) {
        if (entry.path().extension() != ".pdf") continue;
        const QString pending = RunTool(QStringLiteral("lpstat"), {"-o", queue_});
        if (pending.trimmed().isEmpty()) return entry.path().string();
      }
      QThread::msleep(100);
    }
    return {};
  }
  int PdfCount() const {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(root_ / "out")) {
      count += entry.path().extension() == ".pdf" ? 1 : 0;
    }
    return count;
  }

 private:
  static void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

  static bool Accepts(const std::string& socketPath) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
  }

  // The scheduler's programs are the system's, but for the cups-pdf backend: cups-pdf reads its
  // settings only from /etc/cups, so it runs in a mount namespace of its own where the folder
  // with this scheduler's settings stands in for /etc/cups. The system's /etc/cups is untouched.
  void MakeServerBin() const {
    const fs::path system = "/usr/lib/cups";
    for (const auto& entry : fs::directory_iterator(system)) {
      if (entry.path().filename() != "backend")
        fs::create_directory_symlink(entry.path(), root_ / "lib" / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(system / "backend")) {
      if (entry.path().filename() != "cups-pdf")
        fs::create_symlink(entry.path(), root_ / "lib/backend" / entry.path().filename());
    }
    const fs::path wrapper = root_ / "lib/backend/cups-pdf";
    Write(wrapper,
          "#!/bin/sh\nexec unshare --mount --propagation private sh -c "
          "'mount --bind \"$0\" /etc/cups && exec /usr/lib/cups/backend/cups-pdf \"$@\"' '" +
              (root_ / "cups-pdf-etc").string() + "' \"$@\"\n");
    fs::permissions(wrapper, fs::perms::owner_all, fs::perm_options::replace);
  }
  static QString Cupsd() {
    return QStandardPaths::findExecutable(QStringLiteral("cupsd"),
                                          {"/usr/sbin", "/sbin", "/usr/bin"});
  }

  fs::path root_;
  QString queue_;
  fs::path pdfConf_;
  QProcess cupsd_;
};

class CupsPrintTest : public MainWindowFixture {
 protected:
  static void SetUpTestSuite() {
    cups = new PrivateCups;
    missing = new std::string(PrivateCups::Missing());
    whyNot = new std::string(missing->empty() ? cups->Start() : std::string());
  }
  static void TearDownTestSuite() {
    cups->Remove();
    delete cups;
    delete missing;
    delete whyNot;
  }
  void SetUp() override {
    if (!missing->empty()) QUAVEL_MISSING(*missing);
    ASSERT_TRUE(whyNot->empty()) << "the private CUPS scheduler: " << *whyNot;
    MainWindowFixture::SetUp();
    window->show();
    window->documents().OpenPath(std::string(QUAVEL_EXAMPLES) + "/Abendlied.mus");
    song = window->documents().FindCurrentSong();
    window->documents().WaitForJobs(song.get());
    QCoreApplication::processEvents();
    // The queue list comes in the background; the printer dialog offers what has arrived.
    for (int i = 0; i < 3000 && !window->printing().TakeArrivedQueues(); ++i) QThread::msleep(10);
  }
  void TearDown() override {
    if (!window) return;  // skipped before the fixture was set up
    song.reset();
    MainWindowFixture::TearDown();
  }
  // The answers that print the whole song on the test queue. The print worker is held until
  // the progress dialog shows, so every dialog comes in the same order.
  void PrintOnQueue(ModalScript& script) {
    auto release = std::make_shared<std::promise<void>>();
    auto held = release->get_future().share();
    window->printing().worker().Post(
        song, {}, [held](const std::shared_ptr<Song>&, const std::string&) { held.wait(); });
    ChoosePrinter(script, QueueDescription);
    script.Then([](QWidget* dialog) { Control<QPushButton>(dialog, 1)->click(); });
    script.Then([release](QWidget*) { release->set_value(); });
  }
  // The print command; its page choice follows the layout the layout worker makes for it.
  void Print() {
    window->DispatchCommand(CmdPrint);
    window->documents().WaitForJobs(song.get());
    QCoreApplication::processEvents();
  }
  static bool AnyMessageBox(const ModalScript& script) {
    for (const std::string& seen : script.seen()) {
      if (seen.rfind("Quavel|", 0) == 0) return true;
    }
    return false;
  }

  static PrivateCups* cups;
  static std::string* missing;
  static std::string* whyNot;
  std::shared_ptr<Song> song;
};

PrivateCups* CupsPrintTest::cups = nullptr;
std::string* CupsPrintTest::missing = nullptr;
std::string* CupsPrintTest::whyNot = nullptr;

TEST_F(CupsPrintTest, AbendliedArrivesAsTheConverterDrawsIt) {
  ModalScript script;
  PrintOnQueue(script);
  Print();
  EXPECT_TRUE(script.done());
  EXPECT_FALSE(AnyMessageBox(script));
  const std::string pdf = cups->WaitForPdf();
  ASSERT_FALSE(pdf.empty()) << "the queue wrote no PDF";
  EXPECT_EQ(PdfPageCount(pdf), LayoutValuesOf(*song).pageCount);

  const int converted = std::system((std::string(QUAVEL_CONVERT) + " '" + QUAVEL_EXAMPLES +
                                     "/Abendlied.mus' '" + P("convert.pdf") + "'")
                                        .c_str());
  ASSERT_EQ(converted, 0);
  const QImage printed = RenderPdfPage(pdf, 1, P("printed"));
  const QImage drawn = RenderPdfPage(P("convert.pdf"), 1, P("drawn"));
  EXPECT_GT(InkShare(printed), 0.005);
  // cups-pdf passes the job through ghostscript, which draws the text a little differently;
  // another song's page differs far more.
  constexpr double SameDrawing = 0.05;
  EXPECT_LT(DifferingShare(printed, drawn), SameDrawing);
  ASSERT_EQ(std::system((std::string(QUAVEL_CONVERT) + " '" + QUAVEL_EXAMPLES + "/TanzInEs.mus' '" +
                         P("other.pdf") + "'")
                            .c_str()),
            0);
  EXPECT_GT(DifferingShare(printed, RenderPdfPage(P("other.pdf"), 1, P("other"))), SameDrawing);
}

TEST_F(CupsPrintTest, AQueueThatRefusesJobsEndsWithAMessageNamingIt) {
  const int before = cups->PdfCount();
  int code = -1;
  RunTool(QStringLiteral("cupsreject"), {cups->queue()}, &code);
  ASSERT_EQ(code, 0);
  ModalScript script;
  PrintOnQueue(script);
  script.Click(QMessageBox::Ok);
  Print();
  RunTool(QStringLiteral("cupsaccept"), {cups->queue()});
  ASSERT_TRUE(script.done());
  EXPECT_EQ(script.seen().back(),
            "Quavel|Drucker „Quavel-Testdrucker“: Der Drucker nimmt keine Aufträge an.");
  EXPECT_EQ(cups->PdfCount(), before);
}

TEST_F(CupsPrintTest, AStoppedSchedulerEndsWithAMessageAndNoPdfFile) {
  const int before = cups->PdfCount();
  cups->Stop();  // after the window has listed the queue
  ModalScript script;
  PrintOnQueue(script);
  script.Click(QMessageBox::Ok);
  Print();
  ASSERT_TRUE(script.done());
  const std::string box = script.seen().back();
  EXPECT_EQ(box.rfind("Quavel|Drucker „Quavel-Testdrucker“: Der Drucker ist nicht "
                      "erreichbar",
                      0),
            0u)
      << box;
  EXPECT_EQ(cups->PdfCount(), before);
}

}  // namespace
}  // namespace quavel::test
