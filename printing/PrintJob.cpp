/*
 * Prints a song copy either into a PDF file or to a CUPS queue. PrintSong lays the copy out and
 * picks the way; both ways draw through PainterPages, which PrintPages drives page by page while
 * it watches the abort flag. Both also write to a temporary file first, and only a complete one
 * replaces the target or goes to the queue. Job properties move between a QPrinter and the job
 * through PropertiesOf and ApplyProperties. Failures come back as text in the result.
 */
#include "printing/PrintJob.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QTemporaryFile>
#include <cerrno>
#include <utility>
#include <vector>

#include "base/AtomicFile.h"
#include "drawing/ScoreGeometry.h"
#include "drawing/ScorePage.h"
#include "layout/ScoreLayout.h"
#include "model/SongCopy.h"
#include "model/SongFile.h"
#include "screen/PainterSurface.h"

namespace quavel {
namespace {

// Where Qt's CUPS engine keeps the options of its printer properties dialog.
constexpr auto CupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);
// Pels per inch of "PDF-Datei" pages, as quavel-convert writes them.
constexpr int PdfResolution = 300;

// Both texts go into one arg() call, so a "%2" inside a queue description stays as it is and is
// not replaced.
std::string Failure(const PrinterQueue& queue, const QString& what) {
  return QStringLiteral("Drucker „%1“: %2").arg(queue.description, what).toStdString();
}

// Draws the pages onto one painter; 210 mm fill the printable width.
class PainterPages final : public PrintedPages {
 public:
  // Keeps references only: the song, painter, device and status function must outlive this object.
  PainterPages(const Song& song, QPainter& painter, QPagedPaintDevice& device,
               const std::function<void(const std::string&)>& status)
      : song_(song), painter_(painter), device_(device), status_(status) {}
  void Status(const std::string& text) override {
    if (status_) status_(text);
  }
  bool NewPage() override { return device_.newPage(); }
  void DrawPage(int32_t page) override {
    // The size is read for each page in device units. A width of 2480 units, for example, gives
    // about 11.81 units per millimetre.
    const int width = device_.width();
    const int height = device_.height();
    PainterSurface surface(painter_, height);
    const ScoreTarget target = PrinterTarget(page, static_cast<float>(width) / 210.0f, height);
    DrawScorePage(song_, surface, GpiRect{0, 0, width, height}, target);
  }

 private:
  const Song& song_;
  QPainter& painter_;
  QPagedPaintDevice& device_;
  const std::function<void(const std::string&)>& status_;
};

// An empty title falls back to the song's name.
QString TitleOf(const Song& song) {
  const std::string title = song.settings.title.ToUtf8();
  return QString::fromStdString(title.empty() ? song.name : title);
}

// A file written through a descriptor in large blocks, which remembers the first failed write
// with its reason (the PDF writer does not look at what its writes return).
class PdfFileSink final : public QIODevice {
 public:
  // Opens itself at once so that a PDF writer can use it directly. The descriptor stays the
  // caller's and is not closed here.
  explicit PdfFileSink(int fd) : fd_(fd) { open(QIODevice::WriteOnly); }
  // Writes what is buffered and flushes it to disk; false (with `error()`) after any failure.
  bool Finish() {
    // Must be called after the last write: nothing else writes out a remainder below the block
    // size. The fsync is left out after a failed write, so the first error is kept.
    Drain();
    if (error_ == 0 && ::fsync(fd_) != 0) error_ = errno;
    return error_ == 0;
  }
  int error() const { return error_; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    // After a failure nothing more is buffered, so later pages do not pile up in memory.
    if (error_ != 0) return -1;
    buffer_.append(data, size);
    // Data goes out once 1,048,576 bytes have gathered, so a full disk may show up well after the
    // write that carried the data, or only in Finish.
    if (buffer_.size() >= 1 << 20) Drain();
    return error_ == 0 ? size : -1;
  }

 private:
  void Drain() {
    qsizetype done = 0;
    while (error_ == 0 && done < buffer_.size()) {
      // write() may take only part of the block: if 4096 bytes were taken, the next round starts
      // at offset 4096. An interrupted call is repeated and does not count as a failure.
      const ssize_t n = ::write(fd_, buffer_.constData() + done, buffer_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A write of 0 bytes sets no errno; treating it as a full disk also ends the loop.
        error_ = n == 0 ? ENOSPC : errno;
      } else {
        done += n;
      }
    }
    // Cleared after a failure too: what could not be written is dropped, and error_ keeps the
    // reason.
    buffer_.clear();
  }

