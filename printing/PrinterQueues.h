// The printers the print dialogs list: every CUPS queue by its description, then the
// always present "PDF-Datei", which prints into a PDF file the user names.
// CUPS is asked once, on a thread of its own (`PrinterQueueReader`).
#pragma once

#include <QList>
#include <QPrinterInfo>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace quavel {

inline constexpr const char* PdfFileQueueText = "PDF-Datei";

struct PrinterQueue {
  QString name;         // the CUPS queue name; empty for "PDF-Datei"
  QString description;  // what the lists show
  bool pdfFile = false;
};

// The given queues in order, then "PDF-Datei". A queue without a description is listed by name.
std::vector<PrinterQueue> PrinterQueuesOf(const QList<QPrinterInfo>& printers);
// The same from the queues CUPS reports now.
std::vector<PrinterQueue> ReadPrinterQueues();

// Reads the queues on a thread of its own, so that a scheduler that accepts connections and
// never answers cannot hold up the GUI thread. A thread still waiting for the scheduler when the
// reader goes is left behind; it only fills the shared result and ends with the process.
// Threads: construction and `Take` on the GUI thread.
class PrinterQueueReader {
 public:
  PrinterQueueReader();
  // Waits at most `limit` for the list. `answered` false: the scheduler has not answered, and
  // only "PDF-Datei" is there.
  std::vector<PrinterQueue> Take(std::chrono::milliseconds limit, bool& answered);

 private:
  struct Result {
    std::mutex mutex;
    std::condition_variable done;
    bool ready = false;
    std::vector<PrinterQueue> queues;
  };
  std::shared_ptr<Result> result_ = std::make_shared<Result>();
};

}  // namespace quavel
