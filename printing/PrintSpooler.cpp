#include "printing/PrintSpooler.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QWidget>
#include <chrono>
#include <utility>

#include "base/EventSem.h"
#include "layout/ScoreLayout.h"
#include "model/SongCopy.h"
#include "widgets/MessageBoxes.h"

namespace quavel {
namespace {

// How long the GUI thread lets the copier try to get the song before it copies the song itself.
constexpr std::chrono::milliseconds kCopierPatience{100};

// Where one job's song copy is. Whoever sets `claimed` first makes the copy: the copier, or the
// GUI thread when the copier cannot get the song.
struct CopyProgress {
  EventSem locked;       // the copier holds the song's lock
  EventSem done;         // the copy is complete
  bool claimed = false;  // guarded by the lock of the song copied
};

}  // namespace

PrintSpooler::PrintSpooler(QWidget& mainWindow, std::vector<PrinterQueue> queues,
                           std::function<void(int panel)> showHelp)
    : main_(mainWindow),
      queues_(std::move(queues)),
      properties_(queues_.size()),
      showHelp_(std::move(showHelp)),
      // Every job brings its own work; the workers' own jobs are never posted.
      copier_(std::make_unique<JobWorker>([](const std::shared_ptr<Song>&, const std::string&) {})),
      worker_(
          std::make_unique<JobWorker>([](const std::shared_ptr<Song>&, const std::string&) {})) {}

PrintSpooler::~PrintSpooler() {
  // A queued print job waits for its copy, which the copier still makes.
  worker_.reset();
  copier_.reset();
}

void PrintSpooler::ReadQueuesFrom(std::unique_ptr<PrinterQueueReader> reader) {
  reader_ = std::move(reader);
}

void PrintSpooler::RefreshQueues() {
  if (TakeArrivedQueues()) return;
  if (!std::exchange(toldNoAnswer_, true)) {
    ShowMessage(&main_,
                "Der Druckdienst (CUPS) antwortet nicht. Bis er antwortet, kann nur "
                "in eine PDF-Datei gedruckt werden.");
  }
}

bool PrintSpooler::TakeArrivedQueues() {
  if (!reader_) return true;
  bool answered = false;
  std::vector<PrinterQueue> queues = reader_->Take(std::chrono::milliseconds(0), answered);
  if (!answered) return false;
  reader_.reset();
  // The chosen queue and the job properties stay with their queues.
  std::vector<Properties> properties(queues.size());
  int selected = 0;
  for (size_t i = 0; i < queues.size(); ++i) {
    for (size_t j = 0; j < queues_.size(); ++j) {
      if (queues[i].name != queues_[j].name || queues[i].pdfFile != queues_[j].pdfFile) continue;
      properties[i] = std::move(properties_[j]);
      if (static_cast<int>(j) == selected_ && selected_ != 0) selected = static_cast<int>(i);
    }
  }
  queues_ = std::move(queues);
  properties_ = std::move(properties);
  selected_ = selected;
  return true;
}

void PrintSpooler::EditProperties(QWidget* parent, int index) {
  if (index < 0 || index >= static_cast<int>(queues_.size())) return;
  selected_ = index;
  const PrinterQueue& queue = queues_[index];
  Properties& properties = properties_[index];
  if (!properties.printer) {
    properties.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (queue.pdfFile) {
      properties.printer->setOutputFormat(QPrinter::PdfFormat);
      properties.printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                    QMarginsF(0, 0, 0, 0),
                                                    QPageLayout::Millimeter));
    } else {
      properties.printer->setPrinterName(queue.name);
    }
  }
  QPageSetupDialog dialog(properties.printer.get(), parent);
  dialog.setObjectName(QStringLiteral("pageSetup"));
  dialog.setWindowTitle(QStringLiteral("Einrichten: %1").arg(queue.description));
  dialog.exec();
}

PrintJobProperties PrintSpooler::PropertiesFor(int index) const {
  const Properties& properties = properties_[index];
  return properties.printer ? PropertiesOf(*properties.printer) : PrintJobProperties{};
}

