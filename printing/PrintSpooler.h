// Printing for the main window: the printer queues and the one chosen for printing, the job
// properties of each queue (both kept for the program run), the print command with its
// dialogs, and the print worker that runs `PrintSong` on a copy of the song.
//
// Threads: GUI thread, apart from the jobs on the copier and the print worker. A job reports
// its status and its end through queued calls on this object, which passes them to the
// progress dialog of that job only while it is open; the job itself never sees a widget. The
// abort flag of a job is made before the job is posted and is the only state the GUI thread
// shares with it.
//
// The song copy a job prints is made on the copier, a thread that does nothing else, so the GUI
// thread neither copies a long song nor waits behind a print job. The copier takes the song's
// lock before the GUI thread goes on (the GUI thread waits for that moment only) and holds it
// for the whole copy: every edit after the print command needs that lock too, so the job
// prints the song as it was when the user confirmed the print, never part of a later edit. When
// the copier does not get the lock within a moment, the GUI thread may hold it itself further up
// (a question asked with the song held lets the print command go on): the GUI thread then makes
// the copy under the lock, and a flag under the song's lock tells the copier to leave it. The
// print job waits for its copy to be complete before it reads it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QPrinter>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/JobWorker.h"
#include "model/Song.h"
#include "printing/PrintDialogs.h"
#include "printing/PrintJob.h"
#include "printing/PrinterQueues.h"

class QWidget;

namespace quavel {

class PrintSpooler final : public QObject {
 public:
  PrintSpooler(QWidget& mainWindow, std::vector<PrinterQueue> queues,
               std::function<void(int panel)> showHelp);
  // Lets a running job finish before the spooler goes.
  ~PrintSpooler() override;

  // Command 1006 ("~Drucken..."): printer choice, page choice, the job and its progress dialog.
  // The page choice needs a current layout: the layout worker makes it, and the page choice
  // follows as a queued call, so the GUI thread never waits for the layout.
  void PrintCurrentSong(JobWorker& layoutWorker, const std::shared_ptr<Song>& song);
  // Command 1007 ("D~ruckereinstellung...").
  void PrinterSetup();

  // From now on the queues come from `reader` (asked before each printer dialog).
  void ReadQueuesFrom(std::unique_ptr<PrinterQueueReader> reader);
  // Takes the reader's list if it has arrived; never waits. True once the list is in.
  bool TakeArrivedQueues();

  const std::vector<PrinterQueue>& queues() const { return queues_; }
  int selectedQueue() const { return selected_; }
  // The print worker (tests hold it to see what happens before a job starts).
  JobWorker& worker() { return *worker_; }

 private:
  struct Properties {
    std::unique_ptr<QPrinter> printer;  // made for the first setup dialog of the queue
  };
  // "~Einrichten": Qt's page setup for the queue; what it sets stays for the program run.
  void EditProperties(QWidget* parent, int index);
  PrintJobProperties PropertiesFor(int index) const;
  // The rest of the print command once the layout of `song` is current.
  void PrintWithLayout(const std::shared_ptr<Song>& song);
  // Before a printer dialog: takes what has arrived and says once when the scheduler has not
  // answered yet; the dialog then offers "PDF-Datei" only.
  void RefreshQueues();
  // The file "PDF-Datei" writes, asked for each job; empty when the user gave up.
  QString AskPdfPath(const Song& song);
  void ShowStatus(int job, const QString& text);
  void JobEnded(int job, const PrintResult& result);

  QWidget& main_;
  std::vector<PrinterQueue> queues_;
  std::vector<Properties> properties_;
  std::function<void(int)> showHelp_;
  std::unique_ptr<PrinterQueueReader> reader_;
  bool toldNoAnswer_ = false;
  bool waitingForLayout_ = false;  // a print command waits for its layout
  int selected_ = 0;
  int lastJob_ = 0;
  QPointer<DlgPrintProgress> progress_;
  int progressJob_ = 0;
  std::unique_ptr<JobWorker> copier_;  // makes the song copies the print jobs wait for
  std::unique_ptr<JobWorker> worker_;  // last: its jobs report to everything above
};

}  // namespace quavel
