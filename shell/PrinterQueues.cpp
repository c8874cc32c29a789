/*
 * Turns Qt's printer list into the rows the print dialogs offer; since the PDF entry is appended
 * unconditionally, the list has a row even when no printer is installed.
 */
#include "shell/PrinterQueues.h"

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

}  // namespace quavel