QString PrintSpooler::AskPdfPath(const Song& song) {
  QFileDialog dialog(&main_, QStringLiteral("In PDF-Datei drucken"));
  dialog.setObjectName(QStringLiteral("fileDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(
      {QStringLiteral("PDF-Dateien (*.pdf *.PDF)"), QStringLiteral("Alle Dateien (*)")});
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  dialog.selectFile(QFileInfo(QString::fromStdString(song.name)).completeBaseName() +
                    QStringLiteral(".pdf"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

void PrintSpooler::PrintCurrentSong(JobWorker& layoutWorker, const std::shared_ptr<Song>& song) {
  if (!song || waitingForLayout_) return;
  RefreshQueues();
  if (queues_.empty()) return;
  auto setUp = [this](QWidget* parent, int index) { EditProperties(parent, index); };
  if (!DlgPrinterChoice(&main_, queues_, selected_, setUp, showHelp_)) return;

  // The page range needs the page count of a current layout. The layout worker runs what is
  // queued for the song, then one more layout (none when one is waiting already), then tells
  // the GUI thread.
  waitingForLayout_ = true;
  layoutWorker.Post(song);
  layoutWorker.Post(song, {}, [this](const std::shared_ptr<Song>& laidOut, const std::string&) {
    QMetaObject::invokeMethod(
        this,
        [this, weak = std::weak_ptr<Song>(laidOut)] {
          waitingForLayout_ = false;
          if (std::shared_ptr<Song> alive = weak.lock()) PrintWithLayout(alive);
        },
        Qt::QueuedConnection);
  });
}

void PrintSpooler::PrintWithLayout(const std::shared_ptr<Song>& song) {
  PrintOptionsValues values;
  int pageCount = 0;
  {
    auto lock = song->Lock();
    const ScoreSettings& s = song->settings;
    values.choice = {s.printLeftPages != 0, s.printRightPages != 0, s.printFrom, s.printTo};
    values.pageUsage = s.pageUsage;
    pageCount = LayoutValuesOf(*song).pageCount;
  }
  if (!DlgPrintOptions(&main_, values, pageCount, showHelp_)) return;
  {
    // The options stay with the song for its next print.
    auto lock = song->Lock();
    ScoreSettings& s = song->settings;
    s.printLeftPages = values.choice.leftPages ? 1 : 0;
    s.printRightPages = values.choice.rightPages ? 1 : 0;
    s.printFrom = values.choice.from;
    s.printTo = values.choice.to;
    s.pageUsage = static_cast<uint8_t>(values.pageUsage);
  }

  PrintJob job;
  job.queue = queues_[selected_];
  job.properties = PropertiesFor(selected_);
  job.choice = values.choice;
  if (job.queue.pdfFile) {
    job.pdfPath = AskPdfPath(*song);
    if (job.pdfPath.isEmpty()) return;
  }
  // The copy is the job's own; the copier fills it (see the header).
  job.song = std::make_shared<Song>();
  auto copy = std::make_shared<CopyProgress>();
  copier_->Post(
      song, {},
      [copy, target = job.song](const std::shared_ptr<Song>& original, const std::string&) {
        auto lock = original->Lock();
        copy->locked.Post();
        if (std::exchange(copy->claimed, true)) return;  // the GUI thread made it
        CopySongContent(*original, *target);
        lock.unlock();
        copy->done.Post();
      });
  // Only until the copier holds the lock (the song is held here, so its job is not skipped):
  // no edit can come before the copy. A copier that does not get the song soon may be waiting
  // for this very thread, which can come here while it holds the song further up (a question
  // asked with the song held lets queued calls run): the copy is then made here.
  if (!copy->locked.Wait(kCopierPatience)) {
    auto lock = song->Lock();
    if (!std::exchange(copy->claimed, true)) {
      CopySongContent(*song, *job.song);
      copy->done.Post();
    }
  }

  const int id = ++lastJob_;
  // Made before the job is posted: a cancel before the job starts is not lost.
  auto abort = std::make_shared<std::atomic<bool>>(false);
  DlgPrintProgress dialog(&main_, [abort] { abort->store(true); });
  progress_ = &dialog;
  progressJob_ = id;
  worker_->Post(job.song, {},
                [this, job, copy, abort, id](const std::shared_ptr<Song>&, const std::string&) {
                  copy->done.Wait();
                  auto status = [this, id](const std::string& text) {
                    QMetaObject::invokeMethod(
                        this, [this, id, t = QString::fromStdString(text)] { ShowStatus(id, t); },
                        Qt::QueuedConnection);
                  };
                  const PrintResult result = PrintSong(job, *abort, status);
                  QMetaObject::invokeMethod(
                      this, [this, id, result] { JobEnded(id, result); }, Qt::QueuedConnection);
                });
  dialog.exec();
  progress_ = nullptr;
}

void PrintSpooler::PrinterSetup() {
  RefreshQueues();
  auto setUp = [this](QWidget* parent, int index) { EditProperties(parent, index); };
  DlgPrSetup(&main_, queues_, selected_, setUp, showHelp_);
}

void PrintSpooler::ShowStatus(int job, const QString& text) {
  if (progress_ && progressJob_ == job) progress_->SetStatus(text);
}

void PrintSpooler::JobEnded(int job, const PrintResult& result) {
  if (progress_ && progressJob_ == job) progress_->JobEnded();
  if (result.outcome == PrintOutcome::Failed) ShowMessage(&main_, result.error);
}

}  // namespace quavel