  int fd_;
  int error_ = 0;
  QByteArray buffer_;
};

PrintResult PrintToPdfFile(const PrintJob& job, const std::atomic<bool>& abort,
                           const std::function<void(const std::string&)>& status) {
  PrintResult result;
  auto cannotWrite = [&](int error) {
    result.outcome = PrintOutcome::Failed;
    result.error = Failure(job.queue, QStringLiteral("Die Datei „%1“ kann nicht geschrieben "
                                                     "werden (%2).")
                                          .arg(QDir::toNativeSeparators(job.pdfPath),
                                               QString::fromStdString(SaveFailureReason(error))));
  };
  // The pages go to a file beside the target, which replaces it only as a whole document; a
  // cancelled or failed job leaves it as it was.
  AtomicReplacement replacement(job.pdfPath.toStdString());
  // Opened without O_CREAT, so the temporary file must already exist at this point.
  const int fd =
      replacement.ok() ? ::open(replacement.tempPath().c_str(), O_WRONLY | O_CLOEXEC) : -1;
  if (fd < 0) {
    // errno is read as the argument, before building the message can change it.
    cannotWrite(errno);
    return result;
  }
  PdfFileSink file(fd);
  {
    // The inner block ends the writer before Finish runs, so nothing can be added after the flush.
    // The painter is declared later and so is destroyed before the writer it paints on.
    QPdfWriter writer(&file);
    writer.setCreator(QStringLiteral("Quavel"));
    writer.setTitle(TitleOf(*job.song));
    writer.setResolution(PdfResolution);
    // Without edited properties the page is A4 with no margins, so the drawing width is the full
    // 210 mm of the sheet.
    writer.setPageLayout(job.properties.edited
                             ? job.properties.pageLayout
                             : QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                           QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer)) {
      ::close(fd);
      result.outcome = PrintOutcome::Failed;
      result.error =
          Failure(job.queue, QStringLiteral("Die PDF-Datei kann nicht begonnen werden."));
      return result;
    }
    PainterPages pages(*job.song, painter, writer, status);
    result.outcome = PrintPages(job.choice, abort, pages);
    // Ending the painter makes the writer put out the rest of the document, so this has to come
    // before the file is finished.
    painter.end();
  }
  // Runs for aborted and failed jobs as well, but its result counts only when all pages were
  // drawn.
  const bool written = file.Finish();
  const int writeError = file.error();
  ::close(fd);
  if (result.outcome == PrintOutcome::Failed) {
    result.error = Failure(job.queue, QStringLiteral("Eine neue Seite kann nicht begonnen "
                                                     "werden."));
  }
  // Returning without Commit is what leaves the target as it was. A page failure is reported ahead
  // of a write error; an abort carries no error text.
  if (result.outcome != PrintOutcome::Printed) return result;
  if (!written) {
    // Commit comes only after the data was flushed and the descriptor closed, so an incomplete
    // document cannot take the target's place.
    cannotWrite(writeError);
  } else if (!replacement.Commit()) {
    cannotWrite(errno);
  }
  return result;
}

// Whether the scheduler knows the queue and takes jobs for it; the reason when not.
QString QueueRefusal(const PrinterQueue& queue) {
  // An empty result means the queue takes the job.
  const QByteArray name = queue.name.toLocal8Bit();
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
  if (!dest) {
    return QStringLiteral("Der Drucker ist nicht erreichbar (%1). Es wurde nichts gedruckt.")
        .arg(QString::fromUtf8(cupsLastErrorString()));
  }
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  // A missing option counts as accepting. The comparison has to come before cupsFreeDests, because
  // `accepting` points into the destination freed there.
  const bool refuses = accepting && QByteArray(accepting) == "false";
  cupsFreeDests(1, dest);
  if (refuses) return QStringLiteral("Der Drucker nimmt keine Aufträge an.");
  return {};
}

