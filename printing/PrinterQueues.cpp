/*
 * Turns the printers Qt reports into the list the dialogs show, and runs that query on a detached
 * thread that hands its list over through a mutex, a flag and a condition variable.
 */
#include "printing/PrinterQueues.h"

#include <thread>

namespace quavel {

std::vector<PrinterQueue> PrinterQueuesOf(const QList<QPrinterInfo>& printers) {
  std::vector<PrinterQueue> queues;
  for (const QPrinterInfo& info : printers) {
    if (info.isNull()) continue;
    PrinterQueue queue;
    queue.name = info.printerName();
    queue.description = info.description().isEmpty() ? info.printerName() : info.description();
    queues.push_back(queue);
  }
  PrinterQueue pdf;
  pdf.description = QString::fromUtf8(PdfFileQueueText);
  pdf.pdfFile = true;
  queues.push_back(pdf);
  return queues;
}

std::vector<PrinterQueue> ReadPrinterQueues() {
  return PrinterQueuesOf(QPrinterInfo::availablePrinters());
}

PrinterQueueReader::PrinterQueueReader() {
  // The lambda holds its own shared pointer and not `this`, so the result outlives a reader
  // destroyed while the query still runs.
  std::thread([result = result_] {
    std::vector<PrinterQueue> queues = ReadPrinterQueues();
    {
      std::lock_guard<std::mutex> lock(result->mutex);
      result->queues = std::move(queues);
      result->ready = true;
    }
    result->done.notify_all();
  }).detach();
}

std::vector<PrinterQueue> PrinterQueueReader::Take(std::chrono::milliseconds limit,
                                                   bool& answered) {
  std::unique_lock<std::mutex> lock(result_->mutex);
  // The flag is tested before any waiting, so a limit of 0 ms only polls.
  answered = result_->done.wait_for(lock, limit, [this] { return result_->ready; });
  return answered ? result_->queues : PrinterQueuesOf({});
}

}  // namespace quavel