// The options Qt's own CUPS engine sends with a job, from the job properties.
std::vector<std::pair<QByteArray, QByteArray>> CupsOptions(QPrinter& printer) {
  std::vector<std::pair<QByteArray, QByteArray>> options;
  const QPageLayout layout = printer.pageLayout();
  options.emplace_back("media", layout.pageSize().key().toLocal8Bit());
  // For a single copy neither option is sent; collating means nothing then.
  if (printer.copyCount() > 1) {
    options.emplace_back("copies", QByteArray::number(printer.copyCount()));
    if (printer.collateCopies()) options.emplace_back("Collate", "True");
  }
  switch (printer.duplex()) {
    case QPrinter::DuplexNone:
      options.emplace_back("sides", "one-sided");
      break;
    // The automatic choice depends on the orientation: portrait pages turn on the long edge,
    // landscape pages on the short one.
    case QPrinter::DuplexAuto:
      options.emplace_back("sides", layout.orientation() == QPageLayout::Portrait
                                        ? "two-sided-long-edge"
                                        : "two-sided-short-edge");
      break;
    case QPrinter::DuplexLongSide:
      options.emplace_back("sides", "two-sided-long-edge");
      break;
    case QPrinter::DuplexShortSide:
      options.emplace_back("sides", "two-sided-short-edge");
      break;
  }
  if (layout.orientation() == QPageLayout::Landscape) options.emplace_back("landscape", "");
  const QStringList extra = printer.printEngine()->property(CupsOptionsKey).toStringList();
  // The list alternates names and values. The condition drops a name without a value: five entries
  // give two pairs.
  for (qsizetype i = 0; i + 1 < extra.size(); i += 2) {
    options.emplace_back(extra[i].toLocal8Bit(), extra[i + 1].toLocal8Bit());
  }
  return options;
}

PrintResult PrintToQueue(const PrintJob& job, const std::atomic<bool>& abort,
                         const std::function<void(const std::string&)>& status) {
  PrintResult result;
  // Fills in the shared result and returns a copy of it, so that each error path is a single
  // return statement.
  auto fail = [&](const QString& what) {
    result.outcome = PrintOutcome::Failed;
    result.error = Failure(job.queue, what);
    return result;
  };
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(job.queue.name);
  // Qt quietly takes another printer or a PDF file when the queue cannot be found (the
  // scheduler is down, the queue was removed): that is no print on the chosen printer.
  if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName() != job.queue.name) {
    return fail(QStringLiteral("Der Drucker ist nicht erreichbar. Es wurde nichts gedruckt."));
  }
  // Applied before the painter begins, as the page layout cannot be changed once printing has
  // started.
  if (job.properties.edited) ApplyProperties(job.properties, printer);
  printer.setDocName(TitleOf(*job.song));
  printer.setCreator(QStringLiteral("Quavel"));
  // Asked before any page is drawn, so a queue that refuses jobs costs no drawing work.
  if (const QString refusal = QueueRefusal(job.queue); !refusal.isEmpty()) return fail(refusal);

  // The pages go into a spool file of our own; the queue gets it only when it is complete.
  QTemporaryFile spool(QDir::tempPath() + QStringLiteral("/quavel-druck-XXXXXX.prn"));
  if (!spool.open()) {
    return fail(QStringLiteral("Die Spool-Datei kann nicht angelegt werden (%1).")
                    .arg(spool.errorString()));
  }
  // Closes the handle but keeps the file, which the printer then writes by name. The file is
  // removed when `spool` is destroyed, on each return path, so `spool` must live until the queue
  // has been given the file.
  spool.close();
  printer.setOutputFileName(spool.fileName());
  // Asked again because setting an output file name can change the format; the queue must get the
  // data of its own engine.
  if (printer.outputFormat() != QPrinter::NativeFormat) {
    return fail(QStringLiteral("Der Drucker ist nicht erreichbar. Es wurde nichts gedruckt."));
  }
  QPainter painter;
  if (!painter.begin(&printer)) {
    return fail(
        QStringLiteral("Der Drucker kann nicht geöffnet werden. Es wurde nichts "
                       "gedruckt."));
  }
  PainterPages pages(*job.song, painter, printer, status);
  result.outcome = PrintPages(job.choice, abort, pages);
  // Also runs after an abort. Ending the painter completes the spool file, so its result must be
  // known before the file is handed over.
  const bool ended = painter.end();
  // Nothing has reached the queue yet, so an abort only leaves the spool file to be removed.
  if (result.outcome == PrintOutcome::Aborted) return result;
  if (result.outcome == PrintOutcome::Failed) {
    return fail(QStringLiteral("Eine neue Seite kann nicht begonnen werden."));
  }
  if (!ended) return fail(QStringLiteral("Der Druckauftrag kann nicht beendet werden."));

  auto named = CupsOptions(printer);
  std::vector<cups_option_t> options;
  options.reserve(named.size());
  // The CUPS options hold bare pointers into the byte arrays of `named`, which must stay alive and
  // unchanged until cupsPrintFile2 returns.
  for (auto& [name, value] : named) options.push_back({name.data(), value.data()});
  const QByteArray queueName = job.queue.name.toLocal8Bit();
  const QByteArray file = spool.fileName().toLocal8Bit();
  const QByteArray title = TitleOf(*job.song).toUtf8();
  const int id =
      cupsPrintFile2(CUPS_HTTP_DEFAULT, queueName.constData(), file.constData(), title.constData(),
                     static_cast<int>(options.size()), options.empty() ? nullptr : options.data());
  // Job ids start above 0, and 0 means failure. The reason is fetched at once, before another CUPS
  // call can replace it.
  if (id == 0) {
    return fail(QStringLiteral("Der Druckauftrag wurde abgelehnt (%1).")
                    .arg(QString::fromUtf8(cupsLastErrorString())));
  }
  // The queue has accepted the job at this point; whether paper comes out later is not followed
  // here.
  return result;
}

}  // namespace

// The lock is held while the content is copied, so the copy shows one consistent state. Afterwards
// the job works on its own song and needs no lock on the original.
std::shared_ptr<Song> CopySongForPrinting(const Song& song) {
  auto copy = std::make_shared<Song>();
  auto lock = song.Lock();
  CopySongContent(song, *copy);
  return copy;
}

// Reads what the user set in the printer into plain values. `edited` makes a job use them; without
// it the PDF way takes its A4 default and the queue way keeps the printer's settings.
PrintJobProperties PropertiesOf(QPrinter& printer) {
  PrintJobProperties properties;
  properties.edited = true;
  properties.pageLayout = printer.pageLayout();
  properties.copies = printer.copyCount();
  properties.collate = printer.collateCopies();
  properties.duplex = printer.duplex();
  properties.colorMode = printer.colorMode();
  // The key belongs to the CUPS engine, so it is read only for native output; otherwise the option
  // list stays empty.
  if (printer.outputFormat() == QPrinter::NativeFormat) {
    properties.cupsOptions = printer.printEngine()->property(CupsOptionsKey).toStringList();
  }
  return properties;
}

// The counterpart of PropertiesOf: a setting added to one has to be added to the other, or it is
// lost on the way to the job.
void ApplyProperties(const PrintJobProperties& properties, QPrinter& printer) {
  printer.setPageLayout(properties.pageLayout);
  printer.setCopyCount(properties.copies);
  printer.setCollateCopies(properties.collate);
  printer.setDuplex(properties.duplex);
  printer.setColorMode(properties.colorMode);
  if (printer.outputFormat() == QPrinter::NativeFormat) {
    printer.printEngine()->setProperty(CupsOptionsKey, properties.cupsOptions);
  }
}

// Blocks until the job is done, failed or aborted. `job.song` must be a private copy such as
// CopySongForPrinting makes, because the layout is written into it.
PrintResult PrintSong(const PrintJob& job, const std::atomic<bool>& abort,
                      const std::function<void(const std::string&)>& status) {
  // A choice without a single page starts no document: a printer would give a blank sheet.
  if (PagesToPrint(job.choice).empty()) return {};
  if (status) status(PreparingPrinterText);
  // The copy is the job's own: its layout is made here, away from the window's song.
  BuildScoreLayout(*job.song);
  // An abort during the layout is caught here, before a file is created or the queue is asked.
  if (abort.load()) return {PrintOutcome::Aborted, {}};
  return job.queue.pdfFile ? PrintToPdfFile(job, abort, status) : PrintToQueue(job, abort, status);
}

}  // namespace quavel
